// A question box whose message may hold a list of any length: Tk's message box grows with its
// text and runs off the screen. Here the text above the message's last blank line (the list)
// scrolls inside a height that fits the screen, while the closing instruction and the buttons
// always stay in view.

#include <algorithm>
#include <string>
#include <vector>

#include "core/unicode.hpp"
#include "ui/platform/desktop.hpp"
#include "ui/texts/line_break.hpp"
#include "ui/tk/interp.hpp"

namespace tess::ui::platform {

namespace {

// Looks at even positions only, so a value that happens to read like an option name is not taken
// for one. The first match wins, and a last name without a value is ignored.
std::string option_of(const std::vector<std::string>& options, const std::string& name,
                      std::string fallback) {
  for (std::size_t i = 0; i + 1 < options.size(); i += 2)
    if (options[i] == name) return options[i + 1];
  return fallback;
}

// Room the window keeps free on the screen for its title bar and a desktop panel.
constexpr int SCREEN_MARGIN = 96;
// Width in pixels at which both the list and the closing instruction are wrapped.
constexpr int WRAP = 560;

}  // namespace

// Builds the window hidden, fills it, measures it, places it, then shows it and waits until it is
// destroyed. The answer travels through a Tcl variable rather than a widget, so it can still be
// read once the window is gone.
std::string list_message_box(const std::vector<std::string>& options) {
  if (has_dialog_handler()) return message_box(options);
  auto& ip = tk::interp();
  const std::string type = option_of(options, "-type", "ok");
  const std::string message = option_of(options, "-message", "");
  std::string parent = option_of(options, "-parent", ".");
  if (!ip.exists(parent)) parent = ".";
  const std::string top = ip.call({"winfo", "toplevel", parent});

  // The list, and the instruction after its last blank line.
  std::string list = message, question;
  // "A\nB\n\nDelete?" is cut into the list "A\nB" and the question "Delete?". Without a blank line
  // the whole message is the list and no question label is made.
  if (const auto cut = message.rfind("\n\n"); cut != std::string::npos) {
    list = message.substr(0, cut);
    question = message.substr(cut + 2);
  }

  // The counter gives each box a path of its own, so one opened while another is still up does not
  // clash with it. A parent of "." is left out of the path, which would otherwise start with two
  // dots.
  static int serial = 0;
  const std::string w = (top == "." ? std::string() : top) + ".__tess_question" + std::to_string(++serial);
  const std::string answer_var = ip.variable({}, "");
  ip.call({"toplevel", w, "-class", "Dialog"});
  // Stays hidden until its size and place are known, so it is not seen growing or jumping.
  ip.call({"wm", "withdraw", w});
  ip.call({"wm", "title", w, option_of(options, "-title", "")});
  ip.call({"wm", "transient", w, top});
  ip.call({"wm", "resizable", w, 0, 0});
  const std::string bg = ip.call({"ttk::style", "lookup", "TFrame", "-background"});
  ip.call({w, "configure", "-background", bg.empty() ? "#dcdad5" : bg});

  const std::string body = w + ".body", bar = w + ".bar";
  ip.call({"ttk::frame", bar, "-padding", std::vector<std::string>{"16", "8", "16", "14"}});
  // Packed before the body: the packer serves widgets in order, so the buttons keep their room
  // when height is short.
  ip.call({"pack", bar, "-side", "bottom", "-fill", "x"});
  ip.call({"ttk::frame", body, "-padding", std::vector<std::string>{"16", "16", "16", "4"}});
  ip.call({"pack", body, "-side", "top", "-fill", "both", "-expand", 1});

  const std::string icon = option_of(options, "-icon", "question");
  const std::string image = "::tk::icons::" + std::string(icon == "info" ? "information" : icon);
  // The icon is optional: when Tk has no image of that name, the box is shown without one.
  if (ip.try_call({"image", "type", image})) {
    ip.call({"ttk::label", body + ".icon", "-image", image});
    ip.call({"grid", body + ".icon", "-row", 0, "-column", 0, "-rowspan", 2, "-sticky", "n", "-padx",
             std::vector<std::string>{"0", "12"}});
  }
  const std::string box = body + ".list", text = box + ".text", sb = box + ".sb";
  ip.call({"frame", box, "-background", bg.empty() ? "#dcdad5" : bg});
  ip.call({"grid", box, "-row", 0, "-column", 1, "-sticky", "nsew"});
  const std::string font = "TkDefaultFont";
  // A text widget's width is counted in "0" characters, so the pixel width is divided by this: 560
  // at 8 pixels each gives 70. The max(1, ...) below guards the division.
  const int chars = static_cast<int>(ip.call_int({"font", "measure", font, "0"}));
  ip.call({"text",
           text,
           "-wrap",
           "word",
           "-font",
           font,
           "-width",
           WRAP / std::max(1, chars),
           "-height",
           1,
           "-borderwidth",
           0,
           "-highlightthickness",
           0,
           "-relief",
           "flat",
           "-background",
           bg.empty() ? "#dcdad5" : bg,
           "-cursor",
           "",
           "-yscrollcommand",
           std::vector<std::string>{sb, "set"}});
  // A wrapped list line continues under its own text, not under its bullet.
  const int bullet = static_cast<int>(ip.call_int({"font", "measure", font, "  \u00B7 "}));
  ip.call({text, "tag", "configure", "item", "-lmargin2", bullet});
  // The continuation pieces inserted below are lines of their own, so they need the indent on
  // their first display line too, which -lmargin1 sets.
  ip.call({text, "tag", "configure", "more", "-lmargin1", bullet, "-lmargin2", bullet});
  // Lines are broken here by the interface's rules (the text widget breaks Chinese anywhere); a
  // line's continuation stands under its text.
  const TextMeasure measure = [&ip, &font](std::string_view s) {
    return static_cast<int>(ip.call_int({"font", "measure", font, std::string(s)}));
  };
  if (!has_cjk(list)) {
    ip.call({text, "insert", "end", list, "item"});
  } else {
    // The width the widget really has, in whole characters, less the indent: with 9-pixel digits
    // and a 14-pixel bullet, 560 / 9 * 9 - 14 is 544.
    const int line_room = WRAP / std::max(1, chars) * chars - bullet;
    bool first_line = true;
    for (const auto& para : core::py_splitlines(list)) {
      const auto parts = break_lines(para, line_room, measure);
      for (std::size_t i = 0; i < parts.size(); ++i) {
        // The newline goes before every piece but the first, so the list does not end in an extra
        // empty line that would be counted in its height.
        ip.call({text, "insert", "end", (first_line ? "" : "\n") + parts[i], i == 0 ? "item" : "more"});
        first_line = false;
      }
    }
  }
  // Must come after the inserts, because a disabled text widget ignores them; scrolling still
  // works.
  ip.call({text, "configure", "-state", "disabled"});
  ip.call({"ttk::scrollbar", sb, "-orient", "vertical", "-command", std::vector<std::string>{text, "yview"}});
  ip.call({"pack", text, "-side", "left", "-fill", "both", "-expand", 1});
  if (!question.empty()) {
    const std::string qfont = ip.call({"ttk::style", "lookup", "TLabel", "-font"});
    const std::string broken =
        !has_cjk(question) ? question : break_text(question, WRAP, [&ip, &qfont](std::string_view s) {
          return static_cast<int>(
              ip.call_int({"font", "measure", qfont.empty() ? "TkDefaultFont" : qfont, std::string(s)}));
        });
    ip.call({"ttk::label", body + ".question", "-text", broken, "-wraplength", WRAP, "-justify", "left"});
    ip.call({"grid", body + ".question", "-row", 1, "-column", 1, "-sticky", "w", "-pady",
             std::vector<std::string>{"12", "0"}});
  }

  std::vector<std::pair<std::string, std::string>> buttons;
  if (type == "yesno")
    buttons = {{"yes", "&Yes"}, {"no", "&No"}};
  else if (type == "okcancel")
    buttons = {{"ok", "&OK"}, {"cancel", "&Cancel"}};
  else
    buttons = {{"ok", "&OK"}};
  // The last button is the answer for Escape, for closing the window and for an empty result: "no"
  // for "yesno", "cancel" for "okcancel", "ok" otherwise.
  const std::string cancel = buttons.back().first;
  // Each button is packed against the right edge, so going backwards leaves them in reading order:
  // "no" is placed first at the far right, then "yes" to its left.
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    const std::string b = bar + "." + it->first;
    ip.call({"ttk::button", b, "-text", dialog_label(it->second), "-command",
             ip.command(
                 [&ip, answer_var, w, value = it->first](const std::vector<std::string>&) {
                   // The value is stored before the window is destroyed, because the destruction
                   // is what ends the wait below.
                   ip.set_var(answer_var, value);
                   ip.try_call({"destroy", w});
                   return std::string();
                 },
                 w)});
    ip.call({"pack", b, "-side", "right", "-padx", std::vector<std::string>{"8", "0"}});
  }
  const std::string first = bar + "." + buttons.front().first;
  ip.call({"wm", "protocol", w, "WM_DELETE_WINDOW", std::vector<std::string>{bar + "." + cancel, "invoke"}});
  ip.call({"bind", w, "<Escape>", std::vector<std::string>{bar + "." + cancel, "invoke"}});
  ip.call({"bind", w, "<Return>", std::vector<std::string>{first, "invoke"}});

