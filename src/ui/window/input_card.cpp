// The input card ("Your Documents"): its header, the paper row with the drop zone, the
// format-source selector, the Advanced area and the Export AI template button, built into the
// left card's content frame on every build; and the ways an input changes (the pickers, the clear
// marks, the common input-change handler).

#include "ui/platform/desktop.hpp"
#include "ui/texts/strings.hpp"
#include "ui/widgets/badges.hpp"
#include "ui/widgets/round_button.hpp"
#include "ui/widgets/round_card.hpp"
#include "ui/window/app.hpp"
#include "ui/window/input_card_parts.hpp"
#include "ui/window/input_rows.hpp"
#include "ui/window/long_text.hpp"

namespace tess::ui::window {

using input_parts::s;

namespace {

// A name for a new child of `parent` that is the same in every build of the window, so that a
// rebuild puts each widget back under its old path.
std::string fresh_child(const std::string& parent, const char* stem) {
  auto& tcl = tk::interp();
  const std::string base = (parent == "." ? std::string() : parent) + "." + stem;
  for (std::size_t n = tcl.call_list({"winfo", "children", parent}).size();; ++n) {
    const std::string path = base + std::to_string(n);
    if (!tcl.exists(path)) return path;
  }
}

// Field titles that carry an icon badge.
std::string_view field_icon(std::string_view key) {
  if (key == "source_title") return "quote";
  if (key == "row_paper_title") return "paper";
  if (key == "row_template_title") return "bank";
  return {};
}

}  // namespace

void App::build_left(const std::string& parent) {
  auto& tcl = ip();
  const std::string surface = s(theme::SURFACE);

  const std::string head = parent + ".head";
  tcl.call({"frame", head, "-background", surface});
  tcl.call({"pack", head, "-fill", "x"});
  widgets::BadgeOptions badge;
  badge.size = theme::BADGE_SIZE + 6;
  badge.bg = surface;
  widgets::IconBadge::create(head + ".badge", "doc", badge);
  tcl.call({"pack", head + ".badge", "-side", "left"});
  const std::string htxt = head + ".text";
  tcl.call({"frame", htxt, "-background", surface});
  tcl.call({"pack", htxt, "-side", "left", "-padx", pack_pad(10, 0), "-fill", "x", "-expand", 1});
  tcl.call({"label", htxt + ".title", "-text", tr("left_title"), "-background", surface, "-foreground",
            s(theme::TEXT), "-font", font("F_CARD_HDR"), "-anchor", "w"});
  tcl.call({"pack", htxt + ".title", "-fill", "x"});
  const std::string desc = htxt + ".desc";
  tcl.call({"label", desc, "-text", tr("left_desc"), "-background", surface, "-foreground", s(theme::TEXT_2),
            "-font", font("F_HELP"), "-anchor", "w", "-justify", "left"});
  tcl.call({"pack", desc, "-fill", "x", "-pady", pack_pad(2, 0)});
  auto_wrap(desc, htxt, 0);

  spacer(parent);
  field_label(parent, "row_paper_title", true);
  helper(parent, "row_paper_helper");

  // The drop zone: a soft card whose text lines open the paper picker.
  widgets::CardOptions zone;
  zone.radius = 14;
  zone.fill = s(theme::PRIMARY_SOFT);
  zone.border = s(theme::BORDER);
  zone.shadow = false;
  zone.dashed = false;
  zone.padx = 16;
  zone.pady = 10;
  zone.min_height = 78;
  auto drop = widgets::RoundCard::create(parent + ".drop", zone);
  extra_cards.push_back(drop);
  tcl.call({"pack", drop->path(), "-fill", "x", "-pady", pack_pad(4, 0)});
  paper_drop = drop;
  const std::string soft = s(theme::PRIMARY_SOFT);
  const std::string inner = drop->inner();
  const std::string vcol = inner + ".col";
  tcl.call({"frame", vcol, "-background", soft});
  tcl.call({"pack", vcol, "-expand", 1});
  paper_name = vcol + ".name";
  drop_hint = vcol + ".hint";
  paper_sub = vcol + ".sub";
  struct Line {
    const std::string* path;
    const char* key;
    std::string_view colour;
    const char* role;
    int above;
  };
  for (const Line& l : {Line{&paper_name, "btn_select_doc", theme::PRIMARY, "F_BODY", 2},
                        Line{&drop_hint, "drop_hint", theme::TEXT_2, "F_HELP", 2},
                        Line{&paper_sub, "paper_support", theme::TEXT_3, "F_HELP", 1}}) {
    tcl.call({"label", *l.path, "-text", tr(l.key), "-background", soft, "-foreground", s(l.colour), "-font",
              font(l.role), "-cursor", "hand2", "-justify", "center"});
    tcl.call({"pack", *l.path, "-fill", "x", "-pady", pack_pad(l.above, 0)});
  }
  tcl.bind(inner, "<Configure>", on_event([](App& a, const tk::Event&) { a.fit_paper_name(); }), true);
  paper_clear = inner + ".clear";
  tcl.call({"label", paper_clear, "-text", "\xE2\x9C\x95", "-background", soft, "-foreground",
            s(theme::TEXT_3), "-font", font("F_LABEL"), "-cursor", "hand2"});
  tcl.call({"place", paper_clear, "-relx", 1.0, "-rely", 0.0, "-x", -10, "-y", 8, "-anchor", "ne"});
  tcl.bind(paper_clear, "<Button-1>", on_press([](App& a) { a.clear_input("paper"); }), false);
  tcl.bind(
      paper_clear, "<Enter>",
      [w = paper_clear](const tk::Event&) {
        tk::interp().try_call({w, "configure", "-foreground", s(theme::ERROR)});
        return tk::Flow::Continue;
      },
      false);
  tcl.bind(
      paper_clear, "<Leave>",
      [w = paper_clear](const tk::Event&) {
        tk::interp().try_call({w, "configure", "-foreground", s(theme::TEXT_3)});
        return tk::Flow::Continue;
      },
      false);
  for (const std::string& w : {inner, vcol, paper_name, drop_hint, paper_sub}) {
    tcl.bind(w, "<Button-1>", on_event([](App& a, const tk::Event&) { a.pick_docx(); }), false);
    tcl.bind(w, "<Enter>", on_event([](App& a, const tk::Event&) { a.set_drop_hover(true); }), false);
    tcl.bind(w, "<Leave>", on_event([](App& a, const tk::Event&) { a.set_drop_hover(false); }), false);
  }

  spacer(parent);
  hairline(parent);
  build_source_selector(parent);
  spacer(parent);
  hairline(parent);
  build_advanced(parent);
  apply_source_mode(tcl.get_var(source_mode), false);
  spacer(parent);

  widgets::ButtonOptions opts;
  opts.style = "secondary";
  opts.font = font("F_BTN_S");
  opts.height = 42;
  auto button = widgets::RoundButton::create(parent + ".export", tr("btn_export_ai"),
                                             guarded([](App& a) { a.export_template(); }), opts);
  button->pack({{"-fill", "x"}});
  export_btn = button;
  sync_export_visible();
}

// --- row builders -------------------------------------------------------------------------------

void App::hairline(const std::string& parent) {
  const std::string rule = fresh_child(parent, "rule");
  ip().call({"frame", rule, "-background", s(theme::HAIRLINE), "-height", 1});
  ip().call({"pack", rule, "-fill", "x", "-pady", pack_pad(theme::HAIRLINE_PAD, 0)});
}

void App::spacer(const std::string& parent) {
  auto& tcl = ip();
  std::string bg(theme::SURFACE);
  try {
    bg = tcl.call({parent, "cget", "-background"});
  } catch (const std::exception&) {
    // A container without a background of its own: the card surface.
  }
  const std::string gap = fresh_child(parent, "spacer");
  tcl.call({"frame", gap, "-background", bg, "-height", 0});
  tcl.call({"pack", gap, "-fill", "x", "-expand", 1});
}

std::string App::field_label(const std::string& parent, std::string_view key, bool required) {
  auto& tcl = ip();
  const std::string surface = s(theme::SURFACE);
  const std::string row = fresh_child(parent, "field");
  tcl.call({"frame", row, "-background", surface});
  tcl.call({"pack", row, "-fill", "x", "-pady", pack_pad(theme::FIELD_GAP, 0)});
  if (const auto icon = field_icon(key); !icon.empty()) {
    widgets::BadgeOptions badge;
    badge.size = key == "source_title" ? theme::BADGE_SIZE - 4 : theme::BADGE_SIZE;
    badge.bg = surface;
    widgets::IconBadge::create(row + ".badge", std::string(icon), badge);
    tcl.call({"pack", row + ".badge", "-side", "left"});
  }
  tcl.call({"label", row + ".title", "-text", tr(key), "-background", surface, "-foreground", s(theme::TEXT),
            "-font", font("F_LABEL")});
  tcl.call({"pack", row + ".title", "-side", "left", "-padx", pack_pad(8, 0)});
  tcl.call({"label", row + ".mark", "-text", "  " + tr(required ? "mark_required" : "mark_optional") + "  ",
            "-background", s(theme::SURFACE_SOFT), "-foreground", s(required ? theme::TEXT_2 : theme::TEXT_3),
            "-font", font("F_HELP"), "-padx", 5});
  tcl.call({"pack", row + ".mark", "-side", "left", "-padx", pack_pad(6, 0)});
  return row;
}

std::string App::helper(const std::string& parent, std::string_view key) {
  auto& tcl = ip();
  const std::string label = fresh_child(parent, "help");
  tcl.call({"label", label, "-text", tr(key), "-background", s(theme::SURFACE), "-foreground",
            s(theme::TEXT_2), "-font", font("F_HELP"), "-anchor", "w", "-justify", "left"});
  tcl.call({"pack", label, "-fill", "x", "-pady", pack_pad(1, theme::ROW_GAP)});
  auto_wrap(label, parent, theme::CARD_PAD_X);
  return label;
}

void App::set_drop_hover(bool active) {
  auto drop = paper_drop.lock();
  if (!drop) return;
  auto& tcl = ip();
  if (active) {
    tcl.try_call({drop_hint, "configure", "-text", tr("drop_active"), "-foreground", s(theme::PRIMARY)});
    tcl.try_call({drop->inner(), "configure", "-cursor", "hand2"});
  } else {
    tcl.try_call({drop_hint, "configure", "-text", tr("drop_hint"), "-foreground", s(theme::TEXT_2)});
    tcl.try_call({drop->inner(), "configure", "-cursor", ""});
  }
}

// --- input changes ------------------------------------------------------------------------------

void App::on_input_changed() {
  if (!checked_path.empty()) invalidate_results();
  // A status line or bar that speaks of an earlier run, an earlier error or a missing paper no
  // longer holds once an input changes; the card's sync says what holds now.
  if (!busy) {
    if (status_spec.kind != "idle" || (status_spec.spec && status_spec.spec->key == "state_missing_paper"))
      set_status("", "idle");
    if (bar_state != "idle") set_bar("idle");
    if (phase == "error") phase = "idle";
  }
  refresh_rows();
}

void App::clear_input(const std::string& which) {
  if (refuse_while_busy()) return;
  auto& tcl = ip();
  if (which == "paper")
    tcl.set_var(docx_path, "");
  else if (which == "template")
    tcl.set_var(school_template, "");
  else if (which == "ai")
    tcl.set_var(ai_json, "");
  else
    return;
  if (phase == "results" || phase == "fixed") invalidate_results();
  refresh_rows();
}

namespace {

// The open-file dialog with a title and (label, patterns) file types; the path as the dialog gave
// it, empty when cancelled.
std::string ask_path(const std::string& parent, const std::string& title,
                     const std::vector<std::pair<std::string, std::string>>& types) {
  auto& tcl = tk::interp();
  tk::Args list{"list"};
  for (const auto& [label, patterns] : types) list.emplace_back(std::vector<std::string>{label, patterns});
  return platform::ask_open_file({"-parent", parent, "-title", title, "-filetypes", tcl.call(list)});
}

}  // namespace

// Every picker is turned away while a check or fix runs: a click queued during the run reaches
// it inside the run's frame flush.
void App::pick_docx() {
  if (refuse_while_busy()) return;
  const std::string path = ask_path(root, tr("row_paper_title"), {{"Word", "*.docx"}, {"All files", "*.*"}});
  if (path.empty()) return;
  take_paper(path);
}

void App::take_paper(const std::string& path) {
  const bool folder = input_parts::is_folder(path);
  ip().set_var(docx_path, folder ? "" : path);
  on_input_changed();
  // A folder named like a paper ("thesis.docx") is no paper: the zone goes back to empty. A file
  // of another type, or one that is gone, stays named by the zone; the status line says why none
  // of them can be checked.
  const char* why = folder || !is_docx_name(path)     ? "st_paper_error"
                    : !input_parts::path_exists(path) ? "st_paper_missing"
                                                      : nullptr;
  if (why == nullptr) return;
  if (folder) phase = "error";
  sync_ui();
  set_status(tr(why), "err", TextSpec{why, {}});
}

void App::pick_template() {
  if (refuse_while_busy()) return;
  const std::string path =
      ask_path(root, tr("row_template_title"), {{"Word", "*.docx"}, {"All files", "*.*"}});
  if (path.empty()) return;
  ip().set_var(school_template, path);
  on_input_changed();
}

void App::pick_ai_config() {
  if (refuse_while_busy()) return;
  const std::string path = ask_path(root, tr("btn_ai_import"),
                                    {{"YAML", "*.yaml *.yml"}, {"JSON", "*.json"}, {"All files", "*.*"}});
  if (path.empty()) return;
  ip().set_var(ai_json, path);
  remember_ai(path);
  on_input_changed();
}

}  // namespace tess::ui::window
