#include "engine/reader/read_docx.hpp"

#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/reader/profile_builder.hpp"
#include "engine/reader/strict.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::reader {

namespace {

std::string cannot_read(const std::exception& cause) {
  return "Cannot read the Word document: " + std::string(cause.what()) +
         " (make sure it is a .docx file, not corrupted, and not encrypted)";
}

std::string cannot_parse(const std::exception& cause) {
  return "Cannot parse the Word document content: " + std::string(cause.what()) +
         " (the document may be protected or structurally corrupted)";
}

OpenedDocx open_package(std::unique_ptr<ooxml::Package> package) {
  OpenedDocx opened;
  opened.package = std::move(package);
  opened.document = std::make_unique<ooxml::Document>(*opened.package);
  return opened;
}

}  // namespace

OpenedDocx::OpenedDocx() = default;
OpenedDocx::OpenedDocx(OpenedDocx&&) noexcept = default;
OpenedDocx& OpenedDocx::operator=(OpenedDocx&&) noexcept = default;
OpenedDocx::~OpenedDocx() = default;

OpenedDocx open_docx(const std::string& path) {
  try {
    return open_package(ooxml::Package::open(path));
  } catch (const std::exception& first) {
    // A Strict package fails the first open; a rewritten copy is tried once. Anything else keeps the reason
    // of the first failure.
    std::optional<std::string> rewritten = normalize_strict_ooxml(path);
    if (!rewritten) std::throw_with_nested(DocxReadError(cannot_read(first)));
    try {
      return open_package(ooxml::Package::open_memory(std::move(*rewritten)));
    } catch (const std::exception& second) {
      std::throw_with_nested(DocxReadError(cannot_read(second)));
    }
  }
}

DocumentProfile read_docx(const std::string& path) {
  return read_docx(path, [](ooxml::Document& doc) { return build_document_profile(doc); });
}

DocumentProfile read_docx(const std::string& path, const ProfileBuilder& builder) {
  OpenedDocx opened = open_docx(path);
  try {
    return builder(*opened.document);
  } catch (const DocxReadError&) {
    throw;
  } catch (const std::exception& e) {
    std::throw_with_nested(DocxReadError(cannot_parse(e)));
  }
}

}  // namespace tess::engine::reader
