// The check-and-fix road in the window, driven as a user drives it on a built paper: choose it,
// check, confirm the review dialog, fix, save the report. What the window writes must equal what
// the command line writes for the same inputs, and the paper is never touched. Native dialogs are
// answered by a fake; screenshots of the results card and the review dialog go to the build
// folder in both languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "cli/gui_host.hpp"
#include "gui_support.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"
#include "support/gcc_false_warnings.hpp"
#include "support/tools.hpp"
#include "ui/platform/desktop.hpp"
#include "ui/texts/language_file.hpp"
#include "ui/texts/strings.hpp"
#include "ui/widgets/progress_bar.hpp"
#include "ui/widgets/round_button.hpp"
#include "ui/window/app.hpp"
#include "ui/window/engine_link.hpp"
#include "ui/window/entry.hpp"
#include "ui/window/long_text.hpp"
#include "ui/window/questionnaire.hpp"
#include "ui/window/review_values.hpp"

namespace tess::gui_test {
namespace {

using namespace tess::ui;
using tess::testing::p;
using tess::testing::run_command;
using tess::testing::shell_quote;
using tess::ui::window::App;

// Every entry of a package, with the times a run stamps (comment dates, document properties)
// blanked, so that two writes of the same content compare equal.
std::map<std::string, std::string> package_entries(const fs::path& docx) {
  const std::string bytes = tess::testing::read_file(docx);
  std::map<std::string, std::string> out;
  static const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z)");
  for (const auto& name : tess::testing::zip_entry_names(bytes))
    out[name] = std::regex_replace(*tess::testing::read_zip_entry(bytes, name), stamp, "TIME");
  return out;
}

struct DialogCall {
  std::string kind;
  std::vector<std::string> options;
};

class WindowRoad : public ::testing::Test {
 protected:
  virtual std::string lang() const { return "en"; }
  void SetUp() override { open_window(lang()); }
  void TearDown() override {
    app.reset();
    tk_app().try_call({"destroy", root});
    platform::set_dialog_handler({});
    platform::set_launcher({});
    ui::engine_link::install(nullptr);
    tk_app().try_call({"update"});
  }

  void open_window(const std::string& lang) {
    static int serial = 0;
    root = ".wf" + std::to_string(++serial);
    ASSERT_TRUE(save_lang(lang));
    static const TessHostApi host = tess::cli::host_api();
    ui::engine_link::install(&host);
    ui::set_host_services(ui::services_from_host(&host));
    platform::set_dialog_handler([this](const std::string& kind, const std::vector<std::string>& options) {
      calls.push_back({kind, options});
      if (kind == "message" && option(options, "-type") != "yesno") return std::string("ok");
      if (answers.empty()) return std::string();
      std::string a = answers.front();
      answers.pop_front();
      return a;
    });
    auto& ip = tk_app();
    ip.call({"toplevel", root});
    ip.call({"wm", "withdraw", root});
    app = std::make_unique<App>(root, "9.9.9");
    ip.call({"wm", "geometry", root, "1180x900+0+0"});
    ip.call({"wm", "deiconify", root});
    app->schedule_first_layout();
    ASSERT_TRUE(wait_until([&] { return app->first_layout_flushed; }));
  }

  // The paper picked in the input card (the card's own pickers set the same variables).
  void choose(const fs::path& paper) {
    tk_app().set_var(app->docx_path, paper.string());
    app->on_input_changed();
    app->refresh_rows();
    if (app->phase == "idle" || app->phase == "error") app->phase = "ready";
    app->sync_ui();
  }

  std::string text_of(const std::string& w) { return tk_app().call({w, "cget", "-text"}); }
  bool shown(const std::string& w) { return tk_app().call({"winfo", "manager", w}) == "pack"; }
  std::shared_ptr<widgets::RoundButton> primary() { return app->check_btn.lock(); }

