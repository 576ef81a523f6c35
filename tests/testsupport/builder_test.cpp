/*
 * Builds Word packages with DocxBuilder, reads their entries back and compares the XML with exact
 * text, so attribute order and spacing in the generated parts are pinned as well as content. Most
 * tests stay in memory through bytes() or entry(). The last ones write a file and let unzip,
 * python-docx and LibreOffice judge it, the latter two being skipped when not installed.
 * full_builder is the sample package shared by many tests, and the text, styles and page size
 * expected from the outside tools follow from it. The fragment helpers, TempDir and hand_zip are
 * tested here too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/docx_builder.hpp"
#include "support/tools.hpp"

using namespace tess::testing;

namespace {

// The match is exact and case-sensitive, and an empty needle is found in every string.
bool contains(const std::string& hay, std::string_view needle) {
  return hay.find(needle) != std::string::npos;
}

// A missing entry records a failure but lets the test go on with an empty string. This matters for
// checks that some text is absent: they would pass on an empty string, and only the failure
// recorded here shows that the part was not there.
std::string entry_of(const std::string& zip, std::string_view name) {
  auto e = read_zip_entry(zip, name);
  EXPECT_TRUE(e.has_value()) << "missing entry " << name;
  return e.value_or("");
}

// A package with every kind of part the builder knows.
DocxBuilder full_builder() {
  // Later tests depend on these values. The python-docx test expects the title, the author "Ann",
  // the cell "2", the header text and the style names, so a change here must be carried over
  // there. The three body calls add up in order, while numbering and settings take inner fragments
  // without a root element.
  DocxBuilder b;
  b.body(heading(1, "Introduction"))
      .body(p("Body & text", "<w:ind w:firstLine=\"720\"/>"))
      .body(table({{"A", "B"}, {"1", "2"}}))
      .styles(basic_styles())
      .doc_defaults("<w:rPrDefault><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault>")
      .numbering(
          "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/>"
          "<w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId "
          "w:val=\"0\"/>"
          "</w:num>")
      .settings("<w:defaultTabStop w:val=\"720\"/>")
      .comments(comment(0, "R", "Note"))
      .footnotes(footnote(1, "Foot"))
      .endnotes("<w:endnote w:id=\"1\">" + p("End") + "</w:endnote>")
      .header("header1.xml", "<w:p>" + run("RUNNING HEAD\t") + complex_field("PAGE", "4") + "</w:p>",
              "default")
      .footer("footer1.xml", p("Page"), "default")
      .core_props("<dc:title>T</dc:title><dc:creator>Ann</dc:creator>");
  return b;
}

}  // namespace

TEST(DocxBuilder, MinimalPackageHasTheOpcSkeleton) {
  std::string zip = DocxBuilder().body(p("Hi")).bytes();
  // Comparing whole vectors pins the order of the entries too, and shows that no optional part
  // appears unasked.
  EXPECT_EQ(zip_entry_names(zip),
            (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                                      "word/_rels/document.xml.rels"}));
  std::string ct = entry_of(zip, "[Content_Types].xml");
  // The searched text ends without a closing quote, so it matches a content type that begins with
  // CT_DOCUMENT.
  EXPECT_TRUE(
      contains(ct, "<Override PartName=\"/word/document.xml\" ContentType=\"" + std::string(CT_DOCUMENT)));
  EXPECT_TRUE(contains(ct, "Extension=\"rels\""));
  EXPECT_TRUE(contains(entry_of(zip, "_rels/.rels"),
                       "Type=\"" + std::string(REL_BASE) + "/officeDocument\" Target=\"word/document.xml\""));
  std::string doc = entry_of(zip, "word/document.xml");
  // The needle runs from the paragraph straight into the section properties, so nothing may be
  // generated between them.
  EXPECT_TRUE(contains(doc, "<w:body><w:p><w:r><w:t xml:space=\"preserve\">Hi</w:t></w:r></w:p><w:sectPr>"));
  // Sizes are in twentieths of a point, 1440 to the inch: 12240 by 15840 is 8.5 by 11 inches, and
  // the left margin of 1440 is one inch.
  EXPECT_TRUE(contains(doc, "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"));
  EXPECT_TRUE(contains(doc, "w:left=\"1440\""));
  EXPECT_TRUE(contains(doc, "xmlns:w=\"" + std::string(NS_W) + "\""));
}

TEST(DocxBuilder, EveryPartGetsItsRelationshipAndContentType) {
  std::string zip = full_builder().bytes();
  std::string rels = entry_of(zip, "word/_rels/document.xml.rels");
  std::string ct = entry_of(zip, "[Content_Types].xml");
  // `rel` is appended to REL_BASE and `ct` to the common wordprocessingml prefix. For styles.xml
  // they give a relationship type ending in "/styles" and a content type ending in
  // "wordprocessingml.styles+xml".
  struct Case {
    const char* file;
    const char* rel;
    const char* ct;
  };
  for (const Case& c : std::vector<Case>{{"styles.xml", "styles", "styles+xml"},
                                         {"numbering.xml", "numbering", "numbering+xml"},
                                         {"settings.xml", "settings", "settings+xml"},
                                         {"comments.xml", "comments", "comments+xml"},
                                         {"footnotes.xml", "footnotes", "footnotes+xml"},
                                         {"endnotes.xml", "endnotes", "endnotes+xml"},
                                         {"header1.xml", "header", "header+xml"},
                                         {"footer1.xml", "footer", "footer+xml"}}) {
    // The checks below share their source lines across all eight parts, so the trace is what tells
    // which part failed.
    SCOPED_TRACE(c.file);
    std::string id = DocxBuilder::rel_id_for(c.file);
    EXPECT_TRUE(contains(rels, "Id=\"" + id + "\" Type=\"" + std::string(REL_BASE) + "/" + c.rel +
                                   "\" Target=\"" + c.file + "\""));
    EXPECT_TRUE(contains(ct, std::string("PartName=\"/word/") + c.file +
                                 "\" ContentType=\"application/vnd.openxmlformats-officedocument."
                                 "wordprocessingml." +
                                 c.ct));
    EXPECT_TRUE(read_zip_entry(zip, std::string("word/") + c.file).has_value());
  }
  // Core properties belong to the package, so their relationship is looked for in _rels/.rels and
  // not among the document's relationships.
  EXPECT_TRUE(
      contains(entry_of(zip, "_rels/.rels"), "metadata/core-properties\" Target=\"docProps/core.xml\""));
  EXPECT_TRUE(contains(entry_of(zip, "docProps/core.xml"), "<dc:creator>Ann</dc:creator>"));

  // Header and footer references land in the final sectPr, first, with the ids of the relationships.
  std::string doc = entry_of(zip, "word/document.xml");
  EXPECT_TRUE(contains(doc,
                       "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdheader1\"/>"
                       "<w:footerReference w:type=\"default\" r:id=\"rIdfooter1\"/><w:pgSz"));
  // The defaults come first in the wrapped styles part.
  std::string styles = entry_of(zip, "word/styles.xml");
  // find returns npos, the largest value, for absent text, so missing defaults fail this check as
  // well as misplaced ones.
  EXPECT_LT(styles.find("<w:docDefaults><w:rPrDefault>"), styles.find("<w:style "));
  EXPECT_TRUE(contains(entry_of(zip, "word/header1.xml"), "<w:hdr xmlns:w="));
}

TEST(DocxBuilder, FullPartsAreTakenVerbatim) {
  // This is a complete part with its own declaration and root element, unlike the fragments in
  // full_builder. It must come back unchanged, without a second wrapper.
  const std::string styles = "<?xml version=\"1.0\"?>\n<w:styles xmlns:w=\"" + std::string(NS_W) +
                             "\"><w:style w:styleId=\"X\"/></w:styles>";
  // The attribute on the opening tag matters: the header reference has to go in after the whole
  // tag, with w:rsidR kept, and not after a fixed "<w:sectPr>".
  const std::string sect = "<w:sectPr w:rsidR=\"00AB\"><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";
  DocxBuilder b;
  b.body(p("x")).styles(styles).sect_pr(sect).header("header2.xml", p("h"), "first");
  EXPECT_EQ(b.entry("word/styles.xml"), styles);
  EXPECT_TRUE(contains(*b.entry("word/document.xml"),
                       "<w:sectPr w:rsidR=\"00AB\"><w:headerReference w:type=\"first\" r:id=\"rIdheader2\"/>"
                       "<w:pgSz w:w=\"11906\""));

  // A self-closing sectPr still takes the references; an untyped header gets none.
  DocxBuilder c;
  // A self-closing element has no inside, so it must be opened: "<w:sectPr/>" becomes a start tag,
  // the reference and an end tag.
  c.sect_pr("<w:sectPr/>").header("header1.xml", p("h"), "even").header("header3.xml", p("h"), "");
  std::string doc = *c.entry("word/document.xml");
  EXPECT_TRUE(contains(doc, "<w:sectPr><w:headerReference w:type=\"even\" r:id=\"rIdheader1\"/></w:sectPr>"));
  EXPECT_FALSE(contains(doc, "rIdheader3"));
  // Only the reference in sectPr is left out for an untyped header. The part keeps its
  // relationship, so a test can have a header that no section uses.
  EXPECT_TRUE(contains(*c.entry("word/_rels/document.xml.rels"), "Id=\"rIdheader3\""));

  // A whole document replaces body and sectPr.
  DocxBuilder d;
  d.body(p("ignored")).document("<w:document/>");
  EXPECT_EQ(d.entry("word/document.xml"), "<w:document/>");

  EXPECT_FALSE(contains(*DocxBuilder().no_sect_pr().entry("word/document.xml"), "sectPr"));
  // A complete styles part is taken as it is, which leaves no place to insert separate defaults.
  // The builder reports the conflict with an exception and does not drop one of the two.
  EXPECT_THROW(DocxBuilder().styles(styles).doc_defaults("<w:rPrDefault/>").bytes(), std::logic_error);
  // Defaults alone still make a styles part.
  EXPECT_TRUE(contains(
      *DocxBuilder().doc_defaults("<w:docDefaults><w:pPrDefault/></w:docDefaults>").entry("word/styles.xml"),
      "<w:styles xmlns:w=\"" + std::string(NS_W) + "\""));
}

TEST(DocxBuilder, OddPackagesForHostileTests) {
  DocxBuilder b;
  // raw_entry replaces an entry of the same name or adds a new one, while part also registers a
  // relationship and omit removes an entry. None of them checks that the resulting package makes
  // sense, which lets a test build a broken one.
  b.body(p("x"))
      .omit("_rels/.rels")
      .raw_entry("[Content_Types].xml", "<Types/>", Compression::Store)
      .raw_entry("../evil.xml", "boom")
      .part("word/media/image1.png", "image/png", std::string("\x89PNG\r\n", 6), "image")
      .relationship("rIdX", "hyperlink", "http://example.com/", true)
      .relationship("rIdY", "comments", "../../etc/passwd")
      .package_relationship("rIdP", "http://example.com/custom", "word/document.xml")
      .document_content_type("application/vnd.ms-word.document.macroEnabled.main+xml");
  std::string zip = b.bytes();
  auto names = zip_entry_names(zip);
  EXPECT_EQ(std::count(names.begin(), names.end(), "_rels/.rels"), 0);
  EXPECT_EQ(names.front(), "[Content_Types].xml");  // replaced in place
  // A raw entry with a new name goes after the others, and its name is stored as given, with the
  // ".." kept.
  EXPECT_EQ(names.back(), "../evil.xml");
  EXPECT_EQ(entry_of(zip, "[Content_Types].xml"), "<Types/>");
  // The six bytes are 0x89, P, N, G, CR and LF. Equality shows that binary data passes through
  // without newline or character conversion.
  EXPECT_EQ(entry_of(zip, "word/media/image1.png"), std::string("\x89PNG\r\n", 6));
  std::string rels = entry_of(zip, "word/_rels/document.xml.rels");
  // The id comes from the file name without its extension, and the target is relative to word/, so
  // "word/media/image1.png" becomes "media/image1.png".
  EXPECT_TRUE(contains(
      rels, "Id=\"rIdimage1\" Type=\"" + std::string(REL_BASE) + "/image\" Target=\"media/image1.png\""));
  EXPECT_TRUE(contains(rels, "Target=\"http://example.com/\" TargetMode=\"External\""));
  // The "/>" directly after the target shows that a relationship not marked external gets no
  // TargetMode.
  EXPECT_TRUE(contains(rels, "Target=\"../../etc/passwd\"/>"));
  // With _rels/.rels omitted, the package relationship has nowhere to go; the builder's own view still has
  // it.
  EXPECT_TRUE(
      contains(*DocxBuilder().package_relationship("rIdP", "x", "y").entry("_rels/.rels"), "Id=\"rIdP\""));
  EXPECT_FALSE(read_zip_entry(zip, "word/missing.xml").has_value());
  // entry() sees raw replacements too, so it agrees with the archive from bytes() on this part.
  EXPECT_TRUE(contains(*b.entry("[Content_Types].xml"), "<Types/>"));
}

TEST(DocxBuilder, StrictFlavourUsesPurlNamespacesOnlyInGeneratedParts) {
  DocxBuilder b;
  // The fragments are written as usual and the flavour is applied to the generated parts. The raw
  // entry carries the ordinary namespace on purpose, to show that it is not rewritten.
  b.strict()
      .body(p("Strict") + "<m:oMathPara><m:oMath><m:r><m:t>x</m:t></m:r></m:oMath></m:oMathPara>")
      .styles(basic_styles())
      .header("header1.xml", p("H"))
      .raw_entry("word/vmlDrawing1.vml", "<xml xmlns:w=\"" + std::string(NS_W) + "\"/>");
  std::string zip = b.bytes();
  std::string doc = entry_of(zip, "word/document.xml");
  EXPECT_TRUE(contains(doc, "xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\""));
  EXPECT_TRUE(contains(doc, "xmlns:r=\"http://purl.oclc.org/ooxml/officeDocument/relationships\""));
  EXPECT_TRUE(contains(doc, "xmlns:m=\"http://purl.oclc.org/ooxml/officeDocument/math\""));
  EXPECT_TRUE(contains(doc, "w:conformance=\"strict\""));
  EXPECT_TRUE(contains(entry_of(zip, "_rels/.rels"),
                       "Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument\""));
  std::string rels = entry_of(zip, "word/_rels/document.xml.rels");
  EXPECT_TRUE(contains(rels, "Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/styles\""));
  // The package-level namespaces stay as OPC defines them.
  EXPECT_TRUE(contains(
      rels, "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\""));
  for (const char* name : {"word/document.xml", "word/styles.xml", "word/header1.xml",
                           "word/_rels/document.xml.rels", "_rels/.rels"}) {
    // These two searches do not trip over the package-level namespaces, which continue with
    // "/package" after the host name.
    EXPECT_FALSE(contains(entry_of(zip, name), "schemas.openxmlformats.org/wordprocessingml")) << name;
    EXPECT_FALSE(contains(entry_of(zip, name), "schemas.openxmlformats.org/officeDocument")) << name;
  }
  // Raw entries are left as given.
  EXPECT_TRUE(contains(entry_of(zip, "word/vmlDrawing1.vml"), std::string(NS_W)));
  // chartDrawing is rewritten whole, not as chart + "Drawing".
  EXPECT_EQ(to_strict("http://schemas.openxmlformats.org/drawingml/2006/chartDrawing"),
            "http://purl.oclc.org/ooxml/drawingml/chartDrawing");
}

TEST(DocxBuilder, FragmentHelpers) {
  // A tab cannot stay inside w:t, so the text is split around a w:tab element within one run.
  // Quotes are escaped in text as well.
  EXPECT_EQ(run("a<b & \"c\"\td"),
            "<w:r><w:t xml:space=\"preserve\">a&lt;b &amp; &quot;c&quot;</w:t><w:tab/>"
            "<w:t xml:space=\"preserve\">d</w:t></w:r>");
  // A lone tab leaves no empty w:t on either side.
  EXPECT_EQ(run("\t", "<w:b/>"), "<w:r><w:rPr><w:b/></w:rPr><w:tab/></w:r>");
  EXPECT_EQ(p(""), "<w:p></w:p>");
  EXPECT_EQ(p("x", "<w:jc w:val=\"center\"/>", "<w:i/>"),
            "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:i/></w:rPr>"
            "<w:t xml:space=\"preserve\">x</w:t></w:r></w:p>");
  EXPECT_EQ(heading(2, "M"), p("M", "<w:pStyle w:val=\"Heading2\"/>"));
  // The second row is deliberately shorter than the first, so the grid must follow the widest row.
  // Three columns of 3120 make 9360, the page width of 12240 less 1440 on each side.
  std::string t = table({{"a", "b", "c"}, {"d"}});
  EXPECT_EQ(std::count(t.begin(), t.end(), 'c') > 0, true);
  EXPECT_TRUE(
      contains(t,
               "<w:tblGrid><w:gridCol w:w=\"3120\"/><w:gridCol w:w=\"3120\"/><w:gridCol w:w=\"3120\"/>"
               "</w:tblGrid>"));
  // The closing tags follow the only cell directly, so a short row is not padded with empty cells.
  EXPECT_TRUE(contains(t, "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"3120\" w:type=\"dxa\"/></w:tcPr>" + p("d") +
                              "</w:tc></w:tr></w:tbl>"));
  EXPECT_TRUE(contains(table({{"x"}}, "<w:tblStyle w:val=\"TableGrid\"/>"),
                       "<w:tblPr><w:tblStyle w:val=\"TableGrid\"/></w:tblPr>"));
  // Folder, extension and hyphen are all dropped, so "image-1.png" and "image1.png" yield the same
  // id. Parts of one package need names that differ in more than that.
  EXPECT_EQ(DocxBuilder::rel_id_for("word/media/image-1.png"), "rIdimage1");

  EXPECT_EQ(simple_field("PAGE", "3"), "<w:fldSimple w:instr=\" PAGE \">" + run("3") + "</w:fldSimple>");
  // A complex field is a sequence of runs: begin, instruction, separate, cached result, end. The
  // run properties are repeated on each of them, and the helper puts the spaces around the
  // instruction.
  EXPECT_EQ(complex_field("PAGE \\* MERGEFORMAT", "3", "<w:b/>"),
            "<w:r><w:rPr><w:b/></w:rPr><w:fldChar w:fldCharType=\"begin\"/></w:r>"
            "<w:r><w:rPr><w:b/></w:rPr><w:instrText xml:space=\"preserve\"> PAGE \\* MERGEFORMAT "
            "</w:instrText></w:r>"
            "<w:r><w:rPr><w:b/></w:rPr><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
                run("3", "<w:b/>") + "<w:r><w:rPr><w:b/></w:rPr><w:fldChar w:fldCharType=\"end\"/></w:r>");
  // The section properties come first in the call but last in the XML, after the other paragraph
  // properties.
  EXPECT_EQ(section_break("<w:pgSz w:w=\"1\"/>", "<w:jc w:val=\"left\"/>"),
            "<w:p><w:pPr><w:jc w:val=\"left\"/><w:sectPr><w:pgSz w:w=\"1\"/></w:sectPr></w:pPr></w:p>");
  EXPECT_EQ(page_break(), "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
  // The final true marks the style as the default of its type. The display name is escaped, as
  // "Quote & Co" shows.
  EXPECT_EQ(
      style("paragraph", "Quote", "Quote & Co", "<w:basedOn w:val=\"Normal\"/>", true),
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Quote\"><w:name w:val=\"Quote &amp; Co\"/>"
      "<w:basedOn w:val=\"Normal\"/></w:style>");
  EXPECT_EQ(comment(7, "A \"B\"", "Fix"),
            "<w:comment w:id=\"7\" w:author=\"A &quot;B&quot;\">" + p("Fix") + "</w:comment>");
  // The note begins with its reference mark in a run of its own, and the helper adds the space
  // that parts the mark from the text.
  EXPECT_EQ(footnote(1, "See"),
            "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r>" + run(" See") + "</w:p></w:footnote>");
  EXPECT_TRUE(contains(endnote(2, "x"), "<w:endnote w:id=\"2\"><w:p><w:r><w:endnoteRef/>"));
}

TEST(DocxBuilder, OutputIsReproducible) {
  // Two separate builds are compared byte for byte, so anything that varies from call to call
  // shows up as a difference.
  EXPECT_EQ(full_builder().bytes(), full_builder().bytes());
}

TEST(TempDirTest, RemovedWithEverythingInIt) {
  // Declared outside the block so that the path can still be checked after the TempDir has been
  // destroyed.
  std::filesystem::path kept;
  {
    TempDir dir;
    kept = dir.path();
    ASSERT_TRUE(std::filesystem::is_directory(kept));
    std::filesystem::create_directories(kept / "a" / "b");
    full_builder().write(dir.file("a/b/doc.docx"));
    EXPECT_EQ(read_zip_entry_file(dir.file("a/b/doc.docx"), "word/footer1.xml"),
              read_zip_entry(full_builder().bytes(), "word/footer1.xml"));
    // The temporary exists while `dir` is still alive, so the two directories must have different
    // names.
    EXPECT_NE(TempDir().path(), kept);
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
  // The shared directory is separate from `dir` and must survive its removal.
  EXPECT_TRUE(std::filesystem::is_directory(test_temp_dir().path()));
  EXPECT_FALSE(read_zip_entry_file(test_temp_dir().file("absent.docx"), "x").has_value());
  // write() does not create missing parent folders. It throws, which is why the nested folders
  // above are made first.
  EXPECT_THROW(DocxBuilder().write(test_temp_dir().file("no/such/dir/x.docx")), std::runtime_error);
}

TEST(HandZip, DuplicateNamesAndLyingSizes) {
  // The third field is the declared size, and nullopt declares the real one. big.xml holds ten
  // bytes but claims three.
  std::string zip = hand_zip(
      {{"a.xml", "<a/>", std::nullopt}, {"a.xml", "<b/>", std::nullopt}, {"big.xml", "0123456789", 3}});
  EXPECT_EQ(zip_entry_names(zip), (std::vector<std::string>{"a.xml", "a.xml", "big.xml"}));
  // With duplicate names the first entry wins, so the "<b/>" copy cannot be reached by name.
  EXPECT_EQ(read_zip_entry(zip, "a.xml"), "<a/>");
  // The real size differs from the declared one, which a careful reader must notice.
  auto big = read_zip_entry(zip, "big.xml");
  // Either no value or different content passes; only handing back all ten bytes as if nothing
  // were wrong fails.
  EXPECT_NE(big, "0123456789");

  // A clean hand zip is an ordinary archive for other tools too.
  std::string path = test_temp_dir().file("hand.zip");
  write_file(path, hand_zip({{"x/y.txt", "hello", std::nullopt}}));
  // With standard error merged in, the exact comparison below also fails on any warning unzip
  // prints.
  CommandResult r = run_command("unzip -p " + shell_quote(path) + " x/y.txt 2>&1");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "hello");
}

TEST(DocxBuilder, UnzipFindsNoErrors) {
  std::string path = test_temp_dir().file("full.docx");
  full_builder().write(path);
  // -t unpacks each entry and checks its CRC without writing files, and -q keeps the output short
  // for the failure message.
  CommandResult r = run_command("unzip -tq " + shell_quote(path) + " 2>&1");
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST(DocxBuilder, PythonDocxReadsParagraphsHeadersAndStyles) {
  if (!python_docx_available()) GTEST_SKIP() << "python-docx is not installed";
  std::string path = test_temp_dir().file("python.docx");
  full_builder().write(path);
  // The document path arrives as sys.argv[1]. d.paragraphs holds only paragraphs directly in the
  // body, so table text is absent from the first two lines, and style type 1 selects paragraph
  // styles.
  const std::string script = R"(
import sys, docx
d = docx.Document(sys.argv[1])
print('|'.join(p.text for p in d.paragraphs))
print('|'.join(p.style.name for p in d.paragraphs))
s = d.sections[0]
print(s.header.paragraphs[0].text, s.footer.paragraphs[0].text, s.left_margin.inches, s.page_width.inches)
print(d.tables[0].cell(1, 1).text, d.core_properties.author)
print(sorted(st.name for st in d.styles if st.type == 1))
)";
  CommandResult r = run_command(std::string(SYSTEM_PYTHON) + " -c " + shell_quote(script) + " " +
                                shell_quote(path) + " 2>&1");
  ASSERT_EQ(r.status, 0) << r.output;
  // "4" is the cached result of the PAGE field, whose instruction is not part of the text. The
  // numbers are inches: 1440 / 1440 = 1.0 and 12240 / 1440 = 8.5. The second paragraph names no
  // style and so reports the default, Normal.
  EXPECT_EQ(r.output,
            "Introduction|Body & text\n"
            "Heading 1|Normal\n"
            "RUNNING HEAD\t4 Page 1.0 8.5\n"
            "2 Ann\n"
            "['Heading 1', 'Heading 2', 'Heading 3', 'Normal', 'Title']\n");
}

TEST(InteropBuilder, LibreOfficeOpensThePackage) {
  if (!soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  TempDir dir;
  full_builder().write(dir.file("lo.docx"));
  // HOME and the profile both point into the temporary directory, so the run neither reads nor
  // changes the user's own LibreOffice settings, and its files go away with `dir`.
  std::string cmd = "cd " + shell_quote(dir.path().string()) +
                    " && HOME=" + shell_quote(dir.path().string()) +
                    " soffice -env:UserInstallation=file://" + dir.path().string() +
                    "/profile --headless --convert-to txt:Text --outdir out lo.docx 2>&1";
  CommandResult r = run_command(cmd);
  // Success is judged by the printed messages, not by the exit status. The test stops here on an
  // error because the converted file read next may not exist.
  ASSERT_FALSE(contains(r.output, "Error:")) << r.output;
  auto text = read_file(dir.path() / "out" / "lo.txt");
  EXPECT_TRUE(contains(text, "Introduction"));
  EXPECT_TRUE(contains(text, "Body & text"));
}
