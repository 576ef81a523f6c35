/*
 * Checks how bind_fix_actions attaches fixes to findings, without running any check phase. Each
 * test builds a target and a document profile, hands in ready-made findings and compares the fixes
 * that come back. The bind helper puts everything into one CheckContext and runs the binder once;
 * fix_of narrows the result to the first finding's fix. What a phase would have stored in the
 * context is set through the prepare callback. Many tests change the same target or profile
 * between expectations, so the order of their statements matters.
 */
#include "engine/checker/check_fixture.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using targets::TargetProfile;
namespace {

using testing::F;

// Binds fixes on findings placed into a context (as the phases would have left them).
std::vector<Finding> bind(const TargetProfile& t, const DocumentProfile& p, std::vector<Finding> findings,
                          const std::function<void(CheckContext&)>& prepare = {}) {
  // The context takes the profile first and the target second, the reverse of this helper's
  // parameters.
  CheckContext ctx(p, t);
  // Must run before the binder, which reads what prepare sets, such as page_number_position. It
  // also runs before the findings are assigned, so findings added by prepare would be overwritten.
  // The test for emptiness is needed because calling an empty std::function throws.
  if (prepare) prepare(ctx);
  ctx.findings = std::move(findings);
  bind_fix_actions(ctx);
  return ctx.findings;
}

// Returns nullopt when no fix was bound, which is a different result from a fix that holds an
// empty core::Value. The at(0) throws on an empty list instead of reading past its end.
std::optional<FixAction> fix_of(const TargetProfile& t, const DocumentProfile& p, Finding f,
                                const std::function<void(CheckContext&)>& prepare = {}) {
  return bind(t, p, {std::move(f)}, prepare).at(0).fix;
}

// The default message suits dimensions that are bound by name alone. Heading findings need a real
// message, because their level is taken from it.
Finding finding(std::string dim, Severity sev, std::string message = "m") {
  return F(std::move(dim), std::move(sev), std::move(message), "", "", "spec");
}

// Builds an expected fix. The level list stays empty except for heading fixes that name a level.
FixAction fa(std::string dim, core::Value v, std::vector<int> levels = {}) {
  return FixAction{.dimension = std::move(dim), .value = std::move(v), .levels = std::move(levels)};
}

TEST(FixBinding, PageAndBodyDimensions) {
  TargetProfile t;
  // The two margins differ so that the expected 1.0 shows which one the fix carries: the top
  // margin, not the left one at 1.25.
  t.page.set("margin_top_in", 1.0);
  t.page.set("margin_left_in", 1.25);
  t.columns = 2;
  t.paper_size = "A4";
  DocumentProfile p;
  // Info findings are bound like warn and fail; pass findings are not.
  EXPECT_EQ(fix_of(t, p, finding("margins", Severity::Info)), fa("margins", 1.0));
  EXPECT_EQ(fix_of(t, p, finding("margins", Severity::Pass)), std::nullopt);
  EXPECT_EQ(fix_of(t, p, finding("columns", Severity::Warn)), fa("columns", std::int64_t{2}));
  EXPECT_EQ(fix_of(t, p, finding("paper_size", Severity::Warn)), fa("paper_size", "A4"));
  // Only the left margin regulated: the value is the (absent) top margin.
  TargetProfile left;
  left.page.set("margin_left_in", 1.25);
  // A fix is still bound here, only with an empty value; the left margin's 1.25 is not used in its
  // place.
  EXPECT_EQ(fix_of(left, p, finding("margins", Severity::Fail)), fa("margins", core::Value()));
  // A fix a phase attached is replaced for a bound dimension.
  Finding tp = finding("title_page", Severity::Fail);
  // The phase fix holds a dictionary while the bound one holds plain true, so the two cannot be
  // mistaken for each other.
  tp.fix = fa("title_page", core::Dict{{"title_page_title_bold", true}});
  EXPECT_EQ(
      fix_of(t, p, tp, [](CheckContext& c) { c.title_page_expectation.set("title_page_title_bold", true); }),
      fa("title_page", true));
  // A passing finding keeps its phase fix.
  tp.severity = Severity::Pass;
  // The call above worked on a copy of tp, so tp still has its dictionary, and with Pass that
  // dictionary comes back untouched.
  EXPECT_EQ(fix_of(t, p, tp)->value.is_dict(), true);
}

TEST(FixBinding, ReferenceDimensions) {
  DocumentProfile p;
  TargetProfile t;
  // The target is filled in step by step below, so each expectation relies on the settings made
  // before it.
  EXPECT_EQ(fix_of(t, p, finding("reference_new_page", Severity::Fail)), std::nullopt);
  t.reference_new_page = true;
  EXPECT_EQ(fix_of(t, p, finding("reference_new_page", Severity::Fail)), fa("reference_new_page", true));
  EXPECT_EQ(fix_of(t, p, finding("reference_heading", Severity::Fail)), std::nullopt);
  t.reference_heading_centered = true;
  EXPECT_EQ(fix_of(t, p, finding("reference_heading", Severity::Fail)), fa("reference_heading", true));
  // An absent indent still gives a fix with an empty value, unlike the two settings above, which
  // give no fix until they are turned on.
  t.reference_hanging_indent_in = std::nullopt;
  EXPECT_EQ(fix_of(t, p, finding("reference_hanging_indent", Severity::Warn)),
            fa("reference_hanging_indent", core::Value()));

  // The finding's dimension is "reference" but its fix is named "reference_numbered", so the two
  // names may differ. With numbering forbidden, the fix the finding came with survives.
  Finding forbidden = finding("reference", Severity::Fail);
  forbidden.fix = fa("reference_numbered", false);
  t.reference_numbered = false;
  EXPECT_EQ(fix_of(t, p, forbidden), fa("reference_numbered", false));
  // With no rule on numbering there is nothing to apply, so a finding that arrives without a fix
  // leaves without one.
  t.reference_numbered = std::nullopt;
  EXPECT_EQ(fix_of(t, p, finding("reference", Severity::Warn)), std::nullopt);
  t.reference_numbered = true;
  EXPECT_EQ(fix_of(t, p, finding("reference", Severity::Warn)), fa("reference_numbered", true));
  EXPECT_EQ(fix_of(t, p, finding("reference", Severity::Pass)), std::nullopt);
}

TEST(FixBinding, TableLinesRunningHeadAndPageNumber) {
  DocumentProfile p;
  TargetProfile t;
  // The wanted line style decides: "grid" gives no fix even for a warning, while "three_line" is
  // passed on as the fix value.
  t.table_lines = "grid";
  EXPECT_EQ(fix_of(t, p, finding("table_lines", Severity::Warn)), std::nullopt);
  t.table_lines = "three_line";
  EXPECT_EQ(fix_of(t, p, finding("table_lines", Severity::Warn)), fa("table_lines", "three_line"));

  TargetProfile apa;
  // The fix value "apa" comes from the style key, as nothing else is set on this target. The key
  // "Other" gives no fix.
  apa.spec_key = "APA-Professional";
  EXPECT_EQ(fix_of(apa, p, finding("running_head", Severity::Warn)), fa("running_head", "apa"));
  TargetProfile other;
  other.spec_key = "Other";
  EXPECT_EQ(fix_of(other, p, finding("running_head", Severity::Warn)), std::nullopt);

  // Rule D: a style position binds for a baseline target, and for an explicit origin.
  const auto top_right = [](CheckContext& c) { c.page_number_position = "top-right"; };
  EXPECT_EQ(fix_of(apa, p, finding("page_number", Severity::Warn), top_right),
            fa("page_number", "top-right"));
  // No style key here, so the same top-right position that was bound for the APA target is not
  // bound now.
  TargetProfile plain;
  EXPECT_EQ(fix_of(plain, p, finding("page_number", Severity::Info), top_right), std::nullopt);
  EXPECT_EQ(fix_of(plain, p, finding("page_number", Severity::Info),
                   [](CheckContext& c) {
                     c.page_number_position = "bottom-center";
                     // This flag makes the difference for a target without a style key; the
                     // position alone was not enough in the case before.
                     c.page_number_explicit = true;
                   }),
            fa("page_number", "bottom-center"));
}

TEST(FixBinding, TitlePageAndTextBreakRules) {
  TargetProfile t;
  t.title_page_new_page = true;
  t.text_new_page = true;
  DocumentProfile p;
  p.title_page.title_page_detected = true;
  // The break after the title page has three states. True means it is already there, so no fix;
  // false gives the fix; unset means unknown, and again no fix is bound.
  p.title_page.tp_next_break_before = true;
  EXPECT_EQ(fix_of(t, p, finding("title_page_new_page", Severity::Warn)), std::nullopt);
  p.title_page.tp_next_break_before = false;
  EXPECT_EQ(fix_of(t, p, finding("title_page_new_page", Severity::Warn)), fa("title_page_new_page", true));
  p.title_page.tp_next_break_before = std::nullopt;
  EXPECT_EQ(fix_of(t, p, finding("title_page_new_page", Severity::Warn)), std::nullopt);

  // Rule B: a spacing rule of the chosen style, or zero extra spacing asked for.
  EXPECT_EQ(fix_of(t, p, finding("title_page_layout", Severity::Warn)), std::nullopt);
  // The target has no style key, so this request alone turns the missing layout fix into a bound
  // one.
  t.title_page_zero_extra_spacing = true;
  EXPECT_EQ(fix_of(t, p, finding("title_page_layout", Severity::Warn)), fa("title_page_layout", true));
  TargetProfile apa;
  apa.spec_key = "APA-Student";
  EXPECT_EQ(fix_of(apa, p, finding("title_page_layout", Severity::Warn)), fa("title_page_layout", true));
  // Even a style with a spacing rule binds nothing when no title page was detected.
  p.title_page.title_page_detected = false;
  EXPECT_EQ(fix_of(apa, p, finding("title_page_layout", Severity::Warn)), std::nullopt);

  // Rule C needs a detected abstract.
  p.text_break_before = false;
  EXPECT_EQ(fix_of(t, p, finding("text_new_page", Severity::Warn)), std::nullopt);
  p.has_abstract = true;
  EXPECT_EQ(fix_of(t, p, finding("text_new_page", Severity::Warn)), fa("text_new_page", true));
}

TEST(FixBinding, ExplicitOnlyDimensions) {
  DocumentProfile p;
  TargetProfile t;
  // Values without a recorded origin. The first expectations show that a wanted value such as 10.0
  // pt is not enough for a fix.
  t.caption_font_size_pt = 10.0;
  t.toc_heading_space_after_pt = 12.0;
  t.abstract_new_page = true;
  EXPECT_EQ(fix_of(t, p, finding("caption_size", Severity::Warn)), std::nullopt);
  EXPECT_EQ(fix_of(t, p, finding("abstract_new_page", Severity::Warn)), std::nullopt);
  // Recording an origin makes the values explicit. The sizes stay the same, yet 10.0 and 12.0 are
  // now bound.
  t.resolution.set("caption_font_size_pt", "school");
  t.resolution.set("toc_heading_space_after_pt", "ai");
  EXPECT_EQ(fix_of(t, p, finding("caption_size", Severity::Warn)), fa("caption_size", 10.0));
  EXPECT_EQ(fix_of(t, p, finding("toc_heading_space_after", Severity::Info)),
            fa("toc_heading_space_after", 12.0));
  // A new page for the abstract also binds when the user chose a built-in style.
  t.spec_key = "APA-Student";
  // The resolution map still has no entry for abstract_new_page, so the style key alone changes
  // the earlier nullopt into a fix.
  EXPECT_EQ(fix_of(t, p, finding("abstract_new_page", Severity::Warn)), fa("abstract_new_page", true));
}

TEST(FixBinding, HeadingsCarryTheirLevels) {
  DocumentProfile p;
  TargetProfile t;
  // Becomes the value of every heading fix below, while the level list comes from the number in
  // each finding's message: "Level 2 heading format" gives value 3 and levels {2}.
  t.heading_levels = 3;
  const std::vector<Finding> got =
      bind(t, p,
           {finding("heading", Severity::Warn, "Heading levels"),
            finding("heading", Severity::Pass, "Level 2 heading format"),
            finding("heading", Severity::Info, "Level 1 heading numbering/case (left as-is on purpose)"),
            finding("heading", Severity::Info, "Document uses pseudo headings")});
  EXPECT_EQ(got[0].fix, std::nullopt);
  // A passing finding that names a level does get a fix, unlike a passing margins or reference
  // finding.
  EXPECT_EQ(got[1].fix, fa("heading", std::int64_t{3}, {2}));
  EXPECT_EQ(got[2].fix, fa("heading", std::int64_t{3}, {1}));
  // The message names no level, so the fix keeps the value 3 with an empty level list.
  EXPECT_EQ(got[3].fix, fa("heading", std::int64_t{3}));

  // A level whose format could not be read at all names no level: the fix leaves those headings alone.
  Finding unread = finding("heading", Severity::Info, "Level 2 heading format");
  unread.actual = "Could not read: bold, alignment";
  EXPECT_EQ(bind(t, p, {unread})[0].fix, fa("heading", std::int64_t{3}));

  // No heading_levels here. The three levels declared in the context, 1 to 3, supply the value 3,
  // and without them the same finding gets no fix.
  TargetProfile formats;
  const auto declare = [](CheckContext& c) {
    for (std::int64_t lvl : {1, 2, 3}) c.heading_targets.set(lvl, core::Dict{{"bold", true}});
  };
  EXPECT_EQ(fix_of(formats, p, finding("heading", Severity::Fail, "Level 1 heading format"), declare),
            fa("heading", std::int64_t{3}, {1}));
  EXPECT_EQ(fix_of(formats, p, finding("heading", Severity::Fail, "Level 1 heading format")), std::nullopt);
}

TEST(FixBinding, PhaseFixesOfOtherDimensionsStay) {
  DocumentProfile p;
  TargetProfile t;
  // The binder has no rule for these two dimensions: a fix that came with the finding is kept even
  // on a warning, and a finding without one gains none.
  Finding kw = finding("keywords", Severity::Warn);
  kw.fix = fa("keywords", true);
  Finding obs = finding("ieee_coi", Severity::Info);
  const std::vector<Finding> got = bind(t, p, {kw, obs});
  EXPECT_EQ(got[0].fix, fa("keywords", true));
  EXPECT_EQ(got[1].fix, std::nullopt);
}

}  // namespace
}  // namespace tess::engine::checker
