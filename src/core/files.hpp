// Writing whole files so that a failure never leaves a truncated file behind.
#pragma once

#include <string>
#include <string_view>

namespace tess::core {

// Replaces (or creates) the file at `path` with `bytes` atomically: the bytes go to a temporary file
// in the same folder, are synced to disk, and the temporary file then takes the file's place. An
// existing file keeps its permissions; a read-only one or a folder is refused. Failures throw the
// OSError kind that matches errno (FileNotFoundError, PermissionError, IsADirectoryError, ...),
// naming `path`, and leave no temporary file behind.
void write_file_atomic(const std::string& path, std::string_view bytes);

}  // namespace tess::core
