// The whole pass over generated papers, against every built-in specification: every finding and every fix
// action speaks in the pass's dimension vocabulary, and the phase order holds.
#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "engine/checker/check_pass.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/targets/specs.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "support/docx_builder.hpp"
#include "support/tools.hpp"

namespace tess::engine::checker {

using reader::BoilerplateHit;
using reader::DocumentProfile;
using reader::EquationSample;
using reader::HeadingFormatSample;
using reader::IeeeCaptionLabel;
using reader::IeeeFootnoteInfo;
using reader::NumberedBodyHead;
using reader::TableGapSample;
using reader::TableLineState;
using reader::TextStyleNote;
using targets::list_specs;
using targets::StyleSpec;
using targets::target_from_spec;
namespace {

// The dimension keys of the pass, phase by phase.
const std::vector<std::vector<std::string>>& PHASE_KEYS() {
  // Built once on the first call and returned by reference. A row's index is the phase's place in
  // the pass, so a new phase needs its row at the same place. Keys within a row may come in any
  // order, and a key such as "heading" stands in two rows because two phases report it.
  static const std::vector<std::vector<std::string>> keys = {
      {"margins"},
      {"columns"},
      {"paper_size"},
      {"font"},
      {"font_size"},
      {"line_spacing"},
      {"alignment"},
      {"first_line_indent"},
      {"header_distance"},
      {"space_before", "space_after"},
      {"doc_title"},
      {"heading"},
      {"heading"},
      {"title_page"},
      {"title_page_new_page"},
      {"title_page_layout"},
      {"text_new_page"},
      {"title_page_content"},
      {"reference"},
      {"reference_hanging_indent", "reference_font", "reference_size", "reference_spacing",
       "reference_space_before", "reference_space_after"},
      {"reference_new_page"},
      {"reference_heading"},
      {"page_number"},
      {"reference_new_page"},
      {"font_allowlist", "font_size_by_font"},
      {"running_head"},
      {"abstract_indent", "abstract_new_page", "abstract_space_before", "abstract_space_after"},
      {"abstract_heading", "keywords"},
      {"running_head", "running_head_name"},
      {"caption_size"},
      {"mla_title_bold", "mla_title_italic", "mla_title_alignment"},
      {"caption_label_bold", "caption_title_italic"},
      {"body_title_repeat", "numbered_body_heads", "author_note_position", "author_note_superscript"},
      {"ieee_caption_label", "ieee_caption_period", "ieee_figure_ref_order", "ieee_first_footnote",
       "ieee_acknowledgment", "ieee_coi", "ieee_biography", "ieee_index_terms", "ieee_abstract_numbered_refs",
       "ieee_singular_heads", "citation_range_style", "name_suffix_style", "equation_number_style",
       "template_boilerplate"},
      {"byline_size", "byline_structure"},
      {"caption_spacing", "caption_space_before", "caption_space_after"},
      {"caption_position_table", "caption_position_figure"},
      {"table_lines"},
      {"table_gap"},
      {"equation_format", "equation_alignment", "equation_number_position", "equation_size",
       "equation_space_before", "equation_space_after", "equation_line_spacing", "equation_font"},
      {"table_space_before", "table_space_after"},
      {"toc_heading_space_before", "toc_heading_space_after", "toc_entry_spacing"},
      {"footnote"},
      {"abstract"},
      {"author_note"},
      {"reference_sort"},
      {"reference_heading"},
      {"title_format"},
      {"first_page_heading"},
  };
  return keys;
}

// Returns the generated paper for a style, or an empty string when the tool is not built or exits
// with an error; the caller turns that into a skipped test.
std::string sample_path(const std::string& style) {
  const std::string path = testing::test_temp_dir().file("sample-" + style + ".docx");
  // A paper already in the temporary directory is used again, so the generator runs only when the
  // file is absent.
  if (!std::filesystem::exists(path)) {
    const std::string exe = std::string(TESS_BINARY_DIR) + "/make-sample";
    if (!std::filesystem::exists(exe)) return {};
    const auto r =
        testing::run_command(exe + " --pages 12 --style " + style + " --out " + testing::shell_quote(path));
    if (r.status != 0) return {};
  }
  return path;
}

// Merging into a set drops the repeated keys and the phase order. It answers only whether a key is
// known; the order is checked against PHASE_KEYS itself.
std::set<std::string> vocabulary() {
  std::set<std::string> v;
  for (const auto& keys : PHASE_KEYS()) v.insert(keys.begin(), keys.end());
  return v;
}

// Every finding has a key of the vocabulary, in phase order; every fix action names a key of it too.
void expect_vocabulary_and_order(const std::vector<Finding>& findings) {
  const std::set<std::string> vocab = vocabulary();
  // Moves forward only and is kept from one finding to the next; that is what makes this a check
  // of order.
  std::size_t phase = 0;
  for (const Finding& f : findings) {
    EXPECT_TRUE(vocab.count(f.dimension)) << f.dimension;
    EXPECT_TRUE(f.severity.rank().has_value()) << f.severity.word();
    // Stops at the first row, from the current one on, that holds the key. Several findings of one
    // phase therefore stay on one row, and a key listed twice can match its later row. If
    // "margins" came after "font", the search would start at row 3, find no margins row and run
    // off the end, as would the search for every finding after it.
    while (phase < PHASE_KEYS().size() && std::find(PHASE_KEYS()[phase].begin(), PHASE_KEYS()[phase].end(),
                                                    f.dimension) == PHASE_KEYS()[phase].end())
      ++phase;
    EXPECT_LT(phase, PHASE_KEYS().size()) << "out of phase order: " << f.dimension << " " << f.message;
    if (f.fix) {
      // "reference_numbered" occurs only as the target of a fix, never as a finding's dimension,
      // so it is allowed by name instead of being put in the table.
      EXPECT_TRUE(vocab.count(f.fix->dimension) || f.fix->dimension == "reference_numbered")
          << f.fix->dimension;
      // A fix must address the dimension that was reported. Heading findings are exempt and may
      // name another key of the vocabulary, and so is the numbering fix.
      if (f.dimension != "heading" && f.fix->dimension != "reference_numbered") {
        EXPECT_EQ(f.fix->dimension, f.dimension);
      }
    }
  }
  // Template guidance text is reported for every target.
  EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                          [](const Finding& f) { return f.dimension == "template_boilerplate"; }));
}

