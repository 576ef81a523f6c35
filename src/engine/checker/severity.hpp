// The severity of a finding. Inside the engine it is this type, never a word: a misspelt severity does not
// compile. The words "pass", "info", "warn" and "fail" appear only where findings leave the engine (JSON,
// reports) or come back in. A word outside the scale is kept as written (the escape value), so that the
// summary can count it after the four and the reports can show it unranked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tess::engine::checker {

class Severity {
 public:
  // The scale, mildest first, then the escape value for any other word.
  enum Level : std::uint8_t { Pass, Info, Warn, Fail, Other };

  // Implicit, so that `Severity::Fail` is a severity wherever one is expected.
  Severity(Level level = Pass) : level_(level) {}  // NOLINT(google-explicit-constructor)

  // The severity a word names: one of the four, or the escape value keeping the word.
  static Severity from_word(std::string_view word);

  Level level() const { return level_; }
  // "pass", "info", "warn", "fail", or the kept word of the escape value.
  std::string_view word() const;
  // The rank on the scale (0 pass … 3 fail); unset for the escape value.
  std::optional<int> rank() const;

  bool operator==(const Severity&) const = default;

 private:
  Level level_;
  std::string other_;  // the word of an Other severity, empty otherwise
};

}  // namespace tess::engine::checker
