// The MLA title and a block quotation through the whole fix: the copy's check passes on what was fixed,
// every other property of the block is written back exactly as it was, and a second fix finds nothing to do.
#include <gtest/gtest.h>

#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"
#include "support/fix_checks.hpp"
#include "support/tools.hpp"

namespace tess::engine::fixer::test {

using checker::Finding;
using checker::FixAction;
using checker::run_check;
using checker::Severity;
using targets::TargetProfile;
namespace {

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// The serialised body paragraph at `index` of a saved document.
std::string para_in(const std::string& docx, std::size_t index) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  const auto paras = doc.paragraphs();
  return index < paras.size() ? xml_of(paras[index].element()) : std::string();
}

std::vector<std::string> applied_keys(const FixSummary& summary) {
  std::vector<std::string> out;
  for (const auto& [k, v] : summary.at(core::Value("applied")).as_dict()) out.push_back(core::py_str(k));
  return out;
}

bool reported(const std::vector<Finding>& fs, std::string_view dim) {
  for (const Finding& f : fs)
    if (f.dimension == dim && f.severity != Severity::Pass) return true;
  return false;
}

// An MLA first page: the heading block at the left, then the centred title in bold and italic, with a size,
// a font and a comment mark of its own that the fix must keep.
const std::string MLA_TITLE =
    para_xml(R"(<w:spacing w:after="0"/><w:jc w:val="center"/>)",
             testing::run("Reading ", R"(<w:b/><w:i/><w:sz w:val="24"/>)") +
                 testing::run("Closely", R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial"/><w:b/><w:i/>)") +
                 testing::run(" ") + R"(<w:r><w:commentReference w:id="7"/></w:r>)");

std::string mla_paper(const std::string& title) {
  const std::string left = R"(<w:jc w:val="left"/>)";
  return testing::p("Jane Doe", left) + testing::p("Professor Smith", left) +
         testing::p("English 101", left) + testing::p("1 May 2024", left) + title +
         testing::p("The essay opens with a paragraph of ordinary text that runs on for a while.") +
         testing::p("It closes with another paragraph of ordinary text.");
}

TEST(FrontWholeFix, MlaTitleLosesBoldAndItalicAndKeepsEverythingElse) {
  testing::TempDir dir;
  const std::string in = dir.file("mla.docx"), out = dir.file("mla_fixed.docx"),
                    again = dir.file("again.docx");
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).body(mla_paper(MLA_TITLE));
  b.write(in);
  TargetProfile t;
  t.spec_key = "MLA";
  const std::vector<Finding> before = run_check(in, t).findings;
  expect_fixable(of_dim(before, "mla_title_bold"), "mla_title_bold");
  expect_fixable(of_dim(before, "mla_title_italic"), "mla_title_italic");

  const FixSummary summary = fix_docx(in, out, t, &before);
  const std::vector<std::string> keys = applied_keys(summary);
  EXPECT_NE(std::find(keys.begin(), keys.end(), "mla_title_format"), keys.end());

  const std::vector<Finding> after = run_check(out, t).findings;
  EXPECT_FALSE(reported(after, "mla_title_bold"));
  EXPECT_FALSE(reported(after, "mla_title_italic"));
  // Bold and italic are switched off in place; alignment, spacing, size, font, the blank run and the comment
  // mark stay as they were.
  std::string want = replace_all(MLA_TITLE, "<w:b/><w:i/>", R"(<w:b w:val="0"/><w:i w:val="0"/>)");
  EXPECT_EQ(para_in(out, 4), want);
  EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));

  // A second fix of the copy, after its own check, leaves the title alone.
  const std::vector<Finding> recheck = run_check(out, t).findings;
  const std::vector<std::string> second = applied_keys(fix_docx(out, again, t, &recheck));
  EXPECT_EQ(std::find(second.begin(), second.end(), "mla_title_format"), second.end());
  EXPECT_EQ(para_in(again, 4), want);
}

