// The fix driver: the output path refused before anything is read, the input never written, the working
// values the steps receive, the fixed layout of the result, the summary and reference comments, and the
// single atomic save that a failure leaves without any output.
#include "engine/fixer/fix_driver.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/formatters/page_number.hpp"
#include "engine/fixer/soft_errors.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/targets/specs.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/xml/elements.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"

namespace tess::engine::fixer {

using checker::Finding;
using checker::FixAction;
using checker::Severity;
using reader::DocxReadError;
using targets::target_from_spec;
using targets::TargetProfile;
namespace {

namespace fs = std::filesystem;
using core::Value;
using testing::DocxBuilder;
using testing::p;

// Keys come out in the dictionary's own iteration order, so comparing the result with a vector
// pins the layout of a summary and not just its set of keys. as_str is applied to each key, so the
// helper is for dictionaries keyed by strings.
std::vector<std::string> keys_of(const core::Dict& d) {
  std::vector<std::string> out;
  for (const auto& [k, v] : d) out.push_back(k.as_str());
  return out;
}

// Sets just the dimension, the severity and the optional action; the other fields keep their
// defaults. Without a third argument the finding carries no action and so adds nothing to the fix
// dimensions.
Finding finding(std::string dim, Severity severity, std::optional<FixAction> fix = std::nullopt) {
  Finding f;
  f.dimension = std::move(dim);
  f.severity = std::move(severity);
  f.fix = std::move(fix);
  return f;
}

// An empty level list is a valid action: it asks for the dimension without scoping it to
// particular heading levels.
FixAction action(std::string dim, std::vector<int> levels = {}) {
  FixAction a;
  a.dimension = std::move(dim);
  a.levels = std::move(levels);
  return a;
}

// What the fake steps saw and do; reset by every test.
struct Fakes {
  // Names are appended as the steps run and not cleared between two fixes of one test, so after
  // two calls the list holds both runs.
  std::vector<std::string> ran;
  std::set<std::string, std::less<>> fix_dims;
  std::set<int> levels;
  bool heading_reported = false, ref_reported = false;
  bool had_prof = false;
  std::vector<std::string> paragraph_texts;  // ctx.doc's body paragraphs when the steps ran
  std::optional<int> quote_idx;              // the first block-quote candidate the profile found
  std::size_t tp_size = 0;
  std::vector<std::size_t> ref_indices;
  std::set<std::size_t> ref_set;
  // Left empty, the reference step hands the driver no result at all; a default-constructed result
  // means the step ran and changed nothing countable. The two give different summaries.
  std::optional<ReferenceFormatResult> ref_result;
  // Starts as "not run" rather than as a run with zero counts, because the summary tells the two
  // apart: hierarchy_inferred is the integer 0 here and a boolean once a test supplies a result of
  // its own.
  HeadingFormatResult head = HeadingFormatResult::not_run();
  TitlePageFormatResult tp;
  bool throw_in_step = false;
  bool number_pages = false;  // the change step runs the real page-number formatter
  bool record_change = true;
  std::string font;   // recorded as the applied body font when set
  bool touch = true;  // a step that reports a change also makes one
};
// The steps receive nothing but the context, so this global is the channel between a test and its
// steps: the test sets the switches before calling fix and reads the observations afterwards.
// SetUp replaces it as a whole, which keeps one test's switches out of the next.
Fakes fakes;

// A change a fake step makes to the document, so that the driver sees it changed something.
void touch(FixContext& ctx, const char* step) {
  // With the switch off a step still reports its change but leaves the document as it was, which
  // is the case in which the driver must withdraw the report.
  if (!fakes.touch) return;
  xmlNode* body = ooxml::xml::first_child(ctx.doc.element(), "w:body");
  // A new value every time, so that fixing a fixed copy changes it again.
  static int n = 0;
  const std::string value = std::string(step) + "-" + std::to_string(++n);
  // A plain attribute on the body alters the tree without touching text or paragraphs, so the
  // tests that compare text lines or paragraph indices are not disturbed. libxml2 copies the
  // value, so the local string may go out of scope.
  xmlSetProp(body, BAD_CAST "data-fake-step", BAD_CAST value.c_str());
  // The attribute was set through libxml2 directly, behind the document object's back, so the
  // change has to be announced by hand.
  ctx.doc.mark_dirty();
}

// Stands first in the table so that it copies the working values before another step alters them.
// What it sees is the document after the driver's own preparation, including the splitting of
// glued paragraphs.
void step_observe(FixContext& ctx) {
  fakes.ran.push_back("observe");
  fakes.fix_dims = ctx.fix_dims;
  fakes.levels = ctx.heading_only_levels;
  fakes.heading_reported = ctx.heading_reported;
  fakes.ref_reported = ctx.ref_reported;
  fakes.had_prof = ctx.prof.has_value();
  // Emptied first because a test may fix twice; otherwise the second document's paragraphs would
  // follow the first one's and the indices would no longer match.
  fakes.paragraph_texts.clear();
  for (const auto& para : ctx.doc.paragraphs()) fakes.paragraph_texts.push_back(para.text());
  // The profile is optional, so it is tested before use. When there is no candidate, quote_idx
  // keeps its earlier value, which is empty after SetUp.
  if (ctx.prof && !ctx.prof->block_quote_candidates.empty())
    fakes.quote_idx = ctx.prof->block_quote_candidates.front().idx;
  fakes.tp_size = ctx.tp_ps.size();
  fakes.ref_indices = ctx.ref_indices;
  fakes.ref_set = ctx.ref_set;
}
// The throw comes before any edit or record, so a failing run differs from a good one only in the
// exception. Line spacing is recorded ahead of the font, and that order shows in the keys of
// "applied". The document is touched only if something was recorded; the page-number formatter
// makes its own edits.
void step_change(FixContext& ctx) {
  fakes.ran.push_back("change");
  if (fakes.throw_in_step) throw core::ValueError("step failed");
  if (fakes.number_pages) apply_page_number(ctx.doc, "top-right");
  if (fakes.record_change) ctx.record("line_spacing", 2.0);
  if (!fakes.font.empty()) ctx.record("font_family", fakes.font);
  if (fakes.record_change || !fakes.font.empty()) touch(ctx, "change");
}
// The result is passed on even when empty, but the document is touched only when there is one: a
// report without a change would be withdrawn by the driver.
void step_references(FixContext& ctx) {
  fakes.ran.push_back("references");
  ctx.ref_info = fakes.ref_result;
  if (fakes.ref_result) touch(ctx, "references");
}
// Hands over both the heading and the title-page result. One nonzero count in either is enough to
// touch the document, so that the driver lets both reports stand.
void step_headings(FixContext& ctx) {
  fakes.ran.push_back("headings");
  ctx.head_info = fakes.head;
  ctx.tp_info = fakes.tp;
  if (fakes.head.formatted != 0 || fakes.tp.title_formatted != 0) touch(ctx, "headings");
}

// The second entry has a name but no function: the driver has to pass over it instead of calling a
// null pointer. The order test expects the four other names and no trace of this one.
const std::vector<FixStep> FAKE_STEPS = {
    {"observe", step_observe},       {"not_built", nullptr},      {"change", step_change},
    {"references", step_references}, {"headings", step_headings},
};

// Common ground of the driver tests: a temporary folder, a plain target and options that swap the
// real formatting steps for the fake table. A test builds a paper with paper() or write(), sets
// switches in fakes, target_ or options_, and then calls fix().
class FixDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    fakes = Fakes{};
    // The options hold a pointer, so the table must outlive the fix; it is a namespace-level
    // constant.
    options_.steps = &FAKE_STEPS;
    target_.spec_key = "Other";
  }

