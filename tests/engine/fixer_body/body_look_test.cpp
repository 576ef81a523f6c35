// Papers whose body holds lines a student placed by hand: sub-headings typed as bold or centred lines, typed
// tabs and spaces, centred labels, quotations, run-in heads and text set in heading styles. Each goes through
// a check, a fix, a check of the copy and a second fix: the placed lines keep their look, the copy's check
// reads what the page shows, and the second fix writes nothing.
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>

#include "engine/checker/run_check.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/xml/elements.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"

namespace tess::engine::fixer {

using checker::CheckResult;
using checker::Finding;
using checker::run_check;
using checker::Severity;
using targets::TargetProfile;
namespace {

using testing::p;

// Added after short openings to make a paragraph long enough for running text. A test that needs a
// paragraph to pass for a heading or label leaves it out.
const std::string LONG =
    "a sentence long enough to be read as running text of the paper, and it goes on for a while so that "
    "nobody takes it for a heading of any kind at all.";

// Gives n identical paragraphs, each with the same paragraph and run properties. The fixed opening
// "This paragraph is body text" is the text the expectations search for, so changing it here
// leaves those searches with no match.
std::string body(int n, std::string_view ppr = "", std::string_view rpr = "") {
  std::string out;
  for (int i = 0; i < n; ++i) out += p("This paragraph is body text, " + LONG, ppr, rpr);
  return out;
}

// A paragraph whose text opens with a typed tab.
std::string tabbed(std::string_view text) {
  // The tab is an element of its own before the text, as a word processor stores it, not a tab
  // character inside w:t. The text goes into raw XML, so characters such as & and < have to be
  // escaped first.
  return "<w:p><w:r><w:tab/><w:t>" + testing::xml_escape(text) + "</w:t></w:r></w:p>";
}

// Every paragraph of the copy's body as XML, our comment marks taken out.
std::vector<std::string> paragraphs_of(const std::string& docx) {
  // The document is built on the package, so the package is declared first and is destroyed after
  // it.
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  // The first alternative takes out the range start and end marks, the second a whole run that
  // holds only a comment reference, with or without run properties. The lookahead stops at the
  // first closing w:rPr, so a match cannot stretch over the properties of a later run. Without
  // this step a paragraph that only gained a comment would differ from the one in the paper.
  static const std::regex marks(
      R"(<w:commentRange(Start|End)[^>]*/>|<w:r>(<w:rPr>(?:(?!</w:rPr>).)*</w:rPr>)?<w:commentReference[^>]*/></w:r>)");
  std::vector<std::string> out;
  for (const auto& para : doc.paragraphs()) {
    xmlBufferPtr buf = xmlBufferCreate();
    // Level 0 and format 0 add no indentation or line breaks, so a fragment that spans several
    // tags can be found as one unbroken string.
    xmlNodeDump(buf, para.element()->doc, para.element(), 0, 0);
    // The replacement builds a new string from the buffer's content, so the buffer can be freed
    // straight afterwards.
    out.push_back(
        std::regex_replace(std::string(reinterpret_cast<const char*>(xmlBufferContent(buf))), marks, ""));
    xmlBufferFree(buf);
  }
  return out;
}

// The XML of the copy's paragraphs whose text contains `text`.
std::vector<std::string> paragraphs_with(const std::string& docx, std::string_view text) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  // The file is opened twice, once here for the XML and once above for the text. Both lists come
  // from paragraphs() on the same file, so index i means the same paragraph in each, and at()
  // throws if the lengths ever disagree.
  const std::vector<std::string> all = paragraphs_of(docx);
  std::vector<std::string> out;
  const auto paras = doc.paragraphs();
  for (std::size_t i = 0; i < paras.size(); ++i)
    if (paras[i].text().find(text) != std::string::npos) out.push_back(all.at(i));
  // Callers loop over the result, and a loop over an empty list checks nothing. Reporting the
  // failure here keeps a mistyped or lost text from passing unnoticed; the test goes on with the
  // empty list.
  if (out.empty()) ADD_FAILURE() << "no paragraph holds " << text;
  return out;
}

// The text is matched as a substring and may pick several paragraphs, all of which must meet the
// conditions. "Part " with its trailing space picks the four Part headings of one case but would
// not match "Participants".
struct Expect {
  std::string text;                // the paragraphs that hold this text
  std::vector<std::string> has;    // fragments each of them shows in the copy
  std::vector<std::string> lacks;  // fragments none of them shows
  bool same = false;               // each of them is in the copy exactly as in the paper
};

// Cases are written as positional initialisers, so the order of the fields matters. The last three
// have defaults; a case that sets only the styles must still write {} for user_keys before them.
// The name also becomes a file name when papers are kept, so it should hold only characters a file
// name can have.
struct LookCase {
  const char* name;
  std::string body;
  const char* spec;
  std::vector<std::string> dims;  // the copy's check has no fail or warning on these
  std::vector<Expect> expects;
  std::vector<std::string> user_keys =
      {};  // target values taken as the user's own, so that their findings can fail
  std::string styles = testing::basic_styles();
  std::string numbering = {};
};

// Each of the three runs has its own expected result. The first run's w:val="0" must give way to a
// plain <w:i/>, the second must keep its w:val="0", and the third must stay without run
// properties. A fix that formatted the whole paragraph as a heading would fail on the last two.
std::string run_in_head() {
  // The head (upright, against the rule), then body text in a run that turns emphasis off, then a run that
  // says nothing; the paragraph is justified like the body text it holds.
  return R"(<w:p><w:pPr><w:pStyle w:val="Heading3"/><w:jc w:val="both"/></w:pPr><w:r><w:rPr><w:i w:val="0"/></w:rPr><w:t xml:space="preserve">a) Positioning Figures and Tables: </w:t></w:r><w:r><w:rPr><w:i w:val="0"/></w:rPr><w:t xml:space="preserve">Place figures and tables at the tops and bottoms of columns. </w:t></w:r><w:r><w:t>Avoid placing them in the middle of columns, where they break the text apart.</w:t></w:r></w:p>)";
}

// Outline levels count from zero, so the value 2 stands for heading level 3. The case gives it to
// Parts 2 and 4 only, yet expects all four to stay centred and free of italics, so the headings of
// one series must not drift apart.
std::string part_heading(int n, bool outline) {
  const std::string ppr =
      std::string(outline ? R"(<w:outlineLvl w:val="2"/>)" : "") + R"(<w:jc w:val="center"/>)";
  return p("Part " + std::to_string(n), ppr, "<w:b/>");
}

// A Heading 2 at the body's size, as plain bold as a line typed by hand.
std::string sibling(std::string_view text) {
  // Sizes are in half-points, so 24 is 12 pt. Set on the run, it overrides whatever size the
  // Heading 2 style gives.
  return p(text, R"(<w:pStyle w:val="Heading2"/>)", R"(<w:sz w:val="24"/>)");
}

// The basic styles with a first-line indent on Normal, which the headings inherit.
std::string indenting_styles() {
  std::string st = testing::basic_styles();
  // This must match the text in basic_styles() character for character. If it is not found, find()
  // returns npos and replace() throws std::out_of_range, so a change to the basic styles shows up
  // here at once.
  const std::string normal_spacing = R"(<w:spacing w:after="0" w:line="480" w:lineRule="auto"/>)";
  // The indent goes right after the spacing element, where the schema's order puts it. Its 720
  // twentieths of a point are 36 pt, or half an inch.
  st.replace(st.find(normal_spacing), normal_spacing.size(),
             normal_spacing + R"(<w:ind w:firstLine="720"/>)");
  return st;
}

// Expectations mix lines that must stay as placed with body text that must change, so a fix that
// does nothing fails as surely as one that touches everything. Lengths are in twentieths of a
// point and sizes in half-points: in the MLA case an indent of 475 must become 720, and in the 11
// pt case body text goes from 22 to 24 while the sub-heading stays at 32, or 16 pt.
std::vector<LookCase> cases() {
  // These paragraphs carry no indent of their own, so the first-line indent step has work to do
  // around the placed lines. The first case expects 720 on them and no w:firstLine on its
  // sub-headings.
  const std::string no_indent_body = body(4);
  // In the last case the heading inherits 720 from Normal, so leaving the indent out would not
  // make it flush. That is why it expects an explicit w:firstLine="0", where other cases forbid
  // the attribute altogether. In the cover title case the body must drop to 20, or 10 pt, while
  // the title keeps its 28.
  return {
      {"sub-headings typed as bold or centred lines",
       no_indent_body + p("Sampling Plan", "", "<w:b/>") + body(2) +
           p("Data Sources", R"(<w:jc w:val="center"/>)") + body(2),
       "APA-Student",
       {"first_line_indent"},
       {{"Sampling Plan", {}, {"w:firstLine"}},
        {"Data Sources", {R"(<w:jc w:val="center"/>)"}, {"w:firstLine"}},
        {"This paragraph is body text", {R"(w:firstLine="720")"}, {}}}},
      {"paragraphs opening with a tab or typed spaces, and a line holding only a tab",
       no_indent_body + tabbed("Tabbed paragraph, " + LONG) + "<w:p><w:r><w:tab/></w:r></w:p>" +
           tabbed("Another tabbed paragraph, " + LONG) + p("        Spaced paragraph, " + LONG),
       "APA-Student",
       {"first_line_indent"},
       {{"Tabbed paragraph", {}, {"w:firstLine"}},
        {"Spaced paragraph", {}, {"w:firstLine"}},
        {"\t", {}, {"w:firstLine"}}}},
      {"a centred closing label",
       body(5) + p("So,", R"(<w:jc w:val="center"/>)") + body(1),
       "APA-Student",
       {"first_line_indent"},
       {{"So,", {R"(<w:jc w:val="center"/>)"}, {"w:firstLine"}}}},
      {"an MLA paragraph opening with a curly quotation mark",
       body(4, R"(<w:ind w:firstLine="475"/>)") +
           p("\u201CWe shall overcome,\u201D she wrote, " + LONG + " " + LONG,
             R"(<w:ind w:firstLine="475"/>)"),
       "MLA",
       {"first_line_indent"},
       {{"We shall overcome", {R"(w:firstLine="720")"}, {}}}},
      {"an IEEE run-in head with body text after it",
       testing::heading(1, "Introduction") + body(3) + run_in_head() + body(2),
       "IEEE-Conference",
       {"heading"},
       {{"a) Positioning",
         {R"(<w:jc w:val="both"/>)", R"(<w:r><w:rPr><w:i/></w:rPr><w:t xml:space="preserve">a) Positioning)",
          R"(<w:rPr><w:i w:val="0"/></w:rPr><w:t xml:space="preserve">Place figures)",
          R"(<w:r><w:t>Avoid placing)"},
         {}}},
       {"heading_formats", "heading_levels"}},
      {"body text and a reference entry set in heading styles",
       testing::heading(1, "Introduction") + body(3) +
           p("This paragraph is set in a heading style by mistake, and its author turned the emphasis off. " +
                 LONG,
             R"(<w:pStyle w:val="Heading2"/>)", R"(<w:b w:val="0"/>)") +
           body(2) +
           p("Adams, A. (2020). A title of a work that runs long enough to wrap. Journal of Things, 1(2), "
             "3-4.",
             R"(<w:pStyle w:val="Heading2"/>)"),
       "APA-Student",
       {},
       {{"set in a heading style by mistake", {R"(<w:b w:val="0"/>)"}, {"<w:b/>", "w:jc"}},
        {"Adams, A. (2020)", {}, {"<w:b/>", "w:jc"}}}},
      {"an appendix label in Heading 2 of a professional APA paper",
       testing::heading(1, "Method") + body(2) +
           p("Participants", R"(<w:pStyle w:val="Heading2"/>)", R"(<w:b w:val="0"/>)") + body(2) +
           p("Appendix", R"(<w:pStyle w:val="Heading2"/><w:jc w:val="center"/>)") + body(2),
       "APA-Professional",
       {"heading"},
       {{"Appendix", {R"(<w:jc w:val="center"/>)"}, {}}, {"Participants", {"<w:b/>"}, {}}}},
      {"four Part headings, two with an outline level of their own",
       part_heading(1, false) + body(2) + part_heading(2, true) + body(2) + part_heading(3, false) + body(2) +
           part_heading(4, true) + body(2),
       "APA-Student",
       {},
       {{"Part ", {R"(<w:jc w:val="center"/>)"}, {"<w:i/>"}}}},
      {"a plain bold line among Heading 2 siblings",
       testing::heading(1, "Method") + body(2) + sibling("Design") + body(2) +
           p("Text (Body)", "", "<w:b/>") + body(2) + sibling("Analysis") + body(2),
       "APA-Student",
       {"heading"},
       {{"Text (Body)", {"<w:b/>"}, {"w:jc"}}, {"Method", {R"(<w:jc w:val="center"/>)"}, {}}}},
      {"a sub-heading set apart by larger type in an 11 pt body",
       body(3, "", R"(<w:sz w:val="22"/>)") + p("Results Overview", "", R"(<w:sz w:val="32"/>)") +
           body(2, "", R"(<w:sz w:val="22"/>)"),
       "APA-Student",
       {"font_size"},
       {{"Results Overview", {R"(<w:sz w:val="32"/>)"}, {}},
        {"This paragraph", {R"(<w:sz w:val="24"/>)"}, {}}},
       {"font_size_pt"}},
      {"sub-headings typed by hand in bold and larger type, no heading style",
       p("Introduction", "", R"(<w:b/><w:sz w:val="32"/>)") + body(2) +
           p("Sampling Plan", "", R"(<w:b/><w:i/><w:sz w:val="28"/>)") + body(2) +
           p("Discussion", "", R"(<w:b/><w:sz w:val="32"/>)") + body(2),
       "APA-Student",
       {},
       {{"Introduction", {"<w:b/>"}, {"w:jc", "w:outlineLvl", "w:firstLine"}},
        {"Sampling Plan", {"<w:b/>", "<w:i/>"}, {"w:jc", "w:outlineLvl", "w:firstLine"}}}},
      {"a cover title over two lines in bold 14 pt, too long for a heading",
       p("PREDICTING MATERNAL HEALTH RISK USING COMPOSITE HYPERCUBES ON ITERATED RANDOM PROJECTIONS "
         "ALGORITHM",
         "", R"(<w:b/><w:sz w:val="28"/>)") +
           p("A Thesis of the Department", R"(<w:jc w:val="center"/>)") + body(3),
       "IEEE-Conference",
       {},
       {{"PREDICTING MATERNAL", {R"(<w:sz w:val="28"/>)"}, {"w:firstLine", R"(<w:sz w:val="20"/>)"}},
        {"This paragraph", {R"(<w:sz w:val="20"/>)"}, {}}}},
      {"a thesis front matter whose labels are set flush left",
       p("Abstract", R"(<w:jc w:val="left"/>)") + body(1) + p("Keywords: sampling, method") +
           p("Table of Contents") + p("Introduction\t1") + p("Method\t4") + p("List of Figures") +
           p("Figure 1. Sample sizes\t5") + testing::heading(1, "Introduction") + body(3),
       "APA-Student",
       {"abstract_heading"},
       {{"Abstract", {R"(<w:jc w:val="center"/>)", "<w:b/>"}, {}},
        {"Table of Contents", {R"(<w:jc w:val="center"/>)", "<w:b/>"}, {"w:firstLine"}},
        {"List of Figures", {R"(<w:jc w:val="center"/>)", "<w:b/>"}, {"w:firstLine"}}}},
      {"a flush-left heading whose style indents its first line",
       testing::heading(1, "Method") + body(2) +
           p("Participants", R"(<w:pStyle w:val="Heading2"/>)", R"(<w:b w:val="0"/>)") + body(2),
       "APA-Student",
       {"heading"},
       {{"Participants", {R"(w:firstLine="0")", "<w:b/>"}, {}}},
       {},
       indenting_styles()},
  };
}

// Builds the case's paper, then a check, a fix, a check of the copy and a second fix.
void check_look_case(const LookCase& c) {
  {
    // Adds the case's name to each failure reported until the block ends, including those raised
    // inside paragraphs_with. All cases share one test, so the name is what tells them apart.
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string in = dir.file("paper.docx"), out = dir.file("fixed.docx"),
                      again = dir.file("again.docx");
    testing::DocxBuilder b;
    b.styles(c.styles).body(c.body);
    // Papers without lists are built without a numbering part.
    if (!c.numbering.empty()) b.numbering(c.numbering);
    b.write(in);
    // BODY_LOOK_PAPERS=<folder> keeps the built papers, to print them beside their fixed copies.
    if (const char* keep = std::getenv("BODY_LOOK_PAPERS"))
      std::filesystem::copy_file(in, std::filesystem::path(keep) / (std::string(c.name) + ".docx"),
                                 std::filesystem::copy_options::overwrite_existing);
    // One target profile goes to both checks and both fixes. It is not const, because the next
    // line marks some of its values as set by the user.
    TargetProfile t = targets::target_from_spec(c.spec);
    for (const std::string& key : c.user_keys) t.resolution.set(key, "user");

    // The findings are kept in a variable because the fix takes a pointer to them. They must come
    // from the paper as it was before the fix.
    const std::vector<Finding> before = run_check(in, t).findings;
    fix_docx(in, out, t, &before);
    // The copy is read afresh from disk, so this result reflects what was written and not what the
    // fix meant to write. Its findings also feed the second fix below.
    const CheckResult after = run_check(out, t);
    for (const Finding& f : after.findings) {
      // Findings on other dimensions are passed over, so a case with an empty dims list makes no
      // claim about the check and rests on its fragments and the second fix.
      if (std::find(c.dims.begin(), c.dims.end(), f.dimension) == c.dims.end()) continue;
      EXPECT_TRUE(f.severity != Severity::Fail && f.severity != Severity::Warn)
          << f.dimension << ": " << f.message << ": expected " << f.expected << ", found " << f.actual;
    }
    // Each fragment is looked for as plain text, so its attribute order and quoting must match the
    // written XML. An expectation holds for every paragraph its text picks, not just the first.
    for (const Expect& e : c.expects) {
      for (const std::string& xml : paragraphs_with(out, e.text)) {
        for (const std::string& frag : e.has)
          EXPECT_NE(xml.find(frag), std::string::npos) << frag << " in " << xml;
        // A bare name forbids the attribute or element with any value: "w:firstLine" also rules
        // out w:firstLine="0", and "w:jc" rules out every alignment set on the paragraph itself.
        for (const std::string& frag : e.lacks)
          EXPECT_EQ(xml.find(frag), std::string::npos) << frag << " in " << xml;
      }
      if (e.same) {
        // Whole lists are compared, so the number of matching paragraphs must agree as well as
        // their XML. Comment marks are already out on both sides, so a comment on the paragraph
        // does not count as a change.
        EXPECT_EQ(paragraphs_with(out, e.text), paragraphs_with(in, e.text));
      }
    }

    // The second fix starts from the copy and the copy's own findings. Passing the first findings
    // again would ask for changes that have already been made.
    const FixSummary second = fix_docx(out, again, t, &after.findings);
    EXPECT_TRUE(second.at(core::Value("applied")).as_dict().empty());
    // Formatted headings have a count of their own in the summary, so it is checked beside the
    // applied steps.
    EXPECT_EQ(second.at(core::Value("headings_formatted")), core::Value(0));
    // Compares the paragraphs themselves, so a change that the summary does not report still fails
    // the test.
    EXPECT_EQ(paragraphs_of(again), paragraphs_of(out));
    // The copy's text is compared with the original paper, since the expectations above look at
    // formatting in chosen paragraphs and would not notice words lost elsewhere.
    EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
  }
}

TEST(BodyLook, PlacedLinesKeepTheirLookThroughFixCheckAndSecondFix) {
  // The expectations do not stop a test when they fail, so the remaining cases still run and one
  // run can report several broken cases.
  for (const LookCase& c : cases()) check_look_case(c);
}

// Blocks typed with Shift+Enter: a bulleted item ending in a line break stays one item, and an author block
// with automatic space before keeps that space above its first line only.
TEST(BodyLook, SplitBlocksKeepTheirSpacingAndMakeNoEmptyItem) {
  testing::TempDir dir;
  const std::string in = dir.file("blocks.docx"), out = dir.file("fixed.docx"),
                    again = dir.file("again.docx");
  // One bullet level, which list 1 uses through abstract list 0. The item below refers to it by
  // numId 1.
  const std::string numbering =
      R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="-"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)";
  // The break is the last thing in the run. Splitting the item there would leave a second
  // paragraph with the same numbering and no text, which a reader would see as a bare bullet.
  const std::string item =
      R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr><w:r><w:t>An item of the list</w:t><w:br/></w:r></w:p>)";
  // Two breaks make three lines inside one centred paragraph. The space above belongs to the block
  // as a whole, so paragraphs made from the later lines must not each repeat it.
  const std::string authors =
      R"(<w:p><w:pPr><w:spacing w:before="100" w:beforeAutospacing="1"/><w:jc w:val="center"/></w:pPr><w:r><w:t>Jane Doe</w:t><w:br/><w:t>Some University</w:t><w:br/><w:t>jane@example.edu</w:t></w:r></w:p>)";
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).numbering(numbering).body(authors + body(3) + item + body(2));
  b.write(in);
  const TargetProfile t = targets::target_from_spec("APA-Student");
  const std::vector<Finding> before = run_check(in, t).findings;
  fix_docx(in, out, t, &before);

  const std::vector<std::string> paras = paragraphs_of(out);
  // Any paragraph with a list reference counts, whether it has text or not, so an empty item split
  // off at the break would raise the count to 2.
  EXPECT_EQ(std::count_if(paras.begin(), paras.end(),
                          [](const std::string& x) { return x.find("<w:numId") != std::string::npos; }),
            1);
  // The first line, "Jane Doe", is left out because it is the one that keeps the space above.
  for (const char* line : {"Some University", "jane@example.edu"})
    for (const std::string& xml : paragraphs_with(out, line)) {
      EXPECT_NE(xml.find(R"(w:before="0")"), std::string::npos) << xml;
      // With automatic spacing on, Word ignores the w:before value, so the zero checked above has
      // an effect only if this attribute is not switched on.
      EXPECT_EQ(xml.find(R"(w:beforeAutospacing="1")"), std::string::npos) << xml;
    }
  const CheckResult after = run_check(out, t);
  const FixSummary second = fix_docx(out, again, t, &after.findings);
  EXPECT_TRUE(second.at(core::Value("applied")).as_dict().empty());
  EXPECT_EQ(paragraphs_of(again), paragraphs_of(out));
  EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
}

