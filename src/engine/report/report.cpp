/*
 * Supplies the wording and the data shaping that the renderings share: label tables, value
 * formatting, conflict rows, line escaping, grouping and sorting. Dimension keys and origin tags
 * come in from the target profile and leave as English text, with an unknown key or tag passed
 * through as it is. Conflict rows come from two places, a comparison of the target with its chosen
 * specification and the list of source conflicts the target already carries. The functions keep no
 * state between calls, and the tables are constant.
 */
#include "engine/report/report.hpp"

#include <algorithm>
#include <optional>

#include "engine/report/report_order.hpp"
#include "engine/targets/specs.hpp"

namespace tess::engine::report {

using checker::align_label;
using checker::Finding;
using targets::get_spec;
using targets::PageLayout;
using targets::SourceConflict;
using targets::StyleSpec;
using targets::TargetProfile;

// Searched from the top by dim_label, with exact keys. The array size is also part of the
// declaration in report.hpp, so a new row means raising both numbers. If the size is larger than
// the number of rows, the rest are empty pairs, and an empty key would then match one of them.
const std::array<std::pair<std::string_view, std::string_view>, 53> DIM_LABEL = {{
    {"margin_top_in", "Top margin"},
    {"margin_bottom_in", "Bottom margin"},
    {"margin_left_in", "Left margin"},
    {"margin_right_in", "Right margin"},
    {"font_family", "Body font"},
    {"font_size_pt", "Body font size"},
    {"line_spacing", "Line spacing"},
    {"heading_levels", "Heading levels"},
    {"body_alignment", "Body alignment"},
    {"first_line_indent_in", "Body first-line indent"},
    {"header_distance_in", "Header distance from top"},
    {"space_before_pt", "Space before paragraph"},
    {"space_after_pt", "Space after paragraph"},
    {"abstract_space_before_pt", "Abstract space before"},
    {"abstract_space_after_pt", "Abstract space after"},
    {"title_page_space_before_pt", "Title page title space before"},
    {"title_page_space_after_pt", "Title page title space after"},
    {"caption_space_before_pt", "Caption space before"},
    {"caption_space_after_pt", "Caption space after"},
    {"table_space_before_pt", "Table cell space before"},
    {"table_space_after_pt", "Table cell space after"},
    {"toc_heading_space_before_pt", "Contents heading space before"},
    {"toc_heading_space_after_pt", "Contents heading space after"},
    {"toc_entry_space_before_pt", "Contents entry space before"},
    {"toc_entry_space_after_pt", "Contents entry space after"},
    {"columns", "Column layout"},
    {"paper_size", "Paper size"},
    {"page_number_position", "Page number position"},
    {"title_page_title_centered", "Title page - title centered"},
    {"title_page_title_bold", "Title page - title bold"},
    {"title_page_author_centered", "Title page - author lines centered"},
    {"abstract_first_line_indent_in", "Abstract first-line indent"},
    {"abstract_new_page", "Abstract on new page"},
    {"caption_font_size_pt", "Caption font size"},
    {"caption_line_spacing", "Caption line spacing"},
    {"caption_position_table", "Table caption position"},
    {"caption_position_figure", "Figure caption position"},
    {"table_lines", "Table rules (three-line)"},
    {"equation_alignment", "Equation alignment"},
    {"equation_number_position", "Equation numbering"},
    {"equation_size_pt", "Equation font size"},
    {"equation_space_before_pt", "Space before equations"},
    {"equation_space_after_pt", "Space after equations"},
    {"equation_line_spacing", "Equation line spacing"},
    {"equation_font_family", "Equation font"},
    {"heading_formats", "Heading formats"},
    {"running_head_required", "Running head required"},
    {"page_number_include_author_name", "Page number includes author name"},
    {"reference_style", "Reference format"},
    {"reference_hanging_indent_in", "Reference hanging indent"},
    {"reference_space_before_pt", "Reference entry space before"},
    {"reference_space_after_pt", "Reference entry space after"},
    {"reference_numbered", "Reference numbering"},
}};

// Each entry is several adjacent literals that the language joins, and only a comma ends an entry.
// A lost comma would merge two limitations into one and leave an empty string at the end, which
// the reports would list as an empty bullet. The Markdown report prints these texts without
// escaping, so they should stay free of line breaks.
const std::array<std::string_view, 9> KNOWN_LIMITATIONS = {
    "Paragraph structure: if the paper uses Shift+Enter for line breaks inside a paragraph (very common in "
    "student drafts), each break is turned into a real paragraph so headings and body text can be formatted "
    "separately. Not a single character of your text is added, removed or reordered \u2014 but the paragraph "
    "count will go up. Page breaks and column breaks are never touched.",
    "Heading levels 2\u20135 are only auto-detected when Word Heading styles are applied. If you formatted "
    "sub-headings with manual bold/larger font (no Heading style), the tool leaves them as-is and does not "
    "re-level them.",
    "In-text citation \u2194 reference-list correspondence is NOT verified. The tool checks reference "
    "formatting only, not whether every citation has a matching entry.",
    "Equations (Word's own equation objects) are checked and fixed for LAYOUT only \u2014 alignment, number "
    "position, font size, paragraph spacing and line spacing \u2014 and only when your template or "
    "questionnaire states a rule for them. The maths itself is never edited, the font of the maths is never "
    "substituted (that can make symbols render as empty boxes), and equations are never renumbered or given "
    "a "
    "number: adding the number would mean inserting text. Formulas pasted as pictures are not detected.",
    "Complex tables are handled conservatively. Merged / split cells are fine (the rules are drawn per row), "
    "but nested tables (a table inside a cell) and tables inside headers/footers/text boxes are NOT "
    "processed, "
    "and multi-level headers only get one rule under the first row.",
    "Cross-references (figures/tables/sections) are NOT processed.",
    "Reference alphabetical ordering is advisory only (shown as a hint); the tool does not reorder your "
    "entries, since that changes content.",
    "Footnotes and endnotes are NOT checked or changed: the font, size, line spacing and paragraph spacing "
    "of "
    "footnote/endnote text are left exactly as they are \u2014 only the body text around the reference mark "
    "is formatted. If your school specifies how footnotes should look, verify them manually.",
    "Table of contents: only the 'Contents' heading paragraph can be adjusted. The TOC entries themselves "
    "are "
    "generated by Word from the TOC 1-9 styles, so changing them directly would be undone the next time Word "
    "updates the field \u2014 update those styles in Word instead.",
};

const std::string_view RUNNING_HEAD_LIMITATION =
    "Running head / page number: the short title written into the header is derived from your own paper "
    "title (APA Professional) or your own name line (MLA) and is cut at a word boundary to stay within the "
    "character limit. It is the ONLY text this tool ever adds, it goes into the header only, and your body "
    "text is never touched. If your document already has header text, it is never overwritten \u2014 you get "
    "a note instead.";

namespace {

// Keys whose values fmt_val prints with an inch mark. A key that is in neither this list nor the
// next, and has no case of its own there, is printed without a unit.
constexpr std::array<std::string_view, 7> INCH_KEYS = {"margin_top_in",
                                                       "margin_bottom_in",
                                                       "margin_left_in",
                                                       "margin_right_in",
                                                       "reference_hanging_indent_in",
                                                       "first_line_indent_in",
                                                       "header_distance_in"};

// Paragraph spacing keys that fmt_val prints with "pt"; the body font size has its own case there.
constexpr std::array<std::string_view, 16> POINT_SPACING_KEYS = {"space_before_pt",
                                                                 "space_after_pt",
                                                                 "reference_space_before_pt",
                                                                 "reference_space_after_pt",
                                                                 "abstract_space_before_pt",
                                                                 "abstract_space_after_pt",
                                                                 "caption_space_before_pt",
                                                                 "caption_space_after_pt",
                                                                 "table_space_before_pt",
                                                                 "table_space_after_pt",
                                                                 "toc_heading_space_before_pt",
                                                                 "toc_heading_space_after_pt",
                                                                 "toc_entry_space_before_pt",
                                                                 "toc_entry_space_after_pt",
                                                                 "title_page_space_before_pt",
                                                                 "title_page_space_after_pt"};

// The size is a template parameter so that one helper serves key arrays of different lengths. The
// match is on the whole key.
template <std::size_t N>
bool in(const std::array<std::string_view, N>& keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

using core::opt_value;

// Maps a page key to the field of the specification that holds it, wrapped as a Value so that it
// can be compared with the target's. A key without a line here yields a default Value, so a key
// added to PAGE_KEYS needs a line here as well to bring its specification value into the
// comparison.
core::Value page_layout_value(const PageLayout& p, std::string_view key) {
  if (key == "margin_top_in") return opt_value(p.margin_top_in);
  if (key == "margin_bottom_in") return opt_value(p.margin_bottom_in);
  if (key == "margin_left_in") return opt_value(p.margin_left_in);
  if (key == "margin_right_in") return opt_value(p.margin_right_in);
  if (key == "font_family") return opt_value(p.font_family);
  if (key == "font_size_pt") return opt_value(p.font_size_pt);
  if (key == "line_spacing") return opt_value(p.line_spacing);
  if (key == "body_alignment") return opt_value(p.body_alignment);
  if (key == "first_line_indent_in") return opt_value(p.first_line_indent_in);
  if (key == "space_before_pt") return opt_value(p.space_before_pt);
  if (key == "space_after_pt") return opt_value(p.space_after_pt);
  if (key == "header_distance_in") return opt_value(p.header_distance_in);
  return {};
}

// The (target value, specification value) pair of a dimension that a specification can set, or unset for a
// dimension outside the compared ones.
std::optional<std::pair<core::Value, core::Value>> compared_values(const TargetProfile& target,
                                                                   const StyleSpec& spec,
                                                                   std::string_view key) {
  if (in(TargetProfile::PAGE_KEYS, key)) {
    // The target keeps page values in a map by key, while the specification has named fields. A
    // key the map lacks is passed on as a default Value.
    const core::Value* tv = target.page.get(std::string(key));
    return std::make_pair(tv ? *tv : core::Value(), page_layout_value(spec.page, key));
  }
  if (key == "heading_levels")
    return std::make_pair(opt_value(target.heading_levels), core::Value(spec.heading_levels));
  if (key == "reference_style")
    return std::make_pair(opt_value(target.reference_style), core::Value(spec.reference.style_key));
  if (key == "reference_hanging_indent_in")
    return std::make_pair(opt_value(target.reference_hanging_indent_in),
                          opt_value(spec.reference.hanging_indent_in));
  if (key == "reference_numbered")
    return std::make_pair(opt_value(target.reference_numbered), opt_value(spec.reference.numbered));
  // Unset means the dimension is not compared at all, which differs from a pair in which one side
  // has no value. The caller skips both.
  return std::nullopt;
}

}  // namespace

std::string dim_label(std::string_view key) {
  // A linear search that stops at the first match. An unknown key comes back unchanged, so a new
  // dimension still shows up in the report, under its raw key.
  for (const auto& [k, label] : DIM_LABEL)
    if (k == key) return std::string(label);
  return std::string(key);
}

std::string source_label(std::string_view origin) {
  // Several tags may share one label, so a label cannot be turned back into its tag. Code that
  // needs the tag, such as the "spec" test in collect_conflicts, has to read it before this call.
  for (const auto& [k, label] : ORIGIN_LABEL)
    if (k == origin) return std::string(label);
  return std::string(origin);
}

std::string fmt_val(std::string_view key, const core::Value& v) {
  // Tested before the units, so that a missing value reads as a bare dash and not as a dash with
  // "pt" or an inch mark behind it.
  if (v.is_none()) return "\u2014";
  if (in(INCH_KEYS, key)) return core::py_str(v) + "\"";
  if (key == "font_size_pt") return core::py_str(v) + "pt";
  if (key == "line_spacing") return core::py_str(v) + "x";
  if (in(POINT_SPACING_KEYS, key)) return core::py_str(v) + "pt";
  // Alignment is stored as a word, which align_label turns into the report's wording.
  if (key == "body_alignment") return align_label(core::py_str(v));
  // The value is read by its truth, so a false one gives "Author-Year". A missing value never gets
  // this far and is not mistaken for false.
  if (key == "reference_numbered") return core::py_truth(v) ? "Numbered" : "Author-Year";
  return core::py_str(v);
}

// Collects the distinct tags, sorts them and only then turns them into labels, so the order
// follows the tags and not the displayed text. The origins "user", "school" and "user" give the
// tags "school" and "user", and the result is "School Template + Questionnaire".
std::string friendly_source(const TargetProfile& target) {
  std::vector<std::string> tags;
  for (const auto& [dim, origin] : target.resolution) {
    // A dimension without an origin names no source; if no dimension has one, the result is "Not
    // set".
    if (origin.empty()) continue;
    if (std::find(tags.begin(), tags.end(), origin) == tags.end()) tags.push_back(origin);
  }
  if (tags.empty()) return "Not set";
  // UTF-8 byte order is code-point order.
  std::sort(tags.begin(), tags.end());
  std::string out;
  for (const auto& tag : tags) {
    if (!out.empty()) out += " + ";
    out += source_label(tag);
  }
  return out;
}

// Builds the rows in two passes, specification against target first and recorded source conflicts
// after. Both passes write finished text into the rows, so the renderings need neither keys nor
// units.
std::vector<ConflictRow> collect_conflicts(const TargetProfile& target) {
  std::vector<ConflictRow> rows;
  // The optional is tested before it is read. "Other" stands for no built-in specification, so
  // get_spec is not called for it.
  const bool baseline = target.spec_key && !target.spec_key->empty() && *target.spec_key != "Other";
  if (baseline) {
    const StyleSpec& spec = get_spec(*target.spec_key);
    for (const auto& [key, origin] : target.resolution) {
      // A value that came from the specification itself cannot differ from it by a choice of
      // another source, so it is passed over.
      if (origin == "spec") continue;
      const auto values = compared_values(target, spec, key);
      if (!values) continue;
      const auto& [tv, sv] = *values;
      // A row needs a value on both sides and a difference between them; a side that states
      // nothing is no conflict.
      if (tv.is_none() || sv.is_none() || tv == sv) continue;
      // With 1.0 in the specification and 1.25 from the origin "user" for margin_top_in, the row
      // is "Top margin", "General Spec 1.0"" and "Questionnaire 1.25"".
      rows.push_back({dim_label(key), "General Spec " + fmt_val(key, sv),
                      source_label(origin) + " " + fmt_val(key, tv)});
    }
  }
  // This pass also runs without a baseline specification, since explicit sources can disagree with
  // each other on their own.
  for (const SourceConflict& c : target.conflicts) {
    std::string chain;
    for (const auto& [origin, value] : c.entries) {
      // The arrow goes between entries and not before the first. The entries "school" with 12 and
      // "user" with 11 for font_size_pt give "School Template 12pt → Questionnaire 11pt".
      if (!chain.empty()) chain += " \u2192 ";
      chain += source_label(origin) + " " + fmt_val(c.dim, value);
    }
    rows.push_back({dim_label(c.dim), "Source conflict", std::move(chain)});
  }
  return rows;
}

// Works on bytes and copies what it does not recognise, so invalid UTF-8 passes through and is
// left to the renderings to replace. The text must be escaped once only: a second pass would find
// the pipe of an escaped pair again and put another backslash before it.
std::string escape_report_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '|') {
      out += "\\|";
    } else if (c == '\r') {
      // A carriage return and the line feed after it count as one break, so "a\r\nb" becomes "a b"
      // with a single space. Two line feeds in a row are two breaks and give two spaces.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += ' ';
    } else if (c == '\n' || c == '\v' || c == '\f') {
      // The substr calls below stay in bounds because i is less than the size, and near the end
      // they return a shorter piece that matches nothing.
      out += ' ';
    } else if (text.substr(i, 3) == "\u2028" || text.substr(i, 3) == "\u2029") {
      out += ' ';
      // These separators take three bytes in UTF-8. The loop adds one itself, so two more are
      // skipped here, and one more for the two-byte U+0085 below. Without that, the trailing bytes
      // would be copied as broken UTF-8.
      i += 2;
    } else if (text.substr(i, 2) == "\u0085") {
      out += ' ';
      i += 1;
    } else {
      out += c;
    }
  }
  return out;
}

