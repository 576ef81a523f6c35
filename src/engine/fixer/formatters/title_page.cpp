#include "engine/fixer/formatters/title_page.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/checker/title_page_plan.hpp"
#include "engine/fixer/decide/finding_gates.hpp"
#include "engine/fixer/decide/title_page.hpp"
#include "engine/fixer/fixer_tables.hpp"
#include "engine/fixer/formatters/headings.hpp"
#include "engine/fixer/formatters/spacing.hpp"
#include "engine/fixer/paragraph_sets.hpp"
#include "engine/fixer/summary_text.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/front/new_page.hpp"
#include "engine/reader/front/style_observations.hpp"
#include "engine/reader/front/title_page.hpp"
#include "engine/report/comments.hpp"
#include "engine/targets/specs.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

using core::Value;
using ooxml::Paragraph;
using targets::HeadingLevelFormat;

namespace {

namespace x = ooxml::xml;

std::optional<Paragraph> paragraph_at(const std::vector<Paragraph>& paras, std::int64_t i) {
  if (i < 0 || static_cast<std::size_t>(i) >= paras.size()) return std::nullopt;
  return paras[static_cast<std::size_t>(i)];
}

std::optional<std::string> alignment_word(const std::optional<bool>& centered) {
  if (!centered) return std::nullopt;
  return std::string(*centered ? "center" : "left");
}

// The alignment in effect: the paragraph's own, else its style chain's, else the document defaults'; left
// when nothing sets it. Unset when it cannot be read.
std::optional<ooxml::Alignment> alignment_in_effect(const Paragraph& para, const ooxml::Styles& styles) {
  std::optional<ooxml::Alignment> found;
  if (!core::absorb("an unreadable alignment is rewritten", [&] {
        found = para.properties().alignment();
        if (!found) {
          if (const std::optional<ooxml::Style> style = reader::paragraph_style_of(styles, para))
            styles.walk_chain(*style, [&](const ooxml::Style& st) {
              found = st.paragraph_properties().alignment();
              return !found.has_value();
            });
          if (!found) found = styles.default_paragraph_properties().alignment();
        }
      }))
    return std::nullopt;
  return found.value_or(ooxml::Alignment::Left);
}

// The rule less what the paragraph already shows: an alignment or a spacing in effect is not written again.
HeadingLevelFormat less_what_shows(const Paragraph& para, HeadingLevelFormat rule,
                                   const ooxml::Document& doc) {
  const ooxml::Styles& styles = doc.styles();
  if (rule.alignment)
    if (const std::optional<ooxml::Alignment> want = align_enum(*rule.alignment);
        want && alignment_in_effect(para, styles) == want)
      rule.alignment.reset();
  if (rule.bold)
    core::absorb("a weight that cannot be read is written", [&] {
      bool shows = true;
      for (const ooxml::Run& run : para.runs())
        if (!core::py_strip(run.text()).empty() &&
            reader::run_bool_with_style(doc, {run}, para, reader::RunFlag::Bold).value_or(false) !=
                *rule.bold)
          shows = false;
      if (shows) rule.bold.reset();
    });
  if (rule.space_before_pt || rule.space_after_pt)
    core::absorb("spacing that cannot be read is written", [&] {
      const auto [before, after] = reader::spacing_pair_of_para(styles, para);
      if (rule.space_before_pt && std::fabs(before - *rule.space_before_pt) <= 0.1)
        rule.space_before_pt.reset();
      if (rule.space_after_pt && std::fabs(after - *rule.space_after_pt) <= 0.1) rule.space_after_pt.reset();
    });
  return rule;
}

// An empty line made a hairline: it can no longer carry anything onto the next page.
void make_hairline(Paragraph empty) {
  empty.set_line_spacing_height(ooxml::Length::points(1), ooxml::LineRule::Exact);
  empty.set_space_before(ooxml::Length::points(0));
  empty.set_space_after(ooxml::Length::points(0));
}

bool holds_nothing(const Paragraph& para) {
  return core::py_strip(para.text()).empty() &&
         x::first_child(x::first_child(para.element(), "w:pPr"), "w:sectPr") == nullptr &&
         x::descendants(para.element(), "w:drawing").empty() &&
         x::descendants(para.element(), "w:pict").empty() &&
         x::descendants(para.element(), "w:object").empty();
}

// The empty lines left under the title page above its page break (a bookmark in one keeps it from being
// taken out) shrink to hairlines: a title page grown by its new spacing would carry them onto a page of their
// own.
void shrink_empty_lines_above(const Paragraph& para) {
  for (xmlNode* n = x::previous_element(para.element()); n != nullptr && x::is(n, "w:p");
       n = x::previous_element(n)) {
    const Paragraph empty(n);
    if (!holds_nothing(empty)) break;
    make_hairline(empty);
  }
}

// Sets or clears the page break before the paragraph at `index`, with the comment for each direction. A
// break wanted skips the blank lines that stand there and goes to the paragraph after them.
NewPageResult break_before(ooxml::Document& doc, std::int64_t index, bool new_page, std::string_view on_text,
                           std::string_view off_text, EmptyLinesTakenOut* lines, bool after_title_page) {
  NewPageResult result;
  result.new_page = new_page;
  const std::vector<Paragraph> paras = doc.paragraphs();
  if (!paragraph_at(paras, index)) return result;
  std::size_t at = static_cast<std::size_t>(index);
  if (new_page)
    while (at + 1 < paras.size() && reader::para_is_empty_line(paras[at]) &&
           paras[at + 1].element() == x::next_element(paras[at].element()))
      ++at;
  // Blank lines up to a table stay: the break stays on the first of them.
  if (reader::para_is_empty_line(paras[at])) at = static_cast<std::size_t>(index);
  const Paragraph para = paras[at];
  // A break inside the title page or cover would send the rest of it to page 2.
  if (new_page && (would_split_first_page(para, doc.styles()) ||
                   (after_title_page && at > 0 && reader::continues_cover_line(doc, paras[at - 1], para))))
    return result;
  EmptyLinesTakenOut own_lines;
  EmptyLinesTakenOut& taken = lines != nullptr ? *lines : own_lines;
  const int taken_before = taken.total();
  const bool changed = new_page && !reader::para_is_empty_line(para)
                           ? start_new_page(para, &doc.styles(), taken)
                           : set_page_break_before(para, new_page, &doc.styles());
  if (!changed) return result;
  if (after_title_page && new_page) shrink_empty_lines_above(para);
  doc.mark_dirty();
  result.changed = true;
  result.anchor = static_cast<int>(at) - (taken.total() - taken_before);
  report::add_comment(doc, para, new_page ? on_text : off_text);
  return result;
}

// The title's own space before or after in points; unset and unreadable count as 0.
double own_space_pt(const Paragraph& para, ooxml::SpacingSide side) {
  return core::absorb_or("an unreadable space counts as none", 0.0, [&]() -> double {
    const ooxml::ParagraphProperties pf = para.properties();
    const std::optional<ooxml::Length> v =
        side == ooxml::SpacingSide::Before ? pf.space_before() : pf.space_after();
    return v ? v->pt() : 0.0;
  });
}

// Once the title page's spacing changed, the empty lines after it no longer end the page where they did:
// the next page's first paragraph gets a page break of its own, and those empty lines shrink to a hairline so
// that none of them can spill onto page 2 above it. True when it wrote the break.
bool keep_page_two(ooxml::Document& doc, const std::vector<Paragraph>& paras,
                   const reader::TitlePageStructure& tp) {
  const std::optional<Paragraph> next = paragraph_at(paras, *tp.page_end + 1);
  // A centred cover line under the empty lines may well have printed on page 1 (the page's end is only
  // estimated): no break goes before it.
  if (!next || reader::plain_centred_line(*next, doc.styles()) ||
      !set_page_break_before(*next, true, &doc.styles()))
    return false;
  for (int i = *tp.page_end; i > tp.title; --i) {
    const Paragraph empty = paras[static_cast<std::size_t>(i)];
    if (!core::py_strip(empty.text()).empty()) break;
    make_hairline(empty);
  }
  return true;
}

// The height of the pictures set in the paragraph's lines, in points (a floating one takes no line).
double inline_pictures_pt(const Paragraph& para) {
  double total = 0.0;
  for (xmlNode* inline_box : x::descendants(para.element(), "wp:inline"))
    if (const std::optional<std::string> cy = x::attr(x::first_child(inline_box, "wp:extent"), "cy"))
      total += core::py_parse_float(*cy).value_or(0.0) / 12700.0;
  return total;
}


// Whether page 1 holds a picture and too little room under it for `added` points more: the title page, and
// the empty lines and pictures under it up to the next text (or up to its page end when that is known).
bool picture_page_overflows(const ooxml::Document& doc, const std::vector<Paragraph>& paras,
                            const reader::TitlePageStructure& tp, double added) {
  return core::absorb_or("a page that cannot be measured is left as it is", true, [&]() -> bool {
    const int last = tp.page_end ? *tp.page_end : reader::title_page_last_index(tp);
    const double width = reader::first_text_width_pt(doc);
    double text = 0.0, pictures = 0.0;
    for (int i = 0; i < static_cast<int>(paras.size()); ++i) {
      const Paragraph& para = paras[static_cast<std::size_t>(i)];
      if (i > last && (tp.page_end || !core::py_strip(para.text()).empty())) break;
      pictures += inline_pictures_pt(para);
      text += reader::paragraph_height_pt(doc.styles(), para, width);
    }
    return pictures > 0.0 &&
           text * reader::PRINTED_LINE_FACTOR + pictures + added > reader::first_text_height_pt(doc);
  });
}

}  // namespace

