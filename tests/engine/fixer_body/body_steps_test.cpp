/*
 * Runs the body and page fix steps over small documents built in memory and checks two results:
 * the keys and values recorded in ctx->applied, and the XML left in the paragraphs. A Stepper
 * opens the document, sets the requested dimensions and selects the paragraphs; run_all or a
 * single step then edits through its context. The tests vary the requested dimensions and the
 * target values separately, because either can hold a step back. Records gather in the context,
 * which matters where one test runs the steps more than once.
 */
#include "engine/fixer/body_steps.hpp"

#include <gtest/gtest.h>

#include "engine/fixer/paragraph_sets.hpp"
#include "formatter_fixture.hpp"

namespace tess::engine::fixer {

using checker::Finding;
using reader::DocumentProfile;
using targets::StyleSpec;
using targets::TargetProfile;
namespace {

using core::Value;
using tess::testing::DocxBuilder;
using tess::testing::p;
using testing::open_built;
using testing::xml_at;

// Keeps the opened document, target, spec and findings alive beside the context built from them.
// The member order matters: ctx is declared last, so it is destroyed before the objects handed to
// its constructor.
struct Stepper {
  testing::Opened o;
  TargetProfile target;
  StyleSpec spec;
  std::vector<Finding> findings;
  std::unique_ptr<FixContext> ctx;
  Stepper(const DocxBuilder& b, TargetProfile t, std::set<std::string, std::less<>> dims)
      : o(open_built(b)), target(std::move(t)) {
    // The requested dimensions go into the context before select_fix_paragraphs sees it; the steps
    // run later on what that call selected.
    ctx = std::make_unique<FixContext>(*o.doc, target, spec, findings);
    ctx->fix_dims = std::move(dims);
    select_fix_paragraphs(*ctx);
  }
  // Returns the keys in the iteration order of applied. The tests compare this list with the step
  // order, so it is deliberately not sorted.
  std::vector<std::string> applied_keys() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : ctx->applied) out.push_back(k.as_str());
    return out;
  }
};

DocxBuilder one_paragraph() {
  DocxBuilder b;
  b.body(p("Body text of the paper.", R"(<w:jc w:val="both"/>)",
           R"(<w:rFonts w:ascii="Arial"/><w:sz w:val="22"/>)"))
      .sect_pr(
          R"(<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1800" w:header="851"/><w:cols w:num="2"/>)");
  return b;
}

// Sets no line spacing, so a test can request that dimension and still expect no record for it.
TargetProfile full_target() {
  TargetProfile t;
  t.page.set("margin_top_in", 1.0);
  t.page.set("font_family", "Times New Roman");
  t.page.set("font_size_pt", 12);
  t.page.set("body_alignment", "left");
  t.page.set("header_distance_in", 0.5);
  t.columns = 1;
  t.paper_size = "A4";
  return t;
}

// Calls each listed step whatever was requested, leaving it to the steps to hold back. The list
// order decides the order of the recorded keys, so moving a step changes what the first test
// expects.
void run_all(FixContext& ctx) {
  for (auto step : {step_margins, step_font_and_size, step_line_spacing, step_alignment,
                    step_first_line_indent, step_space_after, step_space_before, step_header_distance,
                    step_block_quote, step_mla_title, step_caption_typography, step_columns, step_paper_size})
    step(ctx);
}

TEST(BodySteps, EachStepRecordsTheTargetValueOfARealChangeInStepOrder) {
  // line_spacing is requested on purpose although the target has no value for it: its key must be
  // absent from the list below.
  Stepper r(one_paragraph(), full_target(),
            {"margins", "font", "font_size", "alignment", "header_distance", "columns", "paper_size",
             "line_spacing"});
  run_all(*r.ctx);
  EXPECT_EQ(r.applied_keys(),
            (std::vector<std::string>{"margins", "font_family", "font_size_pt", "body_alignment",
                                      "header_distance_in", "columns", "paper_size"}));
  // The record holds the value aimed at, in the target's own unit: 12 points here, not the 24
  // half-points written to the XML.
  EXPECT_EQ(*r.ctx->applied.find(Value("margins")), Value(1.0));
  EXPECT_EQ(*r.ctx->applied.find(Value("font_size_pt")), Value(12));
  EXPECT_EQ(*r.ctx->applied.find(Value("columns")), Value(1));
  EXPECT_EQ(*r.ctx->applied.find(Value("paper_size")), Value("A4"));
  EXPECT_TRUE(r.o.doc->part().dirty());

  // A second fix of the corrected document finds nothing to do.
  Stepper again(one_paragraph(), full_target(), {});
  again.ctx->fix_dims = r.ctx->fix_dims;
  run_all(*r.ctx);  // same document, same values
  // Keys from the earlier passes would still be in applied, so it is emptied before the pass that
  // must record nothing.
  r.ctx->applied.clear();
  run_all(*r.ctx);
  EXPECT_TRUE(r.applied_keys().empty());
}

