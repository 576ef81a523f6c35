// Every value of the built-in specifications, written out as the serialised form the records must give.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/targets/spec_tables.hpp"
#include "engine/targets/specs.hpp"

namespace tess::engine::targets {
namespace {

using Json = nlohmann::ordered_json;

// The serialised form minus its heading rules (checked against the heading tables on their own).
std::string without_headings(const StyleSpec& s) {
  // The record is turned into an ordered JSON value, which keeps its keys in the order to_json
  // wrote them. The comparison made on the result therefore covers the order of the fields as well
  // as their values.
  Json j = s.to_json();
  // The expected literals have no heading_formats key, and a record without headings still writes
  // an empty object there, so without this step no spec would match its literal. Erasing from
  // ordered JSON leaves the remaining keys in their order.
  j.erase("heading_formats");
  // A dump without an indent argument gives one compact line, the same form that tidy produces, so
  // the two can be compared as plain strings.
  return j.dump();
}

// Brings a hand-wrapped literal into the form that dump gives. Parsing drops the line breaks and
// padding, while ordered JSON keeps the keys as written: {"a": 1.0, "b": null} becomes
// {"a":1.0,"b":null}. Whole numbers and decimals stay apart, since 1 is dumped as 1 and 1.0 as
// 1.0. A malformed literal makes parse throw, which fails the test that uses it.
std::string tidy(const char* json) {
  return Json::parse(json).dump();
}

// The raw string needs its J delimiter because the text itself contains a closing parenthesis
// followed by a quote, as in the name ending in (Word), which would end a plain raw string early.
// The 43 top-level keys must stand in the order that to_json writes them. A field without a rule
// is written as null and not left out, because a missing key would change the compared text.
const char* const APA_STUDENT = R"J({
  "key": "APA-Student", "name": "APA 7th - Student (Word)",
  "page": {"margin_top_in": 1.0, "margin_bottom_in": 1.0, "margin_left_in": 1.0, "margin_right_in": 1.0,
           "font_family": "Times New Roman", "font_size_pt": 12.0, "line_spacing": 2.0,
           "body_alignment": "left", "first_line_indent_in": 0.5, "space_before_pt": 0.0,
           "space_after_pt": 0.0, "header_distance_in": null},
  "reference": {"style_key": "APA", "hanging_indent_in": 0.5, "numbered": false,
                "order_hint": "Author-Year: Author, A. A. (Year). Title. Publisher.",
                "pattern_hint": "Smith, J. A. (2020). Title of work. Publisher.",
                "checks": ["has_year_paren", "author_year_order"], "line_spacing": 2.0},
  "heading_levels": 5, "columns": 1, "paper_size": "Letter",
  "title_page": {"title_centered": true, "title_bold": true, "author_centered": true,
                 "title_space_before_lines": 3.0, "title_space_before_lines_max": 4.0,
                 "title_space_after_lines": 1.0, "title_page_lines_tolerance": 0.25,
                 "zero_extra_spacing": true, "title_size_pt": null},
  "running_head": false, "expect_abstract": false, "expect_author_note": false,
  "title_page_kind": "student", "front_matter_note": "", "page_number_position": "top-right",
  "reference_new_page": true,
  "font_allowlist": ["Times New Roman", "Calibri", "Arial", "Georgia", "Lucida Sans Unicode", "Computer Modern"],
  "font_allowlist_sizes": {"Times New Roman": 12.0, "Calibri": 11.0, "Arial": 11.0, "Georgia": 11.0,
                           "Lucida Sans Unicode": 10.0, "Computer Modern": 10.0},
  "running_head_max_chars": null, "reference_alpha_sort_hint": true,
  "abstract_first_line_indent_in": 0.0, "abstract_new_page": true, "abstract_heading_alignment": "center",
  "abstract_heading_bold": true, "abstract_heading_italic": false, "keywords_label_italic": true,
  "keywords_indent_in": 0.5, "caption_font_size_pt": null, "caption_line_spacing": null,
  "caption_position_table": "top", "caption_position_figure": "bottom", "table_lines": "three_line",
  "table_gap_pt": 24.0, "table_gap_min_pt": 12.0, "table_gap_ratio": 0.8,
  "equation_alignment": null, "equation_number_position": null, "equation_size_pt": null,
  "equation_font_family": null, "equation_line_spacing": null, "equation_space_before_pt": null,
  "equation_space_after_pt": null, "byline_size_pt": null,
  "notes": "Student edition: the title page is Title (bold, centered) + Name + Department + Course No.:Course Name + Instructor + Submission date; no running head, author note, or abstract is required (unless your instructor asks). Body and reference rules are identical to the Professional edition."
})J";

