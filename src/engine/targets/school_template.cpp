/*
 * Builds a formatting target from a school's measured template document and the rules its comments
 * state. One working record, created per call, passes through a fixed series of steps:
 * measurements are written first, the reference steps weigh comment, measurement and built-in
 * style rule against each other, and the remaining comment rules are then laid over what is there.
 * Values are tagged with their origin in a parallel map, and unrecognised measurements or
 * departures from the chosen style become notes for the user. Later steps read what earlier ones
 * stored, so their order matters.
 */
#include "engine/targets/school_template.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <utility>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/units.hpp"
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

// Origin tags kept beside the values in the resolution map. COMMENT_ORIGIN is the third one used
// here, for what a template comment stated.
constexpr std::string_view TEMPLATE_ORIGIN = "school";
// Marks a value that was taken from the chosen reference style's rule and not from the template.
constexpr std::string_view SPEC_ORIGIN = "spec";
// How far a measured line spacing (multiples) may lie from the chosen style's value before the user is
// told that the template's value is used instead.
constexpr double LINE_SPACING_TOLERANCE = 0.05;
// The largest space between title-page author lines that still counts as none.
constexpr double ZERO_SPACING_MAX_PT = 0.5;

// The placements a measured page number can match.
struct Placement {
  std::string_view location, alignment, position;
};
// Pairs that are not listed, such as a header number aligned left, have no position name; they
// lead to a note and leave the field unset.
constexpr Placement PLACEMENTS[] = {
    {"header", "right", "top-right"},
    {"footer", "center", "bottom-center"},
    {"footer", "right", "bottom-right"},
};

// The number of digits follows the unit: 3 for inches, 2 for line-spacing multiples, 1 for points.
// A margin measured as 0.9996 in thus becomes 1.0, so small conversion residues do not turn into
// odd requirements.
double rounded(double x, int digits) {
  return core::round_half_even(x, digits);
}

// An absent string and an empty one both count as not measured.
bool non_empty(const std::optional<std::string>& s) {
  return s && !s->empty();
}

using core::opt_value;

// Sets the same keys for every sample, whether or not the attribute was measured; opt_value
// decides how a missing one is represented. Comment attributes are later written into a copy of
// this dictionary by name, so a renamed key here would stop a comment from replacing its
// measurement.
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
// A key that is absent and a key that holds None both mean that the comments say nothing. Callers
// may dereference the pointer once this returns true.
bool is_set(const Value* v) {
  return v && !v->is_none();
}

// The text form of a comment value, trimmed ("" for None).
std::string text_of(const Value& v) {
  if (v.is_none()) return "";
  // The result is copied into a string of its own because the text made by py_str is a temporary
  // that ends with this statement.
  return std::string(core::py_strip(core::py_str(v)));
}

// The match is exact and case-sensitive, so text from a comment has to be put in upper case before
// it is tested.
bool reference_style_key(std::string_view s) {
  return s == "APA" || s == "MLA" || s == "IEEE";
}

// A target being built from a measured template and its comment rules: what the steps have taken so far,
// where each value came from, and the notes for the user.
struct TemplateTarget {
  // Both references are borrowed: the profile and the rules must outlive this record, which holds
  // while it stays a local of the function that received them.
  const DocumentProfile& doc;
  const CommentRules& rules;
  PageMap page{};
  Fields fields{};  // every other target field, by name
  HeadingFormatMap heading_formats{};
  // Stays unset until a level count is known; comments can then raise it but not lower it.
  std::optional<std::int64_t> heading_levels{};
  ResolutionMap res{};
  std::vector<std::string> notes{};
  std::vector<std::string> applied{};  // the keys comments wrote, in order
  // The reference style in force, whether it was chosen explicitly, its rule, and the template's entries.
  std::optional<std::string> style{};
  bool explicit_style = false;
  // Null exactly when no style is in force, once choose_reference_style has run. Later steps
  // therefore test only this pointer before they use the style's name in a note.
  const ReferenceRule* rule = nullptr;
  // Trimmed, non-empty views into the profile's own strings, not copies.
  std::vector<std::string_view> entries{};

