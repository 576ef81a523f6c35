/*
 * Checks how style keys lead to specification records, and which values those records hold. A key
 * goes through get_spec, which hands back a shared record, so tests compare addresses to prove
 * that two keys meet in one object. A target adds a second route, where its reference style can
 * pick the record when it has no usable key of its own.
 */
#include <gtest/gtest.h>

#include "engine/targets/specs.hpp"
#include "engine/targets/target_profile.hpp"

#include <nlohmann/json.hpp>

namespace tess::engine::targets {
namespace {

TEST(SpecLookup, AliasesAreTheSameRecords) {
  EXPECT_EQ(&get_spec("APA"), &get_spec("APA-Student"));
  EXPECT_EQ(get_spec("APA").key, "APA-Student");
  EXPECT_EQ(&get_spec("IEEE"), &get_spec("IEEE-Conference"));
  EXPECT_EQ(get_spec("IEEE").key, "IEEE-Conference");
}

// Matching is case sensitive: "apa" does not reach the APA record. Empty and unset keys also land
// on Other, so callers get a record for them too.
TEST(SpecLookup, UnknownKeysFallBackToOther) {
  const StyleSpec& other = get_spec("Other");
  EXPECT_EQ(&get_spec("apa"), &other);
  EXPECT_EQ(&get_spec(""), &other);
  EXPECT_EQ(&get_spec(std::optional<std::string>()), &other);
  EXPECT_EQ(&get_spec(std::optional<std::string>("MLA")), &get_spec("MLA"));
}

TEST(SpecLookup, ResolveAndBaseline) {
  struct Case {
    std::optional<std::string> spec_key, reference_style;
    const char* resolved;
    bool baseline;
  };
  // The baseline flag follows the target's own key, not the record found. An empty key with "MLA"
  // resolves to MLA by reference style, yet is no baseline; "made-up" resolves to Other and still
  // counts as one, while a literal "Other" does not.
  const Case cases[] = {
      {{}, "IEEE", "IEEE-Conference", false},
      {{}, "APA", "APA-Student", false},
      {{}, "custom", "Other", false},
      {{}, {}, "Other", false},
      {"", "MLA", "MLA", false},
      {"IEEE-Journal", "APA", "IEEE-Journal", true},
      {"Other", "APA", "Other", false},
      {"APA", {}, "APA-Student", true},
      {"made-up", {}, "Other", true},
  };
  for (const auto& c : cases) {
    TargetProfile t;
    t.spec_key = c.spec_key;
    t.reference_style = c.reference_style;
    EXPECT_EQ(resolve_spec(t).key, c.resolved) << c.spec_key.value_or("<unset>");
    EXPECT_EQ(spec_is_baseline(t), c.baseline) << c.spec_key.value_or("<unset>");
  }
}

TEST(SpecLookup, DisplayNamesAndList) {
  EXPECT_EQ(spec_display("Other"), "Other");
  EXPECT_EQ(spec_display("IEEE"), "IEEE Conference (two-column)");
  EXPECT_EQ(spec_display("APA-Professional"), "APA 7th - Professional (Word)");
  EXPECT_EQ(spec_display("whatever"), "whatever");
  EXPECT_EQ(spec_display(std::optional<std::string>()), std::nullopt);
  auto specs = list_specs();
  ASSERT_EQ(specs.size(), SPEC_ORDER.size());
  for (std::size_t i = 0; i < specs.size(); ++i) EXPECT_EQ(specs[i]->key, SPEC_ORDER[i]);
}

TEST(SpecLookup, PageValuesThatOnlySomeSpecsRegulate) {
  EXPECT_EQ(get_spec("MLA").page.header_distance_in, 0.5);
  for (auto key : SPEC_ORDER) {
    const StyleSpec& s = get_spec(key);
    if (key != "MLA") {
      EXPECT_FALSE(s.page.header_distance_in) << key;
    }
    // Comparing two booleans checks both directions: IEEE-Conference must have two columns, and no
    // other listed key may.
    EXPECT_EQ(s.columns == 2, key == "IEEE-Conference") << key;
  }
  for (const char* key : {"IEEE-Journal", "Other"}) {
    nlohmann::ordered_json page = get_spec(key).page.to_json();
    for (const auto& [k, v] : page.items()) EXPECT_TRUE(v.is_null()) << key << " " << k;
  }
}

}  // namespace
}  // namespace tess::engine::targets
