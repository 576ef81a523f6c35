/*
 * Finds the table of contents by its markers and reports where it stands, how it is spaced and
 * which paragraphs merely look like headings. An entry is known by its style id, a link to a
 * contents bookmark or a field code; detect_toc collects the entries and then looks upwards from
 * the first for the heading. Its result holds indices into the document's paragraph list, so
 * sample_toc and the look-alike search must use them with that same list. The look-alikes add
 * captions, by the tests of captions.cpp, and hand-typed list items.
 */
#include "engine/reader/blocks/contents.hpp"

#include <exception>
#include <vector>

#include "core/absorb.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/blocks/captions.hpp"
#include "engine/reader/format/block_paragraphs.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/most_common.hpp"
#include "engine/reader/paragraph_facts.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace xml = ooxml::xml;

namespace {

const core::Regex& style_id_re() {
  static const core::Regex re(TOC_STYLE_ID_RE);
  return re;
}
const core::Regex& title_re() {
  static const core::Regex re(TOC_TITLE_RE);
  return re;
}

// How many paragraphs above the first entry may hold the heading.
constexpr std::size_t HEADING_SEARCH = 4;

}  // namespace

std::string toc_style_id_of(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  return core::absorb_or("a paragraph whose style cannot be read has no contents style", {},
                         [&]() -> std::string {
                           auto s = paragraph_style_of(styles, para);
                           if (!s) return {};
                           return core::py_lower(core::py_strip(s->style_id().value_or("")));
                         });
}

namespace {

// The style comes first because it alone tells the real level: "toc2" gives 2, while a link or a
// field code shows just that the line is an entry and gives 1.
std::optional<int> read_toc_entry_level(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  return core::absorb_or(
      "a paragraph whose contents markers cannot be read is no contents line", std::nullopt,
      [&]() -> std::optional<int> {
        std::string id = toc_style_id_of(styles, para);
        if (auto m = style_id_re().match(id)) {
          // Decoded to code points before the first is taken, so a digit of several UTF-8 bytes is
          // read whole.
          std::u32string digit = core::utf8_to_u32(m->group_or(1));
          if (!digit.empty()) return core::py_decimal_value(digit[0]);
        }
        const xmlNode* p = para.element();
        if (p == nullptr) return std::nullopt;
        // One walk: a link to a contents bookmark settles it, the field codes are read only without one.
        std::optional<int> level;
        std::vector<const xmlNode*> codes;
        xml::walk(p, [&](xmlNode* n) {
          if (!level && xml::is(n, "w:hyperlink") &&
              xml::attr(n, "w:anchor").value_or("").starts_with("_Toc"))
            level = 1;
          else if (xml::is(n, "w:instrText"))
            codes.push_back(n);
        });
        if (level) return level;
        for (const xmlNode* n : codes) {
          // Upper-cased to match any spelling: "PAGEREF _Toc12" is caught by the bookmark name
          // inside it, and a field that builds the contents by its leading TOC.
          std::string upper = core::py_upper(xml::text(n));
          if (upper.find("_TOC") != std::string::npos || core::py_strip(upper).starts_with("TOC")) return 1;
        }
        return std::nullopt;
      });
}

}  // namespace

std::optional<int> toc_entry_level(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  return remembered(styles, para, &ParagraphFacts::Entry::toc_level,
                    [&] { return read_toc_entry_level(styles, para); });
}

bool is_toc_heading(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  // The style id is asked before the entry test, so a paragraph in the heading style is a heading
  // even if it carries a contents field. One known by its text alone must not be an entry.
  std::string id = toc_style_id_of(styles, para);
  for (std::string_view h : TOC_HEADING_STYLE_IDS)
    if (id == h) return true;
  if (toc_entry_level(styles, para)) return false;
  // This read is not absorbed, so unreadable text fails the call, and detect_toc with it.
  std::string text(core::py_strip(para.text()));
  return title_re().match(text).has_value();
}

std::optional<TocLocation> detect_toc(const ooxml::Document& doc) {
  std::vector<ooxml::Paragraph> paras;
  if (!core::absorb("a body that cannot be read has no contents heading",
                    [&] { paras = doc.paragraphs(); })) {
    return std::nullopt;
  }
  const ooxml::Styles& styles = doc.styles();
  TocLocation loc;
  // The test is whether a level exists, not its value, so an entry of level 0 is kept.
  for (std::size_t i = 0; i < paras.size(); ++i)
    if (toc_entry_level(styles, paras[i])) loc.entries.push_back(i);
  if (loc.entries.empty()) return std::nullopt;
  std::size_t f = loc.entries.front();
  // The second bound keeps f - d from wrapping below zero: with the first entry at 2, paragraphs 1
  // and 0 are tried and the search ends. If none fits, the contents are still reported, without a
  // heading.
  for (std::size_t d = 1; d <= HEADING_SEARCH && d <= f; ++d) {
    if (is_toc_heading(styles, paras[f - d])) {
      loc.heading = f - d;
      break;
    }
  }
  return loc;
}

