// The steps of reading a school template's English comments: value finders, the cutting of a comment into
// categorised parts, the per-category parsers and the applier. parse_comments.hpp is the entry; these are
// exposed for the tests and for nothing else.
//
// Numbers captured by the patterns are read like Python's float(): "5." is 5 and ".5" is 0.5. Where a
// capture that does not convert ("1.2.3") is an error rather than "not stated", the function says so; the
// error is a core::ValueError.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/regex.hpp"
#include "engine/comment_rules/comment_rules.hpp"

namespace tess::engine::comment_rules {

// --- Value finders
// --------------------------------------------------------------------------------------------

// A level or line count: digits as a number, the words one..six and first..sixth; nullopt otherwise.
std::optional<int> num(std::optional<std::string_view> token);
// A heading entry with the 13 keys of a measured heading sample, all None.
RuleGroup heading_dict();
// A length in inches, rounded to 3 decimals, for the units in/inch/inches, " and ”, cm and mm.
std::optional<double> to_inches(double value, std::optional<std::string_view> unit);
std::optional<std::string> find_font(std::string_view text);
std::optional<double> find_size(std::string_view text);
std::optional<std::string> find_alignment(std::string_view text);
std::optional<double> find_line_spacing(std::string_view text);
// The negative pattern wins over the positive one.
std::optional<bool> find_bool(std::string_view text, const core::Regex& pos_re, const core::Regex& neg_re);
std::optional<double> find_space_pt(std::string_view text, const core::Regex& rx);
// Throws core::ValueError when the measured form's number does not convert.
std::optional<double> find_first_line_indent_in(std::string_view text, double font_size_pt);
// font_family, size_pt, bold, italic, alignment, line_spacing, space_before_pt, space_after_pt,
// first_line_indent_in, uppercase: each only when stated. May throw as find_first_line_indent_in.
RuleGroup parse_attrs(std::string_view text, double font_size_hint = 12.0);

// --- Cutting a comment into parts
// --------------------------------------------------------------------------------

struct CommentPart {
  std::string category;  // a marker category, or "unknown"
  std::string segment;
  bool operator==(const CommentPart&) const = default;
};
std::vector<CommentPart> split_parts(std::string_view text);
std::string category_of(std::string_view text);

// --- Category parsers: each writes what it recognises and answers whether it wrote anything
// ----------------------

// The conversions of a captured margin or paper dimension throw core::ValueError when they fail.
bool parse_margins(std::string_view text, RuleGroup& page);
bool parse_columns(std::string_view text, RuleGroup& structural);
bool parse_paper(std::string_view text, RuleGroup& structural);
bool parse_page_number(std::string_view text, RuleGroup& page);
// The gap in points throws when its capture does not convert.
bool parse_table_rules(std::string_view text, RuleGroup& table, RuleGroup& structural, const RuleGroup& page);
std::string scrub_space_phrases(std::string_view text);
bool parse_equation_rules(std::string_view text, RuleGroup& equation);
// The hanging indent throws when its capture does not convert.
bool parse_reference(std::string_view text, RuleGroup& reference);
bool parse_caption(std::string_view text, RuleGroup& caption, std::string_view which);

// Writes one categorised part into `out`; true when it wrote at least one value.
bool apply_part(CommentRules& out, std::string_view cat, std::string_view seg);

// --- Shared helpers
// ----------------------------------------------------------------------------------------------

// A captured number as Python's float() reads it; nullopt when it does not convert.
std::optional<double> read_number(std::optional<std::string_view> capture);
// The same, but a capture that does not convert is an error (core::ValueError).
double read_number_strict(std::optional<std::string_view> capture);

}  // namespace tess::engine::comment_rules
