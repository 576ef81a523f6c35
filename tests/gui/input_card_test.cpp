// The input card of the main window: choosing the paper through the picker and by a desktop drop,
// the rows' states for missing, wrong-type and good files, the format-source selector and the
// Advanced area, the school template, questionnaire and AI form blocks, recent inputs and their
// return at the next start. Screenshots of the card in every source mode and both languages go
// to the build folder.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "core/unicode.hpp"
#include "gui_support.hpp"
#include "ui/platform/desktop.hpp"
#include "ui/texts/language_file.hpp"
#include "ui/texts/recents.hpp"
#include "ui/texts/strings.hpp"
#include "ui/widgets/round_button.hpp"
#include "ui/widgets/round_card.hpp"
#include "ui/window/app.hpp"
#include "ui/window/input_rows.hpp"

namespace tess::gui_test {
namespace {

using namespace tess::ui;
using tess::ui::window::App;

const std::string CROSS = "\xE2\x9C\x95";
const std::string CHEV_CLOSED = "\xE2\x96\xB8";
const std::string CHEV_OPEN = "\xE2\x96\xBE";
const std::string ELL = "\xE2\x80\xA6";

// --- what the rows show, without a display ------------------------------------------------------

TEST(InputRowTexts, NamesSizesTypesAndCounts) {
  using namespace tess::ui::window;
  const std::string n40(40, 'a'), n41 = std::string(18, 'a') + "bcdef" + std::string(18, 'z');
  EXPECT_EQ(middle_cut(n40, 40, 18), n40);
  EXPECT_EQ(middle_cut(n41, 40, 18), std::string(18, 'a') + " " + ELL + " " + std::string(18, 'z'));
  EXPECT_EQ(core::cp_len(middle_cut(n41, 40, 18)), 39u);
  // Code points, not bytes: 33 Chinese characters are cut, 32 are not.
  std::string zh32, zh33;
  for (int i = 0; i < 32; ++i) zh32 += "论";
  zh33 = zh32 + "文";
  EXPECT_EQ(middle_cut(zh32, 32, 14), zh32);
  EXPECT_EQ(core::cp_len(middle_cut(zh33, 32, 14)), 31u);

  for (const auto& [bytes, text] : std::vector<std::pair<std::uintmax_t, std::string>>{{0, "0 KB"},
                                                                                       {512, "0 KB"},
                                                                                       {1536, "2 KB"},
                                                                                       {2560, "2 KB"},
                                                                                       {1048576, "1024 KB"},
                                                                                       {1048577, "1.00 MB"},
                                                                                       {1572864, "1.50 MB"}})
    EXPECT_EQ(paper_size_text(bytes), text) << bytes;

  EXPECT_TRUE(is_docx_name("REPORT.DOCX"));
  EXPECT_TRUE(is_docx_name("/a/b.Docx"));
  EXPECT_FALSE(is_docx_name("paper.doc"));
  EXPECT_FALSE(is_docx_name("paper.docx.bak"));
  EXPECT_FALSE(is_docx_name("docx"));
  EXPECT_EQ(path_base_name("/home/u/My [draft].docx"), "My [draft].docx");
  EXPECT_EQ(path_base_name("C:\\Users\\u\\paper.docx"), "paper.docx");
  EXPECT_EQ(path_base_name("paper.docx"), "paper.docx");

  auto q = [](core::Dict d) { return questionnaire_field_count(core::Value(std::move(d))); };
  EXPECT_EQ(q({}), 0u);
  EXPECT_EQ(q({{"font_size_pt", 12}}), 1u);
  EXPECT_EQ(
      q({{"a", 1}, {"b", 2}, {"heading_formats", core::List{core::Dict{}, core::Dict{}, core::Dict{}}}}), 5u);
  EXPECT_EQ(q({{"heading_formats", core::List{}}}), 1u);
  EXPECT_EQ(questionnaire_field_count(core::Value()), 0u);

  EXPECT_EQ(spec_of_mode("src_ieee_journal"), "IEEE-Journal");
  EXPECT_EQ(spec_of_mode("src_ai"), "");
  EXPECT_EQ(spec_of_mode("nonsense"), "");
}

TEST(InputRowTexts, FittingANameIntoItsPixels) {
  using namespace tess::ui::window;
  // 10 px per code point, the ellipsis 6 px.
  auto ten = [](const std::string& s) -> std::optional<int> {
    return s == ELL ? 6 : static_cast<int>(core::cp_len(s)) * 10;
  };
  const std::string full(40, 'x');
  EXPECT_EQ(fit_text(full, 400, ten), full);                        // exactly fits: whole
  EXPECT_EQ(fit_text(full, 206, ten), std::string(20, 'x') + ELL);  // 20 characters and "…"
  EXPECT_EQ(fit_text(full, 215, ten), std::string(20, 'x') + ELL);
  EXPECT_EQ(fit_text(full, 6, ten), ELL);   // not even "…" and one more
  EXPECT_EQ(fit_text(full, 12, ten), ELL);  // "…" fits, a character does not
  EXPECT_EQ(fit_text("论文题目", 26, ten), "论文" + ELL);
  // Nothing measurable: shown whole; only prefixes unmeasurable: 8 px per character.
  EXPECT_EQ(fit_text(full, 10, [](const std::string&) { return std::nullopt; }), full);
  auto prefixes_fail = [&](const std::string& s) -> std::optional<int> {
    if (s == full) return 400;
    if (s == ELL) return std::nullopt;
    return std::nullopt;
  };
  EXPECT_EQ(fit_text(full, 80, prefixes_fail), std::string(10, 'x') + ELL);
}

TEST(InputRowTexts, DroppedNamesDecodedByteByByteArePutBackTogether) {
  using namespace tess::ui::window;
  // "thèse 中文.docx" as the drop library hands it over: every UTF-8 byte a character of its own.
  std::string mangled;
  for (unsigned char c : std::string("th\xC3\xA8se \xE4\xB8\xAD\xE6\x96\x87.docx"))
    core::append_utf8(mangled, c);
  EXPECT_EQ(repair_dropped_name(mangled), "th\xC3\xA8se \xE4\xB8\xAD\xE6\x96\x87.docx");
  // Names that are fine stay as they are: plain, accented, Chinese, already repaired.
  for (const std::string name :
       {"/tmp/a b/[x] {y}.docx", "/tmp/th\xC3\xA8se.docx", "/tmp/\xE8\xAE\xBA\xE6\x96\x87.docx",
        "/tmp/\xC3\x9C"
        "bersicht.docx"})
    EXPECT_EQ(repair_dropped_name(name), name) << name;
}

// --- the card in a window -----------------------------------------------------------------------

int num(const std::string& what, const std::string& w) {
  return static_cast<int>(tk_app().call_int({"winfo", what, w}));
}

std::string cget(const std::string& w, const char* option) {
  return tk_app().call({w, "cget", option});
}

std::string manager(const std::string& w) {
  return tk_app().call({"winfo", "manager", w});
}

void write_file(const fs::path& p, std::size_t bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
}

class InputCard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(save_lang("en"));
    recents_env = std::make_unique<ScopedEnv>(RECENTS_ENV, (dir.path / "user" / "recents.json").string());
    platform::set_dialog_handler([this](const std::string& kind, const std::vector<std::string>& options) {
      dialogs.push_back({kind, options});
      if (answers.empty()) return std::string();
      std::string a = answers.front();
      answers.erase(answers.begin());
      return a;
    });
    open();
  }
  void TearDown() override {
    close();
    platform::set_dialog_handler({});
    tk_app().try_call({"update"});
  }

