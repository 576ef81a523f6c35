#include "engine/reader/format/boilerplate_cues.hpp"

#include <exception>
#include <string>

#include "core/absorb.hpp"
#include "core/unicode.hpp"

namespace tess::engine::reader {

bool is_template_boilerplate_text(std::optional<std::string_view> text) {
  return core::absorb_or("a text that cannot be case-folded holds no cue", false, [&]() -> bool {
    std::string t = core::py_lower(core::py_strip(text.value_or("")));
    if (t.empty()) return false;
    for (std::string_view cue : TEMPLATE_BOILERPLATE_CUES)
      if (t.find(cue) != std::string::npos) return true;
    return false;
  });
}

}  // namespace tess::engine::reader