  // Writes value and origin together so that the two maps stay in step. Taking the same name again
  // replaces both, which is how a later step overrides an earlier one.
  void take(std::string_view name, Value v, std::string_view origin = TEMPLATE_ORIGIN) {
    fields.set(std::string(name), std::move(v));
    res.set(std::string(name), std::string(origin));
  }
  Value field(std::string_view name) const {
    const Value* v = fields.get(std::string(name));
    return v ? *v : Value();
  }
  // Besides tagging the value, this lists its key for the count in the closing note. A plain take
  // with COMMENT_ORIGIN, as the reference steps use it, only tags.
  void take_comment(std::string_view name, Value v) {
    take(name, std::move(v), COMMENT_ORIGIN);
    applied.emplace_back(name);
  }
  void add_applied(const std::vector<std::string>& keys) {
    applied.insert(applied.end(), keys.begin(), keys.end());
  }

  // Call it once, as the last act on the record: page values, heading formats, origins and notes
  // are moved out and are not available afterwards. The other fields are written one by one by
  // name, in the order the steps first set them.
  TargetProfile target() {
    TargetProfile t;
    t.source = "template";
    // The target is built from a template, so it carries no key of a built-in specification.
    t.spec_key.reset();
    t.page = std::move(page);
    for (const auto& [name, value] : fields) t.set(name, value);
    if (heading_levels) t.heading_levels = heading_levels;
    t.heading_formats = std::move(heading_formats);
    t.resolution = std::move(res);
    t.notes = std::move(notes);
    return t;
  }
};

// A template whose body text sets a Latin face beside a different East Asian one asks for both, written
// as a school's rules state them ("宋体, Times New Roman"): one name alone would set every slot.
std::string body_font_value(const DocumentProfile& doc) {
  // Dereferenced without a test: the caller must have made sure that the Latin font name is
  // present and not empty. The pair is formed only if this name is not itself East Asian and the
  // other one is; in the remaining cases this name stands alone.
  const std::string& latin = *doc.font_family;
  if (!non_empty(doc.east_asian_font_family) || reader::is_east_asian_font(latin) ||
      !reader::is_east_asian_font(*doc.east_asian_font_family))
    return latin;
  return *doc.east_asian_font_family + ", " + latin;
}

void take_page_values(TemplateTarget& t) {
  const DocumentProfile& doc = t.doc;
  if (!doc.margins.empty()) {
    static constexpr std::pair<std::string_view, std::string_view> SIDES[] = {{"margin_top_in", "top"},
                                                                              {"margin_bottom_in", "bottom"},
                                                                              {"margin_left_in", "left"},
                                                                              {"margin_right_in", "right"}};
    for (auto [key, side] : SIDES) {
      const auto* m = doc.margins.get(std::string(side));
      // Two tests are needed: the side may be missing from the map, or present without a
      // measurement. Either way that margin stays out of the target while the other sides are
      // still taken.
      if (m && *m) t.page.set(std::string(key), rounded(**m, 3));
    }
  }
  if (non_empty(doc.font_family)) t.page.set("font_family", body_font_value(doc));
  // A size or line spacing of 0 cannot be a real setting and counts as not measured. The indent,
  // paragraph spaces and header distance below are different: 0 is a meaningful requirement there
  // and is kept.
  if (doc.font_size_pt && *doc.font_size_pt != 0) t.page.set("font_size_pt", rounded(*doc.font_size_pt, 1));
  if (doc.line_spacing && *doc.line_spacing != 0) t.page.set("line_spacing", rounded(*doc.line_spacing, 2));
  if (non_empty(doc.body_alignment)) t.page.set("body_alignment", *doc.body_alignment);
  if (doc.first_line_indent_in) t.page.set("first_line_indent_in", rounded(*doc.first_line_indent_in, 3));
  if (doc.space_before_pt) t.page.set("space_before_pt", rounded(*doc.space_before_pt, 1));
  if (doc.space_after_pt) t.page.set("space_after_pt", rounded(*doc.space_after_pt, 1));
  if (doc.header_distance_in) t.page.set("header_distance_in", rounded(*doc.header_distance_in, 3));
  // One sweep can tag the whole page map because it holds nothing but measurements at this point.
  // Run after the comments were merged, it would mark their values as coming from the template.
  for (const auto& kv : t.page) t.res.set(kv.first, std::string(TEMPLATE_ORIGIN));
}

