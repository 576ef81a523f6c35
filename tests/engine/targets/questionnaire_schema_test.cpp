/*
 * Holds the questionnaire's field table to the target profile it fills. Sizes, positions and texts
 * are compared with fixed values, while keys, ranges and page keys are also checked against the
 * profile's own lists, so a field added on one side alone fails here. The last test does the same
 * for the keys of a heading level. The tables are only read, so the tests do not depend on each
 * other.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/targets/questionnaire_schema.hpp"
#include "engine/targets/target_profile.hpp"

#include <nlohmann/json.hpp>

namespace tess::engine::targets {
namespace {

using core::Value;

TEST(QuestionnaireSchema, EntriesKeysAndOrder) {
  const auto& schema = QUESTIONNAIRE_SCHEMA();
  // Stops the test on a wrong size, because the fixed positions below, up to 73, would otherwise
  // read past the end of a shorter table.
  ASSERT_EQ(schema.size(), 74u);
  std::set<std::string> keys;
  for (const auto& f : schema) keys.insert(f.key);
  // As many distinct keys as entries means that no key occurs twice.
  EXPECT_EQ(keys.size(), 74u);
  // Positions are fixed as well as keys: an entry inserted before index 12 would move paper_size
  // to 13 and shift all that follow.
  EXPECT_EQ(schema[0].key, "margin_top_in");
  EXPECT_EQ(schema[12].key, "paper_size");
  EXPECT_EQ(schema[13].key, "page_number_position");
  EXPECT_EQ(schema[23].key, "columns");
  EXPECT_EQ(schema[34].key, "heading_levels");
  EXPECT_EQ(schema[35].key, "reference_style");
  EXPECT_EQ(schema[73].key, "equation_font_family");

  // The keys are the page keys and every target field a user may regulate.
  std::set<std::string> expected;
  for (auto k : TargetProfile::PAGE_KEYS) expected.emplace(k);
  for (const auto& f : target_fields()) expected.emplace(f.name);
  // Leaves out the fields that are not asked for; page goes as a container because its keys were
  // added one by one above. Erasing an unknown name does nothing, so a renamed field turns up in
  // the comparison.
  for (const char* k : {"source", "spec_key", "page", "heading_formats", "reference_rewrite", "resolution",
                        "conflicts", "notes", "byline_size_pt"})
    expected.erase(k);
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(find_questionnaire_field("byline_size_pt"), nullptr);
}

TEST(QuestionnaireSchema, GroupsAndTypes) {
  std::map<std::string, int> groups, types;
  for (const auto& f : QUESTIONNAIRE_SCHEMA()) {
    ++groups[f.group];
    ++types[f.type];
    // Checks both directions at once: a choice must have options, and another type must have none.
    EXPECT_EQ(f.options.empty(), f.type != "choice") << f.key;
    EXPECT_FALSE(f.label.empty()) << f.key;
    EXPECT_FALSE(f.help.empty()) << f.key;
  }
  // A new entry changes one number in each of the two maps: the groups add up to 74 (43 + 6 + 1 +
  // 7 + 17), and so do the types.
  EXPECT_EQ(groups, (std::map<std::string, int>{
                        {"page", 43}, {"table", 6}, {"heading", 1}, {"equation", 7}, {"reference", 17}}));
  EXPECT_EQ(types, (std::map<std::string, int>{
                       {"float", 40}, {"tri", 16}, {"choice", 11}, {"str", 4}, {"int", 2}, {"bool", 1}}));
}

TEST(QuestionnaireSchema, DefaultsKeepTheirKind) {
  // The key must exist: the lookup returns null for an unknown one, and the result is used
  // directly.
  auto def = [](const char* key) { return find_questionnaire_field(key)->default_value; };
  // The kind is checked apart from the value, since 1 and 1.0 compare equal and a whole number
  // would pass the next line.
  EXPECT_TRUE(def("margin_top_in").is_float());
  EXPECT_EQ(def("margin_top_in"), Value(1.0));
  EXPECT_TRUE(def("columns").is_int());
  EXPECT_TRUE(def("heading_levels").is_int());
  EXPECT_EQ(def("heading_levels"), Value(0));
  EXPECT_TRUE(def("reference_numbered").is_bool());
  EXPECT_EQ(def("reference_style"), Value("custom"));
  EXPECT_EQ(def("header_distance_in"), Value(""));
  EXPECT_EQ(def("title_page_title_font"), Value("Times New Roman"));
  EXPECT_EQ(def("body_alignment"), Value("left"));
}

TEST(QuestionnaireSchema, OptionsUnitsAndLabels) {
  EXPECT_EQ(find_questionnaire_field("paper_size")->options,
            (std::vector<std::string>{"Letter", "A4", "Legal", "A5"}));
  EXPECT_EQ(find_questionnaire_field("page_number_position")->options,
            (std::vector<std::string>{"top-right", "bottom-center", "bottom-right"}));
  EXPECT_EQ(find_questionnaire_field("reference_style")->options,
            (std::vector<std::string>{"custom", "APA", "MLA", "IEEE"}));
  // The questionnaire offers fewer line styles than the review dialog, which also takes "boxed".
  EXPECT_EQ(find_questionnaire_field("table_lines")->options, (std::vector<std::string>{"three_line"}));
  EXPECT_EQ(find_questionnaire_field("abstract_alignment")->options,
            (std::vector<std::string>{"left", "justify", "center", "right"}));
  // No unit and an empty unit are different: the ratio has none, while font_family carries an
  // empty text.
  EXPECT_EQ(find_questionnaire_field("table_gap_ratio")->unit, std::nullopt);
  EXPECT_EQ(find_questionnaire_field("equation_size_pt")->unit, "pt");
  EXPECT_EQ(find_questionnaire_field("font_size_pt")->unit, "磅");
  EXPECT_EQ(find_questionnaire_field("heading_levels")->unit, "级");
  EXPECT_EQ(find_questionnaire_field("font_family")->unit, "");
  EXPECT_EQ(find_questionnaire_field("title_page_author_centered")->label, "标题页作者/单位居中");
  EXPECT_EQ(find_questionnaire_field("reference_numbered")->help, "True=如 IEEE [1]；False=著者-出版年制");
}

TEST(QuestionnaireSchema, FieldRanges) {
  const auto& ranges = FIELD_RANGES();
  // 42 is the 40 float entries plus the 2 int entries; the loop at the end checks that the ranges
  // belong to exactly those.
  ASSERT_EQ(ranges.size(), 42u);
  // The ranges keep the questionnaire's order; sorted by name, "columns" would come before
  // "margin_top_in".
  EXPECT_EQ(ranges.begin()->first, "margin_top_in");
  auto columns = ranges.at("columns");
  EXPECT_TRUE(columns.first.is_int());
  EXPECT_EQ(columns, std::make_pair(Value(1), Value(4)));
  EXPECT_EQ(ranges.at("heading_levels"), std::make_pair(Value(0), Value(9)));
  EXPECT_TRUE(ranges.at("margin_top_in").first.is_float());
  EXPECT_EQ(ranges.at("table_gap_ratio"), std::make_pair(Value(0.0), Value(1.0)));
  for (const auto& f : QUESTIONNAIRE_SCHEMA()) {
    bool numeric = f.type == "float" || f.type == "int";
    EXPECT_EQ(ranges.contains(f.key), numeric) << f.key;
  }
}

TEST(QuestionnaireSchema, PageTables) {
  // The layout table must begin with the same positions in the same order. Layouts after those are
  // not compared, which leaves room for one that is placed but not offered.
  for (std::size_t i = 0; i < PAGE_NUMBER_POSITIONS.size(); ++i)
    EXPECT_EQ(PAGE_NUMBER_LAYOUT[i].position, PAGE_NUMBER_POSITIONS[i]);
  EXPECT_EQ(page_number_layout("bottom-center")->part, "footer");
  EXPECT_EQ(page_number_layout("bottom-center")->alignment, "center");
  // A school's "centered in the header" is placed as stated, not at the right.
  ASSERT_NE(page_number_layout("top-center"), nullptr);
  EXPECT_EQ(page_number_layout("top-center")->part, "header");
  EXPECT_EQ(page_number_layout("top-center")->alignment, "center");
  EXPECT_EQ(page_number_layout("top-left"), nullptr);
  EXPECT_TRUE(is_page_float_key("space_before_pt"));
  EXPECT_TRUE(is_page_float_key("space_after_pt"));
  EXPECT_FALSE(is_page_float_key("font_family"));
  EXPECT_FALSE(is_page_float_key("body_alignment"));
  // Every page key is a float key or one of the two text keys.
  for (auto k : TargetProfile::PAGE_KEYS)
    EXPECT_NE(is_page_float_key(k), k == "font_family" || k == "body_alignment") << k;
}

TEST(QuestionnaireSchema, HeadingLevelKeysAreTheRuleFieldsLessDesc) {
  std::vector<std::string> fields;
  // Kept in a variable because items() refers to the object it is called on; looping over a
  // temporary's items would leave that reference dangling. A default rule must write its unset
  // fields too, or the sizes below would differ.
  const auto rule = HeadingLevelFormat{}.to_json();
  for (const auto& [k, v] : rule.items()) fields.push_back(k);
  // This works only while desc is written last; with keys sorted by name, another field would be
  // removed instead.
  fields.pop_back();  // desc
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(fields.size(), HEADING_LEVEL_KEYS.size());
  for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i], HEADING_LEVEL_KEYS[i]);
}

}  // namespace
}  // namespace tess::engine::targets
