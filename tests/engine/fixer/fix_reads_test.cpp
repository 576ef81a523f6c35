// The whole-document reads one fix shares: an answer is served again only while nothing was edited, so an
// edit between two asks must always be seen, and the answer must be the one the reader gives afresh.
#include "engine/fixer/fix_reads.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/fixer/formatters/contents_quotes.hpp"
#include "engine/fixer/paragraph_sets.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/order.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::fixer {
namespace {

namespace x = ooxml::xml;
using testing::DocxBuilder;
using testing::heading;
using testing::p;

// Builds a small ten-paragraph paper in memory and puts the same questions to a FixReads before
// and after editing its XML tree. Each Case pairs a read, which turns its answer into text, with
// an edit that must alter that answer; one test loops over them, and a second compares the shared
// reads with the free functions. Edits go straight to the tree and never through FixReads, so
// nothing announces them. The document is held through the package it was opened from, so the
// package is declared first and destroyed last.
struct Opened {
  std::unique_ptr<ooxml::Package> package;
  std::unique_ptr<ooxml::Document> doc;

  xmlNode* paragraph(std::size_t i) const { return doc->paragraphs().at(i).element(); }
  // Replaces only the first w:t, so it suits paragraphs whose whole text sits in one run. It is
  // const because the tree hangs off a pointer, which lets the edits take a const Opened.
  void retext(std::size_t i, const std::string& text) const {
    x::set_text(x::first_descendant(paragraph(i), "w:t"), text);
  }
};

// The cases address paragraphs by position: 0 title, 1 author, 2 contents heading, 3 contents
// line, 4 abstract heading, 5 abstract text, 6 keywords, 7 introduction heading, 8 and 9 body.
// Adding or moving one here means renumbering the edits.
Opened open_paper() {
  DocxBuilder b;
  b.styles(testing::basic_styles() +
           testing::style("paragraph", "TOC1", "toc 1", "<w:basedOn w:val=\"Normal\"/>") +
           testing::style("paragraph", "Author", "Author", "<w:basedOn w:val=\"Normal\"/>"))
      .body(p("A Study of Things", "<w:jc w:val=\"center\"/>", "<w:b/><w:sz w:val=\"40\"/>") +
            p("Ann Author", "<w:pStyle w:val=\"Author\"/>") + p("Contents") +
            p("Introduction\t1", "<w:pStyle w:val=\"TOC1\"/>") + heading(1, "Abstract") +
            p("This paper studies things.") + p("Keywords: one, two") + heading(1, "Introduction") +
            p("Body text that says what the paper is about.") + p("More body text."));
  Opened o;
  o.package = ooxml::Package::open_memory(b.bytes());
  // The document is built on the package object, which stays at its heap address when the Opened
  // is returned.
  o.doc = std::make_unique<ooxml::Document>(*o.package);
  return o;
}

// An answer as text, paragraphs by their index in the list as it stands.
std::string indices_of(const ooxml::Document& doc, const ParaSet& set) {
  std::string out;
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  // An element of the set that is not in the paragraph list adds nothing to the text.
  for (std::size_t i = 0; i < paras.size(); ++i)
    if (set.contains(paras[i].element())) out += std::to_string(i) + " ";
  return out;
}
std::string ints(const std::vector<int>& v) {
  std::string out;
  // The space after each number keeps lists apart: 1 and 2 give "1 2 ", while 12 gives "12 ".
  for (int i : v) out += std::to_string(i) + " ";
  return out;
}
// A null element reads as "none", so it cannot be confused with the empty text of an element
// missing from the list.
std::string one(const ooxml::Document& doc, const xmlNode* el) {
  return el == nullptr ? "none" : indices_of(doc, ParaSet{el});
}

struct Case {
  const char* name;
  // Every answer becomes a string so that one loop can compare sets, indices and nodes alike.
  std::function<std::string(FixReads&)> read;
  std::function<void(const Opened&)> edit;
};

const std::vector<Case> CASES = {
    {"paragraphs", [](FixReads& r) { return std::to_string(r.paragraphs().size()); },
     [](const Opened& o) { x::insert_after(o.paragraph(9), x::new_element(o.paragraph(9), "w:p")); }},
    {"generated_lists", [](FixReads& r) { return indices_of(r.document(), r.generated_lists()); },
     [](const Opened& o) {
       // Creates the paragraph properties and the style element if they are absent, then gives the
       // last body paragraph the contents-line style.
       x::set_attr(x::get_or_add(x::get_or_add(o.paragraph(9), "w:pPr"), "w:pStyle"), "w:val", "TOC1");
     }},
    {"generated_lists, a contents line typed by hand",
     [](FixReads& r) { return indices_of(r.document(), r.generated_lists()); },
     [](const Opened& o) { o.retext(9, "Methods ........ 12"); }},
    {"abstract_section",
     [](FixReads& r) {
       // The slash parts the body indices from the head, and -1, which is no valid index, stands
       // for a missing head.
       return ints(r.abstract_section().body) + "/" + std::to_string(r.abstract_section().head.value_or(-1));
     },
     [](const Opened& o) { o.retext(4, "Preface"); }},
    {"abstract_body_style_indices", [](FixReads& r) { return ints(r.abstract_body_style_indices()); },
     [](const Opened& o) { o.retext(4, "Preface"); }},
    {"toc_heading", [](FixReads& r) { return one(r.document(), r.toc_heading()); },
     [](const Opened& o) { o.retext(2, "Chapter one"); }},
    {"toc_heading after the look-alikes",
     [](FixReads& r) {
       // The result is dropped on purpose: the call makes toc_heading answer after the look-alikes
       // were asked for, both before and after the edit.
       r.heading_lookalikes();
       return one(r.document(), r.toc_heading());
     },
     [](const Opened& o) { o.retext(2, "Chapter one"); }},
    {"heading_lookalikes",
     [](FixReads& r) { return one(r.document(), r.heading_lookalikes().contents_heading); },
     [](const Opened& o) { o.retext(2, "Chapter one"); }},
    {"heading_lookalikes, the captions",
     [](FixReads& r) { return indices_of(r.document(), r.heading_lookalikes().captions); },
     [](const Opened& o) { o.retext(9, "Table 1. Results of the study"); }},
    {"bylines", [](FixReads& r) { return indices_of(r.document(), r.bylines()); },
     [](const Opened& o) { x::remove(x::first_descendant(o.paragraph(1), "w:pStyle")); }},
    {"doc_title_index", [](FixReads& r) { return std::to_string(r.doc_title_index().value_or(-1)); },
     [](const Opened& o) { x::remove(x::first_descendant(o.paragraph(0), "w:jc")); }},
};

TEST(FixReads, AnEditBetweenTwoAsksIsSeenAndTheAnswerIsTheReadersOwn) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    // Each case opens its own paper, so one case's edit cannot shift the indices or answers of the
    // next.
    Opened o = open_paper();
    FixReads reads(*o.doc);
    const std::string before = c.read(reads);
    EXPECT_EQ(c.read(reads), before) << "asked twice without an edit";
    c.edit(o);
    const std::string after = c.read(reads);
    // Without this check an edit that has no effect would let a stale answer pass.
    EXPECT_NE(after, before) << "the edit was meant to change the answer";
    // A new FixReads has no earlier answers to serve, so it shows what the edited tree gives when
    // read from scratch.
    FixReads fresh(*o.doc);
    EXPECT_EQ(after, c.read(fresh));
  }
}

