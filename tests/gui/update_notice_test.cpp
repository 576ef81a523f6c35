// The launch-time update notice against a loopback HTTPS server: version parsing and comparison,
// reading the back-end's answer, the banner (texts, place, Update and Later, a language switch),
// the postponed version, and servers that fail, stall, answer too much or answer nonsense, none of
// which shows anything or holds up the window.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "app_fixture.hpp"
#include "core/paths.hpp"
#include "core/value_json.hpp"
#include "https_server.hpp"
#include "ui/net/version_check.hpp"
#include "ui/texts/strings.hpp"
#include "ui/texts/user_folder.hpp"

namespace tess::gui_test {
namespace {

using namespace tess::ui;
using core::Value;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Points the window's requests at `server` (trusting its certificate) and sets the running version.
struct PointAt {
  PointAt(const HttpsServer& server, const std::string& running, const std::string& base_suffix = "/",
          bool trust = true) {
    net::Endpoints e = net::endpoints();
    e.api_base = server.base() + base_suffix;
    e.ca_file = trust ? server.cert() : std::string();
    net::set_endpoints(e);
    net::set_version_source([running] { return running; });
  }
  ~PointAt() {
    net::set_endpoints(saved);
    net::set_version_source({});
  }
  net::Endpoints saved = net::endpoints();
};

TEST(VersionCheck, VersionsParseAndCompareAsIntegerTuples) {
  using V = std::vector<std::int64_t>;
  EXPECT_EQ(net::parse_version_tuple("2.3.125"), (V{2, 3, 125}));
  EXPECT_EQ(net::parse_version_tuple(std::nullopt), (V{0}));
  EXPECT_EQ(net::parse_version_tuple(""), (V{0}));
  EXPECT_EQ(net::parse_version_tuple("dev"), (V{0}));
  EXPECT_EQ(net::parse_version_tuple("2.4-beta"), (V{2, 0}));
  EXPECT_EQ(net::parse_version_tuple(" 2 . 1_0 .x."), (V{2, 10, 0, 0}));
  EXPECT_EQ(net::parse_version_tuple("-1.2"), (V{-1, 2}));

  struct Case {
    const char* running;
    Value answer;
    bool newer;
  };
  const std::vector<Case> cases = {
      {"2.3.125", Value(core::Dict{{"latest_version", "2.4.0"}}), true},
      {"2.3.125", Value(core::Dict{{"latest_version", "2.3.125"}}), false},
      {"2.3.125", Value(core::Dict{{"latest_version", "2.3.99"}}), false},
      {"2.3.125", Value(core::Dict{{"latest_version", "2.3.125.0"}}), true},
      {"2.3.125", Value(core::Dict{{"latest_version", "2.4-beta"}}), false},
      {"dev", Value(core::Dict{{"latest_version", "0.1"}}), true},
      {"dev", Value(core::Dict{{"latest_version", "0"}}), false},
      {"2.3.125", Value(core::Dict{{"latest_version", ""}, {"version", "3.0"}}), true},
      {"2.3.125", Value(core::Dict{{"version", "3.0"}}), true},
      {"2.3.125", Value(core::Dict{{"latest_version", 3}}), false},  // not text
      {"2.3.125", Value(core::Dict{{"download_url", "https://x.example"}}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.running) + " vs " + core::py_repr(c.answer));
    net::set_version_source([r = std::string(c.running)] { return r; });
    const auto info = net::version_info_from(c.answer);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->update_available, c.newer);
  }
  const auto info = net::version_info_from(Value(core::Dict{{"version", "3.0"}, {"download_url", "u"}}));
  EXPECT_EQ(info->latest_version, Value("3.0"));
  EXPECT_EQ(info->download_url, Value("u"));
  net::set_version_source({});

  // Empty and false answers read as an empty object; any other non-object is no result at all.
  for (const Value& empty :
       {Value(), Value(false), Value(0), Value(""), Value(core::List{}), Value(core::Dict{})}) {
    const auto none = net::version_info_from(empty);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->update_available);
    EXPECT_TRUE(none->latest_version.is_none());
  }
  EXPECT_TRUE(net::version_info_from(std::nullopt));
  for (const Value& odd : {Value(core::List{Value(1)}), Value("2.4.0"), Value(5), Value(true)})
    EXPECT_FALSE(net::version_info_from(odd)) << core::py_repr(odd);
}

