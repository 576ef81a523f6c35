// The title page (format, own page, layout), the page break after the abstract, the abstract heading and the
// Keywords line, each formatter on its own on documents built from XML fragments.
#include <gtest/gtest.h>

#include "engine/fixer/formatters/abstract_heading.hpp"
#include "engine/fixer/formatters/title_page.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"
#include "engine/fixer_headings/headings_fixture.hpp"
#include "engine/reader/profile_builder.hpp"
#include "engine/targets/specs.hpp"

namespace tess::engine::fixer::test {

using targets::StyleSpec;
using targets::TargetProfile;
namespace {

namespace xml = ooxml::xml;

// Wraps a body fragment in a package with the basic style sheet and loads it. A test that needs
// further styles, such as the subtitle one, drives DocxBuilder itself.
Loaded doc_of(const std::string& body) {
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).body(body);
  return load(b);
}

std::string ppr_of(const ooxml::Paragraph& p) {
  const xmlNode* ppr = xml::first_child(p.element(), "w:pPr");
  return ppr ? xml_of(ppr) : "<none>";
}

// Title, two author lines, an abstract with its Keywords line, then the body.
std::string paper(std::string_view title_ppr = "", std::string_view author_ppr = "",
                  std::string_view intro_ppr = "", std::string_view keywords = "Keywords: sleep, memory") {
  // The tests address these paragraphs by index: 0 title, 1 and 2 author lines, 3 Abstract, 4
  // abstract text, 5 Keywords, 6 Introduction, 7 body text. Adding or moving a paragraph here
  // shifts the expected anchors. An empty keywords argument still yields a paragraph at 5, only
  // without a run, so the later indexes hold.
  return para_xml(title_ppr, testing::run("A Study of Sleep")) +
         para_xml(author_ppr, testing::run("Jane Doe")) +
         para_xml(author_ppr, testing::run("Some University")) + testing::heading(1, "Abstract") +
         testing::p("We studied sleep.") + para_xml("", keywords.empty() ? "" : testing::run(keywords)) +
         para_xml(std::string(R"(<w:pStyle w:val="Heading1"/>)") + std::string(intro_ppr),
                  testing::run("Introduction")) +
         testing::p("Body text.");
}

// Only the key is set, so what the formatters do with this profile comes from the spec that
// resolve_spec finds for it. Tests that want a target value to override the spec set that field on
// a copy.
TargetProfile apa() {
  TargetProfile t;
  t.spec_key = "APA-Student";
  return t;
}

// --- Page breaks
// ---------------------------------------------------------------------------------------------

TEST(TitlePageNewPage, SetsAndClearsTheBreakAfterTheBlockOnce) {
  // The block is paragraphs 0 to 2, so the break belongs on paragraph 3, the Abstract heading. The
  // anchor is the index of the paragraph that carries the break, one past the last line of the
  // block.
  const Loaded l = doc_of(paper());
  EXPECT_EQ(tp_block_last_index(*l.doc), 2);
  const NewPageResult set = apply_title_page_new_page(*l.doc, true);
  EXPECT_TRUE(set.changed);
  EXPECT_EQ(set.anchor, 3);
  EXPECT_EQ(l.para(3).properties().page_break_before(), true);
  EXPECT_EQ(set.to_value(), core::Value(core::Dict{{"changed", true}, {"new_page", true}, {"anchor", 3}}));
  // Asking again for a break that is already there must report no change, or a repeated run would
  // add a second comment.
  EXPECT_FALSE(apply_title_page_new_page(*l.doc, true).changed);
  const NewPageResult cleared = apply_title_page_new_page(*l.doc, false);
  EXPECT_TRUE(cleared.changed);
  EXPECT_EQ(l.para(3).properties().page_break_before(), false);  // an explicit off
  // The explicit off left by the first clearing counts as cleared, so a second clearing has
  // nothing to do.
  EXPECT_FALSE(apply_title_page_new_page(*l.doc, false).changed);
  // Four calls leave two comments: the two that changed something each wrote one, and the two
  // repeats wrote none.
  EXPECT_EQ(
      comment_texts(*l.doc),
      (std::vector<std::string>{
          "Title page kept on its own page: a page break starts at this paragraph.",
          "Page break after the title page removed: the next section may continue on the title page."}));
}

TEST(TitlePageNewPage, NothingWithoutATitlePageOrAfterIt) {
  // Without a title page the block index is nullopt rather than a number, and a request for a
  // break has no place to go, so the document stays as it is.
  const Loaded none = doc_of(testing::p("Just body text.") + testing::p("More body text."));
  EXPECT_EQ(tp_block_last_index(*none.doc), std::nullopt);
  EXPECT_FALSE(apply_title_page_new_page(*none.doc, true).changed);
  // A typed page break at the end of the last author line is not touched by clearing.
  const Loaded typed = doc_of(testing::p("A Study of Sleep") +
                              R"(<w:p><w:r><w:t>Jane Doe</w:t><w:br w:type="page"/></w:r></w:p>)" +
                              testing::heading(1, "Abstract") + testing::p("Text."));
  // Clearing deals with the page-break-before property of the paragraph after the block. Abstract
  // has none here, so there is no anchor to report, and the w:br inside the author's run has to
  // survive.
  const NewPageResult r = apply_title_page_new_page(*typed.doc, false);
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(r.anchor, std::nullopt);
  EXPECT_NE(xml::first_descendant(typed.para(1).element(), "w:br"), nullptr);
}

// A title page set in the styles a converter writes: the subtitle's style descends from the title's, so it
// reads as a heading by its look, yet it is a line of the title page. The break goes after the whole block
// (title, subtitle, author, date), never between the title and its subtitle.
TEST(TitlePageNewPage, ASubtitleInItsOwnStyleStaysWithTheTitle) {
  const std::string centred = "<w:pPr><w:keepNext/><w:jc w:val=\"center\"/></w:pPr>";
  // Subtitle inherits from Title and overrides just the size: w:sz counts half-points, so 30 is 15
  // pt. Author and Date are centred and keep with the next paragraph.
  const std::string styles =
      testing::basic_styles() +
      testing::style("paragraph", "Subtitle", "Subtitle",
                     "<w:basedOn w:val=\"Title\"/><w:rPr><w:sz w:val=\"30\"/></w:rPr>") +
      testing::style("paragraph", "Author", "Author", centred) +
      testing::style("paragraph", "Date", "Date", centred);
  // Builds one paragraph that names its style by id and has no formatting of its own, so its look
  // comes from the style sheet alone.
  auto line = [](const char* style, const char* text) {
    return para_xml(std::string("<w:pStyle w:val=\"") + style + "\"/>", testing::run(text));
  };
  testing::DocxBuilder b;
  b.styles(styles).body(line("Title", "Doctoral Candidate in Digital Learning") +
                        line("Subtitle", "Applicant statement") + line("Author", "Avner Peled") +
                        line("Date", "11/2019") + testing::heading(1, "Abstract") +
                        testing::p("With great determination and humility, I am applying."));
  const Loaded l = load(b);
  // Title 0, subtitle 1, author 2 and date 3 form the block, which puts the break on Abstract at
  // 4. Were the subtitle taken for a section heading, the block would end at 0.
  EXPECT_EQ(tp_block_last_index(*l.doc), 3);
  const NewPageResult r = apply_title_page_new_page(*l.doc, true);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.anchor, 4);
  // Comparing with "not true" accepts both an unset property and an explicit off, since either
  // keeps the line on the title page.
  for (int i = 1; i <= 3; ++i) EXPECT_NE(l.para(i).properties().page_break_before(), true) << i;
  EXPECT_EQ(l.para(4).properties().page_break_before(), true);
}

