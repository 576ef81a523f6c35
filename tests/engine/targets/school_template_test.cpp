#include "engine/targets/school_template.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/unicode.hpp"
#include "engine/reader/format/units.hpp"

namespace tess::engine::targets {

using comment_rules::CommentRules;
using comment_rules::RuleGroup;
using reader::DocumentProfile;
using reader::HeadingFormatSample;
using reader::TableGapSample;
using reader::TableLineState;
using reader::TemplateComment;
namespace {

using core::Value;

TargetProfile convert(const DocumentProfile& doc, std::optional<std::string> style = std::nullopt,
                      const CommentRules& rules = {}) {
  return target_from_template_docx(doc, style,
                                   [&rules](const std::vector<TemplateComment>&) { return rules; });
}

std::string origin(const TargetProfile& t, const std::string& key) {
  const std::string* tag = t.resolution.get(key);
  return tag ? *tag : "<none>";
}

bool has_note(const TargetProfile& t, const std::string& part) {
  for (const auto& n : t.notes)
    if (n.find(part) != std::string::npos) return true;
  return false;
}

DocumentProfile measured_template() {
  DocumentProfile d;
  d.margins.set("top", 1.0);
  d.margins.set("bottom", 1.0);
  d.margins.set("left", 1.2505);
  d.margins.set("right", std::nullopt);
  d.margins_inconsistent = true;
  d.font_family = "Times New Roman";
  d.font_size_pt = 12.04;
  d.line_spacing = 1.999;
  d.body_alignment = "justify";
  d.first_line_indent_in = 0.0;
  d.space_after_pt = 0.0;
  d.columns = 1;
  d.paper_size = "A4";
  return d;
}

TEST(SchoolTemplate, PageValuesAreMeasuredRoundedAndTagged) {
  TargetProfile t = convert(measured_template());
  EXPECT_EQ(t.source, "template");
  EXPECT_FALSE(t.spec_key);
  EXPECT_EQ(t.page_value("margin_top_in"), Value(1.0));
  EXPECT_EQ(t.page_value("margin_left_in"), Value(1.25));  // 1.2505 is stored just below the tie
  EXPECT_FALSE(t.page.contains("margin_right_in"));
  EXPECT_EQ(t.page_value("font_size_pt"), Value(12.0));
  EXPECT_EQ(t.page_value("line_spacing"), Value(2.0));
  EXPECT_EQ(t.page_value("first_line_indent_in"), Value(0.0));
  EXPECT_FALSE(t.page.contains("space_before_pt"));
  for (const auto& kv : t.page) EXPECT_EQ(origin(t, kv.first), "school") << kv.first;
  EXPECT_EQ(t.columns, 1);
  EXPECT_EQ(t.paper_size, "A4");
  EXPECT_EQ(origin(t, "paper_size"), "school");
  // Inconsistent sections give no note; no comments give no comment note.
  EXPECT_TRUE(t.notes.empty());
  EXPECT_EQ(t.resolution.keys().front(), "margin_top_in");
}

// A template whose body sets a Latin face beside a different East Asian one asks for both faces, each for its
// own slots; a face alone, or an East Asian face in both slots, asks for that face.
TEST(SchoolTemplate, BodyFontNamesEachFaceItSets) {
  struct Case {
    const char* latin;
    std::optional<std::string> east_asia;
    const char* want;
  };
  const Case cases[] = {
      {"Times New Roman", "宋体", "宋体, Times New Roman"},
      {"Times New Roman", "SimSun", "SimSun, Times New Roman"},
      {"Times New Roman", std::nullopt, "Times New Roman"},
      {"Times New Roman", "Times New Roman", "Times New Roman"},
      {"宋体", "宋体", "宋体"},
      {"宋体", "黑体", "宋体"},
  };
  for (const Case& c : cases) {
    DocumentProfile d = measured_template();
    d.font_family = c.latin;
    d.east_asian_font_family = c.east_asia;
    TargetProfile t = convert(d);
    EXPECT_EQ(t.page_value("font_family"), Value(std::string(c.want)))
        << c.latin << " / " << c.east_asia.value_or("-");
    EXPECT_TRUE(reader::split_font_value(c.want)) << c.want;
  }
}

TEST(SchoolTemplate, NonStandardPaperAndPageNumberPlacement) {
  struct Case {
    const char* name;
    const char* location;
    const char* alignment;
    const char* position;  // nullptr: none, with a note
  };
  const Case cases[] = {
      {"header right", "header", "right", "top-right"},
      {"footer centre", "footer", "center", "bottom-center"},
      {"footer right", "footer", "right", "bottom-right"},
      {"header centre", "header", "center", nullptr},
      {"footer left", "footer", "left", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentProfile d;
    d.page_number_present = true;
    d.page_number_in = c.location;
    d.page_number_alignment = c.alignment;
    TargetProfile t = convert(d);
    if (c.position) {
      EXPECT_EQ(t.page_number_position, c.position);
      EXPECT_EQ(origin(t, "page_number_position"), "school");
      EXPECT_TRUE(t.notes.empty());
    } else {
      EXPECT_FALSE(t.page_number_position);
      ASSERT_EQ(t.notes.size(), 1u);
      EXPECT_EQ(t.notes[0],
                std::string("Page number: the school template has a page number in the ") + c.location +
                    " (" + c.alignment +
                    "-aligned), which does not match a standard position. Left unchecked — set it "
                    "yourself if your school specifies one.");
    }
  }
  DocumentProfile d;
  d.paper_width_in = 8.0;
  d.paper_height_in = 10.0;
  TargetProfile t = convert(d);
  EXPECT_FALSE(t.paper_size);
  ASSERT_EQ(t.notes.size(), 1u);
  EXPECT_EQ(
      t.notes[0],
      "Paper size: the school template measures 8.00 x 10.00 in, which is not a standard Letter/A4/Legal/A5 "
      "size. Left unchecked — confirm the requirement with your school.");
  // An empty paper name counts as none; a standard name gives no note.
  d.paper_size = "";
  EXPECT_EQ(convert(d).notes.size(), 1u);
  d.paper_size = "Letter";
  EXPECT_TRUE(convert(d).notes.empty());
  // The rules can also be handed over already parsed.
  CommentRules rules;
  rules.structural.set("paper_size", "A5");
  EXPECT_EQ(target_from_template_docx(d, std::nullopt, rules).paper_size, "A5");
  // A template without a page number has neither a position nor a note.
  d = DocumentProfile{};
  d.page_number_in = "header";
  d.page_number_alignment = "center";
  EXPECT_TRUE(convert(d).notes.empty());
}

DocumentProfile title_page_profile() {
  DocumentProfile d;
  d.title_page.title_page_detected = true;
  d.title_page.tp_title_alignment = "center";
  d.title_page.tp_author_alignment = "left";
  d.title_page.tp_title_bold = true;
  d.title_page.tp_title_space_before_pt = 72.04;
  d.title_page.tp_next_break_before = false;
  d.title_page.tp_author_space_max_pt = 0.5;
  d.has_abstract = false;
  d.text_break_before = true;  // ignored without an abstract
  d.abstract_new_page = true;
  d.keywords_indent_in = 0.49951;
  d.captions.caption_font_size_pt = 10.0;
  d.captions.caption_space_before_pt = 6.0;
  d.captions.caption_space_after_pt = 0.04;
  d.toc.toc_detected = false;
  d.toc.toc_heading_space_before_pt = 12.0;
  return d;
}

TEST(SchoolTemplate, TitlePageAbstractCaptionsAndContents) {
  DocumentProfile d = title_page_profile();
  TargetProfile t = convert(d);
  EXPECT_EQ(t.title_page_title_centered, true);
  EXPECT_EQ(t.title_page_author_centered, false);
  EXPECT_EQ(t.title_page_title_bold, true);
  EXPECT_EQ(t.title_page_space_before_pt, 72.0);
  EXPECT_EQ(t.title_page_new_page, false);
  EXPECT_EQ(t.title_page_zero_extra_spacing, true);
  EXPECT_FALSE(t.text_new_page);
  EXPECT_EQ(t.abstract_new_page, true);
  EXPECT_EQ(t.keywords_indent_in, 0.5);
  EXPECT_EQ(t.caption_space_before_pt, 6.0);
  EXPECT_FALSE(t.caption_space_after_pt);  // 0.04 rounds to 0.0 and is no requirement
  EXPECT_FALSE(t.toc_heading_space_before_pt);
  EXPECT_EQ(origin(t, "title_page_zero_extra_spacing"), "school");

  d.title_page.tp_author_space_max_pt = 0.6;
  d.has_abstract = true;
  d.toc.toc_detected = true;
  t = convert(d);
  EXPECT_FALSE(t.title_page_zero_extra_spacing);  // never set to false
  EXPECT_EQ(t.text_new_page, true);
  EXPECT_EQ(t.toc_heading_space_before_pt, 12.0);
}

// The captions' space before is read as the check will read it: where the tables keep a gap, captions
// that hold a table's gap above them are the gap's, and the other captions give the rule.
TEST(SchoolTemplate, CaptionSpaceBeforeBesideTableGaps) {
  DocumentProfile d;
  d.captions.caption_space_before_pt = 12.0;  // most captions sit above a table, holding its gap
  d.captions.caption_space_before_off_table_pt = 4.0;
  EXPECT_EQ(convert(d).caption_space_before_pt, 12.0);  // no gap measured: every caption counts
  TableGapSample g;
  g.before_pt = 12.0;
  d.table_gap_samples = {g};
  EXPECT_EQ(convert(d).caption_space_before_pt, 4.0);
  d.captions.caption_space_before_off_table_pt.reset();  // every caption holds a gap: no rule of their own
  EXPECT_FALSE(convert(d).caption_space_before_pt);
}

TEST(SchoolTemplate, TableGapsAndRules) {
  auto gap = [](std::optional<double> before, std::optional<double> after) {
    TableGapSample s;
    s.before_pt = before;
    s.after_pt = after;
    return s;
  };
  auto lines = [](std::vector<bool> three) {
    std::vector<TableLineState> out;
    for (bool b : three) {
      TableLineState s;
      s.three_line = b;
      out.push_back(s);
    }
    return out;
  };
  DocumentProfile d;
  d.table_gap_samples = {gap(18.0, 6.0), gap(std::nullopt, 12.0)};
  d.table_line_states = lines({true, true});
  TargetProfile t = convert(d);
  EXPECT_EQ(t.table_gap_pt, 6.0);
  EXPECT_EQ(origin(t, "table_gap_pt"), "school");
  EXPECT_EQ(t.table_lines, "three_line");
  EXPECT_TRUE(t.notes.empty());

  // Three-line tables are asked only when every data table of the template is one: a template that also
  // shows a full grid states no table style, and its own grid is no deviation from it.
  const struct {
    std::vector<bool> three;
    bool asked;
  } table_cases[] = {{{true}, true},         {{true, true, true}, true}, {{true, true, false}, false},
                     {{false, true}, false}, {{false}, false},           {{}, false}};
  for (const auto& c : table_cases) {
    d.table_line_states = lines(c.three);
    EXPECT_EQ(convert(d).table_lines.has_value(), c.asked) << c.three.size() << " tables";
  }

  // Tables straight against the text and no comment: the template states no gap, and none is invented.
  d.table_gap_samples = {gap(std::nullopt, 0.0)};
  d.table_line_states = lines({true, false, false, false});
  t = convert(d);
  EXPECT_FALSE(t.table_lines);
  EXPECT_FALSE(t.table_gap_pt);
  EXPECT_EQ(origin(t, "table_gap_pt"), "<none>");
  EXPECT_FALSE(has_note(t, "Table spacing"));
  d.table_gap_samples = {};
  EXPECT_FALSE(convert(d).table_gap_pt);

  CommentRules rules;
  rules.table.set("table_gap_pt", 18.0);
  rules.structural.set("table_lines", "three_line");
  t = convert(d, std::nullopt, rules);
  EXPECT_EQ(t.table_gap_pt, 18.0);
  EXPECT_EQ(origin(t, "table_gap_pt"), "school-comment");
  EXPECT_EQ(t.table_lines, "three_line");
  EXPECT_EQ(origin(t, "table_lines"), "school-comment");
  EXPECT_FALSE(has_note(t, "Table spacing"));
  EXPECT_TRUE(has_note(t, "2 formatting rule(s) came from the Word comments in your template."));

  // No tables, no gap at all.
  EXPECT_FALSE(convert(DocumentProfile{}).table_gap_pt);
}

TEST(SchoolTemplate, ReferenceNumberMarkers) {
  struct Case {
    const char* entry;
    bool marked;
  };
  const Case cases[] = {
      {"[1] Smith, J.", true},
      {"[ 12 ]\tSmith", true},
      {"(3) Smith", true},
      {"4. Smith", true},
      {"5 ) Smith", true},
      {"1.Smith", true},
      {"[1]Smith", false},
      {"Smith, J. (2020).", false},
      {"١٢. Arabic-Indic", true},
      {"[a] Smith", false},
      {"12", false},
      // EndNote's numbered entries: the number and its full stop directly before the first word.
      {"1.Sun, Y. Title", true},
      {"26.王伟. 论文", true},
      {"2020.5 m", false},
      {"1.5 mm", false},
  };
  for (const auto& c : cases) EXPECT_EQ(starts_with_reference_number(c.entry), c.marked) << c.entry;
}

DocumentProfile with_entries(int total, int numbered) {
  DocumentProfile d;
  for (int i = 0; i < total; ++i)
    d.reference_entries.push_back(i < numbered ? core::concat({"[", std::to_string(i + 1), "] Entry"})
                                               : "Author, A. (2020).");
  d.reference_entries.push_back("   ");  // blank entries do not count
  return d;
}

TEST(SchoolTemplate, ReferenceNumberingLadder) {
  EXPECT_EQ(convert(with_entries(10, 5)).reference_numbered, true);
  EXPECT_EQ(convert(with_entries(10, 4)).reference_numbered, false);
  EXPECT_EQ(convert(with_entries(3, 1)).reference_numbered, true);
  EXPECT_EQ(origin(convert(with_entries(3, 1)), "reference_numbered"), "school");
  EXPECT_FALSE(convert(DocumentProfile{}).reference_numbered);

  // An explicit style decides numbering over the entries, without a note; the measured indent stays.
  DocumentProfile d = with_entries(4, 4);
  d.reference_hanging_indent_in = 0.25;
  TargetProfile t = convert(d, std::string("APA"));
  EXPECT_EQ(t.reference_style, "APA");
  EXPECT_EQ(origin(t, "reference_style"), "school");
  EXPECT_EQ(t.reference_numbered, false);
  EXPECT_EQ(origin(t, "reference_numbered"), "spec");
  EXPECT_FALSE(has_note(t, "Reference numbering"));
  EXPECT_EQ(t.reference_hanging_indent_in, 0.25);
  EXPECT_EQ(origin(t, "reference_hanging_indent_in"), "school");
  ASSERT_EQ(t.notes.size(), 1u);
  EXPECT_EQ(t.notes[0],
            "Reference hanging indent: the school template measures 0.25 in, while APA requires 0.50 in. The "
            "template "
            "value is used.");

  // Lower case is no explicit choice; a comment naming the style chooses it, and the entries then win.
  t = convert(d, std::string("apa"));
  EXPECT_FALSE(t.reference_style);
  CommentRules rules;
  rules.reference.set("reference_style", " apa ");
  t = convert(d, std::string("custom"), rules);
  EXPECT_EQ(t.reference_style, "APA");
  EXPECT_EQ(origin(t, "reference_style"), "school-comment");
  EXPECT_EQ(t.reference_numbered, true);
  EXPECT_EQ(origin(t, "reference_numbered"), "school");
  EXPECT_TRUE(has_note(t,
                       "Reference numbering: the school template's entries are numbered, while APA is not "
                       "numbered. The template value is used."));
  // A style named in a comment is not counted among the comment rules.
  EXPECT_FALSE(has_note(t, "formatting rule(s)"));

  // A comment on numbering and indent wins over everything.
  rules.reference.set("reference_numbered", false);
  rules.reference.set("reference_hanging_indent_in", 0.3333);
  t = convert(d, std::string("IEEE"), rules);
  EXPECT_EQ(t.reference_style, "IEEE");
  EXPECT_EQ(t.reference_numbered, false);
  EXPECT_EQ(origin(t, "reference_numbered"), "school-comment");
  EXPECT_EQ(t.reference_hanging_indent_in, 0.333);
  EXPECT_EQ(origin(t, "reference_hanging_indent_in"), "school-comment");

  // A style without anything measured supplies its rule, tagged spec.
  t = convert(DocumentProfile{}, std::string("IEEE"));
  EXPECT_EQ(t.reference_hanging_indent_in, 0.25);
  EXPECT_EQ(t.reference_numbered, true);
  EXPECT_EQ(origin(t, "reference_hanging_indent_in"), "spec");
}

TEST(SchoolTemplate, ReferenceTypographyAndHeading) {
  DocumentProfile d = with_entries(2, 0);
  d.reference_line_spacing = 1.0;
  d.reference_font_family = "";
  d.reference_size_pt = 11.96;
  d.reference_new_page = false;
  d.reference_heading_bold = true;
  d.reference_heading_centered = false;
  TargetProfile t = convert(d, std::string("APA"));
  EXPECT_EQ(t.reference_line_spacing, 1.0);
  EXPECT_FALSE(t.reference_font_family);
  EXPECT_EQ(t.reference_size_pt, 12.0);
  EXPECT_EQ(t.reference_new_page, false);
  EXPECT_EQ(t.reference_heading_bold, true);
  EXPECT_EQ(t.reference_heading_centered, false);
  EXPECT_TRUE(has_note(t,
                       "Reference line spacing: the school template measures 1x, while APA requires 2x. The "
                       "template value is used."));
  // A heading-styled reference heading says nothing about the school's wish.
  d.reference_heading_is_style = true;
  t = convert(d);
  EXPECT_FALSE(t.reference_heading_bold);
  EXPECT_FALSE(t.resolution.contains("reference_heading_centered"));
}

TEST(SchoolTemplate, HeadingLevelsMeasuredAndFromComments) {
  DocumentProfile d;
  HeadingFormatSample h1;
  h1.alignment = "center";
  h1.bold = true;
  h1.size_pt = 14.0;
  d.heading_formats[1] = h1;
  d.heading_formats[2] = HeadingFormatSample{};
  d.heading_levels_used = 3;
  TargetProfile t = convert(d);
  EXPECT_EQ(t.heading_levels, 3);
  ASSERT_EQ(t.heading_formats.size(), 2u);
  EXPECT_EQ(t.heading_formats.get(1)->size(), 13u);
  EXPECT_EQ(t.heading_formats.get(1)->at("bold"), Value(true));
  EXPECT_TRUE(t.heading_formats.get(2)->at("bold").is_none());
  EXPECT_EQ(origin(t, "heading_formats"), "school");
  EXPECT_EQ(origin(t, "heading_levels"), "school");

  // A comment on level 1 keeps the measured count; a set value replaces, None is skipped, false wins.
  CommentRules rules;
  rules.heading_formats[1].set("bold", false);
  rules.heading_formats[1].set("italic", Value());
  t = convert(d, std::nullopt, rules);
  EXPECT_EQ(t.heading_formats.get(1)->at("bold"), Value(false));
  EXPECT_EQ(t.heading_formats.get(1)->at("size_pt"), Value(14.0));
  EXPECT_EQ(t.heading_levels, 3);
  EXPECT_EQ(origin(t, "heading_levels"), "school");
  EXPECT_EQ(origin(t, "heading_formats"), "school-comment");
  EXPECT_TRUE(has_note(t, "1 formatting rule(s)"));

  // A comment on a deeper level adds it and raises the count.
  rules.heading_formats[4].set("alignment", "left");
  t = convert(d, std::nullopt, rules);
  EXPECT_EQ(t.heading_formats.keys(), (std::vector<std::int64_t>{1, 2, 4}));
  EXPECT_EQ(t.heading_formats.get(4)->size(), 1u);
  EXPECT_EQ(t.heading_levels, 4);
  EXPECT_EQ(origin(t, "heading_levels"), "school-comment");
  EXPECT_TRUE(has_note(t, "2 formatting rule(s)"));

  // Without a measured count, the deepest sample counts.
  d.heading_levels_used = 0;
  EXPECT_EQ(convert(d).heading_levels, 2);
}

TEST(SchoolTemplate, CommentsWinOverMeasurements) {
  CommentRules rules;
  rules.page.set("margin_top_in", 1.5);
  rules.page.set("font_size_pt", Value());               // unset values are skipped
  rules.page.set("page_number_position", "top-center");  // carried as written
  rules.title_page.set("title_page_title_bold", false);
  rules.abstract.set("abstract_bold", true);
  rules.caption.set("caption_position_table", "top");
  rules.toc.set("toc_heading_space_after_pt", 6.0);
  rules.reference.set("reference_new_page", true);
  rules.structural.set("columns", 2.0);
  rules.structural.set("paper_size", "Letter");
  rules.equation.set("equation_alignment", "centre");  // not a value this program knows
  rules.equation.set("equation_number_position", "right");
  rules.equation.set("equation_font_family", "Cambria Math");
  rules.equation.set("equation_size_pt", 11.0);
  rules.title_format.set("bold", true);  // not read here
  DocumentProfile d = measured_template();
  d.title_page.title_page_detected = true;
  d.title_page.tp_title_bold = true;
  TargetProfile t = convert(d, std::nullopt, rules);
  EXPECT_EQ(t.page_value("margin_top_in"), Value(1.5));
  EXPECT_EQ(origin(t, "margin_top_in"), "school-comment");
  EXPECT_EQ(t.page_value("font_size_pt"), Value(12.0));
  EXPECT_EQ(origin(t, "font_size_pt"), "school");
  EXPECT_FALSE(t.page.contains("page_number_position"));
  EXPECT_EQ(t.page_number_position, "top-center");
  EXPECT_EQ(t.title_page_title_bold, false);
  EXPECT_EQ(t.abstract_bold, true);
  EXPECT_EQ(t.caption_position_table, "top");
  EXPECT_EQ(t.toc_heading_space_after_pt, 6.0);
  EXPECT_EQ(t.reference_new_page, true);
  EXPECT_EQ(t.columns, 2);
  EXPECT_EQ(t.paper_size, "Letter");
  EXPECT_FALSE(t.equation_alignment);
  EXPECT_EQ(t.equation_number_position, "right");
  EXPECT_EQ(t.equation_font_family, "Cambria Math");
  EXPECT_EQ(t.equation_size_pt, 11.0);
  for (auto key :
       {"page_number_position", "title_page_title_bold", "columns", "paper_size", "equation_size_pt"})
    EXPECT_EQ(origin(t, key), "school-comment") << key;
  // margin, position, title bold, abstract bold, caption, toc, reference new page, columns, paper, three
  // equation values: 12 rules; the resolution keeps the first position of a rewritten dimension.
  EXPECT_TRUE(
      has_note(t,
               "12 formatting rule(s) came from the Word comments in your template. Where a comment and "
               "the template's own formatting disagree, the comment wins."));
  EXPECT_EQ(t.resolution.keys().front(), "margin_top_in");
  EXPECT_TRUE(t.conflicts.empty());
}

TEST(SchoolTemplate, FailingOrMissingCommentParserLeavesTheMeasurements) {
  DocumentProfile d = measured_template();
  TargetProfile plain = target_from_template_docx(d, std::nullopt, nullptr);
  TargetProfile failed = target_from_template_docx(
      d, std::nullopt,
      [](const std::vector<TemplateComment>&) -> CommentRules { throw std::runtime_error("boom"); });
  EXPECT_EQ(core::py_repr(failed.get("page")), core::py_repr(plain.get("page")));
  EXPECT_TRUE(failed.notes.empty());
  for (const auto& kv : failed.resolution) EXPECT_NE(kv.second, "school-comment");
}

TEST(SchoolTemplate, MergeCommentValuesAdmitsOnlyAllowedSetKeys) {
  core::OrderedMap<std::string, Value> dst;
  dst.set("font_family", "Arial");
  ResolutionMap res;
  RuleGroup src;
  src.set("font_family", "Times");
  src.set("not_a_field", 1);
  src.set("abstract_bold", Value());
  src.set("abstract_new_page", false);
  auto written = merge_comment_values(dst, &src, res, "school-comment");
  EXPECT_EQ(written,
            (std::vector<std::string>{"abstract_new_page"}));  // font_family is a page key, not a field
  written = merge_comment_values(dst, &src, res, "school-comment",
                                 [](std::string_view k) { return k == "font_family"; });
  EXPECT_EQ(written, (std::vector<std::string>{"font_family"}));
  EXPECT_EQ(*dst.get("font_family"), Value("Times"));
  EXPECT_TRUE(merge_comment_values(dst, nullptr, res, "x").empty());
}

}  // namespace
}  // namespace tess::engine::targets
