// The questionnaire dialog on a main window of the test's interpreter, driven through Tk: every
// kind of control, the heading table, collapsing and expanding sections, the reference-style
// prefill, the refusal of bad numbers and the question about unusual values, and the save, whose
// answers build the same target as the command line's --questionnaire file. Screenshots of the
// dialog in both languages go to the build folder.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "cli/check_command.hpp"
#include "cli/gui_host.hpp"
#include "core/value_json.hpp"
#include "engine/targets/merge.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "gui_support.hpp"
#include "ui/platform/desktop.hpp"
#include "ui/texts/font_roles.hpp"
#include "ui/texts/language_file.hpp"
#include "ui/texts/recents.hpp"
#include "ui/texts/strings.hpp"
#include "ui/window/app.hpp"
#include "ui/window/entry.hpp"
#include "ui/window/questionnaire.hpp"

namespace tess::gui_test {
namespace {

using namespace tess::ui;
using tess::core::Value;
using tess::ui::window::App;

// The header marks are kept as UTF-8 bytes, because the tests compare them byte for byte with the
// text Tk returns for a section's .head.mark label.
constexpr const char* OPEN = "\xE2\x96\xBE";
constexpr const char* CLOSED = "\xE2\x96\xB8";

// Asks winfo for a number in pixels, such as width, reqheight or rootx. The values are real only
// once Tk has laid the window out, so callers run an update first.
int num(const std::string& what, const std::string& w) {
  return static_cast<int>(tk_app().call_int({"winfo", what, w}));
}

// The first window below `w` whose path ends in `suffix`.
std::string find_widget(const std::string& w, const std::string& suffix) {
  // Depth first, a window before its children, so an outer match wins over one nested in it. The
  // suffix is plain text: it should start with a dot, or "table" would also match a path ending in
  // ".htable". Nothing found gives an empty string.
  auto& ip = tk_app();
  if (w.size() >= suffix.size() && w.compare(w.size() - suffix.size(), suffix.size(), suffix) == 0) return w;
  for (const auto& c : ip.call_list({"winfo", "children", w}))
    if (auto found = find_widget(c, suffix); !found.empty()) return found;
  return {};
}

// Asks for the geometry manager and not for visibility: a body taken out by a collapse has an
// empty manager, while a packed one answers "pack" even if an ancestor is not on the screen.
bool packed(const std::string& w) {
  return tk_app().call({"winfo", "manager", w}) == "pack";
}

// A message box as the dialog asked for it.
struct Box {
  // Each member holds the value of the option of the same name (-icon, -type, -title, -message)
  // and stays empty if the dialog did not pass that option.
  std::string icon, type, title, message;
};

// Gives each test a main window of its own, a private recents file and a handler that answers
// message boxes in place of a user. The helpers find controls by the ends of their Tk paths and
// work on the dialog opened last, whose path is in win.
class Questionnaire : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the table whose address is handed over lives as long as the process and not just
    // for this call.
    static const TessHostApi api = cli::host_api();
    set_host_services(services_from_host(&api));
    // The counter lives through the whole process and is shared with derived fixtures, so windows
    // are called .qapp1, .qapp2 and so on, and no test reuses the Tk path of an earlier one.
    static int serial = 0;
    root = ".qapp" + std::to_string(++serial);
    // A store of recent inputs of its own: a questionnaire saved by an earlier test in the same
    // process would otherwise come back at the window's start.
    recents_env =
        std::make_unique<ScopedEnv>("KZV_RECENTS_FILE", (recents_dir.path / "recents.json").string());
    // The language is stored before the App is built, so that the window comes up in it. lang()
    // reaches a derived fixture's override here because SetUp runs after construction; called from
    // a constructor of this class it would not.
    ASSERT_TRUE(save_lang(lang()));
    auto& ip = tk_app();
    ip.call({"toplevel", root});
    // The window stays hidden until the App has filled it and the fixed size is set, so the first
    // layout is made for 1126x944 and not for Tk's own first size.
    ip.call({"wm", "withdraw", root});
    app = std::make_unique<App>(root, "9.9.9");
    ip.call({"wm", "geometry", root, "1126x944+0+0"});
    ip.call({"wm", "deiconify", root});
    app->schedule_first_layout();
    // The first layout finishes through the event loop, not inside the call above. Opening the
    // dialog before the flag is set would measure a main window that is still changing.
    ASSERT_TRUE(wait_until([&] { return app->first_layout_flushed; }));
    // The handler replaces the real message box, which would wait for a user. It captures this, so
    // TearDown has to remove it before the fixture goes away.
    platform::set_dialog_handler([this](const std::string& kind, const std::vector<std::string>& o) {
      Box b;
      // Options arrive as a flat list of name and value in turn, so the loop steps by two. The
      // test on i + 1 leaves out a last name without a value instead of reading past the end.
      for (std::size_t i = 0; i + 1 < o.size(); i += 2) {
        if (o[i] == "-icon") b.icon = o[i + 1];
        if (o[i] == "-type") b.type = o[i + 1];
        if (o[i] == "-title") b.title = o[i + 1];
        if (o[i] == "-message") b.message = o[i + 1];
      }
      EXPECT_EQ(kind, "message");
      boxes.push_back(b);
      // Only a yes/no question depends on answer_yes; every other box is closed with "ok". The box
      // is recorded before the answer, so refused questions are counted too.
      if (b.type == "yesno") return answer_yes ? std::string("yes") : std::string("no");
      return std::string("ok");
    });
  }
  void TearDown() override {
    // The order matters: first the handler that points at this fixture, then the App while its Tk
    // window still exists, then the window itself. After a failed SetUp the app may still be null,
    // which reset() accepts.
    platform::set_dialog_handler({});
    app.reset();
    tk_app().try_call({"destroy", root});
    tk_app().try_call({"update"});
    // The stored language outlives this fixture, so it goes back to English for the tests that
    // follow in the same process.
    save_lang("en");
  }
  // Overridden by fixtures that need the dialog in another language; SetUp reads it once, before
  // the window is built.
  virtual std::string lang() const { return "en"; }

