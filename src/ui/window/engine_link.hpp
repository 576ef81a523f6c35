// The engine as the window reaches it: through the table of entry points that the executable hands
// to the window module. Records stay in the executable and are held here by handle; errors come
// back as EngineError with the kind of failure the workflow tells apart.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "core/value.hpp"

struct TessHostApi;
struct TessEngineObject;

namespace tess::ui::engine_link {

enum class Failure { Read, Input, Other };

// A failure of an engine call: the document could not be read, an input was invalid or a file
// could not be read or written, or anything else. what() is the engine's message, unchanged.
class EngineError : public core::Error {
 public:
  EngineError(Failure failure, std::string kind, const std::string& message)
      : core::Error(message), failure_(failure), kind_(std::move(kind)) {}
  Failure failure() const noexcept { return failure_; }
  // The kind name of the engine's error ("DocxReadError", "ValueError", ...).
  const char* kind() const noexcept override { return kind_.c_str(); }

 private:
  Failure failure_;
  std::string kind_;
};

// A target, a check result or a report, released when the last copy goes.
using Handle = std::shared_ptr<TessEngineObject>;

// The table in use (set by the window's entry, or by a test); nullptr removes it.
void install(const TessHostApi* api);
const TessHostApi* installed();

// The target of the sources: a dict of "spec_key", "template", "ai", "reference_style" (texts or
// None) and "questionnaire" (a dict or None).
Handle build_target(const core::Value& sources);
// The target's fields (numbers keep their kind).
core::Value target_value(const Handle& target);
// The built-in style in force for the target ("name", "heading_levels", "running_head",
// "page_number_position", "reference_new_page", "reference_heading_bold", "font_allowlist") and
// "baseline".
core::Value target_spec(const Handle& target);
// Writes the page values that really changed into the target: `edits` maps a key to its text or
// None.
void apply_page_overrides(const Handle& target, const core::Value& edits);

Handle run_check(const std::string& docx, const Handle& target);
Handle build_report(const std::string& docx, const Handle& target, const Handle& check);
struct ReportView {
  core::Value summary;  // severity word -> count
  std::string markdown;
};
ReportView report_view(const Handle& report);
void build_docx_report(const Handle& report, const std::string& out_path);
std::vector<std::string> compute_changes(const Handle& check, const Handle& target, const std::string& lang);
void fix_docx(const std::string& input, const std::string& output, const Handle& target, const Handle& check);
bool same_file(const std::string& a, const std::string& b);

}  // namespace tess::ui::engine_link
