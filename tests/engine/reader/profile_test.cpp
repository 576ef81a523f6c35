/*
 * Pins how the document profile is reported as JSON and how its smaller helper types behave. A
 * default profile is serialized first, to fix the key order and the empty values. A partly filled
 * one then shows how optionals, nested groups and maps come out. Both go through `to_json()`,
 * whose ordered result is read back with `keys_of` or dumped to exact text, so a changed key,
 * order or number format fails here. The remaining tests cover heading samples, page number
 * detection, the read error type and paper size matching, and share no state with the profile
 * tests.
 */
#include "engine/reader/profile.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tess::engine::reader {
namespace {

// The profile's fields in declaration order, as the JSON report and the checks name them.
const std::vector<std::string> kProfileKeys = {"margins",
                                               "margins_inconsistent",
                                               "columns",
                                               "body_section_count",
                                               "paper_size",
                                               "paper_width_in",
                                               "paper_height_in",
                                               "font_family",
                                               "east_asian_font_family",
                                               "font_size_by_family",
                                               "font_size_pt",
                                               "line_spacing",
                                               "body_alignment",
                                               "first_line_indent_in",
                                               "space_after_pt",
                                               "space_before_pt",
                                               "table_paragraph_count",
                                               "table_space_before_pt",
                                               "table_space_after_pt",
                                               "table_gap_samples",
                                               "table_line_states",
                                               "equation_samples",
                                               "toc_detected",
                                               "toc_entry_count",
                                               "toc_heading_text",
                                               "toc_heading_space_before_pt",
                                               "toc_heading_space_after_pt",
                                               "toc_entry_space_before_pt",
                                               "toc_entry_space_after_pt",
                                               "footnote_count",
                                               "endnote_count",
                                               "soft_break_splits",
                                               "heading_styles",
                                               "heading_levels_used",
                                               "reference_text",
                                               "reference_entries",
                                               "reference_entries_numbered",
                                               "reference_entries_italic",
                                               "reference_cited_by_number",
                                               "reference_heading_is_style",
                                               "reference_heading_bold",
                                               "reference_heading_centered",
                                               "reference_hanging_indent_in",
                                               "reference_font_family",
                                               "reference_size_pt",
                                               "reference_line_spacing",
                                               "reference_space_before_pt",
                                               "reference_space_after_pt",
                                               "header_text",
                                               "page_number_present",
                                               "page_number_right_aligned",
                                               "page_number_in",
                                               "page_number_alignment",
                                               "page_number_is_static",
                                               "page_number_static_text",
                                               "header_distance_in",
                                               "reference_new_page",
                                               "has_abstract",
                                               "has_author_note",
                                               "abstract_first_line_indent_in",
                                               "abstract_font_size_pt",
                                               "abstract_bold",
                                               "abstract_alignment",
                                               "abstract_space_before_pt",
                                               "abstract_space_after_pt",
                                               "abstract_new_page",
                                               "caption_count",
                                               "byline_size_pt",
                                               "byline_line_count",
                                               "boilerplate_hits",
                                               "citation_range_en_dash",
                                               "suffix_name_comma",
                                               "equation_number_styles",
                                               "ieee_caption_labels",
                                               "ieee_caption_position",
                                               "ieee_figure_ref_order",
                                               "ieee_first_footnote",
                                               "ieee_acknowledgment",
                                               "ieee_coi",
                                               "ieee_biography",
                                               "ieee_index_terms",
                                               "ieee_abstract_numbered_refs",
                                               "ieee_numbered_singular_heads",
                                               "body_title_repeat",
                                               "numbered_body_heads",
                                               "author_note_index",
                                               "author_note_has_superscript",
                                               "first_page_left_texts",
                                               "caption_label_bold",
                                               "caption_title_italic",
                                               "caption_typography_count",
                                               "mla_title_index",
                                               "mla_title_alignment",
                                               "mla_title_bold",
                                               "mla_title_italic",
                                               "mla_title_certain",
                                               "caption_font_size_pt",
                                               "caption_line_spacing",
                                               "caption_space_before_pt",
                                               "caption_space_after_pt",
                                               "caption_table_positions",
                                               "title_text",
                                               "title_alignment",
                                               "title_bold",
                                               "title_italic",
                                               "title_underline",
                                               "first_page_left_lines",
                                               "block_quote_candidates",
                                               "title_page_detected",
                                               "tp_title_alignment",
                                               "tp_title_bold",
                                               "tp_author_alignment",
                                               "tp_title_space_before_pt",
                                               "tp_title_space_after_pt",
                                               "tp_next_break_before",
                                               "tp_author_space_max_pt",
                                               "tp_author_gap_paragraphs",
                                               "tp_author_block_text",
                                               "tp_title_uncertain",
                                               "text_break_before",
                                               "abstract_heading_alignment",
                                               "abstract_heading_bold",
                                               "abstract_heading_italic",
                                               "keywords_label_italic",
                                               "keywords_indent_in",
                                               "heading_formats",
                                               "heading_formats_are_pseudo",
                                               "doc_title_index",
                                               "doc_title_size_pt",
                                               "template_comments"};

// Returns the keys in the order they were written, because `ordered_json` keeps insertion order
// where plain `json` would sort them by name. The argument must be an object or null: `key()`
// throws on array elements, while null simply yields an empty list.
std::vector<std::string> keys_of(const nlohmann::ordered_json& j) {
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  return keys;
}

// Compares the complete key sequence and then samples each kind of default: null, empty object,
// empty array, zero, false and empty string. An unset field still has its key, so a reader of the
// report can tell "nothing found" from "no such field".
TEST(DocumentProfile, JsonHasEveryFieldInDeclaredOrderWithItsDefault) {
  const auto j = DocumentProfile{}.to_json();
  // The count is kept apart from the list, so a new profile field needs three matching edits: the
  // serializer, `kProfileKeys` at the same position, and this number. The assert is fatal, which
  // stops the test before the longer comparison prints.
  ASSERT_EQ(kProfileKeys.size(), 130u);
  EXPECT_EQ(keys_of(j), kProfileKeys);

  // Optional values start as null and not as zero or false. For `tp_title_bold`, null and false
  // are different answers: nothing known, or known not to be bold. Each name must be an existing
  // key, since `operator[]` on a const JSON object does not add a missing one.
  for (const char* k : {"columns", "paper_size", "font_size_pt", "reference_new_page", "tp_title_bold",
                        "doc_title_index", "page_number_right_aligned", "tp_author_block_text"})
    EXPECT_TRUE(j[k].is_null()) << k;
  // Map-like fields and the IEEE groups start as `{}`. Null does not compare equal to an empty
  // object, so these checks also fix the type.
  for (const char* k :
       {"margins", "font_size_by_family", "heading_formats", "ieee_caption_position", "ieee_first_footnote",
        "ieee_acknowledgment", "ieee_coi", "ieee_biography", "ieee_index_terms"})
    EXPECT_EQ(j[k], nlohmann::ordered_json::object()) << k;
  // Lists start as `[]`, again not as null, so a consumer can loop over them without a test first.
  for (const char* k : {"reference_entries", "template_comments", "table_gap_samples", "heading_styles"})
    EXPECT_EQ(j[k], nlohmann::ordered_json::array()) << k;
  // The comparison keeps types apart where it matters: a JSON false is not equal to 0, so a
  // counter that turned into a flag would fail, and the other way round.
  EXPECT_EQ(j["body_section_count"], 0);
  EXPECT_EQ(j["margins_inconsistent"], false);
  EXPECT_EQ(j["header_text"], "");
}

// Fills a few fields of each shape and compares most of them as dumped text. The text form pins
// key order, number format and null handling at once, which a comparison of values would partly
// hide.
TEST(DocumentProfile, JsonCarriesFilledValues) {
  DocumentProfile p;
  p.margins.set("top", 1.0);
  // Setting a key to `nullopt` still stores the key. It comes out as `"bottom":null`, after `top`,
  // in the order of the two calls.
  p.margins.set("bottom", std::nullopt);
  p.font_size_by_family.set("Times New Roman", 12.0);
  // Level 2 is filled before level 1, yet the report is expected to list "1" and then "2". The
  // order therefore follows the heading level and not the order in which the levels were first
  // touched.
  p.heading_formats[2].bold = true;
  p.heading_formats[1].alignment = "center";
  p.ieee_caption_position.set("figure_ref_order_ok", true);
  p.ieee_caption_position.set("table_ref_order_ok", std::nullopt);
  // Members of the nested `ieee` group appear at the top level of the report under an `ieee_`
  // prefix: `ieee.coi` becomes `ieee_coi`, and `ieee.caption_labels` becomes
  // `ieee_caption_labels`.
  p.ieee.coi = IeeeCoi{4, "Conflict of interest"};
  // The trailing `{}` leaves the last optional empty, while the table caption below sets it to
  // false. The pair shows that an empty value and a false one are reported differently.
  p.ieee.caption_labels.push_back({"figure", 3, "Fig. 1", 1, "arabic", false, true, "Fig. 1. A", {}});
  p.ieee.caption_labels.push_back({"table", 5, "TABLE I", 1, "roman", true, false, "TABLE I", false});
  // The values follow the order id, author, text, anchor, which is also the key order expected in
  // the dump below.
  p.template_comments.push_back({7, "Dean", "Body text: 12 pt", 2});
  p.reference_entries_numbered = {true, false};

  const auto j = p.to_json();
  // The dump must say `1.0` and not `1`: measurements stay floating-point numbers in the report
  // even when they are whole.
  EXPECT_EQ(j["margins"].dump(), R"({"top":1.0,"bottom":null})");
  EXPECT_EQ(j["font_size_by_family"].dump(), R"({"Times New Roman":12.0})");
  // Integer levels become string keys, since JSON object keys are strings. That is why the next
  // line looks up "2" and not the number 2.
  EXPECT_EQ(keys_of(j["heading_formats"]), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(j["heading_formats"]["2"]["bold"], true);
  EXPECT_EQ(j["ieee_caption_position"].dump(), R"({"figure_ref_order_ok":true,"table_ref_order_ok":null})");
  EXPECT_EQ(j["ieee_coi"].dump(), R"({"para":4,"text":"Conflict of interest"})");
  // Only table captions followed by a table carry caption_above_table.
  EXPECT_FALSE(j["ieee_caption_labels"][0].contains("caption_above_table"));
  // For this optional, empty means the key is left out, unlike the margins above, where empty is
  // written as null. False is a real answer and has to stay visible.
  EXPECT_EQ(j["ieee_caption_labels"][1]["caption_above_table"], false);
  EXPECT_EQ(j["template_comments"].dump(),
            R"([{"id":7,"author":"Dean","text":"Body text: 12 pt","anchor":2}])");
  EXPECT_EQ(j["reference_entries_numbered"].dump(), "[true,false]");
}

// Checks the key order of one heading sample, then that each unset value is null, and last that
// set values survive. This is the object stored under each level of `heading_formats`, so a change
// here also changes the profile report.
TEST(HeadingFormatSample, JsonHasThirteenKeysInOrder) {
  const auto j = HeadingFormatSample{}.to_json();
  EXPECT_EQ(keys_of(j),
            (std::vector<std::string>{"alignment", "bold", "italic", "indent", "indent_in", "font_family",
                                      "size_pt", "number_prefix", "uppercase", "page_break_before",
                                      "space_before_pt", "space_after_pt", "line_spacing"}));
  // Iterating over a JSON object yields its values, so this covers the whole sample without naming
  // the keys again.
  for (const auto& v : j) EXPECT_TRUE(v.is_null());

  HeadingFormatSample s;
  // False is chosen on purpose as a set value: a serializer that tested the flag itself, and not
  // whether it is set, would write null here.
  s.bold = false;
  s.size_pt = 14.0;
  EXPECT_EQ(s.to_json()["bold"], false);
  EXPECT_EQ(s.to_json()["size_pt"].dump(), "14.0");
}

// Either flag is enough for `present()`, and a fresh object has neither.
TEST(PageNumberInfo, PresentWhenFieldOrTypedNumber) {
  PageNumberInfo info;
  EXPECT_FALSE(info.present());
  info.has_static = true;
  EXPECT_TRUE(info.present());
  // Starting again from a default object clears `has_static`. Without this the last check would
  // pass on the old flag and prove nothing about `has_field`.
  info = PageNumberInfo{};
  info.has_field = true;
  EXPECT_TRUE(info.present());
}

// Catches through the base class `core::Error`, so the test also fixes the inheritance. `kind()`
// must name the concrete type even when called through the base reference, and `what()` must
// return the message with nothing added.
TEST(DocxReadError, IsAnErrorOfItsOwnKind) {
  try {
    throw DocxReadError("Cannot read the Word document: x");
  } catch (const core::Error& e) {
    EXPECT_STREQ(e.kind(), "DocxReadError");
    EXPECT_STREQ(e.what(), "Cannot read the Word document: x");
  }
}

// Fixes the table's names and order, the tolerance, and the matching of measured sizes in inches.
// A size that fits no row gives `nullopt`, not the nearest name.
TEST(PaperSizes, TableOrderAndTolerance) {
  // Fatal on purpose: the lines below index up to 3 and would read past the end of a shorter
  // table.
  ASSERT_EQ(PAPER_SIZES.size(), 4u);
  EXPECT_EQ(PAPER_SIZES[0].name, "Letter");
  EXPECT_EQ(PAPER_SIZES[1].name, "A4");
  EXPECT_EQ(PAPER_SIZES[2].name, "Legal");
  EXPECT_EQ(PAPER_SIZES[3].name, "A5");
  EXPECT_DOUBLE_EQ(PAPER_TOL_IN, 0.06);

  struct Case {
    double w, h;
    // Empty means that no paper size may match.
    std::optional<std::string> name;
  };
  // The tolerance applies to both sides. 8.5 x 11.05 is 0.05 off Letter's height and matches,
  // while 11.2 is 0.2 off and does not. A4 from twips, 8.2677 x 11.6929, is off by about 0.002 and
  // 0.003. A5 shares the 8.27 side with A4, so one fitting side must not be enough. A zero size
  // matches nothing.
  const Case cases[] = {
      {8.5, 11.0, "Letter"},
      {11.69, 8.27, "A4"},  // landscape matches its portrait name
      {8.27, 11.69, "A4"},
      {8.2677, 11.6929, "A4"},  // A4 as Word stores it in twips
      {8.5, 14.0, "Legal"},
      {5.83, 8.27, "A5"},
      {8.5, 11.2, std::nullopt},
      {8.5, 11.05, "Letter"},
      // 11.06 - 11.0 is a little more than 0.06 in binary, so no match.
      {8.5, 11.06, std::nullopt},
      {0.0, 0.0, std::nullopt},
  };
  // Each row is checked on its own, and the printed width and height identify the row that failed.
  for (const auto& c : cases) EXPECT_EQ(match_paper_size(c.w, c.h), c.name) << c.w << " x " << c.h;
}

}  // namespace
}  // namespace tess::engine::reader