  // Opens a dialog and returns its window.
  std::string open() {
    // The update lets Tk finish the layout, so sizes and mapped states can be read right away. The
    // newest popup is the last in the list. A second open() moves win to the new dialog, and the
    // other helpers follow it.
    app->open_questionnaire();
    tk_app().call({"update"});
    win = app->popups.back();
    return win;
  }
  std::string cell(const std::string& key) {
    // The ".f_" pins the start of the key, so "size_pt" cannot be mistaken for a longer key that
    // merely ends in it. A missing cell is reported with its key and gives an empty path, and the
    // Tk call made with it then fails too.
    const std::string c = find_widget(win, ".f_" + key);
    EXPECT_FALSE(c.empty()) << key;
    return c;
  }
  std::string ctl(const std::string& key) { return cell(key) + ".ctl"; }
  std::string shown(const std::string& key) { return shown_in(ctl(key)); }
  // Entries and combo boxes both answer "get" with the text on display, so one helper reads both
  // kinds.
  static std::string shown_in(const std::string& w) { return tk_app().call({w, "get"}); }

  // Types into an entry the way a user does: every deletion and insertion writes its variable.
  static void type_into(const std::string& w, const std::string& text) {
    // A listener therefore sees an empty text in between: going from "3" to "5" in heading_levels
    // passes through "", for which the table falls back to two rows. Blanking a field needs the
    // deletion alone.
    tk_app().call({w, "delete", 0, "end"});
    if (!text.empty()) tk_app().call({w, "insert", 0, text});
  }
  // Picks an entry of a drop-down as a user does.
  static void pick_in(const std::string& w, const std::string& text) {
    // Setting a combo box from code does not send <<ComboboxSelected>>, so the event is generated
    // by hand for whatever is bound to it. The list is checked first because "set" would also
    // accept a text the user could not choose. ASSERT leaves only this helper, and the calling
    // test goes on.
    const auto values = tk_app().call_list({w, "cget", "-values"});
    ASSERT_NE(std::find(values.begin(), values.end(), text), values.end()) << w << " has no " << text;
    tk_app().call({w, "set", text});
    tk_app().call({"event", "generate", w, "<<ComboboxSelected>>"});
  }
  void type(const std::string& key, const std::string& text) { type_into(ctl(key), text); }
  void pick(const std::string& key, const std::string& text) { pick_in(ctl(key), text); }
  std::string hcell(int lvl, int col) {
    // Levels count from 1. Column 0 is the row's label and 1 to 13 are its controls, so hcell(2,
    // 7) is the path ending in ".htable.r2c7".
    return find_widget(win, ".htable") + ".r" + std::to_string(lvl) + "c" + std::to_string(col);
  }

  void click_save() {
    // Save is the first button of the bar and Cancel the second. The buttons are canvases, so the
    // click goes to the inner .cv with a position inside it.
    const std::string bar = find_widget(win, ".bar.pad");
    tk_app().call({"event", "generate", bar + ".b1.cv", "<Button-1>", "-x", 5, "-y", 5});
    tk_app().call({"update"});
  }
  bool dialog_open() { return tk_app().call({"winfo", "exists", win}) == "1"; }
  // The sections' outer frames in order.
  std::vector<std::string> sections() {
    std::vector<std::string> out;
    // The packing order is the order on screen, which "winfo children" would not promise. The
    // filter drops the other things packed in the content, such as the intro line and the prefill
    // notice.
    for (const auto& w : tk_app().call_list({"pack", "slaves", find_widget(win, ".content")}))
      if (w.find(".sec") != std::string::npos) out.push_back(w);
    return out;
  }
  void click(const std::string& w) {
    tk_app().call({"event", "generate", w, "<Button-1>", "-x", 2, "-y", 2});
    tk_app().call({"update"});
  }

  // Members are destroyed from the last to the first, so recents_env ends before recents_dir, and
  // the variable does not outlive the folder it names. The app would come last of all, which is
  // why TearDown resets it by hand.
  std::string root, win;
  std::unique_ptr<App> app;
  TempDir recents_dir;
  std::unique_ptr<ScopedEnv> recents_env;
  // Boxes in the order they were asked. Tests that save more than once clear the list in between,
  // so a count refers to one save.
  std::vector<Box> boxes;
  bool answer_yes = true;
};

// The target the window makes of the answers, and the one the command line reads from the same
// answers written to a file as the program keeps them (the recent-inputs file's form).
void expect_same_target_as_command_line(const Value& answers) {
  // First way: the answers go straight from memory into the target's sources, next to the same
  // base style the command line gets below.
  engine::targets::TargetSources sources;
  sources.spec_key = "APA-Student";
  sources.questionnaire = answers;
  const auto in_window = engine::targets::build_target(sources);

  // Second way: the answers pass through the recents JSON and back, so a value whose kind changes
  // on that trip would show up as a different target. They were added to an empty store, which
  // makes them entry 0 of "manual".
  const RecentsData recents = add_manual(RecentsData{}, answers);
  const Value kept = core::parse_json_text(recents_json(recents));
  const Value& stored = kept.as_dict().at("manual").as_list().at(0).as_dict().at("data");
  TempDir dir;
  const auto file = dir.path / "answers.json";
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the command line code reads it.
  std::ofstream(file) << core::dump_json(stored);
  cli::ParsedArgs args;
  args.spec = "APA-Student";
  args.questionnaire = file.string();
  const auto from_file = cli::build_target_from_args(args);
  // The file keeps its keys sorted: the same target, compared as records.
  EXPECT_EQ(in_window.to_value(), from_file.to_value()) << core::dump_json(from_file.to_value());
}

