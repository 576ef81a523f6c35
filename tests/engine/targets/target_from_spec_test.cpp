/*
 * Checks how target_from_spec turns a style key into a TargetProfile. The key selects a
 * specification, its values are copied into the target's fields, and the resolution map tags
 * fields taken from it with "spec". The tests read values and tags together, because a field can
 * be tagged while holding nothing, or be left untagged on purpose. Some also compare whole targets
 * through their printed form, or the order in which tags were added.
 */
#include "engine/targets/target_from_spec.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/targets/specs.hpp"
#include "target_fields_util.hpp"

namespace tess::engine::targets {
namespace {

using core::Value;
using target_test::fields_repr;

// Keeps the keys in the map's iteration order, so comparing two results also catches tags recorded
// in a different order.
std::vector<std::string> resolution_keys(const TargetProfile& t) {
  std::vector<std::string> keys;
  for (const auto& kv : t.resolution) keys.push_back(kv.first);
  return keys;
}

// Other sets no page values, yet the twelve page keys and three reference keys are still tagged,
// so a tag says where a field was decided and not that it has a value. Columns and heading levels,
// by contrast, stay untagged when absent.
TEST(TargetFromSpec, OtherRegulatesNothingButTagsPageAndReferenceRule) {
  TargetProfile t = target_from_spec("Other");
  EXPECT_EQ(t.source, "spec");
  EXPECT_EQ(t.spec_key, "Other");
  ASSERT_EQ(t.page.size(), 12u);
  for (const auto& [key, value] : t.page) {
    EXPECT_TRUE(value.is_none()) << key;
    EXPECT_EQ(*t.resolution.get(key), "spec") << key;
  }
  EXPECT_EQ(t.reference_style, "Other");
  EXPECT_FALSE(t.reference_hanging_indent_in);
  EXPECT_FALSE(t.reference_numbered);
  for (auto key : {"reference_style", "reference_hanging_indent_in", "reference_numbered"})
    EXPECT_EQ(*t.resolution.get(key), "spec") << key;
  EXPECT_FALSE(t.heading_levels);
  EXPECT_FALSE(t.columns);
  EXPECT_FALSE(t.resolution.contains("columns"));
  EXPECT_FALSE(t.resolution.contains("heading_levels"));
  for (auto key : TargetProfile::REFERENCE_KEYS) EXPECT_FALSE(t.is_set(key)) << key;
  EXPECT_TRUE(t.heading_formats.empty());
  ASSERT_EQ(t.notes.size(), 1u);
  EXPECT_EQ(t.notes[0], get_spec("Other").notes);
  // Twelve page tags plus three reference tags make 15, so an extra tag on some field not named
  // above would fail here.
  EXPECT_EQ(t.resolution.size(), 15u);
}

// The requested key is stored as given even though the content comes from Other. Overwriting
// spec_key first removes the one expected difference, so the full comparison covers the rest.
TEST(TargetFromSpec, UnknownKeyGivesOtherContentAndKeepsTheKey) {
  TargetProfile other = target_from_spec("Other");
  TargetProfile t = target_from_spec("Chicago");
  EXPECT_EQ(t.spec_key, "Chicago");
  t.spec_key = "Other";
  EXPECT_EQ(fields_repr(t), fields_repr(other));
  EXPECT_EQ(resolution_keys(t), resolution_keys(other));
}

// An alias is not rewritten to the key of its record: "APA" stays in spec_key while the values are
// those of APA-Student.
TEST(TargetFromSpec, AliasGivesItsSpecificationUnderTheAlias) {
  TargetProfile alias = target_from_spec("APA");
  TargetProfile student = target_from_spec("APA-Student");
  EXPECT_EQ(alias.spec_key, "APA");
  alias.spec_key = "APA-Student";
  EXPECT_EQ(fields_repr(alias), fields_repr(student));
}

TEST(TargetFromSpec, ApaStudentValuesAndResolutionOrder) {
  TargetProfile t = target_from_spec("APA-Student");
  EXPECT_EQ(t.page_value("margin_top_in"), Value(1.0));
  EXPECT_EQ(t.page_value("font_family"), Value("Times New Roman"));
  EXPECT_EQ(t.page_value("first_line_indent_in"), Value(0.5));
  EXPECT_EQ(t.heading_levels, 5);
  EXPECT_EQ(t.reference_style, "APA");
  EXPECT_EQ(t.reference_hanging_indent_in, 0.5);
  EXPECT_EQ(t.reference_numbered, false);
  // The reference-list layout of a real specification, and false kept as a requirement elsewhere.
  EXPECT_EQ(t.reference_line_spacing, 2.0);
  EXPECT_EQ(t.reference_new_page, true);
  EXPECT_EQ(t.reference_heading_bold, true);
  EXPECT_EQ(t.reference_heading_centered, true);
  // An empty optional does not compare equal to false, so this passes only if the false was really
  // carried over. The tag on the next line confirms that it counts as a requirement.
  EXPECT_EQ(t.abstract_heading_italic, false);
  EXPECT_EQ(*t.resolution.get("abstract_heading_italic"), "spec");
  EXPECT_EQ(t.columns, 1);
  EXPECT_EQ(*t.resolution.get("columns"), "spec");
  EXPECT_EQ(t.table_gap_pt, 24.0);
  EXPECT_EQ(t.table_gap_min_pt, 12.0);
  EXPECT_EQ(t.table_gap_ratio, 0.8);
  EXPECT_FALSE(t.text_new_page);  // stays in the specification
  // A wrong count ends the test here, before the lookup of level 1 is dereferenced.
  ASSERT_EQ(t.heading_formats.size(), 5u);
  const core::Dict& level1 = *t.heading_formats.get(1);
  EXPECT_EQ(level1.size(), 17u);
  EXPECT_EQ(level1.at("alignment"), Value("center"));
  EXPECT_EQ(level1.at("desc"), Value(get_spec("APA-Student").heading_formats.at(1).desc));

  // The order is part of the expectation: page keys come first, then heading levels, the reference
  // fields, columns, the remaining layout fields, and heading_formats last. header_distance_in is
  // listed although APA-Student gives it no value, since page keys are tagged even when empty. A
  // new field taken from this specification must be added at its matching position.
  const std::vector<std::string> expected = {"margin_top_in",
                                             "margin_bottom_in",
                                             "margin_left_in",
                                             "margin_right_in",
                                             "font_family",
                                             "font_size_pt",
                                             "line_spacing",
                                             "body_alignment",
                                             "first_line_indent_in",
                                             "space_before_pt",
                                             "space_after_pt",
                                             "header_distance_in",
                                             "heading_levels",
                                             "reference_style",
                                             "reference_hanging_indent_in",
                                             "reference_numbered",
                                             "reference_line_spacing",
                                             "reference_new_page",
                                             "reference_heading_bold",
                                             "reference_heading_centered",
                                             "columns",
                                             "paper_size",
                                             "page_number_position",
                                             "abstract_first_line_indent_in",
                                             "abstract_new_page",
                                             "abstract_heading_alignment",
                                             "abstract_heading_bold",
                                             "abstract_heading_italic",
                                             "keywords_label_italic",
                                             "keywords_indent_in",
                                             "caption_position_table",
                                             "caption_position_figure",
                                             "table_lines",
                                             "table_gap_pt",
                                             "table_gap_min_pt",
                                             "table_gap_ratio",
                                             "heading_formats"};
  EXPECT_EQ(resolution_keys(t), expected);
}

// False is treated differently by field. For reference_new_page it means no demand, so the field
// stays unset and untagged; for reference_heading_bold it is a demand, so MLA's false is stored
// and tagged.
TEST(TargetFromSpec, SpecificationFalseForReferenceNewPageStaysUnset) {
  // IEEE-Conference does not require the list on a new page; its reference font size is taken.
  TargetProfile t = target_from_spec("IEEE-Conference");
  EXPECT_FALSE(t.reference_new_page);
  EXPECT_FALSE(t.resolution.contains("reference_new_page"));
  EXPECT_EQ(t.reference_size_pt, 8.0);
  EXPECT_EQ(*t.resolution.get("reference_size_pt"), "spec");
  EXPECT_EQ(t.columns, 2);
  // MLA forbids a bold reference heading: false is a requirement and is carried.
  TargetProfile mla = target_from_spec("MLA");
  EXPECT_EQ(mla.reference_heading_bold, false);
  EXPECT_EQ(*mla.resolution.get("reference_heading_bold"), "spec");
  EXPECT_EQ(mla.page_value("header_distance_in"), Value(0.5));
}

// Changes to one target must not leak into the specification or into later targets. The test edits
// both a page value and a nested heading format, since a copy that shared the inner dictionaries
// would pass the first check and fail the second.
TEST(TargetFromSpec, TargetsAreCopies) {
  TargetProfile t = target_from_spec("APA-Student");
  t.page.set("margin_top_in", Value(3.0));
  t.heading_formats.get(1)->set("bold", false);
  TargetProfile again = target_from_spec("APA-Student");
  // The margin was set to 3.0 on the first target, so reading 1.0 from a new target and from the
  // specification itself shows that neither was touched.
  EXPECT_EQ(again.page_value("margin_top_in"), Value(1.0));
  EXPECT_EQ(again.heading_formats.get(1)->at("bold"), Value(true));
  EXPECT_EQ(get_spec("APA-Student").page.margin_top_in, 1.0);
}

}  // namespace
}  // namespace tess::engine::targets
