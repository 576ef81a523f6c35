// The Advanced area of the input card: a folding bar whose body holds the inputs of the user's
// own format sources (the school template with its citation style, the manual questionnaire,
// the AI form), each with its status line and, for the last two, the recent inputs.

#include "ui/texts/strings.hpp"
#include "ui/widgets/badges.hpp"
#include "ui/widgets/round_button.hpp"
#include "ui/widgets/round_card.hpp"
#include "ui/window/app.hpp"
#include "ui/window/input_card_parts.hpp"
#include "ui/window/long_text.hpp"

namespace tess::ui::window {

using input_parts::s;

namespace {

constexpr const char* CROSS = "\xE2\x9C\x95";  // ✕

// A clear mark's hover colours.
void bind_hover(const std::string& mark, std::string_view fg_in, std::string_view fg_out,
                std::string_view bg_in = {}, std::string_view bg_out = {}) {
  auto& tcl = tk::interp();
  // The colours become the handler's own values when it is built, because the handler runs long
  // after this call and its views have ended.
  auto paint = [mark](std::string_view fg, std::string_view bg) {
    return [mark, fg = s(fg), bg = s(bg)](const tk::Event&) {
      // An empty background means only the text colour changes, as with the AI mark; the mark in a
      // select field passes all four colours.
      if (bg.empty())
        tk::interp().try_call({mark, "configure", "-foreground", fg});
      else
        tk::interp().try_call({mark, "configure", "-foreground", fg, "-background", bg});
      return tk::Flow::Continue;
    };
  };
  tcl.bind(mark, "<Enter>", paint(fg_in, bg_in), false);
  // The leave colours must equal those the mark was created with, or it would look different after
  // the pointer's first visit.
  tcl.bind(mark, "<Leave>", paint(fg_out, bg_out), false);
}

}  // namespace

// Builds the bar and fills its body, but leaves the body unpacked, so the area starts folded, in
// step with adv_open being false. Both input groups exist from the start, so code that updates
// their labels works while the area is closed.
void App::build_advanced(const std::string& parent) {
  auto& tcl = ip();
  const std::string surface = s(theme::SURFACE);
  adv_open = false;
  spacer(parent);

  widgets::CardOptions bar;
  bar.radius = theme::CARD_RADIUS;
  bar.fill = surface;
  bar.border = s(theme::BORDER);
  bar.shadow = false;
  bar.padx = 12;
  bar.pady = 6;
  auto card = widgets::RoundCard::create(parent + ".adv", bar);
  tcl.call({"pack", card->path(), "-fill", "x", "-pady", pack_pad(theme::FIELD_GAP, 0)});
  adv_card = card;
  // This list holds weak references, so the entry does not keep the card alive.
  // App::relayout_pass() locks each entry and refreshes the cards that still exist.
  extra_cards.push_back(card);

  const std::string head = card->inner() + ".head";
  tcl.call({"frame", head, "-background", surface, "-cursor", "hand2"});
  tcl.call({"pack", head, "-fill", "x"});
  adv_chev = head + ".chev";
  tcl.call({"label", adv_chev, "-text", "\xE2\x96\xB8", "-background", surface, "-foreground",
            s(theme::SECONDARY), "-font", font("F_LABEL"), "-cursor", "hand2"});
  tcl.call({"pack", adv_chev, "-side", "right"});
  widgets::BadgeOptions badge;
  badge.bg = surface;
  widgets::IconBadge::create(head + ".badge", "gear", badge);
  tcl.call({"pack", head + ".badge", "-side", "left"});
  adv_title = head + ".title";
  tcl.call({"label", adv_title, "-text", tr("adv_label"), "-background", surface, "-foreground",
            s(theme::TEXT), "-font", font("F_LABEL"), "-cursor", "hand2"});
  tcl.call({"pack", adv_title, "-side", "left", "-padx", pack_pad(8, 0)});

  // Created and filled here but not packed. A pack call at this point would show the body while
  // adv_open still says it is closed.
  adv_body = card->inner() + ".body";
  tcl.call({"frame", adv_body, "-background", surface});
  build_adv_school(adv_body);
  build_adv_custom(adv_body);

  // Tk gives a click to the widget under the pointer and does not pass it to the parent frame, so
  // the labels need the binding as well as the bar.
  for (const std::string& w : {head, adv_chev, adv_title})
    tcl.bind(w, "<Button-1>", on_event([](App& a, const tk::Event&) { a.toggle_advanced(); }), false);
}

// --- school template ----------------------------------------------------------------------------

void App::build_adv_school(const std::string& parent) {
  auto& tcl = ip();
  const std::string surface = s(theme::SURFACE);
  school_frame = parent + ".school";
  tcl.call({"frame", school_frame, "-background", surface});
  tcl.call({"pack", school_frame, "-fill", "x", "-pady", pack_pad(4, 10)});
  const std::string head = school_frame + ".head";
  tcl.call({"frame", head, "-background", surface});
  tcl.call({"pack", head, "-fill", "x"});
  widgets::BadgeOptions badge;
  badge.bg = surface;
  widgets::IconBadge::create(head + ".badge", "bank", badge);
  tcl.call({"pack", head + ".badge", "-side", "left"});
  tcl.call({"label", head + ".title", "-text", tr("adv_school_title"), "-background", surface, "-foreground",
            s(theme::TEXT), "-font", font("F_SUBTITLE"), "-anchor", "w"});
  tcl.call({"pack", head + ".title", "-side", "left", "-padx", pack_pad(8, 0)});
  // One line where it fits; on a scaled display it goes on to a second line rather than being cut.
  tcl.call({"label", school_frame + ".desc", "-text", tr("adv_school_desc"), "-background", surface,
            "-foreground", s(theme::TEXT_2), "-font", font("F_HELP"), "-anchor", "w", "-justify", "left"});
  tcl.call({"pack", school_frame + ".desc", "-fill", "x", "-pady", pack_pad(1, 6)});
  auto_wrap(school_frame + ".desc", school_frame, 0);

  // The field returns two window paths, kept in tpl_name and tpl_clear so that its text and its
  // clear mark can be changed after the build.
  auto [label, clear] = select_field(
      school_frame, "row_template_placeholder", [this] { pick_template(); },
      [this] { clear_input("template"); });
  tpl_name = label;
  tpl_clear = clear;

  const std::string row = school_frame + ".style";
  tcl.call({"frame", row, "-background", surface});
  tcl.call({"pack", row, "-fill", "x", "-pady", pack_pad(6, 0)});
  tcl.call({"label", row + ".caption", "-text", tr("school_ref_title"), "-background", surface, "-foreground",
            s(theme::TEXT), "-font", font("F_HELP"), "-anchor", "w"});
  tcl.call({"pack", row + ".caption", "-side", "left"});
  school_ref_cb = row + ".list";
  // The variable holds the text shown in the list, not an index. The value for no style must
  // therefore come from the same tr() key in the list, in the variable and in school_ref_taken.
  tcl.call({"ttk::combobox", school_ref_cb, "-textvariable", school_ref_style, "-values",
            std::vector<std::string>{tr("school_ref_none"), "APA", "MLA", "IEEE"}, "-state", "readonly",
            "-font", font("F_BODY"), "-width", 22});
  tcl.call({"pack", school_ref_cb, "-side", "right"});
  // Every build starts from the school's own rules, in the language of the build.
  tcl.set_var(school_ref_style, tr("school_ref_none"));
  // The last accepted choice. It starts equal to the variable, so even the first refused pick has
  // a value to go back to.
  school_ref_taken = tr("school_ref_none");
  // The drop-down of a ttk combobox is a classic listbox that does not follow the combobox's
  // -font. It reads its font from the option database when it is created, so the option has to be
  // added before the list is first opened.
  tcl.try_call({"option", "add", "*TCombobox*Listbox.font", font("F_BODY")});
  // Stops clicks and keys on the closed box during a run. A list that is already open is a
  // separate window, which is why the selection handler below has its own check.
  ignore_input_while_busy(school_ref_cb);
  tcl.bind(school_ref_cb, "<<ComboboxSelected>>", on_event([](App& a, const tk::Event&) {
             // A pick from a list left open as a check started leaves the style as it was.
             if (a.refuse_while_busy()) {
               // The combobox has already written the new text to the variable when this event
               // arrives, so refusing means writing the old one back. With APA taken and MLA
               // picked, the variable reads MLA here and returns to APA.
               a.ip().try_call({"set", a.school_ref_style, a.school_ref_taken});
               return;
             }
             // The accepted text is recorded before the change is announced, so a later refusal
             // goes back to this pick and not to an earlier one.
             a.school_ref_taken = a.ip().get_var(a.school_ref_style);
             a.on_input_changed();
           }),
           false);
}

// Builds a one-line field that looks like a drop-down but runs `cmd` when pressed. Returns the
// path of the name label and that of the clear mark; the second is empty when no `on_clear` is
// given, so callers must check it before using it as a window.
std::pair<std::string, std::string> App::select_field(const std::string& parent,
                                                      std::string_view placeholder_key,
                                                      std::function<void()> cmd,
                                                      std::function<void()> on_clear) {
  auto& tcl = ip();
  const std::string surface = s(theme::SURFACE);
  // The number of existing children makes the name unique as long as children are only added. The
  // school frame already holds .head and .desc, so its field becomes .select2.
  const std::string outer =
      parent + ".select" + std::to_string(ip().call_list({"winfo", "children", parent}).size());
  tcl.call({"frame", outer, "-background", s(theme::BG), "-highlightthickness", 1, "-highlightbackground",
            s(theme::FIELD_BORDER), "-highlightcolor", s(theme::PRIMARY)});
  tcl.call({"pack", outer, "-fill", "x"});
  const std::string inner = outer + ".in";
  tcl.call({"frame", inner, "-background", surface});
  tcl.call({"pack", inner, "-fill", "x", "-padx", 10, "-pady", 3});
  const std::string left = inner + ".left", right = inner + ".right";
  tcl.call({"frame", left, "-background", surface});
  tcl.call({"frame", right, "-background", surface});
  // The clear mark and the arrow take their room first; a long name gets what is left and is
  // shortened to it, never pushing them out of the row.
  tcl.call({"pack", right, "-side", "right"});
  tcl.call({"pack", left, "-side", "left", "-fill", "x", "-expand", 1});

  const std::string label = left + ".name";
  tcl.call({"label", label, "-text", tr(placeholder_key), "-background", surface, "-foreground",
            s(theme::TEXT_3), "-font", font("F_BODY"), "-anchor", "w", "-cursor", "hand2"});
  tcl.call({"pack", label, "-side", "left", "-fill", "x", "-expand", 1});
  // Creates the label's entry, or empties one left under the same path by an earlier build, so an
  // old name cannot come back in a new field.
  full_text[label].clear();
  // The room for the name changes with the window and with what is packed on the right, so the
  // text is fitted again each time the label's size changes.
  tcl.bind(label, "<Configure>", on_event([label](App& a, const tk::Event&) { a.fit_field_label(label); }),
           false);

  std::string clear;
  if (on_clear) {
    // The mark is created but not packed, so a new field shows just its arrow until other code
    // gives the mark a place.
    clear = right + ".clear";
    tcl.call({"label",
              clear,
              "-text",
              CROSS,
              "-background",
              surface,
              "-foreground",
              s(theme::TEXT_2),
              "-font",
              font("F_HELP"),
              "-cursor",
              "hand2",
              "-highlightthickness",
              1,
              "-highlightbackground",
              s(theme::BORDER),
              "-padx",
              3,
              "-pady",
              0});
    // Paths repeat after a rebuild, so an old arrow path is dropped first; the new one is stored
    // once the arrow has been created.
    clear_chevron[clear].clear();
    tcl.bind(clear, "<Button-1>", on_press([on_clear](App&) { on_clear(); }), false);
    bind_hover(clear, theme::ERROR, theme::TEXT_2, theme::PRIMARY_SOFT, theme::SURFACE);
  }
  const std::string chevron = right + ".chev";
  tcl.call({"label", chevron, "-text", "\xE2\x8C\x84", "-background", surface, "-foreground",
            s(theme::SECONDARY), "-font", font("F_BODY"), "-cursor", "hand2"});
  tcl.call({"pack", chevron, "-side", "left"});
  // Pairs the mark with the arrow beside it. Without a clear mark there is no key to store, and an
  // empty path must not become one.
  if (!clear.empty()) clear_chevron[clear] = chevron;
  // The clear mark is not in this list: pressing it runs `on_clear`, and it must not open the
  // picker too.
  for (const std::string& w : {outer, inner, label, chevron})
    tcl.bind(w, "<Button-1>", on_event([cmd](App&, const tk::Event&) { cmd(); }), false);
  return {label, clear};
}

// --- own inputs ---------------------------------------------------------------------------------

void App::build_adv_custom(const std::string& parent) {
  // Both blocks come from one local builder, so a layout change there affects the questionnaire
  // and the AI form alike. What differs is passed in: texts, icon, action, bottom padding and an
  // optional extra widget.
  auto& tcl = ip();
  const std::string surface = s(theme::SURFACE);
  widgets::ButtonOptions small;
  small.style = "secondary";
  small.font = font("F_BTN_S");
  small.height = 28;
  small.padx = 12;

  // One block: the main row (button first, so a narrow card squeezes the title column and never
  // the button), the title column with badge, title and status line, then the recent row.
  struct Block {
    // Holds window paths, not widgets. Tk owns the windows, so a Block can be returned by value
    // and dropped once the needed paths are copied to the members.
    std::string frame, main, column, status, recent;
  };
  auto block = [&](const std::string& name, int below, const char* button_key, std::function<void()> action,
                   const char* icon, const char* title_key, const char* recent_key,
                   const std::function<void(const std::string& main)>& before_column) {
    Block b;
    b.frame = parent + "." + name;
    tcl.call({"frame", b.frame, "-background", surface});
    tcl.call({"pack", b.frame, "-fill", "x", "-pady", pack_pad(4, below)});
    b.main = b.frame + ".main";
    tcl.call({"frame", b.main, "-background", surface});
    tcl.call({"pack", b.main, "-fill", "x"});
    auto button = widgets::RoundButton::create(b.main + ".button", tr(button_key), std::move(action), small);
    // These options are plain string pairs, so uneven padding is written as a Tcl list: 10 pixels
    // on the left and none on the right.
    button->pack({{"-side", "right"}, {"-padx", "10 0"}});
    // Runs when the main row and its button exist but the column does not, so a widget the hook
    // packs would take its room before the expanding column.
    before_column(b.main);
    b.column = b.main + ".column";
    tcl.call({"frame", b.column, "-background", surface});
    tcl.call({"pack", b.column, "-side", "left", "-fill", "x", "-expand", 1});
    widgets::BadgeOptions badge;
    badge.bg = surface;
    widgets::IconBadge::create(b.column + ".badge", icon, badge);
    tcl.call({"pack", b.column + ".badge", "-side", "left"});
    tcl.call({"label", b.column + ".title", "-text", tr(title_key), "-background", surface, "-foreground",
              s(theme::TEXT), "-font", font("F_SUBTITLE"), "-anchor", "w"});
    tcl.call(
        {"pack", b.column + ".title", "-side", "left", "-padx", pack_pad(8, 0), "-fill", "x", "-expand", 1});
    b.status = b.column + ".status";
    tcl.call({"label", b.status, "-text", "", "-background", surface, "-foreground", s(theme::TEXT_3),
              "-font", font("F_HELP"), "-anchor", "w", "-justify", "left"});
    // No side is given, so the packer uses the top. Coming after the badge and the title, which
    // are packed to the left, the line gets the top of the room that remains to their right.
    tcl.call({"pack", b.status, "-fill", "x", "-pady", pack_pad(2, 0)});
    // Wrapped at the room it is given beside the title, which a large scale makes narrow.
    auto_wrap(b.status, b.status, 0);
    const std::string row = b.frame + ".recent";
    tcl.call({"frame", row, "-background", surface});
    tcl.call({"pack", row, "-fill", "x", "-pady", pack_pad(4, 0)});
    tcl.call({"label", row + ".caption", "-text", tr(recent_key), "-background", surface, "-foreground",
              s(theme::TEXT_3), "-font", font("F_HELP"), "-anchor", "w"});
    tcl.call({"pack", row + ".caption", "-side", "left", "-padx", pack_pad(0, 6)});
    b.recent = row + ".list";
    // The list is created without values; they are not known to this builder and are filled in
    // after both blocks exist.
    tcl.call({"ttk::combobox", b.recent, "-state", "readonly", "-height", 6, "-font", font("F_HELP"),
              "-width", 20});
    tcl.call({"pack", b.recent, "-side", "left", "-fill", "x", "-expand", 1});
    ignore_input_while_busy(b.recent);
    return b;
  };

  // The questionnaire block has no clear mark, so its hook does nothing.
  const Block manual =
      block("manual", 10, "btn_questionnaire", guarded([](App& a) { a.open_questionnaire(); }),
            "questionnaire", "row_questionnaire_title", "recents_manual_label", [](const std::string&) {});
  manual_frame = manual.frame;
  q_name = manual.status;
  manual_recent = manual.recent;
  tcl.bind(manual_recent, "<<ComboboxSelected>>",
           on_event([](App& a, const tk::Event&) { a.on_manual_recent_pick(); }), false);

  // The hook captures by reference, which is sound because block() calls it at once and does not
  // store it.
  const Block ai =
      block("ai", 2, "btn_ai_import", guarded([](App& a) { a.pick_ai_config(); }), "import_config",
            "row_ai_title", "recents_ai_label", [&](const std::string& main) {
              // The path goes straight into the member, since Block has no field for it. The mark
              // is created but not packed, so it starts hidden.
              ai_clear = main + ".clear";
              tcl.call({"label", ai_clear, "-text", CROSS, "-background", surface, "-foreground",
                        s(theme::TEXT_3), "-font", font("F_HELP"), "-cursor", "hand2"});
              tcl.bind(ai_clear, "<Button-1>", on_press([](App& a) { a.clear_input("ai"); }), false);
              // Two colours only: the background stays as created while the pointer is over the
              // mark.
              bind_hover(ai_clear, theme::ERROR, theme::TEXT_3);
            });
  ai_frame = ai.frame;
  ai_name = ai.status;
  ai_recent = ai.recent;
  tcl.bind(ai_recent, "<<ComboboxSelected>>",
           on_event([](App& a, const tk::Event&) { a.on_ai_recent_pick(); }), false);

  // Has to come last, when manual_recent and ai_recent already name the new lists and no longer
  // those of an earlier build.
  refresh_recent_combos();
}

}  // namespace tess::ui::window
