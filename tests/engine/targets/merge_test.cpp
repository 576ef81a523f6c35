/*
 * Checks how one target profile is merged from a specification, a questionnaire, an AI form and a
 * Word template. They are laid over each other in that order, so the template has the last word;
 * the resolution map records who set a dimension, and a conflict is noted when two sources other
 * than the specification disagree. The fixture replaces the template reader and the comment parser
 * with lambdas over its own members, so a test fills templates_ first and then calls build. AI
 * forms are written to real files, and the last test uses the process-wide comment parser.
 */
#include "engine/targets/merge.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/errors.hpp"
#include "core/value_json.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "support/docx_builder.hpp"
#include "target_fields_util.hpp"

namespace tess::engine::targets {

using comment_rules::CommentRules;
using reader::DocumentProfile;
using reader::DocxReadError;
using reader::HeadingFormatSample;
using reader::TemplateComment;
namespace {

using core::Value;
using target_test::fields_repr;

std::string origin(const TargetProfile& t, const std::string& key) {
  const std::string* tag = t.resolution.get(key);
  return tag ? *tag : "<none>";
}

// Writes the overruled value first and the winning one second, as in "columns: user=1 ->
// ai_import=2; ". The repr form keeps 1, 1.0 and True apart, so a changed type fails too. It needs
// two entries in each conflict.
std::string conflicts_repr(const TargetProfile& t) {
  std::string out;
  for (const auto& c : t.conflicts)
    out += c.dim + ": " + c.entries[0].first + "=" + core::py_repr(c.entries[0].second) + " -> " +
           c.entries[1].first + "=" + core::py_repr(c.entries[1].second) + "; ";
  return out;
}

class Merge : public ::testing::Test {
 protected:
  // The lambdas capture this and look at the members when called, so a test may fill templates_
  // after construction. A path that was not registered throws the reader's own error, which the
  // failure test relies on.
  Merge() {
    services_.read_docx = [this](const std::string& path) {
      auto it = templates_.find(path);
      if (it == templates_.end()) throw DocxReadError("Cannot read the Word document: " + path);
      seen_paths_ += path + ";";
      return it->second;
    };
    // Ignores the comments it is given and returns rules_, so a template's comments matter only as
    // far as a test fills that member.
    services_.parse_comments = [this](const std::vector<TemplateComment>&) { return rules_; };
  }
  TargetProfile build(TargetSources s) { return build_target(s, services_); }
  // The counter gives each form a name of its own, so a second form in one test does not overwrite
  // the first.
  std::string ai_file(std::string_view content) {
    std::string path = dir_.file("form" + std::to_string(++files_) + ".yaml");
    tess::testing::write_file(path, content);
    return path;
  }

