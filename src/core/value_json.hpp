// JSON for Values, written and read as Python's json module does.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <string_view>

#include "core/value.hpp"

namespace tess::core {

// Value -> JSON. Dict keys become strings as json.dumps makes them: str as is, True ->
// "true", None -> "null", numbers by their repr. int and float stay apart.
nlohmann::ordered_json to_json(const Value& v);
// Lets `nlohmann::ordered_json j = value;` work.
void to_json(nlohmann::ordered_json& j, const Value& v);

// JSON -> Value (null, bool, int, float, str, list, dict in document order). Unsigned
// integers past the int64 range become floats.
Value from_json(const nlohmann::ordered_json& j);

// json.dumps(j, indent=indent, ensure_ascii=False): floats via repr ("12.0", "1e-05",
// "1e+16"), raw UTF-8 (invalid bytes replaced by U+FFFD), control characters as \u00XX,
// empty containers as "[]" / "{}", "," + newline between items. indent < 0 gives the
// one-line form with ", " and ": ". Non-finite floats are written as null (Python would
// write NaN/Infinity, which is not JSON).
// With `ensure_ascii` (json.dumps(..., ensure_ascii=True)) every character from U+007F up is
// written as \uXXXX in lower-case hex, as a surrogate pair beyond U+FFFF.
std::string dump_json(const nlohmann::ordered_json& j, int indent = 2, bool ensure_ascii = false);
std::string dump_json(const Value& v, int indent = 2);

struct JsonLimits {
  std::size_t max_bytes = 64u << 20;
  std::size_t max_depth = 200;
  std::size_t max_values = 2'000'000;
};

// json.loads on UTF-8 bytes, strictly: invalid UTF-8 -> UnicodeDecodeError; a UTF-8 BOM,
// any syntax error, NaN/Infinity and numbers that overflow to infinity -> JSONDecodeError
// with Python's message form ("Expecting value: line 1 column 1 (char 0)"). Both are
// ValueErrors. Duplicate keys: the last value wins, at the first key's position. A text,
// nesting or value count past the limits is a JSONDecodeError too.
Value parse_json_text(std::string_view text, const JsonLimits& limits = {});

}  // namespace tess::core
