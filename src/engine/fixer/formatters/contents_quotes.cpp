#include "engine/fixer/formatters/contents_quotes.hpp"

#include <exception>
#include <string>

#include "core/unicode.hpp"
#include "engine/reader/contents.hpp"

namespace tess::engine::fixer {

namespace {

constexpr std::int64_t QUOTE_LEFT_TWIPS = 720;

}  // namespace

std::optional<ooxml::Paragraph> toc_heading_paragraph(const ooxml::Document& doc) {
  std::optional<TocLocation> loc = detect_toc(doc);
  if (!loc || !loc->heading) return std::nullopt;
  std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  if (*loc->heading >= paras.size()) return std::nullopt;
  return paras[*loc->heading];
}

bool is_block_quote(const ooxml::Document& doc, const ooxml::Paragraph& para) {
  try {
    std::optional<ooxml::Style> style = doc.paragraph_style(para);
    std::string name = style ? style->name().value_or("") : "";
    return core::py_lower(name).find("quote") != std::string::npos;
  } catch (const std::exception&) {
    return false;
  }
}

bool apply_block_quote_indent(ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras) {
  const ooxml::Length left = ooxml::Length::twips(QUOTE_LEFT_TWIPS);
  const ooxml::Length zero = ooxml::Length::twips(0);
  bool changed = false;
  for (ooxml::Paragraph para : paras) {
    ooxml::ParagraphProperties pf = para.properties();
    if (pf.left_indent() != left) {
      para.set_left_indent(left);
      changed = true;
    }
    if (para.properties().first_line_indent() != zero) {
      para.set_first_line_indent(zero);
      changed = true;
    }
  }
  if (changed) doc.mark_dirty();
  return changed;
}

}  // namespace tess::engine::fixer
