#pragma once
// Paragraph spacing in points, the primitive every formatter that sets space before or after goes through.
// Only the paragraph's own w:pPr/w:spacing is read and written; styles and defaults are left alone. Each
// function says whether it really changed the document; a value already in place (as it will be written, in
// whole twips) is no change.
#include <vector>

#include "core/value.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/run.hpp"

namespace tess::engine::fixer {

// One side of one paragraph. First, whatever the value, the side's lines attribute (w:beforeLines /
// w:afterLines) goes, since Word lets it override the points; an error there propagates. Then the value (a
// number, or text holding one) is written in twips unless it is already in place; a value that is no
// number (None, "abc") writes nothing, and an error while reading or writing the twips is contained. True
// when either part changed the paragraph.
bool write_one_spacing(ooxml::Paragraph para, ooxml::SpacingSide side, const core::Value& val_pt);

// Both sides over a list of paragraphs, before then after per paragraph. A None side is not regulated: not
// one byte is written for it. True when any paragraph changed.
bool write_para_spacing(const std::vector<ooxml::Paragraph>& paras, const core::Value& before_pt,
                        const core::Value& after_pt);

// The same over the non-blank paragraphs in the cells of the body's top-level tables (each cell once;
// nested tables, headers and body text untouched). False without reading the document when both sides are
// None.
bool apply_table_spacing_pt(const ooxml::Document& doc, const core::Value& before_pt,
                            const core::Value& after_pt);

// A footnote or endnote reference run (the body size must not reach it). Never throws.
bool is_note_mark_run(const ooxml::Run& run);

}  // namespace tess::engine::fixer
