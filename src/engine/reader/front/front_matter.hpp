// The abstract block, the Keywords line and the loose Abstract / Author Note label scan. The abstract
// locator is the one the reader, the checks and the abstract formatters share, so that what is measured is
// what is corrected. All of it only reads.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/styles.hpp"

namespace tess::engine::reader {

inline constexpr int ABS_FALLBACK_WINDOW = 15;
inline constexpr std::size_t ABS_FALLBACK_MAX_CHARS = 40;
inline constexpr int ABS_KEYWORDS_LOOKAHEAD = 12;
inline constexpr std::size_t KEYWORDS_LINE_MAX_CHARS = 400;
inline constexpr std::string_view KEYWORDS_LINE_RE = R"(^\s*(?:key\s*words?|关键词)\s*[:：])";

struct AbstractSection {
  std::optional<int> head;  // the heading, or the paragraph opening an inline abstract
  std::vector<int> body;    // ascending; empty when head is unset
  bool operator==(const AbstractSection&) const = default;
};

// The abstract: a styled "Abstract" heading (its block ends before the next styled, hand-made or numbered
// heading, or with the Keywords line), else an inline abstract in an abstract paragraph style, else an
// unstyled "Abstract" line among the first 15 closed by a Keywords line within 12 paragraphs. Failures to
// read text or heading levels reach the caller.
AbstractSection find_abstract_section(const ooxml::Styles& styles,
                                      const std::vector<ooxml::Paragraph>& paras);

// The abstract's heading where find_abstract_section finds none: the first line that reads "摘要" alone
// (spaces of any width inside it, one colon after it: "摘    要："), not a contents entry, with a line of
// text after it that is no heading. Where the keywords stand (above it, below it, nowhere) does not matter:
// this names the heading only, never the abstract's extent. Failures to read text or heading levels reach the
// caller.
std::optional<int> find_lone_abstract_heading(const ooxml::Styles& styles,
                                              const std::vector<ooxml::Paragraph>& paras);

// body without the Keywords lines and invalid indices; body itself when that leaves nothing.
std::vector<int> abstract_body_style_indices(const std::vector<ooxml::Paragraph>& paras,
                                             const std::vector<int>& body);

// An abstract under a heading of its own whose body (style_idx, Keywords line aside) runs over more than one
// paragraph: a thesis's abstract, not the one run-in "Abstract—…" paragraph a conference layout sets in bold.
// Such an abstract keeps the weight it was typed in.
bool is_headed_multi_paragraph_abstract(const AbstractSection& sec, const std::vector<int>& style_idx);

// "Keywords:", "Key words：", "关键词：" opening a paragraph of at most 400 characters.
bool is_keywords_line(const std::optional<ooxml::Paragraph>& para);

struct FrontMatterLabels {
  bool has_abstract = false;
  bool has_author_note = false;
  bool operator==(const FrontMatterLabels&) const = default;
};

// Whether an Abstract label and an Author Note label occur anywhere.
FrontMatterLabels scan_front_matter(const ooxml::Styles& styles, const std::vector<ooxml::Paragraph>& paras);

}  // namespace tess::engine::reader