// A blank line, and the empty paragraph that carries a section break, print no alignment or indent, and they
// keep the spacing they have (spaced like the body they only grow the blank before the break): the body
// steps leave them, and a paper whose only such deviations are on these lines gets no alignment, indent or
// spacing line.
TEST(BodySteps, LinesThatPrintNothingTakeNoAlignmentIndentOrSpacing) {
  // Both properties deviate from the target below: 120 twips is 6 pt where 0 is wanted, and the
  // alignment is centred where left is wanted.
  const std::string centred = R"(<w:spacing w:before="120" w:after="120"/><w:jc w:val="center"/>)";
  // The w:sectPr inside the paragraph properties makes this empty paragraph the end of a section.
  const std::string section_end =
      R"(<w:p><w:pPr><w:spacing w:before="120" w:after="120"/><w:jc w:val="center"/>)"
      R"(<w:sectPr><w:pgSz w:w="12240" w:h="15840"/></w:sectPr></w:pPr></w:p>)";
  // Already meets the target: 480 / 240 is 2.0 lines, 720 / 1440 is 0.5 in, and both spacings are
  // 0. A recorded key could therefore come only from the two lines without text.
  const std::string body_ppr =
      R"(<w:spacing w:before="0" w:after="0" w:line="480" w:lineRule="auto"/><w:ind w:left="0" w:firstLine="720"/>)"
      R"(<w:jc w:val="left"/>)";
  TargetProfile t;
  t.page.set("body_alignment", "left");
  t.page.set("first_line_indent_in", 0.5);
  t.page.set("line_spacing", 2.0);
  t.page.set("space_before_pt", 0.0);
  t.page.set("space_after_pt", 0.0);
  DocxBuilder b;
  b.body(p("Body text of the paper, flush left, indented and double-spaced already.", body_ppr) +
         p("", centred) + section_end +
         p("More body text of the paper, flush left, indented and double-spaced already.", body_ppr));
  Stepper r(b, t, {"alignment", "first_line_indent", "line_spacing", "space_before", "space_after"});
  run_all(*r.ctx);
  EXPECT_TRUE(r.applied_keys().empty());
  // Paragraph 1 is the blank line and paragraph 2 the section end; both must keep their original
  // XML.
  for (std::size_t i : {1, 2}) {
    EXPECT_EQ(xml_at(r.o.paras()[i].element(), {"w:pPr", "w:jc"}), R"(<w:jc w:val="center"/>)") << i;
    EXPECT_EQ(xml_at(r.o.paras()[i].element(), {"w:pPr", "w:spacing"}),
              R"(<w:spacing w:before="120" w:after="120"/>)")
        << i;
  }
  EXPECT_EQ(xml_at(r.o.paras()[2].element(), {"w:pPr", "w:ind"}), "<none>");
}

// The column count is held outside the page map, so it is still applied when that map has no
// entries, while the other requested dimensions have nothing to write.
TEST(BodySteps, NoPageSettingsNoPageSteps) {
  TargetProfile t;
  t.columns = 1;
  Stepper r(one_paragraph(), t,
            {"margins", "font", "font_size", "alignment", "header_distance", "columns", "block_quote"});
  run_all(*r.ctx);
  EXPECT_EQ(r.applied_keys(), (std::vector<std::string>{"columns"}));
  EXPECT_EQ(xml_at(r.o.paras()[0].element(), {"w:pPr", "w:jc"}), R"(<w:jc w:val="both"/>)");
}

// The target holds a face and a size in both runs, so only the requested dimension decides which
// one is written. The property left out must keep its exact XML, down to the single w:ascii slot.
TEST(BodySteps, AFontFindingAloneWritesFontsOnlyAndViceVersa) {
  Stepper fonts(one_paragraph(), full_target(), {"font"});
  run_all(*fonts.ctx);
  EXPECT_EQ(fonts.applied_keys(), (std::vector<std::string>{"font_family"}));
  EXPECT_EQ(xml_at(fonts.o.paras()[0].runs()[0].element(), {"w:rPr", "w:sz"}), R"(<w:sz w:val="22"/>)");

  Stepper sizes(one_paragraph(), full_target(), {"font_size"});
  run_all(*sizes.ctx);
  EXPECT_EQ(sizes.applied_keys(), (std::vector<std::string>{"font_size_pt"}));
  EXPECT_EQ(xml_at(sizes.o.paras()[0].runs()[0].element(), {"w:rPr", "w:rFonts"}),
            R"(<w:rFonts w:ascii="Arial"/>)");

  TargetProfile no_font = full_target();
  no_font.page.set("font_family", "");
  Stepper none(one_paragraph(), no_font, {"font"});
  run_all(*none.ctx);
  EXPECT_TRUE(none.applied_keys().empty());
}

