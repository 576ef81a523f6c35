// Hardened parsing, text validation and serialisation of parts.
#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <string>
#include <thread>

#include "ooxml/package/errors.hpp"
#include "ooxml/xml/parse.hpp"

using namespace tess::ooxml;

TEST(XmlParse, KeepsBlankTextAndComments) {
  auto doc = parse_xml("<a><t xml:space=\"preserve\">  </t><!-- note --><?pi x?></a>", "/p.xml");
  xmlNode* t = xmlDocGetRootElement(doc.get())->children;
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->children, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(t->children->content), "  ");
  EXPECT_EQ(t->next->type, XML_COMMENT_NODE);
  EXPECT_EQ(t->next->next->type, XML_PI_NODE);
}

TEST(XmlParse, ErrorsNameThePartAndLine) {
  try {
    parse_xml("<a>\n<b></a>", "/word/styles.xml");
    FAIL();
  } catch (const PackageError& e) {
    const std::string msg = e.what();
    EXPECT_EQ(msg.rfind("/word/styles.xml: XML syntax error at line 2", 0), 0u) << msg;
  }
  EXPECT_THROW(parse_xml("", "/x.xml"), PackageError);
  EXPECT_THROW(parse_xml("<?xml version=\"1.0\"?>", "/x.xml"), PackageError);
  // The entity loader never fetches, even for entities without a DOCTYPE to declare them.
  EXPECT_THROW(parse_xml("<a>&ext;</a>", "/x.xml"), PackageError);
}

TEST(XmlParse, DepthLimitIsPerCall) {
  std::string x;
  for (int i = 0; i < 40; ++i) x += "<a>";
  for (int i = 0; i < 40; ++i) x += "</a>";
  EXPECT_NO_THROW(parse_xml(x, "/x.xml", 40));
  EXPECT_THROW(parse_xml(x, "/x.xml", 39), PackageError);
}

TEST(XmlText, CharactersXmlCannotCarry) {
  const std::pair<std::string, bool> cases[] = {
      {"plain text", true},
      {"tab\tnewline\ncr\r", true},
      {"\xE4\xB8\xAD\xE6\x96\x87 \xE3\x80\x80", true},  // CJK and an ideographic space
      {"\xF0\x9F\x98\x80", true},                       // an astral character
      {"\xEF\xBF\xBD", true},                           // U+FFFD
      {std::string("nul\0byte", 8), false},
      {"bell\x07", false},
      {"esc\x1b", false},
      {"\xEF\xBF\xBE", false},      // U+FFFE
      {"\xED\xA0\x80", false},      // a lone surrogate
      {"\xC0\xAF", false},          // an overlong form
      {"\xFF", false},              // not UTF-8
      {"cut \xE4\xB8", false},      // a truncated sequence
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
  };
  for (const auto& [text, ok] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(is_xml_text(text), ok);
    if (ok) {
      EXPECT_NO_THROW(check_xml_text(text));
    } else {
      EXPECT_THROW(check_xml_text(text), ValueError);
    }
  }
}

