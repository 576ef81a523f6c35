// The per-user files: language preference and recent inputs, with their overrides, the one-time
// copy from the former folder, damaged and oversized files, and atomic writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "core/files.hpp"
#include "gui_support.hpp"
#include "support/gcc_false_warnings.hpp"
#include "ui/texts/language_file.hpp"
#include "ui/texts/recents.hpp"

namespace tess::gui_test {
namespace {

using core::Dict;
using core::List;
using core::Value;
using namespace tess::ui;

// The tests compare this whole string with a literal, so a trailing newline or different spacing
// in a saved file makes them fail.
std::string read(const fs::path& p) {
  return core::read_file_bytes(p.string());
}
// Parent folders are made first because an ofstream does not create them. The stream is a
// temporary, so it is flushed and closed when the statement ends and the next line can read the
// file.
void write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Builds a stored entry with a chosen timestamp. add_manual takes only the data, so tests that
// need fixed or future stamps use this instead.
Value manual_entry(const Value& data, double ts) {
  Dict d;
  d.set("data", data);
  d.set("ts", ts);
  return d;
}

// Members are initialised in declaration order, so dir has to stay first: HOME and the three paths
// are derived from it. Declaring the paths creates nothing on disk.
class UserFiles : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedEnv home{"HOME", dir.path.string()};
  fs::path settings = dir.path / ".zeruzidizuvu" / "settings.json";
  fs::path legacy_settings = dir.path / ".brindlemoor-global" / "settings.json";
  fs::path recents = dir.path / ".zeruzidizuvu" / "recents.json";
};

TEST_F(UserFiles, LanguageRoundTripsInItsExactForm) {
  // With no file present the language falls back to "en".
  EXPECT_EQ(load_lang(), "en");
  EXPECT_FALSE(fs::exists(dir.path / ".zeruzidizuvu"));  // reading creates nothing
  // An unsupported code is refused before anything is written, so neither the file nor its folder
  // appears.
  EXPECT_FALSE(save_lang("fr"));
  EXPECT_FALSE(fs::exists(settings));
  EXPECT_TRUE(save_lang("zh"));
  EXPECT_EQ(read(settings), "{\"lang\": \"zh\"}");
  EXPECT_EQ(load_lang(), "zh");
  EXPECT_EQ(detect_lang(), "zh");

  // Extra keys are tolerated on load but are not carried over: the next save writes the language
  // alone and "theme" is gone.
  write(settings, R"({"lang": "zh", "theme": "dark"})");
  EXPECT_EQ(load_lang(), "zh");
  EXPECT_TRUE(save_lang("en"));
  EXPECT_EQ(read(settings), "{\"lang\": \"en\"}");
  EXPECT_EQ(other_lang("en"), "zh");
  EXPECT_EQ(other_lang("zh"), "en");
  // Only "en" gives "zh" here; an unknown code gives "en".
  EXPECT_EQ(other_lang("xx"), "en");
}

TEST_F(UserFiles, DamagedOrOversizedSettingsReadAsEnglish) {
  // These cover an unsupported value, a null, a missing key, roots that are not objects, broken
  // JSON, a byte order mark before valid JSON, and bytes that are not UTF-8.
  for (const std::string bad : {R"({"lang": "fr"})", R"({"lang": null})", "{}", "[]", R"("zh")", "{broken",
                                "\xEF\xBB\xBF{\"lang\": \"zh\"}", "\xff\xfe"}) {
    write(settings, bad);
    EXPECT_EQ(load_lang(), "en") << bad;
  }
  // JSON allows trailing spaces, so this text is valid and names "zh". Only its size, a little
  // over 2 MiB (2 x 1,048,576 spaces), can make it read as English.
  write(settings, "{\"lang\": \"zh\"}" + std::string(2u << 20, ' '));
  EXPECT_EQ(load_lang(), "en");
  // The regular file has to go first, since create_directories fails when a file already holds
  // that name.
  fs::remove(settings);
  fs::create_directories(settings);  // a folder of that name
  EXPECT_EQ(load_lang(), "en");
  EXPECT_FALSE(save_lang("zh"));
}

TEST_F(UserFiles, OverrideAndLegacyCopy) {
  write(legacy_settings, R"({"lang": "zh"})");
  ::chmod(legacy_settings.c_str(), 0640);
  // Backdating by a day makes a copy that takes the present time distinguishable from one that
  // keeps the source's time.
  const auto legacy_time = fs::last_write_time(legacy_settings) - std::chrono::hours(24);
  fs::last_write_time(legacy_settings, legacy_time);
  {
    // With the override set nothing is copied, even though only the legacy file exists.
    ScopedEnv env("KZV_SETTINGS_FILE", (dir.path / "new" / "deep" / "s.json").string());
    EXPECT_EQ(load_lang(), "en");
    EXPECT_FALSE(fs::exists(settings));
    // Neither "new" nor "deep" exists yet, so the save has to create both levels.
    EXPECT_TRUE(save_lang("zh"));
    EXPECT_EQ(read(dir.path / "new" / "deep" / "s.json"), "{\"lang\": \"zh\"}");
  }
  {
    ScopedEnv empty("KZV_SETTINGS_FILE", "");  // empty counts as unset
    EXPECT_EQ(load_lang(), "zh");
  }
  ASSERT_TRUE(fs::exists(settings));
  // The copy leaves the old file in place and carries over its bytes, modification time and mode.
  EXPECT_TRUE(fs::exists(legacy_settings));
  EXPECT_EQ(read(settings), R"({"lang": "zh"})");
  EXPECT_EQ(fs::last_write_time(settings), legacy_time);
  // The mask leaves just the permission bits, which must equal the 0640 set on the legacy file:
  // read and write for the owner, read for the group.
  EXPECT_EQ(fs::status(settings).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(UserFiles, FailedSaveKeepsThePreviousFile) {
  // Both files are saved in the default folder first; the count at the end of the test relies on
  // that.
  ASSERT_TRUE(save_lang("zh"));
  ASSERT_TRUE(save_recents(RecentsData{}));
  // A folder that cannot be made (a file stands in its way): nothing written, false returned.
  write(dir.path / "blocker", "x");
  {
    ScopedEnv s("KZV_SETTINGS_FILE", (dir.path / "blocker" / "settings.json").string());
    ScopedEnv r("KZV_RECENTS_FILE", (dir.path / "blocker" / "recents.json").string());
    EXPECT_FALSE(save_lang("en"));
    EXPECT_FALSE(save_recents(RecentsData{}));
    // An unreadable override gives the default and does not fall back to the settings under HOME,
    // which hold "zh" at this point.
    EXPECT_EQ(load_lang(), "en");
  }
  EXPECT_EQ(read(settings), "{\"lang\": \"zh\"}");
  EXPECT_EQ(read(dir.path / "blocker"), "x");
  // Saving replaces the file whole and leaves no temporary file beside it.
  ASSERT_TRUE(save_lang("en"));
  // The two entries are settings.json and recents.json. A leftover temporary file would make
  // three.
  EXPECT_EQ(std::distance(fs::directory_iterator(settings.parent_path()), fs::directory_iterator()), 2);
}

TEST_F(UserFiles, RecentsLoadKeepsOnlyUsableEntries) {
  EXPECT_TRUE(load_recents().manual.empty());
  EXPECT_FALSE(fs::exists(dir.path / ".zeruzidizuvu"));
  write(
      recents,
      R"({"manual": [{"ts": 1}, {"data": null, "x": 1}, 5], "ai": [{"path": ""}, {"path": "/a/f.yaml", "ts": 2.5}],)"
      R"( "last_source": null, "extra": 1})");
  // A manual entry needs a "data" key, though its value may be null, so one of three survives. An
  // ai entry needs a path that is not empty, so one of two survives. A null last_source becomes an
  // empty string.
  RecentsData r = load_recents();
  ASSERT_EQ(r.manual.size(), 1u);
  EXPECT_TRUE(r.manual[0].as_dict().at("data").is_none());
  ASSERT_EQ(r.ai.size(), 1u);
  EXPECT_EQ(r.ai[0].as_dict().at("path").as_str(), "/a/f.yaml");
  EXPECT_EQ(r.last_source, "");
  // The unknown key "x" inside an entry is kept, while the unknown top-level key "extra" is
  // dropped.
  EXPECT_EQ(
      recents_json(r),
      R"({"ai": [{"path": "/a/f.yaml", "ts": 2.5}], "last_source": "", "manual": [{"data": null, "x": 1}]})");

  write(recents, R"({"manual": 5, "ai": [{"path": "/x"}]})");
  EXPECT_TRUE(load_recents().ai.empty());  // a number where a list belongs voids the whole file
  // An object in place of the list is milder than a number: manual comes out empty, but ai and
  // last_source are still read.
  write(recents, R"({"manual": {"data": 1}, "ai": [{"path": "/x"}], "last_source": "src_ai"})");
  r = load_recents();
  EXPECT_TRUE(r.manual.empty());
  EXPECT_EQ(r.ai.size(), 1u);
  EXPECT_EQ(r.last_source, "src_ai");
  // The last case is invalid UTF-8: 0xC3 opens a two-byte sequence and 0x28 cannot continue it.
  for (const std::string bad : {"[1]", "\xEF\xBB\xBF{}", "{", "\xc3\x28"}) {
    write(recents, bad);
    EXPECT_TRUE(load_recents().ai.empty()) << bad;
  }
  // The limit of five is applied when an entry is added, not on save or load. Eight entries
  // survive the round trip, and adding a ninth cuts the list to five.
  List eight;
  for (int i = 0; i < 8; ++i) eight.push_back(manual_entry(Value(Dict{{"n", i}}), i));
  RecentsData many;
  many.manual = eight;
  ASSERT_TRUE(save_recents(many));
  EXPECT_EQ(load_recents().manual.size(), 8u);
  EXPECT_EQ(add_manual(load_recents(), Dict{{"n", 99}}).manual.size(), 5u);
}

TESS_GCC_FALSE_UNINIT_BEGIN
TEST_F(UserFiles, RecentsSaveWritesOneSortedLine) {
  EXPECT_EQ(recents_json(RecentsData{}), R"({"ai": [], "last_source": "", "manual": []})");
  RecentsData r;
  // The keys are given out of order at both levels to show that sorting reaches nested objects.
  // 12.0 keeps its decimal, 1 stays an integer, and the Chinese font name is written unescaped.
  r.manual.push_back(
      Dict{{"ts", 1700000000.25}, {"data", Dict{{"z", 1}, {"font_family", "宋体"}, {"a", 12.0}}}});
  r.last_source = "src_manual";
  ASSERT_TRUE(save_recents(r));
  EXPECT_EQ(
      read(recents),
      R"({"ai": [], "last_source": "src_manual", "manual": [{"data": {"a": 12.0, "font_family": "宋体", "z": 1}, "ts": 1700000000.25}]})");
  const RecentsData back = load_recents();
  EXPECT_EQ(back.manual, r.manual);
  {
    // Square brackets mean command substitution in Tcl. The file must appear under this literal
    // name, which shows the path is not evaluated on the way.
    ScopedEnv env("KZV_RECENTS_FILE", (dir.path / "r" / "[exec touch pwned].json").string());
    ASSERT_TRUE(save_recents(r));
    EXPECT_TRUE(fs::exists(dir.path / "r" / "[exec touch pwned].json"));
  }
  // The current file has to be absent for the copy from the former folder to happen; loading then
  // creates it again.
  fs::remove(recents);
  write(dir.path / ".brindlemoor-global" / "recents.json", R"({"ai": [{"path": "/old.yaml"}]})");
  EXPECT_EQ(load_recents().ai.size(), 1u);
  EXPECT_TRUE(fs::exists(recents));
}
TESS_GCC_FALSE_UNINIT_END

TEST_F(UserFiles, RecentsAddsDeduplicateAndSortByTime) {
  RecentsData r;
  r = add_manual(r, Dict{{"a", 1}, {"b", 2}});
  // The pauses give the entries distinct timestamps, since the list is ordered by them.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  r = add_manual(r, Dict{{"c", 3}});
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // The repeat replaces the earlier entry and takes a fresh stamp, so the count stays at two and
  // this entry moves ahead of "c".
  r = add_manual(r, Dict{{"b", 2}, {"a", 1}});  // same answers in another order
  ASSERT_EQ(r.manual.size(), 2u);
  EXPECT_EQ(r.manual[0].as_dict().at("data"), (Dict{{"a", 1}, {"b", 2}}));
  r = add_manual(r, Dict{{"font_size_pt", 12}});
  // There is no pause between these two adds, so the later one has to come first even if both get
  // the same stamp.
  r = add_manual(r, Dict{{"font_size_pt", 12.0}});  // 12 and 12.0 are different answers
  EXPECT_EQ(r.manual.size(), 4u);
  EXPECT_EQ(first_manual(r), Value(Dict{{"font_size_pt", 12.0}}));
  EXPECT_FALSE(first_manual(RecentsData{}).has_value());

  // A clock set back: later stamps stay ahead of the new entry, which falls off a full list.
  RecentsData future;
  // Read as seconds since 1970, 4e9 falls in the year 2096. The new entry therefore sorts sixth
  // and the cut at five removes it.
  for (int i = 0; i < 5; ++i) future.manual.push_back(manual_entry(Value(Dict{{"i", i}}), 4e9 + i));
  const RecentsData after = add_manual(future, Dict{{"new", 1}});
  ASSERT_EQ(after.manual.size(), 5u);
  for (const auto& e : after.manual) EXPECT_FALSE(e.as_dict().at("data").as_dict().contains("new"));
  EXPECT_EQ(future.manual.size(), 5u);  // the record passed in is unchanged

  RecentsData ai;
  ai = add_ai(ai, "C:\\Forms\\ai.yaml");
  // Slashes, backslashes and "." parts are normalised before comparing, so this is the same file;
  // the newest spelling is the one stored. Letter case does count, as the next add shows.
  ai = add_ai(ai, "C:/Forms/./ai.yaml");
  ASSERT_EQ(ai.ai.size(), 1u);
  EXPECT_EQ(ai.ai[0].as_dict().at("path").as_str(), "C:/Forms/./ai.yaml");
  ai = add_ai(ai, "C:/forms/ai.yaml");
  EXPECT_EQ(ai.ai.size(), 2u);
  EXPECT_EQ(remove_ai(ai, "c:/nothing").ai, ai.ai);
  // Removal uses the same comparison: it matches "C:/forms/ai.yaml" despite the backslashes and
  // leaves the "Forms" entry alone.
  EXPECT_EQ(remove_ai(ai, "C:\\forms\\ai.yaml").ai.size(), 1u);
  EXPECT_EQ(set_last_source(ai, "src_ai").last_source, "src_ai");
}

TEST_F(UserFiles, FirstExistingAiSkipsMissingFilesAndFolders) {
  write(dir.path / "b.yaml", "x: 1\n");
  RecentsData r;
  // The missing path and the folder are passed over. The result is the path as stored, with its
  // "." part still in it.
  r.ai = {Dict{{"path", (dir.path / "gone.yaml").string()}}, Dict{{"path", dir.path.string()}},
          Dict{{"path", (dir.path / "." / "b.yaml").string()}}};
  EXPECT_EQ(first_existing_ai(r), (dir.path / "." / "b.yaml").string());
  r.ai.pop_back();
  EXPECT_FALSE(first_existing_ai(r).has_value());
}

TEST(RecentsText, WindowsPathNormalisation) {
  // The work is on text alone. A ".." at a root is dropped, a leading ".." in a relative path
  // stays, and a server and share together act as a root that ".." cannot climb above.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:/a/./b//c/", "C:\\a\\b\\c"},
      {"C:\\a\\..\\b", "C:\\b"},
      {"\\..\\a", "\\a"},
      {"..\\a", "..\\a"},
      {"", "."},
      {"a/b/../..", "."},
      {"\\\\srv\\share\\x\\..\\y", "\\\\srv\\share\\y"},
      {"C:", "C:"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(normalise_windows_path(in), want) << in;
}

TEST(RecentsText, SummaryLabels) {
  struct Case {
    std::optional<Value> data;
    const char* en;
    const char* zh;
  };
  // Columns are recognised as the text "1" or "2". With the number 2 and a margin of 0.0 no part
  // of the label is produced, so it falls back to counting the entries. Sizes lose a trailing
  // ".0", and very small ones turn to exponent form.
  const std::vector<Case> cases = {
      {std::nullopt, "Empty template", "空白模板"},
      {Value(Dict{}), "Empty template", "空白模板"},
      {Value(Dict{{"font_family", "Times New Roman"},
                  {"font_size_pt", 12.0},
                  {"margin_top_in", 1.0},
                  {"columns", "1"},
                  {"heading_formats", List{Dict{}, Dict{}, Dict{}}}}),
       "Times New Roman 12pt · 1in margins · 1 column · 3 levels",
       "Times New Roman 12pt · 1英寸页边距 · 单栏 · 3级标题"},
      {Value(Dict{{"font_size_pt", 10.5}}), "10.5pt", "10.5pt"},
      {Value(Dict{{"columns", 2}, {"margin_top_in", 0.0}}), "2 fields", "2项"},
      {Value(Dict{{"font_family", "Arial"}, {"columns", "2"}}), "Arial · 2 columns", "Arial · 双栏"},
      {Value(Dict{{"font_size_pt", "0.00001"}}), "1e-05pt", "1e-05pt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(manual_summary(c.data, "en"), c.en);
    EXPECT_EQ(manual_summary(c.data, "zh"), c.zh);
  }
}

}  // namespace
}  // namespace tess::gui_test