// A rule drawn under the date (a full-width shape one and a half points tall, as a converter writes it) is the
// title page's last line: the break goes under it, so the rule stays on page 1 and does not open page 2.
TEST(TitlePageNewPage, TheRuleUnderTheBlockStaysOnTheTitlePage) {
  // The same line is given twice, as a DrawingML shape and as a VML fallback. Extents are in EMU,
  // 12700 to the point: 5944235 is about 468 pt wide and 19685 is 1.55 pt tall. The paragraph has
  // no text, so it must be told apart from a blank line by its drawing.
  const std::string rule =
      R"(<w:p><w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:inline distT="0" distB="0" )"
      R"(distL="0" distR="0"><wp:extent cx="5944235" cy="19685"/><wp:docPr id="1" name=""/><a:graphic>)"
      R"(<a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"/></a:graphic>)"
      R"(</wp:inline></w:drawing></mc:Choice><mc:Fallback><w:pict><v:rect style="width:467.95pt;height:1.45pt"/>)"
      R"(</w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>)";
  const Loaded l = doc_of(testing::p("A Study of Sleep") + testing::p("Jane Doe") + testing::p("11/2019") + rule +
                          testing::heading(1, "Abstract") + testing::p("We studied sleep."));
  // Title 0, author 1 and date 2 are followed by the rule at 3, which counts as part of the block
  // although it has no text.
  EXPECT_EQ(tp_block_last_index(*l.doc), 3);
  const NewPageResult r = apply_title_page_new_page(*l.doc, true);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.anchor, 4);
  EXPECT_NE(l.para(3).properties().page_break_before(), true);
  EXPECT_EQ(l.para(4).properties().page_break_before(), true);
  EXPECT_FALSE(apply_title_page_new_page(*l.doc, true).changed);
}

