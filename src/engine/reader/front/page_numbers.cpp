#include "engine/reader/front/page_numbers.hpp"

#include <string_view>
#include <unordered_set>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/front/header_footer.hpp"
#include "engine/reader/front/style_observations.hpp"
#include "engine/reader/front/title_page.hpp"
#include "ooxml/wml/content_controls.hpp"
#include "ooxml/wml/fields.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace x = ooxml::xml;

namespace {

// The paragraphs of a header or footer, with those of its tables and text boxes in their place when
// `with_tables` (a page number is often set in a layout table or a box); false when they cannot be obtained
// (that header or footer is skipped).
bool readable_paragraphs(const HeaderFooterEntry& e, std::vector<ooxml::Paragraph>& out,
                         bool with_tables = false) {
  return core::absorb_or("a header or footer whose paragraphs cannot be read is skipped", false,
                         [&]() -> bool {
                           if (!with_tables) {
                             out = part_paragraphs(e.part);
                             return true;
                           }
                           out = number_paragraphs(e.part.root());
                           return true;
                         });
}

// The alignment ("right", "center") of the last positional tab before the paragraph's PAGE field; nullopt
// when there is none, it is left-aligned, or the paragraph has no PAGE field.
std::optional<std::string> positional_tab_before_page_field(const ooxml::Paragraph& para) {
  const xmlNode* begin = nullptr;
  for (const ooxml::Field& f : ooxml::fields(para.element())) {
    if (ooxml::field_code(f.instruction) == "PAGE") {
      begin = f.begin;
      break;
    }
  }
  if (begin == nullptr) return std::nullopt;
  std::optional<std::string> last;
  bool reached = false;
  x::walk(
      para.element(),
      [&](xmlNode* n) {
        if (reached || n == begin) {
          reached = true;
          return;
        }
        if (x::is(n, "w:ptab")) last = x::attr(n, "w:alignment");
      },
      false);
  if (last == "right" || last == "center") return last;
  return std::nullopt;
}

std::optional<std::string> left_center_right(const std::optional<std::string>& v) {
  if (v == "left" || v == "center" || v == "right") return v;
  return std::nullopt;
}

// Where a frame or box placed by an offset from the margin stands: by its middle, in the left, centre or
// right third of the text width.
std::optional<std::string> by_offset(double left_pt, double width_pt, std::optional<double> text_width_pt) {
  if (!text_width_pt || *text_width_pt <= 0) return std::nullopt;
  const double middle = left_pt + width_pt / 2;
  if (middle > *text_width_pt * 2 / 3) return "right";
  if (middle < *text_width_pt / 3) return "left";
  return "center";
}

std::optional<double> number_attr(const xmlNode* n, const ooxml::xml::QName& name) {
  const std::optional<std::string> v = x::attr(n, name);
  return v ? core::py_parse_float(*v) : std::nullopt;
}

// A frame's place: its w:xAlign, else its w:x from the margin (the frame as wide as its w:w, or a number's
// few characters).
std::optional<std::string> frame_place(const xmlNode* frame, std::optional<double> text_width_pt) {
  if (std::optional<std::string> a = left_center_right(x::attr(frame, "w:xAlign"))) return a;
  const std::optional<std::string> anchor = x::attr(frame, "w:hAnchor");
  if (anchor != "margin" && anchor != "text") return std::nullopt;
  const std::optional<double> x_twips = number_attr(frame, "w:x");
  if (!x_twips) return std::nullopt;
  return by_offset(*x_twips / 20, number_attr(frame, "w:w").value_or(240) / 20, text_width_pt);
}

// The w:xAlign of the paragraph's frame: its own w:framePr, else the nearest in its style chain.
std::optional<std::string> frame_x_align(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                                         std::optional<double> text_width_pt) {
  if (const xmlNode* own = x::first_child(x::first_child(para.element(), "w:pPr"), "w:framePr"))
    return frame_place(own, text_width_pt);
  std::optional<std::string> out;
  core::absorb("a style chain that cannot be read places no frame", [&] {
    std::optional<ooxml::Style> st = paragraph_style_of(styles, para);
    if (!st) return;
    styles.walk_chain(*st, [&](const ooxml::Style& s) {
      const xmlNode* f = x::first_child(x::first_child(s.element(), "w:pPr"), "w:framePr");
      if (f == nullptr) return true;
      out = frame_place(f, text_width_pt);
      return false;
    });
  });
  return out;
}

// A length of a VML style in points ("464.05pt", "0.5in"); nullopt in other units.
std::optional<double> vml_points(const std::string& style, std::string_view property) {
  static const core::Regex re(R"((?i)(?:^|;)\s*([a-z-]+)\s*:\s*(-?[0-9.]+)(pt|in)\b)");
  for (const core::Match& m : re.finditer(style)) {
    if (core::ascii_lower(m.group_or(1)) != property) continue;
    const std::optional<double> v = core::py_parse_float(m.group_or(2));
    if (!v) return std::nullopt;
    return core::ascii_lower(m.group_or(3)) == "in" ? *v * 72 : *v;
  }
  return std::nullopt;
}

// Where a VML shape stands: "mso-position-horizontal:center" in its style, else a floating shape's
// margin-left and width.
std::optional<std::string> vml_horizontal(const xmlNode* shape, std::optional<double> text_width_pt) {
  static const core::Regex re(R"((?i)mso-position-horizontal\s*:\s*(left|center|right))");
  static const core::Regex floating(R"((?i)position\s*:\s*absolute)");
  const std::optional<std::string> style = x::attr_by_local(shape, "style");
  if (!style || x::namespace_uri(shape) != ooxml::xml::ns::V) return std::nullopt;
  if (std::optional<core::Match> m = re.search(*style)) return core::ascii_lower(m->group_or(1));
  if (!floating.search(*style)) return std::nullopt;
  const std::optional<double> left = vml_points(*style, "margin-left");
  if (!left) return std::nullopt;
  return by_offset(*left, vml_points(*style, "width").value_or(12), text_width_pt);
}

// Where the text box that holds the paragraph sits across the page.
std::optional<std::string> box_alignment(const ooxml::Styles& styles, const xmlNode* box,
                                         std::optional<double> text_width_pt) {
  for (const xmlNode* up = box->parent; up != nullptr && up->type == XML_ELEMENT_NODE; up = up->parent) {
    if (x::is(up, "wp:anchor")) {
      const xmlNode* h = x::first_child(up, "wp:positionH");
      if (const xmlNode* align = x::first_child(h, "wp:align"))
        return left_center_right(std::string(core::py_strip(x::text(align))));
      // A box placed by an offset from the margin stands where its middle falls.
      const std::optional<std::string> from = x::attr(h, "relativeFrom");
      const xmlNode* offset = x::first_child(h, "wp:posOffset");
      if (offset == nullptr || (from != "margin" && from != "column")) return std::nullopt;
      const std::optional<double> emu = core::py_parse_float(core::py_strip(x::text(offset)));
      if (!emu) return std::nullopt;
      const double width_emu = number_attr(x::first_child(up, "wp:extent"), "cx").value_or(152400);
      return by_offset(*emu / 12700, width_emu / 12700, text_width_pt);
    }
    if (x::is(up, "wp:inline") || x::is(up, "w:pict")) {
      if (x::is(up, "w:pict"))
        for (const xmlNode* s = box->parent; s != up; s = s->parent)
          if (std::optional<std::string> v = vml_horizontal(s, text_width_pt)) return v;
      // An inline box flows with the text of the paragraph that holds it.
      for (const xmlNode* p = up->parent; p != nullptr; p = p->parent)
        if (p->type == XML_ELEMENT_NODE && x::is(p, "w:p")) {
          const std::string a = effective_para_alignment(styles, ooxml::Paragraph(const_cast<xmlNode*>(p)));
          return left_center_right(a);
        }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> placed_alignment(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                                            std::optional<double> text_width_pt) {
  if (para.element() == nullptr) return std::nullopt;
  return core::absorb_or("a frame or box whose place cannot be read places nothing", std::nullopt,
                         [&]() -> std::optional<std::string> {
                           if (std::optional<std::string> f = frame_x_align(styles, para, text_width_pt))
                             return f;
                           if (const xmlNode* box = enclosing_text_box(para.element()))
                             return box_alignment(styles, box, text_width_pt);
                           return std::nullopt;
                         });
}

std::vector<xmlNode*> tabs_in(const xmlNode* el) {
  return core::absorb_or("a paragraph whose tab stops cannot be read has none", {}, [&] {
    return x::children(x::first_child(x::first_child(el, "w:pPr"), "w:tabs"), "w:tab");
  });
}

bool page_field_pushed_right_by_tab(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  std::vector<xmlNode*> stops = tabs_in(para.element());
  core::absorb("the stops collected so far stay in use", [&] {
    if (std::optional<ooxml::Style> st = paragraph_style_of(styles, para)) {
      styles.walk_chain(*st, [&](const ooxml::Style& s) {
        for (xmlNode* t : tabs_in(s.element())) stops.push_back(t);
        return true;
      });
    }
  });
  bool has_right_tab = false;
  for (xmlNode* t : stops)
    if (x::attr(t, "w:val") == "right") has_right_tab = true;
  return core::absorb_or("runs that cannot be walked push no field right", false, [&]() -> bool {
    int tab_count = 0;
    for (xmlNode* r : x::descendants(para.element(), "w:r")) {
      for (xmlNode* child = x::first_element_child(r); child != nullptr; child = x::next_element(child)) {
        if (x::is(child, "w:tab")) {
          ++tab_count;
        } else if (x::is(child, "w:fldChar") && x::attr(child, "w:fldCharType") == "begin") {
          return (has_right_tab && tab_count >= 1) || tab_count >= 2;
        }
      }
    }
    return false;
  });
}

std::string page_number_alignment(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                                  std::optional<double> text_width_pt) {
  // A frame or a text box sets the number where it stands, however the paragraph inside is aligned.
  if (std::optional<std::string> placed = placed_alignment(styles, para, text_width_pt)) return *placed;
  // A positional tab (Word's own header layouts) places what follows it whatever the paragraph's alignment.
  const std::optional<std::string> placed =
      core::absorb_or("a paragraph whose positional tabs cannot be read is placed by its alignment",
                      std::nullopt, [&] { return positional_tab_before_page_field(para); });
  if (placed) return *placed;
  std::string align = effective_para_alignment(styles, para);
  if (align != "right" && page_field_pushed_right_by_tab(styles, para)) return "right";
  return align;
}

PageNumberInfo read_page_number_info(const ooxml::Document& doc) {
  PageNumberInfo info;
  const ooxml::Styles& styles = doc.styles();
  const double text_width = first_text_width_pt(doc);
  for_each_header_footer(doc, [&](const HeaderFooterEntry& e) {
    std::vector<ooxml::Paragraph> paras;
    if (!readable_paragraphs(e, paras, true)) return true;
    for (const ooxml::Paragraph& p : paras) {
      if (para_has_page_field(p)) {
        if (!info.has_field || (e.kind == "header" && info.location != "header")) {
          info.has_field = true;
          info.location = e.kind;
          info.alignment = page_number_alignment(styles, p, text_width);
        }
        continue;
      }
      const std::string visible = para_text_excl_fields(p);
      if (!detect_static_page_number(visible)) continue;
      if (!info.has_static) {
        info.has_static = true;
        info.static_text = std::string(core::py_strip(visible));
      }
      if (!info.has_field && !info.location) {
        info.location = e.kind;
        info.alignment =
            placed_alignment(styles, p, text_width).value_or(effective_para_alignment(styles, p));
      }
    }
    return true;
  });
  return info;
}

namespace {

// The running-head text of one main header part's paragraphs: its tables' text included, a text box's
// left out.
template <class Fn>
void for_each_head_text(const HeaderFooterEntry& e, Fn&& fn) {
  // A head set in a layout table of the header is one the page shows; the words of a text box (a logo's)
  // are no running head.
  std::vector<ooxml::Paragraph> paras;
  if (!readable_paragraphs(e, paras, true)) return;
  for (const ooxml::Paragraph& p : paras) {
    if (enclosing_text_box(p.element()) != nullptr) continue;
    std::string t = para_text_excl_fields(p);
    if (!t.empty()) fn(std::move(t));
  }
}

}  // namespace

std::string longest_running_head(const ooxml::Document& doc) {
  std::string longest;
  std::size_t longest_len = 0;
  for_each_header_footer(doc, [&](const HeaderFooterEntry& e) {
    if (e.kind != "header" || e.scope != "main") return true;
    std::string joined;
    for_each_head_text(e, [&](std::string t) {
      if (!joined.empty()) joined += ' ';
      joined += t;
    });
    std::string head(core::py_strip(joined));
    if (const std::size_t n = core::cp_len(head); n > longest_len) {
      longest_len = n;
      longest = std::move(head);
    }
    return true;
  });
  return longest;
}

HeaderSummary read_header_footer_info(const ooxml::Document& doc) {
  std::vector<std::string> texts;
  // A header that several sections show is one running head, not one per section; so is the same text in
  // the headers of several sections.
  std::unordered_set<const void*> seen_parts;
  std::unordered_set<std::string> seen_texts;
  for_each_header_footer(doc, [&](const HeaderFooterEntry& e) {
    if (e.kind != "header" || e.scope != "main") return true;
    if (e.part.exists() && !seen_parts.insert(e.part.part()).second) return true;
    for_each_head_text(e, [&](std::string t) {
      if (seen_texts.insert(t).second) texts.push_back(std::move(t));
    });
    return true;
  });
  std::string joined;
  for (const std::string& t : texts) {
    if (!joined.empty()) joined += ' ';
    joined += t;
  }
  HeaderSummary out;
  out.running_head_text = std::string(core::py_strip(joined));
  PageNumberInfo info = read_page_number_info(doc);
  out.page_number_present = info.present();
  if (info.present()) out.page_number_right_aligned = info.alignment == "right";
  return out;
}

void sample_page_numbers(const ooxml::Document& doc, DocumentProfile& prof) {
  if (!core::absorb("a header or footer that cannot be read must not reject a readable document", [&] {
        HeaderSummary summary = read_header_footer_info(doc);
        PageNumberInfo info = read_page_number_info(doc);
        prof.header_text = summary.running_head_text;
        prof.header_longest = longest_running_head(doc);
        prof.page_number_present = summary.page_number_present;
        prof.page_number_right_aligned = summary.page_number_right_aligned;
        prof.page_number_in = info.location;
        prof.page_number_alignment = info.alignment;
        prof.page_number_is_static = info.has_static && !info.has_field;
        prof.page_number_static_text = info.static_text;
      })) {
    prof.header_text.clear();
    prof.header_longest.clear();
    prof.page_number_present = false;
    prof.page_number_right_aligned.reset();
    prof.page_number_in.reset();
    prof.page_number_alignment.reset();
    prof.page_number_is_static = false;
    prof.page_number_static_text.clear();
  }
}

namespace {

// A line with its bracketed parts (a student number) and its "By:", "Name:" or "Author:" label left out.
std::string name_line_core(std::string_view line) {
  static const core::Regex brackets(R"(\([^)]*\))");
  static const core::Regex label(R"((?i)^\s*(by|name|author)\s*[:：]\s*)");
  return label.sub("", core::py_strip(brackets.sub(" ", line)), 1);
}

bool is_cjk_ideograph(char32_t c) {
  return c >= 0x4E00 && c <= 0x9FFF;
}

// Words that open or make up a heading, a course, an instructor or a title line, never a student's name.
bool is_non_name_word(std::string_view lowered) {
  static const std::unordered_set<std::string_view> WORDS = {
      "overview",   "introduction", "abstract", "summary",    "conclusion", "conclusions", "background",
      "outline",    "contents",     "table",    "chapter",    "section",    "part",        "essay",
      "paper",      "report",       "analysis", "project",    "assignment", "works",       "cited",
      "references", "bibliography", "appendix", "discussion", "method",     "methods",     "results",
      "literature", "review",       "proposal", "research",   "study",      "draft",       "final",
      "professor",  "prof",         "dr",       "mr",         "mrs",        "ms",          "instructor",
      "teacher",    "course",       "class",    "english",    "history",    "university",  "college",
      "school",     "department",   "week",     "unit",       "the",        "a",           "an",
      "of",         "and",          "for",      "in",         "on",         "to",          "with",
      "title",      "thesis",       "lab",      "response",   "reflection", "journal",     "homework"};
  return WORDS.contains(lowered);
}

bool is_name_particle(std::string_view lowered) {
  static const std::unordered_set<std::string_view> PARTICLES = {
      "van", "von", "de",  "der",   "den", "da", "di",  "du",  "del", "della",
      "la",  "le",  "bin", "binti", "al",  "y",  "dos", "das", "ter", "ten"};
  return PARTICLES.contains(lowered);
}

bool is_roman_numeral(std::string_view word) {
  std::string_view w = word;
  while (!w.empty() && (w.back() == '.' || w.back() == ')')) w.remove_suffix(1);
  if (w.empty()) return false;
  for (char c : w)
    if (c != 'I' && c != 'V' && c != 'X' && c != 'i' && c != 'v' && c != 'x') return false;
  return true;
}

}  // namespace

bool reads_as_person_name(std::string_view line) {
  // What follows a comma is no part of the name ("Ann Lee, 2024", "John Smith, Jr.").
  std::string core_text = name_line_core(line);
  for (std::string_view comma : {",", "，"})
    if (const std::size_t at = core_text.find(comma); at != std::string::npos) core_text.resize(at);
  core_text = std::string(core::py_strip(core_text));
  if (core_text.empty() || core::cp_len(core_text) > 60) return false;
  const std::u32string cps = core::utf8_to_u32(core_text);
  int ideographs = 0;
  bool other = false;
  for (char32_t c : cps) {
    if (is_cjk_ideograph(c))
      ++ideographs;
    else if (c != U'·' && !core::py_isspace(c))
      other = true;
  }
  if (ideographs > 0) return !other && ideographs >= 2 && ideographs <= 4;
  for (char32_t c : cps) {
    if (core::py_isalpha(c) || core::py_isspace(c) || (c >= 0x0300 && c <= 0x036F)) continue;
    // Initials, apostrophes and hyphens belong to names; a digit, a colon or a question mark does not.
    if (c == U'.' || c == U'\'' || c == U'’' || c == U'-') continue;
    return false;
  }
  const std::vector<std::string> words = core::py_split(core_text);
  if (words.size() < 2 || words.size() > 5) return false;
  if (is_roman_numeral(words.front()) && words.front().size() > 1) return false;
  int capitalised = 0;
  for (const std::string& w : words) {
    std::string lowered = core::py_lower(w);
    while (!lowered.empty() && lowered.back() == '.') lowered.pop_back();
    if (is_non_name_word(lowered)) return false;
    if (is_name_particle(lowered)) continue;
    const std::u32string wc = core::utf8_to_u32(w);
    if (wc.empty() || !core::py_isupper(wc.front())) return false;
    ++capitalised;
  }
  return capitalised >= 2;
}

std::string surname_of_line(std::string_view line) {
  // Letters of every script (with their combining marks) stay: "García", "Nguyễn".
  static const core::Regex separators(R"([^\p{L}\p{M}\u4e00-\u9fff'’\-\s])");
  const std::string cleaned(core::py_strip(separators.sub(" ", name_line_core(line))));
  const std::vector<std::string> words = core::py_split(cleaned);
  if (words.empty()) return "";
  for (const std::string& w : words)
    for (char32_t c : core::utf8_to_u32(w))
      if (is_cjk_ideograph(c)) return core::join(words, "");
  return words.back();
}

std::vector<std::string> first_page_block_lines(const ooxml::Document& doc,
                                                const std::vector<ooxml::Paragraph>& paras,
                                                const std::optional<TitlePageStructure>& title_page) {
  std::optional<std::size_t> first;
  for (std::size_t i = 0; i < paras.size() && !first; ++i)
    if (!core::py_strip(paras[i].text()).empty()) first = i;
  if (!first) return {};
  auto author_lines = [&] {
    std::vector<std::string> out;
    for (int idx : title_page->authors) {
      if (idx < 0 || static_cast<std::size_t>(idx) >= paras.size()) continue;
      for (std::string& l : core::py_splitlines(paras[static_cast<std::size_t>(idx)].text()))
        out.push_back(std::move(l));
    }
    return out;
  };
  // A title page that opens with its title has its name lines under it.
  if (title_page && static_cast<std::size_t>(title_page->title) == *first) return author_lines();
  // The MLA heading block: short lines read as flush left from the top of the first page, blank lines
  // between them allowed; a longer or otherwise aligned line ends it.
  constexpr std::size_t MAX_BLOCK_LINES = 8;
  constexpr std::size_t MAX_LINE_CHARS = 90;
  const double width = first_text_width_pt(doc);
  std::vector<std::string> block;
  for (std::size_t i = *first; i < paras.size(); ++i) {
    const ooxml::Paragraph& p = paras[i];
    const std::string text = p.text();
    if (core::py_strip(text).empty()) continue;
    if (block.size() >= MAX_BLOCK_LINES) break;
    const std::vector<std::string> lines = core::py_splitlines(text);
    bool short_lines = true;
    for (const std::string& l : lines)
      if (core::cp_len(core::py_strip(l)) > MAX_LINE_CHARS) short_lines = false;
    if (!short_lines || !mla_reads_left(doc, p, width)) break;
    for (const std::string& l : lines)
      if (!core::py_strip(l).empty()) block.push_back(l);
  }
  if (block.size() >= 3) return block;
  if (title_page) return author_lines();
  return {};
}

std::string name_line_surname(const std::vector<std::string>& block_lines) {
  for (const std::string& line : block_lines) {
    // A line of only a bracketed number or punctuation is passed over; the first line with a word decides.
    if (surname_of_line(line).empty()) continue;
    return reads_as_person_name(line) ? surname_of_line(line) : "";
  }
  return "";
}

}  // namespace tess::engine::reader
