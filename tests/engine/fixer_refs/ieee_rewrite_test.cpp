/*
 * Turns APA reference entries into IEEE wording, first as plain strings and then inside a
 * document's paragraphs. The string tests fix what converts, what is refused and which texts
 * already count as IEEE. The document test then shows the extra limits that runs, links, fields
 * and drawings put on a rewrite. It ends with the count taken from texts alone, which is higher
 * because it cannot see those limits.
 */
#include "engine/fixer/formatters/ieee_rewrite.hpp"

#include <gtest/gtest.h>

#include "engine/fixer/formatters/reference_numbering.hpp"
#include "engine/fixer_refs/refs_fixture.hpp"

namespace tess::engine::fixer {
namespace {

using test::load_entries;
using test::texts;

// An entry whose rest reads as journal, volume(issue), pages gets a quoted title with vol., no.
// and pp.; any other rest is kept as publisher text after an unquoted title. A leading mark such
// as "3." or "[3]" and an "(Ed.)" are dropped, and the year moves to the end.
TEST(ApaToIeee, ConvertsJournalAndBookEntries) {
  const std::pair<const char*, const char*> cases[] = {
      {"Alder, T. M., Birch, R., & Cedar, F. (2019). Deep parsing of entries. Journal of Tests, 12(3), "
       "45\u201367.",
       "T. M. Alder, R. Birch, and F. Cedar, \"Deep parsing of entries,\" Journal of Tests, vol. 12, no. 3, "
       "pp. "
       "45\u201367, 2019."},
      {"Alder, T. (2020). Parsing references. North Press.",
       "T. Alder, Parsing references. North Press, 2020."},
      {"Alder, T., & Birch, R. (2018). Two authors. Press.",
       "T. Alder and R. Birch, Two authors. Press, 2018."},
      {"Alder, T., and Birch, R. (2018). Spelled out. Press.",
       "T. Alder and R. Birch, Spelled out. Press, 2018."},
      {"  3. Alder, T. (2020). Marked. Press.", "T. Alder, Marked. Press, 2020."},
      {"[3] Alder, T. (2020). Bracketed. Press.", "T. Alder, Bracketed. Press, 2020."},
      {"O'Neil, T., & Smith-Jones, A. B. (2019/2020). Names. Press.",
       "T. O'Neil and A. B. Smith-Jones, Names. Press, 2019/2020."},
      {"Alder, T. (2019-20). Span. Press.", "T. Alder, Span. Press, 2019-20."},
      {"Alder, T. (2017). Dashes. Review, 4(1), 10\u201420.",
       "T. Alder, \"Dashes,\" Review, vol. 4, no. 1, pp. 10\u201420, 2017."},
      // The title ends at its first period; the rest is the publisher text.
      {"Alder, T. (2016). Notes on U.S. policy. Press.", "T. Alder, Notes on U. S. policy. Press, 2016."},
      // A link after the pages: the whole rest becomes the publisher text.
      {"Alder, T. (2015). Linked. Journal, 2(1), 3-4. https://doi.org/10.1/x",
       "T. Alder, Linked. Journal, 2(1), 3-4. https://doi.org/10.1/x, 2015."},
      {"Alder, T. (Ed.). (2014). Edited volume. Press.", "T. Alder, Edited volume. Press, 2014."},
  };
  for (const auto& [apa, ieee] : cases) {
    // For "Notes on U.S. policy" the title is cut after "U" and the rest is joined on with a
    // period and a space, which is why "U. S." gains a space in the expected text.
    EXPECT_EQ(apa_to_ieee(apa), std::optional<std::string>(ieee)) << apa;
    // Each result must also be recognised as IEEE. The book entries have no quotes, vol., no. or
    // pp., so for them the initials at the start have to be signal enough.
    EXPECT_TRUE(looks_like_ieee(ieee)) << ieee;
  }
}

// A refusal is an empty optional and never a partly converted text, so a caller can keep the entry
// as it stands. Even the empty string is refused and not returned as an empty result.
TEST(ApaToIeee, LeavesEntriesItCannotReadWhole) {
  for (const char* apa : {
           // Authors that would lose a part of their name.
           "de Vries, K. (2019). Particles. Press.",
           "Alder, T., & van der Berg, J. (2019). Particles. Press.",
           "Dupont, J.-P. (2019). Hyphenated initials. Press.",
           "Smith, JP (2019). Unpunctuated initials. Press.",
           "\u00d8rsted, H., & Alder, T. (2019). Non-ASCII surname. Press.",
           "King, M. L., Jr. (1963). Suffix. Press.",
           "Alder, T., et al. (2019). Abbreviated list. Press.",
           // No author pair at all, or no parse.
           "American Psychological Association. (2020). Publication manual. APA.",
           "Alder, T. (2019a). Lettered year. Press.",
           "Alder, T. (n.d.). No date. Press.",
           "Alder, T. (2019, May 4). Full date. Press.",
           "Alder, T. (2019). No rest.",
           "",
       })
    EXPECT_EQ(apa_to_ieee(apa), std::nullopt) << apa;
  // The author part is also usable by itself: it needs at least one surname with initials, and a
  // single author comes back without any "and".
  EXPECT_EQ(apa_authors_to_ieee("no authors here"), std::nullopt);
  EXPECT_EQ(apa_authors_to_ieee("Alder, T. M."), "T. M. Alder");
}

// Quotes, pp., vol. and no. each count as a signal wherever they stand in the text, even in an
// entry that is otherwise APA. They are matched in lower case and as whole words, so "Vol. 3, No.
// 5" and "Revol. 3" do not count.
TEST(LooksLikeIeee, SignalsAndAuthorStart) {
  const std::pair<const char*, bool> cases[] = {
      {"[1] T. Alder, \"Title,\" Journal, 2019.", true},
      {"Alder, T. (2019). Chapter. In Book (pp. 4\u20139). Press.", true},
      {"Alder, T. (2019). Title. Journal, vol. 3.", true},
      {"Alder, T. (2019). Title. Report no. 5.", true},
      {"Alder, T. (2019). Title. Journal, Vol. 3, No. 5.", false},
      {"Alder, T. (2019). Title. Press.", false},
      {"Revol. 3", false},
      {"", false},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(looks_like_ieee(text), want) << text;
}

// The first three paragraphs hold the whole entry in one plain run, with at most comment or
// bookmark marks around it, and are rewritten. The others either spread or mix the text with
// further content, or have a text that does not convert.
TEST(ReformatIeeeEntries, RewritesSingleRunEntriesOnly) {
  const char* apa = "Alder, T. (2020). Parsing references. North Press.";
  const std::string ieee = "T. Alder, Parsing references. North Press, 2020.";
  const std::string rpr = "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/><w:i/>";
  const std::string text_run = testing::run(apa, rpr);
  auto l = load_entries({
      testing::p(apa, "", rpr),  // 0 rewritten
      "<w:commentRangeStart w:id=\"1\"/>" + text_run +
          "<w:commentRangeEnd w:id=\"1\"/><w:r><w:commentReference w:id=\"1\"/></w:r>",  // 1 rewritten
      "<w:bookmarkStart w:id=\"0\" w:name=\"ref2\"/>" + text_run +
          "<w:bookmarkEnd w:id=\"0\"/>",  // 2 rewritten
      "<w:r><w:t xml:space=\"preserve\">Alder, T. (2020). </w:t></w:r><w:r><w:rPr><w:i/></w:rPr>"
      "<w:t>Parsing references. North Press.</w:t></w:r>",                              // 3 two runs
      "<w:hyperlink r:id=\"rIdX\">" + text_run + "</w:hyperlink>" + testing::run(" "),  // 4 link
      "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>" + text_run,                     // 5 field
      "<w:r><w:drawing/><w:t>" + std::string(apa) + "</w:t></w:r>",                     // 6 drawing in run
      "   ",                                                                            // 7 blank
      "T. Alder, Already IEEE. Press, 2020.",                                           // 8 IEEE already
      "de Vries, K. (2019). Particles. Press.",                                         // 9 author unreadable
  });
  const auto before = texts(l.paras());
  // Ten indices go in and the return value counts only the entries that were really changed.
  EXPECT_EQ(reformat_ieee_reference_entries(*l.doc, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 3);
  const auto after = texts(l.paras());
  for (std::size_t i : {0u, 1u, 2u}) EXPECT_EQ(after[i], ieee) << i;
  // The comparison covers the text of every remaining entry, so a half-done rewrite of a split or
  // linked entry would show up here.
  for (std::size_t i = 3; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << i;
  // The run keeps its properties; the comment and the bookmark stay where they were.
  const auto runs = l.para(0).runs();
  // One run before and one run after: the new text replaced the old inside the run, which is how
  // Arial and the italics survive.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].properties().font_attr("ascii"), "Arial");
  EXPECT_EQ(runs[0].properties().italic(), true);
  EXPECT_EQ(test::t_text(l.para(1)), ieee);
  // The comment's reference run must still come last, behind the rewritten text.
  EXPECT_EQ(l.para(1).runs().back().is_comment_reference(), true);
  EXPECT_EQ(ooxml::xml::children(l.para(2).element(), "w:bookmarkStart").size(), 1u);

  // Indices not listed are not touched; a second pass, even after numbering, finds nothing to do.
  auto entries = l.paras();
  std::vector<ooxml::Paragraph> first_three(entries.begin(), entries.begin() + 3);
  EXPECT_EQ(apply_reference_numbering(first_three), 3);
  // A mark in front does not stop a conversion, as the "[3] Alder" case above shows, so the 0
  // rests on the text being in IEEE form already.
  EXPECT_EQ(reformat_ieee_reference_entries(*l.doc, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 0);
  // An index beyond the ten paragraphs throws and is not skipped, so callers have to pass indices
  // that belong to this document.
  EXPECT_THROW(reformat_ieee_reference_entries(*l.doc, {99}), std::out_of_range);

  // What the preview counts from the texts of the entries before the rewrite.
  // It sees texts, not runs: every entry that converts counts (0 to 6), the blank, IEEE and unreadable ones
  // do not.
  EXPECT_EQ(count_ieee_rewrites(before), 7);
}

}  // namespace
}  // namespace tess::engine::fixer
