// The main window on a toplevel of the test's interpreter: its skeleton at the start size and
// after resizes, the header, footer and status bar, the language switch (refused while busy),
// links, tooltips, popups, the repaint gate and the reporting of callback errors. Screenshots
// of the window in both languages go to the build folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "core/errors.hpp"
#include "gui_support.hpp"
#include "ui/texts/language_file.hpp"
#include "ui/texts/strings.hpp"
#include "ui/tk/fonts.hpp"
#include "ui/widgets/modal_shell.hpp"
#include "ui/widgets/round_card.hpp"
#include "ui/widgets/scroll_area.hpp"
#include "ui/window/app.hpp"

namespace tess::gui_test {
namespace {

using namespace tess::ui;
using tess::ui::window::App;

int num(const std::string& what, const std::string& w) {
  return static_cast<int>(tk_app().call_int({"winfo", what, w}));
}

// x, y relative to the window `root`.
std::pair<int, int> pos_in(const std::string& w, const std::string& root) {
  return {num("rootx", w) - num("rootx", root), num("rooty", w) - num("rooty", root)};
}

// Every label text of a widget tree, by path.
void collect_texts(const std::string& w, std::map<std::string, std::string>& out) {
  auto& ip = tk_app();
  const std::string cls = ip.call({"winfo", "class", w});
  if (cls == "Label") out[w] = ip.call({w, "cget", "-text"});
  for (const auto& c : ip.call_list({"winfo", "children", w})) collect_texts(c, out);
}

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    root = ".app" + std::to_string(++serial);
    ASSERT_TRUE(save_lang("en"));
    auto& ip = tk_app();
    ip.call({"toplevel", root});
    ip.call({"wm", "withdraw", root});
    app = std::make_unique<App>(root, "9.9.9");
    ip.call({"wm", "deiconify", root});
    app->schedule_first_layout();
    ASSERT_TRUE(wait_until([&] { return app->first_layout_flushed; }));
    settle();
  }
  void TearDown() override {
    app.reset();
    tk_app().try_call({"destroy", root});
    tk_app().set_error_sink({});
    tk_app().try_call({"update"});
  }

  // Waits until the window has the size `w` x `h` and its layout has come to rest.
  void settle(int w = 0, int h = 0) {
    ASSERT_TRUE(wait_until([&] {
      if (w > 0 && (num("width", root) != w || num("height", root) != h)) return false;
      auto left = app->left_card.lock();
      auto area = app->main_scroll.lock();
      if (!left || !area || !app->right_card.lock()) return false;
      const int frame_w = num("width", app->main_frame);
      const int cols = num("width", left->path()) + num("width", app->right_card.lock()->path());
      return frame_w > 2 && cols + theme::CARD_GAP == frame_w;
    }));
    tk_app().call({"update", "idletasks"});
  }