// The document-wide helpers answer as the shared reads do.
TEST(FixReads, TheDocumentHelpersGiveTheSameAnswers) {
  Opened o = open_paper();
  FixReads reads(*o.doc);
  EXPECT_EQ(indices_of(*o.doc, byline_paragraph_elements(*o.doc)), indices_of(*o.doc, reads.bylines()));
  EXPECT_EQ(indices_of(*o.doc, generated_list_paragraphs(*o.doc, o.doc->paragraphs())),
            indices_of(*o.doc, reads.generated_lists()));
  EXPECT_EQ(ints(abstract_body_style_indices(*o.doc)), ints(reads.abstract_body_style_indices()));
  const std::optional<ooxml::Paragraph> toc = toc_heading_paragraph(*o.doc);
  // Stops the test here when no heading is found, since the lines below dereference the optional.
  ASSERT_TRUE(toc.has_value());
  // Compares node addresses, which works only because both sides read the same open document.
  EXPECT_EQ(toc->element(), reads.toc_heading());
  // Asks once beforehand so that the comparisons below also cover a repeated ask.
  reads.heading_lookalikes();
  EXPECT_EQ(reads.heading_lookalikes().contents_heading, toc->element());
  const reader::HeadingLookalikes own = reader::heading_lookalikes(*o.doc);
  EXPECT_EQ(own.contents_heading, reads.heading_lookalikes().contents_heading);
  EXPECT_EQ(own.captions, reads.heading_lookalikes().captions);
}

}  // namespace
}  // namespace tess::engine::fixer