Value NewPageResult::to_value() const {
  core::Dict d;
  d.set("changed", Value(changed));
  d.set("new_page", Value(new_page));
  d.set("anchor", core::opt_value(anchor));
  return Value(std::move(d));
}

Value TitlePageLayoutResult::to_value() const {
  core::Dict d;
  d.set("changed", Value(changed));
  d.set("want_pt", core::opt_value(want_pt));
  d.set("lines", core::opt_value(lines));
  d.set("after_pt", core::opt_value(after_pt));
  d.set("zeroed", Value(zeroed));
  if (kept_page_two) d.set("kept_page_two", Value(true));
  if (spread_lines) d.set("spread_lines", Value(*spread_lines));
  return Value(std::move(d));
}

bool set_page_break_before(Paragraph para, bool want, const ooxml::Styles* styles) {
  if (reader::para_page_break_before(para, styles) == want) return false;
  // A paragraph that a break or section already puts at the top of a page would get a blank page before it.
  if (want && reader::para_begins_page(para)) return false;
  return core::absorb("a paragraph whose page break cannot be written is left as it is",
                      [&] { para.set_page_break_before(want); });
}

bool start_new_page(Paragraph para, const ooxml::Styles* styles, EmptyLinesTakenOut& lines) {
  if (reader::para_page_break_before(para, styles) || reader::para_begins_page(para)) return false;
  const int taken = lines.above(para);
  return set_page_break_before(para, true, styles) || taken > 0;
}

