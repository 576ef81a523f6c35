/*
 * Gathers facts about the running program into one JSON report and prints it. The recorded command
 * line and the executable path give a list of folders, which are searched to a limited depth for
 * the header template; a probe document and the recorded soft errors complete the picture. Trouble
 * in some sections is written into the report as text, so the rest can still be read.
 */
#include "cli/selfcheck.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/commands.hpp"
#include "cli/console.hpp"
#include "cli/docx_boot.hpp"
#include "cli/program.hpp"
#include "core/errors.hpp"
#include "core/paths.hpp"
#include "core/value_json.hpp"
#include "engine/fixer/soft_errors.hpp"

namespace tess::cli::selfcheck {

namespace {

constexpr std::size_t WALK_DEPTH = 5;
constexpr std::size_t MAX_FOUND = 4;

// Two levels are needed because # does not expand its argument: TESS_STR2(__GNUC__) alone would
// give the text "__GNUC__" and not the number.
#define TESS_STR2(x) #x
#define TESS_STR(x) TESS_STR2(x)
constexpr const char* BUILD_COMPILER_VERSION =
    TESS_STR(__GNUC__) "." TESS_STR(__GNUC_MINOR__) "." TESS_STR(__GNUC_PATCHLEVEL__);
#undef TESS_STR
#undef TESS_STR2

#ifdef TESS_PACKAGED_BUILD
constexpr bool FROZEN = true;
#else
constexpr bool FROZEN = false;
#endif

// os.getcwd(): a working folder that no longer exists fails the command.
std::string current_dir() {
  std::vector<char> buf(4096);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE || buf.size() > (1u << 20)) core::throw_os_error(errno);
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

// Pseudo file systems hold nothing of ours and can be endless or slow to list.
bool is_pseudo_fs(const std::string& path) {
  return path == "/proc" || path == "/sys" || path == "/dev";
}

struct Listing {
  std::vector<std::string> subfolders;  // not symbolic links, on the walk's file system
  bool has_header = false;              // a non-folder entry named default-header.xml
};

// Returns false when the folder cannot be opened or reading it breaks off; walk then ignores that
// folder, including what was already collected in `out`.
bool list(const std::string& dir, dev_t device, Listing& out) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  std::unique_ptr<DIR, int (*)(DIR*)> closer(d, ::closedir);
  // readdir returns null both at the end and on an error, and only errno tells them apart.
  errno = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    errno = 0;
    if (name == "." || name == "..") continue;
    const std::string path = core::py_join(dir, name);
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) != 0) continue;
    bool is_dir = S_ISDIR(lst.st_mode);
    // lstat describes the link itself, so stat is asked about its target. A link to a file, or one
    // that leads nowhere, stays a non-folder entry and can count as the header.
    if (S_ISLNK(lst.st_mode)) {
      struct stat st {};
      is_dir = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      // A link to a folder is listed as a folder but never entered.
    } else if (is_dir && lst.st_dev == device && !is_pseudo_fs(path)) {
      out.subfolders.push_back(name);
    }
    if (!is_dir && name == "default-header.xml") out.has_header = true;
    // A stat that failed on a dangling link leaves errno set, which would make the end of the
    // folder look like a read error.
    errno = 0;
  }
  return errno == 0;
}

// Walks depth first with its own stack. The device of `top` is passed to each listing, so the
// search does not enter other mounted file systems.
void walk(const std::string& top, std::vector<std::string>& found) {
  struct stat st {};
  if (::stat(top.c_str(), &st) != 0) return;
  std::vector<std::string> pending{top};
  while (!pending.empty()) {
    const std::string root = std::move(pending.back());
    pending.pop_back();
    Listing listing;
    if (!list(root, st.st_dev, listing)) continue;
    if (core::py_basename(root) == "templates" && listing.has_header)
      found.push_back(core::py_join(root, "default-header.xml"));
    // Depth is the number of slashes after `top`: from "/a", the folder "/a/b/c" leaves "/b/c",
    // depth 2. A folder at depth 5 is still examined, but its subfolders are not queued.
    const std::string below = root.substr(std::min(top.size(), root.size()));
    if (static_cast<std::size_t>(std::count(below.begin(), below.end(), '/')) >= WALK_DEPTH) continue;
    // Pushed in reverse because the stack pops the last one first; folders are thus visited in
    // listing order.
    for (auto it = listing.subfolders.rbegin(); it != listing.subfolders.rend(); ++it) {
      pending.push_back(core::py_join(root, *it));
    }
  }
}

