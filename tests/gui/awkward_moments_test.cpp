// The window at the awkward moments of real use, in English and Chinese: closed by its title bar
// while a dialog of it is open, clicked at while a long thesis is being previewed for a fix, on a
// desktop whose folder opener fails, given a folder named like a paper, and shown at 150 % scale,
// where every label must fit and Chinese lines must break by Chinese rules. Screenshots go to the
// build folder.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "cli/gui_host.hpp"
#include "core/unicode.hpp"
#include "gui_support.hpp"
#include "sample_paper.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"
#include "support/tools.hpp"
#include "ui/platform/desktop.hpp"
#include "ui/texts/language_file.hpp"
#include "ui/texts/line_break.hpp"
#include "ui/texts/strings.hpp"
#include "ui/widgets/progress_bar.hpp"
#include "ui/widgets/round_button.hpp"
#include "ui/widgets/round_card.hpp"
#include "ui/widgets/scroll_area.hpp"
#include "ui/window/app.hpp"
#include "ui/window/background_call.hpp"
#include "ui/window/engine_link.hpp"
#include "ui/window/entry.hpp"
#include "ui/window/long_text.hpp"
#include "x_events.hpp"

extern char** environ;

namespace tess::gui_test {
namespace {

using namespace tess::ui;
using tess::ui::window::App;

int num(const std::string& what, const std::string& w) {
  return static_cast<int>(tk_app().call_int({"winfo", what, w}));
}

Click click_of(const std::string& w) {
  return Click{window_id(tk_app().call({"winfo", "id", w})), std::max(1, num("width", w) / 2),
               std::max(1, num("height", w) / 2)};
}

fs::path write_small_paper(const fs::path& path) {
  tess::testing::DocxBuilder b;
  b.styles(tess::testing::basic_styles()).body(tess::testing::deviating_apa_body());
  b.write(path);
  return path;
}

// --- the main window on a toplevel of the test ---------------------------------------------------

class Awkward : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    auto& ip = tk_app();
    ASSERT_TRUE(save_lang(lang()));
    static const TessHostApi host = tess::cli::host_api();
    engine_link::install(&host);
    set_host_services(services_from_host(&host));
    recents_env = std::make_unique<ScopedEnv>("KZV_RECENTS_FILE", (dir.path / "recents.json").string());
    platform::set_dialog_handler([this](const std::string& kind, const std::vector<std::string>& options) {
      calls.push_back({kind, options});
      if (on_dialog) on_dialog(kind, options);
      if (!answers.empty()) {
        std::string a = answers.front();
        answers.pop_front();
        return a;
      }
      return std::string(kind == "message" ? (option(options, "-type") == "yesno" ? "no" : "ok") : "");
    });
    platform::set_launcher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
    ip.set_error_sink([this](const std::string& text) { errors += text; });
    static int serial = 0;
    root = ".awk" + std::to_string(++serial);
    ip.call({"toplevel", root});
    ip.call({"wm", "withdraw", root});
    app = std::make_unique<App>(root, "9.9.9");
    ip.call({"wm", "geometry", root, "1180x940+0+0"});
    ip.call({"wm", "deiconify", root});
    app->schedule_first_layout();
    ASSERT_TRUE(wait_until([&] { return app->first_layout_flushed; }));
    settle();
  }

  void TearDown() override {
    ui::window::BackgroundCall::wait_idle(std::chrono::minutes(2));
    app.reset();
    if (!root.empty()) tk_app().try_call({"destroy", root});
    tk_app().try_call({"update"});
    platform::set_dialog_handler({});
    platform::set_launcher({});
    engine_link::install(nullptr);
    tk_app().set_error_sink({});
  }

  void settle() {
    pump(150);
    app->relayout_all();
    pump(100);
  }

  std::string lang() const { return GetParam(); }

  void choose(const fs::path& paper) {
    tk_app().set_var(app->docx_path, paper.string());
    app->on_input_changed();
  }

  std::string text_of(const std::string& w) { return tk_app().call({w, "cget", "-text"}); }

  struct Call {
    std::string kind;
    std::vector<std::string> options;
  };
  std::string root;
  std::unique_ptr<App> app;
  TempDir dir;
  std::vector<Call> calls;
  std::deque<std::string> answers;
  std::function<void(const std::string&, const std::vector<std::string>&)> on_dialog;
  std::vector<std::vector<std::string>> launched;
  std::string errors;
  std::unique_ptr<ScopedEnv> recents_env;
};

// A generated thesis of `pages` pages, written once per test program.
const fs::path& generated_thesis(int pages) {
  static TempDir keep;
  static std::map<int, fs::path> made;
  auto [it, fresh] = made.try_emplace(pages);
  if (fresh) {
    tess::bench::SampleOptions o;
    o.pages = pages;
    it->second = keep.path / ("thesis-" + std::to_string(pages) + ".docx");
    std::ofstream(it->second, std::ios::binary) << tess::bench::make_sample(o);
  }
  return it->second;
}

// A thesis of some 15,000 paragraphs: its fix preview takes long enough for clicks to pile up.
const fs::path& long_thesis() {
  return generated_thesis(2100);
}

// A thesis of 5,000 pages (1.4 MB): its check and its fix preview each take seconds.
const fs::path& longest_thesis() {
  return generated_thesis(5000);
}

