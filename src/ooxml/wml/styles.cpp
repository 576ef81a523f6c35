/*
 * Reads style definitions and works out which style applies and what it is based on. Style is a
 * view of one element that reads on request, keeping its name and property elements in a ReadMemo
 * while one is active. Styles scans the root once and refers to styles by index from then on, so
 * styles_, types_ and links_ have to stay parallel. Chain walks follow cached links that are read
 * again after edits; a style whose element is not in index_ is walked from its element instead.
 */
#include "ooxml/wml/styles.hpp"

#include <unordered_set>

#include "ooxml/wml/read_memo.hpp"
#include "ooxml/wml/values.hpp"
#include "ooxml/xml/edits.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::ooxml {

namespace {

// Names are compared exactly, case included. Both conversions return a name without an entry
// unchanged, so "Heading 10" stays the same either way.
constexpr std::pair<std::string_view, std::string_view> STYLE_ALIASES[] = {
    {"Caption", "caption"},     {"Footer", "footer"},       {"Header", "header"},
    {"Heading 1", "heading 1"}, {"Heading 2", "heading 2"}, {"Heading 3", "heading 3"},
    {"Heading 4", "heading 4"}, {"Heading 5", "heading 5"}, {"Heading 6", "heading 6"},
    {"Heading 7", "heading 7"}, {"Heading 8", "heading 8"}, {"Heading 9", "heading 9"},
};

}  // namespace

std::string ui_style_name(std::string_view internal_name) {
  for (const auto& [ui, internal] : STYLE_ALIASES)
    if (internal == internal_name) return std::string(ui);
  return std::string(internal_name);
}

std::string internal_style_name(std::string_view ui_name) {
  for (const auto& [ui, internal] : STYLE_ALIASES)
    if (ui == ui_name) return std::string(internal);
  return std::string(ui_name);
}

// --- Style ------------------------------------------------------------------------------------------------

std::optional<std::string> Style::style_id() const {
  return xml::attr(el_, "w:styleId");
}
std::optional<std::string> Style::type() const {
  return xml::attr(el_, "w:type");
}
bool Style::is_default() const {
  return read_on_off_attr(el_, "w:default", false);
}
std::optional<std::string> Style::raw_name() const {
  return val_of(xml::first_child(el_, "w:name"));
}

std::optional<std::string> Style::name() const {
  ReadMemo* memo = ReadMemo::active();
  // The outer optional says whether the name has been read, the inner one whether the style has a
  // name. A style without a name is thus remembered too, rather than searched again on each call.
  std::optional<std::optional<std::string>>* known = memo != nullptr ? &memo->facts(el_).style_name : nullptr;
  if (known != nullptr && *known) return **known;
  auto raw = raw_name();
  std::optional<std::string> out;
  if (raw) out = ui_style_name(*raw);
  if (known != nullptr) *known = out;
  return out;
}

std::optional<std::string> Style::based_on_id() const {
  xmlNode* b = xml::first_child(el_, "w:basedOn");
  if (b == nullptr) return std::nullopt;
  return required_attr(b, "w:val");
}

ParagraphProperties Style::paragraph_properties() const {
  ReadMemo* memo = ReadMemo::active();
  if (memo == nullptr) return ParagraphProperties(xml::first_child(el_, "w:pPr"));
  // An empty optional means not read yet, while a stored null means the style has no w:pPr; the
  // second case needs no new search. run_properties works the same way.
  auto& known = memo->facts(el_).style_ppr;
  if (!known) known = xml::first_child(el_, "w:pPr");
  return ParagraphProperties(*known);
}
RunProperties Style::run_properties() const {
  ReadMemo* memo = ReadMemo::active();
  if (memo == nullptr) return RunProperties(xml::first_child(el_, "w:rPr"));
  auto& known = memo->facts(el_).style_rpr;
  if (!known) known = xml::first_child(el_, "w:rPr");
  return RunProperties(*known);
}
xmlNode* Style::table_properties() const {
  return xml::first_child(el_, "w:tblPr");
}

// --- Styles -----------------------------------------------------------------------------------------------

Styles::Styles(xmlNode* root) : root_(root) {
  for (xmlNode* s : xml::children(root, "w:style")) {
    styles_.emplace_back(s);
    types_.push_back(styles_.back().type());
    // A repeated id keeps all its places in document order: front() gives the first style of any
    // type, and a scan of the list gives the first of a wanted type.
    if (auto id = styles_.back().style_id()) by_id_[*id].push_back(styles_.size() - 1);
    index_.emplace(s, styles_.size() - 1);
  }
  // A fresh link carries the largest possible count in read_at, which marks it as unread until
  // chain_link fills it.
  links_.resize(styles_.size());
}

std::optional<Style> Styles::by_id(std::string_view id) const {
  auto it = by_id_.find(id);
  if (it == by_id_.end()) return std::nullopt;
  return styles_[it->second.front()];
}

std::optional<Style> Styles::by_id(std::string_view id, std::string_view type) const {
  auto it = by_id_.find(id);
  if (it == by_id_.end()) return std::nullopt;
  for (size_t i : it->second)
    if (types_[i] == type) return styles_[i];
  return std::nullopt;
}

std::optional<Style> Styles::by_name(std::string_view name, std::optional<std::string_view> type) const {
  std::string internal = internal_style_name(name);
  for (const Style& s : styles_) {
    auto raw = s.raw_name();
    // Both spellings are accepted: asking for "Heading 1" finds a style stored as "heading 1" or
    // as "Heading 1".
    if (!raw || (*raw != internal && *raw != name)) continue;
    if (type && s.type() != *type) continue;
    return s;
  }
  return std::nullopt;
}

