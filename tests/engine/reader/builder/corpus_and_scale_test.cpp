/*
 * Drives read_docx from outside, on packages found on disk or written by the tests, and checks the
 * DocumentProfile that comes back. The corpus test walks a directory and sorts its files into read
 * and refused. The end-to-end tests write the document from paper_builder() to a temporary path,
 * read it back and compare the result with literal values or with a stored JSON profile, while a
 * separate test inspects the default sampler table without reading a document. The scale test has
 * an external program generate a long document, then compares the CPU time of reading it with that
 * of a shell pipeline parsing the same XML. The directories come from the macros TESS_CORPUS_DIR,
 * TESS_SOURCE_DIR and TESS_BINARY_DIR.
 */
#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <nlohmann/json.hpp>

#include "engine/reader/builder/builder_fixture.hpp"
#include "engine/reader/profile_builder.hpp"
#include "engine/reader/read_docx.hpp"
#include "support/docx_builder.hpp"
#include "support/tools.hpp"

namespace tess::engine::reader {
namespace {

namespace fs = std::filesystem;
using namespace builder_test;

// Both prefixes are matched with starts_with, down to the space after the colon, so rewording
// either message in the reader makes the corpus test fail. Whatever follows the prefix is free
// text and is not checked.
constexpr std::string_view kReadPrefix = "Cannot read the Word document: ";
constexpr std::string_view kParsePrefix = "Cannot parse the Word document content: ";

// Every corpus package is read with the real samplers, or refused with one of the two read messages.
TEST(ProfileBuilderCorpus, EveryFileReadsOrFailsWithTheReadMessage) {
  const fs::path root(TESS_CORPUS_DIR);
  // A machine without the corpus reports a skip rather than a failure. The check has to come
  // first, because the directory iterator throws when its root does not exist.
  if (!fs::exists(root)) GTEST_SKIP() << "no corpus at " << root;
  int read = 0;
  int refused = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    // The extension is compared with its case, so a file ending in ".DOCX" is passed over and
    // counts neither as read nor as refused.
    if (!e.is_regular_file() || e.path().extension() != ".docx") continue;
    // Adds the path to any failure reported in this round of the loop; without it a wrong margin
    // count would not say which document it came from.
    SCOPED_TRACE(e.path().string());
    try {
      DocumentProfile p = read_docx(e.path().string());
      // A successful read must yield four margin entries, whatever the document declares; the
      // values themselves are not checked here.
      EXPECT_EQ(p.margins.size(), 4u);
      ++read;
    } catch (const DocxReadError& err) {
      // Only DocxReadError counts as a refusal. An exception of another type leaves the loop and
      // fails the whole test, so the reader has to turn its own errors into this one.
      const std::string msg = err.what();
      EXPECT_TRUE(msg.starts_with(kReadPrefix) || msg.starts_with(kParsePrefix)) << msg;
      ++refused;
    }
  }
  // The two totals keep the test from passing on nothing: with an empty or half-copied corpus the
  // loop above would find no fault at all.
  EXPECT_GT(read, 100);
  EXPECT_GE(refused, 2);  // the two files that are no ZIP archive
}

// The reader with its real samplers on the built paper: the pass's own measurements.
TEST(ProfileBuilderEndToEnd, PaperBodyMeasurements) {
  // The tests that write a document each use a file name of their own, so none of them reads what
  // another has written.
  const std::string path = testing::test_temp_dir().file("e2e_paper.docx");
  paper_builder().write(path);
  DocumentProfile p = read_docx(path);
  EXPECT_EQ(p.font_family, "Times New Roman");
  // Exact equality works for these doubles because values such as 12.0, 0.5 and 8.5 have an exact
  // binary form. An expected value such as 0.1 would call for EXPECT_NEAR.
  EXPECT_EQ(p.font_size_pt, 12.0);
  EXPECT_EQ(p.line_spacing, 2.0);
  EXPECT_EQ(p.body_alignment, "justify");
  EXPECT_EQ(p.table_paragraph_count, 2);
  EXPECT_EQ(p.reference_entries.size(), 2u);
  // The flags run parallel to reference_entries, one for each entry in the same order: of the two
  // references, only the second counts as numbered.
  EXPECT_EQ(p.reference_entries_numbered, (std::vector<bool>{false, true}));
  EXPECT_EQ(p.header_distance_in, 0.5);
  EXPECT_EQ(p.heading_levels_used, 2);
  EXPECT_EQ(*p.margins.get("top"), 1.0);
  EXPECT_EQ(p.paper_width_in, 8.5);
}

// With the real samplers, every field the pass measures itself on the paper is the golden one (the fields
// that other units' samplers fill are checked by their own tests).
TEST(ProfileBuilderEndToEnd, PassFieldsMatchTheGoldenWithRealSamplers) {
  // Names listed here are left out of the comparison below, and a golden key that is not listed
  // must match exactly. A profile field that moves from the pass to a sampler therefore belongs in
  // this set as soon as the real sampler's value differs from the golden one; a misspelt name
  // excludes nothing.
  const std::set<std::string> sampler_fields{"table_gap_samples",
                                             "table_line_states",
                                             "equation_samples",
                                             "toc_detected",
                                             "toc_entry_count",
                                             "toc_heading_text",
                                             "toc_heading_space_before_pt",
                                             "toc_heading_space_after_pt",
                                             "toc_entry_space_before_pt",
                                             "toc_entry_space_after_pt",
                                             "footnote_count",
                                             "endnote_count",
                                             "header_text",
                                             "page_number_present",
                                             "page_number_right_aligned",
                                             "page_number_in",
                                             "page_number_alignment",
                                             "page_number_is_static",
                                             "page_number_static_text",
                                             "has_abstract",
                                             "has_author_note",
                                             "caption_count",
                                             "byline_size_pt",
                                             "byline_line_count",
                                             "boilerplate_hits",
                                             "citation_range_en_dash",
                                             "suffix_name_comma",
                                             "equation_number_styles",
                                             "ieee_caption_labels",
                                             "ieee_caption_position",
                                             "ieee_figure_ref_order",
                                             "ieee_first_footnote",
                                             "ieee_acknowledgment",
                                             "ieee_coi",
                                             "ieee_biography",
                                             "ieee_index_terms",
                                             "ieee_abstract_numbered_refs",
                                             "ieee_numbered_singular_heads",
                                             "body_title_repeat",
                                             "numbered_body_heads",
                                             "author_note_index",
                                             "author_note_has_superscript",
                                             "first_page_left_texts",
                                             "caption_label_bold",
                                             "caption_title_italic",
                                             "caption_typography_count",
                                             "mla_title_index",
                                             "mla_title_alignment",
                                             "mla_title_bold",
                                             "mla_title_italic",
                                             "mla_title_certain",
                                             "caption_font_size_pt",
                                             "caption_line_spacing",
                                             "caption_space_before_pt",
                                             "caption_space_after_pt",
                                             "caption_table_positions",
                                             "title_page_detected",
                                             "tp_title_alignment",
                                             "tp_title_bold",
                                             "tp_author_alignment",
                                             "tp_title_space_before_pt",
                                             "tp_title_space_after_pt",
                                             "tp_next_break_before",
                                             "tp_author_space_max_pt",
                                             "tp_author_gap_paragraphs",
                                             "tp_author_block_text",
                                             "tp_title_uncertain"};
  const std::string path = testing::test_temp_dir().file("e2e_golden.docx");
  paper_builder().write(path);
  const nlohmann::ordered_json actual = read_docx(path).to_json();
  std::ifstream in(std::string(TESS_SOURCE_DIR) + "/tests/engine/reader/builder/golden/paper_profile.json");
  // Stops here if the golden file cannot be opened; otherwise the parser would throw on the
  // unreadable stream and hide the real cause.
  ASSERT_TRUE(in);
  const nlohmann::ordered_json golden = nlohmann::ordered_json::parse(in);
  // The golden file decides what is compared. A key that occurs only in the fresh profile is never
  // looked at, so a new field stays unchecked until it is added to the golden JSON.
  for (const auto& [key, value] : golden.items())
    if (!sampler_fields.count(key)) {
      // Printing the key names the field that differs, and since EXPECT_EQ does not stop the loop,
      // one run lists all the differing fields.
      EXPECT_EQ(actual[key], value) << key;
    }
}

// Every step of the reader's sampler table is wired to its unit.
TEST(ProfileBuilderEndToEnd, EverySamplerIsWired) {
  const BuilderSamplers& s = default_builder_samplers();
  // Each slot is reduced to whether it holds something callable; no sampler is run. The rows are
  // written by hand, so a member added to BuilderSamplers is covered only once it has a row here.
  const std::vector<std::pair<const char*, bool>> slots{
      {"section_columns", bool(s.section_columns)},
      {"section_paper_size", bool(s.section_paper_size)},
      {"body_section", bool(s.body_section)},
      {"body_section_values", bool(s.body_section_values)},
      {"body_section_count", bool(s.body_section_count)},
      {"split_reference_soft_breaks", bool(s.split_reference_soft_breaks)},
      {"find_reference_section", bool(s.find_reference_section)},
      {"is_real_ref_entry", bool(s.is_real_ref_entry)},
      {"detect_title_page", bool(s.detect_title_page)},
      {"sample_title_page", bool(s.sample_title_page)},
      {"doc_title_index", bool(s.doc_title_index)},
      {"toc_entry_level", bool(s.toc_entry_level)},
      {"is_toc_heading", bool(s.is_toc_heading)},
      {"table_gap_samples", bool(s.table_gap_samples)},
      {"iter_table_paragraphs", bool(s.iter_table_paragraphs)},
      {"sample_table_lines", bool(s.sample_table_lines)},
      {"sample_equations", bool(s.sample_equations)},
      {"sample_byline", bool(s.sample_byline)},
      {"sample_template_boilerplate", bool(s.sample_template_boilerplate)},
      {"sample_text_style_notes", bool(s.sample_text_style_notes)},
      {"sample_ieee_extras", bool(s.sample_ieee_extras)},
      {"sample_mla_apa_extras", bool(s.sample_mla_apa_extras)},
      {"sample_mla_title", bool(s.sample_mla_title)},
      {"sample_caption_typography", bool(s.sample_caption_typography)},
      {"read_header_footer_info", bool(s.read_header_footer_info)},
      {"read_page_number_info", bool(s.read_page_number_info)},
      {"reference_starts_new_page", bool(s.reference_starts_new_page)},
      {"scan_front_matter", bool(s.scan_front_matter)},
      {"find_abstract_section", bool(s.find_abstract_section)},
      {"abstract_body_style_indices", bool(s.abstract_body_style_indices)},
      {"is_keywords_line", bool(s.is_keywords_line)},
      {"sample_captions", bool(s.sample_captions)},
      {"sample_toc", bool(s.sample_toc)},
      {"sample_notes", bool(s.sample_notes)},
  };
  // EXPECT_TRUE carries on after a failure, so several empty slots are reported by name in a
  // single run.
  for (const auto& [name, wired] : slots) EXPECT_TRUE(wired) << name;
}

// CPU seconds spent by fn, in this process or (children) in the processes it waited for. CPU time rather
// than wall time, so that other work on the machine does not decide the outcome.
double cpu_seconds_of(const std::function<void()>& fn, bool children) {
  // RUSAGE_CHILDREN counts only processes that have ended and been waited for, so with children
  // set, fn must not return before its commands are done. Time used by grandchildren is included
  // as long as their own parent waited for them, which is how the tools started by a shell get
  // counted.
  auto cpu = [children] {
    rusage u{};
    getrusage(children ? RUSAGE_CHILDREN : RUSAGE_SELF, &u);
    // Adds user and system time, with the microseconds scaled to seconds. For example, 1 s 600000
    // us of user time and 0 s 500000 us of system time give 1 + 1.1 = 2.1 s.
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  // The counters run from the start of the process and never reset, so the cost of fn is the
  // difference between two readings. Earlier tests in the same process thus drop out of the
  // result.
  const double start = cpu();
  fn();
  return cpu() - start;
}

// The whole read of the 300-page sample stays within three times the raw parse of its XML parts.
TEST(ProfileBuilderScale, ThreeHundredPagesWithinThreeTimesTheRawParse) {
  const std::string path = testing::test_temp_dir().file("sample300.docx");
  // The path is quoted for the shell, and 2>&1 sends the generator's error output the same way as
  // its normal output.
  const std::string make =
      std::string(TESS_BINARY_DIR) + "/make-sample --pages 300 --out " + testing::shell_quote(path) + " 2>&1";
  // Without the sample there is nothing to time, so a failed generator ends the test here.
  ASSERT_EQ(testing::run_command(make).status, 0);
  // The quoted path goes into the command below twice: once to list the entries, once to extract
  // each of them. The command keeps names ending in .xml or .rels and pipes each part through
  // xmllint, which parses it and prints nothing. The sed step turns [Content_Types].xml into
  // \[Content_Types\].xml. When xmllint rejects a part, exit 1 ends the loop, so a partial parse
  // cannot pass for a fast one.
  const std::string q = testing::shell_quote(path);
  // unzip reads brackets in entry names as a pattern, hence the escaping of "[Content_Types].xml".
  const std::string raw = "for part in $(unzip -Z1 " + q +
                          " | grep '\\.xml$\\|\\.rels$' | sed 's/[][]/\\\\&/g'); do unzip -p " + q +
                          " \"$part\" | xmllint --noout - || exit 1; done";
  // Both start far above any real timing, so the first round always replaces them through
  // std::min.
  double parse = 1e9;
  double whole = 1e9;
  DocumentProfile p;
  // Each side keeps its fastest of five rounds, because disturbances such as cold caches only add
  // CPU time. Alternating the two measurements lets a slow spell on the machine touch both sides
  // rather than one.
  for (int i = 0; i < 5; ++i) {
    // The parse runs in child processes, hence true. The ASSERT_EQ returns from the lambda only: a
    // failed command marks the test as failed, but the loop continues.
    parse = std::min(parse, cpu_seconds_of([&] { ASSERT_EQ(testing::run_command(raw).status, 0); }, true));
    // The reader runs inside this process, hence false; swapping the two flags would measure next
    // to nothing on both sides. The profile of the last round stays in p for the check below.
    whole = std::min(whole, cpu_seconds_of([&] { p = read_docx(path); }, false));
  }
  // Makes sure that the timed read found real content: an almost empty profile would be quick to
  // produce and would make the time limit meaningless.
  EXPECT_GT(p.reference_entries.size() + p.heading_styles.size() + p.block_quote_candidates.size(), 0u);
  // Recorded properties go into the XML or JSON report of the test run, so the timings can be
  // followed even while the test passes.
  RecordProperty("raw_parse_s", std::to_string(parse));
  RecordProperty("read_s", std::to_string(whole));
  // The limit is relative, so it moves with the speed of the machine: a raw parse of 0.4 s allows
  // a read of up to 1.2 s.
  EXPECT_LE(whole, 3.0 * parse) << "read " << whole << " s, raw parse " << parse << " s (CPU)";
}

}  // namespace
}  // namespace tess::engine::reader
