// Whole fixes of built papers with heading and front-matter deviations: a check of the copy passes the
// findings the fix acted on, the body paragraphs stay byte for byte as they were (comment marks aside) and
// the words are unchanged, run-in separators excepted.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>

#include "core/unicode.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer/preview/preview.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/targets/merge.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "ooxml/wml/document.hpp"
#include "support/fix_checks.hpp"
#include "support/tools.hpp"

namespace tess::engine::fixer::test {

using checker::Finding;
using checker::run_check;
using checker::Severity;
using targets::TargetProfile;
namespace {

namespace xml = ooxml::xml;

// Heading 4 to 6 beside the basic styles' three levels.
std::string more_heading_styles() {
  std::string out;
  for (int level : {4, 5, 6}) {
    const std::string n = std::to_string(level);
    out += pstyle("Heading" + n, "heading " + n,
                  R"(<w:basedOn w:val="Normal"/><w:pPr><w:keepNext/><w:outlineLvl w:val=")" +
                      std::to_string(level - 1) + R"("/></w:pPr><w:rPr><w:b/></w:rPr>)");
  }
  return out;
}

std::string body_para(std::string_view text) {
  return testing::p(text, R"(<w:ind w:firstLine="720"/>)");
}

const std::string BODY = body_para("The running text of the paper, long enough to read as a body paragraph.");

core::Dict rule(std::initializer_list<std::pair<const char*, core::Value>> kv) {
  core::Dict d;
  for (const auto& [k, v] : kv) d.set(k, v);
  return d;
}

TargetProfile with_rules(std::optional<std::string> spec_key, const std::vector<core::Dict>& rules,
                         std::string_view origin = "user") {
  TargetProfile t;
  t.spec_key = std::move(spec_key);
  for (std::size_t i = 0; i < rules.size(); ++i)
    t.heading_formats.set(static_cast<std::int64_t>(i + 1), rules[i]);
  t.heading_levels = static_cast<std::int64_t>(rules.size());
  t.resolution.set("heading_formats", std::string(origin));
  t.resolution.set("heading_levels", std::string(origin));
  return t;
}

// A paragraph's XML without the marks of our comments.
std::string without_comment_marks(std::string xml) {
  static const std::regex marks(
      R"(<w:commentRange(Start|End) [^>]*/>|<w:r><w:rPr><w:rStyle w:val="CommentReference"/></w:rPr><w:commentReference [^>]*/></w:r>|<w:r><w:commentReference [^>]*/></w:r>)");
  return std::regex_replace(xml, marks, "");
}

struct Outcome {
  std::vector<Finding> before, after;
  std::vector<std::string> text_before, text_after;
  FixSummary summary;
  std::vector<std::string> body_before, body_after;  // the paragraphs that are not headings
};

// Fixes the paper with the driver, checks the copy, and collects the texts and the XML of the paragraphs
// at `body_indices`.
Outcome fix_paper(const testing::DocxBuilder& b, const TargetProfile& t,
                  const std::vector<std::size_t>& body_indices, std::string_view name) {
  testing::TempDir dir;
  const std::string in = dir.file(std::string(name) + ".docx");
  const std::string out = dir.file(std::string(name) + "-fixed.docx");
  b.write(in);
  Outcome o;
  o.before = run_check(in, t).findings;
  o.summary = fix_docx(in, out, t);
  o.after = run_check(out, t).findings;
  o.text_before = testing::text_lines(in);
  o.text_after = testing::text_lines(out);
  const Loaded original = load(b);
  auto pkg = ooxml::Package::open(out);
  ooxml::Document copy(*pkg);
  const auto paras_before = original.paras();
  const auto paras_after = copy.paragraphs();
  for (std::size_t i : body_indices) {
    o.body_before.push_back(xml_of(paras_before.at(i).element()));
    o.body_after.push_back(without_comment_marks(xml_of(paras_after.at(i).element())));
  }
  return o;
}

std::vector<Finding> level_findings(const std::vector<Finding>& fs) {
  std::vector<Finding> out;
  for (const Finding& f : fs)
    if (f.dimension == "heading" && f.message.ends_with("heading format")) out.push_back(f);
  return out;
}

void expect_heading_fixed(const Outcome& o) {
  bool failing = false;
  for (const Finding& f : level_findings(o.before)) failing |= f.severity != Severity::Pass;
  EXPECT_TRUE(failing) << "the paper has no heading deviation to fix";
  const std::vector<Finding> after = level_findings(o.after);
  EXPECT_FALSE(after.empty());
  for (const Finding& f : after) EXPECT_EQ(f.severity, Severity::Pass) << f.message << ": " << f.actual;
  EXPECT_GT(o.summary.find(core::Value("headings_formatted"))->as_int(), 0);
  EXPECT_EQ(o.body_after, o.body_before);
}

// --- APA levels 1-5
// ------------------------------------------------------------------------------------------

std::vector<core::Dict> apa_rules() {
  auto level = [](const char* align, bool italic, bool run_in) {
    core::Dict d = rule({{"alignment", align},
                         {"bold", true},
                         {"space_before_pt", 0.0},
                         {"space_after_pt", 0.0},
                         {"line_spacing", 2.0}});
    if (italic) d.set("italic", true);
    if (run_in) {
      d.set("run_in", true);
      d.set("indent_in", 0.5);
    }
    return d;
  };
  return {level("center", false, false), level("left", false, false), level("left", true, false),
          level("left", false, true), level("left", true, true)};
}

TEST(HeadingPapers, ApaLevelsOneToFiveEachWithADeviation) {
  testing::DocxBuilder b;
  b.styles(testing::basic_styles() + more_heading_styles())
      .body(
          para_xml(R"(<w:pStyle w:val="Heading1"/><w:jc w:val="left"/>)",
                   testing::run("Method", "<w:b w:val=\"0\"/>")) +
          BODY +
          para_xml(
              R"(<w:pStyle w:val="Heading2"/><w:jc w:val="center"/><w:spacing w:before="240" w:beforeLines="100"/>)",
              testing::run("Participants")) +
          BODY +
          para_xml(R"(<w:pStyle w:val="Heading3"/>)", testing::run("Recruitment", "<w:i w:val=\"0\"/>")) +
          BODY +
          para_xml(R"(<w:pStyle w:val="Heading4"/><w:spacing w:line="240" w:lineRule="auto"/>)",
                   testing::run("Online Sample")) +
          BODY +
          para_xml(R"(<w:pStyle w:val="Heading5"/><w:ind w:firstLine="360"/>)", testing::run("Students  ")) +
          BODY);
  const TargetProfile t = with_rules("APA-Student", apa_rules());
  const Outcome o = fix_paper(b, t, {1, 3, 5, 7, 9}, "apa");
  expect_heading_fixed(o);
  // The run-in levels end with their period; every other word stays.
  std::vector<std::string> want = o.text_before;
  want[6] = "Online Sample. ";
  want[8] = "Students. ";
  EXPECT_EQ(o.text_after, want);
  EXPECT_EQ(o.summary.find(core::Value("headings_formatted"))->as_int(), 5);
}

// --- MLA
// -----------------------------------------------------------------------------------------------------

TEST(HeadingPapers, MlaLevelsFromASchoolTemplate) {
  testing::DocxBuilder b;
  b.styles(testing::basic_styles())
      .body(testing::heading(1, "Early Years") + BODY + testing::heading(2, "Family") + BODY +
            para_xml(R"(<w:pStyle w:val="Heading1"/><w:jc w:val="center"/>)", testing::run("Later Life")) +
            BODY);
  const TargetProfile t =
      with_rules("MLA",
                 {rule({{"alignment", "left"}, {"bold", true}, {"size_pt", 12.0}}),
                  rule({{"alignment", "left"}, {"bold", false}, {"italic", true}, {"size_pt", 12.0}})},
                 "school");
  const Outcome o = fix_paper(b, t, {1, 3, 5}, "mla");
  expect_heading_fixed(o);
  EXPECT_EQ(o.text_after, o.text_before);
}

// --- IEEE Roman-numeral heads
// --------------------------------------------------------------------------------

TEST(HeadingPapers, IeeeRomanNumeralHeadsKeepTheirWords) {
  testing::DocxBuilder b;
  b.styles(testing::basic_styles())
      .body(testing::heading(1, "I. Introduction") + BODY + testing::heading(2, "A. Background") + BODY +
            testing::heading(1, "II. Method") + BODY + testing::heading(1, "References") +
            testing::p("[1] A. Author, \u201cA title,\u201d J. Things, vol. 1, pp. 1\u20132, 2020."));
  const TargetProfile t = with_rules("IEEE-Conference", {rule({{"alignment", "center"},
                                                               {"bold", false},
                                                               {"number_prefix", "roman"},
                                                               {"space_before_pt", 8.0},
                                                               {"space_after_pt", 4.0}}),
                                                         rule({{"alignment", "left"},
                                                               {"bold", false},
                                                               {"italic", true},
                                                               {"number_prefix", "upper_letter"},
                                                               {"space_before_pt", 6.0},
                                                               {"space_after_pt", 3.0}})});
  const Outcome o = fix_paper(b, t, {1, 3, 5}, "ieee");
  expect_heading_fixed(o);
  EXPECT_EQ(o.text_after, o.text_before);
}

// --- Hand-made headings
// --------------------------------------------------------------------------------------

// The report promises that sub-headings made by hand (bold, larger type, no heading style) are left as they
// are: the heading step leaves them, and the body steps stay off them too.
TEST(HeadingPapers, HandMadeBoldHeadingsWithoutAStyleKeepTheirLook) {
  auto hand = [](std::string_view text, std::string_view size, std::string_view ppr = "") {
    return para_xml(ppr, testing::run(text, "<w:b/><w:sz w:val=\"" + std::string(size) + "\"/>"));
  };
  testing::DocxBuilder b;
  b.styles(testing::basic_styles())
      .body(hand("Introduction", "32") + BODY + hand("Earlier Studies", "28", R"(<w:jc w:val="center"/>)") +
            BODY + hand("Results", "32", R"(<w:jc w:val="left"/>)") + BODY + hand("Measures", "28") + BODY);
  const TargetProfile t =
      with_rules(std::nullopt, {rule({{"alignment", "center"}, {"bold", true}, {"size_pt", 16.0}}),
                                rule({{"alignment", "left"}, {"bold", true}, {"size_pt", 14.0}})});
  const Outcome o = fix_paper(b, t, {1, 3, 5, 7}, "hand");
  bool failing = false;
  for (const Finding& f : level_findings(o.before)) failing |= f.severity != Severity::Pass;
  EXPECT_TRUE(failing) << "the paper has no heading deviation the step could take up";
  EXPECT_EQ(o.body_after, o.body_before);
  EXPECT_EQ(o.text_after, o.text_before);
  EXPECT_EQ(*o.summary.find(core::Value("headings_formatted")), core::Value(0));
  EXPECT_EQ(*o.summary.find(core::Value("headings_pseudo_formatted")), core::Value(0));
  EXPECT_EQ(*o.summary.find(core::Value("headings_hierarchy_inferred")), core::Value(false));
}

// --- Bookmarks
// -----------------------------------------------------------------------------------------------

TEST(HeadingPapers, HeadingsWithContentsBookmarksAreFormattedAsHeadings) {
  auto marked = [](int id, std::string_view style, std::string_view text, std::string_view more = "") {
    return R"(<w:p><w:pPr><w:pStyle w:val=")" + std::string(style) + "\"/>" + std::string(more) +
           R"(</w:pPr><w:bookmarkStart w:id=")" + std::to_string(id) + R"(" w:name="_Toc10)" +
           std::to_string(id) + R"("/><w:r><w:t>)" + std::string(text) +
           R"(</w:t></w:r><w:bookmarkEnd w:id=")" + std::to_string(id) + R"("/></w:p>)";
  };
  testing::DocxBuilder b;
  b.styles(testing::basic_styles())
      .body(marked(1, "Heading1", "Introduction", R"(<w:jc w:val="left"/>)") + BODY +
            marked(2, "Heading2", "Scope", R"(<w:jc w:val="center"/>)") + BODY);
  const TargetProfile t = with_rules(std::nullopt, {rule({{"alignment", "center"}, {"bold", true}}),
                                                    rule({{"alignment", "left"}, {"bold", true}})});
  const Outcome o = fix_paper(b, t, {1, 3}, "bookmarks");
  expect_heading_fixed(o);
  EXPECT_EQ(o.summary.find(core::Value("headings_formatted"))->as_int(), 2);
  EXPECT_EQ(o.text_after, o.text_before);
}

