// A fixed copy prints no blank page its input did not print (no page break added to a heading that a break
// or a section already puts at the top of a page), and every heading it formats keeps with its next
// paragraph.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/unicode.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/empty_lines.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer/formatters/headings.hpp"
#include "engine/fixer/preview/preview.hpp"
#include "engine/reader/front/new_page.hpp"
#include "engine/targets/ai_form.hpp"
#include "engine/targets/spec_tables.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/xml/elements.hpp"
#include "support/corpus.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"
#include "support/known_faults.hpp"
#include "support/tools.hpp"

namespace tess::engine::fixer {
namespace {

namespace fs = std::filesystem;
using testing::p;

// Prints every docx of `docxs` to a PDF of its name under `dir`/pdf, in one LibreOffice run.
void print_to_pdf(const std::vector<std::string>& docxs, const testing::TempDir& dir) {
  const std::string d = dir.path().string();
  std::string files;
  for (const std::string& docx : docxs) files += " " + testing::shell_quote(docx);
  testing::run_command("cd " + testing::shell_quote(d) + " && HOME=" + testing::shell_quote(d) +
                       " soffice -env:UserInstallation=file://" + d +
                       "/profile --headless --convert-to pdf --outdir pdf" + files + " >/dev/null 2>&1");
}

// The printed text of each page of the PDF print_to_pdf made of `docx`; empty when there is none.
std::vector<std::string> pages_printed(const std::string& docx, const testing::TempDir& dir) {
  const std::string pdf = (dir.path() / "pdf" / (fs::path(docx).stem().string() + ".pdf")).string();
  std::vector<std::string> pages;
  const auto all = testing::run_command("pdftotext -layout " + testing::shell_quote(pdf) + " - 2>/dev/null");
  if (all.status != 0) return pages;
  // pdftotext ends every page with a form feed.
  std::string page;
  for (char c : all.output) {
    if (c == '\f') {
      pages.push_back(page);
      page.clear();
    } else {
      page += c;
    }
  }
  return pages;
}

// The printed text of each page LibreOffice lays the document out on; empty when it cannot print it.
std::vector<std::string> printed_pages(const std::string& docx, const testing::TempDir& dir) {
  print_to_pdf({docx}, dir);
  return pages_printed(docx, dir);
}

// Pages with no body text: nothing printed but a page number.
int blank_pages(const std::vector<std::string>& pages) {
  int blank = 0;
  for (const std::string& page : pages) {
    bool words = false;
    for (const std::string& w : core::py_split(page))
      if (w.find_first_not_of("0123456789") != std::string::npos) words = true;
    if (!words) ++blank;
  }
  return blank;
}

// Level-1 headings that must start a page: the built-in APA rules with a page break before level 1.
targets::TargetProfile apa_with_chapters_on_new_pages() {
  targets::TargetProfile t = targets::target_from_spec("APA-Student");
  core::Dict level1;
  level1.set("alignment", core::Value(std::string("center")));
  level1.set("bold", core::Value(true));
  level1.set("page_break_before", core::Value(true));
  t.heading_formats.set(1, level1);
  return t;
}

// Headings of the document (as the target levels them) that do not keep with their next paragraph.
int headings_without_keep_next(const std::string& docx, const targets::TargetProfile& target) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  const LevelMap map = assign_heading_levels(doc, target);
  int loose = 0;
  for (const ooxml::Paragraph& para : doc.paragraphs())
    if (map.get(para.element()) != nullptr && !keeps_with_next(para, &doc.styles())) ++loose;
  return loose;
}

// The lines of the body that hold words: blank lines the fix takes out are no words.
std::vector<std::string> words(const std::string& docx) {
  std::vector<std::string> out = testing::text_lines(docx);
  std::erase_if(out, [](const std::string& line) { return core::py_strip(line).empty(); });
  return out;
}

TEST(InteropPageStarts, HeadingsAfterBreaksSectionsAndBlankLinesPrintNoBlankPageAndKeepWithTheirText) {
  testing::TempDir dir;
  std::string body = p("A Study of Sleep") + p("Body text of the opening part, plain and short.");
  body += testing::page_break() + testing::heading(1, "Method") + p("Participants were students.");
  body += testing::section_break(R"(<w:pgSz w:w="12240" w:h="15840"/>)") + testing::heading(1, "Results") +
          p("Sleep grew longer.");
  body += p("Discussion text follows on the same page before the next head.");
  // Blank lines typed to push the last heading down the page.
  for (int i = 0; i < 8; ++i) body += p("");
  body += testing::heading(1, "Discussion") + p("Sleep matters.");
  body += R"(<w:sectPr><w:pgSz w:w="12240" w:h="15840"/></w:sectPr>)";
  testing::DocxBuilder b;
  // Heading styles that do not keep with the next paragraph, as some exports write them.
  std::string styles = testing::basic_styles();
  for (std::string::size_type at = styles.find("<w:keepNext/>"); at != std::string::npos;
       at = styles.find("<w:keepNext/>"))
    styles.erase(at, 13);
  b.styles(styles).body(body);
  const std::string in = dir.file("paper.docx");
  b.write(in);
  const targets::TargetProfile target = apa_with_chapters_on_new_pages();
  const std::string out = dir.file("paper_fixed.docx");
  const FixSummary summary = fix_docx(in, out, target);
  ASSERT_TRUE(fs::exists(out));
  const core::Value* taken =
      summary.find(core::Value("applied"))->as_dict().find(core::Value("empty_lines_taken_out"));
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(empty_lines_phrases(*taken), std::vector<std::string>{"8 taken out above \"Discussion\""});

  const std::vector<std::string> before = printed_pages(in, dir), after = printed_pages(out, dir);
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(blank_pages(before), 0);
  EXPECT_EQ(blank_pages(after), 0);
  // Method and Results already began pages; Discussion is the one the fix moves to a page of its own.
  EXPECT_EQ(after.size(), before.size() + 1);

  EXPECT_EQ(headings_without_keep_next(in, target), 3);
  EXPECT_EQ(headings_without_keep_next(out, target), 0);
  EXPECT_EQ(words(out), words(in));
  EXPECT_EQ(testing::text_lines(in).size() - testing::text_lines(out).size(), 8u);
  EXPECT_TRUE(plan_fix(out, target).changed_steps.empty());
}

// The first page that prints a line holding the text, counting from 1; 0 when none does.
std::size_t page_of(const std::vector<std::string>& pages, std::string_view text) {
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (pages[i].find(text) != std::string::npos) return i + 1;
  return 0;
}

TEST(InteropPageStarts, HeadingsUnderAnEmptyChapterShareItsPageAndOnlyHeadingsAfterTextOrATableStartOne) {
  testing::TempDir dir;
  std::string body = p("A Study of Sleep") + p("Body text of the opening part, plain and short.");
  body += testing::heading(1, "Method") + p("Participants were students.");
  // Chapters a student left empty: a page break before each would print pages holding one heading each.
  body += testing::heading(1, "Results") + p("") + testing::heading(1, "Discussion") +
          testing::heading(1, "Conclusion") + p("Sleep matters.");
  // A table is what a chapter holds, as text is: the heading after it starts a page.
  body += testing::heading(1, "Data") + testing::table({{"Hours", "Mood"}, {"7", "Good"}});
  body += testing::heading(1, "Appendix") + p("Questionnaire items.");
  body += R"(<w:sectPr><w:pgSz w:w="12240" w:h="15840"/></w:sectPr>)";
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).body(body);
  const std::string in = dir.file("paper.docx");
  b.write(in);
  const targets::TargetProfile target = apa_with_chapters_on_new_pages();
  const std::string out = dir.file("paper_fixed.docx");
  fix_docx(in, out, target);
  ASSERT_TRUE(fs::exists(out));

  const std::vector<std::string> before = printed_pages(in, dir), after = printed_pages(out, dir);
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(page_of(after, "A Study of Sleep"), 1u);
  EXPECT_EQ(page_of(after, "Method"), 2u);
  for (const std::string_view head : {"Results", "Discussion", "Conclusion", "Sleep matters."})
    EXPECT_EQ(page_of(after, head), 3u) << head;
  EXPECT_EQ(page_of(after, "Data"), 4u);
  EXPECT_EQ(page_of(after, "Appendix"), 5u);
  EXPECT_EQ(words(out), words(in));
  EXPECT_TRUE(plan_fix(out, target).changed_steps.empty());
}

TEST(InteropPageStarts, RunsOfEmptyLinesKeepTheirSpacingUnderDoubleSpacing) {
  testing::TempDir dir;
  const std::string single = R"(<w:spacing w:after="0" w:line="240" w:lineRule="auto"/>)";
  std::string body = p("Sleep and Memory") + p("Student Name") + p("University");
  // Lines typed to push the next part down, and a bookmark and a field that only look empty.
  for (int i = 0; i < 30; ++i) body += p("", single);
  body += R"(<w:p><w:pPr>)" + single +
          R"(</w:pPr><w:bookmarkStart w:id="0" w:name="intro"/><w:bookmarkEnd w:id="0"/></w:p>)";
  body += "<w:p><w:pPr>" + single + "</w:pPr>" + testing::simple_field("PAGE", "") + "</w:p>";
  for (int i = 0; i < 6; ++i)
    body += p("Body text of the paper that goes on for a while so that it is a line of its own.", single);
  body += R"(<w:sectPr><w:pgSz w:w="12240" w:h="15840"/></w:sectPr>)";
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).body(body);
  const std::string in = dir.file("pushed.docx");
  b.write(in);
  const std::string out = dir.file("pushed_fixed.docx");
  const targets::TargetProfile target = targets::target_from_spec("APA-Student");
  fix_docx(in, out, target);
  ASSERT_TRUE(fs::exists(out));

  auto pkg = ooxml::Package::open(out);
  ooxml::Document doc(*pkg);
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  ASSERT_GE(paras.size(), 41u);
  for (std::size_t i = 3; i < 33; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(paras[i].properties().line_spacing_multiple(), 1.0);
  }
  // What holds a bookmark or a field is not a blank line: it takes the body's spacing like the text.
  for (std::size_t i : {33u, 34u, 35u}) EXPECT_EQ(paras[i].properties().line_spacing_multiple(), 2.0) << i;

  const std::vector<std::string> before = printed_pages(in, dir), after = printed_pages(out, dir);
  ASSERT_FALSE(after.empty());
  EXPECT_LE(blank_pages(after), blank_pages(before));
  EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
  EXPECT_TRUE(plan_fix(out, target).changed_steps.empty());
}