// Clicks on everything that could change the paper, the language or start a second run, made
// while the preview computes and while the confirmation is open, start nothing: the one
// confirmation lists the changes of the paper shown, in the window's language, and Yes writes
// the copy of that paper.
TEST_P(Awkward, ClicksDuringALongFixPreviewStartNothing) {
  auto& ip = tk_app();
  const fs::path paper = long_thesis();
  choose(paper);
  app->execute_check(app->build_target());
  ASSERT_EQ(app->phase, "results");
  ASSERT_GT(app->last_issues.value_or(0), 0);
  const long long issues = *app->last_issues;
  const std::string shown_name = text_of(app->paper_name);
  const std::string spec = ip.get_var(app->spec_key);
  settle();

  const std::string fix_button = app->check_btn.lock()->path() + ".cv";
  auto zone = app->paper_drop.lock();
  ASSERT_TRUE(zone);
  const std::vector<Click> clicks = {click_of(fix_button), click_of(app->paper_clear),
                                     click_of(app->lang_toggle), click_of(zone->inner()),
                                     click_of(fix_button)};
  const fs::path out = dir.path / "long-thesis_fixed.docx";
  std::string confirmation, busy_button, summary_at_confirmation;
  const std::string fix_text = app->check_btn.lock()->text();
  on_dialog = [&](const std::string& kind, const std::vector<std::string>& options) {
    if (kind == "save") answers.push_front(out.string());
    if (kind != "message" || option(options, "-title") != tt(lang(), "msg_fix_confirm_title")) return;
    confirmation = option(options, "-message");
    busy_button = app->check_btn.lock()->text();
    summary_at_confirmation = text_of(app->summary_lbl);
    // Clicks made while the confirmation is open reach the window as it waits for the answer.
    send_clicks(clicks);
    pump(300);
    answers.push_front("yes");
  };
  answers.clear();
  calls.clear();
  // The clicks arrive while the preview computes.
  std::thread clicker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    send_clicks(clicks);
  });
  const auto started = std::chrono::steady_clock::now();
  app->check_btn.lock()->on_click();  // "Fix N issues"
  clicker.join();
  pump(300);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  int confirmations = 0;
  for (const auto& c : calls) {
    EXPECT_NE(c.kind, "open") << "a picker opened";
    if (c.kind == "message" && option(c.options, "-title") == tt(lang(), "msg_fix_confirm_title"))
      ++confirmations;
  }
  EXPECT_EQ(confirmations, 1);
  EXPECT_EQ(confirmation.rfind(tt(lang(), "preview_header"), 0), 0u) << confirmation.substr(0, 200);
  EXPECT_NE(confirmation.find(tt(lang(), "msg_fix_confirm_body")), std::string::npos);
  // The button counted the check's issues; the card beside the confirmation counts its lines, each
  // text saying what it counts.
  EXPECT_EQ(fix_text, tt(lang(), "btn_fix_n", {core::Value(issues)}));
  long long lines = 0;
  for (const auto& line : core::py_splitlines(confirmation)) lines += line.rfind("  \u00B7 ", 0) == 0;
  EXPECT_GT(lines, 0);
  EXPECT_EQ(summary_at_confirmation, tt(lang(), "report_summary_fix", {core::Value(lines)}));
  EXPECT_EQ(app->lang, lang());
  EXPECT_EQ(ip.get_var(app->docx_path), paper.string());
  EXPECT_EQ(text_of(app->paper_name), shown_name);
  EXPECT_EQ(ip.get_var(app->spec_key), spec);
  EXPECT_TRUE(app->popups.empty());
  EXPECT_EQ(app->phase, "fixed");
  EXPECT_EQ(app->last_output, out.string());
  EXPECT_TRUE(fs::exists(out));
  EXPECT_EQ(app->check_btn.lock()->text(), tt(lang(), "btn_review"));
  // While it ran, the button spoke of the fix; once done, nothing speaks of the preview or a check.
  EXPECT_EQ(busy_button, tt(lang(), "bar_fixing"));
  EXPECT_EQ(app->report_summary, "");
  EXPECT_EQ(text_of(app->bar_right), tt(lang(), "bar_idle"));
  app->set_lang(lang() == "en" ? "zh" : "en");
  EXPECT_EQ(text_of(app->bar_right), tt(app->lang, "bar_idle"));
  app->set_lang(lang());
  EXPECT_EQ(errors, "");
  RecordProperty("preview_seconds", std::to_string(seconds));
}

// What the window showed while it worked, sampled from its own event loop every 100 ms.
struct WorkWatch {
  std::vector<double> at;      // seconds since the start
  std::vector<double> frac;    // the bar's fill
  std::string status, button;  // as shown a second in
  std::thread shot;
  void join() {
    if (shot.joinable()) shot.join();
  }
};

void watch_work(App& app, WorkWatch& w, const std::string& shot_name) {
  const auto started = std::chrono::steady_clock::now();
  auto tick = std::make_shared<std::function<void()>>();
  *tick = [&app, &w, started, shot_name, weak = std::weak_ptr<std::function<void()>>(tick)] {
    if (!app.busy) return;
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    w.at.push_back(t);
    if (auto bar = app.progress.lock()) w.frac.push_back(bar->frac());
    if (w.status.empty() && t > 1.0) {
      w.status = tk_app().call({app.status_lbl, "cget", "-text"});
      w.button = app.check_btn.lock()->text();
      // Taken from outside the window (the window itself must not wait for it).
      const fs::path out = screenshot_dir() / (shot_name + ".png");
      w.shot = std::thread([out] {
        tess::testing::run_command("import -window root " + tess::testing::shell_quote(out.string()) +
                                   " 2>&1");
      });
    }
    if (auto next = weak.lock()) tk_app().after(100, *next);
  };
  tk_app().after(100, *tick);
  static std::vector<std::shared_ptr<std::function<void()>>> keep;
  keep.push_back(tick);
}

void expect_painting_throughout(const WorkWatch& w, double from, double to, const std::string& what) {
  ASSERT_GE(w.at.size(), 8u) << what << ": the work was too short to watch";
  for (std::size_t i = 1; i < w.at.size(); ++i)
    EXPECT_LT(w.at[i] - w.at[i - 1], 0.5) << what << ": the window stood still at " << w.at[i - 1] << " s";
  std::set<double> seen(w.frac.begin(), w.frac.end());
  EXPECT_GE(seen.size(), 5u) << what << ": the bar did not move";
  for (double f : w.frac) {
    EXPECT_GE(f, from - 1e-9) << what;
    EXPECT_LT(f, to) << what;
  }
}

// While a long check and then a long fix preview run, the window goes on painting (its own loop
// runs at least twice a second), its bar creeps on, and clicks on the paper's clear mark, the
// language link and the drop zone made meanwhile never act, then or afterwards.
TEST_P(Awkward, TheWindowPaintsAndTurnsClicksAwayWhileTheEngineWorks) {
  auto& ip = tk_app();
  const fs::path paper = longest_thesis();
  choose(paper);
  settle();
  const std::string tag =
      lang() + "-dpi" +
      std::to_string(static_cast<int>(std::lround(ip.call_double({"winfo", "fpixels", ".", "1i"}))));
  auto zone = app->paper_drop.lock();
  ASSERT_TRUE(zone);
  const std::vector<Click> clicks = {click_of(app->paper_clear), click_of(app->lang_toggle),
                                     click_of(zone->inner())};
  calls.clear();
  auto clicker = [&] {
    return std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      send_clicks(clicks);
    });
  };

  WorkWatch check;
  watch_work(*app, check, "long-check-" + tag);
  std::thread during_check = clicker();
  app->execute_check(app->build_target());
  during_check.join();
  check.join();
  pump(300);
  EXPECT_EQ(app->phase, "results");
  ASSERT_GT(app->last_issues.value_or(0), 0);
  expect_painting_throughout(check, 1.0 / 3, 2.0 / 3, "check");
  EXPECT_EQ(check.status, tt(lang(), "status_checking"));
  EXPECT_EQ(check.button, tt(lang(), "btn_check_busy"));

  WorkWatch preview;
  watch_work(*app, preview, "long-fix-preview-" + tag);
  std::thread during_preview = clicker();
  answers.clear();
  answers.push_back("no");  // the confirmation is turned down
  app->check_btn.lock()->on_click();
  during_preview.join();
  preview.join();
  pump(300);
  expect_painting_throughout(preview, 2.0 / 3, 1.0, "fix preview");
  EXPECT_EQ(preview.status, tt(lang(), "status_fixing"));
  EXPECT_EQ(preview.button, tt(lang(), "bar_fixing"));

  for (const auto& c : calls) EXPECT_NE(c.kind, "open") << "a picker opened";
  EXPECT_EQ(app->phase, "results");
  EXPECT_EQ(ip.get_var(app->docx_path), paper.string());
  EXPECT_EQ(app->lang, lang());
  EXPECT_TRUE(app->last_report);
  EXPECT_EQ(errors, "");
}