void take_columns_and_paper(TemplateTarget& t) {
  const DocumentProfile& doc = t.doc;
  if (doc.columns) t.take("columns", static_cast<std::int64_t>(*doc.columns));
  // An empty paper name is stored without an origin, and the test below still treats it as no
  // known size. The note then needs both dimensions to be present and non-zero; otherwise there is
  // nothing to tell the user.
  if (doc.paper_size) {
    t.fields.set("paper_size", *doc.paper_size);
    if (!doc.paper_size->empty()) t.res.set("paper_size", std::string(TEMPLATE_ORIGIN));
  }
  if (!non_empty(doc.paper_size) && doc.paper_width_in && doc.paper_height_in && *doc.paper_width_in != 0 &&
      *doc.paper_height_in != 0) {
    t.notes.push_back("Paper size: the school template measures " + core::fmt_fixed(*doc.paper_width_in, 2) +
                      " x " + core::fmt_fixed(*doc.paper_height_in, 2) +
                      " in, which is not a standard Letter/A4/Legal/A5 size. Left unchecked — confirm the "
                      "requirement with your school.");
  }
}

void take_page_number_position(TemplateTarget& t) {
  const DocumentProfile& doc = t.doc;
  // Location and alignment are both needed to name a position, so a number with only one of them
  // measured gives neither a value nor a note.
  if (!doc.page_number_present || !non_empty(doc.page_number_in) || !non_empty(doc.page_number_alignment))
    return;
  const Placement* hit = nullptr;
  for (const auto& p : PLACEMENTS)
    if (p.location == *doc.page_number_in && p.alignment == *doc.page_number_alignment) hit = &p;
  // For example, "footer" with "center" gives "bottom-center", while "footer" with "left" finds no
  // entry and is reported in a note instead of being forced into the nearest position.
  if (hit) {
    t.take("page_number_position", std::string(hit->position));
  } else {
    t.notes.push_back(
        "Page number: the school template has a page number in the " + *doc.page_number_in + " (" +
        *doc.page_number_alignment +
        "-aligned), which does not match a standard position. Left unchecked — set it yourself if "
        "your school specifies one.");
  }
}

void take_title_page(TemplateTarget& t) {
  const DocumentProfile& doc = t.doc;
  // Without a detected title page no title-page field is written at all, so the target asks
  // nothing about one unless a comment does.
  if (!doc.title_page.title_page_detected) return;
  // The field is a yes or no: a measured alignment other than "center" gives false, which is a
  // statement of its own, whereas a missing measurement leaves the field unset.
  if (doc.title_page.tp_title_alignment)
    t.take("title_page_title_centered", *doc.title_page.tp_title_alignment == "center");
  if (doc.title_page.tp_title_bold) t.take("title_page_title_bold", *doc.title_page.tp_title_bold);
  if (doc.title_page.tp_author_alignment)
    t.take("title_page_author_centered", *doc.title_page.tp_author_alignment == "center");
  if (doc.title_page.tp_title_space_before_pt)
    t.take("title_page_space_before_pt", rounded(*doc.title_page.tp_title_space_before_pt, 1));
  if (doc.title_page.tp_title_space_after_pt)
    t.take("title_page_space_after_pt", rounded(*doc.title_page.tp_title_space_after_pt, 1));
  // From here on measurements are uneven in what they can say: the break is taken whether true or
  // false, but the author spacing below is taken only as a confirmation. A largest gap of 0.5 pt
  // sets the field, and 0.6 pt leaves it unset.
  if (doc.title_page.tp_next_break_before)
    t.take("title_page_new_page", *doc.title_page.tp_next_break_before);
  // Measured spacing can only confirm "no extra spacing"; a larger gap is no requirement either way.
  if (doc.title_page.tp_author_space_max_pt && *doc.title_page.tp_author_space_max_pt <= ZERO_SPACING_MAX_PT)
    t.take("title_page_zero_extra_spacing", true);
}

// The abstract body's size, weight and alignment come only from comments.
void take_abstract_and_keywords(TemplateTarget& t) {
  const DocumentProfile& doc = t.doc;
  if (doc.abstract_first_line_indent_in)
    t.take("abstract_first_line_indent_in", rounded(*doc.abstract_first_line_indent_in, 3));
  if (doc.abstract_new_page) t.take("abstract_new_page", *doc.abstract_new_page);
  if (doc.abstract_space_before_pt)
    t.take("abstract_space_before_pt", rounded(*doc.abstract_space_before_pt, 1));
  if (doc.abstract_space_after_pt)
    t.take("abstract_space_after_pt", rounded(*doc.abstract_space_after_pt, 1));
  // The break before the text is considered only in a template that has an abstract; without one
  // the measurement is ignored even if present.
  if (doc.has_abstract && doc.text_break_before) t.take("text_new_page", *doc.text_break_before);
  if (doc.abstract_heading_alignment) t.take("abstract_heading_alignment", *doc.abstract_heading_alignment);
  if (doc.abstract_heading_bold) t.take("abstract_heading_bold", *doc.abstract_heading_bold);
  if (doc.abstract_heading_italic) t.take("abstract_heading_italic", *doc.abstract_heading_italic);
  if (doc.keywords_label_italic) t.take("keywords_label_italic", *doc.keywords_label_italic);
  if (doc.keywords_indent_in) t.take("keywords_indent_in", rounded(*doc.keywords_indent_in, 3));
}