  // The skeleton's invariants at the window's current size.
  void check_layout() {
    auto& ip = tk_app();
    const int W = num("width", root);
    const int H = num("height", root);
    const std::string footer = app->child("footer"), line = app->child("statusline"),
                      bar = app->child("statusbar");
    auto area = app->main_scroll.lock();
    ASSERT_TRUE(area);

    // The background canvas covers the root and lies below everything.
    EXPECT_EQ(ip.call_list({"winfo", "children", root}).front(), app->backdrop);
    EXPECT_EQ(num("width", app->backdrop), W);
    EXPECT_EQ(num("height", app->backdrop), H);
    EXPECT_EQ(ip.call_list({"pack", "slaves", root}),
              (std::vector<std::string>{footer, line, bar, area->path()}));

    // From the bottom up: footer, a 1-pixel line, the status bar; all inset by the page pad.
    const auto [fx, fy] = pos_in(footer, root);
    const auto [lx, ly] = pos_in(line, root);
    const auto [bx, by] = pos_in(bar, root);
    EXPECT_EQ(fy + num("height", footer) + theme::FOOTER_PAD_Y, H);
    EXPECT_EQ(num("height", line), 1);
    EXPECT_EQ(ly + 1, fy);
    EXPECT_EQ(by + num("height", bar) + 4, ly);
    for (const auto& [x, w] : {std::pair{fx, num("width", footer)}, std::pair{lx, num("width", line)},
                               std::pair{bx, num("width", bar)}}) {
      EXPECT_EQ(x, theme::PAGE_PAD);
      EXPECT_EQ(w, W - 2 * theme::PAGE_PAD);
    }

    // The body starts below the header and ends on the status bar.
    const auto [ax, ay] = pos_in(area->path(), root);
    EXPECT_EQ(ax, theme::PAGE_PAD);
    EXPECT_EQ(ay, app->top_gap());
    EXPECT_EQ(ay + num("height", area->path()), by - 2);
    EXPECT_GT(ay, theme::HEADER_PAD_Y + num("reqheight", app->hdr_brand));

    // Header: brand at the left inset, navigation flush with the right inset.
    EXPECT_EQ(pos_in(app->hdr_brand, root), std::make_pair(theme::PAGE_PAD, theme::HEADER_PAD_Y));
    const auto [nx, ny] = pos_in(app->hdr_nav, root);
    EXPECT_EQ(nx + num("width", app->hdr_nav), W - theme::PAGE_PAD);
    EXPECT_GE(ny, theme::HEADER_PAD_Y);
    const bool privacy = ip.call({app->backdrop, "itemcget", app->hdr_privacy_win, "-state"}) == "normal";
    EXPECT_EQ(ip.call({app->backdrop, "itemcget", app->hdr_sep_item, "-state"}),
              privacy ? "normal" : "hidden");
    if (privacy) {
      const auto [px, py] = pos_in(app->hdr_privacy, root);
      EXPECT_EQ(px, theme::PAGE_PAD + num("reqwidth", app->hdr_brand) + 34);
      EXPECT_LE(px + num("reqwidth", app->hdr_privacy) + 16, nx);
    }

    // Two equal cards CARD_GAP apart, filling the frame, both at its top.
    auto left = app->left_card.lock(), right = app->right_card.lock();
    ASSERT_TRUE(left && right);
    const int frame_w = num("width", app->main_frame);
    EXPECT_NEAR(num("width", left->path()), num("width", right->path()), 1);
    EXPECT_EQ(num("x", right->path()) - (num("x", left->path()) + num("width", left->path())),
              theme::CARD_GAP);
    EXPECT_EQ(num("x", right->path()) + num("width", right->path()), frame_w);
    EXPECT_EQ(num("y", left->path()), 0);
    EXPECT_EQ(num("y", right->path()), 0);
    EXPECT_EQ(frame_w, W - 2 * theme::PAGE_PAD - 12);
  }

  std::map<std::string, std::string> texts() {
    std::map<std::string, std::string> out;
    collect_texts(root, out);
    return out;
  }

  std::string text_of(const std::string& w) { return tk_app().call({w, "cget", "-text"}); }

  std::string root;
  std::unique_ptr<App> app;
};

