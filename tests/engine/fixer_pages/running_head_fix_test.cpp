// The running-head step: the APA short title and the MLA surname taken from the paper, the header paragraph
// each layout writes, which headers receive it (empty ones only; default and first-page headers, never even
// pages), the gates, and built papers whose fixed copy passes its running-head and page-number checks.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/pyformat.hpp"
#include "core/unicode.hpp"
#include "engine/fixer/decide/running_head.hpp"
#include "engine/fixer/formatters/page_number.hpp"
#include "engine/fixer/formatters/running_head.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"
#include "engine/targets/specs.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/fields.hpp"
#include "support/tools.hpp"

namespace tess::engine::fixer::test {

using targets::resolve_spec;
using targets::TargetProfile;
namespace {

using ooxml::HeaderFooterType;
using testing::complex_field;
using testing::p;
using testing::run;

TargetProfile target_of(std::string spec_key) {
  TargetProfile t;
  t.spec_key = std::move(spec_key);
  t.page_number_position = "top-right";
  return t;
}

std::string result_of(ooxml::Document& doc, const TargetProfile& t) {
  auto r = apply_running_head(doc, t, resolve_spec(t));
  return r ? core::py_repr(r->to_value()) : "{}";
}

// A title page that the locator finds: title, author lines, then the Abstract cue.
std::string title_page(std::string_view title, const std::vector<std::string>& authors) {
  std::string out = p(title);
  for (const std::string& a : authors) out += p(a);
  return out + p("Abstract") + p("We studied things.");
}

// The paragraphs of the default header of the first section, serialised.
std::string header_xml(ooxml::Document& doc, HeaderFooterType t = HeaderFooterType::Default) {
  std::string out;
  for (const ooxml::Paragraph& para : doc.sections()[0].header(t).paragraphs()) out += xml_of(para.element());
  return out;
}

int page_fields(const ooxml::HeaderFooter& part) {
  if (!part.exists()) return 0;
  int n = 0;
  for (const ooxml::Field& f : ooxml::fields(part.root()))
    if (ooxml::field_code(f.instruction) == "PAGE") ++n;
  return n;
}

// The PAGE field as Word writes it, one run for each of its parts, each run in the look `rpr` (its w:rPr).
std::string field_runs(const std::string& rpr) {
  std::string out;
  for (const char* part :
       {R"(<w:fldChar w:fldCharType="begin"/>)",
        R"(<w:instrText xml:space="preserve"> PAGE  \* MERGEFORMAT </w:instrText>)",
        R"(<w:fldChar w:fldCharType="separate"/>)", "<w:t>1</w:t>", R"(<w:fldChar w:fldCharType="end"/>)"})
    out += "<w:r>" + rpr + part + "</w:r>";
  return out;
}

TEST(RunningHeadText, ShortTitleTable) {
  struct Case {
    std::string name;
    std::string body;
    std::optional<double> max;
    std::string want;
  };
  const std::string longitudinal =
      "A Longitudinal Study of Reading Habits, Vocabulary Growth, and Academic Outcomes";
  const std::vector<Case> cases = {
      {"a word ending at the limit is kept whole", title_page(longitudinal, {"Ann Lee"}), 50,
       "A LONGITUDINAL STUDY OF READING HABITS, VOCABULARY"},
      {"a word the limit cuts through is dropped, the comma stripped", title_page(longitudinal, {"Ann Lee"}),
       48, "A LONGITUDINAL STUDY OF READING HABITS"},
      {"within the limit: only upper-cased, its colon kept", title_page("Sleep and Memory:", {"Ann Lee"}), 50,
       "SLEEP AND MEMORY:"},
      {"spaces, tabs and no-break spaces collapse", p("  Sleep \t and\u00a0\u00a0Memory  ") + p("Body"), 50,
       "SLEEP AND MEMORY"},
      {"a first word past the limit is cut hard", p("Pneumonoultramicroscopicsilicovolcanoconiosis") + p("x"),
       10, "PNEUMONOUL"},
      {"the limit counts the upper-cased text", p("Straße Straße") + p("x"), 8, "STRASSE"},
      {"no limit", p(longitudinal) + p("x"), std::nullopt, core::py_upper(longitudinal)},
      {"a limit of 0 is none", p(longitudinal) + p("x"), 0, core::py_upper(longitudinal)},
      {"without a title page the first non-blank paragraph", p("") + p("   ") + p("Chapter one") + p("x"), 50,
       "CHAPTER ONE"},
      {"Unicode letters upper-case", p("Études sur la ville") + p("x"), 50, "ÉTUDES SUR LA VILLE"},
      {"a body without text", p("") + p(" "), 50, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.styles(testing::basic_styles()).body(c.body);
    Loaded l = load(b);
    EXPECT_EQ(short_title_from_doc(*l.doc, c.max), c.want);
  }
}

TEST(RunningHeadText, MlaSurnameTable) {
  struct Case {
    std::string name;
    std::vector<std::string> authors;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"label, given name, family name, student number", {"By: Jane Smith (20231234)"}, "Smith"},
      {"Chinese name after a full-width colon, whole", {"Name：王小明"}, "王小明"},
      {"accented letters stay in the name", {"María García"}, "García"},
      {"a Vietnamese name", {"Author: Thị Nguyễn"}, "Nguyễn"},
      {"apostrophe and hyphen inside", {"Sean O’Brien-Smith"}, "O’Brien-Smith"},
      {"a line of only a bracketed number is passed over", {"(12345)", "Ann Lee"}, "Lee"},
      {"digits and punctuation separate", {"Ann Lee, 2024"}, "Lee"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.styles(testing::basic_styles()).body(title_page("A Study of Things", c.authors));
    Loaded l = load(b);
    EXPECT_EQ(mla_surname_from_doc(*l.doc), c.want);
  }
  // No title page: no surname, and no fallback paragraph.
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).body(p("A Study of Things") + p("Jane Smith") + p("Body"));
  Loaded l = load(b);
  EXPECT_EQ(mla_surname_from_doc(*l.doc), "");
  // An MLA heading block above a centred title gives the student's name from its first line, with or
  // without an Abstract cue and whatever aligns the block's lines.
  const std::string centred = p("A Study of Things", "<w:jc w:val=\"center\"/>");
  for (const std::string ppr : {"", "<w:jc w:val=\"both\"/>", "<w:jc w:val=\"left\"/>"}) {
    for (const std::string& after : {p("Body text of the essay."), p("An abstract view of things.")}) {
      testing::DocxBuilder mla;
      mla.styles(testing::basic_styles())
          .body(p("María García", ppr) + p("Professor Ruiz", ppr) + p("English 101", ppr) +
                p("1 May 2024", ppr) + centred + after);
      Loaded m = load(mla);
      EXPECT_EQ(mla_surname_from_doc(*m.doc), "García") << ppr << " " << after;
    }
  }
}

TEST(RunningHeadPart, ApaAndMlaLayouts) {
  const std::string header_style = testing::style(
      "paragraph", "Header", "header",
      R"(<w:pPr><w:tabs><w:tab w:val="center" w:pos="4680"/><w:tab w:val="right" w:pos="9360"/></w:tabs></w:pPr>)");
  for (const bool mla : {false, true}) {
    SCOPED_TRACE(mla ? "mla" : "apa");
    testing::DocxBuilder b;
    b.styles(testing::basic_styles() + header_style)
        .body(p("Body"))
        .header("header1.xml", R"(<w:p><w:pPr><w:pStyle w:val="Header"/></w:pPr><w:r><w:tab/></w:r></w:p>)");
    Loaded l = load(b);
    const ooxml::HeaderFooter part = l.doc->sections()[0].header();
    RunningHeadBand band{"Times New Roman", ooxml::Length::points(12), ooxml::Length::twips(9360)};
    ASSERT_TRUE(
        write_running_head_part(part, mla ? "Smith" : "SLEEP", mla ? "mla" : "apa", band, &l.doc->styles()));
    const std::string rpr =
        R"(<w:rPr><w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:cs="Times New Roman" w:eastAsia="Times New Roman"/><w:sz w:val="24"/></w:rPr>)";
    const std::string field = field_runs(rpr);
    if (mla) {
      EXPECT_EQ(header_xml(*l.doc),
                R"(<w:p><w:pPr><w:pStyle w:val="Header"/><w:jc w:val="right"/></w:pPr><w:r>)" + rpr +
                    R"(<w:t xml:space="preserve">Smith </w:t></w:r>)" + field + "</w:p>");
    } else {
      // The right stop at the text width is the style's own; its centre stop before it is cleared.
      EXPECT_EQ(
          header_xml(*l.doc),
          R"(<w:p><w:pPr><w:pStyle w:val="Header"/><w:tabs><w:tab w:val="clear" w:pos="4680"/><w:tab w:val="right" w:pos="9360"/></w:tabs><w:jc w:val="left"/></w:pPr><w:r>)" +
              rpr + "<w:t>SLEEP</w:t><w:tab/></w:r>" + field + "</w:p>");
    }
    EXPECT_TRUE(part.part()->dirty());
    // The part now holds text: a second write leaves it alone.
    EXPECT_FALSE(write_running_head_part(part, "OTHER", "apa", band, &l.doc->styles()));
  }
}

TEST(RunningHeadPart, WhichHeadersAreEmptyTable) {
  struct Case {
    std::string name;
    std::string header;
    bool written;
    std::string text_after;  // the paragraphs' text afterwards, each in brackets
  };
  const std::string logo = "<w:r><w:drawing/></w:r>";
  const std::vector<Case> cases = {
      {"blank paragraphs: the first one takes it", p(" ") + "<w:p/>", true, "[T\t1][]"},
      {"a page field alone keeps its line and takes the head in front",
       "<w:p>" + complex_field("PAGE", "3") + "</w:p>", true, "[T\t3]"},
      {"a page field after a tab is left", "<w:p><w:r><w:tab/></w:r>" + complex_field("PAGE", "3") + "</w:p>",
       false, "[\t3]"},
      {"two page fields are left",
       "<w:p>" + complex_field("PAGE", "3") + "</w:p><w:p>" + complex_field("PAGE", "3") + "</w:p>", false,
       "[3][3]"},
      {"a framed page field before a line with a logo: the logo's line stays",
       "<w:p><w:pPr><w:framePr w:wrap=\"none\" w:hAnchor=\"margin\" w:xAlign=\"right\"/></w:pPr>" +
           complex_field("PAGE", "3") + "</w:p><w:p>" + logo + "</w:p>",
       true, "[T\t3][]"},
      {"a page count alone", "<w:p>" + testing::simple_field("NUMPAGES", "9") + "</w:p>", false, "[]"},
      {"text", p("Draft"), false, "[Draft]"},
      {"text in a layout table is seen", testing::table({{"Draft"}}) + "<w:p/>", false, "[]"},
      {"a page number in a layout table is seen",
       "<w:tbl><w:tblGrid><w:gridCol w:w=\"9000\"/></w:tblGrid><w:tr><w:tc><w:p>" +
           complex_field("PAGE", "1") + "</w:p></w:tc></w:tr></w:tbl><w:p/>",
       false, "[]"},
      {"text in the word processor's control is seen",
       "<w:sdt><w:sdtContent>" + p("Draft") + "</w:sdtContent></w:sdt>", false, "[Draft]"},
      {"a logo stays before the running head", "<w:p>" + logo + "</w:p>", true, "[T\t1]"},
      {"no paragraph at all", "", true, "[T\t1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.body(p("Body")).header("header1.xml", c.header);
    Loaded l = load(b);
    const ooxml::HeaderFooter part = l.doc->sections()[0].header();
    EXPECT_EQ(write_running_head_part(part, "T", "apa", RunningHeadBand{}), c.written);
    std::string text;
    for (const ooxml::Paragraph& para : part.paragraphs()) text += core::concat({"[", para.text(), "]"});
    EXPECT_EQ(text, c.text_after);
    if (c.name.starts_with("a logo")) {
      EXPECT_TRUE(part.paragraphs()[0].runs()[0].has_graphic());
    }
  }
}

// Word's page-number gallery: the number alone in a content control, flush right in a paragraph of its own,
// or set in a frame at the right margin with a blank line beside it that keeps room for the frame.
const std::string GALLERY_OPEN =
    R"x(<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val="Page Numbers (Top of Page)"/><w:docPartUnique/></w:docPartObj></w:sdtPr><w:sdtContent>)x";
const std::string GALLERY_CLOSE = "</w:sdtContent></w:sdt>";
const std::string PAGE_RPR = R"(<w:rPr><w:rStyle w:val="PageNumber"/></w:rPr>)";

std::string number_flush_right() {
  return GALLERY_OPEN + R"(<w:p><w:pPr><w:pStyle w:val="Header"/><w:jc w:val="right"/></w:pPr>)" +
         field_runs(PAGE_RPR) + "</w:p>" + GALLERY_CLOSE +
         R"(<w:p><w:pPr><w:pStyle w:val="Header"/></w:pPr></w:p>)";
}
std::string number_in_frame() {
  return GALLERY_OPEN +
         R"(<w:p><w:pPr><w:pStyle w:val="Header"/><w:framePr w:wrap="none" w:vAnchor="text" w:hAnchor="margin" w:xAlign="right" w:y="1"/></w:pPr>)" +
         field_runs(PAGE_RPR) + "</w:p>" + GALLERY_CLOSE +
         R"(<w:p><w:pPr><w:pStyle w:val="Header"/><w:ind w:right="360"/></w:pPr></w:p>)";
}

// A header whose only content is the page number keeps that number and takes the APA short title in front
// of it, on its line; a number framed on its own leaves the frame, which LibreOffice prints on a line of its
// own.
TEST(RunningHeadPart, ANumberAloneKeepsItsPlace) {
  const std::string header_style = testing::style(
      "paragraph", "Header", "header",
      R"(<w:pPr><w:tabs><w:tab w:val="center" w:pos="4680"/><w:tab w:val="right" w:pos="9360"/></w:tabs></w:pPr>)");
  const std::string rpr =
      R"(<w:rPr><w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:cs="Times New Roman" w:eastAsia="Times New Roman"/><w:sz w:val="24"/></w:rPr>)";
  const std::string number = field_runs(PAGE_RPR);
  struct Case {
    std::string name;
    std::string header;
    std::string kind;
    std::string want;  // the header's paragraphs afterwards
  };
  const std::vector<Case> cases = {
      {"APA, flush-right number: the title before it, pushed right by a stop at the text width",
       number_flush_right(), "apa",
       R"(<w:p><w:pPr><w:pStyle w:val="Header"/><w:tabs><w:tab w:val="clear" w:pos="4680"/><w:tab w:val="right" w:pos="9360"/></w:tabs><w:jc w:val="left"/></w:pPr><w:r>)" +
           rpr + "<w:t>SLEEP</w:t><w:tab/></w:r>" + number +
           R"(</w:p><w:p><w:pPr><w:pStyle w:val="Header"/></w:pPr></w:p>)"},
      {"APA, framed number: the frame goes and so does the blank line that held its place", number_in_frame(),
       "apa",
       R"(<w:p><w:pPr><w:pStyle w:val="Header"/><w:tabs><w:tab w:val="clear" w:pos="4680"/><w:tab w:val="right" w:pos="9360"/></w:tabs><w:jc w:val="left"/></w:pPr><w:r>)" +
           rpr + "<w:t>SLEEP</w:t><w:tab/></w:r>" + number + "</w:p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.styles(testing::basic_styles() + header_style).body(p("Body")).header("header1.xml", c.header);
    Loaded l = load(b);
    const ooxml::HeaderFooter part = l.doc->sections()[0].header();
    RunningHeadBand band{"Times New Roman", ooxml::Length::points(12), ooxml::Length::twips(9360)};
    ASSERT_TRUE(write_running_head_part(part, "SLEEP", c.kind, band, &l.doc->styles()));
    EXPECT_EQ(header_xml(*l.doc), c.want);
    EXPECT_EQ(page_fields(part), 1);
    EXPECT_FALSE(write_running_head_part(part, "OTHER", c.kind, band, &l.doc->styles()));
  }
  // A blank line indented from the right (the title page's line beside a frame) takes its stop where the line
  // ends, so that the new number prints.
  {
    testing::DocxBuilder b;
    b.styles(testing::basic_styles() + header_style)
        .body(p("Body"))
        .header("header1.xml",
                R"(<w:p><w:pPr><w:pStyle w:val="Header"/><w:ind w:right="360"/></w:pPr></w:p>)");
    Loaded l = load(b);
    RunningHeadBand band{std::nullopt, std::nullopt, ooxml::Length::twips(9360)};
    ASSERT_TRUE(
        write_running_head_part(l.doc->sections()[0].header(), "SLEEP", "apa", band, &l.doc->styles()));
    EXPECT_NE(header_xml(*l.doc).find(R"(<w:tab w:val="right" w:pos="9000"/>)"), std::string::npos)
        << header_xml(*l.doc);
  }
  // An MLA surname is not set beside the author's own number: the part is left as it was.
  for (const std::string& header : {number_flush_right(), number_in_frame()}) {
    testing::DocxBuilder b;
    b.styles(testing::basic_styles() + header_style).body(p("Body")).header("header1.xml", header);
    Loaded l = load(b);
    const std::string before = header_xml(*l.doc);
    EXPECT_FALSE(write_running_head_part(l.doc->sections()[0].header(), "Smith", "mla", RunningHeadBand{}));
    EXPECT_EQ(header_xml(*l.doc), before);
  }
}

std::string sect(std::string_view refs, bool title_pg = false) {
  return std::string(refs) + R"(<w:pgSz w:w="12240" w:h="15840"/>)" +
         R"(<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/>)" +
         (title_pg ? "<w:titlePg/>" : "");
}
std::string ref(std::string_view type, std::string_view part) {
  return "<w:headerReference w:type=\"" + std::string(type) + "\" r:id=\"" +
         testing::DocxBuilder::rel_id_for(part) + "\"/>";
}

TEST(RunningHeadStep, SectionsFirstPagesAndEvenPages) {
  // Section 1: own default header holding text, and a title page without any first-page header. Section 2:
  // its own empty default header. Section 3: linked to section 2. Even pages on, with an empty even header.
  testing::DocxBuilder b;
  b.styles(testing::basic_styles())
      .header("header1.xml", p("Draft"), "")
      .header("header2.xml", "<w:p/>", "")
      .header("header3.xml", "<w:p/>", "")
      .settings("<w:evenAndOddHeaders/>")
      .body(p("Sleep and Memory") +
            testing::section_break(sect(ref("default", "header1.xml") + ref("even", "header3.xml"), true)) +
            p("Chapter one") + testing::section_break(sect(ref("default", "header2.xml"))) + p("Chapter two"))
      .sect_pr(sect(""));
  FixedPaper paper(b);
  const TargetProfile t = target_of("APA-Professional");
  EXPECT_EQ(result_of(paper.doc(), t), "{'running_head': 'SLEEP AND MEMORY', 'kind': 'apa'}");
  const std::vector<ooxml::Section> secs = paper.doc().sections();
  EXPECT_EQ(secs[0].header().paragraphs()[0].text(), "Draft");
  // A first-page header was created for the first section, and only there.
  ASSERT_TRUE(secs[0].header_reference(HeaderFooterType::First));
  EXPECT_EQ(page_fields(secs[0].header(HeaderFooterType::First)), 1);
  EXPECT_EQ(secs[1].header().paragraphs()[0].text(), "SLEEP AND MEMORY\t1");
  EXPECT_FALSE(secs[2].header_reference());
  EXPECT_EQ(page_fields(secs[2].header()), 1);
  EXPECT_EQ(page_fields(secs[0].header(HeaderFooterType::Even)), 0);
  // A second pass writes nothing.
  EXPECT_EQ(result_of(paper.doc(), t), "{}");
}

TEST(RunningHeadStep, GatesAndFonts) {
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).body(title_page("Sleep", {"Jane Smith"}));
  for (const char* key : {"", "Other", "APA-Student", "IEEE-Conference"}) {
    SCOPED_TRACE(key);
    FixedPaper paper(b);
    EXPECT_EQ(result_of(paper.doc(), target_of(key)), "{}");
    EXPECT_FALSE(paper.doc().sections()[0].header().exists());
  }
  // MLA writes the surname in the target's body font and size; a size given as text is read as a number.
  FixedPaper paper(b);
  TargetProfile t = target_of("MLA");
  t.page.set("font_family", core::Value("Arial"));
  t.page.set("font_size_pt", core::Value("11.5"));
  EXPECT_EQ(result_of(paper.doc(), t), "{'running_head': 'Smith', 'kind': 'mla'}");
  const ooxml::Paragraph head = paper.doc().sections()[0].header().paragraphs().at(0);
  EXPECT_EQ(head.text(), "Smith 1");
  for (const ooxml::Run& r : head.runs()) {
    EXPECT_EQ(r.properties().font_attr("ascii"), "Arial");
    EXPECT_EQ(r.properties().size_raw(), "23");
    EXPECT_FALSE(r.properties().bold());
  }
  // A size that is no number ends the step with an error.
  FixedPaper bad(b);
  t.page.set("font_size_pt", core::Value("large"));
  EXPECT_THROW(apply_running_head(bad.doc(), t, resolve_spec(t)), std::exception);
}

// --- built papers: the whole page furniture, then the check of the copy ---------------------------------

struct PaperCase {
  std::string name;
  std::string spec_key;
  testing::DocxBuilder paper;
};

std::vector<PaperCase> papers(const std::string& body = title_page("Sleep and Memory in Students",
                                                                   {"By: María García"})) {
  std::vector<PaperCase> out;
  {
    testing::DocxBuilder b;
    b.styles(testing::basic_styles()).body(body);
    out.push_back({"one section, no header", "APA-Professional", b});
    out.push_back({"one section, no header, MLA", "MLA", b});
  }
  {
    testing::DocxBuilder b;
    b.styles(testing::basic_styles())
        .header("header1.xml", "<w:p/>", "")
        .header("header2.xml", "<w:p/>", "")
        .header("header3.xml", "<w:p/>", "")
        .body(
            body +
            testing::section_break(sect(ref("default", "header1.xml") + ref("first", "header2.xml"), true)) +
            p("Chapter one") + testing::section_break(sect(ref("default", "header3.xml"))) + p("Chapter two"))
        .sect_pr(sect("", true));
    out.push_back({"three sections, a different first page, unlinked headers", "APA-Professional", b});
  }
  {
    testing::DocxBuilder b;
    b.styles(testing::basic_styles())
        .header("header1.xml", "<w:p/>", "default")
        .header("header2.xml", "<w:p/>", "even")
        .settings("<w:evenAndOddHeaders/>")
        .body(body);
    out.push_back({"even and odd pages", "MLA", b});
  }
  {
    testing::DocxBuilder b;
    b.styles(testing::basic_styles()).footer("footer1.xml", p("Page 1")).body(body);
    out.push_back({"a typed number in the footer", "APA-Professional", b});
  }
  {
    testing::DocxBuilder b;
    b.styles(testing::basic_styles())
        .footer("footer1.xml", "<w:p>" + complex_field("PAGE", "1") + "</w:p>")
        .body(body);
    out.push_back({"a PAGE field in the footer", "MLA", b});
  }
  {
    const std::string spec = "APA-Professional";
    testing::DocxBuilder flush;
    flush.styles(testing::basic_styles()).header("header1.xml", number_flush_right()).body(body);
    out.push_back({"the gallery's number alone, flush right, " + spec, spec, flush});
    testing::DocxBuilder framed;
    framed.styles(testing::basic_styles()).header("header1.xml", number_in_frame()).body(body);
    out.push_back({"the gallery's number alone, in a frame, " + spec, spec, framed});
  }
  return out;
}

TEST(RunningHeadStep, BuiltPapersPassTheirCheckAfterTheFix) {
  for (const PaperCase& c : papers()) {
    SCOPED_TRACE(c.name);
    FixedPaper paper(c.paper);
    const TargetProfile t = target_of(c.spec_key);
    expect_fixable(paper.check_input(t, "running_head"), "running_head");
    // The preview's text is the one the fix writes.
    const std::string previewed = running_head_text(paper.input(), t);
    auto rh = apply_running_head(paper.doc(), t, resolve_spec(t));
    ASSERT_TRUE(rh);
    EXPECT_EQ(previewed, rh->running_head);
    EXPECT_EQ(rh->running_head, c.spec_key == "MLA" ? "García" : "SLEEP AND MEMORY IN STUDENTS");
    apply_page_number(paper.doc(), "top-right");
    // Every header shown holds exactly one page number, and no footer holds one.
    const bool even = paper.doc().even_and_odd_headers();
    for (const ooxml::Section& s : paper.doc().sections()) {
      EXPECT_EQ(page_fields(s.header()), 1);
      if (s.title_page()) {
        EXPECT_EQ(page_fields(s.header(HeaderFooterType::First)), 1);
      }
      if (even) {
        EXPECT_EQ(page_fields(s.header(HeaderFooterType::Even)), 1);
      }
      EXPECT_EQ(page_fields(s.footer()), 0);
    }
    const std::string copy = paper.save();
    const auto findings = run_check(copy, t).findings;
    expect_all_pass(of_dim(findings, "running_head"), "running_head");
    expect_all_pass(of_dim(findings, "page_number"), "page_number");
    // Nothing is left for a second fix, and the preview shows no running head any more.
    EXPECT_FALSE(apply_running_head(paper.doc(), t, resolve_spec(t)));
    EXPECT_EQ(running_head_text(copy, t), "");
  }
}

TEST(RunningHeadStep, PreviewShowsNothingWhenEveryHeaderIsTaken) {
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).header("header1.xml", p("My own header")).body(p("Sleep") + p("Body"));
  FixedPaper paper(b);
  const TargetProfile t = target_of("APA-Professional");
  EXPECT_EQ(running_head_text(paper.input(), t), "");
  EXPECT_FALSE(apply_running_head(paper.doc(), t, resolve_spec(t)));
}

// The text of one page of a PDF as laid out, or "" when pdftotext is missing or fails.
std::string pdf_page_text(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  auto r = testing::run_command("pdftotext -layout -f " + n + " -l " + n + " " + testing::shell_quote(pdf) +
                                " - 2>/dev/null");
  return r.status == 0 ? r.output : "";
}

// LibreOffice lays the fixed copies out with the running head and the page number at the top of each page.
TEST(InteropRunningHead, LibreOfficeShowsTheNumberOfPageTwoInTheHeader) {
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  if (testing::run_command("command -v pdftotext").status != 0) GTEST_SKIP() << "pdftotext is not installed";
  const std::string body = title_page("Sleep and Memory in Students", {"By: Jane Smith"}) +
                           testing::page_break() + p("Second page text.");
  for (const PaperCase& c : papers(body)) {
    SCOPED_TRACE(c.name);
    FixedPaper paper(c.paper);
    const TargetProfile t = target_of(c.spec_key);
    ASSERT_TRUE(apply_running_head(paper.doc(), t, resolve_spec(t)));
    apply_page_number(paper.doc(), "top-right");
    const std::string copy = paper.save();
    const std::filesystem::path dir = std::filesystem::path(copy).parent_path();
    auto r = testing::run_command(
        "cd " + testing::shell_quote(dir.string()) + " && HOME=" + testing::shell_quote(dir.string()) +
        " soffice -env:UserInstallation=file://" + dir.string() +
        "/profile --headless --convert-to pdf --outdir pdf " + testing::shell_quote(copy) + " 2>&1");
    const std::string pdf = (dir / "pdf" / (std::filesystem::path(copy).stem().string() + ".pdf")).string();
    const std::string page2 = pdf_page_text(pdf, 2);
    ASSERT_FALSE(page2.empty()) << r.output;
    // The first line of the page is the header: the running head and the number 2, and nothing else.
    std::string first_line = page2.substr(0, page2.find('\n'));
    std::vector<std::string> words = core::py_split(first_line);
    ASSERT_FALSE(words.empty()) << page2;
    EXPECT_EQ(words.back(), "2") << page2;
    // Even pages carry the number alone: the running head goes into the odd-page and first-page headers.
    const bool even_page = c.name == "even and odd pages";
    EXPECT_EQ(words.front(), even_page ? "2" : c.spec_key == "MLA" ? "Smith" : "SLEEP") << page2;
    EXPECT_EQ(page2.find("Page"), std::string::npos) << page2;
  }
}

}  // namespace
}  // namespace tess::engine::fixer::test
