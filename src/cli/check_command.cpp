#include "cli/check_command.hpp"

#include <nlohmann/json.hpp>

#include "cli/commands.hpp"
#include "cli/console.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/unicode.hpp"
#include "core/value_json.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/output_paths.hpp"
#include "engine/reader/read_docx.hpp"
#include "engine/report/json_report.hpp"
#include "engine/report/report.hpp"
#include "engine/targets/merge.hpp"

namespace tess::cli {

namespace {

// A questionnaire larger than this is not a questionnaire; the JSON reader refuses it.
constexpr std::size_t MAX_QUESTIONNAIRE_BYTES = 64u << 20;

bool ends_with_docx(const std::string& path) {
  return path.size() >= 5 && core::ascii_lower(path.substr(path.size() - 5)) == ".docx";
}

// A message line as valid UTF-8 (paths may carry other bytes).
void error_line(const std::string& text) {
  write_stderr(core::utf8_replace_invalid(text) + "\n");
}

}  // namespace

std::optional<std::string> effective_spec_key(const ParsedArgs& args) {
  if (args.spec) return args.spec;
  auto named = [](const std::optional<std::string>& path) { return path && !path->empty(); };
  if (named(args.template_path) || named(args.ai) || named(args.questionnaire)) return std::nullopt;
  return std::string("APA-Student");
}

engine::targets::TargetProfile build_target_from_args(const ParsedArgs& args) {
  engine::targets::TargetSources sources;
  sources.spec_key = effective_spec_key(args);
  sources.template_path = args.template_path;
  sources.ai_path = args.ai;
  if (args.questionnaire && !args.questionnaire->empty())
    sources.questionnaire =
        core::parse_json_text(core::read_file_bytes(*args.questionnaire, MAX_QUESTIONNAIRE_BYTES));
  // A school template is measured by the document reader; register it when start-up has not.
  if (!engine::targets::template_services().read_docx)
    engine::targets::template_services().read_docx = [](const std::string& path) {
      return engine::reader::read_docx(path);
    };
  return engine::targets::build_target(sources);
}

void write_json_stdout(const std::string& text) {
  // Console trouble (a full disk, a closed pipe) never fails a command: a fix is saved all the same, and a
  // report file named with --out is still written.
  write_stdout(text + "\n");
}

int cmd_check(const ParsedArgs& args) {
  init_console();
  const std::string docx = args.docx.value_or("");
  if (!core::is_regular_file(docx)) {
    error_line("Error: document not found: " + docx);
    return 2;
  }
  const std::string out = args.out.value_or("");
  // A report written over the paper would destroy it.
  if (!out.empty() && engine::fixer::same_file(out, docx)) {
    error_line("Error: output path points to the same file as the input (original is not overwritten).");
    return 2;
  }

  engine::targets::TargetProfile target;
  engine::checker::CheckResult result;
  try {
    target = build_target_from_args(args);
    result = engine::checker::run_check(docx, target);
  } catch (const engine::reader::DocxReadError& e) {
    error_line(std::string("Error: ") + e.what());
    return 2;
  } catch (const core::ValueError& e) {
    error_line(std::string("Error: failed to build target profile: ") + e.what());
    return 2;
  } catch (const core::FileNotFoundError& e) {
    error_line(std::string("Error: failed to build target profile: ") + e.what());
    return 2;
  } catch (const core::IsADirectoryError& e) {
    // A folder named as a source is an input mistake like a missing file.
    error_line(std::string("Error: failed to build target profile: ") + e.what());
    return 2;
  }

  if (args.json) {
    const std::string text =
        core::dump_json(engine::report::report_to_json(docx, target, result.profile, result.findings), 2);
    write_json_stdout(text);
    if (out.empty()) return 0;
    try {
      core::write_file_atomic(out, text);
    } catch (const core::OSError& e) {
      error_line("Error: cannot write " + out + ": " + e.what());
      return 2;
    }
    error_line("\nJSON report written to: " + out);
    return 0;
  }

  const engine::report::Report rep =
      engine::report::build_report(docx, target, result.profile, result.findings);
  write_stdout(rep.markdown + "\n");
  if (out.empty()) return 0;
  try {
    if (ends_with_docx(out))
      engine::report::build_docx_report(rep, out);
    else
      core::write_file_atomic(out, rep.markdown);
  } catch (const core::OSError& e) {
    error_line("Error: cannot write " + out + ": " + e.what());
    return 2;
  }
  write_stdout(core::utf8_replace_invalid("\nReport written to: " + out) + "\n");
  return 0;
}

}  // namespace tess::cli
