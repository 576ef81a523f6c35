// What a fix leaves in the headers and footers of real papers: the surname only from the student's name
// line, the page number in the body's font on the running head's line, nothing left where a number was
// taken out (an empty layout table, frame or text box), framed and boxed numbers read and moved with their
// place, and a running-head phrase that fits the limit kept whole. Built papers go through the whole fix, a
// check of the copy and a second fix; LibreOffice prints the copies' headers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer/formatters/page_number.hpp"
#include "engine/fixer/formatters/running_head.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"
#include "engine/reader/front/page_numbers.hpp"
#include "engine/reader/read_docx.hpp"
#include "engine/targets/ai_form.hpp"
#include "engine/targets/school_template.hpp"
#include "engine/targets/specs.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/fields.hpp"
#include "support/tools.hpp"

namespace tess::engine::fixer::test {

using targets::TargetProfile;
namespace {

using testing::complex_field;
using testing::p;
using testing::run;
using testing::text_box_run;

const std::string FIELD = complex_field("PAGE", "1");
const std::string LEFT = R"(<w:jc w:val="left"/>)";
const std::string RIGHT = R"(<w:jc w:val="right"/>)";
const std::string CENTRED = R"(<w:jc w:val="center"/>)";

std::string frame(std::string_view x_align) {
  return R"(<w:framePr w:wrap="around" w:vAnchor="text" w:hAnchor="margin" w:xAlign=")" +
         std::string(x_align) + R"(" w:y="1"/>)";
}

// Word's header and footer styles: 9 pt, a centre and a right stop.
std::string styles_with_header_footer() {
  const std::string tabs =
      R"(<w:pPr><w:tabs><w:tab w:val="center" w:pos="4680"/><w:tab w:val="right" w:pos="9360"/></w:tabs></w:pPr><w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri"/><w:sz w:val="18"/></w:rPr>)";
  return testing::basic_styles() + testing::style("paragraph", "Header", "header", tabs) +
         testing::style("paragraph", "Footer", "footer", tabs);
}

std::string styled(std::string_view style_id, std::string_view runs, std::string_view ppr = "") {
  return R"(<w:p><w:pPr><w:pStyle w:val=")" + std::string(style_id) + R"("/>)" + std::string(ppr) +
         "</w:pPr>" + std::string(runs) + "</w:p>";
}

// The footer of the MLA essay seen in use: the number in a one-row table with a grey top rule and a
// divider between its two cells.
const std::string FOOTER_TABLE =
    R"(<w:tbl><w:tblPr><w:tblW w:w="9360" w:type="dxa"/><w:tblBorders><w:top w:val="single" w:sz="4" w:space="0" w:color="A6A6A6"/><w:insideV w:val="single" w:sz="4" w:space="0" w:color="A6A6A6"/></w:tblBorders></w:tblPr><w:tblGrid><w:gridCol w:w="8000"/><w:gridCol w:w="1360"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w="8000" w:type="dxa"/></w:tcPr>)" +
    styled("Footer", "") + R"(</w:tc><w:tc><w:tcPr><w:tcW w:w="1360" w:type="dxa"/></w:tcPr>)" +
    styled("Footer", FIELD, RIGHT) + "</w:tc></w:tr></w:tbl>" + styled("Footer", "");

std::string xml_of_part(const ooxml::HeaderFooter& part) {
  return part.exists() ? testing::to_xml(part.root()) : "";
}

int page_fields(const ooxml::HeaderFooter& part) {
  if (!part.exists()) return 0;
  int n = 0;
  for (const ooxml::Field& f : ooxml::fields(part.root()))
    if (ooxml::field_code(f.instruction) == "PAGE") ++n;
  return n;
}

bool contains(std::string_view hay, std::string_view needle) {
  return hay.find(needle) != std::string_view::npos;
}

Loaded load_file(const std::string& path) {
  Loaded l;
  l.pkg = ooxml::Package::open(path);
  l.doc = std::make_unique<ooxml::Document>(*l.pkg);
  return l;
}

HeaderRunFormat body_look() {
  return {"Times New Roman", ooxml::Length::points(12), ooxml::Length::twips(9360)};
}