TEST_F(Questionnaire, OpensWithFiveOpenGroupsInTwoColumnsAndTheStoredOrDefaultValues) {
  // The stored answers mix several forms: a number where a save writes text, a real bool, an empty
  // and a non-empty text for yes/no controls, a value outside its list, and None. Keys left out,
  // such as margin_top_in, must show their default.
  app->questionnaire_data = Value(core::Dict{{Value("columns"), Value(2)},
                                             {Value("title_page_title_bold"), Value(true)},
                                             {Value("text_new_page"), Value("")},
                                             {Value("reference_numbered"), Value("yes")},
                                             {Value("paper_size"), Value("Letter")},
                                             {Value("body_alignment"), Value("distribute")},
                                             {Value("font_size_pt"), Value()}});
  open();
  auto& ip = tk_app();
  EXPECT_EQ(num("width", win), 840);  // 96 dpi, a 1280 px screen
  EXPECT_EQ(ip.call({"wm", "title", win}), "Format Questionnaire");

  // Five groups, all open, in order; only the first without space above.
  const auto secs = sections();
  ASSERT_EQ(secs.size(), 5u);
  const std::vector<std::string> titles = {"Page layout", "Tables", "Headings", "Equations", "References"};
  for (std::size_t i = 0; i < secs.size(); ++i) {
    EXPECT_EQ(ip.call({secs[i] + ".head.title", "cget", "-text"}), titles[i]);
    EXPECT_EQ(ip.call({secs[i] + ".head.mark", "cget", "-text"}), OPEN);
    EXPECT_TRUE(packed(secs[i] + ".body"));
    const std::string info = ip.call({"pack", "info", secs[i]});
    EXPECT_NE(info.find(i == 0 ? "-pady {0 2}" : "-pady {10 2}"), std::string::npos) << info;
  }
  // The equation group: seven fields in rows 0 to 3, left before right.
  const std::string eq_grid = secs[3] + ".body.grid";
  const auto eq_cells = ip.call_list({"grid", "slaves", eq_grid});
  // Fields fill the grid in pairs, 2 + 2 + 2 + 1 = 7. Row 3 therefore has one cell, in column 0,
  // and column 1 has three cells against four on the left.
  EXPECT_EQ(eq_cells.size(), 7u);
  const auto last_row = ip.call_list({"grid", "slaves", eq_grid, "-row", 3});
  ASSERT_EQ(last_row.size(), 1u);
  EXPECT_NE(ip.call({"grid", "info", last_row[0]}).find("-column 0"), std::string::npos);
  EXPECT_EQ(ip.call_list({"grid", "slaves", eq_grid, "-column", 1}).size(), 3u);
  // The two columns are equally wide.
  EXPECT_EQ(num("width", cell("margin_top_in")) + 14, num("width", cell("margin_bottom_in")));
  // The heading group: the heading-levels field alone, then the hint and the table.
  // (the table's sideways scroll bar shows only when the table is wider than the dialog).
  auto heading_body = ip.call_list({"pack", "slaves", secs[2] + ".body"});
  // Three or four entries are both right, depending on how wide the fonts make the table. The bar
  // is checked if present and then cut off; with fewer than three entries, resize pads with empty
  // texts and the comparison below fails cleanly.
  if (heading_body.size() == 4) {
    EXPECT_EQ(heading_body.back(), secs[2] + ".body.hbar");
  }
  heading_body.resize(3);
  EXPECT_EQ(heading_body, (std::vector<std::string>{secs[2] + ".body.grid", secs[2] + ".body.hhint",
                                                    secs[2] + ".body.hclip"}));

  // Each cell: label, control, help line.
  EXPECT_EQ(ip.call_list({"pack", "slaves", cell("margin_top_in")}).size(), 3u);
  EXPECT_EQ(ip.call({cell("margin_top_in") + ".label", "cget", "-text"}), "Top margin");
  EXPECT_EQ(ip.call({cell("margin_top_in") + ".help", "cget", "-text"}),
            "in \xC2\xB7 Top margin in inches (1 in \xE2\x89\x88 2.54 cm)");

  // Stored values and defaults.
  EXPECT_EQ(shown("columns"), "Two columns");
  EXPECT_EQ(shown("margin_top_in"), "1.0");
  EXPECT_EQ(shown("heading_levels"), "0");
  EXPECT_EQ(shown("font_size_pt"), "");  // a stored None wins over the default
  EXPECT_EQ(shown("title_page_title_bold"), "Yes");
  EXPECT_EQ(shown("text_new_page"), "\xE2\x80\x94");
  EXPECT_EQ(shown("reference_new_page"), "\xE2\x80\x94");
  EXPECT_EQ(shown("reference_numbered"), "Yes");  // a non-empty text is true
  EXPECT_EQ(shown("paper_size"), "Letter");
  EXPECT_EQ(shown("body_alignment"), "");  // matches no option and offers no "—"
  EXPECT_EQ(shown("reference_style"), "My school's own (custom)");
  // The first entry shows whether a list offers the unset choice: body_alignment starts with a
  // real value, while table_lines starts with "—".
  EXPECT_EQ(ip.call_list({ctl("body_alignment"), "cget", "-values"}).front(), "left");
  EXPECT_EQ(ip.call_list({ctl("table_lines"), "cget", "-values"}),
            (std::vector<std::string>{"\xE2\x80\x94", "Three-line (academic)"}));
  // Read-only lists keep the user to the offered texts, which a save can map back to a stored
  // value. Margins are plain entries instead, so their text has to be checked when saving.
  for (const char* key : {"columns", "reference_numbered", "paper_size", "text_new_page"})
    EXPECT_EQ(ip.call({ctl(key), "cget", "-state"}), "readonly") << key;
  EXPECT_EQ(ip.call({"winfo", "class", ctl("margin_top_in")}), "Entry");

  // Rows 1 and 2 of the heading table; no prefill notice.
  EXPECT_TRUE(ip.call({"winfo", "ismapped", hcell(2, 0)}) == "1");
  // heading_levels is 0 here, yet two rows stay: two is the lower limit of the table. A row that
  // is taken out has an empty manager.
  EXPECT_EQ(ip.call({"winfo", "manager", hcell(3, 0)}), "");
  EXPECT_FALSE(packed(find_widget(win, ".prefill")));

  // Cancel leaves the answers alone.
  const Value before = app->questionnaire_data;
  tk_app().call(
      {"event", "generate", find_widget(win, ".bar.pad") + ".b2.cv", "<Button-1>", "-x", 5, "-y", 5});
  tk_app().call({"update"});
  EXPECT_FALSE(dialog_open());
  // Cancel must write nothing back, not even the defaults shown for keys the stored answers lack,
  // and the dialog must leave the popup list as it closes.
  EXPECT_EQ(app->questionnaire_data, before);
  EXPECT_TRUE(app->popups.empty());
}

