// One fix settles a paper: built papers with one kind of paragraph that a body step, the heading step or the
// table gap could also write. Each goes through a fix, a check of the copy and a second fix: the copy keeps
// what the paragraph's own rule asks, its check has no fail or warning on the dimensions concerned, and the
// second fix writes nothing.
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <functional>
#include <regex>

#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "support/fix_checks.hpp"

namespace tess::engine::fixer::test {

using checker::CheckResult;
using checker::Finding;
using checker::run_check;
using checker::Severity;
using targets::TargetProfile;
namespace {

// With lineRule auto, w:line counts 240ths of a line, so 480 is double spacing; w:firstLine counts
// twentieths of a point, so 720 is 36 pt, half an inch. The w:spacing element has to stay first:
// the reference heading case cuts this string at "<w:ind" to get the double spacing without the
// indent.
const std::string BODY_PPR = R"(<w:spacing w:line="480" w:lineRule="auto"/><w:ind w:firstLine="720"/>)";
// 240 of 240 is one line. Since body text carries 480, a body step that wrote over a paragraph
// with this spacing would show in the copy.
const std::string SINGLE = R"(<w:spacing w:line="240" w:lineRule="auto"/>)";

// Repeats one paragraph n times with BODY_PPR as its direct formatting. The paragraphs share their
// text, so ppr_of could only reach the first of them; the cases look at some other paragraph
// instead.
std::string body_text(int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += testing::p(
        "This paragraph is body text of the paper, a sentence long enough to be read as one, "
        "and it goes on for a while.",
        BODY_PPR);
  return out;
}

std::string table_xml() {
  return testing::table({{"Group", "Mean"}, {"A", "1.0"}, {"B", "2.0"}});
}

// The main document part with our comment marks taken out, for comparing two fixes.
std::string document_without_comments(const std::string& docx) {
  // Only the main part is read, so a second fix that changed just the styles or another part would
  // not show in this comparison.
  auto pkg = ooxml::Package::open(docx);
  std::string xml = pkg->part("/word/document.xml")->blob();
  // The first alternative takes the range marks, the second a whole run holding nothing but a
  // comment reference, with or without run properties. The lookahead keeps the match inside one
  // w:rPr; a plain greedy match could start at an earlier run and swallow the text up to the
  // reference. A run that also holds text is left in.
  static const std::regex marks(
      R"(<w:commentRange(Start|End)[^>]*/>|<w:r>(<w:rPr>(?:(?!</w:rPr>).)*</w:rPr>)?<w:commentReference[^>]*/></w:r>)");
  return std::regex_replace(xml, marks, "");
}

// The own properties (w:pPr) of the body paragraph whose text starts with `start`.
std::string ppr_of(const std::string& docx, std::string_view start) {
  // The document is built on the package, so the package is declared first and outlives it.
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  // The first match in document order wins, so a case's start text must not also begin an earlier
  // paragraph.
  for (const auto& p : doc.paragraphs()) {
    // An empty start names the display equation, a paragraph without text of its own.
    if (start.empty() ? !ooxml::is_display_equation(p) : !p.text().starts_with(start)) continue;
    const xmlNode* ppr = ooxml::xml::first_child(p.element(), "w:pPr");
    // A paragraph without own properties gives an empty string: each fragment in `has` then fails,
    // and each in `lacks` holds.
    if (ppr == nullptr) return {};
    xmlBufferPtr buf = xmlBufferCreate();
    // Level 0 and format 0 add no indentation or line breaks, so fragments can be compared as
    // plain text. The cast is there because libxml2 takes a non-const node.
    xmlNodeDump(buf, ppr->doc, const_cast<xmlNode*>(ppr), 0, 0);
    // The text is copied out before the buffer that owns it is freed.
    std::string out(reinterpret_cast<const char*>(xmlBufferContent(buf)));
    xmlBufferFree(buf);
    return out;
  }
  // This marks the test failed without stopping it, so the remaining checks and cases still run.
  ADD_FAILURE() << "no paragraph starts with " << start;
  return {};
}

// The cases fill this by position, so a new or moved field means changing every entry in cases().
struct SettleCase {
  const char* name;
  std::string body;
  // Changes the APA profile before the first check; both checks and both fixes then use that one
  // profile.
  std::function<void(TargetProfile&)> target;
  // When this is empty, no finding of the copy's check is judged, and the case rests on the
  // fragments and the second fix.
  std::vector<std::string> dims;  // the copy's check has no fail or warning on these
  // A prefix of the paragraph's text; an empty one picks the first display equation.
  const char* paragraph;          // the paragraph whose own properties the copy must show
  std::vector<std::string> has;   // fragments of its w:pPr in the copy
  std::vector<std::string> lacks;
};

// Returns a new profile by value, so what one case sets does not reach the next.
TargetProfile apa() {
  return targets::target_from_spec("APA-Student");
}

// Assigning a field of the profile does not touch its resolution, so the cases call this with the
// name of each field they set. The key must be spelled exactly like the field.
void user(TargetProfile& t, std::string_view key) {
  t.resolution.set(std::string(key), "user");
}

std::vector<SettleCase> cases() {
  const std::string toc_entries = testing::p("Introduction\t1", R"(<w:pStyle w:val="TOC1"/>)") +
                                  testing::p("Method\t2", R"(<w:pStyle w:val="TOC1"/>)");
  // The formula sits in m:oMathPara with no w:r beside it, so no text prefix can find this
  // paragraph. Its spacing of 240 differs from the 480 of the body around it.
  const std::string equation =
      R"(<w:p><w:pPr><w:spacing w:line="240" w:lineRule="auto"/><w:jc w:val="center"/></w:pPr><m:oMathPara><m:oMath><m:r><m:t>E=mc^2</m:t></m:r></m:oMath></m:oMathPara></w:p>)";
  // Spacing before and after is in twentieths of a point: the 480 expected in the first two cases
  // is a 24 pt gap. It is looked for on the side of the heading that faces the table, after it
  // when the table follows and before it when the table comes first.
  return {
      {"heading above a table",
       body_text(3) + testing::heading(2, "Scores by Group") + table_xml() + body_text(2),
       [](TargetProfile&) {},
       {"heading", "table_gap"},
       "Scores by Group",
       {R"(w:after="480")"},
       {}},
      {"heading below a table",
       body_text(3) + table_xml() + testing::heading(2, "Scores by Group") + body_text(2),
       [](TargetProfile&) {},
       {"heading", "table_gap"},
       "Scores by Group",
       {R"(w:before="480")"},
       {}},
      {"caption with its own line spacing",
       body_text(3) + testing::p("Figure 1. Scores of the groups over the years of the study.", SINGLE) +
           body_text(2),
       [](TargetProfile& t) {
         t.caption_line_spacing = 1.0;
         user(t, "caption_line_spacing");
       },
       {"caption_spacing", "line_spacing", "first_line_indent"},
       "Figure 1.",
       {R"(w:line="240")"},
       {"w:firstLine"}},
      {"reference entries with their own line spacing",
       body_text(4) + testing::p("References", R"(<w:jc w:val="center"/>)", "<w:b/>") +
           testing::p("Adams, A. (2020). A first title of a work. Journal of Things, 1(2), 3-4.",
                      std::string(SINGLE) + R"(<w:ind w:left="720" w:hanging="720"/>)") +
           testing::p("Brown, B. (2021). A second title of a work. Journal of Things, 2(3), 4-5.",
                      std::string(SINGLE) + R"(<w:ind w:left="720" w:hanging="720"/>)"),
       [](TargetProfile& t) {
         // Both entries have single spacing and a hanging indent; the fragment is looked for on
         // the first, while the copy's check covers the second as well.
         t.reference_line_spacing = 1.0;
         user(t, "reference_line_spacing");
       },
       {"reference_spacing", "line_spacing"},
       "Adams, A.",
       {R"(w:line="240")"},
       {}},
      {"a centred reference heading the check passed",
       body_text(4) + testing::p("References", R"(<w:jc w:val="center"/>)", "<w:b/>") +
           testing::p("Adams, A. (2020). A first title of a work. Journal of Things, 1(2), 3-4.",
                      std::string(BODY_PPR.substr(0, BODY_PPR.find("<w:ind"))) +
                          R"(<w:ind w:left="720" w:hanging="720"/>)"),
       [](TargetProfile&) {},
       {"reference_heading", "alignment"},
       "References",
       {R"(w:val="center")"},
       {}},
      {"display equation with its own line spacing",
       body_text(3) + equation + body_text(2),
       [](TargetProfile& t) {
         // The value matches the equation's own 240, so the fix must keep it although the
         // paragraphs around it are double spaced.
         t.equation_line_spacing = 1.0;
         user(t, "equation_line_spacing");
       },
       {"equation_line_spacing", "line_spacing"},
       "",
       {R"(w:line="240")"},
       {}},
      {"contents heading with its own spacing",
       testing::p("CONTENTS", R"(<w:pStyle w:val="Title"/><w:spacing w:before="240" w:after="240"/>)") +
           toc_entries + body_text(3),
       [](TargetProfile& t) {
         // 12 pt is 240 twentieths, the spacing the heading already has on both sides. The
         // paragraph uses the Title style, so "heading" is among the dimensions to show that the
         // two rules do not clash.
         t.toc_heading_space_before_pt = 12.0;
         t.toc_heading_space_after_pt = 12.0;
         user(t, "toc_heading_space_before_pt");
         user(t, "toc_heading_space_after_pt");
       },
       {"toc_heading_space_before", "toc_heading_space_after", "heading"},
       "CONTENTS",
       {R"(w:before="240")", R"(w:after="240")"},
       {}},
      {"bold table label under a 10 pt caption rule",
       body_text(3) + testing::p("Table 1", "", R"(<w:b/><w:sz w:val="20"/>)") +
           testing::p("Mean Scores by Group", "", R"(<w:i/><w:sz w:val="20"/>)") + table_xml() + body_text(2),
       [](TargetProfile& t) {
         // w:sz counts half-points, so the label's 20 is already 10 pt. The label is bold and
         // short, and the missing centring shows that it was not formatted as a centred heading.
         t.caption_font_size_pt = 10.0;
         user(t, "caption_font_size_pt");
       },
       {"caption_size", "table_gap"},
       "Table 1",
       {},
       {R"(w:jc w:val="center")"}},
      {"a centred abstract heading the check passed",
       testing::p("Abstract", R"(<w:jc w:val="center"/>)", "<w:b/>") +
           testing::p("This abstract says in one paragraph what the paper does, how, and what it found, in "
                      "words long enough to count.",
                      R"(<w:spacing w:line="480" w:lineRule="auto"/>)") +
           testing::p("Keywords: settling, fixing, papers", R"(<w:ind w:firstLine="720"/>)") + body_text(4),
       [](TargetProfile&) {},
       {"abstract_heading", "alignment"},
       "Abstract",
       {R"(w:val="center")"},
       {}},
      {"title written below automatic spacing",
       testing::p("A Study of Settling Papers",
                  R"(<w:spacing w:before="0" w:beforeAutospacing="1"/><w:jc w:val="center"/>)", "<w:b/>") +
           testing::p("Jane Doe", R"(<w:jc w:val="center"/>)") +
           testing::p("Some University", R"(<w:jc w:val="center"/>)") +
           testing::p("PSY 101: Methods", R"(<w:jc w:val="center"/>)") +
           testing::p("Dr. Smith", R"(<w:jc w:val="center"/>)") +
           testing::p("May 1, 2024", R"(<w:jc w:val="center"/>)") + testing::page_break() +
           testing::p("Abstract", R"(<w:jc w:val="center"/>)", "<w:b/>") +
           testing::p("This abstract says in one paragraph what the paper does, how, and what it found, in "
                      "words long enough to count.") +
           testing::p("Keywords: settling, fixing") + testing::page_break() + body_text(4),
       [](TargetProfile&) {},
       {"title_page_layout", "title_page"},
       "A Study of Settling",
       {R"(w:before="1440")", R"(w:beforeAutospacing="0")"},
       {}},
      {"headings known by their look, numbered lines among them",
       testing::p("Background", "", R"(<w:b/><w:sz w:val="28"/>)") + body_text(2) +
           testing::p("1 Method", "", R"(<w:sz w:val="24"/>)") + body_text(1) +
           testing::p("1.1 Sample", "", R"(<w:sz w:val="24"/>)") + body_text(1) +
           testing::p("2 Results", "", R"(<w:sz w:val="24"/>)") + body_text(1) +
           testing::p("2.1 Scores", "", R"(<w:sz w:val="24"/>)") + body_text(1) +
           testing::p("Closing Thoughts", "", R"(<w:b/><w:sz w:val="28"/>)") + body_text(2),
       // Bold, larger headings typed by hand keep their look: the first fix leaves them as they are, so the
       // copy's check may still name their format, and the second fix has nothing more to do.
       [](TargetProfile&) {},
       {},
       "Background",
       {},
       {"<w:jc", "<w:outlineLvl"}},
  };
}

TEST(StepsSettle, OneFixSettlesEachKindOfParagraph) {
  for (const SettleCase& c : cases()) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string in = dir.file("paper.docx"), out = dir.file("fixed.docx"),
                      again = dir.file("again.docx");
    testing::DocxBuilder b;
    b.styles(testing::basic_styles()).body(c.body);
    b.write(in);
    TargetProfile t = apa();
    c.target(t);

    // The findings are kept in a named variable because the fix takes their address.
    const std::vector<Finding> before = run_check(in, t).findings;
    fix_docx(in, out, t, &before);
    const CheckResult after = run_check(out, t);
    for (const Finding& f : after.findings) {
      // Findings on other dimensions are passed over, since these small papers may break rules the
      // case is not about.
      if (std::find(c.dims.begin(), c.dims.end(), f.dimension) == c.dims.end()) continue;
      EXPECT_TRUE(f.severity != Severity::Fail && f.severity != Severity::Warn)
          << f.dimension << ": " << f.message << ": expected " << f.expected << ", found " << f.actual;
    }

    const std::string ppr = ppr_of(out, c.paragraph);
    for (const std::string& frag : c.has)
      EXPECT_NE(ppr.find(frag), std::string::npos) << frag << " in " << ppr;
    for (const std::string& frag : c.lacks)
      EXPECT_EQ(ppr.find(frag), std::string::npos) << frag << " in " << ppr;

    // The second fix gets the findings of the copy, not those of the input, just as a user would
    // check the fixed paper and fix it again.
    const FixSummary second = fix_docx(out, again, t, &after.findings);
    EXPECT_TRUE(second.at(core::Value("applied")).as_dict().empty());
    // Formatted headings have a count of their own in the summary, so it is tested beside the
    // applied steps.
    EXPECT_EQ(second.at(core::Value("headings_formatted")), core::Value(0));
    // Comment marks are left out, so only a change to the content or formatting of the main part
    // counts as a difference.
    EXPECT_EQ(document_without_comments(again), document_without_comments(out));
    // The first fix must leave the words as they were; the comparison above carries this over to
    // the second copy.
    EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
  }
}

}  // namespace
}  // namespace tess::engine::fixer::test