// Whether the check finds level-1 headings short of the page break before that the target asks for.
bool complains_of_page_break(const std::string& docx, const targets::TargetProfile& target) {
  for (const checker::Finding& f : checker::run_check(docx, target).findings)
    if (f.dimension == "heading" && f.severity != checker::Severity::Pass &&
        (f.expected + f.actual).find("page break before") != std::string::npos)
      return true;
  return false;
}

// A level-1 heading that prints at a page's top passes as having its page break; the first paragraph of the
// document does so without making its level pass for the headings after it.
TEST(PageStarts, TheCheckPassesHeadingsThatPrintAtAPagesTopAndTheFixAddsOnlyMissingBreaks) {
  targets::TargetProfile target = targets::target_from_spec("APA-Student");
  core::Dict level1;
  level1.set("page_break_before", core::Value(true));
  target.heading_formats.set(1, level1);
  // Headings as Google Docs exports them: every paragraph says "no page break before".
  auto head = [](std::string_view text, std::string_view ahead = "", std::string_view own_break = "0") {
    return R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/><w:pageBreakBefore w:val=")" + std::string(own_break) +
           R"("/></w:pPr>)" + std::string(ahead) + testing::run(text) + "</w:p>";
  };
  const std::string blank_lines = p("") + p("") + p("") + p("");
  struct Case {
    const char* what;
    std::string before_method, method;
    bool complains;
    // How the section after the last break starts.
    std::string last_section = "";
  };
  const Case cases[] = {
      {"text above", "", head("Method"), true},
      {"page break", testing::page_break(), head("Method"), false},
      {"page break in the heading's first run", "", head("Method", R"(<w:r><w:br w:type="page"/></w:r>)"),
       false},
      {"next-page section", testing::section_break(""), head("Method"), false},
      {"continuous section", testing::section_break(""), head("Method"), true,
       R"(<w:type w:val="continuous"/>)"},
      {"own page break", "", head("Method", "", "1"), false},
      {"blank lines the last layout filled the page with", blank_lines,
       head("Method", "<w:r><w:lastRenderedPageBreak/></w:r>"), false},
      {"blank lines short of the page's end", blank_lines, head("Method"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::DocxBuilder b;
    b.styles(testing::basic_styles())
        .body(head("Introduction") + p("Sleep is studied here.") + c.before_method + c.method +
              p("Participants were students.") + "<w:sectPr>" + c.last_section + "</w:sectPr>");
    const std::string in = dir.file("paper.docx");
    b.write(in);
    EXPECT_EQ(complains_of_page_break(in, target), c.complains);
    if (!c.complains) continue;
    const std::string out = dir.file("paper_fixed.docx");
    fix_docx(in, out, target);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_FALSE(complains_of_page_break(out, target));
    EXPECT_TRUE(plan_fix(out, target).changed_steps.empty());
    auto pkg = ooxml::Package::open(out);
    ooxml::Document doc(*pkg);
    const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
    // The opening heading gets no break; Method gets one, with the blank lines above it taken out.
    EXPECT_EQ(paras.front().properties().page_break_before(), false);
    EXPECT_EQ(words(out), words(in));
    for (const ooxml::Paragraph& para : paras)
      if (para.text() == "Method") {
        EXPECT_EQ(para.properties().page_break_before(), true);
      }
    EXPECT_EQ(testing::text_lines(in).size() - testing::text_lines(out).size(),
              c.before_method == blank_lines ? 4u : 0u);
  }
}

// Twelve blank lines typed to push "References" to the next page: the fix starts it on a new page and takes
// them out, and says so in its lines and its summary comment.
TEST(PageStarts, BlankLinesAboveTheReferencesTheFixStartsOnANewPageAreTakenOutAndNamed) {
  testing::TempDir dir;
  std::string body = p("Sleep and Memory") + p("Students who sleep longer remember more of what they learn.");
  for (int i = 0; i < 12; ++i) body += p("");
  body += p("References") + p("Alder, T. (2020). Parsing references. North Press.") +
          p("Birch, R. (2019). Deep parsing of entries. Journal of Tests, 12(3), 45-67.");
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).body(body);
  const std::string in = dir.file("refs.docx");
  b.write(in);
  const targets::TargetProfile target = targets::target_from_spec("APA-Student");
  const std::string out = dir.file("refs_fixed.docx");
  const std::vector<std::string> preview = preview_fix(in, target, "en");
  EXPECT_NE(std::find(preview.begin(), preview.end(),
                      "Empty lines: 12 taken out above \"References\" (it starts a new page)"),
            preview.end());
  const FixSummary summary = fix_docx(in, out, target);
  ASSERT_TRUE(fs::exists(out));

  const core::Value* applied = summary.find(core::Value("applied"));
  ASSERT_NE(applied, nullptr);
  const core::Value* taken = applied->as_dict().find(core::Value("empty_lines_taken_out"));
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(empty_lines_phrases(*taken), std::vector<std::string>{"12 taken out above \"References\""});
  const std::optional<std::string> comments = testing::read_zip_entry_file(out, "word/comments.xml");
  ASSERT_TRUE(comments.has_value());
  EXPECT_NE(comments->find("Empty lines: 12 taken out above"), std::string::npos);

  auto pkg = ooxml::Package::open(out);
  ooxml::Document doc(*pkg);
  for (const ooxml::Paragraph& para : doc.paragraphs())
    if (para.text() == "References") {
      EXPECT_EQ(para.properties().page_break_before(), true);
    }
  EXPECT_EQ(words(out), words(in));
  EXPECT_EQ(testing::text_lines(in).size() - testing::text_lines(out).size(), 12u);
  EXPECT_TRUE(plan_fix(out, target).changed_steps.empty());
}

TEST(PageStarts, NoCorpusCopyHasMoreHeadingsWithoutKeepWithNextUnderAnyBuiltInStyle) {
  TESS_REQUIRE_CORPUS();
  testing::KnownCorpusFailures known;
  int checked = 0;
  for (const auto& e : fs::recursive_directory_iterator(TESS_CORPUS_DIR)) {
    if (!e.is_regular_file() || e.path().extension() != ".docx") continue;
    known.run(e.path(), [&] {
      for (const char* spec : {"APA-Student", "APA-Professional", "MLA", "IEEE-Conference", "IEEE-Journal"}) {
        SCOPED_TRACE(e.path().string() + " " + spec);
        const targets::TargetProfile target = targets::target_from_spec(spec);
        testing::TempDir dir;
        const std::string out = dir.file("fixed.docx");
        int before = 0;
        try {
          before = headings_without_keep_next(e.path().string(), target);
          fix_docx(e.path().string(), out, target);
        } catch (const std::exception&) {
          continue;  // unreadable or refused papers are other tests' concern
        }
        if (!fs::exists(out)) continue;
        ++checked;
        EXPECT_LE(headings_without_keep_next(out, target), before) << spec;
      }
    });
  }
  EXPECT_GT(checked, 0);
}

// ---- a reflowed copy keeps together what belongs together -------------------------------------------------

// The body lines of a printed page: empty lines and a line holding only the page number left out.
std::vector<std::string> body_lines(const std::string& page) {
  std::vector<std::string> lines;
  for (const std::string& raw : core::py_split(page, "\n")) {
    const std::string line(core::py_strip(raw));
    if (line.empty() || line.find_first_not_of("0123456789") == std::string::npos) continue;
    lines.push_back(line);
  }
  return lines;
}

// The body lines of each printed page.
std::vector<std::vector<std::string>> printed_lines(const std::string& docx, const testing::TempDir& dir) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& page : printed_pages(docx, dir)) out.push_back(body_lines(page));
  return out;
}

// The pages (from 1) of the printed docx (printed_pages made its PDF) that show a picture.
std::set<std::size_t> picture_pages(const std::string& docx, const testing::TempDir& dir) {
  const std::string pdf = (dir.path() / "pdf" / (fs::path(docx).stem().string() + ".pdf")).string();
  std::set<std::size_t> out;
  const auto list = testing::run_command("pdfimages -list " + testing::shell_quote(pdf) + " 2>/dev/null");
  for (const std::string& line : core::py_split(list.output, "\n")) {
    const std::vector<std::string> cols = core::py_split(line);
    if (!cols.empty() && cols[0].find_first_not_of("0123456789") == std::string::npos)
      out.insert(std::stoul(cols[0]));
  }
  return out;
}

