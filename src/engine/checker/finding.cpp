/*
 * Turns findings and their fix actions into ordered JSON, translates between severity words and
 * levels, and counts findings per severity. One word table drives both directions of the
 * translation and also fixes the order of the counts. The label lookups fall back to the key
 * itself, and each pattern is compiled once, on the first call of its accessor.
 */
#include "engine/checker/finding.hpp"

#include "engine/targets/questionnaire_schema.hpp"

#include <nlohmann/json.hpp>

#include "core/regex.hpp"
#include "core/value_json.hpp"

namespace tess::engine::checker {

nlohmann::ordered_json FixAction::to_json() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["dimension"] = dimension;
  j["value"] = core::to_json(value);
  j["note"] = note;
  j["levels"] = levels;
  return j;
}

// The fix action is not written here; it has its own to_json.
nlohmann::ordered_json Finding::to_json() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["dimension"] = dimension;
  j["severity"] = severity.word();
  j["message"] = message;
  j["expected"] = expected;
  j["actual"] = actual;
  j["source"] = source;
  return j;
}

namespace {

// A word's index is the numeric value of its level, so from_word, word and rank all depend on this
// order.
constexpr std::string_view SEVERITY_WORDS[] = {"pass", "info", "warn", "fail"};

}  // namespace

// The match is exact, including case. An unknown word is kept verbatim, so word() gives it back
// unchanged.
Severity Severity::from_word(std::string_view word) {
  for (int i = 0; i < 4; ++i)
    if (SEVERITY_WORDS[i] == word) return Severity(static_cast<Level>(i));
  Severity s(Other);
  s.other_ = std::string(word);
  return s;
}

// For Other the view points into this object's own string and must not outlive it.
std::string_view Severity::word() const {
  return level_ == Other ? std::string_view(other_) : SEVERITY_WORDS[level_];
}

std::optional<int> Severity::rank() const {
  if (level_ == Other) return std::nullopt;
  return static_cast<int>(level_);
}

std::string align_label(std::string_view key) {
  return std::string(label_of(ALIGN_LABEL, key).value_or(key));
}

std::string align_word(std::string_view key) {
  return std::string(label_of(ALIGN_WORD, key).value_or(key));
}

std::string number_prefix_hint(std::string_view key) {
  return std::string(label_of(NUMBER_PREFIX_HINT, key).value_or(key));
}

const core::Regex& HAS_LEADING_NUMBER_RE() {
  static const core::Regex re(targets::LEADING_NUM_RE);
  return re;
}

const core::Regex& TP_COURSE_RE() {
  static const core::Regex re(R"((?i)\b[a-z]{2,6}[\s\-]?\d{2,4}[a-z]?\b)");
  return re;
}

const core::Regex& TP_INSTRUCTOR_RE() {
  static const core::Regex re(R"((?i)\b(?:dr|prof|professor|instructor|lecturer|teacher)\b\.?)");
  return re;
}

// Accepts "March 5", "5 March", "3/5/2024" and "2024-03-05". "March 2024" does not match, because
// the day allows two digits at most.
const core::Regex& TP_DATE_RE() {
  static const core::Regex re(
      R"((?i)(?:\b(?:jan|feb|mar|apr|may|jun|jul|aug|sep|sept|oct|nov|dec)[a-z]*\.?\s+\d{1,2}\b)"
      R"(|\b\d{1,2}\s+(?:jan|feb|mar|apr|may|jun|jul|aug|sep|sept|oct|nov|dec)[a-z]*\b)"
      R"(|\b\d{1,2}/\d{1,2}/\d{2,4}\b|\b\d{4}[-/]\d{1,2}[-/]\d{1,2}\b))");
  return re;
}

SeverityCounts summarize(const std::vector<Finding>& findings) {
  SeverityCounts counts;
  // Seeding with zeros keeps all four words present and in order: pass, warn, pass gives 2, 0, 1,
  // 0.
  for (const std::string_view word : SEVERITY_WORDS) counts.set(std::string(word), 0);
  for (const Finding& f : findings) counts[std::string(f.severity.word())] += 1;
  return counts;
}

nlohmann::ordered_json to_json(const SeverityCounts& counts) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [word, n] : counts) j[word] = n;
  return j;
}

}  // namespace tess::engine::checker
