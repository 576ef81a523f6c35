/*
 * Pins down the command-line parser and the dispatch that follows it. Parsing yields either the
 * parsed values or an outcome with an exit code and texts for the two output streams, and the
 * fixture has one helper for each, which fails the test when the other kind comes back. Accepted
 * lines are compared as one-line summaries, while help and error texts are largely compared
 * literally, so the environment that shapes them is fixed before each test. The last tests replace
 * the entries of the command table and call the main function, to see which handler runs and what
 * it returns.
 */
#include "cli/command_line.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/console.hpp"
#include "cli/program.hpp"

namespace tess::cli {
namespace {

using Args = std::vector<std::string>;

// Fixes the terminal width, the program name and the version variable for each test. The expected
// help texts are wrapped for 80 columns and start with "tessaline", the last part of the recorded
// path, so other values would break the literal comparisons.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // Help layout depends on the width; the program name on the recorded command line.
    ::setenv("COLUMNS", "80", 1);
    ::unsetenv("KZV_VERSION");
    set_recorded_argv({"/opt/tessaline/tessaline"});
  }
  void TearDown() override { ::unsetenv("COLUMNS"); }

  // For lines that end in the parser itself: help, version or a usage error. ADD_FAILURE with an
  // empty result is used because a function returning a value cannot contain an ASSERT.
  static ParseOutcome outcome(const Args& argv) {
    auto result = parse_command_line(argv);
    if (auto* o = std::get_if<ParseOutcome>(&result)) return *o;
    ADD_FAILURE() << "parsed without an outcome";
    return {};
  }
  // The counterpart for lines that should parse; the unexpected error text goes into the failure
  // message.
  static ParsedArgs parsed(const Args& argv) {
    auto result = parse_command_line(argv);
    if (auto* a = std::get_if<ParsedArgs>(&result)) return *a;
    ADD_FAILURE() << "unexpected outcome: " << std::get<ParseOutcome>(result).err;
    return {};
  }
};

// The parsed values in one line: cmd|docx|spec|template|ai|questionnaire|out|json|preview ("-" = unset).
std::string summary(const ParsedArgs& a) {
  // Keeps an unset option ("-") apart from one set to an empty text: "--out=" leaves nothing
  // between the bars, as in "check|-odd.docx|-|-|-|-|||".
  auto opt = [](const std::optional<std::string>& v) { return v ? *v : std::string("-"); };
  return opt(a.cmd) + "|" + opt(a.docx) + "|" + opt(a.spec) + "|" + opt(a.template_path) + "|" + opt(a.ai) +
         "|" + opt(a.questionnaire) + "|" + opt(a.out) + "|" + (a.json ? "json" : "") + "|" +
         (a.preview ? "preview" : "");
}

TEST_F(CommandLine, AcceptedCommandLines) {
  // Each row pairs the arguments with the expected summary. For export-schema the positional path
  // lands in the out field, the same one that --out fills for check and fix.
  const std::vector<std::pair<Args, std::string>> cases = {
      {{"check", "a.docx"}, "check|a.docx|-|-|-|-|-||"},
      {{"check", "--spec", "IEEE-Journal", "a.docx"}, "check|a.docx|IEEE-Journal|-|-|-|-||"},
      {{"check", "a.docx", "--spec=MLA", "--json"}, "check|a.docx|MLA|-|-|-|-|json|"},
      // Unambiguous prefixes of long options, with and without '='.
      {{"check", "a.docx", "--sp", "Other", "--j", "--o=r.md"}, "check|a.docx|Other|-|-|-|r.md|json|"},
      {{"fix", "--pre", "a.docx", "--q", "q.json", "--a", "f.yaml", "--t", "s.docx"},
       "fix|a.docx|-|s.docx|f.yaml|q.json|-||preview"},
      // Repeated options: the last wins.
      {{"fix", "a.docx", "--out", "1.docx", "--out", "2.docx", "--spec", "MLA", "--spec", "Other"},
       "fix|a.docx|Other|-|-|-|2.docx||"},
      // After "--" everything is positional; an empty value after '=' is a value.
      {{"check", "--out=", "--", "-odd.docx"}, "check|-odd.docx|-|-|-|-|||"},
      // Negative-number-like texts are values.
      {{"check", "-1", "--out", "-2"}, "check|-1|-|-|-|-|-2||"},
      {{"export-schema", "schema.yaml"}, "export-schema|-|-|-|-|-|schema.yaml||"},
      {{"gui"}, "gui|-|-|-|-|-|-||"},
      {{"selfcheck"}, "selfcheck|-|-|-|-|-|-||"},
      {{}, "-|-|-|-|-|-|-||"},
  };
  for (const auto& [argv, expected] : cases) {
    // The arguments are printed on failure, since the summary alone does not show which row went
    // wrong.
    EXPECT_EQ(summary(parsed(argv)), expected) << ::testing::PrintToString(argv);
  }
}