TEST(FrontWholeFix, AnUncertainMlaTitleIsNeverTouched) {
  testing::TempDir dir;
  const std::string in = dir.file("mla.docx"), out = dir.file("mla_fixed.docx");
  // The same title without an alignment of its own: not centred, so the check only informs.
  const std::string title = replace_all(MLA_TITLE, R"(<w:jc w:val="center"/>)", "");
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).body(mla_paper(title));
  b.write(in);
  TargetProfile t;
  t.spec_key = "MLA";
  std::vector<Finding> before = run_check(in, t).findings;
  for (const Finding& f : before)
    if (f.dimension == "mla_title_bold" || f.dimension == "mla_title_italic") {
      EXPECT_FALSE(f.fix.has_value());
    }
  // Even a caller that asks for both steps gets no change without a certain title.
  before.push_back(Finding{.dimension = "mla_title_bold",
                           .severity = Severity::Warn,
                           .fix = FixAction{.dimension = "mla_title_bold", .value = core::Value(false)}});
  before.push_back(Finding{.dimension = "mla_title_italic",
                           .severity = Severity::Warn,
                           .fix = FixAction{.dimension = "mla_title_italic", .value = core::Value(false)}});
  const std::vector<std::string> keys = applied_keys(fix_docx(in, out, t, &before));
  EXPECT_EQ(std::find(keys.begin(), keys.end(), "mla_title_format"), keys.end());
  EXPECT_EQ(para_in(out, 4), title);
}

// A body paragraph that the first-line-indent step corrects, and a quotation in the Quote style with a
// hanging indent, its own spacing, alignment and italic run.
const std::string QUOTE = para_xml(
    R"(<w:pStyle w:val="Quote"/><w:spacing w:after="120"/><w:ind w:left="360" w:hanging="360"/>)"
    R"(<w:jc w:val="both"/>)",
    testing::run("Words quoted at length from a source, long enough to stand as a block of their own.",
                 "<w:i/>"));

std::string quote_paper(const std::string& indent) {
  auto body = [&](const std::string& text) {
    return testing::p(text, R"(<w:ind w:firstLine=")" + indent + R"("/>)");
  };
  return testing::heading(1, "Introduction") + body("The first paragraph of the text introduces a source.") +
         body("The second paragraph leads up to the quotation.") + QUOTE +
         body("The paragraph after the quotation discusses it.") +
         body("The last paragraph closes the text.");
}

std::vector<Finding> with_block_quote(std::vector<Finding> fs) {
  // The check reports no block quotations; a caller that wants them indented asks for the step itself.
  fs.push_back(Finding{.dimension = "block_quote",
                       .severity = Severity::Warn,
                       .message = "Block quotation",
                       .fix = FixAction{.dimension = "block_quote", .value = core::Value(0.5)}});
  return fs;
}

TEST(FrontWholeFix, BlockQuoteIsIndentedAndKeptOutOfTheBodyIndent) {
  testing::TempDir dir;
  const std::string in = dir.file("quote.docx"), out = dir.file("quote_fixed.docx"),
                    again = dir.file("again.docx");
  testing::DocxBuilder b;
  b.styles(testing::basic_styles() + pstyle("Quote", "Quote")).body(quote_paper("360"));
  b.write(in);
  TargetProfile t;
  t.page.set("first_line_indent_in", 0.5);
  const std::vector<Finding> before = with_block_quote(run_check(in, t).findings);
  expect_fixable(of_dim(before, "first_line_indent"), "first_line_indent");

  const std::vector<std::string> keys = applied_keys(fix_docx(in, out, t, &before));
  EXPECT_EQ(keys, (std::vector<std::string>{"first_line_indent_in", "block_quote_indent_in"}));
  EXPECT_FALSE(reported(run_check(out, t).findings, "first_line_indent"));
  // The quotation sits 0.5 in from the margin with no first-line indent; its style, spacing, alignment and
  // italic run are written back unchanged, and the body step gave it no indent of its own.
  const std::string want = replace_all(QUOTE, R"(<w:ind w:left="360" w:hanging="360"/>)",
                                       R"(<w:ind w:left="720" w:firstLine="0"/>)");
  EXPECT_EQ(para_in(out, 3), want);
  EXPECT_EQ(para_in(out, 2), testing::p("The second paragraph leads up to the quotation.",
                                        R"(<w:ind w:firstLine="720" w:left="0"/>)"));
  EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));

  // Fixed again with the copy's check and the same request: nothing is left to change.
  const std::vector<Finding> recheck = with_block_quote(run_check(out, t).findings);
  EXPECT_EQ(applied_keys(fix_docx(out, again, t, &recheck)), std::vector<std::string>{});
  EXPECT_EQ(para_in(again, 3), want);

  // Without the request the quotation keeps its own indent, and the body step still leaves it alone.
  const std::string plain = dir.file("plain.docx");
  const std::vector<Finding> only_check = run_check(in, t).findings;
  fix_docx(in, plain, t, &only_check);
  EXPECT_EQ(para_in(plain, 3), QUOTE);
}