TEST_F(MainWindow, SkeletonAtTheStartSizeAndAfterResizes) {
  auto& ip = tk_app();
  // The test screen is 1280 x 1024.
  EXPECT_EQ(app->start_geometry, "1126x944+77+8");
  EXPECT_EQ(ip.call({"wm", "minsize", root}), "1100 720");
  EXPECT_EQ(ip.call({"wm", "title", root}), "Tessaline Pro");
  EXPECT_EQ(num("width", root), 1126);
  EXPECT_EQ(num("height", root), 944);
  check_layout();
  EXPECT_EQ(ip.call({app->backdrop, "itemcget", app->hdr_privacy_win, "-state"}), "normal");

  // Texts and colours of the bands.
  EXPECT_EQ(text_of(app->child("statusbar.version")), "Tessaline Pro · v9.9.9");
  EXPECT_EQ(text_of(app->bar_right), "Ready · Your thesis never leaves your computer");
  EXPECT_EQ(ip.call({app->bar_dot, "cget", "-foreground"}), std::string(theme::SUCCESS));
  EXPECT_EQ(ip.call({app->child("statusline"), "cget", "-background"}), std::string(theme::BORDER));
  EXPECT_EQ(text_of(app->child("footer.site")), std::string(BRAND_SITE));
  EXPECT_EQ(ip.call({app->child("footer.site"), "cget", "-cursor"}), "hand2");
  EXPECT_EQ(text_of(app->summary_lbl), tt("en", "report_placeholder"));
  EXPECT_TRUE(app->report_is_placeholder);
  // Without a paper the results card asks for one.
  EXPECT_EQ(text_of(app->status_lbl), tt("en", "state_missing_paper"));

  // The header's groups are windows on the background canvas, in the order of the design.
  for (const auto& f : {app->hdr_brand, app->hdr_nav, app->hdr_privacy})
    EXPECT_EQ(ip.call({"winfo", "parent", f}), app->backdrop);
  EXPECT_EQ(ip.call({app->hdr_brand + ".title", "cget", "-foreground"}), std::string(theme::PRIMARY));
  EXPECT_EQ(ip.call({"pack", "info", app->hdr_brand + ".title"}).find("-padx {13 0}") != std::string::npos,
            true);
  std::vector<std::string> nav_texts;
  std::vector<std::pair<int, std::string>> by_x;
  for (const auto& w : ip.call_list({"winfo", "children", app->hdr_nav}))
    by_x.emplace_back(num("x", w), text_of(w));
  std::sort(by_x.begin(), by_x.end());
  for (const auto& [x, t] : by_x) nav_texts.push_back(t);
  EXPECT_EQ(nav_texts,
            (std::vector<std::string>{"Chinese", "  |  ", "About", "  |  ", "Feedback", "  |  ", "Help"}));
  EXPECT_EQ(ip.call({app->hdr_nav + ".sep1", "cget", "-foreground"}), std::string(theme::BORDER));

  // Smaller, then narrower than the header needs (the privacy statement steps aside), then back.
  ip.call({"wm", "geometry", root, "1100x720"});
  settle(1100, 720);
  check_layout();
  EXPECT_NEAR(app->fonts->scale(), 1100.0 / 1180.0, 1e-9);

  ip.call({"wm", "minsize", root, 500, 400});
  ip.call({"wm", "geometry", root, "760x600"});
  settle(760, 600);
  check_layout();
  EXPECT_EQ(ip.call({app->backdrop, "itemcget", app->hdr_privacy_win, "-state"}), "hidden");
  EXPECT_DOUBLE_EQ(app->fonts->scale(), 0.8);

  ip.call({"wm", "geometry", root, "1400x900"});
  settle(1400, 900);
  check_layout();
  EXPECT_EQ(ip.call({app->backdrop, "itemcget", app->hdr_privacy_win, "-state"}), "normal");
  EXPECT_DOUBLE_EQ(app->fonts->scale(), 1.0);
}

