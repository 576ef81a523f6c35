/*
 * Asks the back-end for the newest version and compares it with the running one. run_launch_check
 * chains check_latest_version and version_info_from and puts the record into a LaunchQueue, from
 * which another thread can take it. The endpoints and the version source are process-wide settings
 * behind one mutex; set the source before the first user_agent call, which freezes its text. The
 * last functions keep the postponed version in a small JSON file.
 */
#include "ui/net/version_check.hpp"

#include <nlohmann/json.hpp>

#include <mutex>

#include "core/files.hpp"
#include "core/number.hpp"
#include "core/paths.hpp"
#include "core/unicode.hpp"
#include "core/value_json.hpp"
#include "ui/net/http.hpp"
#include "ui/texts/user_folder.hpp"

// The deployment's back-end; a build may set another with -DTESS_API_BASE=https://...
#ifndef TESS_API_BASE
#define TESS_API_BASE "https://api.tessaline.example"
#endif

namespace tess::ui::net {

namespace {

// One lock guards both slots below; their references may be used only while it is held.
std::mutex& settings_mutex() {
  static std::mutex m;
  return m;
}
Endpoints& endpoints_slot() {
  static Endpoints e = default_endpoints();
  return e;
}
std::function<std::string()>& version_slot() {
  static std::function<std::string()> f;
  return f;
}

// UTF-8 with every byte that does not decode left out.
std::string drop_invalid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // Relies on decode_utf8_at moving pos forward on a bad byte too; otherwise the loop would not
  // end.
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t start = pos;
    if (core::decode_utf8_at(bytes, pos)) out.append(bytes.substr(start, pos - start));
  }
  return out;
}

}  // namespace

Endpoints default_endpoints() {
  Endpoints e;
  e.api_base = TESS_API_BASE;
  std::string base = e.api_base;
  while (!base.empty() && base.back() == '/') base.pop_back();
  e.feedback_endpoint = base + "/api/feedback";
  return e;
}

Endpoints endpoints() {
  std::lock_guard lock(settings_mutex());
  return endpoints_slot();
}

// Replaces the whole record: feedback_endpoint is not derived again from a new api_base.
void set_endpoints(Endpoints e) {
  std::lock_guard lock(settings_mutex());
  endpoints_slot() = std::move(e);
}

void set_version_source(std::function<std::string()> source) {
  std::lock_guard lock(settings_mutex());
  version_slot() = std::move(source);
}

std::string running_version() {
  // The program's lookup keeps its answer in one static buffer: one caller at a time.
  std::lock_guard lock(settings_mutex());
  try {
    // The source runs with settings_mutex held, so it must not call endpoints, set_endpoints or
    // running_version itself: the mutex is not recursive.
    if (version_slot()) return version_slot()();
  } catch (const std::exception&) {
  }
  return "dev";
}

const std::string& user_agent() {
  static const std::string ua = std::string(USER_AGENT_PREFIX) + running_version();
  return ua;
}

std::vector<std::int64_t> parse_version_tuple(std::optional<std::string_view> v) {
  std::vector<std::int64_t> out;
  for (const auto& piece : core::py_split(v.value_or(""), "."))
    out.push_back(core::py_parse_int(piece).value_or(0));
  return out;
}

bool version_newer(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b) {
  // std::vector compares numbers element by element, so {2, 10} is newer than {2, 9}, which a text
  // comparison would get wrong; equal tuples are not newer.
  return b < a;
}

std::vector<std::int64_t> current_version_tuple() {
  try {
    return parse_version_tuple(running_version());
  } catch (const std::exception&) {
    return {0};
  }
}

std::optional<std::string> lookup_ca_bundle() {
  const std::string dir = core::program_dir();
  // With an empty folder the joined path would be relative and resolve against the working folder.
  if (dir.empty()) return std::nullopt;
  const std::string path = core::py_join({dir, "assets", "cacert.pem"});
  if (!core::is_regular_file(path)) return std::nullopt;
  return path;
}

std::optional<core::Value> check_latest_version() {
  try {
    const Endpoints e = endpoints();
    // api_base is stored as given, trailing slashes included, so they come off here too; P_VERSION
    // brings its own slash.
    std::string base = e.api_base;
    while (!base.empty() && base.back() == '/') base.pop_back();
    HttpRequest req;
    req.url = base + std::string(P_VERSION);
    req.headers = {"User-Agent: " + user_agent()};
    req.timeout_s = e.version_timeout_s;
    if (!e.ca_file.empty()) {
      req.ca_file = e.ca_file;
    } else if (auto bundle = lookup_ca_bundle()) {
      req.ca_file = *bundle;
    }
    const HttpReply reply = http_request(req);
    if (!reply.answered || reply.status < 200 || reply.status > 299 || !reply.complete) return std::nullopt;
    core::JsonLimits limits;
    limits.max_bytes = MAX_REPLY_BYTES;
    return core::parse_json_text(drop_invalid_utf8(reply.body), limits);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<UpdateInfo> version_info_from(const std::optional<core::Value>& answer) {
  const core::Value empty = core::Dict{};
  // No answer at all, as after a failed lookup, is handled like an empty object and yields a
  // record with update_available false. A non-empty list or text gets past this line and is
  // refused by the next.
  const core::Value& obj = answer && core::py_truth(*answer) ? *answer : empty;
  if (!obj.is_dict()) return std::nullopt;
  const core::Dict& d = obj.as_dict();
  auto member = [&d](const char* key) {
    const core::Value* v = d.find(key);
    return v != nullptr ? *v : core::Value();
  };
  UpdateInfo info;
  const core::Value latest = member("latest_version");
  // Falls back to "version" when "latest_version" is absent or falsy.
  info.latest_version = core::py_truth(latest) ? latest : member("version");
  info.download_url = member("download_url");
  // A value that is not text is kept in the record but not compared.
  if (core::py_truth(info.latest_version) && info.latest_version.is_str())
    info.update_available =
        version_newer(parse_version_tuple(info.latest_version.as_str()), current_version_tuple());
  return info;
}

void LaunchQueue::put(UpdateInfo info) {
  std::lock_guard lock(mutex_);
  items_.push_back(std::move(info));
}

std::optional<UpdateInfo> LaunchQueue::take() {
  std::lock_guard lock(mutex_);
  if (items_.empty()) return std::nullopt;
  UpdateInfo info = std::move(items_.front());
  items_.pop_front();
  return info;
}

void run_launch_check(LaunchQueue& queue) {
  try {
    // The queue is used by reference and must outlive the thread that runs this.
    if (auto info = version_info_from(check_latest_version())) queue.put(std::move(*info));
  } catch (const std::exception&) {
  }
}

std::string update_skip_file() {
  return core::py_join({home_dir(), std::string(USER_FOLDER), "update_skip.json"});
}

core::Value dismissed_version() {
  try {
    const SmallFile file = read_small_file(update_skip_file());
    if (!file.ok) return {};
    const core::Value v = core::parse_json_text(file.bytes);
    if (!v.is_dict()) return {};
    const core::Value* stored = v.as_dict().find("dismissed_version");
    // An unreadable file, content that is not an object and an absent key all give the default
    // Value.
    return stored != nullptr ? *stored : core::Value();
  } catch (const std::exception&) {
    return {};
  }
}

void set_dismissed_version(const std::string& version) {
  try {
    const std::string path = update_skip_file();
    make_parent_dirs(path);
    core::write_file_atomic(
        path, core::dump_json(nlohmann::ordered_json{{"dismissed_version", version}}, -1, true));
  } catch (const std::exception&) {
  }
}

}  // namespace tess::ui::net
