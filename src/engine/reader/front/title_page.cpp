#include "engine/reader/front/title_page.hpp"

#include <algorithm>
#include <cmath>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/section_numbers.hpp"
#include "engine/reader/format/units.hpp"
#include "engine/reader/front/boilerplate.hpp"
#include "engine/reader/front/new_page.hpp"
#include "engine/reader/front/style_observations.hpp"
#include "ooxml/wml/content_controls.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace {

std::string stripped_text(const ooxml::Paragraph& p) {
  return std::string(core::py_strip(p.text()));
}

std::optional<std::string> style_name(const ooxml::Document& doc, const ooxml::Paragraph& p) {
  std::optional<ooxml::Style> s = doc.paragraph_style(p);
  if (!s) return std::nullopt;
  return s->name();
}

std::string style_key(const ooxml::Document& doc, const ooxml::Paragraph& p) {
  return core::absorb_or("a paragraph whose style cannot be read counts as unstyled", "",
                         [&] { return core::py_lower(core::py_strip(style_name(doc, p).value_or(""))); });
}

bool title_styled(const std::string& key) {
  return key.find("paper title") != std::string::npos || key == "papertitle" || key == "title";
}

// Own w:jc, else the style's own, as an ALIGN_MAP label; nullopt when neither is set.
std::optional<std::string> alignment_label(const ooxml::Styles& styles, const ooxml::Paragraph& p) {
  return alignment_key(pf_alignment(styles, p, ooxml::ParagraphProperties{}));
}

// The first non-empty paragraph, when it may be a title at all: a styled or outline heading only in a
// document-title style.
std::optional<int> title_candidate(const ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras) {
  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (stripped_text(paras[i]).empty() || is_guidance_line(doc.styles(), paras[i])) continue;
    if (heading_level(doc.styles(), paras[i]) && !is_doc_title_style_name(style_name(doc, paras[i])))
      return std::nullopt;
    return static_cast<int>(i);
  }
  return std::nullopt;
}

std::string cue_text(const ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras) {
  std::string out;
  const std::size_t n = std::min<std::size_t>(paras.size(), TITLE_CUE_WINDOW);
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) out += '\n';
    out += paras[i].text();
  }
  core::absorb("what was gathered stays", [&] {
    for (const ooxml::Table& t : doc.tables())
      for (const ooxml::Row& r : t.rows())
        for (const ooxml::Cell& c : r.tc_cells()) {
          out += '\n';
          out += c.text();
        }
  });
  return out;
}

const xmlNode* own_section_break(const ooxml::Paragraph& p) {
  return ooxml::xml::first_child(ooxml::xml::first_child(p.element(), "w:pPr"), "w:sectPr");
}

// A section break after paragraph i that starts the next section on a new page (a continuous or new-column
// break does not); the next section's w:type says how it starts.
bool section_break_ends_page(const ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras,
                             std::size_t i) {
  if (own_section_break(paras[i]) == nullptr) return false;
  const xmlNode* next = nullptr;
  for (std::size_t j = i + 1; j < paras.size() && next == nullptr; ++j) next = own_section_break(paras[j]);
  if (next == nullptr) next = doc.final_section_properties();
  const std::optional<std::string> type = ooxml::xml::attr(ooxml::xml::first_child(next, "w:type"), "w:val");
  return type != "continuous" && type != "nextColumn";
}

constexpr std::size_t COVER_STATEMENT_MAX = 250;

bool opens_abstract(const std::string& stripped) {
  static const core::Regex label(R"((?i)^(abstract|keywords?|index\s*terms)\b)");
  return label.match(stripped).has_value();
}

// Where the first page ends, counted from its first line `first`: at the first page or section break
// (however many empty paragraphs stand before it), or at the last of the empty paragraphs that fill the rest
// of the page when those push the next text onto page 2. Nullopt when more than TITLE_PAGE_BREAK_WINDOW
// non-empty lines come first, an abstract opens on the page or a paragraph of body length stands on it (an
// author note's excepted).
std::optional<PageEnd> first_page_end(const ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras,
                                      int first) {
  const ooxml::Styles& styles = doc.styles();
  const std::size_t n = paras.size();
  const double width = first_text_width_pt(doc);
  const double page = first_text_height_pt(doc);
  double height = empty_lines_above_pt(styles, paras, first);
  static const core::Regex author_note(R"((?i)^author\s+notes?\b)");
  int lines = 0;
  bool note = false;  // an author note's paragraphs may run long
  for (std::size_t i = first; i < n; ++i) {
    const std::string s = stripped_text(paras[i]);
    if (!s.empty()) {
      if (++lines > TITLE_PAGE_BREAK_WINDOW || opens_abstract(s)) return std::nullopt;
      note = note || author_note.match(s).has_value();
      // A cover's statement ("A dissertation submitted in partial fulfilment of ...") runs long, centred.
      if (!note && core::cp_len(s) > AUTHOR_LINE_MAX &&
          (core::cp_len(s) > COVER_STATEMENT_MAX || effective_para_alignment(styles, paras[i]) != "center"))
        return std::nullopt;
    }
    if (i + 1 >= n) return std::nullopt;
    if (own_section_break(paras[i]) != nullptr)
      return PageEnd{static_cast<int>(i),
                     section_break_ends_page(doc, paras, i) ? PageEndBy::Break : PageEndBy::Section};
    if (reference_starts_new_page(paras[i], paras[i + 1], &styles))
      return PageEnd{static_cast<int>(i), PageEndBy::Break};
    height += paragraph_height_pt(styles, paras[i], width);
    // Empty lines that leave no room for the first line of the text after them carry it onto page 2. A
    // printed line is taller than its font size (about 1.15 times for the usual text faces).
    if (s.empty() && lines > 0 && !stripped_text(paras[i + 1]).empty() &&
        (height + paragraph_height_pt(styles, paras[i + 1], 0.0)) * PRINTED_LINE_FACTOR > page + 0.5)
      return PageEnd{static_cast<int>(i), PageEndBy::Fill};
    if (height > page + 0.5 && !s.empty()) return std::nullopt;
  }
  return std::nullopt;
}

