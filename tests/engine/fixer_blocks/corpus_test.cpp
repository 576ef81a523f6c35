// The block steps over the real documents of the corpus, every one asked for: nothing crashes, no word
// changes, the copy saves and opens again, and the steps that set no spacing find nothing to do a second
// time.
#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <filesystem>
#include <set>

#include "core/unicode.hpp"
#include "engine/fixer/fix_steps.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"
#include "engine/targets/specs.hpp"
#include "ooxml/wml/table.hpp"
#include "support/corpus.hpp"

namespace tess::engine::fixer::test {

using checker::Finding;
using checker::FixAction;
using checker::Severity;
using targets::resolve_spec;
using targets::TargetProfile;
namespace {

using namespace fixer;

// Every paragraph text of the body and of the cells of its tables, in order.
std::vector<std::string> all_texts(const ooxml::Document& doc) {
  // Body paragraphs come first and table cells after them, so this isn't reading order; the
  // comparison only needs the same order before and after the steps. A cell gives one entry,
  // however many paragraphs it holds.
  std::vector<std::string> out;
  for (const auto& p : doc.paragraphs()) out.push_back(p.text());
  for (const auto& t : doc.tables())
    for (const auto& r : t.rows())
      for (const auto& c : r.tc_cells()) out.push_back(c.text());
  return out;
}

// Takes its list by value, so the caller keeps the full one for counting lines. For example {"A",
// " ", "B"} comes back as {"A", "B"}.
std::vector<std::string> with_words(std::vector<std::string> texts) {
  std::erase_if(texts, [](const std::string& t) { return core::py_strip(t).empty(); });
  return texts;
}

// The lines the steps took out, each counted in the change list: blank lines above a page the fix starts or
// after the last text.
std::size_t lines_taken_out(const core::Dict& applied) {
  // A missing key adds nothing, so a file that lost no lines gives 0. Two list entries with counts
  // 2 and 1 plus a trailing value of 3 give 6.
  std::size_t n = 0;
  if (const core::Value* taken = applied.find(core::Value("empty_lines_taken_out")))
    for (const core::Value& e : taken->as_list())
      n += static_cast<std::size_t>(e.as_dict().find(core::Value("count"))->as_int());
  // The trailing lines are recorded as one plain integer, not as a list of entries with a count.
  if (const core::Value* v = applied.find(core::Value("trailing_empty_lines")))
    n += static_cast<std::size_t>(v->as_int());
  return n;
}

TEST(BlockCorpus, EveryBlockStepOverEveryReadableFile) {
  TESS_REQUIRE_CORPUS();
  TargetProfile t;
  t.spec_key = "APA-Student";
  t.abstract_first_line_indent_in = 0.0;
  t.abstract_new_page = true;
  t.abstract_space_before_pt = 0.0;
  t.abstract_space_after_pt = 0.0;
  t.caption_font_size_pt = 10.5;
  t.caption_line_spacing = 1.15;
  t.caption_space_after_pt = 6.0;
  t.table_space_before_pt = 0.0;
  t.table_space_after_pt = 0.0;
  t.table_lines = "three_line";
  t.table_gap_pt = 24.0;
  t.table_gap_min_pt = 12.0;
  t.equation_alignment = "center";
  t.equation_size_pt = 11.0;
  t.equation_space_before_pt = 6.0;
  t.equation_space_after_pt = 6.0;
  t.equation_line_spacing = 1.5;
  t.equation_number_position = "right";
  t.toc_heading_space_before_pt = 12.0;
  t.toc_heading_space_after_pt = 12.0;
  // The abstract finding is built by hand instead of coming from a checker run, so each file is
  // given the same size, weight, alignment and space to apply.
  const std::vector<Finding> findings = {
      Finding{.dimension = "abstract",
              .severity = Severity::Warn,
              .fix = FixAction{.dimension = "abstract",
                               .value = core::Value(core::Dict{{"size_pt", core::Value(12.0)},
                                                               {"bold", core::Value(false)},
                                                               {"alignment", core::Value("left")},
                                                               {"space_after_pt", core::Value(0.0)}})}}};
  // These are dimension names, used to ask for steps. The keys in the change list are mostly
  // spelled differently, as in "caption_size" here and "caption_font_size_pt" in the set below.
  const std::set<std::string, std::less<>> dims = {"abstract",
                                                   "abstract_indent",
                                                   "abstract_new_page",
                                                   "abstract_space_before",
                                                   "abstract_space_after",
                                                   "caption_size",
                                                   "caption_spacing",
                                                   "caption_space_after",
                                                   "table_space_before",
                                                   "table_space_after",
                                                   "table_lines",
                                                   "table_gap",
                                                   "equation_alignment",
                                                   "equation_size",
                                                   "equation_space_before",
                                                   "equation_space_after",
                                                   "equation_line_spacing",
                                                   "equation_number_position",
                                                   "toc_heading_space_before",
                                                   "toc_heading_space_after"};
  // Keys whose steps set no paragraph spacing: a second run must leave them out.
  const std::set<std::string> settled = {"abstract",
                                         "abstract_first_line_indent_in",
                                         "abstract_new_page",
                                         "caption_font_size_pt",
                                         "caption_line_spacing",
                                         "table_lines",
                                         "equation_alignment",
                                         "equation_size_pt",
                                         "equation_line_spacing",
                                         "equation_number_position"};
  int files = 0, changed = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(TESS_CORPUS_DIR)) {
    if (!e.is_regular_file() || e.path().extension() != ".docx") continue;
    // The package is declared before the document built on it, so the document is destroyed first
    // on each way out of the loop body.
    std::unique_ptr<ooxml::Package> pkg;
    std::unique_ptr<ooxml::Document> doc;
    // Paragraphs and styles are read inside the try as well, so a file that opens but throws on
    // either is skipped instead of failing the test.
    try {
      pkg = ooxml::Package::open(e.path().string());
      doc = std::make_unique<ooxml::Document>(*pkg);
      doc->paragraphs();
      doc->styles();
    } catch (const std::exception&) {
      continue;  // unreadable files are the reader's concern
    }
    SCOPED_TRACE(e.path().string());
    ++files;
    // The steps edit this document in place, so the texts have to be copied out before the first
    // one runs.
    const auto before = all_texts(*doc);
    FixContext ctx(*doc, t, resolve_spec(t), findings);
    ctx.fix_dims = dims;
    for (const FixStep& step : default_fix_steps())
      if (step.run != nullptr) {
        // A throw ends the whole test here, since the document may be half edited and the
        // comparisons below would mean little.
        ASSERT_NO_THROW(step.run(ctx)) << step.name;
      }
    // Counts files in which the steps recorded at least one change; it is reported but not
    // asserted.
    changed += ctx.applied.empty() ? 0 : 1;
    // No word changes; the only paragraphs gone are blank ones the change list counts.
    const auto after = all_texts(*doc);
    // Compares content and order, so a moved, merged or split text fails just as a lost one does.
    EXPECT_EQ(with_words(after), with_words(before));
    // With 40 entries before and 37 after, the change list must account for exactly 3. The
    // subtraction is unsigned: if a step added entries it would wrap to a huge number and fail as
    // well.
    EXPECT_EQ(before.size() - after.size(), lines_taken_out(ctx.applied));
    const std::string bytes = pkg->save_to_memory();
    // The temporary package lives until the end of the full expression, so it is still there while
    // the document reads its paragraphs.
    EXPECT_NO_THROW(ooxml::Document(*ooxml::Package::open_memory(bytes)).paragraphs());

    // The second run works on the document already fixed, but with a new context, so that its
    // change list holds what this run did and not what the first one recorded.
    FixContext again(*doc, t, resolve_spec(t), findings);
    again.fix_dims = dims;
    for (const FixStep& step : default_fix_steps())
      if (step.run != nullptr) step.run(again);
    // Spacing keys such as "table_space_before_pt" may turn up again and are let through; only a
    // key in the settled set fails.
    for (const auto& [k, v] : again.applied) EXPECT_FALSE(settled.count(core::py_str(k))) << core::py_str(k);
  }
  RecordProperty("files", files);
  RecordProperty("changed", changed);
  // Guards against an empty pass: with a wrong folder, or a corpus that mostly fails to open, the
  // loop would check little or nothing and still succeed.
  EXPECT_GT(files, 100);
}

}  // namespace
}  // namespace tess::engine::fixer::test
