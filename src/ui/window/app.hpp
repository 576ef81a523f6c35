// The main window: one object per process that owns the Tk root and everything the window's
// panels share (language, fonts, version, the workflow's window-level state, the inputs' Tk
// variables, the repaint gate, the open popups). It builds the whole content, keeps the layout
// converged while content and size change, and rebuilds everything on a language switch.
//
// The panels are filled by their own builders (build_left, build_right and the dialogs), each in
// its own source file; the skeleton only leaves their places ready.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/value.hpp"
#include "ui/platform/dpi.hpp"
#include "ui/tk/interp.hpp"
#include "ui/widgets/theme.hpp"
#include "ui/window/engine_link.hpp"

namespace tess::ui {
namespace tk {
class Fonts;
}
namespace widgets {
class ModalShell;
class ProgressBar;
class RoundButton;
class RoundCard;
class ScrollArea;
}  // namespace widgets
}  // namespace tess::ui

// --- about, help, update, feedback ---
namespace tess::ui::net {
struct UpdateInfo;
class LaunchQueue;
}  // namespace tess::ui::net

namespace tess::ui::window {

struct QuestionnaireField;
struct QuestionnaireStore;

// The window module's names for a few theme colours.
inline constexpr std::string_view PAPER = theme::BG;
inline constexpr std::string_view INK = theme::TEXT;
inline constexpr std::string_view BODY = theme::TEXT;
inline constexpr std::string_view MUTED = theme::TEXT_2;
inline constexpr std::string_view LINE = theme::BORDER;
inline constexpr std::string_view ACCENT = theme::PRIMARY;
inline constexpr std::string_view OKC = theme::SUCCESS;
// A link under the pointer, and the tooltip.
inline constexpr std::string_view LINK_HOVER = "#33465c";
inline constexpr std::string_view TIP_BG = "#2C2C2A";
inline constexpr std::string_view TIP_FG = "#FFFFFF";

// A text that a rebuild renders again in the language then in force: a text key and its
// arguments.
struct TextSpec {
  std::string key;
  std::vector<core::Value> args;
};

// The status line: a key to render again, or else a plain text shown as it is (an error detail),
// with its kind ("idle", "run", "ok", "warn", "err").
struct StatusLine {
  std::optional<TextSpec> spec;
  std::string kind = "idle";
  std::string text;
};

class App;

// --- about, help, update, feedback ---
// A -padx or -pady value with different space before and after.
inline std::vector<std::string> pad_pair(int before, int after) {
  return {std::to_string(before), std::to_string(after)};
}

// Holds the main window's repaint gate closed for one block; blocks nest and only the outermost
// one lets the window paint again. An error leaving the block still releases its level.
class PausedPaint {
 public:
  explicit PausedPaint(App& app);
  ~PausedPaint();
  PausedPaint(const PausedPaint&) = delete;
  PausedPaint& operator=(const PausedPaint&) = delete;

 private:
  App* app_;
};

class App {
 public:
  // Builds the window on `root` ("." in the program; a toplevel in tests), which the caller has
  // created and withdrawn. Returns once the content is built; the caller shows the window.
  explicit App(std::string root = ".", std::string version = "dev");
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // --- texts ---
  std::string tr(std::string_view key, const std::vector<core::Value>& args = {}) const;
  std::string render(const TextSpec& spec) const;
  // The separator glyph of the current language.
  std::string sep() const;
  // The path of a child of the root ("name" -> ".name" or ".app.name").
  std::string child(std::string_view name) const;
  // A font role's named font in the current language.
  const std::string& font(std::string_view role) const;

  // --- window-level events ---
  void on_destroy(const tk::Event* e = nullptr);
  void on_wheel(const tk::Event& e);
  void on_resize();
  void schedule_first_layout();
  void on_first_frame_ready(std::function<void()> cb);

  // --- layout convergence and the repaint gate ---
  void relayout_all();
  void relayout_pass();
  bool area_needs_more_height();
  static bool needs_more_height(int pinned, int natural) { return natural > pinned + 1; }
  void freeze_paint(bool freeze);
  void thaw_paint();
  void freeze_win_paint(const std::string& win, bool freeze, bool redraw = true);
  PausedPaint paused_paint() { return PausedPaint(*this); }
  void flush_frame();