  std::string write(const DocxBuilder& b, const std::string& name = "paper.docx") const {
    const std::string path = dir_.file(name);
    b.write(path);
    return path;
  }
  // A paper whose section refers to a header through a relationship that does not exist: the page-number
  // formatter cannot read that header and records it.
  std::string dangling_header_paper(std::string_view body) const {
    // No relationship with the id rIdX is added to the package, so the header reference in the
    // section properties leads nowhere. The document itself still opens, and the problem appears
    // only when the page-number formatter looks for the header.
    DocxBuilder b;
    b.styles(testing::basic_styles())
        .body(body)
        .sect_pr(
            "<w:headerReference w:type=\"default\" r:id=\"rIdX\"/><w:pgSz w:w=\"12240\" w:h=\"15840\"/>");
    return write(b);
  }
  static constexpr std::string_view DANGLING_ENTRY =
      "page_number:read_header_paragraphs: KeyError: no header part for relationship 'rIdX'";

  std::string paper(std::string_view body) const {
    DocxBuilder b;
    b.styles(testing::basic_styles()).body(body);
    return write(b);
  }
  // Passes the findings by address, so with no argument the driver gets an empty list and not a
  // null pointer. The default argument is a temporary that lives until the call has returned,
  // which is long enough.
  FixSummary fix(const std::string& in, const std::string& out, const std::vector<Finding>& findings = {}) {
    return fix_docx(in, out, target_, &findings, nullptr, options_);
  }

  testing::TempDir dir_;
  FixOptions options_;
  TargetProfile target_;
};

// Six spellings of one file: the empty path, the same string, a bare relative name, a path through
// a subfolder and back, a symbolic link and a hard link. The hard link has a path of its own with
// nothing in it pointing to the input, so comparing path strings would not catch it; the driver
// has to compare the files themselves.
TEST_F(FixDriver, AnOutputThatNamesTheInputIsRefusedBeforeAnythingIsRead) {
  const std::string in = dir_.file("paper.docx");
  testing::write_file(in, "not even a zip");  // reading it would give a read error instead
  fs::create_directory(dir_.path() / "sub");
  fs::create_symlink(in, dir_.path() / "link.docx");
  fs::create_hard_link(in, dir_.path() / "hard.docx");
  const testing::FileStamp before = testing::stamp(in);
  // The relative spellings name the input only while the temporary folder is the working
  // directory. That setting belongs to the whole process, so the old directory is put back after
  // the loop for the tests that follow.
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_.path());
  for (const std::string& out :
       {std::string(""), in, std::string("paper.docx"), std::string("./sub/../paper.docx"),
        dir_.file("link.docx"), dir_.file("hard.docx")}) {
    SCOPED_TRACE(out);
    try {
      fix(in, out);
      ADD_FAILURE() << "not refused";
    } catch (const core::ValueError& e) {
      EXPECT_STREQ(e.what(),
                   "The output path must differ from the input path (the original is not overwritten)");
    }
  }
  fs::current_path(cwd);
  // Even an input that does not exist meets the refusal of an empty output first.
  EXPECT_THROW(fix(dir_.file("missing.docx"), ""), core::ValueError);
  EXPECT_EQ(testing::stamp(in), before);
  // No step ran in any of the refused calls, so the refusal comes before formatting as well as
  // before reading.
  EXPECT_TRUE(fakes.ran.empty());
}

