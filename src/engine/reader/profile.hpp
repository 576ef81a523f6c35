// The document profile: everything the reader measures in one document, with its companion records, the
// paper-size table and the read error. Records are plain data with defaults; "unset" is an empty optional.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/errors.hpp"
#include "core/ordered_map.hpp"

namespace tess::engine::reader {

// ---------------------------------------------------------------------------------------------------------
// Companion records

// One heading level's measured direct formatting. The field names are also those of the target's per-level
// heading rule, which is built from to_json().
struct HeadingFormatSample {
  std::optional<std::string> alignment;  // left, center, right, justify
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> indent;
  std::optional<double> indent_in;
  std::optional<std::string> font_family;
  std::optional<double> size_pt;
  // number, number_paren, roman, upper_letter, lower_roman, lower_letter
  std::optional<std::string> number_prefix;
  std::optional<bool> uppercase;
  std::optional<bool> page_break_before;
  std::optional<double> space_before_pt;
  std::optional<double> space_after_pt;
  std::optional<double> line_spacing;
  // The levels (bit n for level n) of the stand-alone headings under the sampled one when it stands alone
  // itself; 0 when it runs in with its text or heads none.
  std::uint64_t standalone_below = 0;

  // The 13 measured fields in declaration order, unset ones as null.
  nlohmann::ordered_json to_json() const;
  bool operator==(const HeadingFormatSample&) const = default;
};

// The page-number reading over all headers and footers.
struct PageNumberInfo {
  bool has_field = false;
  bool has_static = false;
  std::optional<std::string> location;   // header or footer
  std::optional<std::string> alignment;  // left, center, right, both
  std::string static_text;

  bool present() const { return has_field || has_static; }
};

// One Word comment of a document.
struct TemplateComment {
  std::int64_t id = 0;
  std::string author;
  std::string text;
  std::optional<int> anchor;  // index of the body paragraph holding the start of its range

  nlohmann::ordered_json to_json() const;
  bool operator==(const TemplateComment&) const = default;
};

// The document cannot be opened or understood; the message is shown to the user unchanged.
class DocxReadError : public core::Error {
 public:
  explicit DocxReadError(const std::string& message) : core::Error(message) {}
  const char* kind() const noexcept override { return "DocxReadError"; }
};

// ---------------------------------------------------------------------------------------------------------
// Element records that samplers put into the profile (their producers define how they are measured)

// The gaps between one body-level table and the text above and below it.
struct TableGapSample {
  int index = 0;  // 1 for the first table of the body block sequence
  std::optional<double> before_pt;
  bool before_blank = false;
  std::optional<double> after_pt;
  bool after_blank = false;
  bool before_same_page = false;
  bool after_same_page = false;
  // The table stands on a designed page at the front (a cover, a form), which a fix leaves as it is; with
  // title_cover the page is a cover that holds the title page's lines, which a built-in style formats.
  bool designed_page = false;
  bool title_cover = false;

  // Whether a fix spaces this table, under a built-in style (`built_in_style`) or a template or form.
  bool spaced_by_fix(bool built_in_style) const { return !designed_page || (built_in_style && title_cover); }

  nlohmann::ordered_json to_json() const;
  bool operator==(const TableGapSample&) const = default;
};

// The rules of one body-level table.
struct TableLineState {
  int index = 0;  // 1-based among the document's tables
  int rows = 0;
  int cols = 0;
  bool has_top = false;
  bool has_bottom = false;
  bool has_header_line = false;
  bool has_vertical = false;
  bool has_inside_h = false;
  bool three_line = false;
  // As for a table gap: the table stands on a designed page at the front, which a fix leaves as it is, or
  // (title_cover) on a cover holding the title page's lines, which a built-in style formats. Marks of the
  // reading only, not of its record.
  bool designed_page = false;
  bool title_cover = false;

  // Whether a fix redraws this table's rules, under a built-in style (`built_in_style`) or a template or
  // form.
  bool ruled_by_fix(bool built_in_style) const { return !designed_page || (built_in_style && title_cover); }

