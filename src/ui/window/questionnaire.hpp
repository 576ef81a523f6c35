// The manual questionnaire as the window sees it: the schema's fields (from the engine, through
// the host's entry points), the variable store that the dialog's controls fill, and the helpers
// that its fields, heading table, prefill and save share.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ordered_map.hpp"
#include "core/value.hpp"
#include "ui/texts/questionnaire_texts.hpp"

namespace tess::ui::window {

// One field of the questionnaire schema.
struct QuestionnaireField {
  std::string key;
  std::optional<std::string> label;  // Chinese
  std::string group;                 // "page", "table", "heading", "equation", "reference"; "" for none
  std::string type;                  // "float", "int", "str", "bool", "tri", "choice"; "" for none
  std::vector<std::string> options;  // choice values in display order
  core::Value default_value;         // None when the record has none
  std::optional<std::string> unit;
  std::optional<std::pair<core::Value, core::Value>> range;
  std::optional<std::string> help;  // Chinese
};

// The schema in its order, read from the engine once; empty while the engine is not reachable.
const std::vector<QuestionnaireField>& questionnaire_schema();
// The fields read from the schema's JSON text (a list of records). ValueError when it is no list.
std::vector<QuestionnaireField> parse_questionnaire_schema(std::string_view json);
// Field key -> (minimum, maximum), for every field whose range is present and not empty.
using FieldRangeMap = core::OrderedMap<std::string, std::pair<core::Value, core::Value>>;
FieldRangeMap field_ranges(const std::vector<QuestionnaireField>& schema);
// The texts functions' view of a field.
QuestionnaireFieldText field_text(const QuestionnaireField& field);

// The dialog's width: 840 px at display scale 1 (pixels per inch / 96), at most the screen less
// 16 px; and the left edge that keeps it 8 px inside the screen.
int questionnaire_width(double scale, int screen_w);
int left_edge_on_screen(int x, int screen_w, int width);

// The reference styles that have built-in values, and the choice for the school's own rules.
inline constexpr std::string_view REFERENCE_STYLE_CUSTOM = "custom";
inline constexpr std::string_view REFERENCE_STYLE_KEYS[] = {"APA", "MLA", "IEEE"};

// The target of a built-in specification key as a record (field name -> value); nullopt when the
// engine cannot give it.
std::optional<core::Dict> spec_target(const std::string& key);

// (value, display text) pairs of a drop-down, and the reverse lookup: the value of the first pair
// whose display text equals `disp` exactly; None when none does.
using OptionPairs = std::vector<std::pair<core::Value, std::string>>;
core::Value opt_val(const OptionPairs& opts, std::string_view disp);
// The pairs of a choice field's values and their display texts in `lang`.
OptionPairs choice_pairs(std::string_view lang, std::string_view key, const std::vector<std::string>& values);

// A value as the controls show it: a text unchanged, an integer in decimal, a float as Python's
// repr ("1.0", "0.5", "1e-05"); None as "None".
std::string text_form(const core::Value& v);

// The number a trimmed text stands for when it is a number text as Python's float() reads it
// ("nan" and "inf" included); nullopt for anything else ("1,5", "12pt", ".").
std::optional<double> number_text(std::string_view trimmed);

// A range bound as the warning line shows it: "0" and "9" for integers, "0.2" and "3.0" for
// fractional bounds.
std::string bound_text(const core::Value& bound);

// One field's entry in the store: what kind of control it is and the item the dialog reads and
// writes. The item is a Tk variable holding the shown text, except for the yes/no field, whose
// item is the drop-down itself.
enum class FieldKind { Cols, Tri, Bool, Str };
struct FieldEntry {
  FieldKind kind = FieldKind::Str;
  std::string item;
};
// The text the entry's control shows.
std::string entry_text(const FieldEntry& entry);
// Shows `text` in the entry's control.
void set_entry_text(const FieldEntry& entry, const std::string& text);

// The heading table's drop-down pair lists.
struct HeadingOptions {
  OptionPairs aligns, prefixes, tris;
};

// One level's row of the heading table.
struct HeadingRow {
  int lvl = 0;
  bool show = true;
  std::vector<std::string> widgets;  // column order, the level label first
  // Row member ("font", "size", "bold", ...) -> Tk variable holding the shown text.
  core::OrderedMap<std::string, std::string> vars;
};

// The dialog's variable store: the field entries by key, and the heading table's two entries.
struct QuestionnaireStore {
  core::OrderedMap<std::string, FieldEntry> fields;
  std::optional<HeadingOptions> hf_opts;
  std::vector<HeadingRow> heading_formats;

  const FieldEntry* find(std::string_view key) const;
};

// The heading table's number cells, in the order the save reads them: row member, stored key,
// column label key, kept-without-warning bounds and their text.
struct HeadingNumberCell {
  std::string_view member, key, label_key;
  double lo, hi;
  std::string_view bounds;
};
inline constexpr HeadingNumberCell HEADING_NUMBER_CELLS[] = {
    {"size", "size_pt", "q_h_size", 6.0, 72.0,
     "6\xE2\x80\x93"
     "72"},
    {"indent", "indent_in", "q_h_indent", 0.0, 3.0,
     "0\xE2\x80\x93"
     "3"},
    {"space_before", "space_before_pt", "q_h_before", 0.0, 120.0,
     "0\xE2\x80\x93"
     "120"},
    {"space_after", "space_after_pt", "q_h_after", 0.0, 120.0,
     "0\xE2\x80\x93"
     "120"},
    {"line_spacing", "line_spacing", "q_h_lsp", 0.5, 5.0,
     "0.5\xE2\x80\x93"
     "5"},
};
// The heading table's yes/no cells: row member and stored key, in the order the save reads them.
inline constexpr std::pair<std::string_view, std::string_view> HEADING_FLAG_CELLS[] = {
    {"bold", "bold"},
    {"italic", "italic"},
    {"upper", "uppercase"},
    {"runin", "run_in"},
    {"page_break_before", "page_break_before"}};

}  // namespace tess::ui::window
