#include "engine/fixer/formatters/running_head.hpp"

#include <algorithm>
#include <exception>
#include <functional>
#include <set>
#include <vector>

#include "core/absorb.hpp"
#include "core/errors.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/fixer/formatters/body_text.hpp"
#include "engine/fixer/formatters/page_number.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/front/header_footer.hpp"
#include "engine/reader/front/page_numbers.hpp"
#include "engine/reader/front/style_observations.hpp"
#include "engine/reader/front/title_page.hpp"
#include "engine/targets/specs.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/content_controls.hpp"
#include "ooxml/wml/fields.hpp"
#include "ooxml/wml/section_headers.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

using ooxml::HeaderFooter;
using ooxml::HeaderFooterType;
using ooxml::Length;
using ooxml::Paragraph;
using ooxml::Run;
namespace x = ooxml::xml;

namespace {

std::optional<reader::TitlePageStructure> title_page_of(const ooxml::Document& doc) {
  return core::absorb_or("a title page that cannot be read counts as none", std::nullopt,
                         [&] { return reader::detect_title_page(doc); });
}

std::string join_words(const std::vector<std::string>& words, std::string_view sep) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += sep;
    out += w;
  }
  return out;
}

// A page number of the part: a PAGE field, or the page count beside it.
bool holds_page_number(const Paragraph& para) {
  if (reader::para_has_page_field(para)) return true;
  for (const ooxml::Field& f : ooxml::fields(para.element())) {
    const std::string code = ooxml::field_code(f.instruction);
    if (code == "NUMPAGES" || code == "SECTIONPAGES") return true;
  }
  return false;
}

// Whether the header shows text (its layout tables included; a text box's words, a logo's, leave room
// beside them) and whether it shows a page number (in a text box too), read as the step reads it (a
// paragraph that cannot be read is passed over).
struct HeaderContent {
  bool text = false;
  std::vector<Paragraph> numbers;  // the paragraphs holding a page number
};

HeaderContent content_of(const HeaderFooter& part) {
  HeaderContent out;
  for (const Paragraph& para : reader::number_paragraphs(part.root()))
    core::absorb("a paragraph that cannot be read is passed over", [&] {
      const bool in_box = reader::enclosing_text_box(para.element()) != nullptr;
      if (!in_box && !core::py_strip(reader::para_text_excl_fields(para)).empty()) out.text = true;
      if (holds_page_number(para)) out.numbers.push_back(para);
    });
  return out;
}

bool has_own(const Paragraph& para, std::string_view name) {
  return x::first_child(x::first_child(para.element(), "w:pPr"), name) != nullptr;
}

// The child of the paragraph that holds its first field (the field's begin run, its w:fldSimple, or an
// inline control around either), when nothing shows before it: no text, tab or positional tab. Null
// otherwise.
xmlNode* bare_number_start(const Paragraph& para) {
  const std::vector<ooxml::Field> fs = ooxml::fields(para.element());
  if (fs.empty()) return nullptr;
  xmlNode* start = fs.front().begin;
  if (start == nullptr) return nullptr;
  while (start->parent != nullptr && start->parent != para.element()) start = start->parent;
  if (start->parent != para.element()) return nullptr;
  for (xmlNode* c = x::first_element_child(para.element()); c != nullptr && c != start;
       c = x::next_element(c)) {
    if (x::is(c, "w:pPr") || x::is(c, "w:bookmarkStart") || x::is(c, "w:bookmarkEnd")) continue;
    if (!x::is(c, "w:r")) return nullptr;
    for (xmlNode* k = x::first_element_child(c); k != nullptr; k = x::next_element(k)) {
      if (x::is(k, "w:rPr") || x::is(k, "w:lastRenderedPageBreak")) continue;
      if (x::is(k, "w:t") && x::text(k).empty()) continue;
      return nullptr;
    }
  }
  return start;
}

