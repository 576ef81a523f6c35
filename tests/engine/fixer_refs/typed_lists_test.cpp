// Reference lists as students type them, each built as a small paper and taken through a check, the whole
// fix, a check of the copy and a second fix: numbering that Word draws, entries over several paragraphs,
// gaps between entries, order as a reader sorts, a Works Cited typed line by line, links in entries, a
// bullet "References." among body text and numbers that the text cites.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/checker/reference_rules.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer/formatters/reference_list.hpp"
#include "engine/fixer/preview/preview.hpp"
#include "engine/reader/blocks/references.hpp"
#include "engine/reader/profile_builder.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/xml/elements.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"
#include "support/tools.hpp"

namespace tess::engine::fixer {
namespace {

using checker::Finding;
using checker::Severity;
using testing::DocxBuilder;
using testing::p;
using testing::run;

// Tests find body paragraphs by the opening words "This paragraph". If those words change, the
// loop in the bullet test skips every paragraph and passes without checking one.
const std::string BODY =
    "This paragraph of the paper runs long enough to be taken for running text, with more words than a "
    "heading or a short label would ever hold in one line.";

// The running number keeps the paragraphs distinct from one another; a count of 0 gives an empty
// string.
std::string body(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += p(BODY + " Paragraph " + std::to_string(i) + ".");
  return out;
}

// The shared start of the APA and MLA papers: a centred bold title, a level 1 heading and three
// body paragraphs, so that the list which follows has running text before it to be told apart
// from.
std::string opening() {
  return p("Rivers and Memory", "<w:jc w:val=\"center\"/>", "<w:b/>") + testing::heading(1, "Introduction") +
         body(3);
}

// A list whose level draws the number with `level_text` ("[%1]", "%1.", "%1)").
std::string numbering(const std::string& level_text) {
  // Defines two lists: number 1 is decimal with the given level text, number 2 is a bullet. LISTED
  // and BULLET point to them by w:numId, so the ids here and there must agree. The schema wants
  // every w:abstractNum before the first w:num, which fixes the order of the pieces.
  return "<w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
         "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"" +
         level_text +
         "\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"360\" w:hanging=\"360\"/></w:pPr></w:lvl>"
         "</w:abstractNum><w:abstractNum w:abstractNumId=\"2\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
         "<w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xEF\x82\xB7\"/><w:lvlJc w:val=\"left\"/><w:pPr>"
         "<w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum>"
         "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>"
         "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"2\"/></w:num>";
}
// Level 0 of the decimal list. Word draws the number, so the paragraph's text holds none.
const std::string LISTED = "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>";
// Level 0 of the bullet list; a paper that uses it needs the part from numbering() as well.
const std::string BULLET = "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"2\"/></w:numPr>";

// None of these carries a typed number. A "[1] " in front of one in the output can therefore only
// come from the fix.
const std::vector<std::string> IEEE_ENTRIES = {
    "Z. Adams, \"Rivers and memory,\" J. Water Stud., vol. 12, no. 3, pp. 301-314, 2019.",
    "L. Baker, The Long River. New York, NY, USA: North Press, 2020.",
    "C. Chen and D. Diaz, \"Banks of a city,\" in Proc. Urban Conf., 2021, pp. 1-8.",
};

// An IEEE paper whose "references" style numbers its entries through Word's list numbering.
DocxBuilder ieee_listed(const std::string& level_text) {
  // The list number sits in the style, not in the paragraphs, which name only the style. A reader
  // that looked at each paragraph's own w:numPr would find these entries unnumbered.
  const std::string refs_style = testing::style("paragraph", "references", "references",
                                                "<w:basedOn w:val=\"Normal\"/><w:pPr>" + LISTED +
                                                    "<w:spacing w:after=\"0\"/></w:pPr><w:rPr><w:sz "
                                                    "w:val=\"16\"/></w:rPr>");
  // The conference template's unnumbered heads are in Heading 5.
  const std::string heading5 = testing::style(
      "paragraph", "Heading5", "heading 5",
      "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/>"
      "<w:spacing w:before=\"150\" w:after=\"60\"/><w:jc w:val=\"center\"/><w:outlineLvl w:val=\"4\"/>"
      "</w:pPr><w:rPr><w:smallCaps/><w:sz w:val=\"20\"/></w:rPr>");
  std::string b = p("Rivers and Memory", "<w:jc w:val=\"center\"/>", "<w:b/><w:sz w:val=\"48\"/>") +
                  testing::heading(1, "Introduction") + body(3) + testing::heading(2, "Earlier Work") +
                  body(2) + p("References", "<w:pStyle w:val=\"Heading5\"/>");
  // Just the style and the text: nothing in the paragraph itself shows that a number is drawn.
  for (const std::string& e : IEEE_ENTRIES) b += p(e, "<w:pStyle w:val=\"references\"/>");
  DocxBuilder out;
  out.styles(testing::basic_styles() + heading5 + refs_style).numbering(numbering(level_text)).body(b);
  return out;
}

// In alphabetical order, and paired by index with the second lines below. Other papers use these
// alone, as complete entries of one paragraph.
const char* APA_FIRST[] = {"Alder, T. (2020). Parsing references in student papers.",
                           "Birch, R., & Cedar, F. (2019). Deep parsing of entries.",
                           "Dunn, E. (2018). A third entry on rivers."};
// The literal is split before "67." because a hex escape takes in every hex digit that follows it;
// joined up, the 6 and the 7 would become part of the escape.
const char* APA_SECOND[] = {"North Press. https://doi.org/10.1000/one",
                            "Journal of Tests, 12(3), 45\xE2\x80\x93"
                            "67.",
                            "Field Press."};

// APA entries typed as two (or three) paragraphs each, the later ones indented 0.5" to make them hang.
DocxBuilder apa_multi_paragraph(int lines_per_entry) {
  // Any count up to 2 gives two paragraphs an entry, and any larger one gives three.
  std::string b = opening() + p("References", "<w:jc w:val=\"center\"/>", "<w:b/>");
  for (int i = 0; i < 3; ++i) {
    b += p(APA_FIRST[i]);
    b += p(APA_SECOND[i], "<w:ind w:left=\"720\"/>");
    // Typed without an indent, so only its wording can show that it continues the entry above.
    if (lines_per_entry > 2) b += p("Retrieved from: https://example.org/item" + std::to_string(i));
  }
  DocxBuilder out;
  out.styles(testing::basic_styles()).body(b);
  return out;
}

// Entries in a "Bibliography" style that sets 9 pt after them, or with automatic spacing of their own.
DocxBuilder apa_spaced(bool automatic) {
  // w:spacing counts twentieths of a point: 180 is the 9 pt that the change list later reports as
  // "9.0pt".
  const std::string bib = testing::style("paragraph", "Bibliography", "Bibliography",
                                         "<w:basedOn w:val=\"Normal\"/><w:pPr><w:spacing w:before=\"0\" "
                                         "w:after=\"180\"/></w:pPr>");
  // The automatic variant sets its spacing on the paragraph itself and does not name the style, so
  // the two papers test different sources of the gap: a style's value and a paragraph's own flag.
  const std::string ppr = automatic ? "<w:spacing w:beforeAutospacing=\"1\" w:afterAutospacing=\"1\"/>"
                                    : "<w:pStyle w:val=\"Bibliography\"/>";
  std::string b = opening() + p("References", "<w:jc w:val=\"center\"/>", "<w:b/>");
  for (const char* e : APA_FIRST) b += p(e, ppr);
  DocxBuilder out;
  out.styles(testing::basic_styles() + bib).body(b);
  return out;
}

// Sorted for a reader but not by bytes: a plain comparison puts the lower-case "de Souza" and the
// accented name after "Fischer". The first literal is split after the quotation mark because the C
// of "Climate" is a hex digit and would join the escape.
const std::vector<std::string> MLA_SORTED = {
    "\xE2\x80\x9C"
    "Climate and Cities.\xE2\x80\x9D Encyclopedia of the Environment, 2019.",
    "de Souza, Maria. Rivers of the South. Penguin, 2018.",
    "\xC3\x89"
    "luard, Paul. Capitale de la douleur. Gallimard, 1926.",
    "Fischer, Anna. \"Water.\" The River Review, vol. 3, 2020, pp. 4-9.",
    "van Dijk, Teun. Discourse and Power. Palgrave, 2008.",
};

DocxBuilder mla_list(const std::vector<std::string>& entries, const std::string& entry_ppr = "") {
  std::string b = opening() + p("Works Cited", "<w:jc w:val=\"center\"/>");
  for (const std::string& e : entries) b += p(e, entry_ppr);
  DocxBuilder out;
  out.styles(testing::basic_styles()).body(b);
  return out;
}

// A Works Cited page typed line by line: every entry broken by hard returns, its later lines indented with
// a tab as on a typewriter.
const std::vector<std::vector<std::string>> WRAPPED = {
    {"Abbott, Edwin A. Flatland: A Romance of Many", "Dimensions. Seeley and Co., 1884."},
    {"Baldwin, James. The Fire Next Time. Dial", "Press, 1963."},
    {"Carson, Rachel. Silent Spring. Houghton", "Mifflin, 1962."},
    {"Dickens, Charles. Bleak House. Bradbury and", "Evans, 1853."},
};

DocxBuilder mla_wrapped() {
  std::string b = opening() + p("Works Cited", "<w:jc w:val=\"center\"/>");
  // The first line is a plain paragraph; each later one gets a run with a tab before its words.
  // The paragraph's text then starts with "\t", and the lookups by opening text have to include
  // it.
  for (const auto& entry : WRAPPED)
    for (std::size_t k = 0; k < entry.size(); ++k)
      b += k == 0 ? p(entry[k]) : "<w:p>" + run("\t") + run(entry[k]) + "</w:p>";
  DocxBuilder out;
  out.styles(testing::basic_styles()).body(b);
  return out;
}

// w:sz counts half-points, so 24 here is 12 pt and the 22 below is 11 pt.
const std::string TNR =
    "<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\"/><w:sz w:val=\"24\"/>";
const std::string ARIAL = "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/><w:sz w:val=\"22\"/>";

// Entries whose URLs are links: one inside w:hyperlink, one in the Hyperlink character style, each in Arial
// 11 pt beside entry text in Times New Roman 12 pt.
DocxBuilder linked_entries(const std::string& link_font = ARIAL) {
  // The style sets colour and underline but neither face nor size, so a link's font comes from its
  // own run properties. That lets the test ask for a new font and still expect the style to stay.
  const std::string link_style =
      testing::style("character", "Hyperlink", "Hyperlink",
                     "<w:rPr><w:color w:val=\"0563C1\"/><w:u w:val=\"single\"/></w:rPr>");
  std::string b = opening() + p("Works Cited", "<w:jc w:val=\"center\"/>");
  // The r:id must match the relationship registered on the builder below, or the link has no
  // target.
  b += "<w:p>" + run("Alder, Tom. \"Parsing.\" North Review, 2020, ", TNR) +
       "<w:hyperlink r:id=\"rIdLink\" w:history=\"1\">" +
       run("https://example.org/a", "<w:rStyle w:val=\"Hyperlink\"/>" + link_font) + "</w:hyperlink>" +
       run(".", TNR) + "</w:p>";
  // The same look without a w:hyperlink around it: a fix that searched for hyperlink elements
  // alone would miss this one.
  b += "<w:p>" + run("Birch, Rose. \"Entries.\" South Review, 2019, ", TNR) +
       run("https://example.org/b", "<w:rStyle w:val=\"Hyperlink\"/>" + link_font) + run(".", TNR) + "</w:p>";
  // A link whose words are Chinese: the entry names only a Latin face.
  b += "<w:p>" + run("Chen, Li. ", TNR) +
       run("数据分析师官网", "<w:rStyle w:val=\"Hyperlink\"/>" + link_font) + run(", 2021.", TNR) + "</w:p>";
  DocxBuilder out;
  // The default Arial makes the links differ from their entries; a caller that passes TNR gets the
  // same paper with nothing to change.
  out.styles(testing::basic_styles() + link_style)
      .relationship("rIdLink",
                    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink",
                    "https://example.org/a", true)
      .body(b);
  return out;
}

// An APA handout: a bullet list whose last item is "References.", then four body paragraphs.
DocxBuilder bullet_references() {
  // The last bullet has the wording of a reference heading and body text after it, so words alone
  // would take the four paragraphs for entries.
  std::string b = opening();
  for (const char* item : {"Title page.", "Abstract.", "Main text.", "References."}) b += p(item, BULLET);
  b += body(4);
  DocxBuilder out;
  // The bullets use list 2, which numbering() always defines; the "%1." goes to list 1, which no
  // paragraph here uses.
  out.styles(testing::basic_styles()).numbering(numbering("%1.")).body(b);
  return out;
}

// An English thesis whose chapters cite "[1]", "[2][6]" and whose six entries open with typed numbers.
DocxBuilder cited_by_number(bool cited) {
  // `cited` changes only the two body paragraphs. The six entries are the same in both papers, so
  // a different result can come only from the citations.
  std::string b =
      p("Rivers and Memory", "<w:jc w:val=\"center\"/>", "<w:b/>") + testing::heading(1, "Introduction");
  // With the range [3]-[5] in the next paragraph, the citations cover all six entries, some
  // singly, some side by side and some only by falling within a range.
  b += p(BODY + (cited ? " Earlier studies agree [1], and some go further [2][6]." : " Studies agree."));
  b += p(BODY + (cited ? " The method follows [3]-[5]." : " The method is known."));
  b += testing::heading(1, "References");
  const char* names[] = {"Adams", "Baker", "Chen", "Diaz", "Evans", "Fox"};
  // Entry i gets the number i + 1 and the year 2010 + i, so the list runs from [1] with 2010 to
  // [6] with 2015, in alphabetical order too.
  for (int i = 0; i < 6; ++i)
    b += p("[" + std::to_string(i + 1) + "] " + names[i] + ", J. (" + std::to_string(2010 + i) +
           "). A study of rivers, part " + std::to_string(i + 1) + ". North Press.");
  DocxBuilder out;
  out.styles(testing::basic_styles()).body(b);
  return out;
}

// What one round through the fixer leaves: the paths of both papers, the findings of a check on
// each, and the counts the fix reported. Tests compare `before` with `after`, and open the files
// for details that the findings do not show.
struct Outcome {
  std::string in, out;
  std::vector<Finding> before, after;
  FixSummary summary;
};

// Writes the paper, checks it, fixes it into a second file and checks that one, in this order,
// since each step reads the file of an earlier one. The name becomes part of both file names, so
// calls that share a name share files too. Only EXPECT_ macros are used: gtest's ASSERT_ macros
// cannot stand in a function that returns a value.
Outcome fix_paper(const std::string& name, const DocxBuilder& paper, const targets::TargetProfile& t) {
  Outcome o;
  o.in = testing::test_temp_dir().file("typed-" + name + ".docx");
  o.out = testing::test_temp_dir().file("typed-" + name + "-fixed.docx");
  paper.write(o.in);
  o.before = checker::run_check(o.in, t).findings;
  o.summary = fix_docx(o.in, o.out, t);
  o.after = checker::run_check(o.out, t).findings;
  // Kept for looking at them side by side when asked for.
  if (const char* keep = std::getenv("TESS_KEEP_PAPERS")) {
    std::filesystem::create_directories(keep);
    std::filesystem::copy_file(o.in, std::filesystem::path(keep) / std::filesystem::path(o.in).filename(),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(o.out, std::filesystem::path(keep) / std::filesystem::path(o.out).filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
  // The words stay (reference numbers apart), and one fix settles the paper.
  EXPECT_EQ(testing::text_lines(o.out, true), testing::text_lines(o.in, true));
  // Plans a fix of the copy from the copy's own findings. A step that still changes something
  // means that the first fix did not reach a stable result, and its name goes into the failure
  // message.
  const PlannedFix again = plan_fix(o.out, t, &o.after);
  std::string steps;
  for (const std::string& step : again.changed_steps) steps += step + " ";
  EXPECT_TRUE(again.changed_steps.empty()) << name << ": " << steps;
  return o;
}

Outcome fix_paper(const std::string& name, const DocxBuilder& paper, const std::string& spec) {
  return fix_paper(name, paper, targets::target_from_spec(spec));
}

// Gives the first finding of that dimension, or nullptr when there is none, which is why callers
// assert on the result before they read it. The pointer leads into `fs` and is good only as long
// as that vector.
const Finding* find(const std::vector<Finding>& fs, std::string_view dim) {
  for (const Finding& f : fs)
    if (f.dimension == dim) return &f;
  return nullptr;
}

reader::DocumentProfile profile_of(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  return reader::build_document_profile(doc);
}

// The own w:ind and w:spacing of the body paragraph whose text starts with `start`.
std::string own_attr(const std::string& docx, std::string_view start, const char* child, const char* attr) {
  // Reads direct formatting only: a value that comes from a style gives "-", as does a missing
  // w:pPr, child or attribute. "0" thus means that a zero was written, and "-" that nothing was.
  // Only the first paragraph with that opening is looked at; if there is none, the test fails and
  // the result is empty.
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  for (const ooxml::Paragraph& para : doc.paragraphs()) {
    if (!para.text().starts_with(start)) continue;
    xmlNode* ppr = ooxml::xml::first_child(para.element(), "w:pPr");
    xmlNode* el = ppr ? ooxml::xml::first_child(ppr, child) : nullptr;
    return el ? ooxml::xml::attr(el, attr).value_or("-") : "-";
  }
  ADD_FAILURE() << "no paragraph " << start;
  return "";
}

// Keeps document order and the exact text, so two papers can be compared as wholes and a stray
// mark in front of a paragraph makes a search for its text fail.
std::vector<std::string> body_texts(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  std::vector<std::string> out;
  for (const ooxml::Paragraph& para : doc.paragraphs()) out.push_back(para.text());
  return out;
}

TEST(TypedReferenceLists, NumbersDrawnByWordCountAndNoneIsTyped) {
  for (const char* level_text : {"[%1]", "%1.", "%1)"}) {
    SCOPED_TRACE(level_text);
    const Outcome o = fix_paper("ieee-listed", ieee_listed(level_text), "IEEE-Conference");
    // The paper must pass before the fix as well. A pass only afterwards would mean that the drawn
    // numbers were not counted and something had been typed to make up for them.
    for (const auto* fs : {&o.before, &o.after}) {
      const Finding* ref = find(*fs, "reference");
      ASSERT_NE(ref, nullptr);
      EXPECT_EQ(ref->severity, Severity::Pass) << ref->message << ": " << ref->actual;
    }
    // No "[1] " typed in front of a number Word already draws.
    const std::vector<std::string> texts = body_texts(o.out);
    // The search is for the whole paragraph, so an entry with a typed mark in front would not be
    // found.
    for (const std::string& e : IEEE_ENTRIES)
      EXPECT_NE(std::find(texts.begin(), texts.end(), e), texts.end());
  }
  // A target that names IEEE without a numbering flag judges the list by the [n] rule: drawn numbers count.
  targets::TargetProfile unflagged = targets::target_from_spec("IEEE-Conference");
  unflagged.reference_numbered.reset();
  const std::string in = testing::test_temp_dir().file("typed-ieee-unflagged.docx");
  ieee_listed("[%1]").write(in);
  const Finding* ref = find(checker::run_check(in, unflagged).findings, "reference");
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->severity, Severity::Pass) << ref->message;
  EXPECT_NE(ref->message.find("3/3 entries"), std::string::npos) << ref->message;
  // Asked to number the list, the reference step types no number in front of a drawn one.
  auto pkg = ooxml::Package::open(in);
  ooxml::Document doc(*pkg);
  // Calls the step directly, with only the numbering switch on, so that no earlier decision in the
  // driver can hide what it does with drawn numbers.
  const ReferenceFormatResult r =
      apply_reference_format(doc, targets::target_from_spec("IEEE-Conference"),
                             reader::reference_paragraph_indices(doc), ReferenceFixSwitches{.number = true});
  EXPECT_EQ(r.numbering_added, 0);
  EXPECT_EQ(r.numbering_normalized, 0);
  // The rule itself: a drawn number counts as numbered.
  EXPECT_EQ(checker::chk_numbered_ref({"Z. Adams, x.", "L. Baker, y."}, "IEEE", {true, true}).severity,
            Severity::Pass);
  EXPECT_EQ(checker::chk_numbered_ref({"Z. Adams, x.", "L. Baker, y."}, "IEEE", {false, false}).severity,
            Severity::Warn);
}

TEST(TypedReferenceLists, AnEntryOverSeveralParagraphsIsOneEntryAndHangsAsOne) {
  for (int lines : {2, 3}) {
    SCOPED_TRACE(lines);
    const Outcome o = fix_paper("apa-multi", apa_multi_paragraph(lines), "APA-Student");
    for (const std::string& f : {o.in, o.out}) {
      const reader::DocumentProfile prof = profile_of(f);
      // Three entries, though the list holds six paragraphs in the first round and nine in the
      // second.
      ASSERT_EQ(prof.reference_entries.size(), 3u);
      EXPECT_EQ(prof.reference_entries[1].substr(0, 12), "Birch, R., &");
      // The later paragraph's words are part of the entry's text and are not dropped.
      EXPECT_NE(prof.reference_entries[1].find("Journal of Tests"), std::string::npos);
    }
    for (const auto* fs : {&o.before, &o.after}) {
      // This depends on the joining: if each paragraph counted, "North Press" would stand between
      // Alder and Birch, and the list would look unsorted.
      const Finding* sort = find(*fs, "reference_sort");
      ASSERT_NE(sort, nullptr);
      EXPECT_EQ(sort->severity, Severity::Pass) << sort->actual;
    }
    const Finding* hang = find(o.after, "reference_hanging_indent");
    ASSERT_NE(hang, nullptr);
    EXPECT_EQ(hang->severity, Severity::Pass) << hang->actual;
    // The first paragraph hangs; the ones that continue it start at its indent.
    EXPECT_EQ(own_attr(o.out, "Birch", "w:ind", "w:hanging"), "720");
    // The continuation starts at 720 twips, where the wrapped lines of the hanging first paragraph
    // start, and has no hanging value of its own; with one, its first line would move back out to
    // the margin.
    EXPECT_EQ(own_attr(o.out, "Journal of Tests", "w:ind", "w:left"), "720");
    EXPECT_EQ(own_attr(o.out, "Journal of Tests", "w:ind", "w:hanging"), "-");
    if (lines == 3) {
      EXPECT_EQ(own_attr(o.out, "Retrieved from", "w:ind", "w:left"), "720");
    }
  }
}

TEST(TypedReferenceLists, EntriesTakeTheBodySpacingWithoutGaps) {
  for (bool automatic : {false, true}) {
    SCOPED_TRACE(automatic);
    const Outcome o = fix_paper("apa-spaced", apa_spaced(automatic), "APA-Student");
    for (const char* e : APA_FIRST) {
      // A written zero is needed here: with the value merely absent, the 9 pt of the Bibliography
      // style would still apply.
      EXPECT_EQ(own_attr(o.out, e, "w:spacing", "w:after"), "0") << e;
      // 0 pt before, in effect already where the entry sets none, is left unwritten.
      const std::string before = own_attr(o.out, e, "w:spacing", "w:before");
      EXPECT_TRUE(before == "0" || before == "-") << e << ": " << before;
      if (automatic) {
        // Word ignores w:after while automatic spacing is on, so a zero there closes the gap only
        // if the flag is switched off too.
        EXPECT_EQ(own_attr(o.out, e, "w:spacing", "w:afterAutospacing"), "0") << e;
      }
    }
    const reader::DocumentProfile prof = profile_of(o.out);
    EXPECT_EQ(prof.reference_space_after_pt, 0.0);
  }
}

TEST(TypedReferenceLists, OrderIsJudgedAsAReaderSorts) {
  EXPECT_TRUE(checker::is_sorted_alphabetically(MLA_SORTED));
  // The typed "1. " is left out of the comparison, so Brown stands before an A name and the order
  // is wrong. With the number counted, the digit would sort first and hide that.
  EXPECT_TRUE(checker::is_sorted_alphabetically({"1. Brown", "\xC3\x81ngel, M.", "Curie"}) == false);
  // The accented capital sorts as A and "(2) Curie" as Curie, which gives A, B, C.
  EXPECT_TRUE(checker::is_sorted_alphabetically({"\xC3\x81ngel, M.", "Brown", "(2) Curie"}));
  // The opening quotation mark does not count, so this compares Z with A.
  EXPECT_FALSE(checker::is_sorted_alphabetically({"Zola, E.",
                                                  "\xE2\x80\x9C"
                                                  "Apples.\xE2\x80\x9D"}));
  const Outcome o = fix_paper("mla-sorted", mla_list(MLA_SORTED), "MLA");
  for (const auto* fs : {&o.before, &o.after}) {
    const Finding* sort = find(*fs, "reference_sort");
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort->severity, Severity::Pass) << sort->actual;
  }
  // The entries that open with a quotation mark, a lower-case particle or an accented letter each
  // count as an entry and are not joined to the one above.
  EXPECT_EQ(profile_of(o.in).reference_entries.size(), MLA_SORTED.size());
}

TEST(TypedReferenceLists, AWorksCitedTypedLineByLineIsFoundAndCountedByEntry) {
  const Outcome o = fix_paper("mla-wrapped", mla_wrapped(), "MLA");
  for (const std::string& f : {o.in, o.out}) {
    const reader::DocumentProfile prof = profile_of(f);
    // Eight paragraphs make four entries, in the paper as typed and in the fixed copy alike.
    ASSERT_EQ(prof.reference_entries.size(), WRAPPED.size()) << f;
    EXPECT_EQ(prof.reference_entries[0].substr(0, 7), "Abbott,");
  }
  const Finding* ref = find(o.before, "reference");
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->severity, Severity::Pass) << ref->message;
  EXPECT_EQ(own_attr(o.out, "Baldwin", "w:ind", "w:hanging"), "720");
  // The typed tab stays in the text, since the fix must not change the words; only the paragraph's
  // indent is set.
  EXPECT_EQ(own_attr(o.out, "\tPress, 1963.", "w:ind", "w:left"), "720");
  EXPECT_EQ(own_attr(o.out, "\tPress, 1963.", "w:ind", "w:hanging"), "-");
}

TEST(TypedReferenceLists, LinksInEntriesTakeTheEntryFontAndSize) {
  const Outcome o = fix_paper("mla-links", linked_entries(), "MLA");
  auto pkg = ooxml::Package::open(o.out);
  ooxml::Document doc(*pkg);
  int links = 0;
  for (const ooxml::Paragraph& para : doc.paragraphs()) {
    for (const ooxml::Run& r : para.text_runs()) {
      // Only the two URL links match. The link with Chinese words is checked further down, where
      // the expected fonts differ by slot.
      if (!r.text().starts_with("https://")) continue;
      ++links;
      const ooxml::RunProperties rp = r.properties();
      EXPECT_EQ(rp.font_attr("ascii"), "Times New Roman") << r.text();
      // Asserted first because the next line dereferences the optional size.
      ASSERT_TRUE(rp.size()) << r.text();
      EXPECT_EQ(rp.size()->pt(), 12.0) << r.text();
      EXPECT_EQ(rp.style_id(), "Hyperlink");  // colour and underline stay with the style
    }
  }
  // Guards the loop: if the links were lost or their text split, no run would match and the checks
  // above would pass unused. It also shows that text_runs() reaches the run inside w:hyperlink.
  EXPECT_EQ(links, 2);
  // The Chinese link takes the Latin face in its Latin slots only: its East Asian slot never gets a face
  // without Chinese glyphs.
  bool chinese_link = false;
  for (const ooxml::Paragraph& para : doc.paragraphs()) {
    for (const ooxml::Run& r : para.text_runs()) {
      if (r.text() != "数据分析师官网") continue;
      chinese_link = true;
      const ooxml::RunProperties rp = r.properties();
      EXPECT_EQ(rp.font_attr("ascii"), "Times New Roman");
      // Neither the entry's face nor the link's old one may be written to this slot; the test
      // accepts any other value, or none.
      EXPECT_NE(rp.font_attr("eastAsia"), "Times New Roman");
      EXPECT_NE(rp.font_attr("eastAsia"), "Arial");
    }
  }
  // As with the count of links above, this makes sure that the run was found and its fonts were
  // compared.
  EXPECT_TRUE(chinese_link);
}

TEST(TypedReferenceLists, ABulletReferencesIsNoReferenceHeading) {
  const Outcome o = fix_paper("bullet-references", bullet_references(), "APA-Student");
  // Checked on the paper as typed, so the reader itself must turn the bullet down, before any fix.
  EXPECT_TRUE(profile_of(o.in).reference_entries.empty());
  EXPECT_EQ(own_attr(o.out, "References.", "w:pageBreakBefore", "w:val"), "-");
  auto pkg = ooxml::Package::open(o.out);
  ooxml::Document doc(*pkg);
  // Had the bullet been taken for a heading, the four paragraphs after it would be formatted as
  // entries. A hanging indent on any body paragraph is the sign of that.
  for (const ooxml::Paragraph& para : doc.paragraphs()) {
    if (!para.text().starts_with("This paragraph")) continue;
    xmlNode* ppr = ooxml::xml::first_child(para.element(), "w:pPr");
    xmlNode* ind = ppr ? ooxml::xml::first_child(ppr, "w:ind") : nullptr;
    EXPECT_FALSE(ind && ooxml::xml::attr(ind, "w:hanging")) << para.text();
  }
}

TEST(TypedReferenceLists, NumbersTheTextCitesStayAndTheCheckSaysSo) {
  const Outcome o = fix_paper("thesis-cited", cited_by_number(true), "APA-Student");
  // The profile of the original carries the decision to keep the numbers; the sister test below
  // expects false for the same list without citations.
  EXPECT_TRUE(profile_of(o.in).reference_cited_by_number);
  for (const auto* fs : {&o.before, &o.after}) {
    const Finding* ref = find(*fs, "reference");
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->message, "Reference entries carry list numbers");
    EXPECT_NE(ref->actual.find("cites them by number"), std::string::npos) << ref->actual;
    // The finding is reported but offers no fix, since taking the numbers out would leave
    // citations such as [2][6] pointing at nothing.
    EXPECT_FALSE(ref->fix.has_value());
  }
  // Stricter than the comparison in fix_paper, which leaves reference numbers out: here the marks
  // themselves must survive in every paragraph.
  EXPECT_EQ(body_texts(o.out), body_texts(o.in));
  // The copy must not claim a removal that did not happen.
  for (const testing::CommentSeen& c : testing::comments_in(o.out))
    EXPECT_EQ(c.text.find("leading numbers"), std::string::npos) << c.text;
}

TEST(TypedReferenceLists, NumbersTakenOutAreSaidInTheCopyComments) {
  const Outcome o = fix_paper("thesis-uncited", cited_by_number(false), "APA-Student");
  EXPECT_FALSE(profile_of(o.in).reference_cited_by_number);
  const std::vector<std::string> texts = body_texts(o.out);
  // The first entry without its "[1] " and otherwise unchanged.
  EXPECT_NE(
      std::find(texts.begin(), texts.end(), "Adams, J. (2010). A study of rivers, part 1. North Press."),
      texts.end());
  // The two notes may stand in different comments and in any order, so the loop collects a flag
  // for each and the tests follow after it.
  bool summary = false, list_comment = false;
  for (const testing::CommentSeen& c : testing::comments_in(o.out)) {
    summary |= c.text.find("Apart from 6 leading reference number(s) removed, no body text content") !=
               std::string::npos;
    list_comment |= c.text.find("6 leading numbers removed") != std::string::npos;
  }
  EXPECT_TRUE(summary);
  EXPECT_TRUE(list_comment);
}

// A student paper whose Heading 1 style is neither bold nor centred: the heading formatter makes its Level 1
// headings bold and centred, and "References" in the same style must not stay behind.
TEST(TypedReferenceLists, AReferenceHeadingInAPlainHeadingStyleIsFormattedAsAsked) {
  // The style has the name and outline level of a heading but sets neither bold nor centring, so
  // the reader knows it as a heading while its look is wrong for the target.
  const std::string plain_h1 =
      testing::style("paragraph", "PlainHeading1", "heading 1",
                     "<w:basedOn w:val=\"Normal\"/><w:qFormat/><w:pPr><w:outlineLvl "
                     "w:val=\"0\"/></w:pPr><w:rPr><w:color w:val=\"2F5496\"/></w:rPr>");
  std::string b = p("Rivers and Memory", "<w:jc w:val=\"center\"/>", "<w:b/>") +
                  p("Introduction", "<w:pStyle w:val=\"PlainHeading1\"/>") + body(3) +
                  p("References", "<w:pStyle w:val=\"PlainHeading1\"/>");
  // The entries have the half-inch hanging indent already, which leaves the heading as the point
  // of the test.
  for (const char* e : APA_FIRST) b += p(e, "<w:ind w:left=\"720\" w:hanging=\"720\"/>");
  DocxBuilder paper;
  paper.styles(testing::basic_styles() + plain_h1).body(b);
  const Outcome o = fix_paper("apa-plain-heading", paper, "APA-Student");
  const Finding* before = find(o.before, "reference_heading");
  ASSERT_NE(before, nullptr);
  // The failure before the fix matters: without it, the pass afterwards would not show that the
  // fix did anything.
  EXPECT_EQ(before->severity, Severity::Fail) << before->actual;
  const Finding* after = find(o.after, "reference_heading");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->severity, Severity::Pass) << after->actual;
  // The centring is written on the paragraph itself, as this helper does not see what a style
  // sets.
  EXPECT_EQ(own_attr(o.out, "References", "w:jc", "w:val"), "center");
}