// The page, reference, title_page, font, abstract, caption and table values repeat those of
// APA_STUDENT, and the test on the two editions requires them to stay equal, so a change to a
// shared value belongs in both literals. What differs is the front matter: here running_head,
// expect_abstract and expect_author_note are true and running_head_max_chars is 50 instead of
// null.
const char* const APA_PROFESSIONAL = R"J({
  "key": "APA-Professional", "name": "APA 7th - Professional (Word)",
  "page": {"margin_top_in": 1.0, "margin_bottom_in": 1.0, "margin_left_in": 1.0, "margin_right_in": 1.0,
           "font_family": "Times New Roman", "font_size_pt": 12.0, "line_spacing": 2.0,
           "body_alignment": "left", "first_line_indent_in": 0.5, "space_before_pt": 0.0,
           "space_after_pt": 0.0, "header_distance_in": null},
  "reference": {"style_key": "APA", "hanging_indent_in": 0.5, "numbered": false,
                "order_hint": "Author-Year: Author, A. A. (Year). Title. Publisher.",
                "pattern_hint": "Smith, J. A. (2020). Title of work. Publisher.",
                "checks": ["has_year_paren", "author_year_order"], "line_spacing": 2.0},
  "heading_levels": 5, "columns": 1, "paper_size": "Letter",
  "title_page": {"title_centered": true, "title_bold": true, "author_centered": true,
                 "title_space_before_lines": 3.0, "title_space_before_lines_max": 4.0,
                 "title_space_after_lines": 1.0, "title_page_lines_tolerance": 0.25,
                 "zero_extra_spacing": true, "title_size_pt": null},
  "running_head": true, "expect_abstract": true, "expect_author_note": true,
  "title_page_kind": "professional", "front_matter_note": "", "page_number_position": "top-right",
  "reference_new_page": true,
  "font_allowlist": ["Times New Roman", "Calibri", "Arial", "Georgia", "Lucida Sans Unicode", "Computer Modern"],
  "font_allowlist_sizes": {"Times New Roman": 12.0, "Calibri": 11.0, "Arial": 11.0, "Georgia": 11.0,
                           "Lucida Sans Unicode": 10.0, "Computer Modern": 10.0},
  "running_head_max_chars": 50, "reference_alpha_sort_hint": true,
  "abstract_first_line_indent_in": 0.0, "abstract_new_page": true, "abstract_heading_alignment": "center",
  "abstract_heading_bold": true, "abstract_heading_italic": false, "keywords_label_italic": true,
  "keywords_indent_in": 0.5, "caption_font_size_pt": null, "caption_line_spacing": null,
  "caption_position_table": "top", "caption_position_figure": "bottom", "table_lines": "three_line",
  "table_gap_pt": 24.0, "table_gap_min_pt": 12.0, "table_gap_ratio": 0.8,
  "equation_alignment": null, "equation_number_position": null, "equation_size_pt": null,
  "equation_font_family": null, "equation_line_spacing": null, "equation_space_before_pt": null,
  "equation_space_after_pt": null, "byline_size_pt": null,
  "notes": "Professional edition: requires a running head (short title in the header + page number); the title page is Author + Affiliation (superscript numbers) + Author Note; must include an Abstract + Keywords; content footnotes are allowed (2.13). Body and reference rules are identical to the Student edition."
})J";

