#pragma once
// The headers and footers every section of a document shows, resolved in one forward pass over its sections:
// a section without its own reference of a type shows the part of the nearest earlier section that has one.
// Asking a single Section rescans the body each time; a walk over all sections goes through this table, so
// that reading a document of many sections stays linear.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "ooxml/wml/document.hpp"

namespace tess::ooxml {

class SectionHeaderFooters {
 public:
  // One pass over the document's sections and their references. Creates nothing.
  explicit SectionHeaderFooters(const Document& doc);

  std::size_t size() const { return sections_.size(); }
  const std::vector<Section>& sections() const { return sections_; }
  Section& section(std::size_t i) { return sections_.at(i); }

  // The part section i shows for that type, as Section::header and Section::footer give it: none when no
  // section up to i defines the type; KeyError when the reference in force names no part.
  HeaderFooter shown(std::size_t i, bool header, HeaderFooterType t) const;
  HeaderFooter header(std::size_t i, HeaderFooterType t = HeaderFooterType::Default) const {
    return shown(i, true, t);
  }
  HeaderFooter footer(std::size_t i, HeaderFooterType t = HeaderFooterType::Default) const {
    return shown(i, false, t);
  }

  // For writing, as Section::get_or_add_header: the part shown, else a new part from the default template
  // referenced from the first section, which every section without a definition of that type then shows.
  HeaderFooter get_or_add(std::size_t i, bool header, HeaderFooterType t);
  // A new part from the default template referenced from section i itself, which that section and the
  // sections after it without a reference of their own of the type then show.
  HeaderFooter add_own(std::size_t i, bool header, HeaderFooterType t);

 private:
  struct Slot {
    Part* part = nullptr;
    std::string dangling;  // the r:id in force when it names no part
    bool defined = false;  // some section up to this one has a reference of the type
  };
  static std::size_t slot_index(bool header, HeaderFooterType t);

  std::vector<Section> sections_;
  std::vector<std::array<Slot, 6>> slots_;
};

}  // namespace tess::ooxml
