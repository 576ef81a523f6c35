// MLA wants the paper title neither bold nor italic. Only the runs of the title paragraph change: its
// alignment, font and size are left as the writer set them.
#pragma once

#include "core/value.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::fixer {

struct MlaTitleResult {
  bool changed = false;  // some run was written
  core::Value to_value() const;
};

// On the body paragraph at `index` (outside the list: nothing), every run with visible text that is not a
// comment run gets bold (clear_bold) and italic (clear_italic) explicitly off, unless already explicitly off,
// so that a bold title style is overridden too. An error on one run leaves that run and goes on.
MlaTitleResult apply_mla_title_format(ooxml::Document& doc, long long index, bool clear_bold,
                                      bool clear_italic);

}  // namespace tess::engine::fixer