// Clicks on the paper's clear mark, the language link and the drop zone made while a long check
// runs are turned away: the result that follows belongs to the paper shown, in the window's
// language.
TEST_P(Awkward, ClicksDuringALongCheckActNeverAfterwards) {
  auto& ip = tk_app();
  const fs::path paper = long_thesis();
  choose(paper);
  settle();
  auto zone = app->paper_drop.lock();
  ASSERT_TRUE(zone);
  const std::vector<Click> clicks = {click_of(app->paper_clear), click_of(app->lang_toggle),
                                     click_of(zone->inner())};
  calls.clear();
  std::thread clicker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    send_clicks(clicks);
  });
  const auto started = std::chrono::steady_clock::now();
  app->execute_check(app->build_target());
  clicker.join();
  pump(500);
  RecordProperty(
      "check_seconds",
      std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()));
  EXPECT_EQ(app->phase, "results");
  EXPECT_EQ(ip.get_var(app->docx_path), paper.string());
  EXPECT_EQ(app->lang, lang());
  EXPECT_TRUE(calls.empty()) << "a picker opened";
  EXPECT_EQ(app->status_spec.spec ? app->status_spec.spec->key.substr(0, 6) : "", "state_");
  EXPECT_TRUE(app->last_report);
  EXPECT_EQ(errors, "");
}

// A citation style picked from a list that was open as a check started is not taken; picked
// afterwards, it voids the result of the old style.
TEST_P(Awkward, AStylePickedWhileBusyIsNotTakenAndAPickAfterwardsVoidsTheResult) {
  auto& ip = tk_app();
  choose(write_small_paper(dir.path / "paper.docx"));
  app->apply_source_mode("src_school");
  settle();
  app->execute_check(app->build_target());
  ASSERT_EQ(app->phase, "results");
  const std::string before = ip.get_var(app->school_ref_style);
  auto pick = [&](const char* style) {
    ip.call({app->school_ref_cb, "set", style});
    ip.call({"event", "generate", app->school_ref_cb, "<<ComboboxSelected>>"});
  };
  app->set_busy(true);
  pick("MLA");
  EXPECT_EQ(ip.get_var(app->school_ref_style), before);
  EXPECT_TRUE(app->last_report);
  app->set_busy(false);
  EXPECT_EQ(app->phase, "results");
  pick("MLA");
  EXPECT_EQ(ip.get_var(app->school_ref_style), "MLA");
  EXPECT_FALSE(app->last_report);
  EXPECT_EQ(app->phase, "ready");
}

// "Review changes" when the desktop's opener runs but fails, at once or only after a while, says
// where the copy is; an opener that works says nothing. The window never waits for the opener.
TEST_P(Awkward, AFailingOpenerShowsTheCopysFolder) {
  const fs::path bin = dir.path / "bin";
  fs::create_directories(bin);
  const ScopedEnv path_env("PATH", bin.string() + ":" + std::getenv("PATH"));
  choose(write_small_paper(dir.path / "paper.docx"));
  const fs::path copy = write_small_paper(dir.path / "paper_fixed.docx");
  platform::set_launcher({});  // the real launcher, which finds the opener below on PATH
  struct Opener {
    const char* name;
    const char* script;
    bool box;
  };
  for (const Opener& o : {Opener{"fails", "echo 'xdg-open: no method available' >&2; exit 3", true},
                          Opener{"fails late", "sleep 3; exit 4", true}, Opener{"opens", "exit 0", false},
                          Opener{"stays open", "sleep 3", false}}) {
    SCOPED_TRACE(o.name);
    const fs::path opener = bin / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\n" << o.script << "\n";
    fs::permissions(opener, fs::perms::owner_all);
    app->last_output = copy.string();
    app->phase = "fixed";
    app->sync_ui();
    calls.clear();
    const auto clicked = std::chrono::steady_clock::now();
    app->check_btn.lock()->on_click();  // "Review changes"
    EXPECT_LT(std::chrono::steady_clock::now() - clicked, std::chrono::milliseconds(500));
    if (std::string(o.name) != "fails") {
      EXPECT_TRUE(calls.empty());
    }
    if (!o.box) {
      pump(1000);
      EXPECT_TRUE(calls.empty());
      continue;
    }
    ASSERT_TRUE(wait_until([&] { return !calls.empty(); }, 10000));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "message");
    EXPECT_EQ(option(calls[0].options, "-title"), tt(lang(), "msg_open_folder_failed_title"));
    EXPECT_EQ(option(calls[0].options, "-message"),
              tt(lang(), "msg_open_folder_failed", {core::Value(copy.string())}));
  }
  EXPECT_EQ(errors, "");
}

// Clicks on the part of the main button that the open review leaves in view bring that review to
// the front; no second review opens over it. Once it is closed, the button opens a review again.
TEST_P(Awkward, OneReviewAtATime) {
  auto& ip = tk_app();
  choose(write_small_paper(dir.path / "paper.docx"));
  settle();
  const std::string button = app->check_btn.lock()->path() + ".cv";
  send_clicks({click_of(button)});
  ASSERT_TRUE(wait_until([&] { return app->popups.size() == 1 && ip.exists(app->popups[0]); }, 5000));
  const std::string review = app->popups[0];
  ASSERT_TRUE(wait_until([&] { return ip.call({"winfo", "ismapped", review}) == "1"; }));
  send_clicks({click_of(button), click_of(button)});
  pump(400);
  EXPECT_EQ(app->popups, std::vector<std::string>{review});
  screenshot("one-review-" + lang());
  ip.call({ip.call({"wm", "protocol", review, "WM_DELETE_WINDOW"})});
  EXPECT_TRUE(app->popups.empty());
  send_clicks({click_of(button)});
  ASSERT_TRUE(wait_until([&] { return app->popups.size() == 1; }, 5000));
  EXPECT_NE(app->popups[0], review);
  EXPECT_EQ(app->phase, "ready");
  EXPECT_EQ(errors, "");
}

