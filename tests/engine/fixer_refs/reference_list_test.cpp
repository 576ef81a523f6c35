/*
 * Checks how a reference list is formatted, calling apply_reference_format directly, then the run
 * test that decides which page breaks may go, and finally step_references, which picks the parts
 * to run from the fix context. The format tests build a small body through ref_doc, which also
 * reads back the entry positions; a target profile holds the wanted values while the switches say
 * which parts may act, and a part needs both. Results are checked twice over, in the returned
 * counts and in the paragraph XML. Many cases apply the same target a second time and expect zero
 * changes, so a formatter must compare against the value as it would be written.
 */
#include "engine/fixer/formatters/reference_list.hpp"

#include <gtest/gtest.h>

#include "engine/fixer_refs/refs_fixture.hpp"
#include "engine/reader/blocks/references.hpp"
#include "engine/targets/specs.hpp"
#include "ooxml/wml/main_part.hpp"

namespace tess::engine::fixer {

using checker::Finding;
using reader::reference_paragraph_indices;
using targets::get_spec;
using targets::TargetProfile;
namespace {

using test::Loaded;
using test::texts;
namespace x = ooxml::xml;

const char* APA_A = "Alder, T. (2020). Parsing references. North Press.";
const char* APA_B = "Birch, R. (2019). Deep parsing of entries. Journal of Tests, 12(3), 45-67.";

// A "References" heading (Heading 1) followed by the entries; returns the document and the entry indices.
struct RefDoc {
  // Owns the loaded package and document that the paragraph accessors below read from; idx holds
  // positions in that document's paragraph list, so it is valid only while no paragraph is added
  // or removed.
  Loaded l;
  std::vector<std::size_t> idx;
  ooxml::Paragraph heading() const { return l.para(0); }
  ooxml::Paragraph entry(std::size_t i) const { return l.para(idx.at(i)); }
};

// Entries may be plain text, a run or a whole paragraph, as the callers below pass all three
// through test::entry_xml. A caller's heading_xml may hold a paragraph before the heading;
// heading() then returns that earlier paragraph, because it reads position 0.
RefDoc ref_doc(const std::vector<std::string>& entries, std::string heading_xml = "") {
  if (heading_xml.empty()) heading_xml = testing::heading(1, "References");
  std::string body = heading_xml;
  for (const auto& e : entries) body += test::entry_xml(e);
  RefDoc d{test::load_body(body, testing::basic_styles()), {}};
  d.idx = reference_paragraph_indices(*d.l.doc);
  return d;
}

// Gives "-" both when an element on the path is absent and when the element lacks the attribute,
// so an expected "-" means only that no value is written there.
std::string attr_of(const ooxml::Paragraph& p, std::initializer_list<x::QName> path, const char* name) {
  xmlNode* n = x::child_path(p.element(), path);
  if (n == nullptr) return "-";
  return x::attr_by_local(n, name).value_or("-");
}
std::string ind(const ooxml::Paragraph& p, const char* name) {
  return attr_of(p, {"w:pPr", "w:ind"}, name);
}
std::string spacing(const ooxml::Paragraph& p, const char* name) {
  return attr_of(p, {"w:pPr", "w:spacing"}, name);
}

// The target asks for an indent, a bold heading and a new page, and the switches allow all three,
// yet an empty index list must leave even the existing heading alone. The part must not be marked
// dirty either, since writing a value and restoring it would still count as a change.
TEST(ReferenceFormat, NothingWithoutEntries) {
  auto d = ref_doc({APA_A});
  TargetProfile t;
  t.reference_hanging_indent_in = 0.5;
  t.reference_heading_bold = true;
  t.reference_new_page = true;
  const std::string before = test::t_text(d.heading());
  const ReferenceFormatResult r =
      apply_reference_format(*d.l.doc, t, {}, {.hang = true, .new_page = true, .heading = true});
  EXPECT_EQ(r, ReferenceFormatResult{});
  EXPECT_FALSE(tess::ooxml::main_document_part(*d.l.pkg).dirty());
  // No value here means the paragraph carries no page-break property at all, which differs from
  // false, the property written as off.
  EXPECT_EQ(d.heading().properties().page_break_before(), std::nullopt);
  EXPECT_EQ(test::t_text(d.heading()), before);
}

TEST(ReferenceFormat, HangingIndentIsWrittenAndReportedWheneverItRuns) {
  // Indents are in twentieths of a point, 1440 to the inch: 0.5 in gives 720 and 0.3 in gives 432.
  // Left and hanging get the same value, so the first line starts at the margin and later lines
  // are set in. Zero inches is a real setting: left becomes 0, hanging is removed and firstLine is
  // written as 0.
  struct Case {
    double inches;
    const char* ppr;
    const char* left;
    const char* hanging;
    const char* first_line;
  } cases[] = {
      {0.5, "<w:ind w:firstLine=\"360\"/>", "720", "720", "-"},
      {0.5, "<w:ind w:left=\"720\" w:hanging=\"720\"/>", "720", "720", "-"},  // already so: still reported
      {0.25, "", "360", "360", "-"},
      {0.3, "", "432", "432", "-"},
      {0.0, "<w:ind w:left=\"720\" w:hanging=\"720\"/>", "0", "-", "0"},
  };
  for (const Case& c : cases) {
    auto d = ref_doc({test::para_xml(c.ppr, testing::run(APA_A))});
    TargetProfile t;
    t.reference_hanging_indent_in = c.inches;
    const auto r = apply_reference_format(*d.l.doc, t, d.idx, {.hang = true});
    EXPECT_TRUE(r.hanging_applied) << c.inches;
    EXPECT_EQ(ind(d.entry(0), "left"), c.left) << c.inches;
    EXPECT_EQ(ind(d.entry(0), "hanging"), c.hanging) << c.inches;
    // An old first-line indent has to go when a hanging one is written: the 360 of the first case
    // reads "-" afterwards.
    EXPECT_EQ(ind(d.entry(0), "firstLine"), c.first_line) << c.inches;
    // Switched off, or not regulated: nothing.
    EXPECT_FALSE(apply_reference_format(*d.l.doc, t, d.idx, {}).hanging_applied);
    // An empty profile has no indent value, so the switch alone changes nothing.
    EXPECT_FALSE(apply_reference_format(*d.l.doc, TargetProfile{}, d.idx, {.hang = true}).hanging_applied);
  }
}

TEST(ReferenceFormat, NumberingFollowsTheTargetsThreeStates) {
  const std::vector<std::string> entries{std::string("1. ") + APA_A, APA_B};
  // With numbering on, "1. " on the first entry is rewritten as "[1] " (normalized 1) and the bare
  // second entry gains "[2] " (added 1). With it off, the one typed number is removed (stripped
  // 1). Unset differs from off: the typed number stays, as it also does when the switch is off.
  struct Case {
    std::optional<bool> numbered;
    bool fix_number;
    std::vector<std::string> after;
    int normalized, added, stripped;
  } cases[] = {
      {true, true, {std::string("[1] ") + APA_A, std::string("[2] ") + APA_B}, 1, 1, 0},
      {false, true, {APA_A, APA_B}, 0, 0, 1},
      {std::nullopt, true, entries, 0, 0, 0},
      {true, false, entries, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto d = ref_doc(entries);
    TargetProfile t;
    t.reference_numbered = c.numbered;
    const auto r = apply_reference_format(*d.l.doc, t, d.idx, {.number = c.fix_number});
    EXPECT_EQ(r.numbering_normalized, c.normalized);
    EXPECT_EQ(r.numbering_added, c.added);
    EXPECT_EQ(r.numbering_stripped, c.stripped);
    std::vector<std::string> got;
    for (std::size_t i = 0; i < d.idx.size(); ++i) got.push_back(d.entry(i).text());
    EXPECT_EQ(got, c.after);
  }
}

// One paragraph holding two entries around a line break comes out as two paragraphs after loading,
// so each gets its own index and number.
TEST(ReferenceFormat, EntriesSplitAtSoftBreaksAreNumberedOneByOne) {
  auto d = ref_doc({"<w:r><w:t>" + std::string(APA_A) + "</w:t><w:br/><w:t>" + APA_B + "</w:t></w:r>"});
  ASSERT_EQ(d.idx.size(), 2u);  // the split happened before the indices were taken
  TargetProfile t;
  t.reference_numbered = true;
  const auto r = apply_reference_format(*d.l.doc, t, d.idx, {.number = true});
  EXPECT_EQ(r.numbering_added, 2);
  EXPECT_EQ(d.entry(0).text(), std::string("[1] ") + APA_A);
  EXPECT_EQ(d.entry(1).text(), std::string("[2] ") + APA_B);
}

TEST(ReferenceFormat, IeeeRewriteNeedsStyleOptInAndAReportedProblem) {
  // The rewrite moves the initial in front of the surname and the year to the end; this is APA_A
  // after it.
  const std::string ieee = "T. Alder, Parsing references. North Press, 2020.";
  // Each row after the first breaks one condition: the style must be "IEEE" in capitals, the
  // profile must opt in, and the rewrite switch must be on. Numbering is on in each row, so the
  // entry gets "[1] " whether or not it was rewritten.
  struct Case {
    const char* style;
    bool opt_in;
    bool reported;
    int rewritten;
  } cases[] = {
      {"IEEE", true, true, 1},
      {"ieee", true, true, 0},
      {"IEEE", false, true, 0},
      {"IEEE", true, false, 0},
  };
  for (const Case& c : cases) {
    auto d = ref_doc({APA_A});
    TargetProfile t;
    t.reference_style = c.style;
    t.reference_rewrite = c.opt_in;
    t.reference_numbered = true;
    const auto r = apply_reference_format(*d.l.doc, t, d.idx, {.number = true, .rewrite = c.reported});
    EXPECT_EQ(r.rewritten, c.rewritten) << c.style << c.opt_in << c.reported;
    // The rewrite comes first, the number after it.
    EXPECT_EQ(d.entry(0).text(), "[1] " + (c.rewritten ? ieee : std::string(APA_A)));
  }
}

// A reference font naming a Chinese and a Latin face sets each in the slots of its kind; a single face of
// either kind touches only its own slots, and Chinese entries keep their East Asian face under a Latin one.
TEST(ReferenceFormat, EntryFontFacesGoToTheirSlots) {
  const char* CN = "张三. 题名[J]. 期刊, 2020, 1(2): 3-4.";
  // Both entries start with the same face in three slots, so a slot the fix leaves alone still
  // reads 黑体 and one it writes does not.
  const std::string HEI = R"(<w:rFonts w:ascii="黑体" w:hAnsi="黑体" w:eastAsia="黑体"/>)";
  struct Case {
    const char* font;
    const char* latin;  // ascii of both entries afterwards
    const char* en_ea;  // eastAsia of the English entry afterwards
    const char* cn_ea;  // eastAsia of the Chinese entry afterwards
  };
  // The order of the two faces and the separator do not matter. With only the Latin face, the
  // English entry's eastAsia slot takes it too, while the Chinese entry's stays 黑体. With only the
  // Chinese face, ascii stays 黑体 in both entries.
  const Case cases[] = {
      {"宋体, Times New Roman", "Times New Roman", "宋体", "宋体"},
      {"Times New Roman / 宋体", "Times New Roman", "宋体", "宋体"},
      {"Times New Roman", "Times New Roman", "Times New Roman", "黑体"},
      {"宋体", "黑体", "宋体", "宋体"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    auto d = ref_doc({testing::p(APA_A, "", HEI), testing::p(CN, "", HEI)});
    TargetProfile t;
    t.reference_font_family = c.font;
    const ReferenceFixSwitches font_only{.font = true, .size = false, .spacing = false};
    EXPECT_EQ(apply_reference_format(*d.l.doc, t, d.idx, font_only).entry_reformatted, 2);
    const auto en = d.entry(0).runs()[0].properties();
    const auto cn = d.entry(1).runs()[0].properties();
    EXPECT_EQ(en.font_attr("ascii"), c.latin);
    EXPECT_EQ(cn.font_attr("ascii"), c.latin);
    EXPECT_EQ(en.font_attr("eastAsia"), c.en_ea);
    EXPECT_EQ(cn.font_attr("eastAsia"), c.cn_ea);
    // The second pass must find each slot already as wanted, including those deliberately left on
    // another face.
    EXPECT_EQ(apply_reference_format(*d.l.doc, t, d.idx, font_only).entry_reformatted, 0);
  }
}

TEST(ReferenceFormat, EntryFontSizeAndLineSpacing) {
  // Each entry starts from a different state: the first names only an ascii face, the second has
  // the wanted Latin face but an exact line height, and the third has the wanted spacing but no
  // font or size on its text run. Each still needs at least one change, hence the count of 3.
  auto d = ref_doc({
      testing::p(APA_A, "", "<w:rFonts w:ascii=\"Arial\"/>"),
      testing::p(APA_B, "<w:spacing w:line=\"240\" w:lineRule=\"exact\"/>",
                 "<w:rFonts w:ascii=\"Times New Roman\" w:eastAsia=\"SimSun\"/>"),
      test::para_xml("<w:spacing w:line=\"480\"/>", testing::run(APA_A) +
                                                        "<w:r><w:rPr><w:sz w:val=\"16\"/></w:rPr>"
                                                        "<w:commentReference w:id=\"0\"/></w:r>"),
  });
  TargetProfile t;
  t.reference_font_family = "Times New Roman";
  t.reference_size_pt = 10.25;
  t.reference_line_spacing = 2.0;
  const ReferenceFixSwitches all{.font = true, .size = true, .spacing = true};
  EXPECT_EQ(apply_reference_format(*d.l.doc, t, d.idx, all).entry_reformatted, 3);
  const auto r0 = d.entry(0).runs()[0].properties();
  // The entry named only an ascii face, so the other three slots are filled in as well.
  for (const char* slot : {"ascii", "hAnsi", "eastAsia", "cs"})
    EXPECT_EQ(r0.font_attr(slot), "Times New Roman");
  EXPECT_EQ(r0.size_raw(), "20");  // 10.25 pt as whole half-points
  // The complex-script size is not added when the entry had none.
  EXPECT_EQ(x::first_child(r0.element(), "w:szCs"), nullptr);
  // Compare the English entry of the previous test: there ascii and eastAsia held the same face
  // and both were replaced. Here ascii is already Times New Roman and eastAsia names a different
  // face, which is kept.
  EXPECT_EQ(d.entry(1).runs()[0].properties().font_attr("eastAsia"),
            "SimSun");  // a chosen East Asian font stays
  // Double spacing is 2.0 × 240 = 480, in 240ths of a line. That unit holds only under the "auto"
  // rule; left at "exact", 480 would mean a fixed height of 24 pt, so the rule has to change along
  // with the number.
  EXPECT_EQ(spacing(d.entry(1), "line"), "480");
  EXPECT_EQ(spacing(d.entry(1), "lineRule"), "auto");
  // The run holding the comment mark is skipped: it keeps its own size of 8 pt and gets no font.
  const auto comment_run = d.entry(2).runs()[1].properties();
  EXPECT_EQ(comment_run.size_raw(), "16");
  EXPECT_EQ(comment_run.font_attr("ascii"), std::nullopt);
  // Applied again: nothing left to change, 10.25 pt included (it is compared as it is written).
  EXPECT_EQ(apply_reference_format(*d.l.doc, t, d.idx, all).entry_reformatted, 0);

  // Size 0 is not regulated; the line spacing still applies.
  auto e = ref_doc({testing::p(APA_A, "", "<w:sz w:val=\"22\"/>")});
  TargetProfile t0;
  t0.reference_size_pt = 0.0;
  t0.reference_line_spacing = 1.0;
  // The count of 1 comes from the line spacing alone, as the 11 pt size is left as it was.
  EXPECT_EQ(apply_reference_format(*e.l.doc, t0, e.idx, all).entry_reformatted, 1);
  EXPECT_EQ(e.entry(0).runs()[0].properties().size_raw(), "22");
  EXPECT_EQ(spacing(e.entry(0), "line"), "240");
  // Line spacing 1.0 is in place with w:line 240 under "auto" or without a rule.
  for (const char* sp : {"<w:spacing w:line=\"240\" w:lineRule=\"auto\"/>", "<w:spacing w:line=\"240\"/>"}) {
    auto f = ref_doc({testing::p(APA_A, sp)});
    EXPECT_EQ(apply_reference_format(*f.l.doc, t0, f.idx, all).entry_reformatted, 0) << sp;
  }
}

TEST(ReferenceFormat, EntrySpaceBeforeAndAfter) {
  // Two of the three entries need work: the first has 6 pt before, and the second has 0 but also
  // beforeLines, which takes precedence over before and so must be removed for the 0 to show. The
  // third is already at 0 on both sides and is not counted.
  auto d = ref_doc({
      testing::p(APA_A, "<w:spacing w:before=\"120\"/>"),
      testing::p(APA_B, "<w:spacing w:before=\"0\" w:beforeLines=\"100\"/>"),
      testing::p(APA_A, "<w:spacing w:before=\"0\" w:after=\"0\"/>"),
  });
  TargetProfile t;
  t.reference_space_before_pt = 0.0;
  t.reference_space_after_pt = 0.0;
  const auto r = apply_reference_format(*d.l.doc, t, d.idx, {.space_before = true, .space_after = true});
  EXPECT_EQ(r.entry_spacing_applied, 2);
  EXPECT_EQ(spacing(d.entry(0), "before"), "0");
  // 0 pt after is in effect already: nothing is written for it.
  EXPECT_EQ(spacing(d.entry(0), "after"), "-");
  EXPECT_EQ(spacing(d.entry(1), "beforeLines"), "-");
  // One side only when only its switch is on.
  auto e = ref_doc({testing::p(APA_A, "<w:spacing w:before=\"120\" w:after=\"120\"/>")});
  // The profile still asks for 0 pt before, but without that switch the 120 stays.
  EXPECT_EQ(apply_reference_format(*e.l.doc, t, e.idx, {.space_after = true}).entry_spacing_applied, 1);
  EXPECT_EQ(spacing(e.entry(0), "before"), "120");
  EXPECT_EQ(spacing(e.entry(0), "after"), "0");
}

TEST(ReferenceFormat, HeadingPageBreak) {
  const std::string page_run = "<w:r><w:br w:type=\"page\"/></w:r>";
  // Seven runs: two hold nothing but page breaks and blank space, and five also hold, or are,
  // something that must survive: the heading text, a column break, a drawing, a field character
  // and a comment mark.
  const std::string heading_runs =
      page_run + "<w:r><w:t xml:space=\"preserve\"> </w:t><w:tab/><w:br/><w:br w:type=\"page\"/></w:r>" +
      "<w:r><w:t>References</w:t><w:br w:type=\"page\"/></w:r>" + "<w:r><w:br w:type=\"column\"/></w:r>" +
      "<w:r><w:br w:type=\"page\"/><w:drawing/></w:r>" +
      "<w:r><w:fldChar w:fldCharType=\"begin\"/><w:br w:type=\"page\"/></w:r>" +
      "<w:r><w:br w:type=\"page\"/><w:commentReference w:id=\"0\"/></w:r>";
  {
    // Not wanted: the property goes to "0" and the two bare page-break runs go; the others stay whole.
    auto d =
        ref_doc({APA_A}, test::para_xml("<w:pStyle w:val=\"Heading1\"/><w:pageBreakBefore/>", heading_runs));
    TargetProfile t;
    t.reference_new_page = false;
    const auto r = apply_reference_format(*d.l.doc, t, d.idx, {.new_page = true});
    EXPECT_TRUE(r.new_page_applied);
    EXPECT_EQ(d.heading().properties().page_break_before(), false);
    // Seven runs less the two bare ones. The page break inside the text run stays too, because
    // runs are removed whole or not at all.
    EXPECT_EQ(d.heading().runs().size(), 5u);
    EXPECT_EQ(d.heading().text(), "References");
    EXPECT_FALSE(apply_reference_format(*d.l.doc, t, d.idx, {.new_page = true}).new_page_applied);
  }
  {
    // Wanted and already set: nothing, and a page-break run stays.
    auto d = ref_doc({APA_A}, test::para_xml("<w:pStyle w:val=\"Heading1\"/><w:pageBreakBefore/>",
                                             page_run + testing::run("References")));
    TargetProfile t;
    t.reference_new_page = true;
    EXPECT_FALSE(apply_reference_format(*d.l.doc, t, d.idx, {.new_page = true}).new_page_applied);
    EXPECT_EQ(d.heading().runs().size(), 2u);
  }
  {
    // Wanted after the text: a bare page break before.
    const std::string text = test::para_xml("", testing::run("The last words of the text."));
    auto d = ref_doc({APA_A}, text + testing::heading(1, "References"));
    TargetProfile t;
    t.reference_new_page = true;
    EXPECT_TRUE(apply_reference_format(*d.l.doc, t, d.idx, {.new_page = true}).new_page_applied);
    // The text paragraph is at position 0 here, so the heading is read at 1 instead of through
    // d.heading().
    const ooxml::Paragraph heading = d.l.para(1);
    EXPECT_EQ(heading.properties().page_break_before(), true);
    // The element is written without a val attribute, which means on.
    EXPECT_EQ(x::attr_by_local(x::child_path(heading.element(), {"w:pPr", "w:pageBreakBefore"}), "val"),
              std::nullopt);
  }
  // Wanted where the page already begins: a break there would print a blank page, so none is written.
  const std::string page_end = test::para_xml("", testing::run("Text.") + page_run);
  // A section break sits in the properties of the section's last paragraph, and with no type given
  // the next section starts on a new page.
  const std::string section_end = test::para_xml("<w:sectPr/>", testing::run("Text."));
  // The three places where a page already begins: the start of the document, after a paragraph
  // ending in a page break, and after a section's last paragraph.
  for (const std::string& before : {std::string(), page_end, section_end}) {
    auto d = ref_doc({APA_A}, before + testing::heading(1, "References"));
    TargetProfile t;
    t.reference_new_page = true;
    EXPECT_FALSE(apply_reference_format(*d.l.doc, t, d.idx, {.new_page = true}).new_page_applied) << before;
    // The heading is at position 0 only when nothing comes before it.
    EXPECT_EQ(d.l.para(before.empty() ? 0 : 1).properties().page_break_before(), std::nullopt) << before;
  }
}

TEST(ReferenceFormat, HeadingBoldAndAlignment) {
  // The second run holds only a comment mark, to show that turning bold off reaches that run as
  // well as the text.
  auto d = ref_doc({APA_A}, test::para_xml("<w:pStyle w:val=\"Heading1\"/>",
                                           testing::run("References", "<w:b/>") +
                                               "<w:r><w:commentReference w:id=\"0\"/></w:r>"));
  TargetProfile t;
  t.reference_heading_bold = false;
  t.reference_heading_centered = false;
  // The result counts the heading once, although both bold and alignment change.
  EXPECT_EQ(apply_reference_format(*d.l.doc, t, d.idx, {.heading = true}).heading_formatted, 1);
  for (const auto& run : d.heading().runs()) EXPECT_EQ(run.properties().bold(), false);
  EXPECT_EQ(d.heading().properties().alignment_raw(), "left");  // written although the style aligns left too
  EXPECT_EQ(apply_reference_format(*d.l.doc, t, d.idx, {.heading = true}).heading_formatted, 0);
  t.reference_heading_bold = true;
  t.reference_heading_centered = true;
  EXPECT_EQ(apply_reference_format(*d.l.doc, t, d.idx, {.heading = true}).heading_formatted, 1);
  EXPECT_EQ(d.heading().runs()[0].properties().bold(), true);
  EXPECT_EQ(d.heading().properties().alignment_raw(), "center");
  // Switched off: left alone.
  t.reference_heading_bold = false;
  EXPECT_EQ(apply_reference_format(*d.l.doc, t, d.idx, {}).heading_formatted, 0);
  EXPECT_EQ(d.heading().runs()[0].properties().bold(), true);
}

TEST(ReferenceFormat, EntriesAreFormattedWithoutAHeading) {
  // The first entry is the first paragraph, so there is none before it that could serve as a
  // heading. The heading and new-page parts are then skipped without an error, and the entries are
  // still indented.
  auto l = test::load_body(testing::p(APA_A) + testing::p(APA_B), testing::basic_styles());
  TargetProfile t;
  t.reference_hanging_indent_in = 0.5;
  t.reference_heading_bold = true;
  t.reference_new_page = true;
  const auto r = apply_reference_format(*l.doc, t, {0, 1}, {.hang = true, .new_page = true, .heading = true});
  EXPECT_TRUE(r.hanging_applied);
  EXPECT_FALSE(r.new_page_applied);
  EXPECT_EQ(r.heading_formatted, 0);
  EXPECT_EQ(ind(l.para(1), "hanging"), "720");
  // An index past the end throws instead of being skipped, so positions must be read again after a
  // step that removes paragraphs.
  EXPECT_THROW(apply_reference_format(*l.doc, t, {0, 5}, {.hang = true}), std::out_of_range);
}

TEST(PageBreakOnly, WhatMayBeRemoved) {
  // A run qualifies when it has at least one page break and, besides it, only formatting, blank
  // text, tabs, line breaks or the rendered-break marker. An empty run or a lone column break
  // fails for want of a page break; a drawing, field code, symbol or note mark fails because
  // removing the run would lose it.
  const std::pair<const char*, bool> cases[] = {
      {"<w:r><w:br w:type=\"page\"/></w:r>", true},
      {"<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\"> </w:t><w:tab/><w:br/><w:br "
       "w:type=\"page\"/></w:r>",
       true},
      {"<w:r><w:lastRenderedPageBreak/><w:br w:type=\"page\"/></w:r>", true},
      {"<w:r><w:t>x</w:t><w:br w:type=\"page\"/></w:r>", false},
      {"<w:r><w:br w:type=\"column\"/></w:r>", false},
      {"<w:r/>", false},
      {"<w:r><w:br w:type=\"page\"/><w:pict/></w:r>", false},
      {"<w:r><w:br w:type=\"page\"/><mc:AlternateContent/></w:r>", false},
      {"<w:r><w:instrText>PAGE</w:instrText><w:br w:type=\"page\"/></w:r>", false},
      {"<w:r><w:sym w:char=\"F0B7\"/><w:br w:type=\"page\"/></w:r>", false},
      {"<w:r><w:footnoteReference w:id=\"1\"/><w:br w:type=\"page\"/></w:r>", false},
  };
  for (const auto& [run, want] : cases) {
    auto l = test::load_body("<w:p>" + std::string(run) + "</w:p>");
    EXPECT_EQ(is_page_break_only(l.runs(0).at(0)), want) << run;
  }
}

}  // namespace
}  // namespace tess::engine::fixer

namespace tess::engine::fixer {
namespace {

// One row for step_references: style goes to the profile, dims to the context's fix dimensions and
// reported to ref_reported. With no_entries the context is never given the list, and want is
// compared with the whole result record, so a part that acts unasked fails the row.
struct StepCase {
  const char* name;
  std::optional<std::string> style;
  std::vector<std::string> dims;
  bool reported;
  bool no_entries;
  bool runs;  // ctx.ref_info is set
  ReferenceFormatResult want;
};

// The step runs when the profile names a style or a reference dimension is to be fixed; a reported
// problem alone, as in the "margins" row, does not start it. Once running, a dimension turns on
// its own part, while the rewrite depends on ref_reported and the IEEE style.
TEST(ReferenceStep, GateAndSwitches) {
  const std::string ieee_text = "T. Alder, Parsing references. North Press, 2020.";
  const StepCase cases[] = {
      {"a style alone runs the step with every part off", "APA", {}, false, false, true, {}},
      {"no style and no reference dimension: the step does not run",
       std::nullopt,
       {"margins"},
       true,
       false,
       false,
       {}},
      {"one dimension without a style: only that part",
       std::nullopt,
       {"reference_font"},
       false,
       false,
       true,
       {.entry_reformatted = 1}},
      {"IEEE rewrite needs a reported reference problem", "IEEE", {}, false, false, true, {}},
      {"IEEE rewrite with a reported problem", "IEEE", {}, true, false, true, {.rewritten = 1}},
      {"no reference list: the starting record", "APA", {"reference_hanging_indent"}, true, true, true, {}},
      {"every switch from its own dimension",
       std::nullopt,
       {"reference_hanging_indent", "reference_numbered", "reference_font", "reference_heading"},
       false,
       false,
       true,
       {.hanging_applied = true, .numbering_added = 1, .entry_reformatted = 1, .heading_formatted = 1}},
  };
  for (const StepCase& c : cases) {
    auto d = ref_doc({APA_A});
    // The profile asks for the same indent, numbering, font, centred heading and rewrite in each
    // row, so differences in the result come from the style, the dimensions, the reported flag and
    // the entry list.
    TargetProfile t;
    t.reference_style = c.style;
    t.reference_rewrite = true;
    t.reference_hanging_indent_in = 0.5;
    t.reference_numbered = true;
    t.reference_font_family = "Arial";
    t.reference_heading_centered = true;
    // Left empty on purpose: the step takes the reported problem from ref_reported, which is set
    // directly below.
    const std::vector<Finding> findings;
    FixContext ctx(*d.l.doc, t, get_spec("Other"), findings);
    ctx.fix_dims.insert(c.dims.begin(), c.dims.end());
    ctx.ref_reported = c.reported;
    // The entries are handed over with the paragraphs they were read from, before the step runs.
    if (!c.no_entries) ctx.set_ref_entries(d.idx, d.l.doc->paragraphs());
    step_references(ctx);
    ASSERT_EQ(ctx.ref_info.has_value(), c.runs) << c.name;
    // Where the step did not run there is no record, and reading the empty optional below would be
    // undefined.
    if (!c.runs) continue;
    EXPECT_EQ(*ctx.ref_info, c.want) << c.name;
    // The document is marked changed exactly when the record differs from a fresh one, so a step
    // that ran with nothing to do leaves the part unmarked.
    EXPECT_EQ(tess::ooxml::main_document_part(*d.l.pkg).dirty(), !(c.want == ReferenceFormatResult{}))
        << c.name;
    // Searches for the rewritten text instead of comparing the whole entry, so a number in front
    // of it would not matter.
    EXPECT_EQ(d.entry(0).text().find(ieee_text) != std::string::npos, c.want.rewritten == 1) << c.name;
  }
}

}  // namespace
}  // namespace tess::engine::fixer