  nlohmann::ordered_json to_json() const;
  bool operator==(const TableLineState&) const = default;
};

// The layout of one paragraph that holds Office Math.
struct EquationSample {
  int index = 0;  // 1-based ordinal among equation paragraphs
  bool display = false;
  int display_count = 0;
  int inline_count = 0;
  std::optional<std::string> alignment;  // of the display equations; unset for inline-only paragraphs
  std::string align_para = "left";       // left, center, right, both
  std::optional<double> size_pt;
  std::optional<double> space_before_pt;
  std::optional<double> space_after_pt;
  std::optional<double> line_spacing;
  std::optional<std::string> number_text;
  bool number_at_right = false;
  bool number_by_tab = false;
  bool in_table = false;

  nlohmann::ordered_json to_json() const;
  bool operator==(const EquationSample&) const = default;
};

// Template guidance text left in the document.
struct BoilerplateHit {
  std::string where;  // body, header or footer
  int index = 0;
  std::string text;

  nlohmann::ordered_json to_json() const;
  bool operator==(const BoilerplateHit&) const = default;
};

// One match of a text-style pattern in a body paragraph.
struct TextStyleNote {
  int para = 0;
  std::string text;

  nlohmann::ordered_json to_json() const;
  bool operator==(const TextStyleNote&) const = default;
};

// A heading whose text begins with a number, Roman numeral or letter.
struct NumberedBodyHead {
  int level = 0;
  std::string text;

  nlohmann::ordered_json to_json() const;
  bool operator==(const NumberedBodyHead&) const = default;
};

// A long body paragraph that may be a block quotation.
struct BlockQuoteCandidate {
  std::optional<int> idx;
  int words = 0;
  std::optional<double> left_indent_in;
  bool has_quote = false;

  nlohmann::ordered_json to_json() const;
  bool operator==(const BlockQuoteCandidate&) const = default;
};

// A table or figure caption label (IEEE observations).
struct IeeeCaptionLabel {
  std::string kind;  // table or figure
  int para = 0;
  std::string label;
  std::int64_t number = 0;
  std::string numeral;  // roman or arabic
  bool uppercase = false;
  bool ends_with_period = false;
  std::string text;
  // Only table captions with a table somewhere after them have it; unset leaves the key out.
  std::optional<bool> caption_above_table;

  nlohmann::ordered_json to_json() const;
  bool operator==(const IeeeCaptionLabel&) const = default;
};

// The first mention of a figure number in the body.
struct IeeeFigureRef {
  int para = 0;
  std::int64_t number = 0;
  std::string text;

  nlohmann::ordered_json to_json() const;
  bool operator==(const IeeeFigureRef&) const = default;
};

struct IeeeFootnoteInfo {
  int count = 0;
  std::string first_text;
  bool numbered = false;

  nlohmann::ordered_json to_json() const;
  bool operator==(const IeeeFootnoteInfo&) const = default;
};

struct IeeeAcknowledgment {
  int para = 0;
  std::string spelling;  // acknowledgment or acknowledgement
  std::string text;

  nlohmann::ordered_json to_json() const;
  bool operator==(const IeeeAcknowledgment&) const = default;
};

struct IeeeCoi {
  int para = 0;
  std::string text;

  nlohmann::ordered_json to_json() const;
  bool operator==(const IeeeCoi&) const = default;
};

struct IeeeBiography {
  int para = 0;
  std::optional<bool> name_bold;
  std::string text;

  nlohmann::ordered_json to_json() const;
  bool operator==(const IeeeBiography&) const = default;
};

struct IeeeIndexTerms {
  int para = 0;
  std::string text;
  bool in_abstract_block = false;
  bool is_last_in_abstract = false;

  nlohmann::ordered_json to_json() const;
  bool operator==(const IeeeIndexTerms&) const = default;
};

// A bracketed or parenthesised number inside the abstract.
struct IeeeAbstractRef {
  int para = 0;
  std::string text;

