#include "engine/reader/format/boilerplate_cues.hpp"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "core/absorb.hpp"
#include "core/unicode.hpp"

namespace tess::engine::reader {

namespace {

char ascii_folded(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

struct FoldedHash {
  std::size_t operator()(char c) const { return static_cast<unsigned char>(ascii_folded(c)); }
};
struct FoldedEqual {
  bool operator()(char a, char b) const { return ascii_folded(a) == ascii_folded(b); }
};

using CueSearcher = std::boyer_moore_horspool_searcher<std::string_view::const_iterator, FoldedHash, FoldedEqual>;

// One searcher per cue, made once: every paragraph of a paper is searched for all of them, and a cue skips
// ahead by up to its length wherever a character cannot be part of it. A match ignores the case of ASCII
// letters only: the text searched is either ASCII (whose lower-casing is just that) or already lowered.
const std::vector<CueSearcher>& cue_searchers() {
  static const std::vector<CueSearcher> searchers = [] {
    std::vector<CueSearcher> out;
    for (std::string_view cue : TEMPLATE_BOILERPLATE_CUES) out.emplace_back(cue.begin(), cue.end());
    return out;
  }();
  return searchers;
}

bool holds_cue(std::string_view t) {
  return std::any_of(cue_searchers().begin(), cue_searchers().end(),
                     [&](const CueSearcher& s) { return std::search(t.begin(), t.end(), s) != t.end(); });
}

}  // namespace

bool is_template_boilerplate_text(std::optional<std::string_view> text) {
  return core::absorb_or("a text that cannot be case-folded holds no cue", false, [&]() -> bool {
    const std::string_view stripped = core::py_strip(text.value_or(""));
    if (stripped.empty()) return false;
    if (core::ascii_only(stripped)) return holds_cue(stripped);
    return holds_cue(core::py_lower(stripped));
  });
}

}  // namespace tess::engine::reader