TEST(PageNumberRemoval, NothingThatHeldTheNumberStaysVisible) {
  struct Case {
    std::string name;
    std::string footer;
    std::vector<std::string> gone;  // markup no longer in the footer
    std::vector<std::string> kept;  // markup still there
    std::string text_after;
  };
  const std::string anchored = styled("Footer", text_box_run(styled("Footer", FIELD), "center"), CENTRED);
  const std::vector<Case> cases = {
      {"a one-row table with a rule and a divider", FOOTER_TABLE, {"<w:tbl>", "insideV"}, {"<w:p"}, "[]"},
      {"a table that keeps other words stays",
       R"(<w:tbl><w:tblGrid><w:gridCol w:w="4000"/><w:gridCol w:w="4000"/></w:tblGrid><w:tr><w:tc>)" +
           p("Confidential") + "</w:tc><w:tc>" + styled("Footer", FIELD) + "</w:tc></w:tr></w:tbl><w:p/>",
       {"PAGE"},
       {"<w:tbl>", "Confidential"},
       "[]"},
      {"a framed number beside another paragraph",
       styled("Footer", FIELD, frame("right")) + p(""),
       {"framePr"},
       {"<w:p"},
       "[]"},
      {"a framed number alone keeps an unframed paragraph",
       R"(<w:p><w:pPr><w:pBdr><w:top w:val="single" w:sz="4" w:space="1" w:color="auto"/></w:pBdr>)" +
           frame("right") + "</w:pPr>" + FIELD + "</w:p>",
       {"framePr", "pBdr"},
       {"<w:p"},
       "[]"},
      {"a text box anchored at the centre", anchored, {"txbxContent", "w:drawing", "w:pict"}, {"<w:p"}, "[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.styles(styles_with_header_footer()).body(p("Body")).footer("footer1.xml", c.footer);
    FixedPaper paper(b);
    ASSERT_TRUE(apply_page_number(paper.doc(), "top-right", body_look()));
    const ooxml::HeaderFooter footer = paper.doc().sections()[0].footer();
    const std::string xml = xml_of_part(footer);
    for (const std::string& g : c.gone) EXPECT_FALSE(contains(xml, g)) << g << "\n" << xml;
    for (const std::string& k : c.kept) EXPECT_TRUE(contains(xml, k)) << k << "\n" << xml;
    std::string text;
    for (const ooxml::Paragraph& para : footer.paragraphs()) text += "[" + para.text() + "]";
    EXPECT_EQ(text, c.text_after);
    EXPECT_EQ(page_fields(paper.doc().sections()[0].header()), 1);
    // The copy opens, and a second pass has nothing to take out.
    const std::string copy = paper.save();
    EXPECT_FALSE(reader::read_page_number_info(*load_file(copy).doc).location == "footer");
    EXPECT_FALSE(apply_page_number(paper.doc(), "top-right", body_look()));
  }
}

TEST(PageNumberPlacement, TheNumberTakesTheBodyLookAndJoinsTheRunningHead) {
  const std::string rpr_small = R"(<w:rPr><w:sz w:val="18"/></w:rPr>)";
  struct Case {
    std::string name;
    std::string header;
    std::string text_after;  // each paragraph's text in brackets
  };
  const std::vector<Case> cases = {
      {"an empty header", styled("Header", ""), "[1]"},
      {"an APA running head flush left", styled("Header", run("SLEEP AND MEMORY")), "[SLEEP AND MEMORY\t1]"},
      {"an APA running head above an empty line",
       styled("Header", run("SLEEP AND MEMORY")) + styled("Header", ""), "[SLEEP AND MEMORY\t1][]"},
      {"an MLA surname flush right", styled("Header", run("Doe"), RIGHT), "[Doe 1]"},
      {"an MLA surname with its space", styled("Header", run("Doe "), RIGHT), "[Doe 1]"},
      {"two lines of text: a line of its own",
       styled("Header", run("Line one")) + styled("Header", run("Two")), "[Line one][Two][1]"},
      {"a centred line: a line of its own", styled("Header", run("Centred"), CENTRED), "[Centred][1]"},
      {"a typed number in 9 pt", styled("Header", run("Page 1", rpr_small), RIGHT), "[Page 1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.styles(styles_with_header_footer()).body(p("Body")).header("header1.xml", c.header);
    FixedPaper paper(b);
    ASSERT_TRUE(apply_page_number(paper.doc(), "top-right", body_look()));
    const ooxml::HeaderFooter header = paper.doc().sections()[0].header();
    std::string text;
    for (const ooxml::Paragraph& para : header.paragraphs()) text += "[" + para.text() + "]";
    EXPECT_EQ(text, c.text_after);
    EXPECT_EQ(page_fields(header), 1);
    // Every run the step wrote (the field, its separator, a typed number's words) is in the body's look.
    for (const ooxml::Paragraph& para : header.paragraphs())
      for (const ooxml::Run& r : para.runs()) {
        const bool written =
            r.has_child("w:fldChar") || r.text() == "\t" || r.text() == " " || c.name.starts_with("a typed");
        if (!written) continue;
        EXPECT_EQ(r.properties().font_attr("ascii"), "Times New Roman") << testing::to_xml(r.element());
        EXPECT_EQ(r.properties().size_raw(), "24") << testing::to_xml(r.element());
      }
    // The check reads the number at the top right, and nothing is left to do.
    const std::string copy = paper.save();
    const reader::PageNumberInfo info = reader::read_page_number_info(*load_file(copy).doc);
    EXPECT_EQ(info.location, "header");
    if (!c.name.starts_with("a centred") && !c.name.starts_with("two lines")) {
      EXPECT_EQ(info.alignment, "right");
    }
    EXPECT_FALSE(apply_page_number(paper.doc(), "top-right", body_look()));
  }
}

TEST(PageNumberPlacement, FramesAndBoxesMoveToTheWantedPlace) {
  struct Case {
    std::string name;
    std::string header;
    std::string gone, kept;
  };
  const std::vector<Case> cases = {
      {"a centred frame", styled("Header", FIELD, frame("center")) + p(""), R"(w:xAlign="center")",
       R"(w:xAlign="right")"},
      {"a box centred on the margin", styled("Header", text_box_run(styled("Header", FIELD), "center")),
       "<wp:align>center</wp:align>", "<wp:align>right</wp:align>"},
      {"the box's fallback moves too", styled("Header", text_box_run(styled("Header", FIELD), "center")),
       "mso-position-horizontal:center", "mso-position-horizontal:right"},
      {"a frame placed by an offset at the centre",
       styled("Header", FIELD, R"(<w:framePr w:wrap="around" w:hAnchor="margin" w:x="4500" w:y="1"/>)") +
           p(""),
       R"(w:x="4500")", R"(w:xAlign="right")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.styles(styles_with_header_footer()).body(p("Body")).header("header1.xml", c.header);
    FixedPaper paper(b);
    EXPECT_EQ(reader::read_page_number_info(paper.doc()).alignment, "center");
    auto r = apply_page_number(paper.doc(), "top-right", body_look());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->aligned_only, 1);
    const std::string xml = xml_of_part(paper.doc().sections()[0].header());
    EXPECT_FALSE(contains(xml, c.gone)) << xml;
    EXPECT_TRUE(contains(xml, c.kept)) << xml;
    EXPECT_EQ(reader::read_page_number_info(paper.doc()).alignment, "right");
    EXPECT_FALSE(apply_page_number(paper.doc(), "top-right", body_look()));
  }
}

TEST(RunningHeadText, APhraseThatFitsTheLimitStaysWhole) {
  struct Case {
    std::string title;
    int limit;
    std::string want;
  };
  const std::string battery =
      "Thermal Runaway Prediction in Lithium-Ion Battery: A Machine Learning Approach to Safety";
  for (const Case& c : std::vector<Case>{
           {battery, 50, "THERMAL RUNAWAY PREDICTION IN LITHIUM-ION BATTERY"},
           {battery, 49, "THERMAL RUNAWAY PREDICTION IN LITHIUM-ION BATTERY"},
           {battery, 45, "THERMAL RUNAWAY PREDICTION IN LITHIUM-ION"},
           {"Thermal Runaway Prediction in Lithium-Ion Battery Packs of Electric Cars", 50,
            "THERMAL RUNAWAY PREDICTION IN LITHIUM-ION BATTERY"},
       }) {
    SCOPED_TRACE(c.title + " / " + std::to_string(c.limit));
    testing::DocxBuilder b;
    b.styles(testing::basic_styles()).body(p(c.title) + p("Body"));
    Loaded l = load(b);
    const std::string got = short_title_from_doc(*l.doc, c.limit);
    EXPECT_EQ(got, c.want);
    EXPECT_LE(core::cp_len(got), static_cast<std::size_t>(c.limit));
  }
}

// --- built papers through the whole fix --------------------------------------------------------------

const std::string BODY_TEXT =
    "The body of the essay runs on for several lines, well past the width of one line of the page, so that "
    "nobody takes it for a line of the heading block above it, and it says what the essay is about.";

struct Paper {
  std::string name;
  std::string spec_key;
  testing::DocxBuilder doc;
  std::string header_line;  // the first line LibreOffice prints on page 2 ("" when not printed)
  std::string surname;      // what the profile reads from the name line
};

std::vector<Paper> papers() {
  std::vector<Paper> out;
  const std::string second_page = testing::page_break() + p(BODY_TEXT) + p(BODY_TEXT);
  {
    testing::DocxBuilder b;
    b.styles(styles_with_header_footer())
        .body(p("Urban Growth and Its Limits", CENTRED) + p("Project Overview", LEFT) + p(BODY_TEXT) +
              second_page);
    out.push_back({"MLA without a name line", "MLA", b, "2", ""});
  }
  {
    testing::DocxBuilder b;
    b.styles(styles_with_header_footer())
        .body(p("Jane Doe", LEFT) + p("4 May 2024", LEFT) + p("English 101", LEFT) +
              p("Professor Ruiz", LEFT) + p("Why Cities Grow", LEFT, "<w:b/>") + p(BODY_TEXT) + second_page)
        .footer("footer1.xml", FOOTER_TABLE);
    out.push_back(
        {"MLA name line in the student's order, number in a footer table", "MLA", b, "Doe 2", "Doe"});
  }
  {
    testing::DocxBuilder b;
    b.styles(styles_with_header_footer())
        .body(p("I.", LEFT) + p("Introduction", LEFT) + p("A. Thesis", LEFT) + p("B. Scope", LEFT) +
              p(BODY_TEXT) + second_page);
    out.push_back({"MLA outline opening with a roman numeral", "MLA", b, "2", ""});
  }
  {
    testing::DocxBuilder b;
    b.styles(styles_with_header_footer())
        .header("header1.xml", styled("Header", run("SLEEP AND MEMORY")))
        .body(p("Sleep and Memory in Students", CENTRED) + p("Ann Lee", CENTRED) + p("Abstract", CENTRED) +
              p(BODY_TEXT) + second_page);
    out.push_back({"APA professional, its running head already in the header", "APA-Professional", b,
                   "SLEEP AND MEMORY 2", "Lee"});
  }
  {
    testing::DocxBuilder b;
    b.styles(styles_with_header_footer())
        .body(p("Thermal Runaway Prediction in Lithium-Ion Battery: A Machine Learning Approach", CENTRED) +
              p("Ann Lee", CENTRED) + p("Abstract", CENTRED) + p(BODY_TEXT) + second_page);
    out.push_back({"APA professional, a 49-character phrase", "APA-Professional", b,
                   "THERMAL RUNAWAY PREDICTION IN LITHIUM-ION BATTERY 2", "Lee"});
  }
  {
    testing::DocxBuilder b;
    b.styles(styles_with_header_footer())
        .header("header1.xml", styled("Header", FIELD, frame("center")) + styled("Header", ""))
        .body(p(BODY_TEXT) + second_page);
    out.push_back({"a number in a centred frame", "APA-Student", b, "2", ""});
  }
  {
    testing::DocxBuilder b;
    b.styles(styles_with_header_footer())
        .footer("footer1.xml",
                styled("Footer", text_box_run(styled("Footer", FIELD, LEFT), "center"), CENTRED))
        .body(p(BODY_TEXT) + second_page);
    out.push_back({"a number in a box centred in the footer", "APA-Student", b, "2", ""});
  }
  return out;
}

// The header and footer steps of a fix, by name.
bool furniture_changed(const PlannedFix& planned) {
  for (const std::string& s : planned.changed_steps)
    if (s == "running_head" || s == "page_number") return true;
  return false;
}

TEST(PageFurniturePapers, FixCheckOfTheCopyAndSecondFix) {
  for (Paper& c : papers()) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string in = dir.file("paper.docx"), out = dir.file("fixed.docx");
    c.doc.write(in);
    const TargetProfile t = targets::target_from_spec(c.spec_key);
    EXPECT_EQ(reader::read_docx(in).name_line_surname, c.surname);
    fix_docx(in, out, t);
    const auto findings = run_check(out, t).findings;
    expect_all_pass(of_dim(findings, "page_number"), "page_number");
    const std::vector<Finding> heads = of_dim(findings, "running_head");
    if (c.spec_key == "MLA" && c.surname.empty()) {
      // No name line: the number stands alone, and the check does not pass a name it cannot confirm.
      ASSERT_EQ(heads.size(), 1u);
      EXPECT_EQ(heads[0].actual,
                "Header text detected: ''; MLA expects your last name followed by the page number");
    } else if (c.spec_key != "APA-Student") {
      expect_all_pass(heads, "running_head");
    }
    // The header shows the number in the body's font and size; no footer keeps a number or its holder.
    Loaded copy = load_file(out);
    const ooxml::HeaderFooter header = copy.doc->sections()[0].header();
    EXPECT_EQ(page_fields(header), 1);
    for (const ooxml::Field& f : ooxml::fields(header.root())) {
      if (ooxml::field_code(f.instruction) != "PAGE") continue;
      const ooxml::Run r(f.begin->parent);
      if (c.name.find("frame") == std::string::npos) {
        EXPECT_EQ(r.properties().font_attr("ascii"), "Times New Roman");
        EXPECT_EQ(r.properties().size_raw(), "24");
      }
    }
    const std::string footer = xml_of_part(copy.doc->sections()[0].footer());
    EXPECT_FALSE(contains(footer, "<w:tbl>")) << footer;
    EXPECT_FALSE(contains(footer, "txbxContent")) << footer;
    EXPECT_FALSE(contains(footer, "PAGE")) << footer;
    // A second fix leaves the headers and footers alone.
    EXPECT_FALSE(furniture_changed(plan_fix(out, t)));
  }
}

// A thesis whose pages show no number, its cover a section of its own, fixed to a form that numbers pages in
// the footer: the cover keeps printing none and the chapters get one; a second fix changes nothing. Under a
// built-in style every page is numbered, the cover included; a paper whose first section holds more than
// the cover is numbered throughout.
TEST(PageFurniturePapers, AnUnnumberedCoverSectionStaysUnnumberedUnderAForm) {
  const std::string body =
      "本章介绍研究背景与意义，说明国内外研究现状，并给出本文的主要研究内容和章节安排。随着信息技术的快速"
      "发展，数据规模不断增长，如何高效地处理和分析这些数据成为一个重要问题。";
  const std::string cover = p("某某大学", CENTRED) + testing::table({{"学号", "2020001"}, {"姓名", "张三"}}) +
                            p("本科毕业论文", CENTRED) + p("题目：数据处理方法研究", CENTRED);
  const std::string chapters = p("第一章 绪论", CENTRED) + p(body) + p(body);
  struct Case {
    const char* name;
    std::string first_section;
    bool form;
    bool cover_numbered;
  };
  const std::vector<Case> cases = {
      {"a cover section under a form", cover, true, false},
      {"a cover section under a built-in style", cover, false, true},
      {"a first section that holds a chapter too", cover + p("前言", CENTRED) + p(body), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.styles(styles_with_header_footer())
        .body(c.first_section + testing::section_break(R"(<w:pgSz w:w="11906" w:h="16838"/>)") + chapters);
    testing::TempDir dir;
    const std::string in = dir.file("paper.docx"), out = dir.file("fixed.docx");
    b.write(in);
    TargetProfile t = targets::target_from_spec("APA-Student");
    t.page_number_position = "bottom-center";
    if (c.form) t.resolution.set("page_number_position", "ai_import");
    fix_docx(in, out, t);
    Loaded copy = load_file(out);
    const std::vector<ooxml::Section> secs = copy.doc->sections();
    ASSERT_EQ(secs.size(), 2u);
    EXPECT_EQ(page_fields(secs[0].footer()), c.cover_numbered ? 1 : 0);
    EXPECT_EQ(page_fields(secs[1].footer()), 1);
    EXPECT_FALSE(furniture_changed(plan_fix(out, t)));
  }
}

// A one-section report whose pages show no number: a cover (centred title lines, fill-in lines for the name
// and the student number, blank lines, a centred date) and a chapter that the file last laid out at the top
// of page 2. `before_chapter` goes between the two.
std::string one_section_report(bool page_end_recorded, const std::string& before_chapter = "") {
  const std::string fill =
      R"(<w:r><w:rPr><w:u w:val="single"/></w:rPr><w:t xml:space="preserve">      </w:t></w:r>)";
  std::string cover = p("某某大学", CENTRED) + p("本科毕业论文（设计）开题报告", CENTRED) + "<w:p>" +
                      run("姓名 ") + fill + run(" 学号 ") + fill + "</w:p>";
  for (int i = 0; i < 8; ++i) cover += "<w:p/>";
  cover += p("2025年2月21日", CENTRED);
  const std::string body =
      "本章介绍研究背景与意义，说明国内外研究现状，并给出本文的主要研究内容和章节安排。随着信息技术的快速"
      "发展，数据规模不断增长，如何高效地处理和分析这些数据成为一个重要问题。";
  const std::string rendered = page_end_recorded ? "<w:lastRenderedPageBreak/>" : "";
  std::string chapter = "<w:p><w:r>" + rendered + "<w:t>1．研究目的及意义</w:t></w:r></w:p>";
  for (int i = 0; i < 12; ++i) chapter += p(body);
  return cover + before_chapter + chapter;
}

TargetProfile footer_numbers(bool form) {
  TargetProfile t = targets::target_from_spec("APA-Student");
  t.page_number_position = "bottom-center";
  if (form) t.resolution.set("page_number_position", "ai_import");
  return t;
}

// The same report in one section, its cover sharing the section with the text: under a form the section
// gets a different first page that prints nothing and every other page a number, where the file records
// where its first page ends and that page reads as a cover. Nothing moves: no break is added. A second fix
// changes nothing. A built-in style numbers the cover too; without a recorded page end, with body text on the
// first page, or with a running head the cover would lose, every page is numbered as before.
TEST(PageFurniturePapers, ACoverSharingItsSectionStaysUnnumberedUnderAForm) {
  const std::string body_line =
      "本文首先回顾相关工作，然后提出一种新的数据处理方法，并通过实验验证其有效性和效率，最后总结全文并展望未"
      "来"
      "的研究方向，给出可以继续改进的地方。";
  struct Case {
    const char* name;
    std::string body;
    bool form;
    std::string header;  // the paper's own header text, none when empty
    bool first_page_apart;
  };
  const std::vector<Case> cases = {
      {"a cover page under a form", one_section_report(true), true, "", true},
      {"a cover page under a built-in style", one_section_report(true), false, "", false},
      {"no recorded end of the first page", one_section_report(false), true, "", false},
      {"body text on the first page", one_section_report(true, p(body_line)), true, "", false},
      {"a running head the cover would lose", one_section_report(true), true, "某某大学本科毕业论文", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.styles(styles_with_header_footer()).body(c.body);
    if (!c.header.empty()) b.header("header1.xml", styled("Header", run(c.header), CENTRED));
    testing::TempDir dir;
    const std::string in = dir.file("paper.docx"), out = dir.file("fixed.docx");
    b.write(in);
    const TargetProfile t = footer_numbers(c.form);
    fix_docx(in, out, t);
    Loaded copy = load_file(out);
    const std::vector<ooxml::Section> secs = copy.doc->sections();
    ASSERT_EQ(secs.size(), 1u);
    EXPECT_EQ(secs[0].title_page(), c.first_page_apart);
    EXPECT_EQ(page_fields(secs[0].footer()), 1);
    if (c.first_page_apart) {
      EXPECT_EQ(page_fields(secs[0].footer(ooxml::HeaderFooterType::First)), 0);
      EXPECT_EQ(page_fields(secs[0].header(ooxml::HeaderFooterType::First)), 0);
    }
    EXPECT_FALSE(furniture_changed(plan_fix(out, t)));
  }
}

// The text of one page of a PDF as laid out, or "" when pdftotext is missing or fails.
std::string pdf_page_text(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  auto r = testing::run_command("pdftotext -layout -f " + n + " -l " + n + " " + testing::shell_quote(pdf) +
                                " - 2>/dev/null");
  return r.status == 0 ? r.output : "";
}

// `docx` printed by LibreOffice into dir/pdf, with a profile of its own; the PDF's path.
std::string print_to_pdf(const testing::TempDir& dir, const std::string& docx) {
  const std::string d = dir.path().string();
  testing::run_command("cd " + testing::shell_quote(d) + " && HOME=" + testing::shell_quote(d) +
                       " soffice -env:UserInstallation=file://" + d +
                       "/profile --headless --convert-to pdf --outdir pdf " + testing::shell_quote(docx) +
                       " 2>&1");
  return (dir.path() / "pdf" / (std::filesystem::path(docx).stem().string() + ".pdf")).string();
}

struct PrintedWord {
  std::string text;
  double top = 0, height = 0;
};

// The printed words of one page of a PDF with their place, in reading order.
std::vector<PrintedWord> pdf_page_words(const std::string& pdf, int page) {
  static const core::Regex word(
      R"re(<word xMin="[^"]*" yMin="([^"]*)" xMax="[^"]*" yMax="([^"]*)">([^<]*)</word>)re");
  const std::string n = std::to_string(page);
  auto r = testing::run_command("pdftotext -bbox -f " + n + " -l " + n + " " + testing::shell_quote(pdf) +
                                " - 2>/dev/null");
  std::vector<PrintedWord> out;
  for (const std::string& line : core::py_splitlines(r.output))
    if (std::optional<core::Match> m = word.search(line)) {
      const double top = std::stod(m->group_or(1));
      out.push_back({m->group_or(3), top, std::stod(m->group_or(2)) - top});
    }
  return out;
}

std::string first_non_blank_line(const std::string& text) {
  for (const std::string& line : core::py_splitlines(text))
    if (!core::py_strip(line).empty()) return line;
  return "";
}

// LibreOffice prints the copies: the header of pages 1 and 2 is one line, the surname the paper gives (or
// the number alone) with the page number; nothing of a removed number is printed at the foot.
TEST(InteropPageFurniture, LibreOfficePrintsOneHeaderLine) {
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  if (testing::run_command("command -v pdftotext").status != 0) GTEST_SKIP() << "pdftotext is not installed";
  for (Paper& c : papers()) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string in = dir.file("paper.docx"), out = dir.file("fixed.docx");
    c.doc.write(in);
    fix_docx(in, out, targets::target_from_spec(c.spec_key));
    const std::string pdf = print_to_pdf(dir, out);
    for (int page : {1, 2}) {
      SCOPED_TRACE(page);
      const std::string text = pdf_page_text(pdf, page);
      ASSERT_FALSE(text.empty());
      std::string want = c.header_line;
      if (page == 1) want.back() = '1';
      // One line: the words of the running head and the number, spaced out by the tab.
      EXPECT_EQ(core::join(core::py_split(first_non_blank_line(text)), " "), want) << text;
      // The number the fix wrote is as tall as the body's words: set in the body's size, not the header
      // style's 9 pt. (A framed number the fix only moved keeps its own size.)
      if (c.name.find("frame") == std::string::npos) {
        const std::vector<PrintedWord> words = pdf_page_words(pdf, page);
        ASSERT_FALSE(words.empty());
        const PrintedWord* number = nullptr;
        const PrintedWord* body = nullptr;
        for (const PrintedWord& w : words) {
          if (w.top == words[0].top && core::py_isdigit(w.text)) number = &w;
          if (w.top > words[0].top + 12 && body == nullptr) body = &w;
        }
        ASSERT_TRUE(number != nullptr && body != nullptr);
        EXPECT_NEAR(number->height / body->height, 1.0, 0.1) << number->text << " beside " << body->text;
      }
      // The last printed line is body text, not a number left in the footer.
      std::vector<std::string> lines;
      for (const std::string& line : core::py_splitlines(text))
        if (!core::py_strip(line).empty()) lines.push_back(line);
      ASSERT_FALSE(lines.empty());
      EXPECT_FALSE(core::py_isdigit(std::string(core::py_strip(lines.back())))) << text;
    }
  }
}