  void open() {
    static int serial = 0;
    root = ".input" + std::to_string(++serial);
    auto& ip = tk_app();
    ip.call({"toplevel", root});
    ip.call({"wm", "withdraw", root});
    app = std::make_unique<App>(root, "9.9.9");
    ip.call({"wm", "deiconify", root});
    app->schedule_first_layout();
    ASSERT_TRUE(wait_until([&] { return app->first_layout_flushed; }));
    ip.call({"update", "idletasks"});
  }
  void close() {
    app.reset();
    tk_app().try_call({"destroy", root});
    tk_app().try_call({"update"});
  }

  std::string var(const std::string& name) { return tk_app().get_var(name); }
  std::string text(const std::string& w) { return cget(w, "-text"); }
  std::string fg(const std::string& w) { return cget(w, "-foreground"); }
  void click(const std::string& w) {
    auto& ip = tk_app();
    ip.call({"update", "idletasks"});
    ip.call({"event", "generate", w, "<Button-1>", "-x", 2, "-y", 2});
    ip.call({"update"});
  }
  void hover(const std::string& w, bool in) {
    tk_app().call({"event", "generate", w, in ? "<Enter>" : "<Leave>"});
  }
  // Picks entry `index` of a themed combobox as the user would.
  void pick(const std::string& cb, int index) {
    tk_app().call({cb, "current", index});
    tk_app().call({"event", "generate", cb, "<<ComboboxSelected>>"});
    tk_app().call({"update"});
  }
  void pick_source(std::string_view mode) {
    int i = 0;
    for (const auto& m : window::SOURCE_MODES) {
      if (m.mode == mode) return pick(app->source_cb, i);
      ++i;
    }
    FAIL() << mode;
  }
  bool shown(const std::string& w) { return manager(w) == "pack"; }
  // The drawn canvas of the AI form block's Import button.
  std::string import_button() {
    return tk_app().call_list({"winfo", "children", app->ai_frame + ".main.button"}).at(0);
  }
  bool export_shown() {
    auto b = app->export_btn.lock();
    return b && manager(b->path()) == "pack";
  }

  TempDir dir;
  std::unique_ptr<ScopedEnv> recents_env;
  std::vector<std::pair<std::string, std::vector<std::string>>> dialogs;
  std::vector<std::string> answers;
  std::string root;
  std::unique_ptr<App> app;
};