  // The list is as tall as its lines, up to what the screen leaves beside everything else.
  ip.call({"update", "idletasks"});
  const int lines = static_cast<int>(ip.call_int({text, "count", "-displaylines", "1.0", "end"}));
  const int line_h = static_cast<int>(ip.call_int({"font", "metrics", font, "-linespace"}));
  const int screen_h = static_cast<int>(ip.call_int({"winfo", "screenheight", w}));
  // The text widget still asks for its initial single line, so taking one line off leaves the
  // height of everything else.
  const int others = static_cast<int>(ip.call_int({"winfo", "reqheight", w})) - line_h;
  // With a screen of 1080, 160 for the rest and lines of 20, (1080 - 96 - 160) / 20 leaves room
  // for 41 lines: a list of 60 shows 41 and a scrollbar, a list of 5 shows 5. At least 3 lines are
  // allowed on a tiny screen.
  const int room = std::max(3, (screen_h - SCREEN_MARGIN - others) / std::max(1, line_h));
  ip.call({text, "configure", "-height", std::max(1, std::min(lines, room))});
  // Placed ahead of the text in the packing order, so the scrollbar gets its strip before the text
  // takes the remaining width.
  if (lines > room) ip.call({"pack", sb, "-side", "right", "-fill", "y", "-before", text});
  // A second pass, so the size read next includes the final height and the scrollbar.
  ip.call({"update", "idletasks"});

