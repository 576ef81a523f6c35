// The check-and-fix card ("Review & Fix") and the window-level state it shows: the next-step
// guide, the numbered guide, the progress bar, the status line, the report summary, the primary
// button and Save report, and the status bar's state. The card is built into the right card's
// content frame on every build; the workflow's state lives on the App and is shown again by the
// build. One state machine decides what the primary button offers.

#include <algorithm>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "ui/texts/strings.hpp"
#include "ui/widgets/badges.hpp"
#include "ui/widgets/progress_bar.hpp"
#include "ui/widgets/round_button.hpp"
#include "ui/widgets/round_card.hpp"
#include "ui/window/app.hpp"
#include "ui/window/input_rows.hpp"
#include "ui/window/layout.hpp"
#include "ui/window/long_text.hpp"

namespace tess::ui::window {

namespace {

std::string s(std::string_view v) {
  return std::string(v);
}

std::string_view status_colour(const std::string& kind) {
  if (kind == "run") return theme::PRIMARY;
  if (kind == "ok") return theme::SUCCESS;
  if (kind == "warn") return theme::GOLD;
  if (kind == "err") return theme::ERROR;
  // Any other kind, "idle" among them, gets the quiet text colour.
  return theme::TEXT_3;
}

// Whether the packer manages `widget`.
bool is_packed(tk::Interp& tcl, const std::string& widget) {
  try {
    // Tk answers with an empty string for a widget that was taken off with "pack forget", and
    // raises an error for one that no longer exists; both come out as not packed.
    return tcl.call({"winfo", "manager", widget}) == "pack";
  } catch (const std::exception&) {
    return false;
  }
}

// A count as an integer: a number's whole part, 0 for anything else.
long long count_of(const core::Value* v) {
  if (v == nullptr) return 0;
  if (v->is_int()) return static_cast<long long>(v->as_int());
  if (v->is_float()) return static_cast<long long>(v->as_float());
  if (v->is_bool()) return v->as_bool() ? 1 : 0;
  return 0;
}

}  // namespace

// --- building the card ---------------------------------------------------------------------------

void App::build_right(const std::string& parent) {
  // Widgets are packed here in their order from top to bottom. Those that come and go are created
  // once and then hidden, and sync_ui_state puts them back relative to status_row, ops_group or
  // the check button, so these three have to stay packed. The build leaves the card in its empty
  // form; a sync_ui is needed before it shows the current phase.
  auto& tcl = ip();
  const std::string surface(theme::SURFACE);

  const std::string head = parent + ".head";
  tcl.call({"frame", head, "-background", surface});
  tcl.call({"pack", head, "-fill", "x"});
  const std::string trow = head + ".trow";
  tcl.call({"frame", trow, "-background", surface});
  tcl.call({"pack", trow, "-side", "left"});
  widgets::BadgeOptions badge;
  badge.size = theme::BADGE_SIZE + 6;
  badge.bg = surface;
  widgets::IconBadge::create(trow + ".badge", "sliders", badge);
  tcl.call({"pack", trow + ".badge", "-side", "left"});
  tcl.call({"label", trow + ".title", "-text", tr("right_title"), "-background", surface, "-foreground",
            s(theme::TEXT), "-font", font("F_CARD_HDR"), "-anchor", "w"});
  tcl.call({"pack", trow + ".title", "-side", "left", "-padx", pack_pad(10, 0)});

  const std::string desc = parent + ".desc";
  tcl.call({"label", desc, "-text", tr("right_desc"), "-background", surface, "-foreground", s(theme::TEXT_2),
            "-font", font("F_HELP"), "-anchor", "w", "-justify", "left"});
  tcl.call({"pack", desc, "-fill", "x", "-pady", pack_pad(2, 0)});
  auto_wrap(desc, parent, theme::CARD_PAD_X);

  guide_lbl = parent + ".guide";
  tcl.call({"label", guide_lbl, "-text", "", "-background", s(theme::SURFACE_SOFT), "-foreground",
            s(theme::PRIMARY), "-font", font("F_HELP"), "-anchor", "w", "-justify", "left", "-padx", 0,
            "-pady", 0});
  tcl.call({"pack", guide_lbl, "-fill", "x", "-pady", pack_pad(8, 0)});
  auto_wrap(guide_lbl, parent, theme::CARD_PAD_X);

  spacer(parent);

  empty_state = parent + ".how";
  tcl.call({"frame", empty_state, "-background", surface});
  tcl.call({"pack", empty_state, "-fill", "x", "-pady", pack_pad(theme::SECTION_GAP, 0)});
  tcl.call({"label", empty_state + ".title", "-text", tr("how_title"), "-background", surface, "-foreground",
            s(theme::TEXT), "-font", font("F_LABEL"), "-anchor", "w"});
  tcl.call({"pack", empty_state + ".title", "-fill", "x"});
  const TextValue steps = t(lang, "how_steps");
  // Counted up before use, so the first row is 1. The number is both shown in the circle and part
  // of the widget path, which keeps the rows' paths distinct.
  int n = 0;
  for (const auto& [title, body] : steps.pairs) build_step_row(empty_state, ++n, title, body);

  build_progress(parent);
  // Hidden at once, because the bar is shown only while a paper is chosen. The member has to be
  // locked before each use, as it does not keep the widget alive.
  if (auto bar = progress.lock()) tcl.call({"pack", "forget", bar->path()});

  // Fixed point of the upper half: sync_ui_state packs the guide rows and the progress bar
  // directly before this row.
  status_row = parent + ".status";
  tcl.call({"frame", status_row, "-background", surface});
  tcl.call({"pack", status_row, "-fill", "x", "-pady", pack_pad(theme::SECTION_GAP, 0)});
  status_dot = status_row + ".dot";
  tcl.call({"label", status_dot, "-text", "\xE2\x97\x8F", "-background", surface, "-foreground",
            s(theme::TEXT_3), "-font", font("F_HELP")});
  tcl.call({"pack", status_dot, "-side", "left", "-padx", pack_pad(0, 7)});
  status_lbl = status_row + ".text";
  tcl.call({"label", status_lbl, "-text", "", "-background", surface, "-foreground", s(theme::TEXT), "-font",
            font("F_STAT"), "-anchor", "w", "-justify", "left"});
  tcl.call({"pack", status_lbl, "-side", "left", "-fill", "x", "-expand", 1});
  // The extra 16 pixels allow for the dot and its padding, which share the row with the text.
  auto_wrap(status_lbl, parent, theme::CARD_PAD_X + 16);

  summary_lbl = parent + ".summary";
  tcl.call({"label", summary_lbl, "-text", "", "-background", surface, "-foreground", s(theme::TEXT_2),
            "-font", font("F_HELP"), "-anchor", "w", "-justify", "left"});
  tcl.call({"pack", summary_lbl, "-fill", "x", "-pady", pack_pad(3, 0)});
  auto_wrap(summary_lbl, parent, theme::CARD_PAD_X);
  summary_hint = parent + ".hint";
  tcl.call({"label", summary_hint, "-text", tr("report_summary_hint"), "-background", surface, "-foreground",
            s(theme::TEXT_3), "-font", font("F_HELP"), "-anchor", "w", "-justify", "left"});
  tcl.call({"pack", summary_hint, "-fill", "x"});
  auto_wrap(summary_hint, parent, theme::CARD_PAD_X);
  // Both lines stay hidden until a check has produced something to sum up; sync_ui_state brings
  // them back.
  tcl.call({"pack", "forget", summary_lbl});
  tcl.call({"pack", "forget", summary_hint});

  // Fixed point of the lower half: the summary and its hint are packed directly before this group.
  ops_group = parent + ".ops";
  tcl.call({"frame", ops_group, "-background", surface});
  tcl.call({"pack", ops_group, "-fill", "x", "-pady", pack_pad(0, 8)});
  widgets::ButtonOptions primary;
  primary.style = "primary";
  primary.font = font("F_BTN");
  primary.height = 50;
  primary.icon = "search";
  // Text and action are just the starting state. sync_ui_state later turns the same button into
  // the fix or review button.
  auto check = widgets::RoundButton::create(ops_group + ".check", tr("btn_check"),
                                            guarded([](App& a) { a.run(); }), primary);
  check->pack({{"-fill", "x"}, {"-pady", "0 8"}});
  check_btn = check;
  widgets::ButtonOptions secondary;
  secondary.style = "secondary";
  secondary.font = font("F_BTN_S");
  secondary.height = 42;
  // Not packed here, unlike the check button: saving is offered once there are results, and
  // sync_ui_state then places it below the check button.
  save_btn = widgets::RoundButton::create(ops_group + ".save", tr("btn_save_report"),
                                          guarded([](App& a) { a.save_report(); }), secondary);

  spacer(parent);
  build_trust_card(parent);
}

void App::build_step_row(const std::string& parent, int index, const std::string& title,
                         const std::string& body) {
  auto& tcl = ip();
  const std::string surface(theme::SURFACE);
  const std::string row = parent + ".step" + std::to_string(index);
  tcl.call({"frame", row, "-background", surface});
  tcl.call({"pack", row, "-fill", "x", "-pady", pack_pad(12, 0)});
  const std::string num = row + ".num";
  tcl.call({"canvas", num, "-width", 24, "-height", 24, "-background", surface, "-highlightthickness", 0,
            "-borderwidth", 0});
  tcl.call({"pack", num, "-side", "left", "-padx", pack_pad(0, 10)});
  // The outline is 1.5 wide and centred on the edge, so it reaches from 0.25 to 23.75 and is not
  // cut off by the 24 pixel canvas. The number is drawn afterwards, at the centre 12, to lie on
  // top of the fill.
  tcl.call({num, "create", "oval", 1, 1, 23, 23, "-fill", s(theme::PRIMARY_SOFT), "-outline",
            s(theme::PRIMARY), "-width", 1.5});
  tcl.call({num, "create", "text", 12, 12, "-text", std::to_string(index), "-fill", s(theme::PRIMARY),
            "-font", font("F_STEP_N")});
  const std::string col = row + ".col";
  tcl.call({"frame", col, "-background", surface});
  tcl.call({"pack", col, "-side", "left", "-fill", "x", "-expand", 1});
  tcl.call({"label", col + ".title", "-text", title, "-font", font("F_LABEL"), "-foreground", s(theme::TEXT),
            "-background", surface, "-anchor", "w"});
  tcl.call({"pack", col + ".title", "-fill", "x"});
  const std::string lbl = col + ".body";
  tcl.call({"label", lbl, "-text", body, "-font", font("F_HELP"), "-foreground", s(theme::TEXT_2),
            "-background", surface, "-anchor", "w", "-justify", "left"});
  tcl.call({"pack", lbl, "-fill", "x"});
  // Wraps to the text column rather than the card, since the number circle takes part of the row.
  auto_wrap(lbl, col, 0);
}

void App::build_progress(const std::string& parent) {
  widgets::ProgressOptions options;
  // Three steps go with the positions 0 to 3 that set_step accepts: 0 before a paper is chosen, 3
  // once the fix is done.
  options.steps = 3;
  options.bg = s(theme::SURFACE);
  options.font = font("F_HELP");
  options.height = 46;
  auto bar = widgets::ProgressBar::create(parent + ".progress", options);
  ip().call({"pack", bar->path(), "-fill", "x", "-pady", pack_pad(theme::SECTION_GAP, 0)});
  bar->set_labels({tr("step1_title"), tr("step2_title"), tr("step3_title")});
  // Kept so that sync_ui_state can show or hide the bar and set_step can move it.
  progress = bar;
}

void App::build_trust_card(const std::string& parent) {
  auto& tcl = ip();
  const std::string soft(theme::SURFACE_SOFT);
  widgets::CardOptions options;
  options.radius = 12;
  options.fill = soft;
  options.border = s(theme::INFO_BORDER);
  options.shadow = false;
  options.padx = 14;
  options.pady = 10;
  auto card = widgets::RoundCard::create(parent + ".trust", options);
  trust_card = card;
  extra_cards.push_back(card);
  tcl.call({"pack", card->path(), "-fill", "x", "-pady", pack_pad(theme::SECTION_GAP, 0)});
  const std::string row = card->inner() + ".row";
  tcl.call({"frame", row, "-background", soft});
  tcl.call({"pack", row, "-fill", "x"});
  widgets::BadgeOptions badge;
  badge.bg = soft;
  widgets::IconBadge::create(row + ".badge", "built_academic", badge);
  tcl.call({"pack", row + ".badge", "-side", "left"});
  tcl.call({"label", row + ".title", "-text", tr("trust_title"), "-font", font("F_LABEL"), "-foreground",
            s(theme::TEXT_2), "-background", soft, "-anchor", "w"});
  tcl.call({"pack", row + ".title", "-side", "left", "-padx", pack_pad(8, 0)});
  const std::string body = card->inner() + ".body";
  tcl.call({"label", body, "-text", tr("trust_body"), "-font", font("F_HELP"), "-foreground",
            s(theme::TEXT_2), "-background", soft, "-anchor", "w", "-justify", "left"});
  tcl.call(
      {"pack", body, "-fill", "x", "-pady", pack_pad(3, 0), "-padx", pack_pad(theme::BADGE_SIZE + 8, 0)});
  // The first two terms repeat the body's left indent, which lines it up under the title; wrapping
  // must subtract it, or the text would be wider than the space left for it.
  auto_wrap(body, card->inner(), theme::BADGE_SIZE + 8 + 38);
}

// --- the state machine ---------------------------------------------------------------------------

bool App::paper_present() {
  try {
    // The path is read and the disk asked on every call, so a paper that was moved or deleted
    // counts as absent at the next sync. The disk check comes last, after the tests that need the
    // text alone.
    const std::string p = ip().get_var(docx_path);
    return !p.empty() && is_docx_name(p) && core::is_regular_file(p);
  } catch (const std::exception&) {
    return false;
  }
}

void App::sync_ui() {
  // Lives until the function returns and so spans all three calls. relayout_all comes last because
  // the two calls before it change which widgets are packed and how long the texts are.
  PausedPaint block(*this);
  sync_ui_state();
  update_guidance();
  relayout_all();
}

void App::sync_ui_state() {
  auto& tcl = ip();
  const bool paper = paper_present();
  // "fixing" is included so that the summary and Save report stay visible while a fix runs.
  const bool results = phase == "results" || phase == "fixed" || phase == "fixing";

  // Each layout part has its own try block, so a Tcl error in one does not keep the button below
  // from being updated. The guide rows are handled before the bar: as both go directly before
  // status_row, this gives guide, bar, status from top to bottom.
  try {
    if (!is_packed(tcl, empty_state))
      tcl.call({"pack", empty_state, "-fill", "x", "-pady", pack_pad(theme::SECTION_GAP, 0), "-before",
                status_row});
    if (auto bar = progress.lock()) {
      // Asked first so that pack commands run only on a change of state, not on each sync.
      const bool shown = is_packed(tcl, bar->path());
      if (paper && !shown)
        tcl.call({"pack", bar->path(), "-fill", "x", "-pady", pack_pad(theme::SECTION_GAP, 0), "-before",
                  status_row});
      else if (!paper && shown)
        tcl.call({"pack", "forget", bar->path()});
    }
  } catch (const std::exception&) {
  }

  try {
    auto save = save_btn.lock();
    auto check = check_btn.lock();
    if (results) {
      // The summary has to be packed before the hint. Each goes directly above ops_group, so the
      // later one ends up lower; swapping the two steps would put the hint on top.
      if (!is_packed(tcl, summary_lbl))
        tcl.call({"pack", summary_lbl, "-fill", "x", "-pady", pack_pad(3, 0), "-before", ops_group});
      if (!is_packed(tcl, summary_hint)) tcl.call({"pack", summary_hint, "-fill", "x", "-before", ops_group});
      // The check button is needed too, because its path is the place the save button is packed
      // after.
      if (save && check && !is_packed(tcl, save->path()))
        save->pack({{"-fill", "x"}, {"-pady", "8 0"}, {"-after", check->path()}});
    } else {
      for (const auto& w : {summary_lbl, summary_hint})
        if (is_packed(tcl, w)) tcl.call({"pack", "forget", w});
      if (save && is_packed(tcl, save->path())) tcl.call({"pack", "forget", save->path()});
    }
  } catch (const std::exception&) {
  }

  auto button = check_btn.lock();
  // An empty action leaves the previous one attached. The busy state uses this: the button is
  // disabled then, and the next sync after the run sets an action again.
  auto configure = [&](const std::string& text, bool enabled, std::function<void(App&)> action) {
    if (!button) return;
    button->set_text(text);
    button->set_enabled(enabled);
    if (action) button->set_action(guarded(action));
  };
  if (busy) {
    // Busy is tested before anything else, so no phase can offer an action during a run. The step
    // is 0 without a paper, 2 during a fix and 1 during a check.
    set_step(!paper ? 0 : phase == "fixing" ? 2 : 1);
    // The button says what runs: a fix is not a check.
    configure(tr(phase == "fixing" ? "bar_fixing" : "btn_check_busy"), false, nullptr);
  } else if (!paper) {
    // A missing paper outranks the phase: even after a finished check the button goes back to
    // checking.
    set_step(0);
    configure(tr("btn_check"), true, [](App& a) { a.run(); });
    // The reason a paper was refused stays until an input changes.
    const bool refused = status_spec.spec && (status_spec.spec->key == "st_paper_error" ||
                                              status_spec.spec->key == "st_paper_missing");
    // Writing the prompt would replace status_spec and with it the reason for the refusal, hence
    // the test. In other phases the status line is left as it is.
    if ((phase == "idle" || phase == "error") && !refused)
      set_status(tr("state_missing_paper"), "idle", TextSpec{"state_missing_paper", {}});
  } else if (phase == "fixed") {
    set_step(3);
    configure(tr("btn_review"), true, [](App& a) { a.review_changes(); });
  } else if (phase == "results") {
    // An unknown count is treated like zero. With 4 issues the button carries the number 4 and
    // starts run_fix; with none it offers another check.
    const long long issues = last_issues.value_or(0);
    set_step(2);
    if (issues != 0)
      configure(tr("btn_fix_n", {core::Value(issues)}), true, [](App& a) { a.run_fix(); });
    else
      configure(tr("btn_check"), true, [](App& a) { a.run(); });
  } else {
    // The remaining phases with a paper chosen, such as "idle", "ready" and "error", all offer a
    // check.
    set_step(1);
    configure(tr("btn_check"), true, [](App& a) { a.run(); });
    // With a paper chosen, the prompt to choose one is over.
    if (status_spec.spec && status_spec.spec->key == "state_missing_paper") set_status("", "idle");
  }
}

void App::update_guidance() {
  try {
    std::string text;
    // Finished phases are tested before busy and the paper, so in "results" and "fixed" the guide
    // follows the phase and the issue count alone.
    const long long issues = last_issues.value_or(0);
    if (phase == "fixed")
      text = tr("guide_fixed");
    else if (phase == "results")
      text = issues != 0 ? tr("guide_fix", {core::Value(issues)}) : tr("guide_ok");
    else if (busy)
      text = tr("guide_checking");
    else if (paper_present())
      text = tr("guide_check");
    else
      text = tr("guide_pick");
    // The wrapping is redone after the text has changed, since the new text may need a different
    // number of lines.
    ip().call({guide_lbl, "configure", "-text", text});
    rewrap(guide_lbl);
  } catch (const std::exception&) {
  }
}

void App::set_step(int index) {
  // The clamped step is stored even when the bar is gone or refuses the call, so step_index does
  // not depend on the widget.
  step_index = std::clamp(index, 0, 3);
  if (auto bar = progress.lock()) try {
      bar->set_step(step_index);
    } catch (const std::exception&) {
    }
}

void App::invalidate_results() {
  // Drops what belongs to the last check, so that no result is shown or fixed for an input it was
  // not made from. Only the two finished phases fall back to "ready"; "error" or a running
  // "fixing" stays. The button and the hidden rows follow at the next sync_ui, which is not called
  // here.
  checked_path.clear();
  last_output.clear();
  last_issues.reset();
  checked_target.reset();
  last_report.reset();
  if (phase == "results" || phase == "fixed") phase = "ready";
  set_report(tr("report_placeholder"), true);
}

// --- status line, status bar and summary ---------------------------------------------------------

void App::set_report(const std::string& text, bool placeholder, const std::optional<std::string>& summary,
                     const std::optional<TextSpec>& summary_spec) {
  // The full text and the short line are kept apart: text becomes the report, while the label
  // shows the first one given of summary_spec, summary and text.
  report_text = text;
  report_is_placeholder = placeholder;
  std::string shown;
  if (summary_spec) {
    // The key and arguments are stored along with the rendered line, so the summary can be
    // rendered again from them. The other branch clears them, or an earlier summary could come
    // back in place of the new text.
    report_summary_spec = summary_spec;
    shown = render_summary(*summary_spec);
  } else {
    report_summary_spec.reset();
    shown = summary ? *summary : text;
  }
  report_summary = shown;
  ip().try_call({summary_lbl, "configure", "-text", shown});
  rewrap(summary_lbl);
  relayout_all();
}

std::string App::render_summary(const TextSpec& spec) const {
  try {
    return tr(spec.key, spec.args);
  } catch (const std::exception&) {
    // A summary that cannot be rendered is replaced by a general sentence instead of passing the
    // error on to set_report.
    return tr("report_summary_generic");
  }
}

TextSpec App::summary_counts_spec(const core::Value& counts) {
  // Static so that the reference below has something to bind to when counts is no mapping; all
  // four numbers are then 0.
  static const core::Dict empty;
  const core::Dict& d = counts.is_dict() ? counts.as_dict() : empty;
  TextSpec spec{"state_counts_hint", {}};
  // The arguments are positional, so this order has to agree with the placeholders of the text.
  // Counts of pass 12 and fail 1 become 12, 0, 0, 1.
  for (const char* key : {"pass", "info", "warn", "fail"}) {
    const core::Value* v = d.find(core::Value(key));
    spec.args.push_back(v != nullptr && !v->is_none() ? *v : core::Value(0));
  }
  return spec;
}

long long App::issue_count(const core::Value& counts) {
  // Without a mapping there are no issues to report. Otherwise warnings and failures count, passes
  // and infos do not: warn 3, fail 1 and info 5 give 4.
  if (!counts.is_dict()) return 0;
  const core::Dict& d = counts.as_dict();
  return count_of(d.find(core::Value("warn"))) + count_of(d.find(core::Value("fail")));
}

void App::set_bar(const std::string& state, const std::optional<std::string>& key) {
  // The state and key are remembered on the App as well as shown. A given key replaces the text
  // but not the colour, which follows the state: "run" with "bar_fixing" shows the fixing text in
  // the running colour.
  bar_state = state;
  bar_key = key;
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
  // States other than "run" and "err" share one colour, so an idle bar looks the same as a
  // finished one apart from its text.
  const std::string_view colour = state == "run"   ? theme::PRIMARY
                                  : state == "err" ? theme::ERROR
                                                   : theme::SUCCESS;
  ip().try_call({bar_dot, "configure", "-foreground", std::string(colour)});
  ip().try_call({bar_right, "configure", "-text", tr(k)});
}

void App::set_status(const std::string& text, const std::string& kind, const std::optional<TextSpec>& spec) {
  // sync_ui_state recognises the current line by the key in spec, for instance to clear the prompt
  // for a paper. A text set without a spec cannot be recognised there and stays until it is
  // replaced.
  status_spec = StatusLine{spec, kind, text};
  // An empty line shows no dot either.
  const std::string_view dot = text.empty() ? theme::SURFACE : status_colour(kind);
  // The dot is hidden by giving it the colour of its background; it stays packed, so the text does
  // not shift sideways.
  ip().try_call({status_dot, "configure", "-foreground", std::string(dot)});
  ip().try_call({status_lbl, "configure", "-text", text});
  rewrap(status_lbl);
  relayout_all();
}

}  // namespace tess::ui::window
