/*
 * Writes the body text format into paragraphs that the caller has chosen. Most of the apply
 * functions look up one key of the page map, return false when it holds no value, and otherwise
 * visit the paragraphs, joining the results so that one change makes the answer true. Fonts take
 * two passes: apply_font_and_size first gathers the runs with what they inherit, then writes
 * through set_run_font and write_font_value. Line spacing is compared with what the paragraph
 * shows through its styles before anything is written. apply_size_by_font_family works from a
 * table of fonts instead and returns a count with details.
 */
#include "engine/fixer/formatters/body_text.hpp"

#include <cmath>
#include <unordered_map>

#include "core/absorb.hpp"
#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/fixer/formatters/spacing.hpp"
#include "engine/reader/format/block_paragraphs.hpp"
#include "engine/reader/format/units.hpp"
#include "engine/targets/heading_rules.hpp"
#include "ooxml/wml/edit_paragraph.hpp"

namespace tess::engine::fixer {

using checker::as_float;
using reader::pt;
using reader::run_font_name;
using targets::FontSizeTable;
using targets::PageMap;
using targets::size_for_font;

namespace {

using ooxml::Length;
using ooxml::Paragraph;
using ooxml::Run;

bool passed_over_for_font(const Run& run) {
  // A run whose comment test fails is not passed over on that account; the note mark test below
  // still decides.
  if (core::absorb_or("a run that cannot be read is no comment reference", false,
                      [&] { return run.is_comment_reference(); }))
    return true;
  return is_note_mark_run(run);
}

LineSpacing own_line_spacing(const ooxml::ParagraphProperties& pf) {
  LineSpacing out;
  core::absorb("an unreadable own line spacing counts as none", [&] {
    // The result is one of three: nothing stated, a multiple of single spacing, or a height in
    // twips. Callers tell them apart by the type held, so a height is never compared with a
    // multiple.
    std::optional<Length> line = pf.line();
    if (!line) return;
    double twips = static_cast<double>(line->emu()) / static_cast<double>(Length::EMU_PER_TWIP);
    // A missing rule counts as auto, where 240 stands for single spacing: a line value of 360
    // gives 360 / 240 = 1.5. Under any other rule the same 360 is a height of 360 twips, or 18 pt.
    if (pf.line_rule().value_or(ooxml::LineRule::Auto) == ooxml::LineRule::Auto)
      out = twips / 240.0;
    else
      out = LineHeight{twips};
  });
  return out;
}

}  // namespace

core::Value page_get(const PageMap& page, std::string_view key) {
  // A missing key and a stored none look the same to callers, so one is_none test covers both.
  const core::Value* v = page.get(std::string(key));
  return v ? *v : core::Value();
}

namespace {

// A step writes one font value into every run it touches: the value is split once, not once per run.
const std::optional<reader::FontFaces>& faces_of(std::string_view font) {
  // The cache holds one font per thread, and a value that could not be split is remembered as
  // well. The returned reference, and any view into its strings, holds only until another font is
  // asked for on the same thread.
  thread_local std::string last;
  thread_local std::optional<reader::FontFaces> faces;
  thread_local bool known = false;
  if (!known || last != font) {
    // The split runs before the cache is touched, and known stays false while the name and the
    // faces are replaced. An exception in between therefore cannot leave the new name paired with
    // the old faces.
    std::optional<reader::FontFaces> split = reader::split_font_value(font);
    known = false;
    last.assign(font);
    faces = std::move(split);
    known = true;
  }
  return faces;
}

}  // namespace

bool write_font_value(Run run, std::string_view font, const ooxml::FontPairing& inherited) {
  // A value that names its faces badly was refused where it was read; nothing is guessed here.
  const std::optional<reader::FontFaces>& faces = faces_of(font);
  if (!faces || (!faces->latin && !faces->east_asia)) return false;
  auto view = [](const std::optional<std::string>& s) {
    return s ? std::optional<std::string_view>(*s) : std::nullopt;
  };
  // Whether the run holds East Asian text matters only where a Latin face would fill the eastAsia slot.
  const bool east_asian_text = faces->latin && !faces->east_asia && reader::has_east_asian(run.text());
  return ooxml::update_run_fonts(run, view(faces->latin), view(faces->east_asia), east_asian_text, inherited);
}

bool set_run_font(Run run, const std::optional<std::string>& font, const core::Value& size,
                  const ooxml::FontPairing& inherited) {
  bool changed = false;
  // Font and size are independent, each with its own absorb: an unset or empty font skips only
  // this part, and a failure here does not keep the size from being written.
  if (font && !font->empty()) {
    core::absorb("what was written stays; the size part still runs",
                 [&] { changed |= write_font_value(run, *font, inherited); });
  }
  if (!size.is_none()) {
    core::absorb("a stored size that cannot be read, or a size that cannot be written: left as it is", [&] {
      if (auto pt = core::py_float(size)) changed |= ooxml::update_size(run, Length::points(*pt));
    });
  }
  return changed;
}

bool apply_font_and_size(const PageMap& page, const std::vector<Paragraph>& paras,
                         const ooxml::Styles* styles) {
  const core::Value font_v = page_get(page, "font_family");
  const core::Value size = page_get(page, "font_size_pt");
  if (font_v.is_none() && size.is_none()) return false;
  std::optional<std::string> font;
  // An empty font name counts as no font, yet a given size is still applied.
  if (core::py_truth(font_v)) font = core::py_str(font_v);
  // The pairing a paragraph style gives, resolved once per style.
  std::unordered_map<std::string, ooxml::FontPairing> by_style;
  struct Target {
    Run run;
    ooxml::FontPairing inherited;
    bool typewriter = false;
  };
  // The runs are collected before any is written because the share of typewriter text is known
  // only once every paragraph has been seen.
  std::vector<Target> targets;
  std::size_t typewriter_chars = 0, all_chars = 0;
  for (const Paragraph& para : paras) {
    ooxml::FontPairing para_pairing;
    if (styles != nullptr && font) {
      std::optional<std::string> sid;
      core::absorb("a paragraph whose style id cannot be read is grouped with the unstyled ones",
                   [&] { sid = para.style_id(); });
      auto [it, fresh] = by_style.try_emplace(sid.value_or(std::string()));
      if (fresh) it->second = ooxml::inherited_font_pairing(*styles, sid);
      para_pairing = it->second;
    }
    // The runs of links too: a link must not keep another face or size than the words around it.
    for (const Run& run : para.text_runs()) {
      if (passed_over_for_font(run)) continue;
      Target t{run, {}, false};
      if (styles != nullptr && font) {
        t.inherited = reader::run_inherited_pairing(*styles, run, para_pairing);
        // The run's own Latin face is laid over a copy, just to judge what the reader sees.
        // t.inherited must stay without it, since the later write needs to know what applies
        // beneath the run.
        ooxml::FontPairing shown = t.inherited;
        core::absorb("unreadable run fonts state nothing", [&] {
          ooxml::FontPairing own = ooxml::font_pairing(run.properties());
          if (own.latin) shown.latin = own.latin;
        });
        t.typewriter = reader::shows_monospaced(shown);
        // Characters are counted as code points, not bytes, so text outside ASCII does not weigh
        // more than its length.
        const std::size_t n = core::cp_len(run.text());
        // The face is kept only below half of all characters: 100 of 1000 gives 200 < 1000 and
        // keeps it, while 500 of 1000 gives 1000 < 1000, which is false. Without styles or a font
        // both counts stay 0, and nothing is kept.
        all_chars += n;
        if (t.typewriter) typewriter_chars += n;
      }
      targets.push_back(std::move(t));
    }
  }
  // Code set in a typewriter face keeps it, since its columns line up only in a monospaced font; a paper
  // typed all in Courier is no code and takes the body font.
  const bool keep_typewriter = typewriter_chars * 2 < all_chars;
  bool changed = false;
  // A kept typewriter run gets no font but still gets the size.
  for (const Target& t : targets)
    changed |= set_run_font(t.run, keep_typewriter && t.typewriter ? std::nullopt : font, size, t.inherited);
  return changed;
}

LineSpacing effective_line_spacing(const ooxml::Styles& styles, const Paragraph& para) {
  // Spacing stated on the paragraph itself wins, a fixed height included, and the styles are then
  // not consulted.
  LineSpacing own = own_line_spacing(para.properties());
  if (!std::holds_alternative<std::monostate>(own)) return own;
  LineSpacing found;
  core::absorb("a base style that cannot be followed ends the walk with what was found", [&] {
    std::optional<std::string> sid;
    core::absorb("a w:pStyle without w:val names no style: the default paragraph style applies",
                 [&] { sid = para.style_id(); });
    std::optional<ooxml::Style> style = styles.paragraph_style(sid);
    if (!style) return;
    // The walk goes on only while nothing is found, so the style nearest the paragraph decides. If
    // no style states a spacing, the result stays empty, and apply_line_spacing then writes the
    // multiple.
    styles.walk_chain(*style, [&](const ooxml::Style& s) {
      found = own_line_spacing(s.paragraph_properties());
      return std::holds_alternative<std::monostate>(found);
    });
  });
  return found;
}

bool apply_line_spacing(const PageMap& page, const std::vector<Paragraph>& paras,
                        const ooxml::Styles& styles) {
  const core::Value v = page_get(page, "line_spacing");
  if (v.is_none()) return false;
  const double sp = as_float(v);
  // Compared with the multiple as it will be written (whole 240ths).
  const double written = static_cast<double>(ooxml::line_value_of_multiple(sp)) / 240.0;
  bool changed = false;
  for (const Paragraph& para : paras) {
    LineSpacing cur = effective_line_spacing(styles, para);
    // Only a multiple can match; a height or an empty result is always written. For a wanted 1.5,
    // a stored 362 (1.508) lies within 0.01 and is left alone, while 363 (1.5125) is rewritten.
    // The 1e-9 keeps rounding noise from deciding at the border.
    if (const double* m = std::get_if<double>(&cur); m && std::fabs(*m - written) <= 0.01 + 1e-9) continue;
    changed |= ooxml::update_line_spacing_multiple(para, sp);
  }
  return changed;
}

bool apply_alignment(const PageMap& page, const std::vector<Paragraph>& paras) {
  const core::Value v = page_get(page, "body_alignment");
  if (!core::py_truth(v)) return false;
  std::optional<ooxml::Alignment> a = align_enum(core::py_str(v));
  // A word that names no known alignment changes nothing.
  if (!a) return false;
  bool changed = false;
  for (const Paragraph& para : paras) {
    // A centred figure or equation is placed by its own alignment, not the body's.
    if (ooxml::is_drawing_only(para) || ooxml::is_display_equation(para)) continue;
    changed |= ooxml::update_alignment(para, *a);
  }
  return changed;
}

bool apply_first_line_indent(const PageMap& page, const std::vector<Paragraph>& paras,
                             const ooxml::Styles& styles) {
  const core::Value v = page_get(page, "first_line_indent_in");
  // Only a missing value ends the step; an indent of 0 is a real wish and is written.
  if (v.is_none()) return false;
  const Length want = Length::inches(as_float(v));
  bool changed = false;
  for (const Paragraph& para : paras) {
    // Lists, pictures and display equations keep the indents that place them.
    if (ooxml::is_numbered(para, styles) || ooxml::is_drawing_only(para) || ooxml::is_display_equation(para))
      continue;
    // The first-line indent is measured from the left indent, so a leftover left indent would
    // shift the whole paragraph: with 0.5 in wanted over a left indent of 0.5 in, the first line
    // would start at 1 in. Both writes run whatever the first one returns.
    changed |= ooxml::update_first_line_indent(para, want);
    changed |= ooxml::update_left_indent(para, Length::emu(0));
  }
  return changed;
}

bool apply_para_spacing(const PageMap& page, const std::vector<Paragraph>& paras, std::string_view key,
                        ooxml::SpacingSide side) {
  const core::Value v = page_get(page, key);
  if (v.is_none()) return false;
  bool changed = false;
  // No kind of paragraph is passed over here, unlike in the alignment and indent steps.
  for (const Paragraph& para : paras) changed |= write_one_spacing(para, side, v);
  return changed;
}

bool apply_space_after(const PageMap& page, const std::vector<Paragraph>& paras) {
  return apply_para_spacing(page, paras, "space_after_pt", ooxml::SpacingSide::After);
}

bool apply_space_before(const PageMap& page, const std::vector<Paragraph>& paras) {
  return apply_para_spacing(page, paras, "space_before_pt", ooxml::SpacingSide::Before);
}

SizeByFontResult apply_size_by_font_family(const std::vector<Paragraph>& paras, const FontSizeTable& pairs) {
  SizeByFontResult out;
  if (pairs.empty()) return out;
  for (const Paragraph& para : paras) {
    for (const Run& run : para.runs()) {
      if (core::absorb_or("a run that cannot be read is no comment reference", false,
                          [&] { return run.is_comment_reference(); }))
        continue;
      if (core::py_strip(run.text()).empty()) continue;
      std::optional<std::string> fam = run_font_name(run);
      std::optional<double> want = size_for_font(fam, pairs);
      // A font outside the table gives no size, and a size of 0 is treated the same way.
      if (!want || *want == 0) continue;
      core::absorb("this run stays as it was, uncounted", [&] {
        // Sizes are stored in half points, so the comparison uses the wanted size as it will be
        // stored. Otherwise a wish such as 10.3 pt would never match its own stored form, and each
        // pass would count the run again.
        const Length written = ooxml::as_written_half_points(Length::points(*want));
        // This is the size stated on the run itself; a run that states none is written even if it
        // inherits the right size.
        std::optional<Length> cur = run.properties().size();
        if (cur && std::fabs(cur->pt() - written.pt()) <= 0.01 + 1e-9) return;
        ooxml::update_size(run, Length::points(*want));
        // Counting follows the write, so a failed write is not counted. The count goes by runs and
        // the detail by font: 12 runs in two fonts give a count of 12 and two entries.
        ++out.count;
        out.detail.set(*fam, *want);
      });
    }
  }
  return out;
}

}  // namespace tess::engine::fixer
