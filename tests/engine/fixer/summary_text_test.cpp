// The summary comment of a fix and its labels: exact texts, the before values a missing profile gives, and
// the changes that must never go unreported (every margin side set, reference and heading changes).
#include "engine/fixer/summary_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.hpp"
#include "engine/targets/specs.hpp"
#include "ooxml/package/package.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::fixer {

using reader::DocumentProfile;
using targets::get_spec;
using targets::StyleSpec;
using targets::TargetProfile;
namespace {

using core::Value;

// Ends in a newline, so the first bullet follows directly. The style name is fixed in the string,
// which works because text() below always passes the APA-Student spec.
const std::string HEADER =
    "Tessaline Pro (APA-Student) \u2014 Format adjustments applied to this document:\n";
// A std::string copy, so the tests can join it to literals and to HEADER with +.
const std::string SCOPE = std::string(SUMMARY_SCOPE);

// The scope of a fix that added or removed characters: it names them instead of claiming none changed.
std::string scope_text_changed(const std::string& what) {
  // Replaces the six characters of "{what}" with the caller's words. If the constant ever loses
  // that placeholder, find returns npos and replace throws std::out_of_range, so the test fails
  // instead of comparing against a half-filled text.
  std::string out(SUMMARY_SCOPE_TEXT_CHANGED);
  return out.replace(out.find("{what}"), 6, what);
}

// Gives the nested brace lists below a concrete parameter type, so a record inside a record can be
// written as dict({{"key", dict({...})}}).
core::Dict dict(std::initializer_list<std::pair<Value, Value>> items) {
  return core::Dict(items);
}

// Shortens the calls to build_summary_text: every input except the applied record may be left out.
// The order differs from the function under test, since the profile comes before the reference
// result here and after it there.
std::string text(const core::Dict& applied, const DocumentProfile* prof = nullptr,
                 const ReferenceFormatResult* ref = nullptr, const HeadingFormatResult* head = nullptr,
                 TargetProfile target = {}, const PlannedFix* fix = nullptr) {
  return build_summary_text(target, applied, &get_spec("APA-Student"), ref, prof, head, fix);
}

// Pins the layout as well as the words: one bullet per line, two spaces on each side of the arrow,
// and one blank line before the scope sentence.
TEST(SummaryText, TheWorkedExampleReadsExactly) {
  DocumentProfile prof;
  prof.font_size_pt = 11.0;
  prof.space_after_pt = 8.0;
  // The profile has no line spacing, so that bullet reads "set to double" without an arrow, while
  // the other two show the profile's 11.0 and 8.0 as before values.
  const core::Dict applied = dict({{"font_size_pt", 12.0}, {"line_spacing", 2.0}, {"space_after_pt", 0.0}});
  EXPECT_EQ(text(applied, &prof), HEADER +
                                      "\u2022 Font size: 11.0 pt  \u2192  12.0 pt\n"
                                      "\u2022 Line spacing: set to double\n"
                                      "\u2022 Space after paragraph: 8.0 pt  \u2192  0.0 pt\n\n" +
                                      SCOPE);
}

// With no change to report the result is an empty string, not a header and scope around an empty
// list.
TEST(SummaryText, NothingToReportGivesTheEmptyText) {
  EXPECT_EQ(text({}), "");
  // Keys that have no line of their own.
  EXPECT_EQ(text(dict({{"paper_size", "A4"}, {"columns", 1}, {"table_gap_pt", dict({{"changed", true}})}})),
            "");
  // A zero count under a "set" test gives nothing either.
  EXPECT_EQ(text(dict({{"paragraphs_split", 0}})), "");
}

TEST(SummaryText, WithoutAProfileTheBeforeValuesSayWhatIsUnknown) {
  // Each property has its own wording for a missing before value: "unknown" for font and
  // alignment, "none" for the indent, "0 pt" for paragraph spacing, "not specified" for the
  // caption, and no arrow for size and line spacing. The mix of 0.0 and 0 is deliberate: the
  // number keeps the form it was recorded in, giving "0.0 pt" and "0 pt".
  const core::Dict applied = dict({{"font_family", "Times New Roman"},
                                   {"font_size_pt", 12.0},
                                   {"line_spacing", 2},
                                   {"body_alignment", "justify"},
                                   {"first_line_indent_in", 0.5},
                                   {"space_before_pt", 0.0},
                                   {"space_after_pt", 0},
                                   {"caption_space_after_pt", 6.0}});
  EXPECT_EQ(text(applied), HEADER +
                               "\u2022 Body font: unknown  \u2192  Times New Roman\n"
                               "\u2022 Font size: set to 12.0 pt\n"
                               "\u2022 Line spacing: set to double\n"
                               "\u2022 Body alignment: unknown  \u2192  Justified\n"
                               "\u2022 First-line indent: none  \u2192  0.50\"\n"
                               "\u2022 Space before paragraph: 0 pt  \u2192  0.0 pt\n"
                               "\u2022 Space after paragraph: 0 pt  \u2192  0 pt\n"
                               "\u2022 Caption space after: not specified  \u2192  6.0 pt\n\n" +
                               SCOPE);
}

TEST(SummaryText, MarginsNameEverySideTheTargetSets) {
  DocumentProfile prof;
  prof.margins.set("top", 1.0);
  prof.margins.set("bottom", 1.0);
  prof.margins.set("left", 1.25);
  // An explicitly empty side must print as "n/a" in the before text, not as zero.
  prof.margins.set("right", std::nullopt);
  // One margin scenario: the page settings put in the target, the value the applied record holds
  // under "margins", and the text expected after the arrow.
  struct Case {
    std::vector<std::pair<std::string, Value>> page;
    Value recorded;
    std::string after;
  };
  // The second case records 1.0 although the left margin becomes 1.5, so the expected text can
  // only come from the target's page settings. The short "on all four sides" form appears when the
  // four sides are set and equal; otherwise each side that is set gets named.
  const std::vector<Case> cases = {
      {{{"margin_top_in", 1.0}, {"margin_bottom_in", 1.0}, {"margin_left_in", 1.0}, {"margin_right_in", 1.0}},
       1.0,
       "1.00\" on all four sides"},
      {{{"margin_top_in", 1.0}, {"margin_bottom_in", 1.0}, {"margin_left_in", 1.5}, {"margin_right_in", 1.0}},
       1.0,
       "top 1.00\" / bottom 1.00\" / left 1.50\" / right 1.00\""},
      // No top margin: the step records None, and the change is still reported.
      {{{"margin_left_in", 1.5}}, Value(), "left 1.50\""},
  };
  for (const auto& c : cases) {
    TargetProfile target;
    for (const auto& [k, v] : c.page) target.page.set(k, v);
    // The line depends on the "margins" key being present, not on its value: the last case records
    // an empty Value and still expects a bullet.
    EXPECT_EQ(text(dict({{"margins", c.recorded}}), &prof, nullptr, nullptr, target),
              HEADER + "\u2022 Page margins: top 1.00\" / bottom 1.00\" / left 1.25\" / right n/a  \u2192  " +
                  c.after + "\n\n" + SCOPE);
  }
}

// The pages that kept their own margins are named as the margins step recorded them, in both languages; a
// record the phrase cannot read names none.
TEST(SummaryText, MarginsKeptNameThePagesThatKeptTheirOwn) {
  // The readable keys join their parts with "_and_" in a fixed order: cover, front pages, drawn
  // pages. The last two rows show that the same parts in another order, or an unknown word, give
  // an empty phrase in both languages.
  const struct {
    const char* key;
    const char* en;
    const char* zh;
  } cases[] = {
      {"cover", "not on the cover, which stays in one column with its own margins", "封面保持单栏和原页边距"},
      {"cover_and_front_pages",
       "not on the cover and the front pages, which stay in one column with their own margins",
       "封面和前置页保持单栏和原页边距"},
      {"drawn_pages", "not on the pages drawn in text boxes, which stay in one column with their own margins",
       "文本框排版页保持单栏和原页边距"},
      {"cover_and_front_pages_and_drawn_pages",
       "not on the cover, the front pages and the pages drawn in text boxes, which stay in one column with "
       "their own margins",
       "封面、前置页和文本框排版页保持单栏和原页边距"},
      {"front_pages_and_cover", "", ""},
      {"pages", "", ""},
  };
  for (const auto& c : cases) {
    const core::Dict applied = dict({{"margins_kept", c.key}});
    // English is the default language. The key is streamed so that a failure shows which row
    // broke.
    EXPECT_EQ(margins_kept_phrase(applied), c.en) << c.key;
    EXPECT_EQ(margins_kept_phrase(applied, "zh"), c.zh) << c.key;
  }
}

TEST(SummaryText, ReferenceAndHeadingChangesAreReportedEvenWithNothingInApplied) {
  // The style name in the bullet comes from the target, not from the reference result; the later
  // calls leave it out and lose the "(IEEE)".
  TargetProfile ieee;
  ieee.reference_style = "IEEE";
  ReferenceFormatResult r;
  r.hanging_applied = true;
  // The count shows up twice: in the bullet as "12 entries numbered [1].." and in the scope
  // sentence, because adding numbers changes the document's characters.
  r.numbering_added = 12;
  EXPECT_EQ(text({}, nullptr, &r, nullptr, ieee),
            HEADER + "\u2022 Reference list (IEEE): hanging indent applied; 12 entries numbered [1]..\n\n" +
                scope_text_changed("[n] added before 12 reference entries"));
  // Stripped numbers and a formatted heading are changes too; without a style the line names none.
  ReferenceFormatResult stripped;
  stripped.numbering_stripped = 3;
  // Formatting the heading appears in the bullet only. The scope sentence mentions just the 3
  // removed numbers, since those are what altered the text.
  stripped.heading_formatted = 1;
  EXPECT_EQ(text({}, nullptr, &stripped),
            HEADER + "\u2022 Reference list: 3 leading numbers removed; heading formatted\n\n" +
                scope_text_changed("3 leading reference number(s) removed"));
  // Without changed numbers the scope stands alone.
  ReferenceFormatResult hung;
  hung.hanging_applied = true;
  EXPECT_EQ(text({}, nullptr, &hung), HEADER + "\u2022 Reference list: hanging indent applied\n\n" + SCOPE);
  // A default result means the reference step changed nothing, so even a non-null pointer must not
  // produce a header.
  const ReferenceFormatResult unchanged;
  EXPECT_EQ(text({}, nullptr, &unchanged), "");

  HeadingFormatResult head;
  head.formatted = 3;
  // With the hierarchy not inferred, a warning bullet about the detected headings follows the
  // count.
  head.hierarchy_inferred = false;
  const std::string with_warning = text({}, nullptr, nullptr, &head);
  // Searching backwards from position 0 and expecting 0 is a starts-with check, so the rest of the
  // warning can be reworded without breaking this test.
  EXPECT_EQ(with_warning.rfind(
                HEADER + "\u2022 Section headings formatted per APA-Student (bold / alignment / "
                         "numbering as applicable): 3 heading(s)\n\u2022 Headings were detected as bold",
                0),
            0u);
  head.hierarchy_inferred = true;
  EXPECT_EQ(text({}, nullptr, nullptr, &head).find("Headings were detected"), std::string::npos);
}

TEST(SummaryText, ChangesWithoutALineOfTheirOwnTakeTheFixsChangeLine) {
  DocumentProfile prof;
  prof.font_family = "Arial";
  PlannedFix fix;
  // Ties the applied key to the step that wrote it, the same step name that two of the change
  // lines below carry.
  fix.key_steps = {{"font_family", "font_and_size"}};
  // Candidates for the fallback bullets. Expected to drop out are "font_family" and "headings",
  // whose changes already have a bullet. The size line stays although it shares the font's step,
  // so matching by step alone would lose it. The split line has an empty step and must still
  // appear.
  fix.change_lines = {
      {.step = "", .aspect = "paragraphs_split", .line = "Glued paragraphs split: 2 (Shift+Enter ...)"},
      {.step = "font_and_size", .aspect = "font_family", .line = "Body font: Arial → Times New Roman"},
      {.step = "font_and_size", .aspect = "font_size_pt", .line = "Font size: 11pt → 12pt"},
      {.step = "paper_size", .aspect = "paper_size", .line = "Paper size: A4 → Letter"},
      {.step = "headings", .aspect = "headings", .line = "Section headings: 2 heading(s) formatted"},
      {.step = "headings", .aspect = "heading_separators", .line = "Level 4 heading: run-in separator"},
  };
  fix.headings.formatted = 2;
  fix.headings.hierarchy_inferred = true;
  // Keyed by heading level. The count of 3 reaches the scope sentence, because a separator is
  // added text, while the bullet itself comes from the change line.
  fix.headings.separators_added[4] = SeparatorsAdded{.separator = ".", .count = 3};
  // The size is left out of the applied record on purpose, so only the fix's change line can
  // report it.
  const core::Dict applied = dict({{"font_family", "Times New Roman"}});
  const std::string t =
      build_summary_text({}, applied, &get_spec("APA-Student"), nullptr, &prof, &fix.headings, &fix);
  // Its own lines first; then every change none of them names, in the change list's words: the size set
  // with the font, the split, the paper size, the separators. The heading count has a line of its own.
  EXPECT_EQ(t, HEADER +
                   "\u2022 Body font: Arial  \u2192  Times New Roman\n"
                   "\u2022 Section headings formatted per APA-Student (bold / alignment / numbering as "
                   "applicable): 2 heading(s)\n"
                   "\u2022 Glued paragraphs split: 2 (Shift+Enter ...)\n"
                   "\u2022 Font size: 11pt → 12pt\n"
                   "\u2022 Paper size: A4 → Letter\n"
                   "\u2022 Level 4 heading: run-in separator\n\n" +
                   scope_text_changed("a run-in separator added after 3 heading(s)"));
  // A fix whose only changes have no line of their own still leaves its comment.
  PlannedFix paper_only;
  // Everything else passed here is empty or null, so the change line alone has to trigger the
  // header and scope.
  paper_only.change_lines = {
      {.step = "paper_size", .aspect = "paper_size", .line = "Paper size: A4 → Letter"}};
  EXPECT_EQ(text({}, nullptr, nullptr, nullptr, {}, &paper_only),
            HEADER + "\u2022 Paper size: A4 → Letter\n\n" + SCOPE);
}

TEST(SummaryText, TheIeeeNoteFollowsTheScopeOnlyForTheExactStyle) {
  ReferenceFormatResult r;
  r.hanging_applied = true;
  r.rewritten = 5;
  TargetProfile ieee;
  ieee.reference_style = "IEEE";
  const std::string t = text({}, nullptr, &r, nullptr, ieee);
  // Only the start of the bullet is matched; the wording after "PLEASE VERIFY" is left open.
  EXPECT_NE(
      t.find("\u2022 Reference entries best-effort rewritten to IEEE citation format: 5 (PLEASE VERIFY"),
      std::string::npos);
  // The note comes last, one blank line after the scope sentence.
  EXPECT_TRUE(t.ends_with(SCOPE + "\n\n" + std::string(SUMMARY_IEEE_NOTE))) << t;
  // The check above compares against the constant itself and would pass whatever it said; this one
  // pins its closing words.
  EXPECT_TRUE(t.ends_with("source type.")) << t;
  // The style match is case-sensitive: in lower case the text ends with the scope and has no note.
  ieee.reference_style = "ieee";
  EXPECT_TRUE(text({}, nullptr, &r, nullptr, ieee).ends_with(SCOPE));
}

TEST(SummaryText, RecordsOfThePageFurnitureSteps) {
  // All counts are zero, yet the record itself counts as a change, so the bullet falls back to
  // saying where the number sits.
  EXPECT_EQ(text(dict({{"page_number", dict({{"location", "footer"},
                                             {"alignment", "center"},
                                             {"added", 0},
                                             {"replaced", 0},
                                             {"aligned_only", 0},
                                             {"removed_elsewhere", 0}})}})),
            HEADER + "\u2022 Page number: position set (center-aligned in the footer)\n\n" + SCOPE);
  // Location and alignment are missing from this record, and the expected text shows the defaults:
  // the header, right-aligned.
  EXPECT_EQ(
      text(dict({{"page_number", dict({{"added", 1}, {"removed_elsewhere", 2}})}})),
      HEADER +
          "\u2022 Page number: automatic PAGE field added to the header, 2 page number(s) removed from the "
          "other location so two numbers never appear on a page (right-aligned in the header)\n\n" +
          SCOPE);
  EXPECT_EQ(
      text(dict({{"title_page_layout", dict({{"changed", true},
                                             {"want_pt", 24.0},
                                             {"lines", 2},
                                             {"after_pt", 12.0},
                                             {"zeroed", true}})}})),
      HEADER +
          "\u2022 Title page layout: the title now sits 2 lines (24 pt) below the top margin; one blank line "
          "(12 pt) was kept between the title and the author names, as APA Style requires; the extra "
          "paragraph spacing between the remaining title page elements was cleared to 0 pt. No empty "
          "paragraph was inserted or removed to move anything on the title page.\n\n" +
          SCOPE);
  const std::string mla = text(dict({{"running_head", dict({{"running_head", "Smith"}, {"kind", "mla"}})}}));
  EXPECT_NE(mla.find("the header now reads \"Smith\" + the page number, flush right (MLA style)"),
            std::string::npos);
  // Here changed is true while new_page is false, which must read as a page break removed, not
  // added.
  const std::string cleared =
      text(dict({{"title_page_new_page", dict({{"changed", true}, {"new_page", false}, {"anchor", 3}})}}));
  EXPECT_NE(cleared.find("the page break after the title page block was removed"), std::string::npos);
}

// A wrong type in the applied record raises an error; the bullet is not skipped or printed with
// the raw string.
TEST(SummaryText, AValueThatShouldBeANumberFailsTheText) {
  EXPECT_THROW(text(dict({{"first_line_indent_in", "half an inch"}})), core::ValueError);
}

TEST(SummaryLabels, SpecLineSpacingAndAlignment) {
  EXPECT_EQ(spec_label(&get_spec("IEEE-Journal")), "IEEE-Journal");
  // A name without a label of its own, a null spec and a default-constructed spec all end up as
  // "Custom".
  EXPECT_EQ(spec_label(&get_spec("Other")), "Custom");
  EXPECT_EQ(spec_label(nullptr), "Custom");
  StyleSpec blank;
  EXPECT_EQ(spec_label(&blank), "Custom");

  // Integers, floats and numeric strings are treated alike. Names are matched with a small
  // tolerance: 1.0000005 is still "single", but 1.000002 is too far off and prints as "1x". Empty
  // or non-numeric values give an empty label instead of an error.
  const std::vector<std::pair<Value, std::string>> spacing = {
      {1, "single"},    {1.0, "single"},    {"1.0", "single"}, {1.0000005, "single"},
      {1.000002, "1x"}, {1.5, "1.5 lines"}, {2, "double"},     {1.15, "1.15x"},
      {3.0, "3x"},      {Value(), ""},      {"unknown", ""},   {"abc", ""}};
  // The repr in the failure message keeps 1, 1.0 and "1.0" apart.
  for (const auto& [v, label] : spacing) EXPECT_EQ(line_spacing_label(v), label) << core::py_repr(v);

  EXPECT_EQ(align_label_of("justify"), "Justified");
  EXPECT_EQ(align_label_of(Value()), "unknown");
  // An alignment without a display name passes through unchanged, while an empty value reads
  // "unknown".
  EXPECT_EQ(align_label_of("distribute"), "distribute");
}

TEST(SummaryLabels, BeforeValuesAndMargins) {
  DocumentProfile prof;
  // A real zero, to check that it is returned as 0.0 and not mistaken for a missing value.
  prof.space_after_pt = 0.0;
  EXPECT_EQ(before_value(nullptr, "space_after_pt"), Value("unknown"));
  EXPECT_EQ(before_value(&prof, "space_after_pt"), Value(0.0));
  EXPECT_EQ(before_value(&prof, "font_size_pt"), Value("unknown"));
  // A field name the profile does not have returns the caller's fallback; without one, the
  // fallback is "unknown".
  EXPECT_EQ(before_value(&prof, "no_such_field", Value("x")), Value("x"));
  EXPECT_EQ(margins_before(nullptr), "top n/a / bottom n/a / left n/a / right n/a");
  prof.margins.set("top", 0.5);
  prof.margins.set("bottom", 1.0);
  prof.margins.set("right", 1.0);
  // The left side was never set, so it prints "n/a" in its usual place and the other sides keep
  // their order.
  EXPECT_EQ(margins_before(&prof), "top 0.50\" / bottom 1.00\" / left n/a / right 1.00\"");
}

TEST(SummaryLabels, TheLastMeaningfulParagraph) {
  using testing::p;
  // Builds a document in memory and returns the found paragraph's text, "#" and the number of
  // paragraphs, or nullopt if none was found. The count reveals whether the search added or
  // removed paragraphs. The result is a string, so nothing refers to the document after the lambda
  // returns.
  auto last_of = [](const std::string& body) -> std::optional<std::string> {
    testing::DocxBuilder b;
    b.body(body);
    auto pkg = ooxml::Package::open_memory(b.bytes());
    ooxml::Document doc(*pkg);
    auto para = last_meaningful_paragraph(doc);
    if (!para) return std::nullopt;
    return para->text() + "#" + std::to_string(doc.paragraphs().size());
  };
  // Empty text, spaces, tabs, the no-break space and the ideographic space all count as blank, so
  // the search steps back over three paragraphs to "b". All five are still there afterwards.
  EXPECT_EQ(last_of(p("a") + p("b") + p("") + p("  \t") + p("\u00a0\u3000")), "b#5");
  // If every paragraph is blank, one is still returned, with empty text, so callers get a
  // paragraph whenever the body has one.
  EXPECT_EQ(last_of(p("") + p("")), "#2");
  // Text inside a table cell does not count: a body holding only a table gives no paragraph at
  // all.
  EXPECT_EQ(last_of(testing::table({{"x"}})), std::nullopt);
}

}  // namespace
}  // namespace tess::engine::fixer
