// Conventions of MLA and APA papers that are reported, almost all as advice: the MLA paper title, a title
// repeated in the body, numbered section headings, the Author Note, the MLA title format and heading block.
// Nothing here rewrites content; only a certainly identified bold or italic MLA title carries a fix.
#include <algorithm>

#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/checker/phases.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;

namespace {

// Keeps the three states of a measured flag apart, in Python's spelling: an unset flag prints
// "None", so it is not mistaken for a measured "False".
std::string flag_text(std::optional<bool> v) {
  return v ? (*v ? "True" : "False") : "None";
}

// Gate for the title format and first-page heading checks. It needs the reference style key to be
// exactly "MLA", whereas check_mla_title tests the prefix of the spec key.
bool mla_gate(const CheckContext& ctx) {
  return ctx.spec.reference.style_key == "MLA";
}

}  // namespace

// How sure the profile is of the title decides everything here. A certain title gives warnings
// that carry a fix; an uncertain one gives Info findings without a fix, plus a note that asks the
// user to look. With no title index nothing is reported.
void check_mla_title(CheckContext& ctx) {
  if (!core::py_upper(ctx.spec_key).starts_with("MLA")) return;
  const DocumentProfile& p = ctx.prof;
  if (!p.mla_title.index) return;
  const bool certain = p.mla_title.certain;
  const Severity sev = certain ? Severity::Warn : Severity::Info;
  if (p.mla_title.bold == true) {
    // Stays unset for an uncertain title, so the formatting of a paragraph that may not be the
    // title is not changed.
    std::optional<FixAction> fix;
    if (certain) fix = FixAction{.dimension = "mla_title_bold", .value = core::Value(false)};
    ctx.add("mla_title_bold", sev, "MLA paper title: bold", "The MLA title is not bold",
            "The title paragraph is bold", "spec", fix);
  }
  if (p.mla_title.italic == true) {
    std::optional<FixAction> fix;
    // Bold and italic are separate findings with separate fixes, so a title with both gets two and
    // each can be handled alone.
    if (certain) fix = FixAction{.dimension = "mla_title_italic", .value = core::Value(false)};
    ctx.add("mla_title_italic", sev, "MLA paper title: italic", "The MLA title is not italic",
            "The title paragraph is italic", "spec", fix);
  }
  // Prints the raw measurements so the user can judge the guess. A title that measured bold, with
  // italic and alignment unset, reads "alignment: None, bold: True, italic: None".
  if (!certain)
    ctx.add("mla_title_alignment", Severity::Info, "MLA paper title: placement and alignment",
            "The title is centred and is neither bold nor italic; it sits after the upper-left "
            "name/instructor/course/date block",
            "Paragraph " + std::to_string(*p.mla_title.index) + " looks like the title (alignment: " +
                p.mla_title.alignment.value_or("None") + ", bold: " + flag_text(p.mla_title.bold) +
                ", italic: " + flag_text(p.mla_title.italic) + ") - centre it yourself if that is the title",
            "doc");
}

// Three independent groups of notes, all Info and without a fix, because acting on them would
// change the author's text or its order.
void check_mla_apa_observations(CheckContext& ctx) {
  const DocumentProfile& p = ctx.prof;
  if (p.mla_apa.body_title_repeat)
    ctx.add("body_title_repeat", Severity::Info, "Paper title repeated on the first page of the text",
            "Many styles repeat the title at the top of the first text page",
            "The paper title also appears in the body - keep it only if your style asks for it", "doc");
  if (!p.mla_apa.numbered_body_heads.empty()) {
    std::vector<std::string> quoted;
    // Quotes at most four headings, while the finding's count covers all of them: seven numbered
    // headings give "7 numbered heading(s)" and four texts.
    for (std::size_t i = 0; i < std::min<std::size_t>(4, p.mla_apa.numbered_body_heads.size()); ++i)
      quoted.push_back(core::py_repr_str(p.mla_apa.numbered_body_heads[i].text));
    ctx.add("numbered_body_heads", Severity::Info, "Numbered section headings",
            "APA and MLA do not number section headings (only IEEE does)",
            std::to_string(p.mla_apa.numbered_body_heads.size()) +
                " numbered heading(s): " + core::join(quoted, ", "),
            "spec");
  }
  if (p.mla_apa.author_note_index) {
    ctx.add("author_note_position", Severity::Info, "Author Note placement",
            "The Author Note sits on the title page (APA professional papers)",
            "An Author Note was found at paragraph " + std::to_string(*p.mla_apa.author_note_index), "spec");
    // Nested because the marker question only makes sense once a note was found; an explicit false
    // is needed to report it.
    if (p.mla_apa.author_note_has_superscript == false)
      ctx.add("author_note_superscript", Severity::Info, "Author Note numbering",
              "Author Note entries are marked with superscript numbers",
              "No superscript marker was found in the Author Note", "spec");
  }
}

// Covers absence, while check_mla_apa_observations comments on a note that was found. Silent
// unless the built-in style expects one.
void check_author_note(CheckContext& ctx) {
  if (ctx.spec.expect_author_note && !ctx.prof.has_author_note)
    ctx.add("author_note", Severity::Info, "Author Note", "An Author Note is expected (APA Professional)",
            "No Author Note section detected", "spec");
}

// Gathers every departure into one Info finding, or adds a Pass when there is none. Without a
// title text there is nothing to judge and no finding at all.
void check_mla_title_format(CheckContext& ctx) {
  const DocumentProfile& p = ctx.prof;
  if (!mla_gate(ctx) || p.title_text.empty()) return;
  std::vector<std::string> problems;
  // Any value other than "center", an empty or unset one included, counts as not centered. A
  // left-aligned bold title reads "The title is not centered and bolded".
  if (p.title_alignment != "center") problems.emplace_back("not centered");
  if (p.title_bold) problems.emplace_back("bolded");
  if (p.title_italic) problems.emplace_back("italicized");
  if (p.title_underline) problems.emplace_back("underlined");
  if (!problems.empty())
    ctx.add("title_format", Severity::Info, "Title format", "Centered, not bold / italic / underlined (MLA)",
            "The title is " + core::join(problems, " and "), "spec");
  else
    ctx.add("title_format", Severity::Pass, "Title format", "Centered, not bold/italic/underlined",
            "Centered, unformatted", "spec");
}

// Three left-aligned lines are enough to accept the block, although the full block has four, and
// acceptance adds no Pass finding. The check also needs a title text, since the block is looked
// for before the title.
void check_mla_first_page_heading(CheckContext& ctx) {
  const DocumentProfile& p = ctx.prof;
  if (!mla_gate(ctx) || p.title_text.empty() || p.first_page_left_lines >= 3) return;
  std::string actual = "Could not clearly detect the 4-line MLA heading block before the title";
  const auto& texts = p.mla_apa.first_page_left_texts;
  // Shows what was found so the user can see which lines are lacking. With no texts the sentence
  // stands alone, without empty brackets; with two it ends in "(2 left-aligned line(s) detected:
  // …)".
  if (!texts.empty()) {
    std::vector<std::string> quoted;
    for (std::size_t i = 0; i < std::min<std::size_t>(4, texts.size()); ++i)
      quoted.push_back(core::py_repr_str(texts[i]));
    actual += " (" + std::to_string(texts.size()) +
              " left-aligned line(s) detected: " + core::join(quoted, "; ") + ")";
  }
  ctx.add("first_page_heading", Severity::Info, "First-page heading block",
          "Upper left: your name, instructor, course, date (double-spaced)", actual, "spec");
}

}  // namespace tess::engine::checker