TEST(TextNewPage, TheBreakGoesAfterTheKeywordsLine) {
  // The abstract section runs from the heading at 3 through the Keywords line at 5, so the break
  // lands on Introduction at 6.
  const Loaded l = doc_of(paper());
  const NewPageResult r = apply_text_new_page(*l.doc, true);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.anchor, 6);
  EXPECT_EQ(comment_texts(*l.doc),
            std::vector<std::string>{"Body text starts on a new page after the abstract."});
  EXPECT_FALSE(apply_text_new_page(*l.doc, true).changed);
  // With no abstract to follow there is no paragraph to put the break on, so nothing changes.
  const Loaded no_abstract = doc_of(testing::p("Body text.") + testing::p("More."));
  EXPECT_FALSE(apply_text_new_page(*no_abstract.doc, true).changed);
}

// Blank lines typed to push the next part onto a page of its own would fill that page above the break: the
// break goes to the first paragraph after them, and they are taken out and counted.
TEST(TitlePageNewPage, BlankLinesBeforeTheNewPageAreTakenOutAndTheBreakGoesPastThem) {
  std::string body = paper();
  const std::string blank = testing::p("") + testing::p("") + testing::p("");
  // The insertion point is the end of this match, so the string has to equal the markup that the
  // last author line ends with, closing tags included.
  const std::string after_authors = "Some University</w:t></w:r></w:p>";
  body.insert(body.find(after_authors) + after_authors.size(), blank);
  const Loaded l = doc_of(body);
  // Collects what is removed, keyed by the text of the paragraph that follows. The formatter takes
  // it as an optional last argument; other tests leave it out.
  EmptyLinesTakenOut lines;
  const NewPageResult r = apply_title_page_new_page(*l.doc, true, &lines);
  EXPECT_TRUE(r.changed);
  // The anchor is counted after the removal. The blanks stood at 3, 4 and 5 with Abstract at 6;
  // once they are gone Abstract is at 3.
  EXPECT_EQ(r.anchor, 3);
  EXPECT_EQ(l.doc->paragraphs().at(3).text(), "Abstract");
  EXPECT_EQ(l.doc->paragraphs().at(3).properties().page_break_before(), true);
  // The three blanks form one run of lines, so they give a single entry with a count of 3 rather
  // than three entries.
  EXPECT_EQ(lines.to_value(),
            core::Value(core::List{core::Value(core::Dict{{"before", "Abstract"}, {"count", 3}})}));
  EXPECT_FALSE(apply_title_page_new_page(*l.doc, true, &lines).changed);

  // After the abstract: the lines below the Keywords line go, Introduction takes the break.
  std::string after_keywords = paper();
  const std::string keywords_end = "Keywords: sleep, memory</w:t></w:r></w:p>";
  after_keywords.insert(after_keywords.find(keywords_end) + keywords_end.size(), blank);
  const Loaded k = doc_of(after_keywords);
  EmptyLinesTakenOut text_lines;
  // The same rule applied to the other break: the blanks stand between Keywords and Introduction,
  // and the target is checked by its text through the returned anchor.
  const NewPageResult t = apply_text_new_page(*k.doc, true, &text_lines);
  EXPECT_TRUE(t.changed);
  EXPECT_EQ(k.doc->paragraphs().at(static_cast<std::size_t>(*t.anchor)).text(), "Introduction");
  EXPECT_EQ(empty_lines_phrases(text_lines.to_value()),
            std::vector<std::string>{"3 taken out above \"Introduction\""});

  // Blank lines that end at a table are not skipped: the table is what follows the title page.
  std::string with_table = paper();
  with_table.insert(with_table.find(after_authors) + after_authors.size(),
                    blank + testing::table({{"Cell"}}));
  const Loaded table = doc_of(with_table);
  // The table does not extend the block: it still ends at the second author line, index 2. The
  // test stops here if that fails, because the checks below depend on it.
  ASSERT_EQ(tp_block_last_index(*table.doc), 2);
  EmptyLinesTakenOut none;
  EXPECT_TRUE(apply_title_page_new_page(*table.doc, true, &none).changed);
  // Skipping the blanks would carry the break past the table to a later paragraph. They are
  // therefore kept, nothing is recorded, and the break sits on the first blank line, index 3.
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(table.para(3).properties().page_break_before(), true);
}

