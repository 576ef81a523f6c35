#pragma once
// Lexical path operations with Python's posixpath results, for the texts the self-check reports.

#include <string>

namespace tess::cli {

// posixpath.normpath: "." and ".." resolved without touching the disk, repeated and trailing
// separators dropped (a leading "//" kept), "" -> ".".
std::string py_normpath(const std::string& path);

// posixpath.abspath: joined to the working folder when relative, then normalised. Throws the
// OSError kind when the working folder cannot be read.
std::string py_abspath(const std::string& path);

// posixpath.dirname: everything before the last separator, trailing separators dropped unless
// only separators remain.
std::string py_dirname(const std::string& path);

// os.getcwd(); throws the OSError kind on failure.
std::string py_getcwd();

}  // namespace tess::cli