// The smallest gap measured around any table, rounded; tables that stand straight against the text
// state no gap (a rule of 0 pt would ask nothing).
std::optional<double> measured_table_gap(const DocumentProfile& doc) {
  // Stays unset when no sample has a measured side, which is a different case from a measured gap
  // of 0, though both end in no requirement.
  std::optional<double> smallest;
  for (const auto& g : doc.table_gap_samples)
    for (const auto& gap : {g.before_pt, g.after_pt})
      if (gap && (!smallest || *gap < *smallest)) smallest = gap;
  // The smallest side decides for all tables. Gaps of 12 and 6 pt around one table and 8 pt around
  // another give 6, but a single side of 0 pt makes the whole result empty. The test uses the
  // rounded value, so 0.04 pt counts as 0 too.
  if (!smallest || rounded(*smallest, 1) <= 0) return std::nullopt;
  return rounded(*smallest, 1);
}

// A caption spacing that rounds to nothing is no requirement. Where the template's tables keep a gap, a
// caption's space before that holds a table's gap belongs to that gap (the check reads it so): the captions'
// own space before is the one measured on the other captions.
void take_captions(TemplateTarget& t) {
  const DocumentProfile& doc = t.doc;
  // The choice depends on the same function that supplies table_gap_pt in take_tables, so the two
  // fields cannot disagree about whether tables keep a gap. If they do and no caption away from a
  // table was measured, the space before stays unset; the general caption measurement is not used
  // as a substitute.
  const std::optional<double> before = measured_table_gap(doc)
                                           ? doc.captions.caption_space_before_off_table_pt
                                           : doc.captions.caption_space_before_pt;
  if (doc.captions.caption_font_size_pt)
    t.take("caption_font_size_pt", rounded(*doc.captions.caption_font_size_pt, 1));
  if (doc.captions.caption_line_spacing)
    t.take("caption_line_spacing", rounded(*doc.captions.caption_line_spacing, 2));
  // Tested after rounding: 0.04 pt would be stored as 0, so it is dropped, while 0.06 pt becomes
  // 0.1 and is taken.
  if (before && rounded(*before, 1) != 0) t.take("caption_space_before_pt", rounded(*before, 1));
  if (doc.captions.caption_space_after_pt && rounded(*doc.captions.caption_space_after_pt, 1) != 0)
    t.take("caption_space_after_pt", rounded(*doc.captions.caption_space_after_pt, 1));
}

// Cell spacing, and the smallest gap measured around any table.
void take_tables(TemplateTarget& t) {
  const DocumentProfile& doc = t.doc;
  if (doc.table_space_before_pt) t.take("table_space_before_pt", rounded(*doc.table_space_before_pt, 1));
  if (doc.table_space_after_pt) t.take("table_space_after_pt", rounded(*doc.table_space_after_pt, 1));
  // Already rounded, and present only if greater than 0, so it can be stored as it is.
  if (const std::optional<double> gap = measured_table_gap(doc)) t.take("table_gap_pt", *gap);
}

void take_contents(TemplateTarget& t) {
  const DocumentProfile& doc = t.doc;
  if (!doc.toc.toc_detected) return;
  if (doc.toc.toc_heading_space_before_pt)
    t.take("toc_heading_space_before_pt", rounded(*doc.toc.toc_heading_space_before_pt, 1));
  if (doc.toc.toc_heading_space_after_pt)
    t.take("toc_heading_space_after_pt", rounded(*doc.toc.toc_heading_space_after_pt, 1));
  if (doc.toc.toc_entry_space_before_pt)
    t.take("toc_entry_space_before_pt", rounded(*doc.toc.toc_entry_space_before_pt, 1));
  if (doc.toc.toc_entry_space_after_pt)
    t.take("toc_entry_space_after_pt", rounded(*doc.toc.toc_entry_space_after_pt, 1));
}