// The check reads a typed tab as the indent it makes: a paper indented by tabs alone passes at 0.5".
TEST(BodyLook, TabIndentedPaperReadsAsIndented) {
  testing::TempDir dir;
  const std::string in = dir.file("tabs.docx");
  std::string paras;
  // No paragraph has an indent property, so the tab is the only thing that sets the first line in.
  for (int i = 0; i < 5; ++i) paras += tabbed("Tabbed paragraph, " + LONG);
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).body(paras);
  b.write(in);
  const CheckResult r = run_check(in, targets::target_from_spec("APA-Student"));
  // Comparing with an optional fails both on another value and when no indent was read at all. The
  // exact comparison works because 0.5 has an exact binary form.
  EXPECT_EQ(r.profile.first_line_indent_in, std::optional<double>(0.5));
}

// Blocks whose own layout places them: lists, indented and hanging blocks, code and table notes.
namespace blocks {

// With the auto rule, line spacing is counted in 240ths of a line, so 240 is single and the 480
// expected of fixed body text is double.
const std::string SINGLE = R"(<w:spacing w:line="240" w:lineRule="auto"/>)";
const std::string ARIAL = R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial"/>)";
const std::string COURIER = R"(<w:rFonts w:ascii="Courier New" w:hAnsi="Courier New" w:cs="Courier New"/>)";
// The style reference must come first in the paragraph properties, so the cases write
// LIST_PARAGRAPH + SINGLE and not the other way round.
const std::string LIST_PARAGRAPH = R"(<w:pStyle w:val="ListParagraph"/>)";

// A single-spaced Arial body: the font, spacing and indent steps all have something to do.
std::string plain(int n) {
  return body(n, SINGLE, ARIAL);
}

// List Paragraph sets its indent of 720 in the style, so paragraphs that use it have no w:ind of
// their own. A case that forbids "w:ind" on them therefore catches an indent written onto the
// paragraph. Source Code brings its own font, size and single spacing, all different from what the
// body must become.
std::string styles() {
  return testing::basic_styles() +
         testing::style(
             "paragraph", "ListParagraph", "List Paragraph",
             R"(<w:basedOn w:val="Normal"/><w:pPr><w:ind w:left="720"/><w:contextualSpacing/></w:pPr>)") +
         testing::style(
             "paragraph", "SourceCode", "Source Code",
             R"(<w:basedOn w:val="Normal"/><w:pPr><w:spacing w:line="240" w:lineRule="auto"/></w:pPr>)"
             R"(<w:rPr><w:rFonts w:ascii="Consolas" w:hAnsi="Consolas"/><w:sz w:val="20"/></w:rPr>)");
}

// The indent belongs to the list level, not to the items. An item with a w:ind of its own would
// override it, which is why the abstract case forbids that element on its items.
const std::string NUMBERING =
    R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/>)"
    R"(<w:lvlText w:val="%1."/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>)"
    R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)";

