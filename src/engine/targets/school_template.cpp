#include "engine/targets/school_template.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <utility>

#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/targets/questionnaire_schema.hpp"
#include "engine/targets/specs.hpp"

namespace tess::engine::targets {

using comment_rules::CommentRules;
using comment_rules::RuleGroup;
using reader::DocumentProfile;
using reader::HeadingFormatSample;
namespace {

using core::Value;
using Fields = core::OrderedMap<std::string, Value>;

constexpr std::string_view kMeasured = "school";
constexpr std::string_view kComment = COMMENT_ORIGIN;
constexpr std::string_view kDefault = DEFAULT_ORIGIN;
constexpr std::string_view kSpec = "spec";
// How far a measured line spacing (multiples) may lie from the chosen style's value before the user is
// told that the template's value is used instead.
constexpr double kLineSpacingTolerance = 0.05;
// The largest space between title-page author lines that still counts as none.
constexpr double kZeroSpacingMaxPt = 0.5;
// The general default gap between a table and the text around it.
constexpr double kDefaultTableGapPt = 12.0;

// The placements a measured page number can match.
struct Placement {
  std::string_view location, alignment, position;
};
constexpr Placement kPlacements[] = {
    {"header", "right", "top-right"},
    {"footer", "center", "bottom-center"},
    {"footer", "right", "bottom-right"},
};

double r(double x, int digits) {
  return core::round_half_even(x, digits);
}

bool non_empty(const std::optional<std::string>& s) {
  return s && !s->empty();
}

using core::opt_value;

core::Dict sample_to_dict(const HeadingFormatSample& s) {
  core::Dict d;
  d.set("alignment", opt_value(s.alignment));
  d.set("bold", opt_value(s.bold));
  d.set("italic", opt_value(s.italic));
  d.set("indent", opt_value(s.indent));
  d.set("indent_in", opt_value(s.indent_in));
  d.set("font_family", opt_value(s.font_family));
  d.set("size_pt", opt_value(s.size_pt));
  d.set("number_prefix", opt_value(s.number_prefix));
  d.set("uppercase", opt_value(s.uppercase));
  d.set("page_break_before", opt_value(s.page_break_before));
  d.set("space_before_pt", opt_value(s.space_before_pt));
  d.set("space_after_pt", opt_value(s.space_after_pt));
  d.set("line_spacing", opt_value(s.line_spacing));
  return d;
}

const Value* group_value(const RuleGroup& g, std::string_view key) {
  return g.get(std::string(key));
}
bool is_set(const Value* v) {
  return v && !v->is_none();
}

// The text form of a comment value, trimmed ("" for None).
std::string text_of(const Value& v) {
  if (v.is_none()) return "";
  return std::string(core::py_strip(core::py_str(v)));
}

std::string upper_ascii(std::string s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool reference_style_key(std::string_view s) {
  return s == "APA" || s == "MLA" || s == "IEEE";
}

}  // namespace

bool starts_with_reference_number(std::string_view entry) {
  static const core::Regex leading_number(LEADING_NUM_RE);
  return leading_number.match(entry).has_value();
}

std::vector<std::string> merge_comment_values(Fields& dst, const RuleGroup* src, ResolutionMap& resolution,
                                              std::string_view origin,
                                              const std::function<bool(std::string_view)>& allowed) {
  std::vector<std::string> written;
  if (!src || src->empty()) return written;
  for (const auto& [key, value] : *src) {
    if (value.is_none()) continue;
    bool admitted = allowed ? allowed(key) : TargetProfile::has_field(key);
    if (!admitted) continue;
    dst.set(key, value);
    resolution.set(key, std::string(origin));
    written.push_back(key);
  }
  return written;
}

TargetProfile target_from_template_docx(const DocumentProfile& doc,
                                        const std::optional<std::string>& reference_style,
                                        const CommentParser& parse_comments) {
  // A parser failure leaves the template as measured.
  CommentRules rules;
  if (parse_comments) {
    try {
      rules = parse_comments(doc.template_comments);
    } catch (const std::exception&) {
      rules = CommentRules{};
    }
  }
  return target_from_template_docx(doc, reference_style, rules);
}

TargetProfile target_from_template_docx(const DocumentProfile& doc,
                                        const std::optional<std::string>& reference_style,
                                        const CommentRules& rules) {
  PageMap page;
  Fields fields;  // every other target field, by name
  HeadingFormatMap heading_formats;
  ResolutionMap res;
  std::vector<std::string> notes;
  auto take = [&](std::string_view name, Value v, std::string_view origin = kMeasured) {
    fields.set(std::string(name), std::move(v));
    res.set(std::string(name), std::string(origin));
  };
  auto field = [&](std::string_view name) -> Value {
    const Value* v = fields.get(std::string(name));
    return v ? *v : Value();
  };

  // 2. Page values from the measurements.
  if (!doc.margins.empty()) {
    static constexpr std::pair<std::string_view, std::string_view> kSides[] = {{"margin_top_in", "top"},
                                                                               {"margin_bottom_in", "bottom"},
                                                                               {"margin_left_in", "left"},
                                                                               {"margin_right_in", "right"}};
    for (auto [key, side] : kSides) {
      const auto* m = doc.margins.get(std::string(side));
      if (m && *m) page.set(std::string(key), r(**m, 3));
    }
  }
  if (non_empty(doc.font_family)) page.set("font_family", *doc.font_family);
  if (doc.font_size_pt && *doc.font_size_pt != 0) page.set("font_size_pt", r(*doc.font_size_pt, 1));
  if (doc.line_spacing && *doc.line_spacing != 0) page.set("line_spacing", r(*doc.line_spacing, 2));
  if (non_empty(doc.body_alignment)) page.set("body_alignment", *doc.body_alignment);
  if (doc.first_line_indent_in) page.set("first_line_indent_in", r(*doc.first_line_indent_in, 3));
  if (doc.space_before_pt) page.set("space_before_pt", r(*doc.space_before_pt, 1));
  if (doc.space_after_pt) page.set("space_after_pt", r(*doc.space_after_pt, 1));
  if (doc.header_distance_in) page.set("header_distance_in", r(*doc.header_distance_in, 3));
  for (const auto& kv : page) res.set(kv.first, std::string(kMeasured));

  // 3. Columns and paper.
  if (doc.columns) take("columns", static_cast<std::int64_t>(*doc.columns));
  if (doc.paper_size) {
    fields.set("paper_size", *doc.paper_size);
    if (!doc.paper_size->empty()) res.set("paper_size", std::string(kMeasured));
  }
  if (!non_empty(doc.paper_size) && doc.paper_width_in && doc.paper_height_in && *doc.paper_width_in != 0 &&
      *doc.paper_height_in != 0) {
    notes.push_back("Paper size: the school template measures " + core::fmt_fixed(*doc.paper_width_in, 2) +
                    " x " + core::fmt_fixed(*doc.paper_height_in, 2) +
                    " in, which is not a standard Letter/A4/Legal/A5 size. Left unchecked — confirm the "
                    "requirement with your school.");
  }

  // 4. Page-number position.
  if (doc.page_number_present && non_empty(doc.page_number_in) && non_empty(doc.page_number_alignment)) {
    const Placement* hit = nullptr;
    for (const auto& p : kPlacements)
      if (p.location == *doc.page_number_in && p.alignment == *doc.page_number_alignment) hit = &p;
    if (hit) {
      take("page_number_position", std::string(hit->position));
    } else {
      notes.push_back(
          "Page number: the school template has a page number in the " + *doc.page_number_in + " (" +
          *doc.page_number_alignment +
          "-aligned), which does not match a standard position. Left unchecked — set it yourself if "
          "your school specifies one.");
    }
  }

  // 5. Heading formats as measured (tagged with the level count in step 18).
  for (const auto& [level, sample] : doc.heading_formats) heading_formats.set(level, sample_to_dict(sample));

  // 6. Title page.
  if (doc.title_page_detected) {
    if (doc.tp_title_alignment) take("title_page_title_centered", *doc.tp_title_alignment == "center");
    if (doc.tp_title_bold) take("title_page_title_bold", *doc.tp_title_bold);
    if (doc.tp_author_alignment) take("title_page_author_centered", *doc.tp_author_alignment == "center");
    if (doc.tp_title_space_before_pt) take("title_page_space_before_pt", r(*doc.tp_title_space_before_pt, 1));
    if (doc.tp_title_space_after_pt) take("title_page_space_after_pt", r(*doc.tp_title_space_after_pt, 1));
    if (doc.tp_next_break_before) take("title_page_new_page", *doc.tp_next_break_before);
    // Measured spacing can only confirm "no extra spacing"; a larger gap is no requirement either way.
    if (doc.tp_author_space_max_pt && *doc.tp_author_space_max_pt <= kZeroSpacingMaxPt)
      take("title_page_zero_extra_spacing", true);
  }

  // 7. Abstract and keywords (the abstract body's size, weight and alignment come only from comments).
  if (doc.abstract_first_line_indent_in)
    take("abstract_first_line_indent_in", r(*doc.abstract_first_line_indent_in, 3));
  if (doc.abstract_new_page) take("abstract_new_page", *doc.abstract_new_page);
  if (doc.abstract_space_before_pt) take("abstract_space_before_pt", r(*doc.abstract_space_before_pt, 1));
  if (doc.abstract_space_after_pt) take("abstract_space_after_pt", r(*doc.abstract_space_after_pt, 1));
  if (doc.has_abstract && doc.text_break_before) take("text_new_page", *doc.text_break_before);
  if (doc.abstract_heading_alignment) take("abstract_heading_alignment", *doc.abstract_heading_alignment);
  if (doc.abstract_heading_bold) take("abstract_heading_bold", *doc.abstract_heading_bold);
  if (doc.abstract_heading_italic) take("abstract_heading_italic", *doc.abstract_heading_italic);
  if (doc.keywords_label_italic) take("keywords_label_italic", *doc.keywords_label_italic);
  if (doc.keywords_indent_in) take("keywords_indent_in", r(*doc.keywords_indent_in, 3));

  // 8. Captions; a spacing that rounds to nothing is no requirement.
  if (doc.caption_font_size_pt) take("caption_font_size_pt", r(*doc.caption_font_size_pt, 1));
  if (doc.caption_line_spacing) take("caption_line_spacing", r(*doc.caption_line_spacing, 2));
  if (doc.caption_space_before_pt && r(*doc.caption_space_before_pt, 1) != 0)
    take("caption_space_before_pt", r(*doc.caption_space_before_pt, 1));
  if (doc.caption_space_after_pt && r(*doc.caption_space_after_pt, 1) != 0)
    take("caption_space_after_pt", r(*doc.caption_space_after_pt, 1));

  // 9. Tables: cell spacing, and the smallest gap measured around any table.
  if (doc.table_space_before_pt) take("table_space_before_pt", r(*doc.table_space_before_pt, 1));
  if (doc.table_space_after_pt) take("table_space_after_pt", r(*doc.table_space_after_pt, 1));
  std::optional<double> smallest_gap;
  for (const auto& g : doc.table_gap_samples)
    for (const auto& gap : {g.before_pt, g.after_pt})
      if (gap && (!smallest_gap || *gap < *smallest_gap)) smallest_gap = gap;
  if (smallest_gap) take("table_gap_pt", r(*smallest_gap, 1));

  // 10. Contents.
  if (doc.toc_detected) {
    if (doc.toc_heading_space_before_pt)
      take("toc_heading_space_before_pt", r(*doc.toc_heading_space_before_pt, 1));
    if (doc.toc_heading_space_after_pt)
      take("toc_heading_space_after_pt", r(*doc.toc_heading_space_after_pt, 1));
    if (doc.toc_entry_space_before_pt)
      take("toc_entry_space_before_pt", r(*doc.toc_entry_space_before_pt, 1));
    if (doc.toc_entry_space_after_pt) take("toc_entry_space_after_pt", r(*doc.toc_entry_space_after_pt, 1));
  }

  // 11. Reference style: an explicit choice wins over one named in the comments.
  const RuleGroup& ref_rules = rules.reference;
  std::optional<std::string> style;
  const bool explicit_style = reference_style && reference_style_key(*reference_style);
  if (explicit_style) {
    style = *reference_style;
  } else if (const Value* named = group_value(ref_rules, "reference_style"); is_set(named)) {
    std::string up = upper_ascii(text_of(*named));
    if (reference_style_key(up)) {
      style = up;
      res.set("reference_style", std::string(kComment));
    }
  }
  const ReferenceRule* rule = style ? &get_spec(*style).reference : nullptr;
  fields.set("reference_style", style ? Value(*style) : Value());

  // 12. Hanging indent: comment, then measurement, then the chosen style's rule.
  if (const Value* v = group_value(ref_rules, "reference_hanging_indent_in"); is_set(v)) {
    take("reference_hanging_indent_in", r(v->to_double(), 3), kComment);
  } else if (doc.reference_hanging_indent_in) {
    double hang = r(*doc.reference_hanging_indent_in, 3);
    take("reference_hanging_indent_in", hang);
    if (rule && rule->hanging_indent_in && std::fabs(hang - *rule->hanging_indent_in) > REF_HANG_CONFLICT_TOL)
      notes.push_back("Reference hanging indent: the school template measures " + core::fmt_fixed(hang, 2) +
                      " in, while " + *style + " requires " + core::fmt_fixed(*rule->hanging_indent_in, 2) +
                      " in. The template value is used.");
  } else if (rule) {
    take("reference_hanging_indent_in", rule->hanging_indent_in ? Value(*rule->hanging_indent_in) : Value(),
         kSpec);
  }

  // 13. Numbering: comment, then an explicit style, then the template's own entries, then a named style.
  std::vector<std::string_view> entries;
  for (const auto& e : doc.reference_entries) {
    std::string_view t = core::py_strip(e);
    if (!t.empty()) entries.push_back(t);
  }
  if (const Value* v = group_value(ref_rules, "reference_numbered"); is_set(v)) {
    take("reference_numbered", core::py_truth(*v), kComment);
  } else if (explicit_style) {
    take("reference_numbered", rule->numbered.value_or(false), kSpec);
  } else if (!entries.empty()) {
    std::size_t marked = 0;
    for (auto e : entries)
      if (starts_with_reference_number(e)) ++marked;
    const bool numbered = marked >= std::max<std::size_t>(1, entries.size() / 2);
    take("reference_numbered", numbered);
    if (rule && rule->numbered.value_or(false) != numbered) {
      auto word = [](bool b) { return std::string(b ? "numbered" : "not numbered"); };
      notes.push_back("Reference numbering: the school template's entries are " + word(numbered) +
                      ", while " + *style + " is " + word(rule->numbered.value_or(false)) +
                      ". The template value is used.");
    }
  } else if (rule) {
    take("reference_numbered", rule->numbered ? Value(*rule->numbered) : Value(), kSpec);
  }

  // 14. Reference typography.
  if (non_empty(doc.reference_font_family)) take("reference_font_family", *doc.reference_font_family);
  if (doc.reference_size_pt) take("reference_size_pt", r(*doc.reference_size_pt, 1));
  if (doc.reference_line_spacing) take("reference_line_spacing", r(*doc.reference_line_spacing, 2));
  if (doc.reference_space_before_pt) take("reference_space_before_pt", r(*doc.reference_space_before_pt, 1));
  if (doc.reference_space_after_pt) take("reference_space_after_pt", r(*doc.reference_space_after_pt, 1));

  // 15. A measured line spacing that departs from the chosen style.
  if (doc.reference_line_spacing && rule && rule->line_spacing) {
    double measured = r(*doc.reference_line_spacing, 2);
    if (std::fabs(measured - *rule->line_spacing) > kLineSpacingTolerance)
      notes.push_back("Reference line spacing: the school template measures " + core::fmt_g(measured) +
                      "x, while " + *style + " requires " + core::fmt_g(*rule->line_spacing) +
                      "x. The template value is used.");
  }

  // 16. Reference list layout; the heading's look counts only for a hand-made heading above real entries.
  if (doc.reference_new_page) take("reference_new_page", *doc.reference_new_page);
  if (!entries.empty() && !doc.reference_heading_is_style) {
    take("reference_heading_bold", doc.reference_heading_bold);
    take("reference_heading_centered", doc.reference_heading_centered);
  }

  // 17. An explicitly chosen style is the school's choice.
  if (style && !res.contains("reference_style")) res.set("reference_style", std::string(kMeasured));

  // 18. Heading levels.
  std::optional<std::int64_t> heading_levels;
  if (doc.heading_levels_used != 0) {
    heading_levels = doc.heading_levels_used;
  } else if (!heading_formats.empty()) {
    std::int64_t top = heading_formats.begin()->first;
    for (const auto& kv : heading_formats) top = std::max(top, kv.first);
    heading_levels = top;
  }
  if (!heading_formats.empty()) {
    res.set("heading_formats", std::string(kMeasured));
    if (heading_levels && *heading_levels != 0) res.set("heading_levels", std::string(kMeasured));
  }

  // 19. Comments win over measurements (silently: no conflicts within one source).
  std::vector<std::string> applied;
  auto add = [&applied](const std::vector<std::string>& keys) {
    applied.insert(applied.end(), keys.begin(), keys.end());
  };
  add(merge_comment_values(page, &rules.page, res, kComment, [](std::string_view k) {
    return std::find(TargetProfile::PAGE_KEYS.begin(), TargetProfile::PAGE_KEYS.end(), k) !=
           TargetProfile::PAGE_KEYS.end();
  }));
  if (const Value* pos = group_value(rules.page, "page_number_position");
      pos && !pos->is_none() && py_truth(*pos)) {
    take("page_number_position", core::py_str(*pos), kComment);
    applied.push_back("page_number_position");
  }
  for (const RuleGroup* g : {&rules.title_page, &rules.abstract, &rules.caption, &rules.table, &rules.toc})
    add(merge_comment_values(fields, g, res, kComment));
  {
    RuleGroup typography;
    for (const auto& [k, v] : rules.reference)
      if (k != "reference_style" && k != "reference_hanging_indent_in" && k != "reference_numbered")
        typography.set(k, v);
    add(merge_comment_values(fields, &typography, res, kComment));
  }
  if (!rules.heading_formats.empty()) {
    std::int64_t top_commented = rules.heading_formats.begin()->first;
    for (const auto& [level, attrs] : rules.heading_formats) {
      top_commented = std::max<std::int64_t>(top_commented, level);
      const core::Dict* measured = heading_formats.get(level);
      core::Dict copy = measured ? *measured : core::Dict{};
      bool received = false;
      for (const auto& [attr, v] : attrs) {
        if (v.is_none()) continue;
        copy.set(Value(attr), v);
        received = true;
      }
      if (received) {
        heading_formats.set(level, std::move(copy));
        applied.push_back("heading_formats");
      }
    }
    res.set("heading_formats", std::string(kComment));
    if (!heading_levels || top_commented > *heading_levels) {
      heading_levels = top_commented;
      res.set("heading_levels", std::string(kComment));
    }
  }
  if (const Value* cols = group_value(rules.structural, "columns"); is_set(cols)) {
    if (auto n = core::py_int(*cols)) {
      take("columns", *n, kComment);
      applied.push_back("columns");
    }
  }
  if (const Value* paper = group_value(rules.structural, "paper_size"); is_set(paper) && py_truth(*paper)) {
    take("paper_size", core::py_str(*paper), kComment);
    applied.push_back("paper_size");
  }

  // 20. Table rules: a majority of three-line tables, then the comment.
  if (!doc.table_line_states.empty()) {
    std::size_t three = 0;
    for (const auto& s : doc.table_line_states)
      if (s.three_line) ++three;
    if (three >= 1 && 2 * three >= doc.table_line_states.size()) take("table_lines", "three_line");
  }
  if (const Value* lines = group_value(rules.structural, "table_lines"); is_set(lines) && py_truth(*lines)) {
    take("table_lines", core::py_str(*lines), kComment);
    applied.push_back("table_lines");
  }

  // 21. Equations: nothing is measured, so only comments speak.
  if (!rules.equation.empty()) {
    auto take_comment = [&](std::string_view key, Value v) {
      take(key, std::move(v), kComment);
      applied.emplace_back(key);
    };
    if (const Value* v = group_value(rules.equation, "equation_alignment");
        v && v->is_str() && (v->as_str() == "center" || v->as_str() == "left"))
      take_comment("equation_alignment", *v);
    if (const Value* v = group_value(rules.equation, "equation_number_position");
        v && v->is_str() && (v->as_str() == "right" || v->as_str() == "none"))
      take_comment("equation_number_position", *v);
    if (const Value* v = group_value(rules.equation, "equation_font_family"); is_set(v) && py_truth(*v))
      take_comment("equation_font_family", core::py_str(*v));
    for (auto key : TargetProfile::EQUATION_KEYS)
      if (const Value* v = group_value(rules.equation, key); is_set(v)) take_comment(key, *v);
  }

  // 22. A template with tables but no usable gap gets the general default.
  if (!doc.table_line_states.empty()) {
    Value gap = field("table_gap_pt");
    if (gap.is_none() || gap.to_double() <= 0) {
      take("table_gap_pt", kDefaultTableGapPt, kDefault);
      notes.push_back(
          "Table spacing: your template does not state how much space should separate tables from the text, "
          "so the "
          "general default is applied — at least 12 pt (about one blank line) above and below each table.");
    }
  }

  // 23. Tell the user how many rules came from comments.
  if (!applied.empty())
    notes.push_back(
        std::to_string(applied.size()) +
        " formatting rule(s) came from the Word comments in your template. Where a comment and the "
        "template's own formatting disagree, the comment wins.");

  // 24. The target.
  TargetProfile t;
  t.source = "template";
  t.spec_key.reset();
  t.page = std::move(page);
  for (const auto& [name, value] : fields) t.set(name, value);
  if (heading_levels) t.heading_levels = heading_levels;
  t.heading_formats = std::move(heading_formats);
  t.resolution = std::move(res);
  t.notes = std::move(notes);
  return t;
}

}  // namespace tess::engine::targets