// A student title page: two to TITLE_PAGE_BREAK_WINDOW short centred lines, none of them a front-matter
// label, from the first line to the end of the page.
bool short_centred_page(const ooxml::Styles& styles, const std::vector<ooxml::Paragraph>& paras, int first,
                        int end) {
  static const core::Regex stop(AUTHOR_STOP_RE);
  int lines = 0;
  for (int i = first; i <= end; ++i) {
    const std::string s = stripped_text(paras[i]);
    if (s.empty()) continue;
    if (++lines > TITLE_PAGE_BREAK_WINDOW || core::cp_len(s) > AUTHOR_LINE_MAX || stop.search(s))
      return false;
    if (alignment_label(styles, paras[i]) != "center") return false;
  }
  return lines >= 2;
}

// A template's instruction lines stand for no line of the paper.
std::optional<int> first_non_empty(const ooxml::Styles& styles, const std::vector<ooxml::Paragraph>& paras) {
  for (std::size_t i = 0; i < paras.size(); ++i)
    if (!stripped_text(paras[i]).empty() && !is_guidance_line(styles, paras[i])) return static_cast<int>(i);
  return std::nullopt;
}

// The author lines after the title, up to `limit` (exclusive); false when a stop ended them first.
bool scan_authors(const ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras, int title,
                  int limit, std::vector<int>& authors) {
  static const core::Regex stop(AUTHOR_STOP_RE);
  authors.clear();
  const int n = static_cast<int>(paras.size());
  for (int i = title + 1; i < std::min(n, limit); ++i) {
    const std::string s = stripped_text(paras[i]);
    if (s.empty()) continue;
    // A subtitle set in its own style reads as a heading by its look, yet it belongs with the title.
    const bool subtitle = style_key(doc, paras[i]) == "subtitle";
    if (stop.search(s) || (!subtitle && is_heading(doc.styles(), paras[i])) ||
        core::cp_len(s) > AUTHOR_LINE_MAX)
      return false;
    authors.push_back(i);
  }
  return true;
}

// A line that names a part of the paper rather than the paper: a contents heading or contents line, a front-
// or back-matter label, a reference-list heading.
bool section_label(const std::string& stripped) {
  static const core::Regex label(
      R"((?i)^(table\s+of\s+contents|contents|abstract|key\s*words?|index\s+terms|references?|reference\s+list|)"
      R"(bibliography|works\s+cited|acknowledge?ments?|list\s+of\s+(figures|tables|abbreviations)|appendix(\s+\w+)?|)"
      R"(appendices|preface|dedication|declaration|author\s+note|glossary|目\s*录|摘\s*要|参考文献)\s*[:.]?$)");
  return label.match(stripped).has_value() || is_contents_line(stripped);
}

// A line naming a school or one of its parts.
bool institution_line(const std::string& stripped) {
  static const core::Regex institution(
      R"((?i)\b(?:university|college|school|institute|department|academy|faculty)\b)");
  return institution.search(stripped).has_value();
}

// A line of the author block by its words: a person's name (its surname may be double-barrelled; a title's
// "Self-Driving Cars" is not a name), a course, an instructor, an institution or a date.
bool author_block_line(const std::string& stripped) {
  static const core::Regex name(
      R"(^(?:[A-Z][a-z'\x{2019}\-]+|[A-Z]\.)(?:\s+(?:[A-Z][a-z'\x{2019}\-]+|[A-Z]\.)){0,2})"
      R"(\s+(?:[A-Z][a-z'\x{2019}\-]+|[A-Z]\.|[A-Z][a-z'\x{2019}]+-[A-Z][a-z'\x{2019}]+)$)");
  static const core::Regex course(
      R"(\b[A-Z]{2,6}[\s\-]?\d{2,4}[A-Z]?\b|\b[A-Z][a-z]{1,11}\s\d{3}[A-Z]?\b|(?i)\bcourse\b)");
  static const core::Regex instructor(
      R"((?i)\b(?:dr|prof|professor|instructor|lecturer|teacher|supervisor)\b)");
  static const core::Regex date(
      R"((?i)(?:\b(?:jan|feb|mar|apr|may|jun|jul|aug|sep|sept|oct|nov|dec)[a-z]*\.?\s+\d{1,2}\b)"
      R"(|\b\d{1,2}\s+(?:jan|feb|mar|apr|may|jun|jul|aug|sep|sept|oct|nov|dec)[a-z]*\b)"
      R"(|\b\d{1,2}/\d{1,2}/\d{2,4}\b|\b\d{4}[-/]\d{1,2}[-/]\d{1,2}\b))");
  return name.match(stripped).has_value() || course.search(stripped).has_value() ||
         instructor.search(stripped).has_value() || institution_line(stripped) ||
         date.search(stripped).has_value();
}

