/*
 * Turns what a fix recorded into the text of its summary comment. build_summary_text walks
 * `applied` in a fixed order and pairs a worded line with the names of the changes it speaks of.
 * Before values come from the profile through before_value, after values from `applied` or, for
 * the margins, the target. with_stand_ins then adds the fix's change lines for whatever no worded
 * line covers, and the closing scope depends on whether characters were added or removed. The
 * functions keep no state between calls.
 */
#include "engine/fixer/summary_text.hpp"

#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "core/errors.hpp"
#include "core/number.hpp"
#include "core/unicode.hpp"
#include "engine/checker/finding.hpp"
#include "engine/fixer/empty_lines.hpp"
#include "engine/targets/spec_tables.hpp"

namespace tess::engine::fixer {

using checker::ALIGN_LABEL;
using checker::label_of;
using reader::DocumentProfile;
using targets::MARGIN_DIMS;
using targets::StyleSpec;
using targets::TargetProfile;

namespace {

using core::Value;

constexpr std::string_view ARROW = "  \u2192  ";
constexpr std::string_view BULLET = "\u2022 ";
// Has to stay the same text as the default `fallback` of before_value in the header: is_unknown
// compares with it to tell an unmeasured field from a measured one. If the two differ, the indent
// line would hand the fallback text to to_real.
constexpr std::string_view UNKNOWN = "unknown";

// The profile fields that before values are read from, by name.
using ProfileField = const std::optional<double>& (*)(const DocumentProfile&);
// A lambda without captures converts to the plain function pointer that ProfileField asks for. The
// written return type matters: without it the lambda would return a copy of the optional, and the
// conversion would not compile.
#define PROFILE_VALUE(path) [](const DocumentProfile& p) -> const std::optional<double>& { return p.path; }
// The names are flat even where the member is nested, as with `captions.` and `toc.`, because
// build_summary_text looks up `applied` and the profile with the same string. The array size is
// written out, so a new row needs a higher number; a number that is too high leaves a row with an
// empty name and a null function.
constexpr std::array<std::pair<std::string_view, ProfileField>, 13> NUMERIC_FIELDS{{
    {"font_size_pt", PROFILE_VALUE(font_size_pt)},
    {"line_spacing", PROFILE_VALUE(line_spacing)},
    {"first_line_indent_in", PROFILE_VALUE(first_line_indent_in)},
    {"space_before_pt", PROFILE_VALUE(space_before_pt)},
    {"space_after_pt", PROFILE_VALUE(space_after_pt)},
    {"abstract_space_before_pt", PROFILE_VALUE(abstract_space_before_pt)},
    {"abstract_space_after_pt", PROFILE_VALUE(abstract_space_after_pt)},
    {"caption_space_before_pt", PROFILE_VALUE(captions.caption_space_before_pt)},
    {"caption_space_after_pt", PROFILE_VALUE(captions.caption_space_after_pt)},
    {"table_space_before_pt", PROFILE_VALUE(table_space_before_pt)},
    {"table_space_after_pt", PROFILE_VALUE(table_space_after_pt)},
    {"toc_heading_space_before_pt", PROFILE_VALUE(toc.toc_heading_space_before_pt)},
    {"toc_heading_space_after_pt", PROFILE_VALUE(toc.toc_heading_space_after_pt)},
}};
#undef PROFILE_VALUE

// The spacing lines that read the same way: applied key (also the profile field) and label.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> SPACING_LINES{{
    {"abstract_space_before_pt", "Abstract space before"},
    {"abstract_space_after_pt", "Abstract space after"},
    {"caption_space_before_pt", "Caption space before"},
    {"caption_space_after_pt", "Caption space after"},
    {"table_space_before_pt", "Table cell space before"},
    {"table_space_after_pt", "Table cell space after"},
    {"toc_heading_space_before_pt", "Contents heading space before"},
    {"toc_heading_space_after_pt", "Contents heading space after"},
}};

// A null pointer means that the key is absent, which is different from a key holding None. The
// result points at the stored value, so it is for use while the dictionary stands unchanged.
const Value* entry(const core::Dict& d, std::string_view key) {
  return d.find(Value(key));
}