TEST_F(MainWindow, LanguageSwitchRebuildsEveryTextAndKeepsTheState) {
  auto& ip = tk_app();
  ip.call({"wm", "geometry", root, "1180x900+40+30"});
  settle(1180, 900);
  const std::string geo = ip.call({"wm", "geometry", root});
  screenshot("main-window-en");
  // State that must survive: a status stored as key, an error bar, an open dialog. (Without a
  // paper the results card shows its own prompt in the idle and error phases, so the window is
  // put in the phase of a started check.)
  app->phase = "ready";
  app->sync_ui();
  app->set_status(app->tr("bar_check_done"), "ok", window::TextSpec{"bar_check_done", {}});
  app->set_bar("err");
  const auto english = texts();
  app->help_dialog();
  ASSERT_EQ(app->popups.size(), 1u);
  const std::string dialog = app->popups.front();

  ip.call({"event", "generate", app->lang_toggle, "<Button-1>", "-x", 2, "-y", 2});
  ASSERT_TRUE(wait_until([&] { return app->lang == "zh"; }));
  settle(1180, 900);
  EXPECT_EQ(load_lang(), "zh");
  EXPECT_EQ(app->builds, 2);
  EXPECT_TRUE(app->popups.empty());
  EXPECT_FALSE(ip.exists(dialog));
  EXPECT_EQ(ip.call({"wm", "geometry", root}), geo);
  EXPECT_EQ(ip.call({"wm", "title", root}), "Tessaline Pro");
  check_layout();

  const auto chinese = texts();
  ASSERT_EQ(chinese.size(), english.size());
  const std::set<std::string> same = {app->child("statusbar.version"), app->child("footer.site"),
                                      app->child("statusbar.dot"), app->status_dot};
  // Texts the table keeps in English in both languages, and the input card's marks.
  std::set<std::string> shared = {"\xE2\x9C\x95", "\xE2\x96\xB8", "\xE2\x96\xBE", "\xE2\x8C\x84"};
  for (const auto& [key, value] : STRINGS().at("en"))
    if (tt("zh", key) == value.text) shared.insert(value.text);
  for (const auto& [path, text] : chinese) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(english.count(path));
    if (same.count(path) || text == "  |  " || text.empty() || shared.count(text)) {
      EXPECT_EQ(text, english.at(path));
    } else {
      EXPECT_NE(text, english.at(path));
    }
  }
  EXPECT_EQ(text_of(app->lang_toggle), "英文");
  EXPECT_EQ(text_of(app->hdr_nav + ".about"), "关 于");
  EXPECT_EQ(text_of(app->hdr_nav + ".feedback"), "反 馈");
  EXPECT_EQ(text_of(app->hdr_nav + ".help"), "帮 助");
  EXPECT_EQ(text_of(app->hdr_brand + ".title"), "Tessaline Pro");
  EXPECT_EQ(text_of(app->status_lbl), tt("zh", "bar_check_done"));
  EXPECT_EQ(ip.call({app->status_dot, "cget", "-foreground"}), std::string(theme::SUCCESS));
  EXPECT_EQ(text_of(app->bar_right), tt("zh", "bar_error"));
  EXPECT_EQ(ip.call({app->bar_dot, "cget", "-foreground"}), std::string(theme::ERROR));
  EXPECT_EQ(text_of(app->summary_lbl), tt("zh", "report_placeholder"));
  const std::string privacy_font = ip.call({app->hdr_privacy + ".text", "cget", "-font"});
  EXPECT_EQ(ip.call({"font", "actual", privacy_font, "-family"}), "Noto Sans CJK SC");
  screenshot("main-window-zh");

  // A status kept as plain text (an error detail) is shown unchanged by the next rebuild.
  app->set_status("Cannot read the Word document: broken.docx", "err");
  ip.call({"event", "generate", app->lang_toggle, "<Button-1>", "-x", 2, "-y", 2});
  ASSERT_TRUE(wait_until([&] { return app->lang == "en"; }));
  settle(1180, 900);
  EXPECT_EQ(load_lang(), "en");
  auto back = texts();
  EXPECT_EQ(back.at(app->status_lbl), "Cannot read the Word document: broken.docx");
  EXPECT_EQ(ip.call({app->status_dot, "cget", "-foreground"}), std::string(theme::ERROR));
  back.erase(app->status_lbl);
  auto expected = english;
  expected.erase(app->status_lbl);
  EXPECT_EQ(back, expected);
  EXPECT_EQ(ip.call({"wm", "geometry", root}), geo);
  check_layout();

  // Same or unknown codes do nothing.
  app->help_dialog();
  app->set_lang("en");
  app->set_lang("fr");
  EXPECT_EQ(app->builds, 3);
  EXPECT_EQ(app->popups.size(), 1u);
}

TEST_F(MainWindow, RebuildsLeaveNoTracesOrTimersBehind) {
  auto& ip = tk_app();
  const std::size_t traces = ip.trace_count();
  ASSERT_TRUE(wait_until([&] { return ip.pending_count(app->backdrop) == 0; }));
  for (const char* lang : {"zh", "en", "zh", "en"}) app->set_lang(lang);
  EXPECT_EQ(app->builds, 5);
  EXPECT_EQ(ip.trace_count(), traces);
  // Nothing scheduled by an earlier build is still waiting, and the current build's settling pass
  // runs once.
  ASSERT_TRUE(wait_until([&] { return ip.pending_count(app->backdrop) == 0; }));
}