// An explicit choice wins over a style named in the comments. Also gathers the template's own entries.
void choose_reference_style(TemplateTarget& t, const std::optional<std::string>& reference_style) {
  // Only the exact spelling counts: "apa" is not an explicit choice and falls through to the
  // comments, just as an absent argument does.
  t.explicit_style = reference_style && reference_style_key(*reference_style);
  if (t.explicit_style) {
    t.style = *reference_style;
  } else if (const Value* named = group_value(t.rules.reference, "reference_style"); is_set(named)) {
    // Comment text is treated more leniently than the argument: " apa " is trimmed and raised to
    // "APA". A name outside the three styles leaves no style in force and is not reported.
    std::string up = core::ascii_upper(text_of(*named));
    if (reference_style_key(up)) {
      t.style = up;
      // The origin is recorded here only for a style from the comments. take_reference_layout
      // relies on this gap to recognise an explicit choice.
      t.res.set("reference_style", std::string(COMMENT_ORIGIN));
    }
  }
  // Set once and used by the steps that follow, so this function must run before any of them.
  t.rule = t.style ? &get_spec(*t.style).reference : nullptr;
  // The field is written even without a style, as None, so it always has an entry in the target.
  t.fields.set("reference_style", t.style ? Value(*t.style) : Value());
  // Blank entries are dropped so that they neither count in the numbering vote nor make an empty
  // list look like real references.
  for (const auto& e : t.doc.reference_entries) {
    std::string_view trimmed = core::py_strip(e);
    if (!trimmed.empty()) t.entries.push_back(trimmed);
  }
}

// A comment, then the measurement, then the chosen style's rule.
void take_reference_hanging_indent(TemplateTarget& t) {
  const DocumentProfile& doc = t.doc;
  if (const Value* v = group_value(t.rules.reference, "reference_hanging_indent_in"); is_set(v)) {
    // The comment decides without being compared with the template or the style, so no conflict
    // note arises on this path.
    t.take("reference_hanging_indent_in", rounded(v->to_double(), 3), COMMENT_ORIGIN);
  } else if (doc.reference_hanging_indent_in) {
    double hang = rounded(*doc.reference_hanging_indent_in, 3);
    t.take("reference_hanging_indent_in", hang);
    // The note needs a rule that states an indent and a difference beyond the tolerance. It
    // compares the value rounded to 3 digits but prints 2, and it does not change what was taken.
    if (t.rule && t.rule->hanging_indent_in &&
        std::fabs(hang - *t.rule->hanging_indent_in) > REF_HANG_CONFLICT_TOL)
      t.notes.push_back("Reference hanging indent: the school template measures " + core::fmt_fixed(hang, 2) +
                        " in, while " + *t.style + " requires " +
                        core::fmt_fixed(*t.rule->hanging_indent_in, 2) + " in. The template value is used.");
  } else if (t.rule) {
    // A style whose rule states no indent still writes the field, as None with the spec origin.
    t.take("reference_hanging_indent_in",
           t.rule->hanging_indent_in ? Value(*t.rule->hanging_indent_in) : Value(), SPEC_ORIGIN);
  }
}

// A comment, then an explicit style, then the template's own entries, then a named style.
void take_reference_numbering(TemplateTarget& t) {
  if (const Value* v = group_value(t.rules.reference, "reference_numbered"); is_set(v)) {
    t.take("reference_numbered", core::py_truth(*v), COMMENT_ORIGIN);
  } else if (t.explicit_style) {
    // The rule needs no null test because an explicit style always sets it. A rule that leaves
    // numbering open counts as not numbered here.
    t.take("reference_numbered", t.rule->numbered.value_or(false), SPEC_ORIGIN);
  } else if (!t.entries.empty()) {
    std::size_t marked = 0;
    for (auto e : t.entries)
      if (starts_with_reference_number(e)) ++marked;
    // Half of the entries, rounded down but at least one, must start with a number marker. Of 5
    // entries 2 are enough, since 5 / 2 gives 2; for a single entry the division gives 0 and the
    // lower bound of 1 prevents an unmarked entry from counting as numbered.
    const bool numbered = marked >= std::max<std::size_t>(1, t.entries.size() / 2);
    t.take("reference_numbered", numbered);
    // Reached only with a style named in a comment, since an explicit one was handled above. The
    // entries win, and the user learns that they depart from the style.
    if (t.rule && t.rule->numbered.value_or(false) != numbered) {
      auto word = [](bool b) { return std::string(b ? "numbered" : "not numbered"); };
      t.notes.push_back("Reference numbering: the school template's entries are " + word(numbered) +
                        ", while " + *t.style + " is " + word(t.rule->numbered.value_or(false)) +
                        ". The template value is used.");
    }
  } else if (t.rule) {
    // With no entries to judge by, the named style decides. Unlike the explicit case, an open
    // numbering rule stays None and does not become false.
    t.take("reference_numbered", t.rule->numbered ? Value(*t.rule->numbered) : Value(), SPEC_ORIGIN);
  }
}

