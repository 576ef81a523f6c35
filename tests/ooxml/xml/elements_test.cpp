/*
 * Exercises the helpers that find, change and order nodes in a libxml2 tree. Callers name elements
 * and attributes as "prefix:local", but matching goes by namespace URI and whole local name. The
 * tests get raw node pointers from a parsed document, so that document has to stay alive in a
 * local variable for as long as its nodes are used. Later tests build on the lookups to check
 * copying, moving, delayed freeing and insertion in schema order.
 */
#include "ooxml/xml/elements.hpp"

#include <gtest/gtest.h>

#include "ooxml/xml/names.hpp"
#include "ooxml/xml/order.hpp"
#include "ooxml/xml/value_error.hpp"
#include "xml_fixture.hpp"

namespace tess::ooxml::xml {
namespace {

using tess::testing::child_names;
using tess::testing::parse_fragment;
using tess::testing::root;

TEST(Names, QualifiedAndClarkForms) {
  // The constexpr and the static_assert make the compiler prove that a known prefix is resolved at
  // compile time. At run time an unknown prefix throws, while a name without a prefix passes
  // through clark unchanged.
  constexpr QName p = qn("w:p");
  static_assert(p.uri == ns::W && p.local == "p");
  EXPECT_EQ(clark("w:p"), "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}p");
  EXPECT_EQ(clark("plain"), "plain");
  EXPECT_EQ(ns_prefix(ns::M), "m");
  EXPECT_THROW(QName("zz:p"), std::invalid_argument);
}

TEST(Elements, MatchByNamespaceUriNotPrefix) {
  // A document may bind its own prefix to the WordprocessingML namespace.
  auto d = parse_fragment(
      R"(<x:p xmlns:x="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><x:r/><other:r xmlns:other="urn:x"/></x:p>)");
  EXPECT_TRUE(is(root(d), "w:p"));
  // Only x:r counts, because other:r has the same local name in another namespace.
  EXPECT_EQ(children(root(d), "w:r").size(), 1u);
}

TEST(Elements, NamesMatchWholeNotByPrefix) {
  // One name the start of another, in the element and in the namespace.
  auto d = parse_fragment(
      R"(<w:p><w:pPr w:val="1" w:valx="2"/><w:pP/><p:p xmlns:p="http://schemas.openxmlformats.org/wordprocessingml/2006/mainx"/>)"
      R"(<q:p xmlns:q="http://schemas.openxmlformats.org/wordprocessingml/2006/mai"/></w:p>)");
  xmlNode* p = root(d);
  // The last two children have the local name "p", but their namespace URIs are one character
  // longer and one shorter than the main one, so a comparison that stopped early would accept
  // them.
  EXPECT_EQ(children(p, "w:p").size(), 0u);
  EXPECT_EQ(children(p).size(), 4u);
  EXPECT_EQ(children(p, "w:pPr").size(), 1u);
  EXPECT_EQ(children(p, "w:pP").size(), 1u);
  EXPECT_FALSE(is(p, "w:pPr"));
  EXPECT_FALSE(is(p, QName("", "p", "")));  // a namespaced element is not a plain one
  // "w:va" is the start of both attribute names and must match neither.
  EXPECT_EQ(attr(first_child(p, "w:pPr"), "w:va"), std::nullopt);
  EXPECT_EQ(attr(first_child(p, "w:pPr"), "w:val"), "1");
  EXPECT_EQ(attr(first_child(p, "w:pPr"), "w:valx"), "2");
}

// A namespace once found to be the main one is known so at a glance afterwards; a namespace made later (in
// the memory of a freed one, say) is compared afresh.
TEST(Elements, NamespacesKnownAsTheMainOneDoNotOutliveTheirDocument) {
  // Repeating the round gives the allocator several chances to put the new namespace where a freed
  // one was.
  for (int i = 0; i < 4; ++i) {
    auto main = parse_fragment("<w:p><w:r/></w:p>");
    EXPECT_TRUE(is(root(main), "w:p"));
    EXPECT_TRUE(is(first_child(root(main), "w:r"), "w:r"));
    // The first document is freed before the second is parsed, so that memory can be reused. A
    // match remembered by address alone would then wrongly accept the strict namespace.
    main.reset();
    auto strict =
        parse_fragment(R"(<w:p xmlns:w="http://purl.oclc.org/ooxml/wordprocessingml/main"><w:r/></w:p>)");
    EXPECT_FALSE(is(root(strict), "w:p"));
    EXPECT_EQ(first_child(root(strict), "w:r"), nullptr);
  }
}

TEST(Elements, WalksSkipTextCommentsAndProcessingInstructions) {
  auto d = parse_fragment(
      "<w:p> <!-- note --> <w:r><w:t>a</w:t></w:r> <?pi x?> "
      "<w:hyperlink><w:r><w:t>b</w:t></w:r></w:hyperlink></w:p>");
  xmlNode* p = root(d);
  EXPECT_EQ(children(p).size(), 2u);
  EXPECT_EQ(child_items(p).size(), 4u);  // the comment and the PI count as lxml items
  EXPECT_EQ(descendants(p, "w:t").size(), 2u);
  // The flag set to true lets the starting node itself be a match.
  EXPECT_EQ(descendants(p, "w:p", true).size(), 1u);
  EXPECT_EQ(descendants(p, "w:p").size(), 0u);
  std::string order;
  walk(p, [&](xmlNode* e) { order += std::string(local_name(e)) + " "; });
  // The walk visits a parent before its children, in document order.
  EXPECT_EQ(order, "p r t hyperlink r t ");
  EXPECT_EQ(first_descendant(p, "w:hyperlink"), children(p)[1]);
  EXPECT_EQ(child_path(p, {"w:hyperlink", "w:r", "w:t"}), descendants(p, "w:t")[1]);
}

// Two nodes are visited, the first w:p and its w:r. The walk must not run on into the following
// sibling of the node it started from.
TEST(Elements, WalkStaysInsideTheSubtree) {
  auto d = parse_fragment("<w:body><w:p><w:r/></w:p><w:p><w:r/></w:p></w:body>");
  xmlNode* first = children(root(d))[0];
  int n = 0;
  walk(first, [&](xmlNode*) { ++n; });
  EXPECT_EQ(n, 2);
}

TEST(Elements, AttributesByQualifiedAndLocalName) {
  auto d = parse_fragment(R"(<w:pgMar w:top="1440" left="5" w:left="720"/>)");
  xmlNode* m = root(d);
  EXPECT_EQ(attr(m, "w:top"), "1440");
  EXPECT_EQ(attr(m, "w:bottom"), std::nullopt);
  EXPECT_EQ(attr(m, "left"), "5");             // no namespace
  EXPECT_EQ(attr_by_local(m, "left"), "720");  // the later one wins
  // Both "left" attributes share one entry, which keeps the later value, so two entries remain of
  // three attributes.
  auto all = attrs_by_local(m);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1], (std::pair<std::string, std::string>{"left", "720"}));
  set_attr(m, "w:bottom", "10");
  EXPECT_EQ(attr(m, "w:bottom"), "10");
  // The return value says whether there was an attribute to remove.
  EXPECT_TRUE(remove_attr(m, "w:bottom"));
  EXPECT_FALSE(remove_attr(m, "w:bottom"));
}

TEST(Elements, TextThatXmlCannotCarryIsRefused) {
  auto d = parse_fragment("<w:t/>");
  // The length is passed because a string built from the bare literal would end at the null byte
  // and hide the case.
  EXPECT_THROW(set_text(root(d), std::string("a\0b", 3)), ValueError);
  EXPECT_THROW(set_text(root(d), "bell\x07"), ValueError);
  EXPECT_THROW(set_text(root(d), "\xC3"), ValueError);      // truncated UTF-8
  EXPECT_THROW(set_text(root(d), "\xC0\xAF"), ValueError);  // overlong
  EXPECT_THROW(set_attr(root(d), "w:val", "\x01"), ValueError);
  // Text is given and read back unescaped, and the escaping appears only in the serialized form.
  set_text(root(d), "a & <b> \xE4\xB8\xAD\t");
  EXPECT_EQ(text(root(d)), "a & <b> \xE4\xB8\xAD\t");
  EXPECT_EQ(tess::testing::to_xml(root(d)).find("&amp;") != std::string::npos, true);
}

TEST(Elements, NewElementsReuseTheInScopeNamespace) {
  auto d = parse_fragment("<w:document><w:body/></w:document>");
  xmlNode* body = first_element_child(root(d));
  xmlNode* p = add_child(body, "w:p");
  // Comparing pointers shows that the element uses the root's own namespace object and not a
  // second one with the same URI.
  EXPECT_EQ(p->ns, root(d)->nsDef);  // no new declaration
  // A namespace the document does not declare goes onto the root element once.
  auto d2 = parse_fragment(
      R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body/></w:document>)");
  xmlNode* b2 = first_element_child(root(d2));
  xmlNode* m1 = add_child(b2, "m:oMathPara");
  xmlNode* m2 = add_child(b2, "m:oMathPara");
  // The first call declares the namespace and the second finds it. The empty nsDef shows that the
  // declaration was not put on the new element.
  EXPECT_EQ(m1->ns, m2->ns);
  EXPECT_EQ(m1->nsDef, nullptr);
  EXPECT_NE(tess::testing::to_xml(root(d2)).find(R"(xmlns:m=")"), std::string::npos);
}

TEST(Elements, DeepCopyAndMoves) {
  auto d = parse_fragment("<w:p><w:r><w:t>a</w:t></w:r><w:r><w:t>b</w:t></w:r></w:p>");
  xmlNode* p = root(d);
  auto runs = children(p);
  // The copy is not part of the tree until it is inserted.
  xmlNode* copy = deep_copy(runs[0]);
  insert_after(runs[1], copy);
  EXPECT_EQ(text(p), "aba");
  // detach returns the node it unlinks, so a move is a detach followed by an insert. The second
  // run goes to the front, ahead of the first run and the copy.
  insert_before(runs[0], detach(runs[1]));
  EXPECT_EQ(text(p), "baa");
  remove(copy);
  EXPECT_EQ(text(p), "ba");
}

TEST(Elements, GraveyardKeepsNestedNodesFreedOnce) {
  auto d = parse_fragment("<w:p><w:fldSimple><w:fldSimple/></w:fldSimple><w:r/></w:p>");
  auto fields = descendants(root(d), "w:fldSimple");
  {
    // The inner scope ends the Graveyard while the document still exists. The pointers in fields
    // must not be used after it.
    Graveyard g;
    g.bury(fields[1]);  // inner first, then its ancestor: freed once with the outer one
    g.bury(fields[0]);
    g.bury(fields[0]);
    EXPECT_EQ(child_names(root(d)), "r");
  }
}

// The children are added in a mixed order, and each one finds its place among those already there.
// Afterwards w:jc is at index 4, behind pStyle, keepNext, spacing and ind.
TEST(Order, InsertsInSchemaOrder) {
  auto d = parse_fragment("<w:pPr><w:pStyle w:val=\"A\"/><w:jc w:val=\"left\"/><w:rPr/></w:pPr>");
  xmlNode* ppr = root(d);
  get_or_add(ppr, "w:spacing");
  get_or_add(ppr, "w:keepNext");
  get_or_add(ppr, "w:sectPr");
  get_or_add(ppr, "w:ind");
  EXPECT_EQ(child_names(ppr), "pStyle,keepNext,spacing,ind,jc,rPr,sectPr");
  // get_or_add returns the existing child.
  EXPECT_EQ(get_or_add(ppr, "w:jc"), children(ppr)[4]);
}

TEST(Order, PropertiesGoFirstInTheirContainer) {
  auto d = parse_fragment("<w:p><w:r/><w:hyperlink/></w:p>");
  get_or_add(root(d), "w:pPr");
  EXPECT_EQ(child_names(root(d)), "pPr,r,hyperlink");
  auto m = parse_fragment("<m:r><m:rPr/><m:t>x</m:t></m:r>");
  get_or_add(root(m), "w:rPr");
  // Both children have the local name rPr, so the next check uses the namespace to show that the
  // w: one came second, after m:rPr and ahead of the text.
  EXPECT_EQ(child_names(root(m)), "rPr,rPr,t");
  EXPECT_TRUE(is(children(root(m))[1], "w:rPr"));
  auto m2 = parse_fragment("<m:r><m:t>x</m:t></m:r>");
  get_or_add(root(m2), "w:rPr");
  EXPECT_EQ(child_names(root(m2)), "rPr,t");
}

TEST(Order, BorderSidesInSchemaOrder) {
  auto d = parse_fragment("<w:tblBorders><w:insideV/><w:bottom/><w:top/></w:tblBorders>");
  get_or_add(root(d), "w:left");
  // get_or_add does not sort what is already there, so "left" ends up ahead of "top". Only
  // reorder_children repairs an order that was wrong before.
  EXPECT_EQ(child_names(root(d)), "left,insideV,bottom,top");  // inserted before the first later side
  reorder_children(root(d));
  EXPECT_EQ(child_names(root(d)), "top,left,bottom,insideV");
  auto s = parse_fragment("<w:sectPr><w:pgSz/><w:titlePg/></w:sectPr>");
  get_or_add(root(s), "w:cols");
  get_or_add(root(s), "w:headerReference");
  get_or_add(root(s), "w:pgMar");
  EXPECT_EQ(child_names(root(s)), "headerReference,pgSz,pgMar,cols,titlePg");
}

// w:body has no order table, and the table for w:pPr has no place for w:t. Both raise logic_error
// and not ValueError, because the mistake is in the calling code and not in the document.
TEST(Order, ElementsWithoutATableAreAProgrammingError) {
  auto d = parse_fragment("<w:body/>");
  EXPECT_THROW(get_or_add(root(d), "w:p"), std::logic_error);
  auto p = parse_fragment("<w:pPr/>");
  EXPECT_THROW(get_or_add(root(p), "w:t"), std::logic_error);
}

}  // namespace
}  // namespace tess::ooxml::xml
