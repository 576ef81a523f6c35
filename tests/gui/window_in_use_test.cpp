// The window used as a student uses it, with real pointer and key events on screens of the sizes
// students have (1024 x 768, 1366 x 768, 1600 x 1000) and in both languages: the wheel over
// drop-downs, clicks queued while a check runs, cards and dialogs that fit their content and the
// screen, message boxes in the interface language, and closing the window at awkward moments.
// Screenshots go to the build folder.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <regex>
#include <set>

#include "cli/gui_host.hpp"
#include "core/files.hpp"
#include "core/unicode.hpp"
#include "gui_support.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"
#include "support/tools.hpp"
#include "tess_build_paths.hpp"
#include "ui/platform/desktop.hpp"
#include "ui/texts/language_file.hpp"
#include "ui/texts/strings.hpp"
#include "ui/widgets/modal_shell.hpp"
#include "ui/widgets/round_button.hpp"
#include "ui/widgets/round_card.hpp"
#include "ui/widgets/scroll_area.hpp"
#include "ui/window/app.hpp"
#include "ui/window/engine_link.hpp"
#include "ui/window/entry.hpp"

// Handed to posix_spawnp so that the real program inherits this process's variables, among them
// the one naming the X display. It has to come up on the same display, or the test could neither
// see it nor send it a command.
extern char** environ;

