// Reading and writing whole files: reads bounded, writes atomic so that a failure never leaves a
// truncated file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tess::core {

// True when `path` names a regular file (following symbolic links).
bool is_regular_file(const std::string& path);

// The file's bytes, or only its first max_bytes + 1 when it is longer, so the caller can tell and
// refuse it without reading a huge file whole. A folder throws IsADirectoryError; other failures
// throw the OSError kind that matches errno, naming `path`.
std::string read_file_bytes(const std::string& path, std::size_t max_bytes = SIZE_MAX);

// A text file read as strict UTF-8 (UnicodeDecodeError naming the first bad byte) with its line ends
// made "\n", as a text-mode read gives it. OSError kinds as above.
std::string read_text_file(const std::string& path);

// Replaces (or creates) the file at `path` with `bytes` atomically: the bytes go to a temporary file
// in the same folder, are synced to disk, and the temporary file then takes the file's place. An
// existing file keeps its permissions; a read-only one or a folder is refused. Failures throw the
// OSError kind that matches errno (FileNotFoundError, PermissionError, IsADirectoryError, ...),
// naming `path`, and leave no temporary file behind.
void write_file_atomic(const std::string& path, std::string_view bytes);

// As write_file_atomic, but the file is only created: when anything (a file, a folder, a link, dangling
// or not) is at `path` by the time the bytes are in place, nothing is replaced and OSError (EEXIST) is
// thrown, the temporary file removed.
void create_file_atomic(const std::string& path, std::string_view bytes);

}  // namespace tess::core
