// A dynamic value with Python semantics: None, bool, int, float, str, list and dict.
//
// Loosely typed data (answers, fix values, YAML/JSON documents) keep int, float, bool and
// text apart, because "12" and "12.0" print differently and True is not the text "True".
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/ordered_map.hpp"

namespace tess::core {

class Value;
using List = std::vector<Value>;

// Hash and equality of dict keys: 1, 1.0 and True are one key; lists and dicts are
// unhashable (TypeError).
struct ValueHash {
  std::size_t operator()(const Value& v) const;
};
struct ValueKeyEq {
  bool operator()(const Value& a, const Value& b) const;
};

// A Python dict: insertion order, re-assignment keeps the position, erase + insert moves
// the key to the end.
class Dict {
 public:
  using Map = OrderedMap<Value, Value, ValueHash, ValueKeyEq>;
  using value_type = Map::value_type;  // std::pair<Value, Value>
  using iterator = Map::iterator;
  using const_iterator = Map::const_iterator;

  Dict() = default;
  Dict(std::initializer_list<std::pair<Value, Value>> init);

  std::size_t size() const noexcept { return map_.size(); }
  bool empty() const noexcept { return map_.empty(); }
  void clear() noexcept { map_.clear(); }
  bool contains(const Value& k) const;
  const Value* find(const Value& k) const;  // nullptr when absent
  Value* find(const Value& k);
  Value& operator[](const Value& k);  // inserts None at the end when absent
  Value& set(const Value& k, Value v);
  bool erase(const Value& k);             // true when a key was removed
  const Value& at(const Value& k) const;  // KeyError(repr(k)) when absent
  Value& at(const Value& k);
  iterator begin() noexcept { return map_.begin(); }
  iterator end() noexcept { return map_.end(); }
  const_iterator begin() const noexcept { return map_.begin(); }
  const_iterator end() const noexcept { return map_.end(); }
  std::vector<Value> keys() const;
  std::vector<Value> values() const;

  // Python dict equality: same keys with equal values, order ignored.
  friend bool operator==(const Dict& a, const Dict& b);

 private:
  Map map_;
};

class Value {
 public:
  enum class Type { None, Bool, Int, Float, Str, List, Dict };

  Value() noexcept = default;
  Value(std::nullptr_t) noexcept {}
  Value(bool b) noexcept : v_(b) {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) Value(T i) : v_(checked_int(i)) {}
  template <std::floating_point T>
  Value(T d) noexcept : v_(static_cast<double>(d)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) noexcept : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(List l) noexcept : v_(std::move(l)) {}
  Value(Dict d) noexcept : v_(std::move(d)) {}
  // Any other pointer, and a char, would silently become a bool.
  Value(const void*) = delete;
  Value(char) = delete;

  Type type() const noexcept { return static_cast<Type>(v_.index()); }
  bool is_none() const noexcept { return type() == Type::None; }
  bool is_bool() const noexcept { return type() == Type::Bool; }
  bool is_int() const noexcept { return type() == Type::Int; }
  bool is_float() const noexcept { return type() == Type::Float; }
  bool is_number() const noexcept { return is_bool() || is_int() || is_float(); }
  bool is_str() const noexcept { return type() == Type::Str; }
  bool is_list() const noexcept { return type() == Type::List; }
  bool is_dict() const noexcept { return type() == Type::Dict; }

  // Exact-kind accessors; TypeError on any other kind (as_int does not take a bool).
  bool as_bool() const;
  std::int64_t as_int() const;
  double as_float() const;
  const std::string& as_str() const;
  std::string& as_str();
  const List& as_list() const;
  List& as_list();
  const Dict& as_dict() const;
  Dict& as_dict();

  // bool, int or float as a double (Python float(x)); TypeError otherwise.
  double to_double() const;

  // Python ==: numbers compare by value across bool/int/float (exactly, NaN unequal),
  // str exactly, lists element-wise, dicts key-wise; different kinds are unequal.
  friend bool operator==(const Value& a, const Value& b);

 private:
  template <class T>
  static std::int64_t checked_int(T i) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
      if (i > static_cast<T>(INT64_MAX)) overflow();
    }
    return static_cast<std::int64_t>(i);
  }
  [[noreturn]] static void overflow();
  [[noreturn]] void mismatch(const char* wanted) const;

  std::variant<std::monostate, bool, std::int64_t, double, std::string, List, Dict> v_;
};

// Python truth: None, False, 0, 0.0, "", [] and {} are false.
bool py_truth(const Value& v);
// Python str(): "None", "True", "12", "12.0", the text itself, repr of containers.
std::string py_str(const Value& v);
// Python repr(): like py_str but strings quoted ('a', "it's").
std::string py_repr(const Value& v);
// Python repr() of a str: single quotes unless the text holds ' and no ", escapes for
// backslash, the quote, \n \r \t and non-printable characters (\xNN, \uNNNN, \UNNNNNNNN);
// bytes that are not UTF-8 show as the surrogate escapes Python would hold (\udcNN).
std::string py_repr_str(std::string_view s);
// Python float(v): bool/int/float as a double, a str by py_parse_float; nullopt for None,
// containers, unreadable text and non-finite results (Python would give nan/inf).
std::optional<double> py_float(const Value& v);
// Python int(v): bool -> 0/1, a float truncated toward zero, a str by py_parse_int ("2.0" is
// refused); nullopt for None, containers, non-finite floats and values past int64.
std::optional<std::int64_t> py_int(const Value& v);
// The held value, None when the optional is empty.
template <class T>
Value opt_value(const std::optional<T>& v) {
  return v ? Value(*v) : Value();
}
// "NoneType", "bool", "int", "float", "str", "list", "dict".
const char* py_type_name(const Value& v);

}  // namespace tess::core