namespace tess::gui_test {
namespace {

using namespace tess::ui;
using tess::ui::window::App;

// One parameter of the window tests: the code of the interface language and the exact screen size
// the test needs. SetUp compares the size with the real screen and skips the test when they
// differ.
struct Screen {
  std::string lang;
  int w = 0, h = 0;
};

// googletest finds this by the type's namespace, so it must stay beside Screen. A failing test
// then names its parameter as "zh 1366x768" instead of dumping the struct's bytes.
void PrintTo(const Screen& s, std::ostream* os) {
  *os << s.lang << " " << s.w << "x" << s.h;
}

// Gives names such as "en_Screen1024x768". googletest takes only letters, digits and underscores
// in a parameter name, so the space that PrintTo uses won't do here. The names must also differ
// within a suite. Screenshot names end in the same text.
std::string screen_name(const ::testing::TestParamInfo<Screen>& info) {
  return info.param.lang + "_Screen" + std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

// Works for the `winfo` queries that answer with one whole number, such as width, rooty or
// reqheight. Tk answers from the last layout it has worked out, so pending changes must be
// processed before a size is read here.
int num(const std::string& what, const std::string& w) {
  return static_cast<int>(tk_app().call_int({"winfo", what, w}));
}

// The fractions of the content at the top and bottom edge of the view: 1000 pixels of content in a
// 400-pixel view start at (0.0, 0.4) and end at (0.6, 1.0). Content that fits gives (0.0, 1.0). It
// serves text widgets as well as canvases, as both answer `yview` alike.
std::pair<double, double> yview(const std::string& canvas) {
  const auto v = tk_app().call_list({canvas, "yview"});
  return {std::stod(v.at(0)), std::stod(v.at(1))};
}

// A real wheel notch over the middle of `w`, in the form X11 delivers it (button 4 up, 5 down).
void wheel_notch(const std::string& w, bool down) {
  auto& ip = tk_app();
  const int x = num("width", w) / 2, y = num("height", w) / 2;
  const int rx = num("rootx", w) + x, ry = num("rooty", w) + y;
  // The pointer itself is warped along with the event, so that code asking where the pointer
  // stands finds it over `w`, as well as code that reads the event's own coordinates.
  ip.call({"event", "generate", w, "<Motion>", "-x", x, "-y", y, "-rootx", rx, "-rooty", ry, "-warp", 1});
  const std::string button = down ? "5" : "4";
  ip.call(
      {"event", "generate", w, "<ButtonPress-" + button + ">", "-x", x, "-y", y, "-rootx", rx, "-rooty", ry});
  ip.call({"event", "generate", w, "<ButtonRelease-" + button + ">", "-x", x, "-y", y, "-rootx", rx, "-rooty",
           ry});
  // Lets scrolling and redrawing that was put off until idle happen now, so the caller can read
  // the new view straight after the notch.
  ip.call({"update"});
}

// The same notch as a <MouseWheel> event with its delta.
void wheel_delta(const std::string& w, int delta) {
  // One notch is 120 units, negative towards the user (down). The pointer isn't moved here;
  // wheel_over_drop_downs calls this after wheel_notch has already put it over the same widget.
  auto& ip = tk_app();
  const int x = num("width", w) / 2, y = num("height", w) / 2;
  ip.call({"event", "generate", w, "<MouseWheel>", "-delta", delta, "-x", x, "-y", y, "-rootx",
           num("rootx", w) + x, "-rooty", num("rooty", w) + y});
  ip.call({"update"});
}

// A real click (press and release) at the middle of `w`, queued behind the events already waiting
// when `queued` (as a click made while the program is busy waits for its next frame flush).
void click(const std::string& w, bool queued = false) {
  auto& ip = tk_app();
  // A widget that hasn't been laid out reports a size of 1, whose half is 0; the floor keeps both
  // coordinates at 1 or more.
  const int x = std::max(1, num("width", w) / 2), y = std::max(1, num("height", w) / 2);
  for (const char* seq : {"<ButtonPress-1>", "<ButtonRelease-1>"}) {
    tk::Args argv{"event",  "generate",         w, seq, "-x", x, "-y", y, "-rootx", num("rootx", w) + x,
                  "-rooty", num("rooty", w) + y};
    // Without `-when tail` Tk handles the event before `event generate` returns. With it the press
    // and the release join the end of the queue and wait until something runs the event loop.
    if (queued) {
      argv.emplace_back("-when");
      argv.emplace_back("tail");
    }
    ip.call(argv);
  }
}

// Leads from a name label to the button in the same block: the test appends ".button" to the path
// found two levels up.
std::string grandparent(const std::string& w) {
  return tk_app().call({"winfo", "parent", tk_app().call({"winfo", "parent", w})});
}

// The drawing canvas of the round button made as the frame `frame`.
std::string button_canvas(const std::string& frame) {
  return frame + ".cv";
}

// Gives each test a new window, a temporary folder and its own recent list. Dialogs, launched
// programs and background errors are caught and recorded here instead of reaching the desktop, so
// a test can run without anyone to answer. Tests that want the real message boxes take the dialog
// handler out again; TearDown clears it in either case.
class InUse : public ::testing::TestWithParam<Screen> {
 protected:
  void SetUp() override {
    const Screen& s = GetParam();
    auto& ip = tk_app();
    // A test can't change the size of its display, so it skips here, before anything is built.
    // `root` is still empty then, which TearDown relies on, since googletest runs it after a skip
    // too.
    if (num("screenwidth", ".") != s.w || num("screenheight", ".") != s.h)
      GTEST_SKIP() << "needs a " << s.w << "x" << s.h << " screen (given to the test when it runs alone)";
    // Stored before the App is made, because the window is expected to come up in the parameter's
    // language.
    ASSERT_TRUE(save_lang(s.lang));
    // The engine link is given the address of this table, so it must outlive the installation.
    // Being static, it lasts through all the tests, and TearDown takes the link down again.
    static const TessHostApi host = tess::cli::host_api();
    engine_link::install(&host);
    set_host_services(services_from_host(&host));
    // Recent inputs of this test's own.
    recents_env = std::make_unique<ScopedEnv>("KZV_RECENTS_FILE", (dir.path / "recents.json").string());
    // Stands in for modal dialogs, which would otherwise block the test. A yes/no message gets
    // "no" and other messages "ok". Any other kind takes the next entry of `answers`, or an empty
    // string when none is left, which is also what Tk's file choosers return when cancelled.
    platform::set_dialog_handler([this](const std::string& kind, const std::vector<std::string>& options) {
      calls.push_back({kind, options});
      if (kind == "message") return std::string(option(options, "-type") == "yesno" ? "no" : "ok");
      if (answers.empty()) return std::string();
      std::string a = answers.front();
      answers.pop_front();
      return a;
    });
    // Records the command and reports success, so nothing opens on the desktop. One test swaps
    // this for a launcher that fails.
    platform::set_launcher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
    ip.set_error_sink([this](const std::string& text) { errors += text; });
    // Counts on across tests, so the windows are called .use1, .use2 and so on, and no test builds
    // its window under a path that an earlier one used.
    static int serial = 0;
    root = ".use" + std::to_string(++serial);
    ip.call({"toplevel", root});
    // The window stays off the screen while its widgets are made and is shown again before the
    // first layout is scheduled.
    ip.call({"wm", "withdraw", root});
    app = std::make_unique<App>(root, "9.9.9");
    ip.call({"wm", "deiconify", root});
    app->schedule_first_layout();
    // The tests measure widgets, and sizes mean little before the first layout is out. A fatal
    // failure here keeps the test body from running on a window that isn't ready.
    ASSERT_TRUE(wait_until([&] { return app->first_layout_flushed; }));
    settle();
  }

  // The order matters. The App goes before its window, and `update` then works off what is still
  // queued while the fake handlers are in place. The handlers and the error sink hold `this`, so
  // they must be cleared before the fixture itself is gone.
  void TearDown() override {
    app.reset();
    if (!root.empty()) tk_app().try_call({"destroy", root});
    tk_app().try_call({"update"});
    platform::set_dialog_handler({});
    platform::set_launcher({});
    engine_link::install(nullptr);
    tk_app().set_error_sink({});
  }

  // Events run first so that sizes are current, then everything is laid out anew from those sizes,
  // then events run again to carry the result to the screen. Call it after a change of content and
  // before measuring.
  void settle() {
    pump(150);
    app->relayout_all();
    pump(100);
  }

  std::string lang() const { return GetParam().lang; }
  // "results-top" becomes "results-top-en_Screen1024x768", so runs on other screens don't
  // overwrite each other's pictures. The 0 is the parameter index, which screen_name doesn't read.
  std::string shot(const std::string& what) { return what + "-" + screen_name({GetParam(), 0}); }

  // Writes into the test's temporary folder. The content is the same whatever the name, so a
  // second name gives a second file, while the same name is written over. The body departs from
  // the style on purpose, which gives a check something to report.
  fs::path write_paper(const std::string& name = "paper.docx") {
    const fs::path paper = dir.path / name;
    tess::testing::DocxBuilder b;
    b.styles(tess::testing::basic_styles()).body(tess::testing::deviating_apa_body());
    b.write(paper);
    return paper;
  }

  // Does what picking a file would do, without the file dialog. The path has to be in the variable
  // before on_input_changed is called, as that call carries no path of its own.
  void choose(const fs::path& paper) {
    tk_app().set_var(app->docx_path, paper.string());
    app->on_input_changed();
  }

  // Scrolls the window's page so that `w` is in the middle of the view.
  void bring_into_view(const std::string& w) {
    auto area = app->main_scroll.lock();
    ASSERT_TRUE(area);
    // Both positions are screen coordinates, so the current scroll offset cancels out and `y` is
    // the place of `w` on the page. With y = 900, a page of 2000 and a view of 600 the target is
    // (900 - 300) / 2000 = 0.3: the view shows 600 to 1200, with the top of `w` halfway down. Near
    // the top of the page the result would be negative and is held at 0.
    const int y = num("rooty", w) - num("rooty", area->inner());
    const int total = std::max(1, num("height", area->inner()));
    const int view = num("height", area->canvas());
    tk_app().call({area->canvas(), "yview", "moveto", std::max(0.0, (y - view / 2.0) / total)});
    tk_app().call({"update"});
  }

  // One dialog request as the handler saw it. The options are a flat list of names and values as
  // Tk takes them, and `option` picks one out by its name.
  struct Call {
    std::string kind;
    std::vector<std::string> options;
  };
  std::string root;
  std::unique_ptr<App> app;
  TempDir dir;
  std::vector<Call> calls;
  std::deque<std::string> answers;
  std::vector<std::vector<std::string>> launched;
  // Background errors are added here as they occur, since they can't be thrown to the test. Tests
  // compare it with an empty string at their end.
  std::string errors;
  std::unique_ptr<ScopedEnv> recents_env;
};

// --- the wheel ----------------------------------------------------------------------------------

// Turns the wheel both ways over every closed drop-down under `top`: no value changes, no list
// opens, and the view of `canvas` (when it can scroll) moves with the wheel.
void wheel_over_drop_downs(const std::string& top, const std::string& canvas,
                           const std::function<void(const std::string&)>& before_each, int& checked) {
  auto& ip = tk_app();
  for (const auto& box : widgets_of_class(top, "TCombobox")) {
    // Drop-downs of a source that isn't showing exist but aren't mapped, and a user couldn't turn
    // the wheel over them.
    if (ip.call({"winfo", "ismapped", box}) != "1") continue;
    if (before_each) before_each(box);
    const std::string value = ip.call({box, "get"});
    // Read after `before_each`, which may itself scroll the page; read earlier, that jump would be
    // taken for the wheel's doing.
    const auto [first, last] = yview(canvas);
    wheel_notch(box, true);
    const auto after_down = yview(canvas);
    EXPECT_EQ(ip.call({box, "get"}), value) << box;
    // `last` is where the view ended before the notch. At 1.0 the page was already at its end, or
    // fits whole, and no movement down can be asked for.
    if (last < 0.999) {
      EXPECT_GT(after_down.first, first) << box << ": the page did not scroll down";
    }
    // Two notches up against one down. If the wheel stepped through the list, a single one would
    // bring back the old value and hide it, while the second leaves it a step off unless the first
    // entry was reached.
    wheel_notch(box, false);
    wheel_notch(box, false);
    const auto after_up = yview(canvas);
    if (after_down.first > 0.001) {
      EXPECT_LT(after_up.first, after_down.first) << box << ": no scroll up";
    }
    wheel_delta(box, -120);
    wheel_delta(box, 120);
    EXPECT_EQ(ip.call({box, "get"}), value) << box;
    // ttk makes the list window on first use, so it may not exist at all; asking whether a missing
    // window is mapped would be an error.
    EXPECT_FALSE(ip.exists(box + ".popdown") && ip.call({"winfo", "ismapped", box + ".popdown"}) == "1");
    ++checked;
  }
}

// Compares what the program has stored, as well as what the drop-downs display, before and after
// the wheel: the source, the spec key and the questionnaire's answers. It goes through the main
// window first and then two dialogs, each with its own canvas to scroll.
TEST_P(InUse, WheelOverAClosedDropDownScrollsAndNeverPicks) {
  auto& ip = tk_app();
  // Two saved questionnaires, so that the recent list has values a wheel could step through.
  for (int size : {11, 12}) {
    core::Dict answers_;
    answers_.set(core::Value("font_size_pt"), core::Value(static_cast<long long>(size)));
    app->questionnaire_data = core::Value(answers_);
    app->remember_manual();
  }
  // Taken after the loop, so it holds the answers with size 12. A wheel turn that picked the older
  // entry from the recent list would load size 11 and show up as a difference.
  const core::Value saved = app->questionnaire_data;
  const std::string spec_before = ip.get_var(app->spec_key);

  // Main window: every source whose settings carry a drop-down.
  auto area = app->main_scroll.lock();
  ASSERT_TRUE(area);
  int checked = 0;
  for (const char* mode : {"src_apa_student", "src_school", "src_manual", "src_ai"}) {
    app->apply_source_mode(mode);
    settle();
    const std::string spec = ip.get_var(app->spec_key);
    wheel_over_drop_downs(
        root, area->canvas(), [&](const std::string& box) { bring_into_view(box); }, checked);
    EXPECT_EQ(ip.get_var(app->source_mode), mode);
    EXPECT_EQ(ip.get_var(app->spec_key), spec);
  }
  EXPECT_GE(checked, 5);  // the source, twice the school's style list and the two recent lists
  EXPECT_EQ(app->questionnaire_data, saved);
  // Choosing this source again must give the key that was read before the first wheel turn, so
  // going through the other sources has left no trace in it.
  app->apply_source_mode("src_apa_student");
  EXPECT_EQ(ip.get_var(app->spec_key), spec_before);

  // The questionnaire: paper size, columns, fonts, the heading table.
  app->open_questionnaire();
  const std::string q = app->popups.back();
  wait_until([&] { return ip.call({"winfo", "ismapped", q}) == "1"; });
  pump(200);
  checked = 0;
  // No callback is passed: the boxes are tried where they stand, and the dialog's own canvas is
  // the one that has to move. Should the dialog not have come up, the count below would fail.
  wheel_over_drop_downs(q, q + ".cv", {}, checked);
  EXPECT_GE(checked, 3);
  screenshot(shot("wheel-questionnaire"));
  app->close_one(q);

  // The review dialog: columns, paper size, page number position.
  app->confirm_dialog(app->build_target());
  const std::string review = app->popups.back();
  wait_until([&] { return ip.call({"winfo", "ismapped", review}) == "1"; });
  pump(200);
  checked = 0;
  wheel_over_drop_downs(review, review + ".cv", {}, checked);
  EXPECT_EQ(checked, 3);
  screenshot(shot("wheel-review"));
  app->close_one(review);
  EXPECT_EQ(errors, "");
}

// --- clicks while busy --------------------------------------------------------------------------

TEST_P(InUse, EveryControlThatStartsSomethingIsRefusedWhileBusy) {
  auto& ip = tk_app();
  const fs::path paper = write_paper();
  choose(paper);
  settle();
  const std::string start_lang = app->lang;

  // `widget` is a function and not a path because it is asked after `prepare` and a settled
  // layout, when the control's source is the one in force.
  struct Control {
    std::string name;
    std::function<void()> prepare;  // shows the control
    std::function<std::string()> widget;
  };
  // Makes a closure that chooses source `m`. It keeps the bare pointer, which is fine for the
  // string literals passed below, as they last as long as the program.
  auto mode = [this](const char* m) { return [this, m] { app->apply_source_mode(m); }; };
  auto none = [] {};
  const std::vector<Control> controls = {
      {"paper drop zone", none, [this] { return app->paper_name; }},
      {"paper clear mark", none, [this] { return app->paper_clear; }},
      {"format source list", none, [this] { return app->source_cb; }},
      {"school template field", mode("src_school"), [this] { return app->tpl_name; }},
      {"citation-style list", mode("src_school"), [this] { return app->school_ref_cb; }},
      {"Fill in", mode("src_manual"), [this] { return button_canvas(grandparent(app->q_name) + ".button"); }},
      {"recent questionnaires", mode("src_manual"), [this] { return app->manual_recent; }},
      {"Import", mode("src_ai"), [this] { return button_canvas(grandparent(app->ai_name) + ".button"); }},
      {"recent AI forms", mode("src_ai"), [this] { return app->ai_recent; }},
      {"Export AI template", mode("src_ai"), [this] { return app->export_btn.lock()->path() + ".cv"; }},
      {"Save report", none, [this] { return app->save_btn.lock()->path() + ".cv"; }},
      {"language link", none, [this] { return app->lang_toggle; }},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    c.prepare();
    settle();
    const std::string w = c.widget();
    ASSERT_TRUE(ip.exists(w)) << w;
    if (ip.call({"winfo", "ismapped", w}) == "1") bring_into_view(w);
    // What a click on one of these controls could change is noted first: the paper, the source,
    // the citation style, the answers and the open dialogs. One loop can then serve all the
    // controls.
    const std::string docx = ip.get_var(app->docx_path), src = ip.get_var(app->source_mode);
    const std::string style = ip.get_var(app->school_ref_style);
    const core::Value answers_before = app->questionnaire_data;
    const std::size_t popups = app->popups.size();
    calls.clear();
    // The click waits in the queue as a check starts; the check's first frame flush delivers it.
    click(w, true);
    // A drop-down also opens with the Down key, so a key press is queued behind the click to cover
    // the keyboard as well.
    if (ip.call({"winfo", "class", w}) == "TCombobox")
      ip.call({"event", "generate", w, "<KeyPress-Down>", "-when", "tail"});
    app->set_busy(true);
    // The text after << is evaluated only when the check fails, so `front()` isn't called on an
    // empty list.
    EXPECT_TRUE(calls.empty()) << calls.front().kind;
    EXPECT_EQ(app->popups.size(), popups);
    EXPECT_EQ(ip.get_var(app->docx_path), docx);
    EXPECT_EQ(ip.get_var(app->source_mode), src);
    EXPECT_EQ(ip.get_var(app->school_ref_style), style);
    EXPECT_EQ(app->questionnaire_data, answers_before);
    EXPECT_EQ(app->lang, start_lang);
    if (ip.exists(w + ".popdown")) {
      EXPECT_EQ(ip.call({"winfo", "ismapped", w + ".popdown"}), "0");
    }
    app->set_busy(false);
    // A drop-down list that did open holds the grab and would swallow the clicks meant for the
    // next controls. In the expected case there is no list to release, which is why the error is
    // ignored.
    ip.try_call({"grab", "release", w + ".popdown.f.l"});
  }

  // Inside dialogs opened before the run: the questionnaire's Save and Feedback's Send.
  app->apply_source_mode("src_manual");
  app->open_questionnaire();
  const std::string q = app->popups.back();
  wait_until([&] { return ip.call({"winfo", "ismapped", q}) == "1"; });
  const core::Value answers_before = app->questionnaire_data;
  calls.clear();
  click(q + ".bar.pad.b1.cv", true);
  app->set_busy(true);
  EXPECT_TRUE(calls.empty());
  // A Save that got through would show either as changed answers or as a closed dialog, so both
  // are looked at.
  EXPECT_EQ(app->questionnaire_data, answers_before);
  EXPECT_TRUE(ip.exists(q));
  app->set_busy(false);
  app->close_one(q);

  app->feedback_dialog();
  const std::string fb = app->popups.back();
  wait_until([&] { return ip.call({"winfo", "ismapped", fb}) == "1"; });
  // Some text is needed here: with an empty message, Send might do nothing for that reason alone,
  // and the test would prove nothing about being busy.
  ip.call({fb + ".cv.inner.content.msg", "insert", "end", "A message"});
  // The status line takes its text from a variable whose name Tk picks out here. It stays empty as
  // long as Send hasn't started anything.
  const std::string status_var = ip.call({fb + ".cv.inner.content.status", "cget", "-textvariable"});
  click(fb + ".cv.inner.bar.b1.cv", true);
  app->set_busy(true);
  EXPECT_EQ(ip.get_var(status_var), "");
  app->set_busy(false);
  app->close_one(fb);
  EXPECT_EQ(errors, "");
}

// After a fix is turned down, the card shows the check it came from, whole.
TEST_P(InUse, ADeclinedFixLeavesTheCardAsTheCheckLeftIt) {
  auto& ip = tk_app();
  choose(write_paper());
  app->execute_check(app->build_target());
  ASSERT_EQ(app->phase, "results");
  // May be read only after the phase has been asserted, since the count is optional and is set by
  // a finished check.
  const int issues = *app->last_issues;
  const std::string status = ip.call({app->status_lbl, "cget", "-text"});
  const std::string summary = ip.call({app->summary_lbl, "cget", "-text"});
  // A click on Save report waits while the fix starts.
  click(app->save_btn.lock()->path() + ".cv", true);
  calls.clear();
  // Called directly, so it runs ahead of the click still waiting in the queue. That click is
  // delivered from within, whenever the handler lets events run.
  app->check_btn.lock()->on_click();  // "Fix N issues"; the fake answers No
  // Exactly one dialog, the confirmation. A second entry would be the file dialog of Save report,
  // opened by the waiting click.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(option(calls[0].options, "-title"), tt(lang(), "msg_fix_confirm_title"));
  EXPECT_EQ(app->phase, "results");
  EXPECT_EQ(app->last_issues, issues);
  EXPECT_EQ(app->check_btn.lock()->text(), tt(lang(), "btn_fix_n", {core::Value(issues)}));
  EXPECT_EQ(ip.call({app->status_lbl, "cget", "-text"}), status);
  EXPECT_EQ(ip.call({app->summary_lbl, "cget", "-text"}), summary);
  EXPECT_TRUE(app->last_report);
}

// Without a program that opens folders, "Review changes" says where the copy is (it used to open
// the Save report dialog instead).
TEST_P(InUse, ReviewChangesWithoutADesktopOpenerSaysWhereTheCopyIs) {
  choose(write_paper());
  const fs::path copy = write_paper("paper_fixed.docx");
  // The state after a finished correction is set by hand, with a real file as the copy, so the
  // test doesn't depend on the engine producing one.
  app->last_output = copy.string();
  app->phase = "fixed";
  app->sync_ui();
  platform::set_launcher([](const std::vector<std::string>&) { return false; });
  calls.clear();
  click(app->check_btn.lock()->path() + ".cv");
  tk_app().call({"update"});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, "message");
  EXPECT_EQ(option(calls[0].options, "-title"), tt(lang(), "msg_open_folder_failed_title"));
  EXPECT_EQ(option(calls[0].options, "-message"),
            tt(lang(), "msg_open_folder_failed", {core::Value(copy.string())}));
  // The comparison above builds both sides from the same template, so it would hold even if a
  // translation had no place for the path. This line makes sure that the path is really in the
  // message.
  EXPECT_NE(option(calls[0].options, "-message").find(copy.string()), std::string::npos);
}

// --- fitting ------------------------------------------------------------------------------------

// Whether a card's drawing and its canvas hold its whole content.
void expect_encloses(const widgets::RoundCard& card, const std::string& what) {
  auto& ip = tk_app();
  const int inner_h = num("height", card.inner());
  // The height the frame was given against the height its content asks for. A smaller given height
  // means that the lower part is cut off.
  EXPECT_GE(inner_h, num("reqheight", card.inner())) << what << ": content cut";
  const int bottom = num("y", card.inner()) + inner_h;
  // Tk answers with left, top, right and bottom, or with nothing when no item has the tag. The
  // size is therefore asserted before the fourth number, the lower edge, is read.
  const auto bbox = ip.call_list({card.canvas(), "bbox", "card"});
  ASSERT_EQ(bbox.size(), 4u) << what;
  EXPECT_GE(std::stoi(bbox[3]), bottom) << what << ": the drawn card ends above its content";
  EXPECT_GE(num("height", card.canvas()), bottom) << what << ": the canvas ends above its content";
  // Tk's bounding box may differ from the drawn outline by a pixel, hence the tolerance.
  EXPECT_NEAR(std::stoi(bbox[3]), num("height", card.canvas()), 1) << what << ": card not drawn at its size";
}

TEST_P(InUse, CardsEncloseTheirContentAfterGrowAndShrink) {
  auto& ip = tk_app();
  const Screen& s = GetParam();
  const auto min = ip.call_list({"wm", "minsize", root});
  const int min_w = std::stoi(min.at(0)), min_h = std::stoi(min.at(1));
  // The largest size tried is 1600 x 1000, held to the screen's width and to its height less 40: a
  // 1366 x 768 screen gives 1366x728, and 1600 x 1000 gives 1600x960.
  const std::string big =
      std::to_string(std::min(1600, s.w)) + "x" + std::to_string(std::min(1000, s.h - 40));
  const std::string small = std::to_string(min_w) + "x" + std::to_string(min_h);
  // Nearly the same conditions as expect_encloses, but as a plain yes or no. wait_until can ask
  // again and again while the layout is on its way, without recording a failure each time.
  auto encloses = [&](const std::weak_ptr<widgets::RoundCard>& weak) {
    auto card = weak.lock();
    const auto bbox = ip.call_list({card->canvas(), "bbox", "card"});
    const int bottom = num("y", card->inner()) + num("height", card->inner());
    return num("height", card->inner()) >= num("reqheight", card->inner()) && bbox.size() == 4 &&
           std::stoi(bbox[3]) >= bottom && num("height", card->canvas()) >= bottom;
  };
  // Going round twice also tries growing and shrinking from a state that an earlier resize has
  // left behind, not just from the fresh window.
  for (const std::string& geo : {small, big, small, big}) {
    ip.call({"wm", "geometry", root, geo + "+0+0"});
    pump(300);
    // Settled means enclosed; a card that never encloses its content fails below.
    wait_until([&] { return encloses(app->left_card) && encloses(app->right_card); }, 3000);
    for (const auto* weak : {&app->left_card, &app->right_card}) {
      auto card = weak->lock();
      ASSERT_TRUE(card);
      expect_encloses(*card, card->path() + " at " + geo);
    }
    auto area = app->main_scroll.lock();
    EXPECT_GE(num("height", area->inner()), num("reqheight", area->inner()) - 1);
  }
  screenshot(shot("cards-after-grow"));
}

// After a check the results card ends above the status bar and footer: where the page is taller
// than its view, the scrollbar is there without a turn of the wheel, and scrolled to its end the
// card shows whole.
TEST_P(InUse, TheResultsCardIsNeverCutByTheFooter) {
  auto& ip = tk_app();
  choose(write_paper());
  app->execute_check(app->build_target());
  ASSERT_EQ(app->phase, "results");
  settle();
  pump(300);
  auto area = app->main_scroll.lock();
  auto card = app->right_card.lock();
  ASSERT_TRUE(area && card);
  screenshot(shot("results-top"));
  const int natural = num("reqheight", area->inner());
  const int view = num("height", area->canvas());
  // The scrollbar is demanded only when the page needs more than the view has; the extra pixel
  // allows for rounding. On a tall screen the page may fit, and then there is nothing to ask for.
  if (natural > view + 1) {
    EXPECT_TRUE(area->bar_shown()) << "the page runs on below the view with no scrollbar";
    EXPECT_EQ(ip.call({"winfo", "ismapped", area->scrollbar()}), "1");
  }
  ip.call({area->canvas(), "yview", "moveto", 1.0});
  pump(200);
  screenshot(shot("results-end"));
  // Screen coordinates are used because the card, the canvas and the status bar have different
  // parents, so their own x and y can't be compared.
  const int card_bottom = num("rooty", card->path()) + num("height", card->path());
  EXPECT_LE(card_bottom, num("rooty", area->canvas()) + view) << "the card runs on under the footer";
  EXPECT_LE(card_bottom, num("rooty", app->child("statusbar")));
  EXPECT_EQ(errors, "");
}

// Uses the real box in place of the fake. Messages with lists of two lengths are shown, and a
// timer measures each box from inside its own event loop, then answers it with a real click on
// Yes.
TEST_P(InUse, TheFixConfirmationFitsTheScreenWithItsButtonsInView) {
  auto& ip = tk_app();
  platform::set_dialog_handler({});
  std::string list = tt(lang(), "preview_header");
  for (int i = 1; i <= 60; ++i)
    list += "\n  \u00B7 " +
            std::string(i % 3 == 0 ? "A long change line that wraps over the width of the box, "
                                     "saying which paragraphs changed and how "
                                   : "Body text set to 12 pt Times New Roman ") +
            std::to_string(i);
  std::string answer;
  for (int lines : {27, 60}) {
    std::string message;
    int n = 0;
    // `n` counts from 0, so a limit of 27 takes 28 lines: the first line of the text and the 27
    // after it. The closing question is added afterwards, so shortening the list can't drop it.
    for (const auto& l : core::py_splitlines(list))
      if (n++ <= lines) message += (message.empty() ? "" : "\n") + l;
    message += tt(lang(), "msg_fix_confirm_body");
    bool seen = false;
    // The call that opens the box returns only once it is answered, so the checks are scheduled
    // beforehand and run while it waits. The references stay valid because this turn of the loop
    // can't end before that call returns.
    ip.after(300, [&] {
      for (const auto& w : ip.call_list({"winfo", "children", root})) {
        if (w.find("__tess_question") == std::string::npos) continue;
        seen = true;
        const int y = num("rooty", w), h = num("height", w);
        EXPECT_GE(y, 0);
        EXPECT_LE(y + h, GetParam().h) << lines << " lines";
        const std::string yes = w + ".bar.yes", no = w + ".bar.no";
        EXPECT_EQ(ip.call({"winfo", "ismapped", yes}), "1");
        EXPECT_LE(num("rooty", yes) + num("height", yes), GetParam().h);
        EXPECT_EQ(ip.call({yes, "cget", "-text"}), lang() == "zh" ? "\xE6\x98\xAF" : "Yes");
        EXPECT_EQ(ip.call({no, "cget", "-text"}), lang() == "zh" ? "\xE5\x90\xA6" : "No");
        // The closing instruction is in view, the list scrolls when it must.
        const std::string question = w + ".body.question";
        EXPECT_EQ(ip.call({"winfo", "ismapped", question}), "1");
        EXPECT_LE(num("rooty", question) + num("height", question), num("rooty", yes));
        screenshot(shot("fix-confirmation-" + std::to_string(lines)));
        // The list scrolls with the wheel; the last line can be reached.
        const std::string text = w + ".body.list.text";
        // More notches than the list should need do no harm, since the view stops at the end. The
        // lower fraction must then be 1.0, which means that the last line is in view.
        for (int i = 0; i < 30; ++i) wheel_notch(text, true);
        EXPECT_NEAR(yview(text).second, 1.0, 1e-6);
        click(yes);
      }
    });
    answer = platform::list_message_box(
        {"-parent", root, "-type", "yesno", "-icon", "question", "-title", "t", "-message", message});
    // The checks sit in a callback that looks for the box by its name. Without this flag a box
    // that wasn't found would leave all of them unmade and unnoticed.
    EXPECT_TRUE(seen);
    EXPECT_EQ(answer, "yes");
  }
  EXPECT_EQ(errors, "");
}

TEST_P(InUse, LongNamesAndNotesFitTheirFrames) {
  auto& ip = tk_app();
  // A 40-character Chinese file name stays between the drop zone's edges and its clear mark.
  std::string name;
  // 35 characters and the five of ".docx" make 40 code points. In UTF-8 the name has 35 x 3 + 5 =
  // 110 bytes, so its length in bytes and its length in characters are far apart.
  for (int i = 0; i < 35; ++i) name += "\xE6\x96\x87";  // 文
  name += ".docx";
  ASSERT_EQ(core::cp_len(name), 40u);
  const fs::path paper = dir.path / name;
  fs::copy_file(write_paper(), paper);
  choose(paper);
  settle();
  auto zone = app->paper_drop.lock();
  ASSERT_TRUE(zone);
  const int zone_x = num("rootx", zone->inner()), zone_w = num("width", zone->inner());
  const int lx = num("rootx", app->paper_name);
  const int text_w =
      static_cast<int>(ip.call_int({"font", "measure", ip.call({app->paper_name, "cget", "-font"}),
                                    ip.call({app->paper_name, "cget", "-text"})}));
  // The label can be wider than its text, so the place of the text itself is worked out, taking it
  // as centred. A 300-pixel label at 100 with 200 pixels of text has its text from 150 to 350.
  const int text_x = lx + (num("width", app->paper_name) - text_w) / 2;
  EXPECT_GE(text_x, zone_x);
  EXPECT_LE(text_x + text_w, num("rootx", app->paper_clear)) << ip.call({app->paper_name, "cget", "-text"});
  EXPECT_LE(text_x + text_w, zone_x + zone_w);
  screenshot(shot("drop-zone-long-name"));

  // The review dialog's heading note of an MLA and an IEEE target: every word inside the frame.
  for (const char* mode : {"src_mla", "src_ieee"}) {
    app->apply_source_mode(mode);
    app->confirm_dialog(app->build_target());
    const std::string review = app->popups.back();
    wait_until([&] { return ip.call({"winfo", "ismapped", review}) == "1"; });
    pump(300);
    for (const auto& lbl : widgets_of_class(review, "Label")) {
      const int wrap = static_cast<int>(ip.call_int({lbl, "cget", "-wraplength"}));
      // Zero means that the label doesn't wrap, so there is no line width to compare.
      if (wrap <= 0) continue;
      const std::string parent = ip.call({"winfo", "parent", lbl});
      EXPECT_LE(num("reqwidth", lbl), num("width", parent)) << lbl << " in " << mode;
      // Lines break at the wrap length. Were it larger than the label, a line could run past the
      // label's edge and lose its last words.
      EXPECT_LE(wrap, num("width", lbl)) << lbl << " in " << mode;
    }
    screenshot(shot(std::string("review-note-") + mode));
    app->close_one(review);
  }
}

// --- the interface language ---------------------------------------------------------------------

TEST_P(InUse, MessageBoxesSpeakTheInterfaceLanguage) {
  auto& ip = tk_app();
  platform::set_dialog_handler({});
  const bool zh = lang() == "zh";
  // The buttons of one kind of box with their expected texts. The last one is used to close the
  // box, so the list must not be empty.
  struct Box {
    const char* type;
    std::vector<std::pair<const char*, std::string>> buttons;
  };
  const std::vector<Box> boxes = {
      {"ok", {{"ok", zh ? "\xE7\xA1\xAE\xE5\xAE\x9A" : "OK"}}},
      {"yesno", {{"yes", zh ? "\xE6\x98\xAF" : "Yes"}, {"no", zh ? "\xE5\x90\xA6" : "No"}}},
      {"okcancel",
       {{"ok", zh ? "\xE7\xA1\xAE\xE5\xAE\x9A" : "OK"},
        {"cancel", zh ? "\xE5\x8F\x96\xE6\xB6\x88" : "Cancel"}}},
  };
  // The second round runs after the language has been changed and changed back, so it shows
  // whether the button texts still match after a switch.
  for (int round = 0; round < 2; ++round) {
    for (const auto& box : boxes) {
      bool seen = false;
      ip.after(250, [&] {
        // The name Tk's own message box takes below its parent window.
        const std::string w = root + ".__tk__messagebox";
        if (!ip.exists(w)) return;
        seen = true;
        for (const auto& [name, text] : box.buttons)
          EXPECT_EQ(ip.call({w + "." + name, "cget", "-text"}), text);
        if (std::string(box.type) == "yesno") screenshot(shot("message-box"));
        // The box waits for an answer, so pressing a button here is what lets message_box return
        // and the loop go on.
        ip.call({w + "." + box.buttons.back().first, "invoke"});
      });
      platform::message_box(
          {"-parent", root, "-type", box.type, "-icon", "info", "-title", "t", "-message", "m"});
      EXPECT_TRUE(seen) << box.type;
    }
    // A switch of language and back: the boxes follow every switch.
    const std::string other = zh ? "en" : "zh";
    app->set_lang(other);
    app->set_lang(lang());
  }
}

// In the Chinese interface every text is Chinese, but for what the Chinese map deliberately keeps in
// English (the format source, the school block, brand, version) and names of formats and files.
class ChineseInUse : public InUse {};

TEST_P(ChineseInUse, TheChineseInterfaceShowsNoStrayEnglish) {
  auto& ip = tk_app();
  // Texts that read the same in both language maps are taken as meant to be English. Empty ones
  // stay out, since an empty string is found in any text and would let everything pass.
  std::set<std::string> allowed_texts;
  const auto& en = STRINGS().at("en");
  const auto& zh = STRINGS().at("zh");
  for (const auto& [key, value] : zh)
    if (en.count(key) && en.at(key).text == value.text && !value.text.empty())
      allowed_texts.insert(value.text);
  allowed_texts.insert(zh.at("app_title").text);  // the product's name
  static const std::regex ALLOWED_WORDS(
      R"(Tessaline|Pro|v?\d+(\.\d+)*|AI|Word|docx|APA|MLA|IEEE|YAML|JSON|Other|Times|New|Roman|pt|in|cm|KB|MB|A4|Letter)");
  // A word starts with a letter, so "12pt" yields just "pt", and plain numbers aren't looked at.
  // Dots and digits may follow, which keeps a version such as "v9.9.9" in one piece for the list
  // above.
  static const std::regex WORD(R"([A-Za-z][A-Za-z0-9.]*)");
  // Returns the first English word that isn't allowed, or an empty string. A text that equals or
  // contains one of the allowed texts passes whole, before its words are looked at.
  auto stray = [&](const std::string& text) {
    if (allowed_texts.count(text)) return std::string();
    for (const auto& allowed : allowed_texts)
      if (!allowed.empty() && text.find(allowed) != std::string::npos) return std::string();
    for (std::sregex_iterator it(text.begin(), text.end(), WORD), end; it != end; ++it)
      if (!std::regex_match(it->str(), ALLOWED_WORDS)) return it->str();
    return std::string();
  };
  // The name has to be Chinese: "paper.docx" would count as one English word and fail, while here
  // only "docx" is left, which is allowed.
  choose(write_paper("\xE8\xAE\xBA\xE6\x96\x87.docx"));  // 论文.docx
  for (const char* mode : {"src_apa_student", "src_school", "src_manual", "src_ai"}) {
    app->apply_source_mode(mode);
    settle();
    // A std::function, because the walk calls itself for the children. Labels and buttons give
    // their text, canvases the text items drawn on them, and other classes pass as empty. Widgets
    // that aren't showing are visited too.
    std::function<void(const std::string&)> walk = [&](const std::string& w) {
      const std::string cls = ip.call({"winfo", "class", w});
      std::string text;
      if (cls == "Label" || cls == "Button" || cls == "TLabel" || cls == "TButton")
        text = ip.call({w, "cget", "-text"});
      else if (cls == "Canvas")
        for (const auto& item : ip.call_list({w, "find", "withtag", "all"}))
          if (ip.call({w, "type", item}) == "text") text += ip.call({w, "itemcget", item, "-text"}) + " ";
      const std::string word = stray(text);
      EXPECT_EQ(word, "") << w << ": \"" << text << "\"";
      for (const auto& c : ip.call_list({"winfo", "children", w})) walk(c);
    };
    walk(root);
  }
}

// --- closing ------------------------------------------------------------------------------------

TEST_P(InUse, ClosingAtStartUpOrAsACheckStartsLeavesNoErrors) {
  auto& ip = tk_app();
  // The window's own <Destroy> handler runs when its root goes.
  EXPECT_FALSE(app->closing);
  ip.call({"destroy", root});
  ip.call({"update"});
  EXPECT_TRUE(app->closing);
  // The App outlives its widgets here, so its clean-up has to cope with a window that is already
  // gone.
  app.reset();

  // Closed before its first frame is out.
  static int serial = 0;
  for (int round = 0; round < 2; ++round) {
    root = ".closing" + std::to_string(++serial);
    ip.call({"toplevel", root});
    ip.call({"wm", "withdraw", root});
    app = std::make_unique<App>(root, "9.9.9");
    ip.call({"wm", "deiconify", root});
    // Two orders of events. In the first round the window is gone before the layout is even
    // scheduled; in the second a timer destroys it once events run, so it goes around the time of
    // the first layout.
    if (round == 0) {
      ip.call({"destroy", root});
      app->schedule_first_layout();
    } else {
      ip.after(0, [&] { ip.try_call({"destroy", root}); });
      app->schedule_first_layout();
    }
    // Gives callbacks still waiting from start-up the time to run against the destroyed window. An
    // error in one of them would end up in `errors`.
    pump(300);
    EXPECT_TRUE(app->closing);
    app.reset();
  }
  EXPECT_EQ(errors, "");

  // Closed as a check starts: the check stops, nothing reaches the dead window.
  root = ".closing" + std::to_string(++serial);
  ip.call({"toplevel", root});
  app = std::make_unique<App>(root, "9.9.9");
  app->schedule_first_layout();
  ASSERT_TRUE(wait_until([&] { return app->first_layout_flushed; }));
  choose(write_paper());
  const auto target = app->build_target();
  // The timer can't fire before the event loop runs, so the window is still there when
  // execute_check begins and goes when the check first lets events through.
  ip.after(0, [&] { ip.try_call({"destroy", root}); });
  app->execute_check(target);
  EXPECT_TRUE(app->closing);
  EXPECT_FALSE(app->last_report);
  pump(200);
  app.reset();
  EXPECT_EQ(errors, "");
}

// --- looks and the version ----------------------------------------------------------------------

TEST_P(InUse, ScrollbarsAreAsNarrowAsTheirStyleAndLaterIsFlat) {
  auto& ip = tk_app();
  // A bare scrollbar beside the program's own: it shows what the style alone gives, whatever
  // options the window sets on its own bars.
  ip.call({"ttk::scrollbar", root + ".probe", "-orient", "vertical"});
  ip.call({"place", root + ".probe", "-x", 0, "-y", 0, "-height", 100});
  pump(50);
  EXPECT_EQ(ip.call({"ttk::style", "lookup", "Vertical.TScrollbar", "-width"}), "8");
  EXPECT_EQ(num("reqwidth", root + ".probe"), 8);
  ip.call({"destroy", root + ".probe"});
  app->open_questionnaire();
  const std::string q = app->popups.back();
  wait_until([&] { return ip.call({"winfo", "ismapped", q}) == "1"; });
  pump(200);
  int vertical = 0;
  for (const auto& sb : widgets_of_class(root, "TScrollbar")) {
    // The requested width is the thickness of a vertical bar only; for a horizontal one it would
    // be the length.
    if (ip.call({sb, "cget", "-orient"}) != "vertical") continue;
    EXPECT_EQ(num("reqwidth", sb), 8) << sb;
    ++vertical;
  }
  EXPECT_GE(vertical, 2);  // the page's and the questionnaire's
  app->close_one(q);

  app->show_update_banner("99.0", core::Value("https://tessaline.example/download"));
  ASSERT_FALSE(app->update_banner.empty());
  const std::string later = app->update_banner + ".row.later";
  ASSERT_TRUE(ip.exists(later)) << later;
  wait_until([&] { return ip.call({"winfo", "ismapped", later}) == "1"; });
  // Tk draws a focus ring only around the widget that has the focus, so the button gets it before
  // the picture is taken. A highlight thickness of 0 leaves no ring to draw.
  ip.call({"focus", "-force", later});
  pump(100);
  EXPECT_EQ(ip.call({later, "cget", "-highlightthickness"}), "0");
  EXPECT_EQ(ip.call({later, "cget", "-relief"}), "flat");
  EXPECT_EQ(ip.call({later, "cget", "-borderwidth"}), "0");
  screenshot(shot("update-banner"));
}

// The version lives in one file at the repository root, carried beside the program by the build.
TEST(Version, TheVersionFileTravelsWithTheProgramAndShows) {
  const fs::path source = fs::path(TESS_SOURCE_DIR) / "VERSION";
  // The source folder is fixed when the test is built, the build folder comes from the
  // environment. TESS_BINARY_DIR must therefore be set before this test runs.
  const fs::path built = fs::path(std::getenv("TESS_BINARY_DIR")) / "VERSION";
  ASSERT_TRUE(fs::exists(source));
  const std::string version(core::py_strip(tess::testing::read_file(source)));
  EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d+\.\d+)"))) << version;
  EXPECT_EQ(tess::testing::read_file(built), tess::testing::read_file(source));
  const std::string exe = tess::testing::shell_quote((built.parent_path() / "tessaline").string());
  // The variable overrides the file, so it is removed here to see the file's version. The next
  // command sets it with blanks around the number and expects them trimmed in the output.
  auto r = tess::testing::run_command("env -u KZV_VERSION " + exe + " -V 2>&1");
  EXPECT_EQ(r.output, "Tessaline Pro " + version + "\n");
  r = tess::testing::run_command("env KZV_VERSION=' 7.7.7 ' " + exe + " -V 2>&1");
  EXPECT_EQ(r.output, "Tessaline Pro 7.7.7\n");

