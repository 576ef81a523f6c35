/*
 * Checks how texts typed in the review dialog are applied to a target that already has values and
 * origins. An entry that matches the present value keeps its origin, a different readable one is
 * stored with the origin "user", and an unreadable one changes nothing. An empty token clears the
 * value and its origin together, but only in fields that can be unset. The tests start from a
 * freshly built sample target and look at origins as well as values, since a value alone does not
 * show whether it was rewritten.
 */
#include "engine/targets/page_overrides.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/targets/target_from_spec.hpp"
#include "target_fields_util.hpp"

namespace tess::engine::targets {
namespace {

using core::Value;
using target_test::fields_repr;

// A target with some values set, as the review dialog would show it.
TargetProfile sample_target() {
  // Value and tag are set in pairs, because a plain assignment leaves the origin untouched. With
  // both "spec" and "school" tags present, a case can show that an origin was kept and not just
  // reset to one fixed word.
  TargetProfile t = target_from_spec("APA-Student");
  t.paper_size = "A4";
  t.resolution.set("paper_size", "school");
  t.abstract_new_page = true;
  t.resolution.set("abstract_new_page", "school");
  return t;
}

std::string origin(const TargetProfile& t, const std::string& key) {
  const std::string* tag = t.resolution.get(key);
  return tag ? *tag : "<none>";
}

struct OverrideCase {
  const char* name;
  const char* key;
  const char* entry;
  Value expected;  // the field (or page value) afterwards
  const char* expected_origin;
};

TEST(PageOverrides, EachKindOfEntry) {
  // The margin 1.0 is shown as "1.0", so typing "1" counts as an edit: the number stays 1.0 but
  // the origin turns to user. "Three-Line" is first folded to "three_line", equals the stored
  // value and keeps "spec". For yes/no fields the present value matters: "no" over true stores
  // false, but over an unset running head it changes nothing.
  const OverrideCase cases[] = {
      // Page values: compared as shown, stored typed; an empty entry changes nothing.
      {"margin typed as 1 over 1.0", "margin_top_in", "1", Value(1.0), "user"},
      {"margin unchanged text", "margin_top_in", "1.0", Value(1.0), "spec"},
      {"margin not a number", "margin_top_in", "abc", Value(1.0), "spec"},
      {"margin emptied", "margin_top_in", "", Value(1.0), "spec"},
      {"margin negative kept", "margin_left_in", " -0.5 ", Value(-0.5), "user"},
      {"space before 6", "space_before_pt", "6", Value(6.0), "user"},
      {"font family", "font_family", "Garamond", Value("Garamond"), "user"},
      {"font family dash stored as text", "font_family", "-", Value("-"), "user"},
      {"body alignment not checked", "body_alignment", "sideways", Value("sideways"), "user"},
      // Columns: a whole number of at least one.
      {"columns 2 over 1", "columns", "2", Value(2), "user"},
      {"columns 0", "columns", "0", Value(1), "spec"},
      {"columns text", "columns", "two", Value(1), "spec"},
      {"columns 2.0", "columns", "2.0", Value(1), "spec"},
      {"columns emptied", "columns", "", Value(1), "spec"},
      {"columns 9 stored", "columns", "9", Value(9), "user"},
      // Names matched exactly; an empty token clears.
      {"paper lower case", "paper_size", "letter", Value("A4"), "school"},
      {"paper Letter", "paper_size", "Letter", Value("Letter"), "user"},
      {"paper em dash", "paper_size", "\xE2\x80\x94", Value(), "<none>"},
      {"paper none", "paper_size", "none", Value(), "<none>"},
      {"page number same", "page_number_position", "top-right", Value("top-right"), "spec"},
      {"page number other", "page_number_position", "bottom-center", Value("bottom-center"), "user"},
      {"page number centre top refused", "page_number_position", "top-center", Value("top-right"), "spec"},
      // Decimals that can be cleared.
      {"keywords indent", "keywords_indent_in", "0.25", Value(0.25), "user"},
      {"keywords indent equal", "keywords_indent_in", "0.5", Value(0.5), "spec"},
      {"keywords indent cleared", "keywords_indent_in", "None", Value(), "<none>"},
      {"caption size on unset", "caption_font_size_pt", "10", Value(10.0), "user"},
      // Yes/no where "no" equals unset, and where unset differs from both.
      {"abstract new page no over true", "abstract_new_page", "no", Value(false), "user"},
      {"abstract new page YES over true", "abstract_new_page", "YES", Value(true), "school"},
      {"running head no over unset", "running_head_required", "no", Value(), "<none>"},
      {"running head y over unset", "running_head_required", "y", Value(true), "user"},
      {"heading italic n over false", "abstract_heading_italic", "n", Value(false), "spec"},
      {"keywords label no over true", "keywords_label_italic", "0", Value(false), "user"},
      {"heading bold maybe", "abstract_heading_bold", "maybe", Value(true), "spec"},
      // Lower-cased choices.
      {"abstract heading LEFT", "abstract_heading_alignment", "LEFT", Value("left"), "user"},
      {"abstract heading justify", "abstract_heading_alignment", "justify", Value("center"), "spec"},
      {"figure caption Top", "caption_position_figure", "Top", Value("top"), "user"},
      {"table lines Three-Line", "table_lines", "Three-Line", Value("three_line"), "spec"},
      {"table lines boxed", "table_lines", "Boxed", Value("boxed"), "user"},
      {"table lines cleared", "table_lines", "-", Value(), "<none>"},
      // Keys the dialog does not own.
      {"title bold ignored", "title_page_title_bold", "yes", Value(), "<none>"},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, since all rows share the same two checks.
    SCOPED_TRACE(c.name);
    TargetProfile t = sample_target();
    PageEdits edits;
    edits.set(c.key, std::string(c.entry));
    apply_page_overrides(t, edits);
    // Page values are kept in a map of their own and read through page_value, other fields through
    // get. The page keys are listed by hand, so a new row for another one, such as space_after_pt,
    // needs an addition here.
    bool page_key = std::string(c.key).find("margin_") == 0 || std::string(c.key) == "space_before_pt" ||
                    std::string(c.key) == "font_family" || std::string(c.key) == "body_alignment";
    Value now = page_key ? t.page_value(c.key) : t.get(c.key);
    // Compared as repr text because 1 and 1.0 are equal as values; this way a whole number stored
    // where a decimal belongs still fails.
    EXPECT_EQ(core::py_repr(now), core::py_repr(c.expected));
    EXPECT_EQ(origin(t, c.key), c.expected_origin);
  }
}

TEST(PageOverrides, UntouchedDialogChangesNothing) {
  TargetProfile t = sample_target();
  const std::string before = fields_repr(t);
  PageEdits edits;
  // Fills the dialog with each page value as its own text, and with an empty text where there is
  // none. The text must come from py_str: a shorter form such as "1" for 1.0 would count as an
  // edit and change the origin.
  for (const auto& [key, value] : t.page)
    edits.set(key, value.is_none() ? std::string() : core::py_str(value));
  edits.set("columns", std::string("1"));
  edits.set("paper_size", std::string("A4"));
  edits.set("page_number_position", std::optional<std::string>("top-right"));
  apply_page_overrides(t, edits);
  // Comparing the whole field text also catches a side effect on a field that had no entry.
  EXPECT_EQ(fields_repr(t), before);
  // An unset entry reads as the empty text, which clears a clearable field.
  edits.clear();
  edits.set("abstract_new_page", std::nullopt);
  apply_page_overrides(t, edits);
  EXPECT_FALSE(t.abstract_new_page);
  // The tag has to go with the value; a leftover "school" would credit a source with something no
  // longer set.
  EXPECT_FALSE(t.resolution.contains("abstract_new_page"));
}

TEST(PageOverrides, EntriesApplyInOrderIndependently) {
  TargetProfile t = sample_target();
  PageEdits edits;
  edits.set("paper_size", std::string("none"));
  // An unreadable entry between two good ones is skipped alone: the paper size before it is
  // cleared and the bottom margin after it still becomes 1.25.
  edits.set("margin_top_in", std::string("oops"));
  edits.set("margin_bottom_in", std::string("1.25"));
  apply_page_overrides(t, edits);
  EXPECT_FALSE(t.paper_size);
  EXPECT_EQ(t.page_value("margin_top_in"), Value(1.0));
  EXPECT_EQ(t.page_value("margin_bottom_in"), Value(1.25));
  // Setting a cleared dimension again puts its origin at the end.
  edits.clear();
  edits.set("paper_size", std::string("Legal"));
  apply_page_overrides(t, edits);
  // The earlier "none" removed the key, so setting it again appends; overwriting an entry still
  // present would leave it in its old place.
  EXPECT_EQ(t.resolution.keys().back(), "paper_size");
  // Edits change the origin of single dimensions, never the label of the whole target, so source
  // and spec_key survive even with "user" tags present.
  EXPECT_EQ(t.source, "spec");
  EXPECT_EQ(t.spec_key, "APA-Student");
}

}  // namespace
}  // namespace tess::engine::targets