// A line that says where the paper comes from or files it rather than naming it: an e-mail or web address,
// a Chinese school's or department's name (its characters often spaced out on a cover), a labelled line
// ("Topic: ...", "Course: ...").
bool address_or_label_line(const std::string& stripped) {
  static const core::Regex address(R"([\w.+\-]+@[\w\-]+\.\w|(?i)\bhttps?://|\bwww\.)");
  static const core::Regex zh_school(R"((?:大学|大學|学院|學院|学系|學系|研究所|研究院)$)");
  static const core::Regex label(R"((?i)^(?:topic|subject|course|class|module|name|student|instructor|)"
                                 R"(professor|teacher|date|assignment)\s*[:：])");
  static const core::Regex spaces(R"(\s+)");
  return address.contains_match(stripped) || zh_school.contains_match(spaces.sub("", stripped)) ||
         label.contains_match(stripped);
}

// A cover's name line in capitals ("ALEX WOOLFORD"): two or three capitalised words. A short title in
// capitals reads the same, so such a line gives way only to another line that can be the title.
bool capitals_name_line(const std::string& stripped) {
  static const core::Regex name(R"(^[A-Z][A-Z'\x{2019}\-]+(?:\s+(?:[A-Z][A-Z'\x{2019}\-]+|[A-Z]\.)){1,2}$)");
  return name.match(stripped).has_value();
}

// Whether the line's text is bold, through its runs and styles; unset for a line without text.
std::optional<bool> line_bold(const ooxml::Document& doc, const ooxml::Paragraph& p) {
  std::vector<ooxml::Run> runs;
  for (const ooxml::Run& r : p.runs())
    if (!core::py_strip(r.text()).empty()) runs.push_back(r);
  if (runs.empty()) return std::nullopt;
  return run_bool_with_style(doc, runs, p, RunFlag::Bold);
}

// Whether the line is typed right under a school's line (no empty line between) in the same size, alignment
// and weight: it goes on naming the school. A department's name reads so by its words as well: a field of
// study ("Electronic and Computer Science") is no title.
bool same_look(const ooxml::Document& doc, const ooxml::Paragraph& a, const ooxml::Paragraph& b) {
  const ooxml::Styles& styles = doc.styles();
  return title_size_of(styles, a) == title_size_of(styles, b) &&
         alignment_label(styles, a) == alignment_label(styles, b) && line_bold(doc, a) == line_bold(doc, b);
}

bool under_school_line(const ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras, int i) {
  if (i <= 0 || i >= static_cast<int>(paras.size())) return false;
  const std::string s = stripped_text(paras[i - 1]);
  return !s.empty() && (institution_line(s) || address_or_label_line(s)) &&
         same_look(doc, paras[i - 1], paras[i]);
}

bool field_of_study_line(const std::string& stripped) {
  static const core::Regex field(
      R"(^(?:(?:\p{Lu}[\p{L}\-]*|and|of|for|in|&)\s+){0,5})"
      R"((?:Sciences?|Engineering|Studies|Arts|Humanities|Medicine|Law|Business|Management|Mathematics|)"
      R"(Physics|Chemistry|Biology|Psychology|Economics|Education|Nursing|Technology|Informatics|Computing)$)");
  return field.match(stripped).has_value();
}

// The title among the first page's lines from `first` up to `last` (inclusive): a first line set in a title
// style (its author chose it, whatever its words: "CPS 843 Problem Set 1" reads like a course line), else the
// first line that is not a line of the author block, else the first line. A page opening with a section label
// (a contents heading, a reference-list heading) has no title; a label, a heading or a line of body length
// further down ends the search (a title may run to a line and a half), and so does an abstract's paragraph.
// On a first page of short centred lines ended by a break (`whole_page`), a line that looks like a heading
// only by being bold and large is one of the page's lines: a title made bold must still read as the title.
std::optional<int> choose_title(const ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras,
                                int first, int last, bool whole_page) {
  const ooxml::Styles& styles = doc.styles();
  if (first < static_cast<int>(paras.size()) && !section_label(stripped_text(paras[first])) &&
      title_styled(style_key(doc, paras[first])))
    return first;
  std::optional<int> fallback;
  std::optional<int> capitals_name;
  for (int i = first; i <= last && i < static_cast<int>(paras.size()); ++i) {
    const std::string s = stripped_text(paras[i]);
    if (s.empty()) continue;
    if (section_label(s) || (opens_abstract(s) && core::cp_len(s) > AUTHOR_LINE_MAX)) {
      if (i == first) return std::nullopt;
      break;
    }
    const bool heading =
        whole_page ? heading_level(styles, paras[i]).has_value() : is_heading(styles, paras[i]);
    if (i != first && (heading || core::cp_len(s) > FIRST_PAGE_LINE_MAX)) break;
    if (author_block_line(s) || (field_of_study_line(s) && under_school_line(doc, paras, i))) {
      if (!fallback) fallback = i;
    } else if (capitals_name_line(s)) {
      if (!capitals_name) capitals_name = i;
    } else {
      return i;
    }
  }
  return capitals_name ? capitals_name : fallback;
}

