/*
 * Normalises, joins and splits paths as text. py_abspath puts the working folder before a relative
 * path and lets py_normpath clean the result; only py_getcwd asks the system.
 */
#include "cli/py_paths.hpp"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/errors.hpp"

namespace tess::cli {

std::string py_normpath(const std::string& path) {
  if (path.empty()) return ".";
  std::size_t initial_slashes = 0;
  // Exactly two leading slashes are kept, while three or more become one: "//a" stays, "///a"
  // gives "/a".
  if (path[0] == '/') initial_slashes = (path.rfind("//", 0) == 0 && path.rfind("///", 0) != 0) ? 2 : 1;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string comp = path.substr(start, end - start);
    start = end + 1;
    if (comp.empty() || comp == ".") continue;
    // ".." is kept only where nothing is left to climb in a relative path: "a/../../b" gives
    // "../b", but "/../a" gives "/a".
    if (comp != ".." || (initial_slashes == 0 && parts.empty()) || (!parts.empty() && parts.back() == "..")) {
      parts.push_back(comp);
    } else if (!parts.empty()) {
      parts.pop_back();
    }
  }
  std::string out(initial_slashes, '/');
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return out.empty() ? "." : out;
}

std::string py_getcwd() {
  std::vector<char> buf(4096);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE || buf.size() > (1u << 20)) core::throw_os_error(errno);
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

std::string py_abspath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return py_normpath(path);
  const std::string cwd = py_getcwd();
  return py_normpath(path.empty() ? cwd : cwd + "/" + path);
}

std::string py_dirname(const std::string& path) {
  // Without a slash, npos + 1 wraps to 0 and the result is empty.
  std::string head = path.substr(0, path.rfind('/') + 1);
  if (!head.empty() && head.find_first_not_of('/') != std::string::npos) {
    while (!head.empty() && head.back() == '/') head.pop_back();
  }
  return head;
}

}  // namespace tess::cli
