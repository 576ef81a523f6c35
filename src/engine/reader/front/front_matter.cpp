#include "engine/reader/front/front_matter.hpp"

#include <algorithm>

#include "core/absorb.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/blocks/contents.hpp"
#include "engine/reader/format/heading_maps.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/lead_char.hpp"
#include "engine/reader/paragraph_facts.hpp"

namespace tess::engine::reader {

namespace {

std::string stripped_text(const ooxml::Paragraph& p) {
  return std::string(core::py_strip(p.text()));
}

// Lower-cased without ASCII spaces; other white space stays.
std::string compact_lower(const std::string& text) {
  std::string low = core::py_lower(text);
  low.erase(std::remove(low.begin(), low.end(), ' '), low.end());
  return low;
}

bool is_abstract_word(const std::string& compact) {
  return compact == "abstract" || compact == "摘要" || compact == "abstractpage";
}

// False when compact_lower(text) cannot be an abstract word, told by its first character and its length.
bool may_be_abstract_word(std::string_view text) {
  constexpr std::size_t LONGEST = 12;  // "abstractpage"
  return may_lower_to_lead(text, "a") && !keeps_more_than(text, LONGEST, {" "});
}

std::string lower_style_name(const ooxml::Styles& styles, const ooxml::Paragraph& p) {
  return core::absorb_or("a paragraph whose style cannot be read counts as unstyled", "",
                         [&]() -> std::string {
                           if (std::optional<ooxml::Style> s = paragraph_style_of(styles, p))
                             return lowered_style_name(styles, *s);
                           return "";
                         });
}

// Ends a styled or inline abstract's block before a heading the document made by hand, so that an abstract
// with unstyled section headings after it does not run to the end of the paper.
class BlockEnds {
 public:
  BlockEnds(const ooxml::Styles& styles, const std::vector<ooxml::Paragraph>& paras)
      : styles_(styles), paras_(paras) {}
  bool heading_ends(int j) {
    const ooxml::Paragraph& p = paras_[j];
    if (heading_level(styles_, p)) return true;
    if (is_pseudo_heading(p)) return true;
    // A chapter's own label ("CHAPTER 1 INTRODUCTION") typed as body text: what follows is the chapter.
    if (is_section_heading_line(p)) return true;
    // A contents page is never part of the section above it.
    if (toc_entry_level(styles_, p)) return true;
    // The structural map holds only pseudo headings over its own, lower size floor and numbered section
    // heading lines (turned away above): a paragraph that is neither cannot be in it, and the map of the
    // whole body need not be built to learn that.
    if (!is_pseudo_heading(p, PSEUDO_HEADING_FORMAT_MIN_PT)) return false;
    if (!structural_) structural_ = structural_heading_map(paras_);
    return structural_->contains(p.element());
  }

