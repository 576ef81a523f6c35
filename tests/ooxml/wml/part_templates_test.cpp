// The default part templates: compiled in, shipped as files, replaceable by an installed reader.
#include <gtest/gtest.h>
#include <libxml/tree.h>
#include "tess_build_paths.hpp"

#include <fstream>
#include <stdexcept>
#include <string>

#include "ooxml/wml/part_templates.hpp"
#include "ooxml/xml/parse.hpp"

using namespace tess::ooxml;

namespace {

// One row ties a template to its shipped file and to the name its root element must have.
struct Kind {
  PartTemplate kind;
  const char* file;
  const char* root;
};

const Kind KINDS[] = {
    {PartTemplate::Header, "default-header.xml", "hdr"},
    {PartTemplate::Footer, "default-footer.xml", "ftr"},
    {PartTemplate::Settings, "default-settings.xml", "settings"},
    {PartTemplate::Styles, "default-styles.xml", "styles"},
    {PartTemplate::Comments, "default-comments.xml", "comments"},
};

// Binary mode keeps line endings as they are, so the comparison is byte for byte. A file that
// cannot be opened gives an empty string, which then fails the comparison.
std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(PartTemplates, DefaultsParseAndMatchTheShippedFiles) {
  for (const Kind& k : KINDS) {
    SCOPED_TRACE(k.file);
    const std::string xml = part_template_xml(k.kind);
    auto doc = parse_xml(xml, k.file);
    // libxml2 keeps the prefix apart from the name, so the table says "hdr" and not "w:hdr".
    EXPECT_STREQ(reinterpret_cast<const char*>(xmlDocGetRootElement(doc.get())->name), k.root);
    EXPECT_EQ(read(std::string(TESS_SOURCE_DIR) + "/resources/docx/templates/" + k.file), xml);
    EXPECT_EQ(read(std::string(TESS_BINARY_DIR) + "/docx/templates/" + k.file), xml);
  }
}

TEST(PartTemplates, StylesCarryWhatNewDocumentsUse) {
  const std::string styles = part_template_xml(PartTemplate::Styles);
  // The quotes are part of the search text, so "Heading1" cannot be satisfied by a longer id that
  // merely begins with it.
  for (const char* id : {"\"Normal\"", "\"Heading1\"", "\"Heading9\"", "\"Title\"", "\"Caption\"",
                         "\"Header\"", "\"Footer\"", "\"TableGrid\"", "\"ListBullet\"", "<w:docDefaults>"}) {
    EXPECT_NE(styles.find(id), std::string::npos) << id;
  }
}

TEST(PartTemplates, InstalledReaderIsAskedEveryTimeUntilReset) {
  int calls = 0;
  // The reader holds a reference to the local counter, so it must be removed before this test
  // returns.
  set_part_template_reader(PartTemplate::Header, [&] {
    ++calls;
    return std::string("<w:hdr/>");
  });
  EXPECT_EQ(part_template_xml(PartTemplate::Header), "<w:hdr/>");
  EXPECT_EQ(part_template_xml(PartTemplate::Header), "<w:hdr/>");
  EXPECT_EQ(calls, 2);
  // Readers are installed per template: replacing the header leaves the footer at its default.
  EXPECT_EQ(part_template_xml(PartTemplate::Footer), default_part_template_xml(PartTemplate::Footer));

  set_part_template_reader(PartTemplate::Footer,
                           []() -> std::string { throw std::runtime_error("unreadable"); });
  // A failing reader is reported to the caller; the default is not quietly used in its place.
  EXPECT_THROW(part_template_xml(PartTemplate::Footer), std::runtime_error);

  // Installed readers outlast the call that set them, so the reset also keeps them from reaching
  // later tests.
  reset_part_template_readers();
  EXPECT_EQ(part_template_xml(PartTemplate::Header), default_part_template_xml(PartTemplate::Header));
  EXPECT_EQ(part_template_xml(PartTemplate::Footer), default_part_template_xml(PartTemplate::Footer));
}
