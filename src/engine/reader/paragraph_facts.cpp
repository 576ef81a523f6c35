/*
 * Keeps a chain of open facts for each thread and decides when they may answer. Construction
 * pushes an object onto the chain and destruction pops it, so objects must close in the reverse
 * order of opening, on the thread that opened them. Answers of whole-body searches are stored
 * beside the nodes they ran over and are handed back only for the same list.
 */
#include "engine/reader/paragraph_facts.hpp"

#include "core/unicode.hpp"
#include "ooxml/xml/edits.hpp"

namespace tess::engine::reader {

namespace {
thread_local ParagraphFacts* g_open = nullptr;
}  // namespace

ParagraphFacts::ParagraphFacts(const ooxml::Styles& styles)
    : styles_(&styles), edits_(ooxml::edit_count()), outer_(g_open) {
  g_open = this;
}

ParagraphFacts::~ParagraphFacts() {
  g_open = outer_;
}

ParagraphFacts* ParagraphFacts::active(const ooxml::Styles& styles) {
  // Only the innermost object is tried: when it was opened for other styles, an outer one that
  // would match is not consulted.
  ParagraphFacts* f = g_open;
  if (f == nullptr || f->styles_ != &styles) return nullptr;
  if (f->edits_ != ooxml::edit_count()) return nullptr;
  return f;
}

ParagraphFacts::Entry& ParagraphFacts::of(const xmlNode* paragraph) {
  return entries_[paragraph];
}

ParagraphFacts::StyleEntry& ParagraphFacts::of_style(const xmlNode* style) {
  return style_entries_[style];
}

namespace {

template <class S>
bool same_paragraphs(const S& s, const std::vector<ooxml::Paragraph>& paras) {
  // A fresh record has an empty list too, so `found` is what tells a search never made from one
  // made over no paragraphs.
  if (!s.found || s.over.size() != paras.size()) return false;
  for (std::size_t i = 0; i < paras.size(); ++i)
    if (s.over[i] != paras[i].element()) return false;
  return true;
}

template <class S, class R>
void store(S& s, const std::vector<ooxml::Paragraph>& paras, const R& found) {
  // One list is held per kind of search; a search over other paragraphs replaces it.
  s.over.clear();
  s.over.reserve(paras.size());
  for (const ooxml::Paragraph& p : paras) s.over.push_back(p.element());
  s.found = found;
}

}  // namespace

template <>
const ReferenceSection* ParagraphFacts::recall<ReferenceSection>(
    const std::vector<ooxml::Paragraph>& paras) const {
  return same_paragraphs(references_, paras) ? &*references_.found : nullptr;
}
template <>
const AbstractSection* ParagraphFacts::recall<AbstractSection>(
    const std::vector<ooxml::Paragraph>& paras) const {
  return same_paragraphs(abstract_, paras) ? &*abstract_.found : nullptr;
}
void ParagraphFacts::remember(const std::vector<ooxml::Paragraph>& paras, const ReferenceSection& found) {
  store(references_, paras, found);
}
void ParagraphFacts::remember(const std::vector<ooxml::Paragraph>& paras, const AbstractSection& found) {
  store(abstract_, paras, found);
}

std::string lowered_style_name(const ooxml::Styles& styles, const ooxml::Style& style) {
  return remembered(styles, style, &ParagraphFacts::StyleEntry::lowered_name, [&] {
    const std::optional<std::string> name = style.name();
    return name ? core::py_lower(core::py_strip(*name)) : std::string();
  });
}

}  // namespace tess::engine::reader