// The item points to list 1, so a case that uses it must also pass NUMBERING; otherwise the
// reference has no definition in the paper.
std::string numbered(std::string_view text) {
  return p(text, R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>)");
}

// The two Courier New cases belong together. As a listing among Arial text, the font marks code
// and must stay; where the whole paper is typed in it, it is the body font and must become Times
// New Roman. A change to how code is recognised has to satisfy both.
std::vector<LookCase> cases() {
  // A statistics listing with more lines than the paper has body paragraphs.
  std::string code =
      p("model <- glm(passed ~ hours, family = binomial, data = scores)", LIST_PARAGRAPH + SINGLE, COURIER) +
      p("summary(model)", LIST_PARAGRAPH + SINGLE, COURIER) +
      p("exp(coef(model))", LIST_PARAGRAPH + SINGLE, COURIER);
  // With the three lines above this makes 13 code lines against 8 paragraphs from plain(). The
  // last line is the one checked by name, because "fit10" occurs once while "fit1" would match two
  // lines.
  for (int i = 1; i <= 10; ++i)
    code += p("fit" + std::to_string(i) + " <- update(model, . ~ . + x" + std::to_string(i) + ")",
              LIST_PARAGRAPH + SINGLE, COURIER);
  // Serves both as the property put on the labels and notes and as the fragment they must still
  // show afterwards. In the IEEE case the notes keep it while the body text becomes justified.
  const std::string centred = R"(<w:jc w:val="center"/>)";
  // The abstract case asks for an indent of 0, so its opening paragraph goes from 720 to 0 while
  // the numbered items between the paragraphs stay exactly as they were. In the MLA outline the
  // steps of 0, 720 and 1440 show the rank of each point, so a first-line indent or a reset there
  // would blur the levels.
  return {
      {"table notes, a remark and a code listing in List Paragraph without numbering",
       plain(3) + p("Table 1", "", "<w:b/>") + testing::table({{"Group", "Mean"}, {"A", "3.1"}}) +
           p("Note. Values are means of three runs; standard deviations are in the appendix.",
             LIST_PARAGRAPH) +
           plain(2) +
           p("Participants who left the study early were removed from every analysis below. " + LONG,
             LIST_PARAGRAPH) +
           plain(1) + code + plain(2),
       "APA-Student",
       {"first_line_indent", "font", "line_spacing"},
       // The table gap step may set the space above the note; the font step writes the body font.
       {{"Note. Values", {}, {"w:ind"}},
        {"Participants who left", {}, {"w:ind"}},
        {"model <- glm", {}, {}, true},
        {"summary(model)", {}, {}, true},
        {"fit10 <- update", {}, {}, true},
        {"This paragraph is body text",
         {R"(w:firstLine="720")", R"(w:line="480")", "Times New Roman"},
         {"Arial"}}},
       {"font_family"},
       styles()},
      {"a quotation indented by hand and an annotated bibliography with no reference heading",
       plain(3) +
           p("The archive holds letters that were never sent, written over four decades and kept in a single "
             "trunk, and its catalogue is the only guide to them that survives today.",
             R"(<w:ind w:left="1440"/>)") +
           plain(2) +
           p("Adams, A. (2020). Reading the unsent letter. Journal of Archives, 12(3), 45-67.",
             R"(<w:ind w:left="720" w:hanging="720"/>)") +
           p("Adams reads the unsent letters as drafts of a public voice, which frames the second chapter "
             "here.",
             R"(<w:ind w:left="720"/>)") +
           p("Brown, B. (2019). Trunks and their keepers. Archive Studies, 4(1), 1-20.",
             R"(<w:ind w:left="720" w:hanging="720"/>)") +
           p("Brown describes how such collections were kept, which dates the trunk to the first decade.",
             R"(<w:ind w:left="720"/>)"),
       "APA-Student",
       {"first_line_indent"},
       {{"The archive holds letters", {R"(w:left="1440")"}, {"w:firstLine"}},
        {"Adams, A. (2020)", {R"(w:hanging="720")"}, {"w:firstLine"}},
        {"Brown, B. (2019)", {R"(w:hanging="720")"}, {"w:firstLine"}},
        {"Adams reads", {R"(w:left="720")"}, {"w:firstLine"}},
        {"Brown describes", {R"(w:left="720")"}, {"w:firstLine"}},
        {"This paragraph is body text", {R"(w:firstLine="720")"}, {}}}},
      {"a numbered list of findings in the abstract",
       p("Abstract", centred, "<w:b/>") +
           p("We studied how students revise their papers after feedback and report two findings.",
             R"(<w:ind w:firstLine="720"/>)") +
           numbered("Revisions follow the order of the comments, not their weight.") +
           numbered("Comments on structure are acted on least often.") +
           p("Taken together, the findings suggest that feedback should be ordered by its weight.",
             R"(<w:ind w:firstLine="720"/>)") +
           p("We close with advice for teachers who comment on drafts.", R"(<w:ind w:firstLine="720"/>)") +
           p("Keywords: revision, feedback, writing", R"(<w:ind w:firstLine="720"/>)") +
           testing::heading(1, "Introduction") + body(8, R"(<w:ind w:firstLine="720"/>)"),
       "APA-Professional",
       {"abstract_indent"},
       {{"We studied how", {R"(w:firstLine="0")"}, {}},
        {"Revisions follow", {}, {"w:ind"}, true},
        {"Comments on structure", {}, {"w:ind"}, true}},
       {"abstract_first_line_indent_in"},
       testing::basic_styles(),
       NUMBERING},
      {"an MLA outline typed by hand",
       body(3, R"(<w:ind w:firstLine="720"/>)") +
           p("I. The purpose of the study is to follow one archive through four decades of its keepers.") +
           p("A. The archive was kept in a single trunk until the year it was catalogued.",
             R"(<w:ind w:left="720"/>)") +
           p("1. The catalogue names each letter by its first line and its date.",
             R"(<w:ind w:left="1440"/>)") +
           p("2. Letters without a date were placed by the paper they were written on.",
             R"(<w:ind w:left="1440"/>)") +
           p("B. The keepers left notes of their own among the letters.", R"(<w:ind w:left="720"/>)") +
           p("II. The method of the study is a close reading of the catalogue against the letters "
             "themselves.") +
           body(2, R"(<w:ind w:firstLine="720"/>)"),
       "MLA",
       {},
       {{"I. The purpose", {}, {"w:ind"}, true},
        {"II. The method", {}, {"w:ind"}, true},
        {"A. The archive", {}, {}, true},
        {"1. The catalogue", {}, {}, true},
        {"B. The keepers", {}, {}, true}}},
      {"notes under a centred table of an IEEE paper",
       body(4) + p("TABLE I. Seasonal Means", centred) +
           testing::table({{"Season", "Mean"}, {"Winter", "3.1"}}) +
           p("Note. Means of three runs at each station.", centred) + body(2) +
           p("表1 各站点的季节均值", centred) + testing::table({{"季节", "均值"}, {"冬", "3.1"}}) + p("") +
           p("注：数据来自三个站点。", centred) + body(3),
       "IEEE-Conference",
       {},
       {{"Note. Means", {centred}, {}},
        {"注：数据", {centred}, {}},
        {"This paragraph is body text", {R"(<w:jc w:val="both"/>)"}, {}}}},
      {"inline code and a paragraph in a code style in an Arial body",
       plain(3) + "<w:p><w:pPr>" + SINGLE + "</w:pPr>" + testing::run("The function ", ARIAL) +
           testing::run("read_csv()", R"(<w:rFonts w:ascii="Consolas" w:hAnsi="Consolas"/>)") +
           testing::run(" loads the survey answers, " + LONG, ARIAL) + "</w:p>" +
           p("answers <- read_csv(\"survey.csv\")", R"(<w:pStyle w:val="SourceCode"/>)") +
           p("\u00a0", R"(<w:pStyle w:val="SourceCode"/>)") +
           p("summary(answers)", R"(<w:pStyle w:val="SourceCode"/>)") + plain(2),
       "APA-Student",
       {"font"},
       {{"The function", {"Consolas", "Times New Roman"}, {"Arial"}},
        {"answers <- read_csv", {}, {}, true},
        {"summary(answers)", {}, {}, true},
        {"\u00a0", {}, {}, true},  // the listing's empty line
        {"This paragraph is body text", {"Times New Roman"}, {"Arial"}}},
       {"font_family"},
       styles()},
      {"a paper typed all in Courier New takes the body font",
       body(5, "", COURIER),
       "APA-Student",
       {"font"},
       {{"This paragraph is body text", {"Times New Roman"}, {"Courier"}}},
       {"font_family"}},
  };
}

}  // namespace blocks

TEST(BodyLook, ListsBlocksCodeAndTableNotesKeepTheirLookThroughFixCheckAndSecondFix) {
  // Uses the same round of checks and fixes as the first test, so a change to check_look_case
  // affects both sets of cases.
  for (const LookCase& c : blocks::cases()) check_look_case(c);
}

}  // namespace
}  // namespace tess::engine::fixer
