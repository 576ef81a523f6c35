/*
 * Forwards engine requests to a C function table and turns the raw results into C++ values. The
 * table pointer is the one piece of shared state, and install() has to set it before a request,
 * because api() throws while it is null. Structured data crosses as JSON text that is dumped or
 * parsed here, objects come back through wrap(), and texts through take(). A null result or a
 * nonzero status ends in an EngineError.
 */
#include "ui/window/engine_link.hpp"

#include <cstring>

#include "cli/gui_api.h"
#include "core/value_json.hpp"

namespace tess::ui::engine_link {

namespace {

const TessHostApi* table = nullptr;

const TessHostApi& api() {
  if (table == nullptr) throw EngineError(Failure::Other, "RuntimeError", "the engine is not available");
  return *table;
}

[[noreturn]] void raise(const TessEngineError& e) {
  const Failure f = e.category == TESS_ENGINE_READ_ERROR    ? Failure::Read
                    : e.category == TESS_ENGINE_INPUT_ERROR ? Failure::Input
                                                            : Failure::Other;
  // strnlen stops at the array size, so a kind or message that fills its whole array without a
  // terminator is not read past its end.
  throw EngineError(f, std::string(e.kind, ::strnlen(e.kind, sizeof e.kind)),
                    std::string(e.message, ::strnlen(e.message, sizeof e.message)));
}

// The error is taken by reference, so it is read only after the engine call in the same argument
// list has filled it.
Handle wrap(TessEngineObject* object, const TessEngineError& error) {
  if (object == nullptr) raise(error);
  // The deleter keeps the table that was current at creation, so an object goes back to the table
  // that made it even if install() has switched or removed the table since. That table must
  // therefore outlive its handles.
  const TessHostApi* owner = table;
  return Handle(object, [owner](TessEngineObject* o) {
    if (owner != nullptr) owner->release(o);
  });
}

// A text the host returned, given back to it.
std::string take(char* text) {
  if (text == nullptr) throw EngineError(Failure::Other, "RuntimeError", "the engine returned nothing");
  std::string out(text);
  // The copy has to be finished first, because the host's buffer is gone after this call.
  api().free_text(text);
  return out;
}

std::string take(char* text, const TessEngineError& error) {
  if (text == nullptr) raise(error);
  return take(text);
}

}  // namespace

void install(const TessHostApi* a) {
  table = a;
}

const TessHostApi* installed() {
  return table;
}

Handle build_target(const core::Value& sources) {
  TessEngineError error{};
  const std::string json = core::dump_json(sources, -1);
  return wrap(api().build_target(json.c_str(), &error), error);
}

core::Value target_value(const Handle& target) {
  // This entry point reports no error details, so a null text becomes the general "returned
  // nothing" error.
  return core::parse_json_text(take(api().target_json(target.get())));
}

core::Value target_spec(const Handle& target) {
  return core::parse_json_text(take(api().target_spec_json(target.get())));
}

void apply_page_overrides(const Handle& target, const core::Value& edits) {
  TessEngineError error{};
  const std::string json = core::dump_json(edits, -1);
  if (api().apply_page_overrides(target.get(), json.c_str(), &error) != 0) raise(error);
}

Handle run_check(const std::string& docx, const Handle& target) {
  TessEngineError error{};
  return wrap(api().run_check(docx.c_str(), target.get(), &error), error);
}

Handle build_report(const std::string& docx, const Handle& target, const Handle& check) {
  TessEngineError error{};
  return wrap(api().build_report(docx.c_str(), target.get(), check.get(), &error), error);
}

ReportView report_view(const Handle& report) {
  const core::Value v = core::parse_json_text(take(api().report_json(report.get())));
  ReportView view;
  // A report that is no dict gives an empty view instead of an error, and a missing summary or a
  // markdown that is no string leaves just that field at its default.
  if (!v.is_dict()) return view;
  if (const core::Value* s = v.as_dict().find(core::Value("summary"))) view.summary = *s;
  if (const core::Value* m = v.as_dict().find(core::Value("markdown")); m != nullptr && m->is_str())
    view.markdown = m->as_str();
  return view;
}

void build_docx_report(const Handle& report, const std::string& out_path) {
  TessEngineError error{};
  if (api().build_docx_report(report.get(), out_path.c_str(), &error) != 0) raise(error);
}

std::vector<std::string> compute_changes(const Handle& check, const Handle& target, const std::string& lang) {
  TessEngineError error{};
  const core::Value v = core::parse_json_text(
      take(api().compute_changes(check.get(), target.get(), lang.c_str(), &error), error));
  std::vector<std::string> lines;
  // Items that are no strings are skipped, so the result can be shorter than the engine's list.
  if (v.is_list())
    for (const auto& item : v.as_list())
      if (item.is_str()) lines.push_back(item.as_str());
  return lines;
}

void fix_docx(const std::string& input, const std::string& output, const Handle& target,
              const Handle& check) {
  TessEngineError error{};
  if (api().fix_docx(input.c_str(), output.c_str(), target.get(), check.get(), &error) != 0) raise(error);
}

bool same_file(const std::string& a, const std::string& b) {
  return api().same_file(a.c_str(), b.c_str()) != 0;
}

}  // namespace tess::ui::engine_link
