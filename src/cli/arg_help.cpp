// The help and usage texts of ArgumentParser, laid out as argparse's formatter lays them out.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "cli/arg_parser.hpp"
#include "core/unicode.hpp"

namespace tess::cli {

namespace {

// argparse leaves help to start at most this far right.
constexpr int MAX_HELP_POSITION = 24;

// Display width in code points (our help texts hold no wide characters).
int text_length(const std::string& s) {
  return static_cast<int>(core::cp_len(s));
}

std::string spaces(int n) {
  // A negative count gives an empty string; cast to size_t unclamped, it would ask for a huge one.
  return std::string(static_cast<size_t>(std::max(n, 0)), ' ');
}

std::string pad_right(const std::string& s, int width) {
  return s + spaces(width - text_length(s));
}

// Greedy word wrap on white space, as textwrap does for our plain help texts.
std::vector<std::string> wrap(const std::string& text, int width) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      // A moved-from string has an unspecified value, so the clear() below is what makes it ready
      // for the next word.
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));

  std::vector<std::string> lines;
  std::string line;
  for (const auto& w : words) {
    // The 1 is the blank before the word. A word wider than the whole width is not split: it gets
    // a line of its own, and the test for an empty line keeps a blank line from going out before
    // it.
    if (!line.empty() && text_length(line) + 1 + text_length(w) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += line.empty() ? w : " " + w;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// argparse's formatter width: the terminal's columns (COLUMNS first) minus 2, 80 columns by default.
int help_width() {
  int columns = 0;
  if (const char* env = std::getenv("COLUMNS")) {
    char* end = nullptr;
    const long v = std::strtol(env, &end, 10);
    // Only a whole number from 1 to 9999 counts; "80x", "0" or an empty COLUMNS falls through to
    // the terminal's own width.
    if (end != env && *end == '\0' && v > 0 && v < 10000) columns = static_cast<int>(v);
  }
  if (columns == 0) {
    winsize ws{};
    // The query fails when standard output is a pipe or a file, which leaves the 80 columns below
    // and so a width of 78.
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) columns = ws.ws_col;
  }
  if (columns == 0) columns = 80;
  return columns - 2;
}

}  // namespace

std::vector<std::string> ArgumentParser::visible_command_names() const {
  std::vector<std::string> names;
  for (const auto& cmd : commands_) {
    // Leaving a command out here only hides it from the texts; the parser still accepts its name.
    if (!cmd.hidden) names.push_back(cmd.name);
  }
  return names;
}

std::string ArgumentParser::command_metavar() const {
  return core::concat({"{", core::join(visible_command_names(), ","), "}"});
}

std::string ArgumentParser::invocation(const Argument& arg) const {
  if (arg.kind == Kind::Positional) return arg.dest;
  if (arg.kind != Kind::Value) return core::join(arg.option_strings, ", ");
  // With the choices apa and mla, --style reads "--style {apa,mla}"; without choices it reads
  // "--style STYLE".
  const std::string metavar = arg.choices.empty() ? core::ascii_upper(arg.dest)
                                                  : core::concat({"{", core::join(arg.choices, ","), "}"});
  std::vector<std::string> parts;
  for (const auto& s : arg.option_strings) parts.push_back(s + " " + metavar);
  return core::join(parts, ", ");
}

std::string ArgumentParser::usage_part(const Argument& arg) const {
  if (arg.kind == Kind::Positional) return arg.dest;
  if (arg.kind != Kind::Value) return "[" + arg.option_strings.front() + "]";
  return core::concat({"[", invocation(arg), "]"});
}

