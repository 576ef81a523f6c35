#include "engine/fixer/formatters/running_head.hpp"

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

// A header part that holds no text and no page number, its layout tables included (a number or a head set
// in a table is one the page shows), read as the step reads it (a paragraph that cannot be read is passed
// over).
bool is_empty_header(const HeaderFooter& part) {
  // A page number in a text box counts; a box's other text (a logo's words) leaves room beside it.
  for (const Paragraph& para : reader::number_paragraphs(part.root())) {
    const bool holds = core::absorb_or("a paragraph that cannot be read is passed over", false, [&] {
      const bool in_box = reader::enclosing_text_box(para.element()) != nullptr;
      return (!in_box && !core::py_strip(para.text()).empty()) || holds_page_number(para);
    });
    if (holds) return false;
  }
  return true;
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
  if (!is_empty_header(part)) return false;
  std::optional<Paragraph> target;
  if (!paras.empty()) {
    target = paras.front();
  } else {
    if (!core::absorb("a header that cannot take a paragraph is not written",
                      [&] { target = HeaderFooter(part).add_paragraph(); })) {
      return false;
    }
  }
  Paragraph& p = *target;
  for (const Run& run : p.runs()) {
    if (run.has_graphic()) continue;
    core::absorb("a run that cannot be removed stays", [&] { x::remove(run.element()); });
  }
  const std::optional<bool> no_bold;
  if (kind == "mla") {
    core::absorb("a paragraph whose alignment cannot be written keeps it",
                 [&] { p.set_alignment(ooxml::Alignment::Right); });
    Run name = p.add_run(text + " ");
    restore_run_fmt(name, band.font_family, band.font_size, no_bold);
  } else {
    core::absorb("a paragraph whose alignment cannot be written keeps it",
                 [&] { p.set_alignment(ooxml::Alignment::Left); });
    if (band.right_tab) {
      core::absorb("a paragraph whose tab stops cannot be written keeps them",
                   [&] { add_right_stop(styles, p, *band.right_tab); });
    }
    Run title = p.add_run(text + "\t");
    restore_run_fmt(title, band.font_family, band.font_size, no_bold);
  }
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

std::string running_head_text_of(const ooxml::Document& doc, const targets::TargetProfile& target,
                                 const targets::StyleSpec& spec) {
  if (!targets::spec_is_baseline(target) || !spec.running_head) return "";
  if (spec.running_head_kind == "mla") return mla_surname_from_doc(doc);
  std::optional<double> max;
  if (spec.running_head_max_chars) max = *spec.running_head_max_chars;
  return short_title_from_doc(doc, max);
}

bool running_head_has_room(const ooxml::Document& doc) {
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
        core::absorb("a header part that cannot be read gives no room",
                     [&] { room = is_empty_header(part); });
      });
  return room;
}

std::optional<RunningHeadResult> apply_running_head(ooxml::Document& doc,
                                                    const targets::TargetProfile& target,
                                                    const targets::StyleSpec& spec) {
  const std::string text = running_head_text_of(doc, target, spec);
  if (text.empty()) return std::nullopt;
  const std::string kind = spec.running_head_kind.empty() ? "apa" : spec.running_head_kind;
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
