#include "engine/reader/format/heading_maps.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "core/number.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/section_numbers.hpp"

namespace tess::engine::reader {

namespace {

bool excluded(const ParagraphSet* exclude_ps, const xmlNode* p) {
  return exclude_ps != nullptr && exclude_ps->count(p) != 0;
}

struct Row {
  xmlNode* p;
  SectionNumber number;
};

}  // namespace

LevelMap pseudo_heading_level_map(const std::vector<ooxml::Paragraph>& paras, std::optional<double> min_pt,
                                  const ParagraphSet* exclude_ps) {
  double floor = min_pt.value_or(PSEUDO_HEADING_FORMAT_MIN_PT);
  std::vector<std::pair<xmlNode*, double>> found;
  for (const ooxml::Paragraph& para : paras) {
    if (excluded(exclude_ps, para.element())) continue;
    if (!is_pseudo_heading(para, floor)) continue;
    // A pseudo heading always has a run size of at least the floor.
    found.emplace_back(para.element(), core::round_half_even(max_run_size_pt(para).value_or(0.0), 1));
  }
  LevelMap out;
  if (found.empty()) return out;
  std::set<double, std::greater<>> sizes;
  for (const auto& [p, size] : found) sizes.insert(size);
  std::map<double, int> level_of;
  int level = 1;
  for (double s : sizes) level_of[s] = sizes.size() > 1 ? level++ : 1;
  for (const auto& [p, size] : found) out.set(p, level_of[size]);
  return out;
}

LevelMap structural_heading_map(const std::vector<ooxml::Paragraph>& paras, std::optional<double> min_pt,
                                const ParagraphSet* exclude_ps) {
  LevelMap pseudo = pseudo_heading_level_map(paras, min_pt, exclude_ps);
  LevelMap kept;
  for (const auto& [p, level] : pseudo) {
    std::string text = ooxml::Paragraph(p).text();
    if (is_matter_title(norm_matter_title(text))) continue;
    kept.set(p, level);
  }
  // Close the gaps between the remaining levels.
  std::set<int> levels;
  for (const auto& [p, level] : kept) levels.insert(level);
  std::map<int, int> compact;
  int next = 1;
  for (int l : levels) compact[l] = next++;
  LevelMap out;
  for (const auto& [p, level] : kept) out.set(p, compact[level]);
  std::int64_t base = levels.empty() ? 0 : static_cast<std::int64_t>(levels.size());

  std::vector<Row> rows;
  for (const ooxml::Paragraph& para : paras) {
    xmlNode* p = para.element();
    if (excluded(exclude_ps, p) || out.contains(p)) continue;
    if (!is_section_heading_line(para)) continue;
    auto number = parse_section_number(para.text());
    if (!number) continue;
    rows.push_back({p, std::move(*number)});
  }
  if (rows.empty()) return out;

  std::vector<std::int64_t> top_numbers;
  std::size_t max_depth = 1;
  for (const Row& r : rows) {
    if (r.number.size() == 1) top_numbers.push_back(r.number.front());
    max_depth = std::max(max_depth, r.number.size());
  }
  if (top_numbers.size() < 2) return out;
  if (top_numbers.front() != 1) return out;
  for (std::size_t i = 1; i < top_numbers.size(); ++i) {
    std::int64_t n = top_numbers[i];
    bool follows =
        top_numbers[i - 1] < std::numeric_limits<std::int64_t>::max() && n == top_numbers[i - 1] + 1;
    if (!follows && n != 1) return out;
  }
  std::set<std::int64_t> tops(top_numbers.begin(), top_numbers.end());
  auto level_at = [&](std::size_t depth) {
    return static_cast<int>(std::min<std::int64_t>(5, base + static_cast<std::int64_t>(depth)));
  };
  for (const Row& r : rows)
    if (r.number.size() == 1) out.set(r.p, level_at(1));
  for (std::size_t depth = 2; depth <= max_depth; ++depth)
    for (const Row& r : rows)
      if (r.number.size() == depth && tops.count(r.number.front())) out.set(r.p, level_at(depth));
  return out;
}

}  // namespace tess::engine::reader
