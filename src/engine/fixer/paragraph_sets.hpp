// Which body paragraphs each body-formatting step of a fix may touch, decided once per fix before the first
// step: the lists no_heading, body_only, align_targets and indent_targets and the block-quote set of the
// FixContext. The lists never hold a heading, a byline paragraph or a line of a generated list (reference
// entries excepted), nor anything outside the body paragraph list. A paragraph holding a citation field, a
// hyperlink or a content control is body text like any other. Also the byline collector and the abstract
// locators that other fix steps share.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/fixer/fix_context.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/paragraph.hpp"

namespace tess::engine::fixer {

// The byline paragraphs: non-blank paragraphs whose style name starts with a byline keyword; when there are
// none, the title page's author lines. Possibly empty; never throws.
ParaSet byline_paragraph_elements(const ooxml::Document& doc);
ParaSet byline_paragraph_elements(FixReads& reads);

// The lines of generated lists among paras: contents lines (typed or built by a field) and every paragraph
// inside a field that spans paragraphs (a contents list, a bibliography, an index). Never throws.
ParaSet generated_list_paragraphs(const ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras);
// The same, with the contents entries among paras already located (reader::detect_toc on the same list).
ParaSet generated_list_paragraphs(const std::vector<ooxml::Paragraph>& paras,
                                  const std::vector<std::size_t>& toc_entries);

// The body paragraphs, in order, that are not byline paragraphs, not headings (exactly those of heading_ps
// when it is set, else the generic heading test), not generated-list lines unless in ref_set, and, without
// include_reference, not in ref_set.
std::vector<ooxml::Paragraph> select_paragraphs(const ooxml::Document& doc,
                                                const std::set<std::size_t>& ref_set,
                                                bool include_reference = true,
                                                const std::optional<ParaSet>& heading_ps = std::nullopt);

// The abstract (heading index, body indices with the Keywords line); (unset, empty) without one.
std::pair<std::optional<int>, std::vector<int>> abstract_section(const ooxml::Document& doc);
// The abstract body without its Keywords line (the whole body when that leaves nothing).
std::vector<int> abstract_body_style_indices(const ooxml::Document& doc);
std::set<int> abstract_body_indices(const ooxml::Document& doc);

// The paragraphs and tables of the designed pages at the front (reader::designed_front_pages), which the
// heading, body and table steps leave as they are; read before any step changes the document. Never throws.
ParaSet designed_front_elements(FixContext& ctx);

// Fills ctx.no_heading, body_only, align_targets, indent_targets, quote_ps, set_apart_ps, first_line_held,
// indent_kept and code_ps from the working values the preparation made (ref_set, tp_ps, heading_ps, prof);
// adds a recognised title outside a title page to tp_ps.
void select_fix_paragraphs(FixContext& ctx);

}  // namespace tess::engine::fixer