TEST_F(MainWindow, ClicksQueuedWhileBusyAreTurnedAway) {
  auto& ip = tk_app();
  // A click on the language link and one on Help arrive while a check starts: the frame flush of
  // the busy state dispatches them, and both are refused.
  ip.call({"event", "generate", app->lang_toggle, "<Button-1>", "-x", 2, "-y", 2, "-when", "tail"});
  ip.call({"event", "generate", app->hdr_nav + ".help", "<Button-1>", "-x", 2, "-y", 2, "-when", "tail"});
  app->set_busy(true);
  EXPECT_TRUE(app->busy);
  EXPECT_EQ(app->paint_depth, 0);
  ip.call({"update"});
  EXPECT_EQ(app->lang, "en");
  EXPECT_EQ(app->builds, 1);
  EXPECT_TRUE(app->popups.empty());
  app->set_lang("zh");
  EXPECT_EQ(app->lang, "en");
  EXPECT_EQ(load_lang(), "en");

  app->set_busy(false);
  ip.call({"event", "generate", app->lang_toggle, "<Button-1>", "-x", 2, "-y", 2});
  ASSERT_TRUE(wait_until([&] { return app->lang == "zh"; }));
  EXPECT_EQ(app->builds, 2);
}

TEST_F(MainWindow, LinksHoverAndTheLanguageTooltip) {
  auto& ip = tk_app();
  const std::string toggle = app->lang_toggle, help = app->hdr_nav + ".help";
  EXPECT_EQ(ip.call({toggle, "cget", "-foreground"}), std::string(theme::TEXT));
  EXPECT_EQ(ip.call({help, "cget", "-foreground"}), std::string(theme::PRIMARY));
  EXPECT_EQ(ip.call({help, "cget", "-cursor"}), "hand2");

  ip.call({"event", "generate", toggle, "<Enter>"});
  ip.call({"update"});
  EXPECT_EQ(ip.call({toggle, "cget", "-foreground"}), "#33465c");
  const std::string tip = toggle + ".tip";
  ASSERT_TRUE(ip.exists(tip));
  ASSERT_TRUE(wait_until([&] { return ip.call({"winfo", "ismapped", tip}) == "1"; }));
  EXPECT_EQ(text_of(tip + ".text"), "Switches the interface language only");
  EXPECT_EQ(num("rootx", tip), num("rootx", toggle) + 12);
  EXPECT_EQ(num("rooty", tip), num("rooty", toggle) + num("height", toggle) + 6);
  ip.call({"event", "generate", toggle, "<Enter>"});  // a second enter opens no second tip
  EXPECT_EQ(ip.call_list({"winfo", "children", toggle}).size(), 1u);
  ip.call({"event", "generate", toggle, "<Leave>"});
  EXPECT_FALSE(ip.exists(tip));
  EXPECT_EQ(ip.call({toggle, "cget", "-foreground"}), std::string(theme::TEXT));

  ip.call({"event", "generate", help, "<Enter>"});
  EXPECT_EQ(ip.call({help, "cget", "-foreground"}), "#33465c");
  EXPECT_TRUE(ip.call_list({"winfo", "children", help}).empty());
  ip.call({"event", "generate", help, "<Leave>"});
  EXPECT_EQ(ip.call({help, "cget", "-foreground"}), std::string(theme::PRIMARY));

  // Help, About and Feedback each open a tracked window; the release of a press does nothing.
  for (const char* name : {"help", "about", "feedback"}) {
    ip.call({"event", "generate", app->hdr_nav + "." + name, "<Button-1>", "-x", 2, "-y", 2});
    ip.call({"event", "generate", app->hdr_nav + "." + name, "<ButtonRelease-1>", "-x", 2, "-y", 2});
  }
  ASSERT_EQ(app->popups.size(), 3u);
  EXPECT_EQ(ip.call({"wm", "title", app->popups[0]}), "Help");
  EXPECT_EQ(ip.call({"wm", "title", app->popups[1]}), "About");
  app->close_popups();
  EXPECT_TRUE(app->popups.empty());
}

