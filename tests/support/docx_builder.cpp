/*
 * Builds .docx packages in memory for tests and provides the XML fragments, file helpers and zip
 * readers that go with them. The DocxBuilder setters just store their input; entries() turns it
 * into a list of named parts with matching content types and relationships, which bytes() packs
 * through libzip and write() puts on disk. Relationship ids are derived from part names by
 * rel_id_for(), so the section references and picture markup agree with the relationships part
 * without sharing state. hand_zip() is a separate path that writes the archive bytes itself and
 * can declare an uncompressed size that differs from the data.
 */
#include "docx_builder.hpp"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <tuple>

#include <unistd.h>

namespace tess::testing {
namespace {

// Goes in front of each part that wrap() or rels_xml() generates. The line break after the
// declaration is part of the bytes that tests may compare.
constexpr std::string_view XML_DECL = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Namespaces declared on every generated WordprocessingML root, so fragments may use the usual prefixes.
constexpr std::string_view WML_NAMESPACES =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\""
    " xmlns:o=\"urn:schemas-microsoft-com:office:office\""
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
    " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\""
    " mc:Ignorable=\"w14\"";

// Used just for a docProps/core.xml given as a fragment; a full cp:coreProperties part must
// declare its own prefixes.
constexpr std::string_view CORE_NAMESPACES =
    " xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
    " xmlns:dcterms=\"http://purl.org/dc/terms/\""
    " xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

constexpr std::string_view NS_PKG_RELS = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view NS_CONTENT_TYPES = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view REL_CORE =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
constexpr std::string_view CT_WML = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
// Children of w:sectPr without the element itself, so final_sect_pr() can put header and footer
// references in front. Measures are twentieths of a point: 12240 by 15840 is 8.5 by 11 inches, and
// 1440 is a one-inch margin.
constexpr std::string_view DEFAULT_SECT_PR =
    "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
    "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\""
    " w:footer=\"720\" w:gutter=\"0\"/>"
    "<w:cols w:space=\"720\"/>";

// Skips leading white space and an XML declaration.
std::string_view skip_prolog(std::string_view xml) {
  auto skip_ws = [&] {
    while (!xml.empty() &&
           (xml.front() == ' ' || xml.front() == '\t' || xml.front() == '\r' || xml.front() == '\n'))
      xml.remove_prefix(1);
  };
  // The byte order mark has to go first, since it would otherwise hide both the white space and
  // the declaration behind it.
  if (xml.substr(0, 3) == "\xEF\xBB\xBF") xml.remove_prefix(3);
  skip_ws();
  if (xml.substr(0, 5) == "<?xml") {
    auto end = xml.find("?>");
    // A declaration that is never closed consumes the whole input, so the caller sees an empty
    // view and not half a declaration.
    xml.remove_prefix(end == std::string_view::npos ? xml.size() : end + 2);
    skip_ws();
  }
  return xml;
}

// True when `xml` already is a whole element `root` (e.g. "w:styles"), not children of one.
bool is_full(std::string_view xml, std::string_view root) {
  xml = skip_prolog(xml);
  // The size check covers '<', the name and one more character, which makes the index below valid.
  // For "w:hdr" that is at least 7 characters.
  if (xml.size() < root.size() + 2 || xml[0] != '<' || xml.substr(1, root.size()) != root) return false;
  // The character after the name must end it. Without this test a longer element name that starts
  // with the same letters would pass for the root.
  char next = xml[root.size() + 1];
  return next == ' ' || next == '>' || next == '/' || next == '\t' || next == '\r' || next == '\n';
}

// The caller passes both attribute strings with their own leading space, because nothing is
// inserted between the root name, the namespaces and the extra attributes. The inner XML is copied
// as it is, without escaping.
std::string wrap(std::string_view root, std::string_view namespaces, std::string_view inner,
                 std::string_view extra_attrs = "") {
  std::string out{XML_DECL};
  out += "<";
  out += root;
  out += namespaces;
  out += extra_attrs;
  out += ">";
  out += inner;
  out += "</";
  out += root;
  out += ">";
  return out;
}

// A full part passes through byte for byte, its own declaration and namespaces included, while
// children get the root, the usual prefixes and an XML declaration. The test therefore decides by
// the shape of its string which of the two it gets.
std::string part_or_wrap(const std::string& xml, std::string_view root) {
  return is_full(xml, root) ? xml : wrap(root, WML_NAMESPACES, xml);
}

// Zip entry name below word/ for a name given with or without the folder.
std::string word_entry(std::string_view name) {
  if (name.substr(0, 5) == "word/") return std::string(name);
  return "word/" + std::string(name);
}

// Relationship target from word/document.xml to a zip entry.
std::string target_from_document(std::string_view entry) {
  // Targets in the document's relationships are relative to word/, so "word/media/image1.png"
  // becomes "media/image1.png". An entry outside that folder, such as "customXml/item1.xml", gets
  // a leading slash and is resolved from the package root.
  if (entry.substr(0, 5) == "word/") return std::string(entry.substr(5));
  return "/" + std::string(entry);
}

// Short names such as "styles" are appended to REL_BASE. A value containing "://" is taken as a
// complete URI, which lets a test use relationship types outside that base.
std::string rel_type_uri(std::string_view type) {
  if (type.find("://") != std::string_view::npos) return std::string(type);
  return std::string(REL_BASE) + "/" + std::string(type);
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  // An empty search string matches at every position, so the loop would never finish.
  if (from.empty()) return;
  // The search resumes after the inserted text, so a replacement that contains the search string
  // is not replaced again.
  for (std::size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
    s.replace(pos, from.size(), to);
}

// Each tuple is id, type, target and the external flag, in that order. All three strings are
// escaped here, so callers pass them raw. Ids are not checked for duplicates.
std::string rels_xml(const std::vector<std::tuple<std::string, std::string, std::string, bool>>& rels) {
  std::string out{XML_DECL};
  out += "<Relationships xmlns=\"" + std::string(NS_PKG_RELS) + "\">";
  for (const auto& [id, type, target, external] : rels) {
    out += "<Relationship Id=\"" + xml_escape(id) + "\" Type=\"" + xml_escape(type) + "\" Target=\"" +
           xml_escape(target) + "\"";
    if (external) out += " TargetMode=\"External\"";
    out += "/>";
  }
  out += "</Relationships>";
  return out;
}

// ---- libzip ----

struct ZipError {
  zip_error_t e;
  ZipError() { zip_error_init(&e); }
  // Tied to the object's lifetime, so the error state is released on the paths that throw as well.
  ~ZipError() { zip_error_fini(&e); }
  std::string text() { return zip_error_strerror(&e); }
};

// 2024-01-01 00:00 for every entry, so that equal input gives equal bytes.
constexpr zip_uint16_t DOS_TIME = 0;
// The day takes the low 5 bits, the month the next 4 and the years since 1980 the rest: 44 * 512 +
// 1 * 32 + 1 = 22561.
constexpr zip_uint16_t DOS_DATE = ((2024 - 1980) << 9) | (1 << 5) | 1;

struct ZipInput {
  std::string name;
  // Borrowed, not owned: libzip reads through this pointer as late as zip_close(), so the string
  // must stay alive and unchanged until then.
  const std::string* bytes;
  Compression method;
};

// Writes the archive into a growing memory source and reads it back from there, so no temporary
// file is involved. Entries keep the order of the vector, and any libzip failure checked here ends
// in a std::runtime_error.
std::string zip_with_libzip(const std::vector<ZipInput>& entries) {
  ZipError err;
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err.e);
  if (!src) throw std::runtime_error("zip: " + err.text());
  zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &err.e);
  if (!za) {
    // A failed open does not take over the source, so it is still ours to free.
    zip_source_free(src);
    throw std::runtime_error("zip: " + err.text());
  }
  // The archive owns one reference and drops it on close or discard; this second one keeps the
  // buffer alive for reading. It is the reference that each zip_source_free(src) below gives back.
  zip_source_keep(src);  // read the result after zip_close
  auto fail = [&](const std::string& what) {
    // The message must be copied before zip_discard(), because the error text belongs to the
    // archive handle. The lambda always throws, so code after a call to it is not reached.
    std::string msg = what + ": " + zip_strerror(za);
    zip_discard(za);
    zip_source_free(src);
    throw std::runtime_error("zip: " + msg);
  };
  for (const auto& e : entries) {
    // The final 0 tells libzip not to free the data, which belongs to the caller's strings.
    zip_source_t* s = zip_source_buffer(za, e.bytes->data(), e.bytes->size(), 0);
    if (!s) fail("source for " + e.name);
    zip_int64_t idx = zip_file_add(za, e.name.c_str(), s, ZIP_FL_ENC_GUESS);
    if (idx < 0) {
      // Adding an entry hands its source over to the archive on success alone, so after a failure
      // it has to be freed here.
      zip_source_free(s);
      fail("add " + e.name);
    }
    auto i = static_cast<zip_uint64_t>(idx);
    zip_set_file_compression(za, i, e.method == Compression::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    // A fixed time stamp replaces the current time that libzip would otherwise store, which keeps
    // repeated builds comparable byte for byte.
    zip_file_set_dostime(za, i, DOS_TIME, DOS_DATE, 0);
  }
  // Compression and writing happen here, not while entries are added. A failed close leaves the
  // archive open, which is why fail() may still discard it.
  if (zip_close(za) < 0) fail("close");

  std::string out;
  zip_stat_t st;
  if (zip_source_open(src) < 0 || zip_source_stat(src, &st) < 0) {
    zip_source_free(src);
    throw std::runtime_error("zip: cannot read the archive back");
  }
  out.resize(st.size);
  zip_int64_t got = zip_source_read(src, out.data(), out.size());
  zip_source_close(src);
  zip_source_free(src);
  // A negative count is an error and a smaller one a truncated archive; out was already sized to
  // the full length, so without this check the missing tail would be returned as zero bytes.
  if (got < 0 || static_cast<zip_uint64_t>(got) != st.size)
    throw std::runtime_error("zip: short read of the archive");
  return out;
}

using ZipPtr = std::unique_ptr<zip_t, decltype(&zip_discard)>;

// Gives a null pointer for empty input or bytes that libzip cannot open, and does not throw. The
// view is not copied, so it must outlive the returned handle.
ZipPtr open_zip(std::string_view bytes) {
  ZipError err;
  if (bytes.empty()) return {nullptr, &zip_discard};
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err.e);
  if (!src) return {nullptr, &zip_discard};
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err.e);
  if (!za) zip_source_free(src);
  // From here on the archive owns the source, and zip_discard() releases both without writing
  // anything. A null handle never reaches the deleter.
  return {za, &zip_discard};
}

