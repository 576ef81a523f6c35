// Reading a .docx into a DocumentProfile: the one entry through which the checker, the fixer and the
// school-template measurement turn a file into measurements. Every failure becomes a DocxReadError whose
// message is shown to the user unchanged.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/reader/profile.hpp"

namespace tess::ooxml {
class Package;
class Document;
}  // namespace tess::ooxml

namespace tess::engine::reader {

// A document opened with the object model, together with the package it lives in.
struct OpenedDocx {
  OpenedDocx();
  OpenedDocx(OpenedDocx&&) noexcept;
  OpenedDocx& operator=(OpenedDocx&&) noexcept;
  ~OpenedDocx();

  std::unique_ptr<ooxml::Package> package;
  std::unique_ptr<ooxml::Document> document;
};

// Opens the .docx at `path` (only ever for reading). When the first open fails and the package is a Strict
// one, a copy rewritten to Transitional namespaces in memory is opened instead. Throws DocxReadError
// "Cannot read the Word document: <reason> (make sure it is a .docx file, not corrupted, and not encrypted)",
// the reason being that of the last open tried; the underlying error is nested in it.
OpenedDocx open_docx(const std::string& path);

// Measures an opened document into a new profile (it may edit the document in memory, never saves it).
using ProfileBuilder = std::function<DocumentProfile(ooxml::Document&)>;

// Opens the document and measures it with the profile builder. A DocxReadError of the builder passes
// through; any other error becomes DocxReadError "Cannot parse the Word document content: <reason> (the
// document may be protected or structurally corrupted)", with the error nested in it.
DocumentProfile read_docx(const std::string& path);
DocumentProfile read_docx(const std::string& path, const ProfileBuilder& builder);

// The profile of a read, and the document it measured when measuring left the document exactly as it was
// opened (no split, no other edit of any tree or part): a fix of the same file can take it instead of
// opening the file again.
struct ProfileAndUntouched {
  DocumentProfile profile;
  std::optional<OpenedDocx> untouched;
};

// read_docx, keeping the opened document when it is still as it was opened. The same errors.
ProfileAndUntouched read_docx_keeping_untouched(const std::string& path);

}  // namespace tess::engine::reader
