// Test helper: a target's every field by name, for comparing two targets in full.
#pragma once

#include <string>

#include "core/value.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::targets::target_test {

inline core::Dict all_fields(const TargetProfile& t) {
  core::Dict out;
  for (const auto& f : target_fields()) out.set(core::Value(std::string(f.name)), t.get(f.name));
  return out;
}

// The repr of every field, in declaration order (order-sensitive, unlike Dict equality).
inline std::string fields_repr(const TargetProfile& t) {
  return core::py_repr(core::Value(all_fields(t)));
}

}  // namespace tess::engine::targets::target_test
