// The parsers of the page-layout categories (margins, columns, paper size, page-number position) and of
// the block categories (tables, equations, reference list, captions). Each writes what it recognises into
// its groups and never removes a key or writes None.
#include <string>

#include "core/number.hpp"
#include "core/unicode.hpp"
#include "engine/comment_rules/parsers.hpp"
#include "engine/comment_rules/patterns.hpp"
#include "engine/reader/profile.hpp"

namespace tess::engine::comment_rules {

using reader::match_paper_size;

using core::Value;

namespace {

// A set, non-zero number of a group, else the fallback.
double number_or(const RuleGroup& group, const std::string& key, double fallback) {
  // Zero is treated like an unset value, which keeps a size or spacing of 0 out of the products
  // built from it.
  const Value* v = group.get(key);
  if (v && v->is_number() && core::py_truth(*v)) return v->to_double();
  return fallback;
}

}  // namespace

// --- Page layout
// -----------------------------------------------------------------------------------------------

bool parse_margins(std::string_view text, RuleGroup& page) {
  // The result tells the caller whether a rule was taken. parse_comments drops the scratch record
  // of a comment in which no part returned true, so a write must always be matched by a true
  // result.
  bool wrote = false;
  for (const core::Match& m : rx(MARGIN_SIDE_RE).finditer(text)) {
    // The side is lowercased because it becomes part of the key: "Left" gives margin_left_in. A
    // side named twice keeps its last readable value.
    const std::string side = core::py_lower(m.group_or(1));
    // A side whose number or unit does not convert is skipped and does not count as written, so
    // the all-sides pattern may still be tried.
    if (auto v = to_inches(read_number_strict(m.group(2)), m.group(3))) {
      page.set("margin_" + side + "_in", *v);
      wrote = true;
    }
  }
  // Named sides win: an all-sides statement beside them is not read.
  if (wrote) return true;
  std::optional<core::Match> m = rx(MARGIN_ALL_RE).search(text);
  if (!m) return false;
  std::optional<double> v = to_inches(read_number_strict(m->group(1)), m->group(2));
  if (!v) return false;
  for (const char* key : {"margin_top_in", "margin_bottom_in", "margin_left_in", "margin_right_in"})
    page.set(key, *v);
  return true;
}

bool parse_columns(std::string_view text, RuleGroup& structural) {
  // Two columns are tested first, so a text that matches both patterns gives 2.
  if (rx(COL_TWO_RE).contains_match(text)) {
    structural.set("columns", 2);
    return true;
  }
  if (rx(COL_ONE_RE).contains_match(text)) {
    structural.set("columns", 1);
    return true;
  }
  return false;
}

bool parse_paper(std::string_view text, RuleGroup& structural) {
  // A name found by the pattern but missing from the alias table does not end the search; the
  // dimensions below are still tried.
  if (std::optional<core::Match> m = rx(PAPER_NAME_RE).search(text)) {
    const std::string name = core::py_lower(m->group_or(1));
    for (const auto& [alias, paper] : PAPER_ALIASES) {
      if (alias == name) {
        structural.set("paper_size", std::string(paper));
        return true;
      }
    }
  }
  std::optional<core::Match> m = rx(PAPER_DIM_RE).search(text);
  if (!m) return false;
  // Both numbers are converted with the one unit captured in group 3.
  std::optional<double> width = to_inches(read_number_strict(m->group(1)), m->group(3));
  std::optional<double> height = to_inches(read_number_strict(m->group(2)), m->group(3));
  if (!width || !height || *width == 0.0 || *height == 0.0) return false;
  // Only a size that matches a known paper is recorded, as its name; the measured width and height
  // themselves are not kept.
  std::optional<std::string> name = match_paper_size(*width, *height);
  if (!name) return false;
  structural.set("paper_size", *name);
  return true;
}

bool parse_page_number(std::string_view text, RuleGroup& page) {
  if (!rx(PAGE_NUM_RE).contains_match(text)) return false;
  const std::string lower = core::py_lower(text);
  const bool in_header = lower.find("header") != std::string::npos;
  const bool in_footer = lower.find("footer") != std::string::npos;
  const std::optional<std::string> align = find_alignment(text);
  // The header is tested before the footer, so it wins when both are mentioned. Without an
  // alignment it means top-right. A left-aligned header has no value here and falls through to the
  // footer test.
  if (in_header && (!align || *align == "right" || *align == "center")) {
    page.set("page_number_position", align && *align == "center" ? "top-center" : "top-right");
    return true;
  }
  // Unlike the header, the footer needs a stated alignment. Anything other than right, left
  // included, becomes bottom-center.
  if (in_footer && align) {
    page.set("page_number_position", *align == "right" ? "bottom-right" : "bottom-center");
    return true;
  }
  return false;
}

// --- Blocks
// ------------------------------------------------------------------------------------------------------

bool parse_table_rules(std::string_view text, RuleGroup& table, RuleGroup& structural,
                       const RuleGroup& page) {
  // The three checks below are independent, so one text may set the line style, the gap and the
  // cell spacing together.
  bool wrote = false;
  if (rx(THREE_LINE_RE).contains_match(text)) {
    structural.set("table_lines", "three_line");
    wrote = true;
  }
  // A gap in points takes precedence: once this pattern matches, a gap given in lines is not
  // looked at.
  if (std::optional<core::Match> m = rx(GAP_PT_RE).search(text)) {
    table.set("table_gap_pt", core::round_half_even(read_number_strict(m->group(1)), 1));
    wrote = true;
  } else if (std::optional<core::Match> lm = rx(GAP_LINES_RE).search(text)) {
    std::optional<int> lines = num(lm->group(1));
    // A count that is unreadable or zero leaves the gap unset instead of writing 0.
    if (lines && *lines != 0) {
      // A blank line is one line of body text, as the body is known so far.
      const double size = number_or(page, "font_size_pt", 12.0);
      const double spacing = number_or(page, "line_spacing", 2.0);
      // With the defaults one blank line is 12 * 2.0 = 24 pt; with a 10 pt body at 1.5, two lines
      // give 30 pt. The result is stored as points, so a body size stated in a later part does not
      // rescale it.
      table.set("table_gap_pt", core::round_half_even(size * spacing * *lines, 1));
      wrote = true;
    }
  }
  // Either phrase, no indent or no spacing, sets both cell distances to zero, but only in a text
  // that also speaks of table cells.
  if (rx(TABLE_CELL_RE).contains_match(text) &&
      (rx(NO_INDENT_RE).contains_match(text) || rx(NO_SPACING_RE).contains_match(text))) {
    table.set("table_space_before_pt", 0.0);
    table.set("table_space_after_pt", 0.0);
    wrote = true;
  }
  return wrote;
}

std::string scrub_space_phrases(std::string_view text) {
  std::string out(text);
  // Each match is replaced by a space, not removed outright, so the words on either side do not
  // run together. Every pattern works on the output of the one before it.
  for (std::string_view phrase : SPACE_PHRASES) out = rx(phrase).sub(" ", out);
  return out;
}

bool parse_equation_rules(std::string_view text, RuleGroup& equation) {
  bool wrote = false;
  // Setting the key and the flag in one place keeps the return value in step with what was
  // written.
  auto write = [&](const char* key, Value v) {
    equation.set(key, std::move(v));
    wrote = true;
  };
  // The negative wording is tested first, so a text that also matches the numbering word and the
  // right-hand hint still gives "none".
  if (rx(NOT_NUMBERED_RE).contains_match(text) || rx(EQ_NO_NUMBER_RE).contains_match(text)) {
    write("equation_number_position", "none");
  } else if (rx(EQ_NUM_WORD_RE).contains_match(text) && rx(EQ_RIGHT_HINT_RE).contains_match(text)) {
    write("equation_number_position", "right");
  }
  // A right-alignment phrase in an equation rule speaks of the number, not of the equation.
  if (auto a = find_alignment(text); a && (*a == "center" || *a == "left")) write("equation_alignment", *a);
  // Spacing phrases are taken out first so that a distance such as the space before an equation is
  // not read as its type size.
  if (auto s = find_size(scrub_space_phrases(text))) write("equation_size_pt", *s);
  if (auto f = find_font(text)) write("equation_font_family", *f);
  if (auto ls = find_line_spacing(text)) write("equation_line_spacing", *ls);
  // Records whether an explicit distance was found on either side, which decides if the general
  // no-space wording below may apply.
  bool spacing = false;
  if (auto sb = find_space_pt(text, rx(SP_BEFORE_RE))) {
    write("equation_space_before_pt", *sb);
    spacing = true;
  }
  if (auto sa = find_space_pt(text, rx(SP_AFTER_RE))) {
    write("equation_space_after_pt", *sa);
    spacing = true;
  }
  // An explicit distance outranks the general phrase. If only the space before is given, the space
  // after stays unset and is not forced to zero.
  if (!spacing && rx(EQ_NO_SPACE_RE).contains_match(text)) {
    write("equation_space_before_pt", 0.0);
    write("equation_space_after_pt", 0.0);
  }
  return wrote;
}

bool parse_reference(std::string_view text, RuleGroup& reference) {
  bool wrote = false;
  auto write = [&](const char* key, Value v) {
    reference.set(key, std::move(v));
    wrote = true;
  };
  // The styles exclude one another and the first match wins, so a text that names both APA and
  // IEEE is recorded as "apa".
  if (rx(APA_RE).contains_match(text)) {
    write("reference_style", "apa");
  } else if (rx(MLA_RE).contains_match(text)) {
    write("reference_style", "mla");
  } else if (rx(IEEE_RE).contains_match(text)) {
    write("reference_style", "ieee");
  }
  if (std::optional<core::Match> m = rx(HANGING_RE).search(text)) {
    // An indent that cannot be converted to inches writes nothing, and the remaining rules of the
    // text are still read.
    if (auto v = to_inches(read_number_strict(m->group(1)), m->group(2)))
      write("reference_hanging_indent_in", *v);
  }
  // The negative form comes first, since a text saying the list is not numbered may also match the
  // plain numbered pattern.
  if (rx(NOT_NUMBERED_RE).contains_match(text)) {
    write("reference_numbered", false);
  } else if (rx(NUMBERED_RE).contains_match(text)) {
    write("reference_numbered", true);
  }
  // Only font, size and line spacing are taken from the general attributes; others, such as bold
  // or alignment, are ignored for the reference list.
  const RuleGroup attrs = parse_attrs(text);
  if (const Value* v = attrs.get("font_family")) write("reference_font_family", *v);
  if (const Value* v = attrs.get("size_pt")) write("reference_size_pt", *v);
  if (const Value* v = attrs.get("line_spacing")) write("reference_line_spacing", *v);
  // Only true is ever written. A text that does not mention a new page leaves the key absent,
  // which differs from a stated false.
  if (rx(NEW_PAGE_RE).contains_match(text)) write("reference_new_page", true);
  return wrote;
}

bool parse_caption(std::string_view text, RuleGroup& caption, std::string_view which) {
  bool wrote = false;
  auto write = [&](const std::string& key, Value v) {
    caption.set(key, std::move(v));
    wrote = true;
  };
  // These attributes share their keys between table and figure captions, so whichever caption rule
  // is applied last sets them for both.
  const RuleGroup attrs = parse_attrs(text);
  // One size, spacing and line-spacing set serves table and figure captions alike.
  static constexpr std::pair<const char*, const char*> ROWS[] = {
      {"size_pt", "caption_font_size_pt"},
      {"line_spacing", "caption_line_spacing"},
      {"space_before_pt", "caption_space_before_pt"},
      {"space_after_pt", "caption_space_after_pt"}};
  for (const auto& [attr, key] : ROWS)
    if (const Value* v = attrs.get(attr)) write(key, *v);
  // The position is kept apart for each kind: "table" gives caption_position_table and "figure"
  // gives caption_position_figure, so one can be above and the other below.
  const std::string key = "caption_position_" + std::string(which);
  // If both words match, above wins; if neither does, the position stays unset.
  if (rx(ABOVE_RE).contains_match(text)) {
    write(key, "top");
  } else if (rx(BELOW_RE).contains_match(text)) {
    write(key, "bottom");
  }
  return wrote;
}

}  // namespace tess::engine::comment_rules