// The entries' font, size and spacing; a measured line spacing that departs from the chosen style is told.
void take_reference_typography(TemplateTarget& t) {
  const DocumentProfile& doc = t.doc;
  if (non_empty(doc.reference_font_family)) t.take("reference_font_family", *doc.reference_font_family);
  if (doc.reference_size_pt) t.take("reference_size_pt", rounded(*doc.reference_size_pt, 1));
  if (doc.reference_line_spacing) t.take("reference_line_spacing", rounded(*doc.reference_line_spacing, 2));
  if (doc.reference_space_before_pt)
    t.take("reference_space_before_pt", rounded(*doc.reference_space_before_pt, 1));
  if (doc.reference_space_after_pt)
    t.take("reference_space_after_pt", rounded(*doc.reference_space_after_pt, 1));
  // Compared after rounding, as the value is stored. Against a rule of 2, a measured 1.96 lies
  // within the tolerance and stays silent, while 1.5 produces the note.
  if (doc.reference_line_spacing && t.rule && t.rule->line_spacing) {
    double measured = rounded(*doc.reference_line_spacing, 2);
    if (std::fabs(measured - *t.rule->line_spacing) > LINE_SPACING_TOLERANCE)
      t.notes.push_back("Reference line spacing: the school template measures " + core::fmt_g(measured) +
                        "x, while " + *t.style + " requires " + core::fmt_g(*t.rule->line_spacing) +
                        "x. The template value is used.");
  }
}

// The heading's look counts only for a hand-made heading above real entries. A style chosen explicitly is
// the school's choice.
void take_reference_layout(TemplateTarget& t) {
  const DocumentProfile& doc = t.doc;
  if (doc.reference_new_page) t.take("reference_new_page", *doc.reference_new_page);
  if (!t.entries.empty() && !doc.reference_heading_is_style) {
    t.take("reference_heading_bold", doc.reference_heading_bold);
    t.take("reference_heading_centered", doc.reference_heading_centered);
  }
  // No origin yet means that the style was an explicit choice; one named in a comment was tagged
  // in choose_reference_style and must keep that tag.
  if (t.style && !t.res.contains("reference_style"))
    t.res.set("reference_style", std::string(TEMPLATE_ORIGIN));
}

// The levels the template uses, else the deepest level with a measured format.
void count_heading_levels(TemplateTarget& t) {
  // A count of 0 means that no used levels were found, and only then are the measured formats
  // consulted.
  if (t.doc.heading_levels_used != 0) {
    t.heading_levels = t.doc.heading_levels_used;
  } else if (!t.heading_formats.empty()) {
    // The first key only seeds the search, and the loop looks at every key instead of relying on
    // the map's order. Formats for levels 1, 3 and 2 give 3; a gap does not matter either, so 1
    // and 3 alone also give 3.
    std::int64_t top = t.heading_formats.begin()->first;
    for (const auto& kv : t.heading_formats) top = std::max(top, kv.first);
    t.heading_levels = top;
  }
  if (!t.heading_formats.empty()) {
    t.res.set("heading_formats", std::string(TEMPLATE_ORIGIN));
    if (t.heading_levels && *t.heading_levels != 0) t.res.set("heading_levels", std::string(TEMPLATE_ORIGIN));
  }
}

