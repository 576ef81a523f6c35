// Opening a package and walking its paragraphs, against the bare cost of unzipping and parsing the same XML.
//
// For the 300-page sample thesis and for the largest readable file of the shared corpus, it times (best of
// several runs) Package::open, the Document and a walk of every paragraph of the body, table cells included
// at any depth, that resolves each paragraph's style chain to its root; and, as the yardstick, `unzip -p` of
// each XML entry the open parses piped into `xmllint --noout -`. The open is meant to stay within twice the
// yardstick. Prints a table and always exits 0 unless a file cannot be read at all.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/xml/value_error.hpp"
#include "sample_paper.hpp"
#include "support/docx_builder.hpp"
#include "support/tools.hpp"

namespace fs = std::filesystem;
using tess::ooxml::Document;
using tess::ooxml::Package;
using tess::ooxml::Paragraph;
using tess::ooxml::Table;

namespace {

constexpr int RUNS = 5;
constexpr double TARGET_RATIO = 2.0;

// The XML parts the open parses as soon as the package opens (the rest wait for their first reader).
constexpr std::string_view EAGER_CONTENT_TYPES[] = {
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
    "application/vnd.ms-word.document.macroEnabled.main+xml",
    "application/vnd.ms-word.template.macroEnabledTemplate.main+xml",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml",
    "application/vnd.openxmlformats-package.core-properties+xml",
};

struct WalkResult {
  std::size_t paragraphs = 0;
  std::size_t chain_links = 0;  // styles visited over all chains, so that the walk cannot be optimised away
};

void walk_paragraph(const Document& doc, const Paragraph& p, WalkResult& out) {
  ++out.paragraphs;
  try {
    if (auto style = doc.paragraph_style(p)) {
      doc.styles().walk_chain(*style, [&](const tess::ooxml::Style&) {
        ++out.chain_links;
        return true;
      });
    }
  } catch (const tess::ooxml::ValueError&) {
    // An unreadable w:pStyle or w:basedOn: the paragraph still counts; its chain stops there.
  }
}

void walk_table(const Document& doc, const Table& t, WalkResult& out) {
  for (const auto& row : t.rows()) {
    for (const auto& cell : row.tc_cells()) {
      for (const auto& p : cell.paragraphs()) walk_paragraph(doc, p, out);
      for (const auto& inner : cell.tables()) walk_table(doc, inner, out);
    }
  }
}

WalkResult open_and_walk(const std::string& path) {
  auto package = Package::open(path);
  Document doc(*package);
  WalkResult out;
  for (const auto& block : doc.blocks()) {
    if (const auto* p = std::get_if<Paragraph>(&block))
      walk_paragraph(doc, *p, out);
    else
      walk_table(doc, std::get<Table>(block), out);
  }
  return out;
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The archive entry of that name, compared without regard to ASCII case as the package does.
std::optional<std::string> find_entry(const std::vector<std::string>& names, const std::string& wanted) {
  const std::string key = lower(wanted);
  for (const auto& n : names)
    if (lower(n) == key) return n;
  return std::nullopt;
}

// Every XML entry the open parses: content types, each loaded relationships entry, each eager part.
std::vector<std::string> parsed_entries(const std::string& path) {
  const std::vector<std::string> names = tess::testing::zip_entry_names(tess::testing::read_file(path));
  std::vector<std::string> out;
  auto add = [&](const std::string& name) {
    if (auto e = find_entry(names, name)) out.push_back(*e);
  };
  add("[Content_Types].xml");
  add("_rels/.rels");
  auto package = Package::open(path);
  for (const auto* part : package->parts()) {
    const std::string name = part->partname().substr(1);
    const auto slash = name.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    add(dir + "_rels/" + name.substr(slash + 1) + ".rels");
    const auto& ct = part->content_type();
    if (std::find(std::begin(EAGER_CONTENT_TYPES), std::end(EAGER_CONTENT_TYPES), ct) !=
        std::end(EAGER_CONTENT_TYPES))
      out.push_back(name);
  }
  return out;
}

// unzip reads its member arguments as wildcard patterns.
std::string unzip_literal(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '[' || c == ']' || c == '*' || c == '?' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// One shell run: each entry unzipped into its own xmllint.
std::string raw_parse_command(const std::string& path, const std::vector<std::string>& entries) {
  using tess::testing::shell_quote;
  std::string script;
  for (const auto& e : entries) {
    script += "unzip -p " + shell_quote(path) + " " + shell_quote(unzip_literal(e)) +
              " | xmllint --noout - || exit 1\n";
  }
  return "sh -c " + shell_quote(script) + " 2>&1";
}

template <class F>
double best_ms(F&& run) {
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i < RUNS; ++i) {
    auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(
        best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// The largest file of the corpus that opens as a document.
std::optional<fs::path> largest_corpus_file() {
#ifdef TESS_CORPUS_DIR
  const fs::path root = TESS_CORPUS_DIR;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return std::nullopt;
  std::vector<std::pair<std::uintmax_t, fs::path>> files;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".docx")
      files.emplace_back(it->file_size(ec), it->path());
  }
  std::sort(files.begin(), files.end(), std::greater<>());
  for (const auto& [size, path] : files) {
    try {
      open_and_walk(path.string());
      return path;
    } catch (const std::exception&) {
      // not a readable document: try the next one
    }
  }
#endif
  return std::nullopt;
}

bool measure(const std::string& label, const std::string& path) {
  std::vector<std::string> entries;
  WalkResult walk;
  try {
    entries = parsed_entries(path);
    walk = open_and_walk(path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), e.what());
    return false;
  }
  const std::string command = raw_parse_command(path, entries);
  if (auto r = tess::testing::run_command(command); r.status != 0) {
    std::fprintf(stderr, "%s: the raw parse failed: %s\n", path.c_str(), r.output.c_str());
    return false;
  }
  const double ours = best_ms([&] { open_and_walk(path); });
  const double raw = best_ms([&] { tess::testing::run_command(command); });
  const double ratio = ours / raw;
  std::printf("%-40s %8zu %6zu %10.2f %10.2f %7.2f  %s\n", label.c_str(), walk.paragraphs, entries.size(),
              ours, raw, ratio, ratio <= TARGET_RATIO ? "OK" : "SLOW");
  std::fflush(stdout);
  return true;
}

}  // namespace

int main() {
  tess::testing::TempDir dir;
  tess::bench::SampleOptions options;
  options.pages = 300;
  const std::string sample = dir.file("thesis-300.docx");
  tess::testing::write_file(sample, tess::bench::make_sample(options));

  std::printf(
      "open + walk of every paragraph with its style chain, best of %d runs, against unzip -p | "
      "xmllint --noout of the same parts (target: within %.0fx)\n",
      RUNS, TARGET_RATIO);
  std::printf("%-40s %8s %6s %10s %10s %7s  %s\n", "file", "paras", "parts", "ours ms", "raw ms", "ratio",
              "");
  bool ok = measure("sample thesis (300 pages)", sample);
  if (auto corpus = largest_corpus_file()) {
    ok = measure(corpus->filename().string(), corpus->string()) && ok;
  } else {
    std::printf("(no shared corpus: its line is skipped)\n");
  }
  return ok ? 0 : 1;
}
