/*
 * Draws a named icon from simple shapes on a Tk canvas. draw_icon finds the name in a table of
 * functions, builds a Pen with the canvas, centre, scale, colour, width and tags, and hands it to
 * the matching function. Those functions give coordinates on a 24-unit grid, which Pen turns into
 * pixels for the create commands. Later shapes lie over earlier ones, so the order inside an icon
 * function matters where shapes are filled.
 */
#include "ui/widgets/line_icons.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "ui/tk/interp.hpp"
#include "ui/widgets/theme.hpp"

namespace tess::ui::widgets {

// The table in draw_icon holds the same names in the same order; nothing links the two, so a new
// icon has to go into both.
const std::vector<std::string>& LINE_ICON_NAMES() {
  static const std::vector<std::string> names = {"doc",     "quote", "bank",   "code",    "gear",
                                                 "sliders", "bulb",  "shield", "search",  "wrench",
                                                 "cloud",   "mail",  "globe",  "chevron", "cap"};
  return names;
}

namespace {

using Pt = std::pair<double, double>;

// Built for one draw_icon call; it holds the interpreter by reference. Stroke widths are passed on
// in pixels and do not grow with the scale s.
struct Pen {
  tk::Interp& ip;
  std::string cv;
  double cx, cy, s;
  std::string color;
  int width;
  std::vector<std::string> tags;