TEST_F(Questionnaire, EveryControlKindAndTheHeadingTableSaveTheAnswersTheCommandLineReads) {
  open();
  auto& ip = tk_app();
  const auto secs = sections();
  ASSERT_EQ(secs.size(), 5u);

  // The spaces around the number are deliberate: the save has to trim them and still keep the text
  // as typed, "1.25".
  type("margin_top_in", " 1.25 ");         // float
  type("heading_levels", "3");             // int
  type("font_family", "Times New Roman");  // str
  type("first_line_indent_in", "");        // a blanked field is left out
  pick("columns", "Two columns");          // the column count
  pick("title_page_title_bold", "Yes");    // three-state
  pick("title_page_new_page", "No");
  pick("paper_size", "A4");                      // choice shown as its value
  pick("table_lines", "Three-line (academic)");  // choice shown translated
  pick("equation_alignment", "\xE2\x80\x94");

  // Rows follow the heading levels; level 4 is hidden again and its cells are not saved.
  EXPECT_EQ(ip.call({"winfo", "manager", hcell(3, 0)}), "grid");
  EXPECT_EQ(ip.call({"winfo", "manager", hcell(4, 0)}), "");
  type("heading_levels", "5");
  // Level 4 is filled while it is shown and then hidden by going back to 3. The cell keeps its
  // text, so only the level count can keep "30" out of the saved answers.
  type_into(hcell(4, 2), "30");
  type("heading_levels", "3");
  EXPECT_EQ(ip.call({"winfo", "manager", hcell(4, 0)}), "");
  // The table's columns are saved under keys: 1 font_family, 2 size_pt, 3 bold, 4 italic, 6
  // alignment, 8 number_prefix, 11 space_before_pt, 13 line_spacing. Texts from a list are
  // translated back, so "I." is stored as "roman" and "Center" as "center".
  type_into(hcell(1, 2), "14");          // size
  pick_in(hcell(1, 3), "Yes");           // bold
  pick_in(hcell(1, 6), "Center");        // alignment
  pick_in(hcell(1, 8), "I.");            // numbering
  type_into(hcell(1, 11), "12");         // space before
  type_into(hcell(3, 1), " Arial ");     // font, typed
  pick_in(hcell(3, 4), "No");            // italic
  type_into(hcell(3, 13), "1.5");        // line spacing
  pick_in(hcell(2, 3), "\xE2\x80\x94");  // "—" stays unset: row 2 adds nothing

  // Collapse the references, change a control while it is closed, open it again.
  const std::string refs = secs[4];
  click(refs + ".head.title");
  EXPECT_FALSE(packed(refs + ".body"));
  EXPECT_EQ(ip.call({refs + ".head.mark", "cget", "-text"}), CLOSED);
  // Collapsing only unpacks the body; its controls live on and keep taking values, which is why
  // the two edits must still be there after the section opens again.
  pick("reference_numbered", "Yes");  // bool, while hidden
  type("reference_hanging_indent_in", "0.3");
  click(refs + ".head.mark");
  EXPECT_TRUE(packed(refs + ".body"));
  EXPECT_EQ(shown("reference_numbered"), "Yes");
  EXPECT_EQ(shown("reference_hanging_indent_in"), "0.3");
  // The header row itself toggles too, and the dialog is refitted each time.
  const int open_h = num("reqheight", find_widget(win, ".cv.inner"));
  click(secs[0] + ".head");
  EXPECT_FALSE(packed(secs[0] + ".body"));
  EXPECT_LT(num("reqheight", find_widget(win, ".cv.inner")), open_h - 300);
  click(secs[0] + ".head");
  EXPECT_TRUE(packed(secs[0] + ".body"));

  click_save();
  ASSERT_FALSE(dialog_open());
  // One box means that the confirmation came without a question about unusual values: all the
  // entries above are within their ranges.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, "info");
  EXPECT_EQ(boxes[0].title, "Saved");
  EXPECT_EQ(boxes[0].message, "Questionnaire saved. It will be used the next time you run.");

  const core::Dict& a = app->questionnaire_data.as_dict();
  // Three forms are stored: typed fields and the column count as text ("2", "1.25"), choices as
  // their internal value, and yes/no fields as real bools. A three-state field left at "—" has no
  // key at all, unlike "No", which is stored as false.
  EXPECT_EQ(a.at("columns"), Value("2"));
  EXPECT_EQ(a.at("margin_top_in"), Value("1.25"));  // the trimmed text as typed
  EXPECT_EQ(a.at("margin_bottom_in"), Value("1.0"));
  EXPECT_EQ(a.at("heading_levels"), Value("3"));
  EXPECT_EQ(a.at("font_family"), Value("Times New Roman"));
  EXPECT_FALSE(a.contains("first_line_indent_in"));
  EXPECT_EQ(a.at("title_page_title_bold"), Value(true));
  EXPECT_EQ(a.at("title_page_new_page"), Value(false));
  EXPECT_FALSE(a.contains("text_new_page"));
  EXPECT_EQ(a.at("paper_size"), Value("A4"));
  EXPECT_EQ(a.at("table_lines"), Value("three_line"));
  EXPECT_FALSE(a.contains("equation_alignment"));
  EXPECT_EQ(a.at("body_alignment"), Value("left"));
  EXPECT_EQ(a.at("reference_style"), Value("custom"));
  EXPECT_EQ(a.at("reference_numbered"), Value(true));
  EXPECT_EQ(a.at("reference_hanging_indent_in"), Value("0.3"));
  // Levels are text keys. Level 2 is missing because its only edit was "—", and level 4 because it
  // is hidden. Unlike the plain fields, typed numbers in the table are converted: "14" becomes
  // 14.0.
  const core::Dict expected_hf{{Value("1"), Value(core::Dict{{Value("size_pt"), Value(14.0)},
                                                             {Value("space_before_pt"), Value(12.0)},
                                                             {Value("alignment"), Value("center")},
                                                             {Value("number_prefix"), Value("roman")},
                                                             {Value("bold"), Value(true)}})},
                               {Value("3"), Value(core::Dict{{Value("font_family"), Value("Arial")},
                                                             {Value("line_spacing"), Value(1.5)},
                                                             {Value("italic"), Value(false)}})}};
  EXPECT_EQ(a.at("heading_formats"), Value(expected_hf)) << core::dump_json(a.at("heading_formats"));
  // Checks the kind of the number by itself, since equality with 14.0 need not tell a whole number
  // from a float.
  EXPECT_TRUE(a.at("heading_formats").as_dict().at("1").as_dict().at("size_pt").is_float());

  // The target: the window's answers and the command line's file agree, and carry the values.
  expect_same_target_as_command_line(app->questionnaire_data);
  engine::targets::TargetSources sources;
  // A second target, built on the style key "Other", shows that the answers themselves arrive.
  // "1.25" was saved as text and has to come out as a number, without quotes in the JSON.
  sources.spec_key = "Other";
  sources.questionnaire = app->questionnaire_data;
  const Value target = engine::targets::build_target(sources).to_value();
  const std::string json = core::dump_json(target, -1);
  EXPECT_NE(json.find("\"margin_top_in\": 1.25"), std::string::npos) << json;
  EXPECT_NE(json.find("\"paper_size\": \"A4\""), std::string::npos);
  EXPECT_NE(json.find("\"reference_numbered\": true"), std::string::npos);

  // Opening again shows what was saved, the heading rows included.
  open();
  EXPECT_EQ(shown("margin_top_in"), "1.25");
  EXPECT_EQ(shown("columns"), "Two columns");
  EXPECT_EQ(shown("table_lines"), "Three-line (academic)");
  // Typed as "14" but shown as "14.0", because the table stores floats. The margin above keeps its
  // typed form, because plain fields store text.
  EXPECT_EQ(shown_in(hcell(1, 2)), "14.0");
  EXPECT_EQ(shown_in(hcell(1, 6)), "Center");
  EXPECT_EQ(shown_in(hcell(1, 8)), "I.");
  EXPECT_EQ(shown_in(hcell(3, 1)), "Arial");
  EXPECT_EQ(shown_in(hcell(3, 4)), "No");
  // Row 3 was saved with italic false and no bold key, so italic shows "No" and bold shows "—":
  // unset and false stay apart through a save.
  EXPECT_EQ(shown_in(hcell(3, 3)), "\xE2\x80\x94");
  EXPECT_EQ(ip.call({"winfo", "manager", hcell(3, 0)}), "grid");
  EXPECT_EQ(ip.call({"winfo", "manager", hcell(4, 0)}), "");
}