std::optional<Style> Styles::default_style(std::string_view type) const {
  auto cached = defaults_.find(type);
  if (cached == defaults_.end()) {
    DefaultResult r;
    try {
      // The type is tested first, so an unreadable w:default on a style of another type does not
      // disturb this lookup. The loop runs to the end because a later default replaces an earlier
      // one.
      for (size_t i = 0; i < styles_.size(); ++i)
        if (types_[i] == type && styles_[i].is_default()) r.index = i;
    } catch (const ValueError& e) {
      r.error = e.what();
    }
    cached = defaults_.emplace(std::string(type), r).first;
  }
  // A failed scan is stored as its message and thrown anew on each call, so repeated lookups fail
  // alike without scanning again.
  if (cached->second.error) throw ValueError(*cached->second.error);
  if (!cached->second.index) return std::nullopt;
  return styles_[*cached->second.index];
}

std::optional<Style> Styles::paragraph_style(const std::optional<std::string>& style_id) const {
  if (style_id && !style_id->empty())
    if (auto s = by_id(*style_id, "paragraph")) return s;
  return default_paragraph_style();
}

std::optional<Style> Styles::base_style(const Style& s) const {
  auto id = s.based_on_id();
  if (!id) return std::nullopt;
  return by_id(*id);
}

// A link holds only while the edit count equals the one it was read at; after an edit, the next
// use reads the id and base again. A base id that by_id_ does not know leaves Base::None, so the
// walk ends there just as at a style without a base.
const Styles::ChainLink& Styles::chain_link(std::size_t i) const {
  ChainLink& link = links_[i];
  const std::uint64_t now = edit_count();
  if (link.read_at == now) return link;
  link.id = styles_[i].style_id();
  link.base = ChainLink::Base::None;
  try {
    if (auto base_id = styles_[i].based_on_id()) {
      auto it = by_id_.find(*base_id);
      if (it != by_id_.end()) {
        link.base = ChainLink::Base::Found;
        link.base_index = it->second.front();
      }
    }
  } catch (const ValueError&) {
    link.base = ChainLink::Base::Unreadable;  // read again when the walk gets there, to throw as it should
  }
  link.read_at = now;
  return link;
}

void Styles::walk_chain(const Style& s, const std::function<bool(const Style&)>& visit) const {
  auto start = index_.find(s.element());
  if (start == index_.end()) return walk_chain_outside(s, visit);
  // The same walk over the styles' places, their ids and bases read once until something is edited:
  // chains are walked once per paragraph and property.
  std::size_t seen[MAX_STYLE_CHAIN];
  std::size_t count = 0;
  std::size_t cur = start->second;
  for (;;) {
    {
      const ChainLink& link = chain_link(cur);
      // A style counts as visited by its place or by its id, so a second style with the same id
      // also ends the walk. If A is based on B and B on A, the walk visits A and B and then
      // returns without an error.
      for (std::size_t k = 0; k < count; ++k)
        if (seen[k] == cur || (link.id && links_[seen[k]].id == link.id)) return;
    }
    // Comes after the repeat check, so a cycle ends quietly while a chain of 101 distinct styles
    // throws at the last one, after 100 visits. It also keeps the write to seen below within the
    // array.
    if (count >= MAX_STYLE_CHAIN)
      throw ValueError("style chain longer than " + std::to_string(MAX_STYLE_CHAIN) + " styles");
    seen[count++] = cur;
    // The visit comes before the base is examined, so a visitor that stops here never meets the
    // error of an unreadable w:basedOn on this style.
    if (!visit(styles_[cur])) return;
    const ChainLink& link = chain_link(cur);                                   // read again if visit edited
    if (link.base == ChainLink::Base::Unreadable) styles_[cur].based_on_id();  // throws
    if (link.base != ChainLink::Base::Found) return;
    cur = link.base_index;
  }
}

// A style that is not one of these (another part's, or added since): walked by reading each step.
void Styles::walk_chain_outside(const Style& s, const std::function<bool(const Style&)>& visit) const {
  std::unordered_set<const xmlNode*> seen;
  std::unordered_set<std::string> seen_ids;
  // Only the starting style can be a stranger: base_style looks up ids among this object's styles,
  // so from the second step on the walk is in styles_.
  std::optional<Style> cur = s;
  while (cur) {
    auto id = cur->style_id();
    if (seen.count(cur->element()) || (id && seen_ids.count(*id))) return;
    // Chains are walked once per paragraph and property: a styles part of thousands of styles each based
    // on the one before would make reading a document quadratic.
    if (seen.size() >= MAX_STYLE_CHAIN)
      throw ValueError("style chain longer than " + std::to_string(MAX_STYLE_CHAIN) + " styles");
    seen.insert(cur->element());
    if (id) seen_ids.insert(*id);
    if (!visit(*cur)) return;
    cur = base_style(*cur);
  }
}

std::vector<Style> Styles::chain(const Style& s) const {
  std::vector<Style> out;
  walk_chain(s, [&](const Style& st) {
    out.push_back(st);
    return true;
  });
  return out;
}

ParagraphProperties Styles::default_paragraph_properties() const {
  return ParagraphProperties(xml::child_path(root_, {"w:docDefaults", "w:pPrDefault", "w:pPr"}));
}

RunProperties Styles::default_run_properties() const {
  return RunProperties(xml::child_path(root_, {"w:docDefaults", "w:rPrDefault", "w:rPr"}));
}

}  // namespace tess::ooxml