// The margins key carries the top margin as its value. With only a left margin in the target the
// change is still recorded, but with none as the value.
TEST(BodySteps, MarginsRecordedAsNoneWithoutATopMargin) {
  TargetProfile t;
  t.page.set("margin_left_in", 1.25);
  Stepper r(one_paragraph(), t, {"margins"});
  run_all(*r.ctx);
  ASSERT_EQ(r.applied_keys(), (std::vector<std::string>{"margins"}));
  EXPECT_TRUE(r.ctx->applied.find(Value("margins"))->is_none());
}

// Paragraphs 0 to 6 are the title, the Abstract heading, the abstract, the keywords, the
// Introduction heading, the body and a caption. Sizes are in half-points, so body text at 22 (11
// pt) becomes 24 (12 pt), while the title's 32, the abstract's 18 and the caption's 20 stay.
TEST(BodySteps, TheSizeStepLeavesCaptionsAbstractAndTitlePageToTheirOwnSteps) {
  DocxBuilder b;
  b.styles(tess::testing::basic_styles());
  b.body(p("A Study of Things", R"(<w:jc w:val="center"/>)", R"(<w:b/><w:sz w:val="32"/>)") +
         tess::testing::heading(1, "Abstract") +
         p("The abstract in nine points.", "", R"(<w:sz w:val="18"/>)") +
         p("Keywords: things", "", R"(<w:sz w:val="22"/>)") + tess::testing::heading(1, "Introduction") +
         p("Body text.", "", R"(<w:sz w:val="22"/>)") +
         p("Table 1. Results of the study", "", R"(<w:sz w:val="20"/>)"));
  TargetProfile t;
  t.page.set("font_size_pt", 12);
  Stepper r(b, t, {"font_size"});
  // The title page set is filled by hand after the Stepper has made its selection, so the size
  // step has to respect it when it runs.
  r.ctx->tp_ps = {r.o.paras()[0].element()};
  run_all(*r.ctx);
  auto size_of = [&](std::size_t i) { return xml_at(r.o.paras()[i].runs()[0].element(), {"w:rPr", "w:sz"}); };
  EXPECT_EQ(size_of(0), R"(<w:sz w:val="32"/>)");
  EXPECT_EQ(size_of(2), R"(<w:sz w:val="18"/>)");
  EXPECT_EQ(size_of(3), R"(<w:sz w:val="24"/>)");  // the Keywords line is body text here
  EXPECT_EQ(size_of(5), R"(<w:sz w:val="24"/>)");
  EXPECT_EQ(size_of(6), R"(<w:sz w:val="20"/>)");
}

TEST(BodySteps, LineSpacingReachesTheTitlePageAndTheDocumentTitleOnce) {
  DocxBuilder b;
  b.styles(tess::testing::basic_styles());
  b.body(tess::testing::heading(1, "Heading title") + p("Author line") + p("Body."));
  TargetProfile t;
  t.page.set("line_spacing", 1.5);
  Stepper r(b, t, {"line_spacing"});
  auto paras = r.o.paras();
  r.ctx->tp_ps = {paras[1].element()};
  DocumentProfile prof;
  prof.doc_title_index = 0;
  r.ctx->prof = prof;
  // Three targets are expected: the body line, the author line from the title page set, and the
  // heading that the profile names as the document title.
  std::vector<ooxml::Paragraph> targets = line_spacing_targets(*r.ctx);
  ASSERT_EQ(targets.size(), 3u);
  // The title comes last in the list although it is the first paragraph of the document.
  EXPECT_EQ(targets[2].text(), "Heading title");
  prof.doc_title_index = 7;  // past the last paragraph: ignored
  r.ctx->prof = prof;
  EXPECT_EQ(line_spacing_targets(*r.ctx).size(), 2u);
}

