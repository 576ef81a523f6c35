#include "engine/fixer/formatters/block_common.hpp"

#include <exception>

#include "core/unicode.hpp"
#include "ooxml/wml/values.hpp"

namespace tess::engine::fixer {

bool is_comment_run(const ooxml::Run& run) {
  try {
    return run.is_comment_reference();
  } catch (const std::exception&) {
    return false;
  }
}

bool is_blank_run(const ooxml::Run& run) {
  return core::py_strip(run.text()).empty();
}

std::vector<ooxml::Run> formattable_runs(const ooxml::Paragraph& para) {
  std::vector<ooxml::Run> out;
  for (const ooxml::Run& r : para.runs())
    if (!is_blank_run(r) && !is_comment_run(r)) out.push_back(r);
  return out;
}

std::int64_t line_twips_for(double multiple) {
  return ooxml::round_to_int(multiple * 240.0);
}

bool line_multiple_in_place(const ooxml::Paragraph& para, double multiple) {
  try {
    ooxml::ParagraphProperties pf = para.properties();
    std::optional<ooxml::Length> line = pf.line();
    if (!line) return false;
    std::optional<ooxml::LineRule> rule = pf.line_rule();
    if (rule && *rule != ooxml::LineRule::Auto) return false;
    return *line == ooxml::Length::twips(line_twips_for(multiple));
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tess::engine::fixer