TEST_F(FixDriver, AFileThatIsNoDocxIsAReadError) {
  const std::string in = dir_.file("notes.docx");
  testing::write_file(in, "plain text");
  try {
    fix(in, dir_.file("out.docx"));
    FAIL() << "no error";
  } catch (const DocxReadError& e) {
    const std::string msg = e.what();
    // rfind with position 0 can match only at the start, so this is a prefix test that prints the
    // full message on failure. The reader's own reason stands between the fixed opening and
    // closing words and is left open.
    EXPECT_EQ(msg.rfind("Cannot read the Word document: ", 0), 0u) << msg;
    EXPECT_TRUE(msg.ends_with(" (make sure it is a .docx file, not corrupted, and not encrypted)")) << msg;
  }
  EXPECT_FALSE(fs::exists(dir_.file("out.docx")));
}

// Feeds three heading findings with levels 1, 3 and {0, 2}. The steps should see {2, 3}: level 1
// belongs to a passing finding and level 0 does not get through either. The dimensions work
// differently: reference_font counts although its finding passed, while ref_reported stays false
// for that same finding. The margins finding has no action and adds no dimension.
TEST_F(FixDriver, StepsRunInTableOrderAndSeeTheGatesOfTheFindings) {
  const std::string in = paper(p("Introduction text.") + p("More text."));
  const std::vector<Finding> findings = {
      finding("heading", Severity::Pass, action("heading", {1})),  // a passing finding's action still counts
      finding("heading", Severity::Warn, action("heading", {3})),
      finding("heading", Severity::Fail, action("heading", {0, 2})),
      finding("font", Severity::Fail, action("font")),
      finding("reference", Severity::Pass, action("reference_font")),
      finding("margins", Severity::Info),
  };
  fix(in, dir_.file("out.docx"), findings);
  EXPECT_EQ(fakes.ran, (std::vector<std::string>{"observe", "change", "references", "headings"}));
  EXPECT_EQ(fakes.fix_dims, (std::set<std::string, std::less<>>{"font", "heading", "reference_font"}));
  EXPECT_EQ(fakes.levels, (std::set<int>{2, 3}));
  EXPECT_TRUE(fakes.heading_reported);
  EXPECT_FALSE(fakes.ref_reported);
  EXPECT_TRUE(fakes.had_prof);
}

// An empty level set can mean two things, and heading_reported tells them apart: false when there
// was no heading finding, true when one was reported without naming levels.
TEST_F(FixDriver, NoFindingsGiveEmptyGatesAndAHeadingFindingWithoutLevelsScopesNone) {
  const std::string in = paper(p("Text."));
  fix(in, dir_.file("a.docx"));
  EXPECT_TRUE(fakes.fix_dims.empty());
  EXPECT_TRUE(fakes.levels.empty());
  EXPECT_FALSE(fakes.heading_reported);
  fix(in, dir_.file("b.docx"), {finding("heading", Severity::Warn, action("heading"))});
  EXPECT_TRUE(fakes.levels.empty());
  EXPECT_TRUE(fakes.heading_reported);
}

TEST_F(FixDriver, TheSmallestResultHoldsTheSevenAlwaysPresentKeys) {
  fakes.record_change = false;
  const std::string in = paper(p("Text."));
  const std::string out = dir_.file("out.docx");
  const FixSummary s = fix(in, out);
  EXPECT_EQ(keys_of(s), (std::vector<std::string>{"headings_formatted", "headings_pseudo_formatted",
                                                  "headings_hierarchy_inferred", "title_page_formatted",
                                                  "comments_added", "applied", "headings_preserved"}));
  EXPECT_EQ(s.at("headings_hierarchy_inferred"), Value(0));
  // The type is checked besides the value because a heading result that did run is reported as a
  // boolean; the integer 0 marks a step that did not run.
  EXPECT_TRUE(s.at("headings_hierarchy_inferred").is_int());
  EXPECT_EQ(s.at("comments_added"), Value(0));
  EXPECT_TRUE(s.at("applied").as_dict().empty());
  EXPECT_EQ(s.at("headings_preserved"), Value(true));
  // Nothing to report: no comment, but the copy is written.
  EXPECT_TRUE(testing::comments_in(out).empty());
  // Compared with the input line by line, since a run that records nothing must still deliver the
  // same words.
  EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
}

// The steps claim a font, line spacing, six stripped numbers, two headings and two comments, yet
// leave the document alone. The driver must drop these claims: counts return to 0, the reference
// keys are missing altogether and no summary comment is written, as there is nothing left to tell.
TEST_F(FixDriver, WhatAStepReportsWithoutChangingTheDocumentIsWithdrawn) {
  fakes.touch = false;
  fakes.font = "Arial";
  fakes.ref_result = ReferenceFormatResult{.hanging_applied = true, .numbering_stripped = 6};
  fakes.head.formatted = 2;
  fakes.head.comments = 2;
  target_.reference_style = "APA";
  const std::string in = paper(p("Text."));
  const FixSummary s = fix(in, dir_.file("out.docx"));
  EXPECT_TRUE(s.at("applied").as_dict().empty());
  EXPECT_EQ(s.find(Value("reference_style")), nullptr);
  EXPECT_EQ(s.at("headings_formatted"), Value(0));
  EXPECT_EQ(s.at("comments_added"), Value(0));
  EXPECT_TRUE(testing::comments_in(dir_.file("out.docx")).empty());
}

