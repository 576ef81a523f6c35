// Interface texts, questionnaire display texts and font roles: display-free lookups.
#include <gtest/gtest.h>

#include <set>

#include "ui/texts/font_roles.hpp"
#include "ui/texts/questionnaire_texts.hpp"
#include "ui/texts/strings.hpp"

namespace tess::ui {
namespace {

using core::Value;

// The loop runs over the English table and looks up each key in the Chinese one, so a failure
// names the key through the trace. Wording isn't compared until the second loop, which decides per
// key whether the two texts must be equal or must differ.
TEST(TextTable, BothLanguagesHoldTheSameKeys) {
  const auto& en = STRINGS().at("en");
  const auto& zh = STRINGS().at("zh");
  EXPECT_EQ(STRINGS().size(), 2u);
  // The interface's 236 texts, the sentence for a fix that leaves findings to a manual edit, and
  // the titles and texts of a school template, a report, a template export and a folder that
  // could not be read, saved, exported or opened, and a paper that is gone.
  EXPECT_EQ(en.size(), 243u);
  // With equal sizes, finding each English key in the Chinese table proves the key sets equal, so
  // no loop in the other direction is needed.
  ASSERT_EQ(zh.size(), en.size());
  for (const auto& [key, value] : en) {
    SCOPED_TRACE(key);
    // Has to stop the test here: the at() calls below would throw on a key the Chinese table
    // lacks.
    ASSERT_TRUE(zh.count(key));
    // Both languages must hold the same kind of value, because the English entry alone decides
    // which branch below is taken.
    EXPECT_EQ(value.is_pairs, zh.at(key).is_pairs);
    if (value.is_pairs) {
      EXPECT_EQ(value.pairs.size(), zh.at(key).pairs.size());
    } else if (key != "footer_email" && key != "footer_site") {
      // The two footer texts are left out of this check and compared with their constants at the
      // end of the test.
      EXPECT_FALSE(value.text.empty());
      EXPECT_FALSE(zh.at(key).text.empty());
    }
  }
  // The keys whose Chinese text is the English one (the product's name among them); every other
  // text is translated.
  const std::set<std::string> same = {
      "app_title",       "source_title",     "source_helper",   "src_apa_student",
      "src_apa_pro",     "src_mla",          "src_ieee",        "src_ieee_journal",
      "src_school",      "src_manual",       "src_ai",          "adv_school_title",
      "adv_school_desc", "school_ref_title", "st_paper_sample", "bar_left",
      "footer_email",    "footer_site",      "q_none"};
  // Texts under review_ are expected in English in both languages, except these five. Translating
  // another one means adding its key here, or the loop below fails.
  const std::set<std::string> chinese_review = {"review_page", "review_columns", "review_paper_size",
                                                "review_page_number", "review_one_column"};
  for (const auto& [key, value] : en) {
    if (value.is_pairs) continue;
    // For example, review_title starts with review_ and isn't in chinese_review, so the texts must
    // match; review_page is in it, so they must differ.
    const bool expect_same = same.count(key) || key.rfind("q_prefix_", 0) == 0 ||
                             (key.rfind("review_", 0) == 0 && !chinese_review.count(key));
    // Works in both directions: a listed key that gets translated fails, and so does an unlisted
    // key left in English.
    EXPECT_EQ(value.text == zh.at(key).text, expect_same) << key;
  }
  EXPECT_EQ(en.at("footer_email").text, BRAND_EMAIL);
  EXPECT_EQ(zh.at("footer_site").text, BRAND_SITE);
}

// An unknown or empty language reads the English table, and an unknown key comes back as its own
// name, whatever the arguments. When the number of arguments doesn't match the placeholders, the
// text is returned with its %s still in place instead of raising an error.
TEST(TextTable, LookupFallsBackAndFormatsLikeThePercentOperator) {
  struct Case {
    const char* lang;
    const char* key;
    std::vector<Value> args;
    std::string want;
  };
  // The singular depends on the value being the number one: 1, 1.0 and true all give "1 field",
  // while the string "1" gives "1 fields" and 0 gives "0 fields". The bar_left row with two values
  // for one placeholder keeps "v%s", as does q_bad_number with one value for two. Named braces
  // such as {name} are not filled in by this lookup, and brackets in a path argument stay as
  // typed.
  const std::vector<Case> cases = {
      {"fr", "btn_check", {}, "Check formatting ›"},
      {"", "btn_check", {}, "Check formatting ›"},
      {"en", "no_such_key", {}, "no_such_key"},
      {"zh", "no_such_key", {Value(5)}, "no_such_key"},
      {"en", "st_q_set_n", {Value(3)}, "Filled in · 3 fields"},
      {"en", "st_q_set_n", {Value(0)}, "Filled in · 0 fields"},
      {"en", "st_q_set_n", {Value(1)}, "Filled in · 1 field"},
      {"en", "st_q_set_n", {Value(1.0)}, "Filled in · 1 field"},
      {"en", "st_q_set_n", {Value(true)}, "Filled in · 1 field"},
      {"en", "st_q_set_n", {Value("1")}, "Filled in · 1 fields"},
      {"zh", "btn_fix_n", {Value(1)}, "修正 1 个问题  ›"},
      {"zh", "btn_fix_n", {Value(4)}, "修正 4 个问题  ›"},
      {"en", "btn_fix_n", {}, "Fix %s issues  ›"},
      {"en", "bar_left", {Value("2.5.0")}, "Tessaline Pro · v2.5.0"},
      {"zh", "bar_left", {Value("2.5.0")}, "Tessaline Pro · v2.5.0"},
      {"en", "bar_left", {Value("2.5.0"), Value("x")}, "Tessaline Pro · v%s"},
      {"en", "q_bad_number", {Value("Top margin")}, "'%s' expects a number, but got: %s"},
      {"en",
       "q_bad_number",
       {Value("Top margin"), Value("abc")},
       "'Top margin' expects a number, but got: abc"},
      {"zh", "review_title", {}, "Confirm your format settings"},
      {"zh", "about_version", {Value("2.0")}, "版本 v2.0"},
      {"en",
       "review_headings_levels_only",
       {},
       "{name} requires {n} heading levels, but does not dictate each level's size / alignment / numbering — "
       "your target template does. Nothing to fill in here."},
      {"en",
       "export_done",
       {Value("/tmp/[exec touch pwned].yaml")},
       "The AI questionnaire template has been exported to:\n/tmp/[exec touch pwned].yaml\n\nHand it to any "
       "AI "
       "assistant and ask it to fill it in for your school."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + "/" + c.key);
    // tt gives the finished string; t, used in the next test, gives the TextValue, which can also
    // hold pairs.
    EXPECT_EQ(tt(c.lang, c.key, c.args), c.want);
  }
}

TEST(TextTable, ListValuesComeBackAsPairs) {
  // Arguments have no effect on a list value: the same three pairs come back with none and with
  // one.
  for (const auto& args : {std::vector<Value>{}, std::vector<Value>{Value(1)}}) {
    const TextValue how = t("en", "how_steps", args);
    ASSERT_TRUE(how.is_pairs);
    // Stops the test before pairs[1] could read past the end of a shorter list.
    ASSERT_EQ(how.pairs.size(), 3u);
    EXPECT_EQ(how.pairs[1].first, "Check");
  }
  EXPECT_EQ(t("zh", "how_steps").pairs[2],
            (std::pair<std::string, std::string>{"修正", "查看结果，一键应用修正。"}));
  EXPECT_EQ(t("en", "help_steps").pairs.size(), 5u);
  EXPECT_EQ(t("zh", "help_steps").pairs[0].first, "1. 选择引用规范");
  // rfind with position 0 is a starts-with test, so the wording of the question may change but its
  // number and place may not.
  EXPECT_EQ(t("en", "help_faqs").pairs[3].first.rfind("Q4 · ", 0), 0u);
}

TEST(QuestionnaireTexts, LabelsHelpUnitsAndOptions) {
  // The members are key, label, unit and help, the last three optional. The samples differ in what
  // is present: an empty unit, a missing unit, a missing label and help, and a key that the
  // English tables don't hold.
  const QuestionnaireFieldText size{"font_size_pt", "正文字号", "磅", "正文推荐 10–12 磅"};
  const QuestionnaireFieldText levels{"heading_levels", "标题级数", "级", "0=不强制"};
  const QuestionnaireFieldText family{"font_family", "正文字体", "", "如 Times New Roman / Arial / Calibri"};
  const QuestionnaireFieldText ratio{"table_gap_ratio", "推荐值达成比例", std::nullopt, "达到推荐值的比例"};
  const QuestionnaireFieldText eq{"equation_size_pt", "公式字号", "pt", "公式"};
  const QuestionnaireFieldText unknown{"no_such_field", std::nullopt, "英寸", std::nullopt};
  const QuestionnaireFieldText review{"reference_hanging_indent_in", "reference_hanging_indent_in",
                                      std::nullopt, std::nullopt};

  EXPECT_EQ(Q_LABELS_EN().size(), 74u);
  EXPECT_EQ(Q_HELP_EN().size(), 74u);
  // Together with the equal sizes above, this shows that labels and help texts cover the same
  // keys.
  for (const auto& [key, label] : Q_LABELS_EN()) EXPECT_TRUE(Q_HELP_EN().count(key)) << key;

  EXPECT_EQ(questionnaire_label("en", size), "Body font size");
  EXPECT_EQ(questionnaire_label("zh", size), "正文字号");
  EXPECT_EQ(questionnaire_label("fr", size), "正文字号");  // only exactly "en" is English
  // Neither a table entry nor a label exists here, so the key itself is shown in both languages.
  EXPECT_EQ(questionnaire_label("en", unknown), "no_such_field");
  EXPECT_EQ(questionnaire_label("zh", unknown), "no_such_field");
  EXPECT_EQ(questionnaire_label("en", review), "Reference hanging indent");
  EXPECT_EQ(questionnaire_label("zh", review), "reference_hanging_indent_in");
  // Only a missing label falls back to the key; an empty one is kept as it is.
  EXPECT_EQ(questionnaire_label("zh", QuestionnaireFieldText{"x", "", std::nullopt, std::nullopt}), "");

  // English help is the translated unit, " · " and the table's text; otherwise it is the field's
  // own unit, a space and its own help. With an empty or missing unit the separator goes too, as
  // the font_family and table_gap_ratio samples show.
  EXPECT_EQ(questionnaire_help("en", size), "pt · Body text is usually 10–12 pt");
  EXPECT_EQ(questionnaire_help("zh", size), "磅 正文推荐 10–12 磅");
  EXPECT_EQ(questionnaire_help("en", levels),
            "levels · 0 = not enforced; APA usually has 5 levels, others follow the school");
  EXPECT_EQ(questionnaire_help("en", family), "e.g. Times New Roman / Arial / Calibri");
  EXPECT_EQ(questionnaire_help("zh", family), "如 Times New Roman / Arial / Calibri");
  EXPECT_EQ(questionnaire_help("zh", ratio), "达到推荐值的比例");
  EXPECT_EQ(questionnaire_help("en", eq).rfind("pt · Font size", 0), 0u);
  // With no help text the unit stands alone, here translated from 英寸, and no separator trails
  // behind it.
  EXPECT_EQ(questionnaire_help("en", unknown), "in");
  EXPECT_EQ(questionnaire_help("zh", QuestionnaireFieldText{"k", "l", "磅", ""}), "磅");

  // Units are translated for English only, and one without a translation, such as "cm", passes
  // through unchanged.
  EXPECT_EQ(unit_label("en", "倍"), "x");
  EXPECT_EQ(unit_label("zh", "倍"), "倍");
  EXPECT_EQ(unit_label("en", "cm"), "cm");
  EXPECT_EQ(unit_label("en", ""), "");

  EXPECT_EQ(questionnaire_option("en", "table_lines", "three_line"), "Three-line (academic)");
  EXPECT_EQ(questionnaire_option("zh", "table_lines", "three_line"), "学术三线表");
  // Options treat an unknown language as English, unlike labels, where "fr" gives the field's own
  // Chinese text.
  EXPECT_EQ(questionnaire_option("fr", "table_lines", "three_line"), "Three-line (academic)");
  // An option without a Chinese text is shown as its stored value.
  EXPECT_EQ(questionnaire_option("zh", "body_alignment", "justify"), "justify");
  EXPECT_EQ(questionnaire_option("en", "equation_number_position", "none"), "Not numbered");
}

// Expected families come from three inputs: the wanted family, the set of installed ones and the
// system's name. Both an unset and an empty installed set are covered, since callers can pass
// either.
TEST(FontRoles, FamiliesResolvePerSystemAndInstalledSet) {
  using Set = std::optional<std::set<std::string>>;
  struct Case {
    const char* family;
    Set installed;
    const char* system;
    const char* want;
  };
  // On Linux an installed family is kept; otherwise the first installed substitute wins. For Segoe
  // UI, Noto Sans goes before Liberation Sans, so a set holding both gives Noto Sans, one holding
  // only Liberation Sans gives that, and an empty one still gives Noto Sans. The empty set is
  // written out in full because Set{} would make an unset optional instead.
  const std::vector<Case> cases = {
      {"Georgia", Set(std::set<std::string>{}), "Windows", "Georgia"},
      {"Georgia", std::nullopt, "Windows", "Georgia"},
      {"Segoe UI", Set{{"Liberation Sans"}}, "Linux", "Liberation Sans"},
      {"Segoe UI", Set(std::set<std::string>{}), "Linux", "Noto Sans"},
      {"Segoe UI", Set{{"Segoe UI", "Noto Sans"}}, "Linux", "Segoe UI"},
      {"Segoe UI", Set{{"Noto Sans", "Liberation Sans"}}, "Linux", "Noto Sans"},
      {"Microsoft YaHei", Set{{"Noto Sans", "DejaVu Sans"}}, "Linux", "Noto Sans"},
      {"KaiTi", Set{{"Noto Serif", "AR PL UMing CN"}}, "Linux", "AR PL UMing CN"},
      {"Consolas", Set(std::set<std::string>{}), "Darwin", "Menlo"},
      {"Georgia", Set(std::set<std::string>{}), "Darwin", "Georgia"},
      {"Arial", std::nullopt, "Linux", "Arial"},
      {"Arial", Set(std::set<std::string>{}), "Darwin", "Arial"},
      {"Microsoft YaHei", std::nullopt, "Linux", "Noto Sans CJK SC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " on " + c.system);
    EXPECT_EQ(resolve_family(c.family, c.installed, c.system), c.want);
  }
}

TEST(FontRoles, SpecsHaveNineteenRolesInTableOrder) {
  EXPECT_EQ(FONT_NAMES().size(), 19u);
  EXPECT_EQ(FONT_NAMES().front(), "F_BRAND");
  EXPECT_EQ(FONT_NAMES().back(), "F_MONO");
  // Unknown and empty languages must yield a full table too, not an empty one.
  for (const char* lang : {"en", "zh", "fr", ""}) {
    const FontSpec spec = font_spec(lang);
    ASSERT_EQ(spec.size(), 19u);
    // The spec is a sequence of role and triple, so its order has to follow FONT_NAMES index by
    // index.
    for (std::size_t i = 0; i < spec.size(); ++i) EXPECT_EQ(spec[i].first, FONT_NAMES()[i]);
  }
  EXPECT_EQ(font_spec("fr"), font_spec("en"));
  EXPECT_EQ(font_spec(""), font_spec("en"));
  // Across the three systems only the family changes; size 9 and the normal weight stay the same.
  EXPECT_EQ(font_of(resolve_font_spec("zh", "Windows"), "F_BODY"),
            (FontTriple{"Microsoft YaHei", 9, "normal"}));
  EXPECT_EQ(font_of(resolve_font_spec("zh", "Linux"), "F_BODY"),
            (FontTriple{"Noto Sans CJK SC", 9, "normal"}));
  EXPECT_EQ(font_of(resolve_font_spec("zh", "Darwin"), "F_BODY"), (FontTriple{"PingFang SC", 9, "normal"}));
  EXPECT_EQ(font_of(resolve_font_spec("en", "Windows"), "F_STAT"), (FontTriple{"Segoe UI", 10, "normal"}));
  int bold = 0;
  // Each comparison adds 0 or 1, so the sum is the number of bold roles among the nineteen.
  for (const auto& [role, triple] : font_spec("zh")) bold += triple.weight == "bold";
  EXPECT_EQ(bold, 10);
}

}  // namespace
}  // namespace tess::ui
