// The ZIP and XML layers: open a package from bytes, read the document's paragraphs, tables, sections and
// styles, save it again and reopen what was saved.
#include <string>

#include "core/errors.hpp"
#include "fuzz_support.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string saved;
  try {
    auto package = tess::ooxml::Package::open_memory(std::string(tess::fuzz::as_text(data, size)));
    tess::ooxml::Document doc(*package);
    std::size_t chars = 0;
    for (const auto& p : doc.paragraphs()) chars += p.text().size();
    for (const auto& s : doc.sections()) (void)s.page_width();
    (void)doc.tables().size();
    (void)chars;
    for (tess::ooxml::Part* part : package->parts()) part->mark_dirty();
    saved = package->save_to_memory();
  } catch (const tess::core::Error&) {
    return 0;
  }
  // What we saved opens again.
  auto again = tess::ooxml::Package::open_memory(saved);
  tess::ooxml::Document reread(*again);
  (void)reread.paragraphs().size();
  return 0;
}