// The key is there and its value is true (not None, zero or empty).
bool is_set(const core::Dict& d, std::string_view key) {
  const Value* v = entry(d, key);
  return v != nullptr && core::py_truth(*v);
}
// The key is there and its value is not None: a zero still counts.
bool is_present(const core::Dict& d, std::string_view key) {
  const Value* v = entry(d, key);
  return v != nullptr && !v->is_none();
}
// Returns a copy, and a default Value for an absent key, so a caller that must tell the two apart
// tests with is_set, is_present or entry first.
Value get(const core::Dict& d, std::string_view key) {
  const Value* v = entry(d, key);
  return v != nullptr ? *v : Value();
}

bool is_unknown(const Value& v) {
  return v.is_str() && v.as_str() == UNKNOWN;
}

// float(v), failing as Python does for a value that is no number.
double to_real(const Value& v) {
  if (auto d = core::py_float(v)) return *d;
  throw core::ValueError("could not convert to float: " + core::py_repr(v));
}

std::string plain(const Value& v) {
  return core::py_str(v);
}
std::string two_decimals(const Value& v) {
  return core::fmt_fixed(to_real(v), 2);
}
// Uses the %g form, so 24.0 reads "24" and 13.5 reads "13.5", where two_decimals would give
// "24.00" and "13.50".
std::string general(const Value& v) {
  return core::fmt_g(to_real(v));
}

// Takes two shapes of record: a dictionary with "running_head" and "kind", or a bare value that is
// itself the heading text. Just the kind "mla" selects the first wording; a bare value, a missing
// kind or another kind gets the second.
std::string running_head_line(const Value& v) {
  std::string text;
  std::string kind;
  if (v.is_dict()) {
    text = plain(get(v.as_dict(), "running_head"));
    // The type is tested before as_str, so a kind that is not a string leaves `kind` empty instead
    // of being read as text.
    if (const Value* k = entry(v.as_dict(), "kind"); k != nullptr && k->is_str()) kind = k->as_str();
  } else {
    text = plain(v);
  }
  const std::string quoted = "\"" + text + "\"";
  if (kind == "mla")
    return "Running head: the header now reads " + quoted +
           " + the page number, flush right (MLA style). Both come from information already in your "
           "document (your name line); no body text was touched.";
  return "Running head: the header now reads " + quoted +
         " (all capitals, flush left) + the page number flush right (APA 7 Professional). The short title is "
         "taken from your own paper title and cut at a word boundary to stay within the character limit; no "
         "body text was touched. An existing header of yours is never overwritten.";
}

// A record that is not a dictionary gives no line, and the caller then claims nothing for
// "page_number". A record with just a true "added" gives "Page number: automatic PAGE field added
// to the header (right-aligned in the header)".
std::optional<std::string> page_number_line(const Value& v) {
  if (!v.is_dict()) return std::nullopt;
  const core::Dict& d = v.as_dict();
  // A missing or None location falls back to "header", and the alignment below to "right". An
  // empty string is present, so it would be printed as it is.
  const std::string location = is_present(d, "location") ? plain(get(d, "location")) : "header";
  const std::string alignment = is_present(d, "alignment") ? plain(get(d, "alignment")) : "right";
  std::vector<std::string> actions;
  if (is_set(d, "added")) actions.push_back("automatic PAGE field added to the " + location);
  if (is_set(d, "replaced")) actions.emplace_back("typed number replaced with an automatic PAGE field");
  if (is_set(d, "aligned_only")) actions.emplace_back("alignment corrected");
  if (is_set(d, "removed_elsewhere"))
    actions.push_back(
        plain(get(d, "removed_elsewhere")) +
        " page number(s) removed from the other location so two numbers never appear on a page");
  // The record may say where the number stands without any of the four actions; the line then
  // reports the position alone.
  const std::string what = actions.empty() ? "position set" : core::join(actions, ", ");
  return "Page number: " + what + " (" + alignment + "-aligned in the " + location + ")";
}

