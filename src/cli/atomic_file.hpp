#pragma once

#include <string>
#include <string_view>

namespace tess::cli {

// Replaces (or creates) the file at `path` with `bytes` atomically: the bytes go to a temporary file
// in the same folder, which then takes the file's place, so a failed write never leaves a truncated
// file behind. An existing file keeps its permissions; a read-only one or a folder is refused.
// Failures throw the OSError kind that matches errno, naming `path`.
void write_file_atomic(const std::string& path, std::string_view bytes);

}  // namespace tess::cli