// --- Title-page format
// ---------------------------------------------------------------------------------------

TEST(TitlePageFormat, ApaRuleCentresAndBoldsTheTitleAndCentresTheAuthorsWithOneComment) {
  // The title starts with a first-line indent of 720 twips, which would push a centred line off
  // centre. The expected w:pPr below shows the attribute gone, with an empty w:ind left behind.
  const Loaded l = doc_of(paper(R"(<w:ind w:firstLine="720"/>)"));
  const TitlePageFormatResult r = apply_title_page_format(*l.doc, apa(), targets::resolve_spec(apa()));
  EXPECT_EQ(r.title_formatted, 1);
  EXPECT_EQ(r.comments, 1);
  // Made bold, the title keeps with the lines under it as a heading does.
  EXPECT_EQ(ppr_of(l.para(0)), R"(<w:pPr><w:keepNext/><w:ind/><w:jc w:val="center"/></w:pPr>)");
  EXPECT_EQ(l.runs(0)[0].properties().bold(), true);
  EXPECT_EQ(l.para(1).properties().alignment_raw(), "center");
  // Three changes over several paragraphs are joined in one comment, so the reader of the document
  // sees a single note for the title page.
  EXPECT_EQ(
      comment_texts(*l.doc),
      std::vector<std::string>{
          "Title page formatted per APA-Student: title centered; title bold; author/affiliation centered."});
  // On the second pass the title is already centred and bold, so both counts must drop to zero.
  const TitlePageFormatResult again = apply_title_page_format(*l.doc, apa(), targets::resolve_spec(apa()));
  EXPECT_EQ(again.title_formatted, 0);
  EXPECT_EQ(again.comments, 0);
}