// A file that is no paper (another type, or gone by the time it is dropped) says so in the status
// line, and the check button then reads nothing: no review opens, no read error is shown.
TEST_P(Awkward, AFileThatIsNoPaperIsNeverChecked) {
  const fs::path notes = dir.path / "notes.txt";
  std::ofstream(notes) << "not a paper";
  const fs::path gone = dir.path / "gone.docx";
  struct Case {
    fs::path path;
    const char* status;
    const char* after_click;
  };
  for (const Case& c : {Case{notes, "st_paper_error", "st_paper_error"},
                        Case{gone, "st_paper_missing", "state_missing_paper"}}) {
    SCOPED_TRACE(c.path.filename().string());
    app->on_dropped_files({c.path.string()});
    settle();
    EXPECT_EQ(app->status_spec.text, tt(lang(), c.status));
    EXPECT_EQ(app->status_spec.kind, "err");
    // The guide as it was given (a scaled display breaks it into lines).
    EXPECT_EQ(window::wrapped_source(app->guide_lbl), tt(lang(), "guide_pick"));
    send_clicks({click_of(app->check_btn.lock()->path() + ".cv")});
    pump(500);
    EXPECT_TRUE(app->popups.empty()) << "a review opened";
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(app->status_spec.text, tt(lang(), c.after_click));
    EXPECT_TRUE(app->report_is_placeholder);
    screenshot(std::string("no-paper-") + c.status + "-" + lang());
  }
  EXPECT_EQ(errors, "");
}

