/*
 * Keeps a table with one row of six slots per section and answers header and footer lookups from
 * it. The constructor carries one row forward, overwriting a slot where a section has its own
 * reference, and stores a copy for each section. The adding methods change the document through a
 * Section and then patch the slots the new reference governs, so later lookups agree with it.
 */
#include "ooxml/wml/section_headers.hpp"

#include "ooxml/package/package.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/value_error.hpp"

namespace tess::ooxml {

namespace {

constexpr std::array<HeaderFooterType, 3> TYPES = {HeaderFooterType::Default, HeaderFooterType::First,
                                                   HeaderFooterType::Even};

}  // namespace

// Headers take slots 0 to 2 and footers 3 to 5, so the even footer is 3 + 2 = 5.
std::size_t SectionHeaderFooters::slot_index(bool header, HeaderFooterType t) {
  std::size_t type = 0;
  if (t == HeaderFooterType::First) type = 1;
  if (t == HeaderFooterType::Even) type = 2;
  return (header ? 0 : 3) + type;
}

SectionHeaderFooters::SectionHeaderFooters(const Document& doc) : sections_(doc.sections()) {
  slots_.resize(sections_.size());
  std::array<Slot, 6> carried{};
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const Section& sec = sections_[i];
    for (const bool header : {true, false})
      for (HeaderFooterType t : TYPES) {
        const std::optional<std::string> rid = header ? sec.header_reference(t) : sec.footer_reference(t);
        if (!rid) continue;
        Slot& slot = carried[slot_index(header, t)];
        slot.defined = true;
        slot.part = doc.part().related(*rid);
        // Emptied when the reference resolves, since the slot may still carry an earlier section's
        // dangling id.
        slot.dangling = slot.part == nullptr ? *rid : std::string();
      }
    slots_[i] = carried;
  }
}

HeaderFooter SectionHeaderFooters::shown(std::size_t i, bool header, HeaderFooterType t) const {
  const Slot& slot = slots_.at(i)[slot_index(header, t)];
  if (slot.defined && slot.part == nullptr)
    throw KeyError("no " + std::string(header ? "header" : "footer") + " part for relationship '" +
                   slot.dangling + "'");
  return slot.part == nullptr ? HeaderFooter() : HeaderFooter(slot.part);
}

HeaderFooter SectionHeaderFooters::get_or_add(std::size_t i, bool header, HeaderFooterType t) {
  HeaderFooter part = shown(i, header, t);
  if (part.exists()) return part;
  // An undefined slot i means that no section from the first to i has this reference, so adding it
  // to the first replaces nothing. shown has already rejected a bad index, so front() exists.
  Section& first = sections_.front();
  part = header ? first.add_header(t) : first.add_footer(t);
  // The sections before the first definition of the type (a run from the start) now show the new part.
  const std::size_t k = slot_index(header, t);
  for (auto& row : slots_) {
    // If section 5 holds the first definition, rows 0 to 4 get the new part and row 5 ends the
    // loop.
    if (row[k].defined) break;
    row[k].defined = true;
    row[k].part = part.part();
  }
  return part;
}

HeaderFooter SectionHeaderFooters::add_own(std::size_t i, bool header, HeaderFooterType t) {
  Section& sec = sections_.at(i);
  HeaderFooter part = header ? sec.add_header(t) : sec.add_footer(t);
  const std::size_t k = slot_index(header, t);
  for (std::size_t j = i; j < sections_.size(); ++j) {
    // Asks the section itself, because a slot's defined flag is also set by inheritance. Section i
    // is exempt: it has just received the reference.
    if (j > i && (header ? sections_[j].header_reference(t) : sections_[j].footer_reference(t))) break;
    slots_[j][k] = Slot{part.part(), std::string(), true};
  }
  return part;
}

}  // namespace tess::ooxml