// ---- hand-written zip ----

std::uint32_t crc32(std::string_view data) {
  // The table is computed on the first call and shared afterwards. It holds the CRC of each single
  // byte, which lets the main loop advance eight bits at a time.
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  // The start value and this final inversion belong to the CRC-32 that zip uses. With empty data
  // they cancel out and the result is 0.
  return c ^ 0xFFFFFFFFu;
}

// Zip fields are little-endian, so the low byte goes first whatever the host's byte order. Bits
// above the lowest 16 are dropped.
void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
  // The low half comes first: 0x04034b50 is written as the bytes 50 4B 03 04.
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

// ---- Strict ----

const std::vector<std::pair<std::string, std::string>>& strict_namespace_map() {
  // Built and sorted on the first call, then shared, so the returned reference stays valid for the
  // rest of the program.
  static const auto map = [] {
    const std::string t = "http://schemas.openxmlformats.org/";
    const std::string s = "http://purl.oclc.org/ooxml/";
    std::vector<std::pair<std::string, std::string>> m = {
        {t + "officeDocument/2006/relationships", s + "officeDocument/relationships"},
        {t + "officeDocument/2006/relationships/extended-properties",
         s + "officeDocument/relationships/extendedProperties"},
        {t + "officeDocument/2006/math", s + "officeDocument/math"},
        {t + "officeDocument/2006/docPropsVTypes", s + "officeDocument/docPropsVTypes"},
        {t + "officeDocument/2006/extended-properties", s + "officeDocument/extendedProperties"},
        {t + "officeDocument/2006/custom-properties", s + "officeDocument/custom-properties"},
        {t + "officeDocument/2006/customXml", s + "officeDocument/customXml"},
        {t + "wordprocessingml/2006/main", s + "wordprocessingml/main"},
        {t + "drawingml/2006/main", s + "drawingml/main"},
        {t + "drawingml/2006/wordprocessingDrawing", s + "drawingml/wordprocessingDrawing"},
        {t + "drawingml/2006/picture", s + "drawingml/picture"},
        {t + "drawingml/2006/chartDrawing", s + "drawingml/chartDrawing"},
        {t + "drawingml/2006/chart", s + "drawingml/chart"},
        {t + "drawingml/2006/diagram", s + "drawingml/diagram"},
        {t + "drawingml/2006/lockedCanvas", s + "drawingml/lockedCanvas"},
    };
    // A namespace that is a prefix of another (chart, chartDrawing) must be replaced after it.
    std::stable_sort(m.begin(), m.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    return m;
  }();
  return map;
}

// Plain text replacement, longest names first. If ".../relationships" went before
// ".../relationships/extended-properties", the longer URI would keep its old ending and never
// become "extendedProperties". The replaced URIs start with a different host, so no later pair
// matches them. Package-level namespaces are not in the map and stay as they are.
std::string to_strict(std::string_view xml) {
  std::string out(xml);
  for (const auto& [from, to] : strict_namespace_map()) replace_all(out, from, to);
  return out;
}

// ---- DocxBuilder ----

DocxBuilder& DocxBuilder::strict(bool on) {
  strict_ = on;
  return *this;
}
DocxBuilder& DocxBuilder::body(std::string_view xml) {
  // Appends, so several calls build the body in order, unlike the setters below that replace the
  // previous value.
  body_ += xml;
  return *this;
}
DocxBuilder& DocxBuilder::document(std::string xml) {
  // A whole part given here is returned untouched by document_xml(): body(), the section
  // properties and the header and footer references then have no effect on it.
  document_ = std::move(xml);
  return *this;
}
DocxBuilder& DocxBuilder::sect_pr(std::string xml) {
  sect_pr_ = std::move(xml);
  // The later of sect_pr() and no_sect_pr() wins, because this call cancels an earlier
  // no_sect_pr().
  no_sect_pr_ = false;
  return *this;
}
DocxBuilder& DocxBuilder::no_sect_pr() {
  no_sect_pr_ = true;
  return *this;
}
DocxBuilder& DocxBuilder::document_content_type(std::string ct) {
  document_ct_ = std::move(ct);
  return *this;
}
DocxBuilder& DocxBuilder::styles(std::string xml) {
  styles_ = std::move(xml);
  return *this;
}
DocxBuilder& DocxBuilder::doc_defaults(std::string xml) {
  doc_defaults_ = std::move(xml);
  return *this;
}
DocxBuilder& DocxBuilder::numbering(std::string xml) {
  numbering_ = std::move(xml);
  return *this;
}
DocxBuilder& DocxBuilder::settings(std::string xml) {
  settings_ = std::move(xml);
  return *this;
}
DocxBuilder& DocxBuilder::comments(std::string xml) {
  comments_ = std::move(xml);
  return *this;
}
DocxBuilder& DocxBuilder::footnotes(std::string xml) {
  footnotes_ = std::move(xml);
  return *this;
}
DocxBuilder& DocxBuilder::endnotes(std::string xml) {
  endnotes_ = std::move(xml);
  return *this;
}
DocxBuilder& DocxBuilder::core_props(std::string xml) {
  core_props_ = std::move(xml);
  return *this;
}
DocxBuilder& DocxBuilder::header(std::string name, std::string xml, std::string type) {
  // The name is stored with its word/ prefix, which entries() relies on when it strips five
  // characters. An empty type adds the part and its relationship but no reference in the section
  // properties.
  headers_.push_back({word_entry(name), std::move(xml), std::move(type)});
  return *this;
}
DocxBuilder& DocxBuilder::footer(std::string name, std::string xml, std::string type) {
  footers_.push_back({word_entry(name), std::move(xml), std::move(type)});
  return *this;
}
DocxBuilder& DocxBuilder::part(std::string partname, std::string content_type, std::string bytes,
                               std::string rel_type) {
  // Zip entry names have no leading slash, while content type overrides need one and get it in
  // entries(). Both spellings of a part name therefore end up the same.
  if (!partname.empty() && partname.front() == '/') partname.erase(0, 1);
  parts_.push_back({std::move(partname), std::move(content_type), std::move(bytes), std::move(rel_type)});
  return *this;
}
DocxBuilder& DocxBuilder::relationship(std::string id, std::string type, std::string target, bool external) {
  // The type is expanded at once, whereas part() keeps its short form until entries() runs.
  doc_rels_.push_back({std::move(id), rel_type_uri(type), std::move(target), external});
  return *this;
}
DocxBuilder& DocxBuilder::package_relationship(std::string id, std::string type, std::string target,
                                               bool external) {
  pkg_rels_.push_back({std::move(id), rel_type_uri(type), std::move(target), external});
  return *this;
}
DocxBuilder& DocxBuilder::raw_entry(std::string name, std::string bytes, Compression method) {
  // Raw entries are applied last, after strict conversion and omissions, so their bytes reach the
  // archive exactly as given.
  raw_.push_back({std::move(name), std::move(bytes), method});
  return *this;
}
DocxBuilder& DocxBuilder::omit(std::string name) {
  // The name must equal the full entry name, for example "word/styles.xml". The part's content
  // type and relationships stay in place, which yields a package that points to an absent part.
  omitted_.push_back(std::move(name));
  return *this;
}

// Keeps just the letters and digits of the file stem: "word/media/image1.png" becomes "rIdimage1".
// Folder and extension do not count, so parts related to the document need stems that differ, and
// ids passed to relationship() must not repeat a derived one.
std::string DocxBuilder::rel_id_for(std::string_view partname) {
  auto slash = partname.rfind('/');
  if (slash != std::string_view::npos) partname.remove_prefix(slash + 1);
  auto dot = partname.rfind('.');
  if (dot != std::string_view::npos) partname = partname.substr(0, dot);
  std::string id = "rId";
  for (char c : partname)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) id += c;
  return id;
}

