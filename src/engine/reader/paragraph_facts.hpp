// What the reader's samplers ask of one paragraph again and again (its resolved style, heading level,
// contents-line level, caption test, folded text, paragraph and line spacing) and the searches over the whole
// body that several of them repeat (the reference list, the abstract), remembered while a ParagraphFacts is
// open on this thread.
//
// The profile pass opens one once its in-memory splits are done, so that a long paper answers each question
// once per paragraph instead of once per sampler. The facts only serve the styles they were opened for, and
// only while nothing has been edited since (the edit counter has not moved): any edit, by any helper, makes
// every question fall back to being answered afresh, so that a fact can never outlive the tree it was read
// from. Facts nest; the innermost one serves.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/reader/blocks/references.hpp"
#include "engine/reader/front/front_matter.hpp"
#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/styles.hpp"

namespace tess::engine::reader {

namespace facts_detail {

// Values by node in an open-addressed table: keys and value numbers in flat arrays of a power-of-two
// capacity, probed linearly from a multiplicative hash of the pointer; values themselves in a deque, so that
// a value stays where a caller holds it while others are added (a read may ask of other nodes meanwhile).
template <class V>
class NodeTable {
 public:
  V& operator[](const xmlNode* key) {
    if (key == nullptr) {
      if (!null_value_) null_value_ = &values_.emplace_back();
      return *null_value_;
    }
    if ((values_.size() + 1) * 4 > keys_.size() * 3) grow();
    for (std::size_t i = slot_of(key);; i = (i + 1) & (keys_.size() - 1)) {
      if (keys_[i] == key) return values_[numbers_[i]];
      if (keys_[i] == nullptr) {
        keys_[i] = key;
        numbers_[i] = values_.size();
        return values_.emplace_back();
      }
    }
  }

 private:
  std::size_t slot_of(const xmlNode* key) const {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - shift_));
  }
  void grow() {
    std::vector<const xmlNode*> keys = std::move(keys_);
    std::vector<std::size_t> numbers = std::move(numbers_);
    shift_ = keys.empty() ? 10 : shift_ + 1;
    keys_.assign(std::size_t{1} << shift_, nullptr);
    numbers_.assign(keys_.size(), 0);
    for (std::size_t k = 0; k < keys.size(); ++k) {
      if (keys[k] == nullptr) continue;
      std::size_t i = slot_of(keys[k]);
      while (keys_[i] != nullptr) i = (i + 1) & (keys_.size() - 1);
      keys_[i] = keys[k];
      numbers_[i] = numbers[k];
    }
  }

  std::vector<const xmlNode*> keys_;
  std::vector<std::size_t> numbers_;
  std::deque<V> values_;
  V* null_value_ = nullptr;
  unsigned shift_ = 0;
};

}  // namespace facts_detail

class ParagraphFacts {
 public:
  // What is known of one paragraph; each is filled on first use by the read it stands for.
  struct Entry {
    std::optional<std::optional<ooxml::Style>> style;
    std::optional<std::optional<int>> heading_level;
    std::optional<std::optional<int>> toc_level;
    std::optional<bool> caption;
    std::optional<std::string> normalized_text;
    std::optional<std::pair<double, double>> spacing;  // before and after, at the paragraph's own base size
    std::optional<std::optional<double>> line_spacing;
  };
  // What is known of one style, asked again for every paragraph set in it.
  struct StyleEntry {
    std::optional<std::optional<int>> name_level;     // the heading level its name gives
    std::optional<std::optional<int>> outline_level;  // the heading level its own outline level gives
    std::optional<std::string> lowered_name;          // its name trimmed and lower-cased ("" without one)
    std::optional<std::vector<ooxml::Style>> chain;   // itself and its bases, as Styles::chain gives them
  };

  explicit ParagraphFacts(const ooxml::Styles& styles);
  ~ParagraphFacts();
  ParagraphFacts(const ParagraphFacts&) = delete;
  ParagraphFacts& operator=(const ParagraphFacts&) = delete;

  // The facts open on this thread for these styles, or null when none is open, it was opened for other
  // styles, or anything has been edited since it opened.
  static ParagraphFacts* active(const ooxml::Styles& styles);

  Entry& of(const xmlNode* paragraph);
  StyleEntry& of_style(const xmlNode* style);

  // The answer of a search over exactly these paragraphs (a ReferenceSection or an AbstractSection), or
  // null when it has not been made.
  template <class R>
  const R* recall(const std::vector<ooxml::Paragraph>& paras) const;
  void remember(const std::vector<ooxml::Paragraph>& paras, const ReferenceSection& found);
  void remember(const std::vector<ooxml::Paragraph>& paras, const AbstractSection& found);

 private:
  template <class R>
  struct Search {
    std::vector<const xmlNode*> over;
    std::optional<R> found;
  };

  const ooxml::Styles* styles_;
  std::uint64_t edits_;
  ParagraphFacts* outer_;
  facts_detail::NodeTable<Entry> entries_;
  facts_detail::NodeTable<StyleEntry> style_entries_;
  Search<ReferenceSection> references_;
  Search<AbstractSection> abstract_;
};

namespace facts_detail {
template <class E, class T, class Read>
T read_into(E* entry, std::optional<T> E::*field, Read& read) {
  if (entry == nullptr) return read();
  std::optional<T>& slot = entry->*field;
  if (!slot) slot.emplace(read());
  return *slot;
}
}  // namespace facts_detail

// The fact of `p` held by the facts open for `styles`, computed by `read` when it is not known yet; without
// open facts, simply read. `field` is the Entry member the fact lives in.
template <class T, class Read>
T remembered(const ooxml::Styles& styles, const ooxml::Paragraph& p,
             std::optional<T> ParagraphFacts::Entry::*field, Read&& read) {
  ParagraphFacts* facts = ParagraphFacts::active(styles);
  return facts_detail::read_into(facts ? &facts->of(p.element()) : nullptr, field, read);
}

// The same for a fact of a style of `styles`.
template <class T, class Read>
T remembered(const ooxml::Styles& styles, const ooxml::Style& style,
             std::optional<T> ParagraphFacts::StyleEntry::*field, Read&& read) {
  ParagraphFacts* facts = ParagraphFacts::active(styles);
  return facts_detail::read_into(facts ? &facts->of_style(style.element()) : nullptr, field, read);
}

// The answer `search` gives over `paras`, made once while facts are open for `styles`.
template <class R, class Search>
R remembered_search(const ooxml::Styles& styles, const std::vector<ooxml::Paragraph>& paras,
                    Search&& search) {
  ParagraphFacts* facts = ParagraphFacts::active(styles);
  if (facts == nullptr) return search();
  if (const R* known = facts->recall<R>(paras)) return *known;
  R found = search();
  facts->remember(paras, found);
  return found;
}

// A style's name trimmed and lower-cased ("" for a style without one), remembered by the open facts.
std::string lowered_style_name(const ooxml::Styles& styles, const ooxml::Style& style);

}  // namespace tess::engine::reader