// The lines right after the title (no empty line between) that share its alignment, weight and size and read
// as title words, not as a label or an author line: a title typed over two or three lines.
std::optional<int> title_continuation(const ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras,
                                      int t) {
  const ooxml::Styles& styles = doc.styles();
  auto bold_of = [&](const ooxml::Paragraph& p) { return line_bold(doc, p); };
  const ooxml::Paragraph& title = paras[t];
  const std::optional<std::string> align = alignment_label(styles, title);
  const std::optional<double> size = title_size_of(styles, title);
  const std::optional<bool> bold = bold_of(title);
  // Only a title set apart by its centring or its weight is told from the lines under it by its look.
  if (align != "center" && bold != true) return std::nullopt;
  static const core::Regex byline(R"((?i)^by\b)");
  std::optional<int> end;
  for (int j = t + 1; j <= t + 2 && j < static_cast<int>(paras.size()); ++j) {
    const ooxml::Paragraph& p = paras[j];
    const std::string s = stripped_text(p);
    if (s.empty() || core::cp_len(s) > AUTHOR_LINE_MAX || section_label(s) || author_block_line(s) ||
        byline.match(s) || is_heading(styles, p))
      break;
    if (alignment_label(styles, p) != align || title_size_of(styles, p) != size || bold_of(p) != bold) break;
    end = j;
  }
  return end;
}

// An MLA first page: the paper opens with an upper-left heading block (name, instructor, course, date) of
// three to seven short lines and a centred title right after it. The title is that centred line and the
// block's lines are its author lines, so that the name is never taken for the title.
std::optional<TitlePageStructure> mla_first_page(const ooxml::Document& doc,
                                                 const std::vector<ooxml::Paragraph>& paras, int t) {
  static const core::Regex section_number(TITLE_SECTION_NUMBER_RE);
  const std::vector<int> block = mla_heading_block(doc);
  if (block.size() < 3 || block.size() >= AUTHOR_WINDOW || block.front() != t) return std::nullopt;
  for (int i : block)
    if (core::cp_len(stripped_text(paras[i])) > AUTHOR_LINE_MAX || is_heading(doc.styles(), paras[i]))
      return std::nullopt;
  int title = block.back() + 1;
  while (title < static_cast<int>(paras.size()) && stripped_text(paras[title]).empty()) ++title;
  if (title >= static_cast<int>(paras.size())) return std::nullopt;
  const ooxml::Paragraph& p = paras[title];
  if (effective_para_alignment(doc.styles(), p) != "center") return std::nullopt;
  if (heading_level(doc.styles(), p) && !is_doc_title_style_name(style_name(doc, p))) return std::nullopt;
  const std::string text = p.text();
  if (section_number.match(text)) return std::nullopt;
  return TitlePageStructure{title, block};
}

}  // namespace

namespace {

// The smallest usual text area (A4 or Letter with 1 in margins); a paragraph above three quarters of its
// height is not surely on page 1.
constexpr double FIRST_PAGE_WIDTH_PT = 451.0;
constexpr double FIRST_PAGE_SURE_PT = 0.75 * 648.0;

// The short lines of the first page's block, walked from the body's first block: each line must be short
// enough for a title page and not one too many.
struct FirstPageLines {
  int lines = 0;
  bool counts(const ooxml::Paragraph& p) {
    const std::string s = stripped_text(p);
    const std::size_t n = core::cp_len(s);
    if (n == 0) return true;
    return n <= FIRST_PAGE_LINE_MAX && !opens_abstract(s) && ++lines <= TITLE_PAGE_BREAK_WINDOW;
  }
};

// The body's blocks (through content controls: a cover is often a gallery control around its lines) and the
// paragraph's place among them; empty when it is not a body paragraph.
std::vector<xmlNode*> body_blocks_to(const ooxml::Paragraph& para, std::ptrdiff_t& at) {
  namespace x = ooxml::xml;
  const xmlNode* body = x::parent_element(para.element());
  while (body != nullptr && !x::is(body, "w:body")) body = x::parent_element(body);
  if (body == nullptr) return {};
  std::vector<xmlNode*> blocks = ooxml::block_elements(body);
  at = std::find(blocks.begin(), blocks.end(), para.element()) - blocks.begin();
  if (at == static_cast<std::ptrdiff_t>(blocks.size())) return {};
  return blocks;
}

// Whether everything above block `at` is short lines with no table, page or section break, at least one of
// them with text, and not tall enough to leave the paragraph's place on page 1 in doubt.
bool surely_on_first_page(const std::vector<xmlNode*>& blocks, std::ptrdiff_t at, const ooxml::Styles& styles,
                          FirstPageLines& seen) {
  namespace x = ooxml::xml;
  bool above = false;
  double height = 0.0;
  for (std::ptrdiff_t k = 0; k < at; ++k) {
    if (x::is(blocks[k], "w:tbl")) return false;
    const ooxml::Paragraph p(blocks[k]);
    if (own_section_break(p) != nullptr || para_ends_with_page_break(p) ||
        para_page_break_before(p, &styles) || !seen.counts(p))
      return false;
    above = above || !stripped_text(p).empty();
    height += paragraph_height_pt(styles, p, FIRST_PAGE_WIDTH_PT) * PRINTED_LINE_FACTOR;
  }
  // Lines that may already fill the page (empty lines carrying the next text over) leave it in doubt.
  return above && height <= FIRST_PAGE_SURE_PT &&
         !para_page_break_before(ooxml::Paragraph(blocks[at]), &styles);
}

}  // namespace