TEST_F(Questionnaire, AllBlankSavesOnlyTheColumnCountAndTheYesNoField) {
  open();
  for (const auto& f : window::questionnaire_schema()) {
    // The column count always has a value and cannot be blanked, so it is skipped and comes back
    // as its default, "1".
    if (f.key == "columns") continue;
    // Fields that offer "—" are set to it, and entries are emptied. A "bool" field matches neither
    // branch, because it has no unset state; it keeps its default.
    if (f.type == "tri" || (f.type == "choice" && f.key != "body_alignment" && f.key != "reference_style"))
      pick(f.key, "\xE2\x80\x94");
    else if (f.type != "bool" && f.type != "choice")
      type(f.key, "");
  }
  // The two choice fields without "—" are emptied directly.
  tk_app().call({ctl("body_alignment"), "set", ""});
  tk_app().call({ctl("reference_style"), "set", ""});
  click_save();
  // reference_numbered is saved as false because a yes/no field always has an answer. No
  // heading_formats key appears either: a table without any set cell is left out, not stored
  // empty.
  EXPECT_EQ(app->questionnaire_data,
            Value(core::Dict{{Value("columns"), Value("1")}, {Value("reference_numbered"), Value(false)}}));
}

TEST_F(Questionnaire, BadNumbersAreRefusedWithTheirLabelAndNothingIsSaved) {
  const Value before(core::Dict{{Value("font_family"), Value("Arial")}});
  // Texts a looser reader could take for a number: a decimal comma, a number with a unit, a lone
  // point and a hexadecimal form. The message must repeat the text as typed.
  const std::vector<std::pair<std::string, std::string>> field_cases = {
      {"1,5", "'Top margin' expects a number, but got: 1,5"},
      {"12pt", "'Top margin' expects a number, but got: 12pt"},
      {".", "'Top margin' expects a number, but got: ."},
      {"0x10", "'Top margin' expects a number, but got: 0x10"},
  };
  for (const auto& [text, message] : field_cases) {
    // Each case starts from the same answers and a new dialog, so nothing typed in the case before
    // is carried over. The dialog stays open after a refusal, hence the close at the end of the
    // loop.
    app->questionnaire_data = before;
    boxes.clear();
    open();
    type("margin_top_in", text);
    type("margin_left_in", "9");  // out of range, but a bad number comes first in the save
    click_save();
    // One box, the warning, although the left margin of 9 is out of range: the range question is
    // not asked while any number is unreadable.
    ASSERT_EQ(boxes.size(), 1u) << text;
    EXPECT_EQ(boxes[0].icon, "warning");
    EXPECT_EQ(boxes[0].title, "Not a number");
    EXPECT_EQ(boxes[0].message, message);
    EXPECT_TRUE(dialog_open());
    EXPECT_EQ(app->questionnaire_data, before);
    app->close_one(win);
  }
  // A heading cell names its level and column; a hidden row is never read.
  boxes.clear();
  open();
  type("margin_left_in", "9");
  // Column 7 is the indent. Level 2 is visible without any heading levels set, so its cell is
  // read; the message joins the row's name and the column's heading.
  type_into(hcell(2, 7), "1in");
  click_save();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message, "'Level 2 \xC2\xB7 Indent (in)' expects a number, but got: 1in");
  EXPECT_EQ(app->questionnaire_data, before);
  type_into(hcell(2, 7), "");
  // If hidden rows were read, "junk" would bring the warning again and the save would stop.
  // Instead the save goes through to the question about the margin and the confirmation.
  type_into(hcell(3, 7), "junk");  // row 3 is hidden
  answer_yes = true;
  boxes.clear();
  click_save();
  ASSERT_EQ(boxes.size(), 2u);  // the range question, then the confirmation
  EXPECT_FALSE(dialog_open());
}