// IEEE's 0.95 lines written onto a paragraph that holds a picture prints the picture with its top cut off:
// such paragraphs keep their own spacing, whether the picture stands alone or beside text. A picture alone
// keeps its own spacing under any multiple.
TEST(BodySteps, ParagraphsHoldingAPictureKeepTheirSpacing) {
  const std::string inline_pic =
      R"(<w:r><w:drawing><wp:inline><wp:extent cx="914400" cy="914400"/><a:graphic><a:graphicData )"
      R"(uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic/></a:graphicData></a:graphic>)"
      R"(</wp:inline></w:drawing></w:r>)";
  DocxBuilder b;
  b.styles(tess::testing::basic_styles());
  b.body(p("Body text before the figure.") +
         "<w:p><w:pPr><w:spacing w:line=\"240\" w:lineRule=\"auto\"/></w:pPr>" + inline_pic + "</w:p>" +
         "<w:p>" + tess::testing::run("A sentence beside its picture.") + inline_pic + "</w:p>" + "<w:p>" +
         tess::testing::run("Beside a VML shape.") + "<w:r><w:pict><v:rect/></w:pict></w:r></w:p>" +
         p("Body text after the figure."));
  TargetProfile t;
  // 0.95 lines is 0.95 * 240 = 228 in w:line, the value checked on the last paragraph.
  t.page.set("line_spacing", 0.95);
  Stepper r(b, t, {"line_spacing"});
  std::vector<std::string> texts;
  for (const ooxml::Paragraph& q : line_spacing_targets(*r.ctx)) texts.push_back(q.text());
  EXPECT_EQ(texts, (std::vector<std::string>{"Body text before the figure.", "Body text after the figure."}));
  step_line_spacing(*r.ctx);
  auto paras = r.o.paras();
  EXPECT_EQ(xml_at(paras[1].element(), {"w:pPr", "w:spacing"}),
            R"(<w:spacing w:line="240" w:lineRule="auto"/>)");
  EXPECT_EQ(xml_at(paras[2].element(), {"w:pPr", "w:spacing"}), "<none>");
  EXPECT_EQ(xml_at(paras[3].element(), {"w:pPr", "w:spacing"}), "<none>");
  EXPECT_EQ(xml_at(paras[4].element(), {"w:pPr", "w:spacing"}),
            R"(<w:spacing w:line="228" w:lineRule="auto"/>)");
  // At single spacing or more a picture beside text follows the body; a picture alone keeps its own
  // spacing, which a multiple would stretch by the picture's height.
  t.page.set("line_spacing", 1.5);
  // Opens a new document from the same builder, so the edits made through r are not in it and the
  // picture paragraphs start with their original spacing.
  Stepper twice(b, t, {"line_spacing"});
  texts.clear();
  for (const ooxml::Paragraph& q : line_spacing_targets(*twice.ctx)) texts.push_back(q.text());
  EXPECT_EQ(texts, (std::vector<std::string>{"Body text before the figure.", "A sentence beside its picture.",
                                             "Beside a VML shape.", "Body text after the figure."}));
  step_line_spacing(*twice.ctx);
  paras = twice.o.paras();
  EXPECT_EQ(xml_at(paras[1].element(), {"w:pPr", "w:spacing"}),
            R"(<w:spacing w:line="240" w:lineRule="auto"/>)");
  // 1.5 * 240 = 360, now written beside the picture because the multiple is no longer below single
  // spacing.
  EXPECT_EQ(xml_at(paras[2].element(), {"w:pPr", "w:spacing"}),
            R"(<w:spacing w:line="360" w:lineRule="auto"/>)");
}

// Only the title half of the caption typography is requested, so the record counts 0 labels and 1
// title for the pair "Table 1" and "Title of the table". A font size is in the target but not
// requested, so it leaves no key.
TEST(BodySteps, BlockQuoteMlaTitleAndCaptionGates) {
  DocxBuilder b;
  b.styles(tess::testing::basic_styles());
  b.body(p("Body text.") + p("Table 1", "", "") + p("Title of the table"));
  TargetProfile t;
  t.page.set("font_size_pt", 12);
  Stepper r(b, t, {"block_quote", "mla_title_bold", "caption_title_italic"});
  run_all(*r.ctx);  // no quotes, no profile, a caption pair
  EXPECT_EQ(r.applied_keys(), (std::vector<std::string>{"caption_typography"}));
  const Value& ct = *r.ctx->applied.find(Value("caption_typography"));
  EXPECT_EQ(ct.as_dict().at(Value("labels")), Value(0));
  EXPECT_EQ(ct.as_dict().at(Value("titles")), Value(1));
}

}  // namespace
}  // namespace tess::engine::fixer
