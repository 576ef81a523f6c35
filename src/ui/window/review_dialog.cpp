// The review dialog that opens before every check: the resolved target laid out section by
// section. The page values (margins, body font and size, spacing, alignment, indent, header
// distance, columns, paper size, page-number position) can be corrected; headings, references,
// front matter and the style's own rules are shown read-only. "Run check" writes what the user
// really changed into the target and starts the check with it.

#include <algorithm>
#include <map>

#include <cmath>

#include "core/number.hpp"
#include "core/unicode.hpp"
#include "ui/texts/questionnaire_texts.hpp"
#include "ui/texts/strings.hpp"
#include "ui/widgets/modal_shell.hpp"
#include "ui/window/app.hpp"
#include "ui/window/layout.hpp"
#include "ui/window/long_text.hpp"
#include "ui/window/questionnaire.hpp"
#include "ui/window/review_values.hpp"

namespace tess::ui::window {

namespace {

// The dialog's content stands this far in from its sides.
constexpr int CONTENT_SIDE = 24;

std::string s(std::string_view v) {
  return std::string(v);
}

// A missing key is answered with a reference to this one object, so it has static lifetime and
// must stay unchanged.
const core::Value NONE;

// Looks a key up without throwing: a record that is no dictionary and a key that is absent both
// give the empty value, so lookups can be chained unchecked. The result refers into the record, so
// the record must outlive it; do not pass a temporary and keep the reference.
const core::Value& field(const core::Value& record, std::string_view key) {
  if (!record.is_dict()) return NONE;
  const core::Value* v = record.as_dict().find(core::Value(key));
  return v != nullptr ? *v : NONE;
}

// Zero and false count as set here; just an unset value and a text of length zero count as
// nothing.
bool empty_or_none(const core::Value& v) {
  return v.is_none() || (v.is_str() && v.as_str().empty());
}

// Collects the text items in their order. Anything but a list gives an empty vector and items of
// other types are skipped, so a specification that failed to load simply adds no choices to a
// drop-down.
std::vector<std::string> texts_of(const core::Value& list) {
  std::vector<std::string> out;
  if (list.is_list())
    for (const auto& item : list.as_list())
      if (item.is_str()) out.push_back(item.as_str());
  return out;
}

// The page keys in their order, and the captions of the page grid (English in both languages).
constexpr std::array<std::string_view, 12> PAGE_KEYS = {
    "margin_top_in",        "margin_bottom_in", "margin_left_in", "margin_right_in",
    "font_family",          "font_size_pt",     "line_spacing",   "body_alignment",
    "first_line_indent_in", "space_before_pt",  "space_after_pt", "header_distance_in"};

// Built on the first call and kept for the rest of the run. Keys and captions are views of string
// literals, so they stay valid. The page grid shows the bare key for a page key that has no entry
// here.
const std::map<std::string_view, std::string_view>& LABEL_EN() {
  static const std::map<std::string_view, std::string_view> labels = {
      {"margin_top_in", "Top margin (in)"},
      {"margin_bottom_in", "Bottom margin (in)"},
      {"margin_left_in", "Left margin (in)"},
      {"margin_right_in", "Right margin (in)"},
      {"font_family", "Body font"},
      {"font_size_pt", "Body size (pt)"},
      {"line_spacing", "Line spacing (x)"},
      {"body_alignment", "Body align"},
      {"first_line_indent_in", "First-line indent (in)"},
      {"space_before_pt", "Space before (pt)"},
      {"space_after_pt", "Space after (pt)"},
      {"header_distance_in", "Header dist. (in)"},
  };
  return labels;
}

// The integer reading of a column count: a number's whole part, or a text that is a whole number.
std::optional<long long> column_count(const core::Value& columns) {
  // A truth value gives no count, so true is not read as one column.
  if (columns.is_bool()) return std::nullopt;
  if (columns.is_int()) return static_cast<long long>(columns.as_int());
  if (columns.is_float()) {
    const double d = columns.as_float();
    // NaN and the infinities have no whole part, and casting them to an integer would be
    // undefined. Finite numbers lose their fraction: 2.9 gives 2.
    if (!std::isfinite(d)) return std::nullopt;
    return static_cast<long long>(d);
  }
  if (columns.is_str()) {
    // The text must be a whole number once the outer blanks are gone: " 3 " gives 3 and "+2" gives
    // 2, but "2.0" is refused for its dot although the number 2.0 is accepted above.
    const std::string t(core::py_strip(columns.as_str()));
    if (t.empty()) return std::nullopt;
    std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    // A sign with no digits after it is not a number.
    if (i == t.size()) return std::nullopt;
    for (std::size_t k = i; k < t.size(); ++k)
      if (t[k] < '0' || t[k] > '9') return std::nullopt;
    // What gets here is an optional sign and digits, so the conversion can fail just by overflow:
    // a text of twenty nines is out of range and has no reading.
    try {
      return std::stoll(t);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

// The columns list shows a count other than one or two as its number, so that confirming the
// dialog keeps it (three and four columns are valid requirements).
std::string columns_display_value(const core::Value& columns, const std::string& none_txt,
                                  const std::string& one_txt, const std::string& two_txt) {
  // The count goes through column_count first, so the number 2, the number 2.0 and the text "2"
  // all show the same two-column text. A count of 3 shows as "3", a form columns_edit_value can
  // read back.
  const auto n = column_count(columns);
  if (!n) return none_txt;
  if (*n == 2) return two_txt;
  if (*n == 1) return one_txt;
  return std::to_string(*n);
}

// Turns the shown choice back into the raw value. The dash and the two-column text are compared as
// whole texts first; what is left is either a numeral or the one-column text. With 3 columns, "3"
// was shown and "3" goes back.
std::string columns_edit_value(const std::string& display, const std::string& none_txt,
                               const std::string& two_txt) {
  if (display == none_txt) return "";
  if (display == two_txt) return "2";
  // The one-column text has no whole-number reading, so it falls through to the "1" below, as does
  // a number under one.
  if (const auto n = column_count(core::Value(display)); n && *n >= 1) return std::to_string(*n);
  return "1";
}

// The text an entry shows for a page value: nothing for an unset value, a text as it is, a number
// as Python prints it (12.0 stays "12.0").
std::string page_value_text(const core::Value& v) {
  // An unset value needs its own case, since Python's text for it would be the word "None" and the
  // entry would offer that as a value.
  if (v.is_none()) return "";
  return core::py_str(v);
}

// A text that reads as a number is formatted like a number, so 12.0 and "12.0" both give "12pt"
// with the unit "pt". A text that is no number is kept as it stands and still gets the unit.
std::string num_txt(const core::Value& v, const std::string& unit, const std::string& none_txt) {
  if (v.is_none()) return none_txt;
  if (v.is_str()) {
    if (const auto d = core::py_float(v)) return core::fmt_g(*d) + unit;
    return v.as_str() + unit;
  }
  if (const auto d = core::py_float(v)) return core::fmt_g(*d) + unit;
  return core::py_str(v) + unit;
}

void App::review_section(const std::string& parent, const std::string& title, int top) {
  // The counter runs on over all dialogs of the process, so two headings under one parent cannot
  // get the same widget path.
  static int serial = 0;
  const std::string lbl = parent + ".sec" + std::to_string(++serial);
  ip().call({"label", lbl, "-text", title, "-background", s(theme::SURFACE), "-foreground", s(theme::PRIMARY),
             "-font", font("F_LABEL"), "-anchor", "w"});
  // Packed widgets stack in the order they are packed, so a section's title has to be made before
  // its rows.
  ip().call({"pack", lbl, "-fill", "x", "-padx", 12, "-pady", pack_pad(top, 4)});
}

// Builds the dialog from top to bottom out of two records: the target's values and its
// specification. Nothing is written to the target while it is built; the editable fields live in
// Tcl variables whose names on_confirm keeps and reads when the user confirms.
void App::confirm_dialog(const engine_link::Handle& target) {
  auto& tcl = ip();
  static int serial = 0;
  const core::Value tv = engine_link::target_value(target);
  core::Value spec;
  // A specification that cannot be read does not stop the dialog. It stays empty, so each lookup
  // in it gives nothing: the paper and position lists hold just the dash and the style section
  // shows its "missing" text.
  try {
    spec = engine_link::target_spec(target);
  } catch (const std::exception&) {
    spec = core::Value();
  }

  // On a scaled display the text grows with the points: so does the dialog, within the screen.
  const int width = std::min(static_cast<int>(680 * ui_scale()), std::max(680, screen_w - 16));
  widgets::ModalOptions options;
  // For example, at a scale of 1.5 the wish is 1020; a screen 1000 wide allows 984, so 984 is
  // taken. The limit itself does not go under 680.
  options.width = width;
  options.height = 720;
  options.sticky_actions = true;
  // The serial number gives each opening of the dialog its own widget name.
  auto win = widgets::ModalShell::create(child("review" + std::to_string(++serial)), root, tr("review_title"),
                                         options);
  const std::string w = win->path();
  track(w);
  review_win = w;
  const std::string body = win->content();
  const std::string& inner = body;
  const std::string surface(theme::SURFACE);
  int n = 0;
  // Tk needs distinct names among the children of a widget. One counter, captured by reference,
  // serves all the helpers below, so a new row cannot clash with an earlier one whatever its
  // parent.
  auto next = [&](const std::string& parent) { return parent + ".w" + std::to_string(++n); };
  auto line = [&](const std::string& text) {
    const std::string lbl = next(inner);
    tcl.call({"label", lbl, "-text", text, "-background", surface, "-foreground", s(theme::TEXT), "-font",
              font("F_SMALL"), "-anchor", "w", "-justify", "left"});
    tcl.call({"pack", lbl, "-fill", "x", "-padx", 12, "-pady", pack_pad(0, 2)});
    // A long value (the style's font list) goes on to a second line rather than past the edge.
    auto_wrap(lbl, inner, 12);
  };

  const std::string intro = next(body);
  tcl.call({"label", intro, "-text", tr("review_helper"), "-background", surface, "-foreground",
            s(theme::TEXT_2), "-font", font("F_SMALL"), "-anchor", "w", "-justify", "left", "-wraplength",
            560});
  tcl.call({"pack", intro, "-fill", "x", "-pady", pack_pad(0, 8)});
  auto_wrap(intro, body, 0);
  const std::string warn_fg(theme::GOLD);

  // Page Layout.
  review_section(inner, tr("review_page"), theme::SECTION_GAP);
  const std::string grid = next(inner);
  tcl.call({"frame", grid, "-background", surface});
  tcl.call({"pack", grid, "-fill", "x", "-padx", 12, "-pady", pack_pad(0, 8)});
  // Pairs each page key with the name of its Tcl variable. This list is what links the entries to
  // the edits made on confirming.
  std::vector<std::pair<std::string, std::string>> page_vars;
  const core::Value& page = field(tv, "page");
  for (std::size_t i = 0; i < PAGE_KEYS.size(); ++i) {
    const std::string key(PAGE_KEYS[i]);
    const std::string cell = grid + ".c" + std::to_string(i);
    tcl.call({"frame", cell, "-background", surface});
    // Three cells to a row, filled left to right: index 4, the body font, lands in row 1, column
    // 1. The twelve keys make four rows.
    tcl.call({"grid", cell, "-row", static_cast<int>(i / 3), "-column", static_cast<int>(i % 3), "-sticky",
              "ew", "-padx", 4, "-pady", 3});
    // Equal weights let the three columns share the spare width. Setting the weight again on later
    // rows changes nothing.
    tcl.call({"grid", "columnconfigure", grid, static_cast<int>(i % 3), "-weight", 1});
    const core::Value& value = field(page, key);
    const auto label = LABEL_EN().find(PAGE_KEYS[i]);
    tcl.call({"label", cell + ".cap", "-text", label != LABEL_EN().end() ? s(label->second) : key,
              "-background", surface, "-foreground", s(theme::TEXT_2), "-font", font("F_FOOT"), "-anchor",
              "w"});
    tcl.call({"pack", cell + ".cap", "-fill", "x"});
    // The entry is bound to this variable, so on_confirm can read the typed text without asking
    // the widget.
    const std::string var = tcl.variable(w, page_value_text(value));
    // The colour is chosen once, from the value at opening. An unset value has no text to colour,
    // so the gold shows when something is typed into the empty entry.
    tcl.call({"entry", cell + ".entry", "-textvariable", var, "-font", font("F_BODY"), "-width", 14,
              "-background", surface, "-foreground", value.is_none() ? warn_fg : s(theme::TEXT),
              "-highlightthickness", 1, "-highlightbackground", s(theme::BORDER), "-highlightcolor",
              s(theme::BORDER)});
    tcl.call({"pack", cell + ".entry", "-fill", "x"});
    page_vars.emplace_back(key, var);
  }

  const std::string one_txt = tr("review_one_column");
  const std::string two_txt = tr("review_two_column");
  const std::string none_txt = tr("q_none");
  // Captions and lists are packed to the left, so the order of the calls is their order in the
  // row.
  auto caption = [&](const std::string& parent, const std::string& text, std::vector<std::string> padx) {
    const std::string lbl = next(parent);
    tcl.call({"label", lbl, "-text", text, "-background", surface, "-foreground", s(theme::TEXT_2), "-font",
              font("F_FOOT"), "-anchor", "w"});
    tcl.call({"pack", lbl, "-side", "left", "-padx", padx});
  };
  auto combo = [&](const std::string& parent, const std::vector<std::string>& values, const std::string& var,
                   int width) {
    const std::string box = next(parent);
    // Being read-only, the list lets the user pick but not type. The starting text comes from the
    // variable and is shown even when it is not among the choices, as with a paper size the
    // specification does not name.
    tcl.call({"ttk::combobox", box, "-state", "readonly", "-width", width, "-values", values, "-textvariable",
              var});
    tcl.call({"pack", box, "-side", "left"});
  };
  const std::string row1 = next(inner);
  tcl.call({"frame", row1, "-background", surface});
  tcl.call({"pack", row1, "-fill", "x", "-padx", 12, "-pady", pack_pad(4, 8)});
  caption(row1, tr("review_columns"), pack_pad(0, 8));
  const std::string columns_shown = columns_display_value(field(tv, "columns"), none_txt, one_txt, two_txt);
  std::vector<std::string> column_values = {none_txt, one_txt, two_txt};
  // A count such as 3 is added as a fourth choice, so the user can return to it after picking
  // another one.
  if (std::find(column_values.begin(), column_values.end(), columns_shown) == column_values.end())
    column_values.push_back(columns_shown);
  const std::string columns_var = tcl.variable(w, columns_shown);
  combo(row1, column_values, columns_var, 18);
  caption(row1, tr("review_paper_size"), pack_pad(18, 8));
  std::vector<std::string> papers = {none_txt};
  for (const auto& p : texts_of(field(spec, "paper_sizes"))) papers.push_back(p);
  const core::Value& paper = field(tv, "paper_size");
  // An unset or empty paper size starts on the dash, which is the first choice in the list.
  const std::string paper_var = tcl.variable(w, empty_or_none(paper) ? none_txt : core::py_str(paper));
  combo(row1, papers, paper_var, 14);

  const std::string row2 = next(inner);
  tcl.call({"frame", row2, "-background", surface});
  tcl.call({"pack", row2, "-fill", "x", "-padx", 12, "-pady", pack_pad(0, 8)});
  caption(row2, tr("review_page_number"), pack_pad(0, 8));
  std::vector<std::string> positions = {none_txt};
  for (const auto& p : texts_of(field(spec, "page_number_positions"))) positions.push_back(p);
  const core::Value& pn = field(tv, "page_number_position");
  const std::string pn_var = tcl.variable(w, empty_or_none(pn) ? none_txt : core::py_str(pn));
  combo(row2, positions, pn_var, 18);

  // The read-only sections.
  // A target field's label as the questionnaire shows it (the schema's Chinese label in Chinese);
  // the key itself for a field the schema does not hold.
  auto lbl_of = [&](const std::string& key) {
    // Both ways end in questionnaire_label, so a key without a schema entry gets the same
    // treatment as a known field, with the key standing in as the label.
    for (const auto& f : questionnaire_schema())
      if (f.key == key) return questionnaire_label(lang, field_text(f));
    QuestionnaireFieldText f;
    f.key = key;
    f.label = key;
    return questionnaire_label(lang, f);
  };
  const std::string on_txt = tr("review_enabled");
  const std::string off_txt = tr("review_disabled");
  // Three states: an unset value shows the dash and is kept apart from a plain "no". Set values
  // follow Python's truth, so 0 reads as disabled.
  auto tri = [&](const core::Value& v) {
    return v.is_none() ? none_txt : core::py_truth(v) ? on_txt : off_txt;
  };
  auto text_or = [&](const core::Value& v, const std::string& fallback) {
    return empty_or_none(v) ? fallback : core::py_str(v);
  };

  // Headings.
  review_section(inner, tr("review_headings"), theme::SECTION_GAP);
  const core::Value& hfmt = field(tv, "heading_formats");
  std::string heading_table;
  // An empty dictionary is handled like a missing one and leads to the note below. heading_table
  // then stays empty, which later skips the measuring of the table.
  if (hfmt.is_dict() && !hfmt.as_dict().empty()) {
    const std::string head = next(inner);
    heading_table = head;
    tcl.call({"frame", head, "-background", surface});
    tcl.call({"pack", head, "-fill", "x", "-padx", 12, "-pady", pack_pad(0, 4)});
    const std::vector<std::string> cols = {"review_lvl", "q_h_font",   "q_h_size",
                                           "q_h_bold",   "q_h_italic", "review_align",
                                           "q_h_indent", "q_h_num",    "review_upper"};
    for (std::size_t c = 0; c < cols.size(); ++c) {
      const std::string lbl = head + ".h" + std::to_string(c);
      tcl.call({"label", lbl, "-text", tr(cols[c]), "-background", surface, "-foreground", s(theme::TEXT_2),
                "-font", font("F_FOOT"), "-anchor", "w"});
      tcl.call(
          {"grid", lbl, "-row", 0, "-column", static_cast<int>(c), "-sticky", "w", "-padx", pack_pad(0, 6)});
    }
    // The pointers refer to records inside tv, which lives unchanged until this method ends.
    std::vector<std::pair<long long, const core::Value*>> levels;
    // Level keys may be integers or texts. column_count serves as a strict whole-number reader
    // here: "2" gives level 2, while a key that is a word is left out of the table.
    for (const auto& [k, rec] : hfmt.as_dict()) {
      std::optional<long long> lvl;
      if (k.is_int()) lvl = static_cast<long long>(k.as_int());
      if (k.is_str()) lvl = column_count(k);
      if (lvl) levels.emplace_back(*lvl, &rec);
    }
    // Levels are ordered as numbers, not as texts, so 10 comes after 2. The sort is stable: the
    // keys 1 and "1" would both be shown, in the dictionary's order.
    std::stable_sort(levels.begin(), levels.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Row 0 holds the captions.
    int r = 1;
    for (const auto& [lvl, rec] : levels) {
      const core::Value& d = *rec;
      core::Value ind = field(d, "indent_in");
      // An explicit indent_in wins, even when it is zero. Without one, an indent of true is shown
      // as 0.5; an indent that is a number or a text is not taken as yes.
      if (ind.is_none() && core::py_truth(field(d, "indent")) && field(d, "indent").is_bool())
        ind = core::Value(0.5);
      // The position is the sole link between a value and its caption, so these nine must keep the
      // order of cols above.
      const std::vector<std::string> vals = {
          std::to_string(lvl),
          text_or(field(d, "font_family"), none_txt),
          field(d, "size_pt").is_none() ? none_txt : core::py_str(field(d, "size_pt")),
          tri(field(d, "bold")),
          tri(field(d, "italic")),
          text_or(field(d, "alignment"), none_txt),
          ind.is_none() ? none_txt : core::py_str(ind),
          text_or(field(d, "number_prefix"), none_txt),
          tri(field(d, "uppercase")),
      };
      for (std::size_t c = 0; c < vals.size(); ++c) {
        const std::string lbl = head + ".r" + std::to_string(r) + "c" + std::to_string(c);
        tcl.call({"label", lbl, "-text", vals[c], "-background", surface, "-foreground", s(theme::TEXT),
                  "-font", font("F_SMALL"), "-anchor", "w"});
        tcl.call({"grid", lbl, "-row", r, "-column", static_cast<int>(c), "-sticky", "w", "-padx",
                  pack_pad(0, 6)});
      }
      ++r;
    }
  } else {
    long long levels = 0;
    // The target's own number of levels comes first. If it is unreadable, zero or negative, the
    // specification's number is tried, and 0 remains when neither gives one.
    if (const auto v = column_count(field(tv, "heading_levels"))) levels = *v;
    if (levels <= 0)
      if (const auto v = column_count(field(spec, "heading_levels"))) levels = *v;
    std::string name;
    if (!empty_or_none(field(spec, "name")))
      name = core::py_str(field(spec, "name"));
    else if (!empty_or_none(field(tv, "spec_key")))
      name = core::py_str(field(tv, "spec_key"));
    // Just a real truth value of true counts; a 1 or a text in this field does not make the
    // specification a baseline.
    const bool baseline = field(spec, "baseline").is_bool() && field(spec, "baseline").as_bool();
    auto fill = [&](std::string text) {
      for (const auto& [ph, value] : {std::pair<std::string, std::string>{"{name}", name},
                                      std::pair<std::string, std::string>{"{n}", std::to_string(levels)}}) {
        // The search goes on behind the inserted text, so a name that itself contains "{name}"
        // cannot make the loop run forever. The name is filled in before the count.
        for (std::size_t at = text.find(ph); at != std::string::npos; at = text.find(ph, at + value.size()))
          text.replace(at, ph.size(), value);
      }
      return text;
    };
    std::string text;
    std::string fg = s(theme::TEXT_2);
    // Four cases. A baseline style without levels needs no headings, and one with levels shows
    // their number, both in the plain colour. Other targets get the gold colour, either because
    // levels are set without formats or because there is nothing at all. A baseline specification
    // with 5 levels, where the target has none, takes the second case with 5.
    if (baseline && levels <= 0) {
      text = fill(tr("review_headings_not_required"));
    } else if (levels > 0 && baseline) {
      text = fill(tr("review_headings_levels_only"));
    } else if (levels > 0) {
      text = fill(tr("review_headings_levels_no_formats"));
      fg = warn_fg;
    } else {
      text = tr("review_headings_missing");
      fg = warn_fg;
    }
    const std::string note = next(inner);
    tcl.call({"label", note, "-text", text, "-background", surface, "-foreground", fg, "-font",
              font("F_HELP"), "-anchor", "w", "-justify", "left", "-wraplength",
              static_cast<int>(560 * ui_scale())});
    tcl.call({"pack", note, "-fill", "x", "-padx", 12, "-pady", pack_pad(0, 6)});
    // Wrapped at the width it is given, which a fixed length overran by a word.
    auto_wrap(note, inner, 12);
  }

  // References.
  review_section(inner, tr("review_refs"), theme::SECTION_GAP);
  const std::string inch = "\u2033";
  // The key serves twice, for the label and, in the calls below, for the value; keep the two the
  // same when adding a row.
  auto row = [&](const char* key, const std::string& value) { line(lbl_of(key) + ": " + value); };
  // A missing reference style is named as missing rather than shown as a dash like the other unset
  // fields.
  row("reference_style", text_or(field(tv, "reference_style"), tr("review_missing")));
  row("reference_hanging_indent_in", num_txt(field(tv, "reference_hanging_indent_in"), inch, none_txt));
  row("reference_numbered", tri(field(tv, "reference_numbered")));
  row("reference_font_family", text_or(field(tv, "reference_font_family"), none_txt));
  row("reference_size_pt", num_txt(field(tv, "reference_size_pt"), "pt", none_txt));
  row("reference_line_spacing", num_txt(field(tv, "reference_line_spacing"), "x", none_txt));
  row("reference_new_page", tri(field(tv, "reference_new_page")));
  row("reference_heading_bold", tri(field(tv, "reference_heading_bold")));
  row("reference_heading_centered", tri(field(tv, "reference_heading_centered")));

  // Abstract, running head, captions, tables and equations.
  review_section(inner, tr("review_frontmatter"), theme::SECTION_GAP);
  row("abstract_first_line_indent_in", num_txt(field(tv, "abstract_first_line_indent_in"), inch, none_txt));
  row("abstract_new_page", tri(field(tv, "abstract_new_page")));
  row("running_head_required", tri(field(tv, "running_head_required")));
  row("page_number_include_author_name", tri(field(tv, "page_number_include_author_name")));
  row("caption_font_size_pt", num_txt(field(tv, "caption_font_size_pt"), "pt", none_txt));
  row("caption_line_spacing", num_txt(field(tv, "caption_line_spacing"), "x", none_txt));
  for (const char* key : {"caption_position_table", "caption_position_figure", "table_lines",
                          "equation_alignment", "equation_number_position"})
    row(key, text_or(field(tv, key), none_txt));
  row("equation_size_pt", num_txt(field(tv, "equation_size_pt"), "pt", none_txt));
  row("equation_line_spacing", num_txt(field(tv, "equation_line_spacing"), "x", none_txt));
  row("equation_space_before_pt", num_txt(field(tv, "equation_space_before_pt"), "pt", none_txt));
  row("equation_space_after_pt", num_txt(field(tv, "equation_space_after_pt"), "pt", none_txt));

  // The built-in style's own rules.
  review_section(inner, tr("review_style"), theme::SECTION_GAP);
  std::vector<std::string> style_lines;
  try {
    // Thrown to reach the handler below, so an empty specification and a failure while reading it
    // end in the same single line.
    if (!spec.is_dict()) throw core::ValueError("no specification");
    const bool baseline = field(spec, "baseline").is_bool() && field(spec, "baseline").as_bool();
    if (baseline) {
      // Unlike tri, this has no third state: a rule the specification leaves out shows as
      // disabled.
      auto on_off = [&](const core::Value& v) { return core::py_truth(v) ? on_txt : off_txt; };
      const auto fonts = texts_of(field(spec, "font_allowlist"));
      style_lines = {"Running head: " + on_off(field(spec, "running_head")),
                     "Page number: " + text_or(field(spec, "page_number_position"), "\u2014"),
                     "References on new page: " + on_off(field(spec, "reference_new_page")),
                     "Reference heading bold: " + on_off(field(spec, "reference_heading_bold")),
                     "Font allowlist: " + (fonts.empty() ? std::string("\u2014") : core::join(fonts, ", "))};
    } else {
      style_lines = {
          "Page / heading rules: from your own inputs (no built-in style)",
          "Reference list style: " + text_or(field(tv, "reference_style"), "\u2014") + " (references only)"};
    }
  } catch (const std::exception&) {
    // Replaces the whole list, so no half-built set of lines can be shown.
    style_lines = {tr("review_missing")};
  }
  for (const auto& l : style_lines) line(l);

  // Everything is captured by value because this runs from a button press, after confirm_dialog
  // has returned and its locals are gone.
  auto on_confirm = [this, target, page_vars, columns_var, paper_var, pn_var, none_txt, two_txt, w] {
    auto& tk = ip();
    core::Dict edits;
    // All twelve entries are handed over as raw text, changed or not, and an entry left blank goes
    // as an empty text.
    for (const auto& [key, var] : page_vars) edits.set(core::Value(key), core::Value(tk.get_var(var)));
    // The columns choice is translated back before it is handed over. The paper size and the
    // page-number position go as the shown text, the dash included.
    edits.set(core::Value("columns"),
              core::Value(columns_edit_value(tk.get_var(columns_var), none_txt, two_txt)));
    edits.set(core::Value("paper_size"), core::Value(tk.get_var(paper_var)));
    edits.set(core::Value("page_number_position"), core::Value(tk.get_var(pn_var)));
    // The overrides must be in the target before the check starts, or the check would run on the
    // old values. If applying them throws, execute_check is not reached.
    engine_link::apply_page_overrides(target, core::Value(std::move(edits)));
    execute_check(target, w);
  };
  win->add_primary_action(tr("review_confirm"), guarded([on_confirm](App&) { on_confirm(); }));
  // Going back closes the dialog without touching the target, since the edits are still just in
  // the Tcl variables.
  win->add_cancel_action(tr("review_back"), guarded([w](App& a) { a.close_one(w); }));
  // The heading table keeps every column whole: the dialog grows to hold it, within the screen.
  int fitted = width;
  if (!heading_table.empty()) try {
      // Tk works out requested sizes when idle. Without this the new table would not yet report
      // its real width.
      tcl.call({"update", "idletasks"});
      // The table's width plus 12 of padding and 24 of content margin on both sides, which makes
      // 72, then 2 and the scrollbar. A table of 700 with a scrollbar of 12 needs 786.
      const int need = static_cast<int>(tcl.call_int({"winfo", "reqwidth", heading_table})) +
                       2 * (12 + CONTENT_SIDE) + 2 +
                       static_cast<int>(tcl.call_int({"winfo", "reqwidth", win->scrollbar()}));
      // The need is cut to the screen first and then raised to the first width, so the dialog can
      // grow here but not shrink. With 786 needed, a first width of 680 and a screen of 1280, the
      // result is 786.
      fitted = std::max(width, std::min(need, screen_w - 16));
    } catch (const std::exception&) {
    }
  // Called last, when the content is complete. Without a heading table, or when measuring failed,
  // it gets the first width unchanged.
  fit_modal(*win, fitted);
}

}  // namespace tess::ui::window
