#include "engine/reader/profile_builder.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/blocks/references.hpp"
#include "engine/reader/blocks/soft_breaks.hpp"
#include "engine/reader/comments.hpp"
#include "engine/reader/format/block_paragraphs.hpp"
#include "engine/reader/format/block_quote.hpp"
#include "engine/reader/format/heading_format.hpp"
#include "engine/reader/format/heading_maps.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/most_common.hpp"
#include "engine/reader/format/section_numbers.hpp"
#include "engine/reader/format/typed_indent.hpp"
#include "engine/reader/format/units.hpp"
#include "engine/reader/front/designed_pages.hpp"
#include "engine/reader/front/ieee_observations.hpp"
#include "engine/reader/front/new_page.hpp"
#include "engine/reader/front/page_numbers.hpp"
#include "engine/reader/front/style_observations.hpp"
#include "engine/reader/front/title_page.hpp"
#include "engine/reader/paragraph_facts.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/read_memo.hpp"
#include "ooxml/wml/run.hpp"
#include "ooxml/wml/styles.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace {

using ooxml::Paragraph;
using ooxml::ParagraphProperties;
using ooxml::Run;
using ooxml::Style;

// The most common of the set samples, each rounded to 3 places; unset without any.
std::optional<double> mode3(const std::vector<std::optional<double>>& vals) {
  Counter<double> c;
  for (const auto& v : vals)
    if (v) c.add(core::round_half_even(*v, 3));
  return c.most_common();
}

bool blank(std::string_view text) {
  return core::py_strip(text).empty();
}
// The paragraphs below the centred lines (at most two: a title and its subtitle) that open the first page,
// or none when the page does not open with a centred line.
std::vector<Paragraph> below_opening_title(const ooxml::Styles& styles, const std::vector<Paragraph>& paras) {
  constexpr int MAX_TITLE_LINES = 2;
  int centred = 0;
  std::size_t i = 0;
  for (; i < paras.size(); ++i) {
    if (blank(paras[i].text())) continue;
    if (centred == MAX_TITLE_LINES || effective_para_alignment(styles, paras[i]) != "center") break;
    ++centred;
  }
  if (centred == 0) return {};
  return {paras.begin() + static_cast<std::ptrdiff_t>(i), paras.end()};
}

std::string stripped(const Paragraph& p) {
  return std::string(core::py_strip(p.text()));
}

std::string norm_name(const std::optional<std::string>& name) {
  return name ? core::py_lower(core::py_strip(*name)) : std::string();
}

// Style-name prefixes of front matter, tried in this order.
constexpr std::array<std::string_view, 12> FRONT_STYLE_KEYS{
    "author",   "affiliation", "paper title", "papertitle", "paper subtitle", "papersubtitle",
    "abstract", "keyword",     "index term",  "sponsor",    "cover page",     "title"};

// Names of a style that marks reference entries (trimmed, lower-cased).
constexpr std::array<std::string_view, 5> REFERENCE_STYLE_NAMES{"references", "reference", "bibliography",
                                                                "works cited", "workscited"};

// A whole run text that is a parenthesised template hint, "(Title Case)".
const core::Regex& style_hint_re() {
  static const core::Regex re(R"(^\([A-Za-z][A-Za-z ]{0,28}\)$)");
  return re;
}

bool any_run_flag(const Paragraph& p, const char* child) {
  for (const Run& r : p.runs())
    if (r.properties().on_off(child) == true) return true;
  return false;
}

bool any_run_single_underline(const Paragraph& p) {
  for (const Run& r : p.runs())
    if (r.properties().underline() == std::optional<std::string>("single")) return true;
  return false;
}

bool own_centered(const Paragraph& p) {
  return p.properties().alignment() == ooxml::Alignment::Center;
}