// This is the one literal with a header_distance_in, 0.5. Its title_page is an object although
// several of its fields are null, which is a different result from the plain null of IEEE_JOURNAL
// and OTHER. The table values are independent of each other too: table_lines is set while the
// three table_gap fields stay null.
const char* const MLA = R"J({
  "key": "MLA", "name": "MLA 9th - Standard (Word)",
  "page": {"margin_top_in": 1.0, "margin_bottom_in": 1.0, "margin_left_in": 1.0, "margin_right_in": 1.0,
           "font_family": "Times New Roman", "font_size_pt": 12.0, "line_spacing": 2.0,
           "body_alignment": "left", "first_line_indent_in": 0.5, "space_before_pt": 0.0,
           "space_after_pt": 0.0, "header_distance_in": 0.5},
  "reference": {"style_key": "MLA", "hanging_indent_in": 0.5, "numbered": false,
                "order_hint": "Author-Title-Publication: Author. Title. Publisher, Year.",
                "pattern_hint": "Smith, John. Title of Work. Publisher, 2020.",
                "checks": ["author_title_order"], "line_spacing": null},
  "heading_levels": 0, "columns": 1, "paper_size": "Letter",
  "title_page": {"title_centered": true, "title_bold": false, "author_centered": false,
                 "title_space_before_lines": null, "title_space_before_lines_max": null,
                 "title_space_after_lines": null, "title_page_lines_tolerance": 0.25,
                 "zero_extra_spacing": null, "title_size_pt": null},
  "running_head": true, "expect_abstract": false, "expect_author_note": false,
  "title_page_kind": "", "front_matter_note": "", "page_number_position": "top-right",
  "reference_new_page": true, "font_allowlist": [], "font_allowlist_sizes": {},
  "running_head_max_chars": null, "reference_alpha_sort_hint": true,
  "abstract_first_line_indent_in": null, "abstract_new_page": null, "abstract_heading_alignment": null,
  "abstract_heading_bold": null, "abstract_heading_italic": null, "keywords_label_italic": null,
  "keywords_indent_in": null, "caption_font_size_pt": null, "caption_line_spacing": null,
  "caption_position_table": null, "caption_position_figure": null, "table_lines": "three_line",
  "table_gap_pt": null, "table_gap_min_pt": null, "table_gap_ratio": null,
  "equation_alignment": null, "equation_number_position": null, "equation_size_pt": null,
  "equation_font_family": null, "equation_line_spacing": null, "equation_space_before_pt": null,
  "equation_space_after_pt": null, "byline_size_pt": null,
  "notes": "Usually no separate title page; the Works Cited list begins on a new page, titled 'Works Cited' (centered, not bold), in alphabetical order by author's last name, with a 0.5-inch hanging indent. Running head = your last name + page number, top-right, every page. First-page heading block (name / instructor / course / date) sits in the upper left, double-spaced. Numbered headings are not required (use a consistent format of your own)."
})J";

// A raw string passes the backslashes in the reference hints through untouched, so the JSON parser
// is what turns \" into a quote. Dropping them would end the JSON string early and make parse
// throw. The heading_levels value of 4 agrees with the four levels in IEEE_HEADING_JSON, which is
// compared separately.
const char* const IEEE_CONFERENCE = R"J({
  "key": "IEEE-Conference", "name": "IEEE Conference (two-column)",
  "page": {"margin_top_in": 0.75, "margin_bottom_in": 1.0, "margin_left_in": 0.63, "margin_right_in": 0.63,
           "font_family": "Times New Roman", "font_size_pt": 10.0, "line_spacing": 0.95,
           "body_alignment": "justify", "first_line_indent_in": 0.2, "space_before_pt": 0.0,
           "space_after_pt": 6.0, "header_distance_in": null},
  "reference": {"style_key": "IEEE", "hanging_indent_in": 0.25, "numbered": true,
                "order_hint": "Sequential: [1] A. Author, \"Title,\" Journal, vol., no., pp., Year.",
                "pattern_hint": "[1] J. A. Smith, \"Title,\" J. Name, vol. 1, no. 2, pp. 3-4, 2020.",
                "checks": ["numbered_ref"], "line_spacing": null},
  "heading_levels": 4, "columns": 2, "paper_size": null,
  "title_page": {"title_centered": true, "title_bold": false, "author_centered": true,
                 "title_space_before_lines": null, "title_space_before_lines_max": null,
                 "title_space_after_lines": null, "title_page_lines_tolerance": 0.25,
                 "zero_extra_spacing": null, "title_size_pt": 24.0},
  "running_head": false, "expect_abstract": true, "expect_author_note": false,
  "title_page_kind": "", "front_matter_note": "", "page_number_position": null,
  "reference_new_page": false, "font_allowlist": [], "font_allowlist_sizes": {},
  "running_head_max_chars": null, "reference_alpha_sort_hint": false,
  "abstract_first_line_indent_in": null, "abstract_new_page": null, "abstract_heading_alignment": null,
  "abstract_heading_bold": null, "abstract_heading_italic": null, "keywords_label_italic": null,
  "keywords_indent_in": null, "caption_font_size_pt": 8.0, "caption_line_spacing": null,
  "caption_position_table": "top", "caption_position_figure": "bottom", "table_lines": null,
  "table_gap_pt": null, "table_gap_min_pt": null, "table_gap_ratio": null,
  "equation_alignment": null, "equation_number_position": null, "equation_size_pt": null,
  "equation_font_family": null, "equation_line_spacing": null, "equation_space_before_pt": null,
  "equation_space_after_pt": null, "byline_size_pt": 11.0,
  "notes": "Numeric (sequential) citation system [1]; section headings use Roman/Arabic numbering (I. / A. / 1.): level 1 centered + bold + UPPERCASE, level 2 flush-left + bold, deeper levels italic. This option targets the standard IEEE two-column article format (conference & journal, e.g. IEEEtran two-column). Column layout and exact margins/font/size come from your school or IEEE template - follow it."
})J";

