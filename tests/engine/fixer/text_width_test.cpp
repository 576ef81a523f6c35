// What follows the text width when a fix changes the margins or the columns: right tab stops of contents
// pages, styles and headers move to the new edge, pictures and tables shrink into a narrower column; and the
// IEEE conference template's own body spacing is left as it is.
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/number.hpp"
#include "core/unicode.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer/formatters/text_width.hpp"
#include "engine/fixer/preview/preview.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/xml/elements.hpp"
#include "support/corpus.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"
#include "support/tools.hpp"

namespace tess::engine::fixer {
namespace {

namespace fs = std::filesystem;
namespace xml = ooxml::xml;
using checker::Finding;
using checker::Severity;
using testing::DocxBuilder;
using testing::p;

const std::string BODY_TEXT =
    "This paragraph of the paper runs long enough to be taken for running text, with more words than a "
    "heading or a short label would ever hold in one line.";

std::string sect(int width, int margin, const std::string& extra = "") {
  return "<w:pgSz w:w=\"" + std::to_string(width) + "\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"" +
         std::to_string(margin) + "\" w:bottom=\"1440\" w:left=\"" + std::to_string(margin) +
         "\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>" + extra;
}

std::string tab(const std::string& val, int pos, const std::string& leader = "") {
  return "<w:tab w:val=\"" + val + "\"" + (leader.empty() ? "" : " w:leader=\"" + leader + "\"") +
         " w:pos=\"" + std::to_string(pos) + "\"/>";
}

// A thesis on Letter paper whose contents styles, contents lines and header stop their right tabs at the text
// edge `edge`, a little short of it, or (a decimal stop) 300 twips past it.
DocxBuilder contents_paper(int margin) {
  const int edge = 12240 - 2 * margin;
  const std::string styles =
      testing::basic_styles() +
      testing::style("paragraph", "TOC1", "toc 1",
                     "<w:pPr><w:tabs>" + tab("right", edge, "dot") + "</w:tabs></w:pPr>") +
      testing::style("paragraph", "Header", "header",
                     "<w:pPr><w:tabs>" + tab("center", edge / 2) + tab("right", edge) + "</w:tabs></w:pPr>") +
      testing::style("paragraph", "Caption", "caption",
                     "<w:pPr><w:tabs>" + tab("left", 720) + "</w:tabs></w:pPr>");
  std::string body = p("Contents", "<w:jc w:val=\"center\"/>");
  body += p("Introduction\t1", "<w:pStyle w:val=\"TOC1\"/>");
  body +=
      p("Method\t4", "<w:pStyle w:val=\"TOC1\"/><w:tabs>" + tab("right", edge - 100, "dot") + "</w:tabs>");
  body += p("Results\t9", "<w:pStyle w:val=\"TOC1\"/><w:tabs>" + tab("decimal", edge + 300) + "</w:tabs>");
  for (int i = 0; i < 6; ++i) body += p(BODY_TEXT);
  DocxBuilder b;
  b.styles(styles).body(body).sect_pr(sect(12240, margin));
  b.header("header1.xml", p("Short title\tDraft", "<w:pStyle w:val=\"Header\"/>"));
  return b;
}

// Every tab stop of the package's styles, body and headers as "val@pos", in part order.
std::vector<std::string> stops(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  std::vector<std::string> out;
  for (const char* name : {"/word/styles.xml", "/word/document.xml", "/word/header1.xml"}) {
    ooxml::Part* part = pkg->part(name);
    if (part == nullptr) continue;
    for (xmlNode* t : xml::descendants(part->root(), "w:tab")) {
      if (!xml::is(xml::parent_element(t), "w:tabs")) continue;
      out.push_back(xml::attr(t, "w:val").value_or("") + "@" + xml::attr(t, "w:pos").value_or(""));
    }
  }
  return out;
}

const core::Dict& applied_of(const FixSummary& s) {
  return s.at(core::Value("applied")).as_dict();
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

bool has(const std::vector<std::string>& lines, std::string_view text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// Fixes `in` to `out` under `t`, expecting the preview and the fix to say that `n` paragraphs' indents were
// narrowed with the column.
void fix_expecting_indents_fitted(const std::string& in, const std::string& out,
                                  const targets::TargetProfile& t, int n) {
  const std::vector<std::string> preview = preview_fix(in, t);
  EXPECT_TRUE(
      has(preview, "Indents: " + std::to_string(n) +
                       " paragraphs' indents narrowed with the column, so that their lines keep room"))
      << join_lines(preview);
  const FixSummary s = fix_docx(in, out, t);
  const core::Value* fitted = applied_of(s).find(core::Value("indents_fitted"));
  EXPECT_EQ(fitted != nullptr ? core::py_repr(*fitted) : "none", std::to_string(n));
}

TEST(TextWidthFix, RightTabStopsFollowMarginsThatGrowAndShrink) {
  struct Case {
    const char* what;
    int margin;  // of the input; the APA target sets 1 inch (1440 twips)
  };
  for (const Case c :
       {Case{"margins shrink, the text widens", 1800}, Case{"margins grow, the text narrows", 720}}) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string in = dir.file("toc.docx"), out = dir.file("toc_fixed.docx"),
                      again = dir.file("toc_fixed_again.docx");
    contents_paper(c.margin).write(in);
    const int old_edge = 12240 - 2 * c.margin, new_edge = 12240 - 2 * 1440;
    const std::string o = std::to_string(old_edge), n = std::to_string(new_edge);
    ASSERT_EQ(stops(in), (std::vector<std::string>{
                             "right@" + o,
                             "center@" + std::to_string(old_edge / 2),
                             "right@" + o,
                             "left@720",
                             "right@" + std::to_string(old_edge - 100),
                             "decimal@" + std::to_string(old_edge + 300),
                         }));
    const targets::TargetProfile t = targets::target_from_spec("APA-Student");
    // Widening, the stop past the old edge stays inside the new one; narrowing, it comes back to it.
    const bool narrower = new_edge < old_edge;
    const int moved = narrower ? 4 : 3;
    const std::vector<std::string> preview = preview_fix(in, t);
    EXPECT_TRUE(has(preview,
                    "Right tab stops: " + std::to_string(moved) + " moved to the new right edge of the text"))
        << join_lines(preview);
    const FixSummary s = fix_docx(in, out, t);
    EXPECT_EQ(core::py_repr(applied_of(s).at(core::Value("tab_stops_moved"))), std::to_string(moved));
    // Every right stop at the old edge now stands at the new one; the header's centre stop and the caption's
    // left stop stay.
    EXPECT_EQ(stops(out),
              (std::vector<std::string>{"right@" + n, "center@" + std::to_string(old_edge / 2), "right@" + n,
                                        "left@720", "right@" + n,
                                        "decimal@" + (narrower ? n : std::to_string(old_edge + 300))}));
    EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
    // The copy has nothing left to change.
    const FixSummary second = fix_docx(out, again, t);
    EXPECT_FALSE(applied_of(second).contains(core::Value("tab_stops_moved")));
    EXPECT_EQ(stops(again), stops(out));
  }
}

// A contents line that clears its style's stop a little short of the edge and sets its own at the edge (as
// WPS writes them): both move, but the clearing never lands on the line's own stop, which would cancel it and
// print the line without its leader dots and right-aligned page number. A clearing alone follows the stop it
// clears.
TEST(TextWidthFix, AContentsLineKeepsItsOwnStopBesideTheClearingOfItsStyles) {
  const int margin = 1800, edge = 12240 - 2 * margin, new_edge = 12240 - 2 * 1440;
  const std::string o = std::to_string(edge - 10), n = std::to_string(new_edge);
  struct Case {
    const char* what;
    std::string line_tabs;
    std::vector<std::string> want;  // the style's stop, then the line's
  };
  const std::vector<Case> cases = {
      {"a clearing beside the line's own stop stays",
       tab("right", edge, "dot") + tab("clear", edge - 10),
       {"right@" + n, "right@" + n, "clear@" + o}},
      {"a clearing alone moves with the style's stop", tab("clear", edge - 10), {"right@" + n, "clear@" + n}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string in = dir.file("toc.docx"), out = dir.file("toc_fixed.docx"),
                      again = dir.file("again.docx");
    DocxBuilder b;
    b.styles(testing::basic_styles() +
             testing::style("paragraph", "TOC1", "toc 1",
                            "<w:pPr><w:tabs>" + tab("right", edge - 10, "dot") + "</w:tabs></w:pPr>"))
        .body(p("Contents", "<w:jc w:val=\"center\"/>") +
              p("Introduction\t1", "<w:pStyle w:val=\"TOC1\"/><w:tabs>" + c.line_tabs + "</w:tabs>") +
              p(BODY_TEXT) + p(BODY_TEXT) + p(BODY_TEXT))
        .sect_pr(sect(12240, margin));
    b.write(in);
    const targets::TargetProfile t = targets::target_from_spec("APA-Student");
    fix_docx(in, out, t);
    EXPECT_EQ(stops(out), c.want);
    fix_docx(out, again, t);
    EXPECT_EQ(stops(again), stops(out));
  }
}

// Right and decimal stops of the package's styles, body paragraphs and headers and footers, in twips.
std::vector<std::int64_t> right_stops(ooxml::Document& doc) {
  std::vector<ooxml::Part*> parts = doc.part().related_by_type(xml::reltype::HEADER);
  for (ooxml::Part* part : doc.part().related_by_type(xml::reltype::FOOTER)) parts.push_back(part);
  if (ooxml::Part* styles = doc.styles_part()) parts.push_back(styles);
  parts.push_back(&doc.part());
  std::vector<std::int64_t> out;
  for (ooxml::Part* part : parts) {
    for (xmlNode* t : xml::descendants(part->root(), "w:tab")) {
      const std::string val = xml::attr(t, "w:val").value_or("");
      if (!xml::is(xml::parent_element(t), "w:tabs") || (val != "right" && val != "decimal")) continue;
      if (auto pos = core::py_parse_int(xml::attr(t, "w:pos").value_or(""))) out.push_back(*pos);
    }
  }
  return out;
}

// Right and decimal stops set on the paragraphs of each section of the body, first section first.
std::vector<std::vector<std::int64_t>> right_stops_by_section(ooxml::Document& doc) {
  std::vector<std::vector<std::int64_t>> out(1);
  for (xmlNode* para : xml::descendants(doc.body(), "w:p")) {
    const xmlNode* ppr = xml::first_child(para, "w:pPr");
    for (xmlNode* t : xml::children(xml::first_child(ppr, "w:tabs"), "w:tab")) {
      const std::string val = xml::attr(t, "w:val").value_or("");
      if (val != "right" && val != "decimal") continue;
      if (auto pos = core::py_parse_int(xml::attr(t, "w:pos").value_or(""))) out.back().push_back(*pos);
    }
    if (xml::first_child(ppr, "w:sectPr") != nullptr) out.emplace_back();
  }
  return out;
}

TEST(TextWidthFix, NoCorpusPaperKeepsARightStopAtTheOldEdgeUnderAnyBuiltInStyle) {
  TESS_REQUIRE_CORPUS();
  int checked = 0;
  for (const auto& e : fs::recursive_directory_iterator(TESS_CORPUS_DIR)) {
    if (!e.is_regular_file() || e.path().extension() != ".docx") continue;
    std::unique_ptr<ooxml::Package> in_pkg;
    std::unique_ptr<ooxml::Document> in_doc;
    try {
      in_pkg = ooxml::Package::open(e.path().string());
      in_doc = std::make_unique<ooxml::Document>(*in_pkg);
      if (right_stops(*in_doc).empty()) continue;
    } catch (const std::exception&) {
      continue;  // unreadable files are the reader's concern
    }
    const std::vector<std::optional<TextWidth>> before = text_widths(*in_doc);
    for (const char* spec : {"APA-Student", "APA-Professional", "MLA", "IEEE-Conference", "IEEE-Journal"}) {
      SCOPED_TRACE(e.path().string() + " " + spec);
      testing::TempDir dir;
      const std::string out = dir.file("fixed.docx");
      try {
        fix_docx(e.path().string(), out, targets::target_from_spec(spec));
      } catch (const std::exception&) {
        continue;  // a paper the fix refuses is another test's concern
      }
      if (!fs::exists(out)) continue;
      auto pkg = ooxml::Package::open(out);
      ooxml::Document doc(*pkg);
      const std::vector<std::optional<TextWidth>> after = text_widths(doc);
      if (after.size() != before.size() || after == before) continue;
      ++checked;
      // A stop in a section whose width the fix kept stands at that section's edge, whatever the others'.
      std::vector<std::int64_t> stops = right_stops(doc);
      const std::vector<std::vector<std::int64_t>> by_section = right_stops_by_section(doc);
      for (std::size_t i = 0; i < after.size() && i < by_section.size(); ++i)
        if (after[i] == before[i])
          for (const std::int64_t pos : by_section[i])
            if (auto at = std::ranges::find(stops, pos); at != stops.end()) stops.erase(at);
      for (std::size_t i = 0; i < after.size(); ++i) {
        if (!before[i] || !after[i]) continue;
        for (const std::int64_t old_edge : {before[i]->column, before[i]->page}) {
          if (old_edge == after[i]->column || old_edge == after[i]->page) continue;
          auto near = [](std::int64_t a, std::int64_t b) {
            return std::llabs(a - b) <= EDGE_TOLERANCE_TWIPS;
          };
          for (const std::int64_t pos : stops)
            EXPECT_FALSE(near(pos, old_edge) && !near(pos, after[i]->column) && !near(pos, after[i]->page))
                << "a right stop at " << pos << " stays at the old edge " << old_edge;
        }
      }
    }
  }
  EXPECT_GT(checked, 0);
}

// (cx, cy) of every picture frame and of the picture inside it, in document order.
std::vector<std::pair<long long, long long>> picture_sizes(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  std::vector<std::pair<long long, long long>> out;
  for (xmlNode* ext : xml::descendants(doc.body(), "wp:extent"))
    out.emplace_back(std::stoll(*xml::attr_by_local(ext, "cx")), std::stoll(*xml::attr_by_local(ext, "cy")));
  for (xmlNode* ext : xml::descendants(doc.body(), "a:ext"))
    out.emplace_back(std::stoll(*xml::attr_by_local(ext, "cx")), std::stoll(*xml::attr_by_local(ext, "cy")));
  return out;
}

TEST(TextWidthFix, PicturesWiderThanTheirNewColumnShrinkToItKeepingTheirProportions) {
  constexpr long long EMU_PER_TWIP = 635;
  struct Case {
    const char* what;
    const char* spec;
    int page_width, margin;
    long long column_twips;     // of the copy
    long long page_text_twips;  // of the copy
  };
  // Letter: IEEE-Conference sets 0.63 in margins (907 twips) and two columns 425 twips apart; APA 1 in.
  const Case cases[] = {
      {"two columns", "IEEE-Conference", 12240, 1440, (12240 - 2 * 907 - 425) / 2, 12240 - 2 * 907},
      {"wider margins", "APA-Student", 12240, 720, 12240 - 2 * 1440, 12240 - 2 * 1440},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string in = dir.file("pics.docx"), out = dir.file("pics_fixed.docx"),
                      again = dir.file("pics_fixed_again.docx");
    const long long wide = (c.page_width - 2LL * c.margin) * EMU_PER_TWIP;  // as wide as the input's text
    const long long small = 1440LL * EMU_PER_TWIP;                          // one inch: fits anywhere
    std::string body = p(BODY_TEXT) + testing::picture_paragraph(1, wide, wide / 2) +
                       p("Figure 1. A wide figure") + p(BODY_TEXT) +
                       testing::picture_paragraph(2, small, small) + p("Figure 2. A small one") +
                       p(BODY_TEXT);
    // Word's footer style, which no footer uses yet: its right stop belongs to the whole text width.
    const std::string footer_style =
        testing::style("paragraph", "Footer", "footer",
                       "<w:pPr><w:tabs>" + tab("right", c.page_width - 2 * c.margin) + "</w:tabs></w:pPr>");
    DocxBuilder b;
    b.styles(testing::basic_styles() + footer_style)
        .body(body)
        .sect_pr(sect(c.page_width, c.margin))
        .part("word/media/image1.png", "image/png", testing::one_pixel_png(), "image");
    b.write(in);
    const targets::TargetProfile t = targets::target_from_spec(c.spec);
    const std::vector<std::string> preview = preview_fix(in, t);
    EXPECT_TRUE(has(preview, "Pictures: 1 scaled down to the column width, proportions kept"))
        << join_lines(preview);
    const FixSummary s = fix_docx(in, out, t);
    EXPECT_EQ(core::py_repr(applied_of(s).at(core::Value("pictures_scaled"))), "1");
    const long long col = c.column_twips * EMU_PER_TWIP;
    const long long tall = (wide / 2) * col / wide;
    const auto sizes = picture_sizes(out);
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_EQ(sizes[0].first, col);
    EXPECT_NEAR(static_cast<double>(sizes[0].second), static_cast<double>(tall), 1.0);
    EXPECT_EQ(sizes[1], std::make_pair(small, small));
    EXPECT_EQ(sizes[2], sizes[0]);  // the picture itself follows its frame
    EXPECT_EQ(sizes[3], sizes[1]);
    EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
    EXPECT_EQ(stops(out).front(), "right@" + std::to_string(c.page_text_twips));
    const FixSummary second = fix_docx(out, again, t);
    EXPECT_FALSE(applied_of(second).contains(core::Value("pictures_scaled")));
    EXPECT_EQ(picture_sizes(again), sizes);
  }
}

// A picture set in from the left for a wider line keeps its size where the new column holds it, or is given
// the whole column: its paragraph's left indent, which only placed it (a converted page centres its
// figures by one), goes down as far as the picture needs. A paragraph whose text shares the line, a
// first-line indent, a list's indent and an indent that leaves the picture room stay as they are. No picture
// stands past its column; the indents have their line, and a second fix finds nothing to do.
TEST(TextWidthFix, APictureSetInForAWiderLineKeepsItsSizeWhereTheColumnHoldsIt) {
  constexpr long long EMU_PER_TWIP = 635;
  // Letter with 1 in margins (a 9360-twip line) fixed to IEEE-Conference: columns of 5000 twips.
  const long long new_col = (12240 - 2 * 907 - 425) / 2;
  struct Case {
    const char* what;
    std::string ppr;        // the picture paragraph's properties
    long long width_twips;  // the picture's, 2:1
    bool with_text;
    long long want_left;   // the paragraph's own left indent after the fix (-1: none set)
    long long want_width;  // the picture's, in twips
  };
  const std::string centred = "<w:jc w:val=\"center\"/>";
  const Case cases[] = {
      {"wider than the column, set in 1.5 in", "<w:ind w:left=\"2160\"/>", 5040, false, 0, new_col},
      {"narrower than the column, set in 2 in", "<w:ind w:left=\"2880\"/>", 2880, false, new_col - 2880,
       2880},
      {"centred and set in 1 in", centred + "<w:ind w:left=\"1440\"/>", 5760, false, 0, new_col},
      {"set in by its style", "<w:pStyle w:val=\"Figure\"/>", 5040, false, 0, new_col},
      {"with a right indent", "<w:ind w:left=\"2160\" w:right=\"720\"/>", 7200, false, 0, new_col - 720},
      {"sharing its line with text", "<w:ind w:left=\"2160\"/>", 5040, true, 2160, new_col - 2160},
      {"a first-line indent", "<w:ind w:firstLine=\"480\"/>", 9360, false, -1, new_col - 480},
      {"an indent that leaves it room", "<w:ind w:left=\"720\"/>", 1440, false, 720, 1440},
      // Its first line starts left of the indent, at its edge once narrowed; a list's number stands in the
      // indent.
      {"a hanging first line", "<w:ind w:left=\"2160\" w:hanging=\"360\"/>", 5040, false, 360, new_col - 360},
      {"a numbered line",
       "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr><w:ind w:left=\"2160\"/>", 5040, false,
       2160, new_col - 2160},
  };
  std::string body = p(BODY_TEXT);
  int id = 1;
  for (const Case& c : cases) {
    std::string pic =
        testing::picture_paragraph(id++, c.width_twips * EMU_PER_TWIP, c.width_twips * EMU_PER_TWIP / 2);
    pic.replace(pic.find(centred), centred.size(), c.ppr);
    if (c.with_text) pic.insert(pic.rfind("</w:p>"), "<w:r><w:t>Fig. 4. Outfits by occasion</w:t></w:r>");
    body += pic + p(BODY_TEXT);
  }
  const std::string figure_style =
      testing::style("paragraph", "Figure", "Figure", "<w:pPr><w:ind w:left=\"2160\"/></w:pPr>");
  testing::TempDir dir;
  const std::string in = dir.file("set_in.docx"), out = dir.file("set_in_fixed.docx"),
                    again = dir.file("set_in_again.docx");
  DocxBuilder b;
  b.styles(testing::basic_styles() + figure_style)
      .body(body)
      .sect_pr(sect(12240, 1440))
      .numbering(
          R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/>)"
          R"(<w:lvlText w:val="%1."/></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)")
      .part("word/media/image1.png", "image/png", testing::one_pixel_png(), "image");
  b.write(in);
  const targets::TargetProfile t = targets::target_from_spec("IEEE-Conference");
  fix_expecting_indents_fitted(in, out, t, 6);
  auto pkg = ooxml::Package::open(out);
  ooxml::Document doc(*pkg);
  std::size_t k = 0;
  for (const ooxml::Paragraph& para : doc.paragraphs()) {
    xmlNode* extent = xml::first_descendant(para.element(), "wp:extent");
    if (extent == nullptr) continue;
    ASSERT_LT(k, std::size(cases));
    const Case& c = cases[k++];
    SCOPED_TRACE(c.what);
    const xmlNode* ind = xml::child_path(para.element(), {"w:pPr", "w:ind"});
    const std::optional<std::string> left = ind != nullptr ? xml::attr(ind, "w:left") : std::nullopt;
    EXPECT_EQ(left.value_or("-1"), std::to_string(c.want_left));
    const long long cx = std::stoll(*xml::attr_by_local(extent, "cx"));
    EXPECT_NEAR(static_cast<double>(cx), static_cast<double>(c.want_width * EMU_PER_TWIP), EMU_PER_TWIP);
    // The line holds it: what the indents leave is at least the picture's width.
    const long long used = (left ? std::stoll(*left) : 0) +
                           (ind != nullptr ? std::stoll(xml::attr(ind, "w:right").value_or("0")) +
                                                 std::stoll(xml::attr(ind, "w:firstLine").value_or("0"))
                                           : 0);
    EXPECT_LE(cx, (new_col - used) * EMU_PER_TWIP + EMU_PER_TWIP);
  }
  EXPECT_EQ(k, std::size(cases));
  EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
  const FixSummary second = fix_docx(out, again, t);
  EXPECT_FALSE(applied_of(second).contains(core::Value("indents_fitted")));
  EXPECT_FALSE(applied_of(second).contains(core::Value("pictures_scaled")));
  EXPECT_EQ(picture_sizes(again), picture_sizes(out));
}

// A drawing in a frame of `cx` x `cy` EMU whose graphic is `data` (a:graphicData with its uri).
std::string drawing_p(int id, long long cx, long long cy, const std::string& data) {
  return "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"" + std::to_string(cx) + "\" cy=\"" +
         std::to_string(cy) + "\"/><wp:docPr id=\"" + std::to_string(id) + "\" name=\"Drawing " +
         std::to_string(id) + "\"/><a:graphic>" + data + "</a:graphic></wp:inline></w:drawing></w:r></w:p>";
}
std::string xfrm(long long cx, long long cy, bool group = false) {
  const std::string ext = "cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"";
  return "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext " + ext + "/>" +
         (group ? "<a:chOff x=\"0\" y=\"0\"/><a:chExt " + ext + "/>" : std::string()) + "</a:xfrm>";
}

// A drawing run of `drawing` (a drawing_p paragraph) with the VML copy of a group beside it, as Word writes
// one for readers without DrawingML: 468 by 234 points.
std::string in_group_fallback(std::string drawing) {
  const std::string head = "<w:r><w:drawing>", tail = "</w:drawing></w:r>";
  drawing.replace(drawing.find(head), head.size(),
                  "<w:r><mc:AlternateContent><mc:Choice Requires=\"wpg\"><w:drawing>");
  drawing.replace(drawing.find(tail), tail.size(),
                  "</w:drawing></mc:Choice><mc:Fallback><w:pict><v:group style=\"position:relative;"
                  "width:468pt;height:234pt;mso-position-horizontal:left\" coordsize=\"21600,21600\"/>"
                  "</w:pict></mc:Fallback></mc:AlternateContent></w:r>");
  return drawing;
}

// A group is scaled once, by its frame and its own size: its children keep their places in the group's own
// coordinates. A chart is scaled by its frame. A text box in the line keeps its text's size: it is narrowed
// to the column and made as much taller, told to fit its text, so that no line is cut off; a floating one
// keeps its place and size.
TEST(TextWidthFix, GroupsAndChartsShrinkOnceAndTextBoxesNarrowKeepingTheirText) {
  constexpr long long EMU_PER_TWIP = 635;
  const long long wide = (12240 - 2 * 1440) * EMU_PER_TWIP, tall = wide / 2, half = wide / 2;
  const std::string group =
      "<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\"><wpg:wgp "
      "xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\" "
      "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wpg:cNvGrpSpPr/>"
      "<wpg:grpSpPr>" +
      xfrm(wide, tall, true) + "</wpg:grpSpPr><wps:wsp><wps:cNvSpPr/><wps:spPr>" + xfrm(half, tall) +
      "</wps:spPr><wps:bodyPr/></wps:wsp><wps:wsp><wps:cNvSpPr/><wps:spPr>" + xfrm(half, tall) +
      "</wps:spPr><wps:bodyPr/></wps:wsp></wpg:wgp></a:graphicData>";
  const std::string chart =
      "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart "
      "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
      "r:id=\"rIdChart\"/></a:graphicData>";
  const std::string text_shape =
      "<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp "
      "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:cNvSpPr/"
      "><wps:spPr>" +
      xfrm(wide, tall) + "</wps:spPr><wps:txbx><w:txbxContent>" + p("Abstract in a box.") +
      "</w:txbxContent></wps:txbx><wps:bodyPr><a:prstTxWarp "
      "prst=\"textNoShape\"/><a:noAutofit/></wps:bodyPr></wps:wsp></a:graphicData>";
  const std::string floating =
      "<w:p><w:r><w:drawing><wp:anchor><wp:positionH relativeFrom=\"margin\"><wp:align>left</wp:align>"
      "</wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
      "<wp:extent cx=\"" +
      std::to_string(wide) + "\" cy=\"" + std::to_string(tall) +
      "\"/><wp:wrapTopAndBottom/><wp:docPr id=\"4\" name=\"Box 4\"/><a:graphic>" + text_shape +
      "</a:graphic></wp:anchor></w:drawing></w:r></w:p>";
  testing::TempDir dir;
  const std::string in = dir.file("drawings.docx"), out = dir.file("drawings_fixed.docx");
  DocxBuilder b;
  b.styles(testing::basic_styles())
      .body(p(BODY_TEXT) + in_group_fallback(drawing_p(1, wide, tall, group)) + p(BODY_TEXT) +
            drawing_p(2, wide, tall, chart) + p(BODY_TEXT) + drawing_p(3, wide, tall, text_shape) +
            p(BODY_TEXT) + floating + p(BODY_TEXT))
      .sect_pr(sect(12240, 1440));
  b.write(in);
  const FixSummary s = fix_docx(in, out, targets::target_from_spec("IEEE-Conference"));
  EXPECT_EQ(core::py_repr(applied_of(s).at(core::Value("pictures_scaled"))), "2");
  EXPECT_EQ(core::py_repr(applied_of(s).at(core::Value("text_boxes_narrowed"))), "1");
  const long long col = (12240 - 2 * 907 - 425) / 2 * EMU_PER_TWIP;
  const long long col_tall = std::llround(static_cast<double>(tall) * static_cast<double>(col) / wide);
  auto pkg = ooxml::Package::open(out);
  ooxml::Document doc(*pkg);
  auto size_of = [](const xmlNode* n) {
    return std::make_pair(std::stoll(*xml::attr_by_local(n, "cx")), std::stoll(*xml::attr_by_local(n, "cy")));
  };
  const std::vector<xmlNode*> frames = xml::descendants(doc.body(), "wp:extent");
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(size_of(frames[0]), std::make_pair(col, col_tall));
  EXPECT_EQ(size_of(frames[1]), std::make_pair(col, col_tall));
  const long long box_tall = std::llround(static_cast<double>(tall) * static_cast<double>(wide) / col);
  EXPECT_EQ(size_of(frames[2]), std::make_pair(col, box_tall));
  EXPECT_EQ(size_of(frames[3]), std::make_pair(wide, tall));
  // The group's own size follows its frame; its child frame and its children stay as they were.
  const std::vector<xmlNode*> exts = xml::descendants(doc.body(), "a:ext");
  ASSERT_EQ(exts.size(), 5u);
  EXPECT_EQ(size_of(exts[0]), std::make_pair(col, col_tall));
  EXPECT_EQ(size_of(exts[1]), std::make_pair(half, tall));
  EXPECT_EQ(size_of(exts[2]), std::make_pair(half, tall));
  EXPECT_EQ(size_of(exts[3]), std::make_pair(col, box_tall));
  EXPECT_EQ(size_of(exts[4]), std::make_pair(wide, tall));
  // The narrowed box grows with its text; the floating one is left as it was.
  const std::vector<xmlNode*> fits = xml::descendants(doc.body(), "wps:bodyPr");
  ASSERT_EQ(fits.size(), 4u);
  EXPECT_TRUE(xml::is(xml::next_element(xml::first_element_child(fits[2])), "a:spAutoFit"));
  EXPECT_EQ(xml::first_child(fits[2], "a:noAutofit"), nullptr);
  EXPECT_NE(xml::first_child(fits[3], "a:noAutofit"), nullptr);
  // The text inside keeps its size and spacing.
  for (xmlNode* box : xml::descendants(doc.body(), "w:txbxContent"))
    for (xmlNode* para : xml::children(box, "w:p")) EXPECT_EQ(xml::first_child(para, "w:pPr"), nullptr);
  EXPECT_EQ(size_of(xml::first_descendant(doc.body(), "a:chExt")), std::make_pair(wide, tall));
  // The group's VML copy, which older readers print, takes its new size; its own coordinates stay.
  const xmlNode* copy = xml::first_descendant(doc.body(), "v:group");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(xml::attr_by_local(copy, "style").value_or(""),
            "position:relative;width:250.00pt;height:125.00pt;mso-position-horizontal:left");
  EXPECT_EQ(xml::attr_by_local(copy, "coordsize").value_or(""), "21600,21600");
}

// A group that holds text boxes (a diagram with its labels, a figure with its caption in a box) shrinks with
// its text: box margins, run sizes, the paragraph marks of empty lines and fixed spacing by the group's
// ratio, so that every line still fits its narrower, lower box and prints. A second fix finds nothing to
// change.
TEST(TextWidthFix, AGroupsTextBoxesShrinkWithItSoThatEveryLinePrints) {
  constexpr long long EMU_PER_TWIP = 635;
  const long long wide = (12240 - 2 * 1440) * EMU_PER_TWIP, tall = wide / 2, label_tall = 320000;
  const std::string caption = "Figure 7: Example of a binary tree with labelled leaves";
  const std::string box =
      "<wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"" +
      std::to_string(tall - label_tall) + "\"/><a:ext cx=\"" + std::to_string(wide) + "\" cy=\"" +
      std::to_string(label_tall) +
      "\"/></a:xfrm></wps:spPr><wps:txbx><w:txbxContent>"
      "<w:p><w:pPr><w:spacing w:before=\"120\" w:after=\"0\" w:line=\"280\" w:lineRule=\"exact\"/>"
      "<w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr><w:t>" +
      caption +
      "</w:t></w:r></w:p><w:p/></w:txbxContent></wps:txbx><wps:bodyPr rot=\"0\" lIns=\"0\"/></wps:wsp>";
  const std::string shape = "<wps:wsp><wps:cNvSpPr/><wps:spPr>" + xfrm(wide, tall - label_tall) +
                            "</wps:spPr><wps:bodyPr/></wps:wsp>";
  const std::string group =
      "<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\"><wpg:wgp "
      "xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\" "
      "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wpg:cNvGrpSpPr/>"
      "<wpg:grpSpPr>" +
      xfrm(wide, tall, true) + "</wpg:grpSpPr>" + shape + box + "</wpg:wgp></a:graphicData>";
  testing::TempDir dir;
  const std::string in = dir.file("group.docx"), out = dir.file("group_fixed.docx"),
                    again = dir.file("group_again.docx");
  DocxBuilder b;
  b.styles(testing::basic_styles())
      .body(p(BODY_TEXT) + drawing_p(1, wide, tall, group) + p(BODY_TEXT))
      .sect_pr(sect(12240, 1440));
  b.write(in);
  const targets::TargetProfile t = targets::target_from_spec("IEEE-Conference");
  const FixSummary s = fix_docx(in, out, t);
  EXPECT_EQ(core::py_repr(applied_of(s).at(core::Value("pictures_scaled"))), "1");
  const long long col = (12240 - 2 * 907 - 425) / 2 * EMU_PER_TWIP;
  const double ratio = static_cast<double>(col) / static_cast<double>(wide);
  {
    auto pkg = ooxml::Package::open(out);
    ooxml::Document doc(*pkg);
    const xmlNode* text = xml::first_descendant(doc.body(), "w:txbxContent");
    ASSERT_NE(text, nullptr);
    const std::vector<xmlNode*> paras = xml::children(text, "w:p");
    ASSERT_EQ(paras.size(), 2u);
    auto half_points = [](const xmlNode* n, const char* name) {
      return std::stoll(xml::attr(xml::first_child(n, name), "w:val").value_or("0"));
    };
    const xmlNode* rpr = xml::child_path(paras[0], {"w:r", "w:rPr"});
    EXPECT_NEAR(static_cast<double>(half_points(rpr, "w:sz")), 20 * ratio, 1.0);
    EXPECT_NEAR(static_cast<double>(half_points(rpr, "w:szCs")), 20 * ratio, 1.0);
    // The empty line's mark, which sets none, shrinks from the size its style gives it.
    const double normal_half_points = 24;
    EXPECT_EQ(half_points(xml::child_path(paras[1], {"w:pPr", "w:rPr"}), "w:sz"),
              std::llround(normal_half_points * ratio));
    const xmlNode* spacing = xml::child_path(paras[0], {"w:pPr", "w:spacing"});
    EXPECT_EQ(xml::attr(spacing, "w:before"), std::to_string(std::llround(120 * ratio)));
    EXPECT_EQ(xml::attr(spacing, "w:after"), "0");
    EXPECT_EQ(xml::attr(spacing, "w:line"), std::to_string(std::llround(280 * ratio)));
    const std::vector<xmlNode*> bodies = xml::descendants(doc.body(), "wps:bodyPr");
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_FALSE(xml::attr_by_local(bodies[0], "tIns"));  // a shape without text keeps its margins
    EXPECT_EQ(xml::attr_by_local(bodies[1], "lIns"), "0");
    EXPECT_EQ(xml::attr_by_local(bodies[1], "tIns"), std::to_string(std::llround(45720 * ratio)));
    EXPECT_EQ(xml::attr_by_local(bodies[1], "rIns"), std::to_string(std::llround(91440 * ratio)));
  }
  const FixSummary second = fix_docx(out, again, t);
  EXPECT_FALSE(applied_of(second).contains(core::Value("pictures_scaled")));
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  auto words = [](const std::string& text) {
    std::string joined;
    for (const std::string& w : core::py_split(text)) joined += w + " ";
    return joined;
  };
  EXPECT_NE(words(testing::printed_text(in, dir.path())).find(words(caption)), std::string::npos);
  EXPECT_NE(words(testing::printed_text(out, dir.path())).find(words(caption)), std::string::npos);
}

// A floating text box of `cx` x `cy` EMU placed `offset` EMU down from its paragraph, wrapped `wrap`
// (wp:wrapTopAndBottom and the like), holding one line of code per entry of `lines` (a shape without text
// when there are none).
std::string floating_box(int id, long long offset, long long cx, long long cy, const std::string& wrap,
                         const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines)
    text +=
        "<w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:r><w:rPr>"
        "<w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\"/><w:sz w:val=\"22\"/></w:rPr><w:t>" +
        l + "</w:t></w:r></w:p>";
  const std::string ext = "cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"";
  return "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" "
         "simplePos=\"0\" "
         "relativeHeight=\"251659264\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
         "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset>"
         "</wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>" +
         std::to_string(offset) + "</wp:posOffset></wp:positionV><wp:extent " + ext +
         "/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><" + wrap + "/><wp:docPr id=\"" +
         std::to_string(id) + "\" name=\"Box " + std::to_string(id) +
         "\"/><wp:cNvGraphicFramePr/><a:graphic><a:graphicData "
         "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp "
         "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:cNvSpPr "
         "txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext " +
         ext +
         "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:ln "
         "w=\"9525\"><a:solidFill><a:srgbClr "
         "val=\"000000\"/></a:solidFill></a:ln></wps:spPr>" +
         (lines.empty() ? std::string()
                        : "<wps:txbx><w:txbxContent>" + text + "</w:txbxContent></wps:txbx>") +
         "<wps:bodyPr rot=\"0\"/></wps:wsp></a:graphicData></a:graphic>" + "</wp:anchor></w:drawing></w:r>";
}

// Writes `body` on A4 with half-inch top and bottom margins: a fix to Letter with inch margins moves every
// paragraph on its page.
void write_a4_half_inch(const std::string& body, const std::string& path) {
  DocxBuilder b;
  b.styles(testing::basic_styles())
      .body(body)
      .sect_pr(
          "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"720\" w:right=\"1440\" "
          "w:bottom=\"720\" w:left=\"1440\" w:header=\"709\" w:footer=\"709\" w:gutter=\"0\"/>");
  b.write(path);
}

// Thirty lines of code, each its own line in a box.
std::vector<std::string> code_lines() {
  std::vector<std::string> code;
  for (int i = 1; i <= 30; ++i) code.push_back("step" + std::to_string(100 + i) + " = decode(node)");
  return code;
}

// Each floating drawing's vertical offset from its paragraph, by name.
std::map<std::string, std::string> box_offsets(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  std::map<std::string, std::string> out;
  for (const xmlNode* anchor : xml::descendants(doc.body(), "wp:anchor"))
    out[xml::attr(xml::first_child(anchor, "wp:docPr"), "name").value_or("")] =
        xml::text(xml::child_path(anchor, {"wp:positionV", "wp:posOffset"}));
  return out;
}

// A drawing set in a band of its own far down from its paragraph fits its page only while the paragraph
// starts near the top of the page; once the fix reflows the body (A4 with half-inch margins becomes Letter
// with inch margins) a paragraph that starts lower carries it off the foot of the page. Such a drawing with
// text of its own goes to the top of its paragraph; a small one, one that text flows around, one placed
// above its paragraph, a shape without text and a box placed together with another keep their places. The
// copy prints every line of the code, and a second fix changes nothing.
TEST(TextWidthFix, ALargeDrawingFarDownFromItsParagraphMovesToItsTopAndPrintsWhole) {
  constexpr long long IN = 914400;
  const std::vector<std::string> code = code_lines();
  const std::vector<std::string> label = {"Figure 2: a small label"};
  auto anchored = [&](const std::string& runs) {
    return "<w:p>" + runs + "<w:r><w:t>" + BODY_TEXT + " " + BODY_TEXT + " " + BODY_TEXT + " " + BODY_TEXT +
           "</w:t></w:r></w:p>";
  };
  const std::string body =
      p("Designing the decoder", "<w:pStyle w:val=\"Heading1\"/>") + p(BODY_TEXT) +
      anchored(floating_box(1, 5 * IN / 2, 5 * IN, 13 * IN / 2, "wp:wrapTopAndBottom", code)) +
      p(BODY_TEXT, "<w:pageBreakBefore/>") +
      anchored(floating_box(2, 4 * IN, 5 * IN, IN, "wp:wrapTopAndBottom", label)) + p(BODY_TEXT) +
      anchored(floating_box(3, 2 * IN, 5 * IN, 7 * IN, "wp:wrapSquare wrapText=\"bothSides\"", label)) +
      anchored(floating_box(4, -IN, 5 * IN, 7 * IN, "wp:wrapTopAndBottom", label)) +
      anchored(floating_box(7, 2 * IN, 5 * IN, 7 * IN, "wp:wrapTopAndBottom", {})) +
      anchored(floating_box(5, 2 * IN, 5 * IN, 6 * IN, "wp:wrapTopAndBottom", label) +
               floating_box(6, 8 * IN, 5 * IN, IN / 3, "wp:wrapTopAndBottom", label)) +
      p(BODY_TEXT);
  testing::TempDir dir;
  const std::string in = dir.file("code.docx"), out = dir.file("code_fixed.docx"),
                    again = dir.file("again.docx");
  write_a4_half_inch(body, in);
  const targets::TargetProfile t = targets::target_from_spec("APA-Student");
  const std::vector<std::string> preview = preview_fix(in, t);
  EXPECT_TRUE(has(preview, "Drawings: 1 placed at the top of their paragraph, so that they print whole"))
      << join_lines(preview);
  const FixSummary s = fix_docx(in, out, t);
  const core::Value* placed = applied_of(s).find(core::Value("drawings_kept_on_page"));
  EXPECT_EQ(placed != nullptr ? core::py_repr(*placed) : "none", "1");
  std::map<std::string, std::string> want = box_offsets(in);
  want["Box 1"] = "0";
  EXPECT_EQ(box_offsets(out), want);
  EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
  const FixSummary second = fix_docx(out, again, t);
  EXPECT_FALSE(applied_of(second).contains(core::Value("drawings_kept_on_page")));
  EXPECT_EQ(box_offsets(again), want);
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  const std::string printed_in = testing::printed_text(in, dir.path()),
                    printed_out = testing::printed_text(out, dir.path());
  for (const std::string& line : code) {
    const std::string name = core::py_split(line).front();
    EXPECT_NE(printed_in.find(name), std::string::npos) << name;
    EXPECT_NE(printed_out.find(name), std::string::npos) << name;
  }
}

// `box` (a floating_box run) with a VML copy beside it, as Word writes one for readers without DrawingML: a
// shape styled `style` holding the same text.
std::string with_fallback(const std::string& box, const std::string& style) {
  std::string out = box;
  const std::string head = "<w:r><w:drawing>", tail = "</w:drawing></w:r>";
  out.replace(0, head.size(), "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>");
  const std::size_t begin = box.find("<w:txbxContent>"), end = box.find("</w:txbxContent>");
  const std::string text = box.substr(begin, end + std::string("</w:txbxContent>").size() - begin);
  out.replace(out.size() - tail.size(), tail.size(),
              "</w:drawing></mc:Choice><mc:Fallback><w:pict><v:shapetype id=\"_x0000_t202\" "
              "coordsize=\"21600,21600\" o:spt=\"202\" path=\"m,l,21600r21600,l21600,xe\"/><v:shape "
              "type=\"#_x0000_t202\" style=\"" +
                  style + "\"><v:textbox>" + text +
                  "</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>");
  return out;
}

// The style of every VML shape in the body, in order.
std::vector<std::string> vml_styles(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  std::vector<std::string> out;
  for (const xmlNode* shape : xml::descendants(doc.body(), "v:shape"))
    out.push_back(xml::attr(shape, "style").value_or(""));
  return out;
}

// A drawing moved to the top of its paragraph takes its VML copy with it: a reader that prints the copy would
// otherwise set it where the drawing was, off the foot of the page. A copy aligned on the page in its own way
// is not where the drawing stood and stays as it is; a second fix changes nothing.
TEST(TextWidthFix, AMovedDrawingsPrintedCopyMovesWithIt) {
  constexpr long long IN = 914400;
  const std::vector<std::string> code = code_lines();
  auto anchored = [&](int id, const std::string& style) {
    return "<w:p>" +
           with_fallback(floating_box(id, 5 * IN / 2, 5 * IN, 13 * IN / 2, "wp:wrapTopAndBottom", code),
                         style) +
           "<w:r><w:t>" + BODY_TEXT + "</w:t></w:r></w:p>";
  };
  const std::string from_text =
      "position:absolute;margin-left:0;margin-top:180pt;width:360pt;height:468pt;z-index:1;"
      "mso-position-horizontal-relative:text;mso-position-vertical-relative:text";
  const std::string on_page =
      "position:absolute;margin-left:0;margin-top:180pt;width:360pt;height:468pt;z-index:2;"
      "mso-position-vertical:center;mso-position-vertical-relative:page";
  const std::string body = p(BODY_TEXT) + anchored(1, from_text) + p(BODY_TEXT, "<w:pageBreakBefore/>") +
                           anchored(2, on_page) + p(BODY_TEXT);
  testing::TempDir dir;
  const std::string in = dir.file("boxes.docx"), out = dir.file("boxes_fixed.docx"),
                    again = dir.file("again.docx");
  write_a4_half_inch(body, in);
  const targets::TargetProfile t = targets::target_from_spec("APA-Student");
  fix_docx(in, out, t);
  EXPECT_EQ(box_offsets(out), (std::map<std::string, std::string>{{"Box 1", "0"}, {"Box 2", "0"}}));
  const std::vector<std::string> want = {
      "position:absolute;margin-left:0;margin-top:0;width:360pt;height:468pt;z-index:1;"
      "mso-position-horizontal-relative:text;mso-position-vertical-relative:text",
      on_page};
  EXPECT_EQ(vml_styles(out), want);
  const FixSummary second = fix_docx(out, again, t);
  EXPECT_FALSE(applied_of(second).contains(core::Value("drawings_kept_on_page")));
  EXPECT_EQ(vml_styles(again), want);
}

// The direct indents of every paragraph, "left/right/firstLine/hanging" ("-" where one is not set).
std::vector<std::string> indents(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  std::vector<std::string> out;
  for (const ooxml::Paragraph& para : doc.paragraphs()) {
    const xmlNode* ind = xml::child_path(para.element(), {"w:pPr", "w:ind"});
    std::string line;
    for (const char* name : {"w:left", "w:right", "w:firstLine", "w:hanging"})
      line += (line.empty() ? "" : "/") + (ind ? xml::attr(ind, name).value_or("-") : std::string("-"));
    out.push_back(line);
  }
  return out;
}

// Set in two columns, a block indented from both sides for a full-width page leaves its lines no room: it
// prints a letter to a line. Indents that leave less than an inch in the new column where they left more in
// the old one shrink with the column; indents that still leave room, that already left none, that count in
// characters, and those of an empty line stay as they are. The copy prints the fitted paragraphs' words as
// the input did, and a second fix finds nothing to narrow.
TEST(TextWidthFix, SideIndentsThatLeaveANarrowerColumnNoRoomShrinkWithIt) {
  struct Case {
    const char* what;
    const char* ind;
    bool with_text;
    const char* want;      // left/right/firstLine/hanging after the fix; empty: as it was
    const char* occasion;  // a word of its own in its text
  };
  const long long old_col = 12240 - 2 * 1440, new_col = (12240 - 2 * 907 - 425) / 2;
  // The block's sides shrink until its line has an inch (a block set in keeps its first line as it was);
  // the entry's shrink with the column alone.
  const double block_share = static_cast<double>(new_col - 1440) / (1049 + 6812);
  auto scaled = [&](long long v, double f) {
    return std::to_string(std::llround(static_cast<double>(v) * f));
  };
  const double ratio = static_cast<double>(new_col) / static_cast<double>(old_col);
  const std::string block = scaled(1049, block_share) + "/" + scaled(6812, block_share) + "/-/-";
  const std::string entry = scaled(360, ratio) + "/" + scaled(4200, ratio) + "/-/360";
  const Case cases[] = {
      {"a block set in from both sides", "w:left=\"1049\" w:right=\"6812\"", true, block.c_str(), "Wedding"},
      {"a reference entry with a wide right indent", "w:left=\"360\" w:right=\"4200\" w:hanging=\"360\"",
       true, entry.c_str(), "Interview"},
      {"an indent that still leaves room", "w:left=\"720\" w:right=\"720\"", true, "", "Party"},
      {"indents that left no room before", "w:left=\"4000\" w:right=\"4500\"", true, "", "Dinner"},
      {"indents in characters", "w:left=\"1049\" w:leftChars=\"400\" w:right=\"6812\"", true, "", "Office"},
      {"an empty line", "w:left=\"1049\" w:right=\"6812\"", false, "", ""},
  };
  std::string body = p(BODY_TEXT);
  for (const Case& c : cases)
    body += std::string("<w:p><w:pPr><w:ind ") + c.ind + "/></w:pPr>" +
            (c.with_text ? "<w:r><w:t>Input: " + std::string(c.occasion) +
                               ", Female, Morning Output: Light Saree</w:t></w:r>"
                         : std::string()) +
            "</w:p>";
  body += p(BODY_TEXT);
  testing::TempDir dir;
  const std::string in = dir.file("indents.docx"), out = dir.file("indents_fixed.docx"),
                    again = dir.file("indents_again.docx");
  DocxBuilder b;
  b.styles(testing::basic_styles()).body(body).sect_pr(sect(12240, 1440));
  b.write(in);
  const targets::TargetProfile t = targets::target_from_spec("IEEE-Conference");
  fix_expecting_indents_fitted(in, out, t, 2);
  const std::vector<std::string> before = indents(in), after = indents(out);
  ASSERT_EQ(after.size(), before.size());
  // The first-line indent is the body step's: the side indents and the hanging one are compared.
  auto kept = [](const std::string& v) {
    const std::vector<std::string> f = core::py_split(v, "/");
    return f[0] + "/" + f[1] + "/" + f[3];
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const std::string want = *cases[i].want ? std::string(cases[i].want) : before[i + 1];
    EXPECT_EQ(kept(after[i + 1]), kept(want));
  }
  EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
  const FixSummary second = fix_docx(out, again, t);
  EXPECT_FALSE(applied_of(second).contains(core::Value("indents_fitted")));
  EXPECT_EQ(indents(again), after);
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  const std::string printed_in = testing::printed_text(in, dir.path()),
                    printed_out = testing::printed_text(out, dir.path());
  for (const Case& c : cases) {
    if (!*c.want) continue;
    SCOPED_TRACE(c.what);
    EXPECT_NE(printed_in.find(c.occasion), std::string::npos);
    EXPECT_NE(printed_out.find(c.occasion), std::string::npos);
  }
}

// A table of `cols` columns `col_w` twips wide each (grid, cell widths and the table's own width in twips),
// the first cell of its second row holding a picture as wide as that cell; `tbl_pr` adds table properties.
std::string wide_table(int cols, int col_w, const std::string& tbl_pr = "") {
  constexpr long long EMU_PER_TWIP = 635;
  std::string grid, head, data;
  for (int c = 0; c < cols; ++c) {
    grid += "<w:gridCol w:w=\"" + std::to_string(col_w) + "\"/>";
    const std::string tc_pr =
        "<w:tcPr><w:tcW w:w=\"" + std::to_string(col_w) + "\" w:type=\"dxa\"/></w:tcPr>";
    head += "<w:tc>" + tc_pr + p("Column " + std::to_string(c + 1)) + "</w:tc>";
    data += "<w:tc>" + tc_pr +
            (c == 0 ? testing::picture_paragraph(7, col_w * EMU_PER_TWIP, col_w * EMU_PER_TWIP / 2)
                    : p("value " + std::to_string(c))) +
            "</w:tc>";
  }
  return "<w:tbl><w:tblPr><w:tblW w:w=\"" + std::to_string(cols * col_w) + "\" w:type=\"dxa\"/>" + tbl_pr +
         "</w:tblPr><w:tblGrid>" + grid + "</w:tblGrid><w:tr>" + head + "</w:tr><w:tr>" + data +
         "</w:tr></w:tbl>";
}

// Widths in twips of a table: its own, its grid columns, its cells; and the frames of the pictures it holds,
// in EMU.
struct TableWidths {
  long long table = 0;
  std::vector<long long> grid, cells, pictures;
  bool operator==(const TableWidths&) const = default;
};
std::vector<TableWidths> table_widths(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  std::vector<TableWidths> out;
  auto w = [](const xmlNode* n, const char* name) { return std::stoll(*xml::attr_by_local(n, name)); };
  for (xmlNode* tbl : xml::children(doc.body(), "w:tbl")) {
    TableWidths t;
    t.table = w(xml::child_path(tbl, {"w:tblPr", "w:tblW"}), "w");
    for (xmlNode* c : xml::descendants(tbl, "w:gridCol")) t.grid.push_back(w(c, "w"));
    for (xmlNode* c : xml::descendants(tbl, "w:tcW")) t.cells.push_back(w(c, "w"));
    for (xmlNode* e : xml::descendants(tbl, "wp:extent")) t.pictures.push_back(w(e, "cx"));
    out.push_back(t);
  }
  return out;
}

// A table as wide as the old text is cut off at the edge of a narrower column in print: it is fitted to the
// column (less its own indent) with its columns in proportion, and the picture in a cell follows its cell. A
// table that fits keeps its widths, and a second fix changes nothing.
TEST(TextWidthFix, TablesWiderThanTheirNewColumnAreFittedToIt) {
  constexpr long long EMU_PER_TWIP = 635;
  const long long col = (12240 - 2 * 907 - 425) / 2;  // IEEE-Conference's column on Letter paper
  testing::TempDir dir;
  const std::string in = dir.file("tables.docx"), out = dir.file("tables_fixed.docx"),
                    again = dir.file("tables_fixed_again.docx");
  DocxBuilder b;
  b.styles(testing::basic_styles())
      .body(p(BODY_TEXT) + wide_table(4, 2340) + p(BODY_TEXT) +
            wide_table(3, 1700, "<w:tblInd w:w=\"360\" w:type=\"dxa\"/>") + p(BODY_TEXT) +
            wide_table(2, 2000) + p(BODY_TEXT))
      .sect_pr(sect(12240, 1440))
      .part("word/media/image1.png", "image/png", testing::one_pixel_png(), "image");
  b.write(in);
  const targets::TargetProfile t = targets::target_from_spec("IEEE-Conference");
  const std::vector<std::string> preview = preview_fix(in, t);
  EXPECT_TRUE(has(preview, "Tables: 2 fitted to the column width, columns kept in proportion"))
      << join_lines(preview);
  const FixSummary s = fix_docx(in, out, t);
  EXPECT_EQ(core::py_repr(applied_of(s).at(core::Value("tables_fitted"))), "2");
  const std::vector<TableWidths> before = table_widths(in), after = table_widths(out);
  ASSERT_EQ(after.size(), 3u);
  struct Want {
    long long room;
    int cols;
  };
  const Want wants[] = {{col, 4}, {col - 360, 3}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const long long each =
        std::llround(static_cast<double>(before[i].grid[0]) * static_cast<double>(wants[i].room) /
                     static_cast<double>(before[i].grid[0] * wants[i].cols));
    EXPECT_NEAR(static_cast<double>(after[i].table), static_cast<double>(wants[i].room), wants[i].cols);
    EXPECT_EQ(after[i].grid, std::vector<long long>(wants[i].cols, each));
    EXPECT_EQ(after[i].cells, std::vector<long long>(2 * wants[i].cols, each));
    ASSERT_EQ(after[i].pictures.size(), 1u);
    EXPECT_EQ(after[i].pictures[0], each * EMU_PER_TWIP);
  }
  EXPECT_EQ(after[2], before[2]);  // 4000 twips fit the column
  EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
  const FixSummary second = fix_docx(out, again, t);
  EXPECT_FALSE(applied_of(second).contains(core::Value("tables_fitted")));
  EXPECT_EQ(table_widths(again), after);
}

// Whether every paragraph of every row of the body's tables but the last keeps with the next.
std::vector<bool> rows_kept(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  std::vector<bool> out;
  for (xmlNode* tbl : xml::children(doc.body(), "w:tbl")) {
    const std::vector<xmlNode*> rows = xml::children(tbl, "w:tr");
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
      bool kept = true;
      for (xmlNode* para : xml::descendants(rows[i], "w:p"))
        kept = kept && xml::child_path(para, {"w:pPr", "w:keepNext"}) != nullptr;
      out.push_back(kept);
    }
  }
  return out;
}

// A data table typed as an empty grid with its words in two floating text boxes that its title line places
// down over it (a paper converted from a PDF). Fixed to two columns, the title line lands at a column's foot
// and the grid moves on: the boxes hang from the title line off the page and their last rows no longer
// print. The title line and the grid's rows keep together, so every cell's words print; a table with words
// of its own under a box keeps its rows as they were, and a second fix changes nothing.
TEST(TextWidthFix, AGridWhoseWordsStandInBoxesOverItKeepsWithThemSoThatEveryRowPrints) {
  constexpr long long IN = 914400;
  const std::vector<std::string> tools = {"Tool / Library", "Python 3.10", "json (built-in)",
                                          "typing (built-in)", "Flask / FastAPI"};
  const std::vector<std::string> purposes = {"Purpose", "Core language", "Data formatting", "Type hints",
                                             "Future API"};
  auto spaced = [](const std::vector<std::string>& words) {
    std::vector<std::string> out;
    for (const std::string& w : words) {
      out.push_back(w);
      out.push_back("");
    }
    return out;
  };
  std::string second = floating_box(2, IN / 2, 2 * IN, 2 * IN, "wp:wrapNone", spaced(purposes));
  const std::string left = "<wp:positionH relativeFrom=\"column\"><wp:posOffset>0<";
  second.replace(second.find(left), left.size(),
                 "<wp:positionH relativeFrom=\"column\"><wp:posOffset>" + std::to_string(2 * IN) + "<");
  std::string grid =
      "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"5760\" "
      "w:type=\"dxa\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"2880\"/><w:gridCol "
      "w:w=\"2880\"/></w:tblGrid>";
  for (int r = 0; r < 5; ++r) {
    grid += "<w:tr><w:trPr><w:trHeight w:val=\"660\"/></w:trPr>";
    for (int c = 0; c < 2; ++c)
      grid += "<w:tc><w:tcPr><w:tcW w:w=\"2880\" w:type=\"dxa\"/></w:tcPr><w:p/></w:tc>";
    grid += "</w:tr>";
  }
  grid += "</w:tbl>";
  // Enough text to bring the title line to the foot of the copy's second column, single-spaced so that in
  // the input it stands high enough on its page for the boxes.
  std::string body;
  for (int i = 0; i < 27; ++i) body += p(BODY_TEXT, "<w:spacing w:line=\"240\" w:lineRule=\"auto\"/>");
  body += p("Table 3", "<w:pStyle w:val=\"Caption\"/><w:jc w:val=\"center\"/>") +
          "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" +
          floating_box(1, IN / 2, 2 * IN, 2 * IN, "wp:wrapNone", spaced(tools)) + second +
          "<w:r><w:t>Tools and technologies used</w:t></w:r></w:p>" + p("") + grid + p(BODY_TEXT) + "<w:p>" +
          floating_box(3, IN / 4, 2 * IN, IN / 2, "wp:wrapNone", {"a note"}) + "<w:r><w:t>" + BODY_TEXT +
          "</w:t></w:r></w:p>" + wide_table(2, 2000) + p(BODY_TEXT);
  testing::TempDir dir;
  const std::string in = dir.file("grid.docx"), out = dir.file("grid_fixed.docx"),
                    again = dir.file("again.docx");
  DocxBuilder b;
  b.styles(testing::basic_styles())
      .body(body)
      .sect_pr(sect(12240, 1440))
      .part("word/media/image1.png", "image/png", testing::one_pixel_png(), "image");
  b.write(in);
  const targets::TargetProfile t = targets::target_from_spec("IEEE-Conference");
  fix_docx(in, out, t);
  EXPECT_EQ(rows_kept(out), (std::vector<bool>{true, true, true, true, false}));
  EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
  const FixSummary second_fix = fix_docx(out, again, t);
  EXPECT_FALSE(applied_of(second_fix).contains(core::Value("kept_with_next")));
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  const std::string printed_in = testing::printed_text(in, dir.path()),
                    printed_out = testing::printed_text(out, dir.path());
  for (const std::vector<std::string>* words : {&tools, &purposes})
    for (const std::string& w : *words) {
      EXPECT_NE(printed_in.find(w), std::string::npos) << w;
      EXPECT_NE(printed_out.find(w), std::string::npos) << w;
    }
}

// In one column, wider margins fit a table that stood inside the old text to the new; one that already stood
// past the old edge (a cover's fields set wide on purpose) keeps its widths.
TEST(TextWidthFix, InOneColumnOnlyTablesThatFitTheOldTextAreFitted) {
  testing::TempDir dir;
  const std::string in = dir.file("margins.docx"), out = dir.file("margins_fixed.docx");
  DocxBuilder b;
  b.styles(testing::basic_styles())
      .body(p(BODY_TEXT) + wide_table(5, 2100) + p(BODY_TEXT) + wide_table(5, 2300) + p(BODY_TEXT))
      .sect_pr(sect(12240, 720))
      .part("word/media/image1.png", "image/png", testing::one_pixel_png(), "image");
  b.write(in);
  const FixSummary s = fix_docx(in, out, targets::target_from_spec("APA-Student"));
  EXPECT_EQ(core::py_repr(applied_of(s).at(core::Value("tables_fitted"))), "1");
  const std::vector<TableWidths> before = table_widths(in), after = table_widths(out);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].grid, std::vector<long long>(5, (12240 - 2 * 1440) / 5));
  EXPECT_EQ(after[1], before[1]);
}