TEST(VersionCheck, ThePostponedVersionIsKeptInTheUserFolder) {
  const std::string file = net::update_skip_file();
  EXPECT_EQ(file, home_dir() + "/.zeruzidizuvu/update_skip.json");
  std::filesystem::remove(file);
  EXPECT_TRUE(net::dismissed_version().is_none());
  net::set_dismissed_version("2.4.0");
  EXPECT_EQ(slurp(file), "{\"dismissed_version\": \"2.4.0\"}");
  EXPECT_EQ(net::dismissed_version(), Value("2.4.0"));
  net::set_dismissed_version("3.0 \xE7\x89\x88");
  EXPECT_EQ(slurp(file), "{\"dismissed_version\": \"3.0 \\u7248\"}");
  EXPECT_EQ(net::dismissed_version(), Value("3.0 \xE7\x89\x88"));
  for (const char* junk : {"not json", "[\"2.4.0\"]", "{\"other\": 1}", ""}) {
    std::ofstream(file, std::ios::trunc) << junk;
    EXPECT_TRUE(net::dismissed_version().is_none()) << junk;
  }
  std::filesystem::remove(file);
}

TEST(VersionCheck, OnlyTheProgramFolderMayHoldTheLookupsCertificates) {
  // A certificate bundle in the working folder is never trusted.
  TempDir cwd;
  std::filesystem::create_directories(cwd.path / "assets");
  std::ofstream(cwd.path / "assets" / "cacert.pem") << "-----BEGIN CERTIFICATE-----\n";
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(cwd.path);
  const auto bundle = net::lookup_ca_bundle();
  std::filesystem::current_path(old);
  const std::string beside = core::program_dir() + "/assets/cacert.pem";
  if (std::filesystem::exists(beside)) {
    EXPECT_EQ(bundle, beside);
  } else {
    EXPECT_FALSE(bundle);
  }
}

class UpdateNotice : public AppWindowTest {
 protected:
  void TearDown() override {
    AppWindowTest::TearDown();
    std::filesystem::remove(net::update_skip_file());
  }
  // Waits until the lookup of the last build has been handed over (or, with `result` false,
  // until the server has seen it and the window had time to act).
  bool wait_lookup_done() {
    return wait_until([&] { return !app->launch_polling; }, 20000);
  }
  std::string banner_of() {
    for (const auto& w : tk_app().call_list({"winfo", "children", root}))
      if (w.rfind(root + ".update", 0) == 0) return w;
    return {};
  }
  HttpsServer server;
};

