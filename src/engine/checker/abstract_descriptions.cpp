/*
 * Puts the wanted and the measured format of the abstract's heading and Keywords line into short
 * phrases, and judges whether the two agree. The functions for the wanted side return only text,
 * while those for the measured side return text together with a mismatch flag that the checks use
 * to choose between a warning and a pass. Both sides collect phrases in a list and join them with
 * commas, or give a dash if the list is empty. Measured attributes are described only when the
 * wanted dictionary asks for them.
 */
#include "engine/checker/abstract_descriptions.hpp"

#include <vector>

#include "core/unicode.hpp"
#include "engine/checker/finding.hpp"
#include "engine/checker/grading.hpp"
#include "engine/reader/profile.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;

namespace {

std::string joined_or_dash(const std::vector<std::string>& parts) {
  return parts.empty() ? "\u2014" : core::join(parts, ", ");
}

std::string flag_word(bool on, std::string_view word) {
  return on ? std::string(word) : "not " + std::string(word);
}

// A missing key and a None value both give null, meaning no rule. A wanted false or 0 is still
// returned, because it is a rule to check.
const core::Value* wanted(const core::Dict& want, std::string_view key) {
  const core::Value* v = want.find(core::Value(key));
  return v && !v->is_none() ? v : nullptr;
}

// A flag reading against a wanted flag: unset counts as off, so it is a mismatch only when on is wanted.
void flag_reading(std::vector<std::string>& parts, bool& mismatch, const core::Value& want,
                  std::optional<bool> got, std::string_view word, std::string_view unset_text) {
  const bool want_on = core::py_truth(want);
  if (!got) {
    parts.emplace_back(unset_text);
    if (want_on) mismatch = true;
    return;
  }
  parts.push_back(flag_word(*got, word));
  if (*got != want_on) mismatch = true;
}

// Anything up to 0.01 in, negative values included, is called flush left, so tiny measuring
// differences do not appear as indents.
std::string indent_text(double indent) {
  return indent <= 0.01 ? "flush left" : "indented " + g_text(indent) + " in";
}

}  // namespace

std::string describe_abstract_heading(const std::optional<std::string>& align, std::optional<bool> bold,
                                      std::optional<bool> italic) {
  std::vector<std::string> parts;
  if (align && !align->empty()) parts.push_back(align_word(*align));
  if (bold) parts.push_back(flag_word(*bold, "bold"));
  if (italic) parts.push_back(flag_word(*italic, "italic"));
  return joined_or_dash(parts);
}

Description describe_abstract_heading_actual(const DocumentProfile& prof, const core::Dict& want) {
  return describe_abstract_heading_actual(prof.abstract_heading_alignment, prof.abstract_heading_bold,
                                          prof.abstract_heading_italic, want);
}

Description describe_abstract_heading_actual(const std::optional<std::string>& align,
                                             std::optional<bool> bold, std::optional<bool> italic,
                                             const core::Dict& want) {
  std::vector<std::string> parts;
  bool mismatch = false;
  // An empty alignment is no rule either, which is why the value must be non-empty as well as
  // present.
  if (const core::Value* al = wanted(want, "abstract_heading_alignment"); al && core::py_truth(*al)) {
    const std::string want_al = core::py_str(*al);
    if (!align) {
      parts.emplace_back("alignment not set");
      // An unset alignment counts as left: it satisfies a wanted "left" and fails any other.
      if (want_al != "left") mismatch = true;
    } else {
      parts.push_back(align_word(*align));
      if (*align != want_al) mismatch = true;
    }
  }
  if (const core::Value* b = wanted(want, "abstract_heading_bold"))
    flag_reading(parts, mismatch, *b, bold, "bold", "bold not set");
  if (const core::Value* i = wanted(want, "abstract_heading_italic"))
    flag_reading(parts, mismatch, *i, italic, "italic", "italic not set");
  return {joined_or_dash(parts), mismatch};
}

std::string describe_keywords(std::optional<bool> italic, const core::Value& indent) {
  std::vector<std::string> parts;
  if (italic) parts.push_back(*italic ? "label italic" : "label not italic");
  if (!indent.is_none()) {
    // An indent that cannot be read as a number adds no phrase. If nothing else is wanted, the
    // result is the dash.
    if (const std::optional<double> d = core::py_float(indent)) parts.push_back(indent_text(*d));
  }
  return joined_or_dash(parts);
}

Description describe_keywords_actual(const DocumentProfile& prof, const core::Dict& want) {
  std::vector<std::string> parts;
  bool mismatch = false;
  if (const core::Value* it = wanted(want, "keywords_label_italic")) {
    const bool want_on = core::py_truth(*it);
    if (!prof.keywords_label_italic) {
      parts.emplace_back("label italic not set");
      if (want_on) mismatch = true;
    } else {
      parts.emplace_back(*prof.keywords_label_italic ? "label italic" : "label not italic");
      if (*prof.keywords_label_italic != want_on) mismatch = true;
    }
  }
  if (const core::Value* ind = wanted(want, "keywords_indent_in")) {
    const std::optional<double> want_in = core::py_float(*ind);
    // The reading is dropped when the wanted value is not a number, so want_in is only
    // dereferenced below when it holds one. An unreadable indent is described but is not a
    // mismatch.
    const std::optional<double> reading = want_in ? prof.keywords_indent_in : std::nullopt;
    if (!reading) {
      parts.emplace_back("indent unreadable");
    } else {
      parts.push_back(indent_text(*reading));
      // The test is one-sided, and which side depends on the wanted indent. For an indented line
      // the lower bound comes from the shared minimum and not from the wanted figure, so a deeper
      // indent than asked for still passes.
      if (*want_in >= KEYWORDS_INDENT_MIN_IN) {
        // An indented Keywords line: too little indent is the fault.
        if (*reading < KEYWORDS_INDENT_MIN_IN - INDENT_TOL_WARN) mismatch = true;
      } else if (*reading > *want_in + INDENT_TOL_WARN) {
        // A flush-left or slightly indented line: too much indent is the fault.
        mismatch = true;
      }
    }
  }
  return {joined_or_dash(parts), mismatch};
}

// The two messages separate an abstract whose end cannot be found from one that is absent. The
// suffix is appended to either, so callers include its leading space.
std::string abstract_not_located(const DocumentProfile& prof, std::string_view suffix) {
  if (prof.has_abstract)
    return "Abstract text is there, but no 'Keywords:' line marks where the abstract ends, so the section "
           "cannot "
           "be located" +
           std::string(suffix);
  return "No Abstract section detected" + std::string(suffix);
}

}  // namespace tess::engine::checker