// Pages (but the last) whose last line of text starts with `lead` and that show no picture (a picture
// below that line would be what it names): a heading or title parted from what it names.
std::vector<std::size_t> ending_in(const std::vector<std::vector<std::string>>& pages, std::string_view lead,
                                   const std::set<std::size_t>& pictures) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i + 1 < pages.size(); ++i)
    if (!pages[i].empty() && pages[i].back().starts_with(lead) && !pictures.contains(i + 1))
      out.push_back(i + 1);
  return out;
}

// Pages that open with a line starting with `lead` and show no picture: a caption parted from the picture
// above it.
std::vector<std::size_t> opening_with(const std::vector<std::vector<std::string>>& pages,
                                      std::string_view lead, const std::set<std::size_t>& pictures) {
  std::vector<std::size_t> out;
  for (std::size_t i = 1; i < pages.size(); ++i)
    if (!pages[i].empty() && pages[i].front().starts_with(lead) && !pictures.contains(i + 1))
      out.push_back(i + 1);
  return out;
}

// One line of single-spaced body text; the fix double-spaces it (20 lines fill a Letter page).
std::string line_of(int chunk, int n) {
  return p("Chunk " + std::to_string(chunk) + " line " + std::to_string(n) + " of plain body text.",
           R"(<w:spacing w:after="0" w:line="240" w:lineRule="auto"/>)");
}

// A paper of chunks, each on a page of its own, the k-th opening with `fill + k` body lines and then
// `tail(k)`: one of the chunks puts the tail at the foot of a double-spaced page, wherever it lies.
std::string chunked(int fill, int chunks, const std::function<std::string(int)>& tail) {
  std::string body;
  for (int k = 0; k < chunks; ++k) {
    if (k > 0) body += testing::page_break();
    for (int n = 0; n < fill + k; ++n) body += line_of(k, n);
    body += tail(k);
  }
  return body;
}

const core::Value* applied_entry(const FixSummary& summary, std::string_view key) {
  const core::Value* applied = summary.find(core::Value("applied"));
  return applied == nullptr ? nullptr : applied->as_dict().find(core::Value(key));
}

// A heading with an empty line under it, a table's title over its table and a figure's caption under or
// over its picture, each at every height of a page: none is parted from what it names in print.
TEST(InteropPageFlow, HeadingsTitlesAndCaptionsStayOnThePageOfWhatTheyName) {
  const std::string caption = R"(<w:pStyle w:val="Caption"/>)";
  std::string styles = testing::basic_styles();
  styles += testing::style("paragraph", "Caption", "caption", R"(<w:basedOn w:val="Normal"/>)");
  struct Case {
    const char* what;
    std::function<std::string(int)> tail;
    const char* parted_at_foot;  // a page may not end in a line starting so
    const char* parted_at_top;   // nor may one begin so
  };
  const Case cases[] = {
      {"heading over an empty line",
       [](int k) {
         return testing::heading(1, "Heading " + std::to_string(k)) + p("") +
                p("Body under the heading, chunk " + std::to_string(k) + ".") + line_of(k, 100) +
                line_of(k, 101);
       },
       "Heading ", ""},
      {"heading over a bookmarked empty line",
       [](int k) {
         return testing::heading(1, "Heading " + std::to_string(k)) +
                R"(<w:p><w:bookmarkStart w:id="0" w:name="_GoBack"/><w:bookmarkEnd w:id="0"/></w:p>)" +
                p("Body under the heading, chunk " + std::to_string(k) + ".") + line_of(k, 100) +
                line_of(k, 101);
       },
       "Heading ", ""},
      {"table title over its table",
       [&](int k) {
         return p("Table " + std::to_string(k) + " Sleep by group", caption) +
                testing::table({{"Group", "Hours"}, {"A", "7"}, {"B", "6"}, {"C", "8"}});
       },
       "Table ", ""},
      {"bold line over its text",
       [](int k) {
         return p("Topic " + std::to_string(k), "", "<w:b/>") +
                p("Body under the topic, chunk " + std::to_string(k) + ".") + line_of(k, 100) +
                line_of(k, 101);
       },
       "Topic ", ""},
      {"caption under its picture",
       [&](int k) {
         return testing::picture_paragraph(k + 1, 2743200, 1371600) +
                p("Figure " + std::to_string(k) + ". Sleep by hour", caption) + line_of(k, 100);
       },
       "", "Figure "},
      {"caption over its picture",
       [&](int k) {
         return p("Figure " + std::to_string(k) + ". Sleep by hour", caption) +
                testing::picture_paragraph(k + 1, 2743200, 1371600) + line_of(k, 100);
       },
       "Figure ", ""},
      {"bold label over its picture with the source beside it",
       [&](int k) {
         std::string picture = testing::picture_paragraph(k + 1, 2743200, 1371600);
         picture.insert(picture.rfind("</w:p>"), "<w:r><w:t>(Source, 2021)</w:t></w:r>");
         return p("Figure " + std::to_string(k) + ":", "", "<w:b/>") + picture + line_of(k, 100);
       },
       "Figure ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::DocxBuilder b;
    b.styles(styles)
        .part("word/media/image1.png", "image/png", testing::one_pixel_png(), "image")
        .body(chunked(12, 10, c.tail));
    const std::string in = dir.file("parted.docx");
    b.write(in);
    const targets::TargetProfile target = targets::target_from_spec("APA-Student");
    const std::string out = dir.file("parted_fixed.docx");
    const FixSummary summary = fix_docx(in, out, target);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_EQ(words(out), words(in));
    EXPECT_TRUE(plan_fix(out, target).changed_steps.empty());
    EXPECT_NE(applied_entry(summary, "kept_with_next"), nullptr);
    const auto after = printed_lines(out, dir);
    ASSERT_FALSE(after.empty());
    const std::set<std::size_t> pictures = picture_pages(out, dir);
    if (*c.parted_at_foot) {
      EXPECT_EQ(ending_in(after, c.parted_at_foot, pictures), std::vector<std::size_t>{});
    }
    if (*c.parted_at_top) {
      EXPECT_EQ(opening_with(after, c.parted_at_top, pictures), std::vector<std::size_t>{});
    }
  }
}

// A title page whose lines share their style with the paper's second-level headings, and a picture under
// them in that style: its lines and the picture print on page 1 as in the input, and the section after them
// still opens page 2. A picture with room under it for the title page's new spacing gets that spacing; one
// that the spacing would push off page 1 leaves the page as it is.
TEST(InteropPageFlow, APictureUnderTheTitlePageStaysOnPageOne) {
  const std::string title = R"(<w:pStyle w:val="Title"/>)", title2 = R"(<w:pStyle w:val="Title2"/>)";
  // As a student's template sets them: the title style opens 120 pt down its page.
  const std::string styles =
      testing::style("paragraph", "Normal", "Normal",
                     R"(<w:pPr><w:spacing w:line="480" w:lineRule="auto"/><w:ind w:firstLine="720"/></w:pPr>)"
                     R"(<w:rPr><w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman"/>)"
                     R"(<w:sz w:val="24"/></w:rPr>)",
                     true) +
      testing::style(
          "paragraph", "Title", "Title",
          R"(<w:basedOn w:val="Normal"/><w:pPr><w:spacing w:before="2400"/><w:ind w:firstLine="0"/>)"
          R"(<w:contextualSpacing/><w:jc w:val="center"/></w:pPr>)") +
      testing::style(
          "paragraph", "Title2", "Title 2",
          R"(<w:basedOn w:val="Normal"/><w:pPr><w:ind w:firstLine="0"/><w:jc w:val="center"/></w:pPr>)");
  struct Case {
    long long picture_emu;  // the picture's height
    bool spaced;            // the title page gets its new spacing
  };
  for (const Case c : {Case{4800000, true}, Case{6000000, false}}) {
    SCOPED_TRACE(c.picture_emu);
    std::string picture = testing::picture_paragraph(1, 6148010, c.picture_emu);
    picture.insert(picture.find("<w:pPr>") + 7, title2);
    std::string body =
        p("Predicting House Prices From Open Market Data", title + R"(<w:spacing w:before="0"/>)") +
        p("Ana Reyes, Ben Ortiz, and Cy Lee", title2) + p("Bellevue University", title2) + p("", title2) +
        picture +
        // Word marks where it last ended page 1: the summary opened page 2.
        R"(<w:p><w:pPr><w:pStyle w:val="Title"/><w:jc w:val="left"/></w:pPr><w:r><w:rPr><w:b/></w:rPr>)"
        R"(<w:lastRenderedPageBreak/><w:t>Executive Summary</w:t></w:r></w:p>)" +
        p("After the market's turn, buyers ask whether a house is priced right: the team built a model that "
          "answers from the sales of the past ten years in one county.",
          title + R"(<w:jc w:val="left"/>)");
    for (int n = 0; n < 6; ++n)
      body += p("The summary paragraph " + std::to_string(n) +
                " says what the team set out to predict, with which data and how well the model did.");
    for (const char* head : {"Background", "Data Understanding", "Data Preparation"}) {
      body += p(head, title2, "<w:b/>");
      for (int n = 0; n < 4; ++n)
        body += p(std::string(head) + " paragraph " + std::to_string(n) +
                  " tells the reader what was done in this part of the project and why it mattered.");
    }
    testing::TempDir dir;
    testing::DocxBuilder b;
    b.styles(styles).part("word/media/image1.png", "image/png", testing::one_pixel_png(), "image").body(body);
    const std::string in = dir.file("title_picture.docx");
    b.write(in);
    const targets::TargetProfile target = targets::target_from_spec("APA-Student");
    const std::string out = dir.file("title_picture_fixed.docx");
    const FixSummary summary = fix_docx(in, out, target);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_EQ(words(out), words(in));
    EXPECT_TRUE(plan_fix(out, target).changed_steps.empty());
    EXPECT_EQ(applied_entry(summary, "title_page_layout") != nullptr, c.spaced);
    print_to_pdf({in, out}, dir);
    const std::vector<std::string> before = pages_printed(in, dir), after = pages_printed(out, dir);
    ASSERT_GE(before.size(), 2U);
    ASSERT_GE(after.size(), 2U);
    // The input prints the title page with its picture on page 1 and the summary on page 2.
    ASSERT_EQ(picture_pages(in, dir), std::set<std::size_t>{1});
    ASSERT_NE(before[1].find("Executive Summary"), std::string::npos);
    EXPECT_EQ(picture_pages(out, dir), std::set<std::size_t>{1});
    for (const char* line : {"Predicting House Prices", "Bellevue University"})
      EXPECT_NE(after[0].find(line), std::string::npos) << line;
    EXPECT_EQ(after[0].find("Executive Summary"), std::string::npos);
    EXPECT_NE(after[1].find("Executive Summary"), std::string::npos);
  }
}

