// The number marks of reference entries: turning plain list marks ("1.", "1)", "(1)") into bracket marks,
// numbering the entries that carry none, and removing every mark for an unnumbered list. These edits touch
// the leading mark and the white space around it, never the words after it; each entry keeps its run
// formatting.
//
// Which entries count as numbered and which numbers are taken: the number of every leading list mark is
// taken, bracket or plain, and any such mark counts as a number, with or without white space after it. So an
// entry whose plain mark could not be converted (it sits beside a tab or in a link) keeps its number to
// itself, and "[3]Author" never receives a second mark in front of the first. A leading number that does not
// continue the list's count 1, 2, 3 … (checker::list_number_marks) is text: it is never removed or
// converted and takes no number.
//
// The mark patterns and the per-entry decisions (which entries are stripped, normalised or numbered) are
// those of engine/fixer/decide/references.hpp, through which the change preview predicts these edits.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ooxml/wml/paragraph.hpp"

namespace tess::engine::fixer {

// The number of the text's leading mark, whatever its digits' script ("[007]" gives 7); unset without a
// mark or when the number does not fit 63 bits (such a number can never clash with one given out here).
std::optional<std::int64_t> leading_mark_number(std::string_view text);

// The numbers already taken by the entries' leading marks.
std::set<std::int64_t> existing_numbers(const std::vector<ooxml::Paragraph>& entries);

// Removes the leading mark and the white space around it from every entry whose mark lies in plain runs.
// Returns the number of entries changed.
int strip_reference_numbering(std::vector<ooxml::Paragraph>& entries);

// Replaces each plain mark by "[n] " with the entry's own digits as written (script and leading zeros kept),
// in a run of its own formatted like the entry's first text run. Entries starting with a bracket mark are
// left alone, and so is an entry whose old mark cannot be removed in full. Returns the number changed.
int normalize_number_markers(std::vector<ooxml::Paragraph>& entries);

// Gives every non-blank entry without a mark the lowest number that no entry uses yet, in document order,
// as "[n] " in a run of its own. Returns the number of entries that received a mark.
int apply_reference_numbering(std::vector<ooxml::Paragraph>& entries);

}  // namespace tess::engine::fixer
