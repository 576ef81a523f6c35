/*
 * Turns a document profile and its sample records into JSON, and finds the name of a paper size
 * from its two sides. DocumentProfile::to_json walks one table whose entries pair a key with a
 * small function; that function hands one member to the field_json overload for its type, which
 * calls a record's own to_json where there is one. ordered_json keeps insertion order, so the
 * output follows the table and, within a record, the order of the assignments. Reordering either
 * changes the printed form.
 */
#include "engine/reader/profile.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/json_optional.hpp"

namespace tess::engine::reader {

using nlohmann::ordered_json;

namespace {

// Writes a vector as a JSON array in the vector's order. Starting from array() matters for an
// empty vector: a default-made ordered_json is null, so without it an empty list would print as
// null instead of [].
template <class T>
ordered_json list(const std::vector<T>& items) {
  ordered_json out = ordered_json::array();
  for (const auto& item : items) {
    // Decided at compile time for the element type: records go through their own to_json, other
    // elements through the library's conversion. The items are const here, so a new record type
    // needs a to_json that is callable on a const object.
    if constexpr (requires { item.to_json(); })
      out.push_back(item.to_json());
    else
      out.push_back(item);
  }
  return out;
}

// A record that is either found whole or absent; absent prints as an empty object.
template <class T>
ordered_json record(const std::optional<T>& v) {
  return v ? v->to_json() : ordered_json::object();
}

// Copies a map with text keys into an object in the order the map yields its pairs. An empty map
// gives {} rather than null, for the same reason as in list.
template <class V>
ordered_json map_json(const core::OrderedMap<std::string, V>& m) {
  ordered_json out = ordered_json::object();
  for (const auto& [k, v] : m) {
    // A value that json_or_null accepts keeps its key even when it is unset and then shows null,
    // so a key without a result stays distinct from a key that is not in the map. Other types are
    // assigned directly.
    if constexpr (requires(const V& x) { core::json_or_null(x); })
      out[k] = core::json_or_null(v);
    else
      out[k] = v;
  }
  return out;
}

// The JSON form of one profile field: an unset value is null, an unset record an empty object.
ordered_json field_json(bool v) {
  return v;
}
// Bool and int have separate overloads so that a flag prints as true or false and a count as a
// number. A plain double would convert equally well to either, so a field of that type does not
// compile until it gets an overload of its own; an optional double takes the template below.
ordered_json field_json(int v) {
  return v;
}
ordered_json field_json(const std::string& v) {
  return v;
}
// Whether T has a to_json picks the branch at compile time. Giving a value type such a method
// therefore also changes how its unset state prints, from null to {}.
template <class T>
ordered_json field_json(const std::optional<T>& v) {
  if constexpr (requires { v->to_json(); })
    return record(v);
  else
    return core::json_or_null(v);
}
template <class T>
ordered_json field_json(const std::vector<T>& items) {
  return list(items);
}
template <class V>
ordered_json field_json(const core::OrderedMap<std::string, V>& m) {
  return map_json(m);
}
// JSON keys are text, so level 2 is written under "2". std::map yields the levels in numeric order
// and ordered_json keeps it, so a level 10 would still follow level 2, although "10" sorts before
// "2" as text.
ordered_json field_json(const std::map<int, HeadingFormatSample>& levels) {
  ordered_json out = ordered_json::object();
  for (const auto& [level, sample] : levels) out[std::to_string(level)] = sample.to_json();
  return out;
}

}  // namespace

// Each member passes through json_or_null, so the thirteen keys are present whatever was found.
// For bold, null means no value is set and false is a set value; code that reads the result must
// not treat the two alike.
ordered_json HeadingFormatSample::to_json() const {
  ordered_json j = ordered_json::object();
  j["alignment"] = core::json_or_null(alignment);
  j["bold"] = core::json_or_null(bold);
  j["italic"] = core::json_or_null(italic);
  j["indent"] = core::json_or_null(indent);
  j["indent_in"] = core::json_or_null(indent_in);
  j["font_family"] = core::json_or_null(font_family);
  j["size_pt"] = core::json_or_null(size_pt);
  j["number_prefix"] = core::json_or_null(number_prefix);
  j["uppercase"] = core::json_or_null(uppercase);
  j["page_break_before"] = core::json_or_null(page_break_before);
  j["space_before_pt"] = core::json_or_null(space_before_pt);
  j["space_after_pt"] = core::json_or_null(space_after_pt);
  j["line_spacing"] = core::json_or_null(line_spacing);
  return j;
}

// Only the anchor can be null; the other three are written as they are, so an empty text prints as
// "" and not as null.
ordered_json TemplateComment::to_json() const {
  ordered_json j = ordered_json::object();
  j["id"] = id;
  j["author"] = author;
  j["text"] = text;
  j["anchor"] = core::json_or_null(anchor);
  return j;
}

// The two distances may be null, each independently of the other, while the flags beside them are
// plain values and print in either case. A null distance therefore does not mean that its side has
// no entry.
ordered_json TableGapSample::to_json() const {
  ordered_json j = ordered_json::object();
  j["index"] = index;
  j["before_pt"] = core::json_or_null(before_pt);
  j["before_blank"] = before_blank;
  j["after_pt"] = core::json_or_null(after_pt);
  j["after_blank"] = after_blank;
  j["before_same_page"] = before_same_page;
  j["after_same_page"] = after_same_page;
  j["designed_page"] = designed_page;
  j["title_cover"] = title_cover;
  return j;
}

// Holds no optional member, so null does not occur here. three_line is copied as stored and not
// worked out from the has_ flags, nor is it compared with them.
ordered_json TableLineState::to_json() const {
  ordered_json j = ordered_json::object();
  j["index"] = index;
  j["rows"] = rows;
  j["cols"] = cols;
  j["has_top"] = has_top;
  j["has_bottom"] = has_bottom;
  j["has_header_line"] = has_header_line;
  j["has_vertical"] = has_vertical;
  j["has_inside_h"] = has_inside_h;
  j["three_line"] = three_line;
  return j;
}

// Mixes optional measurements, which can print null, with counts and flags that are set in any
// case. number_at_right and number_by_tab are written even when number_text is null, so read
// number_text first.
ordered_json EquationSample::to_json() const {
  ordered_json j = ordered_json::object();
  j["index"] = index;
  j["display"] = display;
  j["display_count"] = display_count;
  j["inline_count"] = inline_count;
  j["alignment"] = core::json_or_null(alignment);
  j["align_para"] = align_para;
  j["size_pt"] = core::json_or_null(size_pt);
  j["space_before_pt"] = core::json_or_null(space_before_pt);
  j["space_after_pt"] = core::json_or_null(space_after_pt);
  j["line_spacing"] = core::json_or_null(line_spacing);
  j["number_text"] = core::json_or_null(number_text);
  j["number_at_right"] = number_at_right;
  j["number_by_tab"] = number_by_tab;
  j["in_table"] = in_table;
  return j;
}

ordered_json BoilerplateHit::to_json() const {
  ordered_json j = ordered_json::object();
  j["where"] = where;
  j["index"] = index;
  j["text"] = text;
  return j;
}

ordered_json TextStyleNote::to_json() const {
  ordered_json j = ordered_json::object();
  j["para"] = para;
  j["text"] = text;
  return j;
}

ordered_json NumberedBodyHead::to_json() const {
  ordered_json j = ordered_json::object();
  j["level"] = level;
  j["text"] = text;
  return j;
}

// idx may be null, so a candidate cannot be assumed to point at a paragraph; words and has_quote
// are present regardless.
ordered_json BlockQuoteCandidate::to_json() const {
  ordered_json j = ordered_json::object();
  j["idx"] = core::json_or_null(idx);
  j["words"] = words;
  j["left_indent_in"] = core::json_or_null(left_indent_in);
  j["has_quote"] = has_quote;
  return j;
}

ordered_json IeeeCaptionLabel::to_json() const {
  ordered_json j = ordered_json::object();
  j["kind"] = kind;
  j["para"] = para;
  j["label"] = label;
  j["number"] = number;
  j["numeral"] = numeral;
  j["uppercase"] = uppercase;
  j["ends_with_period"] = ends_with_period;
  j["text"] = text;
  // The one key of these records that is left out when unset instead of printing null. Code that
  // reads the JSON has to test for its presence, since a missing key and a false one differ.
  if (caption_above_table) j["caption_above_table"] = *caption_above_table;
  return j;
}

ordered_json IeeeFigureRef::to_json() const {
  ordered_json j = ordered_json::object();
  j["para"] = para;
  j["number"] = number;
  j["text"] = text;
  return j;
}

ordered_json IeeeFootnoteInfo::to_json() const {
  ordered_json j = ordered_json::object();
  j["count"] = count;
  j["first_text"] = first_text;
  j["numbered"] = numbered;
  return j;
}

ordered_json IeeeAcknowledgment::to_json() const {
  ordered_json j = ordered_json::object();
  j["para"] = para;
  j["spelling"] = spelling;
  j["text"] = text;
  return j;
}

ordered_json IeeeCoi::to_json() const {
  ordered_json j = ordered_json::object();
  j["para"] = para;
  j["text"] = text;
  return j;
}

// name_bold has three states, true, false and null, and the key is present in all of them.
ordered_json IeeeBiography::to_json() const {
  ordered_json j = ordered_json::object();
  j["para"] = para;
  j["name_bold"] = core::json_or_null(name_bold);
  j["text"] = text;
  return j;
}

ordered_json IeeeIndexTerms::to_json() const {
  ordered_json j = ordered_json::object();
  j["para"] = para;
  j["text"] = text;
  j["in_abstract_block"] = in_abstract_block;
  j["is_last_in_abstract"] = is_last_in_abstract;
  return j;
}

ordered_json IeeeAbstractRef::to_json() const {
  ordered_json j = ordered_json::object();
  j["para"] = para;
  j["text"] = text;
  return j;
}

namespace {

// One field of the profile as its JSON form shows it.
struct ProfileField {
  // Views a string literal made by the macros' # operator, which lives as long as the program, so
  // the table needs no copy of it.
  std::string_view key;
  // A plain function pointer, which the macros' lambdas convert to because they capture nothing.
  // It is called without a null test, and the table's length is a fixed number: raising that
  // number without adding an entry leaves a slot with a null pointer, while adding an entry
  // without raising it does not compile.
  ordered_json (*write)(const DocumentProfile&);
};

// The member's name is also its key: PROFILE_FIELD(margins) gives the key "margins" and a function
// that returns field_json(p.margins). Renaming a member therefore renames the key in the output.
#define PROFILE_FIELD(name)                                            \
  ProfileField {                                                       \
#name, [](const DocumentProfile& p) { return field_json(p.name); } \
  }
// A field of a sampler's record, under its own name or under another.
#define PROFILE_FIELD_IN(record, name)                                        \
  ProfileField {                                                              \
#name, [](const DocumentProfile& p) { return field_json(p.record.name); } \
  }
// Takes the key apart from the member, since a bare "index" or "bold" would not show its record in
// the flat object. PROFILE_FIELD_OF(mla_title, index, mla_title_index) reads p.mla_title.index and
// writes it under "mla_title_index".
#define PROFILE_FIELD_OF(record, member, key)                                  \
  ProfileField {                                                               \
#key, [](const DocumentProfile& p) { return field_json(p.record.member); } \
  }

// Every field, a sampler's record as its fields: the keys and their order are those of the JSON form.
const std::array<ProfileField, 130> PROFILE_FIELDS{{
    PROFILE_FIELD(margins),
    PROFILE_FIELD(margins_inconsistent),
    PROFILE_FIELD(columns),
    PROFILE_FIELD(body_section_count),
    PROFILE_FIELD(paper_size),
    PROFILE_FIELD(paper_width_in),
    PROFILE_FIELD(paper_height_in),

    PROFILE_FIELD(font_family),
    PROFILE_FIELD(east_asian_font_family),
    PROFILE_FIELD(font_size_by_family),
    PROFILE_FIELD(font_size_pt),
    PROFILE_FIELD(line_spacing),
    PROFILE_FIELD(body_alignment),
    PROFILE_FIELD(first_line_indent_in),
    PROFILE_FIELD(space_after_pt),
    PROFILE_FIELD(space_before_pt),

    PROFILE_FIELD(table_paragraph_count),
    PROFILE_FIELD(table_space_before_pt),
    PROFILE_FIELD(table_space_after_pt),
    PROFILE_FIELD(table_gap_samples),
    PROFILE_FIELD(table_line_states),

    PROFILE_FIELD(equation_samples),

    PROFILE_FIELD_IN(toc, toc_detected),
    PROFILE_FIELD_IN(toc, toc_entry_count),
    PROFILE_FIELD_IN(toc, toc_heading_text),
    PROFILE_FIELD_IN(toc, toc_heading_space_before_pt),
    PROFILE_FIELD_IN(toc, toc_heading_space_after_pt),
    PROFILE_FIELD_IN(toc, toc_entry_space_before_pt),
    PROFILE_FIELD_IN(toc, toc_entry_space_after_pt),

    PROFILE_FIELD_IN(notes, footnote_count),
    PROFILE_FIELD_IN(notes, endnote_count),
    PROFILE_FIELD(soft_break_splits),

    PROFILE_FIELD(heading_styles),
    PROFILE_FIELD(heading_levels_used),

    PROFILE_FIELD(reference_text),
    PROFILE_FIELD(reference_entries),
    PROFILE_FIELD(reference_entries_numbered),
    PROFILE_FIELD(reference_entries_italic),
    PROFILE_FIELD(reference_cited_by_number),
    PROFILE_FIELD(reference_heading_is_style),
    PROFILE_FIELD(reference_heading_bold),
    PROFILE_FIELD(reference_heading_centered),
    PROFILE_FIELD(reference_hanging_indent_in),
    PROFILE_FIELD(reference_font_family),
    PROFILE_FIELD(reference_size_pt),
    PROFILE_FIELD(reference_line_spacing),
    PROFILE_FIELD(reference_space_before_pt),
    PROFILE_FIELD(reference_space_after_pt),

    PROFILE_FIELD(header_text),
    PROFILE_FIELD(page_number_present),
    PROFILE_FIELD(page_number_right_aligned),
    PROFILE_FIELD(page_number_in),
    PROFILE_FIELD(page_number_alignment),
    PROFILE_FIELD(page_number_is_static),
    PROFILE_FIELD(page_number_static_text),
    PROFILE_FIELD(header_distance_in),

    PROFILE_FIELD(reference_new_page),
    PROFILE_FIELD(has_abstract),
    PROFILE_FIELD(has_author_note),
    PROFILE_FIELD(abstract_first_line_indent_in),
    PROFILE_FIELD(abstract_font_size_pt),
    PROFILE_FIELD(abstract_bold),
    PROFILE_FIELD(abstract_alignment),
    PROFILE_FIELD(abstract_space_before_pt),
    PROFILE_FIELD(abstract_space_after_pt),
    PROFILE_FIELD(abstract_new_page),

    PROFILE_FIELD_IN(captions, caption_count),
    PROFILE_FIELD_IN(byline, byline_size_pt),
    PROFILE_FIELD_IN(byline, byline_line_count),

    PROFILE_FIELD(boilerplate_hits),
    PROFILE_FIELD_IN(text_style, citation_range_en_dash),
    PROFILE_FIELD_IN(text_style, suffix_name_comma),
    PROFILE_FIELD_IN(text_style, equation_number_styles),

    PROFILE_FIELD_OF(ieee, caption_labels, ieee_caption_labels),
    PROFILE_FIELD(ieee_caption_position),
    PROFILE_FIELD_OF(ieee, figure_ref_order, ieee_figure_ref_order),
    PROFILE_FIELD_OF(ieee, first_footnote, ieee_first_footnote),
    PROFILE_FIELD_OF(ieee, acknowledgment, ieee_acknowledgment),
    PROFILE_FIELD_OF(ieee, coi, ieee_coi),
    PROFILE_FIELD_OF(ieee, biography, ieee_biography),
    PROFILE_FIELD_OF(ieee, index_terms, ieee_index_terms),
    PROFILE_FIELD_OF(ieee, abstract_numbered_refs, ieee_abstract_numbered_refs),
    PROFILE_FIELD_OF(ieee, numbered_singular_heads, ieee_numbered_singular_heads),

    PROFILE_FIELD_IN(mla_apa, body_title_repeat),
    PROFILE_FIELD_IN(mla_apa, numbered_body_heads),
    PROFILE_FIELD_IN(mla_apa, author_note_index),
    PROFILE_FIELD_IN(mla_apa, author_note_has_superscript),
    PROFILE_FIELD_IN(mla_apa, first_page_left_texts),

    PROFILE_FIELD_IN(caption_typography, caption_label_bold),
    PROFILE_FIELD_IN(caption_typography, caption_title_italic),
    PROFILE_FIELD_OF(caption_typography, count, caption_typography_count),

    PROFILE_FIELD_OF(mla_title, index, mla_title_index),
    PROFILE_FIELD_OF(mla_title, alignment, mla_title_alignment),
    PROFILE_FIELD_OF(mla_title, bold, mla_title_bold),
    PROFILE_FIELD_OF(mla_title, italic, mla_title_italic),
    PROFILE_FIELD_OF(mla_title, certain, mla_title_certain),

    PROFILE_FIELD_IN(captions, caption_font_size_pt),
    PROFILE_FIELD_IN(captions, caption_line_spacing),
    PROFILE_FIELD_IN(captions, caption_space_before_pt),
    PROFILE_FIELD_IN(captions, caption_space_after_pt),
    PROFILE_FIELD_IN(captions, caption_table_positions),

    PROFILE_FIELD(title_text),
    PROFILE_FIELD(title_alignment),
    PROFILE_FIELD(title_bold),
    PROFILE_FIELD(title_italic),
    PROFILE_FIELD(title_underline),
    PROFILE_FIELD(first_page_left_lines),
    PROFILE_FIELD(block_quote_candidates),

    PROFILE_FIELD_IN(title_page, title_page_detected),
    PROFILE_FIELD_IN(title_page, tp_title_alignment),
    PROFILE_FIELD_IN(title_page, tp_title_bold),
    PROFILE_FIELD_IN(title_page, tp_author_alignment),
    PROFILE_FIELD_IN(title_page, tp_title_space_before_pt),
    PROFILE_FIELD_IN(title_page, tp_title_space_after_pt),
    PROFILE_FIELD_IN(title_page, tp_next_break_before),
    PROFILE_FIELD_IN(title_page, tp_author_space_max_pt),
    PROFILE_FIELD_IN(title_page, tp_author_gap_paragraphs),
    PROFILE_FIELD_IN(title_page, tp_author_block_text),
    PROFILE_FIELD_IN(title_page, tp_title_uncertain),

    PROFILE_FIELD(text_break_before),
    PROFILE_FIELD(abstract_heading_alignment),
    PROFILE_FIELD(abstract_heading_bold),
    PROFILE_FIELD(abstract_heading_italic),
    PROFILE_FIELD(keywords_label_italic),
    PROFILE_FIELD(keywords_indent_in),

    PROFILE_FIELD(heading_formats),
    PROFILE_FIELD(heading_formats_are_pseudo),

    PROFILE_FIELD(doc_title_index),
    PROFILE_FIELD(doc_title_size_pt),

    PROFILE_FIELD(template_comments),
}};

#undef PROFILE_FIELD
#undef PROFILE_FIELD_IN
#undef PROFILE_FIELD_OF

}  // namespace

// A member added to DocumentProfile appears here only once it has an entry in PROFILE_FIELDS; the
// compiler does not point out a forgotten one.
ordered_json DocumentProfile::to_json() const {
  ordered_json j = ordered_json::object();
  // Keys must be unique across the table: a second entry with the same key would overwrite the
  // first one's value without an error.
  for (const ProfileField& f : PROFILE_FIELDS) j[f.key] = f.write(*this);
  return j;
}

// Sorts the two sides first, so that a page matches in either orientation: 11 by 8.5 becomes short
// side 8.5 and long side 11, just as 8.5 by 11 does. This relies on PAPER_SIZES giving the shorter
// side as width_in.
std::optional<std::string> match_paper_size(double width_in, double height_in) {
  const double short_side = std::min(width_in, height_in);
  const double long_side = std::max(width_in, height_in);
  // Both sides must lie within PAPER_TOL_IN, the limit itself included. The first entry that fits
  // is returned, not the closest, so the order of PAPER_SIZES decides if two entries lie within
  // the tolerance of one page.
  for (const auto& paper : PAPER_SIZES) {
    if (std::fabs(paper.width_in - short_side) <= PAPER_TOL_IN &&
        std::fabs(paper.height_in - long_side) <= PAPER_TOL_IN)
      return std::string(paper.name);
  }
  // A page that fits no entry gets no name rather than that of the nearest size.
  return std::nullopt;
}

}  // namespace tess::engine::reader
