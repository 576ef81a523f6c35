/*
 * Checks how a mapping of answers becomes a TargetProfile: which values are readable, where they
 * are looked up, what a reference style adds and which answers are refused. Most tests write the
 * answers as JSON, pass them through from_json to target_from_dict, and compare both the values
 * and the tags in resolution, which tell an answer ("questionnaire" or the source given) from a
 * value filled in by the style ("spec"). The smaller coercions, coerce_heading_level and
 * coerce_answer, are also called directly. A form without enough readable answers throws, so many
 * rows carry an extra answer just to be accepted.
 */
#include "engine/targets/answers.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "core/value_json.hpp"

namespace tess::engine::targets {
namespace {

using core::Dict;
using core::Value;

// Compared as a whole with EXPECT_STREQ, so it has to follow the thrown message to the letter.
const char* const kNothingReadable =
    "No valid format fields could be parsed from the input (margins, font, reference style, and heading "
    "levels are "
    "all empty). Check that the YAML/JSON is well-formed, or that it contains wrapper fields such as "
    "'filled'.";

// Answers written as JSON, for readable test tables.
TargetProfile from_json(const std::string& json, std::string_view source = "questionnaire") {
  // The source ends up both in the target's source field and as the tag of the answered fields.
  return target_from_dict(core::parse_json_text(json), source);
}

std::string origin(const TargetProfile& t, const std::string& key) {
  const std::string* tag = t.resolution.get(key);
  return tag ? *tag : "<none>";
}

struct FieldCase {
  const char* answers;   // JSON object
  const char* field;     // a target field, or a page key
  const char* expected;  // py_repr of the result ("None" = unregulated)
};

TEST(Answers, ReadsEachAnswerByItsType) {
  // Rows that expect "None" hold a second, readable answer such as "columns": 1, because otherwise
  // the form would be refused before the field could be looked at. Similar inputs part ways by
  // field: 2.9 is cut to 2 for columns but the text "2.0" is not read, and "numbered" gives False
  // for reference_numbered while "on" leaves title_page_new_page unset. Blank text is kept as ''
  // for font_family and dropped for equation_font_family.
  const FieldCase cases[] = {
      {R"({"margin_top_in": " 1.25 ", "x": 1})", "margin_top_in", "1.25"},
      {R"({"font_size_pt": 12, "x": 1})", "font_size_pt", "12.0"},
      {R"({"margin_left_in": 50, "x": 1})", "margin_left_in", "50.0"},
      {R"({"margin_top_in": "1in", "columns": 1})", "margin_top_in", "None"},
      {R"({"margin_top_in": "1,5", "columns": 1})", "margin_top_in", "None"},
      {R"({"margin_top_in": "nan", "columns": 1})", "margin_top_in", "None"},
      {R"({"margin_top_in": "-inf", "columns": 1})", "margin_top_in", "None"},
      {R"({"margin_top_in": true, "columns": 1})", "margin_top_in", "1.0"},
      {R"({"font_family": "  Garamond "})", "font_family", "'Garamond'"},
      {R"({"font_family": "   "})", "font_family", "''"},
      {R"({"title_page_new_page": "YES"})", "title_page_new_page", "True"},
      {R"({"title_page_new_page": " n "})", "title_page_new_page", "False"},
      {R"({"title_page_new_page": 1})", "title_page_new_page", "True"},
      {R"({"title_page_new_page": 0})", "title_page_new_page", "False"},
      {R"({"title_page_new_page": 1.0, "columns": 1})", "title_page_new_page", "None"},
      {R"({"title_page_new_page": "-", "columns": 1})", "title_page_new_page", "None"},
      {R"({"title_page_new_page": "on", "columns": 1})", "title_page_new_page", "None"},
      {R"({"reference_numbered": "numbered", "columns": 1})", "reference_numbered", "False"},
      {R"({"reference_numbered": "Yes", "columns": 1})", "reference_numbered", "True"},
      {R"({"reference_numbered": 2, "columns": 1})", "reference_numbered", "True"},
      {R"({"reference_numbered": "", "columns": 1})", "reference_numbered", "None"},
      {R"({"columns": "2"})", "columns", "2"},
      {R"({"columns": 2.9})", "columns", "2"},
      {R"({"columns": "2.0", "paper_size": "A4"})", "columns", "None"},
      {R"({"columns": 1e300, "paper_size": "A4"})", "columns", "None"},
      {R"({"paper_size": "a4"})", "paper_size", "'A4'"},
      {R"({"body_alignment": "Justify"})", "body_alignment", "'justify'"},
      {R"({"body_alignment": "Justified", "columns": 1})", "body_alignment", "None"},
      {R"({"table_lines": "THREE_LINE"})", "table_lines", "'three_line'"},
      {R"({"table_lines": "boxed", "columns": 1})", "table_lines", "None"},
      {R"({"equation_font_family": "   ", "columns": 1})", "equation_font_family", "None"},
      {R"({"equation_alignment": "Left"})", "equation_alignment", "'left'"},
      {R"({"equation_number_position": "none"})", "equation_number_position", "'none'"},
      {R"({"table_gap_min_pt": 6, "columns": 1})", "table_gap_min_pt", "None"},
      {R"({"heading_levels": "3"})", "heading_levels", "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    TargetProfile t = from_json(c.answers);
    // Names that are not fields of the target are looked up among the page keys, which lets one
    // table cover both kinds.
    Value v = TargetProfile::has_field(c.field) ? t.get(c.field) : t.page_value(c.field);
    EXPECT_EQ(core::py_repr(v), c.expected);
    // A tag must exist exactly when a value does: an unreadable answer leaves no trace in
    // resolution.
    EXPECT_EQ(origin(t, c.field), v.is_none() ? "<none>" : "questionnaire");
  }
}

TEST(Answers, UnreadableOnlyAnswersAreRefused) {
  // Some of these are readable but do not count on their own: a hanging indent with
  // reference_numbered, or a level count of 0. In the last row the empty "filled" mapping is still
  // the one that is read, so the margin beside it is not seen.
  const char* cases[] = {
      R"({})",
      R"({"margin_top_in": "1in"})",
      R"({"margin_top_in": "", "font_family": null, "extra": 5})",
      R"({"reference_style": "custom"})",
      R"({"reference_hanging_indent_in": 0.5, "reference_numbered": false})",
      R"({"heading_levels": 0})",
      R"({"filled": {}, "margin_top_in": 1.0})",
  };
  for (const char* json : cases) {
    SCOPED_TRACE(json);
    try {
      from_json(json);
      ADD_FAILURE() << "accepted";
    } catch (const core::ValueError& e) {
      EXPECT_STREQ(e.what(), kNothingReadable);
    }
  }
  // A list or a bare text is refused for its shape, before there are answers to look up.
  EXPECT_THROW(target_from_dict(Value(core::List{Value(1)})), core::ValueError);
  EXPECT_THROW(target_from_dict(Value("margin_top_in")), core::ValueError);
}

// A font may name a Chinese and a Latin face; a value naming more, or two of one kind, is refused with the
// field named: the body's, the reference list's and a heading level's.
TEST(Answers, BodyFontNamesAtMostOneFacePerSlot) {
  // Comma, slash and the two Chinese separators are all accepted, and the value is stored as
  // written, not split or rewritten.
  for (const char* ok : {"宋体, Times New Roman", "Times New Roman/宋体", "宋体、Times New Roman",
                         "宋体，Times New Roman", "宋体", "Times New Roman"}) {
    TargetProfile t = from_json(std::string(R"({"font_family": ")") + ok + "\"}");
    EXPECT_EQ(t.page.get("font_family")->as_str(), ok);
  }
  // Two faces of one kind, three faces, and an empty name before or after a comma are refused.
  for (const char* bad : {"宋体, 黑体", "Arial, Times New Roman", "宋体, Times New Roman, Arial", "宋体,",
                          ", Times New Roman"}) {
    SCOPED_TRACE(bad);
    try {
      from_json(std::string(R"({"font_family": ")") + bad + "\"}", "ai");
      ADD_FAILURE() << "accepted";
    } catch (const core::ValueError& e) {
      // The message begins with the field and the quoted value; for the first row that is
      // font_family: "宋体, 黑体".
      EXPECT_TRUE(std::string(e.what()).starts_with(std::string("font_family: \"") + bad + "\"")) << e.what();
    }
  }
  // The font name goes between json_before and json_after to give a complete JSON text; named is
  // how the message should begin, which for a heading includes its level.
  struct Field {
    std::string json_before, json_after, named;
  };
  for (const Field& f : std::vector<Field>{
           {R"({"line_spacing": 2.0, "reference_font_family": ")", "\"}", "reference_font_family"},
           {R"({"heading_formats": {"2": {"font_family": ")", "\"}}}", "heading level 2 font_family"}}) {
    SCOPED_TRACE(f.named);
    // The same JSON with one face of each kind passes, which shows that the refusal below comes
    // from the pair of names and not from the text around it.
    EXPECT_NO_THROW(from_json(f.json_before + "黑体, Times New Roman" + f.json_after, "ai"));
    try {
      from_json(f.json_before + "宋体, 黑体" + f.json_after, "ai");
      ADD_FAILURE() << "accepted";
    } catch (const core::ValueError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(f.named + ": \"宋体, 黑体\"")) << e.what();
    }
  }
}

