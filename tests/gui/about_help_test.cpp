// The About and Help windows of the main window: their texts in both languages, the version
// line, colours and fonts of the rows, wrapping that follows the window's width, the site link,
// several windows at once and their closing. Screenshots of each window in both languages go to
// the build folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "ui/texts/strings.hpp"
#include "ui/tk/fonts.hpp"
#include "ui/window/app.hpp"
#include "ui/window/long_text.hpp"
#include "x_events.hpp"

namespace tess::gui_test {
namespace {

using namespace tess::ui;
using tess::ui::window::App;

std::string s(std::string_view v) {
  return std::string(v);
}

class AboutHelp : public AppWindowTest {
 protected:
  void SetUp() override { open_app("2.3.125"); }

  std::string role_font(const char* role) { return app->font(role); }
  // The text a label was given: a wrapped Chinese label shows it broken into lines.
  std::string given_text(const std::string& w) {
    const std::string given = ui::window::wrapped_source(w);
    return given.empty() ? text_of(w) : given;
  }
  // The scrolled body of a window (the frame inside its canvas).
  std::string body_of(const std::string& win) {
    for (const auto& c : tk_app().call_list({"winfo", "children", win}))
      if (tk_app().call({"winfo", "class", c}) == "Canvas") return c + ".content";
    return {};
  }
  // Waits until the window is mapped at its size and every auto-wrapped label follows its width
  // (less the label's own padding and border, so that its text is never cut).
  bool wait_wrapped(const std::vector<std::string>& labels, const std::string& container, int margin) {
    return wait_until([&] {
             for (const auto& l : labels) {
               const int inset = std::stoi(cget(l, "-padx")) + std::stoi(cget(l, "-borderwidth")) +
                                 std::stoi(cget(l, "-highlightthickness"));
               const int want = num("width", container) - 2 * margin - 2 * inset;
               if (cget(l, "-wraplength") != std::to_string(want)) return false;
             }
             return true;
           }) ||
           [&] {
             for (const auto& l : labels)
               ADD_FAILURE() << l << " wraps at " << cget(l, "-wraplength") << ", container " << container
                             << " is " << num("width", container) << " wide";
             return false;
           }();
  }
};

TEST_F(AboutHelp, AboutShowsTheProductVersionAndRowsInOrder) {
  auto& ip = tk_app();
  app->about_dialog();
  const std::string win = last_popup();
  EXPECT_EQ(ip.call({"wm", "title", win}), "About");
  EXPECT_EQ(ip.call({"wm", "minsize", win}), "520 520");
  EXPECT_EQ(ip.call({"wm", "resizable", win}), "1 1");
  EXPECT_EQ(cget(win, "-background"), s(theme::BG));
  // Centred across the main window, a quarter of the free height down.
  ASSERT_TRUE(wait_until([&] { return num("width", win) == 580 && num("height", win) == 660; }));
  EXPECT_EQ(num("rootx", win), num("rootx", root) + (1180 - 580) / 2);
  EXPECT_EQ(num("rooty", win), num("rooty", root) + (900 - 660) / 4);

  // Header: name, version line, rule; the body scrolls below it.
  const auto top = slaves(win);
  ASSERT_EQ(top.size(), 3u);
  const std::string hdr = top[0];
  const auto head = slaves(hdr);
  ASSERT_EQ(head.size(), 3u);
  EXPECT_EQ(text_of(head[0]), "Tessaline Pro");
  EXPECT_EQ(cget(head[0], "-font"), role_font("F_TITLE"));
  EXPECT_EQ(text_of(head[1]), "Version 2.3.125");
  EXPECT_EQ(cget(head[1], "-foreground"), s(theme::TEXT_2));
  EXPECT_EQ(cget(head[2], "-height"), "1");
  EXPECT_EQ(cget(head[2], "-background"), s(theme::BORDER));

  const std::string body = body_of(win);
  const auto rows = slaves(body);
  ASSERT_EQ(rows.size(), 13u);
  struct Row {
    std::string text;  // empty: a rule
    std::string_view fg;
    const char* role;
    bool wraps;
  };
  const std::vector<Row> want = {
      {"Hold your paper to your school's standard.", theme::TEXT, "F_HDR", false},
      {tt("en", "about_body"), theme::TEXT, "F_BODY", true},
      {"", theme::BORDER, nullptr, false},
      {"Where the rules come from", theme::PRIMARY, "F_HDR", true},
      {tt("en", "about_source"), theme::TEXT, "F_SMALL", true},
      {"", theme::BORDER, nullptr, false},
      {"Privacy", theme::PRIMARY, "F_HDR", true},
      {tt("en", "about_privacy"), theme::TEXT, "F_SMALL", true},
      {"", theme::BORDER, nullptr, false},
      {"Contact", theme::PRIMARY, "F_HDR", true},
      {s(BRAND_EMAIL), theme::TEXT, "F_BODY", false},
      {s(BRAND_SITE), theme::PRIMARY, "F_BODY", false},
      {tt("en", "about_smartscreen"), theme::TEXT_2, "F_FOOT", true},
  };
  std::vector<std::string> wrapping;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i + 1);
    if (want[i].text.empty()) {
      EXPECT_EQ(ip.call({"winfo", "class", rows[i]}), "Frame");
      EXPECT_EQ(cget(rows[i], "-background"), s(want[i].fg));
      EXPECT_NE(ip.call({"pack", "info", rows[i]}).find("-fill x"), std::string::npos);
      continue;
    }
    EXPECT_EQ(text_of(rows[i]), want[i].text);
    EXPECT_EQ(cget(rows[i], "-foreground"), s(want[i].fg));
    EXPECT_EQ(cget(rows[i], "-font"), role_font(want[i].role));
    EXPECT_NE(ip.call({"pack", "info", rows[i]}).find("-fill none"), std::string::npos);
    if (want[i].wraps) wrapping.push_back(rows[i]);
  }
  // Rows that wrap follow the body's width less twice the margin; the others never wrap.
  ASSERT_TRUE(wait_wrapped(wrapping, body, 44));
  for (std::size_t i : {0u, 10u, 11u}) EXPECT_EQ(cget(rows[i], "-wraplength"), "0");
  EXPECT_EQ(cget(rows[11], "-cursor"), "hand2");
  screenshot("about-en");