namespace {

// Whether the nearest block above or below the paragraph (blank lines passed over) is a table or a picture
// paragraph.
bool stands_at_table_or_picture(const ooxml::Paragraph& p) {
  // Walks the siblings one way. Elements other than paragraphs and tables are passed over without
  // being entered or counted as blanks.
  auto look = [](const xmlNode* n, bool up) {
    int blanks = 0;
    for (n = up ? n->prev : n->next; n != nullptr; n = up ? n->prev : n->next) {
      if (n->type != XML_ELEMENT_NODE) continue;
      if (xml::is(n, "w:tbl")) return true;
      if (!xml::is(n, "w:p")) continue;
      const ooxml::Paragraph q(const_cast<xmlNode*>(n));
      // Asked before the text test, because a picture paragraph without text would otherwise pass
      // for a blank line.
      if (ooxml::is_drawing_only(q)) return true;
      // Two blank lines are passed over; a third, or any paragraph with text, ends the search in
      // this direction.
      if (!core::py_strip(q.text()).empty() || ++blanks > 2) return false;
    }
    return false;
  };
  return look(p.element(), true) || look(p.element(), false);
}

}  // namespace

const ooxml::Paragraph* contents_heading_of(const std::vector<ooxml::Paragraph>& paras,
                                            const std::optional<TocLocation>& toc) {
  // The index is checked because the contents and the list arrive separately. The pointer returned
  // points into paras and is valid no longer than that vector is left unchanged.
  if (!toc || !toc->heading || *toc->heading >= paras.size()) return nullptr;
  return &paras[*toc->heading];
}

HeadingLookalikes heading_lookalikes_over(const ooxml::Document& doc,
                                          const std::vector<ooxml::Paragraph>& paras,
                                          const std::optional<TocLocation>& toc) {
  HeadingLookalikes out;
  core::absorb("a body that cannot be read has no heading look-alikes", [&] {
    if (const ooxml::Paragraph* heading = contents_heading_of(paras, toc))
      out.contents_heading = heading->element();
    const ooxml::Styles& styles = doc.styles();
    for (const ooxml::Paragraph& p : paras) {
      // Absorbed for each paragraph on its own, so one that cannot be read costs just its own
      // entry and the loop goes on.
      core::absorb("a paragraph whose level or caption test cannot be read is no look-alike", [&] {
        // A paragraph with a heading level is a real heading, even if its text reads like a
        // caption.
        if (heading_level(styles, p)) return;
        // A section heading may also be numbered and end in 表 or 图, so that weaker text test needs
        // a table or picture close by, while an ordinary caption does not.
        if (is_caption_paragraph(styles, p) ||
            (is_section_numbered_caption(p) && stands_at_table_or_picture(p)))
          out.captions.insert(p.element());
      });
    }
    // Runs after the captions are complete, since an item already held as a caption must not enter
    // the second set too.
    for (const xmlNode* el : typed_list_items(paras))
      if (!out.captions.contains(el))
        core::absorb("a list item whose level cannot be read is no look-alike", [&] {
          if (!heading_level(styles, ooxml::Paragraph(const_cast<xmlNode*>(el)))) out.list_items.insert(el);
        });
  });
  return out;
}

HeadingLookalikes heading_lookalikes(const ooxml::Document& doc) {
  HeadingLookalikes out;
  // The temporary paragraph list may end with this statement: the result keeps node pointers of
  // the document, none into the list.
  core::absorb("a body that cannot be read has no heading look-alikes",
               [&] { out = heading_lookalikes_over(doc, doc.paragraphs(), detect_toc(doc)); });
  return out;
}

ContentsSample sample_toc(const ooxml::Document& doc) {
  ContentsSample out;
  auto loc = detect_toc(doc);
  if (!loc) return out;
  // Set before the paragraphs are read again, so the detection and the count stay in the result if
  // that read fails.
  out.toc_detected = true;
  out.toc_entry_count = static_cast<int>(loc->entries.size());
  std::vector<ooxml::Paragraph> paras;
  if (!core::absorb("a body that cannot be read has no contents", [&] { paras = doc.paragraphs(); })) {
    return out;
  }
  const ooxml::Styles& styles = doc.styles();
  if (loc->heading && *loc->heading < paras.size()) {
    const ooxml::Paragraph& h = paras[*loc->heading];
    out.toc_heading_text = std::string(core::py_strip(h.text()));
    auto [before, after] = spacing_pair_of_para(styles, h);
    out.toc_heading_space_before_pt = before;
    out.toc_heading_space_after_pt = after;
  }
  // Before and after are tallied apart, so the pair reported need not occur in any entry: spacings
  // of 0/6, 0/5, 6/3 and 12/3 give 0 before and 3 after.
  std::vector<double> befores, afters;
  for (std::size_t i : loc->entries) {
    if (i >= paras.size()) continue;
    auto [before, after] = spacing_pair_of_para(styles, paras[i]);
    befores.push_back(before);
    afters.push_back(after);
  }
  out.toc_entry_space_before_pt = most_common(befores);
  out.toc_entry_space_after_pt = most_common(afters);
  return out;
}

}  // namespace tess::engine::reader
