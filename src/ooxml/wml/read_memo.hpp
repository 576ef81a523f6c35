#pragma once
// Reads that a document's samplers repeat many times over — a paragraph's text, a body's paragraphs and its
// section properties — remembered while a ReadMemo lives on this thread, so that a pass measuring a long
// paper walks its XML once instead of once per sampler.
//
// A memo serves what it saw first and does not see edits: open one only around work that changes nothing
// (the profile read after its soft-break splits, never a fix step). Memos nest; the innermost one serves.
#include <libxml/tree.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tess::ooxml {

class ReadMemo {
 public:
  ReadMemo();
  ~ReadMemo();
  ReadMemo(const ReadMemo&) = delete;
  ReadMemo& operator=(const ReadMemo&) = delete;

  // The memo open on this thread, or null.
  static ReadMemo* active();

  // Each is filled on first use by the read it stands for.
  std::unordered_map<const xmlNode*, std::string> paragraph_text;             // by w:p
  std::unordered_map<const xmlNode*, std::vector<xmlNode*>> body_paragraphs;  // by body (or part root)
  std::unordered_map<const xmlNode*, std::vector<xmlNode*>> body_sections;    // by body

 private:
  ReadMemo* outer_;
};

}  // namespace tess::ooxml