// Combines the section properties with references to each header and footer that has a type. This
// works on a copy, so calling it repeatedly does not add the references twice.
std::string DocxBuilder::final_sect_pr() const {
  if (no_sect_pr_) return "";
  std::string refs;
  auto add_refs = [&](const std::vector<NamedPart>& parts, std::string_view element) {
    for (const auto& h : parts) {
      if (h.type.empty()) continue;
      refs += "<w:";
      refs += element;
      // The id is computed from the stored name, and entries() derives the same one from the name
      // without its folder, so the reference resolves.
      refs += " w:type=\"" + xml_escape(h.type) + "\" r:id=\"" + rel_id_for(h.name) + "\"/>";
    }
  };
  add_refs(headers_, "headerReference");
  add_refs(footers_, "footerReference");

  std::string content = sect_pr_.value_or(std::string(DEFAULT_SECT_PR));
  if (!is_full(content, "w:sectPr")) return "<w:sectPr>" + refs + content + "</w:sectPr>";
  if (refs.empty()) return content;
  // A full sectPr from the test: the references go first, where the schema wants them.
  auto open = content.find("<w:sectPr");
  auto close = content.find('>', open);
  if (close == std::string::npos) return content;
  // A self-closing element has no inside to insert into, so its "/>" is opened up: "<w:sectPr/>"
  // becomes "<w:sectPr>", the references and "</w:sectPr>". Otherwise they go right after the
  // opening tag.
  if (content[close - 1] == '/') {
    content.replace(close - 1, 2, ">" + refs + "</w:sectPr>");
  } else {
    content.insert(close + 1, refs);
  }
  return content;
}

