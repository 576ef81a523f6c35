// The format-source selector: one of five built-in styles or one of three sources of the user's
// own. The chosen mode sets the built-in spec key, opens or greys the Advanced area and shows its
// matching block, and shows the Export AI template button only for the AI form.

#include "ui/texts/strings.hpp"
#include "ui/widgets/round_button.hpp"
#include "ui/window/app.hpp"
#include "ui/window/input_card_parts.hpp"
#include "ui/window/input_rows.hpp"

namespace tess::ui::window {

using input_parts::s;

namespace {

constexpr const char* CHEV_CLOSED = "\xE2\x96\xB8";  // ▸
constexpr const char* CHEV_OPEN = "\xE2\x96\xBE";    // ▾

// Restores a flag on every exit of a scope.
struct FlagScope {
  FlagScope(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
  ~FlagScope() { flag_ = old_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;
  bool& flag_;
  bool old_;
};

}  // namespace

void App::build_source_selector(const std::string& parent) {
  auto& tcl = ip();
  field_label(parent, "source_title", true);
  std::vector<std::string> shown;
  for (const auto& m : SOURCE_MODES) shown.push_back(tr(m.mode));
  source_cb = parent + ".source";
  // The shown text lives with the combobox: a rebuild makes a fresh one.
  tcl.call({"ttk::combobox", source_cb, "-values", shown, "-state", "readonly", "-font", font("F_BODY"),
            "-width", 30});
  source_disp = tcl.variable(source_cb, tr(tcl.get_var(source_mode)));
  tcl.call({source_cb, "configure", "-textvariable", source_disp});
  tcl.call({"pack", source_cb, "-fill", "x", "-pady", pack_pad(0, theme::ROW_GAP)});
  ignore_input_while_busy(source_cb);
  tcl.bind(source_cb, "<<ComboboxSelected>>", on_event([](App& a, const tk::Event&) { a.on_source_pick(); }),
           false);
  helper(parent, "source_helper");
  tcl.try_call({"option", "add", "*TCombobox*Listbox.font", font("F_BODY")});
  // The trace goes with the combobox, so every rebuild leaves exactly one behind.
  try {
    tcl.trace_write(source_mode, guarded([](App& a) { a.on_source_trace(); }), source_cb);
  } catch (const std::exception&) {
  }
}

void App::on_source_pick() {
  auto& tcl = ip();
  std::string text;
  try {
    text = tcl.get_var(source_disp);
  } catch (const std::exception&) {
    return;
  }
  // A pick that was queued while a check or fix ran leaves the source as it was.
  if (refuse_while_busy()) {
    tcl.try_call({"set", source_disp, tr(tcl.get_var(source_mode))});
    return;
  }
  for (const auto& m : SOURCE_MODES) {
    if (tr(m.mode) != text) continue;
    FlagScope guard(applying_source, true);
    tcl.set_var(source_mode, m.mode);
    apply_source_mode(std::string(m.mode), true);
    return;
  }
}

void App::on_source_trace() {
  if (applying_source) return;
  on_input_changed();
}

void App::apply_source_mode(const std::string& mode_key, bool refresh) {
  auto& tcl = ip();
  const std::string spec(spec_of_mode(mode_key));
  if (tcl.get_var(source_mode) != mode_key) {
    FlagScope guard(applying_source, true);
    tcl.set_var(source_mode, mode_key);
  }
  try {
    const std::string text = tr(mode_key);
    if (!source_disp.empty() && tcl.get_var(source_disp) != text) tcl.set_var(source_disp, text);
  } catch (const std::exception&) {
  }
  tcl.set_var(spec_key, spec);
  adv_enabled = spec.empty();

  auto flip = [&] {
    if (!spec.empty()) {
      if (adv_open) {
        tcl.call({"pack", "forget", adv_body});
        tcl.call({adv_chev, "configure", "-text", CHEV_CLOSED});
        adv_open = false;
      }
    } else if (!adv_open) {
      tcl.call({"pack", adv_body, "-fill", "x", "-pady", pack_pad(theme::SECTION_GAP, 0)});
      tcl.call({adv_chev, "configure", "-text", CHEV_OPEN});
      adv_open = true;
    }
    struct Panel {
      const std::string* frame;
      const char* mode;
      int below;
    };
    for (const Panel& p : {Panel{&school_frame, "src_school", 10}, Panel{&manual_frame, "src_manual", 10},
                           Panel{&ai_frame, "src_ai", 2}}) {
      if (p.frame->empty() || !tcl.exists(*p.frame)) continue;
      if (mode_key == p.mode)
        tcl.call({"pack", *p.frame, "-fill", "x", "-pady", pack_pad(4, p.below)});
      else
        tcl.call({"pack", "forget", *p.frame});
    }
    sync_export_visible();
    paint_advanced_state();
  };

  if (!refresh) {
    flip();
    return;
  }
  {
    PausedPaint block(*this);
    flip();
    // Another source voids a result and the words of an earlier run, as any other input change does.
    try {
      on_input_changed();
    } catch (const std::exception&) {
      refresh_rows();
    }
  }
  flush_frame();
}

void App::sync_export_visible() {
  auto button = export_btn.lock();
  if (!button) return;
  auto& tcl = ip();
  bool shown = false;
  try {
    shown = tcl.call({"winfo", "manager", button->path()}) == "pack";
  } catch (const std::exception&) {
    return;
  }
  if (tcl.get_var(source_mode) == "src_ai") {
    if (!shown) button->pack(button->pack_options());
  } else if (shown) {
    tcl.call({"pack", "forget", button->path()});
  }
}

void App::paint_advanced_state() {
  auto& tcl = ip();
  tcl.call({adv_title, "configure", "-foreground", s(adv_enabled ? theme::TEXT : theme::TEXT_3)});
  tcl.call({adv_chev, "configure", "-foreground", s(adv_enabled ? theme::SECONDARY : theme::TEXT_3)});
}

bool App::toggle_advanced() {
  if (!adv_enabled) return adv_open;
  {
    PausedPaint block(*this);
    adv_open = !adv_open;
    auto& tcl = ip();
    if (adv_open) {
      tcl.try_call({"pack", adv_body, "-fill", "x", "-pady", pack_pad(theme::SECTION_GAP, 0)});
      tcl.try_call({adv_chev, "configure", "-text", CHEV_OPEN});
    } else {
      tcl.try_call({"pack", "forget", adv_body});
      tcl.try_call({adv_chev, "configure", "-text", CHEV_CLOSED});
    }
    relayout_all();
  }
  flush_frame();
  return adv_open;
}

}  // namespace tess::ui::window