TEST_F(Questionnaire, UnusualValuesAreListedAndKeptOnlyWhenTheUserAgrees) {
  const Value before(core::Dict{{Value("columns"), Value("1")}});
  app->questionnaire_data = before;
  // One dialog with values on both sides of their limits. Twelve levels are more than the table
  // has, but it then shows all nine rows, so the cell in row 9 counts. "1e1" is 10 and, like the
  // full-width 12, must not be listed.
  auto fill = [&] {
    open();
    type("margin_top_in", "5");
    type("heading_levels", "12");
    type("line_spacing", "nan");
    type("font_size_pt", "\xEF\xBC\x91\xEF\xBC\x92");  // full-width 12: a number, within range
    type("space_after_pt", "1e1");
    type_into(hcell(1, 2), "80");
    type_into(hcell(9, 13), "0.2");
  };
  fill();
  answer_yes = false;
  click_save();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, "question");
  EXPECT_EQ(boxes[0].type, "yesno");
  EXPECT_EQ(boxes[0].title, "Outside the usual range");
  // Fields come before table cells, and in the dialog's order, not the order of typing: line
  // spacing stands before heading levels. "nan" reads as a number but lies in no range, so it is
  // listed. The literals are split after \x93 because a hex escape takes in every hex digit that
  // follows, and the 3 of "3.0" would become part of it.
  EXPECT_EQ(boxes[0].message,
            "These values are outside the usual range. Save anyway?\n\n"
            "Top margin = 5  (0.2\xE2\x80\x93"
            "3.0)\n"
            "Line spacing = nan  (0.8\xE2\x80\x93"
            "4.0)\n"
            "Heading levels = 12  (0\xE2\x80\x93"
            "9)\n"
            "Level 1 \xC2\xB7 Size (pt) = 80  (6\xE2\x80\x93"
            "72)\n"
            "Level 9 \xC2\xB7 Line sp. = 0.2  (0.5\xE2\x80\x93"
            "5)")
      << boxes[0].message;
  // Answering no returns to the dialog with the entries in place. The second save below relies on
  // that: it types nothing again.
  EXPECT_TRUE(dialog_open());
  EXPECT_EQ(app->questionnaire_data, before);

  answer_yes = true;
  boxes.clear();
  click_save();
  // The question is asked anew on each save, so there are two boxes: the question, now answered
  // yes, and the confirmation.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_FALSE(dialog_open());
  const core::Dict& a = app->questionnaire_data.as_dict();
  EXPECT_EQ(a.at("margin_top_in"), Value("5"));
  EXPECT_EQ(a.at("heading_levels"), Value("12"));
  // The full-width digits are stored as typed, not turned into plain ones, so whoever reads the
  // answers later has to understand them as well. The comparison at the end checks that both ways
  // of building a target do.
  EXPECT_EQ(a.at("font_size_pt"), Value("\xEF\xBC\x91\xEF\xBC\x92"));
  EXPECT_EQ(a.at("space_after_pt"), Value("1e1"));
  const core::Dict& hf = a.at("heading_formats").as_dict();
  EXPECT_EQ(hf.at("1").as_dict().at("size_pt"), Value(80.0));
  EXPECT_EQ(hf.at("9").as_dict().at("line_spacing"), Value(0.2));
  expect_same_target_as_command_line(app->questionnaire_data);
}

TEST_F(Questionnaire, PickingABuiltInStyleFillsTheUntouchedReferenceFieldsFromTheEngine) {
  // A stored answer counts as the user's own from the start.
  app->questionnaire_data =
      Value(core::Dict{{Value("reference_size_pt"), Value("11")}, {Value("reference_style"), Value("APA")}});
  open();
  auto& ip = tk_app();
  EXPECT_EQ(shown("reference_style"), "APA");  // opening never prefills
  EXPECT_FALSE(packed(find_widget(win, ".prefill")));
  EXPECT_EQ(shown("reference_hanging_indent_in"), "0.5");

  // Remembered to show that a style chosen for the references leaves the page fields alone.
  const std::string page_before = shown("margin_top_in");
  pick("reference_style", "IEEE");
  const auto ieee = engine::targets::target_from_spec("IEEE");
  // Expected values come from the engine's own style, written in the same form as the control's
  // text. The literal on the next line also fixes the value, so both sides cannot drift together.
  EXPECT_EQ(shown("reference_hanging_indent_in"), core::py_str(Value(*ieee.reference_hanging_indent_in)));
  EXPECT_EQ(shown("reference_hanging_indent_in"), "0.25");
  EXPECT_EQ(shown("reference_numbered"), "Yes");
  EXPECT_EQ(shown("reference_size_pt"), "11");  // stored: kept
  EXPECT_EQ(shown("reference_font_family"), "");
  EXPECT_EQ(shown("margin_top_in"), page_before);
  // ASSERT and not EXPECT, because the next line dereferences the optional.
  ASSERT_TRUE(ieee.caption_position_table.has_value());
  EXPECT_EQ(shown("caption_position_table"), *ieee.caption_position_table);
  // The notice stands between the intro line and the first group.
  const std::string hint = find_widget(win, ".prefill");
  const auto slaves = ip.call_list({"pack", "slaves", find_widget(win, ".content")});
  ASSERT_GE(slaves.size(), 3u);
  // Position 0 is the intro line. The notice was not packed before the first prefill, so its place
  // has to be chosen when it appears; simply packing it would put it below the last group.
  EXPECT_EQ(slaves[1], hint);
  EXPECT_EQ(slaves[2], sections()[0]);
  EXPECT_NE(ip.call({hint, "cget", "-text"}).find("pre-filled from IEEE"), std::string::npos);

  // Three-state fields the first style filled keep its value; the others follow the new style.
  const std::string tri_after_ieee = shown("reference_new_page");
  pick("reference_style", "MLA");
  EXPECT_EQ(shown("reference_hanging_indent_in"), "0.5");
  // reference_numbered has only yes and no, so a filled value is not taken for an answer of the
  // user, and it goes from Yes to No with the new style.
  EXPECT_EQ(shown("reference_numbered"), "No");
  EXPECT_EQ(shown("reference_new_page"),
            tri_after_ieee == "\xE2\x80\x94"
                ? (engine::targets::target_from_spec("MLA").reference_new_page
                       ? (*engine::targets::target_from_spec("MLA").reference_new_page ? "Yes" : "No")
                       : "\xE2\x80\x94")
                : tri_after_ieee);
  EXPECT_NE(ip.call({hint, "cget", "-text"}).find("pre-filled from MLA"), std::string::npos);

  // The user's own choices survive any later style; the custom choice changes nothing.
  type("reference_hanging_indent_in", "0.4");
  pick("reference_numbered", "Yes");
  pick("reference_style", "IEEE");
  pick("reference_style", "MLA");
  EXPECT_EQ(shown("reference_hanging_indent_in"), "0.4");
  EXPECT_EQ(shown("reference_numbered"), "Yes");
  pick("reference_style", "My school's own (custom)");
  EXPECT_EQ(shown("reference_hanging_indent_in"), "0.4");
  EXPECT_NE(ip.call({hint, "cget", "-text"}).find("pre-filled from MLA"), std::string::npos);
  // The prefill's own writes marked nothing: saving stores what the controls show.
  click_save();
  EXPECT_EQ(app->questionnaire_data.as_dict().at("reference_style"), Value("custom"));
  EXPECT_EQ(app->questionnaire_data.as_dict().at("reference_hanging_indent_in"), Value("0.4"));
}