std::string DocxBuilder::document_xml() const {
  if (document_) return *document_;
  std::string inner = "<w:body>" + body_ + final_sect_pr() + "</w:body>";
  // The conformance attribute is added to a generated root alone. Its namespace URIs are still the
  // ordinary ones here, and entries() converts them afterwards.
  return wrap("w:document", WML_NAMESPACES, inner, strict_ ? " w:conformance=\"strict\"" : "");
}

// Assembles the package anew on each call and leaves the builder unchanged. The order of steps
// matters: parts are collected first so that content types and relationships are complete, then
// strict conversion, extra parts, omissions and raw entries follow, each able to act on what came
// before.
std::vector<DocxBuilder::Entry> DocxBuilder::entries() const {
  struct Override {
    std::string entry, ct;
  };
  std::vector<Override> overrides{{"word/document.xml", document_ct_}};
  std::vector<std::tuple<std::string, std::string, std::string, bool>> doc_rels, pkg_rels;
  std::vector<Entry> parts;

  // "rId1", and "rId2" when core properties are set, are taken by the builder, so
  // package_relationship() needs other ids.
  pkg_rels.emplace_back("rId1", std::string(REL_BASE) + "/officeDocument", "word/document.xml", false);
  if (core_props_) {
    pkg_rels.emplace_back("rId2", std::string(REL_CORE), "docProps/core.xml", false);
    overrides.push_back({"docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml"});
  }
  for (const auto& r : pkg_rels_) pkg_rels.emplace_back(r.id, r.type, r.target, r.external);

  // Registers one part in three places at once: a relationship of the document, a content type
  // override and the entry itself. Going through it keeps the three consistent.
  auto add_word_part = [&](std::string_view file, std::string_view rel, std::string_view ct_suffix,
                           std::string xml) {
    std::string entry = "word/" + std::string(file);
    doc_rels.emplace_back(rel_id_for(file), rel_type_uri(rel), std::string(file), false);
    overrides.push_back({entry, std::string(CT_WML) + std::string(ct_suffix)});
    parts.push_back({entry, std::move(xml)});
  };

  if (styles_ || doc_defaults_) {
    std::string defaults;
    // Defaults can be merged into a fragment but not into a finished w:styles part, hence the
    // exception. With doc_defaults() alone, a styles part holding nothing but the defaults is
    // created.
    if (doc_defaults_) {
      if (styles_ && is_full(*styles_, "w:styles"))
        throw std::logic_error("DocxBuilder: doc_defaults() needs a styles fragment, not a full styles part");
      defaults = is_full(*doc_defaults_, "w:docDefaults")
                     ? *doc_defaults_
                     : "<w:docDefaults>" + *doc_defaults_ + "</w:docDefaults>";
    }
    // The defaults go before the styles because the schema wants w:docDefaults ahead of any
    // w:style.
    std::string xml = styles_ && is_full(*styles_, "w:styles")
                          ? *styles_
                          : wrap("w:styles", WML_NAMESPACES, defaults + styles_.value_or(""));
    add_word_part("styles.xml", "styles", "styles+xml", xml);
  }
  if (settings_)
    add_word_part("settings.xml", "settings", "settings+xml", part_or_wrap(*settings_, "w:settings"));
  if (numbering_)
    add_word_part("numbering.xml", "numbering", "numbering+xml", part_or_wrap(*numbering_, "w:numbering"));
  if (footnotes_)
    add_word_part("footnotes.xml", "footnotes", "footnotes+xml", part_or_wrap(*footnotes_, "w:footnotes"));
  if (endnotes_)
    add_word_part("endnotes.xml", "endnotes", "endnotes+xml", part_or_wrap(*endnotes_, "w:endnotes"));
  if (comments_)
    add_word_part("comments.xml", "comments", "comments+xml", part_or_wrap(*comments_, "w:comments"));
  for (const auto& h : headers_)
    add_word_part(h.name.substr(5), "header", "header+xml", part_or_wrap(h.xml, "w:hdr"));
  for (const auto& f : footers_)
    add_word_part(f.name.substr(5), "footer", "footer+xml", part_or_wrap(f.xml, "w:ftr"));
  for (const auto& x : parts_) {
    // Both strings are optional: without a relationship type nothing points to the part from the
    // document, and without a content type it falls back to the defaults by extension, which exist
    // for "rels" and "xml".
    if (!x.rel_type.empty())
      doc_rels.emplace_back(rel_id_for(x.name), rel_type_uri(x.rel_type), target_from_document(x.name),
                            false);
    if (!x.content_type.empty()) overrides.push_back({x.name, x.content_type});
  }
  for (const auto& r : doc_rels_) doc_rels.emplace_back(r.id, r.type, r.target, r.external);

  std::string ct{XML_DECL};
  ct += "<Types xmlns=\"" + std::string(NS_CONTENT_TYPES) + "\">";
  ct +=
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>";
  ct += "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
  for (const auto& o : overrides)
    ct += "<Override PartName=\"/" + xml_escape(o.entry) + "\" ContentType=\"" + xml_escape(o.ct) + "\"/>";
  ct += "</Types>";

  std::vector<Entry> out;
  out.push_back({"[Content_Types].xml", ct});
  out.push_back({"_rels/.rels", rels_xml(pkg_rels)});
  if (core_props_) {
    out.push_back({"docProps/core.xml", is_full(*core_props_, "cp:coreProperties")
                                            ? *core_props_
                                            : wrap("cp:coreProperties", CORE_NAMESPACES, *core_props_)});
  }
  out.push_back({"word/document.xml", document_xml()});
  out.push_back({"word/_rels/document.xml.rels", rels_xml(doc_rels)});
  for (auto& e : parts) out.push_back(std::move(e));
  // Covers the relationships parts too, so relationship types change together with the namespaces
  // in the XML. It must run before the extra parts are added.
  if (strict_) {
    for (auto& e : out) e.bytes = to_strict(e.bytes);
  }
  // Binary and other extra parts are never rewritten.
  for (const auto& x : parts_) out.push_back({x.name, x.bytes});

  std::erase_if(out, [&](const Entry& e) {
    return std::find(omitted_.begin(), omitted_.end(), e.name) != omitted_.end();
  });
  for (const auto& r : raw_) {
    auto it = std::find_if(out.begin(), out.end(), [&](const Entry& e) { return e.name == r.name; });
    // A raw entry with a known name replaces the bytes in place and keeps its position; any other
    // name is appended. Since omissions were already applied, raw_entry() can bring back an
    // omitted name, at the end of the list.
    if (it != out.end()) {
      it->bytes = r.bytes;
      it->method = r.method;
    } else {
      out.push_back({r.name, r.bytes, r.method});
    }
  }
  return out;
}

