#include "engine/reader/front/designed_pages.hpp"

#include <string>
#include <unordered_map>

#include "core/absorb.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/blocks/contents.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/front/new_page.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace x = ooxml::xml;
using ooxml::Paragraph;

namespace {

bool is_cjk(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF);
}

// A paragraph as long as body text: a line of a cover or a form is a name, a title or a label.
bool body_length(std::string_view text) {
  const std::u32string t = core::utf8_to_u32(core::py_strip(text));
  std::size_t cjk = 0;
  for (char32_t c : t)
    if (is_cjk(c)) ++cjk;
  if (cjk * 2 >= t.size()) return t.size() >= 60;
  return t.size() >= 120;
}

bool matches(const core::Regex& re, std::string_view text) {
  return core::absorb_or("a text that hits the regex limit does not match", false,
                         [&] { return re.search(text).has_value(); });
}

// A line at an exact height, as forms set their fill-in rows.
bool exact_height(const xmlNode* p) {
  const xmlNode* spacing = x::first_child(x::first_child(p, "w:pPr"), "w:spacing");
  return x::attr(spacing, "w:lineRule") == "exact";
}

// Underlined blanks or a row of underscores: a line to write on.
bool fill_in_line(const xmlNode* p) {
  static const core::Regex underscores(R"(_{4,}|＿{2,})");
  for (xmlNode* r : x::descendants(p, "w:r")) {
    const xmlNode* u = x::first_child(x::first_child(r, "w:rPr"), "w:u");
    if (u == nullptr || x::attr(u, "w:val") == "none") continue;
    std::string text;
    for (xmlNode* c = x::first_element_child(r); c != nullptr; c = x::next_element(c)) {
      if (x::is(c, "w:t")) text += x::text(c);
      if (x::is(c, "w:tab")) text += "\t";
    }
    if (!text.empty() && core::py_strip(text).empty()) return true;
  }
  return matches(underscores, Paragraph(const_cast<xmlNode*>(p)).text());
}

// What a form, a declaration or a task book prints: a signature, a date to fill in, its title.
bool form_words(std::string_view text) {
  static const core::Regex words(
      R"((签名|签字|签章|(?i:signature)|声明|任务书|评阅|评审|审阅|答辩|审批|授权|(?i:declaration)|(?i:statement of originality)))");
  return matches(words, text);
}

struct Page {
  std::vector<std::size_t> paras;
  std::optional<std::size_t> first_body;  // position in paras of the first paragraph of body length
  std::vector<const xmlNode*> tables;
  bool has_table = false;
  bool body_text = false;
  bool form = false;
  bool picture = false;
  int lines = 0;    // paragraphs with text
  int centred = 0;  // of them centred
};

// A page laid out as a cover: a crest, a table under a centred line, or mostly centred lines.
bool designed(const Page& page) {
  return page.picture || (page.has_table && page.centred > 0) ||
         (page.lines > 0 && page.centred * 2 >= page.lines);
}

// What one paragraph of a page adds to it; `text` is its text.
void take_line(Page& page, const Paragraph& p, const std::string& text, const ooxml::Styles* styles) {
  if (body_length(text)) {
    if (!page.body_text && !page.paras.empty()) page.first_body = page.paras.size() - 1;
    page.body_text = true;
  }
  if (!x::descendants(p.element(), "w:drawing").empty() || !x::descendants(p.element(), "w:pict").empty())
    page.picture = true;
  if (!core::py_strip(text).empty()) {
    ++page.lines;
    if (styles != nullptr && core::absorb_or("an unreadable alignment is not centred", false, [&] {
          return effective_para_alignment(*styles, p) == "center";
        }))
      ++page.centred;
  }
  if (exact_height(p.element()) || fill_in_line(p.element()) || form_words(text)) page.form = true;
}

// A cover that fills its page and runs on into the text without a break: a crest and five lines or more
// that take half the page or more, laid out as a cover, then the text (instructions, a form, the body). The
// lines up to the one that opens the text, which heads the next page and stays out with the text; empty
// when the first page reads otherwise.
std::vector<std::size_t> cover_run_into_text(const ooxml::Document& doc, const std::vector<Paragraph>& paras,
                                             const Page& page, const ooxml::Styles* styles) {
  if (!page.first_body || styles == nullptr) return {};
  std::size_t end = *page.first_body;  // the lead is paras[page.paras[0 .. end)]
  auto blank = [&](std::size_t k) { return core::py_strip(paras[page.paras[k]].text()).empty(); };
  while (end > 0 && blank(end - 1)) --end;
  // The line right above the text is its heading, printed at the top of the next page.
  if (end > 0) --end;
  while (end > 0 && blank(end - 1)) --end;
  Page lead;
  double height = 0.0;
  for (std::size_t k = 0; k < end; ++k) {
    const Paragraph& p = paras[page.paras[k]];
    take_line(lead, p, p.text(), styles);
    height += paragraph_height_pt(*styles, p, 0.0);
  }
  if (!lead.picture || lead.lines < 5 || !designed(lead) || 2.0 * height < first_text_height_pt(doc))
    return {};
  return {page.paras.begin(), page.paras.begin() + static_cast<std::ptrdiff_t>(end)};
}