  ip.call({"wm", "geometry", win, "520x600"});
  ASSERT_TRUE(wait_until([&] { return num("width", win) == 520; }));
  ASSERT_TRUE(wait_wrapped(wrapping, body, 44));
  EXPECT_LT(num("width", body), 520);

  // The site link opens the web site and leaves the window open; the e-mail address is no link.
  ip.call({"event", "generate", rows[11], "<Button-1>", "-x", 2, "-y", 2});
  ip.call({"event", "generate", rows[10], "<Button-1>", "-x", 2, "-y", 2});
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", s(BRAND_SITE_URL)}));
  EXPECT_TRUE(ip.exists(win));
}

TEST_F(AboutHelp, AboutInChineseAndTheDevVersion) {
  app->set_lang("zh");
  app->version = "dev";
  app->about_dialog();
  const std::string win = last_popup();
  EXPECT_EQ(tk_app().call({"wm", "title", win}), "关于");
  const auto head = slaves(slaves(win)[0]);
  EXPECT_EQ(text_of(head[0]), "Tessaline Pro");  // the product name is not translated
  EXPECT_EQ(text_of(head[1]), "版本 vdev");
  const auto rows = slaves(body_of(win));
  EXPECT_EQ(text_of(rows[0]), "以学校模板为准绳，为论文格式把脉。");
  EXPECT_EQ(text_of(rows[3]), "规则从哪来");
  EXPECT_EQ(text_of(rows[11]), s(BRAND_SITE));
  ASSERT_TRUE(wait_until([&] { return num("width", win) == 580; }));
  screenshot("about-zh");

  app->set_lang("en");
  EXPECT_FALSE(tk_app().exists(win));
  app->about_dialog();
  EXPECT_EQ(text_of(slaves(slaves(last_popup())[0])[1]), "Version dev");
}