  // Clicks the button made as the frame `frame` of a dialog.
  void click(const std::string& frame) {
    for (const auto& c : tk_app().call_list({"winfo", "children", frame}))
      if (tk_app().call({"winfo", "class", c}) == "Canvas") {
        tk_app().call({"event", "generate", c, "<Button-1>", "-x", 3, "-y", 3});
        return;
      }
    FAIL() << "no button in " << frame;
  }
  // The frames of the buttons of the dialog `win`, in creation order.
  std::vector<std::string> dialog_buttons(const std::string& win) {
    std::vector<std::string> out;
    std::function<void(const std::string&)> walk = [&](const std::string& w) {
      const auto dot = w.rfind('.');
      if (w.compare(dot, 2, ".b") == 0 && w.size() > dot + 2 &&
          std::isdigit(static_cast<unsigned char>(w[dot + 2])))
        out.push_back(w);
      for (const auto& c : tk_app().call_list({"winfo", "children", w})) walk(c);
    };
    walk(win);
    return out;
  }

  tess::testing::CommandResult cli(const std::string& args) {
    return run_command("cd " + shell_quote(dir.path.string()) + " && timeout 120 " +
                       shell_quote((fs::path(std::getenv("TESS_BINARY_DIR")) / "tessaline").string()) + " " +
                       args + " 2>&1");
  }

  fs::path write_paper(const std::string& name = "paper.docx") {
    const fs::path paper = dir.path / name;
    tess::testing::DocxBuilder b;
    b.styles(tess::testing::basic_styles()).body(tess::testing::deviating_apa_body());
    b.write(paper);
    return paper;
  }