const char* const IEEE_JOURNAL = R"J({
  "key": "IEEE-Journal", "name": "IEEE Journal (editorial rules)",
  "page": {"margin_top_in": null, "margin_bottom_in": null, "margin_left_in": null, "margin_right_in": null,
           "font_family": null, "font_size_pt": null, "line_spacing": null, "body_alignment": null,
           "first_line_indent_in": null, "space_before_pt": null, "space_after_pt": null,
           "header_distance_in": null},
  "reference": {"style_key": "IEEE", "hanging_indent_in": null, "numbered": true,
                "order_hint": "Sequential: [1] A. Author, \"Title,\" Journal, vol., no., pp., Year.",
                "pattern_hint": "[1] J. A. Smith, \"Title,\" J. Name, vol. 1, no. 2, pp. 3-4, 2020.",
                "checks": ["numbered_ref"], "line_spacing": null},
  "heading_levels": 4, "columns": null, "paper_size": null, "title_page": null,
  "running_head": false, "expect_abstract": true, "expect_author_note": false,
  "title_page_kind": "",
  "front_matter_note": "IEEE journal papers carry the author block in the FIRST-PAGE FOOTNOTE (affiliations, corresponding author, funding, DOI and the received/accepted dates), not under the title. This is a prompt only - footnote text is never rewritten.",
  "page_number_position": null, "reference_new_page": false, "font_allowlist": [], "font_allowlist_sizes": {},
  "running_head_max_chars": null, "reference_alpha_sort_hint": false,
  "abstract_first_line_indent_in": null, "abstract_new_page": null, "abstract_heading_alignment": null,
  "abstract_heading_bold": null, "abstract_heading_italic": null, "keywords_label_italic": null,
  "keywords_indent_in": null, "caption_font_size_pt": null, "caption_line_spacing": null,
  "caption_position_table": "top", "caption_position_figure": "bottom", "table_lines": null,
  "table_gap_pt": null, "table_gap_min_pt": null, "table_gap_ratio": null,
  "equation_alignment": null, "equation_number_position": null, "equation_size_pt": null,
  "equation_font_family": null, "equation_line_spacing": null, "equation_space_before_pt": null,
  "equation_space_after_pt": null, "byline_size_pt": null,
  "notes": "Journal submission, editorial rules only. Checks the four ESM heading levels, the abstract and Index Terms, table/figure caption placement and numbered [1] references, and prompts on the first-page author footnote, biography, Acknowledgment and conflict-of-interest statement. Page layout (margins, columns, fonts, sizes) is deliberately NOT checked: the IEEE Editorial Style Manual does not regulate it and it differs from journal to journal - follow your target journal's own template."
})J";

// Here even numbered is null, which is not the same as the false in the APA and MLA literals: null
// states no rule, while false states that entries are not numbered. The default of a bare spec is
// false, so the null must be set on purpose. Other fields that carry no value are written as
// false, 0 or an empty string, list or object, according to their type.
const char* const OTHER = R"J({
  "key": "Other", "name": "Other / Custom (upload your school template or fill the questionnaire)",
  "page": {"margin_top_in": null, "margin_bottom_in": null, "margin_left_in": null, "margin_right_in": null,
           "font_family": null, "font_size_pt": null, "line_spacing": null, "body_alignment": null,
           "first_line_indent_in": null, "space_before_pt": null, "space_after_pt": null,
           "header_distance_in": null},
  "reference": {"style_key": "Other", "hanging_indent_in": null, "numbered": null,
                "order_hint": "Determined by your school template or questionnaire", "pattern_hint": "",
                "checks": [], "line_spacing": null},
  "heading_levels": 0, "columns": null, "paper_size": null, "title_page": null,
  "running_head": false, "expect_abstract": false, "expect_author_note": false,
  "title_page_kind": "", "front_matter_note": "", "page_number_position": null,
  "reference_new_page": false, "font_allowlist": [], "font_allowlist_sizes": {},
  "running_head_max_chars": null, "reference_alpha_sort_hint": false,
  "abstract_first_line_indent_in": null, "abstract_new_page": null, "abstract_heading_alignment": null,
  "abstract_heading_bold": null, "abstract_heading_italic": null, "keywords_label_italic": null,
  "keywords_indent_in": null, "caption_font_size_pt": null, "caption_line_spacing": null,
  "caption_position_table": null, "caption_position_figure": null, "table_lines": null,
  "table_gap_pt": null, "table_gap_min_pt": null, "table_gap_ratio": null,
  "equation_alignment": null, "equation_number_position": null, "equation_size_pt": null,
  "equation_font_family": null, "equation_line_spacing": null, "equation_space_before_pt": null,
  "equation_space_after_pt": null, "byline_size_pt": null,
  "notes": "This style carries no built-in values; you must upload a school template or fill in the questionnaire before page layout can be checked."
})J";