  nlohmann::ordered_json to_json() const;
  bool operator==(const IeeeAbstractRef&) const = default;
};

// ---------------------------------------------------------------------------------------------------------
// What one sampler measures: the profile holds each as one member, a sampler that fails leaves it default.

// Contents: entries, the heading above them, and their spacing.
struct ContentsSample {
  bool toc_detected = false;
  int toc_entry_count = 0;
  std::string toc_heading_text;
  std::optional<double> toc_heading_space_before_pt;
  std::optional<double> toc_heading_space_after_pt;
  std::optional<double> toc_entry_space_before_pt;
  std::optional<double> toc_entry_space_after_pt;
  bool operator==(const ContentsSample&) const = default;
};

struct NoteCounts {
  int footnote_count = 0;
  int endnote_count = 0;
  bool operator==(const NoteCounts&) const = default;
};

// Caption count, most common size, line spacing and spacing, and the caption/table positions.
struct CaptionSample {
  int caption_count = 0;
  std::optional<double> caption_font_size_pt;
  std::optional<double> caption_line_spacing;
  std::optional<double> caption_space_before_pt;
  std::optional<double> caption_space_after_pt;
  // The most common space before over the captions whose space before is not a table's gap (see
  // table_gap_captions); unset when every caption carries one. Derived, so it is not written to JSON.
  std::optional<double> caption_space_before_off_table_pt;
  std::vector<std::string> caption_table_positions;  // top or bottom
  bool operator==(const CaptionSample&) const = default;
};

// Whether label-only captions are bold and their title lines italic.
struct CaptionTypographySample {
  std::optional<bool> caption_label_bold;
  std::optional<bool> caption_title_italic;
  int count = 0;

  nlohmann::ordered_json to_json() const;
  bool operator==(const CaptionTypographySample&) const = default;
};

// The byline's most frequent size and its number of paragraphs.
struct BylineSample {
  std::optional<double> byline_size_pt;
  int byline_line_count = 0;
  bool operator==(const BylineSample&) const = default;
};

// Habits of the body text: dashed citation ranges, a comma before a name suffix, equation-number styles.
struct TextStyleNotes {
  std::vector<TextStyleNote> citation_range_en_dash;
  std::vector<TextStyleNote> suffix_name_comma;
  std::vector<std::string> equation_number_styles;  // distinct names, sorted
  bool operator==(const TextStyleNotes&) const = default;
};

// Observations for IEEE papers.
struct IeeeObservations {
  std::vector<IeeeCaptionLabel> caption_labels;
  std::vector<IeeeFigureRef> figure_ref_order;
  std::optional<bool> figure_ref_order_ok;
  std::optional<bool> table_ref_order_ok;
  std::optional<IeeeFootnoteInfo> first_footnote;
  std::optional<IeeeAcknowledgment> acknowledgment;
  std::optional<IeeeCoi> coi;
  std::optional<IeeeIndexTerms> index_terms;
  std::optional<IeeeBiography> biography;
  std::vector<IeeeAbstractRef> abstract_numbered_refs;
  std::vector<NumberedBodyHead> numbered_singular_heads;
  bool operator==(const IeeeObservations&) const = default;
};

// Observations for MLA and APA papers.
struct MlaApaObservations {
  bool body_title_repeat = false;
  std::vector<NumberedBodyHead> numbered_body_heads;
  std::optional<int> author_note_index;
  std::optional<bool> author_note_has_superscript;
  std::vector<std::string> first_page_left_texts;
  bool operator==(const MlaApaObservations&) const = default;
};

// The MLA title paragraph.
struct MlaTitleSample {
  std::optional<int> index;
  std::optional<std::string> alignment;  // left, center, right, both
  std::optional<bool> bold;
  std::optional<bool> italic;
  bool certain = false;
  bool operator==(const MlaTitleSample&) const = default;
};

// The title page's measurements.
struct TitlePageSample {
  bool title_page_detected = false;
  std::optional<std::string> tp_title_alignment;
  std::optional<bool> tp_title_bold;
  std::optional<std::string> tp_author_alignment;
  std::optional<double> tp_title_space_before_pt;
  std::optional<double> tp_title_space_after_pt;
  std::optional<bool> tp_next_break_before;
  std::optional<double> tp_author_space_max_pt;
  std::optional<int> tp_author_gap_paragraphs;
  std::optional<std::string> tp_author_block_text;
  // The line taken for the title is not surely the title: the title steps leave the page as it is.
  bool tp_title_uncertain = false;
  bool operator==(const TitlePageSample&) const = default;
};

// ---------------------------------------------------------------------------------------------------------
// The document profile. Filled once per read by the profile builder, then only read. The "record, empty
// when none" fields are optionals that print as {} when unset.

struct DocumentProfile {
  // Page set-up (sections)
  core::OrderedMap<std::string, std::optional<double>> margins;  // top, bottom, left, right (inches)
  bool margins_inconsistent = false;
  std::optional<int> columns;
  int body_section_count = 0;
  std::optional<std::string> paper_size;
  std::optional<double> paper_width_in;
  std::optional<double> paper_height_in;

