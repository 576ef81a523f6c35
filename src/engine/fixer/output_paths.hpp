// Where a corrected copy may be written: never over its input, and by default under a name that no file
// takes yet, so that a fix does not replace the copy of an earlier run.
#pragma once

#include <string>

namespace tess::engine::fixer {

// True when the two paths name one file: equal once made absolute with every symbolic link resolved (a
// path that does not exist yet is resolved as far as it exists), or two existing names of one file (a hard
// link). False when either path is empty. Never throws.
bool same_file(const std::string& a, const std::string& b);

// `path` when nothing is there, else the first of base-2.ext, base-3.ext, ... at which nothing is (base and
// extension split at the last dot of the last component, a leading dot not counting). A dangling symbolic
// link is something: its name is taken. Creates nothing.
std::string unique_output_path(const std::string& path);

}  // namespace tess::engine::fixer