TEST(Answers, WrappersAndPageNesting) {
  // Only the wrapped answers are read.
  TargetProfile t = from_json(R"({"line_spacing": 2.0, "filled": {"margin_top_in": 1.0}})");
  EXPECT_FALSE(t.page.contains("line_spacing"));
  EXPECT_EQ(t.page_value("margin_top_in"), Value(1.0));
  // The first wrapper that holds a mapping; one that holds text is passed over.
  t = from_json(R"({"data": "see below", "answers": {"columns": 2}, "responses": {"columns": 3}})");
  EXPECT_EQ(t.columns, 2);
  t = from_json(R"({"data": "text", "columns": 3})");
  // When no wrapper holds a mapping, the top level itself is taken as the answers.
  EXPECT_EQ(t.columns, 3);
  // A top-level answer wins over the page mapping, even an empty one.
  t = from_json(R"({"margin_top_in": "", "page": {"margin_top_in": 1.0, "margin_left_in": 1.5}})");
  // The empty answer hides the 1.0 in the page mapping and then reads as nothing, so the margin
  // ends up unset. The left margin has no top-level answer and so comes from page.
  EXPECT_FALSE(t.page.contains("margin_top_in"));
  EXPECT_EQ(t.page_value("margin_left_in"), Value(1.5));
  t = from_json(R"({"page": {"margin_top_in": 1.0}})");
  EXPECT_EQ(t.page_value("margin_top_in"), Value(1.0));
}