// --- A school template's levels
// ------------------------------------------------------------------------------

TEST(HeadingPapers, SchoolTemplateLevelsWithFontsSizesAndSpacing) {
  testing::DocxBuilder b;
  b.styles(testing::basic_styles())
      .body(testing::heading(1, "第一章 绪论") + BODY + testing::heading(2, "1.1 研究背景") + BODY +
            testing::heading(3, "1.1.1 问题") + BODY + testing::heading(1, "参考文献") +
            testing::p("[1] 作者. 题名[J]. 期刊, 2020, 1(2): 3-4."));
  const TargetProfile t = with_rules(std::nullopt,
                                     {rule({{"alignment", "center"},
                                            {"bold", true},
                                            {"font_family", "SimHei"},
                                            {"size_pt", 16.0},
                                            {"space_before_pt", 24.0},
                                            {"space_after_pt", 18.0},
                                            {"page_break_before", true}}),
                                      rule({{"alignment", "left"},
                                            {"bold", true},
                                            {"font_family", "SimHei"},
                                            {"size_pt", 14.0},
                                            {"space_before_pt", 12.0},
                                            {"space_after_pt", 6.0}}),
                                      rule({{"alignment", "left"},
                                            {"bold", false},
                                            {"font_family", "SimHei"},
                                            {"size_pt", 12.0},
                                            {"line_spacing", 1.5}})},
                                     "school");
  const Outcome o = fix_paper(b, t, {1, 3, 5}, "school");
  expect_heading_fixed(o);
  EXPECT_EQ(o.text_after, o.text_before);
}

