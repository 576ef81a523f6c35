// The manual questionnaire: the dialog in which the user states the formatting requirement field
// by field. It shows the stored answers (or the schema's defaults), fills the reference fields
// from a chosen citation style, checks every typed number on saving, and makes the answers the
// window's questionnaire data.
//
// Everything the dialog knows lives in one state object that lives exactly as long as the dialog
// window; nothing is kept on the main window but the saved answers.

#include <algorithm>
#include <memory>
#include <set>

#include "core/unicode.hpp"
#include "ui/platform/desktop.hpp"
#include "ui/texts/strings.hpp"
#include "ui/widgets/modal_shell.hpp"
#include "ui/widgets/widget.hpp"
#include "ui/window/app.hpp"
#include "ui/window/long_text.hpp"
#include "ui/window/questionnaire.hpp"

namespace tess::ui::window {

namespace {

// Starting value only: open_questionnaire replaces Dialog::width with the scaled, screen-limited
// width before it creates the window.
constexpr int Q_BASE_WIDTH = 840;
constexpr int Q_HEIGHT = 720;
// Pixels at display scale 1. The product with the scale is truncated, so a scale of 1.25 gives
// 775.
constexpr int WRAP_BASE = 620;

// `key` is compared with QuestionnaireField::group; `title_key` goes through tr() for the section
// heading.
struct Group {
  const char* key;
  const char* title_key;
};
// The array order is the order of the sections. A field whose group is not listed here gets no
// control, and saving then skips it; only "columns" is answered without an entry.
constexpr Group GROUPS[] = {{"page", "q_sec_page"},
                            {"table", "q_sec_table"},
                            {"heading", "q_sec_heading"},
                            {"equation", "q_sec_equations"},
                            {"reference", "q_sec_refs"}};

// The state of one open questionnaire dialog.
struct Dialog {
  App* app = nullptr;
  // The state owns the shell, so callbacks given to the shell hold the state weakly; a strong
  // pointer there would close an ownership cycle.
  std::shared_ptr<widgets::ModalShell> win;
  std::string body;
  int width = Q_BASE_WIDTH;
  int wrap = WRAP_BASE;
  // A copy of the answers as they stood at opening. Edits live in the controls until save replaces
  // the window's data.
  core::Dict saved;
  // col_var holds one of the two shown texts, and saving compares it with two_txt, so all three
  // must come from the same language.
  std::string one_txt, two_txt, col_var;
  QuestionnaireStore vars;
  // The outer frame of the first section actually built; the prefill notice is packed just before
  // it.
  std::string first_wrap;
  // True while apply_spec_defaults writes to the controls, so that its own writes neither mark
  // fields as touched nor start another prefill.
  bool prefilling = false;
  // Keys a prefill must not overwrite: fields edited in this dialog and fields that already had a
  // stored answer.
  std::set<std::string> touched;
  std::string prefill_lbl;
  // Set near the end of opening; on_style_change does nothing without it, and ref_style_value
  // dereferences it unchecked.
  std::optional<FieldEntry> rs;
};

std::string trimmed(const std::string& text) {
  return std::string(core::py_strip(text));
}

// --- prefill notice -----------------------------------------------------------------------------

void show_prefill_hint(Dialog& d, const std::string& style_key) {
  auto& tcl = tk::interp();
  // The changed text must be in the label before rewrap, which takes a text differing from the one
  // last shown as the new source.
  tcl.call({d.prefill_lbl, "configure", "-text", d.app->tr("q_prefilled", {core::Value(style_key)})});
  rewrap(d.prefill_lbl);
  const std::vector<std::string> pady{"4", "0"};
  // Packing before the first section fails when there is none to name; the notice then goes to the
  // end of the body.
  if (!tcl.try_call({"pack", d.prefill_lbl, "-fill", "x", "-pady", pady, "-before", d.first_wrap}))
    tcl.call({"pack", d.prefill_lbl, "-fill", "x", "-pady", pady});
}

// --- reference-style prefill --------------------------------------------------------------------

// The style value the style drop-down shows: "custom", "APA", "MLA", "IEEE", or None.
core::Value ref_style_value(const Dialog& d) {
  std::vector<std::string> choices{std::string(REFERENCE_STYLE_CUSTOM)};
  for (std::string_view key : REFERENCE_STYLE_KEYS) choices.emplace_back(key);
  // The drop-down holds display text, so the value is found by an exact match in the current
  // language; a text that matches no choice gives None.
  return opt_val(choice_pairs(d.app->lang, "reference_style", choices), trimmed(entry_text(*d.rs)));
}

// Fills the untouched reference and caption fields from the built-in style `style_key`.
void apply_spec_defaults(Dialog& d, const std::string& style_key) {
  std::optional<core::Dict> profile;
  try {
    profile = spec_target(style_key);
  } catch (const std::exception&) {
    return;
  }
  // Without a profile nothing is written and no notice appears.
  if (!profile) return;
  const std::string none_txt = d.app->tr("q_none"), yes_txt = d.app->tr("bool_yes"),
                    no_txt = d.app->tr("bool_no");
  d.prefilling = true;
  try {
    for (const QuestionnaireField& field : questionnaire_schema()) {
      // The style field started this prefill and must keep the user's choice.
      if (field.group != "reference" || field.key == "reference_style") continue;
      const FieldEntry* entry = d.vars.find(field.key);
      if (entry == nullptr) continue;
      const core::Value* found = profile->find(field.key);
      // A field the profile lacks counts as None, which each case below leaves alone, so its
      // control keeps what it shows.
      const core::Value value = found != nullptr ? *found : core::Value();
      const bool touched = d.touched.count(field.key) > 0;
      switch (entry->kind) {
        case FieldKind::Tri:
          // A three-state field keeps any Yes or No it shows, also one an earlier prefill wrote.
          if (touched || value.is_none() || entry_text(*entry) != none_txt) break;
          set_entry_text(*entry, core::py_truth(value) ? yes_txt : no_txt);
          break;
        case FieldKind::Bool:
          // Only a real boolean is taken; a number or text in the profile does not switch a yes/no
          // field.
          if (touched || !value.is_bool()) break;
          set_entry_text(*entry, value.as_bool() ? yes_txt : no_txt);
          break;
        default: {
          if (touched || value.is_none()) break;
          const std::string text = text_form(value);
          // A choice field ignores a profile value outside its options. Without options the field
          // is free and takes the text as it is, for example "0.5" for the float 0.5.
          if (!field.options.empty() &&
              std::find(field.options.begin(), field.options.end(), text) == field.options.end())
            break;
          set_entry_text(*entry, text);
        }
      }
    }
  } catch (...) {
    // If the flag stayed set, later edits would not be tracked and later style changes would be
    // ignored.
    d.prefilling = false;
    throw;
  }
  d.prefilling = false;
  show_prefill_hint(d, style_key);
}

void on_style_change(Dialog& d) {
  // The trace also fires for writes made by a prefill, hence the flag check first.
  if (d.prefilling || !d.rs) return;
  const core::Value style = ref_style_value(d);
  if (!style.is_str()) return;
  // "custom" matches none of the built-in keys, so choosing it leaves the fields as they are.
  for (std::string_view key : REFERENCE_STYLE_KEYS)
    if (style.as_str() == key) apply_spec_defaults(d, style.as_str());
}

// --- save ---------------------------------------------------------------------------------------

std::string message_box(const Dialog& d, const char* icon, const char* type, const std::string& title,
                        const std::string& message) {
  // The result is the name of the chosen button; collect_answers compares it with "yes".
  return platform::message_box(
      {"-parent", d.win->path(), "-icon", icon, "-type", type, "-title", title, "-message", message});
}

void bad_number(const Dialog& d, const std::string& label, const std::string& text) {
  message_box(d, "warning", "ok", d.app->tr("q_bad_number_title"),
              d.app->tr("q_bad_number", {core::Value(label), core::Value(text)}));
}

// Reads the controls into answers; nullopt when the save must end (a bad number, or the user
// declined to keep values outside the usual ranges).
std::optional<core::Dict> collect_answers(const Dialog& d) {
  App& app = *d.app;
  const std::string none_txt = app.tr("q_none"), yes_txt = app.tr("bool_yes"), no_txt = app.tr("bool_no");
  const std::vector<QuestionnaireField>& schema = questionnaire_schema();
  // Range violations are gathered over the whole form and asked about once at the end, while an
  // unreadable number ends the save at once. Either way the controls are not changed, so the user
  // can go on editing.
  const FieldRangeMap ranges = field_ranges(schema);
  core::Dict answers;
  std::vector<std::string> warnings;

  for (const QuestionnaireField& rec : schema) {
    const std::string& key = rec.key;
    if (key == "columns") {
      // The column choice has its own variable instead of a store entry. It is saved as the text
      // "2" or "1", and anything other than the two-column text counts as one column.
      answers.set(core::Value(key), core::Value(tk::interp().get_var(d.col_var) == d.two_txt ? "2" : "1"));
      continue;
    }
    const FieldEntry* entry = d.vars.find(key);
    if (entry == nullptr) continue;
    if (rec.type == "tri") {
      // A three-state field showing neither Yes nor No leaves its key out, which keeps "not
      // stated" distinct from false.
      const std::string shown = entry_text(*entry);
      if (shown == yes_txt)
        answers.set(core::Value(key), core::Value(true));
      else if (shown == no_txt)
        answers.set(core::Value(key), core::Value(false));
      continue;
    }
    if (rec.type == "bool") {
      // A yes/no field has no unset state, so its key is stored whenever it has an entry.
      answers.set(core::Value(key), core::Value(entry_text(*entry) == yes_txt));
      continue;
    }
    const std::string text = trimmed(entry_text(*entry));
    // An empty control or the "none" text means no requirement, so the key is left out.
    if (text.empty() || text == none_txt) continue;
    if (rec.type == "choice") {
      const core::Value value = opt_val(choice_pairs(app.lang, key, rec.options), text);
      if (!value.is_none()) answers.set(core::Value(key), value);
      continue;
    }
    if (rec.type == "float" || rec.type == "int") {
      const std::string label = questionnaire_label(app.lang, field_text(rec));
      const std::optional<double> number = number_text(text);
      if (!number) {
        bad_number(d, label, text);
        return std::nullopt;
      }
      if (const auto* range = ranges.get(key)) {
        const double lo = range->first.to_double(), hi = range->second.to_double();
        // Written as a negated test so that "nan", which number_text accepts, also warns:
        // comparisons with it are false. The bounds themselves pass: with 0 to 9, 9 is accepted
        // and 9.5 warns.
        if (!(lo <= *number && *number <= hi))
          warnings.push_back(label + " = " + text + "  (" + bound_text(range->first) + "\xE2\x80\x93" +
                             bound_text(range->second) + ")");
      }
    }
    // Numbers are stored as the trimmed text typed, not as the parsed double, unlike the heading
    // table's cells below.
    answers.set(core::Value(key), core::Value(text));
  }

  core::Dict per_level;
  if (d.vars.hf_opts) {
    const HeadingOptions& opts = *d.vars.hf_opts;
    auto& tcl = tk::interp();
    for (const HeadingRow& row : d.vars.heading_formats) {
      // Values in a hidden level's row are not saved.
      if (!row.show) continue;
      // A member the row has no variable for reads as empty, the same as a cell left blank.
      auto cell = [&](std::string_view member) {
        const std::string* var = row.vars.get(std::string(member));
        return var != nullptr ? tcl.get_var(*var) : std::string();
      };
      core::Dict entry;
      const std::string font_text = trimmed(cell("font"));
      if (!font_text.empty()) entry.set(core::Value("font_family"), core::Value(font_text));
      const std::string level_text = app.tr("q_h_lvl", {core::Value(row.lvl)});
      for (const HeadingNumberCell& c : HEADING_NUMBER_CELLS) {
        const std::string text = trimmed(cell(c.member));
        if (text.empty()) continue;
        const std::string label = level_text + " \xC2\xB7 " + app.tr(c.label_key);
        const std::optional<double> number = number_text(text);
        if (!number) {
          bad_number(d, label, text);
          return std::nullopt;
        }
        // The value is stored even when out of bounds; a size of 80 against 6 to 72 is kept if the
        // user agrees to the warning, and otherwise the whole result is dropped.
        entry.set(core::Value(c.key), core::Value(*number));
        if (!(c.lo <= *number && *number <= c.hi))
          warnings.push_back(label + " = " + text + "  (" + std::string(c.bounds) + ")");
      }
      // Alignment and prefix are left out when None or empty, whereas the flags below test only
      // for None so that an explicit No is stored as false.
      if (const core::Value v = opt_val(opts.aligns, cell("align")); core::py_truth(v))
        entry.set(core::Value("alignment"), v);
      if (const core::Value v = opt_val(opts.prefixes, cell("num")); core::py_truth(v))
        entry.set(core::Value("number_prefix"), v);
      for (const auto& [member, key] : HEADING_FLAG_CELLS)
        if (const core::Value v = opt_val(opts.tris, cell(member)); !v.is_none())
          entry.set(core::Value(key), v);
      // Levels are keyed by their number as text ("1"), and a level with no stated cell gets no
      // record.
      if (!entry.empty()) per_level.set(core::Value(std::to_string(row.lvl)), core::Value(std::move(entry)));
    }
  }
  if (!per_level.empty()) answers.set(core::Value("heading_formats"), core::Value(std::move(per_level)));

  if (!warnings.empty()) {
    std::string lines;
    for (const auto& w : warnings) lines += (lines.empty() ? "" : "\n") + w;
    // Any reply but "yes" cancels the save and leaves the dialog open.
    if (message_box(d, "question", "yesno", app.tr("q_range_title"),
                    app.tr("q_range_body", {core::Value(lines)})) != "yes")
      return std::nullopt;
  }
  return answers;
}

void save(const std::shared_ptr<Dialog>& dialog) {
  Dialog& d = *dialog;
  App& app = *d.app;
  std::optional<core::Dict> answers = collect_answers(d);
  if (!answers) return;
  // The new answers replace the old ones completely, so a cleared field disappears from the stored
  // data. This and remember_manual come before the message box, so closing the window while it
  // waits does not lose them.
  app.questionnaire_data = core::Value(std::move(*answers));
  app.remember_manual();
  message_box(d, "info", "ok", app.tr("q_saved_title"), app.tr("q_saved"));
  // Closing the window while the box waited dismissed it; nothing is left to update.
  if (app.closing) return;
  // The caller's shared pointer keeps `d` valid while the window, which otherwise holds the state,
  // is being closed.
  app.close_one(d.win->path());
  app.on_input_changed();
}

// --- building -----------------------------------------------------------------------------------

void attach_change_tracking(const std::shared_ptr<Dialog>& dialog) {
  auto& tcl = tk::interp();
  // Handlers hold the state weakly so that none of them can keep it alive after the window is
  // gone.
  const std::weak_ptr<Dialog> weak = dialog;
  const std::string owner = dialog->win->path();
  for (const auto& [key, entry] : dialog->vars.fields) {
    // The key is copied into the handler because the loop's reference does not outlast this
    // function.
    auto on = [weak, key = key] {
      auto d = weak.lock();
      if (!d || d->prefilling) return;
      d->touched.insert(key);
    };
    try {
      // A yes/no entry's item is the drop-down widget itself, not a variable, so its edits arrive
      // as an event instead of a write trace.
      if (entry.kind == FieldKind::Bool)
        tcl.bind(entry.item, "<<ComboboxSelected>>", [on](const tk::Event&) {
          on();
          return tk::Flow::Continue;
        });
      else
        tcl.trace_write(entry.item, on, owner);
    } catch (const std::exception&) {
      // A field whose edits cannot be followed counts as untouched.
    }
  }
}

void build_groups(App& app, const std::shared_ptr<Dialog>& dialog) {
  auto& tcl = tk::interp();
  Dialog& d = *dialog;
  const std::string surface(theme::SURFACE);
  const std::weak_ptr<Dialog> weak = dialog;
  for (const Group& group : GROUPS) {
    std::vector<const QuestionnaireField*> fields;
    for (const auto& f : questionnaire_schema())
      if (f.group == group.key) fields.push_back(&f);
    // An empty group makes no section, so first_wrap names the first section that is really shown.
    if (fields.empty()) continue;
    const int pad = std::string_view(group.key) == "page" ? 0 : theme::SECTION_GAP;
    auto refit = [weak] {
      if (auto s = weak.lock()) s->app->fit_modal(*s->win, s->width);
    };
    const auto [sec, wrap] = app.collapsible_section(d.body, app.tr(group.title_key), true, pad, refit);
    if (d.first_wrap.empty()) d.first_wrap = wrap;

    const std::string grid = sec + ".grid";
    tcl.call({"frame", grid, "-background", surface});
    tcl.call({"pack", grid, "-fill", "x", "-pady", std::vector<std::string>{"0", "4"}});
    for (int c : {0, 1}) tcl.call({"grid", "columnconfigure", grid, c, "-weight", 1, "-uniform", "qcol"});
    // Fields fill two columns from left to right in schema order: index 5 lands in row 2, column
    // 1.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const int row = static_cast<int>(i / 2), col = static_cast<int>(i % 2);
      // The field key becomes part of a Tk path, so it must be unique within the group and contain
      // no dot.
      const std::string cell = grid + ".f_" + fields[i]->key;
      tcl.call({"frame", cell, "-background", surface});
      // Only the left column has right padding, which forms the gutter between the two.
      tcl.call({"grid", cell, "-row", row, "-column", col, "-sticky", "new", "-padx",
                std::vector<std::string>{"0", col == 0 ? "14" : "0"}, "-pady",
                std::vector<std::string>{"0", "10"}});
      app.q_field(cell, *fields[i], d.vars, d.saved, d.col_var, d.one_txt, d.two_txt);
    }
    if (std::string_view(group.key) == "heading") {
      std::optional<std::string> lvl_var;
      // Looked up after the loop because the "heading_levels" entry exists only once its cell has
      // been built; without one the table gets no level variable.
      if (const FieldEntry* e = d.vars.find("heading_levels")) lvl_var = e->item;
      app.q_heading_table(sec, d.saved, d.vars, lvl_var);
    }
  }
}

}  // namespace

