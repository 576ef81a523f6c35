#pragma once
// Reads that a document's samplers repeat many times over — a paragraph's text, style id, properties and
// runs, a style's name, a body's paragraphs and its section properties — remembered while a ReadMemo lives on
// this thread, so that a pass measuring a long paper walks its XML once instead of once per sampler.
//
// A memo serves what it saw first and does not see edits: open one only around work that changes nothing
// (the profile read after its soft-break splits, never a fix step). Memos nest; the innermost one serves.
//
// What the memo knows of an element is found through the element's _private slot, which libxml2 leaves to
// the application: the slot holds the memo's number and the entry's index, both checked before the entry is
// trusted, so that a slot left by another memo (or copied with a node) is never taken for this one's. Each
// slot is given back as it was when the memo closes, unless the trees were edited meanwhile (an edit may
// have freed a node it marked); a slot left behind then is only ever read as a stranger's.
#include <libxml/tree.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

  // What is remembered of one element; each is filled on first use by the read it stands for.
  struct Facts {
    const xmlNode* node = nullptr;
    // Of a w:p.
    std::optional<std::string> text;
    std::optional<xmlNode*> properties;  // w:pPr or null
    std::optional<std::optional<std::string>> style_id;
    std::optional<std::vector<xmlNode*>> runs;       // run_elements without hyperlinks
    std::optional<std::vector<xmlNode*>> text_runs;  // ... and with them
    // Its largest run size when it has the shape of a pseudo heading (short, bold, no sentence end),
    // unset inside when it has not; and whether it reads as a numbered section heading line.
    std::optional<std::optional<double>> pseudo_heading_size;
    std::optional<bool> section_heading_line;
    // Of a w:style.
    std::optional<std::optional<std::string>> style_name;
    std::optional<xmlNode*> style_ppr, style_rpr;  // its own w:pPr, w:rPr or null
    // Of a w:tbl: whether it only lays out its content (no rule, no data).
    std::optional<bool> layout_table;
    // Of a w:tbl: whether it holds data under column heads (not a form, box, rubric or layout).
    std::optional<bool> data_table;
  };
  // The entry of `n`, created empty on first use.
  Facts& facts(const xmlNode* n);
  // The entry of `n` when there is one.
  Facts* find(const xmlNode* n);

  // By body (or part root): a handful per document, looked up by a short scan.
  std::vector<xmlNode*>* body_paragraphs(const xmlNode* body);
  std::vector<xmlNode*>& add_body_paragraphs(const xmlNode* body, std::vector<xmlNode*> paragraphs);
  std::vector<xmlNode*>* body_sections(const xmlNode* body);
  std::vector<xmlNode*>& add_body_sections(const xmlNode* body, std::vector<xmlNode*> sections);

 private:
  ReadMemo* outer_;
  std::uint32_t number_;
  std::uint64_t edits_at_open_;
  // Entries in blocks that never move, so that an entry stays where a caller holds it.
  static constexpr std::size_t BLOCK = 256;
  std::vector<std::unique_ptr<Facts[]>> blocks_;
  std::size_t size_ = 0;
  Facts& at(std::size_t i) { return blocks_[i / BLOCK][i % BLOCK]; }
  std::vector<void*> replaced_;  // per entry, the slot's value before this memo marked it
  std::vector<std::pair<const xmlNode*, std::vector<xmlNode*>>> body_paragraphs_, body_sections_;
};

}  // namespace tess::ooxml
