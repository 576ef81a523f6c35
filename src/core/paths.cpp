/*
 * Handles paths as plain strings, cutting at slashes and dots without asking whether anything
 * exists on disk. The system is asked for just two things: the working directory, when a relative
 * path is made absolute, and the link that names the running executable; a failure of either goes
 * to throw_os_error. An absolute path is made by joining and then normalising, and the program's
 * folder is the head of its own path.
 */
#include "core/paths.hpp"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/errors.hpp"

namespace tess::core {

std::pair<std::string, std::string> py_splitext(std::string_view p) {
  std::size_t sep = p.rfind('/');
  std::size_t dot = p.rfind('.');
  std::size_t name_start = sep == std::string_view::npos ? 0 : sep + 1;
  // A dot before the last slash belongs to a folder: in "a.d/b" the dot is at 1 and the name
  // starts at 4, so there is no extension.
  if (dot != std::string_view::npos && dot >= name_start) {
    // Dots that start the file name belong to the name.
    for (std::size_t i = name_start; i < dot; ++i)
      if (p[i] != '.') return {std::string(p.substr(0, dot)), std::string(p.substr(dot))};
  }
  return {std::string(p), ""};
}

std::string py_normpath(std::string_view p) {
  if (p.empty()) return ".";
  std::size_t initial = 0;
  if (p[0] == '/') initial = (p.substr(0, 2) == "//" && p.substr(0, 3) != "///") ? 2 : 1;
  std::vector<std::string_view> comps;
  std::size_t i = 0;
  while (i <= p.size()) {
    std::size_t next = p.find('/', i);
    if (next == std::string_view::npos) next = p.size();
    std::string_view comp = p.substr(i, next - i);
    i = next + 1;
    if (comp.empty() || comp == ".") continue;
    // ".." is kept where nothing can cancel it: both in "../../a" stay. After a real name it pops
    // that name, and right under the root it is dropped.
    if (comp != ".." || (initial == 0 && comps.empty()) || (!comps.empty() && comps.back() == ".."))
      comps.push_back(comp);
    else if (!comps.empty())
      comps.pop_back();
  }
  std::string out(initial, '/');
  for (std::size_t k = 0; k < comps.size(); ++k) {
    if (k) out.push_back('/');
    out.append(comps[k]);
  }
  return out.empty() ? "." : out;
}

bool py_isabs(std::string_view path) noexcept {
  return !path.empty() && path[0] == '/';
}

std::string py_abspath(std::string_view path) {
  if (py_isabs(path)) return py_normpath(path);
  std::error_code ec;
  // The error_code form reports a failure, such as a removed working directory, through ec instead
  // of throwing filesystem_error.
  std::string cwd = std::filesystem::current_path(ec).string();
  if (ec) throw_os_error(ec.value(), "");
  return py_normpath(py_join(cwd, path));
}

std::pair<std::string, std::string> py_split_path(std::string_view p) {
  // i becomes one past the last slash, so the head still ends in it until the trimming below.
  std::size_t i = p.rfind('/');
  i = i == std::string_view::npos ? 0 : i + 1;
  std::string head(p.substr(0, i));
  std::string tail(p.substr(i));
  // Trailing slashes go, unless the head is nothing but slashes.
  if (!head.empty() && head.find_first_not_of('/') != std::string::npos)
    head.erase(head.find_last_not_of('/') + 1);
  return {std::move(head), std::move(tail)};
}

std::string py_dirname(std::string_view path) {
  return py_split_path(path).first;
}

std::string py_basename(std::string_view path) {
  std::size_t i = path.rfind('/');
  return std::string(i == std::string_view::npos ? path : path.substr(i + 1));
}

std::string py_join(std::string_view a, std::string_view b) {
  std::string out(a);
  if (py_isabs(b))
    out = std::string(b);
  else if (out.empty() || out.back() == '/')
    out.append(b);
  else
    out.append("/").append(b);
  return out;
}

std::string py_join(std::initializer_list<std::string_view> parts) {
  std::string out;
  bool first = true;
  for (std::string_view part : parts) {
    out = first ? std::string(part) : py_join(out, part);
    first = false;
  }
  return out;
}

std::string program_path() {
  std::string buf(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n < 0) throw_os_error(errno, "/proc/self/exe");
  // readlink writes no terminating zero; the count it returns is what marks the end.
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}

std::string program_dir() {
  return py_dirname(program_path());
}

}  // namespace tess::core