  // Grid point (12, 12) falls on (cx, cy). At size 48 the scale is 2, so x = 3 becomes cx - 18.
  // The flat list serves lines and polygons, and two points give the bounding box of an oval.
  std::vector<double> map(std::initializer_list<Pt> pts) const {
    std::vector<double> out;
    for (const auto& [x, y] : pts) {
      out.push_back(cx + (x - 12.0) * s);
      out.push_back(cy + (y - 12.0) * s);
    }
    return out;
  }
  void line(std::initializer_list<Pt> pts) const {
    ip.call({cv, "create", "line", map(pts), "-fill", color, "-width", width, "-capstyle", "round",
             "-joinstyle", "round", "-tags", tags});
  }
  void oval(double x0, double y0, double x1, double y1, const std::string& fill = "",
            std::optional<int> w = std::nullopt) const {
    ip.call({cv, "create", "oval", map({{x0, y0}, {x1, y1}}), "-outline", color, "-fill", fill, "-width",
             w.value_or(width), "-tags", tags});
  }
  void poly(std::initializer_list<Pt> pts, const std::string& fill = "",
            std::optional<std::string> outline = std::nullopt, std::optional<int> w = std::nullopt) const {
    ip.call({cv, "create", "polygon", map(pts), "-fill", fill, "-outline", outline.value_or(color), "-width",
             w.value_or(width), "-tags", tags});
  }
  // Unlike line, takes its own colour and width, for strokes that differ from the pen's.
  void raw_line(std::initializer_list<Pt> pts, const std::string& fill, int w, bool join) const {
    tk::Args argv{cv, "create", "line", map(pts), "-fill", fill, "-width", w, "-capstyle", "round"};
    if (join) {
      argv.emplace_back("-joinstyle");
      argv.emplace_back("round");
    }
    argv.emplace_back("-tags");
    argv.emplace_back(tags);
    ip.call(argv);
  }
};

void doc(const Pen& p) {
  p.poly({{7, 3.5}, {15.5, 3.5}, {19, 7}, {19, 20.5}, {7, 20.5}});
  p.line({{15, 3.8}, {15, 7.2}, {18.6, 7.2}});
  p.line({{10, 12}, {16, 12}});
  p.line({{10, 16}, {16, 16}});
}
void quote(const Pen& p) {
  for (double dx : {0.0, 7.5}) {
    p.oval(5.5 + dx, 8.5, 11 + dx, 14, p.color, 0);
    p.poly({{5.6 + dx, 13.4}, {8.4 + dx, 13.4}, {6.2 + dx, 17.6}}, p.color, "", 0);
  }
}
void bank(const Pen& p) {
  p.poly({{3, 10}, {12, 4}, {21, 10}});
  p.line({{3.5, 10.4}, {20.5, 10.4}});
  for (double x : {6.5, 10.0, 14.0, 17.5}) p.line({{x, 12.2}, {x, 18.6}});
  p.line({{3.5, 20.5}, {20.5, 20.5}});
}
void code(const Pen& p) {
  p.line({{9, 8}, {4.8, 12}, {9, 16}});
  p.line({{15, 8}, {19.2, 12}, {15, 16}});
}
void gear(const Pen& p) {
  p.oval(6.5, 6.5, 17.5, 17.5);
  p.oval(10.2, 10.2, 13.8, 13.8);
  const Pt outer[] = {{12, 3.4},  {12, 20.6},  {3.4, 12},   {20.6, 12},
                      {5.9, 5.9}, {18.1, 5.9}, {5.9, 18.1}, {18.1, 18.1}};
  // Each tooth runs from its outer point inward to 72 % of its distance from the centre: the top
  // one goes from y = 3.4 to about 5.8, just short of the ring at 6.5.
  for (const auto& [ax, ay] : outer)
    p.raw_line({{ax, ay}, {12 + (ax - 12) * 0.72, 12 + (ay - 12) * 0.72}}, p.color, p.width, false);
}
void sliders(const Pen& p) {
  const Pt rows[] = {{8, 9.5}, {12, 15}, {16, 11}};
  for (const auto& [y, knob] : rows) {
    p.line({{4, y}, {20, y}});
    // Drawn after its rail and filled with the surface colour, so the knob hides the line behind
    // it.
    p.oval(knob - 2.2, y - 2.2, knob + 2.2, y + 2.2, std::string(theme::SURFACE));
  }
}
void bulb(const Pen& p) {
  p.oval(8, 5.5, 16, 14);
  p.line({{9.6, 15.6}, {10.6, 17.4}, {13.4, 17.4}, {14.4, 15.6}});
  p.line({{10.4, 19.6}, {13.6, 19.6}});
  p.line({{12, 1.8}, {12, 3.6}});
  p.line({{4.6, 6.6}, {6.2, 8.2}});
  p.line({{19.4, 6.6}, {17.8, 8.2}});
}
void shield(const Pen& p) {
  p.poly({{12, 3}, {19.5, 6}, {19.5, 12}, {12, 21}, {4.5, 12}, {4.5, 6}});
  p.line({{9, 12}, {11.4, 14.4}, {15.4, 9.8}});
}
void search(const Pen& p) {
  p.oval(4, 4, 15, 15);
  p.line({{13.8, 13.8}, {19.5, 19.5}});
}
void wrench(const Pen& p) {
  p.line({{4.6, 19.4}, {13.4, 10.6}});
  p.oval(12.4, 3.6, 20.4, 11.6);
  // Covers part of the ring with the surface colour to open the jaw, so it has to follow the oval.
  p.poly({{18.6, 5.4}, {20.4, 8.4}, {17.4, 9.2}}, std::string(theme::SURFACE));
}
void cloud(const Pen& p) {
  p.oval(3.5, 11.5, 12.5, 20.5, p.color, 0);
  p.oval(8, 9, 18, 19, p.color, 0);
  p.oval(13, 12.5, 21, 20.5, p.color, 0);
  // Fills the gaps between the discs and gives the cloud a flat base at y = 20.5.
  p.ip.call({p.cv, "create", "rectangle", p.map({{3.5, 16}, {21, 20.5}}), "-fill", p.color, "-outline",
             p.color, "-tags", p.tags});
  // The arrow is at least 2 px wide even with a thinner pen, and comes last to lie on the filled
  // cloud.
  const int w = std::max(2, p.width);
  p.raw_line({{12, 18.4}, {12, 11.8}}, "#FFFFFF", w, false);
  p.raw_line({{9.6, 14.2}, {12, 11.8}, {14.4, 14.2}}, "#FFFFFF", w, true);
}
void mail(const Pen& p) {
  p.poly({{3, 5.5}, {21, 5.5}, {21, 18.5}, {3, 18.5}});
  p.line({{3.4, 6.4}, {12, 13.2}, {20.6, 6.4}});
}
void globe(const Pen& p) {
  p.oval(3, 3, 21, 21);
  p.line({{3.4, 12}, {20.6, 12}});
  p.oval(8, 3, 16, 21);
}
void chevron(const Pen& p) {
  p.line({{9.5, 6}, {15.5, 12}, {9.5, 18}});
}
void cap(const Pen& p) {
  p.poly({{12, 4}, {22, 9}, {12, 14}, {2, 9}}, p.color, "", 0);
  p.poly({{7, 11.4}, {17, 11.4}, {15.4, 18.6}, {8.6, 18.6}}, p.color, "", 0);
  // 80 % of the pen width, cut to whole pixels but at least 1: a width of 2 gives 1, and 6 gives
  // 4.
  p.raw_line({{21.2, 9.6}, {21.2, 16.4}}, p.color, std::max(1, static_cast<int>(p.width * 0.8)), false);
  p.oval(20, 15.6, 22.4, 18, p.color, 0);
}

}  // namespace

bool draw_icon(const std::string& canvas, std::string_view name, double cx, double cy, double size,
               const std::string& color, int width, const std::vector<std::string>& tags) {
  static const std::pair<const char*, void (*)(const Pen&)> TABLE[] = {
      {"doc", doc},         {"quote", quote}, {"bank", bank},     {"code", code},       {"gear", gear},
      {"sliders", sliders}, {"bulb", bulb},   {"shield", shield}, {"search", search},   {"wrench", wrench},
      {"cloud", cloud},     {"mail", mail},   {"globe", globe},   {"chevron", chevron}, {"cap", cap}};
  const double s = size / 24.0;
  for (const auto& [icon, fn] : TABLE) {
    if (name != icon) continue;
    try {
      fn(Pen{tk::interp(), canvas, cx, cy, s, color, width, tags});
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}

}  // namespace tess::ui::widgets
