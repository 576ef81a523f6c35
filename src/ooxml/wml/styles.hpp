#pragma once
// The styles part (w:styles): styles in document order, lookups by id and by name, the default style of a
// type, base-style chains that always end (a visited set), and the document defaults.
#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ooxml/wml/properties.hpp"

namespace tess::ooxml {

class Style {
 public:
  explicit Style(xmlNode* style) : el_(style) {}
  xmlNode* element() const { return el_; }
  bool operator==(const Style& o) const { return el_ == o.el_; }

  std::optional<std::string> style_id() const;  // @w:styleId
  // @w:type as written ("paragraph", "character", "table", "numbering"); nullopt when absent.
  std::optional<std::string> type() const;
  // @w:default, strict on/off (absent is false).
  bool is_default() const;
  // w:name/@w:val as written.
  std::optional<std::string> raw_name() const;
  // The name as Word's interface shows it ("heading 1" -> "Heading 1", "caption" -> "Caption").
  std::optional<std::string> name() const;
  // w:basedOn/@w:val; a w:basedOn without w:val throws ValueError.
  std::optional<std::string> based_on_id() const;
  ParagraphProperties paragraph_properties() const;  // own w:pPr
  RunProperties run_properties() const;              // own w:rPr
  xmlNode* table_properties() const;                 // own w:tblPr or null

 private:
  xmlNode* el_;
};

// Word's interface names for the built-in styles stored under lower-case names, and back.
std::string ui_style_name(std::string_view internal_name);
std::string internal_style_name(std::string_view ui_name);

// Real documents base styles a few levels deep; a longer chain is refused (see Styles::walk_chain).
inline constexpr std::size_t MAX_STYLE_CHAIN = 100;

class Styles {
 public:
  // root: the w:styles element (null gives no styles at all).
  explicit Styles(xmlNode* root);
  xmlNode* element() const { return root_; }

  const std::vector<Style>& all() const { return styles_; }  // direct w:style children, in order
  // The first style with that id, of any type / of that type.
  std::optional<Style> by_id(std::string_view id) const;
  std::optional<Style> by_id(std::string_view id, std::string_view type) const;
  // The first style whose interface name equals name (built-in names in either spelling), optionally of a
  // type.
  std::optional<Style> by_name(std::string_view name,
                               std::optional<std::string_view> type = std::nullopt) const;
  // The last style of that type with w:default on (an unreadable w:default throws ValueError).
  std::optional<Style> default_style(std::string_view type) const;
  std::optional<Style> default_paragraph_style() const { return default_style("paragraph"); }
  // A paragraph's style: the paragraph style with that id; an absent or empty id, an unknown one or one of
  // another type gives the default paragraph style.
  std::optional<Style> paragraph_style(const std::optional<std::string>& style_id) const;
  // The base style (any type) of s, or nullopt. Throws ValueError for a w:basedOn without w:val.
  std::optional<Style> base_style(const Style& s) const;

  // Walks s, its base style, that one's base, …, calling visit on each until it returns false. The walk ends
  // at a style without base or at a style already visited in this walk. A w:basedOn without w:val throws
  // when the walk reaches it, and so does a chain of more than MAX_STYLE_CHAIN styles.
  void walk_chain(const Style& s, const std::function<bool(const Style&)>& visit) const;
  // The whole chain at once (throws as walk_chain does, before returning anything).
  std::vector<Style> chain(const Style& s) const;

  // w:docDefaults/w:pPrDefault/w:pPr and w:docDefaults/w:rPrDefault/w:rPr.
  ParagraphProperties default_paragraph_properties() const;
  RunProperties default_run_properties() const;

 private:
  // Looked up by a view of the id, without building a string.
  struct IdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  template <class V>
  using ById = std::unordered_map<std::string, V, IdHash, std::equal_to<>>;

  // What a walk up a chain reads of one style: its id and its base, read again after any edit.
  struct ChainLink {
    enum class Base { None, Found, Unreadable };
    std::uint64_t read_at = std::numeric_limits<std::uint64_t>::max();  // the edit count then
    std::optional<std::string> id;
    Base base = Base::None;
    std::size_t base_index = 0;
  };
  const ChainLink& chain_link(std::size_t i) const;
  void walk_chain_outside(const Style& s, const std::function<bool(const Style&)>& visit) const;

  xmlNode* root_;
  std::vector<Style> styles_;
  std::vector<std::optional<std::string>> types_;     // per style, read once
  ById<std::vector<size_t>> by_id_;                   // every style with that id, in order
  std::unordered_map<const xmlNode*, size_t> index_;  // each style's place in styles_
  mutable std::vector<ChainLink> links_;              // per style
  // default_style results per type: the style's index (or none), or the error met while finding it.
  struct DefaultResult {
    std::optional<size_t> index;
    std::optional<std::string> error;
  };
  mutable ById<DefaultResult> defaults_;
};

}  // namespace tess::ooxml
