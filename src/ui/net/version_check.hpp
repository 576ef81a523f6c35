// The launch-time version lookup without the window: the request to the maker's back-end, reading
// its answer, and parsing and comparing versions. Runs on a background thread; no Tk here.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.hpp"

namespace tess::ui::net {

inline constexpr std::string_view P_VERSION = "/api/version";
inline constexpr std::string_view USER_AGENT_PREFIX = "Mozilla/5.0 ZeruzidizUvu/";

// Where the window's requests go. The defaults are the deployment's settings; tests point them at
// a server of their own.
struct Endpoints {
  std::string api_base;           // https base address of the back-end
  std::string feedback_endpoint;  // full https address of the feedback endpoint
  // A certificate bundle trusted by both requests in place of the usual trust (tests only).
  std::string ca_file;
  int version_timeout_s = 4;
  int feedback_timeout_s = 8;
};
Endpoints endpoints();
void set_endpoints(Endpoints e);
Endpoints default_endpoints();

// The running version, read afresh at every comparison (the program's version lookup; set once
// by the window's entry). Thread-safe. Without a source it is "dev".
void set_version_source(std::function<std::string()> source);
std::string running_version();
// "Mozilla/5.0 ZeruzidizUvu/<version>", composed on first use.
const std::string& user_agent();

// What a lookup found.
struct UpdateInfo {
  bool update_available = false;
  core::Value latest_version;  // as the back-end sent it (None when absent)
  core::Value download_url;    // as the back-end sent it (None when absent)
};

// A version text as integers: split at ".", each piece read as int() reads it, a piece that does
// not read counts as 0; never empty ("" and "dev" give {0}).
std::vector<std::int64_t> parse_version_tuple(std::optional<std::string_view> v);
// Compared from the left; a tuple that continues another is the greater (2.3.125.0 > 2.3.125).
bool version_newer(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b);
std::vector<std::int64_t> current_version_tuple();

// The assets/cacert.pem that the lookup trusts in place of the system store, when the program
// folder holds one. Never the working folder.
std::optional<std::string> lookup_ca_bundle();

// One GET of <api_base>/api/version: the parsed JSON of a complete 2xx answer, or nothing.
std::optional<core::Value> check_latest_version();
// The record of an answer; nothing when the answer is neither empty nor an object.
std::optional<UpdateInfo> version_info_from(const std::optional<core::Value>& answer);

// The version the user postponed with Later (update_skip.json in the per-user folder), or None.
core::Value dismissed_version();
// Remembers it; failures are ignored.
void set_dismissed_version(const std::string& version);
std::string update_skip_file();

// Carries lookup results from the background jobs to the interface thread, which takes them
// without waiting.
class LaunchQueue {
 public:
  void put(UpdateInfo info);
  std::optional<UpdateInfo> take();

 private:
  std::mutex mutex_;
  std::deque<UpdateInfo> items_;
};

// The background job: looks up the newest version and puts the one result into `queue` (nothing
// when the answer is neither empty nor an object). Touches nothing of the window.
void run_launch_check(LaunchQueue& queue);

}  // namespace tess::ui::net
