// The product-wide rule that a fix corrects formatting, never words. Checker and heading formatter both
// read it: while it holds, heading numbering prefixes and capitals are reported for information only and
// never applied, so that nothing the checker calls fixable is left undone by the fixer.
#pragma once

namespace tess::engine::targets {

inline constexpr bool TEXT_IS_LOCKED = true;

}  // namespace tess::engine::targets