bool would_split_first_page(const ooxml::Paragraph& para, const ooxml::Styles& styles) {
  return reader::inside_first_page_block(para, &styles) || reader::cover_line_on_first_page(para, &styles);
}

std::optional<int> tp_block_last_index(const ooxml::Document& doc) {
  std::optional<reader::TitlePageStructure> tp;
  if (!core::absorb("a title page that cannot be read has no block",
                    [&] { tp = reader::detect_title_page(doc); })) {
    return std::nullopt;
  }
  if (!tp) return std::nullopt;
  return reader::title_page_last_index(*tp);
}

NewPageResult apply_title_page_new_page(ooxml::Document& doc, bool new_page, EmptyLinesTakenOut* lines) {
  const std::optional<int> last = tp_block_last_index(doc);
  if (!last) {
    NewPageResult result;
    result.new_page = new_page;
    return result;
  }
  return break_before(doc, static_cast<std::int64_t>(*last) + 1, new_page,
                      "Title page kept on its own page: a page break starts at this paragraph.",
                      "Page break after the title page removed: the next section may continue on the title "
                      "page.",
                      lines, true);
}

TitlePageFormatResult apply_title_page_format(ooxml::Document& doc, const targets::TargetProfile& target,
                                              const targets::StyleSpec& spec) {
  TitlePageFormatResult result;
  const TitlePageValues v = title_page_values(target, spec);
  if (!v.any()) return result;
  const std::optional<bool>& title_centered = v.title_centered;
  const std::optional<bool>& title_bold = v.title_bold;
  const std::optional<bool>& author_centered = v.author_centered;
  const std::optional<double>& space_before = v.space_before_pt;
  const std::optional<double>& space_after = v.space_after_pt;
  const std::optional<double>& size = v.size_pt;
  const std::optional<std::string>& font = v.font;

  const std::optional<reader::TitlePageStructure> tp = reader::detect_title_page(doc);
  if (!tp) return result;
  const std::vector<Paragraph> paras = doc.paragraphs();
  // A line that is not surely the title is not made to look like one.
  if (!reader::title_is_certain(doc, paras, *tp)) return result;

  HeadingLevelFormat title_rule;
  title_rule.alignment = alignment_word(title_centered);
  title_rule.bold = title_bold;
  // The wanted space before counts the empty lines above the title; the title's own spacing makes up the
  // rest.
  // Under lines of the page the title keeps its place: a space before would open a gap in the block.
  if (reader::lines_above_title(*tp))
    title_rule.space_before_pt.reset();
  else if (space_before && tp->title < static_cast<int>(paras.size()))
    title_rule.space_before_pt =
        std::max(0.0, core::round_half_even(
                          *space_before - reader::empty_lines_above_pt(doc.styles(), paras, tp->title), 1));
  else
    title_rule.space_before_pt = space_before;
  title_rule.space_after_pt = space_after;
  title_rule.size_pt = size;
  title_rule.font_family = font;
  // Each part of the rule is written on its own, so that the result knows which of them changed the page.
  const auto write_part = [](const Paragraph& line, const HeadingLevelFormat& rule, auto field, bool& flag) {
    if (!(rule.*field)) return;
    HeadingLevelFormat part;
    part.*field = rule.*field;
    if (format_heading_one(line, part)) flag = true;
  };
  // A title typed over several lines: the space before goes to its first line, the space after to its last,
  // and every line gets the rest.
  const int title_last = reader::last_title_line(*tp);
  for (int i = tp->title; i <= title_last; ++i) {
    HeadingLevelFormat rule = title_rule;
    if (i != tp->title) rule.space_before_pt.reset();
    if (i != title_last) rule.space_after_pt.reset();
    const std::optional<Paragraph> line = paragraph_at(paras, i);
    if (!line) continue;
    rule = less_what_shows(*line, rule, doc);
    write_part(*line, rule, &HeadingLevelFormat::alignment, result.title_alignment);
    bool bold_changed = false;
    write_part(*line, rule, &HeadingLevelFormat::bold, bold_changed);
    result.title_bold = result.title_bold || bold_changed;
    const bool made_bold = bold_changed && title_bold == true;
    write_part(*line, rule, &HeadingLevelFormat::space_before_pt, result.space_before);
    write_part(*line, rule, &HeadingLevelFormat::space_after_pt, result.space_after);
    write_part(*line, rule, &HeadingLevelFormat::size_pt, result.size);
    write_part(*line, rule, &HeadingLevelFormat::font_family, result.font);
    // A title made bold reads as a heading: like one, it stays on the page of the lines under it.
    if (made_bold && !keeps_with_next(*line, &doc.styles()) &&
        core::absorb_or("a title whose keep-with-next cannot be written keeps it", false,
                        [&] { return ooxml::update_on_off(*line, "w:keepNext", true); }))
      result.keep = true;
  }
  const std::optional<Paragraph> title = paragraph_at(paras, tp->title);

  HeadingLevelFormat author_rule;
  author_rule.alignment = alignment_word(author_centered);
  author_rule.font_family = font;
  for (int i : tp->authors)
    if (const std::optional<Paragraph> author = paragraph_at(paras, i)) {
      const HeadingLevelFormat rule = less_what_shows(*author, author_rule, doc);
      write_part(*author, rule, &HeadingLevelFormat::alignment, result.author_alignment);
      write_part(*author, rule, &HeadingLevelFormat::font_family, result.font);
    }
  const bool changed = result.title_alignment || result.title_bold || result.author_alignment ||
                       result.space_before || result.space_after || result.size || result.font || result.keep;
  if (!changed) return TitlePageFormatResult{};
  doc.mark_dirty();

  result.title_formatted = 1;
  std::vector<std::string> parts;
  if (title_centered == true) parts.emplace_back("title centered");
  if (title_bold == true) parts.emplace_back("title bold");
  if (author_centered == true) parts.emplace_back("author/affiliation centered");
  if (space_before) parts.push_back("title space before " + core::fmt_g(*space_before) + " pt");
  if (space_after) parts.push_back("title space after " + core::fmt_g(*space_after) + " pt");
  if (size) parts.push_back("title " + core::fmt_g(*size) + " pt");
  if (font) parts.push_back("title font " + *font);
  const std::string text = "Title page formatted per " + spec_label(&spec) + ": " +
                           (parts.empty() ? "no change" : core::join(parts, "; ")) + ".";
  if (title) {
    report::add_comment(doc, *title, text);
    result.comments = 1;
  }
  return result;
}