bool inside_first_page_block(const ooxml::Paragraph& para, const ooxml::Styles* styles) {
  namespace x = ooxml::xml;
  return core::absorb_or("a first page that cannot be read is split by nothing", false, [&] {
    if (styles == nullptr) return false;
    std::ptrdiff_t at = 0;
    const std::vector<xmlNode*> blocks = body_blocks_to(para, at);
    FirstPageLines seen;
    if (blocks.empty() || !surely_on_first_page(blocks, at, *styles, seen)) return false;
    for (std::ptrdiff_t k = at; k < static_cast<std::ptrdiff_t>(blocks.size()); ++k) {
      if (x::is(blocks[k], "w:tbl")) return false;
      const ooxml::Paragraph p(blocks[k]);
      if (k != at && para_page_break_before(p, styles)) return true;
      if (!seen.counts(p)) return false;
      if (own_section_break(p) != nullptr || para_ends_with_page_break(p)) return true;
    }
    return false;
  });
}

bool plain_centred_line(const ooxml::Paragraph& para, const ooxml::Styles& styles) {
  return core::absorb_or("a line that cannot be read is no cover line", false, [&] {
    const std::string s = stripped_text(para);
    return !s.empty() && !section_label(s) && !opens_abstract(s) && !is_matter_title(norm_matter_title(s)) &&
           !is_heading(styles, para) && effective_para_alignment(styles, para) == "center";
  });
}

bool cover_line_on_first_page(const ooxml::Paragraph& para, const ooxml::Styles* styles) {
  return core::absorb_or("a line that cannot be read is not kept on page 1", false, [&] {
    if (styles == nullptr || !plain_centred_line(para, *styles)) return false;
    std::ptrdiff_t at = 0;
    const std::vector<xmlNode*> blocks = body_blocks_to(para, at);
    FirstPageLines seen;
    return !blocks.empty() && surely_on_first_page(blocks, at, *styles, seen);
  });
}

bool continues_cover_line(const ooxml::Document& doc, const ooxml::Paragraph& above,
                          const ooxml::Paragraph& para) {
  return core::absorb_or("lines that cannot be read are not taken for one block", false, [&] {
    const ooxml::Styles& styles = doc.styles();
    if (stripped_text(above).empty() || !plain_centred_line(para, styles)) return false;
    if (ooxml::xml::next_element(above.element()) != para.element()) return false;
    return effective_para_alignment(styles, above) == "center" &&
           title_size_of(styles, above) == title_size_of(styles, para) &&
           line_bold(doc, above) == line_bold(doc, para);
  });
}

std::vector<int> cover_lines_after_block(const ooxml::Styles& styles, const TitlePageStructure& tp,
                                         const std::vector<ooxml::Paragraph>& paras) {
  std::vector<int> out;
  for (int i = title_page_last_index(tp) + 1; i < static_cast<int>(paras.size()); ++i) {
    if (stripped_text(paras[i]).empty()) continue;
    if (!cover_line_on_first_page(paras[i], &styles)) break;
    out.push_back(i);
  }
  return out;
}

std::vector<int> title_page_lines(const ooxml::Styles& styles, const TitlePageStructure& tp,
                                  const std::vector<ooxml::Paragraph>& paras) {
  std::vector<int> out = title_page_paragraphs(tp, paras);
  core::absorb("cover lines that cannot be read are left to the body steps", [&] {
    const std::vector<int> cover = cover_lines_after_block(styles, tp, paras);
    out.insert(out.end(), cover.begin(), cover.end());
  });
  return out;
}

int title_page_last_index(const TitlePageStructure& tp) {
  if (tp.page_end) return *tp.page_end;
  int last = last_title_line(tp);
  for (int i : tp.authors) last = std::max(last, i);
  if (tp.rule_below) last = std::max(last, *tp.rule_below);
  return last;
}

namespace {

bool drawn_border(const xmlNode* side) {
  if (side == nullptr) return false;
  const std::string val = ooxml::xml::attr(side, "w:val").value_or("");
  return !val.empty() && val != "none" && val != "nil";
}

bool thin_line_extent(const xmlNode* extent) {
  constexpr double EMU_PER_PT = 12700.0;
  const std::optional<double> cx = core::py_parse_float(ooxml::xml::attr(extent, "cx").value_or(""));
  const std::optional<double> cy = core::py_parse_float(ooxml::xml::attr(extent, "cy").value_or(""));
  return cx && cy && *cy <= RULE_MAX_HEIGHT_PT * EMU_PER_PT && *cx >= RULE_MIN_WIDTH_PT * EMU_PER_PT;
}

bool vml_rule(const xmlNode* pict) {
  return ooxml::xml::any_element_below(pict, [](const xmlNode* n) {
    return ooxml::xml::namespace_uri(n) == "urn:schemas-microsoft-com:vml" &&
           (ooxml::xml::local_name(n) == "line" || ooxml::xml::attr_by_local(n, "hr") == "t");
  });
}

}  // namespace