// LibreOffice prints the report fixed to a form: the cover prints no number, the pages after it do, and the
// cover's lines stay on page 1.
TEST(InteropPageFurniture, ACoverSharingItsSectionPrintsNoNumber) {
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  if (testing::run_command("command -v pdftotext").status != 0) GTEST_SKIP() << "pdftotext is not installed";
  testing::DocxBuilder b;
  b.styles(styles_with_header_footer()).body(one_section_report(true));
  testing::TempDir dir;
  const std::string in = dir.file("paper.docx"), out = dir.file("fixed.docx");
  b.write(in);
  fix_docx(in, out, footer_numbers(true));
  const std::string pdf = print_to_pdf(dir, out);
  const std::string cover = pdf_page_text(pdf, 1);
  ASSERT_FALSE(cover.empty());
  // pdftotext spaces the digits out from the Chinese words around them.
  EXPECT_TRUE(contains(core::join(core::py_split(cover), ""), "2025年2月21日")) << cover;
  for (const std::string& line : core::py_splitlines(cover))
    EXPECT_FALSE(core::py_isdigit(std::string(core::py_strip(line)))) << cover;
  std::vector<std::string> lines;
  for (const std::string& line : core::py_splitlines(pdf_page_text(pdf, 2)))
    if (!core::py_strip(line).empty()) lines.push_back(std::string(core::py_strip(line)));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "2");
}