// The paragraphs are 0 "Text.", 1 "References" and 2 the entry. The indices list holds entries
// alone, {2}, whereas the set also takes in the heading, {1, 2}; the entry count is therefore 1.
// The default reference result has no counts, yet its keys must still appear, and soft_errors
// comes last.
TEST_F(FixDriver, TheResultKeepsItsKeyOrderWithPageReferencesAndSoftErrors) {
  target_ = target_from_spec("APA-Student");
  target_.reference_style = "APA";
  fakes.ref_result = ReferenceFormatResult{};
  fakes.number_pages = true;
  const std::string in =
      dangling_header_paper(p("Text.") + p("References") + p("Smith, J. (2020). A title. Journal, 1, 2."));
  const FixSummary s = fix(in, dir_.file("out.docx"));
  EXPECT_EQ(keys_of(s),
            (std::vector<std::string>{
                "page", "reference_style", "reference_hanging_indent_in", "reference_numbered",
                "reference_numbering_added", "reference_numbering_normalized", "reference_numbering_stripped",
                "reference_entries_reformatted", "reference_heading_formatted", "reference_new_page_applied",
                "reference_entry_count", "headings_formatted", "headings_pseudo_formatted",
                "headings_hierarchy_inferred", "title_page_formatted", "comments_added", "applied",
                "headings_preserved", "soft_errors"}));
  // The page copy holds every page key the target sets, applied or not.
  EXPECT_EQ(s.at("page").as_dict().size(), target_.page.size());
  EXPECT_EQ(s.at("reference_style"), Value("APA"));
  EXPECT_EQ(s.at("reference_entry_count"), Value(1));
  EXPECT_EQ(fakes.ref_indices, (std::vector<std::size_t>{2}));
  EXPECT_EQ(fakes.ref_set, (std::set<std::size_t>{1, 2}));
  EXPECT_EQ(s.at("soft_errors"), Value(core::List{Value(DANGLING_ENTRY)}));
}

// Soft errors collect in a list shared by the whole process, so a fix must report just what was
// added during its own run. The second fix leaves page numbering off, adds no entry and must not
// repeat the first one's: the key is then absent, not an empty list.
TEST_F(FixDriver, AFixReportsOnlyItsOwnSoftErrors) {
  const std::string in = dangling_header_paper(p("Text."));
  fakes.number_pages = true;
  fix(in, dir_.file("a.docx"));
  fakes.number_pages = false;
  const FixSummary second = fix(in, dir_.file("b.docx"));
  EXPECT_EQ(second.find(Value("soft_errors")), nullptr);
  // The process-wide list keeps them all for the self-check.
  ASSERT_FALSE(soft_errors().empty());
  EXPECT_EQ(soft_errors().back(), DANGLING_ENTRY);
}

// The first paragraph holds a line break, a carriage return and a page break. The first two cut
// it, giving three paragraphs, so paragraphs_split is 2, the number of cuts; the page break does
// not cut. With the plain and the quoted paragraph that makes five.
TEST_F(FixDriver, GluedParagraphsAreSplitFirstAndTheProfileAddressesTheSplitDocument) {
  const std::string glued =
      "<w:p><w:r><w:t>First line</w:t><w:br/><w:t>second line</w:t><w:cr/>"
      "<w:t>third</w:t><w:br w:type=\"page\"/></w:r></w:p>";
  // Fifty-five words and a closing one inside curly quotes, long enough for the profile to list it
  // as a block-quote candidate.
  std::string quote = "\u201c";
  for (int i = 0; i < 55; ++i) quote += "word ";
  quote += "end.\u201d";
  const std::string in = paper(glued + p("Plain.") + p(quote));
  const std::string out = dir_.file("out.docx");
  const FixSummary s = fix(in, out);
  const core::Dict& applied = s.at("applied").as_dict();
  EXPECT_EQ(keys_of(applied), (std::vector<std::string>{"paragraphs_split", "line_spacing"}));
  EXPECT_EQ(applied.at("paragraphs_split"), Value(2));
  ASSERT_EQ(fakes.paragraph_texts.size(), 5u);
  EXPECT_EQ(fakes.paragraph_texts[0], "First line");
  // The reader's index of the quoted paragraph is its index in the document the steps format.
  ASSERT_TRUE(fakes.quote_idx);
  // The quote stands at index 2 in the input and at index 4 once the first paragraph has become
  // three. A profile taken before the split would point two paragraphs too early and the steps
  // would format the wrong text.
  EXPECT_EQ(fakes.paragraph_texts[static_cast<std::size_t>(*fakes.quote_idx)], quote);
  // The page break stays; the words are those of the input, line by line.
  EXPECT_NE(testing::read_zip_entry_file(out, "word/document.xml")->find("w:type=\"page\""),
            std::string::npos);
  EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
}

