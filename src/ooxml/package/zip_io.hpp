#pragma once
// Guarded reading and plain writing of ZIP archives held in memory.
//
// A package comes from outside and its declared sizes may lie: the reader caps the entry count, each entry's
// and the archive's inflated size and the compression ratio, counting the bytes it really inflates. Entry
// names stay virtual: no "..", no absolute or drive paths, no backslashes or control characters, and no two
// names that differ only in letter case.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ooxml/xml/parse.hpp"

namespace tess::ooxml {

inline constexpr std::uint64_t MIB = 1024 * 1024;

struct Limits {
  std::size_t max_entries = 10000;
  std::uint64_t max_entry_size = 64 * MIB;  // inflated size of one entry
  std::uint64_t max_total = 256 * MIB;      // inflated size of all entries together
  std::uint64_t max_ratio = 200;            // inflated : compressed, checked for entries over ratio_floor
  std::uint64_t ratio_floor = 1 * MIB;
  std::uint64_t max_file_size = 320 * MIB;  // the archive file itself
  int max_xml_depth = DEFAULT_XML_MAX_DEPTH;
};

// One archive member, inflated. `method` is the ZIP compression method (0 stored, 8 deflated).
struct ZipEntry {
  std::string name;
  std::string data;
  std::uint16_t method = 8;
  std::time_t mtime = 0;
  std::uint8_t opsys = 0;
  std::uint32_t external_attributes = 0;
  bool is_directory = false;
};

// Every entry of the archive in central-directory order. Throws PackageError ("not a zip archive",
// "entry word/document.xml inflates past its declared size", ...).
std::vector<ZipEntry> read_zip(std::string_view archive, const Limits& limits = {});

// A new archive holding the entries in order, each with its own method, time and attributes.
std::string write_zip(const std::vector<ZipEntry>& entries);

// A copy of `archive` in which each named entry is replaced (found without regard to ASCII case; its time
// kept) or, when absent, added at the end, deflated (stored instead when `deflate` is false: for a copy
// that is only read back in memory). Every other entry is copied byte for byte.
std::string rewrite_zip(std::string_view archive,
                        const std::vector<std::pair<std::string, std::string>>& changes, bool deflate = true);

// Why `name` is not acceptable as an entry name, or an empty text when it is.
std::string zip_name_problem(std::string_view name);

// The whole file, refusing files larger than max_size. Throws PackageError.
std::string read_file(const std::string& path, std::uint64_t max_size);

}  // namespace tess::ooxml