// Fetches a spec by key and compares its whole serialised text, apart from the headings, with the
// literal. Adding, renaming or reordering a serialised field changes that text for all six specs,
// so the six literals and the field count have to be updated together.
TEST(BuiltInSpecs, SerialisedValuesOfEverySpec) {
  // The key is used twice, for the lookup and as the trace label. The expected text carries its
  // own "key" value as well, so a lookup that returned the wrong record would fail on that field.
  const std::pair<const char*, const char*> cases[] = {
      {"APA-Student", APA_STUDENT},         {"APA-Professional", APA_PROFESSIONAL}, {"MLA", MLA},
      {"IEEE-Conference", IEEE_CONFERENCE}, {"IEEE-Journal", IEEE_JOURNAL},         {"Other", OTHER},
  };
  for (const auto& [key, expected] : cases) {
    // The loop runs one set of checks for six specs, and the trace adds the key to a failure
    // message, which would otherwise not tell which spec failed.
    SCOPED_TRACE(key);
    const StyleSpec& s = get_spec(key);
    // The count is 44 because it is taken with heading_formats still present, one more than the 43
    // keys in the literals. It also catches a record that stopped writing heading_formats: erasing
    // an absent key does nothing, so the text comparison below would still pass.
    EXPECT_EQ(s.to_json().size(), 44u);
    EXPECT_EQ(without_headings(s), tidy(expected));
  }
}

// The twelve fields that the serialised form leaves out.
TEST(BuiltInSpecs, FieldsOutsideTheSerialisedForm) {
  // The rows are filled by position, so the order of these members must match the order of the
  // values in the table below. The optional members have three states in the case of a bool: true,
  // false and no rule at all.
  struct Row {
    const char* key;
    bool index_terms;
    const char* running_head_kind;
    std::optional<bool> ref_heading_bold;
    // The mode is a plain string and not an optional, so it holds a value even where the bold
    // member beside it is empty. The IEEE and Other rows have "require" with no bold value, while
    // MLA pairs false with "forbid".
    const char* bold_mode;
    std::optional<bool> ref_heading_centered;
    std::optional<bool> title_page_new_page, text_new_page;
    std::optional<double> abstract_size;
    std::optional<bool> abstract_bold;
    std::optional<std::string> abstract_alignment;
    std::optional<double> abstract_after, reference_size;
  };
  // An empty pair of braces stands for an optional without a value and not for false or zero. In
  // the MLA row, for example, false for the bold reference heading is a stated rule, while the
  // braces for the two page breaks mean that the spec says nothing. The abstract and reference
  // sizes are set in the IEEE-Conference row alone.
  const Row rows[] = {
      {"APA-Student", false, "apa", true, "require", true, true, true, {}, {}, {}, {}, {}},
      {"APA-Professional", false, "apa", true, "require", true, true, true, {}, {}, {}, {}, {}},
      {"MLA", false, "mla", false, "forbid", true, {}, {}, {}, {}, {}, {}, {}},
      {"IEEE-Conference", true, "apa", {}, "require", {}, {}, {}, 9.0, true, "justify", 10.0, 8.0},
      {"IEEE-Journal", true, "apa", {}, "require", {}, {}, {}, {}, {}, {}, {}, {}},
      {"Other", false, "apa", {}, "require", {}, {}, {}, {}, {}, {}, {}, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.key);
    const StyleSpec& s = get_spec(r.key);
    EXPECT_EQ(s.expect_index_terms, r.index_terms);
    // The kind is "apa" for the IEEE and Other specs as well, although their serialised
    // running_head is false. The kind by itself therefore does not show that a spec asks for a
    // running head.
    EXPECT_EQ(s.running_head_kind, r.running_head_kind);
    // Two empty optionals compare equal, but an empty one differs from an optional holding false.
    // Changing a spec from no rule to an explicit false therefore fails here, and the same holds
    // for the other optional fields below.
    EXPECT_EQ(s.reference_heading_bold, r.ref_heading_bold);
    EXPECT_EQ(s.reference_heading_bold_mode, r.bold_mode);
    EXPECT_EQ(s.reference_heading_centered, r.ref_heading_centered);
    EXPECT_EQ(s.title_page_new_page, r.title_page_new_page);
    EXPECT_EQ(s.text_new_page, r.text_new_page);
    // The sizes are compared exactly, without a tolerance. This works because the same decimal,
    // such as 9.0, is written in the table and in the spec and nothing is calculated in between.
    EXPECT_EQ(s.abstract_font_size_pt, r.abstract_size);
    EXPECT_EQ(s.abstract_bold, r.abstract_bold);
    EXPECT_EQ(s.abstract_alignment, r.abstract_alignment);
    EXPECT_EQ(s.abstract_space_after_pt, r.abstract_after);
    EXPECT_EQ(s.reference_font_size_pt, r.reference_size);
  }
}