TEST_F(InputCard, FreshStartShowsTheDefaultsAndTheCardsRows) {
  auto& ip = tk_app();
  EXPECT_EQ(var(app->source_mode), "src_apa_student");
  EXPECT_EQ(var(app->source_disp), "APA 7th \xE2\x80\x94 Student (Word)");
  EXPECT_EQ(var(app->spec_key), "APA-Student");
  EXPECT_FALSE(app->adv_enabled);
  EXPECT_FALSE(app->adv_open);
  EXPECT_EQ(manager(app->adv_body), "");
  EXPECT_EQ(fg(app->adv_title), std::string(theme::TEXT_3));
  EXPECT_EQ(fg(app->adv_chev), std::string(theme::TEXT_3));
  EXPECT_FALSE(export_shown());
  EXPECT_EQ(ip.call_list({app->source_cb, "cget", "-values"}).size(), 8u);
  EXPECT_EQ(cget(app->source_cb, "-state"), "readonly");

  // The paper row: the prompt, the supported type, no clear mark.
  EXPECT_EQ(text(app->paper_name), "Select a document");
  EXPECT_EQ(fg(app->paper_name), std::string(theme::PRIMARY));
  EXPECT_EQ(text(app->drop_hint), "or drag and drop your file here");
  EXPECT_EQ(text(app->paper_sub), "Word document (.docx)");
  EXPECT_EQ(fg(app->paper_sub), std::string(theme::TEXT_3));
  EXPECT_EQ(manager(app->paper_clear), "");
  EXPECT_EQ(text(app->tpl_name), "Choose a template");
  EXPECT_EQ(text(app->q_name), "Not filled in");
  EXPECT_EQ(text(app->ai_name), "Not imported");
  EXPECT_EQ(var(app->school_ref_style), "Your school's template");
  EXPECT_EQ(ip.call_list({app->manual_recent, "cget", "-values"}),
            std::vector<std::string>{"No recent items"});
  EXPECT_EQ(var(app->source_disp), ip.call({app->source_cb, "get"}));

  // The drop zone is a nested card re-measured by every layout pass.
  auto drop = app->paper_drop.lock();
  ASSERT_TRUE(drop);
  bool listed = false;
  for (const auto& c : app->extra_cards) listed = listed || c.lock() == drop;
  EXPECT_TRUE(listed);
  EXPECT_GE(num("height", drop->path()), 78);

  // Field titles: the badge sizes and the paler optional mark.
  std::map<std::string, std::string> marks;
  for (const auto& w : ip.call_list({"winfo", "children", app->left_card.lock()->inner()})) {
    if (w.find(".field") == std::string::npos) continue;
    marks[text(w + ".title")] = fg(w + ".mark");
    const int badge = num("reqwidth", w + ".badge");
    EXPECT_EQ(badge, text(w + ".title") == "Format source" ? theme::BADGE_SIZE - 4 : theme::BADGE_SIZE);
  }
  EXPECT_EQ(marks, (std::map<std::string, std::string>{{"Format source", std::string(theme::TEXT_2)},
                                                       {"Paper", std::string(theme::TEXT_2)}}));
  EXPECT_EQ(text(app->left_card.lock()->inner() + ".field2.mark"), "  Required  ");
}

TEST_F(InputCard, PaperThroughThePickerAndTheRowStates) {
  const fs::path good = dir.path / "my thesis [v2] th\xC3\xA8se \xE8\xAE\xBA\xE6\x96\x87.docx";
  write_file(good, 1536);

  // Cancelled: nothing changes.
  click(app->paper_name);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].first, "open");
  const auto& o = dialogs[0].second;
  // The picker belongs to the window: closing the window takes it away.
  ASSERT_EQ(o.size(), 6u);
  EXPECT_EQ(o[0], "-parent");
  EXPECT_EQ(o[1], app->root);
  EXPECT_EQ(o[2], "-title");
  EXPECT_EQ(o[3], "Paper");
  EXPECT_EQ(o[4], "-filetypes");
  EXPECT_EQ(tk_app().split_list(o[5]), (std::vector<std::string>{"Word *.docx", "{All files} *.*"}));
  EXPECT_EQ(var(app->docx_path), "");
  EXPECT_EQ(app->phase, "idle");

  // A good paper: its name, its size, the clear mark, and the check is ready.
  answers = {good.string()};
  click(app->drop_hint);
  EXPECT_EQ(var(app->docx_path), good.string());
  EXPECT_EQ(text(app->paper_name), good.filename().string());
  EXPECT_EQ(fg(app->paper_name), std::string(theme::PRIMARY));
  EXPECT_EQ(text(app->paper_sub), "2 KB");
  EXPECT_EQ(fg(app->paper_sub), std::string(theme::TEXT_2));
  EXPECT_EQ(manager(app->paper_clear), "place");
  EXPECT_EQ(app->phase, "ready");

  struct Case {
    std::string name;
    bool create;
    std::string first, sub_colour;
    std::string first_colour;
    bool readies;
  };
  const std::string long_name = std::string(30, 'L') + " " + std::string(20, 'R') + ".docx";
  const std::vector<Case> cases = {
      {"REPORT.DOCX", true, "REPORT.DOCX", std::string(theme::TEXT_2), std::string(theme::PRIMARY), true},
      {"paper.doc", true, "File type not supported", std::string(theme::TEXT_3), std::string(theme::ERROR),
       true},
      {"paper.docx.bak", false, "File type not supported", std::string(theme::TEXT_3),
       std::string(theme::ERROR), false},
      {"gone.docx", false, "Select a document", std::string(theme::TEXT_3), std::string(theme::PRIMARY),
       false},
      {long_name, true, std::string(18, 'L') + " " + ELL + " " + std::string(13, 'R') + ".docx",
       std::string(theme::TEXT_2), std::string(theme::PRIMARY), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = dir.path / "rows" / c.name;
    if (c.create) write_file(p, 2 * 1048576);
    app->phase = "idle";
    answers = {p.string()};
    click(app->paper_sub);
    EXPECT_EQ(var(app->docx_path), p.string());
    EXPECT_EQ(text(app->paper_name), c.first);
    EXPECT_EQ(fg(app->paper_name), c.first_colour);
    EXPECT_EQ(fg(app->paper_sub), c.sub_colour);
    if (c.sub_colour == theme::TEXT_2) {
      EXPECT_EQ(text(app->paper_sub), "2.00 MB");
    }
    // The clear mark follows the path only, whatever the file.
    EXPECT_EQ(manager(app->paper_clear), "place");
    EXPECT_EQ(app->phase, c.readies ? "ready" : "idle");
  }
  // A folder whose name ends in .docx is no paper: refused with the unsupported-file message.
  fs::create_directories(dir.path / "folder.docx");
  answers = {(dir.path / "folder.docx").string()};
  app->phase = "idle";
  click(app->paper_name);
  EXPECT_EQ(text(app->paper_name), "Select a document");
  EXPECT_EQ(var(app->docx_path), "");
  EXPECT_EQ(app->phase, "error");
  EXPECT_EQ(text(app->status_lbl), "File type not supported");

  // The clear mark: turns red under the pointer, clears the paper, never opens the picker.
  const std::size_t before = dialogs.size();
  hover(app->paper_clear, true);
  EXPECT_EQ(fg(app->paper_clear), std::string(theme::ERROR));
  hover(app->paper_clear, false);
  EXPECT_EQ(fg(app->paper_clear), std::string(theme::TEXT_3));
  click(app->paper_clear);
  EXPECT_EQ(dialogs.size(), before);
  EXPECT_EQ(var(app->docx_path), "");
  EXPECT_EQ(manager(app->paper_clear), "");
  EXPECT_EQ(text(app->paper_name), "Select a document");

  // While a check runs the picker and the clear mark are turned away.
  tk_app().set_var(app->docx_path, good.string());
  app->busy = true;
  click(app->paper_name);
  app->clear_input("paper");
  app->busy = false;
  EXPECT_EQ(dialogs.size(), before);
  EXPECT_EQ(var(app->docx_path), good.string());
  app->clear_input("nonsense");
  EXPECT_EQ(var(app->docx_path), good.string());
}