// Builds the whole package to return one part, and gives no value when the name is absent. What it
// returns is what bytes() would pack under that name.
std::optional<std::string> DocxBuilder::entry(std::string_view name) const {
  for (auto& e : entries())
    if (e.name == name) return std::move(e.bytes);
  return std::nullopt;
}

std::string DocxBuilder::bytes() const {
  // The vector has to stay in scope until zip_with_libzip() returns, as the inputs below point
  // into its strings.
  std::vector<Entry> es = entries();
  std::vector<ZipInput> in;
  in.reserve(es.size());
  for (const auto& e : es) in.push_back({e.name, &e.bytes, e.method});
  return zip_with_libzip(in);
}

void DocxBuilder::write(const std::filesystem::path& path) const {
  write_file(path, bytes());
}

// ---- fragment helpers ----

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Turns tab characters into w:tab elements: "a\tb" gives a w:t with "a", a w:tab and a w:t with
// "b". Empty pieces produce no w:t, so empty text yields an empty run. The text is escaped, while
// rpr is inserted as XML.
std::string run(std::string_view text, std::string_view rpr) {
  std::string out = "<w:r>";
  if (!rpr.empty()) out += "<w:rPr>" + std::string(rpr) + "</w:rPr>";
  std::size_t start = 0;
  while (start <= text.size()) {
    auto tab = text.find('\t', start);
    auto piece = text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    // Without xml:space="preserve", spaces at the ends of a piece could be dropped by the reader.
    if (!piece.empty()) out += "<w:t xml:space=\"preserve\">" + xml_escape(piece) + "</w:t>";
    if (tab == std::string_view::npos) break;
    out += "<w:tab/>";
    start = tab + 1;
  }
  out += "</w:r>";
  return out;
}

