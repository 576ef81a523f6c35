/*
 * Sorts a command line into option values, flags, positionals and a command, and returns either
 * these values or an exit code with text to print. The add_ methods describe what is accepted and
 * must run before parse(), which starts a State at the first token. There run() walks the tokens,
 * as_option() decides whether one is an option, and consume_option() takes it with its value. A
 * command hands the remaining tokens to a State of its own parser, which fills the same values and
 * extras. Usage errors, help and version leave the walk as exceptions that parse() catches.
 */
#include "cli/arg_parser.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/unicode.hpp"
#include "core/value.hpp"

namespace tess::cli {

namespace {

// A usage error raised inside the parser that detected it (its usage heads the message).
struct UsageError {
  // parse() casts this back to print the usage of the parser that failed, so an error after a
  // command shows that command's usage.
  const void* parser;
  std::string message;
};

// Help and version end the parse with output on standard output.
struct EarlyExit {
  std::string out;
};

std::string quoted_list(const std::vector<std::string>& items) {
  std::vector<std::string> q;
  q.reserve(items.size());
  for (const auto& item : items) q.push_back(core::py_repr_str(item));
  return core::join(q, ", ");
}

// "-12" or "-.5" / "-1.5": argparse reads these as values, not as options.
bool looks_like_negative_number(const std::string& s) {
  if (s.size() < 2 || s[0] != '-') return false;
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto dot = s.find('.');
  // "-.5" gives an empty whole part, which passes here because the fraction must then hold digits;
  // "-5." and "-1e3" are turned down.
  const std::string whole = s.substr(1, dot == std::string::npos ? std::string::npos : dot - 1);
  if (!std::all_of(whole.begin(), whole.end(), is_digit)) return false;
  if (dot == std::string::npos) return !whole.empty();
  const std::string frac = s.substr(dot + 1);
  return !frac.empty() && std::all_of(frac.begin(), frac.end(), is_digit);
}

std::string dest_of(const std::string& long_name) {
  // "--dry-run" becomes "dry_run", the key under which the value is stored. The name needs a
  // character other than a dash, or substr() throws.
  std::string dest = long_name.substr(long_name.find_first_not_of('-'));
  std::replace(dest.begin(), dest.end(), '-', '_');
  return dest;
}

}  // namespace

std::optional<std::string> ParsedValues::get(const std::string& dest) const {
  auto it = values.find(dest);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

bool ParsedValues::flag(const std::string& dest) const {
  auto it = flags.find(dest);
  return it != flags.end() && it->second;
}

ArgumentParser::ArgumentParser(std::string prog, std::string description)
    : prog_(std::move(prog)), description_(std::move(description)) {
  Argument help;
  help.kind = Kind::Help;
  help.dest = "help";
  help.option_strings = {"-h", "--help"};
  help.help = "show this help message and exit";
  arguments_.push_back(std::move(help));
}

void ArgumentParser::add_positional(const std::string& dest, const std::string& help) {
  Argument arg;
  arg.kind = Kind::Positional;
  arg.dest = dest;
  arg.help = help;
  arguments_.push_back(std::move(arg));
}

void ArgumentParser::add_option(const std::string& long_name, const std::string& help,
                                std::vector<std::string> choices, std::optional<std::string> default_value) {
  Argument arg;
  arg.kind = Kind::Value;
  arg.dest = dest_of(long_name);
  arg.option_strings = {long_name};
  arg.choices = std::move(choices);
  arg.default_value = std::move(default_value);
  arg.help = help;
  arguments_.push_back(std::move(arg));
}

void ArgumentParser::add_flag(const std::string& long_name, const std::string& help) {
  Argument arg;
  arg.kind = Kind::Flag;
  arg.dest = dest_of(long_name);
  arg.option_strings = {long_name};
  arg.help = help;
  arguments_.push_back(std::move(arg));
}

void ArgumentParser::add_version(const std::string& short_name, const std::string& long_name,
                                 const std::string& text) {
  Argument arg;
  arg.kind = Kind::Version;
  arg.dest = "version";
  arg.option_strings = {short_name, long_name};
  arg.help = "show program's version number and exit";
  arg.version_text = text;
  arguments_.push_back(std::move(arg));
}

ArgumentParser& ArgumentParser::add_command(const std::string& name, const std::string& help, bool hidden) {
  Command cmd;
  cmd.name = name;
  cmd.help = help;
  cmd.hidden = hidden;
  // The command's parser carries the full name, such as "tess check", so its usage and errors
  // start with it.
  cmd.parser = std::make_unique<ArgumentParser>(prog_ + " " + name);
  commands_.push_back(std::move(cmd));
  return *commands_.back().parser;
}

const ArgumentParser::Argument* ArgumentParser::find_option(const std::string& option_string) const {
  for (const auto& arg : arguments_) {
    for (const auto& s : arg.option_strings) {
      if (s == option_string) return &arg;
    }
  }
  return nullptr;
}

// The state of one parser's pass over its part of the command line.
class ArgumentParser::State {
 public:
  State(const ArgumentParser& parser, ParsedValues& ns, std::vector<std::string>& extras)
      : p_(parser), ns_(ns), extras_(extras) {}

  void run(const std::vector<std::string>& args, size_t begin);

 private:
  struct Match {
    const Argument* arg = nullptr;
    std::string option_string;
    // Text joined to the option in the same token. An empty string, as from "--style=", is a given
    // value, unlike no value at all.
    std::optional<std::string> explicit_value;
  };

  [[noreturn]] void error(const std::string& message) const { throw UsageError{&p_, message}; }
  static std::string name_of(const Argument& arg) {
    return arg.option_strings.empty() ? arg.dest : core::join(arg.option_strings, "/");
  }
  std::optional<Match> as_option(const std::string& token) const;
  bool is_option_like(const std::string& token) const;
  size_t consume_option(const Match& match, const std::vector<std::string>& args, size_t next);
  void store_value(const Argument& arg, const std::string& value);
  void take(const Argument& arg);

  const ArgumentParser& p_;
  ParsedValues& ns_;
  std::vector<std::string>& extras_;
};

// Mirrors argparse's classification: an exact option, `--opt=value`, a unique prefix, a short option
// with its value (or further short flags) attached; negative numbers and texts with blanks are
// positionals; anything else starting with '-' is an unknown option. Unknown options give a match
// without an argument.
std::optional<ArgumentParser::State::Match> ArgumentParser::State::as_option(const std::string& token) const {
  if (token.empty() || token[0] != '-') return std::nullopt;
  // An exact name wins first, so an option whose name begins another's is not ambiguous when
  // written in full.
  if (const Argument* arg = p_.find_option(token)) return Match{arg, token, std::nullopt};
  if (token.size() == 1) return std::nullopt;
  const auto eq = token.find('=');
  if (eq != std::string::npos) {
    if (const Argument* arg = p_.find_option(token.substr(0, eq))) {
      return Match{arg, token.substr(0, eq), token.substr(eq + 1)};
    }
  }

  std::vector<Match> matches;
  if (token.size() > 1 && token[1] == '-') {
    // A shortened "--sty=apa" is looked up as "--sty" with the value "apa". A bare "--" would
    // match every long option, so run() and consume_option() sort it out before coming here.
    const std::string prefix = token.substr(0, eq);
    std::optional<std::string> value;
    if (eq != std::string::npos) value = token.substr(eq + 1);
    for (const auto& arg : p_.arguments_) {
      for (const auto& s : arg.option_strings) {
        if (s.rfind(prefix, 0) == 0) matches.push_back(Match{&arg, s, value});
      }
    }
  } else {
    // "-ofile" is tried as "-o" with "file" attached, and also as the start of a longer name with
    // one dash.
    const std::string short_prefix = token.substr(0, 2);
    for (const auto& arg : p_.arguments_) {
      for (const auto& s : arg.option_strings) {
        if (s == short_prefix) {
          matches.push_back(Match{&arg, s, token.substr(2)});
        } else if (s.rfind(token, 0) == 0) {
          matches.push_back(Match{&arg, s, std::nullopt});
        }
      }
    }
  }
  if (matches.size() > 1) {
    std::vector<std::string> names;
    for (const auto& m : matches) names.push_back(m.option_string);
    error("ambiguous option: " + token + " could match " + core::join(names, ", "));
  }
  if (matches.size() == 1) return matches.front();
  // Reached only when no option matched, so a registered option that looks like a number wins over
  // this reading.
  if (looks_like_negative_number(token)) return std::nullopt;
  if (token.find(' ') != std::string::npos) return std::nullopt;
  return Match{nullptr, token, std::nullopt};
}

bool ArgumentParser::State::is_option_like(const std::string& token) const {
  try {
    return as_option(token).has_value();
  } catch (const UsageError&) {
    return true;  // an ambiguous option is still an option, not a value
  }
}

void ArgumentParser::State::store_value(const Argument& arg, const std::string& value) {
  if (!arg.choices.empty() && std::find(arg.choices.begin(), arg.choices.end(), value) == arg.choices.end()) {
    error("argument " + name_of(arg) + ": invalid choice: " + core::py_repr_str(value) + " (choose from " +
          quoted_list(arg.choices) + ")");
  }
  ns_.values[arg.dest] = value;
}

void ArgumentParser::State::take(const Argument& arg) {
  switch (arg.kind) {
    case Kind::Help:
      // Throwing ends the walk at once, so help works even where required arguments are missing.
      throw EarlyExit{p_.format_help()};
    case Kind::Version:
      throw EarlyExit{arg.version_text + "\n"};
    case Kind::Flag:
      ns_.flags[arg.dest] = true;
      break;
    default:
      break;
  }
}

// Returns the index of the first token after the option and its value.
size_t ArgumentParser::State::consume_option(const Match& match, const std::vector<std::string>& args,
                                             size_t next) {
  if (match.arg == nullptr) {
    extras_.push_back(args[next - 1]);
    return next;
  }
  const Argument* arg = match.arg;
  if (arg->kind == Kind::Value) {
    if (match.explicit_value) {
      store_value(*arg, *match.explicit_value);
      return next;
    }
    // A value that would read as an option has to be joined to its option in one token, as in
    // "--title=-x"; "-5" may stand alone.
    if (next >= args.size() || args[next] == "--" || is_option_like(args[next])) {
      error("argument " + name_of(*arg) + ": expected one argument");
    }
    store_value(*arg, args[next]);
    return next + 1;
  }

  // Options without a value. A short one may carry further short options in the same token
  // ("-hV"); every one of them is checked before any is acted on.
  std::vector<const Argument*> actions;
  std::string option_string = match.option_string;
  std::optional<std::string> rest = match.explicit_value;
  while (true) {
    if (!rest) {
      actions.push_back(arg);
      break;
    }
    // Only a dash with one character can carry more: "-hV" leaves "V", which is looked up as "-V".
    // A long flag with "=x" attached falls through to the error below.
    if (option_string.size() == 2 && option_string[1] != '-' && !rest->empty()) {
      actions.push_back(arg);
      const std::string following = std::string("-") + (*rest)[0];
      const Argument* next_arg = p_.find_option(following);
      if (next_arg == nullptr)
        error("argument " + name_of(*arg) + ": ignored explicit argument " + core::py_repr_str(*rest));
      if (next_arg->kind == Kind::Value) {
        // A value option inside a cluster takes the remaining characters as its value.
        for (const Argument* a : actions) take(*a);
        // With a flag "-v" and a value option "-o", "-vofile" stores "file"; a plain "-vo" takes
        // the next token through the call below, which goes no deeper because its option takes a
        // value.
        if (rest->size() > 1) {
          store_value(*next_arg, rest->substr(1));
          return next;
        }
        Match value_match{next_arg, following, std::nullopt};
        return consume_option(value_match, args, next);
      }
      arg = next_arg;
      option_string = following;
      rest = rest->size() > 1 ? std::optional<std::string>(rest->substr(1)) : std::nullopt;
      continue;
    }
    error("argument " + name_of(*arg) + ": ignored explicit argument " + core::py_repr_str(*rest));
  }
  // By now the whole token has been checked; an unknown character in it has thrown before any flag
  // was set.
  for (const Argument* a : actions) take(*a);
  return next;
}

void ArgumentParser::State::run(const std::vector<std::string>& args, size_t begin) {
  for (const auto& arg : p_.arguments_) {
    // Defaults go in first so that tokens overwrite them. A command's parser does the same in the
    // shared values, so a name used by both parsers has one entry.
    if (arg.kind == Kind::Value && arg.default_value) ns_.values[arg.dest] = *arg.default_value;
  }
  std::vector<const Argument*> positionals;
  for (const auto& arg : p_.arguments_) {
    if (arg.kind == Kind::Positional) positionals.push_back(&arg);
  }
  size_t next_positional = 0;
  bool options_ended = false;

  size_t i = begin;
  while (i < args.size()) {
    const std::string& token = args[i];
    // Only the first "--" is dropped, and it ends option reading for this parser alone; a
    // command's own State starts reading options afresh.
    if (!options_ended && token == "--") {
      options_ended = true;
      ++i;
      continue;
    }
    if (!options_ended) {
      if (auto match = as_option(token)) {
        i = consume_option(*match, args, i + 1);
        continue;
      }
    }
    // Positionals are filled in the order they were added, and all of them before a token can name
    // a command.
    if (next_positional < positionals.size()) {
      ns_.values[positionals[next_positional++]->dest] = token;
      ++i;
      continue;
    }
    if (p_.has_commands() && !ns_.command) {
      // Searches hidden commands too, while the message for a wrong name lists just the visible
      // ones.
      const auto it = std::find_if(p_.commands_.begin(), p_.commands_.end(),
                                   [&](const Command& c) { return c.name == token; });
      if (it == p_.commands_.end()) {
        error("argument cmd: invalid choice: " + core::py_repr_str(token) + " (choose from " +
              quoted_list(p_.visible_command_names()) + ")");
      }
      ns_.command = it->name;
      // Everything after the command belongs to the command's own parser.
      State sub(*it->parser, ns_, extras_);
      // The command's parser reads to the end of the tokens, so options of the outer parser have
      // to come before the command's name.
      sub.run(args, i + 1);
      break;
    }
    // Collected, not thrown, so parse() can name all the unknown tokens in one message.
    extras_.push_back(token);
    ++i;
  }

  std::vector<std::string> missing;
  // A command that was not given is not reported here; ns_.command stays empty and the caller has
  // to look.
  for (size_t k = next_positional; k < positionals.size(); ++k) missing.push_back(positionals[k]->dest);
  if (!missing.empty()) error("the following arguments are required: " + core::join(missing, ", "));
}

ParseResult ArgumentParser::parse(const std::vector<std::string>& args) const {
  ParsedValues ns;
  std::vector<std::string> extras;
  const ArgumentParser* failed = this;
  std::string message;
  try {
    State state(*this, ns, extras);
    state.run(args, 0);
    // Comes after run(), so a missing argument is reported ahead of unknown ones. Unknown ones
    // carry this parser's usage even when found after a command.
    if (extras.empty()) return ns;
    message = "unrecognized arguments: " + core::join(extras, " ");
  } catch (const EarlyExit& e) {
    return ParseOutcome{0, e.out, {}};
  } catch (const UsageError& e) {
    failed = static_cast<const ArgumentParser*>(e.parser);
    message = e.message;
  }
  // argparse also exits with 2 on a usage error. The last line reads like "tess check: error: ..."
  // under the usage of the same parser.
  return ParseOutcome{2, {}, failed->format_usage() + failed->prog_ + ": error: " + message + "\n"};
}

}  // namespace tess::cli