TEST(TitlePageFormat, TargetValuesWinAndNoBuiltInStyleGivesNoFallback) {
  // The spec asks for a bold title, as the test above shows, but a value set in the target takes
  // precedence, here an explicit false.
  TargetProfile t = apa();
  t.title_page_title_bold = false;
  const Loaded l = doc_of(paper());
  apply_title_page_format(*l.doc, t, targets::resolve_spec(t));
  // The plain title already shows no bold: nothing is written to say so.
  EXPECT_EQ(l.runs(0)[0].properties().bold(), std::nullopt);
  EXPECT_EQ(comment_texts(*l.doc), std::vector<std::string>{"Title page formatted per APA-Student: title "
                                                            "centered; author/affiliation centered."});

  // The APA spec is passed along with a target whose key is "Other". Nothing may be formatted, so
  // it is the target's key that decides whether the built-in rules apply, not the spec handed in.
  TargetProfile other;
  other.spec_key = "Other";
  const Loaded untouched = doc_of(paper());
  EXPECT_EQ(apply_title_page_format(*untouched.doc, other, targets::resolve_spec(apa())).title_formatted, 0);
  // Not even an empty comments part may be created when there is nothing to say.
  EXPECT_EQ(untouched.doc->comments_part(), nullptr);

  // No key is set and the spec is blank, so the font is the one rule in force. The comment then
  // names the style "Custom".
  TargetProfile font_only;
  font_only.title_page_title_font = "Arial";
  const Loaded f = doc_of(paper());
  EXPECT_EQ(apply_title_page_format(*f.doc, font_only, StyleSpec{}).title_formatted, 1);
  // The font is read from the first author line, which shows that it reaches past the title
  // paragraph to the rest of the block.
  EXPECT_EQ(f.runs(1)[0].properties().font_attr("ascii"), "Arial");
  EXPECT_EQ(comment_texts(*f.doc),
            std::vector<std::string>{"Title page formatted per Custom: title font Arial."});
}

// --- Title-page layout
// ---------------------------------------------------------------------------------------

reader::DocumentProfile profile_of(const Loaded& l) {
  // Saves the document and profiles a reopened copy, so building the profile can't alter the
  // document under test. The result describes the document as it stood at the time of the call, so
  // take it before formatting.
  auto copy = ooxml::Package::open_memory(l.pkg->save_to_memory());
  ooxml::Document d(*copy);
  return reader::build_document_profile(d);
}

TEST(TitlePageLayout, PlacesTheTitleKeepsABlankLineAndZeroesTheAuthorLines) {
  // The author lines start with 120 and 240 twips of spacing, that is 6 pt before and 12 pt after,
  // so there is something to set to zero.
  const Loaded l = doc_of(paper("", R"(<w:spacing w:before="120" w:after="240"/>)"));
  const reader::DocumentProfile prof = profile_of(l);
  const TitlePageLayoutResult r = apply_title_page_layout(*l.doc, apa(), &prof, targets::resolve_spec(apa()));
  EXPECT_TRUE(r.changed);
  // Three lines make 72 pt, so one line is 24 pt, and the blank line after the title has that same
  // height. In twentieths of a point, as w:spacing stores it, 72 pt is 1440 and 24 pt is 480.
  EXPECT_EQ(r.lines, 3.0);
  EXPECT_EQ(r.want_pt, 72.0);
  EXPECT_EQ(r.after_pt, 24.0);
  EXPECT_TRUE(r.zeroed);
  EXPECT_EQ(l.para(0).properties().spacing_attr("before"), "1440");
  EXPECT_EQ(l.para(0).properties().spacing_attr("after"), "480");
  for (int i : {1, 2}) {
    EXPECT_EQ(l.para(i).properties().spacing_attr("before"), "0");
    EXPECT_EQ(l.para(i).properties().spacing_attr("after"), "0");
  }
  EXPECT_EQ(comment_texts(*l.doc),
            std::vector<std::string>{"Title page layout per APA-Student: title 3 lines (72 pt) below the top "
                                     "margin; one blank line (24 pt) kept after the title; extra paragraph "
                                     "spacing between the remaining title page elements set to 0."});
  // Everything in range now: no change, nothing left to clear, no second comment.
  const TitlePageLayoutResult again =
      apply_title_page_layout(*l.doc, apa(), &prof, targets::resolve_spec(apa()));
  EXPECT_FALSE(again.changed);
  EXPECT_FALSE(again.zeroed);
  EXPECT_EQ(comment_texts(*l.doc).size(), 1u);
}