// The lines of a table's title, a table of `rows` body rows under a header row (repeated on every page when
// `repeat`), then a line of text.
std::string titled_table(const std::vector<std::string>& title, int rows, bool repeat, int k) {
  std::string out;
  for (const std::string& line : title) out += line;
  std::vector<std::vector<std::string>> cells{{"Group", "Hours"}};
  for (int r = 0; r < rows; ++r)
    cells.push_back({"Row " + std::to_string(r) + " of " + std::to_string(k), "7"});
  std::string t = testing::table(cells);
  if (repeat) t.replace(t.find("<w:tr>"), 6, "<w:tr><w:trPr><w:tblHeader/></w:trPr>");
  return out + t + line_of(k, 100);
}

// A table's title (APA's label over its italic title, or one line as Chinese theses set it) at every height
// of a page, over a short table and over one longer than a page whose header row repeats: under every
// built-in style and a Chinese thesis form, the title prints on the page of the table's header row and first
// row, and a long table still starts on the page its title ends, never pulled whole onto the next one.
TEST(InteropPageFlow, ATableTitlePrintsOnThePageOfTheTablesFirstRows) {
  testing::TempDir forms;
  const std::string zh_form = forms.file("zh-form.yaml");
  {
    std::ofstream f(zh_form);
    f << "margin_top_in: 1.0\nmargin_bottom_in: 1.0\nmargin_left_in: 1.18\nmargin_right_in: 0.98\n"
         "font_family: 宋体, Times New Roman\nfont_size_pt: 12\nline_spacing: 1.5\nbody_alignment: justify\n"
         "first_line_indent_in: 0.33\nspace_before_pt: 0\nspace_after_pt: 0\npaper_size: A4\n"
         "caption_font_size_pt: 10.5\ncaption_position_table: top\ntable_lines: three_line\n";
  }
  struct Target {
    const char* name;
    targets::TargetProfile profile;
  };
  const Target targets_[] = {{"APA-Student", targets::target_from_spec("APA-Student")},
                             {"APA-Professional", targets::target_from_spec("APA-Professional")},
                             {"MLA", targets::target_from_spec("MLA")},
                             {"IEEE-Conference", targets::target_from_spec("IEEE-Conference")},
                             {"zh form", targets::target_from_ai(zh_form)}};
  struct Title {
    const char* what;
    std::function<std::vector<std::string>(int)> lines;
    std::function<std::string(int)> printed;  // the title's first line as it prints
  };
  const Title titles[] = {
      {"label over an italic title",
       [](int k) {
         return std::vector<std::string>{p("Table " + std::to_string(k), "", "<w:b/>"),
                                         p("Sleep Hours by Group", "", "<w:i/>")};
       },
       [](int k) { return "Table " + std::to_string(k); }},
      {"one Chinese line",
       [](int k) { return std::vector<std::string>{p("表 2." + std::to_string(k) + " 各组睡眠时间")}; },
       [](int k) { return "表 2." + std::to_string(k) + " 各组睡眠时间"; }},
  };
  constexpr int CHUNKS = 18;
  for (const Target& target : targets_) {
    for (const Title& title : titles) {
      for (const bool long_table : {false, true}) {
        SCOPED_TRACE(std::string(target.name) + ", " + title.what + (long_table ? ", long table" : ""));
        testing::TempDir dir;
        testing::DocxBuilder b;
        b.styles(testing::basic_styles()).body(chunked(12, CHUNKS, [&](int k) {
          return titled_table(title.lines(k), long_table ? 40 : 3, long_table, k);
        }));
        const std::string in = dir.file("titled.docx");
        b.write(in);
        const std::string out = dir.file("titled_fixed.docx");
        fix_docx(in, out, target.profile);
        ASSERT_TRUE(fs::exists(out));
        EXPECT_EQ(words(out), words(in));
        EXPECT_TRUE(plan_fix(out, target.profile).changed_steps.empty());
        const auto after = printed_lines(out, dir);
        ASSERT_FALSE(after.empty());
        // IEEE prints its labels in capitals, in one of two columns that share the printed lines.
        auto page_of = [&](const std::string& line) {
          const std::string want = core::py_lower(line);
          for (std::size_t i = 0; i < after.size(); ++i)
            for (const std::string& printed : after[i]) {
              const std::string l = core::py_lower(printed);
              for (std::size_t at = l.find(want); at != std::string::npos; at = l.find(want, at + 1))
                if ((at == 0 || l[at - 1] == ' ') &&
                    (at + want.size() == l.size() || l[at + want.size()] == ' '))
                  return i + 1;
            }
          return std::size_t{0};
        };
        for (int k = 0; k < CHUNKS; ++k) {
          const std::size_t at = page_of(title.printed(k));
          EXPECT_NE(at, 0u) << k;
          EXPECT_EQ(at, page_of("Row 0 of " + std::to_string(k))) << title.printed(k);
        }
      }
    }
  }
}

