#include "engine/reader/format/heading_maps.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/unicode.hpp"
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

namespace {

// Top-level numbers run 1, 2, 3 …, starting again at 1 where they like.
bool numbers_run_on(const std::vector<std::int64_t>& numbers) {
  if (numbers.size() < 2 || numbers.front() != 1) return false;
  for (std::size_t i = 1; i < numbers.size(); ++i) {
    std::int64_t n = numbers[i];
    bool follows = numbers[i - 1] < std::numeric_limits<std::int64_t>::max() && n == numbers[i - 1] + 1;
    if (!follows && n != 1) return false;
  }
  return true;
}

// The numbering a heading line carries: a chapter head counts as a top-level number.
std::optional<SectionNumber> heading_number(std::string_view text) {
  if (auto chapter = chapter_number(text)) return SectionNumber{*chapter};
  return parse_section_number(text);
}

// What the headings that already have a level (styled ones, pseudo ones) say about the numbering: whether
// the paper is divided into chapters, the level its chapter heads take, the level the headings of each
// numbering depth share, and the deepest level of a dotted number ("1.1", "1.1.1").
struct KnownNumbering {
  bool chapters = false;
  std::optional<int> chapter_level;
  std::vector<std::int64_t> chapter_numbers;
  std::map<std::size_t, std::optional<int>> level_of_depth;
  bool dotted = false;
  int deepest_dotted = 0;

  // "1." heads: one depth with "1" heads, unless the paper is in chapters.
  std::map<std::size_t, std::optional<int>> level_of_full_stop;

  void add(xmlNode* p, int level) {
    const std::string text = ooxml::Paragraph(p).text();
    if (const std::optional<std::int64_t> chapter = chapter_number(text)) {
      chapters = true;
      chapter_level = chapter_level ? std::min(*chapter_level, level) : level;
      chapter_numbers.push_back(*chapter);
      return;
    }
    const std::optional<SectionNumber> number = parse_section_number(text);
    if (!number) return;
    if (number->size() >= 2) {
      dotted = true;
      deepest_dotted = std::max(deepest_dotted, level);
    }
    auto& levels = number->size() == 1 && is_full_stop_number(text) ? level_of_full_stop : level_of_depth;
    auto [it, fresh] = levels.try_emplace(number->size(), level);
    if (!fresh && it->second != level) it->second.reset();
  }

  std::optional<int> level_of(std::size_t depth, bool chaptered) const {
    std::optional<int> found;
    bool clash = false;
    auto take = [&](const std::map<std::size_t, std::optional<int>>& levels) {
      auto it = levels.find(depth);
      if (it == levels.end()) return;
      if (!it->second || (found && *found != *it->second)) clash = true;
      found = it->second;
    };
    take(level_of_depth);
    if (!chaptered) take(level_of_full_stop);
    return clash ? std::nullopt : found;
  }
};

}  // namespace

