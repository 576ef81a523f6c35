// The fixed texts of the change preview, in English and Chinese, and the small helpers that pick a text for
// a language: the language code, dimension labels and alignment names.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/value.hpp"

namespace tess::engine::fixer {

// One text in both preview languages.
struct LangText {
  std::string_view en;
  std::string_view zh;
  // The Chinese text for "zh", the English one for any other code.
  std::string_view in(std::string_view lang) const { return lang == "zh" ? zh : en; }
};

struct KeyedText {
  std::string_view key;
  LangText text;
};

// The label that starts a change line, by label key. "%s" in heading_lvl takes the level number.
inline constexpr std::array<KeyedText, 46> DIM_LABELS = {{
    {"margin_top", {"Top margin", "上页边距"}},
    {"margin_bottom", {"Bottom margin", "下页边距"}},
    {"margin_left", {"Left margin", "左页边距"}},
    {"margin_right", {"Right margin", "右页边距"}},
    {"font_family", {"Body font", "正文字体"}},
    {"font_size", {"Font size", "正文字号"}},
    {"line_spacing", {"Line spacing", "行距"}},
    {"body_alignment", {"Body alignment", "正文对齐"}},
    {"first_line_indent", {"First-line indent", "正文首行缩进"}},
    {"space_before", {"Space before paragraph", "段前间距"}},
    {"space_after", {"Space after paragraph", "段后间距"}},
    {"header_distance", {"Header distance from top", "页眉距页顶"}},
    {"columns", {"Column layout", "栏数"}},
    {"paper_size", {"Paper size", "纸张大小"}},
    {"page_number", {"Page number", "页码位置"}},
    {"font_size_by_font", {"Body size for this font", "正文字号（按字体）"}},
    {"abstract_indent", {"Abstract first-line indent", "摘要首行缩进"}},
    {"abstract_new_page", {"Abstract on new page", "摘要另起一页"}},
    {"abstract_space_before", {"Abstract space before", "摘要段前间距"}},
    {"abstract_space_after", {"Abstract space after", "摘要段后间距"}},
    {"caption_size", {"Caption font size", "图表标题字号"}},
    {"caption_spacing", {"Caption line spacing", "图表标题行距"}},
    {"caption_space_before", {"Caption space before", "图表标题段前间距"}},
    {"caption_space_after", {"Caption space after", "图表标题段后间距"}},
    {"table_space_before", {"Table cell space before", "表格内段落段前间距"}},
    {"table_space_after", {"Table cell space after", "表格内段落段后间距"}},
    {"table_gap", {"Spacing between tables and the text", "表格与正文的间距"}},
    {"table_lines", {"Table rules (three-line)", "表格线（三线表）"}},
    {"toc_heading_space_before", {"Contents heading space before", "目录标题段前间距"}},
    {"toc_heading_space_after", {"Contents heading space after", "目录标题段后间距"}},
    {"title_page", {"Title page", "标题页"}},
    {"block_quote", {"Block quotation", "块引用"}},
    {"title_page_new_page", {"Title page on its own page", "题名页独立成页"}},
    {"title_page_layout", {"Title page position and spacing", "题名页标题位置与段距"}},
    {"text_new_page", {"Body starts on a new page", "正文另起一页"}},
    {"ref_hanging", {"Reference hanging indent", "参考文献悬挂缩进"}},
    {"ref_numbering", {"Reference numbering", "参考文献编号"}},
    {"heading_lvl", {"Level %s heading", "第 %s 级标题"}},
    {"ref_font", {"Reference entry font", "参考文献条目字体"}},
    {"ref_size", {"Reference entry font size", "参考文献条目字号"}},
    {"ref_spacing", {"Reference entry line spacing", "参考文献条目行距"}},
    {"ref_space_before", {"Reference entry space before", "参考文献条目段前"}},
    {"ref_space_after", {"Reference entry space after", "参考文献条目段后"}},
    {"ref_new_page", {"References on new page", "参考文献另起一页"}},
    {"ref_heading", {"Reference heading format", "参考文献标题格式"}},
    {"ref_entry", {"Reference entry format", "参考文献条目格式"}},
}};

// Chinese names of the alignment words (the English ones are the checker's ALIGN_LABEL).
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> ALIGN_ZH = {{
    {"left", "左对齐"},
    {"justify", "两端对齐"},
    {"center", "居中"},
    {"right", "右对齐"},
}};

// Page-number positions, locations and kinds. "top-center" is a position a school template can ask for.
inline constexpr std::array<KeyedText, 8> PN_LABELS = {{
    {"top-right", {"top-right of the header", "页眉右上"}},
    {"bottom-center", {"bottom-center of the footer", "页脚居中"}},
    {"bottom-right", {"bottom-right of the footer", "页脚右下"}},
    {"top-center", {"top-center of the header", "页眉居中"}},
    {"header", {"header", "页眉"}},
    {"footer", {"footer", "页脚"}},
    {"auto", {"automatic field", "自动域"}},
    {"typed", {"typed number", "手打数字"}},
}};

inline constexpr LangText NO_CHANGE{"This document already matches the target format — no changes needed.",
                                    "当前文档已符合目标格式，无需修正。"};
// In place of NO_CHANGE while findings that fail or warn remain: "{n}" is their number.
inline constexpr LangText MANUAL_EDITS_LEFT{
    "Nothing more can be fixed automatically: {n} finding(s) need a manual edit.",
    "已没有可以自动修正的内容：还有 {n} 项问题需要手动修改。"};
inline constexpr LangText SPLIT_PREVIEW{
    "Glued paragraphs split: {n} (Shift+Enter line breaks become real paragraphs)",
    "拆分粘连段落：{n} 处（Shift+Enter 软换行拆成真正的段落）"};
inline constexpr LangText NOTES_TMPL{
    "Note: text inside tables ({n} paragraph(s)) is not modified; only body paragraph formatting is fixed "
    "this run.",
    "说明：表格内的文字（共 {n} 段）不会被修改；本遍仅修正正文段落格式。"};
inline constexpr LangText UNKNOWN{"unknown", "未知"};
inline constexpr LangText UNREC{"unrecognized", "未识别"};
inline constexpr LangText TL_PREVIEW_CUR{"{bad} of {total} table(s) not three-line",
                                         "{bad}/{total} 张表不是三线表"};
inline constexpr LangText TL_PREVIEW_EXP{"three lines only (top / under header / bottom)",
                                         "只留顶线/表头线/底线"};
inline constexpr LangText RH_PREVIEW{
    "Running head written into the header: \"{t}\" (derived from your own title / name line; body text "
    "untouched)",
    "页眉写入 running head：「{t}」（取自您自己的标题/姓名行，正文一字不动）"};

// "en" or "zh" as given; any other code, the empty one included, is "en".
std::string lang_of(std::string_view lang);

// The label of a key in the language; a key the table lacks comes back unchanged.
std::string dim_label(std::string_view lang, std::string_view key);

// The entry of a key in a keyed table, or unset.
std::optional<LangText> keyed_text(const std::array<KeyedText, 8>& table, std::string_view key);

// The display name of an alignment value: Chinese from ALIGN_ZH, English from ALIGN_LABEL; an unset value
// gives the UNKNOWN word, a value outside the tables its own text form.
std::string align_text(std::string_view lang, const core::Value& v);
std::string align_text(std::string_view lang, const std::optional<std::string>& v);
std::string align_text(std::string_view lang, const std::string& v);

// The template with every "{name}" replaced by the value.
std::string fill(std::string_view tmpl, std::string_view name, std::string_view value);

}  // namespace tess::engine::fixer