bool rule_only_paragraph(const ooxml::Paragraph& para) {
  return core::absorb_or("a paragraph that cannot be read draws no rule", false, [&] {
    if (!stripped_text(para).empty()) return false;
    const xmlNode* borders = ooxml::xml::first_child(ooxml::xml::first_child(para.element(), "w:pPr"), "w:pBdr");
    if (drawn_border(ooxml::xml::first_child(borders, "w:top")) ||
        drawn_border(ooxml::xml::first_child(borders, "w:bottom")))
      return true;
    if (!ooxml::is_drawing_only(para) || ooxml::xml::first_descendant(para.element(), "w:object") != nullptr)
      return false;
    // A DrawingML shape tells its size; its VML fallback is only another copy of it.
    const std::vector<xmlNode*> extents = ooxml::xml::descendants(para.element(), "wp:extent");
    if (!extents.empty()) return std::all_of(extents.begin(), extents.end(), thin_line_extent);
    const std::vector<xmlNode*> picts = ooxml::xml::descendants(para.element(), "w:pict");
    return !picts.empty() && std::all_of(picts.begin(), picts.end(), vml_rule);
  });
}

std::optional<TitlePageStructure> mla_first_page(const ooxml::Document& doc) {
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  const std::optional<int> first = first_non_empty(doc.styles(), paras);
  if (!first) return std::nullopt;
  return mla_first_page(doc, paras, *first);
}

bool lines_above_title(const TitlePageStructure& tp) {
  return !tp.authors.empty() && tp.authors.front() < tp.title;
}

int last_title_line(const TitlePageStructure& tp) {
  return tp.title_end.value_or(tp.title);
}

