/*
 * Checks how a form on disk becomes a TargetProfile: the same answers as JSON and as YAML, forms
 * that are refused, file system failures and the shipped template. The fixture's write puts text
 * into a temporary directory and returns the path, which then goes to target_from_ai, or to
 * error_of where a refusal is expected. Since error_of flattens the exception into "kind: message"
 * and the tests look for fixed text in it, rewording an error in the reader breaks tests here.
 */
#include "engine/targets/ai_form.hpp"
#include "tess_build_paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "engine/targets/questionnaire_schema.hpp"
#include "support/docx_builder.hpp"
#include "target_fields_util.hpp"

namespace tess::engine::targets {
namespace {

using core::Value;
using target_test::fields_repr;

class AiForm : public ::testing::Test {
 protected:
  std::string write(const std::string& name, std::string_view content) {
    std::string path = dir_.file(name);
    tess::testing::write_file(path, content);
    return path;
  }
  // Returns "no error" when the form is accepted, a text that none of the expected messages match,
  // so an unexpected success fails the caller's check. An exception that is not a core::Error
  // passes through and fails the test by itself.
  std::string error_of(const std::string& path) {
    try {
      target_from_ai(path);
    } catch (const core::Error& e) {
      return std::string(e.kind()) + ": " + e.what();
    }
    return "no error";
  }
  // gtest builds a new fixture for each test, so file names can repeat between tests without
  // meeting.
  tess::testing::TempDir dir_;
};

TEST_F(AiForm, JsonAndYamlGiveTheSameTarget) {
  const std::string json =
      R"({"filled": {"margin_top_in": 1.0, "font_family": "Arial", "reference_new_page": true,
      "caption_position_table": "top", "columns": 2, "heading_formats": {"1": {"bold": true}}}, "note": "x"})";
  const std::string yaml =
      "note: x\nfilled:\n  margin_top_in: 1.0\n  font_family: Arial\n  reference_new_page: on\n"
      "  caption_position_table: top\n  columns: 2\n  heading_formats:\n    1: {bold: yes}\n";
  TargetProfile from_json = target_from_ai(write("form.yaml", json));  // the content decides, not the name
  TargetProfile from_yaml = target_from_ai(write("form.json", yaml));
  // Equal fields alone would also hold if both readers dropped the same answer, hence the single
  // values checked below.
  EXPECT_EQ(fields_repr(from_json), fields_repr(from_yaml));
  EXPECT_EQ(from_json.source, "ai_import");
  EXPECT_EQ(*from_json.resolution.get("margin_top_in"), "ai_import");
  EXPECT_EQ(from_json.reference_new_page, true);
  EXPECT_EQ(from_json.columns, 2);
}

TEST_F(AiForm, YamlTypingReachesTheAnswers) {
  TargetProfile t =
      target_from_ai(write("a.yaml", "reference_new_page: on\ntitle_page_new_page: n\ncolumns: 010\n"));
  EXPECT_EQ(t.reference_new_page, true);
  EXPECT_EQ(t.title_page_new_page, false);  // "n" stays text in YAML and reads as no
  EXPECT_EQ(t.columns, 8);                  // leading-zero octal
  // In JSON "on" is just text, which a yes/no field cannot read.
  t = target_from_ai(write("b.json", R"({"reference_new_page": "on", "columns": 1})"));
  // The columns answer keeps this form readable; with the unreadable "on" alone it would be
  // refused and no target would come back.
  EXPECT_FALSE(t.reference_new_page);
  // Non-finite numbers are unreadable, in either syntax.
  EXPECT_NE(
      error_of(write("c.yaml", "margin_top_in: .inf\nline_spacing: .nan\n")).find("No valid format fields"),
      std::string::npos);
  EXPECT_NE(error_of(write("d.json", R"({"margin_top_in": NaN})")).find("No valid format fields"),
            std::string::npos);
}

TEST_F(AiForm, JsonWithAByteOrderMarkIsReadAsYaml) {
  TargetProfile t = target_from_ai(write("bom.json", "\xEF\xBB\xBF{\"margin_top_in\": 1.5}"));
  EXPECT_EQ(t.page_value("margin_top_in"), Value(1.5));
}

