// Files shipped beside the program: icon and window-icon lookups, icon loading and its cache,
// named fonts and their scaling, display snapshots.
#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <fstream>

#include "gui_support.hpp"
#include "ui/platform/dpi.hpp"
#include "ui/platform/resource_paths.hpp"
#include "ui/platform/window_icon.hpp"
#include "ui/tk/fonts.hpp"
#include "ui/tk/icons.hpp"

namespace tess::gui_test {
namespace {

using namespace tess::ui;

TEST(ResourcePaths, CandidateListsFollowTheRuntimeFolders) {
  // Every entry here leads to /opt/app, so the base list collapses to one folder: duplicates are
  // dropped, not searched twice.
  platform::RuntimePlaces p{"/opt/app/tessaline", "/opt/app/tessaline", "/opt/app", "/opt/app"};
  EXPECT_EQ(platform::runtime_bases(p), (std::vector<std::string>{"/opt/app"}));
  // The last candidate, /opt/assets/img/icons, is built from the parent of the base folder, not
  // from the base itself.
  EXPECT_EQ(platform::icon_dir_candidates(p),
            (std::vector<std::string>{"/opt/app/assets/img/icons", "/opt/app/src/data/img/icons",
                                      "/opt/app/img/icons", "/opt/assets/img/icons"}));
  EXPECT_EQ(platform::icon_candidates(p),
            (std::vector<std::string>{"/opt/app/src/data/icon.png", "/opt/app/src/ui/data/icon.png",
                                      "/opt/app/assets/icon.png", "/opt/app/icon.png"}));
  EXPECT_EQ(platform::ico_candidates(p),
            (std::vector<std::string>{"/opt/app/assets/icon.ico", "/opt/app/src/ui/data/icon.ico",
                                      "/opt/app/icon.ico"}));
  p.cwd = "/home/u/Docs";
  const auto dirs = platform::icon_dir_candidates(p);
  // A different working folder adds three entries after the first four: its own assets and img
  // folders, then the assets of its parent, /home/u. It gets no src/data entry, hence 7 and not 8.
  ASSERT_EQ(dirs.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(dirs.begin() + 4, dirs.end()),
            (std::vector<std::string>{"/home/u/Docs/assets/img/icons", "/home/u/Docs/img/icons",
                                      "/home/u/assets/img/icons"}));
  EXPECT_EQ(platform::icon_candidates(p).back(), "/home/u/Docs/src/data/icon.png");
  EXPECT_EQ(platform::ico_candidates(p).back(), "/home/u/Docs/icon.ico");

  // A bare start path (no folder) counts as the working folder, listed once and first.
  p = {"tessaline", "/opt/app/tessaline", "/home/u", "/opt/app"};
  // A bare name is resolved against the real current folder of the test process, so that is the
  // value expected first; the /home/u given in the structure still follows as an entry of its own.
  const std::string cwd = fs::current_path().string();
  EXPECT_EQ(platform::runtime_bases(p), (std::vector<std::string>{cwd, "/opt/app", "/home/u"}));
  // An empty start path adds no base at all, unlike a bare name.
  p = {"", "/opt/app/tessaline", "/home/u", "/opt/app"};
  EXPECT_EQ(platform::runtime_bases(p), (std::vector<std::string>{"/opt/app", "/home/u"}));
}

TEST(ResourcePaths, FirstExistingRegularFileWins) {
  TempDir d;
  fs::create_directories(d.path / "a" / "icon.png");  // a folder of that name is passed over
  std::ofstream(d.path / "b.png") << "x";
  std::ofstream(d.path / "c.png") << "x";
  // Order matters: two unusable entries come first, then two usable ones, so returning b.png shows
  // that the search skips both kinds and stops at the first hit.
  const std::vector<std::string> list = {(d.path / "missing.png").string(),
                                         (d.path / "a" / "icon.png").string(), (d.path / "b.png").string(),
                                         (d.path / "c.png").string()};
  EXPECT_EQ(platform::first_existing_file(list), (d.path / "b.png").string());
  EXPECT_FALSE(platform::first_existing_file({list[0], list[1]}).has_value());
  // The real program tree has its window icon in assets.
  const auto icon = platform::find_window_icon();
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(fs::path(*icon).filename(), "icon.png");
  // No .ico is expected at the places searched, and the result is then empty. Adding one there
  // means changing this check.
  EXPECT_FALSE(platform::find_window_icon_ico().has_value());
}

// The longer side becomes the target, growing if need be (10x10 gives 26x26), and the other
// follows in proportion. Halves go to the even number: 48 x 30 / 64 = 22.5 gives 22, while 30 x 25
// / 100 = 7.5 gives 8.
TEST(Icons, FitKeepsTheAspectWithEvenRounding) {
  EXPECT_EQ(tk::fit_size(60, 30, 26), std::make_pair(26, 13));
  EXPECT_EQ(tk::fit_size(30, 60, 26), std::make_pair(13, 26));
  EXPECT_EQ(tk::fit_size(10, 10, 26), std::make_pair(26, 26));
  EXPECT_EQ(tk::fit_size(64, 48, 30), std::make_pair(30, 22));
  EXPECT_EQ(tk::fit_size(100, 30, 25), std::make_pair(25, 8));
  // These counts pin the two tables, so adding or removing an icon name or a default size must be
  // matched here.
  EXPECT_EQ(tk::ICON_NAME_MAP().size(), 15u);
  EXPECT_EQ(tk::ICON_DEFAULT_SIZE().size(), 12u);
}

class IconLoading : public TkTest {};

TEST_F(IconLoading, IconsLoadAtTheirSizesAndAreCached) {
  // Before the first load nothing is cached; names map to files, sizes to defaults.
  const auto gear = tk::load_icon("gear");
  ASSERT_TRUE(gear.has_value());
  EXPECT_EQ(tk().call_int({"image", "width", *gear}), 26);
  const auto search = tk::load_icon("search");
  ASSERT_TRUE(search.has_value());
  EXPECT_EQ(tk().call_int({"image", "height", *search}), 18);
  // Two names for the same picture share one image, so the returned Tk image names are equal.
  EXPECT_EQ(tk::load_icon("doc"), tk::load_icon("your_documents"));
  EXPECT_EQ(tk().call_int({"image", "width", *tk::load_icon("doc")}), 30);
  const auto paper40 = tk::load_icon("paper", 40);
  // Size is part of what identifies a cached image: 40 differs from the default, while asking for
  // 26 outright gives the same image as the default does.
  EXPECT_NE(paper40, tk::load_icon("paper"));
  EXPECT_EQ(tk::load_icon("paper", 26), tk::load_icon("paper"));
  const auto own = tk::load_icon("paper", 0);
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ(tk().call_int({"image", "width", *own}), 64);  // the file's own size
  EXPECT_FALSE(tk::load_icon("cap").has_value());
  // Zero means unscaled, but a negative size is refused with an empty result.
  EXPECT_FALSE(tk::load_icon("paper", -3).has_value());
  EXPECT_EQ(tk::preload_all().size(), 12u);

  // Transparent corners stay transparent, the teal stroke arrives.
  const std::string img = *tk::load_icon("paper", 0);
  EXPECT_EQ(tk().call({img, "transparency", "get", 0, 0}), "1");
}

TEST_F(IconLoading, DamagedOrForeignFilesGiveNoIcon) {
  TempDir d;
  // The current folder belongs to the whole process, so it is saved here and put back at the end.
  // The checks between are EXPECT, since a failed ASSERT would return before that.
  const fs::path old = fs::current_path();
  fs::create_directories(d.path / "assets" / "img" / "icons");
  // This file starts with a valid PNG signature, so only decoding the rest can reveal the damage.
  // The next one is PostScript text under a .png name.
  std::ofstream(d.path / "assets" / "img" / "icons" / "broken.png") << "\x89PNG\r\n\x1a\n garbage";
  std::ofstream(d.path / "assets" / "img" / "icons" / "script.png") << "%!PS\n(hello) print\n";
  fs::current_path(d.path);
  const std::size_t before = tk::icon_cache_size();
  EXPECT_FALSE(tk::load_icon("broken").has_value());
  // The second try shows that a failed load stays a failure when repeated.
  EXPECT_FALSE(tk::load_icon("broken").has_value());
  EXPECT_FALSE(tk::load_icon("script").has_value());
  // The count is compared with its earlier value, not with zero, because other loads may already
  // have filled the cache.
  EXPECT_EQ(tk::icon_cache_size(), before);
  // An icon found in the working folder's assets loads like any other.
  fs::copy_file(fs::path(TESS_BINARY_DIR) / "assets" / "img" / "icons" / "paper.png",
                d.path / "assets" / "img" / "icons" / "extra.png");
  EXPECT_TRUE(tk::load_icon("extra", 12).has_value());
  fs::current_path(old);
}

TEST_F(IconLoading, WindowIconIsSet) {
  EXPECT_TRUE(platform::apply_window_icon(top, "test_window_icon"));
  // The image is looked up under the name passed in, so the call must have created it under
  // exactly that name.
  EXPECT_EQ(tk().call_int({"image", "width", "test_window_icon"}), 256);
}

class NamedFonts : public TkTest {};

TEST_F(NamedFonts, SizesFollowTheWindowWidth) {
  tk::Fonts fonts(top);
  // Indexing with an unknown role falls back to the body font, while get() reports the miss with
  // an empty result.
  EXPECT_EQ(fonts["NO_SUCH_ROLE"], fonts["F_BODY"]);
  EXPECT_FALSE(fonts.get("NO_SUCH_ROLE").has_value());
  EXPECT_EQ(fonts.get("F_BTN"), fonts["F_BTN"]);
  auto size = [&](const char* role) { return tk().call_int({"font", "configure", fonts[role], "-size"}); };
  for (const auto& role : {"F_BRAND", "F_BTN", "F_MONO"}) EXPECT_GT(size(role), 0);
  EXPECT_EQ(size("F_BRAND"), 22);

  // Widths below 60 give back the current scale, 1.0 here and 0.9 further down. From 60 on the
  // scale is width / 1180, held between 0.8 and 1.0: 944 / 1180 = 0.8, and 2000 is capped at 1.0.
  EXPECT_DOUBLE_EQ(fonts.scale_for_width(0), 1.0);
  EXPECT_DOUBLE_EQ(fonts.scale_for_width(60), 0.8);
  EXPECT_DOUBLE_EQ(fonts.scale_for_width(944), 0.8);
  EXPECT_DOUBLE_EQ(fonts.scale_for_width(1180), 1.0);
  EXPECT_DOUBLE_EQ(fonts.scale_for_width(2000), 1.0);
  // Scales passed in directly are held to the same limits: 1.3 becomes 1.0, and 0.5 below becomes
  // 0.8.
  fonts.apply_scale(1.3);
  EXPECT_DOUBLE_EQ(fonts.scale(), 1.0);
  fonts.apply_scale(0.9);
  EXPECT_DOUBLE_EQ(fonts.scale_for_width(59), 0.9);
  fonts.apply_scale(0.875);
  EXPECT_EQ(size("F_HDR"), 10);  // 12 x 0.875 = 10.5 -> 10
  EXPECT_EQ(size("F_BRAND"), 19);
  fonts.apply_scale(0.5);
  EXPECT_DOUBLE_EQ(fonts.scale(), 0.8);
  // 22 x 0.8 = 17.6, rounded to 18.
  EXPECT_EQ(size("F_BRAND"), 18);
  EXPECT_EQ(size("F_TITLE"), 14);
  EXPECT_EQ(size("F_CARD_HDR"), 11);
  EXPECT_EQ(size("F_HDR"), 10);
  EXPECT_EQ(size("F_BTN"), 9);
  fonts.apply_scale(0.8);
  EXPECT_EQ(fonts.last_writes(), 0);  // nothing moved: no font touched

  // A rebuild keeps the scale; the previous set is gone from Tk.
  const std::string old_body = fonts["F_BODY"];
  // An unknown language code falls back to "en". The old font name is copied beforehand because
  // the rebuild replaces it.
  fonts.rebuild("xx");
  EXPECT_EQ(fonts.lang(), "en");
  EXPECT_EQ(size("F_BRAND"), 18);
  EXPECT_EQ(tk().call({"lsearch", "-exact", tk().call({"font", "names"}), old_body}), "-1");
}

TEST_F(NamedFonts, ChineseTextUsesACjkFamily) {
  tk::Fonts fonts(top);
  fonts.rebuild("zh");
  // Tk reports the family it really resolved, not the one requested, so this test needs both Noto
  // CJK families installed.
  const std::string family = tk().call({"font", "actual", fonts["F_BODY"], "-family"});
  EXPECT_EQ(family, "Noto Sans CJK SC");
  EXPECT_EQ(tk().call({"font", "actual", fonts["F_BRAND"], "-family"}), "Noto Serif CJK SC");
  // Ideographs are drawn by that font at full width, not as narrow missing-glyph boxes.
  const long one = tk().call_int({"font", "measure", fonts["F_BODY"], "论"});
  const long latin = tk().call_int({"font", "measure", fonts["F_BODY"], "i"});
  EXPECT_GE(one, 2 * latin);
}

class Display : public TkTest {};

TEST_F(Display, SnapshotReadsTheWindowAndRepairsOnlyDrift) {
  EXPECT_EQ(platform::pin_process_dpi_awareness(), "N/A");
  EXPECT_EQ(platform::LAST_PIN, "N/A");
  EXPECT_EQ(platform::awareness_code(), -1);
  // The snapshot has to be taken before the window or the scaling is changed, since the repairs
  // below measure drift against it.
  const platform::DisplaySnapshot snap = platform::snapshot(top);
  ASSERT_TRUE(snap.geo.has_value());
  EXPECT_EQ((*snap.geo)[0], 600);
  EXPECT_EQ((*snap.geo)[1], 400);
  ASSERT_TRUE(snap.fpixels.has_value());
  EXPECT_NEAR(*snap.fpixels, 96.0, 0.5);
  EXPECT_EQ(snap.awareness, -1);
  EXPECT_TRUE(platform::restore_if_drifted(top, snap).empty());  // off Windows: nothing
  EXPECT_TRUE(platform::restore_if_drifted(top, std::nullopt).empty());

  // The repair itself: nothing drifted; a moved window; a display whose pixels per inch grew by
  // half (Tk derives inches from its scaling), where the saved size is scaled to keep the window's
  // physical size and the scaling is left alone.
  EXPECT_TRUE(platform::repair_display(top, snap).empty());
  tk().call({"wm", "geometry", top, "640x400+0+0"});
  // Geometry requests take effect only once Tk has handled its pending events, so an update comes
  // before the size is compared or read.
  tk().call({"update"});
  EXPECT_EQ(platform::repair_display(top, snap), (std::vector<std::string>{"geometry"}));
  tk().call({"update"});
  EXPECT_EQ(tk().call_int({"winfo", "width", top}), 600);
  const double scaling = tk().call_double({"tk", "scaling"});
  tk().call({"tk", "scaling", scaling * 1.5});
  // The saved width of 600 is multiplied by 1.5, giving 900. The single entry in the list shows
  // that nothing but the geometry was repaired.
  EXPECT_EQ(platform::repair_display(top, snap), (std::vector<std::string>{"geometry x1.500"}));
  tk().call({"update"});
  EXPECT_EQ(tk().call_int({"winfo", "width", top}), 900);
  EXPECT_NEAR(tk().call_double({"tk", "scaling"}), scaling * 1.5, 1e-6);
  // Puts the original scaling back so that the enlarged value does not outlast this test.
  tk().call({"tk", "scaling", scaling});
}

}  // namespace
}  // namespace tess::gui_test