TEST(XmlSerialize, StandaloneUtf8AndValidated) {
  auto doc =
      parse_xml("<?xml version='1.0' encoding='UTF-8'?><a b=\"x&amp;y\">\xE4\xB8\xAD &lt; \r</a>", "/p.xml");
  const std::string out = serialize_xml(doc.get());
  EXPECT_EQ(out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n", 0), 0u) << out;
  EXPECT_NE(out.find("\xE4\xB8\xAD &lt; "), std::string::npos) << out;
  EXPECT_NE(out.find("b=\"x&amp;y\""), std::string::npos) << out;
  // The round trip parses back to the same text.
  auto again = parse_xml(out, "/p.xml");
  EXPECT_EQ(serialize_xml(again.get()), out);

  // Text set through libxml2 is not checked there; serialising refuses it.
  xmlNode* root = xmlDocGetRootElement(doc.get());
  xmlNodeSetContent(root, BAD_CAST "form\x0c feed");
  EXPECT_THROW(serialize_xml(doc.get()), ValueError);
  xmlNodeSetContent(root, BAD_CAST "fine");
  xmlSetProp(root, BAD_CAST "b", BAD_CAST "vertical\x0btab");
  EXPECT_THROW(serialize_xml(doc.get()), ValueError);
}

// Short texts and attribute values are kept inside their nodes; every way the program edits or moves them
// must still give the right text and free cleanly (the sanitizer build catches a wrong free).
TEST(XmlParse, ShortTextsKeptInNodesEditAndMoveCleanly) {
  const std::string xml =
      "<a xmlns:w=\"urn:w\"><w:t>short</w:t><w:t>a text longer than the node can hold</w:t>"
      "<w:sz w:val=\"24\"/><w:b w:val=\"1\"/><w:u w:val=\"x\"/></a>";
  const struct {
    const char* what;
    void (*edit)(xmlDoc*, xmlNode* short_t, xmlNode* long_t, xmlNode* sz);
    const char* expected;
  } cases[] = {
      {"set short text",
       [](xmlDoc*, xmlNode* s, xmlNode*, xmlNode*) { xmlNodeSetContent(s, BAD_CAST "new"); },
       "<w:t>new</w:t>"},
      {"grow short text past the node",
       [](xmlDoc*, xmlNode* s, xmlNode*, xmlNode*) {
         xmlNodeAddContent(s->children, BAD_CAST " and a good deal more text");
       },
       "<w:t>short and a good deal more text</w:t>"},
      {"concatenate onto short text",
       [](xmlDoc*, xmlNode* s, xmlNode*, xmlNode*) { xmlTextConcat(s->children, BAD_CAST "!", 1); },
       "<w:t>short!</w:t>"},
      {"merge two text nodes",
       [](xmlDoc* d, xmlNode* s, xmlNode*, xmlNode*) {
         xmlNode* more = xmlNewDocText(d, BAD_CAST "er");
         xmlAddChild(s, more);  // xmlAddChild merges adjacent text nodes
       },
       "<w:t>shorter</w:t>"},
      {"replace a short attribute value",
       [](xmlDoc*, xmlNode*, xmlNode*, xmlNode* sz) { xmlSetProp(sz, BAD_CAST "w:val", BAD_CAST "28"); },
       "w:val=\"28\""},
      {"unlink and free a short text",
       [](xmlDoc*, xmlNode* s, xmlNode*, xmlNode*) {
         xmlNode* t = s->children;
         xmlUnlinkNode(t);
         xmlFreeNode(t);
       },
       "<w:t/>"},
      {"copy nodes into another document",
       [](xmlDoc*, xmlNode* s, xmlNode*, xmlNode* sz) {
         XmlDocPtr other = parse_xml("<b/>", "/b.xml");
         xmlAddChild(xmlDocGetRootElement(other.get()), xmlDocCopyNode(s, other.get(), 1));
         xmlAddChild(xmlDocGetRootElement(other.get()), xmlDocCopyNode(sz, other.get(), 1));
         const std::string out = serialize_xml(other.get());
         EXPECT_NE(out.find(">short</w:t>"), std::string::npos) << out;
         EXPECT_NE(out.find("w:val=\"24\""), std::string::npos) << out;
       },
       "<w:t>short</w:t>"},
      {"long text untouched", [](xmlDoc*, xmlNode*, xmlNode*, xmlNode*) {},
       "<w:t>a text longer than the node can hold</w:t>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    XmlDocPtr doc = parse_xml(xml, "/p.xml");
    xmlNode* s = xmlDocGetRootElement(doc.get())->children;
    c.edit(doc.get(), s, s->next, s->next->next);
    EXPECT_NE(serialize_xml(doc.get()).find(c.expected), std::string::npos) << serialize_xml(doc.get());
  }
}

// libxml2 keeps its error handler per thread: a thread that parses, such as the window's engine call,
// prints nothing of libxml2's own either.
TEST(XmlParse, LibxmlStaysQuietOnEveryThread) {
  init_xml();  // as the window's own thread does first
  ::testing::internal::CaptureStderr();
  std::thread([] {
    init_xml();
    xmlGenericError(xmlGenericErrorContext, "%s", "libxml2 speaking\n");
  }).join();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}