TEST(Answers, ReferenceStyleFillsWhatTheAnswersLeaveOpen) {
  TargetProfile t = from_json(R"({"reference_style": "ieee"})", "ai_import");
  EXPECT_EQ(t.source, "ai_import");
  // The style is matched without regard to case and stored in its own spelling.
  EXPECT_EQ(t.reference_style, "IEEE");
  EXPECT_EQ(origin(t, "reference_style"), "ai_import");
  EXPECT_EQ(t.reference_hanging_indent_in, 0.25);
  EXPECT_EQ(t.reference_numbered, true);
  // These two were not answered, so they carry "spec" and not the "ai_import" of the style that
  // brought them in.
  EXPECT_EQ(origin(t, "reference_hanging_indent_in"), "spec");
  EXPECT_EQ(origin(t, "reference_numbered"), "spec");

  t = from_json(R"({"reference_style": "APA", "reference_hanging_indent_in": 0.3})");
  // An answered value beats the style's own, field by field: the indent stays 0.3 while the open
  // reference_numbered is still filled from APA.
  EXPECT_EQ(t.reference_hanging_indent_in, 0.3);
  EXPECT_EQ(origin(t, "reference_hanging_indent_in"), "questionnaire");
  EXPECT_EQ(t.reference_numbered, false);
  EXPECT_EQ(origin(t, "reference_numbered"), "spec");

  // Without a style nothing is filled in. The line spacing is what makes this form acceptable; the
  // other two answers alone are refused in UnreadableOnlyAnswersAreRefused.
  t = from_json(
      R"({"reference_hanging_indent_in": 0.5, "reference_numbered": false, "reference_line_spacing": 2})");
  EXPECT_EQ(t.reference_hanging_indent_in, 0.5);
  EXPECT_EQ(t.reference_numbered, false);
  EXPECT_EQ(t.reference_line_spacing, 2.0);
  EXPECT_FALSE(t.reference_style);
}

