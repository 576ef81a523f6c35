// Builds .docx packages for tests from WordprocessingML fragments, so that the fault a test is about
// shows in the test itself instead of in an opaque binary file.
//
//   DocxBuilder b;
//   b.body(p("Hello")).styles(basic_styles()).header("header1.xml", p("Head"), "default");
//   b.write(dir.file("a.docx"));
//
// Every "fragment or full" argument is wrapped in its part's root element with the usual namespaces declared,
// unless it already starts with that root element (an XML declaration in front is allowed), in which case it
// is taken as the whole part, verbatim. Relationships and content types are made for every part that is set;
// relationship ids are derived from the part name (see rel_id_for), so a test can refer to them in its own
// markup.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tess::testing {

enum class Compression { Deflate, Store };

// Namespaces and relationship types the builder writes (Transitional unless the builder is strict()).
inline constexpr std::string_view NS_W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view NS_R =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view NS_M = "http://schemas.openxmlformats.org/officeDocument/2006/math";
inline constexpr std::string_view REL_BASE =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view CT_DOCUMENT =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// The Strict (ISO/IEC 29500 Strict) spellings of the Transitional namespaces that Word changes when it
// saves a Strict document, as (Transitional, Strict) pairs, longest Transitional first.
const std::vector<std::pair<std::string, std::string>>& strict_namespace_map();

// Rewrites every Transitional namespace of strict_namespace_map() in `xml` to its Strict spelling.
std::string to_strict(std::string_view xml);

class DocxBuilder {
 public:
  DocxBuilder() = default;

  // Write the Strict flavour: purl.oclc.org namespaces and relationship types in every part the builder
  // makes (raw entries are left alone) and w:conformance="strict" on a generated document root.
  DocxBuilder& strict(bool on = true);

  // Appends to the body (inside <w:body>, before the final sectPr).
  DocxBuilder& body(std::string_view xml);
  // The whole word/document.xml; body() and sect_pr() are then ignored.
  DocxBuilder& document(std::string xml);
  // Children of the final sectPr (default: Letter, 1in margins), or a full <w:sectPr>...</w:sectPr>.
  DocxBuilder& sect_pr(std::string xml);
  // No final sectPr at all.
  DocxBuilder& no_sect_pr();

  // Content type of the main part (to make a .dotx or .docm look-alike).
  DocxBuilder& document_content_type(std::string ct);

  DocxBuilder& styles(std::string xml);
  // Children of <w:docDefaults> (or a full <w:docDefaults>), put first in a wrapped styles part; creates a
  // styles part holding only the defaults when styles() was not called.
  DocxBuilder& doc_defaults(std::string xml);
  DocxBuilder& numbering(std::string xml);
  DocxBuilder& settings(std::string xml);
  DocxBuilder& comments(std::string xml);
  DocxBuilder& footnotes(std::string xml);
  DocxBuilder& endnotes(std::string xml);
  // Children of <cp:coreProperties> (dc:, dcterms:, cp: prefixes declared) or the full part.
  DocxBuilder& core_props(std::string xml);

  // A header or footer part word/NAME. `type` is "default", "first" or "even": a reference of that type
  // goes into the final sectPr. An empty type only adds the part and its relationship (for references a
  // test writes itself, e.g. in a paragraph-level sectPr, with r:id rel_id_for(name)).
  DocxBuilder& header(std::string name, std::string xml, std::string type = "default");
  DocxBuilder& footer(std::string name, std::string xml, std::string type = "default");

  // Any other part: `partname` is a zip entry name ("word/media/image1.png"), written as given (never
  // rewritten to Strict). An empty content type adds no Override. A non-empty `rel_type` (a full URI, or a
  // short name such as "image" that is appended to the officeDocument relationship base) relates the part
  // from the document with id rel_id_for(partname).
  DocxBuilder& part(std::string partname, std::string content_type, std::string bytes,
                    std::string rel_type = "");
  // Extra relationships, written verbatim (dangling, External, duplicate or odd targets).
  DocxBuilder& relationship(std::string id, std::string type, std::string target, bool external = false);
  DocxBuilder& package_relationship(std::string id, std::string type, std::string target,
                                    bool external = false);

  // A zip entry written exactly as given; replaces a generated entry of the same name ("[Content_Types].xml",
  // "word/document.xml", ...) in place, else is appended.
  DocxBuilder& raw_entry(std::string name, std::string bytes, Compression method = Compression::Deflate);
  // Leaves a generated entry out of the package (e.g. "_rels/.rels").
  DocxBuilder& omit(std::string name);

  // The package as zip bytes, and written to a file (throws std::runtime_error on failure).
  std::string bytes() const;
  void write(const std::filesystem::path& path) const;

  // The generated XML of one entry before zipping (for looking at what a test built).
  std::optional<std::string> entry(std::string_view name) const;

  // "word/header1.xml" and "header1.xml" give "rIdheader1".
  static std::string rel_id_for(std::string_view partname);

