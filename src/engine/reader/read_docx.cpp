/*
 * Turns a path into an opened document and, from that, into a profile. Opening yields a package
 * and the document built on it as one pair, and measuring runs a builder over that document. An
 * exception derived from std::exception leaves either stage as a DocxReadError with its cause
 * nested inside. The opened pair dies with the read unless the caller asked to keep it and
 * measuring changed nothing.
 */
#include "engine/reader/read_docx.hpp"

#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/reader/profile_builder.hpp"
#include "engine/reader/strict.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/xml/edits.hpp"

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
  // The document is built on a reference to the package, so the package must be in place first.
  // Moving an OpenedDocx moves the pointers, and both objects keep their addresses.
  opened.document = std::make_unique<ooxml::Document>(*opened.package);
  return opened;
}

DocumentProfile measure(OpenedDocx& opened, const ProfileBuilder& builder) {
  try {
    return builder(*opened.document);
  } catch (const DocxReadError&) {
    // This handler stands before the general one so that a builder's own message is not wrapped in
    // the parse text.
    throw;
  } catch (const std::exception& e) {
    std::throw_with_nested(DocxReadError(cannot_parse(e)));
  }
}

DocumentProfile build_profile(ooxml::Document& doc) {
  return build_document_profile(doc);
}

}  // namespace

// These are defaulted here, where both classes are complete, because the header just
// forward-declares them and unique_ptr needs the full type to delete. Destruction runs in reverse
// member order: the document goes before its package.
OpenedDocx::OpenedDocx() = default;
OpenedDocx::OpenedDocx(OpenedDocx&&) noexcept = default;
OpenedDocx& OpenedDocx::operator=(OpenedDocx&&) noexcept = default;
OpenedDocx::~OpenedDocx() = default;

OpenedDocx open_docx(const std::string& path) {
  try {
    // Building the document is inside the try too, so a package that opens but yields no document
    // also gets the second attempt.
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
  return read_docx(path, build_profile);
}

DocumentProfile read_docx(const std::string& path, const ProfileBuilder& builder) {
  OpenedDocx opened = open_docx(path);
  return measure(opened, builder);
}

ProfileAndUntouched read_docx_keeping_untouched(const std::string& path) {
  OpenedDocx opened = open_docx(path);
  // Every edit helper counts itself, so an unchanged count also covers a split that gave up half-way
  // without marking its part.
  const std::uint64_t edits_before = ooxml::edit_count();
  ProfileAndUntouched read{.profile = measure(opened, build_profile), .untouched = std::nullopt};
  // Compared after measuring: if the count was 7 before and is 8 now, `untouched` stays empty and
  // the opened pair is destroyed on return.
  if (ooxml::edit_count() == edits_before && !opened.package->edited()) read.untouched = std::move(opened);
  return read;
}

}  // namespace tess::engine::reader