TitlePageLayoutResult apply_title_page_layout(ooxml::Document& doc, const targets::TargetProfile& target,
                                              const reader::DocumentProfile* prof,
                                              const targets::StyleSpec& spec) {
  TitlePageLayoutResult result;
  const std::optional<reader::TitlePageStructure> tp = reader::detect_title_page(doc);
  if (!tp) return result;
  const reader::DocumentProfile no_profile;
  const reader::DocumentProfile& p = prof != nullptr ? *prof : no_profile;
  const checker::TitlePageSpacingPlan plan = checker::title_page_spacing_plan(target, spec, p);
  const double unit = plan.unit_pt.value_or(0.0);
  if (!plan.before && !plan.after && !plan.author_zero) return result;

  const std::vector<Paragraph> paras = doc.paragraphs();
  // The page is laid out around its title: without a title it can be sure of, it stays as it is.
  if (!reader::title_is_certain(doc, paras, *tp)) return result;
  // A picture on the title page may fill it: where the wanted space could push it onto page 2, the page
  // stays as it is.
  if (picture_page_overflows(doc, paras, *tp,
                             (plan.before_lines ? plan.before_lines->first : 0.0) * unit +
                                 plan.after_lines.value_or(0.0) * unit))
    return result;
  const std::optional<Paragraph> title = paragraph_at(paras, tp->title);
  bool changed = false;
  if (plan.before && title && !reader::lines_above_title(*tp)) {
    // The title sits below the empty lines above it as well as its own space before.
    double above = reader::empty_lines_above_pt(doc.styles(), paras, tp->title);
    const double current = core::round_half_even(own_space_pt(*title, ooxml::SpacingSide::Before) + above, 1);
    if (!(plan.before->first <= current && current <= plan.before->second)) {
      const double lines = plan.before_lines ? plan.before_lines->first : 0.0;
      const double want = core::round_half_even(lines * unit, 1);
      result.lines = lines;
      result.want_pt = want;
      // Blank lines typed above the title that already push it too far are closed up to single lines.
      if (above > want) {
        for (int i = reader::top_of_page_above(paras, tp->title);
             i < tp->title && i < static_cast<int>(paras.size()); ++i) {
          if (!core::py_strip(paras[i].text()).empty()) continue;
          changed = ooxml::update_line_spacing_multiple(paras[i], 1.0) || changed;
          changed = write_one_spacing(paras[i], ooxml::SpacingSide::Before, Value(0.0)) || changed;
          changed = write_one_spacing(paras[i], ooxml::SpacingSide::After, Value(0.0)) || changed;
        }
        above = reader::empty_lines_above_pt(doc.styles(), paras, tp->title);
      }
      const double own = std::max(0.0, core::round_half_even(want - above, 1));
      changed = write_one_spacing(*title, ooxml::SpacingSide::Before, Value(own)) || changed;
    }
  }
  const std::optional<Paragraph> title_last = paragraph_at(paras, reader::last_title_line(*tp));
  if (plan.after && title_last &&
      !(p.title_page.tp_author_gap_paragraphs && *p.title_page.tp_author_gap_paragraphs >= 1)) {
    const double current = own_space_pt(*title_last, ooxml::SpacingSide::After);
    if (!(plan.after->first <= current && current <= plan.after->second)) {
      const double want = core::round_half_even(plan.after_lines.value_or(0.0) * unit, 1);
      result.after_pt = want;
      changed = write_one_spacing(*title_last, ooxml::SpacingSide::After, Value(want)) || changed;
    }
  }
  if (plan.author_zero) {
    // A title page laid out single-spaced with space after would jam once that space is cleared: its spaced
    // lines take the target's line spacing instead.
    const Value want_spacing = target.page_value("line_spacing");
    const std::optional<double> spread =
        core::py_truth(want_spacing) ? core::py_float(want_spacing) : std::optional<double>{};
    // Every line of the title page below and beside the title: the author lines and an author note.
    for (int i : reader::title_page_paragraphs(*tp, paras)) {
      if (i >= tp->title && i <= reader::last_title_line(*tp)) continue;
      const std::optional<Paragraph> author = paragraph_at(paras, i);
      if (!author) continue;
      const bool spaced = own_space_pt(*author, ooxml::SpacingSide::Before) > 0.0 ||
                          own_space_pt(*author, ooxml::SpacingSide::After) > 0.0;
      if (spread && spaced && !core::py_strip(author->text()).empty()) {
        const std::optional<double> got = reader::line_spacing_of_para(doc.styles(), *author);
        if (got && *got < *spread - 0.01 && ooxml::update_line_spacing_multiple(*author, *spread)) {
          changed = true;
          result.spread_lines = spread;
        }
      }
      // Only a space in effect is cleared: a line that shows none already keeps its paragraph as it is.
      std::pair<double, double> shown{1.0, 1.0};
      core::absorb("spacing that cannot be read is cleared",
                   [&] { shown = reader::spacing_pair_of_para(doc.styles(), *author); });
      if (shown.first > 0.05 && write_one_spacing(*author, ooxml::SpacingSide::Before, Value(0.0)))
        result.zeroed = true;
      if (shown.second > 0.05 && write_one_spacing(*author, ooxml::SpacingSide::After, Value(0.0)))
        result.zeroed = true;
    }
    changed = result.zeroed || changed;
  }
  if (!changed) return result;
  doc.mark_dirty();
  result.changed = true;
  // Empty lines that filled the title page no longer do once its spacing changed: a page break keeps the
  // next page's text where it was.
  if (tp->page_end && tp->page_end_by == reader::PageEndBy::Fill)
    result.kept_page_two = keep_page_two(doc, paras, *tp);

  std::vector<std::string> parts;
  if (result.want_pt)
    parts.push_back("title " + core::fmt_g(*result.lines) + " lines (" + core::fmt_g(*result.want_pt) +
                    " pt) below the top margin");
  if (result.after_pt)
    parts.push_back("one blank line (" + core::fmt_g(*result.after_pt) + " pt) kept after the title");
  if (result.zeroed)
    parts.emplace_back("extra paragraph spacing between the remaining title page elements set to 0");
  if (result.spread_lines)
    parts.push_back("lines it had kept apart spaced " + core::fmt_g(*result.spread_lines) + " instead");
  if (result.kept_page_two) parts.emplace_back(TITLE_PAGE_KEPT_TEXT);
  const std::string source = plan.baseline ? "per " + spec_label(&spec) : "per the requirement you set";
  if (title)
    report::add_comment(doc, *title, "Title page layout " + source + ": " + core::join(parts, "; ") + ".");
  return result;
}