TEST(TitlePageLayout, NothingToDoWithoutAPlan) {
  TargetProfile t;
  t.spec_key = "Other";
  const Loaded l = doc_of(paper());
  // The profile pointer may be null. This target sets no layout values and its key brings none, so
  // both flags stay false.
  const TitlePageLayoutResult r = apply_title_page_layout(*l.doc, t, nullptr, targets::resolve_spec(t));
  EXPECT_FALSE(r.changed);
  EXPECT_FALSE(r.zeroed);
  // Zeroing asked of author lines that show no spacing: nothing is written, nothing said.
  t.title_page_zero_extra_spacing = true;
  const TitlePageLayoutResult z = apply_title_page_layout(*l.doc, t, nullptr, targets::resolve_spec(t));
  EXPECT_FALSE(z.changed);
  EXPECT_FALSE(z.zeroed);
  EXPECT_EQ(l.para(1).properties().spacing_attr("before"), std::nullopt);
  EXPECT_EQ(comment_texts(*l.doc), std::vector<std::string>{});
  // Author lines spaced apart are cleared, and the line says so.
  const Loaded spaced = doc_of(paper("", R"(<w:spacing w:after="240"/>)"));
  // Zeroing is the sole request, so no distance for the title is worked out and want_pt stays
  // empty. The comment speaks of a requirement the user set instead of naming a style.
  const TitlePageLayoutResult c = apply_title_page_layout(*spaced.doc, t, nullptr, targets::resolve_spec(t));
  EXPECT_TRUE(c.changed);
  EXPECT_TRUE(c.zeroed);
  EXPECT_EQ(c.want_pt, std::nullopt);
  EXPECT_EQ(comment_texts(*spaced.doc),
            std::vector<std::string>{"Title page layout per the requirement you set: extra "
                                     "paragraph spacing between the remaining title page "
                                     "elements set to 0."});
}

// --- Abstract heading
// ----------------------------------------------------------------------------------------

TEST(AbstractHeading, AlignmentBoldAndItalicOnTheTextRunsOnly) {
  // The heading is split into "Abs" and "tract", followed by a run of spaces and a comment
  // reference. Formatting must reach both text runs and pass over the other two.
  const Loaded l = doc_of(
      testing::p("A Study of Sleep") + testing::p("Jane Doe") +
      R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr><w:r><w:t>Abs</w:t></w:r><w:r><w:t>tract</w:t></w:r><w:r><w:t xml:space="preserve">  </w:t></w:r><w:r><w:commentReference w:id="7"/></w:r></w:p>)" +
      testing::p("We studied sleep.") + testing::p("Keywords: sleep") + testing::heading(1, "Introduction"));
  // Three empty options ask for nothing, so the call reports no change.
  EXPECT_FALSE(apply_abstract_heading(*l.doc, std::nullopt, std::nullopt, std::nullopt));
  // The call still returns true because bold and italic are written as explicit offs on the text
  // runs; the unknown alignment name is ignored without stopping the rest.
  EXPECT_TRUE(
      apply_abstract_heading(*l.doc, std::string("Center"), false, false));  // not a key: no alignment
  EXPECT_EQ(l.para(2).properties().alignment_raw(), std::nullopt);
  const auto runs = l.runs(2);
  EXPECT_EQ(runs[0].properties().bold(), false);
  EXPECT_EQ(runs[1].properties().italic(), false);
  // The runs of spaces and of the comment reference must not even gain an empty w:rPr.
  EXPECT_FALSE(runs[2].properties().present());
  EXPECT_FALSE(runs[3].properties().present());
  EXPECT_FALSE(apply_abstract_heading(*l.doc, std::nullopt, false, false));
  // Bold and italic are in place from the earlier call, so this true comes from the alignment
  // alone.
  EXPECT_TRUE(
      apply_abstract_heading(*l.doc, std::string("center"), false, false));  // the style centres nothing
  EXPECT_EQ(l.para(2).properties().alignment_raw(), "center");
}

// --- Keywords line
// -------------------------------------------------------------------------------------------

