/*
 * Implements the behaviour of the dynamic value and its dict: hashing, equality, checked access,
 * truth, text forms and conversion to numbers. Equality and hashing work as a pair, so numbers of
 * different kinds that are equal also hash alike and share one dict key. The text forms call each
 * other: str of a container goes to the repr helpers, which walk the elements and come back to str
 * for None and numbers. Accessors check the held kind first and throw TypeError on a mismatch,
 * whereas the numeric conversions at the end report unsuitable input as nullopt.
 */
#include "core/value.hpp"

#include <unicode/uchar.h>

#include <cmath>
#include <functional>

#include "core/errors.hpp"
#include "core/number.hpp"
#include "core/unicode.hpp"

namespace tess::core {
namespace {

// Exact comparison of an int with a double, as Python compares int and float.
bool int_equals_double(std::int64_t i, double d) {
  // Infinities, NaN and fractions equal no int. Rejecting them here, and out-of-range values next,
  // keeps the cast below defined.
  if (!std::isfinite(d) || d != std::trunc(d)) return false;
  // 2^63 is the first double past the int64 range.
  if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return false;
  // The double is cast to int, not the reverse, because int to double can round: 9007199254740993
  // would become 9007199254740992.0 and wrongly compare equal to it.
  return static_cast<std::int64_t>(d) == i;
}

bool numbers_equal(const Value& a, const Value& b) {
  if (a.is_float() && b.is_float()) return a.as_float() == b.as_float();
  // as_int throws on a bool, so bools are mapped to 0 or 1 here.
  auto int_of = [](const Value& v) -> std::int64_t {
    return v.is_bool() ? (v.as_bool() ? 1 : 0) : v.as_int();
  };
  if (a.is_float()) return int_equals_double(int_of(b), a.as_float());
  if (b.is_float()) return int_equals_double(int_of(a), b.as_float());
  return int_of(a) == int_of(b);
}

// Python's str.isprintable() for one code point: everything but the categories Cc, Cf, Cs,
// Co, Cn, Zl, Zp and Zs, the ASCII space excepted.
bool py_isprintable(char32_t c) {
  // The space is itself in U_SPACE_SEPARATOR, so it has to be accepted before the switch.
  if (c == ' ') return true;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR:
      return false;
    default:
      return true;
  }
}

void append_hex_escape(std::string& out, char prefix, char32_t c, int width) {
  static const char* hex = "0123456789abcdef";
  out.push_back('\\');
  out.push_back(prefix);
  for (int shift = (width - 1) * 4; shift >= 0; shift -= 4) out.push_back(hex[(c >> shift) & 0xF]);
}

// Declared ahead because the list and dict helpers call back into it for nested values.
void repr_into(std::string& out, const Value& v);

void repr_list(std::string& out, const List& l) {
  out.push_back('[');
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (i) out += ", ";
    repr_into(out, l[i]);
  }
  out.push_back(']');
}

void repr_dict(std::string& out, const Dict& d) {
  out.push_back('{');
  bool first = true;
  for (const auto& [k, v] : d) {
    if (!first) out += ", ";
    first = false;
    repr_into(out, k);
    out += ": ";
    repr_into(out, v);
  }
  out.push_back('}');
}

// Handles the kinds whose repr differs from str or needs recursion. The default hands None and
// numbers to py_str, whose own default hands containers back here. A kind left to both defaults
// would recurse without end, so a new one needs its own case in at least one of them.
void repr_into(std::string& out, const Value& v) {
  switch (v.type()) {
    case Value::Type::Str:
      out += py_repr_str(v.as_str());
      break;
    case Value::Type::List:
      repr_list(out, v.as_list());
      break;
    case Value::Type::Dict:
      repr_dict(out, v.as_dict());
      break;
    default:
      out += py_str(v);
  }
}

}  // namespace

// --- Dict -------------------------------------------------------------------------------

std::size_t ValueHash::operator()(const Value& v) const {
  switch (v.type()) {
    case Value::Type::None:
      // None equals only None, so any fixed value serves.
      return 0x9e3779b97f4a7c15ULL;
    case Value::Type::Bool:
      return std::hash<std::int64_t>{}(v.as_bool() ? 1 : 0);
    case Value::Type::Int:
      return std::hash<std::int64_t>{}(v.as_int());
    case Value::Type::Float: {
      double d = v.as_float();
      // A whole double in int64 range must hash as the int it equals: 1, 1.0 and True all hash the
      // int64 value 1, and -0.0 hashes as 0. The test mirrors int_equals_double; changing one
      // without the other would break dict lookup.
      if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        return std::hash<std::int64_t>{}(static_cast<std::int64_t>(d));
      return std::hash<double>{}(d);
    }
    case Value::Type::Str:
      return std::hash<std::string>{}(v.as_str());
    default:
      throw TypeError(std::string("unhashable type: '") + py_type_name(v) + "'");
  }
}