  std::string root;
  std::unique_ptr<App> app;
  TempDir dir;
  std::deque<std::string> answers;
  std::vector<DialogCall> calls;
};

class Workflow : public WindowRoad, public ::testing::WithParamInterface<std::string> {
 protected:
  std::string lang() const override { return GetParam(); }
};

TEST_P(Workflow, TheWholeRoadWritesWhatTheCommandLineWrites) {
  const std::string lang = GetParam();
  const fs::path paper = write_paper();
  const tess::testing::FileStamp before = tess::testing::stamp(paper);
  auto& ip = tk_app();

  // Fresh window: the check is offered and the guide asks for a paper (the build's refresh of the
  // input rows ends in the card's sync).
  app->refresh_rows();
  app->sync_ui();
  EXPECT_EQ(primary()->text(), tt(lang, "btn_check"));
  EXPECT_EQ(text_of(app->guide_lbl), tt(lang, "guide_pick"));
  EXPECT_EQ(app->status_spec.text, tt(lang, "state_missing_paper"));
  EXPECT_EQ(app->status_spec.kind, "idle");
  ASSERT_TRUE(app->progress.lock());
  EXPECT_FALSE(shown(app->progress.lock()->path()));

  choose(paper);
  EXPECT_TRUE(shown(app->progress.lock()->path()));
  EXPECT_EQ(app->step_index, 1);
  EXPECT_EQ(text_of(app->guide_lbl), tt(lang, "guide_check"));

  // Check: the review dialog opens; nothing is checked yet.
  primary()->on_click();
  ASSERT_EQ(app->popups.size(), 1u);
  const std::string dialog = app->popups.front();
  EXPECT_EQ(ip.call({"wm", "title", dialog}), tt(lang, "review_title"));
  EXPECT_EQ(app->phase, "ready");
  wait_until([&] { return ip.call({"winfo", "ismapped", dialog}) == "1"; });
  pump(200);
  screenshot("review-dialog-" + lang);
  // Each target field of the summaries is named by its label (in Chinese the schema's own), never
  // by its key.
  const auto& schema = ui::window::questionnaire_schema();
  ASSERT_FALSE(schema.empty());
  std::set<std::string> heads;
  for (const auto& lbl : widgets_of_class(dialog, "Label")) {
    const std::string text = text_of(lbl);
    if (const auto colon = text.find(": "); colon != std::string::npos) heads.insert(text.substr(0, colon));
  }
  for (const auto& f : schema) EXPECT_EQ(heads.count(f.key), 0u) << f.key;
  for (const char* key : {"reference_hanging_indent_in", "table_lines", "equation_space_after_pt"}) {
    const auto f = std::find_if(schema.begin(), schema.end(), [&](const auto& x) { return x.key == key; });
    ASSERT_NE(f, schema.end()) << key;
    EXPECT_EQ(heads.count(questionnaire_label(lang, ui::window::field_text(*f))), 1u) << key;
  }
  const auto buttons = dialog_buttons(dialog);
  ASSERT_EQ(buttons.size(), 2u);
  click(buttons[0]);  // "Run check"

  ASSERT_EQ(app->phase, "results");
  EXPECT_FALSE(ip.exists(dialog));
  EXPECT_TRUE(app->popups.empty());
  ASSERT_TRUE(app->last_issues.has_value());
  const int issues = *app->last_issues;
  ASSERT_GT(issues, 1);
  EXPECT_EQ(primary()->text(), tt(lang, "btn_fix_n", {core::Value(issues)}));
  EXPECT_EQ(app->status_spec.kind, "warn");
  EXPECT_EQ(text_of(app->status_lbl), tt(lang, "state_issues", {core::Value(issues)}));
  EXPECT_EQ(text_of(app->guide_lbl), tt(lang, "guide_fix", {core::Value(issues)}));
  EXPECT_EQ(text_of(app->bar_right), tt(lang, "bar_check_done"));
  EXPECT_TRUE(shown(app->summary_lbl));
  EXPECT_TRUE(shown(app->save_btn.lock()->path()));
  EXPECT_EQ(app->report_summary_spec->key, "state_counts_hint");
  EXPECT_EQ(app->step_index, 2);
  pump(200);
  screenshot("results-after-check-" + lang);

  // The report equals the command line's.
  // The report names the paper by the path it was given: the window's is absolute.
  const std::string named = shell_quote(paper.string());
  ASSERT_EQ(cli("check " + named + " --out cli.md").status, 0);
  ASSERT_EQ(cli("check " + named + " --out cli_report.docx").status, 0);
  const std::string cli_md = tess::testing::read_file(dir.path / "cli.md");
  EXPECT_EQ(app->report_text, cli_md);

  // Fix: confirm the change list, name the copy.
  answers = {"yes", (dir.path / "window_fixed.docx").string()};
  calls.clear();
  primary()->on_click();
  ASSERT_EQ(app->phase, "fixed") << app->status_spec.text;
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(option(calls[0].options, "-title"), tt(lang, "msg_fix_confirm_title"));
  EXPECT_EQ(option(calls[0].options, "-message").rfind(tt(lang, "preview_header") + "\n  \u00B7 ", 0), 0u);
  EXPECT_EQ(calls[1].kind, "save");
  EXPECT_EQ(option(calls[1].options, "-initialfile"), "paper_fixed.docx");
  EXPECT_EQ(option(calls[1].options, "-initialdir"), dir.path.string());
  EXPECT_EQ(option(calls[2].options, "-message"),
            tt(lang, "msg_fix_done_before_file") + "\n" + (dir.path / "window_fixed.docx").string());
  EXPECT_EQ(app->last_output, (dir.path / "window_fixed.docx").string());
  EXPECT_EQ(primary()->text(), tt(lang, "btn_review"));
  EXPECT_EQ(text_of(app->status_lbl), tt(lang, "state_fixed"));
  EXPECT_EQ(app->step_index, 3);
  pump(200);
  screenshot("results-after-fix-" + lang);

  ASSERT_EQ(cli("fix " + named + " --out cli_fixed.docx").status, 0);
  EXPECT_EQ(package_entries(dir.path / "window_fixed.docx"), package_entries(dir.path / "cli_fixed.docx"));

  // Save report: Markdown (the report text ending in one line feed) and Word.
  answers = {(dir.path / "window.md").string()};
  app->save_btn.lock()->on_click();
  const std::string md = tess::testing::read_file(dir.path / "window.md");
  EXPECT_EQ(md, cli_md);
  EXPECT_TRUE(md.ends_with(")\n"));
  answers = {(dir.path / "window_report.DOCX").string()};
  app->save_report();
  EXPECT_EQ(package_entries(dir.path / "window_report.DOCX"), package_entries(dir.path / "cli_report.docx"));
  EXPECT_EQ(option(calls.back().options, "-title"), tt(lang, "save_report_done_title"));

  // Review changes opens the folder of the copy.
  std::vector<std::string> launched;
  platform::set_launcher([&](const std::vector<std::string>& argv) {
    launched = argv;
    return true;
  });
  primary()->on_click();
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[1], dir.path.string());