  // --- busy flag and language switch ---
  void set_busy(bool busy);
  // Switches the interface language and rebuilds the window. Refused while a check or fix runs.
  void set_lang(const std::string& lang);
  // True (and nothing else happens) when an action started by a click must be turned away
  // because a check or fix is running: clicks queued during the run reach their handlers inside
  // its frame flushes.
  bool refuse_while_busy() const { return busy; }
  // Handles the input that queued up during a long engine call while the window is still busy.
  void turn_away_queued_input();
  // Runs `work` (engine calls only, never Tk) off the window's thread while the window goes on
  // painting, its bar creeping on, and every input is turned away as busy; returns once the work
  // has ended, throwing what it threw. False when the window was closed meanwhile: nothing of the
  // work may then be used.
  bool run_engine_work(std::function<void()> work);
  // Makes a drop-down ignore presses and keys while busy, so that no pick queued during a run
  // opens its list or changes its value.
  void ignore_input_while_busy(const std::string& widget);

  // --- skeleton ---
  void build();
  void build_style();
  void build_backdrop();
  void sync_columns(std::optional<int> width = std::nullopt);
  void build_header();
  void nav_sep(const std::string& path);
  int header_height();
  int top_gap();
  void place_header();
  void build_footer();
  void build_statusbar();

  // --- links, tooltips, popups, icon ---
  std::string link(const std::string& path, const std::string& text, std::function<void()> cmd,
                   std::string_view fg = ACCENT, const std::string& tooltip = {});
  void attach_tooltip(const std::string& widget, const std::string& text);
  void track(const std::string& win);
  void close_one(const std::string& win);
  void close_popups();
  void center(const std::string& win, int w, int h);
  void apply_window_icon();
  void reapply_window_icon();
  void on_window_mapped(const tk::Event* e = nullptr);

  // --- display scale and dialog fitting ---
  double ui_scale();
  std::optional<platform::DisplaySnapshot> snap_display();
  void heal_display(const std::optional<platform::DisplaySnapshot>& snap);
  void fit_modal(widgets::ModalShell& win, int width);

  // --- the panels' seams (filled by the input panel, the workflow and the dialogs) ---
  void restore_last_session();
  void build_left(const std::string& parent);
  void build_right(const std::string& parent);
  void enable_drag_drop();
  void refresh_rows();
  void sync_ui();
  void set_report(const std::string& text, bool placeholder = false,
                  const std::optional<std::string>& summary = std::nullopt,
                  const std::optional<TextSpec>& summary_spec = std::nullopt);
  void set_bar(const std::string& state, const std::optional<std::string>& key = std::nullopt);
  void set_status(const std::string& text, const std::string& kind = "idle",
                  const std::optional<TextSpec>& spec = std::nullopt);
  void help_dialog();
  void about_dialog();
  void feedback_dialog();
  void start_launch_check();

  // --- used across panels ---
  // The input card: a stretchable spacer (also used by the results card); an input changed (the
  // questionnaire's save calls it); the saved questionnaire joins the recent questionnaires.
  void spacer(const std::string& parent);
  void on_input_changed();
  void remember_manual();
  // The workflow: results of an earlier check no longer hold; the AI template export (the input
  // card's button).
  void invalidate_results();
  void export_template();
  // The questionnaire dialog (the input card's "Fill in" button).
  void open_questionnaire();

  // --- questionnaire ---
  // A block of content whose body a click on its header row shows and hides; `on_toggle` runs
  // after every click (its errors are ignored). Returns the body frame and the outer frame.
  std::pair<std::string, std::string> collapsible_section(const std::string& parent, const std::string& title,
                                                          bool opened = true, int pad = 0,
                                                          std::function<void()> on_toggle = {});
  // One field of the questionnaire in `cell`: label, control and help line; records the control
  // in the store under the field's key.
  void q_field(const std::string& cell, const QuestionnaireField& field, QuestionnaireStore& store,
               const core::Dict& saved, const std::string& col_var, const std::string& one_txt,
               const std::string& two_txt);
  // The per-level heading table below the heading fields; its rows follow `lvl_var`.
  void q_heading_table(const std::string& parent, const core::Dict& saved, QuestionnaireStore& store,
                       const std::optional<std::string>& lvl_var);

