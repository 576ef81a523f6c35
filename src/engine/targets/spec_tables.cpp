/*
 * Builds the six built-in style specifications once and serves them through a table of eight keys.
 * Each builder starts from a default StyleSpec and changes the fields its style regulates, so a
 * field left out keeps the struct's default, which for some fields is a real value and not unset.
 * The Specs constructor runs the builders, points the table at the results and then applies the
 * body-layout rows, which have the last word on four page fields. The first call to SPECS() sets
 * this off, and later calls return the same table.
 */
#include "engine/targets/spec_tables.hpp"

#include <string>

namespace tess::engine::targets {
namespace {

constexpr const char* APA_ORDER_HINT = "Author-Year: Author, A. A. (Year). Title. Publisher.";
constexpr const char* APA_PATTERN_HINT = "Smith, J. A. (2020). Title of work. Publisher.";
constexpr const char* MLA_ORDER_HINT = "Author-Title-Publication: Author. Title. Publisher, Year.";
constexpr const char* MLA_PATTERN_HINT = "Smith, John. Title of Work. Publisher, 2020.";
// Both IEEE records share this hint and the pattern below it, so an edit here shows up in the
// conference and the journal style alike.
constexpr const char* IEEE_ORDER_HINT =
    "Sequential: [1] A. Author, \"Title,\" Journal, vol., no., pp., Year.";
constexpr const char* IEEE_PATTERN_HINT =
    "[1] J. A. Smith, \"Title,\" J. Name, vol. 1, no. 2, pp. 3-4, 2020.";
constexpr const char* OTHER_ORDER_HINT = "Determined by your school template or questionnaire";

constexpr const char* NOTES_APA_STUDENT =
    "Student edition: the title page is Title (bold, centered) + Name + Department + Course No.:Course Name "
    "+ "
    "Instructor + Submission date; no running head, author note, or abstract is required (unless your "
    "instructor asks). Body and reference rules are identical to the Professional edition.";
constexpr const char* NOTES_APA_PROFESSIONAL =
    "Professional edition: requires a running head (short title in the header + page number); the title page "
    "is Author + Affiliation (superscript numbers) + Author Note; must include an Abstract + Keywords; "
    "content "
    "footnotes are allowed (2.13). Body and reference rules are identical to the Student edition.";
constexpr const char* NOTES_MLA =
    "Usually no separate title page; the Works Cited list begins on a new page, titled 'Works Cited' "
    "(centered, not bold), in alphabetical order by author's last name, with a 0.5-inch hanging indent. "
    "Running head = your last name + page number, top-right, every page. First-page heading block (name / "
    "instructor / course / date) sits in the upper left, double-spaced. Numbered headings are not required "
    "(use a consistent format of your own).";
constexpr const char* NOTES_IEEE_CONFERENCE =
    "Numeric (sequential) citation system [1]; section headings use Roman/Arabic numbering (I. / A. / 1.): "
    "level 1 centered + bold + UPPERCASE, level 2 flush-left + bold, deeper levels italic. This option "
    "targets "
    "the standard IEEE two-column article format (conference & journal, e.g. IEEEtran two-column). Column "
    "layout and exact margins/font/size come from your school or IEEE template - follow it.";
constexpr const char* NOTES_IEEE_JOURNAL =
    "Journal submission, editorial rules only. Checks the four ESM heading levels, the abstract and Index "
    "Terms, table/figure caption placement and numbered [1] references, and prompts on the first-page author "
    "footnote, biography, Acknowledgment and conflict-of-interest statement. Page layout (margins, columns, "
    "fonts, sizes) is deliberately NOT checked: the IEEE Editorial Style Manual does not regulate it and it "
    "differs from journal to journal - follow your target journal's own template.";
constexpr const char* FRONT_MATTER_IEEE_JOURNAL =
    "IEEE journal papers carry the author block in the FIRST-PAGE FOOTNOTE (affiliations, corresponding "
    "author, funding, DOI and the received/accepted dates), not under the title. This is a prompt only - "
    "footnote text is never rewritten.";
constexpr const char* NOTES_OTHER =
    "This style carries no built-in values; you must upload a school template or fill in the questionnaire "
    "before page layout can be checked.";

// A page layout that regulates nothing.
PageLayout unset_page() {
  // PageLayout starts with one-inch margins, Times New Roman 12 pt and double spacing, so these
  // seven fields have to be cleared by hand. The other five fields already start unset.
  PageLayout p;
  p.margin_top_in = p.margin_bottom_in = p.margin_left_in = p.margin_right_in = std::nullopt;
  p.font_family = std::nullopt;
  p.font_size_pt = p.line_spacing = std::nullopt;
  return p;
}

// Fills levels 1 to 5 through one lambda, so the shared values cannot drift apart between levels.
// The text in desc is written separately and has to be kept in step with the flags by hand.
HeadingFormatTable build_apa_heading() {
  // Every APA level: no extra space above or below, double spaced.
  auto level = [](const char* alignment, bool italic, bool run_in, const char* desc) {
    HeadingLevelFormat f;
    f.alignment = alignment;
    f.bold = true;
    // Levels 1, 2 and 4 leave italic unset, which means not regulated; storing false would turn it
    // into a rule against italics.
    if (italic) f.italic = true;
    f.run_in = run_in;
    // Run-in and indentation go together in this style: level 4 gets indent true and indent_in
    // 0.5, while level 1 gets indent false and an unset indent_in. The separator stays at the
    // struct's default period.
    f.indent = run_in;
    if (run_in) f.indent_in = 0.5;
    f.space_before_pt = 0.0;
    f.space_after_pt = 0.0;
    f.line_spacing = 2.0;
    f.desc = desc;
    return f;
  };
  HeadingFormatTable t;
  t[1] = level("center", false, false, "centered, bold, title case, no extra space above/below");
  t[2] = level("left", false, false, "flush-left, bold, title case, no extra space above/below");
  t[3] = level("left", true, false, "flush-left, bold italic, title case, no extra space above/below");
  t[4] = level("left", false, true, "indented, bold, title case, ending with a period (run-in)");
  t[5] = level("left", true, true, "indented, bold italic, title case, ending with a period (run-in)");
  return t;
}

// Writes each level out in full because the levels share little. Levels 1 and 2 state their
// spacing in points, while levels 3 and 4 leave spacing unset and so do not regulate it.
HeadingFormatTable build_ieee_heading() {
  HeadingFormatTable t;
  HeadingLevelFormat l1;
  l1.alignment = "center";
  // An explicit false states that the heading is not bold. Levels 3 and 4 leave bold unset
  // instead, so there it is simply not regulated.
  l1.bold = false;
  l1.small_caps = true;
  l1.number_prefix = "roman";
  l1.space_before_pt = 8.0;
  l1.space_after_pt = 4.0;
  l1.desc = "centered, small caps (no bold), roman numeral";
  t[1] = l1;

  HeadingLevelFormat l2;
  l2.alignment = "left";
  l2.bold = false;
  l2.italic = true;
  l2.number_prefix = "upper_letter";
  l2.space_before_pt = 6.0;
  l2.space_after_pt = 3.0;
  l2.desc = "flush-left, italic (no bold), capital letter + period";
  t[2] = l2;

  HeadingLevelFormat l3;
  l3.alignment = "left";
  l3.italic = true;
  l3.number_prefix = "number_paren";
  l3.indent_in = 0.2;
  l3.run_in = true;
  // Replaces the default separator, a period, which the APA run-in levels rely on.
  l3.run_in_sep = ":";
  l3.desc = "indented 1 em, italic, arabic numeral + paren, run-in with colon";
  t[3] = l3;

  HeadingLevelFormat l4;
  l4.alignment = "left";
  l4.italic = true;
  l4.number_prefix = "lower_letter";
  l4.indent_in = 0.35;
  l4.run_in = true;
  l4.run_in_sep = ":";
  l4.desc = "indented 2 ems, italic, lowercase letter + paren, run-in with colon";
  t[4] = l4;
  return t;
}

// The values by which the two APA editions differ; everything else is shared.
struct ApaEdition {
  // The Specs constructor fills this aggregate by position, so a field inserted or moved here
  // shifts the values that follow it in both initialisers.
  const char* key;
  const char* name;
  bool running_head;
  bool expect_abstract;
  bool expect_author_note;
  const char* title_page_kind;
  const char* notes;
  // Unset for the Student edition, 50 for the Professional one.
  std::optional<int> running_head_max_chars;
  std::optional<bool> abstract_new_page;
  // Both initialisers stop before this field, so both editions take the default true.
  bool title_page_new_page = true;
};

// Builds either edition from the shared APA values plus those in e. The C strings in e are copied
// into the record, so e need not outlive the call.
StyleSpec build_apa(const ApaEdition& e) {
  StyleSpec s;
  s.key = e.key;
  s.name = e.name;

  s.page = PageLayout{};  // one-inch margins, Times New Roman 12 pt, double spaced
  // The body-layout pass writes this field and the next one again from the edition's row in
  // body_layout(), so a change made only here does not reach the finished record.
  s.page.body_alignment = "left";
  s.page.first_line_indent_in = 0.5;

  s.reference.style_key = "APA";
  s.reference.hanging_indent_in = 0.5;
  s.reference.numbered = false;
  s.reference.line_spacing = 2.0;
  s.reference.order_hint = APA_ORDER_HINT;
  s.reference.pattern_hint = APA_PATTERN_HINT;
  s.reference.checks = {"has_year_paren", "author_year_order"};

  s.heading_levels = 5;
  // Copies the shared table into the record; the static behind APA_HEADING() is built on the first
  // such call.
  s.heading_formats = APA_HEADING();
  s.paper_size = "Letter";

  TitlePageFormat tp;
  tp.title_centered = true;
  tp.title_bold = true;
  tp.author_centered = true;
  // The title's line spacing is regulated only when the title page stands on a page of its own: 3
  // to 4 lines before the title and 1 after. Otherwise these fields stay unset. The same flag
  // decides text_new_page further down.
  if (e.title_page_new_page) {
    tp.title_space_before_lines = 3;
    tp.title_space_before_lines_max = 4;
    tp.title_space_after_lines = 1;
    tp.zero_extra_spacing = true;
  }
  s.title_page = tp;

  // Fills both lists from one table, so they hold the same fonts in the same order. The first row,
  // Times New Roman at 12 pt, matches the page defaults taken above.
  for (const auto& [font, size] : APA_FONT_SIZES) {
    s.font_allowlist.emplace_back(font);
    s.font_allowlist_sizes.emplace_back(std::string(font), size);
  }
  s.reference_heading_bold = true;
  s.reference_heading_centered = true;
  if (e.title_page_new_page) s.text_new_page = true;
  s.table_lines = "three_line";

  s.running_head = e.running_head;
  s.expect_abstract = e.expect_abstract;
  s.expect_author_note = e.expect_author_note;
  s.title_page_kind = e.title_page_kind;
  s.notes = e.notes;
  s.page_number_position = "top-right";
  s.reference_new_page = true;
  s.running_head_max_chars = e.running_head_max_chars;
  s.reference_alpha_sort_hint = true;
  // Zero is a rule here, no first-line indent for the abstract, and differs from leaving the field
  // unset.
  s.abstract_first_line_indent_in = 0.0;
  s.abstract_new_page = e.abstract_new_page;
  s.abstract_heading_alignment = "center";
  s.abstract_heading_bold = true;
  s.abstract_heading_italic = false;
  s.keywords_label_italic = true;
  s.keywords_indent_in = 0.5;
  s.title_page_new_page = e.title_page_new_page;
  s.caption_position_table = "top";
  s.caption_position_figure = "bottom";
  s.table_gap_pt = 24.0;
  s.table_gap_min_pt = 12.0;
  s.table_gap_ratio = 0.8;
  return s;
}

// Keeps the default margins, font and double spacing, and adds a header distance. Heading levels
// stay at 0 with an empty format table, as the style prescribes no headings. Body alignment and
// indent are not set here but come from the MLA row of body_layout().
StyleSpec build_mla() {
  StyleSpec s;
  s.key = "MLA";
  s.name = "MLA 9th - Standard (Word)";
  s.page = PageLayout{};
  s.page.header_distance_in = 0.5;
  s.reference.style_key = "MLA";
  s.reference.hanging_indent_in = 0.5;
  s.reference.numbered = false;
  s.reference.order_hint = MLA_ORDER_HINT;
  s.reference.pattern_hint = MLA_PATTERN_HINT;
  s.reference.checks = {"author_title_order"};
  s.heading_levels = 0;
  s.columns = 1;
  s.paper_size = "Letter";
  TitlePageFormat tp;
  tp.title_centered = true;
  tp.title_bold = false;
  tp.author_centered = false;
  s.title_page = tp;
  s.running_head = true;
  s.page_number_position = "top-right";
  s.reference_new_page = true;
  s.reference_alpha_sort_hint = true;
  // The default is "apa", so without this line the MLA running head would be recorded as the APA
  // kind.
  s.running_head_kind = "mla";
  s.reference_heading_bold = false;
  // The default mode is "require"; "forbid" goes with the false above to record that the heading
  // must not be bold.
  s.reference_heading_bold_mode = "forbid";
  s.reference_heading_centered = true;
  s.table_lines = "three_line";
  s.notes = NOTES_MLA;
  return s;
}

// Overrides the margins, font size and line spacing of the default page but keeps its font family,
// Times New Roman. Justified text, the 0.2-inch indent and the 6 pt after each paragraph arrive
// later from body_layout().
StyleSpec build_ieee_conference() {
  StyleSpec s;
  s.key = "IEEE-Conference";
  s.name = "IEEE Conference (two-column)";
  s.page = PageLayout{};
  s.page.margin_top_in = 0.75;
  s.page.margin_bottom_in = 1.0;
  s.page.margin_left_in = 0.63;
  s.page.margin_right_in = 0.63;
  s.page.font_size_pt = 10.0;
  // The official conference template's body: w:line="11.40pt" with rule auto, which Word shows as 0.95 lines.
  s.page.line_spacing = 0.95;
  s.reference.style_key = "IEEE";
  s.reference.hanging_indent_in = 0.25;
  s.reference.numbered = true;
  s.reference.order_hint = IEEE_ORDER_HINT;
  s.reference.pattern_hint = IEEE_PATTERN_HINT;
  s.reference.checks = {"numbered_ref"};
  s.heading_levels = 4;
  s.columns = 2;
  s.heading_formats = IEEE_HEADING();
  TitlePageFormat tp;
  tp.title_centered = true;
  tp.title_bold = false;
  tp.author_centered = true;
  tp.title_size_pt = 24.0;
  s.title_page = tp;
  s.expect_abstract = true;
  s.expect_index_terms = true;
  s.caption_font_size_pt = 8.0;
  s.abstract_font_size_pt = 9.0;
  s.abstract_bold = true;
  s.abstract_alignment = "justify";
  s.abstract_space_after_pt = 10.0;
  s.reference_font_size_pt = 8.0;
  s.caption_position_table = "top";
  s.caption_position_figure = "bottom";
  s.byline_size_pt = 11.0;
  s.notes = NOTES_IEEE_CONFERENCE;
  return s;
}

// Records editorial rules only, so whatever the defaults would regulate about layout has to be
// cleared. The four heading levels are counted, but heading_formats stays empty and title_page
// unset, which leaves their look unregulated.
StyleSpec build_ieee_journal() {
  StyleSpec s;
  s.key = "IEEE-Journal";
  s.name = "IEEE Journal (editorial rules)";
  s.page = unset_page();
  s.reference.style_key = "IEEE";
  s.reference.hanging_indent_in = std::nullopt;
  s.reference.numbered = true;
  s.reference.order_hint = IEEE_ORDER_HINT;
  s.reference.pattern_hint = IEEE_PATTERN_HINT;
  s.reference.checks = {"numbered_ref"};
  s.heading_levels = 4;
  // The default is 1, which would record a one-column rule.
  s.columns = std::nullopt;
  s.expect_abstract = true;
  s.expect_index_terms = true;
  s.front_matter_note = FRONT_MATTER_IEEE_JOURNAL;
  s.caption_position_table = "top";
  s.caption_position_figure = "bottom";
  s.notes = NOTES_IEEE_JOURNAL;
  return s;
}

// Clears the layout defaults so that the record imposes no page or reference values. The pattern
// hint and the list of checks stay empty.
StyleSpec build_other() {
  StyleSpec s;
  s.key = "Other";
  s.name = "Other / Custom (upload your school template or fill the questionnaire)";
  s.page = unset_page();
  s.reference.style_key = "Other";
  s.reference.hanging_indent_in = std::nullopt;
  // The default is false, which would state that references are unnumbered; unset leaves the
  // question open.
  s.reference.numbered = std::nullopt;
  s.reference.order_hint = OTHER_ORDER_HINT;
  s.heading_levels = 0;
  s.columns = std::nullopt;
  s.notes = NOTES_OTHER;
  return s;
}

// The body-layout pass that runs after the table is built: alignment, first-line indent, space before,
// space after. IEEE-Journal is not listed and keeps its values unset.
struct BodyLayout {
  // Has to equal a record's own key. An alias such as "IEEE" would match nothing, because the
  // record it points at carries "IEEE-Conference".
  std::string_view key;
  std::optional<std::string> alignment;
  std::optional<double> first_line_indent_in;
  std::optional<double> space_before_pt;
  std::optional<double> space_after_pt;
};

// One row for each record that takes part in the pass. The zeros are real values, no extra space,
// whereas the "Other" row writes unset into all four fields.
const std::array<BodyLayout, 5>& body_layout() {
  static const std::array<BodyLayout, 5> table = {{
      {"APA-Student", "left", 0.5, 0.0, 0.0},
      {"APA-Professional", "left", 0.5, 0.0, 0.0},
      {"MLA", "left", 0.5, 0.0, 0.0},
      {"IEEE-Conference", "justify", 0.2, 0.0, 6.0},
      {"Other", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  }};
  return table;
}

// Owns the six records and the table that points into them. Members are initialised in declaration
// order, so the records are complete before entries is built.
struct Specs {
  StyleSpec apa_student;
  StyleSpec apa_professional;
  StyleSpec mla;
  StyleSpec ieee_conference;
  StyleSpec ieee_journal;
  StyleSpec other;
  // Eight keys for six records: "APA" shares the record of "APA-Student", and "IEEE" that of
  // "IEEE-Conference".
  std::array<SpecEntry, 8> entries;

  Specs()
      : apa_student(build_apa({"APA-Student", "APA 7th - Student (Word)", false, false, false, "student",
                               NOTES_APA_STUDENT, std::nullopt, true})),
        apa_professional(build_apa({"APA-Professional", "APA 7th - Professional (Word)", true, true, true,
                                    "professional", NOTES_APA_PROFESSIONAL, 50, true})),
        mla(build_mla()),
        ieee_conference(build_ieee_conference()),
        ieee_journal(build_ieee_journal()),
        other(build_other()),
        entries{{
            {"APA", &apa_student},
            {"APA-Student", &apa_student},
            {"APA-Professional", &apa_professional},
            {"MLA", &mla},
            {"IEEE-Conference", &ieee_conference},
            {"IEEE-Journal", &ieee_journal},
            {"Other", &other},
            {"IEEE", &ieee_conference},
        }} {
    // Each row is matched to a record by key and replaces all four fields, unset values included.
    // For "IEEE-Conference" this gives justify, 0.2, 0.0 and 6.0. The aliases need no row because
    // they share records already covered.
    for (const auto& row : body_layout()) {
      for (StyleSpec* s : {&apa_student, &apa_professional, &mla, &ieee_conference, &ieee_journal, &other}) {
        if (s->key != row.key) continue;
        s->page.body_alignment = row.alignment;
        s->page.first_line_indent_in = row.first_line_indent_in;
        s->page.space_before_pt = row.space_before_pt;
        s->page.space_after_pt = row.space_after_pt;
      }
    }
  }
  // A copy's entries would still point at the records of the original, so copying is ruled out.
  Specs(const Specs&) = delete;
  Specs& operator=(const Specs&) = delete;
};

// The function-local static is built on first use, and the language makes concurrent first calls
// wait for it. A builder must not call SPECS(), since re-entering the initialisation of the same
// static is undefined behaviour.
const Specs& specs() {
  static const Specs s;
  return s;
}

}  // namespace

const HeadingFormatTable& APA_HEADING() {
  static const HeadingFormatTable t = build_apa_heading();
  return t;
}

const HeadingFormatTable& IEEE_HEADING() {
  static const HeadingFormatTable t = build_ieee_heading();
  return t;
}

// The reference and the pointers in the table refer to the one static Specs object, so callers do
// not own or free the records.
const std::array<SpecEntry, 8>& SPECS() {
  return specs().entries;
}

}  // namespace tess::engine::targets
