/*
 * Collects the byline paragraphs of a document and reduces them to one size and a line count.
 * Paragraphs are picked by style name first; the detected title page's author lines are consulted
 * only when that finds none. Sizes are then gathered from the picked paragraphs' styles and runs.
 */
#include "engine/reader/front/byline.hpp"

#include "core/absorb.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/most_common.hpp"
#include "engine/reader/format/units.hpp"
#include "engine/reader/front/title_page.hpp"

namespace tess::engine::reader {

bool is_byline_style_name(std::string_view name) {
  // A case-sensitive prefix test, so the name must come in already stripped and lower-cased:
  // "author names" matches, "Author" does not.
  for (std::string_view k : BYLINE_STYLE_KEYWORDS)
    if (name.starts_with(k)) return true;
  return false;
}

BylineSample sample_byline(const ooxml::Document& doc) {
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  std::vector<ooxml::Paragraph> selected;
  for (const ooxml::Paragraph& p : paras) {
    std::string name;
    if (!core::absorb("a paragraph whose style cannot be read counts as unstyled", [&] {
          std::optional<ooxml::Style> s = doc.paragraph_style(p);
          name = core::py_lower(core::py_strip(s ? s->name().value_or("") : ""));
        })) {
      continue;
    }
    if (core::py_strip(p.text()).empty()) continue;
    if (is_byline_style_name(name)) selected.push_back(p);
  }
  if (selected.empty()) {
    if (!core::absorb("a title page that cannot be detected gives no byline lines", [&] {
          if (std::optional<TitlePageStructure> tp = detect_title_page(doc))
            for (int i : tp->authors)
              if (i >= 0 && i < static_cast<int>(paras.size())) selected.push_back(paras[i]);
        })) {
      // A failure midway may leave some author lines already added; dropping them avoids a partial
      // count.
      selected.clear();
    }
  }
  if (selected.empty()) return {};

  std::vector<double> style_sizes;
  std::vector<double> run_sizes;
  for (const ooxml::Paragraph& p : selected) {
    // Each paragraph adds its style's size, so a style used by three lines weighs three times.
    core::absorb("a style whose size cannot be read adds no size", [&] {
      if (std::optional<ooxml::Style> s = doc.paragraph_style(p))
        if (std::optional<double> v = pt(s->run_properties().size())) style_sizes.push_back(*v);
    });
    for (const ooxml::Run& r : p.runs()) {
      if (core::py_strip(r.text()).empty()) continue;
      if (std::optional<double> v = pt(r.properties().size())) run_sizes.push_back(*v);
    }
  }
  BylineSample out;
  // A single style size sets all run sizes aside: styles 12, 12, 10 give 12 even if every run says
  // 9.
  out.byline_size_pt = !style_sizes.empty() ? most_common(style_sizes) : most_common(run_sizes);
  out.byline_line_count = static_cast<int>(selected.size());
  return out;
}

}  // namespace tess::engine::reader