// A form whose own text is written into its tables (an opening report, a review form): every paragraph of
// body length sits in a body table once the first one has come (the cover, its fill-in lines and the form's
// instructions come before it), and the tables hold four times the text of the paragraphs around them.
// Those paragraphs are the form's own printed lines, never its text.
bool written_in_its_tables(const ooxml::Document& doc,
                           const std::unordered_map<const xmlNode*, std::size_t>& index_of) {
  bool text_seen = false;
  std::size_t para_chars = 0;
  std::size_t table_chars = 0;
  for (const ooxml::Block& block : doc.blocks()) {
    if (const ooxml::Table* table = std::get_if<ooxml::Table>(&block)) {
      for (xmlNode* line : x::descendants(table->element(), "w:p")) {
        const std::string text = Paragraph(line).text();
        table_chars += core::cp_len(core::py_strip(text));
        if (body_length(text)) text_seen = true;
      }
      continue;
    }
    const Paragraph& p = std::get<Paragraph>(block);
    if (!index_of.contains(p.element())) continue;
    const std::string text = p.text();
    // Body text outside the tables after the form's first text: the paper is written in paragraphs.
    if (text_seen && body_length(text)) return false;
    para_chars += core::cp_len(core::py_strip(text));
  }
  return text_seen && table_chars >= 4 * para_chars;
}

}  // namespace

std::optional<std::size_t> front_matter_start(const std::vector<Paragraph>& paras,
                                              std::optional<std::size_t> abstract_head,
                                              std::optional<std::size_t> contents_head) {
  static const core::Regex chapter(
      R"(^\s*(第\s*[一1１]\s*章|(?i:chapter\s+(1|one)\b)|1\s*(?i:introduction)\s*$|绪\s*论\s*$|引\s*言\s*$|前\s*言\s*$|(?i:introduction)\s*$))");
  std::optional<std::size_t> start = abstract_head;
  auto take = [&](std::size_t i) {
    if (!start || i < *start) start = i;
  };
  if (contents_head) take(*contents_head);
  for (std::size_t i = 0; i < paras.size() && (!start || i < *start); ++i) {
    std::string text;
    if (!core::absorb("an unreadable paragraph is no chapter heading", [&] { text = paras[i].text(); }))
      continue;
    if (core::cp_len(text) <= 40 && matches(chapter, text)) take(i);
  }
  return start;
}

std::optional<std::size_t> front_matter_start(const std::vector<Paragraph>& paras,
                                              const AbstractSection& abstract, const xmlNode* contents) {
  std::optional<std::size_t> abstract_head;
  if (abstract.head && *abstract.head >= 0) abstract_head = static_cast<std::size_t>(*abstract.head);
  std::optional<std::size_t> contents_head;
  if (contents != nullptr)
    for (std::size_t i = 0; i < paras.size(); ++i)
      if (paras[i].element() == contents) {
        contents_head = i;
        break;
      }
  return front_matter_start(paras, abstract_head, contents_head);
}

DesignedPages designed_front_pages(const ooxml::Document& doc, const std::vector<Paragraph>& paras,
                                   std::optional<std::size_t> front_start,
                                   const std::set<std::size_t>& title_page) {
  DesignedPages out;
  core::absorb("a front that cannot be read is left to the steps", [&] {
    std::unordered_map<const xmlNode*, std::size_t> index_of;
    for (std::size_t i = 0; i < paras.size(); ++i) index_of.emplace(paras[i].element(), i);
    // A form written in its tables: the lines around its text are its cover, fill-in lines, instructions
    // and the breaks between its tables, whatever pages they fill (the title page's lines stay the title
    // page's).
    if (!front_start && written_in_its_tables(doc, index_of))
      for (std::size_t i = 0; i < paras.size(); ++i)
        if (!title_page.contains(i)) out.paras.insert(i);
    const ooxml::Styles* styles = nullptr;
    core::absorb("unreadable styles break no page", [&] { styles = &doc.styles(); });
    // The pages up to the front matter, parted at page and section breaks.
    std::vector<Page> pages(1);
    bool broke = false;
    for (const ooxml::Block& block : doc.blocks()) {
      if (const ooxml::Table* table = std::get_if<ooxml::Table>(&block)) {
        pages.back().has_table = true;
        pages.back().tables.push_back(table->element());
        continue;
      }
      const Paragraph& p = std::get<Paragraph>(block);
      auto it = index_of.find(p.element());
      if (it == index_of.end()) continue;
      const std::size_t i = it->second;
      if (front_start && i >= *front_start) break;
      // Without front matter to reach only the first page counts: the rest of the body is not read.
      if (!front_start && broke) break;
      const std::string text = p.text();
      // A paragraph that holds only its page break ends the page it stands on.
      if (!pages.back().paras.empty() &&
          (para_page_break_before(p, styles) ||
           (para_starts_with_page_break(p) && !core::py_strip(text).empty()))) {
        pages.emplace_back();
        broke = true;
      }
      Page& page = pages.back();
      page.paras.push_back(i);
      take_line(page, p, text, styles);
      if (para_ends_with_page_break(p) || section_break_starts_page(p)) {
        pages.emplace_back();
        broke = true;
      }
    }
    if (!broke) return;
    // The last page stands open when the front matter was not reached: it runs on into the body.
    if (!front_start) pages.pop_back();
    for (std::size_t k = 0; k < pages.size(); ++k) {
      const Page& page = pages[k];
      bool keep = false;
      if (k == 0) {
        bool titled = false;
        for (std::size_t i : page.paras)
          if (title_page.contains(i)) titled = true;
        keep = !page.body_text && !page.paras.empty() && designed(page);
        if (keep && titled) {
          out.title_cover_tables = page.tables;
          keep = false;
        }
        if (!keep && !titled && page.body_text && page.tables.empty()) {
          const std::vector<std::size_t> cover = cover_run_into_text(doc, paras, page, styles);
          out.paras.insert(cover.begin(), cover.end());
        }
      } else if (front_start) {
        keep = page.form || page.has_table;
      }
      if (!keep) continue;
      out.paras.insert(page.paras.begin(), page.paras.end());
      out.tables.insert(out.tables.end(), page.tables.begin(), page.tables.end());
    }
  });
  return out;
}

