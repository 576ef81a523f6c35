// The fix driver on a .docx: check, every formatting step, the save. A fix that succeeds must leave a copy
// that reads again.
#include <cstdlib>
#include <filesystem>

#include "core/errors.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tess::engine::targets::TargetProfile target = tess::engine::targets::target_from_spec("APA");
  const std::string in = tess::fuzz::write_input(data, size, "input.docx");
  const std::string out = (tess::fuzz::scratch_dir() / "output.docx").string();
  std::filesystem::remove(out);
  bool written = false;
  try {
    tess::engine::fixer::fix_docx(in, out, target);
    written = true;
  } catch (const tess::core::Error&) {
  }
  if (written) {
    // A copy we wrote must read again.
    try {
      tess::engine::checker::run_check(out, target);
    } catch (const tess::core::Error&) {
      std::abort();
    }
  } else if (std::filesystem::exists(out)) {
    std::abort();  // a failed fix leaves no file
  }
  return 0;
}