TEST(SamplePaper, VocabularyCoversThePhaseTable) {
  // Ties the table to the real pass: adding or removing a phase without touching the table fails
  // here, before the order checks give puzzling results.
  EXPECT_EQ(PHASE_KEYS().size(), CHECK_PHASES().size());
  // Counts distinct keys. The rows hold 94 in all, but heading, reference_new_page, running_head
  // and reference_heading each stand in two rows. A new key means a new number here.
  EXPECT_EQ(vocabulary().size(), 90u);
}

TEST(SamplePaper, EveryFindingSpeaksThePassVocabulary) {
  // Each paper is checked against every specification and not only its own style, so that
  // mismatched pairs bring out findings and fixes a well-matched pair would not.
  for (const char* style : {"apa", "mla", "ieee"}) {
    const std::string path = sample_path(style);
    // The skip leaves the whole test, not just this style.
    if (path.empty()) GTEST_SKIP() << "make-sample is not built";
    for (const StyleSpec* spec : list_specs()) {
      SCOPED_TRACE(std::string(style) + " paper against " + spec->key);
      const CheckResult result = run_check(path, target_from_spec(spec->key));
      // Without this, an empty list would pass through the per-finding loop with nothing checked.
      ASSERT_FALSE(result.findings.empty());
      expect_vocabulary_and_order(result.findings);
    }
  }
}