// Groups stand in the order in which their source first appears, and dimensions keep their order
// within a group. The pairs (A, X), (B, Y), (C, X) give X with A and C, then Y with B. A vector
// with a search is used because a sorted map would lose that order.
std::vector<std::pair<std::string, std::vector<std::string>>> group_resolution(
    const std::vector<std::pair<std::string, std::string>>& resolution) {
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  for (const auto& entry : resolution) {
    const std::string& dim = entry.first;
    const std::string& source = entry.second;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == source; });
    if (it == groups.end()) {
      groups.emplace_back(source, std::vector<std::string>{});
      // Adding a group may move the vector's storage and makes the old end iterator invalid, so
      // the iterator is taken again before it is used.
      it = std::prev(groups.end());
    }
    it->second.push_back(dim);
  }
  return groups;
}

// Returns pointers into the caller's vector, not copies. That vector must outlive the result and
// must not grow or shrink while the result is in use, so a temporary must not be passed when the
// result is kept.
std::vector<const Finding*> sorted_by_severity(const std::vector<Finding>& findings) {
  // Worst first: fail, warn, info, pass, then any other word.
  const auto rank = [](const Finding* f) {
    const std::optional<int> r = f->severity.rank();
    // A higher rank gives a smaller sort key: 3 becomes 0 and 0 becomes 3. A severity word without
    // a rank gets 9 and so lands at the end.
    return r ? 3 - *r : 9;
  };
  std::vector<const Finding*> out;
  out.reserve(findings.size());
  for (const auto& f : findings) out.push_back(&f);
  // The sort is stable, so findings of equal severity keep the order of the check: warn a, fail b,
  // warn c becomes b, a, c.
  std::stable_sort(out.begin(), out.end(),
                   [&](const Finding* a, const Finding* b) { return rank(a) < rank(b); });
  return out;
}

}  // namespace tess::engine::report