 private:
  const ooxml::Styles& styles_;
  const std::vector<ooxml::Paragraph>& paras_;
  std::optional<LevelMap> structural_;
};

}  // namespace

namespace {

AbstractSection search_abstract_section(const ooxml::Styles& styles,
                                        const std::vector<ooxml::Paragraph>& paras) {
  static const core::Regex inline_open(R"((?i)^abstract\b)");
  static const core::Regex end_label(R"((?i)^(index\s*terms|keywords?)\b)");
  const int n = static_cast<int>(paras.size());
  BlockEnds ends(styles, paras);

  for (int i = 0; i < n; ++i) {
    const std::string text = stripped_text(paras[i]);
    if (!may_be_abstract_word(text) || !is_abstract_word(compact_lower(text))) continue;
    if (!heading_level(styles, paras[i])) continue;
    AbstractSection out{i, {}};
    for (int j = i + 1; j < n; ++j) {
      if (ends.heading_ends(j)) break;
      const std::string tj = stripped_text(paras[j]);
      if (tj.empty()) continue;
      out.body.push_back(j);
      // The index terms close the abstract whatever follows them ("Index Terms—…" has no colon).
      if (is_keywords_line(paras[j]) || end_label.match(tj)) break;
    }
    return out;
  }

  for (int i = 0; i < n; ++i) {
    // The style first: it turns away nearly every paragraph without reading its text.
    if (lower_style_name(styles, paras[i]).find("abstract") == std::string::npos) continue;
    const std::string text = stripped_text(paras[i]);
    if (text.empty() || !inline_open.match(text)) continue;
    AbstractSection out{i, {i}};
    for (int j = i + 1; j < n; ++j) {
      if (ends.heading_ends(j)) break;
      const std::string tj = stripped_text(paras[j]);
      if (end_label.match(tj) || is_keywords_line(paras[j])) {
        out.body.push_back(j);
        break;
      }
      if (!tj.empty()) out.body.push_back(j);
    }
    return out;
  }

  for (int i = 0; i < std::min(n, ABS_FALLBACK_WINDOW); ++i) {
    const std::string text = stripped_text(paras[i]);
    if (text.empty() || longer_than(text, ABS_FALLBACK_MAX_CHARS)) continue;
    if (heading_level(styles, paras[i])) continue;
    if (!may_be_abstract_word(text) || !is_abstract_word(compact_lower(text))) continue;
    std::vector<int> body;
    int count = 0;
    const int end = std::min(n, i + 1 + ABS_KEYWORDS_LOOKAHEAD);
    for (int j = i + 1; j < end; ++j) {
      if (heading_level(styles, paras[j])) break;
      if (stripped_text(paras[j]).empty()) continue;
      body.push_back(j);
      if (is_keywords_line(paras[j])) {
        if (count > 0) return {i, body};
        return {};
      }
      ++count;
    }
  }
  return {};
}

}  // namespace

AbstractSection find_abstract_section(const ooxml::Styles& styles,
                                      const std::vector<ooxml::Paragraph>& paras) {
  // The profile pass and several of its samplers ask this of the same body.
  return remembered_search<AbstractSection>(styles, paras,
                                            [&] { return search_abstract_section(styles, paras); });
}

std::optional<int> find_lone_abstract_heading(const ooxml::Styles& styles,
                                              const std::vector<ooxml::Paragraph>& paras) {
  static const core::Regex lone(R"(^摘\s*要\s*[:：]?$)");
  const int n = static_cast<int>(paras.size());
  for (int i = 0; i < n; ++i) {
    const std::string text = stripped_text(paras[i]);
    // Every form begins with "摘" and is short; the text of nearly every paragraph is turned away here.
    if (!text.starts_with("摘") || longer_than(text, ABS_FALLBACK_MAX_CHARS) || !lone.match(text)) continue;
    if (toc_entry_level(styles, paras[i])) continue;
    int next = i + 1;
    while (next < n && stripped_text(paras[next]).empty()) ++next;
    if (next >= n || heading_level(styles, paras[next])) continue;
    return i;
  }
  return std::nullopt;
}

std::vector<int> abstract_body_style_indices(const std::vector<ooxml::Paragraph>& paras,
                                             const std::vector<int>& body) {
  std::vector<int> kept;
  for (int i : body)
    if (i >= 0 && i < static_cast<int>(paras.size()) && !is_keywords_line(paras[i])) kept.push_back(i);
  return kept.empty() ? body : kept;
}

bool is_headed_multi_paragraph_abstract(const AbstractSection& sec, const std::vector<int>& style_idx) {
  if (!sec.head || sec.body.empty() || sec.body.front() == *sec.head) return false;
  return style_idx.size() > 1;
}

bool is_keywords_line(const std::optional<ooxml::Paragraph>& para) {
  static const core::Regex re(KEYWORDS_LINE_RE, core::Regex::IGNORECASE);
  if (!para) return false;
  const std::string text = stripped_text(*para);
  if (text.empty() || longer_than(text, KEYWORDS_LINE_MAX_CHARS)) return false;
  return re.match(text).has_value();
}

FrontMatterLabels scan_front_matter(const ooxml::Styles& styles, const std::vector<ooxml::Paragraph>& paras) {
  static const core::Regex opening(R"(^(?:abstract|摘\s*要)\b)");
  FrontMatterLabels out;
  for (const ooxml::Paragraph& p : paras) {
    const std::string t = core::py_lower(core::py_strip(p.text()));
    if (t.empty()) continue;
    const bool short_line = !longer_than(t, 40);
    if (short_line && (t.find("abstract") != std::string::npos || t.find("摘要") != std::string::npos)) {
      out.has_abstract = true;
    } else {
      // Each opening begins with "a" or "摘"; a text that begins with another ASCII character has none.
      if (may_lower_to_lead(t, "a") &&
          (opening.match(t) || t.starts_with("abstract") || t.starts_with("摘要")))
        out.has_abstract = true;
      if (lower_style_name(styles, p).find("abstract") != std::string::npos) out.has_abstract = true;
    }
    if (short_line && (t.find("author note") != std::string::npos || t.find("作者注") != std::string::npos))
      out.has_author_note = true;
  }
  return out;
}

}  // namespace tess::engine::reader
