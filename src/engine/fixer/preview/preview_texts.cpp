/*
 * Turns keys and values into the words of a change line in English or Chinese, by linear search
 * through small constant tables. A miss does not fail: a label or alignment outside its table
 * comes back as its own text, and keyed_text returns unset so that its caller can decide. The
 * align_text overloads all end in the core::Value one.
 */
#include "engine/fixer/preview/preview_texts.hpp"

#include "core/unicode.hpp"
#include "engine/checker/finding.hpp"

namespace tess::engine::fixer {

using checker::ALIGN_LABEL;
using checker::label_of;

std::string lang_of(std::string_view lang) {
  return lang == "zh" ? "zh" : "en";
}

std::string dim_label(std::string_view lang, std::string_view key) {
  // The "%s" of heading_lvl is still in the returned label; the caller has to put the level number
  // in.
  for (const KeyedText& e : DIM_LABELS)
    if (e.key == key) return std::string(e.text.in(lang_of(lang)));
  return std::string(key);
}

std::optional<LangText> keyed_text(const std::array<KeyedText, 8>& table, std::string_view key) {
  for (const KeyedText& e : table)
    if (e.key == key) return e.text;
  return std::nullopt;
}

std::string align_text(std::string_view lang, const core::Value& v) {
  const std::string L = lang_of(lang);
  if (v.is_none()) return std::string(UNKNOWN.in(L));
  const std::string key = core::py_str(v);
  const std::optional<std::string_view> name =
      L == "zh" ? label_of(ALIGN_ZH, key) : label_of(ALIGN_LABEL, key);
  return name ? std::string(*name) : key;
}

std::string align_text(std::string_view lang, const std::optional<std::string>& v) {
  return align_text(lang, core::opt_value(v));
}

std::string align_text(std::string_view lang, const std::string& v) {
  return align_text(lang, core::Value(v));
}

std::string fill(std::string_view tmpl, std::string_view name, std::string_view value) {
  const std::string mark = core::concat({"{", name, "}"});
  std::string out;
  std::size_t pos = 0;
  // The search resumes behind the mark and reads only the template, so a value that itself
  // contains "{n}" is inserted as it stands and cannot loop.
  for (std::size_t hit; (hit = tmpl.find(mark, pos)) != std::string_view::npos; pos = hit + mark.size()) {
    out.append(tmpl.substr(pos, hit - pos));
    out.append(value);
  }
  out.append(tmpl.substr(pos));
  return out;
}

}  // namespace tess::engine::fixer