// The result lacks the "usage: " heading, which the callers put in front, yet the widths here
// count its 7 columns.
std::string ArgumentParser::format_usage_body(int width) const {
  std::vector<std::string> opt_parts;
  std::vector<std::string> pos_parts;
  for (const auto& arg : arguments_) {
    (arg.kind == Kind::Positional ? pos_parts : opt_parts).push_back(usage_part(arg));
  }
  if (has_commands()) {
    pos_parts.push_back(command_metavar());
    pos_parts.push_back("...");
  }
  std::vector<std::string> all{prog_};
  all.insert(all.end(), opt_parts.begin(), opt_parts.end());
  all.insert(all.end(), pos_parts.begin(), pos_parts.end());
  const std::string one_line = core::join(all, " ");
  const std::string prefix = "usage: ";
  const int prefix_len = text_length(prefix);
  if (prefix_len + text_length(one_line) <= width) return one_line;

  // Wrap the way argparse does: parts are never split, continuation lines align after the program.
  auto get_lines = [&](const std::vector<std::string>& parts, const std::string& indent, bool with_prefix) {
    std::vector<std::string> lines;
    std::vector<std::string> line;
    const int indent_len = text_length(indent);
    // Starts one short because each part is counted with a blank before it, which the first part
    // on a line doesn't have. With the heading and a program "tess", the count goes from 6 to 11:
    // the 7 columns of "usage: " plus 4.
    int line_len = with_prefix ? prefix_len - 1 : indent_len - 1;
    for (const auto& part : parts) {
      if (line_len + 1 + text_length(part) > width && !line.empty()) {
        lines.push_back(indent + core::join(line, " "));
        line.clear();
        line_len = indent_len - 1;
      }
      line.push_back(part);
      line_len += text_length(part) + 1;
    }
    if (!line.empty()) lines.push_back(indent + core::join(line, " "));
    // The first line follows "usage: " directly and begins with the program name, so its indent
    // comes off again.
    if (with_prefix && !lines.empty()) lines.front() = lines.front().substr(indent.size());
    return lines;
  };

  std::vector<std::string> lines;
  // At a width of 78 the heading and program may take up to 58 columns; a longer name stands on a
  // line of its own, with the other parts below it, indented by 7.
  if (prefix_len + text_length(prog_) <= 0.75 * width) {
    const std::string indent = spaces(prefix_len + text_length(prog_) + 1);
    std::vector<std::string> first{prog_};
    if (!opt_parts.empty()) {
      first.insert(first.end(), opt_parts.begin(), opt_parts.end());
      lines = get_lines(first, indent, true);
      // Positionals start on a fresh line even where the last option line has room left.
      auto more = get_lines(pos_parts, indent, false);
      lines.insert(lines.end(), more.begin(), more.end());
    } else if (!pos_parts.empty()) {
      first.insert(first.end(), pos_parts.begin(), pos_parts.end());
      lines = get_lines(first, indent, true);
    } else {
      lines = {prog_};
    }
  } else {
    const std::string indent = spaces(prefix_len);
    std::vector<std::string> parts = opt_parts;
    parts.insert(parts.end(), pos_parts.begin(), pos_parts.end());
    lines = get_lines(parts, indent, false);
    // If all parts fit on one line under the program, they stay together; otherwise options and
    // positionals wrap as separate groups.
    if (lines.size() > 1) {
      lines = get_lines(opt_parts, indent, false);
      auto more = get_lines(pos_parts, indent, false);
      lines.insert(lines.end(), more.begin(), more.end());
    }
    lines.insert(lines.begin(), prog_);
  }
  return core::join(lines, "\n");
}

std::string ArgumentParser::format_usage() const {
  return "usage: " + format_usage_body(help_width()) + "\n";
}

std::string ArgumentParser::format_help() const {
  const int width = help_width();
  std::string text = "usage: " + format_usage_body(width) + "\n\n";
  if (!description_.empty()) text += core::join(wrap(description_, std::max(width, 11)), "\n") + "\n\n";

  // The help column depends on the longest invocation over both sections.
  int max_len = 0;
  for (const auto& arg : arguments_) max_len = std::max(max_len, text_length(invocation(arg)) + 2);
  if (has_commands()) {
    max_len = std::max(max_len, text_length(command_metavar()) + 2);
    for (const auto& name : visible_command_names()) max_len = std::max(max_len, text_length(name) + 4);
  }
  // With "-h, --help" as the longest entry, 10 columns plus an indent of 2 and a gap of 2 put the
  // help at column 14.
  const int help_position = std::min(max_len + 2, MAX_HELP_POSITION);
  const int help_columns = std::max(width - help_position, 11);

  auto item = [&](int indent, const std::string& header, const std::string& help) {
    // What is left for the entry after its indent and the two blanks before the help: with the
    // help at 24 and an indent of 2, entries up to 20 columns share the line with their help.
    const int action_width = help_position - indent - 2;
    std::string out = spaces(indent);
    if (help.empty()) return out + header + "\n";
    const auto lines = wrap(help, help_columns);
    if (text_length(header) <= action_width) {
      out += pad_right(header, action_width) + "  " + lines.front() + "\n";
    } else {
      out += header + "\n" + spaces(help_position) + lines.front() + "\n";
    }
    for (size_t i = 1; i < lines.size(); ++i) out += spaces(help_position) + lines[i] + "\n";
    return out;
  };

  std::string positionals;
  std::string options;
  for (const auto& arg : arguments_) {
    (arg.kind == Kind::Positional ? positionals : options) += item(2, invocation(arg), arg.help);
  }
  if (has_commands()) {
    positionals += item(2, command_metavar(), "");
    for (const auto& cmd : commands_) {
      if (!cmd.hidden) positionals += item(4, cmd.name, cmd.help);
    }
  }
  if (!positionals.empty()) text += "positional arguments:\n" + positionals + "\n";
  if (!options.empty()) text += "options:\n" + options + "\n";
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // Each section ends in a blank line; the loop above strips those, so the text closes with a
  // single line break.
  return text + "\n";
}

}  // namespace tess::cli
