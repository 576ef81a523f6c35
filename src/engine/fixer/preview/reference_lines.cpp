// Change lines for the reference list: hanging indent, numbering, entry font, size and spacing, the new page
// before the list and the format of its heading.
#include <cmath>
#include <string>
#include <vector>

#include "core/number.hpp"
#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/fixer/decide/references.hpp"
#include "engine/fixer/formatters/ieee_rewrite.hpp"
#include "engine/fixer/preview/change_context.hpp"
#include "engine/fixer/preview/preview.hpp"

namespace tess::engine::fixer {

using reader::DocumentProfile;
using targets::TargetProfile;

namespace {

using core::opt_value;

// With a fix run in memory, its record decides first: no indent applied, no line. Otherwise the
// measured indent is compared with the target as the fix will write it, so that rounding in the
// stored form is not listed as a change. The line itself still shows the target as stated.
void hanging_line(ChangeContext& cx) {
  if (const auto r = cx.reference_changes(); r && !r->hanging_applied) return;
  const std::optional<double>& want = cx.target.reference_hanging_indent_in;
  const std::optional<double>& cur = cx.prof.reference_hanging_indent_in;
  if (!want || (cur && std::fabs(*cur - as_written(*want, WrittenAs::TwipsInches)) <= 1e-6)) return;
  cx.about("references", "reference_hanging");
  // An indent that could not be measured counts as different from any target and is shown with the
  // UNREC word in place of a number.
  const std::string cur_txt = cur ? plain(*cur) + "\"" : std::string(cx.text(UNREC));
  cx.add(cx.label("ref_hanging") + ": " + cur_txt + " → " + plain(*want) + "\"");
}

std::string entry_noun(int n) {
  return n == 1 ? "entry" : "entries";
}

// Gives up to three lines, one each for numbers stripped, converted and added. The counts are
// first worked out from the profile, then replaced as a whole by those of the fix run in memory,
// if there is one; a count of 0 gives no line.
void numbering_lines(ChangeContext& cx) {
  ReferenceMarkCounts n =
      reference_mark_counts(cx.prof.reference_entries, cx.target.reference_numbered,
                            cx.prof.reference_entries_numbered, cx.prof.reference_cited_by_number);
  // The counts the fix really reached: entries it leaves alone (a citation manager's bibliography, for one)
  // are not counted.
  if (const auto r = cx.reference_changes())
    n = ReferenceMarkCounts{
        .strip = r->numbering_stripped, .normalize = r->numbering_normalized, .add = r->numbering_added};
  const bool zh = cx.L == "zh";
  // Without a reference style there is no name to give; the line speaks of the target format.
  const std::string style = cx.target.reference_style.value_or(zh ? "目标格式" : "the target format");
  const std::string label = cx.label("ref_numbering");
  cx.about("references", "reference_numbering_stripped");
  if (n.strip > 0) {
    const std::string c = std::to_string(n.strip);
    cx.add(zh ? label + "：去掉 " + c + " 条条目开头的序号（" + style + " 不加编号；条目正文不动）"
              : label + ": remove the leading list number from " + c + " " + entry_noun(n.strip) + " (" +
                    style + " does not number entries; entry text untouched)");
  }
  cx.about("references", "reference_numbering_normalized");
  if (n.normalize > 0) {
    const std::string c = std::to_string(n.normalize);
    cx.add(zh ? label + "：把 " + c + " 条条目的「1.」式列表符号换成 [n]（" + style + "；条目文字不动）"
              : label + ": change " + c + " list marker(s) from \"1.\" to \"[n]\" (" + style +
                    "; entry text untouched)");
  }
  cx.about("references", "reference_numbering_added");
  if (n.add > 0) {
    const std::string c = std::to_string(n.add);
    cx.add(zh ? label + "：为 " + c + " 条未编号条目补 [n] 顺序编码（" + style + "）"
              : label + ": add [n] sequential code to " + c + " unnumbered " + entry_noun(n.add) + " (" +
                    style + ")");
  }
}

// An unset font and an empty name are treated alike: as a target they mean no rule, as the current
// font they show the UNKNOWN word. Names are compared without regard to case, so "times new roman"
// against "Times New Roman" is no change.
void font_line(ChangeContext& cx) {
  if (const auto r = cx.reference_changes(); r && r->entry_reformatted == 0) return;
  const std::string want = cx.target.reference_font_family.value_or("");
  if (want.empty()) return;
  const std::string cur = cx.prof.reference_font_family.value_or("");
  if (core::py_lower(cur) == core::py_lower(want)) return;
  cx.add(cx.label("ref_font") + ": " + (cur.empty() ? std::string(cx.text(UNKNOWN)) : cur) + " → " + want);
}

// Both settings have three states. An unset target asks for nothing; an unset reading gives a line
// only when a new page is wanted; two set values give a line only when they differ, such as false
// → true for "on the same page → new page".
void new_page_line(ChangeContext& cx) {
  if (const auto r = cx.reference_changes(); r && !r->new_page_applied) return;
  const std::optional<bool>& want = cx.target.reference_new_page;
  const std::optional<bool>& cur = cx.prof.reference_new_page;
  if (!want) return;
  const bool zh = cx.L == "zh";
  const std::string label = cx.label("ref_new_page");
  if (!cur) {
    // No reference list was found: only a wanted new page has something to say.
    if (*want) cx.add(label + ": " + (zh ? "将设为另起一页" : "set to start on a new page"));
    return;
  }
  if (*cur == *want) return;
  if (zh)
    cx.add(label + "：" + (*want ? "上一页接排 → 另起一页" : "另起一页 → 接排"));
  else
    cx.add(label + ": " + (*want ? "on the same page → new page" : "new page → same page"));
}

// Collects the traits that the target sets and the document does not match, and joins them into
// one line, such as "Reference heading format: bold, centered". Only the wanted state is named,
// not the current one.
void heading_line(ChangeContext& cx) {
  if (const auto r = cx.reference_changes(); r && r->heading_formatted == 0) return;
  const bool zh = cx.L == "zh";
  const TargetProfile& t = cx.target;
  const DocumentProfile& p = cx.prof;
  std::vector<std::string> items;
  if (t.reference_heading_bold && *t.reference_heading_bold != p.reference_heading_bold)
    items.emplace_back(*t.reference_heading_bold ? (zh ? "加粗" : "bold") : (zh ? "不加粗" : "not bold"));
  if (t.reference_heading_centered && *t.reference_heading_centered != p.reference_heading_centered)
    items.emplace_back(*t.reference_heading_centered ? (zh ? "居中" : "centered")
                                                     : (zh ? "左对齐" : "left-aligned"));
  // Even when the fix formatted the heading, there is no line unless bold or centering differs
  // from what was read.
  if (items.empty()) return;
  cx.add(cx.label("ref_heading") + (zh ? "：" : ": ") + core::join(items, zh ? "、" : ", "));
}

// One compared value of the entries. The member pointers let a single loop read the same measure
// from the profile and from the target. `gate` is the name that opens the row, `key` picks its
// label; in a spacing row `key` also picks the side in side_written.
struct DiffRow {
  std::string_view gate, key;
  std::optional<double> DocumentProfile::*cur;
  std::optional<double> TargetProfile::*want;
  std::string_view unit;
  WrittenAs written;
  bool spacing;  // written by the entry-spacing part of the step, not by the entry-format part
};
// The order here is the order of the lines in the preview. A spacing row must use ref_space_before
// or ref_space_after as its key, because side_written takes every key but the first for the space
// after.
constexpr DiffRow DIFF_ROWS[] = {
    {"reference_size", "ref_size", &DocumentProfile::reference_size_pt, &TargetProfile::reference_size_pt,
     "pt", WrittenAs::HalfPoints, false},
    {"reference_space_before", "ref_space_before", &DocumentProfile::reference_space_before_pt,
     &TargetProfile::reference_space_before_pt, "pt", WrittenAs::TwipsPoints, true},
    {"reference_space_after", "ref_space_after", &DocumentProfile::reference_space_after_pt,
     &TargetProfile::reference_space_after_pt, "pt", WrittenAs::TwipsPoints, true},
    {"reference_spacing", "ref_spacing", &DocumentProfile::reference_line_spacing,
     &TargetProfile::reference_line_spacing, "x", WrittenAs::LineMultiple, false},
};

// Entries whose spacing side the fix wrote (unset without a fix run in memory).
std::optional<int> side_written(const std::optional<ReferenceFormatResult>& r, std::string_view key) {
  // Unset and 0 mean different things to the callers: unset is "no run to ask, decide by the
  // values", 0 is "the run wrote this side on no entry".
  if (!r) return std::nullopt;
  return key == "ref_space_before" ? r->entry_space_before_applied : r->entry_space_after_applied;
}

// The entries the fix spaced where the list as read (its most common value) already shows the value: the
// few that differed are named by their count.
void spaced_entries_line(ChangeContext& cx, std::string_view key, int n, double want_pt) {
  // For 3 entries and 6 points the English line reads "Reference entry space after: 3 entries →
  // 6pt". No current value is given, since the one the profile holds already equals or undercuts
  // the target.
  const std::string value = core::fmt_g(want_pt) + "pt";
  if (cx.L == "zh")
    cx.add(cx.label(key) + "：" + std::to_string(n) + " 条条目 → " + value);
  else
    cx.add(cx.label(key) + ": " + std::to_string(n) + " " + entry_noun(n) + " → " + value);
}

// Entries take the body's space before and after where the target sets none for them.
void body_spacing_lines(ChangeContext& cx, const std::optional<ReferenceFormatResult>& r) {
  // The record's total covers both sides, so 0 ends the work here; the count of each side is
  // tested again in the loop.
  if (r && r->entry_spacing_applied == 0) return;
  struct Side {
    std::string_view key, page_key;
    std::optional<double> DocumentProfile::*cur;
    std::optional<double> TargetProfile::*own;
  };
  static constexpr Side SIDES[] = {
      {"ref_space_before", "space_before_pt", &DocumentProfile::reference_space_before_pt,
       &TargetProfile::reference_space_before_pt},
      {"ref_space_after", "space_after_pt", &DocumentProfile::reference_space_after_pt,
       &TargetProfile::reference_space_after_pt},
  };
  for (const Side& side : SIDES) {
    const core::Value want = cx.page(side.page_key);
    // A side with a value of its own in the target belongs to DIFF_ROWS; skipping it here keeps it
    // from being listed twice.
    if (cx.target.*side.own || want.is_none()) continue;
    const std::optional<int> written = side_written(r, side.key);
    // True only for a run that wrote nothing on this side. An unset optional does not equal 0, so
    // without a run the values below decide.
    if (written == 0) continue;
    // The body's spacing only closes a wider gap: entries set tighter than the body keep theirs.
    const std::optional<double>& cur = cx.prof.*side.cur;
    // With a body value of 6, entries read at 4 or 6 get no "cur → exp" line, only the count of
    // those the run did write; entries read at 12 go on to diff_line and show 12pt → 6pt. An unset
    // reading also goes on and becomes "set to".
    if (cur && (want.is_int() || want.is_float()) && *cur <= want.to_double() + 1e-6) {
      if (written.value_or(0) > 0) spaced_entries_line(cx, side.key, written.value_or(0), want.to_double());
      continue;
    }
    cx.add(diff_line(cx.label(side.key), opt_value(cx.prof.*side.cur), want, "pt", cx.L,
                     WrittenAs::TwipsPoints));
  }
}

// Needs the record of a run, as the profile is not consulted for links; without one nothing is
// listed. The number counts entries, not links.
void links_line(ChangeContext& cx, const std::optional<ReferenceFormatResult>& r) {
  if (!r || r->links_matched == 0) return;
  const std::string n = std::to_string(r->links_matched);
  if (cx.L == "zh")
    cx.add(cx.label("ref_entry") + "：" + n + " 条条目中的链接改用条目的字体和字号");
  else
    cx.add(cx.label("ref_entry") + ": links in " + n + " " + entry_noun(r->links_matched) +
           " take the entry's font and size");
}

}  // namespace

// Lines come out in the order of the calls below. Most parts wait for their own gate, so one
// finding can open the font line while the indent stays unlisted; the body spacing and the links
// have no gate here and rely on their own tests.
void add_reference_layout_lines(ChangeContext& cx) {
  // The reference step works on the located entries only: without a reference list it changes nothing.
  if (cx.prof.reference_entries.empty()) return;
  if (cx.gate({"reference_hanging_indent"})) hanging_line(cx);
  if (cx.gate({"reference_numbered"})) numbering_lines(cx);
  if (cx.gate({"reference_font"})) font_line(cx);
  const std::optional<ReferenceFormatResult> r = cx.reference_changes();
  for (const DiffRow& row : DIFF_ROWS) {
    if (!cx.gate({row.gate})) continue;
    // Stays 0 for the format rows and when there is no run, which keeps the count line further
    // down from appearing in either case.
    const int written = row.spacing ? side_written(r, row.key).value_or(0) : 0;
    // A run that changed nothing for this row silences it even where the values differ. Spacing
    // rows ask for the count of their own side, the others for the number of reformatted entries.
    if (r && (row.spacing ? written : r->entry_reformatted) == 0) continue;
    const std::optional<std::string> line = diff_line(cx.label(row.key), opt_value(cx.prof.*row.cur),
                                                      opt_value(cx.target.*row.want), row.unit, cx.L, row.written);
    // The profile holds one value for the whole list. If it reads 6pt and the target is 6pt,
    // diff_line is unset; when the run still wrote 2 entries that differed, the count line reports
    // them instead.
    if (line)
      cx.add(*line);
    else if (written > 0 && cx.target.*row.want)
      spaced_entries_line(cx, row.key, written, *(cx.target.*row.want));
  }
  body_spacing_lines(cx, r);
  links_line(cx, r);
  if (cx.gate({"reference_new_page"})) new_page_line(cx);
  if (cx.gate({"reference_heading"})) heading_line(cx);
}

void add_reference_rewrite_line(ChangeContext& cx) {
  // The opt-in IEEE rewrite runs only for reported reference problems, as in the fix.
  if (!reference_problems_reported(cx.findings) || cx.target.reference_style != "IEEE" ||
      !cx.target.reference_rewrite)
    return;
  const auto r = cx.reference_changes();
  cx.about("references", "reference_rewritten");
  // The run's count wins even when it is 0. Only without a run is the number worked out from the
  // entries as they were read.
  const int n = r ? r->rewritten : count_ieee_rewrites(cx.prof.reference_entries);
  if (n == 0) return;
  if (cx.L == "zh")
    cx.add(cx.label("ref_entry") + "：按 IEEE 规范改写 " + std::to_string(n) +
           " 条条目（作者缩写 / 题名加引号 / vol. no. pp. / 年份）");
  else
    cx.add(cx.label("ref_entry") + ": rewrite " + std::to_string(n) + " " + entry_noun(n) +
           " into IEEE style (initials, quoted title, vol./no./pp., year)");
}

}  // namespace tess::engine::fixer
