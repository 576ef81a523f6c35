// Adding and removing the program's Word comments.
#include "engine/report/comments.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/part_templates.hpp"
#include "ooxml/xml/elements.hpp"
#include "support/docx_builder.hpp"
#include "support/tools.hpp"

namespace tess::engine::report {
namespace {

namespace xml = ooxml::xml;
using testing::DocxBuilder;
using xml::qn;

// Tests adding the program's comments to a Word document and stripping them again. Documents are
// built from XML fragments and opened in memory; add_comment or strip_our_comments changes the
// tree, and shape prints a paragraph's children so that the place of each mark can be compared.
// Reopening the saved bytes checks what really reaches the package. The document is built on the
// package, so the two are kept together, with the package declared first and destroyed last.
struct Opened {
  std::unique_ptr<ooxml::Package> pkg;
  std::unique_ptr<ooxml::Document> doc;
};

Opened open(const DocxBuilder& b) {
  Opened o;
  o.pkg = ooxml::Package::open_memory(b.bytes());
  o.doc = std::make_unique<ooxml::Document>(*o.pkg);
  return o;
}

// Saves the package to bytes and opens these as a second, separate document, so later checks read
// the saved form and not the tree in memory.
Opened reopen(Opened& o) {
  Opened r;
  r.pkg = ooxml::Package::open_memory(o.pkg->save_to_memory());
  r.doc = std::make_unique<ooxml::Document>(*r.pkg);
  return r;
}

// The local names of an element's children, with the w:id of comment marks: "pPr start:0 r end:0 ref:0".
std::string shape(const xmlNode* p) {
  std::string out;
  for (xmlNode* c : xml::children(p)) {
    std::string item(xml::local_name(c));
    // A mark without an id is shown with a question mark.
    if (item == "commentRangeStart") item = "start:" + xml::attr(c, qn("w:id")).value_or("?");
    if (item == "commentRangeEnd") item = "end:" + xml::attr(c, qn("w:id")).value_or("?");
    if (item == "r") {
      // A run that holds nothing but the reference is "ref:N"; with any other child, run
      // properties included, it is "r+ref:N". The plain "ref:0" expected below therefore also says
      // that the new run has no properties.
      if (xmlNode* ref = xml::first_child(c, qn("w:commentReference")))
        item = (xml::children(c).size() == 1 ? "ref:" : "r+ref:") + xml::attr(ref, qn("w:id")).value_or("?");
    }
    out += (out.empty() ? "" : " ") + item;
  }
  return out;
}

std::vector<xmlNode*> comments_of(ooxml::Document& doc) {
  // A document without a comments part gives an empty list.
  ooxml::Part* part = doc.comments_part();
  return part ? xml::children(part->root(), qn("w:comment")) : std::vector<xmlNode*>{};
}

TEST(AddComment, CreatesThePartAndNumbersFromZero) {
  DocxBuilder b;
  b.body(testing::p("First")).body(testing::p("Second"));
  Opened o = open(b);
  auto paras = o.doc->paragraphs();
  EXPECT_EQ(add_comment(*o.doc, paras[0], "Line one\nline two"), 0);
  // An empty text still makes a comment and uses up a number.
  EXPECT_EQ(add_comment(*o.doc, paras[1], ""), 1);

  ooxml::Part* part = o.doc->comments_part();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->partname(), "/word/comments.xml");
  // From here on the checks read the saved and reopened package.
  Opened r = reopen(o);
  EXPECT_EQ(r.pkg->content_type_of("/word/comments.xml"), COMMENT_CONTENT_TYPE);
  auto comments = comments_of(*r.doc);
  ASSERT_EQ(comments.size(), 2u);
  // Attributes in the order id, author, date, initials; one paragraph, run and text.
  std::vector<std::string> names;
  // libxml2 keeps an element's attributes as a linked list in document order, and their names come
  // without the prefix.
  for (xmlAttr* a = comments[0]->properties; a; a = a->next)
    names.emplace_back(reinterpret_cast<const char*>(a->name));
  EXPECT_EQ(names, (std::vector<std::string>{"id", "author", "date", "initials"}));
  EXPECT_EQ(xml::attr(comments[0], qn("w:author")), "Tessaline Pro");
  EXPECT_EQ(xml::attr(comments[0], qn("w:initials")), "KZV");
  // The form 2025-03-01T14:05:09Z has 20 characters; the time itself depends on the clock and is
  // not compared.
  EXPECT_EQ(xml::attr(comments[0], qn("w:date"))->size(), 20u);
  EXPECT_EQ(shape(comments[0]), "p");
  xmlNode* t = xml::first_descendant(comments[0], qn("w:t"));
  // The line break stays inside the one text element; it is not turned into a second paragraph or
  // a break element.
  EXPECT_EQ(xml::text(t), "Line one\nline two");
  // Without this attribute, blanks at the ends of the text could be lost.
  EXPECT_EQ(xml::attr(t, qn("xml:space")), "preserve");
  EXPECT_EQ(xml::text(xml::first_descendant(comments[1], qn("w:t"))), "");
  // The range marks enclose the text run, and the reference stands in a run of its own after the
  // end mark.
  EXPECT_EQ(shape(r.doc->paragraphs()[0].element()), "start:0 r end:0 ref:0");
}

// The part a fix creates is our own empty one, whatever the library's comments template says or whether
// its file can be read at all.
TEST(AddComment, CreatesItsOwnPartWithoutTheLibraryTemplate) {
  // The template readers are shared by the whole process. The destructor restores them even when
  // an ASSERT leaves the test early.
  struct ResetReaders {
    ~ResetReaders() { ooxml::reset_part_template_readers(); }
  } reset;
  for (const bool template_fails : {true, false}) {
    // The first round makes reading the template fail, the second returns one that already holds
    // comment 41. Had the template been used, the first round would throw and the second would
    // find a foreign comment in the part.
    ooxml::set_part_template_reader(ooxml::PartTemplate::Comments, [template_fails]() -> std::string {
      if (template_fails) throw core::OSError("[Errno 2] No such file or directory: 'default-comments.xml'");
      return "<w:comments xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">" +
             testing::comment(41, "Template", "sample") + "</w:comments>";
    });
    DocxBuilder b;
    b.body(testing::p("Text"));
    Opened o = open(b);
    EXPECT_EQ(add_comment(*o.doc, o.doc->paragraphs()[0], "note"), 0) << template_fails;
    auto comments = comments_of(*o.doc);
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_EQ(xml::attr(comments[0], qn("w:author")), "Tessaline Pro");
  }
}

TEST(AddComment, NewIdsStandAboveEveryCommentAndEveryBodyMark) {
  DocxBuilder b;
  // The ids have gaps on purpose: the new id is the highest plus one, 7 + 1 = 8, and not the free
  // 1.
  b.comments(testing::comment(0, "Reviewer", "a") + testing::comment(3, "Reviewer", "b") +
             testing::comment(7, "Reviewer", "c"));
  b.body(testing::p("Text"));
  Opened o = open(b);
  const std::string before = xml::text(o.doc->comments_part()->root());
  EXPECT_EQ(add_comment(*o.doc, o.doc->paragraphs()[0], "note"), 8);
  EXPECT_EQ(comments_of(*o.doc).size(), 4u);
  // The old text followed by the new note shows that the comment is appended and the others keep
  // their text and order.
  EXPECT_EQ(xml::text(o.doc->comments_part()->root()), before + "note");

  // A stray mark left in the body by some editor must not be adopted by a new comment.
  DocxBuilder stray;
  // There is no comment 12 here, just its marks in the body, and they still push the new id to 13.
  stray.body("<w:p><w:commentRangeStart w:id=\"12\"/>" + testing::run("x") +
             "<w:commentRangeEnd w:id=\"12\"/></w:p>");
  Opened s = open(stray);
  EXPECT_EQ(add_comment(*s.doc, s.doc->paragraphs()[0], "note"), 13);

  DocxBuilder empty;
  // A comments part that exists but holds no comment starts from 0 as well.
  empty.comments("").body(testing::p("Text"));
  Opened e = open(empty);
  EXPECT_EQ(add_comment(*e.doc, e.doc->paragraphs()[0], "note"), 0);
}

// LibreOffice drops a footnote's text from the print when a comment shares its number: a new comment takes a
// number that no annotation of the package uses.
TEST(AddComment, NewIdsStandAboveEveryNoteBookmarkAndTrackedChange) {
  const std::string note_ref = "<w:r><w:footnoteReference w:id=\"3\"/></w:r>";
  struct Case {
    const char* what;
    std::function<void(DocxBuilder&)> build;
    std::int64_t want;
  };
  // Each expected number is the highest id in use plus one, wherever that id stands.
  const std::vector<Case> cases = {
      {"footnotes",
       [&](DocxBuilder& b) {
         b.body("<w:p>" + testing::run("Text") + note_ref + "</w:p>")
             .footnotes(testing::footnote(1, "one") + testing::footnote(2, "two") +
                        testing::footnote(3, "three"));
       },
       4},
      {"endnotes",
       [](DocxBuilder& b) {
         // The endnotes count although the body has no reference to them.
         b.body(testing::p("Text")).endnotes(testing::endnote(1, "one") + testing::endnote(6, "six"));
       },
       7},
      {"bookmarks",
       [](DocxBuilder& b) {
         b.body("<w:p><w:bookmarkStart w:id=\"9\" w:name=\"_Toc1\"/>" + testing::run("Text") +
                "<w:bookmarkEnd w:id=\"9\"/></w:p>");
       },
       10},
      {"tracked changes",
       [](DocxBuilder& b) {
         b.body("<w:p><w:ins w:id=\"14\" w:author=\"A\">" + testing::run("new") + "</w:ins></w:p>");
       },
       15},
      {"a bookmark in a header",
       [](DocxBuilder& b) {
         // The id stands in the header part, so looking through the body alone would not find it.
         b.body(testing::p("Text"))
             .header("header1.xml",
                     "<w:hdr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                     "<w:p><w:bookmarkStart w:id=\"21\" w:name=\"h\"/><w:bookmarkEnd "
                     "w:id=\"21\"/></w:p></w:hdr>");
       },
       22},
      {"comments above them all",
       [&](DocxBuilder& b) {
         // Comment 30 lies above footnote 3, so the highest of all the kinds together decides.
         b.body("<w:p>" + testing::run("Text") + note_ref + "</w:p>")
             .footnotes(testing::footnote(3, "three"))
             .comments(testing::comment(30, "Reviewer", "c"));
       },
       31},
  };
  for (const Case& c : cases) {
    DocxBuilder b;
    c.build(b);
    Opened o = open(b);
    EXPECT_EQ(add_comment(*o.doc, o.doc->paragraphs()[0], "note"), c.want) << c.what;
    // The second comment has to count the first one, which has not been saved yet.
    EXPECT_EQ(add_comment(*o.doc, o.doc->paragraphs()[0], "again"), c.want + 1) << c.what;
  }
}

TEST(AddComment, RefusesBadIdsAndBadTextBeforeChangingAnything) {
  // The first comment has no id at all, the second one that is not a number. Neither allows a
  // highest id to be worked out, so adding is refused.
  for (const char* bad : {"<w:comment w:author=\"R\"><w:p/></w:comment>",
                          "<w:comment w:id=\"x1\" w:author=\"R\"><w:p/></w:comment>"}) {
    DocxBuilder b;
    b.comments(bad).body(testing::p("Text"));
    Opened o = open(b);
    const std::string part_before = o.doc->comments_part()->blob();
    EXPECT_THROW(add_comment(*o.doc, o.doc->paragraphs()[0], "note"), core::ValueError) << bad;
    // After the refusal the part's bytes and the paragraph are as before: no half-added comment
    // and no mark without its comment.
    EXPECT_EQ(o.doc->comments_part()->blob(), part_before);
    EXPECT_EQ(shape(o.doc->paragraphs()[0].element()), "r");
  }
  DocxBuilder b;
  b.comments(testing::comment(2, "R", "kept")).body(testing::p("Text"));
  Opened o = open(b);
  // U+0001 cannot stand in XML, so the text is refused before the comment or its marks are
  // written.
  EXPECT_THROW(add_comment(*o.doc, o.doc->paragraphs()[0], std::string("bad \x01 char")), core::ValueError);
  EXPECT_EQ(comments_of(*o.doc).size(), 1u);
  EXPECT_EQ(shape(o.doc->paragraphs()[0].element()), "r");
}

TEST(AddComment, AnchorsAroundTheWholeParagraph) {
  DocxBuilder b;
  b.body(testing::p("Styled", "<w:jc w:val=\"center\"/>")).body(testing::p("Plain")).body("<w:p/>");
  Opened o = open(b);
  auto paras = o.doc->paragraphs();
  add_comment(*o.doc, paras[0], "one");
  // A second comment on the same paragraph, to see how the two pairs of marks nest.
  add_comment(*o.doc, paras[0], "two");
  add_comment(*o.doc, paras[1], "three");
  add_comment(*o.doc, paras[2], "four");
  // The start mark goes right after the paragraph properties, which must stay the first child, and
  // the end mark and reference go to the end. The later comment therefore encloses the earlier
  // one.
  EXPECT_EQ(shape(paras[0].element()), "pPr start:1 start:0 r end:0 ref:0 end:1 ref:1");
  EXPECT_EQ(shape(paras[1].element()), "start:2 r end:2 ref:2");
  // A bare empty paragraph also gets its marks, with nothing between them.
  EXPECT_EQ(shape(paras[2].element()), "start:3 end:3 ref:3");
}

// LibreOffice numbers an empty numbered heading that carries a comment (a phantom chapter) and drops the
// page break of a break-only paragraph: their comments stand on the next paragraph that shows something.
TEST(AddComment, AParagraphThatShowsNothingPassesItsCommentOn) {
  const std::string heading_ppr =
      "<w:pStyle w:val=\"Heading1\"/><w:numPr><w:ilvl w:val=\"0\"/>"
      "<w:numId w:val=\"1\"/></w:numPr>";
  const std::string styled_empty = "<w:p><w:pPr><w:pStyle w:val=\"Heading2\"/></w:pPr></w:p>";
  DocxBuilder b;
  b.body("<w:p><w:pPr>" + heading_ppr + "<w:sectPr/></w:pPr></w:p>")  // 0: a section break only
      .body(
          "<w:p><w:pPr><w:pStyle w:val=\"Heading2\"/></w:pPr><w:r><w:t xml:space=\"preserve\">  "
          "</w:t></w:r></w:p>")                               // 1: blanks
      .body("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>")  // 2: a page break only
      .body(testing::p("Chapter text"))                       // 3
      .body(styled_empty)                                     // 4
      .body(
          "<w:tbl><w:tr><w:tc><w:p><w:pPr><w:numPr><w:numId "
          "w:val=\"2\"/></w:numPr></w:pPr></w:p></w:tc><w:tc>" +
          testing::p("Cell") + "</w:tc></w:tr></w:tbl>")  // 5, 6
      .body("<w:p><w:r><w:drawing/></w:r></w:p>")         // 7: a picture
      .body("<w:p><w:r><w:t>\xC2\xA0</w:t></w:r></w:p>")  // 8: a non-breaking space
      .body(styled_empty)                                 // 9
      .body("<w:p/>");                                    // 10: a bare empty line
  Opened o = open(b);
  std::vector<ooxml::Paragraph> paras;
  // Collects the paragraphs from the parent of the first one, so those inside table cells are
  // included; Document::paragraphs() does not list them.
  for (xmlNode* el : xml::descendants(o.doc->paragraphs()[0].element()->parent, qn("w:p")))
    paras.emplace_back(el);
  ASSERT_EQ(paras.size(), 11u);
  // Comments 0, 1 and 2. None of these paragraphs shows text, so all three move on to paragraph 3.
  for (int i : {0, 1, 2}) add_comment(*o.doc, paras[i], "heading");
  // Comment 3 passes over the empty cell 5 and lands in cell 6, so the search goes into a table.
  add_comment(*o.doc, paras[4], "empty before a table");
  // Comment 4 moves from the empty cell to the next one, also paragraph 6.
  add_comment(*o.doc, paras[5], "empty cell");
  // Comment 5 stays: a picture is something shown, even without text.
  add_comment(*o.doc, paras[7], "picture");
  // Comment 6 stays too. A non-breaking space counts as content, unlike the ordinary blanks of
  // paragraph 1.
  add_comment(*o.doc, paras[8], "nbsp");
  add_comment(*o.doc, paras[9], "styled, nothing after it");
  // Comment 8 stays where it is: a paragraph without style or numbering keeps its own comment even
  // though it is empty.
  add_comment(*o.doc, paras[10], "bare");
  for (int i : {0, 1, 2, 4, 5, 9})
    EXPECT_TRUE(
        xml::descendants(paras[static_cast<std::size_t>(i)].element(), qn("w:commentReference")).empty())
        << i;
  EXPECT_EQ(shape(paras[2].element()), "r");
  // The marks nest in the order of adding, the first comment innermost, just as when all three are
  // added to this paragraph directly.
  EXPECT_EQ(shape(paras[3].element()), "start:2 start:1 start:0 r end:0 ref:0 end:1 ref:1 end:2 ref:2");
  // The references of comments 3 and 4.
  EXPECT_EQ(xml::descendants(paras[6].element(), qn("w:commentReference")).size(), 2u);
  EXPECT_EQ(shape(paras[7].element()), "start:5 r end:5 ref:5");
  // Only empty lines follow the last styled one: its comment goes to the paragraph before.
  EXPECT_EQ(shape(paras[8].element()), "start:7 start:6 r end:6 ref:6 end:7 ref:7");
  EXPECT_EQ(shape(paras[10].element()), "start:8 end:8 ref:8");
}

TEST(AddComment, TakesAFreeNameWhenTheUsualOneIsTaken) {
  DocxBuilder b;
  // The name is taken by a part of another content type, which must be neither used as the
  // comments part nor overwritten.
  b.part("word/comments.xml", "application/xml", "<other/>").body(testing::p("Text"));
  Opened o = open(b);
  add_comment(*o.doc, o.doc->paragraphs()[0], "note");
  EXPECT_EQ(o.doc->comments_part()->partname(), "/word/comments1.xml");
  // The part is still found as the comments part after saving, although its name is unusual.
  Opened r = reopen(o);
  EXPECT_EQ(comments_of(*r.doc).size(), 1u);
}

TEST(CommentDate, UtcToTheSecond) {
  using namespace std::chrono;
  // The 800 milliseconds are cut off, not rounded: 9.8 seconds give 09.
  const auto when = sys_days{year{2025} / 3 / 1} + hours{14} + minutes{5} + seconds{9} + milliseconds{800};
  EXPECT_EQ(format_comment_date(time_point_cast<system_clock::duration>(when)), "2025-03-01T14:05:09Z");
}

// The program's comments 4 and 5 (in the body and in a table cell) beside a reviewer's comment 2.
DocxBuilder mixed_document() {
  DocxBuilder b;
  // Comments 6 and 7 differ from the program's author name in case and in a blank at the end, so
  // they belong to someone else.
  b.comments(testing::comment(2, "Reviewer", "keep me") + testing::comment(4, "Tessaline Pro", "ours") +
             testing::comment(5, "Tessaline Pro", "ours too") + testing::comment(6, "tessaline pro", "case") +
             testing::comment(7, "Tessaline Pro ", "space"));
  // Comment 4 encloses the reviewer's comment 2, and its reference run also has run properties, so
  // removing it must take out the outer marks and leave the inner ones.
  b.body(
      "<w:p><w:pPr><w:jc w:val=\"left\"/></w:pPr><w:commentRangeStart w:id=\"4\"/>"
      "<w:commentRangeStart w:id=\"2\"/>" +
      testing::run("Body text") +
      "<w:commentRangeEnd w:id=\"2\"/><w:r><w:commentReference w:id=\"2\"/></w:r>"
      "<w:commentRangeEnd w:id=\"4\"/><w:r><w:rPr><w:b/></w:rPr><w:commentReference "
      "w:id=\"4\"/></w:r></w:p>");
  // The run with reference 5 also holds text, so it cannot be removed as a whole.
  b.body("<w:tbl><w:tr><w:tc><w:p><w:commentRangeStart w:id=\"5\"/>" + testing::run("Cell") +
         "<w:commentRangeEnd w:id=\"5\"/><w:r><w:commentReference w:id=\"5\"/><w:t>merged</w:t></w:r>"
         "</w:p></w:tc></w:tr></w:tbl>");
  // Marks with id 9 for which no comment exists.
  b.body("<w:p><w:commentRangeStart w:id=\"9\"/>" + testing::run("Orphan") +
         "<w:commentRangeEnd w:id=\"9\"/></w:p>");
  return b;
}

TEST(StripOurComments, RemovesOnlyTheProgramsCommentsAndMarks) {
  Opened o = open(mixed_document());
  // The result is the number of comments removed, here 4 and 5.
  EXPECT_EQ(strip_our_comments(*o.doc), 2);
  std::vector<std::string> left;
  for (xmlNode* c : comments_of(*o.doc)) left.push_back(*xml::attr(c, qn("w:id")));
  EXPECT_EQ(left, (std::vector<std::string>{"2", "6", "7"}));
  auto paras = o.doc->paragraphs();
  EXPECT_EQ(shape(paras[0].element()), "pPr start:2 r end:2 ref:2");
  // Steps along the cell's children to its paragraph, because Document::paragraphs() leaves out
  // text in tables.
  xmlNode* cell_p = xml::first_descendant(o.doc->body(), qn("w:tc"))->children;
  while (!xml::is(cell_p, qn("w:p"))) cell_p = cell_p->next;
  // The run that also held text keeps the text and loses only the reference.
  EXPECT_EQ(shape(cell_p), "r r");
  EXPECT_EQ(xml::text(cell_p), "Cellmerged");
  EXPECT_EQ(shape(paras[1].element()), "start:9 r end:9");  // marks of a comment not present stay

  // A second pass finds nothing more to remove.
  EXPECT_EQ(strip_our_comments(*o.doc), 0);
  Opened r = reopen(o);
  EXPECT_EQ(comments_of(*r.doc).size(), 3u);
}

TEST(StripOurComments, LeavesDocumentsWithoutOurCommentsAlone) {
  DocxBuilder none;
  none.body(testing::p("Text"));
  Opened o = open(none);
  EXPECT_EQ(strip_our_comments(*o.doc), 0);
  // Stripping must not create a comments part in a document that had none.
  EXPECT_EQ(o.doc->comments_part(), nullptr);
  EXPECT_EQ(o.pkg->part("/word/comments.xml"), nullptr);

  DocxBuilder others;
  others.comments(testing::comment(1, "Reviewer", "x")).body(testing::p("Text"));
  Opened p = open(others);
  EXPECT_EQ(strip_our_comments(*p.doc), 0);
  // With no comment of the program present, neither the comments part nor the document part may be
  // marked as changed.
  EXPECT_FALSE(p.doc->comments_part()->dirty());
  EXPECT_FALSE(p.doc->part().dirty());
}

TEST(StripOurComments, AnEmptiedPartStaysAndNumberingRestarts) {
  DocxBuilder b;
  b.body(testing::p("Text"));
  Opened o = open(b);
  add_comment(*o.doc, o.doc->paragraphs()[0], "first fix");
  Opened second = reopen(o);
  EXPECT_EQ(strip_our_comments(*second.doc), 1);
  EXPECT_TRUE(comments_of(*second.doc).empty());
  EXPECT_EQ(shape(second.doc->paragraphs()[0].element()), "r");
  Opened third = reopen(second);
  // The emptied part survives saving, with its content type, and is used again by the next
  // comment.
  ASSERT_NE(third.doc->comments_part(), nullptr);
  EXPECT_EQ(third.pkg->content_type_of("/word/comments.xml"), COMMENT_CONTENT_TYPE);
  // Neither a comment nor a mark is left, so the numbering starts from 0 again.
  EXPECT_EQ(add_comment(*third.doc, third.doc->paragraphs()[0], "second fix"), 0);
}

// A fixed document opens in LibreOffice with its comments, and a second fix leaves only its own comments
// beside the reviewer's, the text untouched.
TEST(InteropComments, CommentsSurviveSavingAndOpenInLibreOffice) {
  if (!testing::soffice_available() && !testing::python_docx_available())
    GTEST_SKIP() << "neither soffice nor python3-docx is installed";
  testing::TempDir dir;
  Opened o = open(mixed_document());
  // The order a real fix follows: old comments out first, then the new ones in.
  strip_our_comments(*o.doc);
  // The ids left are 2, 6 and 7 for the comments and 9 for the orphan marks, so the two new
  // comments get 10 and 11.
  add_comment(*o.doc, o.doc->paragraphs()[0], "Formatted by the program");
  add_comment(*o.doc, o.doc->paragraphs()[1], "Second note");
  const std::string fixed = dir.file("fixed.docx");
  o.pkg->save(fixed);

  if (testing::python_docx_available()) {
    // Prints the paragraph texts and then counts the package's parts, which makes python-docx
    // follow the relationships, the comments among them.
    const std::string script =
        "import docx,sys\n"
        "d=docx.Document(sys.argv[1])\n"
        "print('|'.join(p.text for p in d.paragraphs))\n"
        "print(len(d.part.package.parts))\n";
    auto res =
        testing::run_command(std::string(testing::SYSTEM_PYTHON) + " -c " + testing::shell_quote(script) +
                             " " + testing::shell_quote(fixed) + " 2>&1");
    EXPECT_EQ(res.status, 0) << res.output;
    // The body paragraph and the orphan stand next to each other because python-docx does not list
    // the table's text here.
    EXPECT_NE(res.output.find("Body text|Orphan"), std::string::npos) << res.output;
  }
  if (testing::soffice_available()) {
    // HOME and the profile lie in the temporary folder, so the user's own LibreOffice settings are
    // neither needed nor changed.
    const std::string cmd = "HOME=" + dir.path().string() + " soffice -env:UserInstallation=file://" +
                            dir.file("profile") + " --headless --convert-to odt --outdir " +
                            testing::shell_quote(dir.path().string()) + " " + testing::shell_quote(fixed) +
                            " 2>&1";
    auto res = testing::run_command(cmd);
    // The result takes the source's name with the new extension; without it there is nothing to
    // read, so the test stops here.
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "fixed.odt")) << res.output;
    // The comments LibreOffice read come back in its own format.
    auto content = testing::read_zip_entry_file(dir.path() / "fixed.odt", "content.xml");
    ASSERT_TRUE(content);
    // Both new comments and the reviewer's must be there, while the stripped text "ours too" must
    // be gone.
    EXPECT_NE(content->find("Formatted by the program"), std::string::npos);
    EXPECT_NE(content->find("Second note"), std::string::npos);
    EXPECT_NE(content->find("keep me"), std::string::npos);
    EXPECT_EQ(content->find("ours too"), std::string::npos);
  }

  // The next fix removes the program's comments again, and nothing else.
  auto again_pkg = ooxml::Package::open(fixed);
  ooxml::Document again(*again_pkg);
  // The two comments added above, found again by their author in the saved file.
  EXPECT_EQ(strip_our_comments(again), 2);
  std::vector<std::string> left;
  for (xmlNode* c : comments_of(again)) left.push_back(*xml::attr(c, qn("w:author")));
  EXPECT_EQ(left, (std::vector<std::string>{"Reviewer", "tessaline pro", "Tessaline Pro "}));
  // The same shape as after the first strip: adding and removing leaves the reviewer's marks as
  // they were.
  EXPECT_EQ(shape(again.paragraphs()[0].element()), "pPr start:2 r end:2 ref:2");
  // The text of the whole body, with the cell in between, is unchanged, including "merged" from
  // the run that lost its reference.
  EXPECT_EQ(xml::text(again.body()), "Body textCellmergedOrphan");
}

}  // namespace
}  // namespace tess::engine::report
