/*
 * Covers three plain functions on reference entries: one that returns a single verdict on the
 * list's format, one that gives extra hints on APA content, and one that tells whether the entries
 * are in alphabetical order. The first is driven by a style name and by the check tokens held in a
 * style specification, taken either from the built-in ones or made up here. Findings are mostly
 * compared whole, so a change of wording breaks these tests as surely as a change of severity.
 */
#include "engine/checker/reference_rules.hpp"

#include <gtest/gtest.h>

#include "engine/targets/specs.hpp"

namespace tess::engine::checker {

using targets::get_spec;
using targets::StyleSpec;
namespace {

// Fills the dimension shared by the whole table and defaults the source to "spec", so a row states
// only what varies. The second argument is the message, before the expected and actual texts.
Finding ref(Severity severity, std::string message, std::string expected, std::string actual,
            std::string source = "spec") {
  return Finding{.dimension = "reference",
                 .severity = std::move(severity),
                 .message = std::move(message),
                 .expected = std::move(expected),
                 .actual = std::move(actual),
                 .source = std::move(source)};
}

// Builds a specification that holds nothing but check tokens, which lets a row try unknown tokens
// or one rule alone.
StyleSpec with_checks(std::vector<std::string> checks) {
  StyleSpec s;
  s.reference.checks = std::move(checks);
  return s;
}

// Several checks may run on one list but one finding is returned. The rows fix the choice: Warn
// outranks Info, Info outranks Pass, and the first wins among equals.
TEST(ReferenceRules, CheckReference) {
  const std::vector<std::string> apa_ok = {"Smith, J. (2020). Title.", "Jones, K. (2019). Other."};
  // These entries match no citation form, so the rows that use them depend on the count and the
  // style name only.
  const std::vector<std::string> three = {"a", "b", "c"};
  const StyleSpec none;
  struct Case {
    std::string name;
    // No style at all is a case of its own, apart from the name "Other"; both leave the expected
    // text empty.
    std::optional<std::string> style;
    std::vector<std::string> entries;
    // Held by value so that the call below can take its address for as long as the row lives.
    StyleSpec spec;
    Finding result;
  };
  // Format rules look for signs in the list and do not demand them of every entry: two of five
  // numbered entries pass for IEEE, with spaces around the number allowed, and one capital start
  // out of two passes for MLA. For APA a parenthesis counts only when it holds a date, so
  // "(2020a)" and "(n.d.)" do and "(3)" or "(pp. 1-9)" do not.
  const std::vector<Case> cases = {
      {"no entries",
       "IEEE",
       {},
       get_spec("IEEE-Conference"),
       ref(Severity::Warn,
           "No reference entries detected (missing References / Bibliography / Works Cited section)", "IEEE",
           "0 entries")},
      {"no entries, no style",
       std::nullopt,
       {},
       none,
       ref(Severity::Warn,
           "No reference entries detected (missing References / Bibliography / Works Cited section)", "",
           "0 entries")},
      {"style Other without checks", " other ", three, none,
       ref(Severity::Info,
           "Reference style not specified \u2014 reference entries were NOT checked. Choose APA, MLA or IEEE "
           "to have "
           "them checked",
           "", "3 entries found")},
      {"a style without built-in checks", "Chicago", three, none,
       ref(Severity::Info,
           "Reference style Chicago has no built-in entry checks; 3 entries were found \u2014 please verify "
           "them "
           "manually against your school template",
           "", "3 entries")},
      {"only unknown tokens", "APA", three, with_checks({"odd", "other"}),
       ref(Severity::Info, "[APA] 3 entries detected; please verify manually.", "APA", "3 entries")},
      {"APA entries pass: the first of two passing results", "APA", apa_ok, get_spec("APA-Student"),
       ref(Severity::Pass, "[APA] Detected author-year form with '(year)' (2 entries)", "APA", "2 entries")},
      {"a year but no surname-initial start",
       "APA",
       {"The study (2020).", "another (2019)"},
       get_spec("APA-Student"),
       ref(Severity::Info,
           "[APA] Entry does not start with typical 'Author, Initials'; please verify manually", "APA",
           "2 entries")},
      {"no parenthesised year outranks the order rule",
       "APA",
       {"the study 2020."},
       get_spec("APA-Student"),
       ref(Severity::Warn, "[APA] No author-year '(year)' pattern detected; please verify reference format",
           "APA", "1 entries")},
      {"dated entries, a lettered year and no date are author-year too",
       "APA",
       {"Berke, J. (2022, November 9). Business Insider.", "Hill, F. (2020a). Brookings.",
        "Austin, J. (n.d.). Rethinking."},
       get_spec("APA-Student"),
       ref(Severity::Pass, "[APA] Detected author-year form with '(year)' (3 entries)", "APA", "3 entries")},
      {"a volume's issue number or a page range in parentheses is no date",
       "APA",
       {"Zhang, S. Title[J]. Journal, 2019, 12(3): 45-50.", "Li, W. Title[M]. Press, 2018 (pp. 1-9)."},
       get_spec("APA-Student"),
       ref(Severity::Warn, "[APA] No author-year '(year)' pattern detected; please verify reference format",
           "APA", "2 entries")},
      {"IEEE: two of five numbered",
       "IEEE",
       {"[1] A", " [ 2 ] B", "C", "D", "E"},
       get_spec("IEEE-Conference"),
       ref(Severity::Pass, "[IEEE] Numbered form matches (2/5 entries start with [n])", "IEEE", "5 entries")},
      {"IEEE: none numbered",
       "IEEE",
       {"A", "B"},
       get_spec("IEEE-Conference"),
       ref(Severity::Warn, "[IEEE] No numbered [n] form detected; please verify reference format", "IEEE",
           "2 entries")},
      {"MLA capital start",
       "MLA",
       {"smith, j. x", "Jones, K. y"},
       get_spec("MLA"),
       ref(Severity::Pass, "[MLA] Works Cited format roughly matches (2 entries)", "MLA", "2 entries")},
      {"MLA no capital start",
       "MLA",
       {"smith", "jones"},
       get_spec("MLA"),
       ref(Severity::Warn,
           "[MLA] Entries do not start with a capital letter; please verify Works Cited format", "MLA",
           "2 entries")},
      {"place order rule", "Custom", three, with_checks({"author_title_place_order"}),
       ref(Severity::Info,
           "[Custom] 3 bibliographic entries detected; please verify 'Author. Title. Place: Publisher, "
           "Year.'",
           "Custom", "3 entries")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check_reference(c.style, c.entries, &c.spec), c.result);
  }
  // The empty list is reported even with no specification given, and the caller's source replaces
  // the default in the finding.
  EXPECT_EQ(check_reference("APA", {}, nullptr, "school").source, "school");
}

// The hints come in a fixed order, italics first and then the author connector, and either can be
// absent.
TEST(ReferenceRules, ApaContentHints) {
  const std::string italics_expected =
      "Journal names and book/report titles should be italicized (APA 7th \u00a76.22 / 10.1)";
  // Both entries contain "and", but the second has it only in the title, after the year. Just the
  // part before the year is searched, hence "1 entry" in the text below. "War and peace" does not
  // count either.
  const std::vector<std::string> entries = {"Smith, J., and Jones, K. (2020). War and peace.",
                                            "Lee, A. (2019). Cats, and dogs."};
  // The second argument tells which entries contain italics. None do here, so the italics hint is
  // due; one true flag in the next call is enough to drop it.
  const std::vector<Finding> hints = apa_reference_content_hints(entries, {false, false});
  ASSERT_EQ(hints.size(), 2u);
  EXPECT_EQ(hints[0].message, "Reference italics");
  EXPECT_EQ(hints[0].expected, italics_expected);
  EXPECT_EQ(hints[1],
            (Finding{.dimension = "reference",
                     .severity = Severity::Info,
                     .message = "Reference author connector",
                     .expected = "Use '&' before the last author (APA 7th \u00a79.7), e.g. 'Smith, J., & "
                                 "Jones, K.'",
                     .actual = "1 entry use 'and' between authors instead of '&'",
                     .source = "spec"}));
  // Italics present, a single entry, or no 19xx/20xx year: no italics hint.
  EXPECT_TRUE(
      apa_reference_content_hints({"Smith, J. (2020). War and peace", "Lee, A. (2019)."}, {false, true})
          .empty());
  // A lone entry without italics is too little to go on, although its year would qualify.
  EXPECT_TRUE(apa_reference_content_hints({"Smith, J. (2020)."}, {false}).empty());
  EXPECT_TRUE(apa_reference_content_hints({"Smith, J. (1850).", "Lee (n.d.)"}, {}).empty());
  // "and" before the year without a parenthesis.
  const auto two =
      apa_reference_content_hints({"Smith, J., AND Jones 2020 x", "Lee, A.,  and Roe, B. 2021"}, {true});
  // Capitals in "AND" and the double space before "and" do not hide the connector, so both entries
  // count. The true flag suppresses the italics hint and leaves this one alone.
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(two[0].actual, "2 entries use 'and' between authors instead of '&'");
}

TEST(ReferenceRules, AlphabeticalOrder) {
  // Numbers are skipped and case is ignored, so "adams" after "Brown" is out of order. Comparing
  // the raw text would accept it, since "1" sorts before "2".
  EXPECT_FALSE(is_sorted_alphabetically({"1. Brown", "2. adams"}));
  // Entries that are equal once case is ignored count as sorted; the order need not be strict.
  EXPECT_TRUE(is_sorted_alphabetically({"Adams", "adams"}));
  EXPECT_TRUE(is_sorted_alphabetically({"Only"}));
  // Leading numbers, punctuation and quotes are left out, as a reader sorts.
  EXPECT_TRUE(is_sorted_alphabetically({"(1) \u2014 Adams", "[2] Brown", "  Carter"}));
  // Same list with a dotted number in place of the bracketed one, so both forms of numbering must
  // be skipped.
  EXPECT_TRUE(is_sorted_alphabetically({"(1) \u2014 Adams", "2. Brown", "  Carter"}));
  // Curly and straight quotes are both passed over, which leaves Blue, Carter, Dunes.
  EXPECT_TRUE(is_sorted_alphabetically({"\u201cBlue Rivers.\u201d", "Carter", "\"Dunes.\""}));
  // Accents removed: an accented initial sorts with its letter, not after z.
  EXPECT_TRUE(is_sorted_alphabetically({"\u00c9mile", "Zola"}));
  // A comparison by bytes would accept this order, because the accented letter is encoded above
  // "Z".
  EXPECT_FALSE(is_sorted_alphabetically({"Zola", "\u00c9mile"}));
  // Entries that open alike for longer than their first words are told apart by what follows.
  const std::string same = "Smith, J. A., & Jones, B. C. (2020). A very long shared opening of the title ";
  // The shared opening is long on purpose: a sort key cut to a fixed short length would see these
  // as equal. An entry that is the beginning of another comes first.
  EXPECT_TRUE(is_sorted_alphabetically({same + "alpha", same + "beta", same + "beta, second part"}));
  EXPECT_FALSE(is_sorted_alphabetically({same + "beta", same + "alpha"}));
  // The longer entry stands before its own beginning, so the order is wrong; treating the pair as
  // equal would miss it.
  EXPECT_FALSE(is_sorted_alphabetically({same + "beta, second part", same + "beta"}));
  // A long leading number or mark before the author still sorts by the author.
  EXPECT_TRUE(is_sorted_alphabetically({std::string(60, '-') + " Adams", "Brown"}));
  // Sixty dashes must be stripped before the key is taken. Left in, they would sort ahead of "B"
  // or fill a short key, and the misplaced "Adams" would go unnoticed.
  EXPECT_FALSE(is_sorted_alphabetically({"Brown", std::string(60, '-') + " Adams"}));
}

}  // namespace
}  // namespace tess::engine::checker