// The paragraph's own right indent in twips; 0 when it sets none.
std::int64_t own_right_indent(const Paragraph& para) {
  const xmlNode* ind = x::first_child(x::first_child(para.element(), "w:pPr"), "w:ind");
  if (ind == nullptr) return 0;
  std::optional<std::string> v = x::attr(ind, "w:right");
  if (!v) v = x::attr(ind, "w:end");
  return v ? std::max<std::int64_t>(0, core::py_parse_int(*v).value_or(0)) : 0;
}

// A paragraph that shows nothing: no text, field or graphic.
bool is_bare(const Paragraph& para) {
  return core::absorb_or("a paragraph that cannot be read is not bare", false, [&] {
    if (!core::py_strip(para.text()).empty() || !ooxml::fields(para.element()).empty()) return false;
    for (const Run& run : para.runs())
      if (run.has_graphic()) return false;
    return true;
  });
}

// Where a header part takes the running head. A part that shows text takes none. A part without a page
// number takes it, with a new number, in its first paragraph. A part whose one page number stands alone on
// its line keeps that number and takes the short title in front of it. A number that Word's page-number
// gallery set in a frame of its own, beside a blank line, leaves its frame: LibreOffice prints such a frame
// on a line of its own at the left, so the head and the number share the line as in a header the fix writes,
// and the blank line that only held the frame's place goes. Anything else is left.
struct HeadPlace {
  enum class Kind { None, Fresh, BeforeNumber } kind = Kind::None;
  std::optional<Paragraph> para;       // unset for Fresh in a part without paragraphs
  xmlNode* before = nullptr;           // BeforeNumber: the paragraph child the text goes in front of
  bool unframe = false;                // BeforeNumber: the number's frame goes
  std::optional<Paragraph> companion;  // the blank line beside the frame, which goes with it
};

HeadPlace place_of(const HeaderFooter& part, const std::vector<Paragraph>& paras, std::string_view kind) {
  HeadPlace out;
  const HeaderContent content = content_of(part);
  if (content.text) return out;
  if (content.numbers.empty()) {
    out.kind = HeadPlace::Kind::Fresh;
    if (!paras.empty()) out.para = paras.front();
    return out;
  }
  // An MLA surname beside the author's own number is left out: the check confirms the surname against the
  // name line as the copy's first page reads once the heading block is laid out, which can differ from
  // what this step reads (a name line set flush left above a centred title).
  if (kind == "mla" || content.numbers.size() != 1) return out;
  const Paragraph& number = content.numbers.front();
  std::size_t at = paras.size();
  for (std::size_t i = 0; i < paras.size(); ++i)
    if (paras[i].element() == number.element()) at = i;
  if (at == paras.size() || !reader::para_has_page_field(number)) return out;
  xmlNode* start = bare_number_start(number);
  if (start == nullptr) return out;
  out.kind = HeadPlace::Kind::BeforeNumber;
  out.para = number;
  out.before = start;
  if (has_own(number, "w:framePr")) {
    out.unframe = true;
    if (at + 1 < paras.size() && !has_own(paras[at + 1], "w:framePr") && is_bare(paras[at + 1]))
      out.companion = paras[at + 1];
  }
  return out;
}

// The header parts the step visits, in order: each section's default header unless it is linked to the
// previous section's, then its first-page header where the section has a different first page. `resolve`
// gives the part section i shows for a type (creating it or not).
void visit_header_parts(
    const ooxml::Document& doc,
    const std::function<HeaderFooter(ooxml::SectionHeaderFooters&, std::size_t, HeaderFooterType)>& resolve,
    const std::function<void(const HeaderFooter&)>& fn) {
  std::optional<ooxml::SectionHeaderFooters> shown_by;
  if (!core::absorb("a document whose sections cannot be read has no header to visit",
                    [&] { shown_by.emplace(doc); })) {
    return;
  }
  ooxml::SectionHeaderFooters& table = *shown_by;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const ooxml::Section& sec = table.sections()[i];
    bool linked = false;
    if (i > 0) {
      if (!core::absorb("an unreadable link to the previous header counts as unlinked",
                        [&] { linked = sec.header_linked_to_previous(); })) {
        linked = false;
      }
    }
    // A header that cannot be obtained (a reference to a missing part) is skipped.
    auto take = [&](HeaderFooterType t) {
      HeaderFooter part;
      if (!core::absorb("a header that cannot be obtained is skipped", [&] { part = resolve(table, i, t); }))
        return;
      fn(part);
    };
    if (!linked) take(HeaderFooterType::Default);
    bool first = false;
    if (!core::absorb("an unreadable title-page setting counts as off", [&] { first = sec.title_page(); })) {
      first = false;
    }
    if (first) take(HeaderFooterType::First);
  }
}

}  // namespace