  EXPECT_EQ(tess::testing::stamp(paper), before);
}

TEST_P(Workflow, APaperTheReaderRefusesShowsTheErrorInline) {
  const std::string lang = GetParam();
  const fs::path paper = dir.path / "broken.docx";
  tess::testing::write_file(paper, "this is not a Word document");
  choose(paper);
  primary()->on_click();
  ASSERT_EQ(app->popups.size(), 1u);
  const auto buttons = dialog_buttons(app->popups.front());
  ASSERT_EQ(buttons.size(), 2u);
  click(buttons[0]);

  EXPECT_EQ(app->phase, "error");
  EXPECT_FALSE(app->busy);
  EXPECT_TRUE(calls.empty());  // no box
  const std::string title = tt(lang, "msg_read_error_title");
  EXPECT_EQ(app->status_spec.kind, "err");
  EXPECT_EQ(text_of(app->status_lbl).rfind(title + " \u2014 Cannot read the Word document: ", 0), 0u)
      << text_of(app->status_lbl);
  EXPECT_EQ(app->report_text.rfind(title + "\n\nCannot read the Word document: ", 0), 0u);
  // The summary shows the report (broken into lines by the Chinese rules where it holds Chinese).
  EXPECT_EQ(ui::window::wrapped_source(app->summary_lbl), app->report_text);
  EXPECT_EQ(text_of(app->bar_right), tt(lang, "bar_error"));
  EXPECT_EQ(primary()->text(), tt(lang, "btn_check"));
  EXPECT_FALSE(app->last_report);

  // A fix started on it fails the same way.
  app->run_fix();
  EXPECT_EQ(app->phase, "error");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(text_of(app->status_lbl).rfind(title + " \u2014 ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Languages, Workflow, ::testing::Values("en", "zh"));

const core::Value& entry(const core::Value& d, const char* key) {
  static const core::Value none;
  const core::Value* v = d.is_dict() ? d.as_dict().find(core::Value(key)) : nullptr;
  return v != nullptr ? *v : none;
}

using WorkflowEn = WindowRoad;

TESS_GCC_FALSE_UNINIT_BEGIN
TEST_F(WorkflowEn, EditedPageValuesAndEveryColumnCountReachTheCheckAndTheFix) {
  const fs::path paper = write_paper();
  auto& ip = tk_app();
  ip.set_var(app->source_mode, "src_manual");
  ip.set_var(app->spec_key, "");
  app->questionnaire_data = core::Value(core::Dict{{core::Value("columns"), core::Value(3)}});
  choose(paper);
  primary()->on_click();
  ASSERT_EQ(app->popups.size(), 1u);
  const std::string dialog = app->popups.front();

  // Twelve page entries, all unset here and so typed in the warning colour; the columns list shows
  // the three columns the questionnaire asks for.
  const auto entries = widgets_of_class(dialog, "Entry");
  ASSERT_EQ(entries.size(), 12u);
  EXPECT_EQ(ip.call({entries[0], "cget", "-foreground"}), std::string(theme::GOLD));
  const auto lists = widgets_of_class(dialog, "TCombobox");
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(ip.call({lists[0], "get"}), "3");
  EXPECT_EQ(ip.call({lists[1], "get"}), tt("en", "q_none"));
  ip.call({entries[0], "insert", 0, "1.5"});  // top margin
  ip.call({entries[4], "insert", 0, "abc"});  // body font: a text is taken as typed
  ip.call({entries[5], "insert", 0, "abc"});  // body size: no number, ignored
  ip.call({lists[1], "set", "A4"});
  click(dialog_buttons(dialog)[0]);
  ASSERT_EQ(app->phase, "results") << app->status_spec.text;

  const core::Value target = ui::engine_link::target_value(app->checked_target);
  EXPECT_EQ(entry(entry(target, "page"), "margin_top_in"), core::Value(1.5));
  EXPECT_EQ(entry(entry(target, "page"), "font_family"), core::Value("abc"));
  EXPECT_TRUE(entry(entry(target, "page"), "font_size_pt").is_none());
  EXPECT_EQ(entry(target, "columns"), core::Value(3));
  EXPECT_EQ(entry(target, "paper_size"), core::Value("A4"));
  EXPECT_EQ(entry(entry(target, "resolution"), "margin_top_in"), core::Value("user"));
  ASSERT_GT(app->last_issues.value_or(0), 0);

  // The fix acts on the confirmed target: the copy gets the edited margin, three columns and A4.
  answers = {"yes", (dir.path / "out.docx").string()};
  primary()->on_click();
  ASSERT_EQ(app->phase, "fixed") << app->status_spec.text;
  const std::string xml = *tess::testing::read_zip_entry_file(dir.path / "out.docx", "word/document.xml");
  EXPECT_NE(xml.find("w:top=\"2160\""), std::string::npos);
  EXPECT_NE(xml.find("w:num=\"3\""), std::string::npos);
  EXPECT_NE(xml.find("w:w=\"11906\""), std::string::npos);
}
TESS_GCC_FALSE_UNINIT_END

TEST_F(WorkflowEn, ErrorsBeforeTheDialogAreShownInline) {
  auto& ip = tk_app();
  // No paper, or a folder: the prompt in the error colour, no dialog.
  primary()->on_click();
  EXPECT_EQ(app->phase, "error");
  EXPECT_EQ(app->status_spec.kind, "err");
  EXPECT_EQ(app->status_spec.text, tt("en", "state_missing_paper"));
  ip.set_var(app->docx_path, dir.path.string());
  app->run();
  EXPECT_TRUE(app->popups.empty());
  EXPECT_EQ(app->status_spec.kind, "err");

  // A source that cannot be turned into a target fails the check in the window, not on stderr.
  const fs::path paper = write_paper();
  choose(paper);
  const fs::path form = dir.path / "empty.yaml";
  tess::testing::write_file(form, "");
  ip.set_var(app->source_mode, "src_ai");
  ip.set_var(app->spec_key, "");
  ip.set_var(app->ai_json, form.string());
  primary()->on_click();
  EXPECT_TRUE(app->popups.empty());
  EXPECT_EQ(app->phase, "error");
  EXPECT_EQ(app->status_spec.text, "Check failed \u2014 The AI config file is empty.");
  EXPECT_EQ(app->report_text, "Check failed\n\nThe AI config file is empty.");
  EXPECT_EQ(ip.call({app->bar_right, "cget", "-text"}), tt("en", "bar_error"));

  const fs::path school = dir.path / "school.docx";
  tess::testing::write_file(school, "not a package");
  ip.set_var(app->source_mode, "src_school");
  ip.set_var(app->school_template, school.string());
  app->run();
  EXPECT_TRUE(app->popups.empty());
  // Named as the school template, with its path: the paper is not the file that failed.
  EXPECT_EQ(app->status_spec.text.rfind(tt("en", "msg_template_read_error_title") + " \u2014 " +
                                            school.string() + ": Cannot read the Word document",
                                        0),
            0u)
      << app->status_spec.text;
  EXPECT_EQ(
      app->report_text.rfind(tt("en", "msg_template_read_error_title") + "\n\n" + school.string() + ": ", 0),
      0u);
  EXPECT_TRUE(calls.empty());

  // While a check or fix runs, nothing starts.
  app->busy = true;
  const std::string before = app->status_spec.text;
  app->run();
  app->run_fix();
  EXPECT_TRUE(app->popups.empty());
  EXPECT_EQ(app->status_spec.text, before);
  app->busy = false;
}

TEST_F(WorkflowEn, ADeclinedFixRestoresTheResultAndThePaperIsNeverAnOutput) {
  const fs::path paper = write_paper();
  const tess::testing::FileStamp before = tess::testing::stamp(paper);
  // Nothing to save before a check: a warning, no save dialog.
  app->save_report();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(option(calls[0].options, "-title"), tt("en", "save_no_report_title"));
  calls.clear();

  choose(paper);
  primary()->on_click();
  click(dialog_buttons(app->popups.front())[0]);
  ASSERT_EQ(app->phase, "results");
  const auto result_status = app->status_spec;
  const std::string markdown = app->report_text;

  for (const std::deque<std::string>& script :
       {std::deque<std::string>{"no"}, std::deque<std::string>{"yes", ""},
        std::deque<std::string>{"yes", paper.string()}}) {
    answers = script;
    primary()->on_click();
    EXPECT_EQ(app->phase, "results");
    EXPECT_FALSE(app->busy);
    EXPECT_EQ(app->status_spec.text, result_status.text);
    EXPECT_EQ(app->status_spec.kind, "warn");
    EXPECT_EQ(app->report_text, markdown);
    EXPECT_EQ(app->bar_state, "ok");
    EXPECT_EQ(primary()->text(), tt("en", "btn_fix_n", {core::Value(*app->last_issues)}));
  }
  EXPECT_EQ(option(calls.back().options, "-title"), tt("en", "msg_cannot_overwrite_title"));

  // Neither may the report be saved over the paper.
  calls.clear();
  answers = {paper.string()};
  app->save_report();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(option(calls[1].options, "-title"), tt("en", "msg_cannot_overwrite_title"));
  EXPECT_EQ(tess::testing::stamp(paper), before);
  EXPECT_FALSE(fs::exists(dir.path / "paper_fixed.docx"));
  // A report that cannot be written says so under its own title, not as a failed fix.
  calls.clear();
  answers = {(dir.path / "missing" / "report.md").string()};
  app->save_report();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(option(calls[1].options, "-title"), tt("en", "save_report_failed_title"));
  EXPECT_FALSE(fs::exists(dir.path / "missing"));

  // A language switch shows the result in the new language.
  app->set_lang("zh");
  EXPECT_EQ(tk_app().call({app->status_lbl, "cget", "-text"}),
            tt("zh", "state_issues", {core::Value(*app->last_issues)}));
  EXPECT_EQ(primary()->text(), tt("zh", "btn_fix_n", {core::Value(*app->last_issues)}));
  ASSERT_TRUE(app->report_summary_spec);
  EXPECT_EQ(tk_app().call({app->summary_lbl, "cget", "-text"}), app->render(*app->report_summary_spec));
  app->set_lang("en");

  // A copy that cannot be written: the error shows inline and the result of the check stays, so
  // the fix can be tried again and the report saved.
  answers = {"yes", (dir.path / "missing" / "paper_fixed.docx").string()};
  primary()->on_click();
  EXPECT_EQ(app->phase, "results");
  EXPECT_FALSE(app->busy);
  EXPECT_EQ(app->status_spec.kind, "err");
  EXPECT_EQ(app->status_spec.text.rfind(tt("en", "msg_fix_error_title") + " \u2014 ", 0), 0u)
      << app->status_spec.text;
  EXPECT_EQ(app->report_text, markdown);
  EXPECT_EQ(app->bar_state, "err");
  EXPECT_TRUE(app->last_report);
  EXPECT_TRUE(app->last_output.empty());
  EXPECT_EQ(primary()->text(), tt("en", "btn_fix_n", {core::Value(*app->last_issues)}));
  EXPECT_TRUE(shown(app->save_btn.lock()->path()));
  EXPECT_FALSE(fs::exists(dir.path / "missing"));

  // Another paper voids the result.
  const fs::path other = write_paper("other.docx");
  tk_app().set_var(app->docx_path, other.string());
  app->invalidate_results();
  app->sync_ui();
  EXPECT_EQ(app->phase, "ready");
  EXPECT_TRUE(app->checked_path.empty());
  EXPECT_FALSE(app->last_issues);
  EXPECT_TRUE(app->report_is_placeholder);
  EXPECT_FALSE(shown(app->save_btn.lock()->path()));
}

TEST_F(WorkflowEn, APaperThatNeedsNothingGetsNoCopyAndNoBox) {
  const fs::path paper = write_paper();
  ASSERT_EQ(cli("fix " + shell_quote(paper.string()) + " --out done.docx").status, 0);
  choose(dir.path / "done.docx");
  primary()->on_click();
  click(dialog_buttons(app->popups.front())[0]);
  ASSERT_EQ(app->phase, "results");
  // "No changes needed" only when nothing fails or warns any more; otherwise how many findings are left.
  const long long left = app->last_issues.value_or(0);
  const std::string said =
      left == 0 ? tt("en", "msg_no_change") : tt("en", "msg_manual_edits_left", {core::Value(left)});
  calls.clear();
  app->run_fix();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(app->phase, "results");
  EXPECT_EQ(app->last_issues, 0);
  EXPECT_EQ(app->status_spec.text, said);
  EXPECT_EQ(app->report_text, said);
  EXPECT_EQ(primary()->text(), tt("en", "btn_check"));
  EXPECT_FALSE(fs::exists(dir.path / "done_fixed.docx"));
  if (left != 0) {
    app->set_lang("zh");
    EXPECT_EQ(tk_app().call({app->status_lbl, "cget", "-text"}),
              tt("zh", "msg_manual_edits_left", {core::Value(left)}));
    app->set_lang("en");
  }
}

TEST_F(WorkflowEn, TheTemplateIsCopiedWhereTheUserSays) {
  answers = {(dir.path / "form.yaml").string()};
  app->export_template();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, "save");
  EXPECT_EQ(option(calls[0].options, "-initialfile"), "ai_questionnaire_template.yaml");
  EXPECT_EQ(tess::testing::read_file(dir.path / "form.yaml"), tess::testing::read_file(App::template_path()));
  EXPECT_EQ(option(calls[1].options, "-message"),
            tt("en", "export_done", {core::Value((dir.path / "form.yaml").string())}));
  // Cancelled: nothing written, no box.
  calls.clear();
  answers = {""};
  app->export_template();
  EXPECT_EQ(calls.size(), 1u);
  // A folder that does not exist: the error box with the system's message.
  calls.clear();
  answers = {(dir.path / "missing" / "form.yaml").string()};
  app->export_template();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(option(calls[1].options, "-title"), tt("en", "export_failed_title"));
  EXPECT_FALSE(fs::exists(dir.path / "missing"));
}

TEST(ReviewValues, ColumnsAndNumbersAsTheDialogShowsThem) {
  using window::columns_display_value;
  using window::columns_edit_value;
  const std::string none = "\u2014", one = "Single column", two = "Two columns";
  EXPECT_EQ(columns_display_value(core::Value(), none, one, two), none);
  EXPECT_EQ(columns_display_value(core::Value(2), none, one, two), two);
  EXPECT_EQ(columns_display_value(core::Value(2.0), none, one, two), two);
  EXPECT_EQ(columns_display_value(core::Value("2"), none, one, two), two);
  EXPECT_EQ(columns_display_value(core::Value(1), none, one, two), one);
  EXPECT_EQ(columns_display_value(core::Value(4), none, one, two), "4");
  EXPECT_EQ(columns_display_value(core::Value("two"), none, one, two), none);
  EXPECT_EQ(columns_edit_value(none, none, two), "");
  EXPECT_EQ(columns_edit_value(two, none, two), "2");
  EXPECT_EQ(columns_edit_value(one, none, two), "1");
  EXPECT_EQ(columns_edit_value("4", none, two), "4");

  EXPECT_EQ(window::num_txt(core::Value(), "pt", none), none);
  EXPECT_EQ(window::num_txt(core::Value(12.0), "pt", none), "12pt");
  EXPECT_EQ(window::num_txt(core::Value("12"), "pt", none), "12pt");
  EXPECT_EQ(window::num_txt(core::Value(0.333333333), "", none), "0.333333");
  EXPECT_EQ(window::num_txt(core::Value(2500000.0), "", none), "2.5e+06");
  EXPECT_EQ(window::page_value_text(core::Value(12.0)), "12.0");
  EXPECT_EQ(window::page_value_text(core::Value(12)), "12");
  EXPECT_EQ(window::page_value_text(core::Value()), "");
}

}  // namespace
}  // namespace tess::gui_test
