/*
 * Decides whether a paragraph is a table or figure caption and measures the captions a document
 * holds. The central test asks the style name first, then the opening words of the text, and last
 * rules out contents entries, whose level test in contents.cpp never asks back for captions. The
 * samplers, the search for the caption block above a table and the heading look-alikes of
 * contents.cpp share that one verdict. Failed reads inside the tests are absorbed and count as no
 * caption, while the samplers let a failure of the styles or spacing reads reach their caller.
 */
#include "engine/reader/blocks/captions.hpp"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/blocks/contents.hpp"
#include "engine/reader/blocks/table_gaps.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/lead_char.hpp"
#include "engine/reader/format/most_common.hpp"
#include "engine/reader/format/units.hpp"
#include "engine/reader/paragraph_facts.hpp"
#include "ooxml/wml/content_controls.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace xml = ooxml::xml;

namespace {

// Compiled at the first call and kept, as in the accessors below, so a test run over every
// paragraph does not compile its pattern again.
const core::Regex& prefix_re() {
  static const core::Regex re(CAPTION_PREFIX_RE, core::Regex::IGNORECASE);
  return re;
}
const core::Regex& mention_re() {
  static const core::Regex re(CAPTION_MENTION_RE, core::Regex::IGNORECASE);
  return re;
}
// Case counts here: with case ignored, the lower-case word the pattern asks for after the number
// would also match a capitalised title such as "Table 2 Results".
const core::Regex& subject_re() {
  static const core::Regex re(CAPTION_SUBJECT_RE);
  return re;
}
const core::Regex& pure_label_re() {
  static const core::Regex re(CAPTION_PURE_LABEL_RE, core::Regex::IGNORECASE);
  return re;
}
const core::Regex& note_re() {
  static const core::Regex re(R"((?i)^note\.\s)");
  return re;
}

// Longest title line (code points) that still joins the caption above it.
constexpr std::size_t CONTINUATION_MAX_LEN = 120;
// Longest table note (code points).
constexpr std::size_t NOTE_MAX_LEN = 200;

std::string trimmed_text(const ooxml::Paragraph& para) {
  return std::string(core::py_strip(para.text()));
}

// Judged by text alone, and a table is never blank. The cast is there because Paragraph wraps a
// mutable node; nothing is written through it.
bool is_blank_paragraph(const xmlNode* el) {
  return xml::is(el, "w:p") && trimmed_text(ooxml::Paragraph(const_cast<xmlNode*>(el))).empty();
}

// Runs holding nothing but white space are dropped, so their formatting has no say in whether a
// label is bold or a title italic.
std::vector<ooxml::Run> non_blank_runs(const ooxml::Paragraph& para) {
  std::vector<ooxml::Run> out;
  for (const ooxml::Run& r : para.runs())
    if (!core::py_strip(r.text()).empty()) out.push_back(r);
  return out;
}

// Ties count as yes.
std::optional<bool> majority(const std::vector<bool>& verdicts) {
  // No verdicts means unknown, not false. Otherwise one yes of two gives true (2 >= 2) and one of
  // three gives false (2 >= 3).
  if (verdicts.empty()) return std::nullopt;
  std::size_t yes = 0;
  for (bool v : verdicts) yes += v ? 1 : 0;
  return yes * 2 >= verdicts.size();
}

// The size most of a caption's characters show in: a run's own size, else the style chain's, and last the
// document defaults'. Runs without text (field marks, a picture's anchor) say nothing of it.
std::optional<double> caption_text_size(const ooxml::Styles& styles, const ooxml::Paragraph& p) {
  std::optional<double> inherited;
  // The flag is kept apart from the value because the style chain may give no size: it is read at
  // most once, and not at all when every run with text has its own size.
  bool inherited_read = false;
  std::vector<std::pair<double, std::size_t>> chars;  // in the order first seen, which wins a tie
  for (const ooxml::Run& r : p.runs()) {
    const std::string text = r.text();
    if (core::py_strip(text).empty()) continue;
    std::optional<double> size;
    core::absorb("a run whose size cannot be read takes the style's", [&] {
      if (auto sz = r.properties().size()) size = round1(sz->pt());
    });
    if (!size) {
      if (!inherited_read) {
        core::absorb("a caption whose style size cannot be read has no inherited size",
                     [&] { inherited = style_chain_size_pt(styles, p); });
        inherited_read = true;
      }
      size = inherited;
    }
    // A run with neither an own nor an inherited size casts no vote, so a caption made up of such
    // runs has no size at all.
    if (!size) continue;
    auto at = std::find_if(chars.begin(), chars.end(), [&](const auto& c) { return c.first == *size; });
    if (at == chars.end()) at = chars.insert(chars.end(), {*size, 0});
    // Each run weighs by its length, not as one vote: "Table 1. " (9 code points) at 10.5 pt
    // followed by "Mean values" (11) at 9 pt gives 9.
    at->second += core::cp_len(text);
  }
  std::optional<double> best;
  std::size_t most = 0;
  for (const auto& [size, n] : chars)
    if (n > most) {
      best = size;
      most = n;
    }
  return best;
}

}  // namespace

