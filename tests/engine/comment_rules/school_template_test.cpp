// A school template built as a .docx with English comments, read like any template and turned into a target:
// the comments' rules lie over the measured formatting.
#include <gtest/gtest.h>

#include <string>

#include "core/value.hpp"
#include "engine/comment_rules/parse_comments.hpp"
#include "engine/reader/read_docx.hpp"
#include "engine/targets/merge.hpp"
#include "engine/targets/school_template.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::comment_rules {

using reader::DocumentProfile;
using reader::read_docx;
using targets::build_target;
using targets::target_from_template_docx;
using targets::TargetProfile;
using targets::TargetSources;
using targets::template_services;
using targets::TemplateServices;
namespace {

using core::Value;
namespace tt = tess::testing;

// Each entry becomes its own w:p inside a single w:comment. Comment 12 uses this to put the
// equation alignment and the number position in separate paragraphs, so a reader that kept just
// the first paragraph would lose the number position.
std::string multi_paragraph_comment(int id, const std::vector<std::string>& paragraphs) {
  std::string out = "<w:comment w:id=\"" + std::to_string(id) + "\" w:author=\"School\">";
  for (const auto& text : paragraphs) out += tt::p(text);
  return out + "</w:comment>";
}

// The range markers enclose the run, and the reference sits in a run of its own after them. All
// three must carry the same id as an entry passed to b.comments(), or the anchor points at
// nothing.
std::string commented(int id, const std::string& text) {
  return "<w:p><w:commentRangeStart w:id=\"" + std::to_string(id) + "\"/>" + tt::run(text) +
         "<w:commentRangeEnd w:id=\"" + std::to_string(id) + "\"/><w:r><w:commentReference w:id=\"" +
         std::to_string(id) + "\"/></w:r></w:p>";
}

std::string school_template(const tt::TempDir& dir) {
  tt::DocxBuilder b;
  b.styles(tt::basic_styles());
  b.body(tt::heading(1, "Introduction"));
  b.body(commented(1, "Body text of the template, written as the school wants it."));
  b.body(tt::heading(2, "Background"));
  b.body(commented(2, "More body text."));
  b.body(tt::p("Still more body text."));
  // Thirteen comments go in, but only ids 1 and 2 are anchored in the body, so the tests also
  // cover comments that no paragraph refers to. Id 10 is blank, id 9 states no rule and id 11
  // holds a malformed number.
  b.comments(
      tt::comment(1, "School",
                  "Heading 1: Times New Roman 14 pt, bold, centered. Heading 2: 12 pt, bold, italic.") +
      tt::comment(2, "School", "Margins: 1.25 in") +
      tt::comment(3, "School", "Paper size: A4 (210 x 297 mm)") +
      tt::comment(4, "School", "Two-column layout") +
      tt::comment(5, "School", "Page numbers centered in the header") +
      tt::comment(6, "School", "Use three-line tables. 12 pt of space after each table.") +
      tt::comment(7, "School",
                  "References: APA 7th edition, hanging indent 0.5 in, double-spaced, start on a new page") +
      tt::comment(
          8, "School",
          "Body text: Times New Roman 12 pt, double-spaced, justified, first-line indent 2 characters") +
      tt::comment(9, "School", "Please keep this template up to date.") + tt::comment(10, "School", "   ") +
      tt::comment(11, "School", "Tables: three-line. Space: 1.2.3 pt after each table.") +
      multi_paragraph_comment(12, {"Equations: centered,", "numbered on the right"}) +
      tt::comment(13, "Tessaline Pro", "Title: Arial 16 pt, bold, centered"));
  const std::string path = dir.file("school.docx");
  b.write(path);
  return path;
}

TEST(SchoolTemplateComments, ReadTemplateYieldsTheStatedRules) {
  tt::TempDir dir;
  const std::string path = school_template(dir);
  DocumentProfile profile = read_docx(path);
  // The blank comment never reaches the parser.
  ASSERT_EQ(profile.template_comments.size(), 12u);

  CommentRules rules = parse_comments(profile.template_comments);
  // The count includes comments that gave no rule: 13 written, less the blank one, is 12, two of
  // which are listed as unparsed below.
  EXPECT_EQ(rules.count, 12);
  ASSERT_EQ(rules.unparsed.size(), 2u);
  EXPECT_EQ(rules.unparsed[0].text, "Please keep this template up to date.");
  // "1.2.3 pt" is not a number, so comment 11 is reported as unparsed even though it also says
  // "three-line".
  EXPECT_EQ(rules.unparsed[1].id, Value(11));
  EXPECT_EQ(rules.equation.at("equation_number_position"), Value("right"));

  TargetProfile t = target_from_template_docx(profile, std::nullopt, parse_comments);
  // The single "Margins: 1.25 in" has to reach all four sides, and each side records the comment
  // as its source.
  for (const char* side : {"margin_top_in", "margin_bottom_in", "margin_left_in", "margin_right_in"}) {
    EXPECT_EQ(t.page_value(side), Value(1.25)) << side;
    EXPECT_EQ(*t.resolution.get(side), "school-comment") << side;
  }
  EXPECT_EQ(t.page_value("body_alignment"), Value("justify"));
  // Two characters come to 0.167 in, which is 12 pt / 72 rounded to three decimals. Each character
  // therefore counts as 6 pt, half the 12 pt body size.
  EXPECT_EQ(t.page_value("first_line_indent_in"), Value(0.167));
  EXPECT_EQ(t.page_value("line_spacing"), Value(2.0));
  EXPECT_EQ(t.paper_size, "A4");
  EXPECT_EQ(t.columns, 2);
  EXPECT_EQ(t.page_number_position, "top-center");
  EXPECT_EQ(t.table_lines, "three_line");
  // This gap comes from comment 6; the malformed spacing in comment 11 must not disturb it.
  EXPECT_EQ(t.table_gap_pt, 12.0);
  EXPECT_EQ(t.reference_hanging_indent_in, 0.5);
  EXPECT_EQ(t.reference_line_spacing, 2.0);
  EXPECT_EQ(t.reference_new_page, true);
  EXPECT_EQ(t.equation_alignment, "center");
  EXPECT_EQ(t.equation_number_position, "right");
  // Only comment 13 names Arial, and its author is not "School", so rules are taken whatever the
  // comment's author.
  EXPECT_EQ(t.title_page_title_font, "Arial");
  // Either spelling of the style passes, and the optional is tested before it is dereferenced.
  EXPECT_TRUE(t.reference_style && (*t.reference_style == "APA" || *t.reference_style == "apa"))
      << t.reference_style.value_or("<unset>");
  const core::Dict* h1 = t.heading_formats.get(1);
  ASSERT_NE(h1, nullptr);
  EXPECT_EQ(h1->at(Value("size_pt")), Value(14.0));
  EXPECT_EQ(h1->at(Value("alignment")), Value("center"));
  // Comment 1 states both heading levels in one text, so the parser must split it at "Heading 2:"
  // to find the italic.
  const core::Dict* h2 = t.heading_formats.get(2);
  ASSERT_NE(h2, nullptr);
  EXPECT_EQ(h2->at(Value("italic")), Value(true));
  EXPECT_GE(t.heading_levels.value_or(0), 2);
}

// The whole path a request takes: the template source, read and parsed by the process-wide services.
TEST(SchoolTemplateComments, BuildTargetUsesTheCommentParser) {
  tt::TempDir dir;
  TargetSources sources;
  sources.template_path = school_template(dir);
  TemplateServices services = template_services();
  // Only the reader is replaced. The comment parser stays the one template_services() supplies, so
  // the values below depend on it being wired in.
  services.read_docx = [](const std::string& p) { return read_docx(p); };
  TargetProfile t = build_target(sources, services);
  EXPECT_EQ(t.page_value("margin_left_in"), Value(1.25));
  EXPECT_EQ(t.columns, 2);
  EXPECT_EQ(t.page_number_position, "top-center");
  // The source tag shows that the two columns came from the comment and not from the measured
  // layout or a default.
  EXPECT_EQ(*t.resolution.get("columns"), "school-comment");
}

}  // namespace
}  // namespace tess::engine::comment_rules