// Under the IEEE layout the abstract is one run-in paragraph ("Abstract—…") set in bold; a thesis's abstract
// of several paragraphs under its own heading keeps the weight it was typed in and still gets the size.
TEST(FrontWholeFix, IeeeAbstractBoldGoesOnTheRunInParagraphOnly) {
  const std::string title = testing::p("A Study of Things", R"(<w:pStyle w:val="Title"/>)");
  const std::string run_in =
      title + para_xml(style_ref("Abstract"), testing::run("Abstract\u2014This paper studies x.")) +
      testing::p("Index Terms\u2014graphs, rules") + testing::heading(1, "Introduction") +
      testing::p("Body text of the paper.");
  const std::string thesis = title + testing::heading(1, "Abstract") +
                             testing::p("The first paragraph of the abstract says what was done.") +
                             para_xml("", testing::run("The second one says ") +
                                              testing::run("what", "<w:b/>") + testing::run(" was found.")) +
                             testing::heading(1, "Introduction") + testing::p("Body text of the thesis.");
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::size_t> abstract;  // paragraph indices of the abstract body
    bool bolded;
  };
  const std::vector<Case> cases = {{"run-in abstract", run_in, {1}, true},
                                   {"headed thesis abstract", thesis, {2, 3}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string in = dir.file("in.docx"), out = dir.file("out.docx"), again = dir.file("again.docx");
    testing::DocxBuilder b;
    b.styles(testing::basic_styles() + pstyle("Abstract", "Abstract")).body(c.body);
    b.write(in);
    TargetProfile t;
    t.spec_key = "IEEE-Conference";
    const std::vector<Finding> before = run_check(in, t).findings;
    expect_fixable(of_dim(before, "abstract"), "abstract");

    const FixSummary summary = fix_docx(in, out, t, &before);
    const core::Dict& applied = summary.at(core::Value("applied")).as_dict();
    const core::Value* record = applied.find(core::Value("abstract"));
    ASSERT_NE(record, nullptr);
    // The change line names the weight only where the step set it.
    EXPECT_EQ(record->as_dict().find(core::Value("bold")) != nullptr, c.bolded);

    auto pkg_in = ooxml::Package::open(in);
    auto pkg_out = ooxml::Package::open(out);
    const auto was = ooxml::Document(*pkg_in).paragraphs();
    const auto now = ooxml::Document(*pkg_out).paragraphs();
    for (std::size_t i : c.abstract) {
      const auto runs_was = was[i].runs();
      const auto runs_now = now[i].runs();
      // The run-in label may be split off into a run of its own; the thesis's runs stay as they were.
      if (!c.bolded) {
        ASSERT_EQ(runs_now.size(), runs_was.size());
      }
      for (std::size_t r = 0; r < runs_now.size(); ++r) {
        EXPECT_EQ(runs_now[r].properties().size_raw(), "18") << runs_now[r].text();
        const std::optional<bool> want =
            c.bolded ? std::optional<bool>(true) : runs_was[r].properties().bold();
        EXPECT_EQ(runs_now[r].properties().bold(), want) << runs_now[r].text();
      }
    }
    EXPECT_FALSE(reported(run_check(out, t).findings, "abstract"));
    EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));

    const std::vector<Finding> recheck = run_check(out, t).findings;
    const std::vector<std::string> second = applied_keys(fix_docx(out, again, t, &recheck));
    EXPECT_EQ(std::find(second.begin(), second.end(), "abstract"), second.end());
  }
}

}  // namespace
}  // namespace tess::engine::fixer::test
