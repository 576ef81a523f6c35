/*
 * Cuts characters off the front of a paragraph, or puts a formatted run there. The cut takes two
 * passes: the first only reads and lists each run with its loss, the second rewrites the listed
 * runs, so a refusal touches nothing. The insertion creates its run first and then borrows
 * formatting from the runs beside it.
 */
#include "ooxml/wml/run_text.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "core/unicode.hpp"
#include "ooxml/wml/content_controls.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::ooxml {

bool is_plain_run(const Run& run) {
  for (xmlNode* c : xml::child_items(run.element()))
    if (!xml::is(c, "w:rPr") && !xml::is(c, "w:t")) return false;
  return true;
}

bool drop_leading_chars(Paragraph& para, std::int64_t n_chars) {
  if (n_chars == 0) return true;
  if (n_chars < 0) return false;
  // Check every child the count reaches before cutting anything.
  std::vector<std::pair<Run, std::size_t>> cuts;  // run, code points it loses
  std::int64_t remaining = n_chars;
  for (xmlNode* c : children_through_controls(para.element())) {
    if (remaining <= 0) break;
    if (xml::is(c, "w:hyperlink")) {
      for (xmlNode* r : children_through_controls(c, "w:r"))
        if (!Run(r).text().empty()) return false;
      continue;
    }
    if (!xml::is(c, "w:r")) continue;
    const Run run(c);
    if (!is_plain_run(run)) return false;
    const std::size_t len = core::cp_len(run.text());
    if (len == 0) continue;
    // The last run reached may lose only a part: with a count of 5 and runs of 3 and 4 code
    // points, the takes are 3 and 2.
    const auto take =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(len), remaining));
    cuts.emplace_back(run, take);
    remaining -= static_cast<std::int64_t>(take);
  }
  if (remaining > 0) return false;
  for (auto& [run, take] : cuts) {
    const std::string rest = core::cp_slice(run.text(), static_cast<std::int64_t>(take));
    run.set_text(rest);
  }
  return true;
}

void inherit_run_format(Run& new_run, const Paragraph& para) {
  try {
    for (const Run& r : para.runs()) {
      // The new run already stands in the paragraph with text of its own, so without this test it
      // could be picked as its own source.
      if (r == new_run || r.is_comment_reference()) continue;
      if (core::py_strip(r.text()).empty()) continue;
      if (r.properties().present()) new_run.copy_properties_from(r);
      return;
    }
  } catch (const std::exception&) {
    // The new run keeps whatever it has: a missing copy of the formatting is no reason to fail an edit.
  }
}

bool insert_prefix_run(Paragraph& para, std::string_view prefix) {
  // Tested before the run is created, so refused text leaves the paragraph unchanged.
  if (!xml::is_xml_text(prefix)) return false;
  Run run = para.insert_run_at_start(prefix);
  inherit_run_format(run, para);
  return true;
}

}  // namespace tess::ooxml