std::string p(std::string_view text, std::string_view ppr, std::string_view rpr) {
  std::string out = "<w:p>";
  if (!ppr.empty()) out += "<w:pPr>" + std::string(ppr) + "</w:pPr>";
  // Empty text gives a paragraph without any run, and rpr is then ignored.
  if (!text.empty()) out += run(text, rpr);
  out += "</w:p>";
  return out;
}

std::string heading(int level, std::string_view text) {
  return p(text, "<w:pStyle w:val=\"Heading" + std::to_string(level) + "\"/>");
}

std::string table(const std::vector<std::vector<std::string>>& rows, std::string_view tbl_pr) {
  std::size_t cols = 0;
  for (const auto& r : rows) cols = std::max(cols, r.size());
  // 9360 is the text width of the default section, 12240 less two margins of 1440. Division rounds
  // down: 3 columns get 3120 each, 7 get 1337. No columns at all would divide by zero, hence the
  // second branch.
  const std::string width = std::to_string(cols ? 9360 / cols : 9360);
  std::string out = "<w:tbl><w:tblPr>";
  out += tbl_pr.empty() ? std::string("<w:tblW w:w=\"0\" w:type=\"auto\"/>") : std::string(tbl_pr);
  out += "</w:tblPr><w:tblGrid>";
  for (std::size_t i = 0; i < cols; ++i) out += "<w:gridCol w:w=\"" + width + "\"/>";
  out += "</w:tblGrid>";
  for (const auto& r : rows) {
    out += "<w:tr>";
    // Short rows are not padded, so they have fewer cells than the grid has columns.
    for (const auto& cell : r)
      out += "<w:tc><w:tcPr><w:tcW w:w=\"" + width + "\" w:type=\"dxa\"/></w:tcPr>" + p(cell) + "</w:tc>";
    out += "</w:tr>";
  }
  out += "</w:tbl>";
  return out;
}

// The section properties sit in the paragraph's own properties, which makes this paragraph the
// last one of its section. They follow ppr because the schema places w:sectPr near the end of
// w:pPr.
std::string section_break(std::string_view sect_pr, std::string_view ppr) {
  return "<w:p><w:pPr>" + std::string(ppr) + "<w:sectPr>" + std::string(sect_pr) +
         "</w:sectPr></w:pPr></w:p>";
}

std::string page_break() {
  return "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
}

// The size is in EMU, 914400 to the inch, and is written twice, for the inline extent and for the
// shape. The picture refers to the id of "word/media/image1.png", so the test has to add a part of
// that name with a relationship type.
std::string picture_paragraph(int id, long long cx, long long cy) {
  const std::string ext = "cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"";
  return "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" "
         "distL=\"0\" distR=\"0\"><wp:extent " +
         ext + "/><wp:docPr id=\"" + std::to_string(id) + "\" name=\"Picture " + std::to_string(id) +
         "\"/><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
         "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"" +
         std::to_string(id) +
         "\" name=\"image1.png\"/><pic:cNvPicPr/>"
         "</pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" +
         DocxBuilder::rel_id_for("word/media/image1.png") +
         "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
         "<a:ext " +
         ext +
         "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
         "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
}

