// An optional record field written as JSON: its value when set, null when unset. Included by the .cpp files
// that serialise records (they include the full nlohmann header anyway).
#pragma once

#include <nlohmann/json.hpp>

#include <optional>

namespace tess::core {

template <class T>
nlohmann::ordered_json json_or_null(const std::optional<T>& v) {
  return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
}

}  // namespace tess::core
