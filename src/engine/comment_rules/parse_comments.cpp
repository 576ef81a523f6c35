// Applying categorised parts of a comment to the rules record, and the parse of a template's comments.
#include "engine/comment_rules/parse_comments.hpp"

#include <exception>
#include <string>

#include "core/absorb.hpp"
#include "core/unicode.hpp"
#include "engine/comment_rules/parsers.hpp"
#include "engine/comment_rules/patterns.hpp"

namespace tess::engine::comment_rules {

using reader::TemplateComment;

using core::Value;

namespace {

struct Row {
  const char* attr;
  const char* key;
};

// Copies every attribute of `rows` that `attrs` holds (False and 0.0 included); true when one was copied.
bool copy_rows(const RuleGroup& attrs, RuleGroup& dst, std::initializer_list<Row> rows) {
  bool hit = false;
  for (const Row& r : rows) {
    if (const Value* v = attrs.get(r.attr)) {
      dst.set(r.key, *v);
      hit = true;
    }
  }
  return hit;
}

bool apply_heading(CommentRules& out, std::string_view seg, double hint) {
  // The pattern order decides, not the position in the segment.
  std::optional<int> level;
  for (std::string_view p : {HEADING_AFTER_RE, HEADING_H_RE, HEADING_BEFORE_RE}) {
    if (std::optional<core::Match> m = rx(p).search(seg)) {
      level = num(m->group(1));
      if (level && *level != 0) break;
    }
  }
  if (!level) return false;
  const RuleGroup attrs = parse_attrs(seg, hint);
  if (attrs.empty()) return false;
  RuleGroup entry = heading_dict();
  for (const auto& [attr, value] : attrs) {
    if (attr == "first_line_indent_in") {
      // A heading's indent is held as the measured samples hold it: inches, and whether there is one.
      entry.set("indent_in", value);
      entry.set("indent", value.to_double() > 0.0);
    } else {
      entry.set(attr, value);
    }
  }
  // A later statement for a level replaces the earlier one whole.
  out.heading_formats.set(*level, std::move(entry));
  return true;
}

bool apply_title(CommentRules& out, std::string_view seg, double hint) {
  const RuleGroup attrs = parse_attrs(seg, hint);
  if (attrs.empty()) return false;
  out.title_format = attrs;
  if (const Value* a = attrs.get("alignment"))
    out.title_page.set("title_page_title_centered", a->is_str() && a->as_str() == "center");
  copy_rows(attrs, out.title_page,
            {{"bold", "title_page_title_bold"},
             {"space_before_pt", "title_page_space_before_pt"},
             {"space_after_pt", "title_page_space_after_pt"},
             {"size_pt", "title_page_title_size_pt"},
             {"font_family", "title_page_title_font"}});
  return true;
}

bool apply_abstract_body(CommentRules& out, std::string_view seg, double hint) {
  const RuleGroup attrs = parse_attrs(seg, hint);
  bool hit = copy_rows(attrs, out.abstract,
                       {{"first_line_indent_in", "abstract_first_line_indent_in"},
                        {"space_before_pt", "abstract_space_before_pt"},
                        {"space_after_pt", "abstract_space_after_pt"},
                        {"size_pt", "abstract_font_size_pt"},
                        {"alignment", "abstract_alignment"},
                        {"bold", "abstract_bold"}});
  // A body under a bold abstract heading is taken to be not bold.
  if (!attrs.contains("bold")) {
    const Value* heading_bold = out.abstract.get("abstract_heading_bold");
    if (heading_bold && *heading_bold == Value(true)) {
      out.abstract.set("abstract_bold", false);
      hit = true;
    }
  }
  return hit;
}

bool apply_keywords(CommentRules& out, std::string_view seg, double hint) {
  const RuleGroup attrs = parse_attrs(seg, hint);
  bool hit = false;
  const Value* italic = attrs.get("italic");
  if (italic && *italic == Value(true) && rx(KEYWORD_LABEL_RE).contains_match(seg)) {
    out.abstract.set("keywords_label_italic", true);
    hit = true;
  }
  if (const Value* ind = attrs.get("first_line_indent_in")) {
    out.abstract.set("keywords_indent_in", *ind);
    hit = true;
  }
  return hit;
}

}  // namespace

bool apply_part(CommentRules& out, std::string_view cat, std::string_view seg) {
  // A body size stated by an earlier part converts indents given in characters.
  double hint = 12.0;
  if (const Value* size = out.page.get("font_size_pt"); size && size->is_number() && core::py_truth(*size))
    hint = size->to_double();

  if (cat == "heading") return apply_heading(out, seg, hint);
  if (cat == "title") return apply_title(out, seg, hint);
  if (cat == "abstract_heading")
    return copy_rows(parse_attrs(seg, hint), out.abstract,
                     {{"alignment", "abstract_heading_alignment"},
                      {"bold", "abstract_heading_bold"},
                      {"italic", "abstract_heading_italic"}});
  if (cat == "abstract_body") return apply_abstract_body(out, seg, hint);
  if (cat == "keywords") return apply_keywords(out, seg, hint);
  if (cat == "body")
    return copy_rows(parse_attrs(seg, hint), out.page,
                     {{"font_family", "font_family"},
                      {"size_pt", "font_size_pt"},
                      {"line_spacing", "line_spacing"},
                      {"alignment", "body_alignment"},
                      {"first_line_indent_in", "first_line_indent_in"},
                      {"space_before_pt", "space_before_pt"},
                      {"space_after_pt", "space_after_pt"}});
  if (cat == "toc")
    return copy_rows(parse_attrs(seg, hint), out.toc,
                     {{"space_before_pt", "toc_heading_space_before_pt"},
                      {"space_after_pt", "toc_heading_space_after_pt"}});
  if (cat == "font" || cat == "line_spacing" || cat == "indent")
    return copy_rows(parse_attrs(seg, hint), out.page,
                     {{"font_family", "font_family"},
                      {"size_pt", "font_size_pt"},
                      {"line_spacing", "line_spacing"},
                      {"first_line_indent_in", "first_line_indent_in"}});
  if (cat == "margins") return parse_margins(seg, out.page);
  if (cat == "paper_size") return parse_paper(seg, out.structural);
  if (cat == "columns") return parse_columns(seg, out.structural);
  if (cat == "tables") return parse_table_rules(seg, out.table, out.structural, out.page);
  if (cat == "equations") return parse_equation_rules(seg, out.equation);
  if (cat == "references") return parse_reference(seg, out.reference);
  if (cat == "caption_table") return parse_caption(seg, out.caption, "table");
  if (cat == "caption_figure") return parse_caption(seg, out.caption, "figure");
  if (cat == "page_number") return parse_page_number(seg, out.page);
  return false;
}

namespace {

// The groups a comment's parts write into or read from, all of bounded size. Heading entries are only ever
// written, and `count` and `unparsed` are kept by the parse itself.
constexpr RuleGroup CommentRules::*BOUNDED_GROUPS[] = {&CommentRules::page,         &CommentRules::title_page,
                                                       &CommentRules::abstract,     &CommentRules::caption,
                                                       &CommentRules::table,        &CommentRules::equation,
                                                       &CommentRules::toc,          &CommentRules::structural,
                                                       &CommentRules::title_format, &CommentRules::reference};

}  // namespace

CommentRules parse_comments(const std::vector<TemplateComment>& comments) {
  CommentRules out;
  for (const TemplateComment& c : comments) {
    const std::string text(core::py_strip(c.text));
    if (text.empty()) continue;
    ++out.count;
    // Each comment is applied to a scratch record, so that one whose text cannot be read leaves no half of
    // its rules behind and costs no other comment anything. The scratch holds copies of the bounded groups
    // only and starts with no heading entries, so a template with many comments is still read in linear time.
    CommentRules trial;
    for (auto group : BOUNDED_GROUPS) trial.*group = out.*group;
    bool matched = false;
    if (!core::absorb("a comment whose text cannot be read gives no rules", [&] {
          for (const auto& part : split_parts(text)) {
            if (part.category == "unknown") continue;
            if (apply_part(trial, part.category, part.segment)) matched = true;
          }
        })) {
      matched = false;
    }
    if (matched) {
      for (auto group : BOUNDED_GROUPS) out.*group = std::move(trial.*group);
      // A level stated again keeps its place and takes the new entry whole.
      for (auto& [level, entry] : trial.heading_formats) out.heading_formats.set(level, std::move(entry));
    } else {
      // Nothing was applied, or the comment failed: what it wrote is dropped with it.
      out.unparsed.push_back({core::Value(c.id), text});
    }
  }
  // No structural rule is ever None.
  std::vector<std::string> unset;
  for (const auto& [key, value] : out.structural)
    if (value.is_none()) unset.push_back(key);
  for (const auto& key : unset) out.structural.erase(key);
  return out;
}

}  // namespace tess::engine::comment_rules