  std::map<std::string, DocumentProfile> templates_;
  CommentRules rules_;
  TemplateServices services_;
  std::string seen_paths_;
  tess::testing::TempDir dir_;
  int files_ = 0;
};

TEST_F(Merge, NothingGivenRegulatesNothing) {
  // An absent key, an empty one and "Other" all mean that there is no baseline. In the same way an
  // empty template path and an empty questionnaire count as not given, so neither adds to the
  // source label.
  for (auto key :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("Other")}) {
    TargetSources s;
    s.spec_key = key;
    s.template_path = "";
    s.questionnaire = Value(core::Dict{});
    TargetProfile t = build(s);
    EXPECT_EQ(t.source, "custom");
    EXPECT_TRUE(t.page.empty());
    EXPECT_TRUE(t.resolution.empty());
    EXPECT_TRUE(t.conflicts.empty());
    EXPECT_TRUE(t.notes.empty());
    EXPECT_FALSE(t.spec_key);
  }
}

TEST_F(Merge, SpecificationAlone) {
  TargetSources s;
  // A lone specification must pass through the merge unchanged; comparing the whole field text
  // also catches a change in a field that this test does not name.
  s.spec_key = "MLA";
  TargetProfile t = build(s);
  TargetProfile expected = target_from_spec("MLA");
  EXPECT_EQ(fields_repr(t), fields_repr(expected));
  EXPECT_EQ(t.source, "spec");
}

TEST_F(Merge, ReferenceStyleReachesTheTemplateOnlyWithoutABaseline) {
  DocumentProfile doc;
  // The bracketed numbers make the template count as numbered, which the last part of this test
  // depends on.
  doc.reference_entries = {"[1] A", "[2] B"};
  templates_["t.docx"] = doc;
  struct Case {
    std::optional<std::string> spec, style;
    const char* reference_style;  // of the template's target, as merged
  };
  // "custom" names no style, so the template's field stays unset instead of holding that word.
  const Case cases[] = {
      {"Other", "APA", "'APA'"},
      {"Other", "custom", "None"},
      {std::nullopt, "IEEE", "'IEEE'"},
  };
  for (const auto& c : cases) {
    TargetSources s;
    s.spec_key = c.spec;
    s.template_path = "t.docx";
    s.reference_style = c.style;
    TargetProfile t = build(s);
    EXPECT_EQ(core::py_repr(t.get("reference_style")), c.reference_style);
    EXPECT_EQ(t.source, "school");
  }
  // With a baseline the template gets no style: its entries decide numbering, and the spec's style stays.
  TargetSources s;
  s.spec_key = "MLA";
  s.template_path = "t.docx";
  s.reference_style = "APA";
  TargetProfile t = build(s);
  // Style and numbering are separate dimensions: the template takes over only the numbering, so
  // MLA stays as the style while the origin of reference_numbered becomes school.
  EXPECT_EQ(t.reference_style, "MLA");
  EXPECT_EQ(t.reference_numbered, true);
  EXPECT_EQ(origin(t, "reference_numbered"), "school");
  EXPECT_EQ(t.source, "spec+school");
}

TEST_F(Merge, ConflictsOnlyBetweenExplicitSources) {
  DocumentProfile doc;
  doc.margins.set("top", 1.25);
  doc.margins.set("left", 1.0);
  templates_["t.docx"] = doc;

  // Over the specification: no conflict, the questionnaire takes the dimension.
  TargetSources s;
  s.spec_key = "APA-Student";
  s.questionnaire = core::parse_json_text(R"({"margin_top_in": 1.5})");
  TargetProfile t = build(s);
  EXPECT_TRUE(t.conflicts.empty());
  EXPECT_EQ(t.page_value("margin_top_in"), Value(1.5));
  EXPECT_EQ(origin(t, "margin_top_in"), "user");
  EXPECT_EQ(t.source, "spec+user");

  // Questionnaire and template disagree on the top margin, agree on the left one (1 and 1.0 are equal).
  s.spec_key.reset();
  s.questionnaire = core::parse_json_text(R"({"margin_top_in": 1.0, "margin_left_in": 1})");
  s.template_path = "t.docx";
  t = build(s);
  EXPECT_EQ(conflicts_repr(t), "margin_top_in: user=1.0 -> school=1.25; ");
  EXPECT_EQ(t.page_value("margin_top_in"), Value(1.25));
  EXPECT_EQ(origin(t, "margin_top_in"), "school");
  // The equal left margin raises no conflict but still changes hands: the later source takes the
  // tag even where the value stays the same.
  EXPECT_EQ(origin(t, "margin_left_in"), "school");
  EXPECT_EQ(t.source, "user+school");

  // An AI form's false over a questionnaire's true.
  s.template_path.reset();
  s.questionnaire = core::parse_json_text(R"({"title_page_title_bold": true})");
  // False is a stated value, not an absent one, so it overrules true and is recorded as a
  // conflict.
  s.ai_path = ai_file("title_page_title_bold: false\n");
  t = build(s);
  EXPECT_EQ(conflicts_repr(t), "title_page_title_bold: user=True -> ai_import=False; ");
  EXPECT_EQ(t.title_page_title_bold, false);
  EXPECT_EQ(t.source, "user+ai_import");
}

TEST_F(Merge, AllSourcesLabelOrderNotesAndHeadingFormats) {
  DocumentProfile doc;
  doc.heading_formats[1] = HeadingFormatSample{};
  // 8 by 10 inches is none of the paper sizes the questionnaire offers, and leads to the "Paper
  // size" note checked at the end.
  doc.paper_width_in = 8.0;
  doc.paper_height_in = 10.0;
  templates_["t.docx"] = doc;
  TargetSources s;
  s.spec_key = "IEEE-Journal";
  s.template_path = "t.docx";
  s.ai_path = ai_file("columns: 2\n");
  s.questionnaire = core::parse_json_text(
      R"({"columns": 1, "heading_formats": {"1": {"bold": true}, "2": {"bold": true}, "3": {"bold": true}}})");
  TargetProfile t = build(s);
  // The label follows the merge order, not the order of the assignments above, where the template
  // was set before the AI form and the questionnaire.
  EXPECT_EQ(t.source, "spec+user+ai_import+school");
  EXPECT_EQ(t.spec_key, "IEEE-Journal");
  // Heading formats are replaced whole by the template, without a conflict.
  EXPECT_EQ(t.heading_formats.keys(), std::vector<std::int64_t>{1});
  EXPECT_EQ(origin(t, "heading_formats"), "school");
  // The questionnaire's formats set no level count, so the template's 1 meets no earlier value.
  EXPECT_EQ(conflicts_repr(t), "columns: user=1 -> ai_import=2; ");
  ASSERT_EQ(t.notes.size(), 2u);
  // Notes are collected in merge order as well: the specification's first, the template's last.
  EXPECT_EQ(t.notes[0], target_from_spec("IEEE-Journal").notes[0]);
  EXPECT_NE(t.notes[1].find("Paper size"), std::string::npos);
}

TEST_F(Merge, OverlayCarriesTagsAndDeduplicatesNotes) {
  TargetProfile merged;
  merged.source = "";
  merged.notes = {"same"};
  TargetProfile extra;
  // "template" comes back as "school" in tags and labels, so checks on origins have to use the
  // normalised word.
  extra.source = "template";
  extra.table_gap_pt = 12.0;
  // A tag finer than the source name is carried over as it is.
  extra.resolution.set("table_gap_pt", "school-default");
  extra.reference_numbered = false;  // no resolution entry: the normalised source
  extra.table_gap_ratio = 0.5;       // never carried
  extra.byline_size_pt = 9.0;        // never carried
  // "same" is already there and the empty note is dropped, so just "new" is appended.
  extra.notes = {"same", "", "new"};
  std::vector<SourceConflict> conflicts;
  overlay_one(merged, extra, conflicts);
  EXPECT_EQ(merged.table_gap_pt, 12.0);
  EXPECT_EQ(origin(merged, "table_gap_pt"), "school-default");
  EXPECT_EQ(merged.reference_numbered, false);
  EXPECT_EQ(origin(merged, "reference_numbered"), "school");
  EXPECT_FALSE(merged.table_gap_ratio);
  EXPECT_FALSE(merged.byline_size_pt);
  EXPECT_EQ(merged.notes, (std::vector<std::string>{"same", "new"}));
  EXPECT_TRUE(conflicts.empty());

  // merge_school: a school value over an explicit one conflicts; over the specification's it does not.
  TargetProfile spec = target_from_spec("APA-Student");
  spec.columns = 3;
  // The tag decides about a conflict, not the value: marked as "user", the 3 counts as an explicit
  // choice, whereas the top margin still carries the specification's tag and is replaced silently.
  spec.resolution.set("columns", "user");
  TargetProfile school;
  school.source = "template";
  school.columns = 2;
  school.page.set("margin_top_in", 1.5);
  merge_school(spec, school);
  EXPECT_EQ(spec.source, "spec+school");
  EXPECT_EQ(conflicts_repr(spec), "columns: user=3 -> school=2; ");
  EXPECT_EQ(origin(spec, "margin_top_in"), "school");
}

TEST_F(Merge, FirstFailingConversionEndsTheCall) {
  TargetSources s;
  // All three sources are faulty, and removing them one by one shows the order of conversion:
  // template, AI form, questionnaire. This differs from the merge order, in which the template
  // comes last.
  s.template_path = "unreadable.docx";
  s.ai_path = ai_file("");
  s.questionnaire = core::parse_json_text(R"({"x": 1})");
  EXPECT_THROW(build(s), DocxReadError);
  s.template_path.reset();
  try {
    build(s);
    // Without this a call that does not throw would pass unnoticed.
    ADD_FAILURE();
  } catch (const core::ValueError& e) {
    // The questionnaire would fail with the same exception type, so only the message proves that
    // the AI form was converted first.
    EXPECT_STREQ(e.what(), "The AI config file is empty.");
  }
  s.ai_path.reset();
  EXPECT_THROW(build(s), core::ValueError);
  s.questionnaire = Value(core::List{Value(1)});
  EXPECT_THROW(build(s), core::ValueError);
  // Without a registered reader a template cannot be read.
  s = TargetSources{};
  s.template_path = "t.docx";
  EXPECT_THROW(build_target(s, TemplateServices{}), core::ValueError);
}

// The process-wide services read the template's comments with the engine's parser.
TEST_F(Merge, DefaultServicesParseTheTemplateComments) {
  DocumentProfile doc;
  TemplateComment c;
  c.id = 1;
  c.text = "Two-column layout.";
  doc.template_comments = {c};
  TemplateServices services = template_services();
  ASSERT_TRUE(services.parse_comments);
  // Replaces the reader on the local object only; the process-wide services stay as they are. The
  // lambda holds doc by reference, so doc must outlive the call.
  services.read_docx = [&doc](const std::string&) { return doc; };
  TargetSources s;
  s.template_path = "t.docx";
  TargetProfile t = build_target(s, services);
  EXPECT_EQ(t.columns, 2);
  // The finer tag tells a value stated in a comment from one read from the template's layout,
  // which is tagged "school".
  EXPECT_EQ(*t.resolution.get("columns"), "school-comment");
}

}  // namespace
}  // namespace tess::engine::targets
