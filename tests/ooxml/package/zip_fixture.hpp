/*
 * Turns lists of named byte strings into ZIP bytes held in a string, and supplies the XML such a
 * list needs to be a word-processing package. The XML builders join strings without escaping or
 * checking, so a test can pass fragments that are malformed on purpose. minimal_entries combines
 * them into three entries, and a test can change or extend that vector before handing it to
 * build_zip. No state is shared between calls, and a libzip failure that build_zip checks for
 * surfaces as std::runtime_error.
 */
#pragma once
// Small helpers that build package archives in memory for the package tests, including hostile ones that
// the ordinary writer would never produce.
#include <zip.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tess::test {

inline const char* const W_NS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

struct RawEntry {
  std::string name;
  std::string data;
  // True stores the bytes uncompressed; the default deflates them.
  bool store = false;
  // The pointer is borrowed, so the string must live until build_zip returns.
  const char* password = nullptr;  // AES-256 encryption when set
};

// Builds a ZIP with libzip directly; names are written as given.
inline std::string build_zip(const std::vector<RawEntry>& entries) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
  // zip_close releases the archive's reference to the buffer. This extra reference keeps the
  // buffer alive so the finished bytes can be read back, and the zip_source_free at the end drops
  // it.
  zip_source_keep(out);
  zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &err);
  if (!za) throw std::runtime_error("zip_open_from_source");
  for (const RawEntry& e : entries) {
    // The final 0 means libzip borrows the data rather than owning it. It is read when the archive
    // is closed, so entries must stay unchanged until then.
    zip_source_t* s = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
    const zip_int64_t i = zip_file_add(za, e.name.c_str(), s, ZIP_FL_ENC_RAW);
    if (i < 0) throw std::runtime_error(std::string("zip_file_add ") + zip_strerror(za));
    zip_set_file_compression(za, static_cast<zip_uint64_t>(i), e.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    if (e.password) zip_file_set_encryption(za, static_cast<zip_uint64_t>(i), ZIP_EM_AES_256, e.password);
    // A fixed time keeps the clock out of the output.
    zip_file_set_mtime(za, static_cast<zip_uint64_t>(i), 1600000000, 0);
  }
  // Compression, encryption and writing happen here; before this call the buffer holds no archive.
  if (zip_close(za) != 0) throw std::runtime_error("zip_close");
  zip_stat_t st;
  zip_stat_init(&st);
  zip_source_stat(out, &st);
  std::string bytes(st.size, '\0');
  zip_source_open(out);
  zip_source_read(out, bytes.data(), st.size);
  zip_source_close(out);
  zip_source_free(out);
  return bytes;
}

// The overrides text goes in last, just before the closing tag, so it must be complete elements.
inline std::string content_types(const std::string& overrides = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Default Extension=\"png\" ContentType=\"image/png\"/>"
         "<Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/"
         ">" +
         overrides + "</Types>";
}

// Ids follow list order: the first pair becomes rId1, the second rId2. Relationships passed in
// extra need other ids unless a clash is wanted. The type is just the last path segment, such as
// officeDocument.
inline std::string rels(const std::vector<std::pair<std::string, std::string>>& type_target,
                        const std::string& extra = "") {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  int n = 1;
  for (const auto& [type, target] : type_target) {
    x += "<Relationship Id=\"rId" + std::to_string(n++) +
         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type +
         "\" Target=\"" + target + "\"/>";
  }
  return x + extra + "</Relationships>";
}

// Only the w prefix is bound here, so a body using another prefix, such as r, must declare it
// itself.
inline std::string document_xml(const std::string& body = "<w:p><w:r><w:t>Hello</w:t></w:r></w:p>") {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document xmlns:w=\"") +
         W_NS + "\"><w:body>" + body + "</w:body></w:document>";
}

// A minimal valid package; `more` entries are appended, `doc_rels` relates parts from the document.
inline std::vector<RawEntry> minimal_entries(
    const std::string& body = "<w:p><w:r><w:t>Hello</w:t></w:r></w:p>") {
  // The part name word/document.xml has to agree in three places: this entry, the root
  // relationship's target and the Override in content_types.
  return {
      {"[Content_Types].xml", content_types()},
      {"_rels/.rels", rels({{"officeDocument", "word/document.xml"}})},
      {"word/document.xml", document_xml(body)},
  };
}

}  // namespace tess::test