TEST_F(AboutHelp, HelpShowsStepsAndQuestionsInBothLanguages) {
  auto& ip = tk_app();
  for (const char* lang : {"en", "zh"}) {
    SCOPED_TRACE(lang);
    app->set_lang(lang);
    app->help_dialog();
    const std::string win = last_popup();
    EXPECT_EQ(ip.call({"wm", "title", win}), tt(lang, "help_title"));
    EXPECT_EQ(ip.call({"wm", "minsize", win}), "680 520");
    ASSERT_TRUE(wait_until([&] { return num("width", win) == 820 && num("height", win) == 700; }));

    const std::string hdr = slaves(win)[0];
    const auto head = slaves(hdr);
    ASSERT_EQ(head.size(), 3u);
    EXPECT_EQ(text_of(head[0]), tt(lang, "help_title"));
    EXPECT_EQ(cget(head[0], "-wraplength"), "0");
    EXPECT_EQ(text_of(head[1]), tt(lang, "help_intro"));
    EXPECT_EQ(cget(head[1], "-justify"), "center");

    // Section heading, rule, then a title and a body per entry.
    const std::string body = body_of(win);
    const auto rows = slaves(body);
    ASSERT_EQ(rows.size(), 2u + 2 * 5 + 2 + 2 * 4);
    EXPECT_EQ(text_of(rows[0]), tt(lang, "help_sec1"));
    EXPECT_EQ(cget(rows[0], "-foreground"), s(theme::PRIMARY));
    EXPECT_EQ(cget(rows[0], "-font"), role_font("F_HDR"));
    EXPECT_EQ(cget(rows[1], "-background"), s(theme::BORDER));
    EXPECT_EQ(text_of(rows[12]), tt(lang, "help_sec2"));
    std::vector<std::string> wrapping = {head[1]};
    const auto steps = t(lang, "help_steps").pairs, faqs = t(lang, "help_faqs").pairs;
    ASSERT_EQ(steps.size(), 5u);
    ASSERT_EQ(faqs.size(), 4u);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(given_text(rows[2 + 2 * i]), steps[i].first);
      EXPECT_EQ(given_text(rows[3 + 2 * i]), steps[i].second);
      if (std::string(lang) == "zh") {
        EXPECT_EQ(steps[i].first.rfind(std::to_string(i + 1) + ". ", 0), 0u);
      }
    }
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(given_text(rows[14 + 2 * i]), faqs[i].first);
      EXPECT_EQ(faqs[i].first.rfind("Q" + std::to_string(i + 1) + " \xC2\xB7 ", 0), 0u);
      EXPECT_EQ(given_text(rows[15 + 2 * i]), faqs[i].second);
    }
    for (std::size_t i = 2; i < rows.size(); ++i) {
      if (i == 12 || i == 13) continue;
      const bool title = i % 2 == 0;
      EXPECT_EQ(cget(rows[i], "-font"), role_font(title ? "F_SMALL_B" : "F_SUBTITLE"));
      EXPECT_EQ(cget(rows[i], "-justify"), "left");
      wrapping.push_back(rows[i]);
    }
    EXPECT_EQ(text_of(rows[2]), std::string(lang) == "en" ? "Pick a citation style" : "1. 选择引用规范");
    ASSERT_TRUE(wait_wrapped({head[1]}, hdr, 40));
    ASSERT_TRUE(wait_wrapped(std::vector<std::string>(wrapping.begin() + 1, wrapping.end()), body, 40));
    screenshot(std::string("help-") + lang);

    // Narrowed to its minimum width, everything re-wraps; section headings never wrap.
    ip.call({"wm", "geometry", win, "680x520"});
    ASSERT_TRUE(wait_until([&] { return num("width", win) == 680; }));
    ASSERT_TRUE(wait_wrapped({head[1]}, hdr, 40));
    ASSERT_TRUE(wait_wrapped(std::vector<std::string>(wrapping.begin() + 1, wrapping.end()), body, 40));
    EXPECT_EQ(cget(rows[0], "-wraplength"), "0");
  }
}

TEST_F(AboutHelp, EveryClickOpensAnotherWindowAndEachClosesAlone) {
  auto& ip = tk_app();
  app->help_dialog();
  app->help_dialog();
  app->about_dialog();
  app->about_dialog();
  ASSERT_EQ(app->popups.size(), 4u);
  const auto wins = app->popups;
  // The title bar's close request of the first Help window closes that one only.
  ip.call({ip.call({"wm", "protocol", wins[0], "WM_DELETE_WINDOW"})});
  EXPECT_FALSE(ip.exists(wins[0]));
  EXPECT_EQ(app->popups, (std::vector<std::string>{wins[1], wins[2], wins[3]}));
  ip.call({ip.call({"wm", "protocol", wins[3], "WM_DELETE_WINDOW"})});
  EXPECT_EQ(app->popups, (std::vector<std::string>{wins[1], wins[2]}));
  // Esc, pressed in the window that has the focus, closes that window only (About, then Help).
  for (const std::string& w : {wins[2], wins[1]}) {
    SCOPED_TRACE(w);
    ASSERT_TRUE(wait_until([&] { return ip.call({"winfo", "ismapped", w}) == "1"; }));
    ip.call({"focus", "-force", w});
    pump(100);
    send_key(window_id(ip.call({"winfo", "id", ip.call({"focus"})})), "Escape");
    ASSERT_TRUE(wait_until([&] { return !ip.exists(w); }, 3000));
  }
  EXPECT_TRUE(app->popups.empty());
  app->help_dialog();
  app->about_dialog();
  const auto more = app->popups;
  // No grab: the main window stays usable.
  EXPECT_EQ(ip.call({"grab", "current"}), "");
  // A language switch closes the rest.
  app->set_lang("zh");
  EXPECT_TRUE(app->popups.empty());
  for (const auto& w : more) EXPECT_FALSE(ip.exists(w));
}

}  // namespace
}  // namespace tess::gui_test