// The number of words py_split gives, counted without building them.
int word_count(std::string_view text) {
  int words = 0;
  bool in_word = false;
  for (std::size_t i = 0; i < text.size();) {
    bool space = false;
    if (static_cast<unsigned char>(text[i]) < 0x80) {  // most of a paper's text: no decoding needed
      space = core::is_ascii_space(text[i]);
      ++i;
    } else {
      const std::optional<char32_t> c = core::decode_utf8_at(text, i);
      space = c && core::py_isspace(*c);
    }
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  return words;
}

std::vector<Run> nonblank_runs(const Paragraph& p) {
  std::vector<Run> out;
  for (const Run& r : p.runs())
    if (!blank(r.text())) out.push_back(r);
  return out;
}

// The one pass. Steps are member functions sharing the working values; each step says what it contains.
class Pass {
 public:
  Pass(ooxml::Document& doc, const BuilderSamplers& s) : doc_(doc), s_(s), styles_(doc.styles()) {}

  DocumentProfile run() {
    split_and_comments();
    page_setup();
    document_defaults();
    reference_list();
    body_selection();
    titles();
    block_quotes();
    layout_modes();
    body_collection();
    table_text();
    guarded_samplers();
    body_results();
    heading_formats();
    reference_typography();
    running_head_and_page_number();
    abstract_block();
    captions_contents_notes();
    return std::move(prof_);
  }

 private:
  // --- page set-up by section
  void split_and_comments() {
    // Everything after this sees the split paragraphs, as the fixer does, so that paragraph indices agree.
    if (!core::absorb("a body whose soft breaks cannot be split is measured unsplit",
                      [&] { prof_.soft_break_splits = split_body_soft_breaks(doc_); })) {
      prof_.soft_break_splits = 0;
    }
    if (!core::absorb("comments that cannot be read count as none",
                      [&] { prof_.template_comments = read_template_comments(doc_); })) {
      prof_.template_comments = {};
    }
  }

  void page_setup() {
    std::array<std::vector<std::optional<double>>, 4> per_side;
    std::vector<int> col_samples;
    std::vector<std::string> paper_samples;
    std::vector<ooxml::Section> sections;
    if (!core::absorb("a document whose sections cannot be read has no page set-up",
                      [&] { sections = doc_.sections(); })) {
      sections.clear();
    }
    for (const ooxml::Section& sec : sections) {
      per_side[0].push_back(inch(sec.top_margin()));
      per_side[1].push_back(inch(sec.bottom_margin()));
      per_side[2].push_back(inch(sec.left_margin()));
      per_side[3].push_back(inch(sec.right_margin()));
      if (s_.section_columns) col_samples.push_back(s_.section_columns(sec));
      if (s_.section_paper_size)
        if (auto p = s_.section_paper_size(sec)) paper_samples.push_back(*p);
      if (!prof_.paper_width_in) {
        core::absorb("an unreadable page size leaves the paper's sides unset", [&] {
          auto w = sec.page_width();
          if (w) {
            auto wi = inch(w);
            if (!wi) throw std::runtime_error("unreadable page width");
            prof_.paper_width_in = core::round_half_even(*wi, 2);
            auto hi = inch(sec.page_height());
            if (!hi) throw std::runtime_error("unreadable page height");
            prof_.paper_height_in = core::round_half_even(*hi, 2);
          }
        });
      }
    }

    static constexpr std::array<const char*, 4> SIDES{"top", "bottom", "left", "right"};
    prof_.margins.clear();
    bool inconsistent = false;
    for (std::size_t i = 0; i < 4; ++i) {
      prof_.margins.set(SIDES[i], mode3(per_side[i]));
      std::set<double> distinct;
      for (const auto& v : per_side[i])
        if (v) distinct.insert(core::round_half_even(*v, 3));
      if (distinct.size() > 1) inconsistent = true;
    }
    prof_.margins_inconsistent = inconsistent;
    if (auto c = most_common(col_samples)) prof_.columns = *c;
    if (auto p = most_common(paper_samples)) prof_.paper_size = *p;

    // The section that covers most of the body speaks for the paper, not a title or author section.
    xmlNode* body_sec = nullptr;
    if (!core::absorb("a body section that cannot be found leaves the set-up by section", [&] {
          if (s_.body_section) body_sec = s_.body_section(doc_);
        })) {
      body_sec = nullptr;
    }
    if (body_sec == nullptr || !s_.body_section_values) return;
    BodySectionValues v = s_.body_section_values(body_sec);
    const std::array<std::optional<double>, 4> sides{v.top, v.bottom, v.left, v.right};
    for (std::size_t i = 0; i < 4; ++i)
      if (sides[i]) prof_.margins.set(SIDES[i], sides[i]);
    prof_.columns = v.columns;
    if (v.paper_size && !v.paper_size->empty()) prof_.paper_size = v.paper_size;
    if (s_.body_section_count) prof_.body_section_count = s_.body_section_count(doc_);
  }

  // --- document defaults and reference list
  void document_defaults() {
    core::absorb("an unreadable Normal style leaves the document defaults to speak", [&] {
      std::optional<Style> normal = styles_.by_name("Normal");
      if (normal) {
        ooxml::RunProperties rp = normal->run_properties();
        if (rp.present()) {
          doc_default_font_ = latin_fonts_.of_properties(rp);
          if (auto sz = rp.size()) doc_default_size_ = round1(sz->pt());
        }
        doc_pf_ = normal->paragraph_properties();
      }
    });
    // The document defaults are what a Normal style that states nothing inherits, as Word renders it.
    if (!doc_default_font_) doc_default_font_ = doc_default_font_name(doc_);
    if (!doc_default_size_) doc_default_size_ = doc_default_size_pt(styles_);
  }

  void reference_list() {
    // Opened before the split, so that the reference list it finds is found once when nothing is split;
    // a split edits the body, which retires these facts, and the read goes on with new ones.
    facts_.emplace(styles_);
    if (s_.split_reference_soft_breaks) s_.split_reference_soft_breaks(doc_);
    if (ParagraphFacts::active(styles_) != &*facts_) {
      facts_.reset();
      facts_.emplace(styles_);
    }
    // The document no longer changes from here on: the samplers' repeated reads are served from one memo.
    memo_.emplace();
    paras_ = doc_.paragraphs();
    // Several steps ask for each paragraph's heading level; the document no longer changes from here on.
    levels_.clear();
    for (const Paragraph& p : paras_) levels_.push_back(heading_level(styles_, p));
    ReferenceSection loc;
    if (s_.find_reference_section) loc = s_.find_reference_section(doc_, paras_);
    ref_start_ = loc.heading;
    ref_indices_ = loc.entries;

    core::absorb("unreadable entry styles leave the reference heading unstyled", [&] {
      std::vector<std::size_t> styled;
      for (std::size_t i : ref_indices_) {
        std::optional<Style> st = doc_.paragraph_style(paras_.at(i));
        std::string nm = st ? lowered_style_name(styles_, *st) : std::string();
        if (std::find(REFERENCE_STYLE_NAMES.begin(), REFERENCE_STYLE_NAMES.end(), nm) !=
            REFERENCE_STYLE_NAMES.end())
          styled.push_back(i);
      }
      if (styled.size() >= 2) ref_indices_ = styled;
    });

    // An entry typed over several paragraphs is one entry: its texts joined, numbered by its first
    // paragraph, italic where any of its paragraphs is.
    ref_continues_ = entry_continuations(styles_, paras_, ref_indices_);
    for (std::size_t k = 0; k < ref_indices_.size(); ++k) {
      const Paragraph& p = paras_.at(ref_indices_[k]);
      const bool italic = any_run_flag(p, "w:i");
      if (ref_continues_[k]) {
        std::string& text = prof_.reference_entries.back();
        text += (text.empty() ? "" : " ") + stripped(p);
        if (italic) prof_.reference_entries_italic.back() = true;
        continue;
      }
      prof_.reference_entries.push_back(stripped(p));
      prof_.reference_entries_italic.push_back(italic);
    }
    if (!core::absorb("unreadable numbering leaves the entries' numbering unknown", [&] {
          std::vector<bool> numbered;
          for (std::size_t k = 0; k < ref_indices_.size(); ++k)
            if (!ref_continues_[k]) numbered.push_back(list_number_drawn(doc_, paras_.at(ref_indices_[k])));
          prof_.reference_entries_numbered = std::move(numbered);
        })) {
      prof_.reference_entries_numbered = {};
    }
    if (ref_start_) prof_.reference_cited_by_number = cites_by_number(*ref_start_);
    std::string joined;
    for (std::size_t k = 0; k < prof_.reference_entries.size(); ++k) {
      if (k) joined += '\n';
      joined += prof_.reference_entries[k];
    }
    prof_.reference_text = std::move(joined);

    if (ref_start_) {
      const Paragraph& rh = paras_.at(*ref_start_);
      prof_.reference_heading_is_style = is_heading(styles_, rh);
      prof_.reference_heading_bold = any_run_flag(rh, "w:b");
      prof_.reference_heading_centered = own_centered(rh);
      if (prof_.reference_heading_is_style) {
        // A heading style need not make it bold or centred: what the style gives counts.
        core::absorb("a heading whose style cannot be read keeps its own bold and alignment", [&] {
          // A comment's reference mark prints nothing: its run's bold is no look of the heading.
          std::vector<ooxml::Run> printed = rh.runs();
          std::erase_if(printed, [](const ooxml::Run& r) { return r.is_comment_reference(); });
          prof_.reference_heading_bold =
              run_bool_with_style(doc_, printed.empty() ? rh.runs() : printed, rh, RunFlag::Bold)
                  .value_or(false);
          prof_.reference_heading_centered = effective_para_alignment(styles_, rh) == "center";
        });
      }
    }
    skip_.insert(ref_indices_.begin(), ref_indices_.end());
    if (ref_start_) skip_.insert(*ref_start_);
    skip_.insert(loc.later_headings.begin(), loc.later_headings.end());
    // The section's lines between its styled entries (an annotated bibliography's annotations, a link under
    // its entry) read as body text, but their indents are the list's: the reference step sets them.
    for (std::size_t i : loc.entries)
      if (i < paras_.size()) ref_section_lines_.insert(paras_[i].element());
  }

  // --- body paragraph selection
  bool is_front_style(const Paragraph& p) const {
    return core::absorb_or("a paragraph whose style cannot be read is no front-matter paragraph", false,
                           [&]() -> bool {
                             std::optional<Style> st = doc_.paragraph_style(p);
                             std::string nm = st ? lowered_style_name(styles_, *st) : std::string();
                             if (nm.empty()) return false;
                             for (std::string_view key : FRONT_STYLE_KEYS)
                               if (nm.starts_with(key)) return true;
                             return false;
                           });
  }

  std::optional<int> toc_level(const Paragraph& p) const {
    return s_.toc_entry_level ? s_.toc_entry_level(styles_, p) : std::nullopt;
  }
  bool toc_heading(const Paragraph& p) const { return s_.is_toc_heading && s_.is_toc_heading(styles_, p); }

  // Tests 1 to 5 of the body selection: in skip, empty, a heading, a contents entry or heading.
  bool loose_body(std::size_t i, const Paragraph& p) const {
    if (skip_.count(i)) return false;
    if (blank(p.text())) return false;
    if (is_heading(styles_, p)) return false;
    if (toc_level(p)) return false;
    if (toc_heading(p)) return false;
    return true;
  }

  // Where the body's text begins: the abstract's heading or the first chapter heading, whichever comes first
  // (0 for neither).
  // An abstract marks what stands before it as front matter; a first chapter does so only when most of the
  // text follows it, so that a paper whose first heading comes late keeps its opening paragraphs.
  struct Opening {
    std::size_t index = 0;
    bool by_abstract = false;
  };
  Opening front_matter_end() const {
    Opening out;
    core::absorb("an abstract that cannot be found opens nothing", [&] {
      if (!s_.find_abstract_section) return;
      AbstractSection loc = s_.find_abstract_section(styles_, paras_);
      if (loc.head) out = {static_cast<std::size_t>(*loc.head), true};
    });
    for (std::size_t i = 0; i < paras_.size(); ++i)
      if (levels_[i] == 1) {
        if (!out.by_abstract || i < out.index) out = {i, false};
        break;
      }
    return out;
  }

  void body_selection() {
    std::optional<TitlePageStructure> probe;
    if (!core::absorb("a title page that cannot be detected counts as none", [&] {
          if (s_.detect_title_page) probe = s_.detect_title_page(doc_);
        })) {
      probe.reset();
    }
    title_page_ = probe;
    if (probe) {
      skip_.insert(static_cast<std::size_t>(probe->title));
      for (int a : probe->authors) skip_.insert(static_cast<std::size_t>(a));
      // The fix keeps every line of the title block and the cover out of its headings, so that a line it
      // sets bold there (a second title line, a school's name) heads nothing when the copy is checked.
      core::absorb("cover lines that cannot be read are left to the heading maps", [&] {
        for (int i : title_page_lines(styles_, *probe, paras_))
          if (i >= 0 && static_cast<std::size_t>(i) < paras_.size()) title_block_.insert(paras_[i].element());
      });
    }

    ParagraphSet excl = title_block_;
    for (std::size_t i : skip_)
      if (i < paras_.size()) excl.insert(paras_[i].element());
    std::vector<Paragraph> cand;
    LevelMap styled;
    for (std::size_t i = 0; i < paras_.size(); ++i)
      if (!levels_[i])
        cand.push_back(paras_[i]);
      else
        styled.set(paras_[i].element(), *levels_[i]);
    LevelMap structural = structural_heading_map(cand, std::nullopt, &excl, &styled);

    // A designed cover or form is printed as it stands: the fix sets no body text there.
    const std::set<std::size_t>& designed = designed_front();
    std::vector<Paragraph> core_sel;
    const Opening opening = front_matter_end();
    std::size_t before_opening = 0;
    for (std::size_t i = 0; i < paras_.size(); ++i) {
      const Paragraph& p = paras_[i];
      if (!loose_body(i, p) || designed.count(i)) continue;
      if (is_front_style(p)) continue;
      if (is_section_heading_line(p)) continue;
      if (structural.contains(p.element())) continue;
      if (is_standalone_heading_shape(p)) continue;
      core_sel.push_back(p);
      if (i < opening.index) ++before_opening;
    }
    // Covers, forms, declarations and task books before the abstract or the first chapter are no body
    // text; they speak only when nothing follows them.
    const std::size_t after_opening = core_sel.size() - before_opening;
    if (after_opening > 0 && (opening.by_abstract || after_opening > before_opening))
      core_sel.erase(core_sel.begin(), core_sel.begin() + static_cast<std::ptrdiff_t>(before_opening));
    if (!core_sel.empty()) {
      body_paras_ = std::move(core_sel);
      return;
    }
    for (std::size_t i = 0; i < paras_.size(); ++i)
      if (loose_body(i, paras_[i]) && !designed.count(i)) body_paras_.push_back(paras_[i]);
  }

  // --- first-paragraph title and document title
  void titles() {
    std::optional<std::size_t> title_idx;
    for (std::size_t i = 0; i < paras_.size(); ++i) {
      if (skip_.count(i) || blank(paras_[i].text())) continue;
      if (own_centered(paras_[i])) {
        title_idx = i;
        break;
      }
    }
    if (title_idx) {
      const Paragraph& tp = paras_[*title_idx];
      prof_.title_text = stripped(tp);
      prof_.title_alignment = "center";
      prof_.title_bold = any_run_flag(tp, "w:b");
      prof_.title_italic = any_run_flag(tp, "w:i");
      prof_.title_underline = any_run_single_underline(tp);
      int cnt = 0;
      for (std::size_t j = 0; j < *title_idx; ++j) {
        const Paragraph& pp = paras_[j];
        if (skip_.count(j) || blank(pp.text()) || is_heading(styles_, pp)) continue;
        auto al = pf_alignment(styles_, pp, doc_pf_);
        std::optional<std::string> aln = al ? alignment_key(al) : std::optional<std::string>("left");
        if (aln == std::optional<std::string>("left")) ++cnt;
      }
      prof_.first_page_left_lines = cnt;
    }

    // A heuristic that trips on one document must not make the whole document unreadable.
    guarded("a title-page heuristic that trips on one document must not make it unreadable",
            s_.sample_title_page, prof_.title_page);

    std::optional<int> dti;
    if (!core::absorb("a document title that cannot be found counts as none", [&] {
          if (s_.doc_title_index) dti = s_.doc_title_index(doc_);
        })) {
      dti.reset();
    }
    if (dti) {
      prof_.doc_title_index = dti;
      prof_.doc_title_size_pt = title_size_of(styles_, paras_.at(static_cast<std::size_t>(*dti)));
      return;
    }
    std::optional<TitlePageStructure> tp;
    if (!core::absorb("a title page that cannot be detected counts as none", [&] {
          if (s_.detect_title_page) tp = s_.detect_title_page(doc_);
        })) {
      tp.reset();
    }
    if (!tp) return;
    const Paragraph& tp0 = paras_.at(static_cast<std::size_t>(tp->title));
    std::optional<ooxml::Alignment> al = tp0.properties().alignment();
    if (!al) al = pf_alignment(styles_, tp0, ParagraphProperties{});
    std::optional<Style> st = doc_.paragraph_style(tp0);
    std::optional<std::string> raw_name = st ? st->name() : std::nullopt;
    std::string nm = norm_name(raw_name);
    bool title_like = alignment_key(al) == std::optional<std::string>("center") ||
                      nm.find("paper title") != std::string::npos || nm == "papertitle" || nm == "title" ||
                      is_doc_title_style_name(raw_name);
    if (!title_like) return;
    if (std::optional<double> sz = title_size_of(styles_, tp0)) prof_.doc_title_size_pt = sz;
  }

  // --- block-quote candidates
  void block_quotes() {
    std::unordered_map<const xmlNode*, int> body_idx;
    for (std::size_t i = 0; i < paras_.size(); ++i) body_idx[paras_[i].element()] = static_cast<int>(i);
    for (const Paragraph& p : body_paras_) {
      std::string text = p.text();
      const int words = word_count(text);
      if (words < 50) continue;
      BlockQuoteCandidate c;
      auto it = body_idx.find(p.element());
      if (it != body_idx.end()) c.idx = it->second;
      c.words = words;
      c.left_indent_in = inch(pf_length(styles_, p, doc_pf_, PfAttr::LeftIndent));
      c.has_quote = is_quoted_paragraph(text);
      if (c.has_quote && c.left_indent_in.value_or(0.0) > 0.0) quoted_blocks_.insert(p.element());
      prof_.block_quote_candidates.push_back(c);
    }
  }

  // A list item, a picture, a display equation, a caption or a block quote: its indent places it, and the
  // fix's first-line indent leaves it, so it does not speak for the body's indent.
  // The lines of code listings, read once.
  const std::unordered_set<const xmlNode*>& code() const {
    if (!code_) code_ = code_lines(looks_, paras_);
    return *code_;
  }

  bool placed_by_own_indent(const Paragraph& p, double body_left) const {
    return core::absorb_or("a paragraph whose kind cannot be read counts as body text", false, [&]() -> bool {
      if (ooxml::is_numbered(p, styles_) || ooxml::is_drawing_only(p) || ooxml::is_display_equation(p))
        return true;
      if (s_.is_caption_paragraph && s_.is_caption_paragraph(styles_, p)) return true;
      std::optional<Style> st = paragraph_style_of(styles_, p);
      if (st && lowered_style_name(styles_, *st).find("quote") != std::string::npos) return true;
      // A long quotation set in from the margin is a block quote, whatever its style.
      if (quoted_blocks_.contains(p.element())) return true;
      // Indented blocks, hanging indents and code are placed by their own indents, as a fix leaves them.
      return is_indented_block(looks_, p, body_left) || looks_.hanging(p) || code().contains(p.element());
    });
  }

  std::optional<DesignedFrontTables> designed_tables() const {
    if (!s_.designed_front_tables) return std::nullopt;
    DesignedFrontTables designed;
    if (!core::absorb("designed pages that cannot be read hold no tables",
                      [&] { designed = s_.designed_front_tables(doc_, title_page_); }))
      return std::nullopt;
    return designed;
  }

  // The tables of a designed cover or form keep their spacing in a fix, so the check passes them by.
  void mark_designed_tables(TableGapResult& g) const {
    if (g.samples.empty()) return;
    const std::optional<DesignedFrontTables> designed = designed_tables();
    if (!designed) return;
    for (std::size_t k = 0; k < g.samples.size() && k < g.tables.size(); ++k) {
      g.samples[k].designed_page = designed->kept.contains(g.tables[k]);
      g.samples[k].title_cover = designed->title_cover.contains(g.tables[k]);
    }
  }

  // And their rules: a fix leaves a designed cover's or form's tables as they are drawn.
  void mark_designed_table_lines(std::vector<TableLineState>& states) const {
    if (states.empty()) return;
    const std::optional<DesignedFrontTables> designed = designed_tables();
    if (!designed) return;
    std::vector<ooxml::Table> tables;
    if (!core::absorb("tables that cannot be listed stay unmarked", [&] { tables = doc_.tables(); })) return;
    for (TableLineState& s : states) {
      if (s.index < 1 || static_cast<std::size_t>(s.index) > tables.size()) continue;
      const xmlNode* el = tables[static_cast<std::size_t>(s.index) - 1].element();
      s.designed_page = designed->kept.contains(el);
      s.title_cover = designed->title_cover.contains(el);
    }
  }

  // --- body layout modes
  void layout_modes() {
    std::unordered_set<const xmlNode*> adjacent;
    if (!core::absorb("table gaps that cannot be read count as none", [&] {
          if (s_.table_gap_samples) {
            TableGapResult g = s_.table_gap_samples(doc_);
            mark_designed_tables(g);
            prof_.table_gap_samples = std::move(g.samples);
            adjacent = std::move(g.adjacent);
            gap_sides_ = std::move(g.sides);
          }
        })) {
      prof_.table_gap_samples = {};
      adjacent = {};
      gap_sides_ = {};
    }
    Counter<std::string> align_c;
    Counter<double> indent_c, run_on_indent_c, after_c, before_c;
    std::vector<std::pair<double, double>> all, plain;
    // Read over every paragraph, as the fix does: a short sample can hold more block than body.
    const double body_left = common_left_indent_in(looks_, paras_, &code());
    const double text_width = first_text_width_pt(doc_);
    for (const Paragraph& p : body_paras_) {
      auto al_raw = pf_alignment(styles_, p, doc_pf_);
      std::optional<std::string> al = al_raw ? alignment_key(al_raw) : std::optional<std::string>("left");
      if (al) align_c.add(*al);
      if (!ref_section_lines_.contains(p.element()) && !placed_by_own_indent(p, body_left)) {
        // A typed tab or spaces at the start indent the first line as a first-line indent would.
        const double indent = seen_first_line_indent_in(styles_, p, doc_pf_);
        indent_c.add(indent);
        if (!fits_on_one_line(styles_, p, text_width)) run_on_indent_c.add(indent);
      }
      auto pair = spacing_pair_of_para(styles_, p);
      all.push_back(pair);
      if (!adjacent.count(p.element())) plain.push_back(pair);
    }
    for (const auto& [sb, sa] : plain.empty() ? all : plain) {
      after_c.add(sa);
      before_c.add(sb);
    }
    if (auto v = align_c.most_common()) prof_.body_alignment = v;
    // Lines that fit on one (titles, captions, the items of a survey or an appendix) show little of how the
    // text is indented: they speak for the body's indent only when no body paragraph runs on to a second
    // line.
    if (auto v = (run_on_indent_c.empty() ? indent_c : run_on_indent_c).most_common())
      prof_.first_line_indent_in = v;
    if (auto v = after_c.most_common()) prof_.space_after_pt = v;
    if (auto v = before_c.most_common()) prof_.space_before_pt = v;
  }

  // --- body font, size and line spacing
  void sample_paragraph(const Paragraph& p, bool pair_by_family, bool into_body) {
    std::optional<Style> st;
    bool style_read = false;
    for (const Run& r : p.runs()) {
      // Counted by characters: a code listing set one token per run must not outvote the prose around it.
      const std::string run_text = r.text();
      if (blank(run_text)) continue;
      if (!style_read) {
        st = paragraph_style_of(styles_, p);
        style_read = true;
      }
      // East Asian text shows in the eastAsia slot's face, whatever the Latin slots name.
      const bool east_asian_text = into_body && has_east_asian(run_text);
      LatinFonts::RunFonts faces = latin_fonts_.fonts_of_run(r, st, east_asian_text);
      std::optional<std::string> font = std::move(faces.latin);
      if (!font || font->empty()) font = doc_default_font_;
      // An unreadable size value fails the read like any other unreadable run; only turning a size that
      // was read into points may fall back.
      std::optional<ooxml::Length> own = r.properties().size();
      if (!own && st) own = st->run_properties().size();
      std::optional<double> size;
      if (own) {
        if (!core::absorb("a size that cannot be turned into points counts as unset",
                          [&] { size = round1(own->pt()); })) {
          size.reset();
        }
      }
      double sz = size ? *size : doc_default_size_.value_or(10.0);
      bool named = font && !font->empty();
      const int chars = static_cast<int>(core::cp_len(run_text));
      if (named) (into_body ? font_counter_ : table_font_counter_).add(*font, chars);
      if (east_asian_text && faces.east_asia && !faces.east_asia->empty())
        east_asian_font_counter_.add(*faces.east_asia, chars);
      if (into_body) {
        size_counter_.add(sz, chars);
        if (!is_symbol_font(named ? std::optional<std::string_view>(*font) : std::nullopt))
          plain_size_counter_.add(sz, chars);
      } else {
        table_size_counter_.add(sz, chars);
      }
      if (pair_by_family && named) {
        auto* c = family_size_counter_.get(*font);
        if (!c) {
          family_size_counter_.set(*font, Counter<double>{});
          c = family_size_counter_.get(*font);
        }
        c->add(sz, chars);
      }
    }
  }

  void body_collection() {
    for (std::size_t i = 0; i < paras_.size(); ++i) {
      const Paragraph& p = paras_[i];
      const std::optional<int>& lvl = levels_[i];
      if (!lvl || blank(p.text())) continue;
      std::optional<Style> st = paragraph_style_of(styles_, p);
      if (st)
        heading_styles_.push_back(st->name().value_or(""));
      else
        heading_styles_.push_back("level" + std::to_string(*lvl));
      heading_levels_.insert(*lvl);
    }
    // A paragraph set in a fixed or minimum line height has no multiple; when most of the body is set that
    // way, the few other paragraphs do not speak for it and the spacing stays unread.
    std::size_t heights = 0;
    for (const Paragraph& p : body_paras_) {
      if (has_height_line_rule(styles_, p)) {
        ++heights;
      } else if (!code().contains(p.element())) {
        // A code listing keeps its own spacing: its many short lines do not speak for the body's.
        if (auto sp = line_spacing_of_para(styles_, p)) spacing_samples_.push_back(*sp);
      }
      sample_paragraph(p, true, true);
    }
    if (heights * 2 > body_paras_.size()) spacing_samples_.clear();
  }

  void table_text() {
    int count = 0;
    Counter<double> sb, sa;
    std::vector<Paragraph> cells;
    if (s_.iter_table_paragraphs) cells = s_.iter_table_paragraphs(doc_);
    for (const Paragraph& p : cells) {
      if (blank(p.text())) continue;
      ++count;
      sample_paragraph(p, false, false);
      auto [b, a] = spacing_pair_of_para(styles_, p);
      sb.add(b);
      sa.add(a);
    }
    prof_.table_paragraph_count = count;
    if (auto v = sb.most_common()) prof_.table_space_before_pt = v;
    if (auto v = sa.most_common()) prof_.table_space_after_pt = v;
  }

  void body_results() {
    if (auto v = east_asian_font_counter_.most_common()) prof_.east_asian_font_family = v;
    const Counter<std::string>& pool = font_counter_.empty() ? table_font_counter_ : font_counter_;
    if (!pool.empty()) {
      Counter<std::string> plain_fonts;
      for (const auto& [name, n] : pool.items())
        if (!is_symbol_font(name)) plain_fonts.add_with_count(name, n);
      prof_.font_family = plain_fonts.empty() ? pool.most_common() : plain_fonts.most_common();
    }
    if (!family_size_counter_.empty()) {
      prof_.font_size_by_family.clear();
      for (const auto& [name, c] : family_size_counter_)
        if (!c.empty() && !is_symbol_font(name)) prof_.font_size_by_family.set(name, *c.most_common());
    }
    const Counter<double>& size_pool = !plain_size_counter_.empty() ? plain_size_counter_
                                       : !size_counter_.empty()     ? size_counter_
                                                                    : table_size_counter_;
    if (auto v = size_pool.most_common()) prof_.font_size_pt = v;
    if (!spacing_samples_.empty()) {
      Counter<double> c;
      for (double v : spacing_samples_) c.add(core::round_half_even(v, 2));
      prof_.line_spacing = c.most_common();
    }
  }

  // --- the nine guarded samplers
  // Runs one sampler into its record; a failure leaves the record at its defaults. True when it ran through.
  template <class Record>
  bool guarded(std::string_view what, const Sampler<Record>& step, Record& into) {
    Record found{};
    const bool ok = core::absorb(what, [&] {
      if (step) found = step(doc_);
    });
    into = ok ? std::move(found) : Record{};
    return ok;
  }
  template <class Record>
  bool guarded(const Sampler<Record>& step, Record& into) {
    return guarded("a sampler that trips on one document leaves its record at its defaults", step, into);
  }

  void guarded_samplers() {
    DocumentProfile& p = prof_;
    if (guarded(s_.sample_table_lines, p.table_line_states)) mark_designed_table_lines(p.table_line_states);
    guarded(s_.sample_equations, p.equation_samples);
    guarded(s_.sample_byline, p.byline);
    guarded(s_.sample_template_boilerplate, p.boilerplate_hits);
    guarded(s_.sample_text_style_notes, p.text_style);
    // Of the caption positions, only the two reference-order verdicts are kept.
    p.ieee_caption_position.clear();
    if (guarded(s_.sample_ieee_extras, p.ieee)) p.ieee_caption_position = reference_order_verdicts(p.ieee);
    guarded(s_.sample_mla_apa_extras, p.mla_apa);
    guarded(s_.sample_mla_title, p.mla_title);
    guarded(s_.sample_caption_typography, p.caption_typography);
  }

  // --- heading formats per level
  // The first heading of each level speaks for it; a side of its spacing that a table's gap holds is taken
  // from the next heading of the level whose side is free, or left unset when there is none.
  // A level's own heading style ("heading 2") speaks for it: a template sets its front and back-matter
  // titles in styles of their own at the same outline level. Other headings speak when the style has none.
  std::vector<Paragraph> own_style_first(int lvl, const std::vector<Paragraph>& list) const {
    const std::string own = "heading " + std::to_string(lvl);
    std::vector<Paragraph> styled, others;
    for (const Paragraph& p : list) {
      const bool is_own = core::absorb_or("a style that cannot be read is no level style", false, [&] {
        std::optional<Style> st = paragraph_style_of(styles_, p);
        return st && lowered_style_name(styles_, *st) == own;
      });
      (is_own ? styled : others).push_back(p);
    }
    if (styled.empty()) return list;
    return styled;
  }

  // The abstract and keyword labels are formatted by their own steps: they speak for their level only when
  // it has no other heading.
  static std::vector<Paragraph> without_abstract_labels(const std::vector<Paragraph>& list) {
    std::vector<Paragraph> out;
    for (const Paragraph& p : list) {
      const std::string text = p.text();
      if (!may_be_matter_title(text) || !is_abstract_matter_title(norm_matter_title(text))) out.push_back(p);
    }
    if (out.empty()) return list;
    return out;
  }

  void sample_levels(const std::map<int, std::vector<Paragraph>>& by_level_all,
                     std::optional<std::string_view> font,
                     const std::unordered_map<const xmlNode*, std::uint64_t>& standalone_below = {}) {
    for (const auto& [lvl, all] : by_level_all) {
      const std::vector<Paragraph> list = without_abstract_labels(own_style_first(lvl, all));
      HeadingFormatSample sample = sample_heading_format(styles_, list.front(), doc_pf_, font, &latin_fonts_);
      if (auto it = standalone_below.find(list.front().element()); it != standalone_below.end())
        sample.standalone_below = it->second;
      // The lines of a heading typed over two lines face each other with no space: that is no spacing of
      // the heading's, which stands outside them.
      auto held_before = [&](const Paragraph& p) {
        return gap_sides_.before.contains(p.element()) || set_tight_above(p.element());
      };
      auto held_after = [&](const Paragraph& p) {
        return gap_sides_.after.contains(p.element()) || set_tight_below(p.element());
      };
      auto free_side = [&](const auto& held) -> const Paragraph* {
        for (const Paragraph& p : list)
          if (!held(p)) return &p;
        return nullptr;
      };
      std::pair<bool, bool> at_tables{false, false};
      if (held_before(list.front())) {
        const Paragraph* other = free_side(held_before);
        sample.space_before_pt =
            other ? sample_heading_format(styles_, *other, doc_pf_, font).space_before_pt : std::nullopt;
        at_tables.first = other == nullptr && gap_sides_.before.contains(list.front().element());
      }
      if (held_after(list.front())) {
        const Paragraph* other = free_side(held_after);
        sample.space_after_pt =
            other ? sample_heading_format(styles_, *other, doc_pf_, font).space_after_pt : std::nullopt;
        at_tables.second = other == nullptr && gap_sides_.after.contains(list.front().element());
      }
      if (at_tables.first || at_tables.second) prof_.heading_spacing_at_tables.emplace(lvl, at_tables);
      if (std::all_of(all.begin(), all.end(),
                      [&](const Paragraph& p) { return para_prints_at_page_top(p, &styles_); }))
        prof_.heading_levels_on_new_pages.insert(lvl);
      prof_.heading_formats.emplace(lvl, std::move(sample));
    }
  }

  // The contents heading and the captions, read once.
  const HeadingLookalikes& lookalikes() const {
    if (!lookalikes_) {
      lookalikes_.emplace();
      core::absorb("look-alikes that cannot be found count as none", [&] {
        if (s_.heading_lookalikes) *lookalikes_ = s_.heading_lookalikes(doc_);
      });
    }
    return *lookalikes_;
  }

  // A cover, a declaration or a form before the front matter is printed as it stands: the fix gives its
  // headings no heading look, so they are no sample of their level. Read once, with the title page the body
  // selection found.
  const std::set<std::size_t>& designed_front() const {
    if (!designed_) designed_ = read_designed_front(lookalikes());
    return *designed_;
  }
  std::set<std::size_t> read_designed_front(const HeadingLookalikes& lookalikes) const {
    std::set<std::size_t> out;
    core::absorb("a front that cannot be read sets no page apart", [&] {
      std::optional<std::size_t> abstract;
      if (s_.find_abstract_section) {
        const AbstractSection loc = s_.find_abstract_section(styles_, paras_);
        if (loc.head && *loc.head >= 0) abstract = static_cast<std::size_t>(*loc.head);
      }
      std::optional<std::size_t> contents;
      for (std::size_t i = 0; i < paras_.size(); ++i)
        if (paras_[i].element() == lookalikes.contents_heading) contents = i;
      std::set<std::size_t> title_page;
      if (title_page_) {
        title_page.insert(static_cast<std::size_t>(title_page_->title));
        for (int a : title_page_->authors) title_page.insert(static_cast<std::size_t>(a));
      }
      out = designed_front_pages(doc_, paras_, front_matter_start(paras_, abstract, contents), title_page)
                .paras;
    });
    return out;
  }

  // The sub-headings whose typed number says another level than the outline level that alone makes them
  // headings: the fix reads them at their number's level and keeps their look, so they are no sample of a
  // level (the fix sets none of them in a level's look). Their outline level still counts as the paper
  // gives it.
  std::unordered_map<const xmlNode*, int> relevelled_by_number() const {
    std::vector<LevelledLine> lines;
    bool any_movable = false;
    core::absorb("lines that cannot be read move no heading", [&] {
      for (std::size_t i = 0; i < paras_.size(); ++i) {
        const Paragraph& p = paras_[i];
        if (skip_.count(i) || title_block_.contains(p.element())) continue;
        const std::optional<int>& lvl = levels_[i];
        // A line that no level makes a heading may only head the numbered lines after it.
        if (!lvl) {
          lines.push_back({p, std::nullopt, false, false});
          continue;
        }
        const std::string text = p.text();
        if (blank(text) || ooxml::holds_picture(p)) continue;
        const bool named = level_from_style_name(styles_, p).has_value();
        const bool movable = !named && !(s_.is_caption_paragraph && s_.is_caption_paragraph(styles_, p)) &&
                             is_standalone_heading_shape(p) && !is_contents_line(text) &&
                             !looks_like_equation(text);
        any_movable = any_movable || movable;
        lines.push_back({p, lvl, named, movable});
      }
    });
    if (!any_movable) return {};
    return levels_by_typed_numbers(lines);
  }

  void heading_formats() {
    std::vector<std::string> names;
    for (const std::string& n : heading_styles_)
      if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    prof_.heading_styles = std::move(names);
    prof_.heading_levels_used = heading_levels_.empty() ? 0 : *heading_levels_.rbegin();

    const HeadingLookalikes& lookalikes = this->lookalikes();
    const std::optional<std::string_view> font =
        doc_default_font_ ? std::optional<std::string_view>(*doc_default_font_) : std::nullopt;
    std::map<int, std::vector<Paragraph>> by_level;
    const std::set<std::size_t>& designed = designed_front();
    const std::unordered_map<const xmlNode*, int> relevelled = relevelled_by_number();
    for (std::size_t i = 0; i < paras_.size(); ++i) {
      const Paragraph& p = paras_[i];
      if (skip_.count(i) || designed.count(i) || relevelled.contains(p.element())) continue;
      if (prof_.doc_title_index && static_cast<std::size_t>(*prof_.doc_title_index) == i) continue;
      if (is_front_style(p) || p.element() == lookalikes.contents_heading) continue;
      const std::optional<int>& lvl = levels_[i];
      if (!lvl || blank(p.text())) continue;
      // Body text or a reference entry in a heading style is no sample of its level: the fix leaves it.
      if (heading_reach(p) == std::optional<std::int64_t>(0)) continue;
      // Nor is a caption given an outline level (a navigation-pane entry for a table) or a heading that
      // holds a picture (a rule drawn beside it): the fix keeps their look.
      if (core::absorb_or("a line whose kind cannot be read is no heading of its level", false, [&] {
            return ooxml::holds_picture(p) ||
                   (s_.is_caption_paragraph && s_.is_caption_paragraph(styles_, p));
          }))
        continue;
      by_level[*lvl].push_back(p);
    }
    if (!by_level.empty()) {
      // A run-in rule would set a stand-alone heading over stand-alone sections below them.
      sample_levels(by_level, font, standalone_levels_under(paras_, [&](std::size_t i, const Paragraph&) {
                      return levels_[i];
                    }));
      return;
    }

    // No usable styled heading: measure the hand-made ones instead.
    ParagraphSet skip_ps = title_block_;
    for (std::size_t i : skip_)
      if (i < paras_.size()) skip_ps.insert(paras_[i].element());
    for (std::size_t i : designed)
      if (i < paras_.size()) skip_ps.insert(paras_[i].element());
    if (lookalikes.contents_heading != nullptr) skip_ps.insert(lookalikes.contents_heading);
    skip_ps.insert(lookalikes.captions.begin(), lookalikes.captions.end());
    skip_ps.insert(lookalikes.list_items.begin(), lookalikes.list_items.end());
    std::optional<int> dt;
    if (!core::absorb("a document title that cannot be found counts as none", [&] {
          if (s_.doc_title_index) dt = s_.doc_title_index(doc_);
        })) {
      dt.reset();
    }
    if (dt) skip_ps.insert(paras_.at(static_cast<std::size_t>(*dt)).element());
    std::vector<Paragraph> cand;
    LevelMap styled;
    for (std::size_t i = 0; i < paras_.size(); ++i)
      if (!levels_[i])
        cand.push_back(paras_[i]);
      else
        styled.set(paras_[i].element(), *levels_[i]);
    LevelMap pseudo = structural_heading_map(cand, std::nullopt, &skip_ps, &styled);
    for (const Paragraph& p : paras_) {
      const int* lvl = pseudo.get(p.element());
      if (!lvl || blank(p.text())) continue;
      by_level[*lvl].push_back(p);
    }
    if (by_level.empty()) return;
    sample_levels(by_level, font);
    prof_.heading_formats_are_pseudo = true;
  }

  // Whether the paragraphs before the reference heading cite its entries by number: a bracketed number, list
  // or range ("[2]", "[2][6]", "[3, 4]", "[5-7]") whose numbers all lie within the list ("[0, 1]" is none).
  bool cites_by_number(std::size_t heading) const {
    static const core::Regex cite(R"(\[\s*\d{1,4}(?:\s*[,\-\x{2013}\x{2014}]\s*\d{1,4})*\s*\])");
    static const core::Regex number(R"(\d+)");
    const auto count = static_cast<std::int64_t>(prof_.reference_entries.size());
    for (std::size_t i = 0; i < heading && i < paras_.size(); ++i) {
      const std::string text = paras_[i].text();
      if (text.find('[') == std::string::npos) continue;
      for (const core::Match& m : cite.finditer(text)) {
        bool within = true;
        for (const core::Match& d : number.finditer(*m.group())) {
          const std::optional<std::int64_t> n = core::py_parse_int(std::string(*d.group()));
          within = within && n && *n >= 1 && *n <= count;
        }
        if (within) return true;
      }
    }
    return false;
  }

  // --- reference-list typography
  void reference_typography() {
    if (ref_indices_.empty()) return;
    std::vector<double> hangs;
    for (std::size_t k = 0; k < ref_indices_.size(); ++k) {
      // An entry hangs from its first paragraph; the paragraphs that continue it start at its indent.
      if (ref_continues_[k]) continue;
      const std::size_t i = ref_indices_[k];
      // Entries of a numbered list hang by their list level where they state no indent of their own.
      auto fli = inch(pf_indent(doc_, paras_.at(i), doc_pf_, PfAttr::FirstLineIndent));
      hangs.push_back(fli && *fli < 0 ? core::round_half_even(-*fli, 3) : 0.0);
    }
    prof_.reference_hanging_indent_in = most_common(hangs);

    std::vector<std::size_t> measured;
    for (std::size_t i : ref_indices_)
      if (!s_.is_real_ref_entry || s_.is_real_ref_entry(paras_, i)) measured.push_back(i);

    // The size each entry inherits: the first style of its chain that sets one, else the document defaults.
    const std::optional<double> defaults_size = doc_default_size_pt(styles_);
    std::vector<double> style_sizes;
    for (std::size_t i : measured) {
      std::optional<Style> st = doc_.paragraph_style(paras_.at(i));
      std::optional<double> found;
      if (st)
        styles_.walk_chain(*st, [&](const Style& x) {
          if (auto sz = x.run_properties().size()) found = round1(sz->pt());
          return !found;
        });
      if (!found) found = defaults_size;
      if (found) style_sizes.push_back(*found);
    }

    Counter<std::string> fonts;
    Counter<double> sizes;
    std::vector<double> spacings, sb, sa;
    for (std::size_t i : measured) {
      const Paragraph& p = paras_.at(i);
      for (const Run& r : p.runs()) {
        std::string text = r.text();
        std::string_view t = core::py_strip(text);
        if (t.empty() || style_hint_re().match(t)) continue;
        auto name = ref_entry_font_name(r);
        if (name && !name->empty()) fonts.add(*name);
        std::optional<double> size = pt(r.properties().size());
        if (size && *size != 0.0) sizes.add(*size);
      }
      if (auto sp = line_spacing_of_para(styles_, p)) spacings.push_back(*sp);
      auto [b, a] = spacing_pair_of_para(styles_, p);
      sb.push_back(b);
      sa.push_back(a);
    }
    if (auto v = fonts.most_common()) prof_.reference_font_family = v;
    if (auto v = sizes.most_common())
      prof_.reference_size_pt = v;
    else if (auto w = most_common(style_sizes))
      prof_.reference_size_pt = w;
    if (!spacings.empty()) {
      Counter<double> c;
      for (double v : spacings) c.add(core::round_half_even(v, 2));
      prof_.reference_line_spacing = c.most_common();
    }
    if (auto v = most_common(sb)) prof_.reference_space_before_pt = v;
    if (auto v = most_common(sa)) prof_.reference_space_after_pt = v;
  }

  // --- running head, page number, new-page evidence, front-matter labels
  void running_head_and_page_number() {
    if (!core::absorb("a header or footer that cannot be read must not reject a readable document", [&] {
          if (s_.read_header_footer_info) {
            HeaderSummary h = s_.read_header_footer_info(doc_);
            prof_.header_text = h.running_head_text;
            prof_.header_longest = longest_running_head(doc_);
            prof_.page_number_present = h.page_number_present;
            prof_.page_number_right_aligned = h.page_number_right_aligned;
          }
          if (s_.read_page_number_info) {
            PageNumberInfo pn = s_.read_page_number_info(doc_);
            prof_.page_number_in = pn.location;
            prof_.page_number_alignment = pn.alignment;
            prof_.page_number_is_static = pn.has_static && !pn.has_field;
            prof_.page_number_static_text = pn.static_text;
          }
          if (!core::absorb("an unreadable header distance leaves it unset", [&] {
                // The section of the first body paragraph speaks, not a cover's or title page's own.
                const xmlNode* body_sect =
                    body_paras_.empty() ? nullptr : section_properties_of(body_paras_.front());
                std::optional<double> hd;
                const std::vector<ooxml::Section> sections = doc_.sections();
                for (const ooxml::Section& sec : sections)
                  if (sec.element() == body_sect) hd = inch(sec.header_distance());
                for (const ooxml::Section& sec : sections) {
                  if (hd) break;
                  hd = inch(sec.header_distance());
                }
                prof_.header_distance_in = hd;
              })) {
            prof_.header_distance_in.reset();
          }
        })) {
      prof_.header_text.clear();
      prof_.header_longest.clear();
      prof_.page_number_present = false;
      prof_.page_number_right_aligned.reset();
      prof_.page_number_in.reset();
      prof_.page_number_alignment.reset();
      prof_.page_number_is_static = false;
      prof_.page_number_static_text.clear();
    }
    if (!core::absorb("a name line that cannot be read gives no surname", [&] {
          prof_.name_line_surname = name_line_surname(first_page_block_lines(doc_, paras_, title_page_));
          // A title typed above the name block (as a fix that sets the name lines flush left leaves it):
          // the block under the title names the writer.
          if (prof_.name_line_surname.empty())
            prof_.name_line_surname = name_line_surname(
                first_page_block_lines(doc_, below_opening_title(styles_, paras_), std::nullopt));
        })) {
      prof_.name_line_surname.clear();
    }

    if (ref_start_) {
      if (!core::absorb("new-page evidence that cannot be read leaves it unknown", [&] {
            if (!s_.reference_starts_new_page) return;
            // Blank lines typed at the top of the page a break or section starts leave the heading on it.
            const int cur = static_cast<int>(*ref_start_);
            int printed = cur - 1;
            while (printed >= 0 && prints_nothing(printed)) --printed;
            prof_.reference_new_page = new_page_across_empty(printed, cur);
          })) {
        prof_.reference_new_page.reset();
      }
    } else {
      prof_.reference_new_page.reset();
    }

    if (!core::absorb("front-matter labels that cannot be read count as absent", [&] {
          if (s_.scan_front_matter) {
            FrontMatterLabels labels = s_.scan_front_matter(styles_, paras_);
            prof_.has_abstract = labels.has_abstract;
            prof_.has_author_note = labels.has_author_note;
          }
        })) {
      prof_.has_abstract = false;
      prof_.has_author_note = false;
    }
  }

  // --- abstract block, abstract heading and keywords line
  void abstract_block() {
    if (!core::absorb("the body's size, weight and alignment, once stored, stay",
                      [&] { measure_abstract(); })) {
      prof_.abstract_first_line_indent_in.reset();
      prof_.abstract_new_page.reset();
      prof_.abstract_space_before_pt.reset();
      prof_.abstract_space_after_pt.reset();
      prof_.text_break_before.reset();
      prof_.abstract_heading_alignment.reset();
      prof_.abstract_heading_bold.reset();
      prof_.abstract_heading_italic.reset();
      prof_.keywords_label_italic.reset();
      prof_.keywords_indent_in.reset();
    }
    if (!s_.find_lone_abstract_heading || !s_.find_abstract_section) return;
    if (!core::absorb("a lone abstract heading that cannot be read is not found", [&] {
          const AbstractSection loc = s_.find_abstract_section(styles_, paras_);
          if (loc.head) return;
          const std::optional<int> lone = s_.find_lone_abstract_heading(styles_, paras_);
          if (lone)
            read_heading_look(para_at(*lone), prof_.lone_abstract_heading_alignment,
                              prof_.lone_abstract_heading_bold, prof_.lone_abstract_heading_italic, true);
        })) {
      prof_.lone_abstract_heading_alignment.reset();
      prof_.lone_abstract_heading_bold.reset();
      prof_.lone_abstract_heading_italic.reset();
    }
  }

  // A heading's alignment, and its weight and slant read over its runs that print text. With
  // `unset_is_left`, a heading whose paragraph, styles and defaults set no alignment reads as left, as it
  // prints.
  void read_heading_look(const Paragraph& head, std::optional<std::string>& alignment,
                         std::optional<bool>& bold, std::optional<bool>& italic,
                         bool unset_is_left = false) const {
    const std::optional<ooxml::Alignment> set = pf_alignment(styles_, head, doc_pf_);
    alignment = set || !unset_is_left ? alignment_key(set) : std::optional<std::string>("left");
    std::vector<Run> head_runs = nonblank_runs(head);
    if (!head_runs.empty()) {
      bold = run_bool_with_style(doc_, head_runs, head, RunFlag::Bold);
      italic = run_bool_with_style(doc_, head_runs, head, RunFlag::Italic);
    }
  }

  const Paragraph& para_at(int i) const { return paras_.at(static_cast<std::size_t>(i)); }

  // A paragraph that prints nothing: no text, picture or object (bookmarks and a section's properties
  // print nothing either).
  bool prints_nothing(int i) const {
    return core::absorb_or("an unreadable paragraph prints something", false, [&] {
      const Paragraph& p = para_at(i);
      if (!core::py_strip(p.text()).empty()) return false;
      for (const char* tag : {"w:drawing", "w:pict", "w:object"})
        if (!ooxml::xml::descendants(p.element(), tag).empty()) return false;
      return true;
    });
  }

  // The paragraph at `cur` starts a page after the one at `prev`, where the paragraphs between them print
  // nothing: the break may stand in any of them (a next-page section ended by an empty paragraph, an empty
  // heading that holds only its bookmarks).
  bool new_page_across_empty(int prev, int cur) const {
    if (!s_.reference_starts_new_page) return false;
    for (int k = prev + 1; k <= cur; ++k) {
      if (s_.reference_starts_new_page(
              styles_, k > 0 ? std::optional<Paragraph>(para_at(k - 1)) : std::nullopt, para_at(k)))
        return true;
      if (k < cur && !prints_nothing(k)) return false;
    }
    return false;
  }

  // The paragraph's own alignment, else the nearest its style chain sets, else the defaults': an abstract
  // style based on another takes that one's alignment, not the body's.
  std::optional<ooxml::Alignment> abstract_alignment(const Paragraph& p) const {
    if (std::optional<ooxml::Alignment> own = p.properties().alignment()) return own;
    std::optional<ooxml::Alignment> chained;
    core::absorb("a style chain whose alignment cannot be read leaves it to the defaults", [&] {
      if (std::optional<Style> st = doc_.paragraph_style(p))
        styles_.walk_chain(*st, [&](const Style& x) {
          chained = x.paragraph_properties().alignment();
          return !chained;
        });
    });
    return chained ? chained : pf_alignment(styles_, p, doc_pf_);
  }

  void measure_abstract() {
    if (!s_.find_abstract_section) return;
    AbstractSection loc = s_.find_abstract_section(styles_, paras_);
    if (!loc.head || loc.body.empty()) return;
    std::vector<int> style_idx =
        s_.abstract_body_style_indices ? s_.abstract_body_style_indices(paras_, loc.body) : loc.body;

    Counter<double> indents, sb, sa, sizes;
    Counter<bool> bold;
    Counter<std::string> align;
    // A thesis's abstract keeps its typed weight, so its weight is not measured for the abstract format.
    const bool weight_free = is_headed_multi_paragraph_abstract(loc, style_idx);
    for (int j : style_idx) {
      auto fli = inch(pf_length(styles_, para_at(j), doc_pf_, PfAttr::FirstLineIndent));
      indents.add(fli.value_or(0.0));
    }
    prof_.abstract_first_line_indent_in = indents.most_common();
    for (int j : style_idx) {
      auto [b, a] = spacing_pair_of_para(styles_, para_at(j));
      sb.add(b);
      sa.add(a);
    }
    prof_.abstract_space_before_pt = sb.most_common();
    prof_.abstract_space_after_pt = sa.most_common();

    for (int j : style_idx) {
      const Paragraph& pj = para_at(j);
      std::optional<double> sz;
      for (const Run& r : pj.runs()) {
        if (blank(r.text())) continue;
        if (auto own = r.properties().size()) {
          sz = round1(own->pt());
          break;
        }
      }
      if (!sz) {
        // An abstract style may take its size from the style it is based on.
        if (!core::absorb("an abstract style whose size cannot be read gives no size", [&] {
              if (auto st = doc_.paragraph_style(pj))
                styles_.walk_chain(*st, [&](const Style& x) {
                  if (auto own = x.run_properties().size()) sz = round1(own->pt());
                  return !sz;
                });
            })) {
          sz.reset();
        }
      }
      if (!sz) sz = doc_default_size_.value_or(10.0);
      sizes.add(*sz);

      std::vector<Run> runs = nonblank_runs(pj);
      if (!runs.empty() && !weight_free) {
        std::optional<bool> bl = runs.front().properties().bold();
        if (!bl) {
          if (!core::absorb("a style chain whose weight cannot be read counts as not bold", [&] {
                if (auto st = doc_.paragraph_style(pj))
                  styles_.walk_chain(*st, [&](const Style& x) {
                    bl = x.run_properties().bold();
                    return !bl;
                  });
              })) {
            bl.reset();
          }
        }
        bold.add(bl == true);
      }

      if (auto al = abstract_alignment(pj)) {
        auto label = alignment_key(al);
        align.add(label ? *label : std::string(ooxml::alignment_xml(*al)));
      }
    }
    if (auto v = sizes.most_common()) prof_.abstract_font_size_pt = v;
    if (auto v = bold.most_common()) prof_.abstract_bold = v;
    if (auto v = align.most_common()) prof_.abstract_alignment = v;

    const Paragraph& head = para_at(*loc.head);
    int before_head = *loc.head - 1;
    while (before_head >= 0 && prints_nothing(before_head)) --before_head;
    prof_.abstract_new_page = new_page_across_empty(before_head, *loc.head);

    // The heading, the keywords line and the break after the block.
    read_heading_look(head, prof_.abstract_heading_alignment, prof_.abstract_heading_bold,
                      prof_.abstract_heading_italic);
    std::optional<int> kw_idx;
    if (s_.is_keywords_line) {
      std::vector<int> sorted = loc.body;
      std::sort(sorted.begin(), sorted.end());
      for (int j : sorted) {
        if (s_.is_keywords_line(para_at(j))) {
          kw_idx = j;
          break;
        }
      }
    }
    if (kw_idx) {
      const Paragraph& kwp = para_at(*kw_idx);
      std::vector<Run> kw_runs = nonblank_runs(kwp);
      if (!kw_runs.empty())
        prof_.keywords_label_italic = run_bool_with_style(doc_, kw_runs, kwp, RunFlag::Italic);
      prof_.keywords_indent_in =
          inch(pf_length(styles_, kwp, doc_pf_, PfAttr::FirstLineIndent)).value_or(0.0);
    }
    int last = *std::max_element(loc.body.begin(), loc.body.end());
    if (static_cast<std::size_t>(last) + 1 < paras_.size() && s_.reference_starts_new_page) {
      int text = last + 1;
      while (static_cast<std::size_t>(text) + 1 < paras_.size() && prints_nothing(text)) ++text;
      prof_.text_break_before = new_page_across_empty(last, text);
    }
  }

  // --- captions, contents, notes
  void captions_contents_notes() {
    guarded(s_.sample_captions, prof_.captions);
    guarded(s_.sample_toc, prof_.toc);
    guarded(s_.sample_notes, prof_.notes);
  }

  ooxml::Document& doc_;
  const BuilderSamplers& s_;
  std::optional<ooxml::ReadMemo> memo_;
  std::optional<ParagraphFacts> facts_;
  const ooxml::Styles& styles_;
  DocumentProfile prof_;

  std::optional<std::string> doc_default_font_;
  LatinFonts latin_fonts_{doc_};
  std::optional<double> doc_default_size_;
  ParagraphProperties doc_pf_;

  std::vector<Paragraph> paras_;
  std::vector<std::optional<int>> levels_;  // heading level of each of paras_
  std::optional<std::size_t> ref_start_;
  std::vector<std::size_t> ref_indices_;
  std::vector<bool> ref_continues_;  // per entry paragraph: continues the entry before it
  std::set<std::size_t> skip_;
  std::unordered_set<const xmlNode*> ref_section_lines_;
  std::unordered_set<const xmlNode*> quoted_blocks_;  // long quotations with a left indent of their own
  std::optional<TitlePageStructure> title_page_;      // as the body selection found it
  ParagraphSet title_block_;                          // its lines and the cover's, none of them a heading
  std::vector<Paragraph> body_paras_;
  mutable std::optional<HeadingLookalikes> lookalikes_;
  mutable std::optional<std::set<std::size_t>> designed_;
  mutable BlockLooks looks_{styles_};
  mutable std::optional<std::unordered_set<const xmlNode*>> code_;

  Counter<std::string> font_counter_, table_font_counter_, east_asian_font_counter_;
  Counter<double> size_counter_, plain_size_counter_, table_size_counter_;
  core::OrderedMap<std::string, Counter<double>> family_size_counter_;
  std::vector<double> spacing_samples_;
  std::vector<std::string> heading_styles_;
  std::set<int> heading_levels_;
  TableGapSides gap_sides_;  // the spacing sides that tables' gaps hold
};

}  // namespace

DocumentProfile build_document_profile(ooxml::Document& doc) {
  return build_document_profile(doc, default_builder_samplers());
}

DocumentProfile build_document_profile(ooxml::Document& doc, const BuilderSamplers& samplers) {
  return Pass(doc, samplers).run();
}

}  // namespace tess::engine::reader