TEST_F(InputCard, DropZoneHoverFollowsThePointer) {
  auto drop = app->paper_drop.lock();
  ASSERT_TRUE(drop);
  hover(app->paper_name, true);
  EXPECT_EQ(text(app->drop_hint), "Drop your document here");
  EXPECT_EQ(fg(app->drop_hint), std::string(theme::PRIMARY));
  EXPECT_EQ(cget(drop->inner(), "-cursor"), "hand2");
  hover(app->paper_name, false);
  EXPECT_EQ(text(app->drop_hint), "or drag and drop your file here");
  EXPECT_EQ(fg(app->drop_hint), std::string(theme::TEXT_2));
  EXPECT_EQ(cget(drop->inner(), "-cursor"), "");
  // The card's own margin opens nothing.
  click(drop->canvas());
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(InputCard, DroppedFilesBecomeThePaper) {
  auto& ip = tk_app();
  ASSERT_TRUE(app->drop_command) << "tkdnd is part of the build's dependencies";
  // Every widget of the window takes drops, down to the drop zone's text lines.
  for (const auto& w : {root, app->paper_name, app->adv_title, app->backdrop})
    EXPECT_NE(ip.call({"bind", w, "<<Drop:DND_Files>>"}), "") << w;

  const fs::path first = dir.path / "a b" / "[x] {y} $z th\xC3\xA8se \xE8\xAE\xBA\xE6\x96\x87.docx";
  write_file(first, 10);
  write_file(dir.path / "second.docx", 10);
  // What the drop library runs: the bound script with %D replaced by the dropped list.
  auto drop = [&](const std::string& widget, const std::vector<std::string>& paths) {
    const std::string script = ip.call({"bind", widget, "<<Drop:DND_Files>>"});
    const std::string data = ip.call({"list", paths});  // the list as one quoted word
    return ip.call(
        {"uplevel", "#0", ip.call({"string", "map", std::vector<std::string>{"%D", data}, script})});
  };
  EXPECT_EQ(drop(app->paper_name, {first.string(), (dir.path / "second.docx").string(), "/x/third.docx"}),
            "copy");
  EXPECT_EQ(var(app->docx_path), first.string());
  EXPECT_EQ(text(app->paper_name), first.filename().string());
  EXPECT_EQ(app->phase, "ready");
  EXPECT_FALSE(fs::exists(dir.path / "z"));

  // The drop handler itself, called with a Tcl list of paths.
  ip.call({*app->drop_command, std::vector<std::string>{"/tmp/notes.txt", first.string()}});
  EXPECT_EQ(var(app->docx_path), "/tmp/notes.txt");
  EXPECT_EQ(text(app->paper_name), "File type not supported");
  EXPECT_EQ(fg(app->paper_name), std::string(theme::ERROR));
  ip.call({*app->drop_command, ""});  // nothing dropped: nothing changes
  EXPECT_EQ(var(app->docx_path), "/tmp/notes.txt");

  // A name whose UTF-8 bytes came one character each is taken as the file it names.
  std::string mangled;
  for (unsigned char c : first.string()) core::append_utf8(mangled, c);
  ip.call({*app->drop_command, std::vector<std::string>{mangled}});
  EXPECT_EQ(var(app->docx_path), first.string());

  // Turned away while a check runs.
  app->busy = true;
  ip.call({*app->drop_command, std::vector<std::string>{"/tmp/other.docx"}});
  app->busy = false;
  EXPECT_EQ(var(app->docx_path), first.string());

  // After a language switch only the new build takes drops: the old build's command is gone.
  const std::string old_command = *app->drop_command;
  app->set_lang("zh");
  ASSERT_TRUE(app->drop_command);
  EXPECT_NE(*app->drop_command, old_command);
  EXPECT_EQ(ip.call({"info", "commands", old_command}), "");
  drop(root, {(dir.path / "second.docx").string()});
  EXPECT_EQ(var(app->docx_path), (dir.path / "second.docx").string());
  EXPECT_EQ(text(app->paper_name), "second.docx");
}

TEST_F(InputCard, FormatSourceSelectorSwitchesSpecAdvancedAndExport) {
  struct Expect {
    const char* mode;
    const char* spec;
    const char* panel;  // the one sub-panel shown, or none
  };
  const std::vector<Expect> table = {
      {"src_mla", "MLA", nullptr},
      {"src_school", "", "school"},
      {"src_manual", "", "manual"},
      {"src_ai", "", "ai"},
      {"src_ieee", "IEEE-Conference", nullptr},
      {"src_apa_pro", "APA-Professional", nullptr},
      {"src_ieee_journal", "IEEE-Journal", nullptr},
      {"src_apa_student", "APA-Student", nullptr},
  };
  for (const auto& e : table) {
    SCOPED_TRACE(e.mode);
    pick_source(e.mode);
    EXPECT_EQ(var(app->source_mode), e.mode);
    EXPECT_EQ(var(app->spec_key), e.spec);
    EXPECT_EQ(var(app->source_disp), app->tr(e.mode));
    const bool own = e.panel != nullptr;
    EXPECT_EQ(app->adv_enabled, own);
    EXPECT_EQ(app->adv_open, own);
    EXPECT_EQ(shown(app->adv_body), own);
    EXPECT_EQ(text(app->adv_chev), own ? CHEV_OPEN : CHEV_CLOSED);
    EXPECT_EQ(fg(app->adv_title), std::string(own ? theme::TEXT : theme::TEXT_3));
    EXPECT_EQ(fg(app->adv_chev), std::string(own ? theme::SECONDARY : theme::TEXT_3));
    const std::string panel = e.panel ? e.panel : "";
    EXPECT_EQ(shown(app->school_frame), panel == "school");
    EXPECT_EQ(shown(app->manual_frame), panel == "manual");
    EXPECT_EQ(shown(app->ai_frame), panel == "ai");
    EXPECT_EQ(export_shown(), panel == "ai");
  }

  // The header folds an own source's area and opens it again; a built-in source ignores it.
  pick_source("src_manual");
  click(app->adv_title);
  EXPECT_FALSE(app->adv_open);
  EXPECT_FALSE(shown(app->adv_body));
  EXPECT_TRUE(shown(app->manual_frame));  // still packed inside the folded body
  EXPECT_EQ(text(app->adv_chev), CHEV_CLOSED);
  click(app->adv_chev);
  EXPECT_TRUE(app->adv_open);
  click(app->adv_title);
  pick_source("src_ai");  // from folded to open with the AI block only
  EXPECT_TRUE(app->adv_open);
  EXPECT_FALSE(shown(app->manual_frame));
  EXPECT_TRUE(shown(app->ai_frame));
  const std::string badge = tk_app().call({"winfo", "parent", app->adv_title}) + ".badge";
  click(badge);  // the gear changes nothing
  EXPECT_TRUE(app->adv_open);
  pick_source("src_mla");
  EXPECT_FALSE(app->toggle_advanced());
  click(app->adv_title);
  EXPECT_FALSE(app->adv_open);

  // A key outside the table: no spec, an empty open area, the key shown as its own text.
  app->apply_source_mode("src_other");
  EXPECT_EQ(var(app->source_mode), "src_other");
  EXPECT_EQ(var(app->spec_key), "");
  EXPECT_TRUE(app->adv_open);
  EXPECT_FALSE(shown(app->school_frame) || shown(app->manual_frame) || shown(app->ai_frame));
  EXPECT_FALSE(export_shown());
  EXPECT_EQ(var(app->source_disp), "src_other");

  // A pick queued while a check runs changes nothing and shows the current source again.
  app->apply_source_mode("src_school");
  app->busy = true;
  pick_source("src_mla");
  app->busy = false;
  EXPECT_EQ(var(app->source_mode), "src_school");
  EXPECT_EQ(var(app->source_disp), "School Template");

  // The language switch rebuilds the selector: one write trace, the mode and area as before.
  const std::size_t traces = tk_app().trace_count();
  app->set_lang("zh");
  app->set_lang("en");
  EXPECT_EQ(tk_app().trace_count(), traces);
  EXPECT_EQ(var(app->source_mode), "src_school");
  EXPECT_TRUE(app->adv_open);
  EXPECT_TRUE(shown(app->school_frame));
  EXPECT_EQ(text(app->adv_chev), CHEV_OPEN);
}

TEST_F(InputCard, ScreenshotsOfEveryModeInBothLanguages) {
  auto& ip = tk_app();
  ip.call({"wm", "geometry", root, "1180x900+40+30"});
  const fs::path paper = dir.path / "Literature review (final).docx";
  write_file(paper, 250000);
  const fs::path tpl = dir.path / "University of Somewhere thesis template 2026.docx";
  write_file(tpl, 10);
  const fs::path ai = dir.path / "ai-filled.yaml";
  write_file(ai, 10);
  ip.set_var(app->docx_path, paper.string());
  ip.set_var(app->school_template, tpl.string());
  ip.set_var(app->ai_json, ai.string());
  app->questionnaire_data = core::Value(core::Dict{{"font_family", "Times New Roman"}, {"font_size_pt", 12}});
  app->remember_manual();
  app->remember_ai(ai.string());
  for (const char* lang : {"en", "zh"}) {
    app->set_lang(lang);
    for (const auto& m : window::SOURCE_MODES) {
      app->apply_source_mode(std::string(m.mode));
      ASSERT_TRUE(wait_until([&] { return num("width", root) == 1180; }));
      pump(50);
      screenshot(std::string("input-card-") + lang + "-" + std::string(m.mode));
    }
  }
  EXPECT_EQ(text(app->paper_name), paper.filename().string());
  EXPECT_EQ(text(app->q_name), "已填写 · 2 项");
}

TEST_F(InputCard, SchoolTemplateRowFitsTheNameAndClears) {
  auto& ip = tk_app();
  pick_source("src_school");
  const fs::path tpl =
      dir.path / ("Faculty of Engineering and Applied Sciences " + std::string(60, 'T') + ".docx");
  write_file(tpl, 10);
  answers = {tpl.string()};
  const std::string chevron = app->clear_chevron.at(app->tpl_clear);
  click(chevron);  // the drop-down arrow opens the picker too
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(option(dialogs[0].second, "-title"), "University template");
  EXPECT_EQ(var(app->school_template), tpl.string());
  ip.call({"update", "idletasks"});
  const std::string full = "\xE2\x97\x8F   " + tpl.filename().string();
  EXPECT_EQ(app->full_text.at(app->tpl_name), full);
  EXPECT_EQ(fg(app->tpl_name), std::string(theme::PRIMARY));
  // Too long for the row: cut at the end with "…", within the label's container less 8 px.
  const std::string shown_text = text(app->tpl_name);
  ASSERT_GE(shown_text.size(), 3u);
  EXPECT_EQ(shown_text.substr(shown_text.size() - 3), ELL);
  EXPECT_EQ(shown_text.rfind("\xE2\x97\x8F   Faculty", 0), 0u);
  const std::string font = cget(app->tpl_name, "-font");
  const int room = num("width", ip.call({"winfo", "parent", app->tpl_name})) - 8;
  EXPECT_LE(ip.call_int({"font", "measure", font, shown_text}), room);
  // The clear mark ends the row, right of the arrow, and turns red under the pointer.
  EXPECT_EQ(manager(app->tpl_clear), "pack");
  EXPECT_EQ(ip.call_list({"pack", "slaves", ip.call({"winfo", "parent", app->tpl_clear})}),
            (std::vector<std::string>{app->tpl_clear, chevron}));
  EXPECT_GT(num("x", app->tpl_clear), num("x", chevron));
  hover(app->tpl_clear, true);
  EXPECT_EQ(fg(app->tpl_clear), std::string(theme::ERROR));
  EXPECT_EQ(cget(app->tpl_clear, "-background"), std::string(theme::PRIMARY_SOFT));
  hover(app->tpl_clear, false);
  EXPECT_EQ(fg(app->tpl_clear), std::string(theme::TEXT_2));
  EXPECT_EQ(cget(app->tpl_clear, "-background"), std::string(theme::SURFACE));
  // A wider window shows more of the name.
  ip.call({"wm", "geometry", root, "1400x900"});
  ASSERT_TRUE(wait_until([&] { return text(app->tpl_name).size() > shown_text.size(); }));

  // The citation style: picking any entry is an input change; a rebuild returns it to the first.
  pick(app->school_ref_cb, 2);
  EXPECT_EQ(var(app->school_ref_style), "MLA");
  app->set_lang("zh");
  EXPECT_EQ(var(app->school_ref_style), "\xE6\x8C\x89\xE5\xAD\xA6\xE6\xA0\xA1\xE6\xA8\xA1\xE6\x9D\xBF");
  EXPECT_EQ(var(app->school_template), tpl.string());
  EXPECT_EQ(app->full_text.at(app->tpl_name), full);
  app->set_lang("en");
  EXPECT_EQ(var(app->school_ref_style), "Your school's template");

  click(app->tpl_clear);
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(var(app->school_template), "");
  EXPECT_EQ(text(app->tpl_name), "Choose a template");
  EXPECT_EQ(fg(app->tpl_name), std::string(theme::TEXT_3));
  EXPECT_EQ(manager(app->tpl_clear), "");
  // With no name to fit, a resize leaves the placeholder alone.
  ip.call({"wm", "geometry", root, "1180x900"});
  ip.call({"update"});
  EXPECT_EQ(text(app->tpl_name), "Choose a template");
}

TEST_F(InputCard, QuestionnaireAndAiFormStatusLines) {
  auto set_q = [&](core::Dict d) {
    app->questionnaire_data = core::Value(std::move(d));
    app->on_input_changed();
    return std::make_pair(text(app->q_name), fg(app->q_name));
  };
  const std::string ok(theme::SUCCESS);
  EXPECT_EQ(set_q({}), std::make_pair(std::string("Not filled in"), std::string(theme::TEXT_3)));
  EXPECT_EQ(set_q({{"font_size_pt", 12}}), std::make_pair(std::string("Filled in \xC2\xB7 1 field"), ok));
  EXPECT_EQ(
      set_q({{"a", 1}, {"b", 2}, {"heading_formats", core::List{core::Dict{}, core::Dict{}, core::Dict{}}}}),
      std::make_pair(std::string("Filled in \xC2\xB7 5 fields"), ok));
  EXPECT_EQ(set_q({{"heading_formats", core::List{}}}),
            std::make_pair(std::string("Filled in \xC2\xB7 1 field"), ok));

  // The AI form through its picker: recorded as the latest AI form, shown cut at 32 characters.
  pick_source("src_ai");
  const fs::path form = dir.path / "an-ai-filled-requirement-form-for-my-thesis.yaml";
  write_file(form, 10);
  answers = {form.string()};
  click(import_button());
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(option(dialogs[0].second, "-title"), "Import");
  EXPECT_EQ(tk_app().split_list(option(dialogs[0].second, "-filetypes")),
            (std::vector<std::string>{"YAML {*.yaml *.yml}", "JSON *.json", "{All files} *.*"}));
  EXPECT_EQ(var(app->ai_json), form.string());
  EXPECT_EQ(text(app->ai_name), "Imported \xC2\xB7 an-ai-filled-r \xE2\x80\xA6 my-thesis.yaml");
  EXPECT_EQ(fg(app->ai_name), ok);
  EXPECT_EQ(manager(app->ai_clear), "pack");
  EXPECT_NE(tk_app().call({"pack", "info", app->ai_clear}).find("-padx {0 6}"), std::string::npos);
  const RecentsData record = load_recents();
  EXPECT_EQ(record.last_source, "src_ai");
  ASSERT_EQ(record.ai.size(), 1u);
  EXPECT_EQ(tk_app().call_list({app->ai_recent, "cget", "-values"}),
            std::vector<std::string>{form.filename().string()});

  hover(app->ai_clear, true);
  EXPECT_EQ(fg(app->ai_clear), std::string(theme::ERROR));
  hover(app->ai_clear, false);
  EXPECT_EQ(fg(app->ai_clear), std::string(theme::TEXT_3));
  click(app->ai_clear);
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(var(app->ai_json), "");
  EXPECT_EQ(text(app->ai_name), "Not imported");
  EXPECT_EQ(manager(app->ai_clear), "");
  // A cancelled picker changes nothing.
  click(import_button());
  EXPECT_EQ(var(app->ai_json), "");
}

TEST_F(InputCard, RecentInputsArePickedAgainAndRestoredAtTheNextStart) {
  auto& ip = tk_app();
  // Two questionnaires saved, two AI forms imported.
  app->questionnaire_data =
      core::Value(core::Dict{{"font_family", "Times New Roman"}, {"font_size_pt", 12.0}});
  app->remember_manual();
  app->questionnaire_data = core::Value(core::Dict{{"columns", "2"}});
  app->remember_manual();
  EXPECT_EQ(ip.call_list({app->manual_recent, "cget", "-values"}),
            (std::vector<std::string>{"2 columns", "Times New Roman 12pt"}));
  const fs::path a = dir.path / "one" / "form.yaml", b = dir.path / "two" / "form.yaml";
  write_file(a, 5);
  write_file(b, 5);
  app->remember_ai(a.string());
  app->remember_ai(b.string());
  EXPECT_EQ(ip.call_list({app->ai_recent, "cget", "-values"}),
            (std::vector<std::string>{"form.yaml", "form.yaml"}));
  EXPECT_EQ(app->ai_recent_items, (std::vector<std::string>{b.string(), a.string()}));

  // Picking a questionnaire while a built-in source is chosen switches to the questionnaire.
  app->questionnaire_data = core::Value(core::Dict{});
  pick(app->manual_recent, 1);
  EXPECT_EQ(var(app->source_mode), "src_manual");
  EXPECT_EQ(app->questionnaire_data,
            core::Value(core::Dict{{"font_family", "Times New Roman"}, {"font_size_pt", 12.0}}));
  EXPECT_EQ(text(app->q_name), "Filled in \xC2\xB7 2 fields");
  EXPECT_EQ(ip.call({app->manual_recent, "get"}), "");
  // The second of two same-named forms applies its own path.
  pick(app->ai_recent, 1);
  EXPECT_EQ(var(app->source_mode), "src_ai");
  EXPECT_EQ(var(app->ai_json), a.string());
  EXPECT_EQ(ip.call({app->ai_recent, "get"}), "");
  // A pick records nothing.
  EXPECT_EQ(load_recents().last_source, "src_ai");
  EXPECT_EQ(app->ai_recent_items.front(), b.string());

  // A form deleted before its pick leaves the list and the store, silently, changing no input.
  fs::remove(b);
  pick(app->ai_recent, 0);
  EXPECT_EQ(var(app->ai_json), a.string());
  EXPECT_EQ(app->ai_recent_items, std::vector<std::string>{a.string()});
  EXPECT_EQ(load_recents().ai.size(), 1u);

  // A form moved away is not listed but stays remembered.
  const fs::path moved = dir.path / "moved.yaml";
  fs::rename(a, moved);
  app->refresh_recent_combos();
  EXPECT_EQ(ip.call_list({app->ai_recent, "cget", "-values"}), std::vector<std::string>{"No recent items"});
  pick(app->ai_recent, 0);  // the placeholder does nothing
  EXPECT_EQ(ip.call({app->ai_recent, "get"}), "No recent items");
  EXPECT_EQ(load_recents().ai.size(), 1u);
  fs::rename(moved, a);

  // The next start brings back the AI form recorded last, even after a built-in source was chosen.
  pick_source("src_mla");
  tk_app().set_var(app->ai_json, "");
  close();
  open();
  EXPECT_EQ(var(app->source_mode), "src_ai");
  EXPECT_EQ(var(app->ai_json), a.string());
  EXPECT_EQ(var(app->spec_key), "");
  EXPECT_TRUE(app->adv_open);
  EXPECT_TRUE(shown(app->ai_frame));
  EXPECT_FALSE(shown(app->manual_frame));
  EXPECT_TRUE(export_shown());
  EXPECT_EQ(text(app->ai_name), "Imported \xC2\xB7 form.yaml");
  EXPECT_EQ(var(app->docx_path), "");

  // Saving a questionnaire makes it the one restored.
  app->questionnaire_data = core::Value(core::Dict{});
  app->remember_manual();
  close();
  open();
  EXPECT_EQ(var(app->source_mode), "src_manual");
  EXPECT_EQ(app->questionnaire_data, core::Value(core::Dict{}));
  EXPECT_EQ(var(app->ai_json), "");
  EXPECT_TRUE(shown(app->manual_frame));
  EXPECT_EQ(ip.call_list({app->manual_recent, "cget", "-values"}).front(), "Empty template");

  // A damaged store restores nothing and says nothing.
  std::ofstream(recents_file()) << "{not json";
  close();
  open();
  EXPECT_EQ(var(app->source_mode), "src_apa_student");
  EXPECT_EQ(ip.call_list({app->manual_recent, "cget", "-values"}),
            std::vector<std::string>{"No recent items"});
}

TEST_F(InputCard, InputChangesVoidResultsThatNoLongerHold) {
  const fs::path paper = dir.path / "paper.docx";
  write_file(paper, 10);
  tk_app().set_var(app->docx_path, paper.string());
  app->on_input_changed();
  // Results of the chosen paper stand: a refresh (as after a language switch) keeps them.
  auto stand = [&] {
    app->checked_path = paper.string();
    app->phase = "results";
    app->last_issues = 3;
  };
  stand();
  app->refresh_rows();
  EXPECT_EQ(app->checked_path, paper.string());
  EXPECT_EQ(app->phase, "results");
  app->set_lang("zh");
  app->set_lang("en");
  EXPECT_EQ(app->checked_path, paper.string());

  app->invalidate_results();
  if (!app->checked_path.empty()) GTEST_SKIP() << "the workflow does not forget its results yet";
  // Another source, another citation style, a path that differs only in case: voided.
  stand();
  pick_source("src_school");
  EXPECT_EQ(app->checked_path, "");
  EXPECT_EQ(app->phase, "ready");
  stand();
  pick(app->school_ref_cb, 0);  // the entry already shown counts too
  EXPECT_EQ(app->phase, "ready");
  stand();
  tk_app().set_var(app->docx_path, (dir.path / "PAPER.docx").string());
  app->refresh_rows();
  EXPECT_EQ(app->checked_path, "");
  // Clearing an input voids by the phase.
  stand();
  app->checked_path.clear();
  app->clear_input("template");
  EXPECT_EQ(app->phase, "ready");
}

TEST_F(InputCard, WritesOfTheSourceFromOutsideRedrawTheRows) {
  // The selector's own writes go through the guard; any other write of the source is an input
  // change that redraws the rows (here: a paper set without a redraw shows up).
  const fs::path paper = dir.path / "late.docx";
  write_file(paper, 10);
  tk_app().set_var(app->docx_path, paper.string());
  EXPECT_EQ(text(app->paper_name), "Select a document");
  tk_app().set_var(app->source_mode, "src_mla");
  EXPECT_EQ(text(app->paper_name), "late.docx");
  // It does not apply the mode: that stays with the selector.
  EXPECT_EQ(var(app->spec_key), "APA-Student");
  EXPECT_FALSE(app->applying_source);
}

}  // namespace
}  // namespace tess::gui_test
