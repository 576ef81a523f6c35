#include "engine/reader/front/style_observations.hpp"

#include "core/absorb.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/heading_maps.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/format/inheritance.hpp"

namespace tess::engine::reader {

namespace {

bool blank(const std::string& text) {
  return core::py_strip(text).empty();
}

bool own_left(const ooxml::Paragraph& p) {
  return p.properties().alignment() == ooxml::Alignment::Left;
}

std::vector<ooxml::Run> non_blank_runs(const ooxml::Paragraph& p) {
  std::vector<ooxml::Run> out;
  for (const ooxml::Run& r : p.runs())
    if (!blank(r.text())) out.push_back(r);
  return out;
}

}  // namespace

std::string normalized_text(std::string_view text) {
  static const core::Regex ws(R"(\s+)");
  return ws.sub(" ", core::py_lower(core::py_strip(text)));
}

MlaApaObservations sample_mla_apa_extras(const ooxml::Document& doc) {
  static const core::Regex numbered(NUMBERED_HEADING_RE);
  MlaApaObservations out;
  const ooxml::Styles& styles = doc.styles();
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  std::vector<std::string> texts;
  texts.reserve(paras.size());
  for (const ooxml::Paragraph& p : paras) texts.push_back(p.text());

  std::optional<std::size_t> title_at;
  for (std::size_t i = 0; i < std::min<std::size_t>(12, paras.size()); ++i)
    if (!blank(texts[i])) {
      title_at = i;
      break;
    }
  if (title_at) {
    const std::string title = normalized_text(texts[*title_at]);
    for (std::size_t i = 6; i < paras.size(); ++i) {
      if (i == *title_at || blank(texts[i])) continue;
      if (normalized_text(texts[i]) == title) {
        out.body_title_repeat = true;
        break;
      }
    }
  }

  core::absorb("the entries found so far stand", [&] {
    std::vector<ooxml::Paragraph> candidates;
    for (const ooxml::Paragraph& p : paras)
      if (heading_level(styles, p)) candidates.push_back(p);
    const LevelMap map = structural_heading_map(candidates);
    for (const auto& [el, level] : map) {
      const std::string s(core::py_strip(ooxml::Paragraph(el).text()));
      if (s.empty()) continue;
      if (numbered.match(s)) out.numbered_body_heads.push_back({level, std::string(core::cp_prefix(s, 50))});
    }
  });

  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (!normalized_text(texts[i]).starts_with("author note")) continue;
    out.author_note_index = static_cast<int>(i);
    bool sup = false;
    for (std::size_t k = i; k < std::min(i + 2, paras.size()); ++k)
      for (const ooxml::Run& r : non_blank_runs(paras[k])) {
        core::absorb("a run whose vertical alignment cannot be read is not superscript", [&] {
          if (r.properties().vert_align() == "superscript") sup = true;
        });
      }
    out.author_note_has_superscript = sup;
    break;
  }

  core::absorb("the texts collected so far stand", [&] {
    for (std::size_t i = 0; i < std::min<std::size_t>(12, paras.size()); ++i) {
      if (blank(texts[i])) continue;
      if (!own_left(paras[i])) break;
      out.first_page_left_texts.emplace_back(core::cp_prefix(core::py_strip(texts[i]), 50));
    }
  });
  return out;
}

MlaTitleSample sample_mla_title(const ooxml::Document& doc) {
  MlaTitleSample out;
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  std::size_t i = 0;
  while (i < paras.size() && (blank(paras[i].text()) || own_left(paras[i]))) ++i;
  if (i >= paras.size()) return out;
  const ooxml::Paragraph& cand = paras[i];
  const std::vector<ooxml::Run> runs = non_blank_runs(cand);
  out.index = static_cast<int>(i);
  out.alignment = effective_para_alignment(doc.styles(), cand);
  if (!runs.empty()) {
    out.bold = run_bool_with_style(doc, runs, cand, RunFlag::Bold);
    out.italic = run_bool_with_style(doc, runs, cand, RunFlag::Italic);
  }
  out.certain = out.alignment == "center";
  return out;
}

void sample_mla_apa(const ooxml::Document& doc, DocumentProfile& prof) {
  prof.mla_apa = MlaApaObservations{};
  prof.mla_title = MlaTitleSample{};
  core::absorb("an observation that cannot be read must not reject a readable document",
               [&] { prof.mla_apa = sample_mla_apa_extras(doc); });
  core::absorb("an observation that cannot be read must not reject a readable document",
               [&] { prof.mla_title = sample_mla_title(doc); });
}

}  // namespace tess::engine::reader
