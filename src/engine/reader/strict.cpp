#include "engine/reader/strict.hpp"

#include <algorithm>
#include <exception>

#include "ooxml/package/zip_io.hpp"

namespace tess::engine::reader {

namespace {

std::string full(std::string_view base, std::string_view path) {
  std::string s(base);
  s += '/';
  s += path;
  return s;
}

// Relationship parts and XML parts carry namespaces; media and other members are copied untouched.
bool is_markup_member(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  auto ends_with = [&](std::string_view suffix) {
    return lower.size() >= suffix.size() &&
           lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  return ends_with(".xml") || ends_with(".rels");
}

void replace_all(std::string& data, const std::string& from, const std::string& to) {
  if (from.empty() || from == to) return;
  std::string::size_type pos = data.find(from);
  if (pos == std::string::npos) return;
  std::string out;
  out.reserve(data.size());
  std::string::size_type last = 0;
  for (; pos != std::string::npos; pos = data.find(from, last)) {
    out.append(data, last, pos - last);
    out += to;
    last = pos + from.size();
  }
  out.append(data, last, std::string::npos);
  data = std::move(out);
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& strict_ns_sorted() {
  static const std::vector<std::pair<std::string, std::string>> sorted = [] {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& row : STRICT_TO_TRANSITIONAL)
      pairs.emplace_back(full(STRICT_BASE, row.strict_path), full(TRANSITIONAL_BASE, row.transitional_path));
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    return pairs;
  }();
  return sorted;
}

std::string rewrite_strict_ns(std::string data) {
  for (const auto& [strict, transitional] : strict_ns_sorted()) replace_all(data, strict, transitional);
  return data;
}

std::optional<std::string> normalize_strict_ooxml(const std::string& path) {
  try {
    const ooxml::Limits limits;
    std::vector<ooxml::ZipEntry> entries =
        ooxml::read_zip(ooxml::read_file(path, limits.max_file_size), limits);

    // The Strict base without its scheme; compressed bytes never show it, so the inflated members are read.
    static const std::string marker(STRICT_BASE.substr(STRICT_BASE.find("://") + 3));
    const bool strict = std::any_of(entries.begin(), entries.end(), [](const ooxml::ZipEntry& e) {
      return is_markup_member(e.name) && e.data.find(marker) != std::string::npos;
    });
    if (!strict) return std::nullopt;

    for (auto& e : entries)
      if (is_markup_member(e.name)) e.data = rewrite_strict_ns(std::move(e.data));
    return ooxml::write_zip(entries);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace tess::engine::reader
