// Saving the report of the last check (a Word document or Markdown, by the chosen name) and
// copying the shipped AI questionnaire template to a place the user picks. Neither ever writes
// over the paper, and both write through a temporary file, so a failed write leaves no torn file.

#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/paths.hpp"
#include "core/unicode.hpp"
#include "ui/platform/desktop.hpp"
#include "ui/texts/strings.hpp"
#include "ui/window/app.hpp"

namespace tess::ui::window {

namespace {

// A template larger than this is not the shipped template.
constexpr std::size_t MAX_TEMPLATE_BYTES = 16u << 20;

bool ends_with_docx(const std::string& path) {
  return path.size() >= 5 && core::ascii_lower(path.substr(path.size() - 5)) == ".docx";
}

// Line ends of any convention as line feeds.
std::string unix_line_ends(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

std::string App::template_path() {
  return core::py_join({core::program_dir(), "src", "data", "ai_questionnaire_template.yaml"});
}

bool App::refuse_paper_as_output(const std::string& out) {
  const std::string paper = ip().get_var(docx_path);
  bool same = false;
  try {
    same = !paper.empty() && engine_link::same_file(out, paper);
  } catch (const std::exception&) {
    same = false;
  }
  if (!same) return false;
  platform::message_box({"-parent", root, "-type", "ok", "-icon", "error", "-title",
                         tr("msg_cannot_overwrite_title"), "-message", tr("msg_cannot_overwrite")});
  return true;
}

// Both open a save dialog, so neither may start from a click queued while a check or fix runs.
void App::save_report() {
  if (refuse_while_busy()) return;
  // Only the report of a check exists to be saved; the guide shown before a result is no report.
  if (!last_report) {
    platform::message_box({"-parent", root, "-type", "ok", "-icon", "warning", "-title",
                           tr("save_no_report_title"), "-message", tr("save_no_report")});
    return;
  }
  const auto snap = snap_display();
  const std::string out = platform::ask_save_file(
      {"-parent", root, "-title", tr("save_report_dialog"), "-defaultextension", ".docx", "-filetypes",
       "{{Word document} {*.docx}} {Markdown {*.md}} {{All files} *}", "-initialfile",
       "format-check-report.docx"});
  if (out.empty() || refuse_paper_as_output(out)) {
    heal_display(snap);
    return;
  }
  try {
    if (ends_with_docx(out)) {
      engine_link::build_docx_report(last_report, out);
    } else {
      const std::string text(core::py_strip(engine_link::report_view(last_report).markdown));
      core::write_file_atomic(out, text + "\n");
    }
  } catch (const std::exception& e) {
    heal_display(snap);
    platform::message_box({"-parent", root, "-type", "ok", "-icon", "error", "-title",
                           tr("save_report_failed_title"), "-message", e.what()});
    return;
  }
  platform::message_box({"-parent", root, "-type", "ok", "-icon", "info", "-title",
                         tr("save_report_done_title"), "-message", tr("save_report_done") + "\n" + out});
  heal_display(snap);
}

void App::export_template() {
  if (refuse_while_busy()) return;
  const auto snap = snap_display();
  const std::string out = platform::ask_save_file({"-parent", root, "-defaultextension", ".yaml",
                                                   "-filetypes", "{YAML {*.yaml *.yml}} {{All files} *}",
                                                   "-initialfile", "ai_questionnaire_template.yaml"});
  if (out.empty() || refuse_paper_as_output(out)) {
    heal_display(snap);
    return;
  }
  try {
    // The template is read whole before anything is written: a missing template leaves the
    // destination untouched.
    const std::string text = unix_line_ends(core::read_file_bytes(template_path(), MAX_TEMPLATE_BYTES));
    core::check_utf8(text);
    core::write_file_atomic(out, text);
  } catch (const std::exception& e) {
    heal_display(snap);
    platform::message_box({"-parent", root, "-type", "ok", "-icon", "error", "-title",
                           tr("export_failed_title"), "-message", e.what()});
    return;
  }
  platform::message_box({"-parent", root, "-type", "ok", "-icon", "info", "-title", tr("export_done_title"),
                         "-message", tr("export_done", {core::Value(out)})});
  heal_display(snap);
}

}  // namespace tess::ui::window
