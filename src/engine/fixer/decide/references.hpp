// The list marks of reference entries: which entries a fix would strip, convert to bracket form or number.
// The reference step's numbering and the change preview decide through the same tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tess::core {
class Regex;
}

namespace tess::engine::fixer {

// Any leading list mark ([n], (n), n., n)) with the white space around it: what stripping removes.
const core::Regex& NUM_MARKER_ANY_RE();
// A plain mark ((n), n., n)) with the white space around it; the digits in group 1 or group 2.
const core::Regex& NUM_MARKER_PLAIN_RE();
// A leading bracket mark; the digits in group 1.
const core::Regex& BRACKET_MARK_RE();

// An entry whose text is white space only is never touched.
bool entry_is_blank(std::string_view text);
// `list_mark` says whether the entry's leading number is list numbering (checker::list_number_marks over the
// whole list); a leading number that is text is never touched and counts as no mark.
// A numbered target: the entry's plain mark becomes a bracket mark (bracket-marked entries are left alone).
bool entry_mark_to_normalize(std::string_view text, bool list_mark = true);
// An unnumbered target: the entry loses its leading mark.
bool entry_mark_to_strip(std::string_view text, bool list_mark = true);
// A numbered target: the entry gets a new bracket number. An entry that already starts with a mark followed
// by white space, or with a bracket mark, keeps it; one whose plain mark is converted needs no new number.
bool entry_needs_number(std::string_view text, bool list_mark = true);

// How many entries each numbering edit would touch.
struct ReferenceMarkCounts {
  int strip = 0;      // unnumbered target
  int normalize = 0;  // numbered target
  int add = 0;        // numbered target
};
// `numbered`: the target's reference_numbered. True converts plain marks and numbers the rest, false strips
// every mark, unset leaves the marks alone. `drawn`: per entry, Word's list numbering draws its number (no
// typed number is added to it); `cited_by_number`: the text cites the entries by number (no mark is
// stripped).
ReferenceMarkCounts reference_mark_counts(const std::vector<std::string>& entries,
                                          std::optional<bool> numbered, const std::vector<bool>& drawn = {},
                                          bool cited_by_number = false);

}  // namespace tess::engine::fixer