namespace {

// Eight words or more ended by a full stop, a question or an exclamation mark.
bool reads_as_sentence(std::string_view text) {
  // The right end is trimmed first, as white space after the full stop would hide it from the
  // ending tests.
  const std::string_view t = core::py_rstrip(text);
  return core::py_split(t).size() >= 8 && (t.ends_with(".") || t.ends_with("?") || t.ends_with("!"));
}

bool reads_as_caption(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  std::string name;
  if (!core::absorb("a paragraph whose style cannot be read counts as unstyled", [&] {
        if (auto s = paragraph_style_of(styles, para)) name = core::py_lower(s->name().value_or(""));
      })) {
    name.clear();
  }
  // The style name settles it before the text is looked at, so a blank paragraph in a caption
  // style is a caption too. Code that walks captions has to expect empty ones.
  for (std::string_view kw : CAPTION_STYLE_KEYWORDS)
    if (name.find(kw) != std::string::npos) return true;
  return core::absorb_or("a paragraph whose text cannot be read or matched is no caption", false,
                         [&]() -> bool {
                           std::string text = trimmed_text(para);
                           if (text.empty()) return false;
                           if (!prefix_re().contains_match(text)) return false;
                           if (mention_re().contains_match(text)) return false;
                           // Both signs are needed to reject. "Table 2 compares both groups over
                           // the four test weeks." opens like a sentence, has ten words and a full
                           // stop, so it is text; "Table 2 mean scores by group" opens the same
                           // way but stays a caption.
                           return !(subject_re().contains_match(text) && reads_as_sentence(text));
                         });
}

bool read_caption_paragraph(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  // An entry of a list of tables or figures repeats its caption's words but is a contents line (asked
  // last: few paragraphs read as captions, every one would be asked for its contents level).
  return reads_as_caption(styles, para) && !toc_entry_level(styles, para);
}

}  // namespace

// The verdict is stored under the caption field of the paragraph's facts, separate from the
// contents level that toc_entry_level stores there.
bool is_caption_paragraph(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  return remembered(styles, para, &ParagraphFacts::Entry::caption,
                    [&] { return read_caption_paragraph(styles, para); });
}

bool is_caption_paragraph(const ooxml::Document& doc, const ooxml::Paragraph& para) {
  const ooxml::Styles* styles = nullptr;
  core::absorb("unreadable styles: captions are judged on their own formatting",
               [&] { styles = &doc.styles(); });
  static const ooxml::Styles no_styles(nullptr);
  return is_caption_paragraph(styles ? *styles : no_styles, para);
}

// The text test alone is broad: "2024 年统计表" passes as well as "3-2 系统结构图". The caller has to check
// the neighbouring blocks, as heading_lookalikes_over does.
bool is_section_numbered_caption(const ooxml::Paragraph& para) {
  // Longest such caption (code points): a longer line is text.
  constexpr std::size_t MAX_LEN = 60;
  static const core::Regex numbered(R"(^\d+(?:[.．-]\d+)*\s*\S.*(?:表|图|表格|图示)$)");
  static const core::Regex continued(R"(^续表(?:\s|\d|$))");
  return core::absorb_or("a paragraph whose text cannot be read is no caption", false, [&] {
    const std::string text(core::py_strip(para.text()));
    // The limit is inclusive: 60 code points pass, 61 do not.
    if (text.empty() || core::cp_len(text) > MAX_LEN) return false;
    return numbered.contains_match(text) || continued.contains_match(text);
  });
}

bool is_list_labelled_caption(const ooxml::Document& doc, const ooxml::Paragraph& para) {
  const std::optional<std::string> label = drawn_list_label(doc, para);
  if (!label) return false;
  return core::absorb_or("a paragraph whose text cannot be read or matched is no caption", false, [&] {
    static const core::Regex level_number(R"(%\d)");
    // The real number is not needed, since the patterns ask just for a digit: the label "图 %1 "
    // before the text "系统结构" becomes "图 1 系统结构", which reads as a caption.
    std::string text = level_number.sub("1", *label) + trimmed_text(para);
    // The joined text is trimmed again because the label may start with white space, and the
    // prefix pattern allows none at its start.
    text = std::string(core::py_strip(text));
    return prefix_re().contains_match(text) && !mention_re().contains_match(text);
  });
}