// Every change of the reference step has its line in the change list the fix command prints.
TEST(TypedReferenceLists, TheChangeListNamesSpacingLinksAndNumbers) {
  // Gives the printed change lines for a paper as one string, so a test can search it and show all
  // of it on failure. The lines are worked out from the input and its check; no fixed copy is
  // named.
  auto lines_of = [](const std::string& name, const DocxBuilder& paper, const std::string& spec) {
    const std::string in = testing::test_temp_dir().file("typed-lines-" + name + ".docx");
    paper.write(in);
    const targets::TargetProfile t = targets::target_from_spec(spec);
    std::string all;
    for (const std::string& l : fix_change_lines(in, t, checker::run_check(in, t))) all += l + "\n";
    return all;
  };
  const std::string spaced = lines_of("spaced", apa_spaced(false), "APA-Student");
  EXPECT_NE(spaced.find("Reference entry space after: 9.0pt \u2192 0.0pt"), std::string::npos) << spaced;
  const std::string links = lines_of("links", linked_entries(), "MLA");
  // All three entries count: the w:hyperlink, the run with only the link style, and the link with
  // Chinese words.
  EXPECT_NE(links.find("links in 3 entries take the entry's font and size"), std::string::npos) << links;
  // Links that show the entry's face and size already: the slots a Latin URL does not print are no change.
  const std::string matching = lines_of("links-matching", linked_entries(TNR), "MLA");
  EXPECT_EQ(matching.find("links in"), std::string::npos) << matching;
  // Cited numbers stay, so a line about their removal would promise a change the fix does not
  // make.
  const std::string cited = lines_of("cited", cited_by_number(true), "APA-Student");
  EXPECT_EQ(cited.find("leading list number"), std::string::npos) << cited;
  const std::string uncited = lines_of("uncited", cited_by_number(false), "APA-Student");
  EXPECT_NE(uncited.find("remove the leading list number from 6 entries"), std::string::npos) << uncited;
}

