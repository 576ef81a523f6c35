// The number that stands for what saving a package would write: it is kept while nothing is edited, so
// every helper that edits a tree, a part or a relationship must be seen to change it, and an edit that
// writes back what was there must leave it as it was.
#include "engine/fixer/saved_state.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/order.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::fixer {
namespace {

namespace x = ooxml::xml;
using testing::DocxBuilder;
using testing::p;

struct Opened {
  std::unique_ptr<ooxml::Package> package;
  std::unique_ptr<ooxml::Document> doc;
  xmlNode* body = nullptr;
  xmlNode* first = nullptr;  // the first paragraph
};

Opened open_paper() {
  DocxBuilder b;
  b.styles(testing::basic_styles())
      .body("<w:p><w:pPr><w:jc w:val=\"left\"/></w:pPr><w:r><w:t>First</w:t></w:r></w:p>" + p("Second"));
  Opened o;
  o.package = ooxml::Package::open_memory(b.bytes());
  o.doc = std::make_unique<ooxml::Document>(*o.package);
  o.body = x::first_child(o.doc->element(), "w:body");
  o.first = x::first_child(o.body, "w:p");
  return o;
}

struct Edit {
  const char* name;
  std::function<void(Opened&)> apply;
};

const std::vector<Edit> EDITS = {
    {"set_attr",
     [](Opened& o) {
       x::set_attr(x::child_path(o.first, {"w:pPr", "w:jc"}), "w:val", "right");
     }},
    {"remove_attr",
     [](Opened& o) {
       x::remove_attr(x::child_path(o.first, {"w:pPr", "w:jc"}), "w:val");
     }},
    {"add_child", [](Opened& o) { x::add_child(o.first, "w:r"); }},
    {"prepend_child", [](Opened& o) { x::prepend_child(o.body, x::new_element(o.body, "w:p")); }},
    {"insert_before", [](Opened& o) { x::insert_before(o.first, x::new_element(o.body, "w:p")); }},
    {"insert_after", [](Opened& o) { x::insert_after(o.first, x::new_element(o.body, "w:p")); }},
    {"insert_in_order",
     [](Opened& o) {
       x::insert_in_order(x::first_child(o.first, "w:pPr"), x::new_element(o.body, "w:ind"));
     }},
    {"detach", [](Opened& o) { xmlFreeNode(x::detach(o.first)); }},
    {"remove", [](Opened& o) { x::remove(o.first); }},
    {"bury",
     [](Opened& o) {
       x::Graveyard g;
       g.bury(o.first);
     }},
    {"set_text", [](Opened& o) { x::set_text(x::first_descendant(o.first, "w:t"), "Premier"); }},
    {"set_space_preserve",
     [](Opened& o) { x::set_space_preserve(x::first_descendant(o.first, "w:t"), true); }},
    {"set_blob",
     [](Opened& o) {
       o.package->part("/word/styles.xml")
           ->set_blob("<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>");
     }},
    {"mark_dirty of an edited part",
     [](Opened& o) {
       xmlNode* styles = o.package->part("/word/styles.xml")->root();
       xmlSetProp(styles, BAD_CAST "data-edited", BAD_CAST "1");
       o.package->part("/word/styles.xml")->mark_dirty();
     }},
    {"add_external_relationship",
     [](Opened& o) {
       o.doc->part().add_external_relationship("http://example.com/link", "https://example.com/");
     }},
    {"add_part and relationship",
     [](Opened& o) {
       ooxml::Part& part = o.package->add_part("/word/extra.xml", "application/xml", std::string("<extra/>"));
       o.doc->part().add_relationship("http://example.com/extra", part);
     }},
};

class SavedStateEdits : public ::testing::TestWithParam<Edit> {};

TEST_P(SavedStateEdits, EveryEditingHelperChangesTheNumberOfAnAlreadyEditedPart) {
  Opened o = open_paper();
  SavedState state;
  // The document is marked edited first, as after a fix's first step: later edits are seen only because
  // the helpers count them.
  o.doc->mark_dirty();
  const std::uint64_t before = state.of(*o.package);
  EXPECT_EQ(state.of(*o.package), before);
  GetParam().apply(o);
  EXPECT_NE(state.of(*o.package), before) << GetParam().name;
}

TEST_P(SavedStateEdits, AKeptNumberIsTheNumberOfAFreshWalk) {
  // Two edited parts, both numbers kept: after any edit, of either part, the number must be what a state
  // that walks every tree afresh gives.
  Opened o = open_paper();
  o.doc->mark_dirty();
  o.package->part("/word/styles.xml")->mark_dirty();
  SavedState state;
  state.of(*o.package);
  GetParam().apply(o);
  EXPECT_EQ(state.of(*o.package), SavedState().of(*o.package)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Helpers, SavedStateEdits, ::testing::ValuesIn(EDITS), [](const auto& info) {
  std::string n;
  for (char c : std::string(info.param.name)) n += std::isalnum(c) ? c : '_';
  return n;
});

TEST(SavedState, AnEditThatWritesBackWhatWasThereKeepsTheNumber) {
  Opened o = open_paper();
  SavedState state;
  const std::uint64_t as_read = state.of(*o.package);
  xmlNode* jc = x::child_path(o.first, {"w:pPr", "w:jc"});
  x::set_attr(jc, "w:val", "left");
  o.doc->mark_dirty();
  EXPECT_EQ(state.of(*o.package), as_read);
  // A real change and its undoing, one step each.
  x::set_attr(jc, "w:val", "both");
  const std::uint64_t changed = state.of(*o.package);
  EXPECT_NE(changed, as_read);
  x::set_attr(jc, "w:val", "left");
  EXPECT_EQ(state.of(*o.package), as_read);
}

TEST(SavedState, TextsThatJoinAlikeStillDiffer) {
  // "ab" + "c" against "a" + "bc": two attribute values whose concatenation is the same.
  Opened a = open_paper();
  Opened b = open_paper();
  for (Opened* o : {&a, &b}) o->doc->mark_dirty();
  xmlNode* ra = x::first_descendant(a.first, "w:r");
  xmlNode* rb = x::first_descendant(b.first, "w:r");
  x::set_attr(ra, "w:rsidR", "ab");
  x::set_attr(ra, "w:rsidRPr", "c");
  x::set_attr(rb, "w:rsidR", "a");
  x::set_attr(rb, "w:rsidRPr", "bc");
  SavedState sa;
  SavedState sb;
  EXPECT_NE(sa.of(*a.package), sb.of(*b.package));
}

}  // namespace
}  // namespace tess::engine::fixer
