/*
 * Runs a type-erased callback and reports a thrown std::exception as false, dropping its details.
 */
#include "core/absorb.hpp"

#include <exception>

namespace tess::core::detail {

bool absorb_call(void (*call)(void*), void* attempt) {
  try {
    call(attempt);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tess::core::detail