CaptionSample sample_captions(const ooxml::Document& doc) {
  CaptionSample out;
  std::vector<ooxml::Paragraph> paras;
  if (!core::absorb("a body that cannot be read has no captions", [&] { paras = doc.paragraphs(); })) {
    return out;
  }
  // Not absorbed, unlike the reads around it: a failure here reaches the caller.
  const ooxml::Styles& styles = doc.styles();
  std::vector<ooxml::Paragraph> caps;
  for (const ooxml::Paragraph& p : paras)
    if (is_caption_paragraph(styles, p)) caps.push_back(p);
  if (caps.empty()) return out;
  out.caption_count = static_cast<int>(caps.size());

  std::unordered_set<const xmlNode*> gap_holders;
  if (!core::absorb("a body whose table gaps cannot be read has no caption holding one",
                    [&] { gap_holders = table_gap_captions(doc); })) {
    gap_holders.clear();
  }
  std::vector<double> sizes, spacings, befores, afters, befores_off_table;
  // Each measure is collected in its own list, so the results may come from different captions. A
  // caption without a readable size or line spacing is missing from that list but still counts in
  // caption_count.
  for (const ooxml::Paragraph& p : caps) {
    if (std::optional<double> size = caption_text_size(styles, p)) sizes.push_back(*size);
    if (auto ls = line_spacing_of_para(styles, p)) spacings.push_back(core::round_half_even(*ls, 2));
    auto [before, after] = spacing_pair_of_para(styles, p);
    befores.push_back(before);
    afters.push_back(after);
    // A caption that holds the gap above its table has a space before that belongs to the table,
    // so this list leaves it out and shows what the other captions use.
    if (!gap_holders.contains(p.element())) befores_off_table.push_back(before);
  }
  out.caption_font_size_pt = most_common(sizes);
  out.caption_line_spacing = most_common(spacings);
  out.caption_space_before_pt = most_common(befores);
  out.caption_space_after_pt = most_common(afters);
  out.caption_space_before_off_table_pt = most_common(befores_off_table);

  if (!core::absorb("a body that cannot be walked gives no caption positions", [&] {
        std::vector<std::string> positions;
        std::vector<xmlNode*> kids = ooxml::children_through_controls(doc.body());
        // The nearest child above and below each one that is not a blank paragraph, found in one pass each
        // way (a long run of blank caption-styled paragraphs must not make the walk quadratic).
        const std::size_t n = kids.size();
        std::vector<bool> blank(n);
        for (std::size_t i = 0; i < n; ++i) blank[i] = is_blank_paragraph(kids[i]);
        constexpr std::size_t NONE = static_cast<std::size_t>(-1);
        std::vector<std::size_t> above(n, NONE), below(n, NONE);
        // Each entry builds on its neighbour's, so this pass must run upwards and the next one
        // downwards. For caption, blank, table, below[1] is 2 and below[0] takes it over as 2, so
        // the caption is found on top of the table despite the blank line.
        for (std::size_t i = 1; i < n; ++i) above[i] = blank[i - 1] ? above[i - 1] : i - 1;
        // The index drops inside the condition, so the body sees n - 1 down to 1 and below[i - 1]
        // stays in range; with no or one child it does not run.
        for (std::size_t i = n; i-- > 1;) below[i - 1] = blank[i] ? below[i] : i;
        auto is_table = [&](std::size_t k) { return k != NONE && xml::is(kids[k], "w:tbl"); };
        for (std::size_t i = 0; i < n; ++i) {
          if (!xml::is(kids[i], "w:p") || !is_caption_paragraph(styles, ooxml::Paragraph(kids[i]))) continue;
          // A caption between two tables could belong to either and one with no table beside it to
          // none, so neither adds a position.
          bool up = is_table(above[i]), down = is_table(below[i]);
          if (up && !down) positions.emplace_back("bottom");
          if (down && !up) positions.emplace_back("top");
        }
        if (!positions.empty()) out.caption_table_positions = std::move(positions);
      })) {
    out.caption_table_positions.clear();
  }
  return out;
}

std::vector<xmlNode*> body_block_sequence(const ooxml::Document& doc) {
  return ooxml::block_elements(doc.body());
}