// The last two paragraphs are empty or hold just a space, a tab and an ideographic space. These
// count as blank, so the closing comment belongs on the third paragraph and not on the fifth.
TEST_F(FixDriver, TheSummaryCommentSitsOnTheFirstAndTheLastParagraphWithText) {
  const std::string in = paper(p("Title") + p("Body.") + p("Last words.") + p("") + p(" \t\u3000"));
  const std::string out = dir_.file("out.docx");
  const FixSummary s = fix(in, out);
  EXPECT_EQ(s.at("comments_added"), Value(2));
  const auto comments = testing::comments_in(out);
  ASSERT_EQ(comments.size(), 2u);
  for (const auto& c : comments) {
    EXPECT_EQ(c.author, "Tessaline Pro");
    EXPECT_EQ(c.initials, "KZV");
    EXPECT_EQ(c.text.rfind("Tessaline Pro (Custom) \u2014 Format adjustments applied to this document:\n", 0),
              0u);
  }
  const std::string doc = *testing::read_zip_entry_file(out, "word/document.xml");
  // The range of the second comment closes in "Last words.", not in the blank paragraphs after it.
  const auto last = doc.find("Last words.");
  ASSERT_NE(last, std::string::npos);
  EXPECT_NE(doc.find("commentRangeEnd", last), std::string::npos);
  // Searches from the end of the paragraph that holds "Last words."; a range end found there would
  // mean that the comment reaches into the blank paragraphs.
  EXPECT_EQ(doc.find("commentRangeEnd", doc.find("</w:p>", last)), std::string::npos);
}

// With a single paragraph of text the first and the last are the same one, and it must not get the
// summary twice. Text inside table cells does not count as a body paragraph here, so a body of one
// table has no place for the comment.
TEST_F(FixDriver, ABodyWithOneMeaningfulParagraphGetsOneSummaryAndATableOnlyBodyNone) {
  {
    const std::string in = paper(p("Only text.") + p("") + p(""));
    const std::string out = dir_.file("one.docx");
    EXPECT_EQ(fix(in, out).at("comments_added"), Value(1));
    EXPECT_EQ(testing::comments_in(out).size(), 1u);
  }
  {
    const std::string in = paper(testing::table({{"a", "b"}}));
    const std::string out = dir_.file("table.docx");
    EXPECT_EQ(fix(in, out).at("comments_added"), Value(0));
    EXPECT_TRUE(testing::comments_in(out).empty());
  }
}

TEST_F(FixDriver, CommentsOfTheStepsAndTheReferenceCommentAreCounted) {
  target_.reference_style = "IEEE";
  ReferenceFormatResult r;
  r.hanging_applied = true;
  r.numbering_added = 12;
  fakes.ref_result = r;
  fakes.head.formatted = 3;
  fakes.head.comments = 3;
  fakes.head.hierarchy_inferred = false;
  fakes.tp = {1, 1};
  const std::string in = paper(p("Intro.") + p("References") + p("[1] A. Author, \u201cTitle,\u201d 2020."));
  const std::string out = dir_.file("out.docx");
  const FixSummary s = fix(in, out);
  // Three comments claimed by the headings, one by the title page, two copies of the summary and
  // one on the reference list make 7. The fake steps only claim theirs, so the written file holds
  // the 3 that the driver adds itself.
  EXPECT_EQ(s.at("comments_added"), Value(3 + 1 + 2 + 1));
  EXPECT_EQ(s.at("headings_hierarchy_inferred"), Value(false));
  EXPECT_EQ(s.at("title_page_formatted"), Value(1));
  const auto comments = testing::comments_in(out);
  ASSERT_EQ(comments.size(), 3u);
  // The reference comment comes after both summaries, hence index 2 here and id 2 in the document.
  // Its "12 entries" is taken from numbering_added, not counted from the paper, which has a single
  // entry.
  EXPECT_EQ(comments[2].text,
            "References formatted per IEEE: hanging indent applied; 12 entries numbered [1]..");
  const std::string doc = *testing::read_zip_entry_file(out, "word/document.xml");
  // On "References", the paragraph just above the first entry.
  EXPECT_LT(doc.find("commentRangeStart w:id=\"2\""), doc.find("References"));
  EXPECT_GT(doc.find("commentRangeStart w:id=\"2\""), doc.find("Intro."));
}

TEST_F(FixDriver, NoReferenceCommentWithoutAStyleOrAHeadingParagraph) {
  ReferenceFormatResult r;
  r.numbering_added = 2;
  fakes.ref_result = r;
  fakes.record_change = false;
  {
    // A reference step asked for by a finding, the target naming no style: the summary still tells.
    const std::string out = dir_.file("nostyle.docx");
    const std::string in = paper(p("Intro.") + p("References") + p("Smith, J. (2020). Title. Journal."));
    const FixSummary s = fix(in, out);
    // The key is present with a null value, because a reference result exists but the target names
    // no style. That differs from a withdrawn result, where the key itself is missing.
    EXPECT_EQ(s.at("reference_style"), Value());
    const auto comments = testing::comments_in(out);
    ASSERT_EQ(comments.size(), 2u);  // the summary at both ends, no reference comment
    EXPECT_NE(comments[0].text.find("\u2022 Reference list: 2 entries numbered [1].."), std::string::npos);
  }
}