// Both APA editions are compared with this one table. The 17 fields are written out for each of
// the five levels even where they have no effect: run_in_sep is "." at levels 1 to 3, where run_in
// is false. Italic is true at levels 3 and 5 and null, not false, at the others, so those levels
// state no rule about it. The level numbers are text because JSON object keys are strings.
const char* const APA_HEADING_JSON = R"J({
  "1": {"alignment": "center", "bold": true, "italic": null, "run_in": false, "run_in_sep": ".", "indent": false,
        "indent_in": null, "font_family": null, "size_pt": null, "number_prefix": null, "uppercase": false,
        "small_caps": null, "page_break_before": null, "space_before_pt": 0.0, "space_after_pt": 0.0,
        "line_spacing": 2.0, "desc": "centered, bold, title case, no extra space above/below"},
  "2": {"alignment": "left", "bold": true, "italic": null, "run_in": false, "run_in_sep": ".", "indent": false,
        "indent_in": null, "font_family": null, "size_pt": null, "number_prefix": null, "uppercase": false,
        "small_caps": null, "page_break_before": null, "space_before_pt": 0.0, "space_after_pt": 0.0,
        "line_spacing": 2.0, "desc": "flush-left, bold, title case, no extra space above/below"},
  "3": {"alignment": "left", "bold": true, "italic": true, "run_in": false, "run_in_sep": ".", "indent": false,
        "indent_in": null, "font_family": null, "size_pt": null, "number_prefix": null, "uppercase": false,
        "small_caps": null, "page_break_before": null, "space_before_pt": 0.0, "space_after_pt": 0.0,
        "line_spacing": 2.0, "desc": "flush-left, bold italic, title case, no extra space above/below"},
  "4": {"alignment": "left", "bold": true, "italic": null, "run_in": true, "run_in_sep": ".", "indent": true,
        "indent_in": 0.5, "font_family": null, "size_pt": null, "number_prefix": null, "uppercase": false,
        "small_caps": null, "page_break_before": null, "space_before_pt": 0.0, "space_after_pt": 0.0,
        "line_spacing": 2.0, "desc": "indented, bold, title case, ending with a period (run-in)"},
  "5": {"alignment": "left", "bold": true, "italic": true, "run_in": true, "run_in_sep": ".", "indent": true,
        "indent_in": 0.5, "font_family": null, "size_pt": null, "number_prefix": null, "uppercase": false,
        "small_caps": null, "page_break_before": null, "space_before_pt": 0.0, "space_after_pt": 0.0,
        "line_spacing": 2.0, "desc": "indented, bold italic, title case, ending with a period (run-in)"}
})J";

// Unlike the APA table, this one separates false from null for bold: levels 1 and 2 hold false,
// while levels 3 and 4 hold null and so state nothing. The run-in levels 3 and 4 use ":" as
// separator, while levels 1 and 2 keep "." with run_in false. Each level has its own
// number_prefix, and line_spacing is null throughout.
const char* const IEEE_HEADING_JSON = R"J({
  "1": {"alignment": "center", "bold": false, "italic": null, "run_in": false, "run_in_sep": ".", "indent": false,
        "indent_in": null, "font_family": null, "size_pt": null, "number_prefix": "roman", "uppercase": false,
        "small_caps": true, "page_break_before": null, "space_before_pt": 8.0, "space_after_pt": 4.0,
        "line_spacing": null, "desc": "centered, small caps (no bold), roman numeral"},
  "2": {"alignment": "left", "bold": false, "italic": true, "run_in": false, "run_in_sep": ".", "indent": false,
        "indent_in": null, "font_family": null, "size_pt": null, "number_prefix": "upper_letter",
        "uppercase": false, "small_caps": null, "page_break_before": null, "space_before_pt": 6.0,
        "space_after_pt": 3.0, "line_spacing": null,
        "desc": "flush-left, italic (no bold), capital letter + period"},
  "3": {"alignment": "left", "bold": null, "italic": true, "run_in": true, "run_in_sep": ":", "indent": false,
        "indent_in": 0.2, "font_family": null, "size_pt": null, "number_prefix": "number_paren",
        "uppercase": false, "small_caps": null, "page_break_before": null, "space_before_pt": null,
        "space_after_pt": null, "line_spacing": null,
        "desc": "indented 1 em, italic, arabic numeral + paren, run-in with colon"},
  "4": {"alignment": "left", "bold": null, "italic": true, "run_in": true, "run_in_sep": ":", "indent": false,
        "indent_in": 0.35, "font_family": null, "size_pt": null, "number_prefix": "lower_letter",
        "uppercase": false, "small_caps": null, "page_break_before": null, "space_before_pt": null,
        "space_after_pt": null, "line_spacing": null,
        "desc": "indented 2 ems, italic, lowercase letter + paren, run-in with colon"}
})J";

