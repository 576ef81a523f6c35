#include "engine/reader/format/boilerplate_cues.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "core/absorb.hpp"
#include "core/unicode.hpp"

namespace tess::engine::reader {

namespace {

// One cue, searched for by skipping ahead (Horspool): every paragraph of a paper is searched for all the
// cues, and a window whose last byte is not in a cue moves on by the cue's whole length. Matches ignore the
// case of ASCII letters only: the text searched is either ASCII (whose lower-casing is just that) or already
// lowered.
class CueSearcher {
 public:
  explicit CueSearcher(std::string_view cue) : cue_(cue) {
    skip_.fill(cue.size());
    for (std::size_t i = 0; i + 1 < cue.size(); ++i) {
      const char c = cue[i];
      skip_[static_cast<unsigned char>(c)] = cue.size() - 1 - i;
      if (c >= 'a' && c <= 'z') skip_[static_cast<unsigned char>(c - 'a' + 'A')] = cue.size() - 1 - i;
    }
  }

  bool found_in(std::string_view text) const {
    const std::size_t m = cue_.size();
    for (std::size_t at = 0; at + m <= text.size();) {
      const char last = text[at + m - 1];
      if (core::ascii_lower(last) == cue_[m - 1] && matches_at(text, at)) return true;
      at += skip_[static_cast<unsigned char>(last)];
    }
    return false;
  }

 private:
  bool matches_at(std::string_view text, std::size_t at) const {
    for (std::size_t i = 0; i < cue_.size(); ++i)
      if (core::ascii_lower(text[at + i]) != cue_[i]) return false;
    return true;
  }

  std::string_view cue_;
  std::array<std::size_t, 256> skip_{};
};

const std::vector<CueSearcher>& cue_searchers() {
  static const std::vector<CueSearcher> searchers(TEMPLATE_BOILERPLATE_CUES.begin(),
                                                  TEMPLATE_BOILERPLATE_CUES.end());
  return searchers;
}

bool holds_cue(std::string_view t) {
  return std::any_of(cue_searchers().begin(), cue_searchers().end(),
                     [&](const CueSearcher& s) { return s.found_in(t); });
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