nlohmann::ordered_json strings(const std::vector<std::string>& items) {
  return nlohmann::ordered_json(items);
}

}  // namespace

std::vector<std::string> program_dirs(const std::string& argv0, const std::string& executable) {
  std::vector<std::string> dirs;
  for (const std::string& value : {argv0, executable}) {
    if (value.empty()) continue;
    const std::string folder = core::py_dirname(core::py_abspath(value));
    std::string up = folder;
    // Takes the program's folder and three parents: "/opt/x/bin/prog" gives /opt/x/bin, /opt/x,
    // /opt and /. Repeats, such as climbing past the root or both inputs naming one folder, are
    // dropped.
    for (int level = 0; level < 4; ++level) {
      const std::string dir = core::py_abspath(up);
      if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
      up = core::py_join(up, "..");
    }
  }
  return dirs;
}

std::vector<std::string> find_header_templates(const std::vector<std::string>& dirs) {
  std::vector<std::string> found;
  for (const auto& dir : dirs) {
    if (found.size() >= MAX_FOUND) break;
    try {
      walk(dir, found);
    } catch (const std::exception&) {  // a failing walk ends; the next folder is still walked
    }
  }
  // The limit is tested only between folders, so a single walk can overshoot it.
  if (found.size() > MAX_FOUND) found.resize(MAX_FOUND);
  return found;
}

std::string failure_text(const std::exception& e) {
  return core::describe_error(e) + "\n";
}

// An exception from current_dir is not caught here and ends the whole report, whereas docx_boot
// and soft_errors put their failure text in place of the value.
nlohmann::ordered_json build_report() {
  nlohmann::ordered_json j;
  j["python"] = BUILD_COMPILER_VERSION;
  j["platform"] = "linux";
  j["frozen"] = FROZEN;
  j["executable"] = executable_path();
  j["argv0"] = recorded_argv0();
  j["cwd"] = current_dir();
  // Read back from the report, so the folders derive from the very values it shows.
  const auto dirs = program_dirs(j["argv0"].get<std::string>(), j["executable"].get<std::string>());
  j["program_dirs"] = strings(dirs);
  try {
    j["docx_boot"] = docx_boot::report().to_json();
  } catch (const std::exception& e) {
    j["docx_boot"] = failure_text(e);
  }
  j["header_template_found"] = strings(find_header_templates(dirs));
  const DocumentProbe probe = probe_document();
  j["blank_doc"] = probe.blank_doc;
  // The key is left out when the probe has no such result.
  if (probe.header_create) j["header_create"] = *probe.header_create;
  // Every failure the fixer contained in this process.
  try {
    j["soft_errors"] = engine::fixer::soft_errors();
  } catch (const std::exception& e) {
    j["soft_errors"] = failure_text(e);
  }
  return j;
}

}  // namespace tess::cli::selfcheck

namespace tess::cli {

// Problems described inside the report do not change the exit code; only an exception prevents the
// 0.
int cmd_selfcheck(const ParsedArgs& /*args*/) {
  // Python's json formatting: floats as repr, non-ASCII raw, invalid bytes replaced.
  const std::string text = core::dump_json(selfcheck::build_report(), 2) + "\n";
  // Console trouble never fails a command.
  write_stdout(text);
  return 0;
}

}  // namespace tess::cli