// Must stay consistent with ValueHash: keys equal here need equal hashes.
bool ValueKeyEq::operator()(const Value& a, const Value& b) const {
  return a == b;
}

Dict::Dict(std::initializer_list<std::pair<Value, Value>> init) {
  for (const auto& kv : init) map_.set(kv.first, kv.second);
}

bool Dict::contains(const Value& k) const {
  return map_.contains(k);
}
const Value* Dict::find(const Value& k) const {
  return map_.get(k);
}
Value* Dict::find(const Value& k) {
  return map_.get(k);
}
Value& Dict::operator[](const Value& k) {
  return map_[k];
}
Value& Dict::set(const Value& k, Value v) {
  return map_.set(k, std::move(v));
}
bool Dict::erase(const Value& k) {
  return map_.erase(k) != 0;
}

const Value& Dict::at(const Value& k) const {
  if (const Value* v = map_.get(k)) return *v;
  // The message is the key's repr, so a missing text key appears in quotes and the int 1 stays
  // distinct from the text '1'.
  throw KeyError(py_repr(k));
}
Value& Dict::at(const Value& k) {
  if (Value* v = map_.get(k)) return *v;
  throw KeyError(py_repr(k));
}

std::vector<Value> Dict::keys() const {
  return map_.keys();
}
std::vector<Value> Dict::values() const {
  return map_.values();
}

// With equal sizes and unique keys, finding every key of a in b is enough; no pass over b is
// needed.
bool operator==(const Dict& a, const Dict& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [k, v] : a) {
    const Value* other = b.find(k);
    if (!other || !(*other == v)) return false;
  }
  return true;
}

// --- Value ------------------------------------------------------------------------------

void Value::overflow() {
  throw OverflowError("int too large to convert to a 64-bit int");
}

// Names both kinds, for example "expected int, got bool" when as_int meets a bool.
void Value::mismatch(const char* wanted) const {
  throw TypeError(std::string("expected ") + wanted + ", got " + py_type_name(*this));
}

bool Value::as_bool() const {
  if (!is_bool()) mismatch("bool");
  return std::get<bool>(v_);
}
std::int64_t Value::as_int() const {
  if (!is_int()) mismatch("int");
  return std::get<std::int64_t>(v_);
}
double Value::as_float() const {
  if (!is_float()) mismatch("float");
  return std::get<double>(v_);
}
const std::string& Value::as_str() const {
  if (!is_str()) mismatch("str");
  return std::get<std::string>(v_);
}
std::string& Value::as_str() {
  if (!is_str()) mismatch("str");
  return std::get<std::string>(v_);
}
const List& Value::as_list() const {
  if (!is_list()) mismatch("list");
  return std::get<List>(v_);
}
List& Value::as_list() {
  if (!is_list()) mismatch("list");
  return std::get<List>(v_);
}
const Dict& Value::as_dict() const {
  if (!is_dict()) mismatch("dict");
  return std::get<Dict>(v_);
}
Dict& Value::as_dict() {
  if (!is_dict()) mismatch("dict");
  return std::get<Dict>(v_);
}

double Value::to_double() const {
  switch (type()) {
    case Type::Bool:
      return std::get<bool>(v_) ? 1.0 : 0.0;
    case Type::Int:
      return static_cast<double>(std::get<std::int64_t>(v_));
    case Type::Float:
      return std::get<double>(v_);
    default:
      // mismatch does not return, so this path needs no result.
      mismatch("a number");
  }
}

bool operator==(const Value& a, const Value& b) {
  // Numbers go first because True, 1 and 1.0 differ in type yet are equal; the type check below
  // would reject them.
  if (a.is_number() && b.is_number()) return numbers_equal(a, b);
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Value::Type::None:
      return true;
    case Value::Type::Str:
      return a.as_str() == b.as_str();
    case Value::Type::List:
      return a.as_list() == b.as_list();
    case Value::Type::Dict:
      return a.as_dict() == b.as_dict();
    default:
      return false;
  }
}

