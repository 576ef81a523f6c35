/*
 * Builds the table of questionnaire fields on first use and answers lookups from it. The range map
 * is derived from the same table, so a limit is changed in one place only. Entry order is
 * significant, because the schema and the range map both keep it. The builder reads the constants
 * defined below, so the first call must not come from a static initialiser in another source file,
 * which might run before they exist.
 */
#include "engine/targets/questionnaire_schema.hpp"

#include <algorithm>

#include "engine/reader/profile.hpp"
#include "engine/targets/spec_tables.hpp"

namespace tess::engine::targets {

using reader::PAPER_SIZES;
namespace {

using core::Value;
using Range = std::optional<std::pair<Value, Value>>;
using Unit = std::optional<std::string>;
using Options = std::vector<std::string>;

// Units as the Chinese interface shows them.
const Unit INCH = "英寸";
const Unit POINT = "磅";
// The equation size and spacing entries show this Latin form instead of the Chinese word.
const Unit POINT_LATIN = "pt";
const Unit TIMES = "倍";
const Unit LEVELS = "级";
// This is a unit that is present but blank, unlike NO_UNIT, which holds no value. Code must test
// for a value before reading the unit.
const Unit NONE = "";
const Unit NO_UNIT = std::nullopt;  // the entry carries no unit at all

// The starting value of unregulated entries is a text even where the type is "float" or "tri", so
// a default must be checked before it is used as a number.
const Value EMPTY = Value("");

// The parameter types decide which kind of number is stored: fr(1, 4) would turn its bounds into
// doubles, so entries of type "int" use ir instead.
Range fr(double lo, double hi) {
  return std::make_pair(Value(lo), Value(hi));
}
Range ir(int lo, int hi) {
  return std::make_pair(Value(lo), Value(hi));
}

// Copies the views into owned strings, as the schema stores its choices by value.
template <std::size_t N>
Options options_of(const std::array<std::string_view, N>& words) {
  return Options(words.begin(), words.end());
}

// Choices come from the reader's paper table, which the page overrides also check against, so a
// size added there is both offered and accepted.
Options paper_names() {
  Options out;
  for (const auto& paper : PAPER_SIZES) out.emplace_back(paper.name);
  return out;
}

std::vector<QuestionnaireField> build_schema() {
  std::vector<QuestionnaireField> s;
  // The reservation only saves reallocations. Adding entries beyond it still works.
  s.reserve(74);
  // The arguments are ordered for readable rows, not as the struct declares them. Key, group,
  // type, label and help are all plain C strings, so swapping two of them still compiles and
  // yields a wrong entry.
  auto add = [&s](const char* key, const char* group, const char* type, Value def, Unit unit, Range range,
                  Options options, const char* label, const char* help) {
    // The initialiser is positional and must follow the member order of QuestionnaireField, in
    // which label comes second and the options precede the default.
    s.push_back(QuestionnaireField{key, label, group, type, std::move(options), std::move(def),
                                   std::move(unit), std::move(range), help});
  };
  const Options ALIGN4 = {"left", "justify", "center", "right"};

  // key, group, type, default, unit, range, options, label, help
  add("margin_top_in", "page", "float", Value(1.0), INCH, fr(0.2, 3.0), {}, "上页边距",
      "页面上边缘到正文的距离；常见 1 英寸（APA/MLA）");
  add("margin_bottom_in", "page", "float", Value(1.0), INCH, fr(0.2, 3.0), {}, "下页边距",
      "页面下边缘到正文的距离；常见 1 英寸");
  add("margin_left_in", "page", "float", Value(1.0), INCH, fr(0.2, 3.0), {}, "左页边距",
      "页面左边缘到正文的距离；常见 1 英寸");
  add("margin_right_in", "page", "float", Value(1.0), INCH, fr(0.2, 3.0), {}, "右页边距",
      "页面右边缘到正文的距离；常见 1 英寸");
  add("font_family", "page", "str", Value("Times New Roman"), NONE, {}, {}, "正文字体",
      "正文所用字体；常见 Times New Roman");
  add("font_size_pt", "page", "float", Value(12.0), POINT, fr(6.0, 72.0), {}, "正文字号",
      "正文字号；常见 12 磅");
  add("line_spacing", "page", "float", Value(2.0), TIMES, fr(0.8, 4.0), {}, "行距",
      "2.0=双倍，1.5=一倍半，1.0=单倍");
  add("body_alignment", "page", "choice", Value("left"), NONE, {}, ALIGN4, "正文对齐",
      "正文段落对齐：left=左对齐，justify=两端对齐，center=居中，right=右对齐");
  add("first_line_indent_in", "page", "float", Value(0.5), INCH, fr(0.0, 2.0), {}, "正文首行缩进",
      "常见 0.5 英寸；0 = 不缩进（IEEE）");
  add("space_before_pt", "page", "float", Value(0.0), POINT, fr(0.0, 72.0), {}, "段前间距",
      "正文段落之前的间距；APA/MLA 为 0");
  add("space_after_pt", "page", "float", Value(0.0), POINT, fr(0.0, 72.0), {}, "段后间距",
      "正文段落之后的间距；APA/MLA 为 0");
  add("header_distance_in", "page", "float", EMPTY, INCH, fr(0.0, 3.0), {}, "页眉距页顶",
      "页眉上边缘到页面顶部的距离；多数格式不规定，留空即不检查（MLA 9 = 0.5）");
  add("paper_size", "page", "choice", EMPTY, NONE, {}, paper_names(), "纸张大小",
      "Letter=8.5×11 英寸（北美）；A4=210×297 毫米（欧洲/中国）。留空即不检查");
  // The choices are the same table the page overrides test against, so a position offered here is
  // not refused there.
  add("page_number_position", "page", "choice", EMPTY, NONE, {}, options_of(PAGE_NUMBER_POSITIONS),
      "页码位置", "top-right=页眉右上（APA/MLA）；bottom-center=页脚居中（中文论文常见）。留空即不检查");
  // A "tri" entry has three states: yes, no and not regulated. It starts in the third, whereas a
  // "bool" has only the first two.
  add("title_page_title_centered", "page", "tri", EMPTY, NONE, {}, {}, "标题页标题居中",
      "标题页上的论文题目是否居中；—=不规定");
  add("title_page_title_bold", "page", "tri", EMPTY, NONE, {}, {}, "标题页标题加粗",
      "标题页上的论文题目是否加粗；—=不规定");
  add("title_page_author_centered", "page", "tri", EMPTY, NONE, {}, {}, "标题页作者/单位居中",
      "作者、院系、单位等各行是否居中；—=不规定");
  add("title_page_space_before_pt", "page", "float", EMPTY, POINT, fr(0.0, 200.0), {}, "标题页标题段前",
      "论文题目上方的间距；留空=不检查");
  add("title_page_space_after_pt", "page", "float", EMPTY, POINT, fr(0.0, 200.0), {}, "标题页标题段后",
      "论文题目与作者信息之间的间距；留空=不检查");
  add("title_page_new_page", "page", "tri", EMPTY, NONE, {}, {}, "题名页独立成页",
      "标题页之后是否分页、正文另起一页；—=不规定");
  add("title_page_zero_extra_spacing", "page", "tri", EMPTY, NONE, {}, {}, "题名页元素间不留额外段距",
      "作者、单位、课程、教师、日期各行之间不加额外的段前段后；—=不规定");
  add("title_page_title_size_pt", "page", "float", EMPTY, POINT, fr(6.0, 120.0), {}, "标题页标题字号",
      "标题页论文题目的字号；留空=不检查");
  add("title_page_title_font", "page", "str", Value("Times New Roman"), NONE, {}, {}, "标题页标题字体",
      "标题页论文题目的字体；常见 Times New Roman");
  // The bounds guide only code that reads the range. The page overrides check just the minimum of
  // 1, so 5 typed there is stored.
  add("columns", "page", "int", Value(1), NONE, ir(1, 4), {}, "栏数",
      "正文栏数；1=单栏，2=双栏（IEEE 会议论文）");
  add("table_lines", "table", "choice", EMPTY, NONE, {}, {"three_line"}, "表格线",
      "three_line=学术三线表（顶线/表头下线/底线，去掉四边竖线与内部横线）；留空=不检查");
  add("table_space_before_pt", "table", "float", EMPTY, POINT, fr(0.0, 72.0), {}, "表格内段落段前",
      "表格单元格内每个段落之前的间距；留空=不检查");
  add("table_space_after_pt", "table", "float", EMPTY, POINT, fr(0.0, 72.0), {}, "表格内段落段后",
      "表格单元格内每个段落之后的间距；留空=不检查");
  // This entry and the next two describe one rule: a recommended gap, a hard minimum and the share
  // of the recommendation that is enough. By the help texts, 24 points with a ratio of 0.8 is met
  // from 19.2 points, and a gap below a minimum of 12 fails.
  add("table_gap_pt", "table", "float", EMPTY, POINT, fr(0.0, 200.0), {}, "表格与正文的间距",
      "表格上方/下方与文字之间应留的空隙；APA=24 磅（12pt 正文的一条双倍行距）；留空=不规定");
  add("table_gap_min_pt", "table", "float", EMPTY, POINT, fr(0.0, 200.0), {}, "表格间距硬下限",
      "低于此值才判定为不合格；APA=12 磅（官方样例实测 12 磅按此放行）；留空=只按推荐值判");
  add("table_gap_ratio", "table", "float", EMPTY, NO_UNIT, fr(0.0, 1.0), {}, "推荐值达成比例",
      "实测达到推荐值的多少比例即算合格；APA=0.8（24 磅 × 0.8 = 19.2 磅）；留空=不判比例");
  add("toc_heading_space_before_pt", "page", "float", EMPTY, POINT, fr(0.0, 200.0), {}, "目录标题段前",
      "目录标题（如「目录」）上方的间距；留空=不检查");
  add("toc_heading_space_after_pt", "page", "float", EMPTY, POINT, fr(0.0, 200.0), {}, "目录标题段后",
      "目录标题下方的间距；留空=不检查");
  // This entry and the next are only checked, never applied, because Word generates the contents
  // entries. The help sends the user to the TOC styles instead. The adjacent literals join without
  // a separator, so any space must be inside the quotes.
  add("toc_entry_space_before_pt", "page", "float", EMPTY, POINT, fr(0.0, 72.0), {}, "目录条目段前（仅提示）",
      "目录条目之间的段前间距。⚠️ 只核对、不自动修改：目录条目由 Word "
      "生成，要改请改「TOC "
      "1…9」样式的段前段后");
  add("toc_entry_space_after_pt", "page", "float", EMPTY, POINT, fr(0.0, 72.0), {}, "目录条目段后（仅提示）",
      "目录条目之间的段后间距。⚠️ 只核对、不自动修改（同上，请改 TOC "
      "样式）");
  // Zero means that no number of levels is enforced. It is a real default here, not the empty text
  // used by unregulated entries.
  add("heading_levels", "heading", "int", Value(0), LEVELS, ir(0, 9), {}, "标题层级数",
      "0=不强制；APA 常 5 级，其余多为学校定");
  // By its help text, picking APA, MLA or IEEE governs the references alone and leaves page and
  // heading rules untouched.
  add("reference_style", "reference", "choice", Value(REFERENCE_STYLE_CUSTOM), NONE, {},
      options_of(REFERENCE_STYLE_CHOICES), "参考文献格式",
      "「按我校要求」=只按你填的条目细则执行；选 APA/MLA/IEEE 只核参考文献，不动页面与标题");
  add("reference_hanging_indent_in", "reference", "float", Value(0.5), INCH, fr(0.0, 2.0), {},
      "参考文献悬挂缩进", "参考文献条目第二行起的悬挂缩进；APA/MLA 为 0.5 英寸");
  // As a "bool" this starts at false, which is already an answer: author-year entries rather than
  // numbered ones.
  add("reference_numbered", "reference", "bool", Value(false), NONE, {}, {}, "是否顺序编码",
      "True=如 IEEE [1]；False=著者-出版年制");
  add("reference_font_family", "reference", "str", EMPTY, NONE, {}, {}, "条目字体",
      "参考文献条目的字体；留空=不检查");
  add("reference_size_pt", "reference", "float", EMPTY, POINT, fr(6.0, 72.0), {}, "条目字号",
      "参考文献条目的字号；留空=不检查");
  add("reference_line_spacing", "reference", "float", EMPTY, TIMES, fr(0.8, 4.0), {}, "条目行距",
      "参考文献条目的行距；APA 为 2.0（双倍）；留空=不检查");
  add("reference_space_before_pt", "reference", "float", EMPTY, POINT, fr(0.0, 72.0), {}, "条目段前",
      "每条参考文献之前的间距；留空=不检查");
  add("reference_space_after_pt", "reference", "float", EMPTY, POINT, fr(0.0, 72.0), {}, "条目段后",
      "每条参考文献之后的间距；留空=不检查");
  add("reference_new_page", "reference", "tri", EMPTY, NONE, {}, {}, "参考文献另起一页",
      "参考文献列表是否从新的一页开始；—=不规定");
  add("reference_heading_bold", "reference", "tri", EMPTY, NONE, {}, {}, "参考文献标题加粗",
      "参考文献标题（如 References）是否加粗；—=不规定");
  add("reference_heading_centered", "reference", "tri", EMPTY, NONE, {}, {}, "参考文献标题居中",
      "参考文献标题是否居中；否=左对齐；—=不规定");
  // Zero and empty differ: 0 demands an unindented abstract, while empty leaves the indent
  // unchecked.
  add("abstract_first_line_indent_in", "page", "float", EMPTY, INCH, fr(0.0, 2.0), {}, "摘要首行缩进",
      "摘要正文的首行缩进；APA 为 0（不缩进）；留空=不检查");
  add("abstract_new_page", "page", "tri", EMPTY, NONE, {}, {}, "摘要另起一页",
      "摘要标题前是否分页；—=不规定");
  add("text_new_page", "page", "tri", EMPTY, NONE, {}, {}, "正文另起一页",
      "摘要之后正文是否另起一页；—=不规定");
  add("abstract_heading_alignment", "page", "choice", EMPTY, NONE, {}, {"left", "center"}, "摘要标题对齐",
      "摘要标题的对齐：left=左对齐，center=居中；留空=不检查");
  add("abstract_heading_bold", "page", "tri", EMPTY, NONE, {}, {}, "摘要标题加粗",
      "摘要标题是否加粗；—=不规定");
  add("abstract_heading_italic", "page", "tri", EMPTY, NONE, {}, {}, "摘要标题斜体",
      "摘要标题是否斜体；—=不规定");
  add("keywords_label_italic", "page", "tri", EMPTY, NONE, {}, {}, "关键词标签斜体",
      "仅关键词标签（如 Keywords:）斜体，关键词本身不斜体；—=不规定");
  add("keywords_indent_in", "page", "float", EMPTY, INCH, fr(0.0, 2.0), {}, "关键词行缩进",
      "关键词整行的首行缩进；APA 为 0.5 英寸；留空=不检查");
  // From here to abstract_alignment the entries concern the abstract's body text; its heading has
  // the separate abstract_heading entries above.
  add("abstract_space_before_pt", "page", "float", EMPTY, POINT, fr(0.0, 200.0), {}, "摘要正文段前",
      "摘要正文段落上方的间距；留空=不检查");
  add("abstract_space_after_pt", "page", "float", EMPTY, POINT, fr(0.0, 200.0), {}, "摘要正文段后",
      "摘要正文段落下方的间距；留空=不检查");
  add("abstract_font_size_pt", "page", "float", EMPTY, POINT, fr(6.0, 120.0), {}, "摘要正文字号",
      "摘要正文的字号；留空=不检查");
  add("abstract_bold", "page", "tri", EMPTY, NONE, {}, {}, "摘要正文加粗",
      "是=摘要正文加粗；否=明确不加粗；—=不规定（模板批注未提 bold 时按不加粗理解）");
  add("abstract_alignment", "page", "choice", EMPTY, NONE, {}, ALIGN4, "摘要正文对齐",
      "摘要正文的对齐方式；留空=不检查");
  add("running_head_required", "page", "tri", EMPTY, NONE, {}, {}, "要求页眉 Running Head",
      "页眉中是否必须有 Running Head（缩略标题或作者姓氏）；—=不规定");
  add("page_number_include_author_name", "page", "tri", EMPTY, NONE, {}, {}, "页码含作者姓氏",
      "页码旁是否必须有作者姓氏（MLA）；—=不规定");
  // The caption entries carry the "reference" group because the group picks the dialog section,
  // not the kind of element they format.
  add("caption_font_size_pt", "reference", "float", EMPTY, POINT, fr(6.0, 72.0), {}, "图表标题字号",
      "表题和图题的字号；留空=不检查");
  add("caption_line_spacing", "reference", "float", EMPTY, TIMES, fr(0.8, 4.0), {}, "图表标题行距",
      "表题和图题的行距；留空=不检查");
  add("caption_space_before_pt", "reference", "float", EMPTY, POINT, fr(0.0, 200.0), {}, "图表标题段前",
      "表题和图题上方的间距；留空=不检查");
  add("caption_space_after_pt", "reference", "float", EMPTY, POINT, fr(0.0, 200.0), {}, "图表标题段后",
      "表题和图题下方的间距；留空=不检查");
  add("caption_position_table", "reference", "choice", EMPTY, NONE, {}, {"top", "bottom"}, "表题位置",
      "表题在表格上方（top）还是下方（bottom）；留空=不检查");
  add("caption_position_figure", "reference", "choice", EMPTY, NONE, {}, {"top", "bottom"}, "图题位置",
      "图题在图片上方（top）还是下方（bottom）；留空=不检查");
  add("equation_alignment", "equation", "choice", EMPTY, NONE, {}, {"center", "left"}, "公式对齐",
      "独立公式在栏内居中（center）或左对齐（left）；留空=不检查");
  // Here "none" is a rule, namely that equations carry no number, and must not be read as an empty
  // answer. Only the empty text means unchecked.
  add("equation_number_position", "equation", "choice", EMPTY, NONE, {}, {"right", "none"}, "公式编号",
      "right=编号（带括号）靠右对齐；none=不编号；留空=不检查");
  add("equation_size_pt", "equation", "float", EMPTY, POINT_LATIN, fr(4.0, 72.0), {}, "公式字号",
      "公式中数学符号的字号；留空=不检查");
  add("equation_line_spacing", "equation", "float", EMPTY, TIMES, fr(0.8, 3.0), {}, "公式行距",
      "公式所在段落的行距；留空=不检查");
  add("equation_space_before_pt", "equation", "float", EMPTY, POINT_LATIN, fr(0.0, 200.0), {}, "公式段前",
      "公式段落上方的间距；留空=不检查");
  add("equation_space_after_pt", "equation", "float", EMPTY, POINT_LATIN, fr(0.0, 200.0), {}, "公式段后",
      "公式段落下方的间距；留空=不检查");
  // Reported only and never replaced, since changing the maths font in Word can turn symbols into
  // empty boxes. The user is told to set it by hand.
  add("equation_font_family", "equation", "str", EMPTY, NONE, {}, {}, "公式字体",
      "公式内数学符号的字体（如 Cambria Math）。⚠️ 只提示、绝不自动替换：在 "
      "Word "
      "里换数学字体可能让符号渲染成空框。"
      "留空=不检查；学校要求时填字体名，修正后请在 Word 里手动设置（公式工具→转换）");
  return s;
}

}  // namespace

// The language guarantees a single construction even when threads make the first call together.
// The vector is const afterwards, so references and pointers into it stay valid until the program
// ends.
const std::vector<QuestionnaireField>& QUESTIONNAIRE_SCHEMA() {
  static const std::vector<QuestionnaireField> schema = build_schema();
  return schema;
}

// Scans the entries in order, comparing keys by exact case. The result points into the shared
// schema, so callers must not free it and must handle nullptr for an unknown key.
const QuestionnaireField* find_questionnaire_field(std::string_view key) {
  for (const auto& f : QUESTIONNAIRE_SCHEMA())
    if (f.key == key) return &f;
  return nullptr;
}

const FieldRangeMap& FIELD_RANGES() {
  // The lambda is called on the spot so that the map is filled before it becomes const. Entries
  // without a range, such as font_family, get no key, so a failed lookup means no limits rather
  // than an unknown field.
  static const FieldRangeMap ranges = [] {
    FieldRangeMap out;
    for (const auto& f : QUESTIONNAIRE_SCHEMA())
      if (f.range) out.set(f.key, *f.range);
    return out;
  }();
  return ranges;
}

// The result points into a constant table and needs no release. "bottom-center" gives the footer
// with centred alignment, while "top-left" has no row and gives nullptr.
const PageNumberPlacement* page_number_layout(std::string_view position) {
  for (const auto& p : PAGE_NUMBER_LAYOUT)
    if (p.position == position) return &p;
  return nullptr;
}

// Separates page values that must be parsed as numbers from those kept as text: "line_spacing" is
// true, "font_family" false. An unknown key is false too, so false does not prove that the key is
// a text page key.
bool is_page_float_key(std::string_view key) {
  return std::find(PAGE_FLOAT_KEYS.begin(), PAGE_FLOAT_KEYS.end(), key) != PAGE_FLOAT_KEYS.end();
}

}  // namespace tess::engine::targets