// Covers the part that without_headings removes, so that between this test and
// SerialisedValuesOfEverySpec the full serialised form is compared.
TEST(BuiltInSpecs, HeadingTables) {
  // The subscript returns a reference into the temporary JSON value, which lives until the end of
  // the full expression. The dump is therefore taken in the same expression and yields a string of
  // its own.
  EXPECT_EQ(get_spec("APA-Student").to_json()["heading_formats"].dump(), tidy(APA_HEADING_JSON));
  EXPECT_EQ(get_spec("APA-Professional").to_json()["heading_formats"].dump(), tidy(APA_HEADING_JSON));
  EXPECT_EQ(get_spec("IEEE-Conference").to_json()["heading_formats"].dump(), tidy(IEEE_HEADING_JSON));
  // These specs are checked on the record itself, where an empty map means no heading formats. For
  // IEEE-Journal this goes together with a heading_levels value of 4, so the level count must not
  // be used to assume that a format exists for each level.
  for (const char* key : {"MLA", "IEEE-Journal", "Other"})
    EXPECT_TRUE(get_spec(key).heading_formats.empty()) << key;
  // The two sizes equal the heading_levels values of the specs that use the tables, 5 for APA and
  // 4 for IEEE-Conference. Adding a level means changing both places.
  EXPECT_EQ(APA_HEADING().size(), 5u);
  EXPECT_EQ(IEEE_HEADING().size(), 4u);
}

// Guards the values that the two APA editions share: a change made to one edition alone adds a
// field name to the set and fails the test, even if that edition's literal was updated with it.
TEST(BuiltInSpecs, ApaEditionsDifferInTheirFrontMatterOnly) {
  const StyleSpec& a = get_spec("APA-Student");
  const StyleSpec& b = get_spec("APA-Professional");
  // Both values are mutable copies because the subscript used on jb below needs a non-const
  // object. On such an object, looking up an absent key adds it as null instead of failing. The
  // loop walks ja, so an insertion into jb does not disturb the iteration.
  Json ja = a.to_json(), jb = b.to_json();
  std::set<std::string> differing;
  // Nested objects are compared whole, so one changed margin would report "page" and one changed
  // heading level "heading_formats".
  for (const auto& [k, v] : ja.items())
    if (v != jb[k]) differing.insert(k);
  // A set is sorted and free of duplicates, so the order in which the names are listed here has no
  // effect. The comparison works in both directions: an unexpected difference fails, and so does a
  // listed field that has become equal in both editions.
  EXPECT_EQ(differing,
            (std::set<std::string>{"key", "name", "running_head", "expect_abstract", "expect_author_note",
                                   "title_page_kind", "running_head_max_chars", "notes"}));
  // The loop above sees serialised fields only, so these four, which to_json leaves out, are
  // compared directly on the records.
  EXPECT_EQ(a.expect_index_terms, b.expect_index_terms);
  EXPECT_EQ(a.title_page_new_page, b.title_page_new_page);
  EXPECT_EQ(a.text_new_page, b.text_new_page);
  EXPECT_EQ(a.reference_heading_bold, b.reference_heading_bold);
}