std::vector<int> title_page_paragraphs(const TitlePageStructure& tp,
                                       const std::vector<ooxml::Paragraph>& paras) {
  std::vector<int> out = tp.authors;
  for (int i = tp.title; i <= last_title_line(tp); ++i) out.push_back(i);
  if (tp.page_end)
    for (int i = tp.title + 1; i <= *tp.page_end && i < static_cast<int>(paras.size()); ++i)
      if (!stripped_text(paras[i]).empty()) out.push_back(i);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

int top_of_page_above(const std::vector<ooxml::Paragraph>& paras, int index) {
  for (int i = std::min(index, static_cast<int>(paras.size()) - 1); i > 0; --i)
    if (core::absorb_or("a paragraph whose page start cannot be read starts none", false, [&] {
          const ooxml::Paragraph& para = paras[static_cast<std::size_t>(i)];
          return para_begins_page(para) && !para_opens_document(para);
        }))
      return i;
  return 0;
}

double empty_lines_above_pt(const ooxml::Styles& styles, const std::vector<ooxml::Paragraph>& paras,
                            int title) {
  double total = 0.0;
  // A cover page before the title's page has no say in where the title sits on its own.
  const int top = top_of_page_above(paras, title);
  // Below a logo or an instruction line the title's place is not set by the empty lines alone.
  for (int i = top; i < title && i < static_cast<int>(paras.size()); ++i)
    if (!stripped_text(paras[i]).empty() ||
        !ooxml::xml::descendants(paras[i].element(), "w:drawing").empty() ||
        !ooxml::xml::descendants(paras[i].element(), "w:pict").empty())
      return 0.0;
  for (int i = top; i < title && i < static_cast<int>(paras.size()); ++i)
    total += paragraph_height_pt(styles, paras[i], 0.0);
  return core::round_half_even(total, 1);
}

std::optional<double> title_size_of(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  std::optional<double> size = max_run_size_pt(para);
  if (size && *size != 0.0) return size;
  return style_chain_size_pt(styles, para);
}

std::optional<TitlePageStructure> detect_title_page(const ooxml::Document& doc) {
  static const core::Regex section_number(TITLE_SECTION_NUMBER_RE);
  static const core::Regex cue(TITLE_PAGE_CUE_RE);
  const ooxml::Styles& styles = doc.styles();
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  const std::optional<int> first = first_non_empty(styles, paras);
  if (!first) return std::nullopt;
  const std::optional<PageEnd> page_end = first_page_end(doc, paras, *first);
  // A student title page carries no abstract, and its title may be set in a heading style.
  const bool student_page = page_end && short_centred_page(styles, paras, *first, page_end->index);
  std::optional<int> t = student_page ? first : title_candidate(doc, paras);
  if (!t) return std::nullopt;
  // The title is never a section label, nor the author's name while another line can be the title.
  const int search_end = student_page ? page_end->index : *t + AUTHOR_WINDOW - 1;
  t = choose_title(doc, paras, *t, search_end, student_page);
  if (!t) return std::nullopt;
  const ooxml::Paragraph& title = paras[*t];
  // A document that opens with its acknowledgements, abstract or contents has no title page.
  if (is_matter_title(norm_matter_title(title.text()))) return std::nullopt;
  if (!student_page) {
    if (!title_styled(style_key(doc, title)) && is_heading(styles, title)) {
      const std::string text = title.text();
      if (section_number.match(text)) return std::nullopt;
      if (alignment_label(styles, title) != "center") return std::nullopt;
    }
    const std::string cues = cue_text(doc, paras);
    if (!cue.search(cues)) return std::nullopt;
    if (std::optional<TitlePageStructure> mla = mla_first_page(doc, paras, *first)) return mla;
  }
  TitlePageStructure out;
  out.title = *t;
  out.title_end = title_continuation(doc, paras, *t);
  const int title_last = out.title_end.value_or(*t);
  // Lines of the block typed above the title are author lines too.
  for (int i = *first; i < *t; ++i)
    if (!stripped_text(paras[i]).empty()) out.authors.push_back(i);
  std::vector<int> below;
  // The title page ends at the end of its first page, wherever the author lines above it stop; without such
  // an end the lines are looked for in a short window after the title.
  if (page_end) {
    scan_authors(doc, paras, title_last, page_end->index + 1, below);
    out.page_end = page_end->index;
    out.page_end_by = page_end->by;
  } else {
    scan_authors(doc, paras, title_last, title_last + AUTHOR_WINDOW, below);
  }
  out.authors.insert(out.authors.end(), below.begin(), below.end());
  if (!page_end) {
    const int last = title_page_last_index(out);
    if (last + 1 < static_cast<int>(paras.size()) &&
        ooxml::xml::next_element(paras[last].element()) == paras[last + 1].element() &&
        rule_only_paragraph(paras[last + 1]))
      out.rule_below = last + 1;
  }
  return out;
}

bool title_is_certain(const ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras,
                      const TitlePageStructure& tp) {
  const int n = static_cast<int>(paras.size());
  if (tp.title < 0 || tp.title >= n) return false;
  const ooxml::Styles& styles = doc.styles();
  const ooxml::Paragraph& title = paras[tp.title];
  if (title_styled(style_key(doc, title))) return true;
  const int last = std::min(last_title_line(tp), n - 1);
  for (int i = tp.title; i <= last; ++i) {
    const std::string s = stripped_text(paras[i]);
    if (section_label(s) || address_or_label_line(s)) return false;
  }
  // Set apart as the title: no line of the page is set larger, or it is bold and centred.
  bool largest = true;
  if (const std::optional<double> size = title_size_of(styles, title))
    for (int i : title_page_paragraphs(tp, paras)) {
      if (i >= tp.title && i <= last) continue;
      const std::optional<double> other = title_size_of(styles, paras[i]);
      if (other && *other > *size + 0.25) largest = false;
    }
  if (!largest && !(line_bold(doc, title) == true && alignment_label(styles, title) == "center"))
    return false;
  // A line typed right under a school's line in the same look may go on naming the school; one in the look
  // of the school's lines above it is told from them by its words alone.
  if (under_school_line(doc, paras, tp.title)) return false;
  for (int i : tp.authors)
    if (i < tp.title && institution_line(stripped_text(paras[i])) && same_look(doc, paras[i], title))
      return false;
  return true;
}

bool in_title_style(const ooxml::Document& doc, const ooxml::Paragraph& p) {
  return title_styled(style_key(doc, p));
}

std::optional<int> doc_title_index(const ooxml::Document& doc) {
  const ooxml::Styles& styles = doc.styles();
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  const std::optional<int> t = title_candidate(doc, paras);
  if (!t) return std::nullopt;
  const ooxml::Paragraph& title = paras[*t];
  std::vector<ooxml::Run> runs;
  for (const ooxml::Run& r : title.runs())
    if (!core::py_strip(r.text()).empty()) runs.push_back(r);
  if (runs.empty()) return std::nullopt;
  if (run_bool_with_style(doc, runs, title, RunFlag::Bold) != true) return std::nullopt;
  if (alignment_label(styles, title) != "center") return std::nullopt;
  const std::optional<double> size = title_size_of(styles, title);
  if (!size) return std::nullopt;
  int later = 0;
  for (std::size_t i = *t + 1; i < paras.size(); ++i)
    if (!stripped_text(paras[i]).empty()) ++later;
  if (later < 2) return std::nullopt;
  for (std::size_t i = *t + 1; i < paras.size(); ++i) {
    if (stripped_text(paras[i]).empty()) continue;
    std::optional<double> s = title_size_of(styles, paras[i]);
    if (s && *s >= *size) return std::nullopt;
  }
  return t;
}

namespace {

void fill_title_page(const ooxml::Document& doc, TitlePageSample& out) {
  std::optional<TitlePageStructure> tp;
  if (!core::absorb("a title page that cannot be detected counts as none",
                    [&] { tp = detect_title_page(doc); })) {
    tp.reset();
  }
  if (!tp) return;
  out.title_page_detected = true;
  const ooxml::Styles& styles = doc.styles();
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  out.tp_title_uncertain = !core::absorb_or("a title that cannot be read is not certain", false,
                                            [&] { return title_is_certain(doc, paras, *tp); });
  auto para_at = [&](int i) -> std::optional<ooxml::Paragraph> {
    if (i < 0 || i >= static_cast<int>(paras.size())) return std::nullopt;
    return paras[i];
  };
  const std::optional<ooxml::Paragraph> title = para_at(tp->title);
  if (!title) return;

  out.tp_title_alignment = alignment_label(styles, *title).value_or("left");

  std::vector<std::optional<bool>> bolds;
  for (const ooxml::Run& r : title->runs())
    if (!core::py_strip(r.text()).empty()) bolds.push_back(r.properties().bold());
  auto all_are = [&](bool v) {
    return !bolds.empty() && std::all_of(bolds.begin(), bolds.end(), [&](const auto& b) { return b == v; });
  };
  if (all_are(true)) {
    out.tp_title_bold = true;
  } else if (all_are(false)) {
    out.tp_title_bold = false;
  } else {
    bool bold = false;
    if (!core::absorb("a title style whose weight cannot be read counts as not bold", [&] {
          if (std::optional<ooxml::Style> st = paragraph_style_of(styles, *title))
            if (std::optional<bool> b = st->run_properties().bold()) bold = *b;
        })) {
      bold = false;
    }
    out.tp_title_bold = bold;
  }

  for (int i : tp->authors) {
    if (std::optional<ooxml::Paragraph> a = para_at(i)) {
      out.tp_author_alignment = alignment_label(styles, *a).value_or("left");
      break;
    }
  }

  const auto [before, title_after] = spacing_pair_of_para(styles, *title);
  // The blank line after the title follows its last line.
  const int title_last = last_title_line(*tp);
  double after = title_after;
  if (title_last != tp->title)
    if (std::optional<ooxml::Paragraph> end = para_at(title_last))
      after = spacing_pair_of_para(styles, *end).second;
  // Empty lines typed above the title push it down as much as its own space before does.
  if (!lines_above_title(*tp))
    out.tp_title_space_before_pt =
        core::round_half_even(before + empty_lines_above_pt(styles, paras, tp->title), 1);
  out.tp_title_space_after_pt = after;

  int last = tp->title;
  std::optional<double> max_space;
  for (int i : tp->authors) {
    std::optional<ooxml::Paragraph> a = para_at(i);
    if (!a) continue;
    last = std::max(last, i);
    const auto [b, f] = spacing_pair_of_para(styles, *a);
    max_space = std::max({max_space.value_or(b), b, f});
  }
  out.tp_author_space_max_pt = max_space;

  // The gap counts from the title to the first author line below it.
  for (int i : tp->authors)
    if (i > title_last) {
      out.tp_author_gap_paragraphs = i - title_last - 1;
      break;
    }

  if (!core::absorb("an author block that cannot be read leaves its text unset", [&] {
        int end = tp->title;
        for (int i : tp->authors) end = std::max(end, i);
        std::string block;
        for (int i = title_last + 1; i <= end; ++i) {
          std::optional<ooxml::Paragraph> p = para_at(i);
          if (!p) continue;
          const std::string s = stripped_text(*p);
          if (s.empty()) continue;
          if (!block.empty()) block += '\n';
          block += s;
        }
        if (!block.empty()) out.tp_author_block_text = block;
      })) {
    out.tp_author_block_text.reset();
  }

  last = title_page_last_index(*tp);
  // A break or empty lines filling the page end the title page on a page of its own; after a section
  // that continues on the same page, the next paragraph's own evidence tells.
  if (tp->page_end && tp->page_end_by != PageEndBy::Section)
    out.tp_next_break_before = true;
  else if (last + 1 < static_cast<int>(paras.size()))
    out.tp_next_break_before = reference_starts_new_page(paras[last], paras[last + 1], &doc.styles());
}

}  // namespace

// How much of the page a paragraph takes, in points: its lines (estimated from its text at half an em a
// character) times its line height (its size times its line spacing, or its exact height), and its space
// before and after. An empty paragraph is one line as tall as its paragraph mark.
double paragraph_height_pt(const ooxml::Styles& styles, const ooxml::Paragraph& p, double width_pt) {
  double total = 0.0;
  core::absorb("a line whose height cannot be read adds nothing", [&] {
    std::optional<RawLine> raw = raw_line_pt(styles, p);
    const bool fixed = raw && raw->rule && (*raw->rule == "exact" || *raw->rule == "atLeast");
    std::optional<double> size;
    const std::string text = p.text();
    if (core::py_strip(text).empty()) {
      core::absorb("an unreadable mark size falls to the style", [&] {
        const xmlNode* sz = ooxml::xml::first_child(
            ooxml::xml::first_child(ooxml::xml::first_child(p.element(), "w:pPr"), "w:rPr"), "w:sz");
        if (auto v = ooxml::xml::attr(sz, "w:val"))
          if (auto half_points = core::py_parse_float(*v)) size = *half_points / 2.0;
      });
      if (!size) size = style_chain_size_pt(styles, p);
    } else {
      size = font_size_hint(styles, p);
    }
    double line = 0.0;
    if (fixed) {
      if (auto twips = core::py_parse_float(raw->line)) line = *twips / 20.0;
    } else {
      line = size.value_or(10.0) * line_spacing_of_para(styles, p).value_or(1.0);
    }
    double lines = 1.0;
    if (width_pt > 0)
      lines = std::max(1.0, std::ceil(0.5 * static_cast<double>(core::cp_len(core::py_strip(text))) *
                                      size.value_or(10.0) / width_pt));
    const auto [before, after] = spacing_pair_of_para(styles, p);
    total = lines * line + before + after;
  });
  return total;
}

double first_text_height_pt(const ooxml::Document& doc) {
  return core::absorb_or("a page whose size cannot be read is taken as Letter with 1 in margins", 648.0,
                         [&]() -> double {
                           const std::vector<ooxml::Section> sections = doc.sections();
                           if (sections.empty()) return 648.0;
                           const ooxml::Section& s = sections.front();
                           const auto h = s.page_height(), t = s.top_margin(), b = s.bottom_margin();
                           if (!h || !t || !b || h->pt() - t->pt() - b->pt() <= 0) return 648.0;
                           return h->pt() - t->pt() - b->pt();
                         });
}

TitlePageSample sample_title_page(const ooxml::Document& doc) {
  TitlePageSample out;
  if (!core::absorb("a heuristic that cannot read one paragraph must not reject a readable document",
                    [&] { fill_title_page(doc, out); })) {
    out = TitlePageSample{};
  }
  return out;
}

}  // namespace tess::engine::reader