// --- Python text forms ------------------------------------------------------------------

bool py_truth(const Value& v) {
  switch (v.type()) {
    case Value::Type::None:
      return false;
    case Value::Type::Bool:
      return v.as_bool();
    case Value::Type::Int:
      return v.as_int() != 0;
    case Value::Type::Float:
      // NaN compares unequal to 0.0 and so is true; -0.0 is false.
      return v.as_float() != 0.0;
    case Value::Type::Str:
      return !v.as_str().empty();
    case Value::Type::List:
      return !v.as_list().empty();
    case Value::Type::Dict:
      return !v.as_dict().empty();
  }
  return false;
}

// Text comes back raw at the top level but quoted inside a container: a stays a, while a list
// holding it gives ['a'].
std::string py_str(const Value& v) {
  switch (v.type()) {
    case Value::Type::None:
      return "None";
    case Value::Type::Bool:
      return v.as_bool() ? "True" : "False";
    case Value::Type::Int:
      return std::to_string(v.as_int());
    case Value::Type::Float:
      return py_repr_double(v.as_float());
    case Value::Type::Str:
      return v.as_str();
    default: {
      std::string out;
      repr_into(out, v);
      return out;
    }
  }
}

std::string py_repr(const Value& v) {
  std::string out;
  repr_into(out, v);
  return out;
}

std::string py_repr_str(std::string_view s) {
  bool has_single = s.find('\'') != std::string_view::npos;
  bool has_double = s.find('"') != std::string_view::npos;
  // Double quotes are used only when they avoid escaping: it's becomes "it's". Text with both
  // kinds keeps single quotes and escapes the inner ones.
  char quote = (has_single && !has_double) ? '"' : '\'';
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back(quote);
  std::size_t i = 0;
  while (i < s.size()) {
    // Decoding moves i past the character, so its start is kept for the byte escape and the copy
    // below.
    std::size_t at = i;
    auto cp = decode_utf8_at(s, i);
    if (!cp) {
      // Python holds undecodable bytes as lone surrogates (surrogateescape).
      append_hex_escape(out, 'u', 0xDC00 + static_cast<unsigned char>(s[at]), 4);
      continue;
    }
    char32_t c = *cp;
    if (c == static_cast<char32_t>(quote) || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < ' ' || c == 0x7F) {
      append_hex_escape(out, 'x', c, 2);
    } else if (c < 0x7F) {
      // Remaining ASCII is printable and skips the category lookup.
      out.push_back(static_cast<char>(c));
    } else if (py_isprintable(c)) {
      // Copies the original bytes of the character, so no re-encoding is needed.
      out.append(s.substr(at, i - at));
    } else if (c < 0x100) {
      append_hex_escape(out, 'x', c, 2);
    } else if (c < 0x10000) {
      append_hex_escape(out, 'u', c, 4);
    } else {
      append_hex_escape(out, 'U', c, 8);
    }
  }
  out.push_back(quote);
  return out;
}

// Text is left entirely to py_parse_float; the finite check below applies to held numbers only.
std::optional<double> py_float(const Value& v) {
  if (v.is_str()) return py_parse_float(v.as_str());
  if (!v.is_number()) return std::nullopt;
  double d = v.to_double();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<std::int64_t> py_int(const Value& v) {
  switch (v.type()) {
    case Value::Type::Bool:
      return v.as_bool() ? 1 : 0;
    case Value::Type::Int:
      return v.as_int();
    case Value::Type::Float: {
      // Truncation drops the fraction toward zero, so -2.7 gives -2. NaN and infinity pass through
      // it unchanged and are refused by the next check, which also guards the cast.
      double t = std::trunc(v.as_float());
      if (!std::isfinite(t) || t < -9223372036854775808.0 || t >= 9223372036854775808.0) return std::nullopt;
      return static_cast<std::int64_t>(t);
    }
    case Value::Type::Str:
      return py_parse_int(v.as_str());
    default:
      return std::nullopt;
  }
}

const char* py_type_name(const Value& v) {
  switch (v.type()) {
    case Value::Type::None:
      return "NoneType";
    case Value::Type::Bool:
      return "bool";
    case Value::Type::Int:
      return "int";
    case Value::Type::Float:
      return "float";
    case Value::Type::Str:
      return "str";
    case Value::Type::List:
      return "list";
    case Value::Type::Dict:
      return "dict";
  }
  return "object";
}

}  // namespace tess::core