// Unlike page_number_line, this gives a line for a record of any shape, with a general wording
// when no action is found in it.
std::string title_page_layout_line(const Value& v) {
  std::vector<std::string> actions;
  if (v.is_dict()) {
    const core::Dict& d = v.as_dict();
    // "want_pt" alone decides whether this phrase appears, but "lines" is printed too, so a record
    // with "want_pt" must also hold a number under "lines"; otherwise to_real throws. A zero
    // "want_pt" still counts.
    if (is_present(d, "want_pt"))
      actions.push_back("the title now sits " + general(get(d, "lines")) + " lines (" +
                        general(get(d, "want_pt")) + " pt) below the top margin");
    if (is_present(d, "after_pt"))
      actions.push_back("one blank line (" + general(get(d, "after_pt")) +
                        " pt) was kept between the title and the author names, as APA Style requires");
    if (is_set(d, "zeroed"))
      actions.emplace_back(
          "the extra paragraph spacing between the remaining title page elements was cleared to 0 pt");
    if (is_set(d, "kept_page_two"))
      actions.emplace_back(
          "a page break keeps the next page's text on page 2, where the empty lines had put it");
    if (is_set(d, "spread_lines"))
      actions.push_back("lines that only their spacing had kept apart are now spaced " +
                        general(get(d, "spread_lines")) + " instead");
  }
  // Joined with semicolons because some of the phrases contain commas themselves.
  const std::string what = actions.empty() ? "position and spacing set" : core::join(actions, "; ");
  return "Title page layout: " + what +
         ". No empty paragraph was inserted or removed to move anything on the "
         "title page.";
}

// The page-break result's wanted state: true (set), false (cleared), unset when it is no such record.
std::optional<bool> new_page_of(const Value& v) {
  if (!v.is_dict()) return std::nullopt;
  const Value* np = entry(v.as_dict(), "new_page");
  if (np == nullptr) return std::nullopt;
  // Just an absent key leaves the state unset. A None stored under "new_page" counts as false and
  // so reads as a break that was cleared.
  return core::py_truth(*np);
}

// The target's margin sides with their values, in the order of the margin table; only the sides it sets.
std::vector<std::pair<std::string_view, Value>> margin_sides(const TargetProfile& target) {
  std::vector<std::pair<std::string_view, Value>> sides;
  for (const auto& dim : MARGIN_DIMS) {
    Value v = target.page_value(dim.page_key);
    if (!v.is_none()) sides.emplace_back(dim.side, std::move(v));
  }
  return sides;
}

// The margins as written: "X on all four sides" when all four are set alike, else each side set.
std::string margins_after(const TargetProfile& target, const Value& recorded) {
  const auto sides = margin_sides(target);
  // The recorded value is used in this one case, when the target sets no side at all. From here on
  // `sides` has a first element, which the comparison below relies on.
  if (sides.empty()) return two_decimals(recorded) + "\"";
  // Three equal sides are not "all four": the count must match the margin table as well. Four
  // sides of 1 give `1.00" on all four sides`, while two sides of 1 and 1.25 are listed by name as
  // `1.00"` and `1.25"`, joined by a slash.
  bool alike = sides.size() == MARGIN_DIMS.size();
  // Compares the unrounded numbers, so sides of 1 and 1.001 are listed one by one although both
  // print as 1.00.
  for (const auto& [side, v] : sides) alike = alike && to_real(v) == to_real(sides.front().second);
  if (alike) return two_decimals(sides.front().second) + "\" on all four sides";
  std::vector<std::string> parts;
  for (const auto& [side, v] : sides) parts.push_back(std::string(side) + " " + two_decimals(v) + "\"");
  return core::join(parts, " / ");
}

// Decides whether the reference step has anything to report. It tests the same fields as
// reference_actions plus `rewritten`, which has a line of its own in build_summary_text. A new
// counter belongs in both functions: missing here, a change to it alone yields no reference line;
// missing there, it goes unnamed.
bool reference_changed(const ReferenceFormatResult& r) {
  return r.hanging_applied || r.numbering_added != 0 || r.numbering_normalized != 0 ||
         r.numbering_stripped != 0 || r.rewritten != 0 || r.entry_reformatted != 0 ||
         r.entry_spacing_applied != 0 || r.heading_formatted != 0 || r.new_page_applied ||
         r.links_matched != 0;
}