// For "Table 1" at 3, "Mean scores" at 4 and the table at 5, j is 4: not a caption itself, but
// short and right under one, so the result is 3. With a blank or overlong line at 4 the result
// stays 4.
std::size_t caption_block_top(const std::vector<xmlNode*>& seq, std::size_t j, const ooxml::Document& doc) {
  // Signed indices let the climb ask for the element before the first: top - 1 becomes -1 and is
  // answered with false, where an unsigned index would wrap round.
  auto cap = [&](std::ptrdiff_t k) {
    if (k < 0 || k >= static_cast<std::ptrdiff_t>(seq.size()) || !xml::is(seq[k], "w:p")) return false;
    return core::absorb_or("a paragraph whose caption test cannot be read is no caption", false,
                           [&] { return is_caption_paragraph(doc, ooxml::Paragraph(seq[k])); });
  };
  auto top = static_cast<std::ptrdiff_t>(j);
  if (cap(top)) {
    while (cap(top - 1)) --top;
    return static_cast<std::size_t>(top);
  }
  if (cap(top - 1)) {
    std::string text;
    if (!core::absorb("a caption whose text cannot be read counts as empty", [&] {
          if (top < static_cast<std::ptrdiff_t>(seq.size()) && xml::is(seq[top], "w:p"))
            text = trimmed_text(ooxml::Paragraph(seq[top]));
        })) {
      text.clear();
    }
    if (!text.empty() && !longer_than(text, CONTINUATION_MAX_LEN)) {
      --top;
      while (cap(top - 1)) --top;
      return static_cast<std::size_t>(top);
    }
  }
  return j;
}

bool is_table_note(const ooxml::Paragraph& para) {
  return core::absorb_or("a paragraph whose text cannot be read is no table note", false, [&]() -> bool {
    std::string text = trimmed_text(para);
    if (text.empty() || longer_than(text, NOTE_MAX_LEN)) return false;
    // The text is already trimmed, so the white space the pattern asks for must be followed by
    // words: "NOTE. n = 40" is a note, a bare "Note." is not.
    return note_re().match(text).has_value();
  });
}

// The null check keeps a missing element from being equal to a paragraph that wraps no node.
bool same_p(const xmlNode* el, const ooxml::Paragraph& para) {
  return el != nullptr && el == para.element();
}

nlohmann::ordered_json CaptionTypographySample::to_json() const {
  nlohmann::ordered_json j;
  // An unknown verdict is written as null, so the key is present either way and differs from
  // false.
  j["caption_label_bold"] = caption_label_bold ? nlohmann::ordered_json(*caption_label_bold) : nullptr;
  j["caption_title_italic"] = caption_title_italic ? nlohmann::ordered_json(*caption_title_italic) : nullptr;
  j["count"] = count;
  return j;
}

CaptionTypographySample sample_caption_typography(const ooxml::Document& doc) {
  CaptionTypographySample out;
  std::vector<xmlNode*> seq;
  if (!core::absorb("a body that cannot be walked has no table captions",
                    [&] { seq = body_block_sequence(doc); })) {
    return out;
  }
  const ooxml::Styles& styles = doc.styles();
  std::vector<bool> labels, titles;
  for (std::size_t i = 0; i < seq.size(); ++i) {
    if (!xml::is(seq[i], "w:p")) continue;
    ooxml::Paragraph para(seq[i]);
    if (!is_caption_paragraph(styles, para)) continue;
    std::string text = trimmed_text(para);
    // The label pattern knows the Latin labels alone, so a caption reading "表 1" is not counted
    // here.
    if (!pure_label_re().match(text)) continue;
    std::vector<ooxml::Run> runs = non_blank_runs(para);
    if (runs.empty()) continue;
    // Comparing with true turns an undecided flag into a no, so every label counted casts a vote.
    labels.push_back(run_bool_with_style(doc, runs, para, RunFlag::Bold) == true);

    // The title line is the next block only: a table right under the label ends the pairing.
    if (i + 1 >= seq.size() || !xml::is(seq[i + 1], "w:p")) continue;
    ooxml::Paragraph next(seq[i + 1]);
    // A following caption is skipped as a title because it is a label or caption of its own; a
    // blank line also leaves the label without a title, though its bold verdict stays.
    if (trimmed_text(next).empty() || is_caption_paragraph(styles, next)) continue;
    std::vector<ooxml::Run> title_runs = non_blank_runs(next);
    if (title_runs.empty()) continue;
    titles.push_back(run_bool_with_style(doc, title_runs, next, RunFlag::Italic) == true);
  }
  // Counts labels, not pairs: there may be fewer titles, down to none, and then the italic verdict
  // is unset.
  out.count = static_cast<int>(labels.size());
  out.caption_label_bold = majority(labels);
  out.caption_title_italic = majority(titles);
  return out;
}

}  // namespace tess::engine::reader