TEST(TypedReferenceLists, ContinuationLinesAreToldFromEntries) {
  // Fourteen paragraphs, indexed from 0 in the order written. The marks "[9]" and "[10]" are
  // followed by a tab.
  const std::string body_xml =
      p("Alder, T. (2020). Parsing references.") + p("North Press.", "<w:ind w:left=\"720\"/>") +
      p("de Souza, M. (2019). Rivers of the south.") + p("Retrieved from: https://example.org") +
      p("Evans, P. (2018). A study of banks and") + p("bridges. Field Press.") +
      p("\xC3\x81ngel, M. (2017). Water.") + p("World Health Organization. (2016). Report.") +
      // An entry typed over three lines, the last opening with its date: one entry.
      p("[9]\tFleming T, Cheek C, Merry S. Serious games for the treatment or prevention of ") +
      p("depression: a systematic review. Revista de Psicologia Clinica") +
      p("(2014) 19(3):227-2.10.5944/rppc.vol.19.num.3.2014.13904") +
      p("[10]\tDeterding S, Dixon D. From game design elements to gamefulness (2011).") +
      p("Harris, K. Water.") + p("(2012). A report without its author.");
  DocxBuilder b;
  b.styles(testing::basic_styles()).body(body_xml);
  const std::string f = testing::test_temp_dir().file("typed-continuations.docx");
  b.write(f);
  auto pkg = ooxml::Package::open(f);
  ooxml::Document doc(*pkg);
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  // One index for each paragraph above; a paragraph added there needs an index here and a flag
  // below.
  const std::vector<std::size_t> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  // True marks a paragraph that continues the one before it: 1, 3, 5, 9 and 10. Paragraphs 10 and
  // 13 both open with a year in parentheses, yet only 10 continues: it follows a line that breaks
  // off without a full stop, while 13 follows the finished "Harris, K. Water."
  EXPECT_EQ(reader::entry_continuations(doc.styles(), paras, all),
            (std::vector<bool>{false, true, false, true, false, true, false, false, false, true, true, false,
                               false, false}));
}