  // --- input card ---
  // Row builders of the card: a 1 px rule, a field title row (returned, so a control can join
  // it), a wrapped help line (returned).
  void hairline(const std::string& parent);
  std::string field_label(const std::string& parent, std::string_view key, bool required = false);
  std::string helper(const std::string& parent, std::string_view key);
  void set_drop_hover(bool active);
  // The format source: the selector, applying a mode, the Advanced area's state and toggle.
  void build_source_selector(const std::string& parent);
  void on_source_pick();
  void on_source_trace();
  void apply_source_mode(const std::string& mode_key, bool refresh = true);
  void sync_export_visible();
  void paint_advanced_state();
  bool toggle_advanced();
  void build_advanced(const std::string& parent);
  void build_adv_school(const std::string& parent);
  void build_adv_custom(const std::string& parent);
  // A row that looks like a drop-down field and opens a file dialog: (name label, clear mark or
  // empty when the row has none).
  std::pair<std::string, std::string> select_field(const std::string& parent,
                                                   std::string_view placeholder_key,
                                                   std::function<void()> cmd,
                                                   std::function<void()> on_clear = {});
  // Input changes: clearing one input ("paper", "template", "ai"), fitting a file name into its
  // label, showing a clear mark, the three file pickers, recent inputs and dropped files.
  void clear_input(const std::string& which);
  void fit_field_label(const std::string& label);
  // Fits the paper's name between the drop zone's edges and its clear mark.
  void fit_paper_name();
  void set_clear_visible(const std::string& mark, bool show);
  void pick_docx();
  void pick_template();
  void pick_ai_config();
  void remember_ai(const std::string& path);
  void refresh_recent_combos();
  void on_manual_recent_pick();
  void on_ai_recent_pick();
  void on_dropped_files(const std::vector<std::string>& paths);
  // A paper chosen by the picker or a drop; a folder is refused with the unsupported-file message.
  void take_paper(const std::string& path);

  // Widgets and state of the input card (widgets replaced by every build).
  std::weak_ptr<widgets::RoundCard> paper_drop;
  std::string paper_name, drop_hint, paper_sub, paper_clear;
  std::weak_ptr<widgets::RoundButton> export_btn;
  std::string source_disp, source_cb;
  bool applying_source = false;
  bool adv_open = false;
  std::weak_ptr<widgets::RoundCard> adv_card;
  std::string adv_chev, adv_title, adv_body;
  std::string school_frame, manual_frame, ai_frame;
  std::string tpl_name, tpl_clear, school_ref_cb;
  // The citation style last taken from the school's style list.
  std::string school_ref_taken;
  std::string q_name, manual_recent, ai_name, ai_clear, ai_recent;
  // A name label's full text (empty: the label keeps its own text), and a clear mark's drop-down
  // arrow, by widget path.
  std::map<std::string, std::string> full_text;
  std::map<std::string, std::string> clear_chevron;
  // The Tcl command that takes desktop drops, while drag and drop is on.
  std::optional<std::string> drop_command;
  // A handler that reaches this object while it lives and ends the event there (a clear mark's
  // press must not also open the picker under it).
  template <class F>
  tk::EventFn on_press(F fn) {
    return [alive = std::weak_ptr<bool>(alive_), self = this, fn](const tk::Event&) {
      if (alive.lock()) fn(*self);
      return tk::Flow::Break;
    };
  }

  // --- state ---
  std::string root;
  std::string lang;
  std::unique_ptr<tk::Fonts> fonts;
  std::string version;
  std::optional<double> last_scale;
  std::vector<std::string> popups;
  std::string bar_state = "idle";
  std::optional<std::string> bar_key;  // the text key that replaced the state's own text
  std::string report_text;
  std::string report_summary;
  std::optional<TextSpec> report_summary_spec;
  bool report_is_placeholder = true;
  int step_index = 0;
  bool busy = false;
  int paint_depth = 0;
  bool paint_frozen = false;
  bool closing = false;
  std::optional<tk::TimerId> resize_after;
  bool first_layout_done = false;
  bool first_layout_flushed = false;
  std::function<void()> first_frame_cb;
  std::string phase = "idle";
  std::optional<int> last_issues;
  std::string checked_path;
  std::string last_output;
  StatusLine status_spec;

  // The inputs: names of Tk string variables (they outlive every rebuild), and plain values.
  std::string spec_key, school_template, ai_json, docx_path, source_mode, school_ref_style;
  core::Value questionnaire_data;
  bool adv_enabled = true;
  std::vector<core::Value> manual_recent_items;
  std::vector<std::string> ai_recent_items;

  int screen_w = 0, screen_h = 0;
  std::string start_geometry;
  std::optional<std::string> window_icon;