// The order of the tests is the order of the phrases in the line. The result is empty when
// rewriting entries was the sole change, and the caller checks for that.
std::vector<std::string> reference_actions(const ReferenceFormatResult& r) {
  std::vector<std::string> parts;
  if (r.hanging_applied) parts.emplace_back("hanging indent applied");
  if (r.numbering_added != 0) parts.push_back(std::to_string(r.numbering_added) + " entries numbered [1]..");
  if (r.numbering_normalized != 0)
    parts.push_back(std::to_string(r.numbering_normalized) + " list markers changed to [n]");
  if (r.numbering_stripped != 0)
    parts.push_back(std::to_string(r.numbering_stripped) + " leading numbers removed");
  if (r.entry_reformatted != 0)
    parts.push_back("entry font/size/spacing on " + std::to_string(r.entry_reformatted) + " entries");
  if (r.entry_spacing_applied != 0)
    parts.push_back("space before/after on " + std::to_string(r.entry_spacing_applied) + " entries");
  if (r.links_matched != 0)
    parts.push_back("links in the entry's font and size on " + std::to_string(r.links_matched) + " entries");
  if (r.heading_formatted != 0) parts.emplace_back("heading formatted");
  if (r.new_page_applied) parts.emplace_back("list starts on a new page");
  return parts;
}

std::string scope_with(const std::string& what) {
  std::string out(SUMMARY_SCOPE_TEXT_CHANGED);
  // The constant must contain "{what}": otherwise find gives npos and replace throws
  // std::out_of_range. The 6 is the length of that placeholder, so the two change together.
  const std::size_t at = out.find("{what}");
  return out.replace(at, 6, what);
}

// The characters the fix added or removed, said in the scope in place of "no text changed".
std::vector<std::string> characters_changed(const ReferenceFormatResult* r, const HeadingFormatResult* h) {
  std::vector<std::string> out;
  if (r != nullptr) {
    if (r->numbering_stripped != 0)
      out.push_back(std::to_string(r->numbering_stripped) + " leading reference number(s) removed");
    if (r->numbering_normalized != 0)
      out.push_back(std::to_string(r->numbering_normalized) + " reference list marker(s) changed to [n]");
    if (r->numbering_added != 0)
      out.push_back("[n] added before " + std::to_string(r->numbering_added) + " reference entries");
  }
  // The separators are counted per heading level and reported as one sum: 2 on one level and 3 on
  // another give "after 5 heading(s)". A sum of zero adds no phrase, which keeps the plain scope
  // text.
  if (h != nullptr) {
    int n = 0;
    for (const auto& [level, added] : h->separators_added) n += added.count;
    if (n != 0) out.push_back("a run-in separator added after " + std::to_string(n) + " heading(s)");
  }
  return out;
}

}  // namespace

std::string spec_label(const StyleSpec* spec) {
  std::string key = spec != nullptr ? spec->key : std::string();
  // Folding the empty key into "Other" first lets one test below give "Custom" for a null
  // specification, an empty key and "Other" alike.
  if (key.empty()) key = "Other";
  return key == "Other" ? "Custom" : key;
}

std::string line_spacing_label(const Value& v) {
  // An empty result is a signal to build_summary_text, which then writes "set to" instead of a
  // before value. A spacing of 1.15 matches none of the named cases and reads "1.15x".
  const std::optional<double> f = core::py_float(v);
  if (!f) return "";
  if (std::fabs(*f - 1.0) <= 1e-6) return "single";
  if (std::fabs(*f - 1.5) <= 1e-6) return "1.5 lines";
  if (std::fabs(*f - 2.0) <= 1e-6) return "double";
  return core::fmt_g(*f) + "x";
}

std::string align_label_of(const Value& v) {
  if (v.is_none()) return std::string(UNKNOWN);
  const std::string key = core::py_str(v);
  if (auto label = label_of(ALIGN_LABEL, key)) return std::string(*label);
  return key;
}

Value before_value(const DocumentProfile* prof, std::string_view field, const Value& fallback) {
  if (prof == nullptr) return fallback;
  // The two text fields are handled by hand because NUMERIC_FIELDS can hold just members that are
  // optional doubles. A misspelt field name falls through to the fallback, so in the summary it
  // looks the same as a field that was not measured.
  if (field == "font_family") return prof->font_family ? Value(*prof->font_family) : fallback;
  if (field == "body_alignment") return prof->body_alignment ? Value(*prof->body_alignment) : fallback;
  for (const auto& [name, member] : NUMERIC_FIELDS)
    if (name == field) return member(*prof) ? Value(*member(*prof)) : fallback;
  return fallback;
}

