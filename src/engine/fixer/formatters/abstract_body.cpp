/*
 * Locates the abstract through the reader and writes formatting onto its body paragraphs or its
 * heading. The body functions turn the reader's indices into paragraph handles and go through them
 * one by one, comparing what stands there with what is wanted so that small differences stay
 * unwritten. Failures of single writes are absorbed where they happen, so one bad run or paragraph
 * does not stop the rest. The document is marked dirty once at the end, and only when something
 * was written; the return value says the same.
 */
#include "engine/fixer/formatters/abstract_body.hpp"

#include <cmath>
#include <exception>

#include "core/absorb.hpp"
#include "core/unicode.hpp"
#include "engine/fixer/fixer_tables.hpp"
#include "engine/fixer/formatters/block_common.hpp"
#include "engine/fixer/formatters/spacing.hpp"
#include "engine/fixer/formatters/title_page.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/front/front_matter.hpp"
#include "ooxml/wml/edit_paragraph.hpp"

namespace tess::engine::fixer {

using reader::abstract_body_style_indices;
using reader::AbstractSection;
using reader::find_abstract_section;

namespace {

// Differences up to these are left alone: the abstract steps correct what a reader sees, not rounding.
constexpr double SIZE_TOL_PT = 0.5;
constexpr double SPACE_TOL_PT = 0.5;
constexpr double INDENT_TOL_IN = 0.001;

std::vector<int> body_style_indices(const ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras) {
  AbstractSection sec = find_abstract_section(doc.styles(), paras);
  if (sec.body.empty()) return {};
  return abstract_body_style_indices(paras, sec.body);
}

std::vector<ooxml::Paragraph> pick(const std::vector<ooxml::Paragraph>& paras, const std::vector<int>& idx) {
  std::vector<ooxml::Paragraph> out;
  // An index outside the list is dropped rather than read, and the order of the indices is kept.
  for (int i : idx)
    if (i >= 0 && static_cast<std::size_t>(i) < paras.size())
      out.push_back(paras[static_cast<std::size_t>(i)]);
  return out;
}

// Common end of the functions below: without a change the document's dirty mark is not touched.
bool finish(ooxml::Document& doc, bool changed) {
  if (changed) doc.mark_dirty();
  return changed;
}

// The alignment a paragraph without its own takes: the nearest its style chain sets, else the defaults'.
std::optional<ooxml::Alignment> inherited_alignment(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  std::optional<ooxml::Alignment> found;
  if (const std::optional<ooxml::Style> style = reader::paragraph_style_of(styles, para)) {
    styles.walk_chain(*style, [&](const ooxml::Style& st) {
      found = st.paragraph_properties().alignment();
      // The walk goes on while this is true, so it stops at the nearest style that sets an
      // alignment. A style without one, based on a centred style, gives Center.
      return !found.has_value();
    });
  }
  return found ? found : styles.default_paragraph_properties().alignment();
}

// Turns away a missing value, NaN, infinity and magnitudes of a million or more before they reach
// a length conversion. A plain double is accepted too, as the indent function passes one.
bool usable(const std::optional<double>& v) {
  return v && std::isfinite(*v) && std::fabs(*v) < 1e6;
}

}  // namespace

std::vector<ooxml::Paragraph> abstract_body_paragraphs(const ooxml::Document& doc) {
  // The indices are positions in this very list, so the search and the pick must use the same one.
  std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  return pick(paras, body_style_indices(doc, paras));
}

bool apply_abstract_format(ooxml::Document& doc, std::optional<double> size_pt, std::optional<bool> bold,
                           std::optional<std::string> alignment, std::optional<double> space_after_pt,
                           AbstractFormatWritten* written) {
  AbstractFormatWritten own_written;
  // Bound to a local record when the caller gives none, so the code below sets flags without a
  // null test. Flags are only raised, never cleared, and w.alignment feeds the return value, so a
  // caller should pass a fresh record.
  AbstractFormatWritten& w = written != nullptr ? *written : own_written;
  std::vector<ooxml::Paragraph> body;
  if (!core::absorb("an abstract that cannot be located is left as it is",
                    [&] { body = abstract_body_paragraphs(doc); })) {
    return false;
  }
  if (body.empty()) return false;
  std::optional<ooxml::Alignment> align;
  if (alignment && !alignment->empty()) align = align_enum(core::py_lower(*alignment));
  bool changed = false;
  for (ooxml::Paragraph para : body) {
    const std::vector<ooxml::Run> runs = formattable_runs(para);
    if (usable(size_pt)) {
      // A run without a size of its own takes its paragraph style's: where that is the size wanted already,
      // writing it out changes nothing a reader sees.
      const std::optional<double> inherited = core::absorb_or(
          "an unreadable style chain gives no size", std::optional<double>(),
          [&] { return reader::style_chain_size_pt(doc.styles(), para); });
      for (ooxml::Run run : runs) {
        core::absorb("a run whose size cannot be written keeps its own", [&] {
          const std::optional<ooxml::Length> own = run.properties().size();
          // The run's own size counts before the inherited one. With 12 pt wanted, an own 12.5 is
          // left (0.5 off), an own 11 is rewritten, and an unset size over a 12 pt style stays
          // unset. When neither size is known, the wanted one is written.
          const std::optional<double> now = own ? std::optional<double>(own->pt()) : inherited;
          if (now && std::fabs(*now - *size_pt) <= SIZE_TOL_PT) return;
          run.set_size(ooxml::Length::points(*size_pt));
          changed = w.size = true;
        });
      }
    }
    if (bold) {
      for (ooxml::Run run : runs) {
        core::absorb("a run whose weight cannot be written keeps its own", [&] {
          if (run.properties().bold().value_or(false) == *bold) return;
          run.set_bold(*bold);
          changed = w.bold = true;
        });
      }
    }
    if (align) {
      core::absorb("a paragraph whose alignment cannot be written keeps its own", [&] {
        // The alignment its style gives, when it is the one wanted, stays unwritten.
        if (!para.properties().alignment() && inherited_alignment(doc.styles(), para) == *align) return;
        // The update stands to the left of || so that it runs for each paragraph; the other way
        // round it would be skipped once the flag was up.
        w.alignment = ooxml::update_alignment(para, *align) || w.alignment;
      });
      changed = changed || w.alignment;
    }
    if (usable(space_after_pt)) {
      core::absorb("a paragraph whose spacing cannot be rewritten keeps its own", [&] {
        // In WordprocessingML a space after given in lines takes precedence over one in points, so
        // it has to go or the value written below would have no effect. Removing it counts as a
        // change even when the points are already right.
        if (para.properties().spacing_attr("afterLines")) {
          para.remove_spacing_attr("afterLines");
          changed = w.space_after = true;
        }
        const std::optional<ooxml::Length> own = para.properties().space_after();
        // Unlike size and alignment, an unset space after is written out without asking what the
        // style gives.
        if (!own || std::fabs(own->pt() - *space_after_pt) > SPACE_TOL_PT) {
          para.set_space_after(ooxml::Length::points(*space_after_pt));
          changed = w.space_after = true;
        }
      });
    }
  }
  return finish(doc, changed);
}

bool apply_abstract_indent(ooxml::Document& doc, double indent_in, const ParaSet* kept) {
  if (!usable(indent_in)) return false;
  const ooxml::Length want = ooxml::Length::inches(indent_in);
  bool changed = false;
  for (ooxml::Paragraph para : abstract_body_paragraphs(doc)) {
    // A list in the abstract keeps the indents that hang its numbers, as blocks and code keep theirs.
    if (ooxml::is_numbered(para, doc.styles()) || (kept != nullptr && kept->contains(para.element())))
      continue;
    core::absorb("a paragraph whose indent cannot be written keeps its own", [&] {
      const std::optional<ooxml::Length> own = para.properties().first_line_indent();
      // With 0.5 in wanted, 0.5005 stays and 0.48 is rewritten. An unset indent is written even
      // when zero is wanted.
      if (own && std::fabs(own->in() - indent_in) <= INDENT_TOL_IN) return;
      changed = ooxml::update_first_line_indent(para, want) || changed;
    });
  }
  return finish(doc, changed);
}

bool apply_abstract_new_page(ooxml::Document& doc, bool new_page) {
  std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  const AbstractSection sec = find_abstract_section(doc.styles(), paras);
  if (!sec.head || *sec.head < 0 || static_cast<std::size_t>(*sec.head) >= paras.size()) return false;
  // A heading with no abstract under it (one a template left) opens no abstract page.
  if (sec.body.empty()) return false;
  ooxml::Paragraph head = paras[static_cast<std::size_t>(*sec.head)];
  // The styles are handed over along with the heading; when the setter reports no change, the
  // document is not marked dirty.
  if (!set_page_break_before(head, new_page, &doc.styles())) return false;
  return finish(doc, true);
}

bool apply_abstract_spacing_pt(ooxml::Document& doc, std::optional<double> before_pt,
                               std::optional<double> after_pt) {
  if (!before_pt && !after_pt) return false;
  const std::vector<ooxml::Paragraph> body = abstract_body_paragraphs(doc);
  if (body.empty()) return false;
  // An unset side is passed on as an empty value, which leaves that side of the spacing alone.
  return finish(doc, write_para_spacing(body, core::opt_value(before_pt), core::opt_value(after_pt)));
}

}  // namespace tess::engine::fixer