TEST_F(MainWindow, PopupsAreTrackedPlacedAndClosed) {
  auto& ip = tk_app();
  auto make = [&](const std::string& name) {
    const std::string w = app->child(name);
    ip.call({"toplevel", w});
    return w;
  };
  const std::string a = make("pa"), b = make("pb"), c = make("pc");
  for (const auto& w : {a, b, c}) app->track(w);
  app->track(a);  // listed twice
  EXPECT_EQ(app->popups, (std::vector<std::string>{a, b, c, a}));

  // The title bar's close request goes through close_one.
  ip.call({ip.call({"wm", "protocol", b, "WM_DELETE_WINDOW"})});
  EXPECT_FALSE(ip.exists(b));
  EXPECT_EQ(app->popups, (std::vector<std::string>{a, c, a}));
  app->close_one(a);
  EXPECT_EQ(app->popups, (std::vector<std::string>{c, a}));
  app->close_popups();
  EXPECT_TRUE(app->popups.empty());
  EXPECT_FALSE(ip.exists(c));
  const std::string stray = make("stray");
  app->close_one(stray);  // never registered: still destroyed
  EXPECT_FALSE(ip.exists(stray));

  // Centred across, a quarter of the free height down; clamped to the window's corner.
  ip.call({"wm", "geometry", root, "1180x800+100+50"});
  settle(1180, 800);
  const std::string p = make("placed");
  app->center(p, 580, 660);
  const int rx = num("rootx", root), ry = num("rooty", root);
  std::string want = "580x660+" + std::to_string(rx + 300) + "+" + std::to_string(ry + 35);
  EXPECT_TRUE(wait_until([&] {
    return ip.call({"wm", "geometry", p}) == want;
  })) << ip.call({"wm", "geometry", p});
  app->center(p, 1300, 900);
  want = "1300x900+" + std::to_string(rx) + "+" + std::to_string(ry);
  EXPECT_TRUE(wait_until([&] {
    return ip.call({"wm", "geometry", p}) == want;
  })) << ip.call({"wm", "geometry", p});
  ip.call({"destroy", p});
}

TEST_F(MainWindow, RepaintGateNestsAndAlwaysReopens) {
  {
    auto outer = app->paused_paint();
    EXPECT_EQ(app->paint_depth, 1);
    EXPECT_TRUE(app->paint_frozen);
    {
      auto inner = app->paused_paint();
      EXPECT_EQ(app->paint_depth, 2);
    }
    EXPECT_EQ(app->paint_depth, 1);
    EXPECT_TRUE(app->paint_frozen);
  }
  EXPECT_EQ(app->paint_depth, 0);
  EXPECT_FALSE(app->paint_frozen);

  // An error inside a block releases its level and reaches the caller.
  EXPECT_THROW(
      {
        auto block = app->paused_paint();
        throw core::ValueError("inside");
      },
      core::ValueError);
  EXPECT_EQ(app->paint_depth, 0);

  // A release with nothing closed keeps the depth at 0; a flush inside nested blocks opens the
  // gate, and the later releases find it open.
  app->freeze_paint(false);
  EXPECT_EQ(app->paint_depth, 0);
  {
    auto a = app->paused_paint();
    auto b = app->paused_paint();
    app->flush_frame();
    EXPECT_EQ(app->paint_depth, 0);
    EXPECT_FALSE(app->paint_frozen);
  }
  EXPECT_EQ(app->paint_depth, 0);
}

