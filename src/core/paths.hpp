// Python's posixpath behaviour (purely lexical) and the program's own folder.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace tess::core {

// os.path.splitext: (root, ext); leading dots of the last component are not an extension
// (".bashrc", "..docx" -> no ext; ".a.docx" -> (".a", ".docx"); "a." -> ("a", ".")).
std::pair<std::string, std::string> py_splitext(std::string_view path);

// os.path.normpath: lexical; "" -> "."; a leading "//" is kept, three or more become "/";
// ".." above the root is dropped, above a relative start kept; trailing "/" removed.
std::string py_normpath(std::string_view path);

// os.path.abspath: normpath(join(getcwd(), path)) for a relative path.
std::string py_abspath(std::string_view path);

// os.path.dirname / basename / split ("a/b/" -> ("a/b", ""); "//a" -> ("//", "a")).
std::string py_dirname(std::string_view path);
std::string py_basename(std::string_view path);
std::pair<std::string, std::string> py_split_path(std::string_view path);

// os.path.join: an absolute part restarts the path; "" as the last part adds a trailing "/".
std::string py_join(std::string_view a, std::string_view b);
std::string py_join(std::initializer_list<std::string_view> parts);

bool py_isabs(std::string_view path) noexcept;

// The running executable (readlink of /proc/self/exe) and its folder; never the current
// directory. OSError when the link cannot be read.
std::string program_path();
std::string program_dir();

}  // namespace tess::core