struct LabelCase {
  const char* name;
  std::string runs;
  // The italic state asked of the label: true for italic, false for upright.
  bool want;
  // The expected return value. It reports a change of formatting, not of run structure: an italic
  // line with italic wanted is still split in two, yet gives false.
  bool changed;
  // An empty optional means the run has no italic setting of its own, which is different from
  // false, an explicit off.
  std::vector<std::pair<std::string, std::optional<bool>>> after;  // (run text, italic) of every run
};

TEST(KeywordsLabel, SplitsTheRunAtTheLabelEndAndSetsOnlyTheLabel) {
  // "Keywords:" is nine characters, so a single run is cut at 9. Over "Key", "words" and ":
  // apple", eight characters lie in the first two runs and the third is cut after its first. A
  // crossing run with a tab is not cut and turns italic whole. An empty run is left alone, while a
  // leading space run goes with the label. The full-width colon ends a label too.
  const std::vector<LabelCase> cases = {
      {"one run",
       testing::run("Keywords: apple, pear", "<w:sz w:val=\"24\"/>"),
       true,
       true,
       {{"Keywords:", true}, {" apple, pear", std::nullopt}}},
      {"whole line italic, italic wanted",
       testing::run("Keywords: apple", "<w:i/>"),
       true,
       false,
       {{"Keywords:", true}, {" apple", true}}},
      {"whole line italic, upright wanted",
       testing::run("Keywords: apple", "<w:i/>"),
       false,
       true,
       {{"Keywords:", false}, {" apple", true}}},
      {"label over three runs",
       testing::run("Key") + testing::run("words") + testing::run(": apple"),
       true,
       true,
       {{"Key", true}, {"words", true}, {":", true}, {" apple", std::nullopt}}},
      {"label ends at a run boundary",
       testing::run("Keywords:") + testing::run(" apple"),
       true,
       true,
       {{"Keywords:", true}, {" apple", std::nullopt}}},
      {"empty and leading space runs",
       testing::run("") + testing::run(" ") + testing::run("Keywords: a"),
       true,
       true,
       {{"", std::nullopt}, {" ", true}, {"Keywords:", true}, {" a", std::nullopt}}},
      {"a tab in the crossing run",
       R"(<w:r><w:t>Keywords:</w:t><w:tab/><w:t>apple</w:t></w:r>)",
       true,
       true,
       {{"Keywords:\tapple", true}}},
      {"upright wanted on unset runs",
       testing::run("关键词：苹果"),
       false,
       true,
       {{"关键词：", false}, {"苹果", std::nullopt}}},
      {"no label", testing::run("Key terms: apple"), true, false, {{"Key terms: apple", std::nullopt}}},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded l = doc_of(para_xml("", c.runs));
    // Taken before the call, because splitting runs must neither lose nor reorder a character of
    // the line.
    const std::string text = l.para().text();
    EXPECT_EQ(set_keywords_label_italic(l.para(), c.want), c.changed);
    EXPECT_EQ(l.para().text(), text);
    std::vector<std::pair<std::string, std::optional<bool>>> got;
    for (const ooxml::Run& r : l.runs()) got.emplace_back(r.text(), r.properties().italic());
    EXPECT_EQ(got, c.after);
    // A second call finds the label already set, whether or not the first one had to split a run.
    EXPECT_FALSE(set_keywords_label_italic(l.para(), c.want));
  }
}

TEST(KeywordsLabel, SplitKeepsPropertiesAndContentWithoutText) {
  const Loaded l =
      doc_of(R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Keywords: a</w:t><w:drawing/><w:t>b</w:t></w:r></w:p>)");
  ooxml::Run run = l.runs()[0];
  // A split at 0 would leave the first half empty, so it is refused. The text "Keywords: ab" has
  // 12 characters, so 13 lies past its end and is refused as well.
  EXPECT_EQ(split_run(l.para(), run, 0), std::nullopt);
  EXPECT_EQ(split_run(l.para(), run, 13), std::nullopt);
  // Offset 9 falls just after the colon, inside the first w:t. The original run is shortened in
  // place and the remainder comes back as a new run with the same properties.
  const std::optional<ooxml::Run> rest = split_run(l.para(), run, 9);
  ASSERT_TRUE(rest);
  EXPECT_EQ(run.text(), "Keywords:");
  EXPECT_EQ(rest->text(), " ab");
  EXPECT_EQ(rest->properties().bold(), true);
  // The drawing has no text to count, but it stands after the cut and must move with what follows
  // it.
  EXPECT_NE(xml::first_child(rest->element(), "w:drawing"), nullptr);
  EXPECT_EQ(l.para().text(), "Keywords: ab");
}