// --- Title page, abstract heading, keywords line
// -------------------------------------------------------------

// An APA student paper whose front matter deviates everywhere.
std::string front_matter_body() {
  return para_xml(R"(<w:ind w:firstLine="720"/>)", testing::run("A Study of Sleep and Memory")) +
         para_xml(R"(<w:spacing w:before="120" w:after="240"/><w:jc w:val="center"/>)",
                  testing::run("Jane Doe")) +
         para_xml(R"(<w:jc w:val="center"/>)", testing::run("Some University")) +
         para_xml(R"(<w:pStyle w:val="Heading1"/><w:jc w:val="left"/>)", testing::run("Abstract", "<w:i/>")) +
         testing::p("We studied sleep and memory in students over one term.") +
         para_xml("", testing::run("Keywords: sleep, memory")) + testing::heading(1, "Introduction") + BODY;
}

std::vector<std::string> front_dims() {
  return {"title_page",    "title_page_new_page", "title_page_layout",
          "text_new_page", "abstract_heading",    "keywords"};
}

TEST(FrontMatterPaper, TitlePageAbstractHeadingAndKeywordsPassAfterTheFix) {
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).body(front_matter_body());
  targets::TargetSources sources;
  sources.spec_key = "APA-Student";
  const TargetProfile t = targets::build_target(sources);
  const Outcome o = fix_paper(b, t, {}, "front");
  for (const std::string& dim : front_dims()) {
    SCOPED_TRACE(dim);
    const auto before = of_dim(o.before, dim);
    ASSERT_FALSE(before.empty());
    bool fixable = false;
    for (const Finding& f : before) fixable |= f.severity != Severity::Pass && f.fix.has_value();
    EXPECT_TRUE(fixable);
    for (const Finding& f : of_dim(o.after, dim))
      EXPECT_EQ(f.severity, Severity::Pass) << f.message << ": " << f.actual;
  }
  EXPECT_EQ(o.text_after, o.text_before);
  EXPECT_EQ(o.body_after, o.body_before);
  const core::Dict& applied = o.summary.find(core::Value("applied"))->as_dict();
  for (const char* key :
       {"title_page_new_page", "title_page_layout", "text_new_page", "abstract_heading", "keywords"})
    EXPECT_NE(applied.find(core::Value(key)), nullptr) << key;
  EXPECT_EQ(o.summary.find(core::Value("title_page_formatted"))->as_int(), 1);
}

