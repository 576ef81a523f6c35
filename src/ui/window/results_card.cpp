// The check-and-fix card ("Review & Fix") and the window-level state it shows: the status line,
// the report summary and the status bar's state. The card is built into the right card's content
// frame on every build; the stored state is shown again by the build.

#include "ui/texts/strings.hpp"
#include "ui/window/app.hpp"
#include "ui/window/long_text.hpp"

namespace tess::ui::window {

namespace {

std::string_view status_colour(const std::string& kind) {
  if (kind == "run") return theme::PRIMARY;
  if (kind == "ok") return theme::SUCCESS;
  if (kind == "warn") return theme::GOLD;
  if (kind == "err") return theme::ERROR;
  return theme::TEXT_3;
}

}  // namespace

void App::build_right(const std::string& parent) {
  auto& tcl = ip();
  const std::string surface(theme::SURFACE);
  tcl.call({"label", parent + ".title", "-text", tr("right_title"), "-background", surface, "-foreground",
            std::string(theme::TEXT), "-font", font("F_CARD_HDR"), "-anchor", "w"});
  tcl.call({"pack", parent + ".title", "-fill", "x"});

  const std::string row = parent + ".status";
  tcl.call({"frame", row, "-background", surface});
  tcl.call({"pack", row, "-fill", "x", "-pady", std::vector<std::string>{"8", "0"}});
  status_dot = row + ".dot";
  tcl.call({"label", status_dot, "-text", "\xE2\x97\x8F", "-background", surface, "-foreground",
            std::string(theme::TEXT_3), "-font", font("F_HELP")});
  tcl.call({"pack", status_dot, "-side", "left", "-padx", std::vector<std::string>{"0", "6"}});
  status_lbl = row + ".text";
  tcl.call({"label", status_lbl, "-text", "", "-background", surface, "-foreground",
            std::string(theme::TEXT_2), "-font", font("F_BODY"), "-anchor", "w"});
  tcl.call({"pack", status_lbl, "-side", "left", "-fill", "x"});

  summary_lbl = parent + ".summary";
  tcl.call({"label", summary_lbl, "-text", "", "-background", surface, "-foreground",
            std::string(theme::TEXT_2), "-font", font("F_BODY"), "-anchor", "w", "-justify", "left"});
  tcl.call({"pack", summary_lbl, "-fill", "x", "-pady", std::vector<std::string>{"8", "4"}});
  auto_wrap(summary_lbl, parent, 0);
}

void App::sync_ui() {
  PausedPaint block(*this);
  relayout_all();
}

void App::set_report(const std::string& text, bool placeholder, const std::optional<std::string>& summary,
                     const std::optional<TextSpec>& summary_spec) {
  report_text = text;
  report_is_placeholder = placeholder;
  std::string shown;
  if (summary_spec) {
    report_summary_spec = summary_spec;
    shown = render(*summary_spec);
  } else {
    report_summary_spec.reset();
    shown = summary ? *summary : text;
  }
  report_summary = shown;
  ip().try_call({summary_lbl, "configure", "-text", shown});
  relayout_all();
}

void App::set_bar(const std::string& state, const std::optional<std::string>& key) {
  bar_state = state;
  std::string k;
  if (key) {
    k = *key;
  } else if (state == "run") {
    k = "bar_checking";
  } else if (state == "ok") {
    k = "bar_check_done";
  } else if (state == "err") {
    k = "bar_error";
  } else {
    k = "bar_idle";
  }
  const std::string_view colour = state == "run"   ? theme::PRIMARY
                                  : state == "err" ? theme::ERROR
                                                   : theme::SUCCESS;
  ip().try_call({bar_dot, "configure", "-foreground", std::string(colour)});
  ip().try_call({bar_right, "configure", "-text", tr(k)});
}

void App::set_status(const std::string& text, const std::string& kind, const std::optional<TextSpec>& spec) {
  status_spec = StatusLine{spec, kind, text};
  ip().try_call({status_dot, "configure", "-foreground", std::string(status_colour(kind))});
  ip().try_call({status_lbl, "configure", "-text", text});
  relayout_all();
}

void App::invalidate_results() {}

void App::export_template() {}

}  // namespace tess::ui::window
