// The target the window builds for each format source is the one the command line builds for the same
// inputs: a school template, a questionnaire or an AI form chosen without a built-in style brings no style
// along (what it leaves unset stays unregulated), and a built-in style chosen alone is that style.
#include <gtest/gtest.h>

#include <fstream>

#include "app_fixture.hpp"
#include "cli/check_command.hpp"
#include "cli/gui_host.hpp"
#include "core/value_json.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"
#include "ui/window/engine_link.hpp"

namespace tess::gui_test {
namespace {

using tess::core::Value;

class WindowTarget : public AppWindowTest {
 protected:
  void SetUp() override {
    static const TessHostApi host = tess::cli::host_api();
    ui::engine_link::install(&host);
    open_app();
  }
  void TearDown() override {
    AppWindowTest::TearDown();
    ui::engine_link::install(nullptr);
  }

  // The window's target for a source mode, as a record.
  Value window_target(const std::string& mode) {
    app->apply_source_mode(mode, false);
    return ui::engine_link::target_value(app->build_target());
  }

  TempDir dir;
};

const Value& field(const Value& record, const char* key) {
  static const Value none;
  const Value* v = record.is_dict() ? record.as_dict().find(Value(key)) : nullptr;
  return v != nullptr ? *v : none;
}

TEST_F(WindowTarget, EachSourceGivesTheCommandLinesTarget) {
  namespace tt = tess::testing;
  const std::string school = (dir.path / "school.docx").string();
  tt::write_a4_school_template(school);
  const std::string form = (dir.path / "form.yaml").string();
  std::ofstream(form) << "font_size_pt: 12\nline_spacing: 1.5\n";
  const Value answers(core::Dict{{Value("font_size_pt"), Value(12)}, {Value("paper_size"), Value("A4")}});
  const std::string answers_file = (dir.path / "answers.json").string();
  std::ofstream(answers_file) << core::dump_json(answers);

  auto& ip = tk_app();
  struct Case {
    const char* mode;
    cli::ParsedArgs args;  // the same inputs on the command line, without --spec
  };
  std::vector<Case> cases(4);
  cases[0].mode = "src_school";
  cases[0].args.template_path = school;
  cases[1].mode = "src_ai";
  cases[1].args.ai = form;
  cases[2].mode = "src_manual";
  cases[2].args.questionnaire = answers_file;
  cases[3].mode = "src_apa_student";  // a built-in style alone: the command line's default
  ip.set_var(app->school_template, school);
  ip.set_var(app->ai_json, form);
  app->questionnaire_data = answers;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const Value in_window = window_target(c.mode);
    const Value from_command_line = cli::build_target_from_args(c.args).to_value();
    EXPECT_EQ(in_window, from_command_line) << core::dump_json(in_window) << "\n"
                                            << core::dump_json(from_command_line);
    const bool own_source = std::string(c.mode) != "src_apa_student";
    EXPECT_EQ(field(in_window, "spec_key").is_none(), own_source)
        << core::dump_json(field(in_window, "spec_key"));
  }
}

}  // namespace
}  // namespace tess::gui_test