// What stands among the entries of a list and is no entry: the template's guidance, its red notice, a note,
// a remark in parentheses, a placeholder, and the line that continues an entry.
const std::string GUIDANCE =
    "The template will number citations consecutively within brackets [1]. The sentence punctuation follows "
    "the bracket [2]. Refer simply to the reference number, as in [3].";
const std::string RED_NOTICE =
    "IEEE conference templates contain guidance text for composing and formatting conference papers. Please "
    "ensure that all template text is removed from your conference paper prior to submission.";
// The order matters to the builder below: item 1 goes right under the third entry, which it
// continues, and the last item is the notice, which gets its own formatting.
const std::vector<std::string> NOT_ENTRIES = {
    GUIDANCE,
    "pp. 1-8, 2021.",  // continues the entry above it
    "\xE6\xB3\xA8\xEF\xBC\x9A\xE4\xBB\xA5\xE4\xB8\x8A\xE4\xB8\xBA\xE7\xA4\xBA\xE4\xBE\x8B "
    "2020\xE3\x80\x82",  // 注：以上为示例 2020。
    // （以上，如果需要两行的，2015）
    "\xEF\xBC\x88\xE4\xBB\xA5\xE4\xB8\x8A\xEF\xBC\x8C\xE5\xA6\x82\xE6\x9E\x9C\xE9\x9C\x80\xE8\xA6\x81\xE4"
    "\xB8"
    "\xA4\xE8\xA1\x8C\xE7\x9A\x84\xEF\xBC\x8C"
    "2015\xEF\xBC\x89",
    "\xE2\x80\xA6\xE2\x80\xA6",
    RED_NOTICE,
};

