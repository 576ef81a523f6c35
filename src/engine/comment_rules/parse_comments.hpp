// The English Word comments of a school template turned into comment rules, which the school-template target
// lays over the template's measured formatting.
#pragma once

#include <vector>

#include "engine/comment_rules/comment_rules.hpp"
#include "engine/reader/profile.hpp"

namespace tess::engine::comment_rules {

// Reads every comment whose text is not blank, of any author, in order; a comment from which nothing could
// be taken is listed in `unparsed`. A comment whose text cannot be read (a malformed number such as
// "1.2.3 pt") costs only that comment: its rules are dropped and it is listed as unparsed.
CommentRules parse_comments(const std::vector<reader::TemplateComment>& comments);

}  // namespace tess::engine::comment_rules