 private:
  struct NamedPart {
    std::string name;  // zip entry name
    std::string xml;
    std::string type;  // header/footer reference type
  };
  struct ExtraPart {
    std::string name, content_type, bytes, rel_type;
  };
  struct Rel {
    std::string id, type, target;
    bool external = false;
  };
  struct Raw {
    std::string name, bytes;
    Compression method;
  };
  struct Entry {
    std::string name, bytes;
    Compression method = Compression::Deflate;
  };

  std::vector<Entry> entries() const;
  std::string document_xml() const;
  std::string final_sect_pr() const;

  bool strict_ = false;
  std::string body_;
  std::optional<std::string> document_;
  std::optional<std::string> sect_pr_;
  bool no_sect_pr_ = false;
  std::string document_ct_{CT_DOCUMENT};
  std::optional<std::string> styles_, doc_defaults_, numbering_, settings_, comments_, footnotes_, endnotes_,
      core_props_;
  std::vector<NamedPart> headers_, footers_;
  std::vector<ExtraPart> parts_;
  std::vector<Rel> doc_rels_, pkg_rels_;
  std::vector<Raw> raw_;
  std::vector<std::string> omitted_;
};

// ---- fragment helpers ----

// Escapes &, <, > and " for text and attribute values.
std::string xml_escape(std::string_view text);
// <w:r> with optional rPr children; the text is escaped and space-preserved. Tabs ('\t') become <w:tab/>.
std::string run(std::string_view text, std::string_view rpr = "");
// <w:p> with optional pPr children and one run of `text` (no run when text is empty).
std::string p(std::string_view text, std::string_view ppr = "", std::string_view rpr = "");
// A paragraph in style "HeadingN".
std::string heading(int level, std::string_view text);
// A table of plain-text cells, first row first; `tbl_pr` holds tblPr children (default: auto width).
std::string table(const std::vector<std::vector<std::string>>& rows, std::string_view tbl_pr = "");
// A paragraph that ends a section: <w:p><w:pPr>ppr<w:sectPr>sect_pr</w:sectPr></w:pPr></w:p>.
std::string section_break(std::string_view sect_pr, std::string_view ppr = "");
// A paragraph holding only a page break run.
std::string page_break();
// A centred paragraph holding only an inline picture of cx x cy EMU showing the part word/media/image1.png
// (add it with part(..., one_pixel_png(), "image")).
std::string picture_paragraph(int id, long long cx, long long cy);
// The bytes of a 1x1 PNG.
std::string one_pixel_png();
// A field as Word writes it in one element (w:fldSimple) or over begin/instrText/separate/result/end runs;
// the instruction is padded with spaces as Word does (" PAGE ").
std::string simple_field(std::string_view instr, std::string_view shown, std::string_view rpr = "");
std::string complex_field(std::string_view instr, std::string_view shown, std::string_view rpr = "");
// A run holding a text box as Word writes it: a DrawingML shape anchored at wp:align `h_align` across the
// margin (inline when `h_align` is empty), with a VML fallback placed by mso-position-horizontal, both
// holding `paragraphs` (w:p elements).
std::string text_box_run(std::string_view paragraphs, std::string_view h_align);
// <w:style w:type=.. w:styleId=..><w:name w:val=../>body</w:style>, with w:default="1" on request.
std::string style(std::string_view type, std::string_view id, std::string_view name, std::string_view body,
                  bool is_default = false);
// A comment, footnote or endnote of one paragraph of text.
std::string comment(int id, std::string_view author, std::string_view text);
std::string footnote(int id, std::string_view text);
std::string endnote(int id, std::string_view text);
// A small styles fragment: Normal (Times New Roman 12 pt, double spaced), Title, Heading 1-3.
std::string basic_styles();

// ---- files and zips ----

// A fresh unique directory below the system temp folder, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // path() / name, as a string.
  std::string file(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

// A process-wide temp dir, removed at exit.
const TempDir& test_temp_dir();

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

// One entry of a zip (given as bytes, or read from a file), or nullopt when the zip or the entry is missing.
std::optional<std::string> read_zip_entry(std::string_view zip_bytes, std::string_view name);
std::optional<std::string> read_zip_entry_file(const std::filesystem::path& zip_path, std::string_view name);
// Entry names in archive order (empty when the bytes are not a zip).
std::vector<std::string> zip_entry_names(std::string_view zip_bytes);

// A zip written by hand without libzip, for packages libzip refuses to make: duplicate names, names that
// are not UTF-8, and headers whose declared sizes lie. Entries are stored uncompressed.
struct HandZipEntry {
  std::string name;
  std::string data;
  // When set, the local and central headers claim this uncompressed size instead of the real one.
  std::optional<std::uint32_t> declared_size;
};
std::string hand_zip(const std::vector<HandZipEntry>& entries);

}  // namespace tess::testing