// Each commented level's attributes laid over its measured format; the comments may add deeper levels.
void lay_comment_heading_formats(TemplateTarget& t) {
  const CommentRules& rules = t.rules;
  if (rules.heading_formats.empty()) return;
  // Reading the first element is valid only because of the empty test above.
  std::int64_t top_commented = rules.heading_formats.begin()->first;
  for (const auto& [level, attrs] : rules.heading_formats) {
    top_commented = std::max<std::int64_t>(top_commented, level);
    const core::Dict* measured = t.heading_formats.get(level);
    // Works on a copy so that measured attributes the comment does not mention survive. If level 1
    // was measured as bold and centered and a comment states only that it is not bold, the result
    // is not bold and still centered. A level that was never measured starts from an empty
    // dictionary.
    core::Dict copy = measured ? *measured : core::Dict{};
    bool received = false;
    for (const auto& [attr, v] : attrs) {
      if (v.is_none()) continue;
      copy.set(Value(attr), v);
      received = true;
    }
    // A level whose attributes are all None changes nothing; without this guard it would add an
    // empty format for a level the template lacks. Each level that did receive something adds one
    // entry to the list, so the closing note counts levels here, not attributes.
    if (received) {
      t.heading_formats.set(level, std::move(copy));
      t.applied.push_back("heading_formats");
    }
  }
  t.res.set("heading_formats", std::string(COMMENT_ORIGIN));
  // The count can only grow. With 3 levels from the template, a comment on level 5 raises it to 5,
  // while a comment on level 2 leaves both the count and its origin as they were.
  if (!t.heading_levels || top_commented > *t.heading_levels) {
    t.heading_levels = top_commented;
    t.res.set("heading_levels", std::string(COMMENT_ORIGIN));
  }
}

// Comments win over measurements (silently: no conflicts within one source).
void lay_comments_over_measurements(TemplateTarget& t) {
  const CommentRules& rules = t.rules;
  // The page map accepts only page keys, so the filter keeps other keys of this group out of it.
  // The page number position is one that belongs with the ordinary fields and is picked up
  // separately below.
  t.add_applied(merge_comment_values(t.page, &rules.page, t.res, COMMENT_ORIGIN, [](std::string_view k) {
    return std::find(TargetProfile::PAGE_KEYS.begin(), TargetProfile::PAGE_KEYS.end(), k) !=
           TargetProfile::PAGE_KEYS.end();
  }));
  if (const Value* pos = group_value(rules.page, "page_number_position");
      pos && !pos->is_none() && py_truth(*pos))
    t.take_comment("page_number_position", core::py_str(*pos));
  // These groups share one destination and have no filter of their own, so any key that is a known
  // target field is admitted, whichever group it stands in.
  for (const RuleGroup* g : {&rules.title_page, &rules.abstract, &rules.caption, &rules.table, &rules.toc})
    t.add_applied(merge_comment_values(t.fields, g, t.res, COMMENT_ORIGIN));
  // Three reference keys are held back because earlier steps already settled them in a processed
  // form: the style checked against the known names, the indent rounded, the numbering turned into
  // a yes or no. Merging the group whole would put the raw comment values back over those.
  RuleGroup typography;
  for (const auto& [k, v] : rules.reference)
    if (k != "reference_style" && k != "reference_hanging_indent_in" && k != "reference_numbered")
      typography.set(k, v);
  t.add_applied(merge_comment_values(t.fields, &typography, t.res, COMMENT_ORIGIN));
  lay_comment_heading_formats(t);
  if (const Value* cols = group_value(rules.structural, "columns"); is_set(cols)) {
    // Text that cannot be read as a whole number is ignored, and a measured column count stays in
    // force.
    if (auto n = core::py_int(*cols)) t.take_comment("columns", *n);
  }
  if (const Value* paper = group_value(rules.structural, "paper_size"); is_set(paper) && py_truth(*paper))
    t.take_comment("paper_size", core::py_str(*paper));
}

// Three-line tables when every data table of the template is one (a template whose own example table has
// a full grid asks for no one style), then the comment.
void take_table_rules(TemplateTarget& t) {
  const auto& states = t.doc.table_line_states;
  // The empty test is needed because all_of is true for an empty range, which would demand
  // three-line tables from a template that has no tables to measure.
  if (!states.empty() &&
      std::all_of(states.begin(), states.end(), [](const auto& s) { return s.three_line; }))
    t.take("table_lines", "three_line");
  // Comes after the measurement so that a comment replaces both the value and its origin.
  if (const Value* lines = group_value(t.rules.structural, "table_lines"); is_set(lines) && py_truth(*lines))
    t.take_comment("table_lines", core::py_str(*lines));
}

