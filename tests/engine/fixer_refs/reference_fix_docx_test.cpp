// The reference list through the whole fix: the summary reports the reference counts, a check of the copy
// passes the reference dimensions the fix acted on, the words stay, and a second fix finds nothing to
// renumber.
#include <gtest/gtest.h>

#include "core/regex.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/decide/references.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer_refs/refs_fixture.hpp"
#include "engine/targets/ai_form.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

using checker::Finding;
using checker::run_check;
using checker::Severity;
using targets::target_from_spec;
using targets::TargetProfile;
namespace {

using core::Value;

const char* A1 = "Alder, T. (2020). Parsing references. North Press.";
const char* A2 =
    "Birch, R., &amp; Cedar, F. (2019). Deep parsing of entries. Journal of Tests, 12(3), 45-67.";
const char* A3 = "Dunn, E. (2018). A third entry. Field Press.";

std::string write_paper(const std::string& name, const std::string& entries_xml) {
  testing::DocxBuilder b;
  b.styles(testing::basic_styles())
      .body(testing::p("Introduction", "<w:pStyle w:val=\"Heading1\"/>") +
            testing::p("Body text of the paper, cited as (Alder, 2020).") + testing::p("References") +
            entries_xml);
  const std::string path = testing::test_temp_dir().file(name);
  b.write(path);
  return path;
}

std::string entry(std::string_view text, std::string_view ppr = "", std::string_view rpr = "") {
  return "<w:p>" + (ppr.empty() ? std::string() : "<w:pPr>" + std::string(ppr) + "</w:pPr>") + "<w:r>" +
         (rpr.empty() ? std::string() : "<w:rPr>" + std::string(rpr) + "</w:rPr>") +
         "<w:t xml:space=\"preserve\">" + std::string(text) + "</w:t></w:r></w:p>";
}

std::vector<std::string> body_texts(const std::string& path) {
  auto pkg = ooxml::Package::open(path);
  ooxml::Document doc(*pkg);
  return test::texts(doc.paragraphs());
}

std::string words(const std::string& text) {
  if (auto m = NUM_MARKER_ANY_RE().match(text)) return text.substr(m->end());
  return text;
}

std::int64_t summary_int(const FixSummary& s, const char* key) {
  const Value* v = s.find(Value(key));
  if (v == nullptr) return -1;
  return v->is_bool() ? (v->as_bool() ? 1 : 0) : v->as_int();
}

const Finding* find(const std::vector<Finding>& fs, std::string_view dim) {
  for (const Finding& f : fs)
    if (f.dimension == dim) return &f;
  return nullptr;
}

TEST(ReferenceFixDocx, IeeeListNumberedAndIndentedThroughTheWholeFix) {
  const std::string in =
      write_paper("ieee-in.docx", entry("1. T. Alder, Parsing references, 2020.") +
                                      entry("R. Birch, Entries, 2019.", "<w:ind w:firstLine=\"360\"/>") +
                                      entry("E. Dunn, Third, 2018."));
  const std::string out = testing::test_temp_dir().file("ieee-out.docx");
  const TargetProfile t = target_from_spec("IEEE-Conference");
  const FixSummary s = fix_docx(in, out, t);
  EXPECT_EQ(summary_int(s, "reference_entry_count"), 3);
  EXPECT_EQ(summary_int(s, "reference_numbering_normalized"), 1);
  EXPECT_EQ(summary_int(s, "reference_numbering_added"), 2);
  EXPECT_EQ(summary_int(s, "reference_numbering_stripped"), 0);

  const auto before = body_texts(in);
  const auto after = body_texts(out);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[3], "[1] T. Alder, Parsing references, 2020.");
  EXPECT_EQ(after[4], "[2] R. Birch, Entries, 2019.");
  EXPECT_EQ(after[5], "[3] E. Dunn, Third, 2018.");
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(words(after[i]), words(before[i])) << i;

  const auto findings = run_check(out, t).findings;
  for (const char* dim : {"reference", "reference_hanging_indent"}) {
    const Finding* f = find(findings, dim);
    ASSERT_NE(f, nullptr) << dim;
    EXPECT_EQ(f->severity, Severity::Pass) << dim << ": " << f->actual;
  }

  // A second fix renumbers nothing.
  const std::string again = testing::test_temp_dir().file("ieee-again.docx");
  const FixSummary s2 = fix_docx(out, again, t);
  // The reference step changes nothing in the copy, so its result is not reported at all.
  EXPECT_EQ(s2.find(core::Value("reference_style")), nullptr);
  EXPECT_EQ(summary_int(s2, "reference_numbering_added"), -1);
  EXPECT_EQ(summary_int(s2, "reference_numbering_normalized"), -1);
}