NewPageResult apply_text_new_page(ooxml::Document& doc, bool new_page, EmptyLinesTakenOut* lines) {
  const std::vector<int> body = abstract_section(doc).second;
  if (body.empty()) {
    NewPageResult result;
    result.new_page = new_page;
    return result;
  }
  const std::int64_t after = static_cast<std::int64_t>(*std::max_element(body.begin(), body.end())) + 1;
  return break_before(doc, after, new_page, "Body text starts on a new page after the abstract.",
                      "Page break after the abstract removed: the body may continue on the abstract page.",
                      lines, false);
}

void step_title_page_new_page(FixContext& ctx) {
  if (!ctx.wants("title_page_new_page")) return;
  const bool want = ctx.target.title_page_new_page.value_or(ctx.spec.title_page_new_page.value_or(false));
  const NewPageResult r = apply_title_page_new_page(ctx.doc, want, &ctx.taken_out);
  if (r.changed) ctx.record("title_page_new_page", r.to_value());
  ctx.record_empty_lines();
}

void step_title_page_layout(FixContext& ctx) {
  if (!ctx.wants("title_page_layout")) return;
  const TitlePageLayoutResult r =
      apply_title_page_layout(ctx.doc, ctx.target, ctx.prof ? &*ctx.prof : nullptr, ctx.spec);
  if (r.changed) ctx.record("title_page_layout", r.to_value());
}

void step_text_new_page(FixContext& ctx) {
  if (!ctx.wants("text_new_page")) return;
  const bool want = ctx.target.text_new_page.value_or(ctx.spec.text_new_page.value_or(false));
  const NewPageResult r = apply_text_new_page(ctx.doc, want, &ctx.taken_out);
  if (r.changed) ctx.record("text_new_page", r.to_value());
  ctx.record_empty_lines();
}

void step_title_page_format(FixContext& ctx) {
  ctx.tp_info = TitlePageFormatResult{};
  // A title page the check passed is left as it is.
  if (!fix_asked(&ctx.findings, "title_page")) return;
  ctx.tp_info = apply_title_page_format(ctx.doc, ctx.target, ctx.spec);
}

}  // namespace tess::engine::fixer