TEST(BuiltInSpecs, SmallTables) {
  // Six is also the number of specs in the serialised-value test, so a new entry here needs a
  // literal and a row in the tests above.
  EXPECT_EQ(SPEC_ORDER.size(), 6u);
  EXPECT_EQ(SPEC_ORDER.back(), "Other");
  // The vector stores views and not copies, so the characters behind the keys must outlive the
  // loop that collects them.
  std::vector<std::string_view> keys;
  for (const auto& e : SPECS()) keys.push_back(e.key);
  // The table has eight entries against the six of SPEC_ORDER, since "APA" and "IEEE" are keys
  // here too. The vectors are compared element by element, so the position of an entry counts as
  // well as its presence.
  EXPECT_EQ(keys, (std::vector<std::string_view>{"APA", "APA-Student", "APA-Professional", "MLA",
                                                 "IEEE-Conference", "IEEE-Journal", "Other", "IEEE"}));
  // Index 2 fits the order top, bottom, left, right that the margins have in the serialised page.
  // The page_key must be spelled exactly like the key in that object, while side and label are
  // separate texts for the same margin.
  EXPECT_EQ(MARGIN_DIMS[2].page_key, "margin_left_in");
  EXPECT_EQ(MARGIN_DIMS[2].side, "left");
  EXPECT_EQ(MARGIN_DIMS[2].label, "Left margin");
  EXPECT_EQ(REFERENCE_STYLE_CHOICES[0], REFERENCE_STYLE_CUSTOM);
}

// Pins the values that a spec gets when it sets nothing itself. Changing a default here also
// changes the built-in specs that rely on it, so their literals may have to follow.
TEST(StyleSpecRecord, BareSpecSerialisesWithDefaults) {
  StyleSpec s;
  s.key = "K";
  s.name = "N";
  s.reference.style_key = "APA";
  auto j = s.to_json();
  // This check stops the test on failure, because the lookups below would hide a missing field: a
  // subscript on a mutable JSON value adds an absent key as null, and the title_page check would
  // then pass without the field existing.
  ASSERT_EQ(j.size(), 44u);
  // Comparing the dumped text is stricter than comparing JSON numbers, which treat 0 and 0.0 as
  // equal. Here a heading_levels that became a decimal would be dumped as 0.0 and fail.
  EXPECT_EQ(j["heading_levels"].dump(), "0");
  EXPECT_EQ(j["columns"].dump(), "1");
  EXPECT_EQ(j["heading_formats"].dump(), "{}");
  // A title page that was never set is written as null, whereas the empty containers around it are
  // written as {} or [], so a reader of the JSON can tell a missing title page from one without
  // rules.
  EXPECT_TRUE(j["title_page"].is_null());
  EXPECT_EQ(j["font_allowlist"].dump(), "[]");
  EXPECT_EQ(j["font_allowlist_sizes"].dump(), "{}");
  // The defaults are mixed: margins, font, size and line spacing have real values, while
  // alignment, indent, paragraph spacing and header distance are null. A spec that wants no rule
  // for a margin has to clear it.
  EXPECT_EQ(
      j["page"].dump(),
      tidy(R"J({"margin_top_in": 1.0, "margin_bottom_in": 1.0, "margin_left_in": 1.0, "margin_right_in": 1.0,
                     "font_family": "Times New Roman", "font_size_pt": 12.0, "line_spacing": 2.0,
                     "body_alignment": null, "first_line_indent_in": null, "space_before_pt": null,
                     "space_after_pt": null, "header_distance_in": null})J"));
  EXPECT_EQ(j["reference"].dump(),
            tidy(R"J({"style_key": "APA", "hanging_indent_in": 0.5, "numbered": false, "order_hint": "",
                     "pattern_hint": "", "checks": [], "line_spacing": null})J"));

  // A title page with nothing but its default tolerance is still a mapping, and level keys become text.
  s.title_page = TitlePageFormat{};
  // Level 2 is added before level 1 on purpose, so that the later check on the first key shows
  // that levels come out in ascending order and not in order of insertion.
  s.heading_formats[2] = HeadingLevelFormat{};
  s.heading_formats[1] = HeadingLevelFormat{};
  // The earlier JSON value is a snapshot and does not follow changes to the record, so it has to
  // be built again after the title page and headings were added.
  j = s.to_json();
  EXPECT_EQ(j["title_page"]["title_page_lines_tolerance"].dump(), "0.25");
  // The nine keys are the full set of title page fields, the same as in the APA literals. Fields
  // without a value are counted too, because they are written as null.
  EXPECT_EQ(j["title_page"].size(), 9u);
  EXPECT_EQ(j["heading_formats"].size(), 2u);
  EXPECT_EQ(j["heading_formats"].begin().key(), "1");
  // A default heading level also writes its full 17 fields, so the size does not depend on how
  // many were set. If key "2" were missing, the subscript would yield null, whose size is 0, and
  // the check would fail.
  EXPECT_EQ(j["heading_formats"]["2"].size(), 17u);
}

}  // namespace
}  // namespace tess::engine::targets