TEST(ReferenceFixDocx, ApaEntriesAndHeadingThroughTheWholeFix) {
  const std::string ppr = "<w:spacing w:line=\"240\" w:lineRule=\"auto\"/>";
  const std::string in = write_paper("apa-in.docx", entry(std::string("[1] ") + A1, ppr) +
                                                        entry(std::string("2. ") + A2, ppr) + entry(A3, ppr));
  const std::string out = testing::test_temp_dir().file("apa-out.docx");
  const TargetProfile t = target_from_spec("APA-Student");
  const FixSummary s = fix_docx(in, out, t);
  EXPECT_EQ(summary_int(s, "reference_numbering_stripped"), 2);
  EXPECT_EQ(summary_int(s, "reference_new_page_applied"), 1);

  const auto after = body_texts(out);
  EXPECT_EQ(after[3], A1);
  EXPECT_EQ(after[4],
            "Birch, R., & Cedar, F. (2019). Deep parsing of entries. Journal of Tests, 12(3), 45-67.");
  EXPECT_EQ(after[5], A3);

  const auto findings = run_check(out, t).findings;
  for (const char* dim : {"reference_hanging_indent", "reference_spacing", "reference_new_page"}) {
    const Finding* f = find(findings, dim);
    ASSERT_NE(f, nullptr) << dim;
    EXPECT_EQ(f->severity, Severity::Pass) << dim << ": " << f->actual;
  }
  const Finding* ref = find(findings, "reference");
  ASSERT_NE(ref, nullptr);
  EXPECT_NE(ref->message, "Reference entries carry list numbers");
}

// A reference heading in a bold heading style, fixed to MLA: the fix turns its text's bold off and the
// program's note on the list is anchored on the heading. The note's reference mark prints nothing, so the
// check of the copy reads the heading as not bold; before, the mark's run (bold by the style) kept the
// heading flagged "bolded" after every fix.
TEST(ReferenceFixDocx, ABoldStyledHeadingFixedToMlaReadsNotBoldDespiteTheNoteOnIt) {
  testing::DocxBuilder b;
  b.styles(testing::basic_styles())
      .body(testing::p("Introduction", "<w:pStyle w:val=\"Heading1\"/>") +
            testing::p("Body text of the paper, cited as (Alder, 2020).") +
            testing::p("References", "<w:pStyle w:val=\"Heading2\"/>") +
            entry("Alder, T. Parsing References. North Press, 2020.") +
            entry("Birch, R. Deep Parsing of Entries. Field Press, 2019.") +
            entry("Dunn, E. A Third Entry. Field Press, 2018."));
  const std::string in = testing::test_temp_dir().file("mla-styled-heading-in.docx");
  const std::string out = testing::test_temp_dir().file("mla-styled-heading-out.docx");
  b.write(in);
  const TargetProfile t = target_from_spec("MLA");
  const Finding* before = find(run_check(in, t).findings, "reference_heading");
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->severity, Severity::Fail) << before->actual;
  fix_docx(in, out, t);

  auto pkg = ooxml::Package::open(out);
  ooxml::Document doc(*pkg);
  const ooxml::Paragraph heading = doc.paragraphs().at(2);
  bool marked = false;
  for (const ooxml::Run& r : heading.runs()) marked |= r.is_comment_reference();
  EXPECT_TRUE(marked) << "the case needs the program's note on the heading";
  const Finding* after = find(run_check(out, t).findings, "reference_heading");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->severity, Severity::Pass) << after->actual;
}

// A reference list that ends the paper, after a title page with blank lines typed to push the text to page 2
// (the fix takes them out as it starts the text on a new page) and a paragraph glued by soft breaks (split
// before the steps run): the list is found where the earlier steps left it, under every target. Before, the
// positions read at the start ran past the shortened body ("vector::_M_range_check") or fell on the
// paragraphs above the list.
bool hangs(const ooxml::Paragraph& para) {
  for (xmlNode* ind : ooxml::xml::descendants(para.element(), "w:ind"))
    if (const auto h = ooxml::xml::attr(ind, "w:hanging"); h && *h != "0") return true;
  return false;
}