TEST_F(UpdateNotice, ANewerVersionShowsTheBannerAndLaterPostponesIt) {
  ASSERT_TRUE(server.ok());
  server.route(
      "/api/version",
      Route{200, R"({"latest_version": "2.4.0", "download_url": "https://example.org/get", "x": [1]})"});
  PointAt point(server, "2.3.125");
  open_app("2.3.125");
  auto& ip = tk_app();
  ASSERT_TRUE(wait_until([&] { return !banner_of().empty(); }));
  const std::string banner = banner_of();
  ASSERT_TRUE(wait_until([&] { return ip.call({"winfo", "ismapped", banner}) == "1"; }));
  EXPECT_FALSE(app->launch_polling);

  // One GET with the program's user agent.
  const auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0]["method"], "GET");
  EXPECT_EQ(reqs[0]["path"], "/api/version");
  // (Composed once per process, with the version of that moment.)
  EXPECT_EQ(reqs[0]["headers"]["User-Agent"], net::user_agent());
  EXPECT_EQ(net::user_agent().rfind("Mozilla/5.0 ZeruzidizUvu/", 0), 0u);

  // Borderless, on top, white; arrow and title, then the versions, then the two buttons.
  EXPECT_EQ(ip.call({"wm", "overrideredirect", banner}), "1");
  EXPECT_EQ(ip.call({"wm", "attributes", banner, "-topmost"}), "1");
  EXPECT_EQ(cget(banner, "-background"), std::string(theme::SURFACE));
  const auto rows = slaves(banner);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(text_of(rows[0]), "\xE2\xAC\x86  A new version is available");
  EXPECT_EQ(cget(rows[0], "-foreground"), std::string(theme::PRIMARY));
  EXPECT_EQ(text_of(rows[1]), "Version 2.4.0 is out (you have 2.3.125).");
  EXPECT_EQ(cget(rows[1], "-wraplength"), "360");
  const auto buttons = slaves(rows[2]);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(text_of(buttons[1]), "Later");
  EXPECT_EQ(cget(buttons[1], "-foreground"), std::string(theme::TEXT_3));
  // Centred over the window, 8 px below the top of its client area.
  EXPECT_EQ(num("rootx", banner), num("rootx", root) + (num("width", root) - num("reqwidth", banner)) / 2);
  EXPECT_EQ(num("rooty", banner), num("rooty", root) + 8);
  EXPECT_TRUE(app->popups.empty());
  screenshot("update-banner-en");

  // Update opens the download address and leaves the banner.
  const std::string update_canvas = slaves(buttons[0]).at(0);
  ip.call({"event", "generate", update_canvas, "<Button-1>", "-x", 5, "-y", 5});
  ip.call({"event", "generate", update_canvas, "<ButtonRelease-1>", "-x", 5, "-y", 5});
  ip.call({"update"});
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.org/get"}));
  EXPECT_TRUE(ip.exists(banner));

  // A language switch takes the banner away and brings it back in the new language.
  app->set_lang("zh");
  EXPECT_FALSE(ip.exists(banner));
  ASSERT_TRUE(wait_until([&] { return !banner_of().empty(); }));
  const std::string zh = banner_of();
  EXPECT_EQ(text_of(slaves(zh)[0]), "\xE2\xAC\x86  有新版本可用");
  EXPECT_EQ(text_of(slaves(zh)[1]), "已发布 2.4.0（你当前是 2.3.125）。");
  ASSERT_TRUE(wait_until([&] { return ip.call({"winfo", "ismapped", zh}) == "1"; }));
  screenshot("update-banner-zh");

  // Later remembers the version and closes the banner; the next check stays silent.
  ip.call({slaves(slaves(zh)[2])[1], "invoke"});
  EXPECT_FALSE(ip.exists(zh));
  EXPECT_EQ(slurp(net::update_skip_file()), "{\"dismissed_version\": \"2.4.0\"}");
  app->set_lang("en");
  ASSERT_TRUE(wait_lookup_done());
  EXPECT_EQ(server.requests().size(), 3u);
  ip.call({"update"});
  EXPECT_EQ(banner_of(), "");

  // Another announced text shows it again, "2.4" too; without a usable download address Update
  // opens the product's web site.
  server.route("/api/version",
               Route{200, R"({"latest_version": "2.4", "download_url": "file:///etc/passwd"})"});
  app->set_lang("zh");
  ASSERT_TRUE(wait_until([&] { return !banner_of().empty(); }));
  launched.clear();
  app->open_update(Value("file:///etc/passwd"));
  app->open_update(Value());
  EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", std::string(BRAND_SITE_URL)},
                                                             {"xdg-open", std::string(BRAND_SITE_URL)}}));
}

TEST_F(UpdateNotice, FailingStallingOversizedOrOddServersShowNothingAndNeverHoldUpTheWindow) {
  ASSERT_TRUE(server.ok());
  const std::string newer = R"({"latest_version": "9.0", "download_url": "https://example.org/get"})";
  struct Case {
    const char* name;
    Route route;
    bool trust = true;
    bool result = true;  // a result is handed over (false: the poll chain keeps waiting)
  };
  std::string big = R"({"latest_version": "9.0", "pad": ")" + std::string(70000, 'x') + "\"}";
  const std::vector<Case> cases = {
      {"not-found", Route{404, "<html>gone</html>", 0, 1, "text/html"}},
      {"html", Route{200, "<html>captive portal</html>", 0, 1, "text/html"}},
      {"server-error", Route{500, newer}},
      {"oversized", Route{200, big}},
      {"untrusted", Route{200, newer}, false},
      {"empty", Route{200, "{}"}},
      {"null", Route{200, "null"}},
      {"array", Route{200, "[1, 2]"}, true, false},
      {"slow", Route{200, newer, 8.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string prefix = std::string("/") + c.name;
    server.route(prefix + "/api/version", c.route);
    PointAt point(server, "2.3.125", prefix + "///", c.trust);
    const auto start = std::chrono::steady_clock::now();
    open_app("2.3.125");
    // The window is up long before the slow server would answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    const auto seen = [&] {
      for (const auto& r : server.requests())
        if (r["path"] == prefix + "/api/version") return true;
      return c.route.status == 200 && !c.trust;  // the TLS handshake fails before any request
    };
    ASSERT_TRUE(wait_until(seen, 20000));
    if (c.result) {
      ASSERT_TRUE(wait_lookup_done());
      if (std::string(c.name) == "slow") {  // bounded by the time-out, not the server's 8 s
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
      }
    } else {
      pump(600);
      EXPECT_TRUE(app->launch_polling);
    }
    tk_app().call({"update"});
    EXPECT_EQ(banner_of(), "");
    AppWindowTest::TearDown();
    root.clear();
  }
}

}  // namespace
}  // namespace tess::gui_test
