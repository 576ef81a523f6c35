// One questionnaire field in its cell: the label, the control its type asks for, and the help
// line. The control starts with the stored answer or the schema's default; the store records how
// the rest of the dialog reads and changes it.

#include "ui/texts/strings.hpp"
#include "ui/window/app.hpp"
#include "ui/window/long_text.hpp"
#include "ui/window/questionnaire.hpp"

namespace tess::ui::window {

namespace {

// A read-only drop-down of the field cells.
std::string make_combo(App& app, const std::string& path, const std::vector<std::string>& values,
                       const std::optional<std::string>& var) {
  // The value list goes in as one argument, after the fixed options, and the call runs once all
  // options are collected, so the optional variable can still be appended below.
  tk::Args argv{"ttk::combobox",     path,      "-state", "readonly", "-width", 16, "-font",
                app.font("F_SMALL"), "-values", values};
  // Without a variable the widget alone holds the picked text, so the caller has to keep the
  // widget path to read or set it later.
  if (var) {
    argv.emplace_back("-textvariable");
    argv.emplace_back(*var);
  }
  app.ip().call(argv);
  return path;
}

}  // namespace

void App::q_field(const std::string& cell, const QuestionnaireField& field, QuestionnaireStore& store,
                  const core::Dict& saved, const std::string& col_var, const std::string& one_txt,
                  const std::string& two_txt) {
  // The label, the control and the help line are packed into the cell from top to bottom in the
  // order they are created. What outlives this call is the FieldEntry put into the store: its item
  // is a Tcl variable name, except for the Bool kind, where it is the widget path. entry_text and
  // set_entry_text rely on that distinction.
  auto& tcl = ip();
  const std::string surface(theme::SURFACE);
  const QuestionnaireFieldText text = field_text(field);

  tcl.call({"label", cell + ".label", "-text", questionnaire_label(lang, text), "-font", font("F_FOOT"),
            "-background", surface, "-foreground", std::string(theme::TEXT_2), "-anchor", "w"});
  tcl.call({"pack", cell + ".label", "-fill", "x"});

  // The stored answer wins whatever it is (None and "" included); then the default.
  core::Value cur("");
  if (const core::Value* stored = saved.find(field.key))
    cur = *stored;
  else if (!field.default_value.is_none())
    cur = field.default_value;

  const std::string ctl = cell + ".ctl";
  const std::string none_txt = tr("q_none"), yes_txt = tr("bool_yes"), no_txt = tr("bool_no");
  FieldEntry entry;
  // The key is tested before the type, so this field gets the two-way list whatever type the
  // schema gives it. It shows what the caller's variable already holds; the stored answer in cur
  // is not used here.
  if (field.key == "columns") {
    make_combo(*this, ctl, {one_txt, two_txt}, col_var);
    entry = {FieldKind::Cols, col_var};
  } else if (field.type == "tri") {
    // Only a real boolean selects yes or no. A stored string or number, like None, starts on the
    // "none" text.
    const std::string init = !cur.is_bool() ? none_txt : cur.as_bool() ? yes_txt : no_txt;
    const std::string var = tcl.variable(cell, init);
    make_combo(*this, ctl, {none_txt, yes_txt, no_txt}, var);
    entry = {FieldKind::Tri, var};
  } else if (field.type == "bool") {
    make_combo(*this, ctl, {yes_txt, no_txt}, std::nullopt);
    // The text can be set only once the widget exists, and a ttk combobox accepts "set" from code
    // even in the readonly state.
    tcl.call({ctl, "set", core::py_truth(cur) ? yes_txt : no_txt});
    entry = {FieldKind::Bool, ctl};
  } else if (field.type == "choice") {
    // A default of None or "" means the choice may stay open, which puts the "none" text in front
    // of the options.
    const bool allow_none = field.default_value.is_none() ||
                            (field.default_value.is_str() && field.default_value.as_str().empty());
    std::vector<std::string> shown;
    if (allow_none) shown.push_back(none_txt);
    std::optional<std::string> init;
    // None has no text, so it can match no option, not even one spelled like the text form of
    // None.
    const std::optional<std::string> cur_text =
        cur.is_none() ? std::nullopt : std::optional<std::string>(text_form(cur));
    for (const std::string& v : field.options) {
      std::string disp = questionnaire_option(lang, field.key, v);
      // The comparison uses the raw option, while the box shows its translated text. With options
      // "a" and "b" and a stored "b", init becomes the display text of "b". It has to be copied
      // before disp is moved into the list, and the first match wins.
      if (!init && cur_text && *cur_text == v) init = disp;
      shown.push_back(std::move(disp));
    }
    // An answer that is not among the options falls back to the "none" text where that is offered,
    // otherwise to an empty box.
    if (!init) init = allow_none ? none_txt : std::string();
    const std::string var = tcl.variable(cell, *init);
    make_combo(*this, ctl, shown, var);
    // The variable holds the display text, not the raw option, so a reader must map it back, as
    // choice_pairs together with opt_val does.
    entry = {FieldKind::Str, var};
  } else {
    const std::string var = tcl.variable(cell, cur.is_none() ? std::string() : text_form(cur));
    tcl.call({"entry", ctl, "-width", 18, "-font", font("F_BODY"), "-background", surface, "-foreground",
              std::string(theme::TEXT), "-highlightbackground", std::string(theme::BORDER),
              "-highlightthickness", 1, "-textvariable", var});
    entry = {FieldKind::Str, var};
  }
  tcl.call({"pack", ctl, "-fill", "x"});
  store.fields.set(field.key, entry);

  tcl.call({"label", cell + ".help", "-text", questionnaire_help(lang, text), "-font", font("F_FOOT"),
            "-background", surface, "-foreground", std::string(theme::TEXT_3), "-anchor", "w", "-justify",
            "left", "-wraplength", 262});
  tcl.call({"pack", cell + ".help", "-fill", "x", "-pady", std::vector<std::string>{"2", "0"}});
  // The hint takes the whole width of its column.
  auto_wrap(cell + ".help", cell, 0);
}

}  // namespace tess::ui::window
