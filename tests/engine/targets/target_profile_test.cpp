/*
 * Pins the contract of TargetProfile: which fields exist, which of them are written out and in
 * what order, and how values behave when set and read by name. The same fields are seen three
 * ways, as typed members, through set, get and is_set, and as the mapping that to_json writes and
 * from_json and from_value read, and the tests check that these views agree. No test leaves state
 * for another, so they can run in any order. The last one covers origin_of_source, which turns raw
 * source tags into origin names.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/errors.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::targets {
namespace {

using core::Value;

// The field table has 71 entries; the ten names listed in the next test are not written, which
// leaves 61. A field added to the profile changes one or both counts.
TEST(TargetProfile, DefaultSerialisesSixtyOneEntries) {
  TargetProfile t;
  auto j = t.to_json();
  // Must stop the test on failure, because the fixed indexes below go up to 60.
  ASSERT_EQ(j.size(), 61u);
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  // Fixed points of the order.
  EXPECT_EQ(keys[0], "source");
  EXPECT_EQ(keys[6], "reference_numbered");
  EXPECT_EQ(keys[7], "reference_font_family");
  EXPECT_EQ(keys[15], "columns");
  EXPECT_EQ(keys[18], "title_page_title_centered");
  EXPECT_EQ(keys[27], "abstract_first_line_indent_in");
  EXPECT_EQ(keys[40], "running_head_required");
  EXPECT_EQ(keys[42], "caption_font_size_pt");
  EXPECT_EQ(keys[48], "table_lines");
  EXPECT_EQ(keys[52], "equation_size_pt");
  EXPECT_EQ(keys[56], "heading_formats");
  EXPECT_EQ(keys[60], "notes");
  for (const auto& [k, v] : j.items()) {
    if (k == "source") {
      EXPECT_EQ(v, "spec");
    } else if (k == "reference_rewrite") {
      EXPECT_EQ(v, false);
    } else if (k == "page" || k == "heading_formats" || k == "resolution") {
      // Comparing the dumped text tells an empty object from null and from an empty array.
      EXPECT_EQ(v.dump(), "{}") << k;
    } else if (k == "conflicts" || k == "notes") {
      EXPECT_EQ(v.dump(), "[]") << k;
    } else {
      // An unset field keeps its key with a null value instead of dropping out.
      EXPECT_TRUE(v.is_null()) << k;
    }
  }
}

TEST(TargetProfile, SerialisedFormLeavesOutTableGapsBylineAndContents) {
  TargetProfile t;
  // These three members hold values, one of them 0.0, so their absence below cannot come from
  // being unset.
  t.table_gap_pt = 24.0;
  t.toc_entry_space_after_pt = 0.0;
  t.byline_size_pt = 11.0;
  // Level 2 goes in before level 1 so that insertion order and sorted order differ in the result.
  t.heading_formats[2] = core::Dict{};
  t.heading_formats[1] = core::Dict{};
  t.page.set("font_size_pt", Value(12));
  t.page.set("line_spacing", Value(2.0));
  t.conflicts.push_back({"margin_top_in", {{{"user", Value(1.0)}, {"school", Value(1.25)}}}});
  auto j = t.to_json();
  for (const char* k :
       {"table_gap_pt", "table_gap_min_pt", "table_gap_ratio", "byline_size_pt", "table_space_before_pt",
        "table_space_after_pt", "toc_heading_space_before_pt", "toc_heading_space_after_pt",
        "toc_entry_space_before_pt", "toc_entry_space_after_pt"})
    EXPECT_FALSE(j.contains(k)) << k;
  // Levels keep the order in which they were inserted, and the integer levels become string keys
  // in JSON.
  EXPECT_EQ(j["heading_formats"].dump(), R"({"2":{},"1":{}})");
  // The kind of a page value survives: 12 and 2.0 stay as they were given.
  EXPECT_EQ(j["page"].dump(), R"({"font_size_pt":12,"line_spacing":2.0})");
  EXPECT_EQ(j["conflicts"].dump(), R"([{"dim":"margin_top_in","entries":[["user",1.0],["school",1.25]]}])");
}

TEST(TargetProfile, KeyGroups) {
  EXPECT_EQ(TargetProfile::PAGE_KEYS.size(), 12u);
  EXPECT_EQ(TargetProfile::TITLE_PAGE_KEYS.size(), 9u);
  EXPECT_EQ(TargetProfile::REFERENCE_KEYS.size(), 8u);
  EXPECT_EQ(TargetProfile::ABSTRACT_KEYS.size(), 13u);
  EXPECT_EQ(TargetProfile::TABLE_KEYS.size(), 3u);
  EXPECT_EQ(TargetProfile::EQUATION_KEYS.size(), 4u);
  // Eight is four keys of its own followed by the four equation keys, hence the offset of 4 in the
  // loop below.
  EXPECT_EQ(TargetProfile::ELEMENT_KEYS.size(), 8u);
  EXPECT_EQ(TargetProfile::TOC_KEYS.size(), 4u);
  EXPECT_EQ(TargetProfile::RUNNING_HEAD_KEYS.size(), 2u);
  EXPECT_EQ(TargetProfile::CAPTION_KEYS.size(), 6u);
  // ELEMENT_KEYS ends with the equation keys.
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(TargetProfile::ELEMENT_KEYS[4 + i], TargetProfile::EQUATION_KEYS[i]);
  // Every group member except the page keys is a field.
  for (const auto& group : {std::span<const std::string_view>(TargetProfile::TITLE_PAGE_KEYS),
                            std::span<const std::string_view>(TargetProfile::REFERENCE_KEYS),
                            std::span<const std::string_view>(TargetProfile::ABSTRACT_KEYS),
                            std::span<const std::string_view>(TargetProfile::TABLE_KEYS),
                            std::span<const std::string_view>(TargetProfile::ELEMENT_KEYS),
                            std::span<const std::string_view>(TargetProfile::TOC_KEYS),
                            std::span<const std::string_view>(TargetProfile::RUNNING_HEAD_KEYS),
                            std::span<const std::string_view>(TargetProfile::CAPTION_KEYS)})
    for (auto k : group) EXPECT_TRUE(TargetProfile::has_field(k)) << k;
  // Page values live inside the page mapping and are read with page_value, so their names must not
  // resolve as fields.
  for (auto k : TargetProfile::PAGE_KEYS) EXPECT_FALSE(TargetProfile::has_field(k)) << k;
}

TEST(TargetProfile, FieldTable) {
  auto fields = target_fields();
  ASSERT_EQ(fields.size(), 71u);
  // A name listed twice would collapse in the set and leave it smaller than 71.
  std::set<std::string_view> names;
  for (const auto& f : fields) names.insert(f.name);
  EXPECT_EQ(names.size(), 71u);
  EXPECT_EQ(fields.front().name, "source");
  EXPECT_EQ(fields.back().name, "notes");
  // An unknown name gives a null pointer, as the last check shows, so these dereferences rely on
  // both names being in the table.
  EXPECT_EQ(find_target_field("columns")->kind, TargetFieldKind::OptInt);
  EXPECT_EQ(find_target_field("abstract_bold")->kind, TargetFieldKind::OptBool);
  EXPECT_EQ(find_target_field("margin_top_in"), nullptr);
}

TEST(TargetProfile, AccessByName) {
  TargetProfile t;
  EXPECT_FALSE(t.is_set("abstract_bold"));
  t.set("abstract_bold", Value(false));
  EXPECT_TRUE(t.is_set("abstract_bold"));  // false is a requirement, not "unset"
  EXPECT_EQ(t.abstract_bold, false);
  EXPECT_TRUE(t.get("abstract_bold").is_bool());

  // An integer is accepted for a floating-point field and stored as 10.0.
  t.set("caption_font_size_pt", Value(10));
  EXPECT_EQ(t.caption_font_size_pt, 10.0);
  t.set("table_gap_pt", Value(0.0));
  EXPECT_TRUE(t.is_set("table_gap_pt"));  // 0 is a value
  // Setting none is how an optional field is cleared; 0.0 just above is not.
  t.set("table_gap_pt", Value());
  EXPECT_FALSE(t.is_set("table_gap_pt"));

  t.set("columns", Value(2));
  EXPECT_TRUE(t.get("columns").is_int());
  EXPECT_EQ(t.get("columns"), Value(2));
  t.set("paper_size", Value("A4"));
  EXPECT_EQ(t.get("paper_size"), Value("A4"));
  t.set("source", Value("user"));
  EXPECT_EQ(t.source, "user");

  // Conversion is narrow: an integer widens to a float, but 1 does not become true and 2.5 is not
  // cut to 2. A container such as page cannot be cleared with none. A wrong kind gives TypeError,
  // an unknown name KeyError.
  EXPECT_THROW(t.set("paper_size", Value(4)), core::TypeError);
  EXPECT_THROW(t.set("abstract_bold", Value(1)), core::TypeError);
  EXPECT_THROW(t.set("columns", Value(2.5)), core::TypeError);
  EXPECT_THROW(t.set("page", Value()), core::TypeError);
  EXPECT_THROW(t.set("margin_top_in", Value(1.0)), core::KeyError);
  EXPECT_THROW((void)t.get("nope"), core::KeyError);

  // A container counts as set once it has an entry, even if that entry is itself an empty dict.
  EXPECT_FALSE(t.is_set("heading_formats"));
  t.heading_formats[1] = core::Dict{};
  EXPECT_TRUE(t.is_set("heading_formats"));
  t.resolution.set("margin_top_in", "spec");
  Value res = t.get("resolution");
  ASSERT_TRUE(res.is_dict());
  EXPECT_EQ(res.as_dict().at(Value("margin_top_in")), Value("spec"));
  // Read by name, the levels are still integer keys, unlike the string keys of the JSON form.
  EXPECT_TRUE(t.get("heading_formats").as_dict().contains(Value(1)));
}

TEST(TargetProfile, PageValueAbsentAndNoneAlike) {
  TargetProfile t;
  EXPECT_TRUE(t.page_value("font_size_pt").is_none());
  // Here the key is stored with a none value, whereas before it was absent; page_value gives the
  // same answer for both.
  t.page.set("font_size_pt", Value());
  EXPECT_TRUE(t.page_value("font_size_pt").is_none());
}

TEST(TargetProfile, TargetsDoNotShareContainers) {
  TargetProfile a, b;
  a.page.set("font_family", Value("Arial"));
  a.notes.push_back("x");
  a.resolution.set("font_family", "user");
  EXPECT_TRUE(b.page.empty());
  EXPECT_TRUE(b.notes.empty());
  EXPECT_TRUE(b.resolution.empty());
}

TEST(TargetProfile, RoundTripThroughItsMapping) {
  TargetProfile t;
  t.source = "spec+user";
  t.spec_key = "MLA";
  // An integer margin, so that a round trip turning it into 1.0 would show.
  t.page.set("margin_top_in", Value(1));
  t.page.set("font_family", Value("Arial"));
  t.page.set("header_distance_in", Value());
  t.heading_levels = 3;
  // False, the empty string and 0.0 are set values that a loose test for emptiness would lose on
  // the way.
  t.reference_numbered = false;
  t.title_page_title_font = "";
  t.caption_space_after_pt = 0.0;
  core::Dict level;
  level.set(Value("bold"), Value(true));
  t.heading_formats[3] = level;
  t.heading_formats[1] = core::Dict{};
  t.resolution.set("margin_top_in", "user");
  t.conflicts.push_back({"abstract_bold", {{{"user", Value(true)}, {"ai_import", Value(false)}}}});
  t.notes = {"one", "two"};

  TargetProfile back = TargetProfile::from_json(t.to_json());
  // Comparing the dumped text covers key order and the kind of each number as well as the values.
  EXPECT_EQ(back.to_json().dump(), t.to_json().dump());
  EXPECT_TRUE(back.page_value("margin_top_in").is_int());
  // The string keys of the JSON form are read back as integers, still in insertion order, 3 before
  // 1.
  EXPECT_EQ(back.heading_formats.keys(), (std::vector<std::int64_t>{3, 1}));
  EXPECT_EQ(back.title_page_title_font, "");
  EXPECT_EQ(back.conflicts, t.conflicts);

  // Fields outside the serialised form are read too; unknown keys are ignored.
  core::Dict extra;
  extra.set(Value("table_gap_pt"), Value(12.0));
  extra.set(Value("nonsense"), Value(1));
  // Reading accepts more than writing: to_json leaves table_gap_pt out, so this value would not
  // survive a round trip.
  EXPECT_EQ(TargetProfile::from_value(Value(extra)).table_gap_pt, 12.0);

  core::Dict bad;
  // A level key that is no integer is a bad value and gives ValueError; a text where a list
  // belongs is a bad type and gives TypeError.
  bad.set(Value("heading_formats"), Value(core::Dict{{Value("H1"), Value(core::Dict{})}}));
  EXPECT_THROW(TargetProfile::from_value(Value(bad)), core::ValueError);
  // Emptied first, so that the heading key cannot be what causes the next error.
  bad.clear();
  bad.set(Value("notes"), Value("text"));
  EXPECT_THROW(TargetProfile::from_value(Value(bad)), core::TypeError);
  EXPECT_THROW(TargetProfile::from_value(Value(core::List{})), core::TypeError);
}

TEST(OriginOfSource, NormalisesRawTags) {
  // Several raw tags fold into one origin, while unknown ones pass through unchanged. Matching is
  // case-sensitive, so "School" stays as it is.
  const std::pair<const char*, const char*> cases[] = {
      {"spec", "spec"},     {"questionnaire", "user"},    {"user", "user"},
      {"ai", "ai_import"},  {"ai_import", "ai_import"},   {"template", "school"},
      {"school", "school"}, {"school-comment", "school"}, {"school-default", "school"},
      {"custom", "custom"}, {"School", "School"},         {"", ""},
  };
  for (const auto& [raw, expected] : cases) EXPECT_EQ(origin_of_source(raw), expected) << raw;
  EXPECT_EQ(origin_of_source(Value()), std::nullopt);
  // A value that is not text is matched by its text form, so 5 comes back as "5".
  EXPECT_EQ(origin_of_source(Value(5)), "5");
  EXPECT_EQ(origin_of_source(std::optional<std::string>()), std::nullopt);
  EXPECT_EQ(origin_of_source(std::string("ai")), "ai_import");
}

}  // namespace
}  // namespace tess::engine::targets
