/*
 * Takes the command line from raw arguments to an exit code. A parser built afresh for each parse
 * yields either values or a finished outcome; an outcome is printed as it stands, while values are
 * copied into ParsedArgs and passed to one handler from the process-wide command table. The gui
 * handler is also the fallback when no command was given and the help cannot be shown. Handler
 * exceptions are not caught here.
 */
#include "cli/command_line.hpp"

#include <sys/stat.h>

#include "cli/commands.hpp"
#include "cli/console.hpp"
#include "cli/program.hpp"
#include "cli/version_info.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/unicode.hpp"
#include "engine/targets/spec_tables.hpp"

namespace tess::cli {

namespace {

// The built-in style keys, in their fixed order: the only values --spec accepts.
std::vector<std::string> spec_keys() {
  return {engine::targets::SPEC_ORDER.begin(), engine::targets::SPEC_ORDER.end()};
}

// The escapes are the three UTF-8 bytes of an em dash. A hex escape runs on through any hex
// digits, so the space after the last one is what ends it.
const char* const DESCRIPTION = "Tessaline Pro \xE2\x80\x94 offline thesis format checker & fixer";

// argparse names the program after the file it was started as.
std::string program_name() {
  // With "/opt/bin/tool" the last slash is at 8 and the name is "tool"; a path without a slash is
  // used whole, and one ending in a slash leaves nothing, so the fixed name steps in.
  std::string path = recorded_argv0();
  if (path.empty()) path = executable_path();
  const auto slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? "tessaline" : name;
}

// Shared by check and fix, so both fill the same destinations that to_args reads.
void add_source_options(ArgumentParser& p, const std::string& template_help) {
  // No parser default: without --spec the style depends on the other sources (effective_spec_key).
  p.add_option("--spec", "Citation style (default APA-Student)", spec_keys());
  p.add_option("--template", template_help);
  p.add_option("--ai", "AI-filled questionnaire config (YAML/JSON, optional)");
  p.add_option("--questionnaire", "Manually filled questionnaire JSON (optional)");
}

// Values are looked up by destination text, so renaming an option in build_parser means changing
// its key here too; the compiler will not notice a mismatch.
ParsedArgs to_args(const ParsedValues& v) {
  ParsedArgs a;
  a.cmd = v.command;
  a.docx = v.get("docx");
  a.spec = v.get("spec");
  a.template_path = v.get("template");
  a.ai = v.get("ai");
  a.questionnaire = v.get("questionnaire");
  a.out = v.get("out");
  a.json = v.flag("json");
  a.preview = v.flag("preview");
  return a;
}

// Needs args.cmd to be set, as it is dereferenced unchecked; cli_main deals with the unset case
// first. A name without an entry and an entry holding no function both end in ValueError.
int run_command(const CommandTable& table, const ParsedArgs& args) {
  const std::string& cmd = *args.cmd;
  const CommandHandler* handler = cmd == "gui"             ? &table.gui
                                  : cmd == "check"         ? &table.check
                                  : cmd == "fix"           ? &table.fix
                                  : cmd == "export-schema" ? &table.export_schema
                                  : cmd == "selfcheck"     ? &table.selfcheck
                                                           : nullptr;
  if (handler == nullptr || !*handler) throw core::ValueError("unknown command: " + cmd);
  return (*handler)(args);
}

}  // namespace

CommandTable& command_table() {
  // Built on the first call and shared afterwards. The initializers follow the field order of
  // CommandTable, and as all fields have one type, a swapped pair would still compile.
  static CommandTable table{cmd_gui, cmd_check, cmd_fix, cmd_export_schema, cmd_selfcheck};
  return table;
}

std::unique_ptr<ArgumentParser> build_parser() {
  auto parser = std::make_unique<ArgumentParser>(program_name(), DESCRIPTION);
  parser->add_version("-V", "--version", "Tessaline Pro " + app_version());

  parser->add_command("gui", "Launch the desktop GUI");

  // The reference points into a parser owned by the outer one, so it must not outlive it.
  auto& check = parser->add_command("check", "Run a format check from the command line");
  check.add_positional("docx", "Path to the Word document to check");
  add_source_options(check, "School template docx (optional; page layout follows the school)");
  check.add_option("--out", "Report output path (.md or .docx; .json when used with --json)");
  check.add_flag("--json", "Output structured results as JSON (for integration/automation)");

  auto& fix = parser->add_command("fix", "One-click fix (format only)");
  fix.add_positional("docx", "Path to the Word document to fix");
  add_source_options(fix, "School template docx (optional)");
  fix.add_option("--out", "Output path (default <name>_fixed.docx; auto-numbered if it already exists)");
  fix.add_flag("--preview", "Preview the changes only; do not write to disk");
  fix.add_flag("--json", "Output structured results as JSON (for integration/automation)");

  auto& export_schema = parser->add_command("export-schema", "Export the AI questionnaire template");
  // Named "out" so that the path lands in the same ParsedArgs field as --out of the other
  // commands.
  export_schema.add_positional("out", "Output YAML path");

  parser->add_command("selfcheck", "", /*hidden=*/true);
  return parser;
}

// Prints nothing and runs no handler. The temporary parser is gone after this first statement,
// which is fine because the result owns its strings.
std::variant<ParsedArgs, ParseOutcome> parse_command_line(const std::vector<std::string>& argv) {
  auto result = build_parser()->parse(argv);
  if (auto* outcome = std::get_if<ParseOutcome>(&result)) return *outcome;
  return to_args(std::get<ParsedValues>(result));
}

int cli_main(const std::vector<std::string>& argv) {
  init_console();
  // Kept in a variable because the help text may still be needed after parsing.
  const auto parser = build_parser();
  auto result = parser->parse(argv);
  if (const auto* outcome = std::get_if<ParseOutcome>(&result)) {
    if (!outcome->out.empty()) write_stdout(outcome->out);
    if (!outcome->err.empty()) write_stderr(outcome->err);
    return outcome->exit_code;
  }
  const ParsedArgs args = to_args(std::get<ParsedValues>(result));
  const CommandTable& table = command_table();
  if (!args.cmd) {
    // Without a command a console user gets the help; a process without streams gets the window.
    if (has_console() && write_stdout(parser->format_help())) return 0;
    // Also reached when a console exists but refused the help text.
    return table.gui(args);
  }
  return run_command(table, args);
}

std::string ai_template_path() {
  return program_dir() + "/src/data/ai_questionnaire_template.yaml";
}

int cmd_export_schema(const ParsedArgs& args) {
  const std::string source = ai_template_path();
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file is accepted, while a folder is
  // refused with exit code 2.
  if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    write_stderr("Error: built-in template file not found.\n");
    return 2;
  }
  const std::string out = args.out.value_or("");
  // The whole template is read before the output is touched, so exporting onto the shipped file
  // itself leaves it intact.
  const std::string text = core::read_text_file(source);
  core::write_file_atomic(out, text);
  write_stdout("AI questionnaire template exported to: " + out + "\n");
  return 0;
}

}  // namespace tess::cli