std::string margins_before(const DocumentProfile* prof) {
  auto one = [&](std::string_view side) -> std::string {
    if (prof == nullptr) return "n/a";
    const auto* v = prof->margins.get(std::string(side));
    // Two tests for two cases: a null pointer when the lookup finds no entry, and an entry whose
    // value is unset. The double dereference below needs both to have passed.
    if (v == nullptr || !*v) return "n/a";
    return core::fmt_fixed(**v, 2) + "\"";
  };
  return "top " + one("top") + " / bottom " + one("bottom") + " / left " + one("left") + " / right " +
         one("right");
}

std::string in_brackets(const std::string& phrase) {
  // The leading space belongs to the result, so a caller can append it to a line without testing
  // whether there is a phrase.
  return phrase.empty() ? phrase : " (" + phrase + ")";
}

// Reads the key as a chain of the names in KEPT joined by "_and_". For "cover_and_front_pages",
// "cover" is matched and removed, then "_and_", then "front_pages", which leaves nothing over and
// gives "not on the cover and the front pages, which stay in one column with their own margins".
std::string margins_kept_phrase(const core::Dict& applied, std::string_view lang) {
  struct Kept {
    std::string_view key, en, zh;
  };
  // In the order the key names them ("cover_and_front_pages").
  static constexpr std::array<Kept, 3> KEPT{{
      {"cover", "the cover", "封面"},
      {"front_pages", "the front pages", "前置页"},
      {"drawn_pages", "the pages drawn in text boxes", "文本框排版页"},
  }};
  if (!is_set(applied, "margins_kept")) return {};
  const std::string key = plain(get(applied, "margins_kept"));
  std::vector<const Kept*> named;
  std::string_view rest = key;
  // A single pass in table order, so the key must name its parts in that order. With
  // "front_pages_and_cover" the first row does not match, and the pass has already gone by it when
  // "cover" is left over.
  for (const Kept& k : KEPT) {
    if (!rest.starts_with(k.key)) continue;
    named.push_back(&k);
    rest.remove_prefix(k.key.size());
    // The 5 is the length of "_and_". Without this step the next name would not stand at the start
    // of `rest`.
    if (rest.starts_with("_and_")) rest.remove_prefix(5);
  }
  // Anything left over means that the key was not fully understood, and then no phrase is given
  // rather than one that names part of the pages.
  if (named.empty() || !rest.empty()) return {};
  std::string list;
  for (std::size_t i = 0; i < named.size(); ++i) {
    const bool last = i + 1 == named.size();
    // The joining word goes before each name but the first, and the last one gets "and": three
    // names read "the cover, the front pages and the pages drawn in text boxes".
    if (i > 0) list += lang == "zh" ? (last ? "和" : "、") : (last ? " and " : ", ");
    list += lang == "zh" ? named[i]->zh : named[i]->en;
  }
  if (lang == "zh") return list + "保持单栏和原页边距";
  // The cover alone takes the singular ending; the other two English names are plural even when
  // they stand alone.
  const bool one = named.size() == 1 && named.front()->key == "cover";
  return "not on " + list +
         (one ? ", which stays in one column with its own margins"
              : ", which stay in one column with their own margins");
}

std::optional<ooxml::Paragraph> last_meaningful_paragraph(const ooxml::Document& doc) {
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  // Searches from the end, so trailing blank paragraphs are passed over. If the loop finds no
  // text, the last paragraph is still returned, blank as it is.
  for (auto it = paras.rbegin(); it != paras.rend(); ++it)
    if (!core::py_strip(it->text()).empty()) return *it;
  if (!paras.empty()) return paras.back();
  return std::nullopt;
}

std::vector<std::string> with_stand_ins(const std::vector<OwnLine>& own, const PlannedFix* outcome) {
  std::vector<std::string> out;
  for (const OwnLine& o : own) out.push_back(o.line);
  if (outcome == nullptr) return out;
  // Gives the step that an aspect belongs to; an aspect missing from `key_steps` counts as its own
  // step. The result is a view into the map or into the argument, so the argument must outlive it,
  // as the strings in `own` do.
  auto step_of = [&](const std::string& aspect) -> std::string_view {
    const auto it = outcome->key_steps.find(aspect);
    return it != outcome->key_steps.end() ? std::string_view(it->second) : std::string_view(aspect);
  };
  // A change line whose aspect equals its step speaks for the whole step. If `key_steps` puts both
  // x and y in step s, an own line about x covers the change lines for x and for s, but the one
  // for y is still added. An own line without aspects covers nothing.
  auto covered = [&](const StepLine& s) {
    for (const OwnLine& o : own)
      for (const std::string& a : o.aspects)
        if (a == s.aspect || (s.aspect == s.step && step_of(a) == s.step)) return true;
    return false;
  };
  for (const StepLine& s : outcome->change_lines)
    if (!covered(s)) out.push_back(s.line);
  return out;
}

