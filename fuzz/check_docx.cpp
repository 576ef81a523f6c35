// The whole check of a .docx against the APA target: reading, the profile and every rule check.
#include "core/errors.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tess::engine::targets::TargetProfile target = tess::engine::targets::target_from_spec("APA");
  const std::string path = tess::fuzz::write_input(data, size, "input.docx");
  try {
    tess::engine::checker::run_check(path, target);
  } catch (const tess::core::Error&) {
  }
  return 0;
}