TEST(KeywordsFormat, IndentWithinATolerenceLabelAndOneComment) {
  {
    const Loaded l = doc_of(paper("", "", "", "Keywords: sleep, memory"));
    EXPECT_TRUE(apply_keywords_format(*l.doc, true, core::Value(0.5)));
    // Half an inch at 1440 twips to the inch is 720.
    EXPECT_EQ(l.para(5).properties().ind_attr("firstLine"), "720");
    EXPECT_EQ(comment_texts(*l.doc),
              std::vector<std::string>{"Keywords line formatted: label italic, first-line indent 0.5 in."});
    EXPECT_FALSE(apply_keywords_format(*l.doc, true, core::Value(0.5)));
    EXPECT_EQ(comment_texts(*l.doc).size(), 1u);
  }
  // Each row gives the starting indent, the value asked for, the expected return and the resulting
  // firstLine. One twip off 720 (719) is tolerated and two (718) are not. The text "0.5" works
  // like the number, and "wide" is not a number, so it changes nothing. A zero on an unset indent
  // is written out as "0".
  const std::vector<std::tuple<std::string, core::Value, bool, std::string>> indents = {
      {R"(<w:ind w:firstLine="719"/>)", core::Value(0.5), false, "719"},
      {R"(<w:ind w:firstLine="718"/>)", core::Value(0.5), true, "720"},
      {R"(<w:ind w:hanging="720"/>)", core::Value("0.5"), true, "720"},
      {"", core::Value(0.0), true, "0"},
      {"", core::Value("wide"), false, ""},
  };
  for (const auto& [ind, value, changed, first_line] : indents) {
    SCOPED_TRACE(ind);
    testing::DocxBuilder b;
    b.styles(testing::basic_styles())
        .body(testing::p("A Study") + testing::heading(1, "Abstract") + testing::p("Text.") +
              para_xml(ind, testing::run("Keywords: sleep")) + testing::heading(1, "Introduction"));
    const Loaded l = load(b);
    // An empty label option leaves the italics alone, so the result depends on the indent by
    // itself.
    EXPECT_EQ(apply_keywords_format(*l.doc, std::nullopt, value), changed);
    EXPECT_EQ(l.para(3).properties().ind_attr("firstLine").value_or(""), first_line);
    // A hanging indent and a first-line indent exclude each other, so the hanging one has to go
    // when firstLine is written.
    EXPECT_EQ(l.para(3).properties().ind_attr("hanging"), std::nullopt);
  }
}

TEST(KeywordsFormat, OnlyTheFirstKeywordsLineAndNothingWithoutOne) {
  const Loaded l =
      doc_of(testing::p("A Study") + testing::heading(1, "Abstract") + testing::p("Keywords: one") +
             testing::p("Keywords: two") + testing::heading(1, "Introduction"));
  // An empty Value asks for no indent, so the comment names just the label.
  EXPECT_TRUE(apply_keywords_format(*l.doc, false, core::Value()));
  EXPECT_EQ(l.runs(2)[0].properties().italic(), false);
  // The second Keywords line stays untouched: its run gets no w:rPr.
  EXPECT_EQ(l.runs(3)[0].properties().present(), false);
  EXPECT_EQ(comment_texts(*l.doc), std::vector<std::string>{"Keywords line formatted: label not italic."});
  // A paragraph that starts with "Keywords:" is not enough: with no abstract heading in the
  // document nothing is formatted.
  const Loaded none = doc_of(testing::p("Body text.") + testing::p("Keywords: x"));
  EXPECT_FALSE(apply_keywords_format(*none.doc, true, core::Value(0.5)));
}

}  // namespace
}  // namespace tess::engine::fixer::test
