// The reference step on whole documents: a check of the copy it writes passes the reference dimensions it
// acted on, and the words outside the number marks are the words of the original.
#include <gtest/gtest.h>

#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/decide/finding_gates.hpp"
#include "engine/fixer/decide/references.hpp"
#include "engine/fixer/formatters/reference_list.hpp"
#include "engine/fixer/formatters/reference_numbering.hpp"
#include "engine/fixer_refs/refs_fixture.hpp"
#include "engine/reader/blocks/references.hpp"
#include "engine/targets/specs.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "support/tools.hpp"

namespace tess::engine::fixer {

using checker::Finding;
using checker::run_check;
using checker::Severity;
using reader::reference_paragraph_indices;
using targets::resolve_spec;
using targets::StyleSpec;
using targets::target_from_spec;
using targets::TargetProfile;
namespace {

// A1 and A3 convert as books and A2 as a journal article. A2 also contains an ampersand, which has
// to be escaped wherever it is placed into raw XML.
const char* A1 = "Alder, T. (2020). Parsing references. North Press.";
const char* A2 =
    "Birch, R., & Cedar, F. (2019). Deep parsing of entries. Journal of Tests, 12(3), 45\u201367.";
const char* A3 = "Dunn, E. (2018). A third entry. Field Press.";

// Builds the body of a small paper. Three paragraphs come before the entries, the last of them the
// References heading, so the first entry is body paragraph 3; the tests below index texts_after
// from there.
std::string paper(const std::vector<std::string>& entries, std::string_view heading_ppr = "",
                  std::string_view entry_ppr = "", std::string_view entry_rpr = "") {
  std::string body = testing::p("Introduction", "<w:pStyle w:val=\"Heading1\"/>") +
                     testing::p("Body text of the paper, cited as (Alder, 2020).") +
                     testing::p("References", heading_ppr);
  for (const auto& e : entries) {
    // An entry that starts with "<" is inserted as finished XML and ignores entry_ppr and
    // entry_rpr; anything else is wrapped as plain text. The empty test comes first because
    // front() must not be called on an empty string.
    if (!e.empty() && e.front() == '<')
      body += e;
    else
      body += testing::p(e, entry_ppr, entry_rpr);
  }
  return body;
}

// Everything the tests compare from one run: the findings and texts on both sides of the step and
// the counts the step reports.
struct Outcome {
  ReferenceFormatResult result;
  std::vector<Finding> before, after;
  std::vector<std::string> texts_before, texts_after;  // body paragraph texts
  std::string out_path;                                // the fixed copy
};

// Returns the first finding of a dimension, or null when there is none, so callers test the
// pointer before using it. It points into the vector passed in and is valid only as long as that
// vector is.
const Finding* find(const std::vector<Finding>& fs, std::string_view dim) {
  for (const Finding& f : fs)
    if (f.dimension == dim) return &f;
  return nullptr;
}

// The heading is a plain paragraph (a Heading style would answer for its bold and centring).
// Checks the document, runs the reference step as the fix would, saves the copy and checks it again.
Outcome fix_and_recheck(const std::string& body, const TargetProfile& target) {
  testing::DocxBuilder b;
  b.body(body).styles(testing::basic_styles());
  const std::string in = testing::test_temp_dir().file("refs-in.docx");
  const std::string out = testing::test_temp_dir().file("refs-out.docx");
  b.write(in);
  Outcome o;
  // The first check supplies the findings that decide what the step does, so it has to run before
  // the context is built.
  o.before = run_check(in, target).findings;

  auto pkg = ooxml::Package::open(in);
  ooxml::Document doc(*pkg);
  const StyleSpec& spec = resolve_spec(target);
  FixContext ctx(doc, target, spec, o.before);
  // The result is dereferenced at once; the helper relies on it holding a value when real findings
  // are passed.
  ctx.fix_dims = *fix_dimensions(&o.before);
  ctx.ref_reported = reference_problems_reported(&o.before);
  // Located first: locating splits entries glued by soft breaks.
  std::vector<std::size_t> entries = reference_paragraph_indices(doc);
  // The paragraphs are read after the entries were located, so that the indices and the paragraph
  // list describe the same, already split document.
  ctx.set_ref_entries(std::move(entries), doc.paragraphs());
  // Taken after the split and before the step. Both text lists then have the same length, and
  // expect_same_words can compare them index by index.
  o.texts_before = test::texts(doc.paragraphs());
  step_references(ctx);
  // An ASSERT would not compile in a function that returns a value, so a missing result is
  // recorded as a failure and a default one is used to carry on.
  EXPECT_TRUE(ctx.ref_info.has_value());
  o.result = ctx.ref_info.value_or(ReferenceFormatResult{});
  o.texts_after = test::texts(doc.paragraphs());
  // The copy must be on disk before the second check, which opens it by path.
  pkg->save(out);
  o.out_path = out;
  o.after = run_check(out, target).findings;
  return o;
}

// The text once the leading number mark and the white space around it are gone.
std::string words(const std::string& text) {
  // For "[3] Dunn" and "Dunn" the result is the same, so a mark that was added, changed or removed
  // does not count as a changed word.
  if (auto m = NUM_MARKER_ANY_RE().match(text)) return text.substr(m->end());
  return std::string(core::py_strip(text));
}

void expect_same_words(const Outcome& o) {
  // Unequal lengths end the comparison here, since the loop uses one index for both lists.
  ASSERT_EQ(o.texts_before.size(), o.texts_after.size());
  for (std::size_t i = 0; i < o.texts_before.size(); ++i)
    EXPECT_EQ(words(o.texts_after[i]), words(o.texts_before[i])) << i;
}

TEST(ReferenceFixCheck, ApaEntriesGetHangingIndentDoubleSpacingAndFont) {
  TargetProfile t = target_from_spec("APA-Student");
  t.reference_font_family = "Times New Roman";
  t.reference_size_pt = 12.0;
  t.reference_space_before_pt = 0.0;
  t.reference_space_after_pt = 0.0;
  t.resolution.set("reference_font_family", "user");
  t.resolution.set("reference_size_pt", "user");
  t.resolution.set("reference_space_before_pt", "user");
  t.resolution.set("reference_space_after_pt", "user");
  // The entries start with 6 pt before (120 twentieths), 12 pt after, single spacing (240 / 240)
  // and 11 pt Arial. All of these differ from the target, and the left aligned heading differs as
  // well.
  const Outcome o =
      fix_and_recheck(paper({A1, A2, A3}, "<w:jc w:val=\"left\"/>",
                            "<w:spacing w:before=\"120\" w:after=\"240\" w:line=\"240\"/>",
                            "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/><w:sz w:val=\"22\"/>"),
                      t);
  for (const char* dim : {"reference_hanging_indent", "reference_spacing", "reference_font", "reference_size",
                          "reference_space_before", "reference_space_after", "reference_heading"}) {
    const Finding* before = find(o.before, dim);
    ASSERT_NE(before, nullptr) << dim;
    // Each dimension must exist and not pass beforehand; otherwise a pass afterwards would prove
    // nothing about the step.
    EXPECT_NE(before->severity, Severity::Pass) << dim;
    const Finding* after = find(o.after, dim);
    ASSERT_NE(after, nullptr) << dim;
    EXPECT_EQ(after->severity, Severity::Pass) << dim << ": " << after->actual;
  }
  EXPECT_TRUE(o.result.hanging_applied);
  EXPECT_EQ(o.result.entry_reformatted, 3);
  EXPECT_EQ(o.result.entry_spacing_applied, 3);
  // Bold and centring belong to the one heading, so this counts the paragraph and not the
  // properties.
  EXPECT_EQ(o.result.heading_formatted, 1);
  EXPECT_EQ(o.texts_after, o.texts_before);  // APA: not a character changed
}

TEST(ReferenceFixCheck, IeeeListIsNumberedNormalisedAndRewritten) {
  TargetProfile t = target_from_spec("IEEE-Conference");
  t.reference_rewrite = true;
  // The only mark in the list is a "2." on the first entry, so the expected "[1]" shows that
  // numbers follow the position and not the old mark.
  const Outcome o = fix_and_recheck(paper({std::string("2. ") + A1, A2, A3}), t);
  // All three convert, which means the rewrite runs before the numbering and reads past the mark
  // of the first entry.
  EXPECT_EQ(o.result.rewritten, 3);
  EXPECT_EQ(o.result.numbering_added, 3);  // the rewrite drops the old mark; all three are numbered afresh
  EXPECT_EQ(o.texts_after[3], "[1] T. Alder, Parsing references. North Press, 2020.");
  EXPECT_EQ(o.texts_after[4],
            "[2] R. Birch and F. Cedar, \"Deep parsing of entries,\" Journal of Tests, vol. 12, no. 3, pp. "
            "45\u201367, 2019.");
  EXPECT_EQ(o.texts_after[5], "[3] E. Dunn, A third entry. Field Press, 2018.");
  const Finding* ref = find(o.after, "reference");
  ASSERT_NE(ref, nullptr);
  // The finding's message and value are printed on failure, as they name the rule that the fixed
  // copy still breaks.
  EXPECT_EQ(ref->severity, Severity::Pass) << ref->message << ": " << ref->actual;
  const Finding* hang = find(o.after, "reference_hanging_indent");
  ASSERT_NE(hang, nullptr);
  EXPECT_EQ(hang->severity, Severity::Pass) << hang->actual;
}

TEST(ReferenceFixCheck, NumberingAddedKeepsEveryWord) {
  TargetProfile t = target_from_spec("IEEE-Conference");  // numbered, no rewrite
  // The third entry keeps its mark in a run of its own, with the text in an italic run behind it,
  // so the mark has to be replaced across a run boundary.
  const Outcome o =
      fix_and_recheck(paper({"1) T. Alder, Parsing references, 2020.", "R. Birch, Entries, 2019.",
                             "<w:p><w:r><w:t xml:space=\"preserve\">(3)</w:t></w:r><w:r><w:rPr><w:i/></w:rPr>"
                             "<w:t xml:space=\"preserve\"> E. Dunn, Third, 2018.</w:t></w:r></w:p>"}),
                      t);
  EXPECT_EQ(o.result.rewritten, 0);
  // "1)" and "(3)" are converted in place and the unmarked entry gets a new number, so the two
  // counts add up to the three entries.
  EXPECT_EQ(o.result.numbering_normalized, 2);
  EXPECT_EQ(o.result.numbering_added, 1);
  EXPECT_EQ(o.texts_after[3], "[1] T. Alder, Parsing references, 2020.");
  EXPECT_EQ(o.texts_after[4], "[2] R. Birch, Entries, 2019.");
  EXPECT_EQ(o.texts_after[5], "[3] E. Dunn, Third, 2018.");
  // The expected strings above cover the entries; this also covers the body text and the heading.
  expect_same_words(o);
  const Finding* ref = find(o.after, "reference");
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->severity, Severity::Pass) << ref->message << ": " << ref->actual;
}

TEST(ReferenceFixCheck, NumbersRemovedForAnUnnumberedStyle) {
  TargetProfile t = target_from_spec("APA-Student");
  // The marks come as bracket, plain and glued bracket. The page break, the centred heading and
  // the 0.5 in hanging indent (720 twips) are already in place.
  const Outcome o = fix_and_recheck(
      paper({std::string("[1] ") + A1, std::string("2. ") + A2, std::string("[3]") + A3},
            "<w:pageBreakBefore/><w:jc w:val=\"center\"/>", "<w:ind w:left=\"720\" w:hanging=\"720\"/>"),
      t);
  EXPECT_EQ(o.result.numbering_stripped, 3);
  // Comparing with the bare constants shows that the white space behind each mark went with it and
  // nothing else did.
  EXPECT_EQ(o.texts_after[3], A1);
  EXPECT_EQ(o.texts_after[4], A2);
  EXPECT_EQ(o.texts_after[5], A3);
  expect_same_words(o);
  const Finding* ref = find(o.after, "reference");
  ASSERT_NE(ref, nullptr);
  // The message is compared and not the severity, so the finding may still report something else
  // about the entries, but not their numbers.
  EXPECT_NE(ref->message, "Reference entries carry list numbers");
}

TEST(ReferenceFixCheck, HeadingGetsItsPageBreakBoldAndCentring) {
  TargetProfile t = target_from_spec("APA-Student");  // new page, bold, centred
  // The entries already have their hanging indent, while the heading is left aligned and has no
  // page break, so this run is about the heading.
  const Outcome o = fix_and_recheck(
      paper({A1, A2}, "<w:jc w:val=\"left\"/>", "<w:ind w:left=\"720\" w:hanging=\"720\"/>"), t);
  // The flag tells that the step acted; the second check below tells that the saved copy reads as
  // starting a new page.
  EXPECT_TRUE(o.result.new_page_applied);
  EXPECT_EQ(o.result.heading_formatted, 1);
  for (const char* dim : {"reference_new_page", "reference_heading"}) {
    const Finding* after = find(o.after, dim);
    ASSERT_NE(after, nullptr) << dim;
    EXPECT_EQ(after->severity, Severity::Pass) << dim << ": " << after->actual;
  }
  // A page break must come as a property of the heading and not as an extra paragraph, because a
  // changed paragraph count fails here.
  expect_same_words(o);
}

TEST(ReferenceFixCheck, EntriesWithSoftLineBreaksAndALinkedEntry) {
  TargetProfile t = target_from_spec("IEEE-Conference");
  // Two entries share one paragraph and one run with a line break between them, a form in which
  // the second entry has no paragraph to number.
  const std::string soft = "<w:p><w:r><w:t>" + std::string(A1) + "</w:t><w:br/><w:t>" +
                           testing::xml_escape(A2) + "</w:t></w:r></w:p>";
  // Here the whole text sits inside the link, so there is no run directly in the paragraph for a
  // number to go into.
  const std::string linked =
      "<w:p><w:hyperlink r:id=\"rIdLink\"><w:r><w:t>" + std::string(A3) + "</w:t></w:r></w:hyperlink></w:p>";
  const Outcome o = fix_and_recheck(paper({soft, linked}), t);
  // The glued entries were split first and numbered one by one; the link got its number in front of it.
  ASSERT_EQ(o.texts_after.size(), 6u);
  // The wording stays APA because this target does not opt in to the rewrite; only the numbers are
  // new.
  EXPECT_EQ(o.texts_after[3], std::string("[1] ") + A1);
  EXPECT_EQ(o.texts_after[4], std::string("[2] ") + A2);
  EXPECT_EQ(o.texts_after[5], std::string("[3] ") + A3);
  expect_same_words(o);
}

TEST(InteropReferenceFix, FixedListReadsBackInPythonDocxAndLibreOffice) {
  TargetProfile t = target_from_spec("IEEE-Conference");
  t.reference_rewrite = true;
  const std::string linked =
      "<w:p><w:hyperlink r:id=\"rIdLink\"><w:r><w:t>" + std::string(A3) + "</w:t></w:r></w:hyperlink></w:p>";
  // The first entry is rewritten while the linked one keeps its APA wording and gets just a
  // number, so both kinds are read back from one file.
  const Outcome o = fix_and_recheck(paper({std::string("1. ") + A1, linked}), t);
  ASSERT_EQ(o.texts_after[3], "[1] T. Alder, Parsing references. North Press, 2020.");
  if (testing::python_docx_available()) {
    // Error output is merged into the result, so a Python failure appears in the message and also
    // breaks the exact comparison below.
    auto r = testing::run_command(
        std::string(testing::SYSTEM_PYTHON) + " -c " +
        testing::shell_quote("import docx,sys\n"
                             "d = docx.Document(sys.argv[1])\n"
                             "p = d.paragraphs[3]\n"
                             "f = p.paragraph_format\n"
                             "print(p.text, f.left_indent.inches, f.first_line_indent.inches)\n"
                             "print(d.paragraphs[4].runs[0].text)\n") +
        " " + testing::shell_quote(o.out_path) + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    // A hanging indent reads as a left indent of 0.25 with a first line of -0.25. The runs of a
    // python-docx paragraph leave out those inside a link, so the first one is the added "[2] ".
    EXPECT_EQ(r.output, "[1] T. Alder, Parsing references. North Press, 2020. 0.25 -0.25\n[2] \n");
  }
  // The skip stands after the python-docx part, so that part still runs on machines without
  // LibreOffice.
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  testing::TempDir dir;
  const std::string d = dir.path().string();
  // The home directory and the LibreOffice profile both lie in the temporary directory, which
  // keeps the conversion apart from the user's settings and from an instance already running.
  auto r = testing::run_command("cd " + testing::shell_quote(d) + " && HOME=" + testing::shell_quote(d) +
                                " soffice -env:UserInstallation=file://" + d +
                                "/profile --headless --convert-to txt:Text --outdir out " +
                                testing::shell_quote(o.out_path) + " 2>&1");
  const std::string txt = testing::read_file(dir.path() / "out" / "refs-out.txt");
  // Success is judged by the converted text and not by the exit status; when the text is empty,
  // the command's output explains why.
  ASSERT_FALSE(txt.empty()) << r.output;
  // The text is searched for and not compared whole, because the export also contains the heading
  // and body paragraphs.
  EXPECT_NE(txt.find("[1] T. Alder, Parsing references. North Press, 2020."), std::string::npos) << txt;
  EXPECT_NE(txt.find(std::string("[2] ") + A3), std::string::npos) << txt;
}

}  // namespace
}  // namespace tess::engine::fixer