void App::open_questionnaire() {
  if (refuse_while_busy()) return;
  // Gives each opening a window name of its own.
  static int serial = 0;
  auto& tcl = ip();
  auto dialog = std::make_shared<Dialog>();
  Dialog& d = *dialog;
  d.app = this;

  const double s = ui_scale();
  const int screen_w = static_cast<int>(tcl.call_int({"winfo", "screenwidth", root}));
  d.width = questionnaire_width(s, screen_w);
  d.wrap = static_cast<int>(WRAP_BASE * s);

  widgets::ModalOptions options;
  options.width = d.width;
  options.height = Q_HEIGHT;
  options.sticky_actions = true;
  d.win =
      widgets::ModalShell::create(child("quest" + std::to_string(++serial)), root, tr("q_title"), options);
  const std::string win = d.win->path();
  // Ties the state's lifetime to the window. Without it the state would die when this function
  // returns, and every weak callback would find nothing.
  widgets::keep_with_window(win, dialog);
  track(win);

  // Keep the dialog's left edge on the screen.
  try {
    // Pending layout must run first, or the position read next may not be the real one.
    tcl.call({"update", "idletasks"});
    const int x = static_cast<int>(tcl.call_int({"winfo", "x", win}));
    const int y = static_cast<int>(tcl.call_int({"winfo", "y", win}));
    // An 840 px dialog at x = 600 on a 1366 px screen would end at 1440; keeping 8 px inside the
    // screen puts it at 518. The vertical position stays.
    const int nx = left_edge_on_screen(x, screen_w, d.width);
    if (nx != x)
      tcl.call({"wm", "geometry", win, core::concat({"+", std::to_string(nx), "+", std::to_string(y)})});
  } catch (const std::exception&) {
  }

  d.body = d.win->content();
  // Before any answers exist the data is no record, and `saved` stays empty.
  if (questionnaire_data.is_dict()) d.saved = questionnaire_data.as_dict();
  const std::string surface(theme::SURFACE);
  tcl.call({"label", d.body + ".intro", "-text", tr("q_hint"), "-background", surface, "-foreground",
            std::string(theme::TEXT_2), "-font", font("F_HELP"), "-anchor", "w", "-justify", "left",
            "-wraplength", d.wrap});
  tcl.call({"pack", d.body + ".intro", "-fill", "x", "-pady", std::vector<std::string>{"0", "4"}});
  wrap_to(d.body + ".intro", d.wrap);
  wrap_to(d.body + ".intro", d.wrap);

  d.one_txt = tr("review_one_column");
  d.two_txt = tr("review_two_column");
  const core::Value* stored_cols = d.saved.find("columns");
  // Comparing the text form accepts both the text "2" and the integer 2; a missing or different
  // value selects one column.
  const bool two = stored_cols != nullptr && text_form(*stored_cols) == "2";
  // Must exist before build_groups, which hands the variable to the field controls.
  d.col_var = tcl.variable(win, two ? d.two_txt : d.one_txt);

  build_groups(*this, dialog);

  // Created here but not packed; show_prefill_hint packs it once there is something to say.
  d.prefill_lbl = d.body + ".prefill";
  tcl.call({"label", d.prefill_lbl, "-text", "", "-background", surface, "-foreground",
            std::string(theme::PRIMARY), "-font", font("F_FOOT"), "-anchor", "w", "-justify", "left",
            "-wraplength", d.wrap});
  // Registers the label and its width while it is still empty; rewrap does nothing for a label
  // without them.
  wrap_to(d.prefill_lbl, d.wrap);

  // Attached only after the controls have been filled, so the initial values do not count as
  // edits.
  attach_change_tracking(dialog);
  // Stored answers count as touched, so picking a style does not overwrite them. The heading
  // table's record is left out because it is not a single field.
  for (const auto& [key, value] : d.saved)
    if (!(key.is_str() && key.as_str() == "heading_formats")) d.touched.insert(text_form(key));

  if (const FieldEntry* rs = d.vars.find("reference_style")) {
    d.rs = *rs;
    // Installed after the stored style is already shown, so merely opening the dialog does not
    // start a prefill.
    tcl.trace_write(
        rs->item,
        [weak = std::weak_ptr<Dialog>(dialog)] {
          if (auto s = weak.lock()) on_style_change(*s);
        },
        win);
  }

  const std::weak_ptr<Dialog> weak = dialog;
  d.win->add_primary_action(tr("q_save"), [weak] {
    // The locked pointer keeps the state alive through the whole save, including the time its
    // message boxes wait.
    auto s = weak.lock();
    // Answers never change under a running check.
    if (!s || s->app->refuse_while_busy()) return;
    try {
      save(s);
    } catch (const std::exception& e) {
      // The button drops its action's errors; this one is reported like any callback error.
      if (auto* tcl = tk::Interp::current(); tcl != nullptr && !s->app->closing)
        tcl->report_error(std::string("Questionnaire save failed: ") + e.what());
    }
  });
  // Cancelling only closes the window; the stored answers were never touched.
  d.win->add_cancel_action(tr("q_cancel"), guarded([win](App& a) { a.close_one(win); }));
  // The height can be fitted only now that all sections and both buttons are in place.
  fit_modal(*d.win, d.width);
}

}  // namespace tess::ui::window
