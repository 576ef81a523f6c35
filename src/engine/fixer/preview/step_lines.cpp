// Change lines for fix steps that have no comparison section of their own: the abstract body, the abstract
// heading, the keywords line, caption label and title typography, the MLA title and display equations.
// Each is listed only when a warning or failure of the check asks for the step (an info finding never
// does) and the step would really change something, so that a fixed copy previews no change.
#include <cmath>
#include <string>
#include <vector>

#include "core/number.hpp"
#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/fixer/preview/change_context.hpp"
#include "engine/targets/specs.hpp"

namespace tess::engine::fixer {

using checker::Finding;
using checker::FixAction;
using reader::DocumentProfile;
using reader::EquationSample;
using targets::resolve_spec;
using targets::spec_is_baseline;
using targets::StyleSpec;
using targets::TargetProfile;

namespace {

using core::Value;

// Labels of these lines, by step.
constexpr KeyedText STEP_LABELS[] = {
    {"abstract", {"Abstract body format", "摘要正文格式"}},
    {"abstract_heading", {"Abstract heading", "摘要标题"}},
    {"keywords", {"Keywords line", "关键词行"}},
    {"caption_typography", {"Caption label and title", "图表标题编号与题名"}},
    {"mla_title", {"Paper title", "论文题目"}},
    {"equation_alignment", {"Equation alignment", "公式对齐"}},
    {"equation_number_position", {"Equation numbers", "公式编号"}},
    {"equation_size", {"Equation font size", "公式字号"}},
    {"equation_space_before", {"Equation space before", "公式段前间距"}},
    {"equation_space_after", {"Equation space after", "公式段后间距"}},
    {"equation_line_spacing", {"Equation line spacing", "公式行距"}},
    {"tab_stops_moved", {"Right tab stops", "右对齐制表位"}},
    {"pictures_scaled", {"Pictures", "图片"}},
    {"text_boxes_narrowed", {"Text boxes", "文本框"}},
    {"tables_fitted", {"Tables", "表格"}},
    {"indents_fitted", {"Indents", "缩进"}},
    {"drawings_kept_on_page", {"Drawings", "图形"}},
    {"empty_lines_taken_out", {"Empty lines", "空行"}},
    {"trailing_empty_lines", {"Empty lines at the end", "文末空行"}},
    {"kept_with_next", {"Keep with next", "与下段同页"}},
};

// Looks the key up in STEP_LABELS and returns its text in the context's language. A key with no
// entry there comes back unchanged, so a step added without a label would show its raw key to the
// reader.
std::string step_label(const ChangeContext& cx, std::string_view key) {
  for (const KeyedText& e : STEP_LABELS)
    if (e.key == key) return std::string(e.text.in(cx.L));
  return std::string(key);
}

// A warning or failure carries a fix action of this dimension; returns that action.
const FixAction* asked(const ChangeContext& cx, std::string_view dim) {
  // With no findings at hand nothing counts as asked for, so each line guarded by this function
  // stays out. The lines built from counts recorded by a fix run do not go through here.
  if (!cx.findings) return nullptr;
  // The first match in list order wins. The pointer returned refers to the action held by that
  // finding, so it must not be used after the findings are changed or gone.
  for (const Finding& f : *cx.findings)
    if (f.fix && f.fix->dimension == dim &&
        (f.severity == checker::Severity::Warn || f.severity == checker::Severity::Fail))
      return &*f.fix;
  return nullptr;
}

// Only the exact code "zh" selects Chinese wording and punctuation; any other language value gets
// the English text.
bool zh(const ChangeContext& cx) {
  return cx.L == "zh";
}

// Puts all differences of one step on a single line, for example "Keywords line: label italic,
// indent 0" → 0.5"". With no parts it adds nothing, which lets callers collect parts and call this
// without checking first.
void add_parts(ChangeContext& cx, std::string_view key, const std::vector<std::string>& parts) {
  if (parts.empty()) return;
  cx.add(step_label(cx, key) + (zh(cx) ? "：" : ": ") + core::join(parts, zh(cx) ? "，" : ", "));
}

// "<prefix>%g<unit> → %g<unit>" when the two differ (an unmeasured value differs from any wanted one).
void num_part(const ChangeContext& cx, std::vector<std::string>& parts, std::string_view prefix,
              const std::optional<double>& cur, const std::optional<double>& want, std::string_view unit,
              WrittenAs written) {
  // The current value is compared with the wanted one in the form the document can store, not with
  // the raw target. Otherwise a target that is rounded when written would still be listed as a
  // change on a copy already fixed.
  if (!want || (cur && std::fabs(*cur - as_written(*want, written)) <= 1e-6)) return;
  const std::string u(unit);
  // An unmeasured value prints the UNKNOWN text without a unit. The right side shows the target as
  // it was given, not its stored form.
  parts.push_back(std::string(prefix) + (cur ? core::fmt_g(*cur) + u : std::string(cx.text(UNKNOWN))) +
                  " → " + core::fmt_g(*want) + u);
}

// Names only the new state, not the old one. An empty current value equals neither true nor false,
// so with false wanted it would still yield the "off" wording; callers therefore skip an
// unmeasured value or replace it with false before calling.
void toggle_part(const ChangeContext& cx, std::vector<std::string>& parts, const std::optional<bool>& cur,
                 const std::optional<bool>& want, std::string_view en_on, std::string_view en_off,
                 std::string_view zh_on, std::string_view zh_off) {
  if (!want || cur == want) return;
  parts.emplace_back(*want ? (zh(cx) ? zh_on : en_on) : (zh(cx) ? zh_off : en_off));
}

// An empty wanted string means no request, the same as no value at all. A missing current
// alignment counts as different and is handed on to align_text for its wording.
void align_part(const ChangeContext& cx, std::vector<std::string>& parts,
                const std::optional<std::string>& cur, const std::optional<std::string>& want) {
  if (!want || want->empty() || cur == want) return;
  parts.push_back(align_text(cx.L, cur) + " → " + align_text(cx.L, *want));
}

// Picks the value a step aims at: the target's own value first, then the one from the spec, but
// only where the spec serves as baseline for this target. Otherwise the result is empty, and the
// part helpers then add nothing.
template <class T>
std::optional<T> with_baseline(const ChangeContext& cx, const std::optional<T>& target_value,
                               const std::optional<T>& spec_value) {
  if (target_value) return target_value;
  return spec_is_baseline(cx.target) ? spec_value : std::nullopt;
}

// The three dict readers give an empty result for a value that is not a dict or has no such key.
// The part helpers take that as "nothing wanted", so a fix action may carry just some of the
// settings.
std::optional<double> dict_double(const Value& v, std::string_view key) {
  if (!v.is_dict()) return std::nullopt;
  const Value* x = v.as_dict().find(Value(key));
  return x ? core::py_float(*x) : std::nullopt;
}
// An entry of another type reads as absent and is not converted to true or false.
std::optional<bool> dict_bool(const Value& v, std::string_view key) {
  if (!v.is_dict()) return std::nullopt;
  const Value* x = v.as_dict().find(Value(key));
  return x && x->is_bool() ? std::optional<bool>(x->as_bool()) : std::nullopt;
}
std::optional<std::string> dict_text(const Value& v, std::string_view key) {
  if (!v.is_dict()) return std::nullopt;
  const Value* x = v.as_dict().find(Value(key));
  return x && x->is_str() ? std::optional<std::string>(x->as_str()) : std::nullopt;
}

// Display equations that differ from a wanted value, and how many display equations there are.
struct EquationCount {
  int bad = 0;
  int total = 0;
};

void equation_count_line(ChangeContext& cx, std::string_view key, const EquationCount& n,
                         const std::string& want) {
  // No line appears when all equations already match, which also covers a document without display
  // equations. With bad = 2 and total = 5 the size line reads "Equation font size: 2 of 5 display
  // equation(s) → 11 pt"; `want` arrives fully worded, unit included.
  if (n.bad == 0) return;
  const std::string bad = std::to_string(n.bad);
  const std::string total = std::to_string(n.total);
  if (zh(cx))
    cx.add(step_label(cx, key) + "：" + bad + "/" + total + " 个行间公式 → " + want);
  else
    cx.add(step_label(cx, key) + ": " + bad + " of " + total + " display equation(s) → " + want);
}

}  // namespace

// Body, heading and keywords are handled independently, each with its own request and its own test
// that the step changes something. The body takes its wanted values from the fix action, while the
// other two take them from the target through with_baseline.
void add_abstract_step_lines(ChangeContext& cx) {
  const DocumentProfile& p = cx.prof;
  const TargetProfile& t = cx.target;
  const StyleSpec& spec = resolve_spec(t);
  if (const FixAction* fix = asked(cx, "abstract"); fix != nullptr && cx.step_changes("abstract")) {
    // A fix run in memory records the parts it wrote: only those are named, and one the reading already
    // shows (taken from the first paragraphs) is named by its value, for the others it was written to.
    const Value* wrote = cx.recorded("abstract");
    // Has three outcomes. With no record at all it returns a none value for any key, so that each
    // part is considered; with a record it returns what was written under the key, or nothing if
    // the step did not write that part.
    auto written = [&](std::string_view key) -> std::optional<Value> {
      if (wrote == nullptr) return Value();
      const Value* v = wrote->is_dict() ? wrote->as_dict().find(Value(key)) : nullptr;
      return v != nullptr ? std::optional<Value>(*v) : std::nullopt;
    };
    std::vector<std::string> parts;
    // Runs add_part and watches whether the list grew. If it did not, though the fix recorded a
    // real value, the part is named by its plain text: with 12 wanted, 12 read and a size
    // recorded, num_part stays silent and "12pt" is pushed. Without a record the value is none, so
    // an equal part stays unlisted.
    auto part = [&](std::string_view key, auto add_part, const std::string& plain) {
      const std::optional<Value> w = written(key);
      if (!w) return;
      const std::size_t before = parts.size();
      add_part();
      if (parts.size() == before && !w->is_none() && !plain.empty()) parts.push_back(plain);
    };
    // A setting missing from the action leaves these empty. The plain text passed below is then
    // empty too, which keeps the fallback in `part` from naming a value that nobody asked for.
    const std::optional<double> size = dict_double(fix->value, "size_pt");
    const std::optional<std::string> alignment = dict_text(fix->value, "alignment");
    const std::optional<double> after = dict_double(fix->value, "space_after_pt");
    const std::string after_prefix = zh(cx) ? "段后 " : "space after ";
    part("size_pt", [&] { num_part(cx, parts, "", p.abstract_font_size_pt, size, "pt", WrittenAs::HalfPoints); },
         size ? core::fmt_g(*size) + "pt" : "");
    // Unmeasured bold is skipped here because toggle_part would report it as a change either way.
    // The empty plain text means that bold is listed only as a visible difference, not by its
    // value alone.
    if (p.abstract_bold)
      part("bold", [&] {
        toggle_part(cx, parts, p.abstract_bold, dict_bool(fix->value, "bold"), "bold", "not bold", "加粗",
                    "取消加粗");
      }, "");
    part("alignment", [&] { align_part(cx, parts, p.abstract_alignment, alignment); },
         alignment ? align_text(cx.L, *alignment) : "");
    part("space_after_pt", [&] {
      num_part(cx, parts, after_prefix, p.abstract_space_after_pt, after, "pt", WrittenAs::TwipsPoints);
    }, after ? after_prefix + core::fmt_g(*after) + "pt" : "");
    add_parts(cx, "abstract", parts);
  }
  // The heading the abstract step formats: the located abstract's, else (under the target's own rule) the
  // one that reads "摘要" alone.
  const bool lone_heading = !p.abstract_heading_alignment && targets::own_abstract_heading_rule(t);
  // Alignment, bold and italic must all follow the same lone_heading choice. Mixing them would
  // describe one heading with the readings of another.
  const std::optional<std::string>& head_align =
      lone_heading ? p.lone_abstract_heading_alignment : p.abstract_heading_alignment;
  // A measured alignment is required before anything about the heading is listed. Without one the
  // whole block is skipped, even if bold or italic would differ.
  if (asked(cx, "abstract_heading") && cx.step_changes("abstract_heading") && head_align) {
    const std::optional<bool> head_bold =
        lone_heading ? p.lone_abstract_heading_bold : p.abstract_heading_bold;
    const std::optional<bool> head_italic =
        lone_heading ? p.lone_abstract_heading_italic : p.abstract_heading_italic;
    std::vector<std::string> parts;
    align_part(cx, parts, head_align,
               with_baseline(cx, t.abstract_heading_alignment, spec.abstract_heading_alignment));
    // Unmeasured bold counts as not bold here, and italic below likewise. Wanting it off then
    // lists nothing, while wanting it on lists "bold".
    toggle_part(cx, parts, head_bold.value_or(false),
                with_baseline(cx, t.abstract_heading_bold, spec.abstract_heading_bold), "bold", "not bold",
                "加粗", "取消加粗");
    toggle_part(cx, parts, head_italic.value_or(false),
                with_baseline(cx, t.abstract_heading_italic, spec.abstract_heading_italic), "italic",
                "not italic", "斜体", "取消斜体");
    add_parts(cx, "abstract_heading", parts);
  }
  if (asked(cx, "keywords") && cx.step_changes("keywords")) {
    std::vector<std::string> parts;
    // An unmeasured label is left out, since toggle_part would take it as different from either
    // wanted state.
    if (p.keywords_label_italic)
      toggle_part(cx, parts, p.keywords_label_italic,
                  with_baseline(cx, t.keywords_label_italic, spec.keywords_label_italic), "label italic",
                  "label not italic", "标签斜体", "标签取消斜体");
    // The check below is coarser than the one in num_part and has to come first. With 0.5 wanted
    // and 0.4995 read, the gap of 0.0005 is within the fix's tolerance, yet num_part alone would
    // list it. An indent that was not measured is not listed either.
    const std::optional<double> indent = with_baseline(cx, t.keywords_indent_in, spec.keywords_indent_in);
    // The fix leaves an indent within a thousandth of an inch of the wanted one.
    if (p.keywords_indent_in && !(indent && std::fabs(*p.keywords_indent_in - *indent) <= 0.001))
      num_part(cx, parts, zh(cx) ? "缩进 " : "indent ", p.keywords_indent_in, indent, "\"",
               WrittenAs::TwipsInches);
    add_parts(cx, "keywords", parts);
  }
}

void add_caption_step_lines(ChangeContext& cx) {
  // One step covers both the label and the title, so its effect is tested once under the step's
  // key, while the requests come under two separate dimensions.
  if (!cx.step_changes("caption_typography")) return;
  std::vector<std::string> parts;
  // This step is described in one direction only, as turning formatting on. A reading must equal
  // false to be listed, so a label that is already bold adds nothing.
  if (asked(cx, "caption_label_bold") && cx.prof.caption_typography.caption_label_bold == false)
    parts.emplace_back(zh(cx) ? "编号加粗" : "label bold");
  if (asked(cx, "caption_title_italic") && cx.prof.caption_typography.caption_title_italic == false)
    parts.emplace_back(zh(cx) ? "题名斜体" : "title italic");
  add_parts(cx, "caption_typography", parts);
}

namespace {

// A count the fix run in memory recorded under `key`.
std::optional<std::int64_t> applied_count(const ChangeContext& cx, std::string_view key) {
  // cx.plan is used without a null check, so callers must test it first, as both of them do. A
  // missing or non-integer entry gives an empty result, which is distinct from a recorded count of
  // 0.
  const Value* applied = cx.plan->summary.find(Value("applied"));
  if (applied == nullptr || !applied->is_dict()) return std::nullopt;
  const Value* v = applied->as_dict().find(Value(key));
  if (v == nullptr || !v->is_int()) return std::nullopt;
  return v->as_int();
}

}  // namespace

void add_text_width_step_lines(ChangeContext& cx) {
  // Only a fix run in memory knows how many stops and pictures the new text width reaches.
  if (cx.plan == nullptr) return;
  auto count = [&](std::string_view key) { return applied_count(cx, key); };
  // Each block names its step through about() before adding its line, and does so whether or not a
  // line follows. Keep the two together when a block is moved or added, so that a line is not put
  // down to the step before it.
  cx.about(cx.step_of("tab_stops_moved"), "tab_stops_moved");
  if (const auto n = count("tab_stops_moved"))
    add_parts(cx, "tab_stops_moved",
              {zh(cx) ? std::to_string(*n) + " 个移到新的版心右边缘"
                      : std::to_string(*n) + " moved to the new right edge of the text"});
  cx.about(cx.step_of("pictures_scaled"), "pictures_scaled");
  if (const auto n = count("pictures_scaled"))
    add_parts(cx, "pictures_scaled",
              {zh(cx) ? std::to_string(*n) + " 张按栏宽等比缩小"
                      : std::to_string(*n) + " scaled down to the column width, proportions kept"});
  cx.about(cx.step_of("text_boxes_narrowed"), "text_boxes_narrowed");
  if (const auto n = count("text_boxes_narrowed"))
    add_parts(cx, "text_boxes_narrowed",
              {zh(cx) ? std::to_string(*n) + " 个按栏宽缩窄，文字字号不变"
                      : std::to_string(*n) + " narrowed to the column width, their text kept at its size"});
  cx.about(cx.step_of("tables_fitted"), "tables_fitted");
  if (const auto n = count("tables_fitted"))
    add_parts(cx, "tables_fitted",
              {zh(cx) ? std::to_string(*n) + " 个按栏宽等比缩窄"
                      : std::to_string(*n) + " fitted to the column width, columns kept in proportion"});
  cx.about(cx.step_of("indents_fitted"), "indents_fitted");
  if (const auto n = count("indents_fitted"))
    add_parts(cx, "indents_fitted",
              {zh(cx) ? std::to_string(*n) + " 段的缩进随栏宽按比例缩小，行内留有排字空间"
                      : std::to_string(*n) +
                            " paragraphs' indents narrowed with the column, so that their lines keep room"});
  cx.about(cx.step_of("drawings_kept_on_page"), "drawings_kept_on_page");
  if (const auto n = count("drawings_kept_on_page"))
    add_parts(
        cx, "drawings_kept_on_page",
        {zh(cx) ? std::to_string(*n) + " 个移到所在段落顶端，整幅打印在页面内"
                : std::to_string(*n) + " placed at the top of their paragraph, so that they print whole"});
}

void add_empty_lines_step_lines(ChangeContext& cx) {
  // Only a fix run in memory knows which paragraphs it starts on a new page.
  if (cx.plan == nullptr) return;
  const Value* applied = cx.plan->summary.find(Value("applied"));
  // This entry is a list of dicts, not a plain count, so applied_count cannot read it and the
  // lookup is done here by hand.
  if (applied == nullptr || !applied->is_dict()) return;
  const Value* taken = applied->as_dict().find(Value("empty_lines_taken_out"));
  if (taken == nullptr || !taken->is_list()) return;
  // Set once before the loop, because all the lines added there belong to the same step.
  cx.about(cx.step_of("empty_lines_taken_out"), "empty_lines_taken_out");
  // Each entry gives a line of its own. One with before "References" and count 2 reads: Empty
  // lines: 2 taken out above "References" (it starts a new page). An entry lacking either field is
  // skipped, and the rest are still listed.
  for (const Value& entry : taken->as_list()) {
    const Value* before = entry.is_dict() ? entry.as_dict().find(Value("before")) : nullptr;
    const Value* count = entry.is_dict() ? entry.as_dict().find(Value("count")) : nullptr;
    if (before == nullptr || count == nullptr) continue;
    add_parts(
        cx, "empty_lines_taken_out",
        {zh(cx) ? "删去“" + plain(*before) + "”前的 " + plain(*count) + " 个空行（它从新页开始）"
                : plain(*count) + " taken out above \"" + plain(*before) + "\" (it starts a new page)"});
  }
}

void add_page_flow_step_lines(ChangeContext& cx) {
  // Only a fix run in memory knows what the reflowed copy keeps together.
  if (cx.plan == nullptr) return;
  auto count = [&](std::string_view key) { return applied_count(cx, key); };
  cx.about(cx.step_of("trailing_empty_lines"), "trailing_empty_lines");
  if (const auto n = count("trailing_empty_lines"))
    add_parts(cx, "trailing_empty_lines",
              {zh(cx) ? "删去最后文字之后的 " + std::to_string(*n) + " 个空行（否则会多印一张空白页）"
                      : std::to_string(*n) +
                            " taken out after the last text (they would have printed a blank page)"});
  // The heading step's keeps and the page-flow step's share one line, which stands for the latter when both
  // changed the copy.
  const auto kept = count("kept_with_next"), heading_kept = count("headings_kept_with_next");
  // The mere presence of the page-flow count decides which step the line stands for; the heading
  // step is used only when that count is absent.
  if (kept)
    cx.about(cx.step_of("kept_with_next"), "kept_with_next");
  else
    cx.about(cx.step_of("headings_kept_with_next"), "headings_kept_with_next");
  // The two counts are added, a missing one as 0: 3 and 2 give a line about 5 items. The condition
  // tests the sum itself, so a total of 0 adds no line. The label is that of "kept_with_next" in
  // either case.
  if (const std::int64_t n = kept.value_or(0) + heading_kept.value_or(0))
    add_parts(
        cx, "kept_with_next",
        {zh(cx) ? std::to_string(n) + " 个标题、图表题名、图片与表格首行（及标题下的空行）与其后内容保持同页"
                : std::to_string(n) +
                      " headings, table titles, captions, pictures and tables' first rows (and blank lines "
                      "under headings) now stay on the page of what follows them"});
}

void add_mla_title_step_lines(ChangeContext& cx) {
  // Three sets of keys meet here: the step is tested as "mla_title_format", the requests come as
  // "mla_title_bold" and "mla_title_italic", and the label is filed under "mla_title". Renaming
  // one of them does not carry over to the others.
  if (!cx.step_changes("mla_title_format")) return;
  std::vector<std::string> parts;
  // The opposite direction to the caption step: this one only takes formatting away, so a reading
  // must equal true to be listed.
  if (asked(cx, "mla_title_bold") && cx.prof.mla_title.bold == true)
    parts.emplace_back(zh(cx) ? "取消加粗" : "not bold");
  if (asked(cx, "mla_title_italic") && cx.prof.mla_title.italic == true)
    parts.emplace_back(zh(cx) ? "取消斜体" : "not italic");
  add_parts(cx, "mla_title", parts);
}

void add_equation_step_lines(ChangeContext& cx) {
  const TargetProfile& t = cx.target;
  // Inline equations are left out both of the counts and of the total. The pointers refer to the
  // samples inside the profile, which must stay unchanged while they are in use.
  std::vector<const EquationSample*> disp;
  for (const EquationSample& s : cx.prof.equation_samples)
    if (s.display) disp.push_back(&s);
  const int total = static_cast<int>(disp.size());
  // The step aligns only to the centre or to the left.
  if (asked(cx, "equation_alignment") && cx.step_changes("equation_alignment") &&
      (t.equation_alignment == "center" || t.equation_alignment == "left")) {
    EquationCount n{.bad = 0, .total = total};
    // An equation without a recorded alignment counts as centred. With "center" wanted it is no
    // difference, with "left" wanted it is one. Each comparison adds 0 or 1 to the count.
    for (const EquationSample* s : disp) n.bad += s->alignment.value_or("center") != *t.equation_alignment;
    equation_count_line(cx, "equation_alignment", n, align_text(cx.L, *t.equation_alignment));
  }
  if (asked(cx, "equation_number_position") && cx.step_changes("equation_number_position") &&
      t.equation_number_position == "right") {
    // Counts only numbered equations outside tables whose number is set off by a tab and is not
    // yet at the right. The others still belong to the total: of four display equations with one
    // such number, the line says 1 of 4.
    EquationCount n{.bad = 0, .total = total};
    for (const EquationSample* s : disp)
      n.bad +=
          !s->in_table && !s->number_text.value_or("").empty() && !s->number_at_right && s->number_by_tab;
    equation_count_line(cx, "equation_number_position", n,
                        zh(cx) ? "编号推到右边距" : "number at the right margin");
  }
  // One row for each numeric equation setting, so that a single loop can compare them all. A row
  // pairs the field to read from a sample with the value wanted by the target, the unit to print
  // and the form in which the value is stored.
  const struct {
    std::string_view key;
    std::optional<double> EquationSample::*cur;
    // A reference into the target profile, not a copy, so the rows must not outlive `t`.
    const std::optional<double>& want;
    std::string_view unit;
    WrittenAs written;
    // The name under which step_changes knows the setting. It can differ from `key`, which serves
    // the findings and the label: "equation_size" against "equation_size_pt".
    std::string_view applied_key;
  } rows[] = {
      {"equation_size", &EquationSample::size_pt, t.equation_size_pt, " pt", WrittenAs::RoundedHalfPoints,
       "equation_size_pt"},
      {"equation_space_before", &EquationSample::space_before_pt, t.equation_space_before_pt, " pt",
       WrittenAs::TwipsPoints, "equation_space_before_pt"},
      {"equation_space_after", &EquationSample::space_after_pt, t.equation_space_after_pt, " pt",
       WrittenAs::TwipsPoints, "equation_space_after_pt"},
      {"equation_line_spacing", &EquationSample::line_spacing, t.equation_line_spacing, " x",
       WrittenAs::LineMultiple, "equation_line_spacing"},
  };
  for (const auto& row : rows) {
    // A row without a wanted value has to be dropped here, because the loop and the line below
    // dereference row.want unchecked.
    if (!asked(cx, row.key) || !cx.step_changes(row.applied_key) || !row.want) continue;
    EquationCount n{.bad = 0, .total = total};
    for (const EquationSample* s : disp) {
      const std::optional<double>& cur = s->*row.cur;
      // A value that was not read counts as different, unlike alignment, which has a default to
      // fall back on. With 12 wanted and readings of 12, 11 and none, the count is 2 of 3.
      n.bad += !cur || std::fabs(*cur - as_written(*row.want, row.written)) > 1e-6;
    }
    equation_count_line(cx, row.key, n, core::fmt_g(*row.want) + std::string(row.unit));
  }
}

}  // namespace tess::engine::fixer