// An IEEE paper whose list holds, around three entries typed without numbers, each kind of paragraph that
// is no entry.
DocxBuilder ieee_list_with_notes() {
  // The guidance comes straight after the heading, where the first entry would be expected. The
  // third entry breaks off at a comma, and its pages and year follow as a paragraph of their own.
  std::string b = p("Rivers and Memory", "<w:jc w:val=\"center\"/>", "<w:b/><w:sz w:val=\"48\"/>") +
                  testing::heading(1, "Introduction") + body(3) + testing::heading(1, "References") +
                  p(GUIDANCE) + p(IEEE_ENTRIES[0]) + p(IEEE_ENTRIES[1]) +
                  p("C. Chen and D. Diaz, \"Banks of a city,\" in Proc. Urban Conf.,") + p(NOT_ENTRIES[1]);
  // Runs over items 2 to 4: the first two are placed above, and the `i + 1` bound leaves the last
  // for the next line.
  for (std::size_t i = 2; i + 1 < NOT_ENTRIES.size(); ++i) b += p(NOT_ENTRIES[i]);
  b += p(RED_NOTICE, "<w:jc w:val=\"center\"/>", "<w:b/><w:color w:val=\"FF0000\"/>");
  DocxBuilder out;
  out.styles(testing::basic_styles()).body(b);
  return out;
}

