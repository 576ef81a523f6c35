// Paragraphs whose own layout sets them apart from running text: indented blocks, hanging indents, code
// listings, typed list items and notes under a table. Only reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ooxml/wml/edit_run.hpp"
#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/styles.hpp"

namespace tess::engine::reader {

// The left indent Word lays a paragraph out with, list numbering aside: the paragraph's own w:ind, else its
// style chain's, else the document defaults'; w:leftChars counted at 12 pt. 0 when nothing sets it. Never
// fails (what cannot be read counts as unset).
double block_left_indent_in(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// The readings below for walks over many paragraphs: what a paragraph style gives is read once per style.
class BlockLooks {
 public:
  explicit BlockLooks(const ooxml::Styles& styles) : styles_(styles) {}
  const ooxml::Styles& styles() const { return styles_; }
  double left_indent_in(const ooxml::Paragraph& para);  // as block_left_indent_in
  bool hanging(const ooxml::Paragraph& para);           // as has_hanging_indent
  bool in_code_style(const ooxml::Paragraph& para);     // as in_code_style
  bool set_in_monospace(const ooxml::Paragraph& para);  // as set_in_monospace

 private:
  struct ByStyle {
    std::optional<double> left;
    std::optional<bool> hanging;
    bool code = false;
    ooxml::FontPairing fonts;
  };
  const ByStyle& style_of(const ooxml::Paragraph& para);
  const ooxml::Styles& styles_;
  std::unordered_map<std::string, ByStyle> by_style_;
};

// How far past the body's own left edge a paragraph stands before it reads as an indented block.
inline constexpr double BLOCK_INDENT_IN = 0.25;

// The body's own left edge: the block_left_indent_in most of the text stands at (counted in characters, to
// 0.01″, the smaller on a tie), empty and numbered paragraphs and those in `skip` aside; 0 without any.
// Never fails.
double common_left_indent_in(BlockLooks& looks, const std::vector<ooxml::Paragraph>& paras,
                             const std::unordered_set<const xmlNode*>* skip = nullptr);
// Whether the paragraph stands at least BLOCK_INDENT_IN right of the body's left edge. Never fails.
bool is_indented_block(BlockLooks& looks, const ooxml::Paragraph& para, double body_left_in);

// Whether the paragraph's first line hangs: the nearest of the paragraph, its style chain and the document
// defaults that states a first-line or hanging indent decides. Never fails.
bool has_hanging_indent(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// A typewriter face: Courier, Consolas, Menlo, any "… Mono" and the like.
bool is_monospaced_font(std::string_view name);

// The fonts a run shows: its own w:rFonts, then its character style chain, then `from_paragraph` (the
// paragraph style chain and document defaults, see ooxml::inherited_font_pairing). Never fails.
ooxml::FontPairing run_font_pairing(const ooxml::Styles& styles, const ooxml::Run& run,
                                    const ooxml::FontPairing& from_paragraph);
// The same without the run's own w:rFonts: what a run inherits.
ooxml::FontPairing run_inherited_pairing(const ooxml::Styles& styles, const ooxml::Run& run,
                                         const ooxml::FontPairing& from_paragraph);

// Whether the Latin face of the pairing is a monospaced font named outright (a theme font never is).
bool shows_monospaced(const ooxml::FontPairing& pairing);

// The two marks of a line of a code listing: a code style along its style chain ("Source Code", "HTML
// Preformatted", "Plain Text", "代码"…), or every run that shows text set in a monospaced font. Never fail.
bool in_code_style(const ooxml::Styles& styles, const ooxml::Paragraph& para);
bool set_in_monospace(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// Whether a line reads as code by its shape alone: it ends with ";", "{" or "}", opens with a keyword, is an
// assignment or a call, or is a comment; a sentence or a line of Chinese prose never does. Never fails.
bool reads_as_code(std::string_view text);

// How many lines that read as code in a row make a listing typed in the body's style.
inline constexpr std::size_t CODE_RUN_LINES = 3;

// The lines of code listings among paras: those in a code style, those set all in a monospaced font (unless
// they hold half the text or more: a paper typed in Courier is no listing), runs of CODE_RUN_LINES lines or
// more that read as code, and the empty paragraphs between two of them. Never fails.
std::unordered_set<const xmlNode*> code_lines(BlockLooks& looks, const std::vector<ooxml::Paragraph>& paras);

// Whether the text opens with a typed list label: a Roman numeral, one letter or a number of up to three
// digits, then "." or ")" (or the label in brackets), then a space or tab and more text ("I. Purpose",
// "a) first", "(b) second", "12. Item"); a number may run straight on into Chinese ("1.研究内容").
bool opens_with_list_label(std::string_view text);

// The places a typed list label may count, one per way of counting it ("i" is the first Roman numeral and
// the ninth letter), with its marks ("." ")" or "()"). Empty when the text opens with no label.
struct ListLabelKey {
  char counting = '1';  // '1' numbers, 'i'/'I' Roman numerals, 'a'/'A' letters
  std::string marks;
  int value = 0;
};
std::vector<ListLabelKey> list_label_keys(std::string_view text);

// The items of lists typed by hand among paras: paragraphs that open with a label and stand among other
// labelled paragraphs (blank lines between them aside), one of which counts one on or one back the same way
// ("i." beside "ii.", "1." beside "2."). A typed heading ("II. Methods") with text under it stands alone.
// Never fails.
std::unordered_set<const xmlNode*> typed_list_items(const std::vector<ooxml::Paragraph>& paras);

// Whether the text opens with the label of a note under a table: "Note.", "Notes.", "Note:", "注：", "注:".
bool opens_with_table_note_label(std::string_view text);

}  // namespace tess::engine::reader
