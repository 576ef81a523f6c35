// A school's template document as a formatting target: first what is measured in it, then what its
// English Word comments state (a comment wins over a measurement). Built without a baseline; built-in
// values enter only through the reference rule of a chosen reference style.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ordered_map.hpp"
#include "core/value.hpp"
#include "engine/comment_rules/comment_rules.hpp"
#include "engine/reader/profile.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::targets {

// Turns a template's comments into rules. An empty function stands for a template read without its
// comments (the same as a parser that fails: no comment rules, no note).
using CommentParser = std::function<comment_rules::CommentRules(const std::vector<reader::TemplateComment>&)>;

// The target of a measured template and the rules its comments state. `reference_style` chooses a style
// explicitly only when it is exactly "APA", "MLA" or "IEEE"; anything else lets the comments name one.
TargetProfile target_from_template_docx(const reader::DocumentProfile& doc_profile,
                                        const std::optional<std::string>& reference_style,
                                        const comment_rules::CommentRules& rules);

// The same, with the rules obtained from the profile's template_comments by `parse_comments`; a failure of
// the parser is contained (the template is then used as measured). Any other failure reaches the caller.
TargetProfile target_from_template_docx(const reader::DocumentProfile& doc_profile,
                                        const std::optional<std::string>& reference_style,
                                        const CommentParser& parse_comments);

// Lays one group of comment rules over `dst`: every key of `src` whose value is set and that `allowed`
// admits (every TargetProfile field when `allowed` is empty) is written unchanged and tagged `origin`.
// Returns the keys written, in order.
std::vector<std::string> merge_comment_values(core::OrderedMap<std::string, core::Value>& dst,
                                              const comment_rules::RuleGroup* src, ResolutionMap& resolution,
                                              std::string_view origin,
                                              const std::function<bool(std::string_view)>& allowed = {});

// True when a reference entry, already trimmed, begins with a number marker: "[n]", "(n)", "n." or "n)"
// (blanks allowed inside the brackets and before the full stop or parenthesis) followed by white space.
bool starts_with_reference_number(std::string_view entry);

}  // namespace tess::engine::targets
