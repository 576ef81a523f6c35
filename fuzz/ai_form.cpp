// The AI form: JSON or YAML text read into a target.
#include "engine/targets/ai_form.hpp"
#include "core/errors.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = tess::fuzz::write_input(data, size, "form.yaml");
  try {
    tess::engine::targets::target_from_ai(path);
  } catch (const tess::core::Error&) {
  }
  return 0;
}