  // Body text
  std::optional<std::string> font_family;
  // The East Asian font of the body's East Asian text (the eastAsia slot of runs holding such text, by
  // characters); unset when the body holds none.
  std::optional<std::string> east_asian_font_family;
  core::OrderedMap<std::string, double> font_size_by_family;
  std::optional<double> font_size_pt;
  std::optional<double> line_spacing;
  std::optional<std::string> body_alignment;
  std::optional<double> first_line_indent_in;
  std::optional<double> space_after_pt;
  std::optional<double> space_before_pt;

  // Tables
  int table_paragraph_count = 0;
  std::optional<double> table_space_before_pt;
  std::optional<double> table_space_after_pt;
  std::vector<TableGapSample> table_gap_samples;
  std::vector<TableLineState> table_line_states;

  // Equations
  std::vector<EquationSample> equation_samples;

  // Table of contents
  ContentsSample toc;

  // Notes and soft-break splitting
  NoteCounts notes;
  int soft_break_splits = 0;

  // Headings (styles)
  std::vector<std::string> heading_styles;
  int heading_levels_used = 0;

  // References
  std::string reference_text;
  std::vector<std::string> reference_entries;
  std::vector<bool> reference_entries_numbered;
  std::vector<bool> reference_entries_italic;
  bool reference_cited_by_number = false;  // the text before the list cites its entries as "[2]", "[3]-[5]"
  bool reference_heading_is_style = false;
  bool reference_heading_bold = false;
  bool reference_heading_centered = false;
  std::optional<double> reference_hanging_indent_in;
  std::optional<std::string> reference_font_family;
  std::optional<double> reference_size_pt;
  std::optional<double> reference_line_spacing;
  std::optional<double> reference_space_before_pt;
  std::optional<double> reference_space_after_pt;

  // Running head and page number
  std::string header_text;
  bool page_number_present = false;
  std::optional<bool> page_number_right_aligned;
  std::optional<std::string> page_number_in;
  std::optional<std::string> page_number_alignment;
  bool page_number_is_static = false;
  std::string page_number_static_text;
  // The longest running head that one header shows (header_text joins those of every section); what the
  // length of an APA running head is measured on. Empty when not read: header_text stands in. Not one of the
  // fields the profile's record lists.
  std::string header_longest;
  // The surname the student's name line gives (the first line of the first-page block, when it reads as
  // a person's name); empty when the paper gives none. What the running-head check confirms a header's
  // name against; not one of the fields the profile's record lists.
  std::string name_line_surname;
  std::optional<double> header_distance_in;

