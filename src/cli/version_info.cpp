#include "cli/version_info.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "cli/program.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/paths.hpp"
#include "core/unicode.hpp"

namespace tess::cli {

namespace {

std::string& package_version_store() {
  static std::string version = "dev";
  return version;
}

// The places a VERSION file is looked for, in order; an entry that cannot be built is left out.
std::vector<std::string> candidate_paths() {
  std::vector<std::string> out;
  auto add = [&out](auto&& build) {
    try {
      std::string path = build();
      if (!path.empty()) out.push_back(std::move(path));
    } catch (const std::exception&) {  // an entry that cannot be built is skipped
    }
  };
  // The program root: the folder above the `src` folder of the program tree, which is the
  // program folder itself.
  add([] {
    const std::string dir = program_dir();
    return dir.empty() ? std::string() : core::py_normpath(core::py_join({dir, "src", "..", "VERSION"}));
  });
  add([] {
    const std::string argv0 = recorded_argv0();
    return argv0.empty() ? std::string()
                         : core::py_join(core::py_dirname(core::py_abspath(argv0)), "VERSION");
  });
  add([] {
    const std::string exe = executable_path();
    return exe.empty() ? std::string() : core::py_join(core::py_dirname(core::py_abspath(exe)), "VERSION");
  });
  add([] { return core::py_abspath("VERSION"); });
  return out;
}

// The file's text when it is a regular file holding strict UTF-8, line ends made "\n".
std::optional<std::string> read_utf8_text(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  try {
    return core::read_text_file(path);
  } catch (const core::Error&) {
    return std::nullopt;
  }
}

}  // namespace

std::string app_version() {
  try {
    if (const char* env = std::getenv("KZV_VERSION")) {
      const std::string_view value = core::py_strip(env);
      if (!value.empty()) return std::string(value);
    }
    for (const auto& path : candidate_paths()) {
      try {
        const auto text = read_utf8_text(path);
        if (!text) continue;
        std::string_view version = core::py_strip(*text);
        if (version.empty()) continue;
        while (!version.empty() && (version.front() == 'v' || version.front() == 'V'))
          version.remove_prefix(1);
        return std::string(version);
      } catch (const std::exception&) {  // an unreadable candidate passes to the next
      }
    }
  } catch (const std::exception&) {  // the version is for display only: never fail
  }
  return "dev";
}

const std::string& package_version() {
  return package_version_store();
}

void set_package_version(std::string version) {
  package_version_store() = std::move(version);
}

}  // namespace tess::cli
