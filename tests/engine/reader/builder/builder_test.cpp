/*
 * Tests how a document profile is built from a .docx file when the steps that measure it succeed
 * or throw. A fixture supplies fixed sampler answers, so each expected value depends only on the
 * built document and those answers. One group compares the full JSON form of the profile with a
 * stored golden file. The other swaps single samplers for throwing ones and checks which fields
 * fall back to defaults, or that the whole read fails with a DocxReadError. Each test makes its
 * own sampler set, while the main sample document is written once and then only read.
 */
#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reader/builder/builder_fixture.hpp"
#include "engine/reader/profile_builder.hpp"
#include "engine/reader/read_docx.hpp"
#include "support/docx_builder.hpp"
#include "support/tools.hpp"

namespace tess::engine::reader {
namespace {

using namespace builder_test;
using nlohmann::ordered_json;
namespace fs = std::filesystem;

// Prefix and suffix enclose the text of the underlying cause, so a sampler throwing "boom" must
// give prefix, "boom", suffix with nothing else between them.
constexpr std::string_view kParsePrefix = "Cannot parse the Word document content: ";
constexpr std::string_view kParseSuffix = " (the document may be protected or structurally corrupted)";

// Callers here each pass a different file name, so no test document overwrites another. The
// returned path is what read_docx takes.
std::string write(const testing::DocxBuilder& b, const std::string& name) {
  const std::string path = testing::test_temp_dir().file(name);
  b.write(path);
  return path;
}

// The function-local static builds the document on the first call and hands the same path to later
// ones. The reference stays valid until the program ends. Tests share this file, so none may
// modify it.
const std::string& paper_path() {
  static const std::string path = write(paper_builder(), "builder_paper.docx");
  return path;
}

// Going through JSON lets the tests walk the fields by name instead of naming each struct member.
// The default argument is evaluated at each call that omits the path, so the paper is not written
// before a test needs it.
ordered_json profile_json(const BuilderSamplers& s, const std::string& path = paper_path()) {
  return read_docx(path, with(s)).to_json();
}

// Points into the source tree rather than the temporary directory, so a regenerated golden file
// replaces the stored one.
std::string golden_path() {
  return std::string(TESS_SOURCE_DIR) + "/tests/engine/reader/builder/golden/paper_profile.json";
}

// Every field of the built paper, measured by the pass over fixed sampler answers, against the golden file.
TEST(ProfileBuilderGolden, PaperMatchesGoldenFieldByField) {
  const ordered_json actual = profile_json(fake_samplers());
  // Setting the variable to any value, even an empty one, rewrites the golden file before it is
  // read back. Such a run compares the output with itself, so a pass then shows only that the JSON
  // survives being written and parsed. The stream is a temporary that closes at the end of its
  // statement, which flushes the text before the file is opened for reading.
  if (std::getenv("TESS_UPDATE_GOLDEN")) {
    std::ofstream(golden_path()) << actual.dump(2) << "\n";
  }
  std::ifstream in(golden_path());
  ASSERT_TRUE(in) << golden_path();
  const ordered_json golden = ordered_json::parse(in);
  // Equal sizes are a precondition of the loop below: it tests only the golden iterator for the
  // end, so a shorter actual profile would be walked past its last field.
  ASSERT_EQ(golden.size(), actual.size());
  auto g = golden.begin();
  auto a = actual.begin();
  // ordered_json keeps insertion order, so walking both objects in step checks the order of the
  // fields as well as their values. A field moved in to_json fails on the key comparison.
  for (; g != golden.end(); ++g, ++a) {
    EXPECT_EQ(g.key(), a.key());
    EXPECT_EQ(g.value(), a.value()) << "field " << g.key();
  }
}

TEST(ProfileBuilderGolden, ReadingTwiceGivesEqualProfiles) {
  DocumentProfile one = read_docx(paper_path(), with(fake_samplers()));
  DocumentProfile two = read_docx(paper_path(), with(fake_samplers()));
  EXPECT_EQ(one.to_json(), two.to_json());
  // Changing the second profile must leave the first as it was, which shows that two reads of one
  // file share no list of entries.
  two.reference_entries.push_back("changed");
  EXPECT_NE(one.reference_entries.size(), two.reference_entries.size());
}

// A guarded step that fails leaves exactly its own fields at their defaults; everything else is as measured.
struct GuardCase {
  // Passed to SCOPED_TRACE, so a failed expectation tells which case it belongs to.
  const char* name;
  std::function<void(BuilderSamplers&)> break_it;
  std::vector<std::string> reset;  // fields that end at their defaults
};

// The sampler fails after it has filled part of its record.
template <class Record>
void boom_fill(Sampler<Record>& step, std::function<void(Record&)> partial = {}) {
  // The lambda outlives this call inside the sampler set, so it copies the partial filler instead
  // of referring to the parameter. Record can be deduced from the sampler alone, but a caller
  // passing a lambda as filler must name Record explicitly, because a lambda is not itself a
  // std::function and deduction would fail.
  step = [partial](const ooxml::Document&) -> Record {
    Record r{};
    // An empty std::function throws its own exception when called, so the filler runs only if one
    // was given. Whatever it sets is lost with the throw below, since the record is never
    // returned.
    if (partial) partial(r);
    throw std::runtime_error("sampler failed");
  };
}

// The names in each reset list must match the keys of to_json exactly, because the test looks up
// every profile key in that list. Lists needed by several cases, or built from one another, are
// set up first.
std::vector<GuardCase> guard_cases() {
  const std::vector<std::string> tp_fields{
      "title_page_detected",      "tp_title_alignment",      "tp_title_bold",        "tp_author_alignment",
      "tp_title_space_before_pt", "tp_title_space_after_pt", "tp_next_break_before", "tp_author_space_max_pt",
      "tp_author_gap_paragraphs", "tp_author_block_text",    "tp_title_uncertain"};
  const std::vector<std::string> head_fields{
      "header_text",           "page_number_present",   "page_number_right_aligned", "page_number_in",
      "page_number_alignment", "page_number_is_static", "page_number_static_text",   "header_distance_in"};
  const std::vector<std::string> abstract_reset{"abstract_first_line_indent_in",
                                                "abstract_new_page",
                                                "abstract_space_before_pt",
                                                "abstract_space_after_pt",
                                                "text_break_before",
                                                "abstract_heading_alignment",
                                                "abstract_heading_bold",
                                                "abstract_heading_italic",
                                                "keywords_label_italic",
                                                "keywords_indent_in"};
  // Three nested results of the abstract step: the ten fields above are lost when it fails
  // partway, the locator failing loses these three as well, making thirteen, and the new-page
  // failure loses the ten plus the reference list's own flag.
  std::vector<std::string> abstract_all = abstract_reset;
  abstract_all.insert(abstract_all.end(), {"abstract_font_size_pt", "abstract_bold", "abstract_alignment"});
  std::vector<std::string> new_page_fields = abstract_reset;
  new_page_fields.push_back("reference_new_page");

  return {
      {"title page sampler",
       [](BuilderSamplers& s) {
         // The flag is set to true before the throw, so a builder that kept partial results would
         // show it in the profile.
         boom_fill<TitlePageSample>(s.sample_title_page, [](TitlePageSample& r) { r.tp_title_bold = true; });
       },
       tp_fields},
      {"table rules", [](BuilderSamplers& s) { boom_fill(s.sample_table_lines); }, {"table_line_states"}},
      {"equations", [](BuilderSamplers& s) { boom_fill(s.sample_equations); }, {"equation_samples"}},
      {"byline",
       [](BuilderSamplers& s) {
         boom_fill<BylineSample>(s.sample_byline, [](BylineSample& r) { r.byline_size_pt = 9.0; });
       },
       {"byline_size_pt", "byline_line_count"}},
      {"boilerplate",
       [](BuilderSamplers& s) { boom_fill(s.sample_template_boilerplate); },
       {"boilerplate_hits"}},
      {"text-style notes",
       [](BuilderSamplers& s) {
         boom_fill<TextStyleNotes>(s.sample_text_style_notes,
                                   [](TextStyleNotes& r) { r.citation_range_en_dash = {TextStyleNote{}}; });
       },
       {"citation_range_en_dash", "suffix_name_comma", "equation_number_styles"}},
      {"IEEE observations",
       [](BuilderSamplers& s) { boom_fill(s.sample_ieee_extras); },
       {"ieee_caption_labels", "ieee_caption_position", "ieee_figure_ref_order", "ieee_first_footnote",
        "ieee_acknowledgment", "ieee_coi", "ieee_biography", "ieee_index_terms",
        "ieee_abstract_numbered_refs", "ieee_numbered_singular_heads"}},
      {"MLA/APA observations",
       [](BuilderSamplers& s) { boom_fill(s.sample_mla_apa_extras); },
       {"body_title_repeat", "numbered_body_heads", "author_note_index", "author_note_has_superscript",
        "first_page_left_texts"}},
      {"MLA title",
       [](BuilderSamplers& s) { boom_fill(s.sample_mla_title); },
       {"mla_title_index", "mla_title_alignment", "mla_title_bold", "mla_title_italic", "mla_title_certain"}},
      {"caption typography",
       [](BuilderSamplers& s) { boom_fill(s.sample_caption_typography); },
       {"caption_label_bold", "caption_title_italic", "caption_typography_count"}},
      {"captions",
       [](BuilderSamplers& s) {
         // The count of 3 must not reach the profile. The field has to read its default, which the
         // test with every guard failing expects to be 0.
         boom_fill<CaptionSample>(s.sample_captions, [](CaptionSample& r) { r.caption_count = 3; });
       },
       {"caption_count", "caption_font_size_pt", "caption_line_spacing", "caption_space_before_pt",
        "caption_space_after_pt", "caption_table_positions"}},
      {"contents",
       [](BuilderSamplers& s) { boom_fill(s.sample_toc); },
       {"toc_detected", "toc_entry_count", "toc_heading_text", "toc_heading_space_before_pt",
        "toc_heading_space_after_pt", "toc_entry_space_before_pt", "toc_entry_space_after_pt"}},
      {"notes",
       [](BuilderSamplers& s) {
         boom_fill<NoteCounts>(s.sample_notes, [](NoteCounts& r) { r.footnote_count = 5; });
       },
       {"footnote_count", "endnote_count"}},
      // Block A: the header distance is not read when a reading before it fails.
      {"header reading",
       [](BuilderSamplers& s) {
         // The return type is spelled out because a body that only throws would deduce void, which
         // does not fit a callable that must return a HeaderSummary. The other throwing lambdas
         // need it for the same reason.
         s.read_header_footer_info = [](const ooxml::Document&) -> HeaderSummary {
           throw std::runtime_error("x");
         };
       },
       head_fields},
      {"page-number reading",
       [](BuilderSamplers& s) {
         // Header reading itself still works in this case, yet header_text is expected at its
         // default too: the eight fields stand or fall together, whichever of the two readings
         // throws.
         s.read_page_number_info = [](const ooxml::Document&) -> PageNumberInfo {
           throw std::runtime_error("x");
         };
       },
       head_fields},
      // The new-page test fails both for the reference list and inside the abstract step, which keeps the
      // measured size, weight and alignment.
      {"new-page test",
       [](BuilderSamplers& s) {
         s.reference_starts_new_page = [](const ooxml::Styles&, const std::optional<ooxml::Paragraph>&,
                                          const std::optional<ooxml::Paragraph>&) -> bool {
           throw std::runtime_error("x");
         };
       },
       new_page_fields},
      {"front-matter scan",
       [](BuilderSamplers& s) {
         // Only the two presence flags are lost here. The abstract's formatting fields must stay
         // as measured, so they may not depend on this scan.
         s.scan_front_matter = [](const ooxml::Styles&,
                                  const std::vector<ooxml::Paragraph>&) -> FrontMatterLabels {
           throw std::runtime_error("x");
         };
       },
       {"has_abstract", "has_author_note"}},
      {"abstract locator",
       [](BuilderSamplers& s) {
         s.find_abstract_section = [](const ooxml::Styles&,
                                      const std::vector<ooxml::Paragraph>&) -> AbstractSection {
           throw std::runtime_error("x");
         };
       },
       abstract_all},
      {"table gaps",
       [](BuilderSamplers& s) {
         s.table_gap_samples = [](const ooxml::Document&) -> TableGapResult {
           throw std::runtime_error("x");
         };
       },
       {"table_gap_samples"}},
      {"body section",
       [](BuilderSamplers& s) {
         s.body_section = [](const ooxml::Document&) -> xmlNode* { throw std::runtime_error("x"); };
       },
       {"body_section_count"}},
  };
}

TEST(ProfileBuilderGuards, EachFailingGuardResetsOnlyItsFields) {
  // The undisturbed profile is the reference for fields outside the reset list, and a
  // default-constructed one for fields inside it.
  const ordered_json base = profile_json(fake_samplers());
  const ordered_json defaults = DocumentProfile{}.to_json();
  for (const GuardCase& c : guard_cases()) {
    SCOPED_TRACE(c.name);
    // A fresh set for each case keeps one broken sampler from leaking into the next.
    BuilderSamplers s = fake_samplers();
    c.break_it(s);
    ordered_json got;
    ASSERT_NO_THROW(got = profile_json(s));
    int measured = 0;  // reset fields that the fixture does fill, so that the reset shows
    for (const auto& [key, value] : base.items()) {
      const bool reset = std::find(c.reset.begin(), c.reset.end(), key) != c.reset.end();
      if (reset) {
        EXPECT_EQ(got[key], defaults[key]) << key;
        if (base[key] != defaults[key]) ++measured;
      } else {
        EXPECT_EQ(got[key], value) << key;
      }
    }
    // If the listed fields were at their defaults in the undisturbed profile as well, the case
    // would pass even with nothing reset. One field that differs is enough, as the sample document
    // need not fill them all.
    EXPECT_GT(measured, 0);
  }
}

TEST(ProfileBuilderGuards, TitleLocatorsFailingKeepTheReadAlive) {
  BuilderSamplers s = fake_samplers();
  s.doc_title_index = [](const ooxml::Document&) -> std::optional<int> { throw std::runtime_error("x"); };
  DocumentProfile p = read_docx(paper_path(), with(s));
  EXPECT_FALSE(p.doc_title_index);
  // The title page's title is centred: its size comes from the second route.
  EXPECT_EQ(p.doc_title_size_pt, 16.0);

  // The title index sampler is still broken from the first half, so from here both ways of finding
  // the title fail together.
  s.detect_title_page = [](const ooxml::Document&) -> std::optional<TitlePageStructure> {
    throw std::runtime_error("x");
  };
  p = read_docx(paper_path(), with(s));
  EXPECT_FALSE(p.doc_title_size_pt);
  // Without the title page, the title line is not skipped: it becomes the first-paragraph title.
  EXPECT_EQ(p.title_text, "My Paper Title");
}

TEST(ProfileBuilderGuards, HeadingFallbackSurvivesAFailingTitleLookup) {
  testing::DocxBuilder b;
  b.body(para(run("1. Introduction", "<w:b/>")));
  b.body(para(run("Plain text of the body. It goes on.")));
  b.body(para(run("2. Method", "<w:b/>")));
  b.body(para(run("More body text here. It ends.")));
  BuilderSamplers s = fake_samplers();
  s.doc_title_index = [](const ooxml::Document&) -> std::optional<int> { throw std::runtime_error("x"); };
  // Returns an empty result instead of throwing, so the title lookup is the only step that fails
  // and the document simply has no title page.
  s.detect_title_page = [](const ooxml::Document&) { return std::optional<TitlePageStructure>(); };
  DocumentProfile p = read_docx(write(b, "pseudo_headings.docx"), with(s));
  EXPECT_TRUE(p.heading_formats_are_pseudo);
  // Both bold numbered lines, "1. Introduction" and "2. Method", count as level 1, so the map
  // holds a single entry under key 1.
  ASSERT_EQ(p.heading_formats.size(), 1u);
  EXPECT_EQ(p.heading_formats.at(1).bold, true);
}

TEST(ProfileBuilderGuards, EveryGuardFailingStillYieldsAProfile) {
  BuilderSamplers s = fake_samplers();
  // The cases are applied on top of each other to one sampler set, unlike in the test that takes
  // them singly. Font family and reference entries must still come through, so they may not rely
  // on any of the broken steps.
  for (const GuardCase& c : guard_cases()) c.break_it(s);
  s.doc_title_index = [](const ooxml::Document&) -> std::optional<int> { throw std::runtime_error("x"); };
  s.detect_title_page = [](const ooxml::Document&) -> std::optional<TitlePageStructure> {
    throw std::runtime_error("x");
  };
  DocumentProfile p = read_docx(paper_path(), with(s));
  EXPECT_EQ(p.font_family, "Times New Roman");
  EXPECT_EQ(p.reference_entries.size(), 2u);
  EXPECT_EQ(p.captions.caption_count, 0);
  EXPECT_FALSE(p.title_page.title_page_detected);
}

// An unguarded step that fails fails the read with the content message, the cause's text inside.
TEST(ProfileBuilderGuards, UnguardedFailuresFailTheRead) {
  // These four steps have no fallback: an exception from any of them must end the read instead of
  // leaving default fields behind.
  const std::vector<std::pair<const char*, std::function<void(BuilderSamplers&)>>> cases{
      {"contents entry test",
       [](BuilderSamplers& s) {
         s.toc_entry_level = [](const ooxml::Styles&, const ooxml::Paragraph&) -> std::optional<int> {
           throw std::runtime_error("boom");
         };
       }},
      {"reference locator",
       [](BuilderSamplers& s) {
         s.find_reference_section = [](const ooxml::Document&,
                                       const std::vector<ooxml::Paragraph>&) -> ReferenceSection {
           throw std::runtime_error("boom");
         };
       }},
      {"table paragraphs",
       [](BuilderSamplers& s) {
         s.iter_table_paragraphs = [](const ooxml::Document&) -> std::vector<ooxml::Paragraph> {
           throw std::runtime_error("boom");
         };
       }},
      {"section columns",
       [](BuilderSamplers& s) {
         s.section_columns = [](const ooxml::Section&) -> int { throw std::runtime_error("boom"); };
       }},
  };
  for (const auto& [name, break_it] : cases) {
    SCOPED_TRACE(name);
    BuilderSamplers s = fake_samplers();
    break_it(s);
    try {
      read_docx(paper_path(), with(s));
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "read succeeded";
    } catch (const DocxReadError& e) {
      EXPECT_EQ(std::string(e.what()), std::string(kParsePrefix) + "boom" + std::string(kParseSuffix));
    }
  }
}

TEST(ProfileBuilderGuards, UnreadableMarginFailsTheRead) {
  testing::DocxBuilder b;
  b.body(para(run("Text.")));
  // Only the top margin is not a number, so the failure can be pinned on it.
  b.sect_pr("<w:pgMar w:top=\"abc\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\"/>");
  try {
    read_docx(write(b, "bad_margin.docx"), with(fake_samplers()));
    ADD_FAILURE() << "read succeeded";
  } catch (const DocxReadError& e) {
    // Just the prefix is compared, because the cause's text comes from the margin parsing and is
    // not fixed by this test, unlike "boom" above.
    EXPECT_TRUE(std::string(e.what()).starts_with(kParsePrefix)) << e.what();
  }
}

}  // namespace
}  // namespace tess::engine::reader