// A thesis of three sections: a designed cover (a 36 pt title in a display face, a table of labels and
// fill-in cells), a declaration and abstract numbered "第 I 页" in roman, chapters numbered "第 1 页", and
// the running head "某某大学本科毕业论文" over the last two. Fixed to a form that numbers pages in the
// footer, every one of them prints as in the input: the cover with its title, its table and no number, the
// declaration page with its running head and "第 I 页", the first chapter's page with "第 1 页".
TEST(InteropPageFurniture, AThesisKeepsItsCoverDeclarationFootersAndRunningHeadThroughAFormAndItsTemplate) {
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  if (testing::run_command("command -v pdftotext").status != 0) GTEST_SKIP() << "pdftotext is not installed";
  const std::string big =
      R"(<w:rFonts w:ascii="STZhongsong" w:eastAsia="华文中宋"/><w:b/><w:sz w:val="72"/>)";
  const std::string page_size =
      R"(<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1800" w:bottom="1440" w:left="1800" w:header="851" w:footer="992" w:gutter="0"/>)";
  const std::string body =
      "本章介绍研究背景与意义，说明国内外研究现状，并给出本文的主要研究内容和章节安排。随着信息技术的快速"
      "发展，数据规模不断增长，如何高效地处理和分析这些数据成为一个重要问题。";
  const std::string head_ref = testing::DocxBuilder::rel_id_for("header1.xml");
  const std::string roman_ref = testing::DocxBuilder::rel_id_for("footer1.xml");
  const std::string cover =
      p("某某大学", CENTRED, big) + p("本科毕业论文", CENTRED, big) +
      testing::table({{"学    号", "20200001"}, {"姓    名", "张三"}, {"专    业", "软件工程"}}) +
      p("二〇二五年五月", CENTRED) + testing::section_break(page_size);
  const std::string front =
      p("学位论文原创性声明", CENTRED, "<w:b/>") + p(body) + p("作者签名：            日期：") +
      R"(<w:p><w:r><w:br w:type="page"/></w:r></w:p>)" + p("摘  要", CENTRED, "<w:b/>") + p(body) +
      testing::section_break(R"(<w:headerReference w:type="default" r:id=")" + head_ref +
                             R"("/><w:footerReference w:type="default" r:id=")" + roman_ref + R"("/>)" +
                             page_size + R"(<w:pgNumType w:fmt="upperRoman" w:start="1"/>)");
  std::string chapters = p("第一章 绪论", CENTRED, "<w:b/><w:sz w:val=\"32\"/>");
  for (int i = 0; i < 6; ++i) chapters += p(body);
  const std::string number_line = styled("Footer", run("第 ") + FIELD + run(" 页"), CENTRED);
  testing::DocxBuilder b;
  b.styles(styles_with_header_footer())
      .body(cover + front + chapters)
      .header("header1.xml", styled("Header", run("某某大学本科毕业论文"), CENTRED), "")
      .footer("footer1.xml", number_line, "")
      .header("header2.xml", styled("Header", run("某某大学本科毕业论文"), CENTRED))
      .footer("footer2.xml", number_line)
      .sect_pr(page_size + R"(<w:pgNumType w:start="1"/>)");
  testing::TempDir dir;
  const std::string in = dir.file("paper.docx"), tpl = dir.file("template.docx");
  b.write(in);
  // The school's template: the same thesis with a wider top margin.
  b.sect_pr(
      R"(<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1800" w:right="1800" w:bottom="1440" w:left="1800" w:header="851" w:footer="992" w:gutter="0"/><w:pgNumType w:start="1"/>)");
  b.write(tpl);
  const std::string form = dir.file("form.yaml");
  {
    std::ofstream f(form);
    f << "margin_top_in: 1.0\nmargin_bottom_in: 1.0\nfont_family: 宋体, Times New Roman\nfont_size_pt: 12\n"
         "line_spacing: 1.5\npage_number_position: bottom-center\n";
  }
  const std::vector<std::pair<std::string, TargetProfile>> targets_used = {
      {"form", targets::target_from_ai(form)},
      {"template", targets::target_from_template_docx(reader::read_docx(tpl), std::nullopt, nullptr)}};
  auto squeezed = [](const std::string& pdf, int page) {
    return core::join(core::py_split(pdf_page_text(pdf, page)), "");
  };
  std::vector<std::string> prints = {print_to_pdf(dir, in)};
  std::vector<std::string> copies;
  for (const auto& [name, target] : targets_used) {
    const std::string out = dir.file("fixed-" + name + ".docx");
    fix_docx(in, out, target);
    ASSERT_TRUE(std::filesystem::exists(out)) << name;
    prints.push_back(print_to_pdf(dir, out));
    copies.push_back(out);
  }
  for (const std::string& pdf : prints) {
    SCOPED_TRACE(pdf);
    const std::string cover_page = squeezed(pdf, 1);
    EXPECT_TRUE(contains(cover_page, "某某大学本科毕业论文学号20200001")) << cover_page;
    EXPECT_FALSE(contains(cover_page, "第1页")) << cover_page;
    const std::string declaration = squeezed(pdf, 2);
    EXPECT_TRUE(declaration.starts_with("某某大学本科毕业论文学位论文原创性声明")) << declaration;
    EXPECT_TRUE(declaration.ends_with("第I页")) << declaration;
    const std::string chapter = squeezed(pdf, 4);
    EXPECT_TRUE(chapter.starts_with("某某大学本科毕业论文第一章绪论")) << chapter;
    EXPECT_TRUE(chapter.ends_with("第1页")) << chapter;
  }
  // The cover's title keeps its size and face.
  for (const std::string& out : copies) {
    Loaded copy = load_file(out);
    const std::string xml = testing::to_xml(copy.doc->paragraphs().front().element());
    EXPECT_TRUE(contains(xml, R"(<w:sz w:val="72"/>)") && contains(xml, "华文中宋")) << xml;
  }
}

}  // namespace
}  // namespace tess::engine::fixer::test