TEST_F(MainWindow, CallbackErrorsGoToStandardErrorNeverToADialog) {
  auto& ip = tk_app();
  std::vector<std::string> reports;
  ip.set_error_sink([&](const std::string& text) { reports.push_back(text); });
  const auto before = ip.call_list({"winfo", "children", "."});

  // A Tcl error in a binding, and a C++ error in a link's command.
  const std::string w = app->child("statusbar.version");
  ip.call({"bind", w, "<<Boom>>", "error {boom in a callback}"});
  ip.call({"event", "generate", w, "<<Boom>>", "-when", "tail"});
  app->link(app->hdr_nav + ".broken", "x", [] { throw core::ValueError("the command failed"); });
  ip.call({"pack", app->hdr_nav + ".broken", "-side", "left"});
  ip.call({"update"});
  ip.call({"event", "generate", app->hdr_nav + ".broken", "<Button-1>", "-when", "tail"});
  ASSERT_TRUE(wait_until([&] { return reports.size() >= 2; })) << ::testing::PrintToString(reports);
  ip.call({"update"});
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[0].find("boom in a callback"), std::string::npos);
  EXPECT_NE(reports[0].find("while executing"), std::string::npos);  // with the call trace
  EXPECT_NE(reports[1].find("ValueError: the command failed"), std::string::npos);
  EXPECT_EQ(ip.call_list({"winfo", "children", "."}), before);
  EXPECT_FALSE(ip.exists(".bgerrorDialog"));
  // The window goes on working.
  app->set_status("still here", "ok");
  EXPECT_EQ(text_of(app->status_lbl), "still here");
}

TEST_F(MainWindow, DestroyOfAChildIsNotTheWindowClosing) {
  auto& ip = tk_app();
  ip.call({"destroy", app->child("footer")});
  EXPECT_FALSE(app->closing);
  app->on_destroy();
  EXPECT_TRUE(app->closing);
  EXPECT_FALSE(app->resize_after);
  // A closing window ignores resizes.
  const auto gap_before = ip.call({"pack", "info", app->main_scroll.lock()->path()});
  app->on_resize();
  EXPECT_EQ(ip.call({"pack", "info", app->main_scroll.lock()->path()}), gap_before);
}

TEST_F(MainWindow, StylesOfTheThemedControls) {
  auto& ip = tk_app();
  EXPECT_EQ(ip.call({"ttk::style", "theme", "use"}), "clam");
  EXPECT_EQ(ip.call({"ttk::style", "lookup", "TCombobox", "-fieldbackground", "active"}),
            std::string(theme::SURFACE_SOFT));
  EXPECT_EQ(ip.call({"ttk::style",
                     "lookup",
                     "TCombobox",
                     "-fieldbackground",
                     {std::vector<std::string>{"focus", "active"}}}),
            std::string(theme::SURFACE));
  EXPECT_EQ(ip.call({"ttk::style", "lookup", "TScrollbar", "-background", "pressed"}),
            std::string(theme::SCROLLBAR_THUMB_HOVER));
  EXPECT_EQ(ip.call({"ttk::style", "lookup", "Primary.TButton", "-background", "disabled"}),
            std::string(theme::BTN_DISABLED_BG));
  EXPECT_EQ(ip.call({"ttk::style", "lookup", "Ghost.TButton", "-foreground", "disabled"}),
            std::string(theme::TEXT_3));
  EXPECT_EQ(ip.call({"ttk::style", "lookup", "Vertical.TScrollbar", "-width"}), "8");
  EXPECT_EQ(ip.call({"ttk::style", "layout", "Vertical.TScrollbar"}),
            "Scrollbar.trough -sticky nswe -children {Scrollbar.thumb -expand 1 -sticky nswe}");
  EXPECT_EQ(ip.call({"ttk::style", "lookup", "TButton", "-font"}), app->font("F_BODY"));
  app->set_lang("zh");
  EXPECT_EQ(ip.call({"ttk::style", "lookup", "TButton", "-font"}), app->font("F_BODY"));
  // A combobox's drop-down list takes its colours from the option database.
  const std::string cb = app->child("probe");
  ip.call({"ttk::combobox", cb, "-values", std::vector<std::string>{"a", "b"}});
  const std::string popdown = ip.call({"ttk::combobox::PopdownWindow", cb});
  const std::string list = popdown + ".f.l";
  EXPECT_EQ(ip.call({list, "cget", "-background"}), std::string(theme::SURFACE));
  EXPECT_EQ(ip.call({list, "cget", "-selectbackground"}), std::string(theme::SELECT_LIST_SEL_BG));
  ip.call({"destroy", cb});
}