// Our comments are recognised by their author, so the reviewer's must survive with its range. The
// run that carries our old reference mark also holds the text " world"; removing the whole run
// would lose a user's word, so just the mark may go.
TEST_F(FixDriver, OurCommentsOfAnEarlierFixAreReplacedAndUserTextInTheirRunsKept) {
  DocxBuilder b;
  b.styles(testing::basic_styles())
      .comments(testing::comment(0, "Tessaline Pro", "old summary") + testing::comment(1, "Reviewer", "keep"))
      .body(
          "<w:p><w:commentRangeStart w:id=\"0\"/><w:r><w:t>Hello</w:t></w:r><w:commentRangeEnd w:id=\"0\"/>"
          "<w:r><w:commentReference w:id=\"0\"/><w:t xml:space=\"preserve\"> world</w:t></w:r></w:p>" +
          std::string("<w:p><w:commentRangeStart w:id=\"1\"/><w:r><w:t>Second</w:t></w:r>"
                      "<w:commentRangeEnd w:id=\"1\"/><w:r><w:commentReference w:id=\"1\"/></w:r></w:p>"));
  const std::string in = write(b);
  const std::string once = dir_.file("once.docx");
  fix(in, once);
  EXPECT_EQ(testing::text_lines(once), (std::vector<std::string>{"Hello world", "Second"}));
  auto authors = [](const std::string& path) {
    std::vector<std::string> out;
    for (const auto& c : testing::comments_in(path)) out.push_back(c.author);
    return out;
  };
  EXPECT_EQ(authors(once), (std::vector<std::string>{"Reviewer", "Tessaline Pro", "Tessaline Pro"}));
  // Fixing the fixed copy again leaves one set of our comments.
  const std::string twice = dir_.file("twice.docx");
  // Takes the first copy as input. If the driver did not remove its own two summaries, the second
  // copy would carry four of them next to the reviewer's comment.
  fix(once, twice);
  EXPECT_EQ(authors(twice), (std::vector<std::string>{"Reviewer", "Tessaline Pro", "Tessaline Pro"}));
  EXPECT_EQ(testing::text_lines(twice), testing::text_lines(in));
}

TEST_F(FixDriver, AStrictInputIsWrittenAsATransitionalCopy) {
  DocxBuilder b;
  b.strict().styles(testing::basic_styles()).body(p("Strict text.") + p("More."));
  const std::string in = write(b);
  const std::string out = dir_.file("out.docx");
  fix(in, out);
  // The relationship parts are searched too, as Strict files use their own relationship types
  // besides their own namespaces. The comments part is not in the input; the fix creates it and
  // must write it in the Transitional form from the start.
  for (const std::string entry : {"word/document.xml", "word/comments.xml", "word/_rels/document.xml.rels",
                                  "_rels/.rels", "word/styles.xml"}) {
    const auto xml = testing::read_zip_entry_file(out, entry);
    ASSERT_TRUE(xml) << entry;
    EXPECT_EQ(xml->find("purl.oclc.org"), std::string::npos) << entry;
  }
  // The copy opens without any conversion.
  auto pkg = ooxml::Package::open(out);
  ooxml::Document doc(*pkg);
  EXPECT_EQ(doc.paragraphs().front().text(), "Strict text.");

  // Transitional relationships around a Strict main part: converted all the same, never mixed.
  DocxBuilder hybrid;
  hybrid.styles(testing::basic_styles()).body(p("Hybrid text."));
  // Replaces the main part alone with its Strict form while the package around it stays
  // Transitional, so a check of the relationships would not reveal that conversion is needed.
  hybrid.raw_entry("word/document.xml", testing::to_strict(*hybrid.entry("word/document.xml")));
  const std::string hybrid_out = dir_.file("hybrid_out.docx");
  fix(write(hybrid, "hybrid.docx"), hybrid_out);
  const auto xml = testing::read_zip_entry_file(hybrid_out, "word/document.xml");
  ASSERT_TRUE(xml);
  EXPECT_EQ(xml->find("purl.oclc.org"), std::string::npos);
  EXPECT_NE(xml->find("Hybrid text."), std::string::npos);
}