// Nothing is measured in equations, so only comments speak.
void take_equation_comments(TemplateTarget& t) {
  const RuleGroup& equation = t.rules.equation;
  if (equation.empty()) return;
  // Only the listed words are accepted; any other alignment in a comment is dropped and the field
  // stays as it was. The number position below is held to its own pair of words in the same way.
  if (const Value* v = group_value(equation, "equation_alignment");
      v && v->is_str() && (v->as_str() == "center" || v->as_str() == "left"))
    t.take_comment("equation_alignment", *v);
  if (const Value* v = group_value(equation, "equation_number_position");
      v && v->is_str() && (v->as_str() == "right" || v->as_str() == "none"))
    t.take_comment("equation_number_position", *v);
  if (const Value* v = group_value(equation, "equation_font_family"); is_set(v) && py_truth(*v))
    t.take_comment("equation_font_family", core::py_str(*v));
  // The remaining equation keys are passed on exactly as the comment rules hold them, without a
  // check of their content.
  for (auto key : TargetProfile::EQUATION_KEYS)
    if (const Value* v = group_value(equation, key); is_set(v)) t.take_comment(key, *v);
}

}  // namespace

bool starts_with_reference_number(std::string_view entry) {
  // Built on the first call and then reused, so testing a long reference list does not compile the
  // pattern for each entry.
  static const core::Regex leading_number(LEADING_NUM_RE);
  return leading_number.match(entry).has_value();
}

// The caller chooses the destination, so one routine serves both the page map and the ordinary
// fields. The returned keys let it keep count of what comments contributed.
std::vector<std::string> merge_comment_values(Fields& dst, const RuleGroup* src, ResolutionMap& resolution,
                                              std::string_view origin,
                                              const std::function<bool(std::string_view)>& allowed) {
  std::vector<std::string> written;
  // A null group is accepted and treated like an empty one.
  if (!src || src->empty()) return written;
  for (const auto& [key, value] : *src) {
    // None means that the comment gives no value, so it must not erase a measurement already in
    // the destination.
    if (value.is_none()) continue;
    // A given filter replaces the field check; it is not applied on top of it. Whoever passes one
    // takes over the whole decision about which keys are valid.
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
  // Calling an empty std::function would throw, so the absence of a parser is tested first and
  // simply leaves the rules empty.
  if (parse_comments) {
    if (!core::absorb("template comments that cannot be parsed give no rules",
                      [&] { rules = parse_comments(doc.template_comments); })) {
      // Starts again from an empty set, so nothing a failed attempt may have left behind reaches
      // the target.
      rules = CommentRules{};
    }
  }
  // The argument's type selects the overload that takes finished rules, so this is not a
  // recursion. The call stands outside the absorbed part, and errors raised while building the
  // target are therefore not hidden.
  return target_from_template_docx(doc, reference_style, rules);
}

TargetProfile target_from_template_docx(const DocumentProfile& doc,
                                        const std::optional<std::string>& reference_style,
                                        const CommentRules& rules) {
  TemplateTarget t{doc, rules};
  // The order of the steps is the order of the fields and origins in the target.
  take_page_values(t);
  take_columns_and_paper(t);
  take_page_number_position(t);
  for (const auto& [level, sample] : doc.heading_formats)
    t.heading_formats.set(level, sample_to_dict(sample));
  take_title_page(t);
  take_abstract_and_keywords(t);
  take_captions(t);
  take_tables(t);
  take_contents(t);
  // Must precede the other four reference steps, which read the style, its rule and the gathered
  // entries.
  choose_reference_style(t, reference_style);
  take_reference_hanging_indent(t);
  take_reference_numbering(t);
  take_reference_typography(t);
  take_reference_layout(t);
  // Needs the heading formats copied above, and must come before the comments, which compare their
  // deepest level with this count.
  count_heading_levels(t);
  // Runs after the measuring steps above, because a measurement taken later would overwrite a
  // comment's value and origin.
  lay_comments_over_measurements(t);
  take_table_rules(t);
  take_equation_comments(t);
  // Left out when no key was listed, so a template without effective comments gets no remark about
  // them.
  if (!t.applied.empty())
    t.notes.push_back(
        std::to_string(t.applied.size()) +
        " formatting rule(s) came from the Word comments in your template. Where a comment and the "
        "template's own formatting disagree, the comment wins.");
  return t.target();
}

}  // namespace tess::engine::targets
