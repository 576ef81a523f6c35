// MLA and APA observations, IEEE observations, template text and the byline.
#include <algorithm>

#include "engine/checker/check_fixture.hpp"

namespace tess::engine::checker {

using reader::BoilerplateHit;
using reader::DocumentProfile;
using reader::IeeeAcknowledgment;
using reader::IeeeCaptionLabel;
using reader::IeeeFootnoteInfo;
using reader::IeeeIndexTerms;
using reader::NumberedBodyHead;
using reader::TextStyleNote;
using targets::TargetProfile;
namespace {

using testing::F;
using testing::run_cases;
using testing::run_phases;

TEST(ObservationChecks, MlaTitleAndFirstPage) {
  // All five checks run on each row, so a row's list also shows which of them stay silent. The
  // findings are listed in the order of the checks.
  run_cases(
      {check_mla_title, check_mla_apa_observations, check_author_note, check_mla_title_format,
       check_mla_first_page_heading},
      {
          {"certain bold and italic title",
           [](TargetProfile& t, DocumentProfile& p) {
             // The lower-case key selects the same style as the upper-case "MLA" of the next row,
             // so letter case in the key does not matter.
             t.spec_key = "mla";
             p.mla_title.index = 4;
             // With a certain title each wrong property becomes its own warning with a fix that
             // sets it to false. Without this flag the check only describes the paragraph and
             // offers no fix, as the next row shows.
             p.mla_title.certain = true;
             p.mla_title.bold = true;
             p.mla_title.italic = true;
           },
           {Finding{.dimension = "mla_title_bold",
                    .severity = Severity::Warn,
                    .message = "MLA paper title: bold",
                    .expected = "The MLA title is not bold",
                    .actual = "The title paragraph is bold",
                    .source = "spec",
                    .fix = FixAction{.dimension = "mla_title_bold", .value = false}},
            Finding{.dimension = "mla_title_italic",
                    .severity = Severity::Warn,
                    .message = "MLA paper title: italic",
                    .expected = "The MLA title is not italic",
                    .actual = "The title paragraph is italic",
                    .source = "spec",
                    .fix = FixAction{.dimension = "mla_title_italic", .value = false}}}},
          {"uncertain title",
           [](TargetProfile& t, DocumentProfile& p) {
             t.spec_key = "MLA";
             p.mla_title.index = 4;
             // Bold and italic stay unset and are printed as None, so the reader can tell an
             // unknown property from a false one.
             p.mla_title.alignment = "left";
           },
           {F("mla_title_alignment", Severity::Info, "MLA paper title: placement and alignment",
              "The title is centred and is neither bold nor italic; it sits after the upper-left "
              "name/instructor/course/date block",
              "Paragraph 4 looks like the title (alignment: left, bold: None, italic: None) - centre it "
              "yourself "
              "if that is the title",
              "doc")}},
          {"MLA by reference style only: title format and heading block",
           [](TargetProfile& t, DocumentProfile& p) {
             // No style key is set, so MLA is known only from the reference style. The result is
             // two Info findings with no fix, from the title format and heading block checks.
             t.reference_style = "MLA";
             p.mla_title.index = 4;
             // This flag does not reach the expected text. "Not centered and underlined" is built
             // from title_alignment and title_underline below.
             p.mla_title.bold = true;
             p.title_text = "Title";
             p.title_alignment = "left";
             p.title_underline = true;
             // Two lines are short of the four that the MLA block needs. Both the count and the
             // texts found are quoted, so the user can see what was taken for the block.
             p.first_page_left_lines = 2;
             p.mla_apa.first_page_left_texts = {"Name", "Course"};
           },
           {F("title_format", Severity::Info, "Title format",
              "Centered, not bold / italic / underlined (MLA)", "The title is not centered and underlined",
              "spec"),
            F("first_page_heading", Severity::Info, "First-page heading block",
              "Upper left: your name, instructor, course, date (double-spaced)",
              "Could not clearly detect the 4-line MLA heading block before the title (2 left-aligned "
              "line(s) "
              "detected: 'Name'; 'Course')",
              "spec")}},
          {"APA professional observations",
           [](TargetProfile& t, DocumentProfile& p) {
             t.spec_key = "APA-Professional";
             p.mla_apa.body_title_repeat = true;
             // Six headings show the cut in the list: the message gives the full count of 6 but
             // quotes only the first four.
             for (const char* text : {"1. A", "2. B", "3. C", "4. D", "5. E", "6. F"})
               p.mla_apa.numbered_body_heads.push_back(NumberedBodyHead{.level = 1, .text = text});
             // The index yields the placement finding and has_author_note keeps the "No Author
             // Note section detected" finding away. The next row sets neither and gets that
             // finding instead.
             p.mla_apa.author_note_index = 7;
             p.has_author_note = true;
           },
           {F("body_title_repeat", Severity::Info, "Paper title repeated on the first page of the text",
              "Many styles repeat the title at the top of the first text page",
              "The paper title also appears in the body - keep it only if your style asks for it", "doc"),
            F("numbered_body_heads", Severity::Info, "Numbered section headings",
              "APA and MLA do not number section headings (only IEEE does)",
              "6 numbered heading(s): '1. A', '2. B', '3. C', '4. D'", "spec"),
            F("author_note_position", Severity::Info, "Author Note placement",
              "The Author Note sits on the title page (APA professional papers)",
              "An Author Note was found at paragraph 7", "spec")}},
          {"author note expected",
           [](TargetProfile& t, DocumentProfile&) { t.spec_key = "APA-Professional"; },
           {F("author_note", Severity::Info, "Author Note", "An Author Note is expected (APA Professional)",
              "No Author Note section detected", "spec")}},
      });
}

TEST(ObservationChecks, IeeeAndTemplateText) {
  TargetProfile t;
  t.spec_key = "ieee-journal";
  DocumentProfile p;
  // Fills a caption label for the table below. The same text goes into both label and text, so it
  // is copied twice and not moved.
  const auto label = [](std::string kind, std::string text, std::string numeral, bool upper, bool period) {
    IeeeCaptionLabel l;
    l.kind = std::move(kind);
    l.label = text;
    l.text = text;
    l.numeral = std::move(numeral);
    l.uppercase = upper;
    l.ends_with_period = period;
    return l;
  };
  // The first label is correct and must not be reported. "Table I" is wrong twice, for its letter
  // case and its closing period, so it appears in two findings; "TABLE 1" has the wrong numeral
  // for a table and "Fig. II" the wrong one for a figure.
  p.ieee.caption_labels = {
      label("table", "TABLE I", "roman", true, false), label("table", "Table I", "roman", false, true),
      label("table", "TABLE 1", "arabic", true, false), label("figure", "Fig. II", "roman", false, false)};
  // Only an order known to be wrong is set here; it becomes the third finding.
  p.ieee_caption_position.set("figure_ref_order_ok", false);
  p.ieee.acknowledgment = IeeeAcknowledgment{.para = 3, .spelling = "acknowledgement", .text = "x"};
  // Index terms that come last in the abstract are in the right place, so they add no finding.
  // This keeps the expected total at five.
  p.ieee.index_terms =
      IeeeIndexTerms{.para = 2, .text = "", .in_abstract_block = true, .is_last_in_abstract = true};
  // A single numbering style is consistent and adds nothing. The second half of the test uses two
  // styles and does get a finding.
  p.text_style.equation_number_styles = {"(1)"};
  // Seven hits are one more than the message lists: six are quoted and the rest is summed up as
  // "and 1 more".
  for (int i = 0; i < 7; ++i)
    p.boilerplate_hits.push_back(
        BoilerplateHit{.where = "body", .index = i, .text = "Abstract—These instructions"});
  const std::vector<Finding> got = run_phases({check_ieee_observations}, p, t);
  // Stops the test if the count is wrong, since the lines below read got[0] to got[4] by position.
  ASSERT_EQ(got.size(), 5u);
  // All faulty labels share one finding, joined by "; ", each with its own reason. A wrong case
  // and a wrong numeral in a table label give the same reason.
  EXPECT_EQ(got[0].actual,
            "'Table I' (IEEE table captions use Roman numerals, e.g. 'TABLE I'); 'TABLE 1' (IEEE table "
            "captions use "
            "Roman numerals, e.g. 'TABLE I'); 'Fig. II' (IEEE figure captions use 'Fig. N.')");
  EXPECT_EQ(got[1].actual, "1 table caption(s) end with a period: 'Table I'");
  EXPECT_EQ(got[2].dimension, "ieee_figure_ref_order");
  EXPECT_EQ(got[3].actual, "Found 'acknowledgement'");
  EXPECT_EQ(got[4].dimension, "template_boilerplate");
  EXPECT_EQ(got[4].severity, Severity::Fail);
  // Only the start and end of the text are compared, which is enough to pin the count, the first
  // hit and the cut without repeating six equal entries.
  EXPECT_TRUE(
      got[4].actual.starts_with("7 place(s): body paragraph 0: 'Abstract\u2014These instructions'; "));
  EXPECT_TRUE(got[4].actual.ends_with("; \u2026and 1 more"));

  // Another style: no IEEE observations, but the text hints and the template check remain.
  TargetProfile apa;
  apa.spec_key = "APA-Student";
  DocumentProfile q;
  // The range is quoted back with its paragraph number. This hint does not depend on an IEEE
  // target, as the APA row shows.
  q.text_style.citation_range_en_dash = {TextStyleNote{.para = 5, .text = "[1]\u2013[4]"}};
  // Two different forms make the numbering mixed, and both are named in the message.
  q.text_style.equation_number_styles = {"(1)", "[1]"};
  // Filled in on purpose although no expected finding mentions it: the footnote is not reported
  // for an APA target.
  q.ieee.first_footnote = IeeeFootnoteInfo{.count = 1, .first_text = "", .numbered = true};
  run_cases({check_ieee_observations},
            {{"APA target",
              [&](TargetProfile& t2, DocumentProfile& p2) {
                // Both objects are replaced as a whole. Capturing by reference works because
                // run_cases is called while apa and q are still alive.
                t2 = apa;
                p2 = q;
              },
              {F("citation_range_style", Severity::Info, "Citation ranges in text",
                 "IEEE no longer uses an en dash for a range of references: write [1], [2], [3], [4] instead "
                 "of [1]-[4]",
                 "1 range(s) with a dash: '[1]\u2013[4]' (paragraph 5)", "spec"),
               F("equation_number_style", Severity::Info, "Equation numbering style",
                 "One consistent style for all equation numbers",
                 "Mixed styles found: (1), [1] (IEEE asks for consistency, not one form)", "spec"),
               F("template_boilerplate", Severity::Pass, "Template guidance text still in the document",
                 "No template placeholder or guidance text", "None found", "spec")}},
             {"IEEE target without index terms",
              [](TargetProfile& t2, DocumentProfile&) { t2.spec_key = "IEEE-Conference"; },
              {F("ieee_index_terms", Severity::Info, "Index Terms placement",
                 "Index Terms as the last paragraph of the abstract", "No Index Terms paragraph was detected",
                 "spec"),
               F("template_boilerplate", Severity::Pass, "Template guidance text still in the document",
                 "No template placeholder or guidance text", "None found", "spec")}}});
}

// Guidance text is a fault against a built-in style or a plain check; under a school template, form or
// questionnaire with no style chosen it is only pointed out, so a template checked against itself is clean.
TEST(ObservationChecks, GuidanceTextSeverityFollowsTheRequirement) {
  // Each row gives a style key, a source and the severity they should lead to. "Other" does not
  // decide by itself: with "custom" the result is Fail, with "school" it is Info. A real style key
  // gives Fail even when a school template is part of the source.
  const struct {
    const char* name;
    std::optional<std::string> spec_key;
    std::string source;
    Severity want;
  } cases[] = {
      {"built-in style", "IEEE-Conference", "spec", Severity::Fail},
      {"style and template", "APA-Student", "spec+school", Severity::Fail},
      {"Other and nothing else", "Other", "custom", Severity::Fail},
      {"template alone", std::nullopt, "school", Severity::Info},
      {"template under Other", "Other", "school", Severity::Info},
      {"form alone", std::nullopt, "ai_import", Severity::Info},
  };
  DocumentProfile p;
  // One hit is enough here, because the rows differ in severity only and the quoted text must be
  // the same for all of them.
  p.boilerplate_hits = {BoilerplateHit{.where = "footer", .index = 0, .text = "XXX-X-XXXX-XXXX-X/XX/$XX.00"}};
  for (const auto& c : cases) {
    // A new target for each row keeps the key and source of one row from leaking into the next.
    TargetProfile t;
    t.spec_key = c.spec_key;
    t.source = c.source;
    const std::vector<Finding> got = run_phases({check_ieee_observations}, p, t);
    // Looked up by dimension, not by position, because an IEEE target also reports its missing
    // index terms and so returns more than one finding.
    const auto it = std::find_if(got.begin(), got.end(),
                                 [](const Finding& f) { return f.dimension == "template_boilerplate"; });
    // Must come before the iterator is used, as reading through end() is undefined. A failure here
    // leaves the test function, so later rows are not run.
    ASSERT_NE(it, got.end()) << c.name;
    EXPECT_EQ(it->severity, c.want) << c.name;
    EXPECT_EQ(it->actual, "1 place(s): footer 0: 'XXX-X-XXXX-XXXX-X/XX/$XX.00'") << c.name;
  }
}

TEST(ObservationChecks, Byline) {
  // The check depends on a wanted size: the first row has a line count but no size, and nothing is
  // reported.
  run_cases(
      {check_byline},
      {
          {"no wanted size", [](TargetProfile&, DocumentProfile& p) { p.byline.byline_line_count = 3; }, {}},
          {"close enough, with lines",
           [](TargetProfile& t, DocumentProfile& p) {
             t.byline_size_pt = 11.0;
             // The difference of 0.005 pt is small enough to pass, yet the measured size is shown
             // unrounded as 11.005 pt.
             p.byline.byline_size_pt = 11.005;
             // A known line count adds the second finding about the contents of the block. The
             // next row leaves it out and gets the size finding alone.
             p.byline.byline_line_count = 3;
           },
           {F("byline_size", Severity::Pass, "Author block font size", "11 pt", "11.005 pt", "school"),
            F("byline_structure", Severity::Info, "Author block contents",
              "Name / affiliation / city and country / e-mail or ORCID (IEEE convention)",
              "3 author line(s) found; check that every author has all four parts", "school")}},
          {"off",
           [](TargetProfile& t, DocumentProfile& p) {
             t.byline_size_pt = 11.0;
             // The recorded origin becomes the source of the finding. The rows without an entry
             // report "school".
             t.resolution.set("byline_size_pt", "user");
             // Half a point below the wanted 11 pt is outside the tolerance, so this is a warning.
             // With no measured size at all, the last row gives only an Info.
             p.byline.byline_size_pt = 10.5;
           },
           {F("byline_size", Severity::Warn, "Author block font size", "11 pt", "10.5 pt", "user")}},
          {"no author block",
           [](TargetProfile& t, DocumentProfile&) { t.byline_size_pt = 11.0; },
           {F("byline_size", Severity::Info, "Author block font size", "11 pt",
              "No author block detected (no Author/Affiliation style and no title-page author lines)",
              "school")}},
      });
}

}  // namespace
}  // namespace tess::engine::checker