// A profile as the builder would fill it for the generated paper: a measured body, headings, a title page,
// an abstract, tables, equations, captions, a contents list, notes and a reference list, with a few
// deviations so that non-pass findings and their fixes appear.
DocumentProfile sample_like_profile() {
  DocumentProfile p;
  for (const char* side : {"top", "bottom", "left", "right"}) p.margins.set(side, 1.0);
  // Replaces the 1.0 set by the loop, leaving one side that differs from the other three.
  p.margins.set("left", 1.25);
  p.columns = 1;
  p.paper_size = "Letter";
  p.paper_width_in = 8.5;
  p.paper_height_in = 11.0;
  p.font_family = "Calibri";
  p.font_size_by_family.set("Calibri", 12.0);
  p.font_size_pt = 12.0;
  p.line_spacing = 1.5;
  p.body_alignment = "justify";
  p.first_line_indent_in = 0.5;
  p.space_before_pt = 0.0;
  p.space_after_pt = 8.0;
  p.header_distance_in = 0.5;
  p.table_paragraph_count = 12;
  p.table_space_before_pt = 0.0;
  p.table_space_after_pt = 0.0;
  {
    // A gap of 6 pt above and none below. Both same-page flags are set, so the sample describes a
    // table with text next to it on its page at either side.
    TableGapSample r;
    r.index = 1;
    r.before_pt = 6.0;
    r.after_pt = 0.0;
    r.before_same_page = true;
    r.after_same_page = true;
    p.table_gap_samples = {r};
  }
  {
    TableLineState r;
    r.index = 1;
    r.rows = 3;
    r.cols = 3;
    r.has_top = true;
    r.has_bottom = true;
    r.has_vertical = true;
    p.table_line_states = {r};
  }
  {
    EquationSample r;
    r.index = 1;
    r.display = true;
    r.display_count = 1;
    r.alignment = "left";
    r.size_pt = 12.0;
    r.space_before_pt = 0.0;
    r.space_after_pt = 0.0;
    r.line_spacing = 1.0;
    r.number_text = "(1)";
    r.number_by_tab = true;
    p.equation_samples = {r};
  }
  p.toc.toc_detected = true;
  p.toc.toc_entry_count = 9;
  p.toc.toc_heading_space_before_pt = 0.0;
  p.toc.toc_heading_space_after_pt = 12.0;
  p.notes.footnote_count = 3;
  p.heading_styles = {"Heading 1", "Heading 2"};
  p.heading_levels_used = 2;
  {
    HeadingFormatSample r;
    r.alignment = "left";
    r.bold = true;
    r.size_pt = 14.0;
    // The map is keyed by heading level, so these are the formats for levels 1 and 2; they differ
    // in italics and in whether a size is given.
    p.heading_formats[1] = r;
  }
  {
    HeadingFormatSample r;
    r.alignment = "left";
    r.bold = true;
    r.italic = true;
    p.heading_formats[2] = r;
  }
  // Out of alphabetical order, and with a typed number on the second entry only, so both the order
  // and the numbering checks have something to judge. The two flag lists below run parallel to it.
  p.reference_entries = {"Zeta, A. (2020). A title. Journal, 1, 2-3.", "1. Alpha, B. (2019). Another title."};
  p.reference_entries_numbered = {false, false};
  p.reference_entries_italic = {false, false};
  // Zero is a measured value here, meaning no hanging indent, and is not the same as leaving the
  // field unset.
  p.reference_hanging_indent_in = 0.0;
  p.reference_line_spacing = 1.0;
  p.reference_new_page = false;
  p.header_text = "A SHORT TITLE OF THE PAPER THAT IS MUCH TOO LONG FOR A RUNNING HEAD 1";
  p.page_number_present = true;
  p.page_number_in = "footer";
  p.page_number_alignment = "center";
  p.has_abstract = true;
  p.abstract_first_line_indent_in = 0.5;
  p.abstract_new_page = false;
  p.abstract_heading_alignment = "left";
  p.abstract_heading_bold = false;
  p.keywords_label_italic = false;
  p.keywords_indent_in = 0.0;
  p.abstract_font_size_pt = 12.0;
  p.abstract_bold = false;
  p.abstract_alignment = "left";
  p.abstract_space_after_pt = 0.0;
  p.captions.caption_count = 4;
  p.captions.caption_font_size_pt = 12.0;
  p.captions.caption_line_spacing = 1.0;
  p.captions.caption_table_positions = {"bottom"};
  p.caption_typography.caption_label_bold = false;
  p.caption_typography.caption_title_italic = false;
  p.caption_typography.count = 2;
  p.byline.byline_size_pt = 12.0;
  p.byline.byline_line_count = 2;
  {
    BoilerplateHit r;
    r.where = "body";
    r.index = 3;
    r.text = "Type your title here";
    // This hit is required: expect_vocabulary_and_order demands a template_boilerplate finding for
    // every specification and would fail without it.
    p.boilerplate_hits = {r};
  }
  {
    TextStyleNote r;
    r.para = 20;
    r.text = "[1]–[4]";
    p.text_style.citation_range_en_dash = {r};
  }
  // Two styles in one paper, so equation numbering is inconsistent by itself, whatever a
  // specification asks for.
  p.text_style.equation_number_styles = {"(1)", "[1]"};
  {
    IeeeCaptionLabel r;
    r.kind = "table";
    r.label = "Table 1";
    r.numeral = "arabic";
    r.ends_with_period = true;
    r.text = "Table 1. Results.";
    p.ieee.caption_labels = {r};
  }
  {
    IeeeFootnoteInfo r;
    r.count = 3;
    r.first_text = "x";
    r.numbered = true;
    p.ieee.first_footnote = r;
  }
  {
    NumberedBodyHead r;
    r.level = 1;
    r.text = "1. Introduction";
    p.mla_apa.numbered_body_heads = {r};
  }
  p.mla_apa.author_note_index = 4;
  p.mla_apa.author_note_has_superscript = false;
  p.mla_title.index = 5;
  p.mla_title.bold = true;
  p.title_text = "A Paper";
  p.title_alignment = "center";
  p.title_bold = true;
  p.title_page.title_page_detected = true;
  p.title_page.tp_title_alignment = "center";
  // The title page keeps its own record of the title, apart from title_bold above, so the two can
  // be set to differ.
  p.title_page.tp_title_bold = false;
  p.title_page.tp_next_break_before = false;
  p.text_break_before = false;
  return p;
}

TEST(SamplePaper, HandBuiltProfileAgainstEveryBuiltInSpecification) {
  // The profile goes straight to check_profile with no document behind it, so this test runs even
  // when the sample generator is not built.
  const DocumentProfile prof = sample_like_profile();
  // Gathers dimensions over all specifications; no single one is expected to reach the count
  // below.
  std::set<std::string> seen;
  for (const StyleSpec* spec : list_specs()) {
    SCOPED_TRACE(spec->key);
    const std::vector<Finding> findings = check_profile(prof, target_from_spec(spec->key));
    expect_vocabulary_and_order(findings);
    for (const Finding& f : findings) seen.insert(f.dimension);
  }
  // The built-in styles between them reach most of the pass.
  EXPECT_GE(seen.size(), 50u);
}

}  // namespace
}  // namespace tess::engine::checker