std::string short_title_from_doc(const ooxml::Document& doc, std::optional<double> max_chars) {
  std::string title;
  const std::vector<Paragraph> paras = doc.paragraphs();
  if (const std::optional<reader::TitlePageStructure> tp = title_page_of(doc)) {
    if (!core::absorb("a title paragraph that cannot be read leaves the title to the first text", [&] {
          title = std::string(core::py_strip(paras.at(static_cast<std::size_t>(tp->title)).text()));
        })) {
      title.clear();
    }
  }
  if (title.empty())
    for (const Paragraph& para : paras) {
      title = std::string(core::py_strip(para.text()));
      if (!title.empty()) break;
    }
  if (title.empty()) return "";
  const std::string up = join_words(core::py_split(core::py_upper(title)), " ");
  const std::int64_t limit = max_chars ? static_cast<std::int64_t>(*max_chars) : 0;
  if (limit <= 0 || core::cp_len(up) <= static_cast<std::size_t>(limit)) return up;
  std::string cut(core::cp_prefix(up, static_cast<std::size_t>(limit)));
  // A word that ends at the limit fits whole; only a word the limit cuts through is dropped.
  const std::u32string rest = core::utf8_to_u32(core::cp_prefix(std::string_view(up).substr(cut.size()), 1));
  const bool at_word_end =
      !rest.empty() && (core::py_isspace(rest.front()) ||
                        std::u32string_view(U",;:.?!–—)").find(rest.front()) != std::u32string_view::npos);
  if (!at_word_end)
    if (const std::size_t sp = cut.rfind(' '); sp != std::string::npos) cut.resize(sp);
  return std::string(core::py_strip(cut, " ,;:-\u2013\u2014"));
}

std::string mla_surname_from_doc(const ooxml::Document& doc) {
  const std::optional<reader::TitlePageStructure> tp = title_page_of(doc);
  return core::absorb_or("a first page that cannot be read gives no surname", std::string(), [&] {
    return reader::name_line_surname(reader::first_page_block_lines(doc, doc.paragraphs(), tp));
  });
}

bool write_running_head_part(const HeaderFooter& part, const std::string& text, std::string_view kind,
                             const RunningHeadBand& band, const ooxml::Styles* styles) {
  if (text.empty()) return false;
  std::vector<Paragraph> paras;
  const bool readable =
      core::absorb_or("a header part that cannot be read is not written", false, [&]() -> bool {
        if (!part.exists()) return false;
        paras = reader::part_paragraphs(part);
        return true;
      });
  if (!readable) return false;
  HeadPlace place = place_of(part, paras, kind);
  if (place.kind == HeadPlace::Kind::None) return false;
  if (!place.para) {
    if (!core::absorb("a header that cannot take a paragraph is not written",
                      [&] { place.para = HeaderFooter(part).add_paragraph(); })) {
      return false;
    }
  }
  Paragraph& p = *place.para;
  if (place.kind == HeadPlace::Kind::Fresh)
    for (const Run& run : p.runs()) {
      if (run.has_graphic()) continue;
      core::absorb("a run that cannot be removed stays", [&] { x::remove(run.element()); });
    }
  if (place.unframe) {
    core::absorb("a frame that cannot be removed stays",
                 [&] { x::remove(x::first_child(x::first_child(p.element(), "w:pPr"), "w:framePr")); });
    if (place.companion)
      core::absorb("a blank line that cannot be removed stays",
                   [&] { x::remove(place.companion->element()); });
  }
  const bool mla = kind == "mla";
  core::absorb("a paragraph whose alignment cannot be written keeps it",
               [&] { p.set_alignment(mla ? ooxml::Alignment::Right : ooxml::Alignment::Left); });
  // A line indented from the right (Word's blank header line beside a page-number frame) ends short of the
  // text width: a stop past its end would put the number out of print.
  const std::int64_t stop = band.right_tab ? band.right_tab->to_twips() - own_right_indent(p) : 0;
  if (!mla && stop > 0) {
    core::absorb("a paragraph whose tab stops cannot be written keeps them",
                 [&] { add_right_stop(styles, p, Length::twips(stop)); });
  }
  Run head = p.add_run(text + (mla ? " " : "\t"));
  const std::optional<bool> no_bold;
  restore_run_fmt(head, band.font_family, band.font_size, no_bold);
  if (place.kind == HeadPlace::Kind::BeforeNumber)
    x::insert_before(place.before, head.element());
  else
    write_page_field(p, band.font_family, band.font_size, no_bold);
  part.part()->mark_dirty();
  return true;
}

