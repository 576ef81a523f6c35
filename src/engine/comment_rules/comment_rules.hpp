// What the English Word comments of a school template state, group by group, under the target profile's
// field names. A key is present only when some comment stated it; heading entries are the one place
// where unstated attributes are present, as None.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ordered_map.hpp"
#include "core/value.hpp"

namespace tess::engine::comment_rules {

// One group: key text -> a float, int, text or bool (None only inside heading entries).
using RuleGroup = core::OrderedMap<std::string, core::Value>;

// One comment from which nothing could be taken.
struct UnparsedComment {
  core::Value id;  // the comment's id as read, None when it has none
  std::string text;
};

struct CommentRules {
  RuleGroup page;
  RuleGroup title_page;
  RuleGroup abstract;
  RuleGroup caption;
  RuleGroup table;
  RuleGroup equation;
  RuleGroup toc;
  RuleGroup structural;
  // Heading level -> the attributes of HeadingFormatSample (alignment, bold, italic, indent, indent_in,
  // font_family, size_pt, number_prefix, uppercase, page_break_before, space_before_pt, space_after_pt,
  // line_spacing).
  core::OrderedMap<int, RuleGroup> heading_formats;
  RuleGroup title_format;
  RuleGroup reference;
  std::int64_t count = 0;  // comments whose text is not blank
  std::vector<UnparsedComment> unparsed;

  // The group of that name ("page", "title_page", ...), or nullptr for a name that is no group
  // (heading_formats is not a RuleGroup and is read directly).
  const RuleGroup* group(std::string_view name) const {
    if (name == "page") return &page;
    if (name == "title_page") return &title_page;
    if (name == "abstract") return &abstract;
    if (name == "caption") return &caption;
    if (name == "table") return &table;
    if (name == "equation") return &equation;
    if (name == "toc") return &toc;
    if (name == "structural") return &structural;
    if (name == "title_format") return &title_format;
    if (name == "reference") return &reference;
    return nullptr;
  }
};

}  // namespace tess::engine::comment_rules