  // Widgets of the current build (replaced by every build).
  std::vector<std::weak_ptr<widgets::RoundCard>> extra_cards;
  std::string backdrop;
  std::weak_ptr<widgets::ScrollArea> main_scroll;
  std::string main_frame;
  std::weak_ptr<widgets::RoundCard> left_card, right_card;
  std::string hdr_brand, hdr_nav, hdr_privacy;
  std::string hdr_brand_win, hdr_nav_win, hdr_privacy_win, hdr_sep_item;
  std::string lang_toggle;  // the language link of the header
  std::string bar_dot, bar_right;
  std::string status_dot, status_lbl, summary_lbl;

  // --- workflow ---
  // The results card: its parts, the state machine of its primary button, the check, the review
  // dialog, the fix, saving the report.
  void build_step_row(const std::string& parent, int index, const std::string& title,
                      const std::string& body);
  void build_progress(const std::string& parent);
  void build_trust_card(const std::string& parent);
  bool paper_present();
  void sync_ui_state();
  void update_guidance();
  void set_step(int index);
  std::string render_summary(const TextSpec& spec) const;
  static TextSpec summary_counts_spec(const core::Value& counts);
  // Warn plus fail findings of a report's severity counts.
  static long long issue_count(const core::Value& counts);
  void run();
  engine_link::Handle build_target();
  void execute_check(const engine_link::Handle& target, const std::string& win = {});
  void fail(const std::string& title, const std::optional<std::string>& detail);
  // Fails the run (true) when `e` is a read failure while building the target from a school
  // template: the title and the detail name the template, not the paper.
  bool fail_template_read(const engine_link::EngineError& e);
  // The failure's title by its kind: the document unreadable, an input error, anything else.
  std::string title_for(const engine_link::EngineError& e, const char* read_title, const char* input_title,
                        const char* other_title) const;
  // True (after showing why) when no paper is chosen; `path` receives the paper path.
  bool refuse_missing_paper(std::string& path);
  void confirm_dialog(const engine_link::Handle& target);
  void review_section(const std::string& parent, const std::string& title, int top);
  void run_fix();
  void review_changes();
  // The box that names the folder of the copy `out`, for a desktop that cannot open it.
  void show_copy_folder(const std::string& out);
  void save_report();
  // True (after an error box) when `out` names the paper: nothing is ever written over it.
  bool refuse_paper_as_output(const std::string& out);
  // The AI questionnaire template shipped beside the program.
  static std::string template_path();
  // What the results card shows, kept while a fix asks for confirmation.
  struct ResultsDisplay {
    std::string phase;
    StatusLine status;
    std::string bar_state;
    std::string report_text;
    bool report_is_placeholder = true;
    std::string summary;
    std::optional<TextSpec> summary_spec;
  };
  ResultsDisplay results_display() const;
  void restore_results_display(const ResultsDisplay& d);

  std::string review_win;  // the review dialog opened last (it may be gone)
  std::string guide_lbl, empty_state, status_row, summary_hint, ops_group;
  std::weak_ptr<widgets::ProgressBar> progress;
  std::weak_ptr<widgets::RoundButton> check_btn, save_btn;
  std::weak_ptr<widgets::RoundCard> trust_card;
  engine_link::Handle last_report;     // the report of the last successful check
  engine_link::Handle checked_target;  // the target that check ran against, as the user confirmed it
  engine_link::Handle fix_check;       // the check made by the latest fix run (its findings drive the write)

  // How many builds ran (the first one by the constructor).
  int builds = 0;

  // Callbacks that reach this object only while it lives (the root may outlive it).
  template <class F>
  tk::Callback guarded(F fn) {
    return [alive = std::weak_ptr<bool>(alive_), self = this, fn] {
      if (alive.lock()) fn(*self);
    };
  }
  template <class F>
  tk::EventFn on_event(F fn) {
    return [alive = std::weak_ptr<bool>(alive_), self = this, fn](const tk::Event& e) {
      if (alive.lock()) fn(*self, e);
      return tk::Flow::Continue;
    };
  }

  tk::Interp& ip() const;

  // --- about, help, update, feedback ---
  // The launch-time update notice: one poll tick; a lookup's result; the banner and its two
  // buttons. The queue outlives every rebuild; one poll chain runs at a time.
  void poll_launch_check();
  void on_launch_check(const net::UpdateInfo& info);
  void show_update_banner(const std::string& latest, const core::Value& url);
  void open_update(const core::Value& url);
  void dismiss_update(const std::string& win, const std::string& latest);
  std::shared_ptr<net::LaunchQueue> launch_q;
  bool launch_polling = false;
  int launch_jobs = 0;        // lookups started
  std::string update_banner;  // the banner shown last

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::optional<int> applied_top_gap_;
};

}  // namespace tess::ui::window
