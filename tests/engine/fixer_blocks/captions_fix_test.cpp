// Caption formatters: size, line spacing and APA label/title typography on built papers, checked again; the
// label pairs only with the paragraph right under it, never with text after a table.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fixer/formatters/captions.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"
#include "engine/reader/blocks/blocks_fixture.hpp"

namespace tess::engine::fixer::test {

using checker::Finding;
using checker::Severity;
using targets::TargetProfile;
namespace {

using fixer::apply_caption_size;
using fixer::apply_caption_spacing;
using fixer::apply_caption_spacing_pt;
using fixer::apply_caption_typography;
using fixer::caption_paragraphs;
namespace xml = ooxml::xml;

const std::string SZ20 = R"(<w:sz w:val="20"/>)";
const std::string COMMENT_RUN =
    R"(<w:r><w:rPr><w:rStyle w:val="CommentReference"/></w:rPr><w:commentReference w:id="0"/></w:r>)";

std::string apa_caption_paper() {
  return testing::p("Body text before the table.") +
         // a label line, its title line, then the table
         para_xml(R"(<w:spacing w:line="240"/>)", testing::run("Table 1", SZ20) + COMMENT_RUN) +
         para_xml("", testing::run("Means of the ", SZ20) + testing::run("groups", SZ20 + "<w:b/>")) +
         raw_table({tc("a") + tc("b"), tc("1") + tc("2")}) +
         // a label directly above a table, no title: the text after the table is no title
         para_xml(R"(<w:spacing w:line="240" w:lineRule="exact"/>)", testing::run("Figure 2.")) +
         raw_table({tc("img"), tc("x")}) + testing::p("Body text after the figure stays upright.") +
         // a one-line caption is no label line
         para_xml(R"(<w:spacing w:line="480"/>)", testing::run("Table 3. Results of the survey", SZ20));
}

TEST(CaptionFix, ApaPaperPassesTypographySizeAndSpacingAfterTheFix) {
  testing::DocxBuilder b;
  b.body(apa_caption_paper());
  FixedPaper paper(b);
  TargetProfile t;
  t.spec_key = "APA-Student";
  t.caption_font_size_pt = 12;
  t.caption_line_spacing = 2.0;
  t.resolution.set("caption_font_size_pt", "user");
  t.resolution.set("caption_line_spacing", "user");
  expect_fixable(paper.check_input(t, "caption_label_bold"), "caption_label_bold");
  expect_fixable(paper.check_input(t, "caption_title_italic"), "caption_title_italic");
  expect_fixable(paper.check_input(t, "caption_size"), "caption_size");
  expect_fixable(paper.check_input(t, "caption_spacing"), "caption_spacing");

  EXPECT_EQ(caption_paragraphs(paper.doc()).size(), 3u);
  auto typo = apply_caption_typography(paper.doc(), true, true);
  EXPECT_TRUE(typo.changed);
  EXPECT_EQ(typo.labels, 2);  // "Table 1" and "Figure 2."; the comment run is not counted
  EXPECT_EQ(typo.titles, 2);  // both runs of the title
  EXPECT_EQ(core::py_repr(typo.to_value()), "{'changed': True, 'labels': 2, 'titles': 2}");
  EXPECT_TRUE(apply_caption_size(paper.doc(), 12));
  EXPECT_TRUE(apply_caption_spacing(paper.doc(), 2.0));

  expect_all_pass(paper.check_copy(t, "caption_size"), "size");
  for (const Finding& f : paper.check_copy(t, "caption_spacing"))
    if (f.message.find("line spacing") != std::string::npos) {
      EXPECT_EQ(f.severity, Severity::Pass) << f.actual;
    }
  EXPECT_TRUE(paper.check_copy(t, "caption_label_bold").empty());
  EXPECT_TRUE(paper.check_copy(t, "caption_title_italic").empty());

  auto paras = paper.doc().paragraphs();
  // The comment run got neither bold nor a size; the paragraph after the figure's table stays upright.
  auto label_runs = paras[1].runs();
  EXPECT_EQ(xml::first_child(label_runs[1].element(), "w:rPr")->children->next, nullptr);
  EXPECT_EQ(paras[3].runs()[0].properties().italic(), std::nullopt);
  EXPECT_EQ(paras[4].runs()[0].properties().bold(), std::nullopt);
  // The last caption kept its line spacing of 480 under no rule; the exact one became auto.
  EXPECT_EQ(paras[5].properties().spacing_attr("lineRule"), std::nullopt);
  EXPECT_EQ(paras[3].properties().spacing_attr("line"), "480");
  EXPECT_EQ(paras[3].properties().spacing_attr("lineRule"), "auto");
  // Texts unchanged.
  EXPECT_EQ(paras[2].text(), "Means of the groups");

  // A second fix changes nothing.
  EXPECT_FALSE(apply_caption_typography(paper.doc(), true, true).changed);
  EXPECT_FALSE(apply_caption_size(paper.doc(), 12));
  EXPECT_FALSE(apply_caption_spacing(paper.doc(), 2.0));
}

TEST(CaptionFix, TypographyPairingTable) {
  struct Case {
    std::string name;
    std::string body;
    bool label_bold, title_italic;
    int labels, titles;
  };
  const std::string label = testing::p("Figure 1");
  const std::vector<Case> cases = {
      {"empty title line", label + testing::p("") + testing::p("Text"), true, true, 1, 0},
      {"next caption is no title", label + testing::p("Table 2") + testing::p("Title"), true, true, 2, 1},
      {"caption-styled title is no title",
       label + para_xml(R"(<w:pStyle w:val="Caption"/>)", testing::run("A title")), true, true, 1, 0},
      {"fig.3 any case", testing::p("fig.3") + testing::p("Title"), true, true, 1, 1},
      {"titles only", label + testing::p("Title"), false, true, 0, 1},
      {"already bold and italic",
       para_xml("", testing::run("Table 4", "<w:b/>")) + para_xml("", testing::run("T", "<w:i/>")), true,
       true, 0, 0},
      {"bold off is switched on", para_xml("", testing::run("Table 5", R"(<w:b w:val="0"/>)")), true, false,
       1, 0},
      {"blank runs stay plain",
       para_xml("", testing::run("Table 6") + testing::run("  ")) + testing::p("Title"), true, true, 1, 1},
      {"runs in a hyperlink are not touched",
       para_xml("", R"(<w:hyperlink w:anchor="x">)" + testing::run("Table 7") + "</w:hyperlink>") +
           testing::p("T"),
       true, true, 0, 1},
  };
  const std::string styles = pstyle("Caption", "caption");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto l = load_body(c.body, styles);
    auto r = apply_caption_typography(*l.doc, c.label_bold, c.title_italic);
    EXPECT_EQ(r.labels, c.labels);
    EXPECT_EQ(r.titles, c.titles);
    EXPECT_EQ(r.changed, c.labels + c.titles > 0);
  }
}

TEST(CaptionFix, SizeAndSpacingCompareTheValueAsWritten) {
  auto l = load_body(para_xml("", testing::run("Table 1", R"(<w:sz w:val="20"/>)") + COMMENT_RUN) +
                     testing::p("Plain body text", "", R"(<w:sz w:val="30"/>)"));
  // 10.25 pt is stored as 20 half-points, which already is what a write would give: nothing to do.
  EXPECT_FALSE(apply_caption_size(*l.doc, 10.25));
  EXPECT_TRUE(apply_caption_size(*l.doc, 10.5));
  EXPECT_EQ(l.runs(0)[0].properties().size_raw(), "21");
  EXPECT_EQ(xml::first_child(l.runs(0)[1].element(), "w:rPr")->children->next, nullptr);  // comment run
  EXPECT_EQ(l.runs(1)[0].properties().size_raw(), "30");                                  // not a caption
  EXPECT_TRUE(apply_caption_spacing(*l.doc, 1.15));
  EXPECT_EQ(l.para(0).properties().spacing_attr("line"), "276");
  EXPECT_FALSE(apply_caption_spacing(*l.doc, 1.15));
  EXPECT_EQ(l.para(1).properties().present(), false);
  // Nothing to do without captions, or with unusable values.
  auto none = load_body(testing::p("No captions here."));
  EXPECT_FALSE(apply_caption_size(*none.doc, 12));
  EXPECT_FALSE(apply_caption_spacing(*none.doc, 2));
  EXPECT_FALSE(apply_caption_typography(*none.doc, true, true).changed);
  EXPECT_FALSE(apply_caption_size(*l.doc, std::nan("")));
  EXPECT_FALSE(apply_caption_spacing(*l.doc, 0));
}

TEST(CaptionFix, CaptionsThatComplyThroughTheirStyleAreLeftAlone) {
  // The Caption style gives 10 pt, single spacing, 6 pt before and after; one caption overrides all of it.
  const std::string styles =
      testing::basic_styles() +
      pstyle("Caption", "caption",
             R"(<w:pPr><w:spacing w:before="120" w:after="120" w:line="240" w:lineRule="auto"/></w:pPr>)"
             R"(<w:rPr><w:sz w:val="20"/></w:rPr>)");
  auto l =
      load_body(testing::p("Figure 1. Complies", style_ref("Caption")) +
                    testing::p("Figure 2. Does not",
                               style_ref("Caption") + R"(<w:spacing w:before="0" w:after="0" w:line="480"/>)",
                               R"(<w:sz w:val="28"/>)"),
                styles);
  const std::string complying = xml_of(l.para(0).element());
  EXPECT_TRUE(apply_caption_size(*l.doc, 10));
  EXPECT_TRUE(apply_caption_spacing(*l.doc, 1.0));
  EXPECT_TRUE(apply_caption_spacing_pt(*l.doc, 6.0, 6.0));
  EXPECT_EQ(xml_of(l.para(0).element()), complying);
  EXPECT_EQ(xml_of(xml::child_path(l.para(1).element(), {"w:pPr", "w:spacing"})),
            R"(<w:spacing w:before="120" w:after="120" w:line="240" w:lineRule="auto"/>)");
  EXPECT_EQ(l.runs(1)[0].properties().size_raw(), "20");
}

}  // namespace
}  // namespace tess::engine::fixer::test
