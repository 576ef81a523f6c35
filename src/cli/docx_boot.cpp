#include "cli/docx_boot.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/program.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/paths.hpp"
#include "core/unicode.hpp"
#include "ooxml/wml/part_templates.hpp"

namespace tess::cli::docx_boot {

namespace {

using ooxml::PartTemplate;

// The readers that are redirected, in this order, with the names the self-check shows.
struct ReaderRow {
  PartTemplate kind;
  const char* part_class;
  const char* reader;
  const char* file;
};
constexpr std::array<ReaderRow, 5> READERS = {{
    {PartTemplate::Header, "HeaderPart", "_default_header_xml", "default-header.xml"},
    {PartTemplate::Footer, "FooterPart", "_default_footer_xml", "default-footer.xml"},
    {PartTemplate::Settings, "SettingsPart", "_default_settings_xml", "default-settings.xml"},
    {PartTemplate::Styles, "StylesPart", "_default_styles_xml", "default-styles.xml"},
    {PartTemplate::Comments, "CommentsPart", "_default_comments_xml", "default-comments.xml"},
}};

// The two files whose presence makes a folder a templates folder.
constexpr std::array<const char*, 2> MUST_HAVE = {"default-header.xml", "default-footer.xml"};

// How far below a base folder the walk looks (path separators after the base's path).
constexpr std::size_t WALK_DEPTH = 5;

bool g_applied = false;

LastRun& last() {
  static LastRun run;
  return run;
}

// The sub-folders of `dir` in the order the file system lists them, symbolic links left out; false
// when the folder cannot be listed.
bool list_subfolders(const std::string& dir, std::vector<std::string>& out) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  std::unique_ptr<DIR, int (*)(DIR*)> closer(d, ::closedir);
  errno = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool is_dir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st {};
      is_dir = ::lstat(core::py_join(dir, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (is_dir) out.push_back(name);
    errno = 0;
  }
  return errno == 0;
}

// Pre-order walk below `base`; the first folder named "templates" that looks like one.
std::string walk_for_templates(const std::string& base) {
  std::vector<std::string> pending{base};
  while (!pending.empty()) {
    const std::string root = std::move(pending.back());
    pending.pop_back();
    std::vector<std::string> subfolders;
    if (!list_subfolders(root, subfolders)) continue;
    if (core::py_basename(root) == "templates" && looks_like_templates(root)) return root;
    const std::string below = root.substr(std::min(base.size(), root.size()));
    if (static_cast<std::size_t>(std::count(below.begin(), below.end(), '/')) >= WALK_DEPTH) continue;
    for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
      pending.push_back(core::py_join(root, *it));
  }
  return {};
}

// A reader of one template file: reads it on first use and keeps the bytes for the rest of the
// process; a failed read keeps nothing, so the next call tries again.
ooxml::TemplateReader make_reader(const std::string& dir, const std::string& file) {
  auto store = std::make_shared<std::optional<std::string>>();
  const std::string path = core::py_join(dir, file);
  return [store, path]() -> std::string {
    if (!*store) *store = core::read_file_bytes(path);
    return **store;
  };
}

std::vector<std::string> patch_readers(const std::string& dir) {
  std::vector<std::string> patched;
  for (const ReaderRow& row : READERS) {
    const std::string name = std::string(row.part_class) + "." + row.reader;
    try {
      ooxml::set_part_template_reader(row.kind, make_reader(dir, row.file));
      patched.push_back(name);
    } catch (const std::exception& e) {
      last().reasons.push_back("patch " + name + " failed: " + core::repr_error(e));
    }
  }
  return patched;
}

ReadCheck verify() {
  try {
    return static_cast<std::int64_t>(ooxml::part_template_xml(PartTemplate::Header).size());
  } catch (const std::exception& e) {
    return "error: " + core::repr_error(e);
  }
}

nlohmann::ordered_json check_json(const ReadCheck& check) {
  if (const auto* n = std::get_if<std::int64_t>(&check)) return *n;
  return std::get<std::string>(check);
}

}  // namespace

std::vector<std::string> program_dirs() {
  std::vector<std::string> dirs;
  try {
    const std::string dir = program_dir();
    if (!dir.empty()) dirs.push_back(dir);
  } catch (const std::exception&) {  // a candidate that cannot be worked out is dropped
  }
  return dirs;
}

bool looks_like_templates(const std::string& dir) {
  return std::all_of(MUST_HAVE.begin(), MUST_HAVE.end(),
                     [&](const char* name) { return core::is_regular_file(core::py_join(dir, name)); });
}

std::string find_templates_dir(const std::vector<std::string>& bases) {
  for (const auto& base : bases) {
    const std::string direct = core::py_join(core::py_join(base, "docx"), "templates");
    if (looks_like_templates(direct)) return direct;
  }
  for (const auto& base : bases) {
    try {
      std::string found = walk_for_templates(base);
      if (!found.empty()) return found;
    } catch (const std::exception&) {  // a failing walk abandons this base only
    }
  }
  return {};
}

int apply(const std::optional<std::string>& base_dir) {
  if (g_applied && !base_dir) return last().count.value_or(0);
  g_applied = true;
  last() = LastRun{};
  last().count = 0;

  const std::vector<std::string> bases =
      (base_dir && !base_dir->empty()) ? std::vector<std::string>{*base_dir} : program_dirs();
  const std::string found = find_templates_dir(bases);
  if (found.empty()) {
    last().reasons.push_back("未在候选目录下找到 docx/templates（候选：" +
                             (bases.empty() ? "(无)" : core::join(bases, ", ")) + "）");
    return 0;
  }
  last().templates_dir = found;
  last().patched = patch_readers(found);
  last().count = static_cast<int>(last().patched.size());
  last().ok = verify();
  return *last().count;
}

TemplatesReport report() {
  TemplatesReport r;
  r.program_dirs = program_dirs();
  r.templates_dir = last().templates_dir;
  r.patched = last().patched;
  r.reasons = last().reasons;
  r.templates_ok = verify();
  return r;
}

const LastRun& last_run() {
  return last();
}

void reset_for_tests() {
  g_applied = false;
  last() = LastRun{};
  ooxml::reset_part_template_readers();
}

nlohmann::ordered_json TemplatesReport::to_json() const {
  nlohmann::ordered_json j;
  j["program_dirs"] = program_dirs;
  j["templates_dir"] = templates_dir;
  j["patched"] = patched;
  j["reasons"] = reasons;
  j["templates_ok"] = check_json(templates_ok);
  return j;
}

}  // namespace tess::cli::docx_boot
