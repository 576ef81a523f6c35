#include "engine/fixer/formatters/captions.hpp"

#include <cmath>
#include <exception>
#include <string>

#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/fixer/formatters/block_common.hpp"
#include "engine/reader/captions.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

namespace xml = ooxml::xml;

namespace {

const core::Regex& pure_label_re() {
  static const core::Regex re(CAPTION_PURE_LABEL_RE, core::Regex::IGNORECASE);
  return re;
}

bool finish(ooxml::Document& doc, bool changed) {
  if (changed) doc.mark_dirty();
  return changed;
}

// Switches bold (or italic) on for each visible run whose own property is not on; returns the runs written.
int switch_on(const ooxml::Paragraph& para, bool bold) {
  int written = 0;
  for (ooxml::Run run : formattable_runs(para)) {
    try {
      const std::optional<bool> own = bold ? run.properties().bold() : run.properties().italic();
      if (own == true) continue;
      if (bold)
        run.set_bold(true);
      else
        run.set_italic(true);
      ++written;
    } catch (const std::exception&) {
    }
  }
  return written;
}

}  // namespace

std::vector<ooxml::Paragraph> caption_paragraphs(const ooxml::Document& doc) {
  std::vector<ooxml::Paragraph> out;
  for (const ooxml::Paragraph& p : doc.paragraphs())
    if (is_caption_paragraph(doc, p)) out.push_back(p);
  return out;
}

bool apply_caption_size(ooxml::Document& doc, double size_pt) {
  if (!std::isfinite(size_pt) || size_pt <= 0 || size_pt > 1e6) return false;
  const ooxml::Length want = ooxml::Length::points(size_pt);
  const ooxml::Length written = ooxml::Length::half_points(want.to_half_points());
  if (written.emu() <= 0) return false;
  bool changed = false;
  for (const ooxml::Paragraph& para : caption_paragraphs(doc)) {
    for (ooxml::Run run : para.runs()) {
      if (is_comment_run(run)) continue;
      try {
        if (run.properties().size() == written) continue;
        run.set_size(want);
        changed = true;
      } catch (const std::exception&) {
      }
    }
  }
  return finish(doc, changed);
}

bool apply_caption_spacing(ooxml::Document& doc, double spacing) {
  if (!std::isfinite(spacing) || spacing <= 0 || spacing > 1e6) return false;
  bool changed = false;
  for (ooxml::Paragraph para : caption_paragraphs(doc)) {
    if (line_multiple_in_place(para, spacing)) continue;
    para.set_line_spacing_multiple(spacing);
    changed = true;
  }
  return finish(doc, changed);
}

core::Value CaptionTypographyResult::to_value() const {
  core::Dict d;
  d.set(core::Value("changed"), core::Value(changed));
  d.set(core::Value("labels"), core::Value(labels));
  d.set(core::Value("titles"), core::Value(titles));
  return core::Value(std::move(d));
}

CaptionTypographyResult apply_caption_typography(ooxml::Document& doc, bool label_bold, bool title_italic) {
  CaptionTypographyResult result;
  std::vector<xmlNode*> seq;
  try {
    seq = body_block_sequence(doc);
  } catch (const std::exception&) {
    return result;
  }
  for (std::size_t i = 0; i < seq.size(); ++i) {
    if (!xml::is(seq[i], "w:p")) continue;
    const ooxml::Paragraph para(seq[i]);
    std::string text;
    try {
      if (!is_caption_paragraph(doc, para)) continue;
      text = std::string(core::py_strip(para.text()));
    } catch (const std::exception&) {
      continue;
    }
    if (!pure_label_re().match(text)) continue;
    if (label_bold) result.labels += switch_on(para, true);
    if (!title_italic || i + 1 >= seq.size() || !xml::is(seq[i + 1], "w:p")) continue;
    const ooxml::Paragraph title(seq[i + 1]);
    if (core::py_strip(title.text()).empty()) continue;
    bool title_is_caption = false;
    try {
      title_is_caption = is_caption_paragraph(doc, title);
    } catch (const std::exception&) {
      title_is_caption = false;
    }
    if (title_is_caption) continue;
    result.titles += switch_on(title, false);
  }
  result.changed = result.labels > 0 || result.titles > 0;
  if (result.changed) doc.mark_dirty();
  return result;
}

}  // namespace tess::engine::fixer
