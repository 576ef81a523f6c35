// A synthetic student paper or thesis, written the way Word writes one, for demonstrations and benchmarks.
// The same options always give the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace tess::bench {

enum class CitationStyle { Apa, Mla, Ieee };

struct SampleOptions {
  int pages = 12;  // rough length when printed; 300 gives the benchmark thesis
  CitationStyle style = CitationStyle::Apa;
  // Body sections after the front matter: 1 keeps one body section; more split the chapters among that
  // many sections, each with a header and footer of its own and a different first page.
  int sections = 1;
  std::uint64_t seed = 1;
};

// What was generated, for callers that want to check or report it.
struct SampleStats {
  int chapters = 0;
  int headings = 0;
  int body_paragraphs = 0;
  int tables = 0;
  int equations = 0;
  int figures = 0;
  int footnotes = 0;
  int references = 0;
  int sections = 0;  // sections of the whole document, front matter included
};

// The .docx package as bytes.
std::string make_sample(const SampleOptions& options, SampleStats* stats = nullptr);

}  // namespace tess::bench
