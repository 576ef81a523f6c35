// Saved packages open in LibreOffice and read back in python-docx.
#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <unistd.h>
#include "tess_build_paths.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ooxml/package/package.hpp"
#include "ooxml/wml/main_part.hpp"
#include "ooxml/wml/part_templates.hpp"

namespace fs = std::filesystem;
using namespace tess::ooxml;

namespace {

// Ends in a slash so that a relationship type is made by appending its last word, as in RT +
// "header". R below is the same address without the slash: the namespace of the r:id attribute.
const std::string RT = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const char* const W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Returns what the command writes to standard output; error text is captured only if the command
// itself ends in 2>&1. The status is the raw value from pclose, a wait status and not an exit
// code, so compare it with zero only. If popen fails, the result is empty and *status keeps its
// old value.
std::string run(const std::string& cmd, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int rc = ::pclose(p);
  if (status) *status = rc;
  return out;
}

bool have(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Looks at direct children only and compares the local name without the namespace, so "body"
// matches w:body. Text and comment nodes are skipped; the result is null if nothing matches.
xmlNode* child(xmlNode* parent, const char* name) {
  for (xmlNode* n = parent->children; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST name)) return n;
  }
  return nullptr;
}

// Puts a paragraph holding `text` before the body's final section properties.
void add_paragraph(Part& part, const std::string& text) {
  xmlNode* body = child(part.root(), "body");
  // Looked up by address, not by prefix, so the new elements reuse the declaration the document
  // already has, whatever prefix it chose.
  xmlNs* w = xmlSearchNsByHref(part.xml(), body, BAD_CAST W);
  xmlNode* p = xmlNewNode(w, BAD_CAST "p");
  xmlNode* r = xmlNewChild(p, w, BAD_CAST "r", nullptr);
  xmlNode* t = xmlNewChild(r, w, BAD_CAST "t", nullptr);
  // Takes raw text and leaves escaping to the serializer, so a text with & or < can be passed as
  // it is.
  xmlNodeAddContent(t, BAD_CAST text.c_str());
  // WordprocessingML wants the body's sectPr last. Inserting before it also makes the new
  // paragraph the last one, which the python-docx check reads as paragraphs[-1].
  if (xmlNode* sect = child(body, "sectPr")) {
    xmlAddPrevSibling(sect, p);
  } else {
    xmlAddChild(body, p);
  }
  part.mark_dirty();
}

// A new header from the default template holding `text`, referenced by the first section.
void add_header(Package& pkg, const std::string& text) {
  Part& main = main_document_part(pkg);
  Part& header = pkg.add_part(pkg.next_partname("/word/header%d.xml"),
                              "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml",
                              part_template_xml(PartTemplate::Header));
  const std::string rid = main.add_relationship(RT + "header", header);
  // The template already holds a paragraph, and the text goes into that one, so the script finds
  // it as the header's paragraphs[0].
  xmlNode* p = child(header.root(), "p");
  xmlNs* w = p->ns;
  xmlNode* t = xmlNewChild(xmlNewChild(p, w, BAD_CAST "r", nullptr), w, BAD_CAST "t", nullptr);
  xmlNodeAddContent(t, BAD_CAST text.c_str());

  xmlNode* body = child(main.root(), "body");
  xmlNode* sect = child(body, "sectPr");
  // Leaves this helper before sect is used below; gtest allows ASSERT_ macros only in functions
  // returning void.
  ASSERT_NE(sect, nullptr);
  xmlNs* wm = xmlSearchNsByHref(main.xml(), sect, BAD_CAST W);
  xmlNs* r = xmlSearchNsByHref(main.xml(), sect, BAD_CAST R);
  // A document without relationship attributes may not declare this namespace, and r:id must be
  // qualified by it, so it is declared on the root when the lookup finds none.
  if (!r) r = xmlNewNs(main.root(), BAD_CAST R, BAD_CAST "r");
  xmlNode* ref = xmlNewNode(wm, BAD_CAST "headerReference");
  xmlNewNsProp(ref, wm, BAD_CAST "type", BAD_CAST "default");
  xmlNewNsProp(ref, r, BAD_CAST "id", BAD_CAST rid.c_str());
  // The schema puts header references ahead of the other section properties, hence the insertion
  // in front of the first child. An empty sectPr has no sibling to insert before.
  if (sect->children) {
    xmlAddPrevSibling(sect->children, ref);
  } else {
    xmlAddChild(sect, ref);
  }
  main.mark_dirty();
}

}  // namespace

TEST(InteropPackage, SavedPackagesOpenInLibreOfficeAndPythonDocx) {
  const bool soffice = have("soffice");
  const bool pydocx = std::system("/usr/bin/python3 -c 'import docx' >/dev/null 2>&1") == 0;
  // One tool is enough to run: each half of the checks below is guarded by its own flag.
  if (!soffice && !pydocx) GTEST_SKIP() << "neither soffice nor python3-docx is installed";

  const fs::path dir = fs::temp_directory_path() / ("tess_interop_pkg_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string created = (dir / "created.docx").string();
  const std::string edited = (dir / "edited.docx").string();

  auto fresh = new_document_package();
  add_paragraph(main_document_part(*fresh), "Fresh paragraph \xE4\xB8\xAD & <more>");
  add_header(*fresh, "Running head");
  fresh->save(created);

  const std::string source =
      std::string(TESS_CORPUS_DIR) + "/features/python-docx/features/shp-inline-shape-access.docx";
  const bool have_source = fs::exists(source);
  if (have_source) {
    auto pkg = Package::open(source);
    add_paragraph(main_document_part(*pkg), "Edited paragraph");
    add_header(*pkg, "Edited head");
    pkg->save(edited);
  }

  if (pydocx) {
    // Prints two lines for each file: the last body paragraph, then the first header paragraph.
    // The script keeps to double quotes because the shell command wraps it in single quotes.
    const std::string script =
        "import docx,sys\n"
        "for f in sys.argv[1:]:\n"
        "  d=docx.Document(f)\n"
        "  print(d.paragraphs[-1].text)\n"
        "  print(d.sections[0].header.paragraphs[0].text)\n";
    int rc = 0;
    const std::string out = run("/usr/bin/python3 -c '" + script + "' " + created +
                                    (have_source ? " " + edited : std::string()) + " 2>&1",
                                &rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("Fresh paragraph \xE4\xB8\xAD & <more>\nRunning head\n"), std::string::npos) << out;
    if (have_source) {
      EXPECT_NE(out.find("Edited paragraph\nEdited head\n"), std::string::npos) << out;
    }
  }

  if (soffice) {
    const fs::path profile = dir / "profile";
    const std::string cmd = "HOME=" + dir.string() + " soffice -env:UserInstallation=file://" +
                            profile.string() + " --headless --convert-to pdf --outdir " + dir.string() + " " +
                            created + (have_source ? " " + edited : std::string()) + " 2>&1";
    const std::string out = run(cmd);
    // Success is judged by the messages and the PDF files, as the exit status is not collected
    // here.
    EXPECT_EQ(out.find("Error:"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(dir / "created.pdf")) << out;
    if (have_source) {
      EXPECT_TRUE(fs::exists(dir / "edited.pdf")) << out;
    }
    if (have("pdftotext") && fs::exists(dir / "created.pdf")) {
      // The final dash sends the text to standard output, where run() collects it.
      const std::string text = run("pdftotext " + (dir / "created.pdf").string() + " -");
      EXPECT_NE(text.find("Running head"), std::string::npos) << text;
      EXPECT_NE(text.find("Fresh paragraph"), std::string::npos) << text;
    }
  }
  fs::remove_all(dir);
}