bool first_page_reads_as_cover(const ooxml::Document& doc) {
  return core::absorb_or("a first page that cannot be read is no cover", false, [&] {
    const ooxml::Styles* styles = nullptr;
    core::absorb("unreadable styles break no page", [&] { styles = &doc.styles(); });
    Page page;
    bool ended = false;
    for (const ooxml::Block& block : doc.blocks()) {
      if (const ooxml::Table* table = std::get_if<ooxml::Table>(&block)) {
        const std::vector<xmlNode*> lines = x::descendants(table->element(), "w:p");
        if (!lines.empty() && !page.paras.empty() && para_rendered_at_page_top(Paragraph(lines.front()))) {
          ended = true;
          break;
        }
        for (xmlNode* line : lines) {
          const Paragraph p(line);
          if (!x::descendants(line, "w:lastRenderedPageBreak").empty()) return false;
          take_line(page, p, p.text(), styles);
        }
        page.has_table = true;
        continue;
      }
      const Paragraph& p = std::get<Paragraph>(block);
      const std::string text = p.text();
      if (!page.paras.empty() && (para_page_break_before(p, styles) || para_rendered_at_page_top(p) ||
                                  (para_starts_with_page_break(p) && !core::py_strip(text).empty()))) {
        ended = true;
        break;
      }
      // A page that ends inside a line: that line runs on, and the page is no cover.
      if (!x::descendants(p.element(), "w:lastRenderedPageBreak").empty()) return false;
      page.paras.push_back(page.paras.size());
      take_line(page, p, text, styles);
      // Body text on it: no cover, wherever the page ends.
      if (page.body_text) return false;
      if (para_ends_with_page_break(p) || section_break_starts_page(p)) {
        ended = true;
        break;
      }
    }
    return ended && !page.body_text && page.lines > 0 && (designed(page) || (page.form && page.centred > 0));
  });
}

DesignedFrontTables designed_front_tables(const ooxml::Document& doc,
                                          const std::optional<TitlePageStructure>& title_page) {
  DesignedFrontTables out;
  core::absorb("a front that cannot be read holds no designed tables", [&] {
    const std::vector<Paragraph> paras = doc.paragraphs();
    std::set<std::size_t> title_lines;
    const auto take = [&](int i) {
      if (i >= 0) title_lines.insert(static_cast<std::size_t>(i));
    };
    core::absorb("a title page that cannot be read holds no lines", [&] {
      if (title_page)
        for (int i : title_page_lines(doc.styles(), *title_page, paras)) take(i);
    });
    core::absorb("an MLA heading block that cannot be read holds no lines", [&] {
      if (const std::optional<TitlePageStructure> mla = mla_first_page(doc)) {
        take(mla->title);
        for (int i : mla->authors) take(i);
      }
    });
    const AbstractSection abstract = find_abstract_section(doc.styles(), paras);
    const xmlNode* contents = nullptr;
    core::absorb("without a readable contents heading the front ends elsewhere", [&] {
      if (const Paragraph* heading = contents_heading_of(paras, detect_toc(doc)))
        contents = heading->element();
    });
    const std::optional<std::size_t> start = front_matter_start(paras, abstract, contents);
    const DesignedPages pages = designed_front_pages(doc, paras, start, title_lines);
    out.kept.insert(pages.tables.begin(), pages.tables.end());
    out.kept.insert(pages.title_cover_tables.begin(), pages.title_cover_tables.end());
    out.title_cover.insert(pages.title_cover_tables.begin(), pages.title_cover_tables.end());
  });
  return out;
}

}  // namespace tess::engine::reader