core::Value RunningHeadResult::to_value() const {
  core::Dict d;
  d.set(core::Value("running_head"), core::Value(running_head));
  d.set(core::Value("kind"), core::Value(kind));
  return core::Value(std::move(d));
}

std::string running_head_kind(const targets::StyleSpec& spec) {
  return spec.running_head_kind.empty() ? "apa" : spec.running_head_kind;
}

std::string running_head_text_of(const ooxml::Document& doc, const targets::TargetProfile& target,
                                 const targets::StyleSpec& spec) {
  if (!targets::spec_is_baseline(target) || !spec.running_head) return "";
  if (spec.running_head_kind == "mla") return mla_surname_from_doc(doc);
  std::optional<double> max;
  if (spec.running_head_max_chars) max = *spec.running_head_max_chars;
  return short_title_from_doc(doc, max);
}

bool running_head_has_room(const ooxml::Document& doc, std::string_view kind) {
  bool room = false;
  visit_header_parts(
      doc,
      [](ooxml::SectionHeaderFooters& table, std::size_t i, HeaderFooterType t) {
        return table.header(i, t);
      },
      [&](const HeaderFooter& part) {
        if (room) return;
        if (!part.exists()) {
          room = true;
          return;
        }
        core::absorb("a header part that cannot be read gives no room", [&] {
          room = place_of(part, reader::part_paragraphs(part), kind).kind != HeadPlace::Kind::None;
        });
      });
  return room;
}

std::optional<RunningHeadResult> apply_running_head(ooxml::Document& doc,
                                                    const targets::TargetProfile& target,
                                                    const targets::StyleSpec& spec) {
  const std::string text = running_head_text_of(doc, target, spec);
  if (text.empty()) return std::nullopt;
  const std::string kind = running_head_kind(spec);
  const RunningHeadBand band = header_run_format(doc, target);
  const ooxml::Styles* styles = nullptr;
  if (!core::absorb("unreadable styles add no tab-stop clears", [&] { styles = &doc.styles(); })) {
    styles = nullptr;
  }
  bool wrote = false;
  visit_header_parts(
      doc,
      [&](ooxml::SectionHeaderFooters& table, std::size_t i, HeaderFooterType t) {
        return get_or_add_plain(table, i, true, t, styles);
      },
      [&](const HeaderFooter& part) { wrote |= write_running_head_part(part, text, kind, band, styles); });
  if (!wrote) return std::nullopt;
  return RunningHeadResult{text, kind};
}

void step_running_head(FixContext& ctx) {
  if (!ctx.wants("running_head")) return;
  if (std::optional<RunningHeadResult> r = apply_running_head(ctx.doc, ctx.target, ctx.spec))
    ctx.record("running_head", r->to_value());
}

}  // namespace tess::engine::fixer
