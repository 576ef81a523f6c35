// The per-level heading table of the questionnaire: one row per heading level (1 to 9) with the
// level's font, size, emphasis, page break, alignment, indent, numbering, upper case, run-in and
// spacing. It shows as many rows as the heading-levels field asks for (never fewer than two) and
// follows that field while the user types. Hidden rows keep what they hold; the save ignores them.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "core/number.hpp"
#include "ui/texts/strings.hpp"
#include "ui/window/app.hpp"
#include "ui/window/long_text.hpp"
#include "ui/window/questionnaire.hpp"

namespace tess::ui::window {

namespace {

// These are suggestions only: the font box is not read-only, so another name can be typed.
constexpr const char* FONT_SUGGESTIONS[] = {"Times New Roman", "Arial",  "Calibri", "Cambria", "Georgia",
                                            "SimSun",          "SimHei", "KaiTi",   "FangSong"};

enum class CellKind { Entry, Combo };

// Columns 2 to 13: header key, kind, pair list (combo), width, row member, stored key.
struct Column {
  const char* header;
  CellKind kind;
  // Points at the list inside HeadingOptions instead of holding it, because the shown texts depend
  // on the app's translations and exist only once heading_options() has run. It is null for Entry
  // columns, which must not dereference it.
  OptionPairs HeadingOptions::*opts;
  int width;
  // The name under which the cell's variable is filed in the row. It can differ from the stored
  // key, as "size" does from "size_pt".
  const char* member;
  const char* key;
};
// The order here is the order on screen: entry 0 goes to grid column 2 and entry 11 to column 13.
// Headers and cells are both built from this array, so a new column needs just one more entry.
const Column COLUMNS[] = {
    {"q_h_size", CellKind::Entry, nullptr, 4, "size", "size_pt"},
    {"q_h_bold", CellKind::Combo, &HeadingOptions::tris, 5, "bold", "bold"},
    {"q_h_italic", CellKind::Combo, &HeadingOptions::tris, 5, "italic", "italic"},
    {"q_h_pagebreak", CellKind::Combo, &HeadingOptions::tris, 6, "page_break_before", "page_break_before"},
    {"q_h_align", CellKind::Combo, &HeadingOptions::aligns, 7, "align", "alignment"},
    {"q_h_indent", CellKind::Entry, nullptr, 4, "indent", "indent_in"},
    {"q_h_num", CellKind::Combo, &HeadingOptions::prefixes, 7, "num", "number_prefix"},
    {"q_h_upper", CellKind::Combo, &HeadingOptions::tris, 5, "upper", "uppercase"},
    {"q_h_runin", CellKind::Combo, &HeadingOptions::tris, 5, "runin", "run_in"},
    {"q_h_before", CellKind::Entry, nullptr, 4, "space_before", "space_before_pt"},
    {"q_h_after", CellKind::Entry, nullptr, 4, "space_after", "space_after_pt"},
    {"q_h_lsp", CellKind::Entry, nullptr, 4, "line_spacing", "line_spacing"},
};

std::vector<std::string> pair_texts(const OptionPairs& opts) {
  std::vector<std::string> out;
  for (const auto& p : opts) out.push_back(p.second);
  return out;
}

// The shown text of the first pair whose value equals `value`, else the first pair's text.
std::string disp(const OptionPairs& opts, const core::Value& value) {
  // A value that is in no pair falls back to the first one, which heading_options() makes the
  // "none" choice in each list. The list must not be empty, since front() is then undefined.
  for (const auto& [v, shown] : opts)
    if (v == value) return shown;
  return opts.front().second;
}

// The rows a heading-levels text asks for: its number cut toward zero, 0 for anything that is no
// finite number, at least 2.
int visible_rows(const std::optional<std::string>& levels_text) {
  int want = 0;
  if (levels_text) {
    // A field emptied while typing counts as zero, which the minimum below turns into two rows.
    const std::string text = levels_text->empty() ? "0" : *levels_text;
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined. For example, "3.7" gives 3, while "1e12" is held at 1000000000.
    if (const auto v = core::py_parse_float(text))
      want = static_cast<int>(std::max(-1e9, std::min(1e9, std::trunc(*v))));
  }
  // There is no upper limit here: a text of "12" gives 12, and the caller's comparison with levels
  // 1 to 9 then shows all nine rows.
  return std::max(want, 2);
}

// Each list starts with a null value, which stands for a setting left open and is also what disp()
// falls back to.
HeadingOptions heading_options(const App& app) {
  HeadingOptions o;
  const std::string none = app.tr("q_none");
  o.aligns = {{core::Value(), none},
              {core::Value("left"), app.tr("q_align_left")},
              {core::Value("center"), app.tr("q_align_center")},
              {core::Value("right"), app.tr("q_align_right")},
              {core::Value("justify"), app.tr("q_align_justify")}};
  o.prefixes = {{core::Value(), none}};
  for (const char* p : {"number", "roman", "upper_letter", "lower_letter", "lower_roman", "number_paren"})
    o.prefixes.emplace_back(core::Value(p), app.tr(std::string("q_prefix_") + p));
  // Three states, so that a setting left open stays distinct from an explicit "no".
  o.tris = {{core::Value(), none},
            {core::Value(true), app.tr("bool_yes")},
            {core::Value(false), app.tr("bool_no")}};
  return o;
}

}  // namespace

void App::q_heading_table(const std::string& parent, const core::Dict& saved, QuestionnaireStore& store,
                          const std::optional<std::string>& lvl_var) {
  auto& tcl = ip();
  const std::string surface(theme::SURFACE);
  store.hf_opts = heading_options(*this);
  // Refers to the copy held by the store, so store.hf_opts must not be replaced while the rows
  // below are being built.
  const HeadingOptions& opts = *store.hf_opts;

  const std::string hint = parent + ".hhint";
  tcl.call({"label", hint, "-text", tr("q_h_table_hint"), "-background", surface, "-foreground",
            std::string(theme::TEXT_3), "-font", font("F_FOOT"), "-anchor", "w", "-justify", "left",
            "-wraplength", static_cast<int>(620 * ui_scale())});
  tcl.call({"pack", hint, "-fill", "x", "-pady", std::vector<std::string>{"2", "6"}});
  wrap_to(hint, static_cast<int>(620 * ui_scale()));

  // The table keeps its natural column widths; where the interface fonts make it wider than the
  // dialog, it scrolls sideways so that every column stays reachable.
  const std::string clip = parent + ".hclip";
  // The height of 1 is a placeholder until fit_clip measures the table. A canvas does not take its
  // size from a window embedded in it.
  tcl.call({"canvas", clip, "-background", surface, "-highlightthickness", 0, "-borderwidth", 0, "-height", 1,
            "-xscrollincrement", 1});
  tcl.call({"pack", clip, "-fill", "x", "-pady", std::vector<std::string>{"0", "6"}});
  const std::string table = clip + ".htable";
  tcl.call({"frame", table, "-background", surface});
  tcl.call({clip, "create", "window", 0, 0, "-anchor", "nw", "-window", table});
  // Created but not packed, so it takes no space until fit_clip finds the table too wide.
  const std::string hbar = parent + ".hbar";
  tcl.call(
      {"ttk::scrollbar", hbar, "-orient", "horizontal", "-command", std::vector<std::string>{clip, "xview"}});
  tcl.call({clip, "configure", "-xscrollcommand", std::vector<std::string>{hbar, "set"}});
  auto fit_clip = [clip, table, hbar](const tk::Event&) {
    auto& ip = tk::interp();
    try {
      // The requested size is what the cells need, whatever room the dialog gives, so comparing it
      // with the canvas width tells whether columns are cut off.
      const long w = ip.call_int({"winfo", "reqwidth", table});
      const long h = ip.call_int({"winfo", "reqheight", table});
      ip.call({clip, "configure", "-height", h, "-scrollregion",
               std::vector<std::string>{"0", "0", std::to_string(w), std::to_string(h)}});
      // Tk reports a width of 1 for a window that has not been laid out yet, hence the test for
      // more than 1 below.
      const long room = ip.call_int({"winfo", "width", clip});
      const bool shown = ip.call({"winfo", "manager", hbar}) == "pack";
      // With a table of 900 and a room of 620 the bar appears; once the room grows to 950 it goes
      // away. Checking the present state avoids packing it again on each event. The bar sits below
      // the canvas, so showing it does not narrow the room just measured.
      if (room > 1 && w > room && !shown) {
        ip.call({"pack", hbar, "-fill", "x", "-after", clip, "-pady", std::vector<std::string>{"0", "6"}});
      } else if (room > 1 && w <= room && shown) {
        ip.call({"pack", "forget", hbar});
        // Goes back to the left edge, since a view left scrolled would hide the first columns with
        // no bar to bring them back.
        ip.call({clip, "xview", "moveto", 0});
      }
    } catch (const std::exception&) {
      // A table that cannot be measured keeps its last fit.
    }
    return tk::Flow::Continue;
  };
  // Two triggers are needed: the table changes size when rows are shown or hidden, and the canvas
  // when the dialog's width changes.
  tcl.bind(table, "<Configure>", fit_clip);
  tcl.bind(clip, "<Configure>", fit_clip);

  const std::vector<std::string> cell_pad{"0", "8"};
  const std::vector<std::string> headers = [&] {
    std::vector<std::string> h{"q_h_font"};
    for (const Column& c : COLUMNS) h.emplace_back(c.header);
    return h;
  }();
  for (std::size_t i = 0; i < headers.size(); ++i) {
    // Column 0 holds the level labels and has no header, so the font header lands in column 1 and
    // the first entry of COLUMNS in column 2, matching the cells below.
    const int col = static_cast<int>(i) + 1;
    const std::string w = table + ".h" + std::to_string(col);
    tcl.call({"label", w, "-text", tr(headers[i]), "-background", surface, "-foreground",
              std::string(theme::TEXT_3), "-font", font("F_FOOT"), "-anchor", "w"});
    tcl.call({"grid", w, "-row", 0, "-column", col, "-sticky", "w", "-padx", cell_pad, "-pady",
              std::vector<std::string>{"0", "2"}});
  }

  // Stored formats by whole level; entries whose level is no whole number or whose format is no
  // mapping are skipped.
  std::map<std::int64_t, core::Dict> saved_hf;
  if (const core::Value* hf = saved.find("heading_formats"); hf != nullptr && hf->is_dict()) {
    for (const auto& [level, format] : hf->as_dict()) {
      std::optional<std::int64_t> lvl;
      if (level.is_int() || level.is_bool())
        lvl = core::py_int(level);
      else if (level.is_str())
        lvl = core::py_parse_int(level.as_str());
      else if (level.is_float() && std::isfinite(level.as_float()) &&
               level.as_float() == std::trunc(level.as_float()))
        lvl = core::py_int(level);
      // The keys 2, "2" and 2.0 all arrive here as level 2, while 2.5 is skipped. When several
      // keys name the same level, the last usable one wins, and a null or empty format then clears
      // the earlier one. Levels outside 1 to 9 may enter the map but are not looked up.
      if (!lvl) continue;
      if (format.is_dict())
        saved_hf[*lvl] = format.as_dict();
      else if (format.is_none() || (format.is_str() && format.as_str().empty()))
        saved_hf[*lvl] = core::Dict{};
    }
  }

  const std::vector<std::string> grid_pad_y{"0", "3"};
  auto place = [&](const std::string& w, int row, int col) {
    tcl.call(
        {"grid", w, "-row", row, "-column", col, "-sticky", "w", "-padx", cell_pad, "-pady", grid_pad_y});
  };
  std::vector<HeadingRow> rows;
  // All nine rows are built whatever the levels field says, so changing that field later only
  // shows or hides widgets and loses no input.
  for (int lvl = 1; lvl <= 9; ++lvl) {
    const auto found = saved_hf.find(lvl);
    const core::Dict cur = found != saved_hf.end() ? found->second : core::Dict{};
    // A key that is missing reads as a null value, the same as one stored as null, so both give an
    // empty entry or the "none" choice.
    auto value_of = [&](const char* key) {
      const core::Value* v = cur.find(key);
      return v != nullptr ? *v : core::Value();
    };
    HeadingRow row;
    row.lvl = lvl;
    // Widget names combine level and column: the size cell of level 3 is .r3c2 under the table.
    const std::string prefix = table + ".r" + std::to_string(lvl) + "c";

    const std::string lab = prefix + "0";
    tcl.call({"label", lab, "-text", tr("q_h_lvl", {core::Value(lvl)}), "-background", surface, "-foreground",
              std::string(theme::TEXT_2), "-font", font("F_SMALL"), "-anchor", "w"});
    place(lab, lvl, 0);
    // Each widget of the row is collected, the label included, because sync_rows hides a row
    // widget by widget.
    row.widgets.push_back(lab);

    const core::Value stored_font = value_of("font_family");
    const std::string font_var = tcl.variable(
        table, stored_font.is_none() || !core::py_truth(stored_font) ? "" : text_form(stored_font));
    const std::string font_box = prefix + "1";
    tcl.call({"ttk::combobox", font_box, "-textvariable", font_var, "-width", 10, "-font", font("F_SMALL"),
              "-values", std::vector<std::string>(std::begin(FONT_SUGGESTIONS), std::end(FONT_SUGGESTIONS))});
    place(font_box, lvl, 1);
    row.widgets.push_back(font_box);
    row.vars.set("font", font_var);

    int col = 2;
    for (const Column& c : COLUMNS) {
      const std::string w = prefix + std::to_string(col);
      const core::Value value = value_of(c.key);
      std::string var;
      if (c.kind == CellKind::Entry) {
        // Only a null value leaves the entry blank. A stored zero is still shown, unlike in the
        // font box above, where a falsy value counts as empty.
        var = tcl.variable(table, value.is_none() ? std::string() : text_form(value));
        tcl.call({"entry", w, "-textvariable", var, "-width", c.width, "-font", font("F_SMALL"),
                  "-background", surface, "-foreground", std::string(theme::TEXT), "-highlightbackground",
                  std::string(theme::BORDER), "-highlightthickness", 1});
      } else {
        // Picks this column's list out of the options through the member pointer, for example
        // opts.aligns for the alignment column.
        const OptionPairs& pairs = opts.*(c.opts);
        var = tcl.variable(table, disp(pairs, value));
        // Being read-only, the box can hold only one of the listed texts, and its variable carries
        // the translated text, not the stored value.
        tcl.call({"ttk::combobox", w, "-textvariable", var, "-state", "readonly", "-values",
                  pair_texts(pairs), "-font", font("F_SMALL"), "-width", c.width});
      }
      place(w, lvl, col);
      row.widgets.push_back(w);
      row.vars.set(c.member, var);
      ++col;
    }
    rows.push_back(std::move(row));
  }
  // Has to come before the first sync_rows() call, which walks the rows in the store and not the
  // local vector, empty after the move.
  store.heading_formats = std::move(rows);

  // The row sync reaches the store through the table's life: the store outlives the table.
  QuestionnaireStore* st = &store;
  auto sync_rows = [st, lvl_var] {
    auto& ip = tk::interp();
    std::optional<std::string> text;
    // Without a levels variable the text stays unset, so visible_rows() gives its minimum and only
    // levels 1 and 2 show.
    if (lvl_var) text = ip.get_var(*lvl_var);
    const int visible = visible_rows(text);
    for (HeadingRow& row : st->heading_formats) {
      row.show = row.lvl <= visible;
      for (const auto& w : row.widgets) {
        // "grid remove" makes Tk remember the cell's row, column and padding, so a plain "grid"
        // brings it back in place. With "grid forget" these options would be lost.
        if (row.show)
          ip.call({"grid", w});
        else
          ip.call({"grid", "remove", w});
      }
    }
  };
  if (lvl_var) {
    try {
      // Runs the sync on each write to the variable, so the rows follow every keystroke in the
      // field.
      tcl.trace_write(*lvl_var, sync_rows, table);
    } catch (const std::exception&) {
      // The table stays as built and synced once.
    }
  }
  // The rows were all placed while being built, so this first run hides the surplus ones, and it
  // is needed even when there is no variable to follow.
  sync_rows();
}

}  // namespace tess::ui::window
