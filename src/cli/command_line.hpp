#pragma once
// The command-line entry: the parser of the program's commands, the dispatch to their handlers and
// the two commands owned here (`gui`, `export-schema`).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/arg_parser.hpp"

namespace tess::cli {

// The values of a parsed command line. Texts are unset when not given (`spec` too: its default depends on
// the other sources, see effective_spec_key); `export-schema` fills only `out`.
struct ParsedArgs {
  std::optional<std::string> cmd;  // unset when no command was given
  std::optional<std::string> docx;
  std::optional<std::string> spec;           // --spec
  std::optional<std::string> template_path;  // --template
  std::optional<std::string> ai;
  std::optional<std::string> questionnaire;
  std::optional<std::string> out;
  bool json = false;
  bool preview = false;
};

using CommandHandler = std::function<int(const ParsedArgs&)>;

// The handler of each command. Process-wide; it starts out with the real handlers, and tests may
// swap an entry for the time of a test.
struct CommandTable {
  CommandHandler gui;
  CommandHandler check;
  CommandHandler fix;
  CommandHandler export_schema;
  CommandHandler selfcheck;
};
CommandTable& command_table();

// A new parser of the whole command line; the version text is looked up now.
std::unique_ptr<ArgumentParser> build_parser();

// Parses `argv` (without the program path): the arguments, or the outcome of help, version or a
// usage error.
std::variant<ParsedArgs, ParseOutcome> parse_command_line(const std::vector<std::string>& argv);

// The command-line entry: parses `argv` (without the program path), runs the command and returns
// its exit code. Errors that a command does not report itself propagate to the caller.
int cli_main(const std::vector<std::string>& argv);

int cmd_gui(const ParsedArgs& args);
int cmd_export_schema(const ParsedArgs& args);

// The shipped AI questionnaire template beside the program.
std::string ai_template_path();

}  // namespace tess::cli
