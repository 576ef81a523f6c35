#pragma once
// A small command-line parser that behaves like Python's argparse for the shapes this program uses:
// long options with unambiguous prefixes, `--opt=value`, options before or after positionals, `--`,
// flags, choices, `-h/--help`, a version option and one level of sub-commands (one of them hidden).
// Help, usage and error texts follow argparse's layout. Parsing never ends the process: it returns
// either the parsed values or an outcome (exit code and texts for standard output and error).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tess::cli {

// What a parse ends with when it does not yield values: help, version or a usage error.
struct ParseOutcome {
  int exit_code = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// Parsed values by destination name. Options that take a value and were not given hold their
// default (when one was declared); flags hold "true" or are absent.
struct ParsedValues {
  std::optional<std::string> command;  // the sub-command's name, unset when none was given
  std::map<std::string, std::string> values;
  std::map<std::string, bool> flags;

  std::optional<std::string> get(const std::string& dest) const;
  bool flag(const std::string& dest) const;
};

using ParseResult = std::variant<ParsedValues, ParseOutcome>;

class ArgumentParser {
 public:
  explicit ArgumentParser(std::string prog, std::string description = {});
  ArgumentParser(const ArgumentParser&) = delete;
  ArgumentParser& operator=(const ArgumentParser&) = delete;

  // A required positional argument.
  void add_positional(const std::string& dest, const std::string& help);
  // `--name VALUE`; the destination is the name without dashes, '-' becoming '_'.
  void add_option(const std::string& long_name, const std::string& help,
                  std::vector<std::string> choices = {}, std::optional<std::string> default_value = {});
  // `--name`, false unless given.
  void add_flag(const std::string& long_name, const std::string& help);
  // `-V/--version`-style option that prints `text` to standard output and ends with 0.
  void add_version(const std::string& short_name, const std::string& long_name, const std::string& text);
  // A sub-command with its own parser. Hidden commands are accepted but left out of help and usage.
  ArgumentParser& add_command(const std::string& name, const std::string& help, bool hidden = false);

  ParseResult parse(const std::vector<std::string>& args) const;

  std::string format_usage() const;  // "usage: ...\n"
  std::string format_help() const;

  const std::string& prog() const { return prog_; }

 private:
  enum class Kind { Positional, Value, Flag, Help, Version };
  struct Argument {
    Kind kind = Kind::Positional;
    std::string dest;
    std::vector<std::string> option_strings;
    std::vector<std::string> choices;
    std::optional<std::string> default_value;
    std::string help;
    std::string version_text;
  };
  struct Command {
    std::string name;
    std::string help;
    bool hidden = false;
    std::unique_ptr<ArgumentParser> parser;
  };
  class State;

  const Argument* find_option(const std::string& option_string) const;
  std::vector<std::string> visible_command_names() const;
  std::string command_metavar() const;
  std::string invocation(const Argument& arg) const;
  std::string usage_part(const Argument& arg) const;
  std::string format_usage_body(int width) const;
  bool has_commands() const { return !commands_.empty(); }

  std::string prog_;
  std::string description_;
  std::vector<Argument> arguments_;  // in declaration order
  std::vector<Command> commands_;
};

}  // namespace tess::cli