  // Reference new page, abstract and author note
  std::optional<bool> reference_new_page;
  bool has_abstract = false;
  bool has_author_note = false;
  std::optional<double> abstract_first_line_indent_in;
  std::optional<double> abstract_font_size_pt;
  std::optional<bool> abstract_bold;
  std::optional<std::string> abstract_alignment;
  std::optional<double> abstract_space_before_pt;
  std::optional<double> abstract_space_after_pt;
  std::optional<bool> abstract_new_page;

  // Captions and byline
  CaptionSample captions;
  BylineSample byline;

  // Read-only text observations
  std::vector<BoilerplateHit> boilerplate_hits;
  TextStyleNotes text_style;

  // Observations for IEEE papers
  IeeeObservations ieee;
  // ieee's two reference-order verdicts as figure_ref_order_ok and table_ref_order_ok after a read; empty
  // when the sampler failed
  core::OrderedMap<std::string, std::optional<bool>> ieee_caption_position;

  // Observations for MLA and APA papers
  MlaApaObservations mla_apa;

  // Caption typography (APA label and title) and the MLA title paragraph
  CaptionTypographySample caption_typography;
  MlaTitleSample mla_title;

  // First paragraph taken as title; block quotes
  std::string title_text;
  std::optional<std::string> title_alignment;
  bool title_bold = false;
  bool title_italic = false;
  bool title_underline = false;
  int first_page_left_lines = 0;
  std::vector<BlockQuoteCandidate> block_quote_candidates;

  // Title page
  TitlePageSample title_page;

  // Text break, abstract heading and keywords line
  std::optional<bool> text_break_before;
  std::optional<std::string> abstract_heading_alignment;
  std::optional<bool> abstract_heading_bold;
  std::optional<bool> abstract_heading_italic;
  // Where the abstract is not located, the look of a heading that reads "摘要" alone
  // (find_lone_abstract_heading): only a form's or template's own abstract-heading rule grades it, for the
  // abstract's extent stays unknown. Derived, so it is not written to JSON.
  std::optional<std::string> lone_abstract_heading_alignment;
  std::optional<bool> lone_abstract_heading_bold;
  std::optional<bool> lone_abstract_heading_italic;
  std::optional<bool> keywords_label_italic;
  std::optional<double> keywords_indent_in;

  // Heading formats per level, ascending
  std::map<int, HeadingFormatSample> heading_formats;
  bool heading_formats_are_pseudo = false;
  // Per level, whether every heading of it has its space before (first) or after (second) held by the gap
  // of a table next to it: that side is the table gap's, and the level's sample leaves it unset. Derived,
  // so it is not written to JSON.
  std::map<int, std::pair<bool, bool>> heading_spacing_at_tables;
  // The levels every heading of which prints at the top of a page, whatever their own setting says (see
  // para_prints_at_page_top): such a level has its page break before. Derived, so it is not written to JSON.
  std::set<int> heading_levels_on_new_pages;

  // Document title paragraph
  std::optional<int> doc_title_index;
  std::optional<double> doc_title_size_pt;

  // Template comments
  std::vector<TemplateComment> template_comments;

  // Every field, a sampler's record as its fields, in the order of profile.cpp's field table (the keys of
  // heading_formats as decimal text).
  nlohmann::ordered_json to_json() const;
};

// ---------------------------------------------------------------------------------------------------------
// Paper sizes

struct PaperSize {
  std::string_view name;
  double width_in;   // portrait
  double height_in;  // portrait
};

inline constexpr std::array<PaperSize, 4> PAPER_SIZES{{
    {"Letter", 8.5, 11.0},
    {"A4", 8.27, 11.69},
    {"Legal", 8.5, 14.0},
    {"A5", 5.83, 8.27},
}};

// How far, in inches, a measured page side may lie from a known paper's side and still match it.
inline constexpr double PAPER_TOL_IN = 0.06;

// The first known paper whose sides both lie within PAPER_TOL_IN of the measured ones, orientation ignored.
std::optional<std::string> match_paper_size(double width_in, double height_in);

}  // namespace tess::engine::reader