TEST_F(Questionnaire, HeadingRowsFollowTheLevelsField) {
  // Level 2 holds values the controls can show. The key "x" is no level and must be passed over.
  // Level 1 has an alignment outside the list, a font name to be shown as it is, and a whole
  // number where a save writes a float.
  app->questionnaire_data = Value(
      core::Dict{{Value("heading_formats"),
                  Value(core::Dict{{Value("2"), Value(core::Dict{{Value("bold"), Value(true)},
                                                                 {Value("alignment"), Value("center")},
                                                                 {Value("number_prefix"), Value("roman")},
                                                                 {Value("size_pt"), Value(14.0)},
                                                                 {Value("italic"), Value(false)}})},
                                   {Value("x"), Value(core::Dict{{Value("bold"), Value(true)}})},
                                   {Value("1"), Value(core::Dict{{Value("alignment"), Value("distribute")},
                                                                 {Value("font_family"), Value("Garamond")},
                                                                 {Value("indent_in"), Value(12)}})}})}});
  open();
  auto& ip = tk_app();
  // Counts the rows still managed by the grid, using one cell per row; the comparison adds 1 or 0.
  auto rows = [&] {
    int n = 0;
    for (int lvl = 1; lvl <= 9; ++lvl) n += ip.call({"winfo", "manager", hcell(lvl, 5)}) == "grid";
    return n;
  };
  EXPECT_EQ(rows(), 2);
  // The count is cut to a whole number and held between 2 and 9: "3.9" gives 3, "12" gives 9, "1"
  // and "-3" give 2. Text that is no finite number, or empty, also gives 2. The order makes the
  // table grow and shrink in the same dialog.
  for (const auto& [text, want] : std::vector<std::pair<std::string, int>>{{"5", 5},
                                                                           {"3", 3},
                                                                           {"9", 9},
                                                                           {"12", 9},
                                                                           {"1", 2},
                                                                           {"-3", 2},
                                                                           {"abc", 2},
                                                                           {"inf", 2},
                                                                           {"", 2},
                                                                           {"3.9", 3}}) {
    type("heading_levels", text);
    EXPECT_EQ(rows(), want) << text;
  }
  // Read after all the changes of level above, so the stored formats must also have survived rows
  // being added and removed.
  EXPECT_EQ(shown_in(hcell(2, 3)), "Yes");
  EXPECT_EQ(shown_in(hcell(2, 4)), "No");
  EXPECT_EQ(shown_in(hcell(2, 6)), "Center");
  EXPECT_EQ(shown_in(hcell(2, 8)), "I.");
  EXPECT_EQ(shown_in(hcell(2, 2)), "14.0");
  EXPECT_EQ(shown_in(hcell(2, 5)), "\xE2\x80\x94");
  EXPECT_EQ(shown_in(hcell(1, 6)), "\xE2\x80\x94");  // a value outside the list
  EXPECT_EQ(shown_in(hcell(1, 1)), "Garamond");
  EXPECT_EQ(shown_in(hcell(1, 7)), "12");
  EXPECT_EQ(ip.call_list({hcell(1, 1), "cget", "-values"}).size(), 9u);
  // The font list only offers suggestions: any name may be typed, such as "Garamond" here. Bold is
  // held to its list.
  EXPECT_EQ(ip.call({hcell(1, 1), "cget", "-state"}), "normal");
  EXPECT_EQ(ip.call({hcell(1, 3), "cget", "-state"}), "readonly");
  EXPECT_EQ(ip.call({find_widget(win, ".htable") + ".h13", "cget", "-text"}), "Line sp.");
  // Every column stays reachable: the table scrolls sideways when it is wider than the dialog.
  const std::string clip = find_widget(win, ".hclip");
  const std::string last = hcell(1, 13);
  // Compares screen positions, which move with the scrolling. Positions inside the table would
  // stay the same however far it is scrolled.
  auto right_edge_inside = [&] {
    return num("rootx", last) + num("width", last) <= num("rootx", clip) + num("width", clip);
  };
  // Whether the table fits depends on the fonts of the machine, so the scroll bar is demanded only
  // if the last column is cut off. Scrolled fully to the right, that column must then be inside.
  if (!right_edge_inside()) {
    EXPECT_EQ(ip.call({"winfo", "manager", find_widget(win, ".hbar")}), "pack");
    ip.call({clip, "xview", "moveto", 1.0});
    ip.call({"update"});
    EXPECT_TRUE(right_edge_inside());
  }
  // Edits in the table are no answered fields: a prefill afterwards still runs.
  pick("reference_style", "IEEE");
  EXPECT_EQ(shown("reference_numbered"), "Yes");
}

TEST(QuestionnairePlacement, WidthFollowsTheDisplayScaleAndTheLeftEdgeStaysOnTheScreen) {
  // The width is 840 px times the scale, but at most the screen less 16 px: 840 x 1.5 = 1260 fits
  // on 1920, while a screen of 800 leaves 784.
  EXPECT_EQ(window::questionnaire_width(1.0, 1920), 840);
  EXPECT_EQ(window::questionnaire_width(1.5, 1920), 1260);  // 144 dpi
  EXPECT_EQ(window::questionnaire_width(1.0, 800), 784);
  // The left edge is kept at least 8 px from both sides. On 1280 px with a width of 840 the
  // largest value is 1280 - 840 - 8 = 432, so 500 moves back to it, -40 moves up to 8, and 200 is
  // kept.
  EXPECT_EQ(window::left_edge_on_screen(-40, 1280, 840), 8);
  EXPECT_EQ(window::left_edge_on_screen(500, 1280, 840), 432);  // its right edge 8 px from the screen's
  EXPECT_EQ(window::left_edge_on_screen(200, 1280, 840), 200);
}