  // Centred on the parent's window, kept on the screen.
  const int ww = static_cast<int>(ip.call_int({"winfo", "reqwidth", w}));
  const int wh = static_cast<int>(ip.call_int({"winfo", "reqheight", w}));
  const int sw = static_cast<int>(ip.call_int({"winfo", "screenwidth", w}));
  int x = static_cast<int>(ip.call_int({"winfo", "rootx", top})) +
          (static_cast<int>(ip.call_int({"winfo", "width", top})) - ww) / 2;
  int y = static_cast<int>(ip.call_int({"winfo", "rooty", top})) +
          (static_cast<int>(ip.call_int({"winfo", "height", top})) - wh) / 2;
  // The upper bound is kept at 0 or more because std::clamp needs its bounds in order; a box wider
  // than the screen starts at the left edge.
  x = std::clamp(x, 0, std::max(0, sw - ww));
  y = std::clamp(y, 0, std::max(0, screen_h - wh - SCREEN_MARGIN / 2));
  ip.call({"wm", "geometry", w, "+" + std::to_string(x) + "+" + std::to_string(y)});
  ip.call({"wm", "deiconify", w});
  // Grab and focus may fail, for instance while the window is not yet viewable; the box can be
  // answered without them.
  ip.try_call({"grab", "set", w});
  ip.try_call({"focus", first});
  // Runs the event loop until the window is destroyed, so other callbacks can run before this
  // function returns.
  ip.try_call({"tkwait", "window", w});
  std::string answer;
  try {
    answer = ip.get_var(answer_var);
    ip.try_call({"unset", answer_var});
  } catch (const std::exception&) {
  }
  // The variable is still empty when the window went away without a button, as when its parent is
  // destroyed; a "yesno" box then answers "no".
  return answer.empty() ? cancel : answer;
}

}  // namespace tess::ui::platform
