// Running a fix from the window: the document is checked again, the change list shown for
// confirmation, the output path asked for (never the paper itself) and the corrected copy
// written; afterwards the primary button opens the folder of the copy.

#include "core/files.hpp"
#include "core/paths.hpp"
#include "ui/platform/desktop.hpp"
#include "ui/texts/strings.hpp"
#include "ui/window/app.hpp"

namespace tess::ui::window {

namespace {

// The file name a save dialog proposes for the corrected copy: the input's name without its last
// extension, then "_fixed.docx".
std::string proposed_fixed_name(const std::string& input) {
  const auto [base, ext] = core::py_splitext(core::py_basename(input));
  return base + "_fixed.docx";
}

}  // namespace

App::ResultsDisplay App::results_display() const {
  return ResultsDisplay{phase,          status_spec,        bar_state, report_text, report_is_placeholder,
                        report_summary, report_summary_spec};
}

void App::restore_results_display(const ResultsDisplay& d) {
  phase = d.phase;
  if (d.summary_spec)
    set_report(d.report_text, d.report_is_placeholder, std::nullopt, d.summary_spec);
  else
    set_report(d.report_text, d.report_is_placeholder, d.summary);
  const std::string text = d.status.spec ? render(*d.status.spec) : d.status.text;
  set_status(text, d.status.kind, d.status.spec);
  set_bar(d.bar_state);
  sync_ui();
}

void App::run_fix() {
  if (refuse_while_busy()) return;
  std::string path;
  if (refuse_missing_paper(path)) return;

  // What the results card showed, for when the user turns the fix down.
  const ResultsDisplay before = results_display();
  phase = "fixing";
  set_busy(true);
  set_status(tr("status_fixing"), "run");
  set_bar("run", "bar_fixing");
  flush_frame();
  if (closing) return;

  engine_link::Handle target;
  std::vector<std::string> changes;
  bool stop = false;
  bool reading_sources = true;
  try {
    // The fix acts on the target the user confirmed for the check that found the issues.
    target = checked_target && checked_path == path ? checked_target : build_target();
    reading_sources = false;
    fix_check.reset();
    // Filled by the engine's thread; shared, as a window closed meanwhile leaves it running.
    struct Preview {
      engine_link::Handle check;
      std::vector<std::string> changes;
      long long left = 0;
    };
    auto preview = std::make_shared<Preview>();
    if (!run_engine_work([preview, path, target, lang = lang] {
          preview->check = engine_link::run_check(path, target);
          preview->changes = engine_link::compute_changes(preview->check, target, lang);
          // "No changes needed" only when nothing fails or warns any more; otherwise how many findings
          // are left for a manual edit.
          if (preview->changes.empty())
            preview->left = issue_count(
                engine_link::report_view(engine_link::build_report(path, target, preview->check)).summary);
        }))
      return;
    fix_check = preview->check;
    changes = preview->changes;
    if (changes.empty()) {
      const long long left = preview->left;
      const TextSpec said =
          left == 0 ? TextSpec{"msg_no_change", {}} : TextSpec{"msg_manual_edits_left", {core::Value(left)}};
      phase = "results";
      last_issues = 0;
      set_report(render(said), false, std::nullopt, said);
      set_status(render(said), left == 0 ? "ok" : "warn", said);
      set_bar("ok");
      stop = true;
    } else {
      std::string preview = tr("preview_header");
      for (const auto& c : changes) preview += "\n  \u00B7 " + c;
      set_report(preview, false, std::nullopt,
                 TextSpec{"report_summary_fix", {core::Value(static_cast<long long>(changes.size()))}});
    }
  } catch (const engine_link::EngineError& e) {
    if (!(reading_sources && fail_template_read(e)))
      fail(title_for(e, "msg_read_error_title", "msg_fix_preview_error_title", "msg_fix_error_unexpected"),
           e.what());
    stop = true;
  } catch (const std::exception& e) {
    fail(tr("msg_fix_error_unexpected"), e.what());
    stop = true;
  }
  if (stop || closing) {
    set_busy(false);
    return;
  }

  // The window stays busy until the copy is written or the fix turned down: a click made while
  // the preview computed (clearing or replacing the paper, the language link, a second click on
  // the button) must not change what the confirmation speaks of.
  flush_frame();  // the preview's summary shows; clicks that waited meet the busy window
  if (closing) return;
  const auto snap = snap_display();
  const std::string preview = report_text;
  const std::string answer = platform::list_message_box({"-parent", root, "-type", "yesno", "-icon",
                                                         "question", "-title", tr("msg_fix_confirm_title"),
                                                         "-message", preview + tr("msg_fix_confirm_body")});
  if (closing) return;
  auto decline = [&] {
    heal_display(snap);
    busy = false;
    restore_results_display(before);
    flush_frame();
  };
  if (answer != "yes") return decline();

  const std::string folder = core::py_dirname(path);
  std::vector<std::string> options = {"-parent",
                                      root,
                                      "-title",
                                      tr("msg_fix_pick_output"),
                                      "-defaultextension",
                                      ".docx",
                                      "-filetypes",
                                      "{Word {*.docx}}",
                                      "-initialfile",
                                      proposed_fixed_name(path)};
  if (!folder.empty()) {
    options.emplace_back("-initialdir");
    options.push_back(folder);
  }
  const std::string out = platform::ask_save_file(options);
  if (closing) return;
  if (out.empty()) return decline();
  if (engine_link::same_file(out, path)) {
    platform::message_box({"-parent", root, "-type", "ok", "-icon", "error", "-title",
                           tr("msg_cannot_overwrite_title"), "-message", tr("msg_cannot_overwrite")});
    return decline();
  }

  bool written = false;
  try {
    if (!run_engine_work(
            [path, out, target, check = fix_check] { engine_link::fix_docx(path, out, target, check); }))
      return;
    turn_away_queued_input();
    if (closing) return;
    last_output = out;
    phase = "fixed";
    written = true;
  } catch (const engine_link::EngineError& e) {
    heal_display(snap);
    fail(title_for(e, "msg_read_error_title", "msg_fix_error_title", "msg_fix_error_title"), e.what());
  } catch (const std::exception& e) {
    heal_display(snap);
    fail(tr("msg_fix_error_title"), e.what());
  }
  if (!written) {
    // The check still holds: its result stays on the card (the fix can be tried again, the report
    // saved), with the write's error in the status line.
    const StatusLine error = status_spec;
    restore_results_display(before);
    set_status(error.text, error.kind, error.spec);
    set_bar("err");
    set_busy(false);
    return;
  }
  set_status(tr("state_fixed"), "ok", TextSpec{"state_fixed", {}});
  // The preview's "confirm in the dialog" and the bar's "check complete" are over.
  set_report(report_text, false, std::string());
  set_bar("ok", "bar_idle");
  set_busy(false);
  if (closing) return;
  platform::message_box({"-parent", root, "-type", "ok", "-icon", "info", "-title", tr("msg_fix_done_title"),
                         "-message", tr("msg_fix_done_before_file") + "\n" + out});
  heal_display(snap);
}

void App::review_changes() {
  if (refuse_while_busy()) return;
  const std::string out = last_output;
  bool copy_exists = false;
  try {
    if (!out.empty() && core::is_regular_file(out)) {
      copy_exists = true;
      // An opener that starts but gives up, however late, counts as none.
      if (platform::open_folder(core::py_dirname(core::py_abspath(out)),
                                guarded([out](App& a) { a.show_copy_folder(out); }))) {
        set_status(tr("state_fixed"), "ok");
        return;
      }
    }
  } catch (const std::exception&) {
  }
  if (copy_exists) return show_copy_folder(out);
  save_report();
}

void App::show_copy_folder(const std::string& out) {
  if (closing) return;
  // An opener that fails while a check or fix runs is told of once the run is over.
  if (busy) {
    ip().after(200, guarded([out](App& a) { a.show_copy_folder(out); }), root);
    return;
  }
  // Without a desktop opener the user still needs to know where the copy went.
  const auto snap = snap_display();
  platform::message_box({"-parent", root, "-type", "ok", "-icon", "info", "-title",
                         tr("msg_open_folder_failed_title"), "-message",
                         tr("msg_open_folder_failed", {core::Value(out)})});
  heal_display(snap);
}

}  // namespace tess::ui::window