TEST_F(MainWindow, FirstFrameIsFlushedOnceAndCallsBackOnce) {
  auto& ip = tk_app();
  // Registered after the first frame went out: never called, and the poll does nothing more.
  int late = 0;
  app->on_first_frame_ready([&] { ++late; });
  app->schedule_first_layout();
  ip.call({"update"});
  EXPECT_EQ(late, 0);

  const std::string other = ".fresh";
  ip.call({"toplevel", other});
  ip.call({"wm", "withdraw", other});
  {
    App b(other);
    int replaced = 0, called = 0;
    b.on_first_frame_ready([&] { ++replaced; });
    b.on_first_frame_ready([&] {
      ++called;
      throw core::ValueError("a failing first-frame callback");
    });
    b.schedule_first_layout();  // no real width yet: it polls
    EXPECT_FALSE(b.first_layout_flushed);
    EXPECT_FALSE(b.first_layout_done);
    ip.call({"wm", "deiconify", other});
    ASSERT_TRUE(wait_until([&] { return b.first_layout_flushed; }));
    EXPECT_TRUE(b.first_layout_done);
    EXPECT_EQ(b.paint_depth, 0);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(called, 1);
    b.schedule_first_layout();
    EXPECT_EQ(called, 1);
  }
  ip.call({"destroy", other});
}

TEST_F(MainWindow, WindowIconComesBackOnlyForTheWindowsOwnMap) {
  auto& ip = tk_app();
  ASSERT_EQ(app->window_icon, std::optional<std::string>("tess_window_icon"));
  auto has_photo = [&] {
    const auto names = ip.call_list({"image", "names"});
    return std::find(names.begin(), names.end(), "tess_window_icon") != names.end();
  };
  ip.call({"image", "delete", "tess_window_icon"});
  app->window_icon.reset();
  tk::Event e;
  e.widget = app->child("footer");
  app->on_window_mapped(&e);
  EXPECT_FALSE(has_photo());
  e.widget = root;
  app->on_window_mapped(&e);
  EXPECT_TRUE(has_photo());

  ip.call({"image", "delete", "tess_window_icon"});
  app->window_icon.reset();
  app->closing = true;
  app->reapply_window_icon();
  EXPECT_FALSE(has_photo());
}

TEST_F(MainWindow, DialogsAreFittedToTheirContentAndTheScreen) {
  auto& ip = tk_app();
  EXPECT_DOUBLE_EQ(app->ui_scale(), 1.0);  // the test screen has 96 pixels per inch
  const auto snap = app->snap_display();
  ASSERT_TRUE(snap);
  ASSERT_TRUE(snap->geo);
  app->heal_display(snap);
  app->heal_display(std::nullopt);
  EXPECT_EQ(ip.call({"wm", "geometry", root}).substr(0, 8), "1126x944");

  widgets::ModalOptions options;
  options.width = 600;
  options.height = 300;
  options.sticky_actions = true;
  auto m = widgets::ModalShell::create(app->child("dlg"), root, "Review", options);
  m->add_primary_action("OK");
  const std::string block = m->content() + ".block";
  ip.call({"frame", block, "-height", 200, "-width", 100});
  ip.call({"pack", block});
  ASSERT_TRUE(wait_until([&] { return ip.call({"winfo", "ismapped", m->path()}) == "1"; }));
  const int x = num("x", m->path());
  app->fit_modal(*m, 640);
  const int need = num("reqheight", m->inner()) + 6 + num("reqheight", m->button_bar());
  EXPECT_TRUE(wait_until([&] { return num("height", m->path()) == need; })) << need;
  EXPECT_EQ(num("width", m->path()), 640);
  EXPECT_EQ(num("x", m->path()), x);

  // Taller than the screen: capped at the room above the taskbar, at the top.
  ip.call({block, "configure", "-height", 2000});
  app->fit_modal(*m, 640);
  EXPECT_TRUE(wait_until([&] { return num("height", m->path()) == 1024 - 56 - 8; }))
      << num("height", m->path());
  EXPECT_EQ(num("y", m->path()), 8);
  ip.call({"destroy", m->path()});
}

}  // namespace
}  // namespace tess::gui_test