  // The window's status bar shows what the program hands it.
  auto& ip = tk_app();
  ::unsetenv("KZV_VERSION");
  static const TessHostApi host = tess::cli::host_api();
  const HostServices services = services_from_host(&host);
  EXPECT_EQ(services.app_version, version);
  ASSERT_TRUE(save_lang("en"));
  ip.call({"toplevel", ".version"});
  {
    // The block ends the App's life before its window is destroyed, in the same order as the
    // fixture's TearDown.
    App app(".version", services.app_version);
    EXPECT_EQ(ip.call({".version.statusbar.version", "cget", "-text"}), "Tessaline Pro \u00B7 v" + version);
  }
  ip.call({"destroy", ".version"});
}

// The program itself, closed by its window manager's route (the root destroyed) at moments of its
// start-up: it exits without a word on standard error.
TEST(RealProgram, ClosingTheWindowDuringStartUpPrintsNothing) {
  auto& ip = tk_app();
  TempDir home;
  const std::string exe = (fs::path(std::getenv("TESS_BINARY_DIR")) / "tessaline").string();
  // Milliseconds to wait after the program's Tk has become visible: at once, shortly after and
  // later, so that the window is closed at different stages of its start.
  for (int delay_ms : {0, 300, 1500}) {
    SCOPED_TRACE(delay_ms);
    const fs::path err = home.path / "stderr.txt";
    // HOME points to a temporary folder, which keeps the user's own settings out. `exec` puts
    // `timeout` in place of the shell, so the process waited for below is the one that passes on
    // the program's exit status. A program that hangs is ended after 60 seconds and fails the
    // status check.
    const std::string cmd = "HOME=" + tess::testing::shell_quote(home.path.string()) + " exec timeout 60 " +
                            tess::testing::shell_quote(exe) + " gui 2>" +
                            tess::testing::shell_quote(err.string());
    std::vector<char*> argv = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                               const_cast<char*>(cmd.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawnp(&pid, "sh", nullptr, nullptr, argv.data(), environ), 0);
    auto running = [&] {
      // Tk lists the applications registered on the display, so the name appears once the
      // program's interpreter is up. The previous round has been waited for by then, and its
      // program is gone.
      for (const auto& name : ip.call_list({"winfo", "interps"}))
        if (name == "tessaline") return true;
      return false;
    };
    EXPECT_TRUE(wait_until(running, 30000));
    pump(delay_ms);
    try {
      // Sent without waiting for a reply, because the receiver destroys its own window while
      // handling the command and may not live to answer.
      ip.call({"send", "-async", "tessaline", "destroy ."});
      ip.call({"update"});  // sends what waits in the X output buffer
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit code means something only if the process ended by itself, so that is asked first;
    // death by a signal fails as well. Standard error is read after the wait, when the program has
    // finished writing.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(tess::testing::read_file(err), "");
  }
}

// Both languages on each of the three sizes. A display has one size, so in a single run the
// parameters for the other sizes skip in SetUp.
INSTANTIATE_TEST_SUITE_P(Screens, InUse,
                         ::testing::Values(Screen{"en", 1024, 768}, Screen{"zh", 1024, 768},
                                           Screen{"en", 1366, 768}, Screen{"zh", 1366, 768},
                                           Screen{"en", 1600, 1000}, Screen{"zh", 1600, 1000}),
                         screen_name);
// Chinese parameters only, as the search for stray English words would make no sense in the
// English interface. The separate fixture class is what allows a list of its own.
INSTANTIATE_TEST_SUITE_P(Screens, ChineseInUse,
                         ::testing::Values(Screen{"zh", 1024, 768}, Screen{"zh", 1366, 768},
                                           Screen{"zh", 1600, 1000}),
                         screen_name);

}  // namespace
}  // namespace tess::gui_test