std::string one_pixel_png() {
  static constexpr unsigned char BYTES[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
      0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
      0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78,
      0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xc9, 0xfe, 0x92,
      0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  // The length is passed explicitly because the data contains zero bytes, which would end a C
  // string early.
  return std::string(reinterpret_cast<const char*>(BYTES), sizeof BYTES);
}

std::string simple_field(std::string_view instr, std::string_view shown, std::string_view rpr) {
  // The instruction sits in an attribute, so its quotation marks have to be escaped; xml_escape()
  // does that.
  return "<w:fldSimple w:instr=\" " + xml_escape(instr) + " \">" + run(shown, rpr) + "</w:fldSimple>";
}

// Spreads the field over five runs: begin, instruction, separator, shown result and end. Each
// carries rpr, so the formatting does not change within the field. A tab in the shown text stays
// inside the single result run.
std::string complex_field(std::string_view instr, std::string_view shown, std::string_view rpr) {
  const std::string r = rpr.empty() ? "<w:r>" : "<w:r><w:rPr>" + std::string(rpr) + "</w:rPr>";
  return r + "<w:fldChar w:fldCharType=\"begin\"/></w:r>" + r + "<w:instrText xml:space=\"preserve\"> " +
         xml_escape(instr) + " </w:instrText></w:r>" + r + "<w:fldChar w:fldCharType=\"separate\"/></w:r>" +
         run(shown, rpr) + r + "<w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// Writes the same paragraphs twice, once in the DrawingML choice and once in the VML fallback, so
// a reader that counts both sees the text doubled. An empty h_align gives an inline box, any other
// value an anchored one aligned to the margin.
std::string text_box_run(std::string_view paragraphs, std::string_view h_align) {
  // This prefix is not among the namespaces of the generated roots, so it is declared on the shape
  // and on mc:Choice, whose Requires attribute names it.
  const std::string wps = " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"";
  const std::string shape =
      "<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
      "<wps:wsp" +
      wps +
      "><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
      "<a:ext cx=\"457200\" cy=\"228600\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
      "<a:noFill/><a:ln><a:noFill/></a:ln></wps:spPr><wps:txbx><w:txbxContent>" +
      std::string(paragraphs) +
      "</w:txbxContent></wps:txbx><wps:bodyPr rot=\"0\" wrap=\"none\" lIns=\"0\" tIns=\"0\" rIns=\"0\" "
      "bIns=\"0\" anchor=\"t\"><a:spAutoFit/></wps:bodyPr></wps:wsp></a:graphicData></a:graphic>";
  std::string drawing;
  if (h_align.empty()) {
    drawing =
        "<wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"457200\" "
        "cy=\"228600\"/><wp:docPr id=\"901\" name=\"Text Box 901\"/>" +
        shape + "</wp:inline>";
  } else {
    drawing =
        "<wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
        "relativeHeight=\"251659264\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
        "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"margin\"><wp:align>" +
        std::string(h_align) +
        "</wp:align></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset>"
        "</wp:positionV><wp:extent cx=\"457200\" cy=\"228600\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" "
        "b=\"0\"/><wp:wrapNone/><wp:docPr id=\"901\" name=\"Text Box 901\"/><wp:cNvGraphicFramePr/>" +
        shape + "</wp:anchor>";
  }
  const std::string place = h_align.empty() ? "" : ";mso-position-horizontal:" + std::string(h_align);
  // The fallback has the same size as the drawing: at 12700 EMU to the point, 457200 by 228600 is
  // 36 by 18 points.
  const std::string fallback =
      "<w:pict><v:shape id=\"Text Box 901\" type=\"#_x0000_t202\" "
      "style=\"position:absolute;width:36pt;height:18pt" +
      place + "\" filled=\"f\" stroked=\"f\"><v:textbox><w:txbxContent>" + std::string(paragraphs) +
      "</w:txbxContent></v:textbox></v:shape></w:pict>";
  return "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"" + wps + "><w:drawing>" + drawing +
         "</w:drawing></mc:Choice><mc:Fallback>" + fallback + "</mc:Fallback></mc:AlternateContent></w:r>";
}

// The attributes and the name are escaped, but body is inserted as XML and has to follow the
// schema's order for what comes after w:name.
std::string style(std::string_view type, std::string_view id, std::string_view name, std::string_view body,
                  bool is_default) {
  return "<w:style w:type=\"" + xml_escape(type) + "\"" + (is_default ? " w:default=\"1\"" : "") +
         " w:styleId=\"" + xml_escape(id) + "\"><w:name w:val=\"" + xml_escape(name) + "\"/>" +
         std::string(body) + "</w:style>";
}

std::string comment(int id, std::string_view author, std::string_view text) {
  return "<w:comment w:id=\"" + std::to_string(id) + "\" w:author=\"" + xml_escape(author) + "\">" + p(text) +
         "</w:comment>";
}

namespace {
// Footnotes and endnotes differ in two element names alone. The text gets a leading space to
// separate it from the reference mark in the run before.
std::string note(std::string_view kind, std::string_view ref, int id, std::string_view text) {
  return "<w:" + std::string(kind) + " w:id=\"" + std::to_string(id) + "\"><w:p><w:r><w:" + std::string(ref) +
         "/></w:r>" + run(" " + std::string(text)) + "</w:p></w:" + std::string(kind) + ">";
}
}  // namespace

std::string footnote(int id, std::string_view text) {
  return note("footnote", "footnoteRef", id, text);
}
std::string endnote(int id, std::string_view text) {
  return note("endnote", "endnoteRef", id, text);
}

// Returns children of w:styles, not a full part, so it can be combined with doc_defaults(). The
// heading ids match the ones that heading() writes, for levels 1 to 3.
std::string basic_styles() {
  auto heading_style = [](int level, std::string_view size) {
    std::string n = std::to_string(level);
    return "<w:style w:type=\"paragraph\" w:styleId=\"Heading" + n + "\"><w:name w:val=\"heading " + n +
           "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:uiPriority "
           "w:val=\"9\"/><w:qFormat/>"
           "<w:pPr><w:keepNext/><w:outlineLvl w:val=\"" +
           std::to_string(level - 1) + "\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"" + std::string(size) +
           "\"/></w:rPr></w:style>";
  };
  // Font sizes are in half-points, so 24 means 12 points. A line value of 480 with the "auto" rule
  // counts in 240ths of a line and means double spacing.
  return "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
         "<w:qFormat/><w:pPr><w:spacing w:after=\"0\" w:line=\"480\" w:lineRule=\"auto\"/></w:pPr>"
         "<w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:cs=\"Times New Roman\"/>"
         "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr></w:style>"
         "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
         "<w:name w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/></w:style>"
         "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/>"
         "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:jc w:val=\"center\"/>"
         "</w:pPr><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>" +
         heading_style(1, "28") + heading_style(2, "26") + heading_style(3, "24");
}

// ---- files and zips ----

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tess-test-XXXXXX").string();
  // mkdtemp() overwrites the six X characters in place, so it needs a writable string, and the
  // final path is known only after the call.
  if (!mkdtemp(tmpl.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The overload with an error code is used because a destructor must not throw; a directory that
  // cannot be removed is left behind silently.
  std::filesystem::remove_all(path_, ec);
}

// Joins the path and creates nothing.
std::string TempDir::file(std::string_view name) const {
  return (path_ / std::string(name)).string();
}

const TempDir& test_temp_dir() {
  // One directory for the whole process, created on the first call and removed at normal exit.
  // Tests in the same process share it, so their file names must not clash.
  static const TempDir dir;
  return dir;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::ostringstream ss;
  // For an empty file this sets the fail bit on ss, which does no harm: the string is still empty
  // and no error is raised.
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the check flushes the buffer, so a full disk is reported too. A failed open
  // also ends up in this check.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// No value covers an unreadable archive, an absent name and a failed read alike, whereas an entry
// without data gives an empty string.
std::optional<std::string> read_zip_entry(std::string_view zip_bytes, std::string_view name) {
  ZipPtr za = open_zip(zip_bytes);
  if (!za) return std::nullopt;
  zip_int64_t idx = zip_name_locate(za.get(), std::string(name).c_str(), ZIP_FL_ENC_RAW);
  if (idx < 0) return std::nullopt;
  zip_file_t* f = zip_fopen_index(za.get(), static_cast<zip_uint64_t>(idx), 0);
  if (!f) return std::nullopt;
  std::string out;
  char buf[65536];
  zip_int64_t n;
  while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  zip_fclose(f);
  // The loop ends on 0 at the end of the entry and on a negative value after an error. Data
  // collected before an error is thrown away.
  if (n < 0) return std::nullopt;
  return out;
}

std::optional<std::string> read_zip_entry_file(const std::filesystem::path& zip_path, std::string_view name) {
  std::string bytes;
  try {
    bytes = read_file(zip_path);
  } catch (const std::exception&) {
    // A file that cannot be read is treated like an absent entry, so callers have one case to
    // test.
    return std::nullopt;
  }
  return read_zip_entry(bytes, name);
}

std::vector<std::string> zip_entry_names(std::string_view zip_bytes) {
  std::vector<std::string> names;
  ZipPtr za = open_zip(zip_bytes);
  if (!za) return names;
  zip_int64_t n = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(za.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    // A name that cannot be read becomes an empty string, so positions in the result still match
    // the entry indexes.
    names.emplace_back(name ? name : "");
  }
  return names;
}

// Writes stored entries without libzip, in the given order and without checking names or
// duplicates. Each entry adds a local header with data to out and a directory record to central,
// which is appended at the end. Counts and name lengths have 16 bits and sizes 32, as no Zip64
// records are written.
std::string hand_zip(const std::vector<HandZipEntry>& entries) {
  std::string out, central;
  for (const auto& e : entries) {
    // Taken before the local header is written, since the directory record must point to the start
    // of that header.
    const auto offset = static_cast<std::uint32_t>(out.size());
    const std::uint32_t crc = crc32(e.data);
    const auto size = static_cast<std::uint32_t>(e.data.size());
    // With data "abc" and a declared size of 1000, the headers say 3 bytes stored and 1000
    // uncompressed, while the checksum still covers the real 3 bytes.
    const std::uint32_t declared = e.declared_size.value_or(size);
    // This run of fields is identical in the local header and the directory record, so sharing it
    // keeps the two from disagreeing.
    auto header_fields = [&](std::string& h) {
      put16(h, 20);  // version needed
      put16(h, 0);   // flags
      put16(h, 0);   // stored
      put16(h, DOS_TIME);
      put16(h, DOS_DATE);
      put32(h, crc);
      put32(h, size);
      put32(h, declared);
      put16(h, static_cast<std::uint32_t>(e.name.size()));
      put16(h, 0);  // extra length
    };
    put32(out, 0x04034b50);
    header_fields(out);
    out += e.name;
    out += e.data;

    put32(central, 0x02014b50);
    put16(central, 20);  // made by
    header_fields(central);
    put16(central, 0);  // comment length
    put16(central, 0);  // disk
    put16(central, 0);  // internal attributes
    put32(central, 0);  // external attributes
    put32(central, offset);
    central += e.name;
  }
  // Has to be read before central is appended, because the end record stores where the directory
  // starts.
  const auto cd_offset = static_cast<std::uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50);
  // The two zeros are disk numbers. The entry count then appears twice, once for this disk and
  // once for the whole archive.
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, cd_offset);
  put16(out, 0);
  return out;
}

}  // namespace tess::testing