LevelMap structural_heading_map(const std::vector<ooxml::Paragraph>& paras, std::optional<double> min_pt,
                                const ParagraphSet* exclude_ps, const LevelMap* styled) {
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
    auto number = heading_number(para.text());
    if (!number) continue;
    rows.push_back({p, std::move(*number)});
  }
  if (rows.empty()) return out;

  // A thesis in chapters ("第1章", "Chapter 1") with dotted sections numbers its lowest heads "1.", "2."
  // inside each section: those sit below the deepest dotted level, never beside the chapters, whether typed
  // plain (rows) or bold (pseudo headings, which would otherwise rank by size above plain chapter heads).
  auto know = [&] {
    KnownNumbering k;
    if (styled != nullptr)
      for (const auto& [p, level] : *styled) k.add(p, level);
    for (const auto& [p, level] : out) k.add(p, level);
    return k;
  };
  KnownNumbering known = know();
  bool chapters = known.chapters;
  bool dotted = known.dotted;
  for (const Row& r : rows) {
    chapters = chapters || chapter_number(ooxml::Paragraph(r.p).text()).has_value();
    dotted = dotted || r.number.size() >= 2;
  }
  const bool chaptered = chapters && dotted;
  auto low_form = [](const std::string& text, const SectionNumber& number) {
    return number.size() == 1 && !chapter_number(text) && is_full_stop_number(text);
  };
  std::vector<Row> low;
  const LevelMap pseudo_levels = out;
  std::vector<xmlNode*> low_pseudo;
  if (chaptered) {
    std::vector<Row> rest;
    for (Row& r : rows)
      (low_form(ooxml::Paragraph(r.p).text(), r.number) ? low : rest).push_back(std::move(r));
    rows = std::move(rest);
    LevelMap others;
    for (const auto& [p, level] : out) {
      const std::string text = ooxml::Paragraph(p).text();
      const std::optional<SectionNumber> number = parse_section_number(text);
      if (number && low_form(text, *number))
        low_pseudo.push_back(p);
      else
        others.set(p, level);
    }
    if (!low_pseudo.empty()) {
      std::set<int> left;
      for (const auto& [p, level] : others) left.insert(level);
      std::map<int, int> again;
      int n = 1;
      for (int l : left) again[l] = n++;
      out = LevelMap();
      for (const auto& [p, level] : others) out.set(p, again[level]);
      base = static_cast<std::int64_t>(left.size());
      known = know();
    }
  }
  // Bold "1." heads taken out above go back below everything else when no numbering can place them.
  auto settle_low_pseudo = [&](int level) {
    for (xmlNode* p : low_pseudo) out.set(p, std::min(9, level));
  };
  auto max_level = [&] {
    int m = 0;
    for (const auto& [p, level] : out) m = std::max(m, level);
    return m;
  };

  std::vector<std::int64_t> top_numbers;
  std::size_t max_depth = 1;
  for (const Row& r : rows) {
    if (r.number.size() == 1) top_numbers.push_back(r.number.front());
    max_depth = std::max(max_depth, r.number.size());
  }
  // Chapter heads that have a level of their own still number the chapters.
  if (chaptered && top_numbers.empty()) top_numbers = known.chapter_numbers;
  if (!numbers_run_on(top_numbers)) {
    if (!low_pseudo.empty()) return pseudo_levels;
    return out;
  }
  std::set<std::int64_t> tops(top_numbers.begin(), top_numbers.end());
  // Lines numbered like headings that have a level already take theirs (a translation's "1 引言" beside its
  // bold "1. Introduction"); in chapters, depths count down from the chapter heads' level.
  const std::int64_t top =
      chaptered && known.chapter_level ? *known.chapter_level - 1 : static_cast<std::int64_t>(base);
  auto level_at = [&](std::size_t depth) {
    if (const std::optional<int> shared = known.level_of(depth, chaptered)) return *shared;
    return static_cast<int>(std::min<std::int64_t>(5, top + static_cast<std::int64_t>(depth)));
  };
  int deepest_dotted = known.deepest_dotted;
  for (const Row& r : rows)
    if (r.number.size() == 1) out.set(r.p, level_at(1));
  for (std::size_t depth = 2; depth <= max_depth; ++depth)
    for (const Row& r : rows)
      if (r.number.size() == depth && tops.count(r.number.front())) {
        out.set(r.p, level_at(depth));
        deepest_dotted = std::max(deepest_dotted, level_at(depth));
      }
  if (!low.empty()) {
    std::vector<std::int64_t> low_numbers;
    for (const Row& r : low) low_numbers.push_back(r.number.front());
    if (numbers_run_on(low_numbers) && deepest_dotted > 0)
      for (const Row& r : low) out.set(r.p, std::min(9, deepest_dotted + 1));
  }
  if (!low_pseudo.empty()) settle_low_pseudo(deepest_dotted > 0 ? deepest_dotted + 1 : max_level() + 1);
  return out;
}

namespace {

// The section number a heading types at its start, when it is plainly one: a chapter head ("第二章",
// "第3章") or arabic numbers joined by dots ("2.3", "2.3.1") followed by the words. Its length is the level
// the number says. A single arabic number ("2 方法") says nothing here: a count or a year starts a line so.
std::optional<SectionNumber> typed_section_number(const std::string& text) {
  if (const std::optional<std::int64_t> chapter = chapter_number(text)) return SectionNumber{*chapter};
  const std::string_view t = core::py_lstrip(text);
  if (t.empty() || t.front() < '0' || t.front() > '9') return std::nullopt;
  std::optional<SectionNumber> n = parse_section_number(t);
  if (!n || n->size() < 2 || n->size() > 4) return std::nullopt;
  return n;
}

}  // namespace

std::unordered_map<const xmlNode*, int> levels_by_typed_numbers(const std::vector<LevelledLine>& lines) {
  std::vector<std::pair<const LevelledLine*, SectionNumber>> numbered;
  for (const LevelledLine& line : lines) {
    const std::optional<SectionNumber> n =
        core::absorb_or("a line whose text cannot be read types no number", std::optional<SectionNumber>{},
                        [&]() -> std::optional<SectionNumber> {
                          const std::string text = line.para.text();
                          std::optional<SectionNumber> typed = typed_section_number(text);
                          // A contents entry typed by hand ("1.1 背景……3", its page number lost or not) heads
                          // nothing.
                          if (!typed || is_typed_contents_entry(text)) return std::nullopt;
                          if (!line.level && !is_standalone_heading_shape(line.para)) return std::nullopt;
                          return typed;
                        });
    if (!n) continue;
    // A heading style that says another level than its number: the numbers do not give the levels here.
    if (line.style_names_level && line.level && static_cast<std::size_t>(*line.level) != n->size()) return {};
    numbered.emplace_back(&line, *n);
  }
  std::set<SectionNumber> seen;
  std::unordered_map<const xmlNode*, int> out;
  for (const auto& [line, n] : numbered) {
    const SectionNumber parent(n.begin(), n.end() - 1);
    if (line->movable && line->level && n.size() >= 2 && static_cast<std::size_t>(*line->level) != n.size() &&
        seen.contains(parent))
      out.emplace(line->para.element(), static_cast<int>(n.size()));
    seen.insert(n);
  }
  return out;
}

}  // namespace tess::engine::reader