// --- A stand-alone head over sections of its own
// -------------------------------------------------------------

// A run-in level set on a stand-alone heading whose sections stand on lines of their own would print it
// below them: it keeps to its line then. A head without such sections, and a head run in with its sentence,
// are run in as the level asks.
TEST(HeadingPapers, AStandAloneHeadOverStandAloneSectionsIsNotRunIn) {
  const std::string sentence = "The second experiment repeated the first with older readers.";
  struct Case {
    std::string name;
    std::string spec;
    std::string body;  // the level-4 head is its first paragraph
    std::string head_after;
    bool run_in;  // set as a run-in head: indented, italic where the level asks
  };
  // Centred, as no level asks, so that every style finds the level wrong.
  const std::string h4 =
      para_xml(R"(<w:pStyle w:val="Heading4"/><w:jc w:val="center"/>)", testing::run("Experiment 2"));
  const std::vector<Case> cases = {
      {"IEEE head over a level it has no rule for", "IEEE-Conference",
       h4 + BODY + testing::heading(5, "Procedure") + BODY, "Experiment 2", false},
      {"IEEE head with no section under it", "IEEE-Conference",
       h4 + BODY + testing::heading(3, "Results") + BODY + testing::heading(5, "Procedure") + BODY,
       "Experiment 2: ", true},
      {"IEEE head run in with its sentence", "IEEE-Conference",
       para_xml(R"(<w:pStyle w:val="Heading4"/>)", testing::run("Experiment 2") + testing::run(": ") +
                                                       testing::run(sentence, R"(<w:b w:val="0"/>)")) +
           testing::heading(5, "Procedure") + BODY,
       "Experiment 2: " + sentence, true},
      {"APA head over a run-in section", "APA-Student", h4 + BODY + testing::heading(5, "Procedure") + BODY,
       "Experiment 2. ", true},
      // The level-6 section takes level 5's run-in look: nothing stands on a line of its own below.
      {"APA head over a section deeper than its levels", "APA-Student",
       h4 + BODY + testing::heading(5, "Procedure") + BODY + testing::heading(6, "Stimuli") + BODY,
       "Experiment 2. ", true},
      {"head of a school's last level over a section it shows no rule for", "school",
       h4 + BODY + testing::heading(5, "Procedure") + BODY, "Experiment 2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.styles(testing::basic_styles() + more_heading_styles())
        .body(testing::heading(1, "Method") + BODY + testing::heading(2, "Design") + BODY + c.body);
    TargetProfile t;
    if (c.spec == "school") {
      std::vector<core::Dict> rules = apa_rules();
      rules.pop_back();
      t = with_rules(std::nullopt, rules, "school");
    } else {
      t = targets::target_from_spec(c.spec);
    }
    testing::TempDir dir;
    const std::string in = dir.file("head.docx");
    const std::string out = dir.file("head-fixed.docx");
    b.write(in);
    fix_docx(in, out, t);
    auto pkg = ooxml::Package::open(out);
    ooxml::Document copy(*pkg);
    const ooxml::Paragraph head = copy.paragraphs().at(4);
    EXPECT_EQ(head.text(), c.head_after);
    const auto indent = head.properties().first_line_indent();
    EXPECT_EQ(indent && indent->in() > 0.1, c.run_in) << "first-line indent";
    bool italic = false;
    for (const ooxml::Run& r : head.runs())
      if (r.text().starts_with("Experiment")) italic = r.properties().italic().value_or(false);
    EXPECT_EQ(italic, c.run_in && c.spec.starts_with("IEEE")) << "italic head";
    for (const ooxml::Run& r : head.runs())
      if (r.text() == sentence) {
        EXPECT_NE(r.properties().italic(), true) << "the sentence turned italic";
      }
    // The copy's check asks nothing more of the level, and what the fix says of the head is what it did.
    const std::vector<Finding> left = run_check(out, t).findings;
    for (const Finding& f : level_findings(left))
      EXPECT_NE(f.severity, Severity::Fail) << f.message << ": " << f.expected << " / " << f.actual;
    const std::string comments = testing::read_zip_entry_file(out, "word/comments.xml").value_or("");
    const std::size_t at = comments.find("Level 4 heading: ");
    if (at != std::string::npos) {
      const std::string said = comments.substr(at, comments.find("Applied.", at) - at);
      EXPECT_EQ(said.find("run-in") != std::string::npos, c.run_in) << said;
    } else {
      EXPECT_FALSE(c.run_in) << "a run-in head with no line of its own";
    }
    const FixSummary second = fix_docx(out, dir.file("head-again.docx"), t, &left);
    EXPECT_TRUE(second.at(core::Value("applied")).as_dict().empty());
  }
}

// --- Ranks under every style
// ---------------------------------------------------------------------------------

// --- Levels deeper than the rules
// -------------------------------------------------------------------------

// A heading level deeper than the target's rules takes the deepest rule in the fix, in its change lines and
// in the check: the copy's check asks nothing more of the level and a second fix changes nothing. A
// school's rules are the levels it shows, and a head below a numbered deepest level stands outside the
// numbering: those heads keep their look, and the fix says nothing of them.
TEST(HeadingPapers, LevelsDeeperThanTheRulesTakeTheDeepestRule) {
  const std::vector<core::Dict> form = {
      rule({{"alignment", "center"}, {"bold", true}, {"size_pt", 16.0}}),
      rule({{"alignment", "left"}, {"bold", true}, {"size_pt", 14.0}}),
      rule({{"alignment", "left"}, {"bold", true}, {"size_pt", 12.0}, {"space_before_pt", 6.0}})};
  struct Case {
    std::string name;
    TargetProfile target;
    int level;  // of the deep head, below a level-3 head
    bool takes_rule;
    std::vector<std::string> has;  // fragments of the deep head's XML in the copy
  };
  std::vector<core::Dict> numbered = form;
  numbered.back().set("number_prefix", "number");
  const std::vector<Case> cases = {
      {"APA level 6 takes level 5",
       targets::target_from_spec("APA-Student"),
       6,
       true,
       {"<w:ind w:firstLine=\"720\"/>", "<w:i/>", "Stimuli. "}},
      {"a form's level 4 takes its level 3",
       with_rules(std::nullopt, form, "ai_import"),
       4,
       true,
       {"<w:sz w:val=\"24\"/>", "w:before=\"120\""}},
      {"a school's level 4 keeps its look", with_rules(std::nullopt, form, "school"), 4, false, {}},
      {"a level below numbered levels keeps its look",
       with_rules(std::nullopt, numbered, "user"),
       4,
       false,
       {}},
  };
  // Centred at 10 pt with 10 pt above, as no rule asks.
  const std::string look = R"(<w:spacing w:before="200"/><w:jc w:val="center"/>)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string style = "Heading" + std::to_string(c.level);
    testing::DocxBuilder b;
    b.styles(testing::basic_styles() + more_heading_styles())
        .body(testing::heading(1, "Method") + BODY + testing::heading(2, "Design") + BODY +
              testing::heading(3, "Materials") + BODY +
              para_xml("<w:pStyle w:val=\"" + style + "\"/>" + look,
                       testing::run("Stimuli", R"(<w:sz w:val="20"/>)")) +
              BODY);
    testing::TempDir dir;
    const std::string in = dir.file("deep.docx"), out = dir.file("deep-fixed.docx");
    b.write(in);
    const std::string head_before = xml_of(load(b).paras().at(6).element());
    const std::vector<std::string> lines = compute_changes(in, c.target, "en");
    fix_docx(in, out, c.target);
    auto pkg = ooxml::Package::open(out);
    ooxml::Document copy(*pkg);
    const std::string head_after = without_comment_marks(xml_of(copy.paragraphs().at(6).element()));
    const std::string label = "Level " + std::to_string(c.level) + " heading: ";
    const bool said =
        std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(label); });
    EXPECT_EQ(said, c.takes_rule) << core::join(lines, "\n");
    if (!c.takes_rule) {
      EXPECT_EQ(head_after, head_before);
      continue;
    }
    EXPECT_EQ(head_after.find("w:jc w:val=\"center\""), std::string::npos) << head_after;
    for (const std::string& frag : c.has) EXPECT_NE(head_after.find(frag), std::string::npos) << head_after;
    const std::vector<Finding> left = run_check(out, c.target).findings;
    for (const Finding& f : level_findings(left))
      EXPECT_TRUE(f.severity == Severity::Pass || f.severity == Severity::Info)
          << f.message << ": " << f.expected << " / " << f.actual;
    const FixSummary second = fix_docx(out, dir.file("deep-again.docx"), c.target, &left);
    EXPECT_TRUE(second.at(core::Value("applied")).as_dict().empty());
    EXPECT_EQ(second.at(core::Value("headings_formatted")).as_int(), 0);
  }
}

