// What the window shows for a questionnaire field: its label, help line, unit and choice names
// in the interface language. The schema itself is written in Chinese; the English interface
// takes its texts from the maps here.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tess::ui {

// A field as these functions read it: a schema field, or a record made on the spot.
struct QuestionnaireFieldText {
  std::string key;
  std::optional<std::string> label;
  std::optional<std::string> unit;
  std::optional<std::string> help;
};

const std::map<std::string, std::string, std::less<>>& Q_LABELS_EN();
const std::map<std::string, std::string, std::less<>>& Q_HELP_EN();
// "field.value" -> language -> display name.
const std::map<std::string, std::map<std::string, std::string>, std::less<>>& Q_OPTION_LABELS();

// English only for exactly "en"; the schema's Chinese text for every other code.
std::string questionnaire_label(std::string_view lang, const QuestionnaireFieldText& field);
std::string questionnaire_help(std::string_view lang, const QuestionnaireFieldText& field);
std::string unit_label(std::string_view lang, std::string_view unit);
// The display name of one choice value; the value itself when the registry does not know it.
std::string questionnaire_option(std::string_view lang, std::string_view field_key, std::string_view value);

}  // namespace tess::ui