TEST(CollapsibleSection, StartsClosedTogglesOncePerClickAndSurvivesAFailingRefit) {
  // These tests do without the fixture, so the host services and the language are set up here
  // before an App is made.
  static const TessHostApi api = cli::host_api();
  set_host_services(services_from_host(&api));
  auto& ip = tk_app();
  ASSERT_TRUE(save_lang("en"));
  const std::string root = ".colapp";
  ip.call({"toplevel", root});
  {
    // The inner block ends the App while its window still exists; the window is destroyed only
    // after it, as in the fixture's TearDown.
    App app(root, "1");
    const std::string parent = root + ".host";
    ip.call({"frame", parent});
    ip.call({"pack", parent, "-fill", "both"});
    int toggles = 0;
    // The arguments after the title are the open state, the space above in pixels and the callback
    // for a toggle. It counts first and throws then, so the count shows that it ran, while the
    // exception must neither leave the click nor undo the toggle.
    const auto [body, outer] = app.collapsible_section(parent, "Closed", false, 0, [&] {
      ++toggles;
      throw std::runtime_error("refit failed");
    });
    ip.call({"label", body + ".x", "-text", "content"});
    ip.call({"pack", body + ".x"});
    ip.call({"update"});
    EXPECT_EQ(ip.call({"pack", "info", outer}).find("-pady {0 2}") != std::string::npos, true);
    EXPECT_FALSE(packed(body));
    EXPECT_EQ(ip.call({outer + ".head.mark", "cget", "-text"}), CLOSED);
    int expected = 0;
    // Title, mark and the header row itself each take a click. One click handled twice would raise
    // the count by 2 and fold the section back, so both the count and the state are checked: open
    // after the first, closed after the second, open after the third.
    for (const std::string& w : {outer + ".head.title", outer + ".head.mark", outer + ".head"}) {
      ip.call({"event", "generate", w, "<Button-1>", "-x", 1, "-y", 1});
      ip.call({"update"});
      ++expected;
      EXPECT_EQ(toggles, expected);
      EXPECT_EQ(packed(body), expected % 2 == 1);
      EXPECT_EQ(ip.call({outer + ".head.mark", "cget", "-text"}), expected % 2 == 1 ? OPEN : CLOSED);
    }
    // Without a callback the section must still toggle. The click below needs no update before the
    // check, since a generated event is handled at once.
    const auto [body2, outer2] = app.collapsible_section(parent, "Open", true, 10);
    ip.call({"update"});
    EXPECT_TRUE(packed(body2));
    EXPECT_NE(ip.call({"pack", "info", outer2}).find("-pady {10 2}"), std::string::npos);
    ip.call({"event", "generate", outer2 + ".head", "<Button-1>", "-x", 1, "-y", 1});
    EXPECT_FALSE(packed(body2));
  }
  ip.try_call({"destroy", root});
}

TEST_F(Questionnaire, ScreenshotEnglish) {
  app->questionnaire_data = Value(core::Dict{{Value("heading_levels"), Value("3")}});
  open();
  // Picking a style also brings up the prefill notice, so the picture shows it together with the
  // filled heading row.
  pick("reference_style", "APA");
  type_into(hcell(1, 2), "12");
  pick_in(hcell(1, 3), "Yes");
  pick_in(hcell(1, 6), "Center");
  tk_app().call({"update"});
  pump(200);
  screenshot("questionnaire-en");
  // Scrolled down to the heading table and the references.
  tk_app().call({win + ".cv", "yview", "moveto", 0.55});
  pump(200);
  screenshot("questionnaire-en-lower");
}

// The same window and helpers in Chinese: SetUp asks lang() through the virtual call and stores
// "zh" before the window is built.
class QuestionnaireZh : public Questionnaire {
 protected:
  std::string lang() const override { return "zh"; }
};

TEST_F(QuestionnaireZh, ChineseTextsAndScreenshot) {
  app->questionnaire_data = Value(core::Dict{{Value("heading_levels"), Value("3")}});
  open();
  auto& ip = tk_app();
  EXPECT_EQ(ip.call({"wm", "title", win}), "\xE6\xA0\xBC\xE5\xBC\x8F\xE9\x97\xAE\xE5\x8D\xB7");
  EXPECT_EQ(ip.call({hcell(1, 0), "cget", "-text"}), "\xE7\xAC\xAC 1 \xE7\xBA\xA7");
  EXPECT_EQ(ip.call({find_widget(win, ".htable") + ".h3", "cget", "-text"}), "\xE5\x8A\xA0\xE7\xB2\x97");
  EXPECT_EQ(shown("reference_style"),
            "\xE6\x8C\x89\xE6\x88\x91\xE6\xA0\xA1\xE8\xA6\x81\xE6\xB1\x82\xEF\xBC\x88"
            "\xE8\x87\xAA\xE5\xAE\x9A\xE4\xB9\x89\xEF\xBC\x89");
  pick("reference_style", "IEEE");
  EXPECT_EQ(shown("reference_numbered"), "\xE6\x98\xAF");
  // Lists are chosen by the text on display, so a Chinese dialog needs the Chinese entry. The
  // check at the end shows that "center" is stored all the same.
  pick_in(hcell(1, 6), "\xE5\xB1\x85\xE4\xB8\xAD");
  type("margin_top_in", "abc");
  pump(200);
  screenshot("questionnaire-zh");
  // The action buttons draw their captions in the dialog's button font of the language.
  const FontSpec zh_fonts = resolve_font_spec("zh");
  const FontTriple& btn = font_of(zh_fonts, "F_BTN");
  const std::string save_cv = find_widget(win, ".bar.pad") + ".b1.cv";
  bool found = false;
  // The button is drawn on a canvas, which may also hold shapes without a caption, so only text
  // items are compared. The found flag keeps the test from passing when there is no text item at
  // all.
  for (const auto& id : ip.call_list({save_cv, "find", "all"})) {
    if (ip.call({save_cv, "type", id}) != "text") continue;
    found = true;
    EXPECT_EQ(ip.call({save_cv, "itemcget", id, "-text"}),
              "\xE4\xBF\x9D\xE5\xAD\x98\xE9\x97\xAE\xE5\x8D\xB7");
    // Tk returns a font as a list in which a family name with spaces is quoted, so it is split
    // into family, size and weight before comparing.
    EXPECT_EQ(ip.split_list(ip.call({save_cv, "itemcget", id, "-font"})),
              (std::vector<std::string>{btn.family, std::to_string(btn.size), btn.weight}));
  }
  EXPECT_TRUE(found);
  click_save();
  // "abc" in the top margin is refused here as well. The same dialog is then corrected and saved,
  // so the values picked before the refusal must still be in place.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "\xE6\x95\xB0\xE5\x80\xBC\xE6\xA0\xBC\xE5\xBC\x8F\xE4\xB8\x8D\xE5\xAF\xB9");
  type("margin_top_in", "1");
  boxes.clear();
  click_save();
  ASSERT_FALSE(dialog_open());
  const core::Dict& a = app->questionnaire_data.as_dict();
  // Answers are stored in a form that does not depend on the language: a style's key, a bool and
  // an internal alignment name, whatever text the controls showed.
  EXPECT_EQ(a.at("reference_style"), Value("IEEE"));
  EXPECT_EQ(a.at("reference_numbered"), Value(true));
  EXPECT_EQ(a.at("heading_formats").as_dict().at("1").as_dict().at("alignment"), Value("center"));
}

}  // namespace
}  // namespace tess::gui_test
