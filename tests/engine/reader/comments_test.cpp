/*
 * Checks the two steps that turn Word comments into TemplateComment values, on small XML snippets
 * parsed in memory. collect_template_comments takes the root of the comments part and yields id,
 * author and text with no anchor. anchor_template_comments then fills in the anchors in place,
 * from the list of body paragraphs it is given.
 */
#include "engine/reader/comments.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/parse.hpp"

namespace tess::engine::reader {
namespace {

namespace x = ooxml::xml;

constexpr const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Wraps the children in a root element that declares the w prefix, without which the snippets
// would use an undeclared prefix. The children are inserted as raw markup, so special characters
// in their text must already be escaped.
ooxml::XmlDocPtr parse_in(const std::string& root, const std::string& children) {
  return ooxml::parse_xml("<w:" + root + " xmlns:w=\"" + kW + "\">" + children + "</w:" + root + ">", "test");
}

// The parsed tree is freed when doc goes out of scope, so the comments returned must not depend on
// its nodes.
std::vector<TemplateComment> collect(const std::string& comments) {
  auto doc = parse_in("comments", comments);
  return collect_template_comments(xmlDocGetRootElement(doc.get()));
}

TEST(TemplateComments, TextIdAndAuthor) {
  // Six comments go in and three come out. The author " Dean " is trimmed and the id " 7 " still
  // reads as 7, while "x1", a missing id and blank text each drop the comment. Two paragraphs are
  // joined by a single space, whatever spaces surround their text.
  const auto got = collect(
      R"(<w:comment w:id="1" w:author=" Dean "><w:p><w:r><w:t>Body text: 12 pt</w:t></w:r></w:p>)"
      R"(<w:p><w:r><w:t xml:space="preserve"> Times New Roman </w:t></w:r></w:p></w:comment>)"
      // Runs are joined as they are: a tab between them adds nothing.
      R"(<w:comment w:id=" 7 "><w:p><w:r><w:t>Font</w:t><w:tab/></w:r><w:r><w:t>12</w:t></w:r></w:p></w:comment>)"
      R"(<w:comment w:id="x1" w:author="A"><w:p><w:r><w:t>no id</w:t></w:r></w:p></w:comment>)"
      R"(<w:comment w:author="A"><w:p><w:r><w:t>no id either</w:t></w:r></w:p></w:comment>)"
      R"(<w:comment w:id="3"><w:p><w:r><w:t>  </w:t></w:r></w:p><w:p/></w:comment>)"
      // Only direct paragraphs count; deleted text and breaks add nothing.
      R"(<w:comment w:id="-2" w:author=""><w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)"
      R"(<w:p><w:r><w:t>kept</w:t><w:br/><w:delText>gone</w:delText></w:r></w:p></w:comment>)");
  // The results keep document order rather than id order, which is why -2 comes last; a negative
  // id is valid.
  const std::vector<TemplateComment> expected = {
      {1, "Dean", "Body text: 12 pt Times New Roman", std::nullopt},
      {7, "", "Font12", std::nullopt},
      {-2, "", "kept", std::nullopt},
  };
  EXPECT_EQ(got, expected);
}

TEST(TemplateComments, NoRootOrOnlyBlankCommentsGiveNothing) {
  EXPECT_TRUE(collect_template_comments(nullptr).empty());
  EXPECT_TRUE(collect(R"(<w:comment w:id="1"><w:p><w:r><w:t> </w:t></w:r></w:p></w:comment>)").empty());
}

TEST(TemplateComments, AnchorIsTheFirstBodyParagraphHoldingTheRangeStart) {
  // The direct paragraphs are numbered from 0, and neither the table nor the loose range start
  // takes a number. The hyperlink paragraph is therefore 2, the one with the unreadable id 3, and
  // the last one 4.
  auto body = parse_in(
      "body",
      R"(<w:p/><w:p><w:commentRangeStart w:id="9"/></w:p>)"
      R"(<w:p><w:r><w:t>x</w:t></w:r><w:hyperlink><w:commentRangeStart w:id="1"/></w:hyperlink></w:p>)"
      R"(<w:tbl><w:tr><w:tc><w:p><w:commentRangeStart w:id="2"/></w:p></w:tc></w:tr></w:tbl>)"
      R"(<w:commentRangeStart w:id="3"/>)"
      R"(<w:p><w:commentRangeStart w:id="bad"/><w:commentRangeStart w:id="1"/></w:p>)"
      R"(<w:p><w:commentRangeStart w:id="5"/></w:p>)");
  std::vector<TemplateComment> comments = {
      {1, "", "range starts in the third paragraph", std::nullopt},
      {2, "", "range starts in a table cell", std::nullopt},
      {3, "", "range starts between paragraphs", std::nullopt},
      {5, "", "first of a shared id", std::nullopt},
      {5, "", "last of a shared id", std::nullopt},
  };
  // The anchors are indexes into exactly this list, so a caller must look them up in a list built
  // the same way.
  anchor_template_comments(comments, x::children(xmlDocGetRootElement(body.get()), "w:p"));
  EXPECT_EQ(comments[0].anchor, 2);
  EXPECT_EQ(comments[1].anchor, std::nullopt);
  EXPECT_EQ(comments[2].anchor, std::nullopt);
  EXPECT_EQ(comments[3].anchor, std::nullopt);
  // When two comments share an id, the later one gets the anchor and the earlier one stays
  // without.
  EXPECT_EQ(comments[4].anchor, 4);
}

}  // namespace
}  // namespace tess::engine::reader