std::string build_summary_text(const TargetProfile& target, const core::Dict& applied, const StyleSpec* spec,
                               const ReferenceFormatResult* ref_info, const DocumentProfile* prof,
                               const HeadingFormatResult* head_info, const PlannedFix* outcome) {
  // A non-null `ref_info` shows just that the step ran, so its counters are checked as well.
  const bool has_ref = ref_info != nullptr && reference_changed(*ref_info);
  const bool headings_changed = head_info != nullptr && head_info->formatted != 0;
  const bool has_stand_ins = outcome != nullptr && !outcome->change_lines.empty();
  // The change lines count here too: a fix with an empty `applied` still gets a summary when its
  // outcome has something to say.
  if (applied.empty() && !has_ref && !headings_changed && !has_stand_ins) return "";
  const std::string name = spec_label(spec);

  std::vector<OwnLine> lines;
  // The names in `about` are what with_stand_ins compares with the fix's change lines. If a line
  // speaks of a change without naming it here, that change can appear twice, once in each wording.
  auto say = [&](std::initializer_list<std::string_view> about, std::string line) {
    lines.push_back(OwnLine{.aspects = {about.begin(), about.end()}, .line = std::move(line)});
  };
  if (is_set(applied, "paragraphs_split"))
    say({"paragraphs_split"},
        "Paragraph structure: " + plain(get(applied, "paragraphs_split")) +
            " glued paragraph(s) split into separate paragraphs (Shift+Enter line breaks became real "
            "paragraph ends; no character of your text was changed)");
  if (is_set(applied, "running_head")) say({"running_head"}, running_head_line(get(applied, "running_head")));
  // Without a line nothing is claimed, so a change line for the page number can still stand in.
  if (is_set(applied, "page_number"))
    if (auto line = page_number_line(get(applied, "page_number"))) say({"page_number"}, *line);
  if (is_set(applied, "title_page_new_page")) {
    // The result has three states, and an unset one equals neither true nor false, so a record
    // without "new_page" adds no line. A record that holds a false "new_page" still passes is_set,
    // since a dictionary with an entry is true.
    const auto np = new_page_of(get(applied, "title_page_new_page"));
    // When empty lines were also taken out, the sentence narrows its claim to "no character",
    // because that entry reports lines that are gone.
    if (np == true)
      say({"title_page_new_page"},
          "Title page: a page break was set after the title page block, so the title page now occupies its "
          "own page (" +
              std::string(entry(applied, "empty_lines_taken_out") != nullptr ? "no character"
                                                                             : "no paragraph or character") +
              " was added or removed).");
    else if (np == false)
      say({"title_page_new_page"},
          "Title page: the page break after the title page block was removed (no paragraph or character was "
          "added or removed).");
  }
  if (is_set(applied, "title_page_layout"))
    say({"title_page_layout"}, title_page_layout_line(get(applied, "title_page_layout")));
  if (is_set(applied, "text_new_page")) {
    const auto np = new_page_of(get(applied, "text_new_page"));
    if (np == true)
      say({"text_new_page"}, "Body text: the first paragraph after the abstract now starts on a new page.");
    else if (np == false)
      say({"text_new_page"},
          "Body text: the page break before the first paragraph after the abstract was removed.");
  }
  // The margins step records the top margin; the line names every side the target set.
  if (entry(applied, "margins") != nullptr)
    say({"margins", "margins_kept"}, "Page margins: " + margins_before(prof) + std::string(ARROW) +
                                         margins_after(target, get(applied, "margins")) +
                                         in_brackets(margins_kept_phrase(applied)));
  // Each phrase becomes a line of its own under the same aspect. The test is for the key alone;
  // how many lines follow is up to empty_lines_phrases.
  if (const Value* taken = entry(applied, "empty_lines_taken_out"))
    for (const std::string& phrase : empty_lines_phrases(*taken))
      say({"empty_lines_taken_out"},
          "Empty lines: " + phrase +
              ", which now starts a new page (typed to push it down, they would have printed a blank page)");
  if (is_set(applied, "trailing_empty_lines"))
    say({"trailing_empty_lines"},
        "Empty lines: " + plain(get(applied, "trailing_empty_lines")) +
            " taken out after the last text (they would have printed a blank page)");
  // One line for every keep the fix added: the heading step's and the page-flow step's.
  if (const std::int64_t kept = core::py_int(get(applied, "kept_with_next")).value_or(0) +
                                core::py_int(get(applied, "headings_kept_with_next")).value_or(0))
    say({"kept_with_next", "headings_kept_with_next"},
        "Keep with next: " + std::to_string(kept) +
            " headings, table titles, captions, pictures and tables' first rows (and blank "
            "lines under headings) now stay on the page of what follows them");
  // From here to the drawings line, the recorded value goes into the sentence as it stands, and a
  // zero or missing entry adds no line.
  if (is_set(applied, "tab_stops_moved"))
    say({"tab_stops_moved"}, "Right tab stops: " + plain(get(applied, "tab_stops_moved")) +
                                 " moved to the new right edge of the text");
  if (is_set(applied, "pictures_scaled"))
    say({"pictures_scaled"}, "Pictures: " + plain(get(applied, "pictures_scaled")) +
                                 " scaled down to the column width, proportions kept");
  if (is_set(applied, "text_boxes_narrowed"))
    say({"text_boxes_narrowed"}, "Text boxes: " + plain(get(applied, "text_boxes_narrowed")) +
                                     " narrowed to the column width, their text kept at its size");
  if (is_set(applied, "tables_fitted"))
    say({"tables_fitted"}, "Tables: " + plain(get(applied, "tables_fitted")) +
                               " fitted to the column width, columns kept in proportion");
  if (is_set(applied, "indents_fitted"))
    say({"indents_fitted"},
        "Indents: " + plain(get(applied, "indents_fitted")) +
            " paragraphs' indents narrowed with the column, so that their lines keep room");
  if (is_set(applied, "drawings_kept_on_page"))
    say({"drawings_kept_on_page"}, "Drawings: " + plain(get(applied, "drawings_kept_on_page")) +
                                       " placed at the top of their paragraph, so that they print whole");
  // An unmeasured font stays visible as "unknown" before the arrow, whereas the size and line
  // spacing below switch to "set to".
  if (is_set(applied, "font_family"))
    say({"font_family"}, "Body font: " + plain(before_value(prof, "font_family")) + std::string(ARROW) +
                             plain(get(applied, "font_family")));
  // Numeric settings are tested with is_present because zero is a real value for them: a space or
  // an indent set to 0 has to be reported, and is_set would drop it.
  if (is_present(applied, "font_size_pt")) {
    const Value before = before_value(prof, "font_size_pt");
    const std::string size = plain(get(applied, "font_size_pt"));
    if (is_unknown(before))
      say({"font_size_pt"}, "Font size: set to " + size + " pt");
    else
      say({"font_size_pt"}, "Font size: " + plain(before) + " pt" + std::string(ARROW) + size + " pt");
  }
  if (is_present(applied, "line_spacing")) {
    // The fallback text is not a number, so its label is empty and the line omits the before part.
    // Measured 1.15 and applied 2 read "1.15x", the arrow, then "double".
    const std::string before = line_spacing_label(before_value(prof, "line_spacing"));
    const std::string after = line_spacing_label(get(applied, "line_spacing"));
    if (before.empty())
      say({"line_spacing"}, "Line spacing: set to " + after);
    else
      say({"line_spacing"}, "Line spacing: " + before + std::string(ARROW) + after);
  }
  if (is_set(applied, "body_alignment"))
    say({"body_alignment"}, "Body alignment: " + align_label_of(before_value(prof, "body_alignment")) +
                                std::string(ARROW) + align_label_of(get(applied, "body_alignment")));
  if (is_present(applied, "first_line_indent_in")) {
    const Value before = before_value(prof, "first_line_indent_in");
    // The unknown case must be caught before two_decimals, which throws for text that is no
    // number. Unmeasured and then 0.5 reads "none", the arrow, then `0.50"`.
    const std::string b = is_unknown(before) ? "none" : two_decimals(before) + "\"";
    say({"first_line_indent_in"}, "First-line indent: " + b + std::string(ARROW) +
                                      two_decimals(get(applied, "first_line_indent_in")) + "\"");
  }
  for (const auto& [key, label] :
       {std::pair<std::string_view, std::string_view>{"space_before_pt", "Space before paragraph"},
        {"space_after_pt", "Space after paragraph"}}) {
    if (!is_present(applied, key)) continue;
    const Value before = before_value(prof, key);
    // For these two body spacings an unmeasured value is shown as "0 pt"; the SPACING_LINES loop
    // below says "not specified" instead, which is why the two loops are separate.
    const std::string b = is_unknown(before) ? "0 pt" : plain(before) + " pt";
    say({key}, std::string(label) + ": " + b + std::string(ARROW) + plain(get(applied, key)) + " pt");
  }
  for (const auto& [key, label] : SPACING_LINES) {
    if (!is_present(applied, key)) continue;
    const Value before = before_value(prof, key);
    const std::string b = is_unknown(before) ? "not specified" : plain(before) + " pt";
    say({key}, std::string(label) + ": " + b + std::string(ARROW) + plain(get(applied, key)) + " pt");
  }
  if (has_ref) {
    const std::vector<std::string> actions = reference_actions(*ref_info);
    // Empty when rewritten entries are all there is to report; the general line is then left out
    // and just the rewriting line below appears.
    if (!actions.empty()) {
      const std::string style = target.reference_style && !target.reference_style->empty()
                                    ? " (" + *target.reference_style + ")"
                                    : "";
      // The line sums up several parts of the reference work, so it claims the broad names and the
      // narrower numbering names together. Rewriting is not among them, because it is claimed by
      // the next line.
      say({"references", "reference_format", "reference_hanging", "reference_numbering_stripped",
           "reference_numbering_normalized", "reference_numbering_added"},
          "Reference list" + style + ": " + core::join(actions, "; "));
    }
    if (ref_info->rewritten != 0)
      say({"reference_rewritten"},
          "Reference entries best-effort rewritten to IEEE citation format: " +
              std::to_string(ref_info->rewritten) +
              " (PLEASE VERIFY each entry \u2014 heuristic, covers common journal/book APA patterns only)");
  }
  if (headings_changed) {
    say({"headings", "headings_formatted"}, "Section headings formatted per " + name +
                                                " (bold / alignment / numbering as applicable): " +
                                                std::to_string(head_info->formatted) + " heading(s)");
    // This notice claims no aspect: it describes how the headings were read, not a change, so it
    // must not keep a change line from being added.
    if (!core::py_truth(head_info->hierarchy_inferred))
      say({},
          "Headings were detected as bold paragraphs WITHOUT heading styles, so section hierarchy was "
          "inferred "
          "best-effort (uniform-size bold titles were all treated as top-level). For correct I./A./1) "
          "sub-section numbering, apply Heading 1/2/3 styles or supply a template \u2014 PLEASE VERIFY the "
          "section levels.");
  }
  const std::vector<std::string> said = with_stand_ins(lines, outcome);
  // Needed in spite of the early return above: `applied` may hold nothing but zero or false
  // entries, which make it non-empty and yet produce no line.
  if (said.empty()) return "";

  std::string body;
  for (std::size_t i = 0; i < said.size(); ++i) {
    if (i > 0) body += "\n";
    body += std::string(BULLET) + said[i];
  }
  // When there is an outcome, its heading result is used and `head_info` is ignored for the
  // separators. `ref_info` may be passed unchecked, since a null pointer or zero counters add no
  // phrase.
  const std::vector<std::string> text_changes =
      characters_changed(ref_info, outcome != nullptr ? &outcome->headings : head_info);
  const std::string scope =
      text_changes.empty() ? std::string(SUMMARY_SCOPE) : scope_with(core::join(text_changes, ", "));
  std::string text = "Tessaline Pro (" + name + ") \u2014 Format adjustments applied to this document:\n" +
                     body + "\n\n" + scope;
  // Both conditions are needed: an unset style compares unequal to "IEEE", and with no entry
  // rewritten the note would describe a content change that did not take place.
  if (target.reference_style == "IEEE" && ref_info != nullptr && ref_info->rewritten != 0)
    text += "\n\n" + std::string(SUMMARY_IEEE_NOTE);
  return text;
}

}  // namespace tess::engine::fixer