TEST(Answers, HeadingLevels) {
  TargetProfile t = from_json(
      R"({"heading_formats": {"1": {"bold": "yes", "alignment": " Center ", "size_pt": "16", "desc": "x", "colour": "red"},
                               "H2": {"bold": true}}})");
  // "H2" is not a number, so that level is dropped and one remains. ASSERT stops the test here on
  // a mismatch, since the next line dereferences level 1.
  ASSERT_EQ(t.heading_formats.size(), 1u);
  // desc and colour are gone, "yes" has become True and the text "16" a float.
  EXPECT_EQ(core::py_repr(Value(*t.heading_formats.get(1))),
            "{'bold': True, 'alignment': 'center', 'size_pt': 16.0}");
  // A format for Level 1 alone does not limit the paper to one level: only an answered count does.
  EXPECT_FALSE(t.heading_levels);
  EXPECT_EQ(origin(t, "heading_formats"), "questionnaire");
  EXPECT_FALSE(t.resolution.contains("heading_levels"));
  // The heading tag is added after the tags of the other answers.
  EXPECT_EQ(t.resolution.keys().back(), "heading_formats");

  struct LevelCase {
    const char* level;     // JSON of one level's answers
    const char* expected;  // py_repr of the coerced level
  };
  // number_prefix must match in case, so "roman" stays and "Roman" is dropped, unlike alignment,
  // where " Center " above was read. "1e999" is beyond the range of a double and counts as
  // unreadable. A dropped answer leaves the rest of its level intact.
  const LevelCase cases[] = {
      {R"({"number_prefix": "roman"})", "{'number_prefix': 'roman'}"},
      {R"({"number_prefix": "Roman", "bold": 0})", "{'bold': False}"},
      {R"({"number_prefix": "NONE", "bold": "no"})", "{'bold': False}"},
      {R"({"run_in_sep": " : "})", "{'run_in_sep': ':'}"},
      {R"({"run_in_sep": "-", "italic": "Y"})", "{'italic': True}"},
      {R"({"font_family": "  ", "indent_in": "0.5in", "line_spacing": "", "uppercase": null})", "{}"},
      {R"({"alignment": "middle", "space_before_pt": "1e999"})", "{}"},
      {R"({"small_caps": "TRUE", "page_break_before": 2})",
       "{'small_caps': True, 'page_break_before': True}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(core::py_repr(Value(coerce_heading_level(core::parse_json_text(c.level)))), c.expected);
  }
  // A level that is not a mapping gives an empty result instead of an error, so one bad level does
  // not refuse the whole form.
  EXPECT_TRUE(coerce_heading_level(Value("bold")).empty());

  // A level that reads as nothing is left out; with none left there is no heading entry.
  t = from_json(R"({"columns": 1, "heading_formats": {"1": {"alignment": "middle"}, "2": "bold"}})");
  EXPECT_TRUE(t.heading_formats.empty());
  EXPECT_FALSE(t.resolution.contains("heading_formats"));
  // The alias is read when heading_formats is empty, not when it holds something else.
  t = from_json(R"({"heading_formats": {}, "headingLevels": {"2": {"bold": true}}})");
  // The alias brings in level 2 without setting the count, just as heading_formats does.
  EXPECT_EQ(t.heading_formats.keys(), std::vector<std::int64_t>{2});
  EXPECT_FALSE(t.heading_levels);
  t = from_json(R"({"columns": 1, "heading_formats": [1], "headingLevels": {"2": {"bold": true}}})");
  // The list is not empty, so it hides the alias although no level can be read from it; columns
  // keeps the form from being refused.
  EXPECT_TRUE(t.heading_formats.empty());
  // Numeric keys are cut towards zero; a later entry for the same level replaces the earlier one.
  t = target_from_dict(Value(Dict{{"heading_formats", Value(Dict{{1.5, Value(Dict{{"bold", true}})},
                                                                 {" 1 ", Value(Dict{{"italic", true}})}})}}));
  EXPECT_EQ(core::py_repr(Value(*t.heading_formats.get(1))), "{'italic': True}");
  // An answered count stays, even 0 and even when the formats go deeper.
  t = from_json(
      R"({"heading_levels": 0, "columns": 1, "heading_formats": {"1": {"bold": 1}, "3": {"bold": 1}}})");
  EXPECT_EQ(t.heading_levels, 0);
  EXPECT_EQ(t.heading_formats.size(), 2u);
}

