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

const std::string LONG =
    "a sentence long enough to be read as running text of the paper, and it goes on for a while so that "
    "nobody takes it for a heading of any kind at all.";

std::string body(int n, std::string_view ppr = "", std::string_view rpr = "") {
  std::string out;
  for (int i = 0; i < n; ++i) out += p("This paragraph is body text, " + LONG, ppr, rpr);
  return out;
}

// A paragraph whose text opens with a typed tab.
std::string tabbed(std::string_view text) {
  return "<w:p><w:r><w:tab/><w:t>" + testing::xml_escape(text) + "</w:t></w:r></w:p>";
}

// Every paragraph of the copy's body as XML, our comment marks taken out.
std::vector<std::string> paragraphs_of(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  static const std::regex marks(
      R"(<w:commentRange(Start|End)[^>]*/>|<w:r>(<w:rPr>(?:(?!</w:rPr>).)*</w:rPr>)?<w:commentReference[^>]*/></w:r>)");
  std::vector<std::string> out;
  for (const auto& para : doc.paragraphs()) {
    xmlBufferPtr buf = xmlBufferCreate();
    xmlNodeDump(buf, para.element()->doc, para.element(), 0, 0);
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
  const std::vector<std::string> all = paragraphs_of(docx);
  std::vector<std::string> out;
  const auto paras = doc.paragraphs();
  for (std::size_t i = 0; i < paras.size(); ++i)
    if (paras[i].text().find(text) != std::string::npos) out.push_back(all.at(i));
  if (out.empty()) ADD_FAILURE() << "no paragraph holds " << text;
  return out;
}

struct Expect {
  std::string text;                // the paragraphs that hold this text
  std::vector<std::string> has;    // fragments each of them shows in the copy
  std::vector<std::string> lacks;  // fragments none of them shows
};

struct LookCase {
  const char* name;
  std::string body;
  const char* spec;
  std::vector<std::string> dims;  // the copy's check has no fail or warning on these
  std::vector<Expect> expects;
  std::vector<std::string> user_keys =
      {};  // target values taken as the user's own, so that their findings can fail
  std::string styles = testing::basic_styles();
};

std::string run_in_head() {
  // The head (upright, against the rule), then body text in a run that turns emphasis off, then a run that
  // says nothing.
  return R"(<w:p><w:pPr><w:pStyle w:val="Heading3"/></w:pPr><w:r><w:rPr><w:i w:val="0"/></w:rPr><w:t xml:space="preserve">a) Positioning Figures and Tables: </w:t></w:r><w:r><w:rPr><w:i w:val="0"/></w:rPr><w:t xml:space="preserve">Place figures and tables at the tops and bottoms of columns. </w:t></w:r><w:r><w:t>Avoid placing them in the middle of columns, where they break the text apart.</w:t></w:r></w:p>)";
}

std::string part_heading(int n, bool outline) {
  const std::string ppr =
      std::string(outline ? R"(<w:outlineLvl w:val="2"/>)" : "") + R"(<w:jc w:val="center"/>)";
  return p("Part " + std::to_string(n), ppr, "<w:b/>");
}

// A Heading 2 at the body's size, as plain bold as a line typed by hand.
std::string sibling(std::string_view text) {
  return p(text, R"(<w:pStyle w:val="Heading2"/>)", R"(<w:sz w:val="24"/>)");
}

// The basic styles with a first-line indent on Normal, which the headings inherit.
std::string indenting_styles() {
  std::string st = testing::basic_styles();
  const std::string normal_spacing = R"(<w:spacing w:after="0" w:line="480" w:lineRule="auto"/>)";
  st.replace(st.find(normal_spacing), normal_spacing.size(),
             normal_spacing + R"(<w:ind w:firstLine="720"/>)");
  return st;
}

std::vector<LookCase> cases() {
  const std::string no_indent_body = body(4);
  return {
      {"sub-headings typed as bold or centred lines",
       no_indent_body + p("Sampling Plan", "", "<w:b/>") + body(2) +
           p("Data Sources", R"(<w:jc w:val="center"/>)") + body(2),
       "APA-Student",
       {"first_line_indent"},
       {{"Sampling Plan", {}, {"w:firstLine"}},
        {"Data Sources", {R"(<w:jc w:val="center"/>)"}, {"w:firstLine"}},
        {"This paragraph is body text", {R"(w:firstLine="720")"}, {}}}},
      {"paragraphs opening with a tab or typed spaces",
       no_indent_body + tabbed("Tabbed paragraph, " + LONG) + tabbed("Another tabbed paragraph, " + LONG) +
           p("        Spaced paragraph, " + LONG),
       "APA-Student",
       {"first_line_indent"},
       {{"Tabbed paragraph", {}, {"w:firstLine"}}, {"Spaced paragraph", {}, {"w:firstLine"}}}},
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
         {R"(<w:r><w:rPr><w:i/></w:rPr><w:t xml:space="preserve">a) Positioning)",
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

TEST(BodyLook, PlacedLinesKeepTheirLookThroughFixCheckAndSecondFix) {
  for (const LookCase& c : cases()) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string in = dir.file("paper.docx"), out = dir.file("fixed.docx"),
                      again = dir.file("again.docx");
    testing::DocxBuilder b;
    b.styles(c.styles).body(c.body);
    b.write(in);
    // BODY_LOOK_PAPERS=<folder> keeps the built papers, to print them beside their fixed copies.
    if (const char* keep = std::getenv("BODY_LOOK_PAPERS"))
      std::filesystem::copy_file(in, std::filesystem::path(keep) / (std::string(c.name) + ".docx"),
                                 std::filesystem::copy_options::overwrite_existing);
    TargetProfile t = targets::target_from_spec(c.spec);
    for (const std::string& key : c.user_keys) t.resolution.set(key, "user");

    const std::vector<Finding> before = run_check(in, t).findings;
    fix_docx(in, out, t, &before);
    const CheckResult after = run_check(out, t);
    for (const Finding& f : after.findings) {
      if (std::find(c.dims.begin(), c.dims.end(), f.dimension) == c.dims.end()) continue;
      EXPECT_TRUE(f.severity != Severity::Fail && f.severity != Severity::Warn)
          << f.dimension << ": " << f.message << ": expected " << f.expected << ", found " << f.actual;
    }
    for (const Expect& e : c.expects) {
      for (const std::string& xml : paragraphs_with(out, e.text)) {
        for (const std::string& frag : e.has)
          EXPECT_NE(xml.find(frag), std::string::npos) << frag << " in " << xml;
        for (const std::string& frag : e.lacks)
          EXPECT_EQ(xml.find(frag), std::string::npos) << frag << " in " << xml;
      }
    }

    const FixSummary second = fix_docx(out, again, t, &after.findings);
    EXPECT_TRUE(second.at(core::Value("applied")).as_dict().empty());
    EXPECT_EQ(second.at(core::Value("headings_formatted")), core::Value(0));
    EXPECT_EQ(paragraphs_of(again), paragraphs_of(out));
    EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
  }
}

// Blocks typed with Shift+Enter: a bulleted item ending in a line break stays one item, and an author block
// with automatic space before keeps that space above its first line only.
TEST(BodyLook, SplitBlocksKeepTheirSpacingAndMakeNoEmptyItem) {
  testing::TempDir dir;
  const std::string in = dir.file("blocks.docx"), out = dir.file("fixed.docx"),
                    again = dir.file("again.docx");
  const std::string numbering =
      R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="-"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)";
  const std::string item =
      R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr><w:r><w:t>An item of the list</w:t><w:br/></w:r></w:p>)";
  const std::string authors =
      R"(<w:p><w:pPr><w:spacing w:before="100" w:beforeAutospacing="1"/><w:jc w:val="center"/></w:pPr><w:r><w:t>Jane Doe</w:t><w:br/><w:t>Some University</w:t><w:br/><w:t>jane@example.edu</w:t></w:r></w:p>)";
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).numbering(numbering).body(authors + body(3) + item + body(2));
  b.write(in);
  const TargetProfile t = targets::target_from_spec("APA-Student");
  const std::vector<Finding> before = run_check(in, t).findings;
  fix_docx(in, out, t, &before);

  const std::vector<std::string> paras = paragraphs_of(out);
  EXPECT_EQ(std::count_if(paras.begin(), paras.end(),
                          [](const std::string& x) { return x.find("<w:numId") != std::string::npos; }),
            1);
  for (const char* line : {"Some University", "jane@example.edu"})
    for (const std::string& xml : paragraphs_with(out, line)) {
      EXPECT_NE(xml.find(R"(w:before="0")"), std::string::npos) << xml;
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
  for (int i = 0; i < 5; ++i) paras += tabbed("Tabbed paragraph, " + LONG);
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).body(paras);
  b.write(in);
  const CheckResult r = run_check(in, targets::target_from_spec("APA-Student"));
  EXPECT_EQ(r.profile.first_line_indent_in, std::optional<double>(0.5));
}

}  // namespace
}  // namespace tess::engine::fixer