// A paper whose headings carry the shapes that lost their rank or look before: a chapter numbered by its list
// (the number hangs in the list's indent), a styled level-4 section with a level-5 subsection under it, a
// level-4 run-in head whose sentence turns the style's weight off, and look-alike level-2 heads. Fixed to
// each built-in style and to a form, the copy's check reads every heading at its level, the sentence after
// the run-in head keeps its own look, the words stay (a run-in separator aside), a second fix has nothing to
// change, and the printed copy keeps the gap after the chapter number.
// A heading line's text without the run-in separator a fix may end it with ("Recruitment: ", "Method.").
std::string without_separator(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (!text.empty() && (text.back() == ':' || text.back() == '.')) text.pop_back();
  return text;
}

TEST(HeadingPapers, EveryHeadingKeepsItsRankAndItsNumbersGapUnderEveryStyle) {
  const std::string sentence = "Highlight all author and affiliation lines.";
  testing::DocxBuilder b;
  b.styles(testing::basic_styles() + more_heading_styles())
      .numbering(R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/>
          <w:numFmt w:val="decimal"/><w:lvlText w:val="%1"/><w:lvlJc w:val="left"/>
          <w:pPr><w:ind w:left="432" w:hanging="432"/></w:pPr></w:lvl></w:abstractNum>
          <w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)")
      .body(para_xml(
                R"(<w:pStyle w:val="Heading1"/><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>)",
                testing::run("Research Design")) +
            BODY + testing::heading(2, "Participants") + BODY + testing::heading(2, "Materials") + BODY +
            testing::heading(3, "Recruitment") + BODY +
            para_xml(R"(<w:pStyle w:val="Heading4"/>)", testing::run("Experiment 2")) + BODY +
            para_xml(R"(<w:pStyle w:val="Heading5"/>)", testing::run("Procedure")) + BODY +
            para_xml(R"(<w:pStyle w:val="Heading4"/>)",
                     testing::run("Selection") + testing::run(": ") +
                         testing::run(sentence, R"(<w:b w:val="0"/><w:i w:val="0"/>)")) +
            BODY + para_xml(R"(<w:pStyle w:val="Heading4"/>)", testing::run("Experiment 3")) + BODY +
            testing::heading(6, "Stimuli") + BODY + testing::heading(2, "General Discussion") + BODY);
  const std::map<std::string, int> levels = {
      {"Research Design", 1}, {"Participants", 2}, {"Materials", 2},
      {"Recruitment", 3},     {"Experiment 2", 4}, {"Procedure", 5},
      {"Experiment 3", 4},    {"Stimuli", 6},      {"General Discussion", 2}};
  struct Case {
    std::string name;
    TargetProfile target;
    // Level-4 heads over sections that stand on their own lines under the style: run in, they would
    // print below them.
    std::vector<std::string> own_lines;
  };
  std::vector<Case> cases;
  for (const char* key : {"APA-Student", "APA-Professional", "MLA", "IEEE-Conference", "IEEE-Journal"}) {
    const bool ieee = std::string_view(key).starts_with("IEEE");
    std::vector<std::string> own_lines = {"Experiment 3"};
    if (ieee) own_lines.emplace_back("Experiment 2");
    cases.push_back({key, targets::target_from_spec(key), own_lines});
  }
  cases.push_back({"form", with_rules(std::nullopt, apa_rules(), "ai"), {"Experiment 3"}});
  const bool print = testing::soffice_available();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string in = dir.file("ranks.docx");
    const std::string out = dir.file("ranks-fixed.docx");
    const std::string again = dir.file("ranks-again.docx");
    b.write(in);
    fix_docx(in, out, c.target);
    auto pkg = ooxml::Package::open(out);
    ooxml::Document copy(*pkg);
    int seen = 0;
    for (const ooxml::Paragraph& p : copy.paragraphs()) {
      const std::string text = p.text();
      if (auto it = levels.find(without_separator(text)); it != levels.end()) {
        ++seen;
        EXPECT_EQ(reader::heading_level(copy.styles(), p), it->second) << text;
      }
      if (std::find(c.own_lines.begin(), c.own_lines.end(), text) == c.own_lines.end() &&
          std::find(c.own_lines.begin(), c.own_lines.end(), without_separator(text)) != c.own_lines.end())
        ADD_FAILURE() << "run in over its own sections: " << text;
      if (!text.starts_with("Selection")) continue;
      EXPECT_EQ(reader::heading_level(copy.styles(), p), 4);
      for (const ooxml::Run& r : p.runs()) {
        if (r.text() != sentence) continue;
        EXPECT_EQ(r.properties().italic(), false) << "the run-in sentence turned italic";
        EXPECT_EQ(r.properties().bold(), false) << "the run-in sentence turned bold";
      }
    }
    EXPECT_EQ(seen, static_cast<int>(levels.size()));
    // The words stay; a heading line may end with its run-in separator.
    const std::vector<std::string> original = testing::text_lines(in);
    std::vector<std::string> fixed = testing::text_lines(out);
    ASSERT_EQ(fixed.size(), original.size());
    for (std::size_t i = 0; i < fixed.size(); ++i)
      if (levels.contains(original[i])) fixed[i] = without_separator(fixed[i]);
    EXPECT_EQ(fixed, original);
    const std::vector<Finding> left = run_check(out, c.target).findings;
    const FixSummary second = fix_docx(out, again, c.target, &left);
    EXPECT_TRUE(second.at(core::Value("applied")).as_dict().empty());
    EXPECT_EQ(*second.find(core::Value("headings_formatted")), core::Value(0));
    if (!print) continue;
    const std::string printed = testing::printed_text(out, dir.path().string());
    ASSERT_FALSE(printed.empty());
    EXPECT_TRUE(std::regex_search(printed, std::regex(R"(1\s+research design)", std::regex::icase)))
        << printed;
    EXPECT_FALSE(std::regex_search(printed, std::regex(R"(1research)", std::regex::icase)));
    // Each of those heads prints as a line of its own, above its section's lines.
    for (const std::string& head : c.own_lines)
      EXPECT_TRUE(std::regex_search(printed, std::regex("(^|\\n)\\s*" + head + "[ \\t]*\\n")))
          << head << " in\n"
          << printed;
  }
}

}  // namespace
}  // namespace tess::engine::fixer::test