// No status line or bar text speaks of an earlier state: the prompt for a paper goes once one is
// chosen, and the words of a check, a fix or an error go once an input changes.
TEST_P(Awkward, StatusLinesSpeakOfTheStateShown) {
  auto& ip = tk_app();
  const std::string prompt = tt(lang(), "state_missing_paper");
  EXPECT_EQ(app->status_spec.text, prompt);
  const fs::path paper = write_small_paper(dir.path / "paper.docx");
  answers = {paper.string()};
  app->pick_docx();
  settle();
  EXPECT_NE(app->status_spec.text, prompt);
  EXPECT_NE(text_of(app->status_lbl), prompt);

  struct Step {
    const char* name;
    std::function<void()> before;
  };
  const std::vector<Step> steps = {
      {"after a check", [&] { app->execute_check(app->build_target()); }},
      {"after a fix",
       [&] {
         app->execute_check(app->build_target());
         answers = {"yes", (dir.path / "paper_fixed.docx").string()};
         app->run_fix();
         ASSERT_EQ(app->phase, "fixed");
       }},
      {"after an error",
       [&] {
         app->execute_check(app->build_target());
         answers = {"yes", (dir.path / "missing" / "x.docx").string()};
         app->run_fix();
         ASSERT_EQ(app->status_spec.kind, "err");
       }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.before();
    ASSERT_NE(app->status_spec.text, "");
    // Another style voids the result: neither the status line nor the bar keeps its words.
    ip.call({"set", app->spec_key, ip.get_var(app->spec_key) == "MLA" ? "APA-Student" : "MLA"});
    app->on_input_changed();
    settle();
    EXPECT_EQ(app->status_spec.kind, "idle");
    EXPECT_EQ(text_of(app->status_lbl), "");
    EXPECT_EQ(text_of(app->bar_right), tt(lang(), "bar_idle"));
    EXPECT_EQ(app->check_btn.lock()->text(), tt(lang(), "btn_check"));
  }
  // Another format source picked after a check voids its words too.
  app->execute_check(app->build_target());
  ASSERT_NE(app->status_spec.text, "");
  app->apply_source_mode("src_school");
  settle();
  EXPECT_EQ(app->status_spec.kind, "idle");
  EXPECT_EQ(text_of(app->status_lbl), "");
  EXPECT_EQ(text_of(app->bar_right), tt(lang(), "bar_idle"));
  app->apply_source_mode("src_apa_student");
  settle();
  // An error of the paper itself goes when another paper is picked.
  app->on_dropped_files({(dir.path / "gone.docx").string()});
  EXPECT_EQ(app->status_spec.kind, "err");
  answers = {paper.string()};
  app->pick_docx();
  settle();
  EXPECT_EQ(app->status_spec.kind, "idle");
  EXPECT_EQ(text_of(app->status_lbl), "");
  screenshot("status-after-changes-" + lang());
  EXPECT_EQ(errors, "");
}

// A folder named like a paper, dropped or picked, is refused with the unsupported-file message and
// the drop zone goes back to empty.
TEST_P(Awkward, AFolderIsNeverAPaper) {
  auto& ip = tk_app();
  const fs::path folder = dir.path / "thesis.docx";
  fs::create_directories(folder);
  const fs::path paper = write_small_paper(dir.path / "paper.docx");
  for (const char* route : {"dropped", "picked"}) {
    SCOPED_TRACE(route);
    choose(paper);
    settle();
    if (std::string(route) == "dropped") {
      app->on_dropped_files({folder.string()});
    } else {
      answers.push_back(folder.string());
      app->pick_docx();
    }
    settle();
    EXPECT_EQ(ip.get_var(app->docx_path), "");
    EXPECT_EQ(text_of(app->paper_name), tt(lang(), "btn_select_doc"));
    EXPECT_EQ(ip.call({"winfo", "manager", app->paper_clear}), "") << "the clear mark stays";
    EXPECT_EQ(app->status_spec.text, tt(lang(), "st_paper_error"));
    EXPECT_EQ(app->status_spec.kind, "err");
    EXPECT_EQ(app->check_btn.lock()->text(), tt(lang(), "btn_check"));
  }
  screenshot("folder-refused-" + lang());
}

// The window closed while one of its own dialogs waits for an answer: the dialog goes with it,
// the action that opened it ends as if cancelled, and nothing is reported.
TEST_P(Awkward, ClosingTheWindowDismissesTheDialogThatWaits) {
  auto& ip = tk_app();
  platform::set_dialog_handler({});  // Tk's own dialogs
  const fs::path paper = write_small_paper(dir.path / "paper.docx");
  struct Case {
    const char* name;
    std::function<void(App&)> open;
  };
  const std::vector<Case> cases = {
      {"save report", [](App& a) { a.save_report(); }},
      {"export template", [](App& a) { a.export_template(); }},
      {"paper picker", [](App& a) { a.pick_docx(); }},
      {"fix confirmation", [](App& a) { a.run_fix(); }},
      {"fix save dialog", [](App& a) { a.run_fix(); }},
  };
  static int serial = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fix_save = "fix save dialog";
    if (c.name != std::string(cases.front().name)) {
      app.reset();
      root = ".awkclose" + std::to_string(++serial);
      ip.call({"toplevel", root});
      app = std::make_unique<App>(root, "9.9.9");
      app->schedule_first_layout();
      ASSERT_TRUE(wait_until([&] { return app->first_layout_flushed; }));
    }
    choose(paper);
    app->execute_check(app->build_target());
    ASSERT_EQ(app->phase, "results");
    bool returned = false, seen = false;
    std::function<void()> poll = [&] {
      if (returned) return;
      // Tk's file dialog may itself open a box (a folder of an earlier test that is gone).
      std::vector<std::string> windows = ip.call_list({"winfo", "children", root});
      for (std::size_t i = 0; i < windows.size(); ++i)
        if (windows[i].find("__tk") != std::string::npos)
          for (const auto& inner : ip.call_list({"winfo", "children", windows[i]})) windows.push_back(inner);
      for (const auto& w : windows) {
        if (ip.call({"winfo", "ismapped", w}) != "1") continue;
        if (w.find("__tess_question") != std::string::npos && c.name == fix_save) {
          ip.call({w + ".bar.yes", "invoke"});
          break;
        }
        if (w.find("__tk") != std::string::npos || w.find("__tess_question") != std::string::npos) {
          seen = true;
          screenshot(std::string("dialog-at-close-") + lang() + "-" + std::to_string(serial));
          ip.call({"destroy", root});  // the main window's title-bar close
          return;
        }
      }
      ip.after(100, poll);
    };
    ip.after(200, poll);
    c.open(*app);
    returned = true;
    EXPECT_TRUE(seen);
    EXPECT_TRUE(app->closing);
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(errors, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, Awkward, ::testing::Values("en", "zh"));
// The same moments on a screen of 144 dpi (the name gives the test's X server that resolution).
INSTANTIATE_TEST_SUITE_P(Dpi144, Awkward, ::testing::Values("en", "zh"));

// --- text that fits, and Chinese lines broken by Chinese rules, at 100 % and 150 % ---------------

struct Scale {
  std::string lang;
  int dpi = 96;
};

std::string scale_name(const ::testing::TestParamInfo<Scale>& info) {
  return info.param.lang + "_Dpi" + std::to_string(info.param.dpi);
}

class ScaledSuite : public ::testing::TestWithParam<Scale> {};

std::string text_of_label(const std::string& w) {
  return tk_app().call({w, "cget", "-text"});
}

bool is_latin(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

// Every label under `top` that is shown fits its widget; every label with a wrap length shows
// lines that fit it, broken by the rules (checked against the text it was given).
void expect_labels_fit(const std::string& top, const std::string& what, int& wrapped_seen) {
  auto& ip = tk_app();
  for (const auto& lbl : widgets_of_class(top, "Label")) {
    if (ip.call({"winfo", "ismapped", lbl}) != "1") continue;
    EXPECT_LE(num("reqwidth", lbl), num("width", lbl) + 1)
        << what << ": " << lbl << " cut: " << ip.call({lbl, "cget", "-text"});
    EXPECT_LE(num("reqheight", lbl), num("height", lbl) + 1) << what << ": " << lbl << " cut";
    const int wrap = static_cast<int>(ip.call_int({lbl, "cget", "-wraplength"}));
    const std::string text = ip.call({lbl, "cget", "-text"});
    if (wrap <= 0 || !has_cjk(text)) continue;
    ++wrapped_seen;
    const std::string font = ip.call({lbl, "cget", "-font"});
    const auto lines = core::py_splitlines(text);
    const std::u32string source = core::utf8_to_u32(window::wrapped_source(lbl));
    std::size_t pos = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::u32string line = core::utf8_to_u32(lines[i]);
      EXPECT_LE(ip.call_int({"font", "measure", font, lines[i]}), wrap) << lbl << ": " << lines[i];
      if (line.empty()) continue;
      if (i > 0) {
        EXPECT_FALSE(is_closing_mark(line.front()))
            << lbl << " line starts with a closing mark: " << lines[i];
      }
      if (i + 1 < lines.size()) {
        EXPECT_FALSE(is_opening_mark(line.back())) << lbl << " line ends with an opening mark: " << lines[i];
      }
      // Where the line ends in the text it was given: a break inside a Latin word is a split word.
      if (source.empty()) continue;
      const std::size_t at = source.find(line, pos);
      ASSERT_NE(at, std::u32string::npos) << lbl << ": " << lines[i];
      pos = at + line.size();
      if (i + 1 < lines.size() && pos < source.size() && source[pos] != U' ' && source[pos] != U'\n') {
        EXPECT_FALSE(is_latin(line.back()) && is_latin(source[pos]))
            << lbl << " splits a word at: " << lines[i];
      }
    }
  }
}

// A fix into a folder that cannot be written, started and confirmed by real clicks: the error
// shows, and the check's results stay (the fix can be tried again, the report saved).
TEST_P(Awkward, AFailedFixKeepsTheResultsOfTheCheck) {
  choose(write_small_paper(dir.path / "paper.docx"));
  app->execute_check(app->build_target());
  ASSERT_EQ(app->phase, "results");
  settle();
  const std::string fix_text = app->check_btn.lock()->text();
  const std::string report = app->report_text;
  answers = {"yes", (dir.path / "missing" / "paper_fixed.docx").string()};
  send_clicks({click_of(app->check_btn.lock()->path() + ".cv")});
  ASSERT_TRUE(wait_until([&] { return answers.empty() && !app->busy; }, 20000));
  settle();
  screenshot("failed-fix-" + lang());
  EXPECT_EQ(app->phase, "results");
  EXPECT_EQ(app->status_spec.kind, "err");
  EXPECT_EQ(app->status_spec.text.rfind(tt(lang(), "msg_fix_error_title") + " \u2014 ", 0), 0u)
      << app->status_spec.text;
  EXPECT_EQ(app->check_btn.lock()->text(), fix_text);
  EXPECT_EQ(tk_app().call({"winfo", "ismapped", app->save_btn.lock()->path()}), "1");
  EXPECT_EQ(app->report_text, report);
  EXPECT_TRUE(app->last_report);
  EXPECT_FALSE(fs::exists(dir.path / "missing"));
  EXPECT_EQ(errors, "");
}

// About and Help close with Esc pressed on the keyboard; About's texts are whole at any scale.
TEST_P(Awkward, AboutAndHelpAreWholeAndCloseWithEscape) {
  auto& ip = tk_app();
  for (const char* which : {"about", "help"}) {
    SCOPED_TRACE(which);
    if (std::string(which) == "about")
      app->about_dialog();
    else
      app->help_dialog();
    ASSERT_FALSE(app->popups.empty());
    const std::string win = app->popups.back();
    ASSERT_TRUE(wait_until([&] { return ip.call({"winfo", "ismapped", win}) == "1"; }));
    pump(400);
    screenshot(std::string(which) + "-whole-" + lang());
    if (std::string(which) == "about") {
      int wrapped = 0;
      expect_labels_fit(win, "about", wrapped);
    }
    ip.call({"focus", "-force", win});
    pump(100);
    send_key(window_id(ip.call({"winfo", "id", ip.call({"focus"})})), "Escape");
    EXPECT_TRUE(wait_until([&] { return !ip.exists(win); }, 3000)) << which << " stays open after Esc";
  }
  EXPECT_TRUE(app->popups.empty());
  EXPECT_EQ(errors, "");
}

// The review opened by a real click names every value by its label in the interface language,
// never by the target's field key, and the header names the product in both languages.
TEST_P(Awkward, TheReviewNamesValuesByTheirLabels) {
  auto& ip = tk_app();
  bool brand = false;
  for (const auto& lbl : widgets_of_class(app->hdr_brand, "Label"))
    brand = brand || ip.call({lbl, "cget", "-text"}) == "Tessaline Pro";
  EXPECT_TRUE(brand) << "the header does not name the product";
  choose(write_small_paper(dir.path / "paper.docx"));
  settle();
  send_clicks({click_of(app->check_btn.lock()->path() + ".cv")});
  ASSERT_TRUE(wait_until([&] { return !app->popups.empty(); }, 5000));
  const std::string review = app->popups.back();
  ASSERT_TRUE(wait_until([&] { return ip.call({"winfo", "ismapped", review}) == "1"; }));
  pump(300);
  screenshot("review-labels-" + lang());
  static const std::regex KEY("^[a-z]+(_[a-z]+)+$");
  int named = 0;
  for (const auto& lbl : widgets_of_class(review, "Label")) {
    const std::string text =
        window::wrapped_source(lbl).empty() ? ip.call({lbl, "cget", "-text"}) : window::wrapped_source(lbl);
    const auto colon = text.find(": ");
    if (colon == std::string::npos) continue;
    ++named;
    EXPECT_FALSE(std::regex_match(text.substr(0, colon), KEY)) << "a field key for a label: " << text;
  }
  EXPECT_GT(named, 20);
  app->close_one(review);
  EXPECT_EQ(errors, "");
}

void expect_progress_labels_inside(const widgets::ProgressBar& bar) {
  auto& ip = tk_app();
  const int w = num("width", bar.path()), h = num("height", bar.path());
  int texts = 0;
  for (const auto& item : ip.call_list({bar.path(), "find", "all"})) {
    if (ip.call({bar.path(), "type", item}) != "text") continue;
    ++texts;
    const auto box = ip.call_list({bar.path(), "bbox", item});
    ASSERT_EQ(box.size(), 4u);
    EXPECT_GE(std::stoi(box[0]), 0);
    EXPECT_GE(std::stoi(box[1]), 0);
    EXPECT_LE(std::stoi(box[2]), w);
    EXPECT_LE(std::stoi(box[3]), h) << "a progress label is cut at the bottom: "
                                    << ip.call({bar.path(), "itemcget", item, "-text"});
  }
  EXPECT_EQ(texts, 3);
}

TEST_P(ScaledSuite, EveryLabelFitsAndChineseLinesBreakByTheirRules) {
  const Scale& s = GetParam();
  auto& ip = tk_app();
  const double dpi = ip.call_double({"winfo", "fpixels", ".", "1i"});
  if (std::abs(dpi - s.dpi) > 2)
    GTEST_SKIP() << "needs a " << s.dpi << " dpi screen (given to the test when it runs alone)";
  ASSERT_TRUE(save_lang(s.lang));
  static const TessHostApi host = tess::cli::host_api();
  engine_link::install(&host);
  set_host_services(services_from_host(&host));
  TempDir dir;
  const ScopedEnv recents("KZV_RECENTS_FILE", (dir.path / "recents.json").string());
  platform::set_dialog_handler(
      [](const std::string&, const std::vector<std::string>&) { return std::string(); });
  std::string errors;
  ip.set_error_sink([&](const std::string& text) { errors += text; });
  const std::string root = ".scaled";
  ip.call({"toplevel", root});
  ip.call({"wm", "withdraw", root});
  {
    App app(root, "9.9.9");
    const int sw = num("screenwidth", root), sh = num("screenheight", root);
    ip.call({"wm", "geometry", root,
             std::to_string(std::min(sw, 1600)) + "x" + std::to_string(sh - 40) + "+0+0"});
    ip.call({"wm", "deiconify", root});
    app.schedule_first_layout();
    ASSERT_TRUE(wait_until([&] { return app.first_layout_flushed; }));
    const fs::path paper = write_small_paper(dir.path / "paper.docx");
    ip.set_var(app.docx_path, paper.string());
    app.on_input_changed();
    pump(200);
    auto bar = app.progress.lock();
    ASSERT_TRUE(bar);
    expect_progress_labels_inside(*bar);
    app.execute_check(app.build_target());
    ASSERT_EQ(app.phase, "results");
    pump(300);
    app.relayout_all();
    pump(200);
    const std::string tag = s.lang + "-dpi" + std::to_string(s.dpi);
    screenshot("scaled-main-" + tag);
    expect_progress_labels_inside(*bar);
    int wrapped = 0;
    expect_labels_fit(root, "main window", wrapped);

    // Opens a dialog of the window in a source mode, waits for it and checks its labels.
    auto opened_and_fitted = [&](const char* mode, const std::function<void()>& open,
                                 const std::string& name) {
      app.apply_source_mode(mode);
      open();
      const std::string win = app.popups.back();
      EXPECT_TRUE(wait_until([&] { return ip.call({"winfo", "ismapped", win}) == "1"; })) << name;
      pump(400);
      screenshot("scaled-" + name + "-" + tag);
      expect_labels_fit(win, name, wrapped);
      return win;
    };

    // The questionnaire, its hints as wide as their column.
    const std::string q = opened_and_fitted(
        "src_manual", [&] { app.open_questionnaire(); }, "questionnaire");
    int hints = 0;
    for (const auto& lbl : widgets_of_class(q, "Label")) {
      if (lbl.size() < 5 || lbl.substr(lbl.size() - 5) != ".help" ||
          ip.call({"winfo", "ismapped", lbl}) != "1")
        continue;
      ++hints;
      const std::string cell = ip.call({"winfo", "parent", lbl});
      const long wrap = ip.call_int({lbl, "cget", "-wraplength"});
      EXPECT_LE(wrap, num("width", cell)) << lbl;
      EXPECT_GE(wrap, num("width", cell) - 8) << lbl;
    }
    EXPECT_GT(hints, 10);
    if (s.lang == "zh") {
      EXPECT_GT(wrapped, 10);
    }
    app.close_one(q);

    // The review before a check: every line whole within the dialog (its lines never wrap).
    const std::string review = opened_and_fitted(
        "src_apa_student", [&] { app.run(); }, "review");
    const int right_edge = num("rootx", review) + num("width", review);
    for (const auto& lbl : widgets_of_class(review, "Label"))
      EXPECT_LE(num("rootx", lbl) + num("reqwidth", lbl), right_edge)
          << lbl << " runs past the dialog: " << ip.call({lbl, "cget", "-text"});
    // Its end: the style's font list goes on to a second line rather than past the edge.
    ip.call({review + ".cv", "yview", "moveto", 1.0});
    pump(200);
    screenshot("scaled-review-end-" + tag);
    app.close_one(review);

    // The school block's hint, and an imported form of a long name with its clear mark.
    const auto right_of = [&](const std::string& w) { return num("rootx", w) + num("width", w); };
    app.apply_source_mode("src_school");
    pump(300);
    screenshot("scaled-school-" + tag);
    expect_labels_fit(app.school_frame, "school block", wrapped);
    const fs::path form = dir.path / "a-form-exported-from-the-assistant-with-a-rather-long-name.yaml";
    std::ofstream(form) << "body_font_family: Times New Roman\n";
    app.apply_source_mode("src_ai");
    ip.set_var(app.ai_json, form.string());
    app.on_input_changed();
    pump(300);
    app.relayout_all();
    pump(200);
    screenshot("scaled-ai-form-" + tag);
    const std::string row = ip.call({"winfo", "parent", ip.call({"winfo", "parent", app.ai_clear})});
    EXPECT_EQ(ip.call({"winfo", "ismapped", app.ai_clear}), "1");
    EXPECT_LE(right_of(app.ai_clear), right_of(row)) << "the clear mark is cut";
    EXPECT_LE(right_of(app.ai_name), num("rootx", app.ai_clear)) << "the name runs under the clear mark";
    EXPECT_NE(text_of_label(app.ai_name).find("\u2026"), std::string::npos) << "a long name is shortened";

    // About: its headline whole.
    app.about_dialog();
    const std::string about = app.popups.back();
    EXPECT_TRUE(wait_until([&] { return ip.call({"winfo", "ismapped", about}) == "1"; }));
    pump(400);
    screenshot("scaled-about-" + tag);
    expect_labels_fit(about, "about", wrapped);
    app.close_one(about);
  }
  ip.call({"destroy", root});
  ip.call({"update"});
  platform::set_dialog_handler({});
  engine_link::install(nullptr);
  ip.set_error_sink({});
  EXPECT_EQ(errors, "");
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledSuite,
                         ::testing::Values(Scale{"en", 96}, Scale{"zh", 96}, Scale{"en", 144},
                                           Scale{"zh", 144}),
                         scale_name);

// --- the program itself, closed by its title bar with a dialog open -----------------------------

struct Opened {
  std::string dialog;
  std::string lang;
};

std::string opened_name(const ::testing::TestParamInfo<Opened>& info) {
  return info.param.lang + "_" + info.param.dialog;
}

class ClosingTheProgram : public ::testing::TestWithParam<Opened> {
 protected:
  std::string remote(const std::string& script) { return tk_app().call({"send", "tessaline", script}); }
  // Runs `script` in the program from its event loop, so that a dialog it opens waits there.
  void remote_later(const std::string& script) {
    tk_app().call({"send", "-async", "tessaline", "after 0 {" + script + "}"});
    tk_app().call({"update"});
  }
  bool exists(const std::string& w) { return remote("winfo exists " + w) == "1"; }
  bool wait_remote(const std::function<bool()>& ready) {
    return wait_until(
        [&] {
          try {
            return ready();
          } catch (const std::exception&) {
            return false;
          }
        },
        30000);
  }
  // The program's toplevels (dialogs included) other than the main window.
  std::set<std::string> toplevels() {
    std::set<std::string> out;
    for (const auto& w : tk_app().split_list(remote("winfo children .")))
      if (remote("winfo toplevel " + w) == w) out.insert(w);
    return out;
  }
  std::string new_toplevel(const std::set<std::string>& before) {
    std::string found;
    wait_remote([&] {
      for (const auto& w : toplevels())
        if (!before.count(w) && remote("winfo ismapped " + w) == "1") found = w;
      return !found.empty();
    });
    return found;
  }
  void click(const std::string& w) {
    remote_later("event generate " + w + " <ButtonPress-1> -x 5 -y 5; catch {event generate " + w +
                 " <ButtonRelease-1> -x 5 -y 5}");
  }
  void click_middle(const std::string& w) {
    const int x = std::max(1, std::stoi(remote("winfo width " + w)) / 2);
    const int y = std::max(1, std::stoi(remote("winfo height " + w)) / 2);
    remote_later("event generate " + w + " <ButtonPress-1> -x " + std::to_string(x) + " -y " +
                 std::to_string(y));
  }
};

const std::string OPS = ".main.cv.inner.cols.right.cv.inner.ops";

TEST_P(ClosingTheProgram, EndsAtOnceWithNothingOnStandardError) {
  const Opened& o = GetParam();
  auto& ip = tk_app();
  TempDir home;
  const fs::path settings = home.path / "settings.json";
  std::ofstream(settings) << "{\"lang\": \"" << o.lang << "\"}";
  const fs::path paper = write_small_paper(home.path / "paper.docx");
  const std::string exe = (fs::path(std::getenv("TESS_BINARY_DIR")) / "tessaline").string();
  const fs::path err = home.path / "stderr.txt";
  const std::string cmd = "HOME=" + tess::testing::shell_quote(home.path.string()) +
                          " KZV_SETTINGS_FILE=" + tess::testing::shell_quote(settings.string()) + " exec " +
                          tess::testing::shell_quote(exe) + " gui 2>" +
                          tess::testing::shell_quote(err.string());
  std::vector<char*> argv = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(cmd.c_str()),
                             nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawnp(&pid, "sh", nullptr, nullptr, argv.data(), environ), 0);
  struct Reap {
    pid_t pid;
    ~Reap() {
      if (::kill(pid, 0) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
  } reap{pid};
  ASSERT_TRUE(wait_remote([&] { return remote("winfo ismapped .") == "1" && exists(OPS + ".check.cv"); }));
  pump(500);

  const bool long_work = o.dialog == "LongCheck" || o.dialog == "LongFixPreview";
  const fs::path& chosen = long_work ? longest_thesis() : paper;
  auto have_paper = [&] {
    const std::string drop = tk_app().split_list(remote("bind .main <<Drop:DND_Files>>")).at(0);
    remote(drop + " " + tk_app().call({"list", chosen.string()}));
  };
  auto checked = [&] {
    have_paper();
    auto before = toplevels();
    click_middle(OPS + ".check.cv");
    const std::string review = new_toplevel(before);
    ASSERT_FALSE(review.empty());
    click_middle(review + ".bar.pad.b1.cv");
    ASSERT_TRUE(
        wait_remote([&] { return !exists(review) && remote("winfo ismapped " + OPS + ".save.cv") == "1"; }));
    pump(300);
  };

  std::string dialog;
  const auto before = toplevels();
  if (o.dialog == "About" || o.dialog == "Feedback" || o.dialog == "Help") {
    std::string link = o.dialog;
    link[0] = static_cast<char>(std::tolower(link[0]));
    click(".backdrop.nav." + link);
    dialog = new_toplevel(before);
  } else if (o.dialog == "Questionnaire" || o.dialog == "QuestionnaireSavedBox") {
    const std::string source = ".main.cv.inner.cols.left.cv.inner.source";
    remote(source + " set " + tk_app().call({"list", tt(o.lang, "src_manual")}));
    remote("event generate " + source + " <<ComboboxSelected>>");
    pump(300);
    click_middle(".main.cv.inner.cols.left.cv.inner.adv.cv.inner.body.manual.main.button.cv");
    dialog = new_toplevel(before);
    if (o.dialog == "QuestionnaireSavedBox") {
      ASSERT_FALSE(dialog.empty());
      pump(300);
      click_middle(dialog + ".bar.pad.b1.cv");
      const std::string box = dialog + ".__tk__messagebox";
      ASSERT_TRUE(wait_remote([&] { return remote("winfo ismapped " + box) == "1"; }));
      dialog = box;
    }
  } else if (o.dialog == "SchoolTemplatePicker" || o.dialog == "ExportTemplate") {
    const std::string source = ".main.cv.inner.cols.left.cv.inner.source";
    const bool school = o.dialog == "SchoolTemplatePicker";
    remote(source + " set " + tk_app().call({"list", tt(o.lang, school ? "src_school" : "src_ai")}));
    remote("event generate " + source + " <<ComboboxSelected>>");
    pump(300);
    const std::string target = school
                                   ? ".main.cv.inner.cols.left.cv.inner.adv.cv.inner.body.school.select2.in"
                                   : ".main.cv.inner.cols.left.cv.inner.export.cv";
    ASSERT_TRUE(wait_remote([&] { return remote("winfo ismapped " + target) == "1"; })) << target;
    click_middle(target);
    ASSERT_TRUE(wait_remote([&] { return exists(".__tk_filedialog"); }));
    dialog = ".__tk_filedialog";
  } else if (o.dialog == "MessageBox") {
    click_middle(OPS + ".save.cv");  // Save report before any check: a warning box
    ASSERT_TRUE(wait_remote([&] { return exists(".__tk__messagebox"); }));
    dialog = ".__tk__messagebox";
  } else if (o.dialog == "Review") {
    have_paper();
    click_middle(OPS + ".check.cv");
    dialog = new_toplevel(before);
  } else if (o.dialog == "SaveReport") {
    checked();
    click_middle(OPS + ".save.cv");
    ASSERT_TRUE(wait_remote([&] { return exists(".__tk_filedialog"); }));
    dialog = ".__tk_filedialog";
  } else if (o.dialog == "FixConfirmation" || o.dialog == "FixSaveDialog") {
    checked();
    const auto now = toplevels();
    click_middle(OPS + ".check.cv");
    dialog = new_toplevel(now);
    if (o.dialog == "FixSaveDialog") {
      ASSERT_FALSE(dialog.empty());
      remote_later(dialog + ".bar.yes invoke");
      ASSERT_TRUE(wait_remote([&] { return exists(".__tk_filedialog"); }));
      dialog = ".__tk_filedialog";
    }
  } else if (long_work) {
    // Closed while the engine works, after a click that the busy window turns away.
    const std::string status = ".main.cv.inner.cols.right.cv.inner.status.text";
    if (o.dialog == "LongCheck") {
      have_paper();
      click_middle(OPS + ".check.cv");
      const std::string review = new_toplevel(before);
      ASSERT_FALSE(review.empty());
      click_middle(review + ".bar.pad.b1.cv");
    } else {
      checked();
      click_middle(OPS + ".check.cv");
    }
    const std::string running = tt(o.lang, o.dialog == "LongCheck" ? "status_checking" : "status_fixing");
    ASSERT_TRUE(wait_remote([&] { return remote(status + " cget -text") == running; }));
    const std::string lang_link = ".backdrop.nav.lang";
    send_clicks({Click{window_id(remote("winfo id " + lang_link)), 5, 5}});
    dialog = ".";
  }
  ASSERT_FALSE(dialog.empty()) << o.dialog;
  ASSERT_TRUE(wait_remote([&] { return remote("winfo ismapped " + dialog) == "1"; }));
  pump(300);
  screenshot("closing-with-" + o.dialog + "-" + o.lang);

  if (long_work) {
    // Still at work as the window goes, the turned-away click notwithstanding.
    EXPECT_EQ(remote(".backdrop.nav.lang cget -text"), tt(o.lang, "lang_button"));
    EXPECT_EQ(remote(".main.cv.inner.cols.right.cv.inner.status.text cget -text"),
              tt(o.lang, o.dialog == "LongCheck" ? "status_checking" : "status_fixing"));
  }
  const auto closed_at = std::chrono::steady_clock::now();
  send_close(window_id(remote("wm frame .")));
  int status = -1;
  bool ended = false;
  while (std::chrono::steady_clock::now() - closed_at < std::chrono::seconds(2)) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    pump(50);
  }
  ip.call({"update"});
  ASSERT_TRUE(ended) << "the program still runs 2 s after its window was closed";

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(tess::testing::read_file(err), "");
}

std::vector<Opened> every_dialog() {
  std::vector<Opened> out;
  for (const char* lang : {"en", "zh"})
    for (const char* d : {"About", "Feedback", "Help", "Questionnaire", "QuestionnaireSavedBox", "MessageBox",
                          "Review", "FixConfirmation", "FixSaveDialog", "SaveReport", "SchoolTemplatePicker",
                          "ExportTemplate", "LongCheck", "LongFixPreview"})
      out.push_back({d, lang});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ClosingTheProgram, ::testing::ValuesIn(every_dialog()), opened_name);
INSTANTIATE_TEST_SUITE_P(Dpi144, ClosingTheProgram, ::testing::ValuesIn(every_dialog()), opened_name);

}  // namespace
}  // namespace tess::gui_test
