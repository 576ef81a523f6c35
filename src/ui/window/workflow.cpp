// Starting and running a check from the window: the primary button's check, the target built
// from the selected format source only, the check once the review dialog confirmed the target,
// and errors shown inline in the status line, the status bar and the report summary.

#include <chrono>
#include <cmath>

#include "core/files.hpp"
#include "core/unicode.hpp"
#include "ui/texts/strings.hpp"
#include "ui/widgets/progress_bar.hpp"
#include "ui/widgets/scroll_area.hpp"
#include "ui/window/app.hpp"
#include "ui/window/background_call.hpp"
#include "ui/window/input_rows.hpp"

namespace tess::ui::window {

namespace {

// The status line shows at most this many characters of an error's first line.
constexpr std::size_t STATUS_DETAIL_MAX = 150;

// While the engine works the window wakes this often: to paint, to move the bar and to see the end.
constexpr int WORK_TICK_MS = 50;
// The bar creeps from the running step towards the next one, never reaching it: nine tenths of the
// way after a long while, two thirds of that after this many seconds.
constexpr double CREEP_SECONDS = 4.0;
constexpr double CREEP_SHARE = 0.9;

core::Value text_or_none(const std::string& text) {
  return text.empty() ? core::Value() : core::Value(text);
}

}  // namespace

std::string App::title_for(const engine_link::EngineError& e, const char* read_title, const char* input_title,
                           const char* other_title) const {
  switch (e.failure()) {
    case engine_link::Failure::Read:
      return tr(read_title);
    case engine_link::Failure::Input:
      return tr(input_title);
    case engine_link::Failure::Other:
      break;
  }
  return tr(other_title);
}

bool App::refuse_missing_paper(std::string& path) {
  path = ip().get_var(docx_path);
  if (paper_present()) return false;
  // A file of another type is refused for what it is, never read.
  const char* why = !path.empty() && !is_docx_name(path) ? "st_paper_error" : "state_missing_paper";
  phase = "error";
  sync_ui();
  set_status(tr(why), "err", TextSpec{why, {}});
  return true;
}

void App::run() {
  if (refuse_while_busy()) return;
  // One review at a time: a click on the part of the button that the open review leaves in view
  // brings that review to the front.
  if (!review_win.empty() && ip().exists(review_win)) {
    ip().try_call({"raise", review_win});
    ip().try_call({"focus", review_win});
    return;
  }
  std::string path;
  if (refuse_missing_paper(path)) return;
  engine_link::Handle target;
  try {
    target = build_target();
  } catch (const engine_link::EngineError& e) {
    // A source that cannot be turned into a target is an error of this check like any other.
    if (!fail_template_read(e))
      fail(title_for(e, "msg_read_error_title", "msg_check_error_title", "msg_check_error_unexpected"),
           e.what());
    return;
  }
  confirm_dialog(target);
}

engine_link::Handle App::build_target() {
  auto& tcl = ip();
  const std::string source = tcl.get_var(source_mode);
  core::Dict sources;
  sources.set(core::Value("spec_key"), text_or_none(tcl.get_var(spec_key)));
  sources.set(core::Value("template"),
              source == "src_school" ? text_or_none(tcl.get_var(school_template)) : core::Value());
  sources.set(core::Value("ai"), source == "src_ai" ? text_or_none(tcl.get_var(ai_json)) : core::Value());
  const bool answers = questionnaire_data.is_dict() && !questionnaire_data.as_dict().empty();
  sources.set(core::Value("questionnaire"),
              source == "src_manual" && answers ? questionnaire_data : core::Value());
  sources.set(core::Value("reference_style"), text_or_none(tcl.get_var(school_ref_style)));
  return engine_link::build_target(core::Value(std::move(sources)));
}

void App::execute_check(const engine_link::Handle& target, const std::string& win) {
  if (refuse_while_busy()) return;
  const std::string path = ip().get_var(docx_path);
  if (!win.empty()) {
    try {
      close_one(win);
    } catch (const std::exception&) {
    }
  }
  phase = "ready";
  set_busy(true);
  set_status(tr("status_checking"), "run");
  set_bar("run");
  flush_frame();
  // The window may have been closed while the frame went out: nothing is left to check for.
  if (closing) return;
  try {
    // Filled by the engine's thread; shared, as a window closed meanwhile leaves it running.
    struct Result {
      engine_link::Handle report;
      engine_link::ReportView view;
    };
    auto result = std::make_shared<Result>();
    if (!run_engine_work([result, path, target] {
          const engine_link::Handle check = engine_link::run_check(path, target);
          result->report = engine_link::build_report(path, target, check);
          result->view = engine_link::report_view(result->report);
        }))
      return;
    turn_away_queued_input();
    if (closing) return;
    const engine_link::Handle report = result->report;
    const engine_link::ReportView& view = result->view;
    last_report = report;
    checked_target = target;
    const long long issues = issue_count(view.summary);
    last_issues = static_cast<int>(issues);
    checked_path = path;
    phase = "results";
    set_report(view.markdown, false, std::nullopt, summary_counts_spec(view.summary));
    if (issues == 0)
      set_status(tr("state_clean"), "ok", TextSpec{"state_clean", {}});
    else if (issues == 1)
      set_status(tr("state_issue_one"), "warn", TextSpec{"state_issue_one", {}});
    else
      set_status(tr("state_issues", {core::Value(issues)}), "warn",
                 TextSpec{"state_issues", {core::Value(issues)}});
    set_bar("ok");
  } catch (const engine_link::EngineError& e) {
    turn_away_queued_input();
    fail(title_for(e, "msg_read_error_title", "msg_check_error_title", "msg_check_error_unexpected"),
         e.what());
  } catch (const std::exception& e) {
    turn_away_queued_input();
    fail(tr("msg_check_error_unexpected"), e.what());
  }
  set_busy(false);
}

bool App::run_engine_work(std::function<void()> work) {
  const auto call = BackgroundCall::start(std::move(work));
  const auto started = std::chrono::steady_clock::now();
  const int step = step_index;
  // The tick only moves the bar: the window paints and answers from the loop below, and every
  // click that reaches a handler meanwhile meets the busy window.
  auto tick = std::make_shared<std::function<void()>>();
  *tick = guarded([call, started, step, weak = std::weak_ptr<std::function<void()>>(tick)](App& a) {
    if (call->done() || a.closing) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (auto bar = a.progress.lock()) try {
        bar->set_fraction((step + CREEP_SHARE * (1.0 - std::exp(-seconds / CREEP_SECONDS))) / 3.0);
      } catch (const std::exception&) {
      }
    if (auto next = weak.lock()) a.ip().after(WORK_TICK_MS, *next);
  });
  ip().after(WORK_TICK_MS, *tick);
  while (!call->done() && !closing) ip().do_one_event();
  if (closing) return false;
  call->rethrow();
  return true;
}

void App::turn_away_queued_input() {
  // Clicks and keys made while the engine held the event loop are still queued; handled now, while
  // the window is busy, they are refused instead of acting on the result that follows.
  if (busy && !closing) flush_frame();
}

bool App::fail_template_read(const engine_link::EngineError& e) {
  if (e.failure() != engine_link::Failure::Read) return false;
  std::string tpl;
  try {
    if (ip().get_var(source_mode) != "src_school") return false;
    tpl = ip().get_var(school_template);
  } catch (const std::exception&) {
    return false;
  }
  if (tpl.empty()) return false;
  // The document that cannot be read is the school template, not the paper: say which file.
  fail(tr("msg_template_read_error_title"), tpl + ": " + e.what());
  return true;
}

void App::fail(const std::string& title, const std::optional<std::string>& detail) {
  if (closing) return;
  phase = "error";
  const std::string d(core::py_strip(detail.value_or("")));
  if (!d.empty()) set_report(title + "\n\n" + d);
  set_busy(false);
  const auto lines = core::py_splitlines(d);
  std::string first = lines.empty() ? std::string() : lines.front();
  if (core::cp_len(first) > STATUS_DETAIL_MAX)
    first = core::cp_slice(first, 0, STATUS_DETAIL_MAX - 3) + "\u2026";
  set_status(first.empty() ? title : title + " \u2014 " + first, "err");
  set_bar("err");
  if (auto area = main_scroll.lock()) try {
      area->scroll_to_top();
    } catch (const std::exception&) {
    }
}

}  // namespace tess::ui::window