TEST(Answers, HugeLevelNumbersCostNothing) {
  // The level number serves only as a key. Code that walked from 1 up to the highest level would
  // take a billion steps here and miss the one-second limit. steady_clock does not jump when the
  // system time is changed.
  auto start = std::chrono::steady_clock::now();
  TargetProfile t = from_json(R"({"heading_formats": {"1000000000": {"bold": true}}})");
  EXPECT_EQ(t.heading_formats.keys(), std::vector<std::int64_t>{1000000000});
  EXPECT_FALSE(t.heading_levels);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(Answers, ResolutionFollowsTheGroupOrder) {
  // The answers are written in a different order from the one expected, so tags that merely
  // followed the input would fail.
  TargetProfile t = from_json(R"({
      "reference_font_family": "Arial", "reference_style": "MLA", "toc_entry_space_after_pt": 0,
      "equation_alignment": "center", "equation_size_pt": 11, "table_lines": "three_line",
      "table_gap_pt": 12, "caption_position_table": "top", "running_head_required": true,
      "abstract_bold": false, "title_page_title_bold": true, "paper_size": "Letter", "heading_levels": 2,
      "space_after_pt": 0, "margin_top_in": 1,
      "heading_formats": {"1": {"bold": true}}})");
  // Sixteen answers give eighteen tags: reference_hanging_indent_in and reference_numbered come
  // from the MLA style and sit right after the answered reference fields. Zero and false are real
  // answers, so space_after_pt, toc_entry_space_after_pt and abstract_bold have tags too.
  const std::vector<std::string> expected = {"margin_top_in",
                                             "space_after_pt",
                                             "heading_levels",
                                             "paper_size",
                                             "title_page_title_bold",
                                             "abstract_bold",
                                             "running_head_required",
                                             "caption_position_table",
                                             "table_gap_pt",
                                             "table_lines",
                                             "equation_size_pt",
                                             "equation_alignment",
                                             "toc_entry_space_after_pt",
                                             "reference_style",
                                             "reference_font_family",
                                             "reference_hanging_indent_in",
                                             "reference_numbered",
                                             "heading_formats"};
  EXPECT_EQ(t.resolution.keys(), expected);
  EXPECT_EQ(t.heading_levels, 2);
  EXPECT_EQ(t.source, "questionnaire");
  // Naming a reference style fills reference fields but does not set spec_key.
  EXPECT_FALSE(t.spec_key);
  EXPECT_TRUE(t.conflicts.empty());
  EXPECT_TRUE(t.notes.empty());
}

TEST(Answers, CoerceAnswerTable) {
  const std::vector<std::string> none;
  const std::vector<std::string> sides = {"top", "bottom"};
  // With no options to match, a choice accepts free text and only trims it; with options, the
  // result takes the spelling of the option that matched.
  EXPECT_EQ(core::py_repr(*coerce_answer("choice", none, Value("  free  "))), "'free'");
  EXPECT_EQ(core::py_repr(*coerce_answer("choice", sides, Value("BOTTOM"))), "'bottom'");
  EXPECT_FALSE(coerce_answer("choice", sides, Value("middle")));
  // A number given for a text field becomes its printed form, and true given for an int becomes 1.
  EXPECT_EQ(core::py_repr(*coerce_answer("str", none, Value(12.0))), "'12.0'");
  EXPECT_EQ(core::py_repr(*coerce_answer("int", none, Value(true))), "1");
  // Infinity and NaN are refused even where other numbers would pass, as text or as a yes/no
  // value.
  EXPECT_FALSE(coerce_answer("str", none, Value(std::numeric_limits<double>::infinity())));
  EXPECT_FALSE(coerce_answer("bool", none, Value(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace tess::engine::targets