TEST_F(AiForm, RefusedForms) {
  struct Case {
    const char* name;
    std::string content;
    const char* error;
  };
  // Ten x, then ten lines (b to k) that each list the previous anchor five times: under 300 bytes
  // of text, but k alone would expand to 10 * 5^10 = 97,656,250 items.
  std::string bomb = "a: &a [x,x,x,x,x,x,x,x,x,x]\n";
  for (char c = 'b'; c <= 'k'; ++c)
    bomb += std::string(1, c) + ": &" + c + " [*" + static_cast<char>(c - 1) + ",*" +
            static_cast<char>(c - 1) + ",*" + static_cast<char>(c - 1) + ",*" + static_cast<char>(c - 1) +
            ",*" + static_cast<char>(c - 1) + "]\n";
  // Each error is only the start of the message. Whitespace counts as empty, while a file of
  // comments parses to nothing and fails as NoneType. Position 16 counts bytes from zero:
  // "margin_top_in: 1" fills 0 to 15.
  const Case cases[] = {
      {"blank", " \n\t\n", "ValueError: The AI config file is empty."},
      {"empty", "", "ValueError: The AI config file is empty."},
      {"comments only", "# nothing\n",
       "ValueError: The top level of the AI config file must be an object (key-value pairs); got: NoneType"},
      {"sequence", "- margin_top_in: 1\n",
       "ValueError: The top level of the AI config file must be an object (key-value pairs); got: list"},
      {"json text", "\"margin\"",
       "ValueError: The top level of the AI config file must be an object (key-value pairs); got: str"},
      {"number", "12",
       "ValueError: The top level of the AI config file must be an object (key-value pairs); got: int"},
      {"all empty", "filled:\n  margin_top_in:\n  font_family: ''\n", "ValueError: No valid format fields"},
      {"invalid UTF-8", "margin_top_in: 1\xff\n",
       "ValueError: 'utf-8' codec can't decode byte 0xff in position 16"},
      {"syntax", "margin_top_in: [1\n", "ValueError: invalid YAML"},
      {"two documents", "columns: 1\n---\ncolumns: 2\n", "ValueError: expected a single document"},
      {"object tag", "columns: !!python/object/apply:os.system [ls]\n",
       "ValueError: could not determine a constructor"},
      {"alias bomb", bomb, "ValueError: the YAML document is too large"},
      {"recursive anchor", "filled: &a {page: *a}\n", "ValueError: the YAML document is nested too deeply"},
      {"deep nesting", std::string(100000, '[') + std::string(100000, ']'),
       "ValueError: the YAML document is nested too deeply"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // rfind with position 0 can match only at the very start, so 0 means "starts with" and a miss
    // gives npos.
    EXPECT_EQ(error_of(write("form.txt", c.content)).rfind(c.error, 0), 0u)
        << error_of(write("form.txt", c.content));
  }
}

TEST_F(AiForm, FileSystemFailures) {
  EXPECT_EQ(
      error_of(dir_.file("missing.yaml")).rfind("FileNotFoundError: [Errno 2] No such file or directory", 0),
      0u);
  std::filesystem::create_directory(dir_.file("folder.yaml"));
  EXPECT_EQ(error_of(dir_.file("folder.yaml")).rfind("ValueError: [Errno 21] Is a directory", 0), 0u);
  // One byte over the limit, and only spaces: were the size not checked first, the message would
  // be the one for an empty file.
  std::string big(MAX_AI_FORM_BYTES + 1, ' ');
  EXPECT_EQ(error_of(write("big.yaml", big)).rfind("ValueError: The AI config file is too large", 0), 0u);
}

// The shipped template: every schema key, readable as it is, and a filled copy reads like the same JSON.
TEST_F(AiForm, ShippedTemplateRoundTrip) {
  const std::string text = tess::testing::read_file(std::filesystem::path(TESS_SOURCE_DIR) /
                                                    "resources/data/ai_questionnaire_template.yaml");
  core::Dict blank = read_ai_form(write("template.yaml", text));
  std::vector<std::string> keys, schema_keys;
  for (const auto& kv : blank) {
    keys.push_back(kv.first.as_str());
    EXPECT_TRUE(kv.second.is_none()) << kv.first.as_str();
  }
  for (const auto& f : QUESTIONNAIRE_SCHEMA()) schema_keys.push_back(f.key);
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()),
            std::set<std::string>(schema_keys.begin(), schema_keys.end()));
  // The sets above stay equal if a field vanishes from both schema and template; the fixed count
  // notices that. Update it when the schema grows.
  EXPECT_EQ(keys.size(), 74u);
  EXPECT_NE(error_of(write("blank.yaml", text)).find("No valid format fields"), std::string::npos);

  // Fill every field with a value of its type, in the YAML text (comments kept) and as JSON.
  std::string yaml = text, json = "{";
  for (const auto& f : QUESTIONNAIRE_SCHEMA()) {
    // A type missing from this chain would get Arial, and without quotes in the JSON, since only
    // choice and str are quoted below.
    std::string value = f.type == "float"    ? "1.5"
                        : f.type == "int"    ? "2"
                        : f.type == "tri"    ? "true"
                        : f.type == "bool"   ? "true"
                        : f.type == "choice" ? f.options.back()
                                             : "Arial";
    std::string json_value = (f.type == "choice" || f.type == "str") ? "\"" + value + "\"" : value;
    // Matches "key:   #" at the start of a line, so a template line needs a trailing comment to be
    // filled. The anchor stops font_family from matching inside reference_font_family. The spaces
    // in group 2 go back in before the #, because YAML starts a comment only after white space:
    // "columns:  #" becomes "columns: 2  #".
    std::regex line("(^|\n)" + f.key + ":( +)#");
    ASSERT_TRUE(std::regex_search(yaml, line)) << f.key;
    yaml = std::regex_replace(yaml, line, "$1" + f.key + ": " + value + "$2#");
    json += (json.size() > 1 ? ", \"" : "\"") + f.key + "\": " + json_value;
  }
  json += "}";
  TargetProfile from_yaml = target_from_ai(write("filled.yaml", yaml));
  TargetProfile from_json = target_from_ai(write("filled.json", json));
  EXPECT_EQ(fields_repr(from_yaml), fields_repr(from_json));
  EXPECT_EQ(from_yaml.page_value("margin_top_in"), Value(1.5));
  // IEEE and none are here because options.back() picked them; a new last option in the schema
  // changes the expected text.
  EXPECT_EQ(from_yaml.reference_style, "IEEE");
  EXPECT_EQ(from_yaml.equation_number_position, "none");
  EXPECT_EQ(from_yaml.title_page_title_font, "Arial");
}

}  // namespace
}  // namespace tess::engine::targets
