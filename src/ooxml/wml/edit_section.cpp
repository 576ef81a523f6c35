/*
 * Reads and updates the margins, page size and column count of a section. A PageMargin value
 * selects both the w:pgMar attribute to write and the Section reader to compare with, so the two
 * switches must stay in step. Each update compares first and calls get_or_add only on a
 * difference, so a section that already fits gains no elements.
 */
#include "ooxml/wml/edit_section.hpp"

#include <string>

#include "ooxml/wml/values.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::ooxml {

namespace {

xml::QName w_attr(std::string_view local) {
  return xml::QName(xml::ns::W, local, "w");
}

}  // namespace

std::string_view page_margin_attr(PageMargin side) {
  switch (side) {
    case PageMargin::Top:
      return "top";
    case PageMargin::Bottom:
      return "bottom";
    case PageMargin::Left:
      return "left";
    case PageMargin::Right:
      return "right";
    case PageMargin::Header:
      return "header";
    case PageMargin::Footer:
      return "footer";
    case PageMargin::Gutter:
      break;
  }
  return "gutter";
}

std::optional<Length> page_margin(const Section& s, PageMargin side) {
  switch (side) {
    case PageMargin::Top:
      return s.top_margin();
    case PageMargin::Bottom:
      return s.bottom_margin();
    case PageMargin::Left:
      return s.left_margin();
    case PageMargin::Right:
      return s.right_margin();
    case PageMargin::Header:
      return s.header_distance();
    case PageMargin::Footer:
      return s.footer_distance();
    case PageMargin::Gutter:
      break;
  }
  return s.gutter();
}

bool update_page_margin(Section& s, PageMargin side, Length v) {
  // An unreadable present margin throws here, before anything is written.
  if (page_margin(s, side) == as_written_twips(v)) return false;
  xml::set_attr(s.get_or_add("w:pgMar"), w_attr(page_margin_attr(side)), std::to_string(v.to_twips()));
  return true;
}

bool update_page_size(Section& s, Length width, Length height) {
  // Both dimensions are written when either one differs.
  if (s.page_width() == as_written_twips(width) && s.page_height() == as_written_twips(height)) return false;
  xmlNode* pg = s.get_or_add("w:pgSz");
  xml::set_attr(pg, "w:w", std::to_string(width.to_twips()));
  xml::set_attr(pg, "w:h", std::to_string(height.to_twips()));
  // w:code names a printer paper size, which may not match the new dimensions.
  xml::remove_attr(pg, "w:code");
  return true;
}

std::int64_t column_count(const Section& s) {
  auto raw = s.columns_raw();
  if (!raw) return 1;
  // Text that is not a number counts as one column, but a number is returned as it stands, even 0.
  auto n = lenient_int(*raw);
  return n ? *n : 1;
}

bool update_column_count(Section& s, std::int64_t n) {
  std::int64_t want = n < 1 ? 1 : n;
  if (column_count(s) == want) return false;
  xmlNode* cols = s.get_or_add("w:cols");
  // One column is the default, so it is expressed by removing w:num. With w:num="0" and n = 1, the
  // count 0 differs from 1 and the attribute goes.
  if (want == 1)
    xml::remove_attr(cols, "w:num");
  else
    xml::set_attr(cols, "w:num", std::to_string(want));
  return true;
}

}  // namespace tess::ooxml