// A look-alike of the official IEEE conference template: Letter, two columns, 10 pt Times New Roman in a
// Body Text style at 0.95 lines (w:line="11.40pt" with rule auto in the Strict package, 228 in its
// Transitional re-save) with 6 pt after.
DocxBuilder ieee_template(bool strict, const std::string& body_spacing) {
  const std::string styles =
      R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="Times New Roman" w:cs="Times New Roman"/><w:sz w:val="20"/></w:rPr></w:rPrDefault></w:docDefaults>)" +
      testing::style("paragraph", "Normal", "Normal", "", true) +
      testing::style("paragraph", "BodyText", "Body Text",
                     "<w:basedOn w:val=\"Normal\"/><w:pPr><w:spacing w:after=\"120\" " + body_spacing +
                         "/><w:ind w:firstLine=\"288\"/><w:jc w:val=\"both\"/></w:pPr>");
  std::string body;
  for (int i = 0; i < 40; ++i)
    body += p(BODY_TEXT + " Sentence " + std::to_string(i) + ".", "<w:pStyle w:val=\"BodyText\"/>");
  DocxBuilder b;
  b.strict(strict).styles(styles).body(body).sect_pr(
      R"(<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1080" w:right="907" w:bottom="1440" w:left="907" w:header="720" w:footer="720" w:gutter="0"/><w:cols w:num="2" w:space="360"/>)");
  return b;
}