TEST(TypedReferenceLists, OnlyEntriesGetATypedNumber) {
  // Filled in by hand and not from a spec, so every other field stays at its default and no named
  // style's rules can lead to the numbering.
  targets::TargetProfile form;  // a form that asks for numbered entries and nothing else of the list
  form.reference_style = "GB/T 7714";
  form.reference_numbered = true;
  struct Case {
    std::string name;
    targets::TargetProfile target;
    bool numbered;
  } cases[] = {
      {"IEEE-Conference", targets::target_from_spec("IEEE-Conference"), true},
      {"IEEE-Journal", targets::target_from_spec("IEEE-Journal"), true},
      {"APA-Student", targets::target_from_spec("APA-Student"), false},
      {"MLA", targets::target_from_spec("MLA"), false},
      {"form", form, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = fix_paper("notes-" + c.name, ieee_list_with_notes(), c.target);
    const std::vector<std::string> texts = body_texts(o.out);
    auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    const std::vector<std::string> entries = {
        IEEE_ENTRIES[0], IEEE_ENTRIES[1], "C. Chen and D. Diaz, \"Banks of a city,\" in Proc. Urban Conf.,"};
    for (std::size_t k = 0; k < entries.size(); ++k) {
      // The numbers follow the entries alone: the guidance above them uses none, so the first
      // entry gets [1] and not [2].
      const std::string mark = c.numbered ? "[" + std::to_string(k + 1) + "] " : "";
      EXPECT_TRUE(has(mark + entries[k])) << entries[k];
    }
    // Whole paragraphs are compared, so a mark typed in front of a note, or words removed from it,
    // would make this fail. It holds for the targets without numbers as well.
    for (const std::string& t : NOT_ENTRIES) EXPECT_TRUE(has(t)) << t;
    // The summary may lack this key, so a missing value is read as 0, the count expected for APA
    // and MLA.
    const core::Value* added = o.summary.find(core::Value("reference_numbering_added"));
    EXPECT_EQ(added != nullptr ? added->as_int() : 0, c.numbered ? 3 : 0);
    // The change list says what the fix did.
    const std::vector<std::string> changes = preview_fix(o.in, c.target);
    const bool says_three = std::any_of(changes.begin(), changes.end(), [](const std::string& l) {
      return l.find("to 3 unnumbered entries") != std::string::npos;
    });
    // The preview must agree in both directions: it names the three entries where the fix numbers
    // them and says nothing of it where the fix does not.
    EXPECT_EQ(says_three, c.numbered);
  }
}

// An annotated list whose sources are typed "1. Source (year)" with the entries under them and, under one,
// numbered sub-headings: a sub-heading's "4.1" is its own number, never an entry's, and takes no "[n]".
TEST(TypedReferenceLists, ASubHeadingNumberInAListIsNoEntry) {
  const std::string list = p("1. Alder (2020) \xE2\x80\x94 Parsing") +
                           p("Alder, T. (2020). Parsing references.") +
                           p("2. Baker (2019) \xE2\x80\x94 Rivers") + p("Baker, L. (2019). The long river.") +
                           p("2.1 Affect, Emotion, and Connotation") + p("Volume II, Chapter 22: Lexicons") +
                           p("2.2 Part-of-Speech and Structure") + p("3. Chen (2018) \xE2\x80\x94 Banks") +
                           p("Chen, C. (2018). Banks of a city.") + p("3.1 Banks and Bridges");
  DocxBuilder b;
  b.styles(testing::basic_styles())
      .body(testing::heading(1, "Introduction") + body(2) + testing::heading(1, "References") + list);
  // The first two targets number their entries and the other two do not, so a sub-heading could be
  // harmed either way, by a mark put before it or by the loss of its own number.
  for (const char* spec : {"IEEE-Conference", "IEEE-Journal", "APA-Student", "MLA"}) {
    SCOPED_TRACE(spec);
    const Outcome o = fix_paper(std::string("subheads-") + spec, b, spec);
    const std::vector<std::string> texts = body_texts(o.out);
    // The exact text rules out both: neither "[4] 2.1 Affect..." nor the title without its "2.1"
    // would match.
    for (const char* t : {"2.1 Affect, Emotion, and Connotation", "2.2 Part-of-Speech and Structure",
                          "3.1 Banks and Bridges"})
      EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
  }
}

TEST(TypedReferenceLists, OnlyEntriesGetATypedNumberInPrint) {
  // The printed text comes from LibreOffice; where that is not installed the test is skipped, not
  // failed.
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  const Outcome o = fix_paper("notes-printed", ieee_list_with_notes(), "IEEE-Conference");
  const testing::TempDir dir;
  const std::string before = testing::printed_text(o.in, dir.path().string());
  const std::string after = testing::printed_text(o.out, dir.path().string());
  // An empty result would make every count before the fix 0 and the comparison below meaningless,
  // so the test stops here.
  ASSERT_FALSE(before.empty());
  auto count = [](const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one character after each hit and ends at npos, so a label that occurs
    // several times is counted each time.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  // The guidance cites [1] to [3] once each; the copy adds one number to each of the three entries only.
  for (const char* label : {"[1]", "[2]", "[3]"})
    EXPECT_EQ(count(after, label), count(before, label) + 1) << label;
  // The guidance cites no further than [3] and there are three entries, so a single "[4]" would
  // mean that something other than an entry was numbered.
  EXPECT_EQ(count(after, "[4]"), 0);
}

}  // namespace
}  // namespace tess::engine::fixer