// Tries both cases, an output that does not exist yet and one that does. The step fails before the
// save, so the first must not appear and the second must keep its old bytes.
TEST_F(FixDriver, AFailingStepLeavesNoOutputAndKeepsAnExistingFile) {
  const std::string in = paper(p("Text."));
  const testing::FileStamp input_before = testing::stamp(in);
  fakes.throw_in_step = true;
  EXPECT_THROW(fix(in, dir_.file("new.docx")), core::ValueError);
  EXPECT_FALSE(fs::exists(dir_.file("new.docx")));
  const std::string existing = dir_.file("existing.docx");
  testing::write_file(existing, "an earlier copy");
  EXPECT_THROW(fix(in, existing), core::ValueError);
  EXPECT_EQ(testing::read_file(existing), "an earlier copy");
  EXPECT_EQ(testing::stamp(in), input_before);
  // Makes sure the folder has entries, as the loop below would pass without checking anything if
  // it were empty.
  EXPECT_EQ(fs::directory_iterator(dir_.path()) == fs::directory_iterator(), false);
  for (const auto& e : fs::directory_iterator(dir_.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST_F(FixDriver, ASummaryXmlCannotCarryFailsTheFixWithoutOutput) {
  const std::string in = paper(p("Text."));
  // The character with code 1 is not allowed in XML 1.0, even escaped. The font name enters the
  // summary comment through "applied", so the fix fails while writing its comment and before
  // saving. The escape ends before the N, which is not a hexadecimal digit.
  fakes.font = "Times\x01New Roman";
  EXPECT_THROW(fix(in, dir_.file("out.docx")), core::ValueError);
  EXPECT_FALSE(fs::exists(dir_.file("out.docx")));
}

TEST_F(FixDriver, AFailedSaveIsAnOsErrorAndLeavesNothingBehind) {
  const std::string in = paper(p("Text."));
  const testing::FileStamp input_before = testing::stamp(in);
  {
    // A folder that does not exist.
    try {
      fix(in, dir_.file("missing/out.docx"));
      FAIL() << "no error";
    } catch (const core::OSError& e) {
      EXPECT_EQ(
          std::string(e.what()).rfind("Could not write output file: [Errno 2] No such file or directory", 0),
          0u)
          << e.what();
    }
  }
  {
    // A disk that fills up half-way through the write (the file-size limit stands in for it).
    const std::string existing = dir_.file("existing.docx");
    testing::write_file(existing, "an earlier copy");
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a write passes the size limit. Ignored, the
    // write fails with an error code instead, which the save can turn into an exception.
    auto* old_handler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowers just the soft limit; the hard one stays, so the process may raise it back without
    // privileges. At 512 bytes the copy starts to be written but cannot be finished.
    small.rlim_cur = 512;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
      fix(in, existing);
    } catch (const core::OSError& e) {
      threw = true;
      EXPECT_EQ(std::string(e.what()).rfind("Could not write output file: ", 0), 0u) << e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, old_handler);
    // Checked after the limit and the signal handler are restored, since both apply to the whole
    // process, the test's own output included.
    EXPECT_TRUE(threw);
    EXPECT_EQ(testing::read_file(existing), "an earlier copy");
  }
  {
    // The save seam failing.
    options_.save = [](ooxml::Package&, const std::string&) { throw core::OSError("disk on fire"); };
    try {
      fix(in, dir_.file("seam.docx"));
      FAIL() << "no error";
    } catch (const core::OSError& e) {
      // An error thrown by the replaced save function gets the same opening words as one from the
      // real save, so callers see one form of message.
      EXPECT_STREQ(e.what(), "Could not write output file: disk on fire");
    }
    EXPECT_FALSE(fs::exists(dir_.file("seam.docx")));
  }
  for (const auto& e : fs::directory_iterator(dir_.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  EXPECT_EQ(testing::stamp(in), input_before);
}

// The first fix shows that an exclusive save works on a free name. The link is the harder case: a
// test for existence follows it, finds no target and reports the name as free, so the save has to
// notice the link itself.
TEST_F(FixDriver, AnExclusiveSaveNeverReplacesWhatAppearedAtTheName) {
  const std::string in = paper(p("Text."));
  options_.exclusive_output = true;
  const std::string out = dir_.file("paper_fixed.docx");
  fix(in, out);
  EXPECT_TRUE(fs::exists(out));
  // A dangling link at the name: nothing is written through it, and the link stays.
  const std::string link = dir_.file("link_fixed.docx");
  fs::create_symlink(dir_.file("elsewhere.docx"), link);
  EXPECT_THROW(fix(in, link), core::OSError);
  EXPECT_FALSE(fs::exists(dir_.file("elsewhere.docx")));
  EXPECT_TRUE(fs::is_symlink(link));
}

// Every entry of a written copy by name, the dates of its comments left out (they tell the second of the
// fix).
std::vector<std::pair<std::string, std::string>> copy_entries(const std::string& path) {
  // Blanks the date so that two copies written in different seconds can still be compared byte for
  // byte. An entry that cannot be read becomes "?", which keeps its name in the comparison.
  static const std::regex COMMENT_DATE(R"#(w:date="[^"]*")#");
  const std::string bytes = testing::read_file(path);
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& name : testing::zip_entry_names(bytes))
    out.emplace_back(name, std::regex_replace(testing::read_zip_entry(bytes, name).value_or("?"),
                                              COMMENT_DATE, "w:date=\"\""));
  return out;
}

// Runs check and fix twice on each paper. The first fix takes over the document the check had
// open, the second opens the file itself; summaries and copies must agree. This uses the default
// steps, not the fake table, so it would show anything a check left behind in the document it
// hands over.
TEST(FixAfterCheck, TheCheckHandsOverOnlyAnUntouchedDocumentAndTheCopyIsTheFreshOne) {
  const std::string body = testing::heading(1, "Introduction") +
                           p("A body paragraph set in the wrong font.", "<w:jc w:val=\"both\"/>",
                             "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/>") +
                           p("References") + p("Smith, J. (2020). A title. Journal, 1, 2.");
  DocxBuilder plain;
  plain.styles(testing::basic_styles()).body(body);
  // Our summary comment of an earlier fix: the check reads it, the fix removes it.
  DocxBuilder fixed_before;
  fixed_before.styles(testing::basic_styles())
      .comments(testing::comment(0, "Tessaline Pro", "old summary"))
      .body(
          "<w:p><w:commentRangeStart w:id=\"0\"/><w:r><w:t>Title</w:t></w:r><w:commentRangeEnd w:id=\"0\"/>"
          "<w:r><w:commentReference w:id=\"0\"/></w:r></w:p>" +
          body);
  // Strict throughout: the check reads the package rewritten in memory, as the fix opens it.
  DocxBuilder strict;
  strict.strict().styles(testing::basic_styles()).body(body);
  // Only the main part Strict: the check measures it as it stands, the fix converts it from the file.
  DocxBuilder hybrid;
  hybrid.styles(testing::basic_styles()).body(body);
  hybrid.raw_entry("word/document.xml", testing::to_strict(*hybrid.entry("word/document.xml")));
  // Glued lines: the check splits them, so the document it measured is no longer the file's.
  DocxBuilder glued;
  glued.styles(testing::basic_styles())
      .body("<w:p><w:r><w:t>First line</w:t><w:br/><w:t>second line</w:t></w:r></w:p>" + body);
  struct Case {
    const char* name;
    // Held by reference, so the builders above have to outlive the table of cases.
    const DocxBuilder& paper;
    bool handed_over;
  };
  const Case cases[] = {{"plain", plain, true},
                        {"fixed before", fixed_before, true},
                        {"strict", strict, true},
                        {"strict main part", hybrid, true},
                        {"glued lines", glued, false}};

  testing::TempDir dir;
  const TargetProfile target = target_from_spec("APA-Student");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = dir.file(std::string(c.name) + ".docx");
    c.paper.write(in);
    const std::string input_bytes = testing::read_file(in);

    std::optional<reader::OpenedDocx> checked;
    const checker::CheckResult check = checker::run_check(in, target, &checked);
    EXPECT_EQ(checked.has_value(), c.handed_over);
    FixOptions taking;
    taking.input_profile = &check.profile;
    taking.input_document = &checked;
    const std::string taken_out = dir.file(std::string(c.name) + "-taken.docx");
    const FixSummary taken = fix_docx(in, taken_out, target, &check.findings, nullptr, taking);
    // Must be empty in both situations: the fix has consumed the document, or the check gave none
    // because it had split glued lines and the fix opened the file.
    EXPECT_FALSE(checked.has_value());

    const checker::CheckResult again = checker::run_check(in, target);
    FixOptions opening;
    opening.input_profile = &again.profile;
    const std::string fresh_out = dir.file(std::string(c.name) + "-fresh.docx");
    const FixSummary fresh = fix_docx(in, fresh_out, target, &again.findings, nullptr, opening);

    // Guards the comparison below: two fixes that changed nothing would agree without proving
    // anything.
    EXPECT_FALSE(taken.at("applied").as_dict().empty());
    EXPECT_EQ(Value(taken), Value(fresh));
    EXPECT_EQ(copy_entries(taken_out), copy_entries(fresh_out));
    EXPECT_EQ(testing::read_file(in), input_bytes);
  }
}

// An empty line typed above a paragraph's text (a line break first) under Word's defaults of 8 pt after:
// split off, the empty line closes its space to the text, as the break did, whether the paragraph stands in
// the front matter or among the body's paragraphs; no later step gives it space again, and the fix says it
// split the paragraph and does nothing on its copy.
TEST(FixSplit, AnEmptyLineTypedAboveTextAddsNoSpaceOnceSplit) {
  std::string styles = testing::basic_styles();
  const std::string normal_spacing =
      R"(<w:pPr><w:spacing w:after="0" w:line="480" w:lineRule="auto"/></w:pPr>)";
  // The Normal style sets the space after to 0, which would hide the document defaults. With that
  // removed, the 160 twentieths of a point, 8 pt, reach the paragraphs. If the text were not
  // found, erase would throw, so a change in the basic styles cannot silently empty the test.
  styles.erase(styles.find(normal_spacing), normal_spacing.size());
  const std::string word_defaults =
      R"(<w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault>)";
  const std::string statement =
      R"(<w:p><w:pPr><w:rPr><w:sz w:val="16"/></w:rPr></w:pPr><w:r><w:rPr><w:sz w:val="16"/></w:rPr><w:br/>)"
      R"(<w:t>If you have used any code or similar resources, you must list them in the box below.</w:t></w:r></w:p>)";
  const std::string text =
      "The body of the paper runs on in sentences long enough to be read as running text by every step.";
  struct Case {
    const char* what;
    std::string body;
  } cases[] = {
      {"in the front matter", p("Statement of Originality") + statement +
                                  p("I have acknowledged all sources.") +
                                  testing::heading(1, "Introduction") + p(text) + p(text)},
      {"among the body's paragraphs",
       testing::heading(1, "Introduction") + p(text) + statement + p(text) + p(text)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string in = dir.file("statement.docx"), out = dir.file("statement_fixed.docx");
    DocxBuilder b;
    b.styles(styles).doc_defaults(word_defaults).body(c.body);
    b.write(in);
    const TargetProfile t = target_from_spec("IEEE-Conference");
    const FixSummary s = fix_docx(in, out, t);
    EXPECT_EQ(s.at(Value("applied")).as_dict().at(Value("paragraphs_split")), Value(1));
    auto pkg = ooxml::Package::open(out);
    ooxml::Document doc(*pkg);
    const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
    std::size_t at = 0;
    while (at < paras.size() && !paras[at].text().starts_with("If you have used")) ++at;
    // The loop stops at the paragraph after the split-off empty line, which is read as at - 1.
    // Both bounds are asserted because an index outside them would read past the list.
    ASSERT_TRUE(at > 0 && at < paras.size());
    EXPECT_EQ(paras[at - 1].text(), "");
    const auto [empty_before, empty_after] = reader::spacing_pair_of_para(doc.styles(), paras[at - 1], 12.0);
    const auto [text_before, text_after] = reader::spacing_pair_of_para(doc.styles(), paras[at], 12.0);
    // Without the split's correction the empty line would inherit 8 pt after, and the text would
    // move down by that much compared with the original line break.
    EXPECT_EQ(empty_after, 0.0);
    EXPECT_EQ(text_before, 0.0);
    EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
    // Planning a fix of the finished copy must find no step that changes it. A step that gave the
    // empty line its space back, or wanted to split again, would show up here.
    EXPECT_TRUE(plan_fix(out, t).changed_steps.empty());
  }
}

}  // namespace
}  // namespace tess::engine::fixer