// A line holding only a page break, typed after text that the fix double-spaces: at the foot of a page the
// text now fills, it would land on the next page and print that page blank. Each case runs at every height of
// a page; none prints a blank page, the lines taken out are counted and a second fix changes nothing.
TEST(InteropPageBreakLines, ALineHoldingOnlyABreakPrintsNoBlankPageAfterReflow) {
  const std::string single = R"(<w:spacing w:after="0" w:line="240" w:lineRule="auto"/>)";
  struct Case {
    const char* what;
    std::function<std::string(int)> after_text;  // what follows the chunk's text lines
    int taken_per_break;                         // lines each moved break takes out with it
    const char* opens_page;                      // what each break puts at the top of a page
  };
  const Case cases[] = {
      {"a break line before a heading",
       [](int k) { return testing::page_break() + testing::heading(1, "Heading " + std::to_string(k)); }, 1,
       "Heading "},
      {"blank lines and a break line before a heading",
       [&](int k) {
         return p("", single) + p("", single) + testing::page_break() +
                testing::heading(1, "Heading " + std::to_string(k));
       },
       3, "Heading "},
      {"a break line with a space before body text",
       [](int k) {
         return R"(<w:p><w:r><w:t xml:space="preserve"> </w:t><w:br w:type="page"/></w:r></w:p>)" +
                p("Text of the next page, chunk " + std::to_string(k) + ".");
       },
       1, "Text of the next page"},
      {"a break line before a picture",
       [](int k) { return testing::page_break() + testing::picture_paragraph(k + 1, 2743200, 1371600); }, 1,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    std::string body = p("A Study of Sleep") + testing::page_break();
    constexpr int CHUNKS = 8;
    for (int k = 0; k < CHUNKS; ++k) {
      // 16 to 23 lines under the heading and last line above, more than a title page holds: double-spaced,
      // one chunk ends right at the foot of its page (20 lines fill it).
      for (int n = 0; n < 16 + k; ++n) body += line_of(k, n);
      body += c.after_text(k) + line_of(k, 100);
    }
    testing::DocxBuilder b;
    b.styles(testing::basic_styles())
        .part("word/media/image1.png", "image/png", testing::one_pixel_png(), "image")
        .body(body);
    const std::string in = dir.file("breaks.docx");
    b.write(in);
    const targets::TargetProfile target = targets::target_from_spec("APA-Student");
    const std::string out = dir.file("breaks_fixed.docx");
    const std::vector<std::string> preview = preview_fix(in, target, "en");
    const FixSummary summary = fix_docx(in, out, target);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_EQ(words(out), words(in));
    EXPECT_TRUE(plan_fix(out, target).changed_steps.empty());
    // Every break but the title page's is now the page break before of what follows it.
    const core::Value* taken = applied_entry(summary, "empty_lines_taken_out");
    ASSERT_NE(taken, nullptr);
    const std::vector<std::string> phrases = empty_lines_phrases(*taken);
    ASSERT_EQ(phrases.size(), static_cast<std::size_t>(CHUNKS));
    EXPECT_TRUE(phrases[0].starts_with(std::to_string(c.taken_per_break) + " taken out above "))
        << phrases[0];
    EXPECT_EQ(testing::text_lines(in).size() - testing::text_lines(out).size(),
              static_cast<std::size_t>(CHUNKS * c.taken_per_break));
    EXPECT_TRUE(std::any_of(preview.begin(), preview.end(), [&](const std::string& l) {
      return l.find(phrases[0] + " (it starts a new page)") != std::string::npos;
    }));
    // The title page and each chunk start a page of their own, and no page prints blank.
    const auto pages = printed_lines(out, dir);
    const std::set<std::size_t> pictures = picture_pages(out, dir);
    ASSERT_FALSE(pages.empty());
    std::vector<std::size_t> blank;
    for (std::size_t i = 0; i < pages.size(); ++i)
      if (pages[i].empty() && !pictures.contains(i + 1)) blank.push_back(i + 1);
    EXPECT_EQ(blank, std::vector<std::size_t>{});
    if (*c.opens_page) {
      EXPECT_EQ(std::count_if(pages.begin(), pages.end(),
                              [&](const std::vector<std::string>& page) {
                                return !page.empty() && page.front().starts_with(c.opens_page);
                              }),
                CHUNKS);
    }
  }
}

// Text that fills the first page, exactly or all but a line or two once the fix reflows it, then a line
// holding only a page break (blank lines above it or not): pushed past a full page, that line would print
// the second page blank. Under every built-in style that reflows the text, in one column, the copy prints no
// blank page, the text after the break opens the second page and the lines taken out are counted. A second
// fix changes nothing.
TEST(InteropPageBreakLines, ABreakLineEndingAFullFirstPagePrintsNoBlankPage) {
  const std::string single = R"(<w:spacing w:after="0" w:line="240" w:lineRule="auto"/>)";
  struct Ending {
    const char* what;
    std::string lines;  // what stands between the first page's text and the next page's
    int taken;          // lines the fix takes out with the break
  };
  const Ending endings[] = {
      {"a break line", testing::page_break(), 1},
      {"blank lines and a break line", p("", single) + p("", single) + testing::page_break(), 3}};
  std::string next_page = p("Text of the second page opens here.");
  for (int n = 0; n < 4; ++n) next_page += line_of(1, n);
  auto in_columns = [](const std::string& docx) {
    auto pkg = ooxml::Package::open(docx);
    ooxml::Document doc(*pkg);
    namespace x = ooxml::xml;
    return x::attr(x::first_child(x::first_child(doc.body(), "w:sectPr"), "w:cols"), "w:num") == "2";
  };
  // A page's lines under its running head, which prints in capitals.
  auto under_head = [](const std::string& page) {
    std::vector<std::string> lines = body_lines(page);
    if (!lines.empty() && lines.front() == core::py_upper(lines.front())) lines.erase(lines.begin());
    return lines;
  };
  int one_column = 0;
  for (const std::string_view spec : targets::SPEC_ORDER) {
    if (spec == "Other") continue;
    SCOPED_TRACE(std::string(spec));
    const targets::TargetProfile target = targets::target_from_spec(std::string(spec));
    testing::TempDir dir;
    // How many of these lines the copy's first page holds, in this style's spacing, columns and page.
    std::string long_body;
    for (int n = 0; n < 240; ++n) long_body += line_of(0, n);
    testing::DocxBuilder long_paper;
    long_paper.styles(testing::basic_styles()).body(long_body);
    const std::string long_in = dir.file("long.docx");
    long_paper.write(long_in);
    const std::string long_out = dir.file("long_fixed.docx");
    // A style that leaves this text as it is moves no line: the input's pages are the copy's.
    const FixSummary long_summary = fix_docx(long_in, long_out, target);
    const core::Value* long_applied = long_summary.find(core::Value("applied"));
    if (long_applied == nullptr || !long_applied->is_dict() || long_applied->as_dict().empty()) continue;
    const std::vector<std::string> long_pages = printed_pages(long_out, dir);
    ASSERT_GT(long_pages.size(), 1u);
    int fill = 0;
    for (std::size_t at = long_pages[0].find("Chunk 0 line "); at != std::string::npos;
         at = long_pages[0].find("Chunk 0 line ", at + 1))
      ++fill;
    ASSERT_GT(fill, 2);
    struct Paper {
      std::string in, out;
      int lines = 0;
      const Ending* ending = nullptr;
      FixSummary summary;
    };
    std::vector<Paper> papers;
    for (const Ending& ending : endings) {
      for (int lines = fill - 2; lines <= fill; ++lines) {
        std::string body;
        for (int n = 0; n < lines; ++n) body += line_of(0, n);
        testing::DocxBuilder b;
        b.styles(testing::basic_styles()).body(body + ending.lines + next_page);
        Paper paper;
        paper.lines = lines;
        paper.ending = &ending;
        const std::string name = "full" + std::to_string(lines) + "_" + std::to_string(ending.taken);
        paper.in = dir.file(name + ".docx");
        paper.out = dir.file(name + "_fixed.docx");
        b.write(paper.in);
        paper.summary = fix_docx(paper.in, paper.out, target);
        papers.push_back(std::move(paper));
      }
    }
    std::vector<std::string> outs;
    for (const Paper& paper : papers) outs.push_back(paper.out);
    print_to_pdf(outs, dir);
    for (const Paper& paper : papers) {
      SCOPED_TRACE(std::string(paper.ending->what) + ", " + std::to_string(paper.lines) + " lines of " +
                   std::to_string(fill));
      ASSERT_TRUE(fs::exists(paper.out));
      EXPECT_EQ(words(paper.out), words(paper.in));
      EXPECT_TRUE(plan_fix(paper.out, target).changed_steps.empty());
      // LibreOffice prints a page break in columns as a column break.
      if (in_columns(paper.out)) continue;
      ++one_column;
      const core::Value* taken = applied_entry(paper.summary, "empty_lines_taken_out");
      const std::vector<std::string> phrases =
          taken != nullptr ? empty_lines_phrases(*taken) : std::vector<std::string>{};
      const std::vector<std::string> pages = pages_printed(paper.out, dir);
      EXPECT_EQ(phrases,
                std::vector<std::string>{std::to_string(paper.ending->taken) +
                                         " taken out above \"Text of the second page opens here.\""});
      EXPECT_EQ(blank_pages(pages), 0);
      ASSERT_EQ(pages.size(), 2u);
      const std::vector<std::string> second = under_head(pages[1]);
      EXPECT_TRUE(!second.empty() && second.front().starts_with("Text of the second page")) << pages[1];
    }
  }
  EXPECT_GE(one_column, 18);
}

// Where moving a break could change what the page shows, how the reader finds a title page or a table's
// title, or would go again in the next fix, the line that holds it stays, with its own spacing. The same
// break before a heading moves when nothing of that stands in its way, and a break line above a paragraph
// that breaks the page itself goes.
TEST(PageBreakLines, BreaksThatCannotMoveStayOnTheirLine) {
  const std::string single = R"(<w:spacing w:after="0" w:line="240" w:lineRule="auto"/>)";
  // Body text: longer than any line of a title page or a cover.
  const std::string text =
      p("Body text above the break, long enough to be no line of a title page or a cover: it "
        "runs on over two lines of the page in plain words.",
        single);
  const std::string page_one = p("A Study of Sleep") + testing::page_break();
  struct Case {
    const char* what;
    std::string body;
    bool moves = false;
    bool no_heading_breaks = false;
    // The line goes whole: what follows starts its page by a break of its own, so the line's break would
    // print a page of its own.
    bool line_goes = false;
  };
  const Case cases[] = {
      {"a break before a heading",
       page_one + text + testing::page_break() + testing::heading(1, "Method") + text, true},
      {"the title page's break", p("A Study of Sleep") + p("Student Name") + testing::page_break() + text},
      {"a break after a page of short lines", page_one + p("Declaration") + p("Jane Smith") +
                                                  testing::page_break() + testing::heading(1, "Method") +
                                                  text},
      {"a break before a table",
       page_one + text + testing::page_break() + testing::table({{"Group", "Hours"}}) + text},
      {"a break before a title right over its table", page_one + text + testing::page_break() +
                                                          p("Table 1 Sleep by group", single) +
                                                          testing::table({{"Group", "Hours"}}) + text},
      {"a break before a blank line", page_one + text + testing::page_break() + p("") + text},
      {"a break before a paragraph that breaks the page",
       page_one + text + testing::page_break() + p("Next page.", R"(<w:pageBreakBefore/>)" + single), false,
       false, true},
      {"a break line holding a bookmark",
       page_one + text +
           R"(<w:p><w:bookmarkStart w:id="0" w:name="b"/><w:r><w:br w:type="page"/></w:r>)"
           R"(<w:bookmarkEnd w:id="0"/></w:p>)" +
           testing::heading(1, "Method") + text},
      {"a break ending a first page of text",
       text + text + testing::page_break() + testing::heading(1, "Method") + text, true},
      {"a break ending a title page with an author note",
       p("A Study of Sleep", R"(<w:jc w:val="center"/>)", "<w:b/>") +
           p("Jane Smith", R"(<w:jc w:val="center"/>)") +
           p("Department of Psychology, State University", R"(<w:jc w:val="center"/>)") +
           p("Author Note", R"(<w:jc w:val="center"/>)", "<w:b/>") + text + testing::page_break() +
           p("Abstract", R"(<w:jc w:val="center"/>)", "<w:b/>") + text},
      {"a break before a heading the target takes breaks off",
       page_one + text + testing::page_break() + testing::heading(1, "Method") + text, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::DocxBuilder b;
    b.styles(testing::basic_styles()).body(c.body);
    const std::string in = dir.file("kept.docx");
    b.write(in);
    targets::TargetProfile target = targets::target_from_spec("APA-Student");
    if (c.no_heading_breaks) {
      core::Dict level1;
      level1.set("bold", core::Value(true));
      level1.set("page_break_before", core::Value(false));
      target.heading_formats.set(1, level1);
    }
    const std::string out = dir.file("kept_fixed.docx");
    fix_docx(in, out, target);
    ASSERT_TRUE(fs::exists(out));
    auto pkg = ooxml::Package::open(out);
    ooxml::Document doc(*pkg);
    // A break that stays keeps its line and that line's own spacing; one that moves is "Method"'s.
    std::size_t breaks = 0;
    for (const ooxml::Paragraph& para : doc.paragraphs()) {
      if (reader::para_page_break_before(para, &doc.styles()) && para.text() != "Next page.") {
        EXPECT_TRUE(c.moves && para.text() == "Method") << "page break before moved onto: " << para.text();
      }
      if (!reader::para_ends_with_page_break(para)) continue;
      ++breaks;
      EXPECT_NE(para.properties().line_spacing_multiple(), 2.0);
    }
    std::size_t in_breaks = 0;
    for (std::size_t at = c.body.find("w:type=\"page\""); at != std::string::npos;
         at = c.body.find("w:type=\"page\"", at + 1))
      ++in_breaks;
    EXPECT_EQ(breaks, in_breaks - (c.moves || c.line_goes ? 1 : 0));
    EXPECT_EQ(words(out), words(in));
    EXPECT_TRUE(plan_fix(out, target).changed_steps.empty());
  }
}

// A line's text in the copy and whether it keeps with the next paragraph.
using Kept = std::vector<std::pair<std::string, bool>>;

// Fixes `body` under APA-Student and expects each line of `kept` once in the copy (a table's cells included),
// keeping with the next paragraph or not; the copy keeps the input's text and a second fix has nothing to
// change.
void expect_kept(const std::string& styles, const std::string& body, const Kept& kept,
                 const std::string& numbering = "") {
  testing::TempDir dir;
  testing::DocxBuilder b;
  b.styles(styles).body(body).part("word/media/image1.png", "image/png", testing::one_pixel_png(), "image");
  if (!numbering.empty()) b.numbering(numbering);
  const std::string in = dir.file("kept.docx");
  b.write(in);
  const targets::TargetProfile target = targets::target_from_spec("APA-Student");
  const std::string out = dir.file("kept_fixed.docx");
  fix_docx(in, out, target);
  ASSERT_TRUE(fs::exists(out));
  auto pkg = ooxml::Package::open(out);
  ooxml::Document doc(*pkg);
  for (const auto& [line, keeps] : kept) {
    SCOPED_TRACE(line);
    int seen = 0;
    // Table cells' lines too.
    for (xmlNode* el : ooxml::xml::descendants(doc.body(), "w:p"))
      if (const ooxml::Paragraph para(el); para.text() == line) {
        ++seen;
        EXPECT_EQ(keeps_with_next(para, &doc.styles()), keeps);
      }
    EXPECT_EQ(seen, 1);
  }
  EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
  EXPECT_TRUE(plan_fix(out, target).changed_steps.empty());
}

// A table's title keeps with the table right under it, never with one that blank lines set apart: that
// keep would pull the lines above down to wherever the table begins (a cover's last lines above a form).
TEST(PageFlow, ATitleKeepsWithTheTableRightUnderItOnly) {
  const std::string single = R"(<w:spacing w:after="0" w:line="240" w:lineRule="auto"/>)";
  struct Case {
    const char* what;
    std::string between;
    bool title_kept;
  };
  const Case cases[] = {{"a table under its title", "", true},
                        {"a table set apart by a blank line", p(""), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_kept(testing::basic_styles(),
                p("Body text of the paper.", single) + p("Table 1 Sleep by group", single) + c.between +
                    testing::table({{"Group", "Hours"}, {"A", "7"}}) + p("Text after the table.", single),
                {{"Table 1 Sleep by group", c.title_kept}});
  }
}

// A table's label over its title line keeps with it, and both with the table; the table's first row keeps
// with its second, so that the title never stands with the header row alone at a page's foot. A picture whose
// caption shares its line names the picture, not the table under it; a one-row table keeps no row.
TEST(PageFlow, ATablesLabelTitleAndHeaderRowKeepWithItsRows) {
  const std::string single = R"(<w:spacing w:after="0" w:line="240" w:lineRule="auto"/>)";
  const std::string text = p("Body text of the paper, long enough to be no heading of any kind.", single);
  std::string picture = testing::picture_paragraph(1, 2743200, 1371600);
  picture.insert(picture.rfind("</w:p>"), "<w:r><w:t>Figure 1 Sleep by hour</w:t></w:r>");
  struct Case {
    const char* what;
    std::string body;
    Kept kept;
  };
  const Case cases[] = {
      {"label over an italic title",
       p("Table 1", single, "<w:b/>") + p("Sleep by Group", single, "<w:i/>") +
           testing::table({{"Group", "Hours"}, {"A", "7"}, {"B", "6"}}),
       {{"Table 1", true}, {"Sleep by Group", true}, {"Group", true}, {"Hours", true}, {"A", false}}},
      {"label over a caption",
       p("Table 1", single, "<w:b/>") + p("Table 1: Sleep by group", single) +
           testing::table({{"Group", "Hours"}, {"A", "7"}}),
       {{"Table 1", true}, {"Table 1: Sleep by group", true}}},
      {"label set apart from the title by a blank line",
       p("Table 1", single, "<w:b/>") + p("") + p("Sleep by Group", single, "<w:i/>") +
           testing::table({{"Group", "Hours"}, {"A", "7"}}),
       {{"Table 1", false}}},
      {"one-row table under its title",
       p("Table 1 Sleep by group", single) + testing::table({{"Group", "Hours"}}),
       {{"Table 1 Sleep by group", true}, {"Group", false}}},
      {"picture with its caption over a table's title",
       picture + p("Table 1 Sleep by group", single) + testing::table({{"Group", "Hours"}, {"A", "7"}}),
       {{"Figure 1 Sleep by hour", false}, {"Table 1 Sleep by group", true}, {"Group", true}}},
      {"picture with its caption over a short line over a table",
       picture + p("Sleep by Group", single, "<w:i/>") + testing::table({{"Group", "Hours"}, {"A", "7"}}),
       {{"Figure 1 Sleep by hour", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_kept(testing::basic_styles(), text + c.body + text, c.kept);
  }
}

// A caption style whose list numbering draws the label ("图 %1 ") leaves only the title in the text: the
// picture above keeps with it all the same. A list item under a picture is no caption.
TEST(PageFlow, APictureKeepsWithACaptionWhoseLabelItsNumberingDraws) {
  const std::string numbering =
      R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/>)"
      R"(<w:lvlText w:val="图 %1 "/></w:lvl></w:abstractNum>)"
      R"(<w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/>)"
      R"(<w:lvlText w:val="%1."/></w:lvl></w:abstractNum>)"
      R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)"
      R"(<w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>)";
  const std::string styles =
      testing::basic_styles() +
      testing::style("paragraph", "PictureRef", "图片引用",
                     R"(<w:basedOn w:val="Normal"/><w:pPr><w:numPr><w:numId w:val="1"/></w:numPr></w:pPr>)") +
      testing::style("paragraph", "ListItem", "List Item",
                     R"(<w:basedOn w:val="Normal"/><w:pPr><w:numPr><w:numId w:val="2"/></w:numPr></w:pPr>)");
  struct Case {
    const char* what;
    const char* style;
    bool kept;
  };
  const Case cases[] = {{"a caption labelled by its numbering", "PictureRef", true},
                        {"a list item under a picture", "ListItem", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_kept(styles,
                p("Body text of the paper, long enough to be no heading of any kind.") +
                    testing::picture_paragraph(1, 2743200, 1371600) +
                    p("模型二算法流程图", std::string(R"(<w:pStyle w:val=")") + c.style + R"("/>)") +
                    p("Text after the figure, long enough to be no heading of any kind."),
                {{"", c.kept}}, numbering);
  }
}

// A short bold or underlined line that the input sets apart like a heading, though no style makes it one,
// keeps with the text or the table under it; a block of such lines keeps only its last. A line that reads
// as a sentence, one centred only (a cover's line, an equation), a code line, one that ends its section and
// one with blank lines or a table set apart under it keep nothing.
TEST(PageFlow, ALineSetApartLikeAHeadingKeepsWithWhatItHeads) {
  const std::string single = R"(<w:spacing w:after="0" w:line="240" w:lineRule="auto"/>)";
  const std::string centred = single + R"(<w:jc w:val="center"/>)";
  const std::string text = p("We build a model of the data and fit it to every group.", single);
  const std::string code = R"(<w:pStyle w:val="SourceCode"/>)";
  struct Case {
    const char* what;
    std::string lines;
    Kept kept;
  };
  const Case cases[] = {
      {"a bold line over text", p("Methods:", single, "<w:b/>") + text, {{"Methods:", true}}},
      {"an underlined centred line over text",
       p("Java and Safety", centred, R"(<w:u w:val="single"/>)") + text,
       {{"Java and Safety", true}}},
      {"a bold line over a blank line and text",
       p("Topic", single, "<w:b/>") + p("") + text,
       {{"Topic", true}}},
      {"a bold line over a bookmarked empty line and text",
       p("Topic", single, "<w:b/>") +
           R"(<w:p><w:bookmarkStart w:id="0" w:name="_GoBack"/><w:bookmarkEnd w:id="0"/></w:p>)" + text,
       {{"Topic", true}}},
      {"a bold line over blank lines and text",
       p("Topic", single, "<w:b/>") + p("") + p("") + text,
       {{"Topic", false}}},
      {"a line centred only over text", p("S1514278", centred) + text, {{"S1514278", false}}},
      {"a bold line over a table",
       p("Tests Done", single, "<w:b/>") + testing::table({{"Test", "Result"}}),
       {{"Tests Done", true}}},
      {"a bold line over a table set apart by a blank line",
       p("Tests Done", single, "<w:b/>") + p("") + testing::table({{"Test", "Result"}}),
       {{"Tests Done", false}}},
      {"a block of bold lines over text",
       p("Supervisor", single, "<w:b/>") + p("Date:", single, "<w:b/>") + text,
       {{"Supervisor", false}, {"Date:", true}}},
      {"a bold line ending its section",
       p("Date:", single, "<w:b/>") + testing::section_break(R"(<w:type w:val="continuous"/>)") + text,
       {{"Date:", false}}},
      {"a keyword of a code listing",
       p("for line in lines:", code) + p("continue", code, "<w:b/>") + p("total = total + 1", code),
       {{"continue", false}}},
      {"a bold sentence over text",
       p("The whole of this sentence is bold.", single, "<w:b/>") + text,
       {{"The whole of this sentence is bold.", false}}},
  };
  const std::string styles =
      testing::basic_styles() +
      testing::style("paragraph", "SourceCode", "Source Code", R"(<w:basedOn w:val="Normal"/>)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A title page first: the fix leaves the lines of a first page that a break ends alone.
    expect_kept(styles,
                p("A Paper") + testing::page_break() +
                    p("Body text of the paper, long enough to be no heading of any kind.", single) + c.lines +
                    p("Text after the lines, long enough to be no heading of any kind.", single),
                c.kept);
  }
}

// Blank lines after the last text: single-spaced they fit on the last page, double-spaced they would print a
// page of their own. They go, counted in the change list and its preview; a body of blank lines alone stays.
TEST(InteropPageFlow, BlankLinesAfterTheLastTextAreTakenOutWithTheirLine) {
  testing::TempDir dir;
  std::string body;
  for (int n = 0; n < 20; ++n) body += line_of(0, n);
  for (int n = 0; n < 8; ++n) body += p("");
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).body(body);
  const std::string in = dir.file("trailing.docx");
  b.write(in);
  const targets::TargetProfile target = targets::target_from_spec("APA-Student");
  const std::string out = dir.file("trailing_fixed.docx");
  const std::vector<std::string> preview = preview_fix(in, target, "en");
  const FixSummary summary = fix_docx(in, out, target);
  ASSERT_TRUE(fs::exists(out));
  EXPECT_EQ(words(out), words(in));
  EXPECT_EQ(testing::text_lines(in).size() - testing::text_lines(out).size(), 8u);
  const core::Value* trailing = applied_entry(summary, "trailing_empty_lines");
  ASSERT_NE(trailing, nullptr);
  EXPECT_EQ(trailing->as_int(), 8);
  EXPECT_TRUE(std::any_of(preview.begin(), preview.end(), [](const std::string& l) {
    return l.starts_with("Empty lines at the end: 8 taken out after the last text");
  }));
  EXPECT_TRUE(plan_fix(out, target).changed_steps.empty());
  // The copy prints one page: the lines that would have spilled are gone.
  EXPECT_EQ(printed_lines(out, dir).size(), 1u);

  // Blank lines alone: nothing follows text, nothing goes.
  testing::DocxBuilder blank;
  blank.styles(testing::basic_styles()).body(p("") + p("") + p(""));
  const std::string empty_in = dir.file("blank.docx");
  blank.write(empty_in);
  const std::string empty_out = dir.file("blank_fixed.docx");
  fix_docx(empty_in, empty_out, target);
  if (fs::exists(empty_out)) {
    EXPECT_EQ(testing::text_lines(empty_out).size(), testing::text_lines(empty_in).size());
  }
}

// Lines at the foot of a page that a break or a new-page section ends print nothing while they fit; once the
// body is double-spaced they land on a page of their own. A paper of chunks, the k-th holding 12 + k body
// lines and then the case's page foot, puts that foot at every height of a page.
TEST(InteropPageFlow, LinesAtAPagesFootPrintNoPageOfTheirOwn) {
  const std::string blank_lines = p("") + p("") + p("");
  const std::string own_break = R"(<w:pageBreakBefore/>)";
  const std::string new_page = R"(<w:pgSz w:w="12240" w:h="15840"/>)";
  auto toc = [](int k) {
    return "<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val=\"Table of Contents\"/></w:docPartObj>"
           "</w:sdtPr><w:sdtContent>" +
           p("Contents " + std::to_string(k)) + p("Part one of chunk " + std::to_string(k)) + p("") + p("") +
           p("") + "</w:sdtContent></w:sdt>";
  };
  struct Case {
    const char* what;
    std::function<std::string(int)> foot;  // ends chunk k; what follows it starts a page by its own break
    std::string next_ppr;                  // of the paragraph that opens the next chunk
    int taken_per_chunk;
  };
  const Case cases[] = {
      {"blank lines above a new-page section",
       [&](int) { return blank_lines + testing::section_break(new_page); }, "", 3},
      {"blank lines above a paragraph with its own page break", [&](int) { return blank_lines; }, own_break,
       3},
      {"a page break line above a paragraph with its own page break",
       [&](int) { return blank_lines + testing::page_break(); }, own_break, 4},
      {"blank lines ending a table of contents above a page break", toc, own_break, 3},
  };
  // Each case on its own: a failed assertion ends that case only.
  auto run = [&](const Case& c) {
    std::string body;
    const int chunks = 10;
    for (int k = 0; k < chunks; ++k) {
      for (int n = 0; n < 12 + k; ++n)
        body += n == 0 && k > 0 ? p("Chunk " + std::to_string(k) + " opens here with its first line of text.",
                                    c.next_ppr + R"(<w:spacing w:after="0" w:line="240" w:lineRule="auto"/>)")
                                : line_of(k, n);
      if (k + 1 < chunks) body += c.foot(k);
    }
    testing::TempDir dir;
    testing::DocxBuilder b;
    b.styles(testing::basic_styles()).body(body);
    const std::string in = dir.file("feet.docx");
    b.write(in);
    const targets::TargetProfile target = targets::target_from_spec("APA-Student");
    const std::string out = dir.file("feet_fixed.docx");
    const std::vector<std::string> preview = preview_fix(in, target, "en");
    const FixSummary summary = fix_docx(in, out, target);
    ASSERT_TRUE(fs::exists(out));
    const std::vector<std::string> before = printed_pages(in, dir), after = printed_pages(out, dir);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(blank_pages(before), 0);
    EXPECT_EQ(blank_pages(after), 0);
    // Every chunk starts a page and none spills past one more.
    EXPECT_LE(after.size(), static_cast<std::size_t>(2 * chunks));
    EXPECT_EQ(words(out), words(in));
    EXPECT_EQ(testing::text_lines(in).size() - testing::text_lines(out).size(),
              static_cast<std::size_t>((chunks - 1) * c.taken_per_chunk));
    const core::Value* taken = applied_entry(summary, "empty_lines_taken_out");
    ASSERT_NE(taken, nullptr);
    const std::vector<std::string> phrases = empty_lines_phrases(*taken);
    ASSERT_EQ(phrases.size(), static_cast<std::size_t>(chunks - 1));
    EXPECT_EQ(phrases.back(), std::to_string(c.taken_per_chunk) +
                                  " taken out above \"Chunk 9 opens here with "
                                  "its first line of text.\"");
    EXPECT_NE(std::find(preview.begin(), preview.end(),
                        "Empty lines: " + phrases.back() + " (it starts a new page)"),
              preview.end());
    EXPECT_TRUE(plan_fix(out, target).changed_steps.empty());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(c);
  }
}

// How far from the top of its page `word` first prints, in points, in the PDF that printed_pages made of
// `docx`; -1 when it prints nowhere.
double printed_top_pt(const std::string& docx, const testing::TempDir& dir, std::string_view word) {
  const std::string pdf = (dir.path() / "pdf" / (fs::path(docx).stem().string() + ".pdf")).string();
  const auto boxes = testing::run_command("pdftotext -bbox " + testing::shell_quote(pdf) + " - 2>/dev/null");
  const std::string tail = ">" + std::string(word) + "</word>";
  for (const std::string& line : core::py_split(boxes.output, "\n")) {
    if (line.find(tail) == std::string::npos) continue;
    const std::size_t at = line.find("yMin=\"");
    if (at != std::string::npos) return std::stod(line.substr(at + 6));
  }
  return -1;
}

// Blank lines a student typed to take a heading to the top of page 2: once the text above them grows (the fix
// double-spaces it) or shrinks (the fix clears its space after), they end nowhere near a page's top and the
// heading lands half-way down a page under a blank gap, or a page holds nothing but them. They go, counted,
// and the heading starts its page by its own break. Every line has an exact height, so that the input's
// page 1 ends right where the blank lines do.
TEST(InteropPageFlow, BlankLinesTypedToReachAPageGiveWayToAPageBreak) {
  auto exact = [](int twips, int after) {
    return "<w:spacing w:before=\"0\" w:after=\"" + std::to_string(after) + "\" w:line=\"" +
           std::to_string(twips) + "\" w:lineRule=\"exact\"/>";
  };
  struct Case {
    const char* what;
    const char* spec;
    int text_lines;
    std::string text_spacing;  // of each line of text on page 1
    int blank_lines;           // 12 pt each, then one of 6 pt: 6 pt of the page stay free
    std::string heading;
  };
  const Case cases[] = {
      // 20 lines of 12 pt and 33.5 blank ones fill 642 of the page's 648 pt.
      {"under double spacing", "APA-Student", 20, exact(240, 0), 33, testing::heading(1, "Part Two")},
      // 8 lines of 36 pt (24 pt and 12 pt after) and 29.5 blank ones.
      {"under cleared space after", "MLA", 8, exact(480, 240), 29, p("Part Two", "", "<w:b/>")},
      // A bookmark's mark between the blank lines and the heading prints nothing.
      {"with a bookmark above the heading", "APA-Student", 20, exact(240, 0), 33,
       R"(<w:bookmarkStart w:id="7" w:name="part_two"/>)" + testing::heading(1, "Part Two") +
           R"(<w:bookmarkEnd w:id="7"/>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string body;
    for (int n = 0; n < c.text_lines; ++n)
      body += p("Line " + std::to_string(n) + " of the first part, plain body text.", c.text_spacing);
    for (int n = 0; n < c.blank_lines; ++n) body += p("", exact(240, 0));
    body += p("", exact(120, 0)) + c.heading;
    for (int n = 0; n < 6; ++n) body += p("Line " + std::to_string(n) + " of the second part of the paper.");
    body += R"(<w:sectPr><w:pgSz w:w="12240" w:h="15840"/>)"
            R"(<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440"/></w:sectPr>)";
    testing::TempDir dir;
    testing::DocxBuilder b;
    b.styles(testing::basic_styles()).body(body);
    const std::string in = dir.file("typed.docx");
    b.write(in);
    const targets::TargetProfile target = targets::target_from_spec(c.spec);
    const std::string out = dir.file("typed_fixed.docx");
    const std::vector<std::string> preview = preview_fix(in, target, "en");
    const FixSummary summary = fix_docx(in, out, target);
    ASSERT_TRUE(fs::exists(out));
    const auto before = printed_lines(in, dir), after = printed_lines(out, dir);
    ASSERT_EQ(before.size(), 2u);
    ASSERT_FALSE(before[1].empty());
    // The input's heading opens page 2; the copy's opens a page too, none of which is blank.
    ASSERT_EQ(before[1].front(), "Part Two");
    std::size_t opened = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_FALSE(after[i].empty()) << "page " << i + 1;
      if (!after[i].empty() && after[i].front() == "Part Two") opened = i + 1;
    }
    EXPECT_GT(opened, 1u);
    // At the top margin (72 pt), not half-way down under a blank gap.
    EXPECT_LT(printed_top_pt(in, dir, "Part"), 100.0);
    EXPECT_LT(printed_top_pt(out, dir, "Part"), 100.0);
    std::size_t lines_before = 0, lines_after = 0;
    for (const auto& page : before) lines_before += page.size();
    for (const auto& page : after) lines_after += page.size();
    EXPECT_EQ(lines_after, lines_before);
    EXPECT_EQ(words(out), words(in));
    EXPECT_EQ(testing::text_lines(in).size() - testing::text_lines(out).size(),
              static_cast<std::size_t>(c.blank_lines + 1));
    const core::Value* taken = applied_entry(summary, "empty_lines_taken_out");
    ASSERT_NE(taken, nullptr);
    const std::string phrase = std::to_string(c.blank_lines + 1) + " taken out above \"Part Two\"";
    EXPECT_EQ(empty_lines_phrases(*taken), std::vector<std::string>{phrase});
    EXPECT_NE(std::find(preview.begin(), preview.end(), "Empty lines: " + phrase + " (it starts a new page)"),
              preview.end());
    EXPECT_TRUE(plan_fix(out, target).changed_steps.empty());
  }
}

// Blank lines that are a gap the writer wanted stay: fewer than half a page of them over a heading, more than
// a page of them (a page left blank), any number over plain text, empty lines in a heading style (which head
// nothing) and, on a page set in two columns, lines that may reach the next column.
TEST(PageFlow, BlankLinesThatAreAGapStay) {
  const std::string single = R"(<w:spacing w:after="0" w:line="240" w:lineRule="auto"/>)";
  auto blanks = [&](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += p("", single);
    return out;
  };
  std::string empty_headings;
  for (int i = 0; i < 12; ++i) empty_headings += testing::heading(2, "");
  struct Case {
    const char* what;
    std::string foot;
    const char* spec;
  };
  const Case cases[] = {
      {"a short gap over a heading", blanks(10) + testing::heading(1, "Next Part"), "APA-Student"},
      {"a page of blank lines over a heading", blanks(60) + testing::heading(1, "Next Part"), "APA-Student"},
      {"half a page of blank lines over text", blanks(30) + p("Next part opens here with plain text."),
       "APA-Student"},
      {"empty lines in a heading style", blanks(2) + empty_headings + p("Next part opens here."),
       "APA-Student"},
      {"half a page of blank lines over a heading in two columns",
       blanks(30) + testing::heading(1, "Next Part"), "IEEE-Conference"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::DocxBuilder b;
    b.styles(testing::basic_styles())
        .body(line_of(0, 0) + line_of(0, 1) + c.foot + line_of(1, 0) + line_of(1, 1) +
              R"(<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:cols w:num="2" w:space="720"/></w:sectPr>)");
    const std::string in = dir.file("gap.docx");
    b.write(in);
    const targets::TargetProfile target = targets::target_from_spec(c.spec);
    const std::string out = dir.file("gap_fixed.docx");
    const FixSummary summary = fix_docx(in, out, target);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_EQ(applied_entry(summary, "empty_lines_taken_out"), nullptr);
    EXPECT_EQ(testing::text_lines(out).size(), testing::text_lines(in).size());
  }
}

// What stays: blank lines between two breaks (a page left blank on purpose), two breaks in a row, blank lines
// opening a content control and blank lines above a break over text that starts no page.
TEST(PageFlow, LinesAtAPageFootThatMeanAPageStay) {
  const std::string own_break = R"(<w:pageBreakBefore/>)";
  struct Case {
    const char* what;
    std::string foot;
    std::string next_ppr;
  };
  const Case cases[] = {
      {"a blank page between two breaks", testing::page_break() + p("") + p(""), own_break},
      {"two page breaks in a row", testing::page_break() + testing::page_break(), own_break},
      {"a content control of blank lines",
       "<w:sdt><w:sdtContent>" + p("") + p("") + "</w:sdtContent></w:sdt>", own_break},
      {"a page break line over text that starts no page", testing::page_break(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::DocxBuilder b;
    b.styles(testing::basic_styles())
        .body(line_of(0, 0) + line_of(0, 1) + c.foot + p("Next part opens here.", c.next_ppr) +
              line_of(1, 0));
    const std::string in = dir.file("kept.docx");
    b.write(in);
    const targets::TargetProfile target = targets::target_from_spec("APA-Student");
    const std::string out = dir.file("kept_fixed.docx");
    const FixSummary summary = fix_docx(in, out, target);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_EQ(applied_entry(summary, "empty_lines_taken_out"), nullptr);
    EXPECT_EQ(testing::text_lines(out).size(), testing::text_lines(in).size());
  }
}

// A line whose runs hold only white space (a full-width space included) prints as a blank line and goes
// from a page's foot like one; a run with a word in it, even after a run of spaces, is text and stays.
TEST(PageFlow, WhiteSpaceRunsAtAPageFootGoAsBlankLines) {
  auto line = [](const std::string& runs) { return "<w:p>" + runs + "</w:p>"; };
  auto run = [](const std::string& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
  };
  struct Case {
    const char* what;
    std::string foot;
    int taken;
  };
  const Case cases[] = {
      {"runs of spaces", line(run("   ")) + line(run(" ") + run("\t")), 2},
      {"a full-width space", line(run("\u3000")), 1},
      {"a bookmark and an empty run",
       line(R"(<w:bookmarkStart w:id="0" w:name="_GoBack"/><w:r/>)") + line(R"(<w:bookmarkEnd w:id="0"/>)"),
       2},
      {"a word after a run of spaces", line(run("  ") + run("end.")), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::DocxBuilder b;
    b.styles(testing::basic_styles())
        .body(line_of(0, 0) + line_of(0, 1) + c.foot + p("Next part opens here.", R"(<w:pageBreakBefore/>)") +
              line_of(1, 0));
    const std::string in = dir.file("foot.docx");
    b.write(in);
    const targets::TargetProfile target = targets::target_from_spec("APA-Student");
    const std::string out = dir.file("foot_fixed.docx");
    const FixSummary summary = fix_docx(in, out, target);
    ASSERT_TRUE(fs::exists(out));
    const core::Value* taken = applied_entry(summary, "empty_lines_taken_out");
    if (c.taken == 0) {
      EXPECT_EQ(taken, nullptr);
      continue;
    }
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(
        empty_lines_phrases(*taken),
        std::vector<std::string>{std::to_string(c.taken) + " taken out above \"Next part opens here.\""});
    EXPECT_EQ(words(out), words(in));
    EXPECT_TRUE(plan_fix(out, target).changed_steps.empty());
  }
}

}  // namespace
}  // namespace tess::engine::fixer