TEST_F(CommandLine, UsageErrorsExitTwoWithTheUsageOfTheParserThatFailed) {
  const std::string check_error = "tessaline check: error: ";
  const std::string top_error = "tessaline: error: ";
  struct Case {
    Args argv;
    std::string message;  // the whole last line
  };
  // The prefix of a message shows which parser reports it. A bad value or a missing argument is
  // reported by the command's own parser, while leftover arguments such as b.docx are handed back
  // and reported by the top level. With "--spec MLA" the top level takes MLA for the command name;
  // "--spec=MLA" is a single token, so only the unrecognized option remains.
  const std::vector<Case> cases = {
      {{"check", "a.docx", "--spec", "APA"},
       check_error + "argument --spec: invalid choice: 'APA' (choose from 'APA-Student', 'APA-Professional', "
                     "'MLA', 'IEEE-Conference', 'IEEE-Journal', 'Other')"},
      {{"fix", "a.docx", "--spec", "mla"},
       "tessaline fix: error: argument --spec: invalid choice: 'mla' (choose "
       "from 'APA-Student', 'APA-Professional', 'MLA', 'IEEE-Conference', "
       "'IEEE-Journal', 'Other')"},
      // --spec belongs to the commands, not to the top level.
      {{"--spec", "MLA"},
       top_error + "argument cmd: invalid choice: 'MLA' (choose from 'gui', 'check', 'fix', "
                   "'export-schema')"},
      {{"--spec=MLA"}, top_error + "unrecognized arguments: --spec=MLA"},
      {{"check", "a.docx", "--json=1"}, check_error + "argument --json: ignored explicit argument '1'"},
      {{"check"}, check_error + "the following arguments are required: docx"},
      {{"export-schema"}, "tessaline export-schema: error: the following arguments are required: out"},
      {{"check", "a.docx", "b.docx"}, top_error + "unrecognized arguments: b.docx"},
      {{"check", "a.docx", "--bogus", "x"}, top_error + "unrecognized arguments: --bogus x"},
      // Top-level options are not options of the commands.
      {{"check", "a.docx", "-V"}, top_error + "unrecognized arguments: -V"},
      {{"check", "a.docx", "--spec"}, check_error + "argument --spec: expected one argument"},
      {{"check", "a.docx", "--out", "--json"}, check_error + "argument --out: expected one argument"},
      {{"gui", "extra"}, top_error + "unrecognized arguments: extra"},
      {{"-Vx"}, top_error + "argument -V/--version: ignored explicit argument 'x'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.argv));
    const ParseOutcome o = outcome(c.argv);
    EXPECT_EQ(o.exit_code, 2);
    EXPECT_EQ(o.out, "");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    ASSERT_EQ(o.err.rfind("usage: tessaline", 0), 0u) << o.err;
    // The line break in front of the message makes it start a line of its own, after the usage.
    EXPECT_NE(o.err.find("\n" + c.message + "\n"), std::string::npos) << o.err;
    // Exactly one line break may follow the message: if it starts at 100 and is 40 characters
    // long, the text must have 141.
    EXPECT_EQ(o.err.size(), o.err.find(c.message) + c.message.size() + 1) << "the message ends the text";
  }
  // The usage line is the failing command's own.
  EXPECT_EQ(outcome({"check"}).err.rfind("usage: tessaline check [-h]\n", 0), 0u);
  // An unknown command fails before any command parser is chosen, so the general usage appears.
  EXPECT_EQ(outcome({"bogus"}).err.rfind("usage: tessaline [-h] [-V] {gui,check,fix,export-schema} ...\n", 0),
            0u);
}

TEST_F(CommandLine, TopLevelHelpAndVersion) {
  const std::string help =
      "usage: tessaline [-h] [-V] {gui,check,fix,export-schema} ...\n"
      "\n"
      "Tessaline Pro \xE2\x80\x94 offline thesis format checker & fixer\n"
      "\n"
      "positional arguments:\n"
      "  {gui,check,fix,export-schema}\n"
      "    gui                 Launch the desktop GUI\n"
      "    check               Run a format check from the command line\n"
      "    fix                 One-click fix (format only)\n"
      "    export-schema       Export the AI questionnaire template\n"
      "\n"
      "options:\n"
      "  -h, --help            show this help message and exit\n"
      "  -V, --version         show program's version number and exit\n";
  // Covers the short form, the long form, a prefix and a cluster. In "-hV" the h is handled first
  // and ends the parse, so the help is printed and not the version.
  for (const Args& argv : {Args{"-h"}, Args{"--help"}, Args{"--he"}, Args{"-hV"}}) {
    const ParseOutcome o = outcome(argv);
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_EQ(o.out, help);
    EXPECT_EQ(o.err, "");
  }
  // The parser's own help must equal what the option prints, so the two ways of getting it cannot
  // drift apart.
  EXPECT_EQ(build_parser()->format_help(), help);

  ::setenv("KZV_VERSION", "  3.1.4 ", 1);
  // The blanks around the value in the environment must not reach the output. In the last case -V
  // ends the parse before check can complain about its missing document.
  for (const Args& argv : {Args{"-V"}, Args{"--version"}, Args{"--vers"}, Args{"-V", "check"}}) {
    const ParseOutcome o = outcome(argv);
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_EQ(o.out, "Tessaline Pro 3.1.4\n");
  }
  ::unsetenv("KZV_VERSION");
}

TEST_F(CommandLine, CommandHelpShowsEveryArgumentWithItsText) {
  const ParseOutcome check = outcome({"check", "a.docx", "-h"});
  EXPECT_EQ(check.exit_code, 0);
  // The entire text is compared, so wrapping and columns count as well. An entry too long for the
  // left column, such as the one for --questionnaire, puts its description on the next line.
  EXPECT_EQ(check.out,
            "usage: tessaline check [-h]\n"
            "                       [--spec "
            "{APA-Student,APA-Professional,MLA,IEEE-Conference,IEEE-Journal,Other}]\n"
            "                       [--template TEMPLATE] [--ai AI]\n"
            "                       [--questionnaire QUESTIONNAIRE] [--out OUT] [--json]\n"
            "                       docx\n"
            "\n"
            "positional arguments:\n"
            "  docx                  Path to the Word document to check\n"
            "\n"
            "options:\n"
            "  -h, --help            show this help message and exit\n"
            "  --spec {APA-Student,APA-Professional,MLA,IEEE-Conference,IEEE-Journal,Other}\n"
            "                        Citation style (default APA-Student)\n"
            "  --template TEMPLATE   School template docx (optional; page layout follows\n"
            "                        the school)\n"
            "  --ai AI               AI-filled questionnaire config (YAML/JSON, optional)\n"
            "  --questionnaire QUESTIONNAIRE\n"
            "                        Manually filled questionnaire JSON (optional)\n"
            "  --out OUT             Report output path (.md or .docx; .json when used with\n"
            "                        --json)\n"
            "  --json                Output structured results as JSON (for\n"
            "                        integration/automation)\n");

  const std::string fix = outcome({"fix", "--help"}).out;
  // Only the parts that differ from check are looked for. The line break after "(optional)"
  // matters: check's text for the same option goes on at that point.
  for (const char* text : {"Path to the Word document to fix", "School template docx (optional)\n",
                           "Output path (default <name>_fixed.docx; auto-numbered\n                        "
                           "if it already exists)\n",
                           "Preview the changes only; do not write to disk", "[--out OUT] [--preview]\n"}) {
    EXPECT_NE(fix.find(text), std::string::npos) << text;
  }

  // The description column follows the longest entry: two blanks, the ten characters of "-h,
  // --help" and two more put it at column 14 here, not at 24 as in the longer helps.
  EXPECT_EQ(outcome({"export-schema", "-h"}).out,
            "usage: tessaline export-schema [-h] out\n"
            "\n"
            "positional arguments:\n"
            "  out         Output YAML path\n"
            "\n"
            "options:\n"
            "  -h, --help  show this help message and exit\n");
}

TEST_F(CommandLine, HiddenSelfcheckNeverShows) {
  // Three places could give the name away: the help, the list of choices after an unknown command,
  // and the usage above an error. The command itself still parses and has its own help.
  for (const Args& argv : {Args{"-h"}, Args{"bogus"}, Args{"--spec=x"}}) {
    const ParseOutcome o = outcome(argv);
    EXPECT_EQ((o.out + o.err).find("selfcheck"), std::string::npos);
  }
  EXPECT_EQ(outcome({"selfcheck", "-h"}).out,
            "usage: tessaline selfcheck [-h]\n\noptions:\n  -h, --help  show this help message and exit\n");
}

TEST_F(CommandLine, AmbiguousPrefixIsAUsageError) {
  // A small parser of its own is used here, with two options that share the start "--pre".
  ArgumentParser p("prog");
  p.add_flag("--preview", "");
  p.add_option("--prefix", "");
  const auto result = p.parse({"--pre"});
  // Has to stop the test on failure, because std::get on the wrong alternative would throw.
  ASSERT_TRUE(std::holds_alternative<ParseOutcome>(result));
  const auto& o = std::get<ParseOutcome>(result);
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_NE(o.err.find("prog: error: ambiguous option: --pre could match --preview, --prefix\n"),
            std::string::npos);
  // An exact name is never ambiguous, and a longer prefix settles it.
  EXPECT_TRUE(std::holds_alternative<ParsedValues>(p.parse({"--prev"})));
  // "--pref" fits only --prefix, and the value is looked up by the name without its dashes.
  EXPECT_EQ(std::get<ParsedValues>(p.parse({"--pref=x"})).get("prefix"), "x");
}

// The command-line entry dispatches through the command table; a test swaps entries in and out.
class Dispatch : public CommandLine {
 protected:
  void SetUp() override {
    CommandLine::SetUp();
    saved_ = command_table();
  }
  void TearDown() override {
    command_table() = saved_;
    CommandLine::TearDown();
  }
  CommandTable saved_;
};

TEST_F(Dispatch, EachCommandReachesItsHandlerWithItsArguments) {
  std::string seen;
  // Makes a handler that notes the command, document and output path it was given and returns its
  // own code. The distinct codes show which entry was called and that cli_main passes the result
  // on.
  auto record = [&seen](int code) {
    return [&seen, code](const ParsedArgs& a) {
      seen = a.cmd.value_or("-") + ":" + a.docx.value_or("") + ":" + a.out.value_or("");
      return code;
    };
  };
  // The entries are filled by position: gui, check, fix, export-schema, selfcheck, as the codes 10
  // to 14 below confirm.
  command_table() = {record(10), record(11), record(12), record(13), record(14)};
  EXPECT_EQ(cli_main({"gui"}), 10);
  EXPECT_EQ(seen, "gui::");
  EXPECT_EQ(cli_main({"check", "a.docx", "--out", "r.md"}), 11);
  EXPECT_EQ(seen, "check:a.docx:r.md");
  EXPECT_EQ(cli_main({"fix", "a.docx"}), 12);
  EXPECT_EQ(cli_main({"export-schema", "s.yaml"}), 13);
  EXPECT_EQ(seen, "export-schema::s.yaml");
  EXPECT_EQ(cli_main({"selfcheck"}), 14);
  // Emptied first, so that an empty text after the failing call proves that no handler ran.
  seen.clear();
  EXPECT_EQ(cli_main({"check"}), 2);  // a usage error never reaches a handler
  EXPECT_EQ(seen, "");
  EXPECT_TRUE(console_ready());
}

TEST_F(Dispatch, NoCommandGivesHelpOnAConsole) {
  bool gui_ran = false;
  // This handler would set the flag and return 7, so a start of the GUI would show in both checks
  // below.
  command_table().gui = [&gui_ran](const ParsedArgs&) {
    gui_ran = true;
    return 7;
  };
  ::testing::internal::CaptureStdout();
  const int code = cli_main({});
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(gui_ran);
  EXPECT_EQ(out.rfind("usage: tessaline [-h] [-V]", 0), 0u);
}

}  // namespace
}  // namespace tess::cli