TEST(ReferenceFixDocx, AListThatEndsThePaperIsFoundWhereTheEarlierStepsLeftIt) {
  std::string body =
      testing::p("Sleep and Memory in First-Year Students", "<w:jc w:val=\"center\"/>", "<w:b/>") +
      testing::p("Ann Lee", "<w:jc w:val=\"center\"/>") +
      testing::p("Department of Psychology, North University", "<w:jc w:val=\"center\"/>") +
      testing::p("PSY 101: Research Methods", "<w:jc w:val=\"center\"/>") +
      testing::p("Dr. Bea Smith", "<w:jc w:val=\"center\"/>") +
      testing::p("October 1, 2024", "<w:jc w:val=\"center\"/>");
  body += testing::page_break() + testing::p("Abstract", "<w:jc w:val=\"center\"/>", "<w:b/>") +
          testing::p("Forty students kept a sleep diary; those who slept longer recalled more words.") +
          testing::p("Keywords: sleep, memory, students");
  for (int i = 0; i < 9; ++i) body += testing::p("");
  body +=
      testing::heading(1, "Introduction") +
      testing::p("Students who sleep longer remember more of what they read, as earlier work found [1].") +
      "<w:p><w:r><w:t>Method</w:t></w:r><w:r><w:br/></w:r><w:r><w:t xml:space=\"preserve\">Forty students "
      "kept a sleep diary for two weeks and sat a memory test on each morning of the "
      "study.</w:t></w:r></w:p>" +
      testing::p("References") + entry("T. Alder, Parsing references. North Press, 2020.") +
      entry("R. Birch and F. Cedar, \"Deep parsing of entries,\" J. Tests, vol. 12, pp. 45-67, 2019.") +
      entry("E. Dunn, A third entry. Field Press, 2018.") +
      R"(<w:sectPr><w:pgSz w:w="12240" w:h="15840"/></w:sectPr>)";
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).body(body);
  const std::string in = testing::test_temp_dir().file("list-last.docx");
  b.write(in);
  const std::string form = testing::test_temp_dir().file("list-last-form.yaml");
  testing::write_file(
      form,
      "font_size_pt: 12\nline_spacing: 1.5\ntitle_page_new_page: true\nreference_style: custom\n"
      "reference_numbered: true\nreference_hanging_indent_in: 0.3\nreference_size_pt: 10.5\n");

  std::vector<std::pair<std::string, TargetProfile>> targets_;
  for (const char* spec :
       {"APA-Student", "APA-Professional", "MLA", "IEEE-Conference", "IEEE-Journal", "Other"})
    targets_.emplace_back(spec, target_from_spec(spec));
  targets_.emplace_back("form", targets::target_from_ai(form));
  bool lines_taken_out = false;
  for (const auto& [name, t] : targets_) {
    SCOPED_TRACE(name);
    const std::string out = testing::test_temp_dir().file("list-last-" + name + ".docx");
    FixSummary s;
    ASSERT_NO_THROW(s = fix_docx(in, out, t));
    if (const Value* applied = s.find(Value("applied")); applied != nullptr && applied->is_dict())
      lines_taken_out |= applied->as_dict().find(Value("empty_lines_taken_out")) != nullptr;
    // Where the reference step changed the copy, it counted the three entries.
    if (summary_int(s, "reference_entry_count") != -1) {
      EXPECT_EQ(summary_int(s, "reference_entry_count"), 3);
    }
    auto pkg = ooxml::Package::open(out);
    ooxml::Document doc(*pkg);
    const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
    std::size_t heading = paras.size();
    for (std::size_t i = 0; i < paras.size(); ++i)
      if (paras[i].text() == "References") heading = i;
    ASSERT_EQ(paras.size() - heading, 4u);
    // Numbers and hanging indents stand on the three entries and nowhere else.
    for (std::size_t i = 0; i < paras.size(); ++i) {
      const bool is_entry = i > heading;
      const std::string text = paras[i].text();
      if (!is_entry) {
        EXPECT_NE(text.rfind('[', 0), 0u) << text;
        EXPECT_FALSE(hangs(paras[i])) << text;
        continue;
      }
      if (t.reference_numbered.value_or(false)) {
        EXPECT_EQ(text.rfind("[" + std::to_string(i - heading) + "]", 0), 0u) << text;
      }
      if (t.reference_hanging_indent_in) {
        EXPECT_TRUE(hangs(paras[i])) << text;
      }
    }
  }
  // The shape that broke: blank lines taken out above the text before the reference step ran.
  EXPECT_TRUE(lines_taken_out);
}

}  // namespace
}  // namespace tess::engine::fixer