// A finding of the dimension that does not pass (page values of a built-in style are reported as
// information, and fixed all the same).
const Finding* problem(const std::vector<Finding>& fs, std::string_view dim) {
  for (const Finding& f : fs)
    if (f.dimension == dim && f.severity != Severity::Pass) return &f;
  return nullptr;
}

// The paragraph-level spacing of every body paragraph that has one of its own, serialised.
std::vector<std::string> own_spacings(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  std::vector<std::string> out;
  for (const auto& para : doc.paragraphs())
    if (xmlNode* sp = xml::child_path(para.element(), {"w:pPr", "w:spacing"}))
      out.push_back("after=" + xml::attr(sp, "w:after").value_or("-") +
                    " line=" + xml::attr(sp, "w:line").value_or("-"));
  return out;
}

TEST(IeeeConferenceBody, TheOfficialTemplatesSpacingIsTheTargetAndOtherSpacingsAreBroughtToIt) {
  const targets::TargetProfile t = targets::target_from_spec("IEEE-Conference");
  EXPECT_EQ(core::py_repr(t.page_value("line_spacing")), "0.95");
  EXPECT_EQ(core::py_repr(t.page_value("space_after_pt")), "6.0");
  struct Case {
    const char* what;
    bool strict;
    std::string spacing;
    bool changes;
  };
  const Case cases[] = {
      {"Strict template", true, R"(w:line="11.40pt" w:lineRule="auto")", false},
      {"Transitional template", false, R"(w:line="228" w:lineRule="auto")", false},
      {"a paper at 1.14 lines", false, R"(w:line="274" w:lineRule="auto")", true},
      {"a double-spaced paper", false, R"(w:line="480" w:lineRule="auto")", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string in = dir.file("ieee.docx"), out = dir.file("ieee_fixed.docx"),
                      again = dir.file("ieee_fixed_again.docx");
    ieee_template(c.strict, c.spacing).write(in);
    const std::vector<Finding> findings = checker::run_check(in, t).findings;
    EXPECT_EQ(problem(findings, "line_spacing") != nullptr, c.changes);
    EXPECT_EQ(problem(findings, "space_after"), nullptr);
    const std::vector<std::string> preview = preview_fix(in, t);
    EXPECT_EQ(has(preview, "Line spacing"), c.changes) << join_lines(preview);
    EXPECT_FALSE(has(preview, "Space after")) << join_lines(preview);
    const FixSummary s = fix_docx(in, out, t, &findings);
    EXPECT_EQ(applied_of(s).contains(core::Value("line_spacing")), c.changes);
    EXPECT_FALSE(applied_of(s).contains(core::Value("space_after_pt")));
    if (!c.changes) {
      // The template's own spacing stays where it is, and nothing is written over it.
      EXPECT_EQ(own_spacings(out), std::vector<std::string>{});
    } else {
      for (const std::string& sp : own_spacings(out)) EXPECT_EQ(sp.substr(sp.find("line=")), "line=228");
    }
    EXPECT_EQ(problem(checker::run_check(out, t).findings, "line_spacing"), nullptr);
    const FixSummary second = fix_docx(out, again, t);
    EXPECT_FALSE(applied_of(second).contains(core::Value("line_spacing")));
  }
}

}  // namespace
}  // namespace tess::engine::fixer
