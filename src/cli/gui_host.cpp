/*
 * Fills a table of plain function pointers through which the window module reaches the engine.
 * Arguments arrive as C strings, JSON and opaque handles; results leave as new handles, heap texts
 * or 0/1 codes. A usual run builds a target, may edit its page settings, checks a document against
 * it, and then passes target and check on to the report, the change list or the fixer. Handles go
 * back through host_release and heap texts through host_free_text, while the version, schema and
 * specification texts live in static strings and must not be freed.
 */
#include "cli/gui_host.hpp"

#include <cstring>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/version_info.hpp"
#include "core/errors.hpp"
#include "core/value_json.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer/output_paths.hpp"
#include "engine/fixer/preview/preview.hpp"
#include "engine/reader/read_docx.hpp"
#include "engine/report/report.hpp"
#include "engine/targets/merge.hpp"
#include "engine/targets/page_overrides.hpp"
#include "engine/targets/questionnaire_schema.hpp"
#include "engine/targets/specs.hpp"
#include "engine/targets/target_from_spec.hpp"

// The records behind the opaque handles of the table.
struct TessEngineObject {
  // host_release deletes through this base type; without the virtual destructor the strings and
  // results of the derived records would not be destroyed properly.
  virtual ~TessEngineObject() = default;
};

namespace tess::cli {

namespace {

using engine::targets::TargetProfile;

struct TargetObject : TessEngineObject {
  TargetProfile target;
};
struct CheckObject : TessEngineObject {
  // Kept because host_compute_changes gets only the check handle and must reopen the same path.
  std::string docx;
  engine::checker::CheckResult result;
};
struct ReportObject : TessEngineObject {
  engine::report::Report report;
};

// At most `size` - 1 bytes of `text`, cut at a character boundary, NUL-terminated.
void copy_text(char* out, std::size_t size, const std::string& text) {
  // `size` must be at least 1: with 0 the subtraction wraps round and the bound is lost.
  std::size_t n = std::min(text.size(), size - 1);
  // text[n] is the first byte left out; if it is a UTF-8 continuation byte, the cut falls inside a
  // character and moves back. "aé" is 61 C3 A9: with size 3, n starts at 2, sees A9, drops to 1,
  // sees the lead byte C3 and stops, leaving "a".
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// A null `error` means the caller wants no details; the failure still shows in the entry point's
// return value.
void fill_error(TessEngineError* error, int category, const std::string& kind, const std::string& message) {
  if (error == nullptr) return;
  error->category = category;
  copy_text(error->kind, sizeof error->kind, kind);
  copy_text(error->message, sizeof error->message, message);
}

// Runs `fn`; an error is sorted into the table's three kinds and reported through `error`.
template <class F>
bool guarded(TessEngineError* error, F&& fn) {
  // The first matching handler wins, so std::exception has to stay below the specific kinds, or
  // read and input errors would be reported as other errors. The last handler takes whatever does
  // not derive from std::exception, so nothing thrown by `fn` itself crosses into the module.
  try {
    fn();
    return true;
  } catch (const engine::reader::DocxReadError& e) {
    fill_error(error, TESS_ENGINE_READ_ERROR, core::error_kind(e), e.what());
  } catch (const core::ValueError& e) {
    fill_error(error, TESS_ENGINE_INPUT_ERROR, core::error_kind(e), e.what());
  } catch (const core::OSError& e) {
    fill_error(error, TESS_ENGINE_INPUT_ERROR, core::error_kind(e), e.what());
  } catch (const std::exception& e) {
    fill_error(error, TESS_ENGINE_OTHER_ERROR, core::error_kind(e), e.what());
  } catch (...) {
    fill_error(error, TESS_ENGINE_OTHER_ERROR, "Exception", "unknown error");
  }
  return false;
}

// The caller owns the result and must return it through host_free_text, which uses the matching
// delete[]. The extra byte holds the terminator.
char* new_text(const std::string& text) {
  auto* out = new char[text.size() + 1];
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return out;
}

// A missing key, a value that is not a string and an empty string all count as "not given", so the
// window may send blank fields as they are.
std::optional<std::string> opt_text(const core::Dict& d, const char* key) {
  const core::Value* v = d.find(core::Value(key));
  if (v == nullptr || !v->is_str() || v->as_str().empty()) return std::nullopt;
  return v->as_str();
}

// Returns a new handle owned by the caller, or null with `error` filled. Null text is read as
// "{}", which leaves every source unset.
TessEngineObject* host_build_target(const char* sources_json, TessEngineError* error) {
  std::unique_ptr<TargetObject> obj;
  const bool ok = guarded(error, [&] {
    const core::Value value = core::parse_json_text(sources_json != nullptr ? sources_json : "{}");
    // Used when the JSON is valid but not an object, so that each lookup below finds nothing
    // instead of failing.
    static const core::Dict empty;
    const core::Dict& d = value.is_dict() ? value.as_dict() : empty;
    engine::targets::TargetSources sources;
    sources.spec_key = opt_text(d, "spec_key");
    sources.template_path = opt_text(d, "template");
    sources.ai_path = opt_text(d, "ai");
    sources.reference_style = opt_text(d, "reference_style");
    if (const core::Value* q = d.find(core::Value("questionnaire")); q != nullptr && q->is_dict())
      sources.questionnaire = *q;
    // Has to happen before build_target, which may need to read a template. It is set only when
    // empty, so a reader installed at start-up stays in place.
    if (!engine::targets::template_services().read_docx)
      engine::targets::template_services().read_docx = [](const std::string& path) {
        return engine::reader::read_docx(path);
      };
    obj = std::make_unique<TargetObject>();
    obj->target = engine::targets::build_target(sources);
  });
  // Ownership passes to the caller only on success; after a failure the unique_ptr still holds any
  // half-built object and frees it on return.
  return ok ? obj.release() : nullptr;
}

// The cast is not checked at run time: `object` must be a live, non-null handle made by
// host_build_target. Passing a check or report handle is undefined behaviour.
const TargetProfile& target_of(const TessEngineObject* object) {
  return static_cast<const TargetObject*>(object)->target;
}

// There is no error argument here, so a null result is the only sign of failure.
char* host_target_json(const TessEngineObject* target) {
  try {
    return new_text(core::dump_json(target_of(target).to_value(), -1));
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Gives the window the resolved style rules plus the lists it offers as choices, all in one text
// to be released with host_free_text.
char* host_target_spec_json(const TessEngineObject* target) {
  try {
    const TargetProfile& t = target_of(target);
    const engine::targets::StyleSpec& spec = engine::targets::resolve_spec(t);
    nlohmann::ordered_json j;
    j["name"] = spec.name;
    j["heading_levels"] = spec.heading_levels;
    j["running_head"] = spec.running_head;
    // The key is written even when the specification sets no position; its value is then JSON
    // null. reference_heading_bold below works the same way, which keeps "unset" apart from false.
    j["page_number_position"] =
        spec.page_number_position ? nlohmann::ordered_json(*spec.page_number_position) : nullptr;
    j["reference_new_page"] = spec.reference_new_page;
    j["reference_heading_bold"] =
        spec.reference_heading_bold ? nlohmann::ordered_json(*spec.reference_heading_bold) : nullptr;
    j["font_allowlist"] = spec.font_allowlist;
    j["baseline"] = engine::targets::spec_is_baseline(t);
    // The choices the review dialog offers for the paper size and the page-number position.
    std::vector<std::string> papers;
    for (const auto& p : engine::reader::PAPER_SIZES) papers.emplace_back(p.name);
    j["paper_sizes"] = papers;
    std::vector<std::string> positions(engine::targets::PAGE_NUMBER_POSITIONS.begin(),
                                       engine::targets::PAGE_NUMBER_POSITIONS.end());
    j["page_number_positions"] = positions;
    return new_text(j.dump());
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Changes the target in place, so later calls with the same handle see the edits. Returns 0 on
// success and 1 on failure, the reverse of what `ok` holds.
int host_apply_page_overrides(TessEngineObject* target, const char* edits_json, TessEngineError* error) {
  const bool ok = guarded(error, [&] {
    const core::Value value = core::parse_json_text(edits_json != nullptr ? edits_json : "{}");
    engine::targets::PageEdits edits;
    if (value.is_dict())
      for (const auto& [k, v] : value.as_dict()) {
        if (!k.is_str()) continue;
        // A string becomes a value, and anything else, null or a number alike, becomes an empty
        // optional: {"a": "x", "b": null} gives a = "x" and b = nullopt. The key is kept in both
        // cases, so the engine can tell it from one that was never sent.
        edits[k.as_str()] = v.is_str() ? std::optional<std::string>(v.as_str()) : std::nullopt;
      }
    engine::targets::apply_page_overrides(static_cast<TargetObject*>(target)->target, edits);
  });
  return ok ? 0 : 1;
}

// Runs the check and keeps path and result together in one handle, so that later steps work from
// the same findings without checking again.
TessEngineObject* host_run_check(const char* docx_path, const TessEngineObject* target,
                                 TessEngineError* error) {
  std::unique_ptr<CheckObject> obj;
  const bool ok = guarded(error, [&] {
    obj = std::make_unique<CheckObject>();
    obj->docx = docx_path != nullptr ? docx_path : "";
    obj->result = engine::checker::run_check(obj->docx, target_of(target));
  });
  return ok ? obj.release() : nullptr;
}

const CheckObject& check_of(const TessEngineObject* object) {
  return *static_cast<const CheckObject*>(object);
}

// Takes the profile and findings from the check, but the path from its own argument, not from the
// one stored in the check. The caller has to pass matching values.
TessEngineObject* host_build_report(const char* docx_path, const TessEngineObject* target,
                                    const TessEngineObject* check, TessEngineError* error) {
  std::unique_ptr<ReportObject> obj;
  const bool ok = guarded(error, [&] {
    obj = std::make_unique<ReportObject>();
    const CheckObject& c = check_of(check);
    obj->report = engine::report::build_report(docx_path != nullptr ? docx_path : "", target_of(target),
                                               c.result.profile, c.result.findings);
  });
  return ok ? obj.release() : nullptr;
}

// Hands over only the summary and the markdown; the full report stays behind the handle for
// host_build_docx_report.
char* host_report_json(const TessEngineObject* report) {
  try {
    const engine::report::Report& rep = static_cast<const ReportObject*>(report)->report;
    nlohmann::ordered_json j;
    j["summary"] = engine::checker::to_json(rep.summary);
    j["markdown"] = rep.markdown;
    return new_text(j.dump());
  } catch (const std::exception&) {
    return nullptr;
  }
}

int host_build_docx_report(const TessEngineObject* report, const char* out_path, TessEngineError* error) {
  const bool ok = guarded(error, [&] {
    engine::report::build_docx_report(static_cast<const ReportObject*>(report)->report,
                                      out_path != nullptr ? out_path : "");
  });
  return ok ? 0 : 1;
}

// Lists the changes for the document named in the check, in `lang` or in "en" when that is null.
// The JSON is an array with one entry per line.
char* host_compute_changes(const TessEngineObject* check, const TessEngineObject* target, const char* lang,
                           TessEngineError* error) {
  std::string text;
  const bool ok = guarded(error, [&] {
    const CheckObject& c = check_of(check);
    const auto lines =
        engine::fixer::fix_change_lines(c.docx, target_of(target), c.result, lang != nullptr ? lang : "en");
    text = nlohmann::ordered_json(lines).dump();
  });
  return ok ? new_text(text) : nullptr;
}

int host_fix_docx(const char* input_path, const char* output_path, const TessEngineObject* target,
                  const TessEngineObject* check, TessEngineError* error) {
  const bool ok = guarded(error, [&] {
    const TargetProfile& t = target_of(target);
    // `check` may be null here, unlike `target`; the fixer then receives a null findings pointer.
    const auto* findings = check != nullptr ? &check_of(check).result.findings : nullptr;
    engine::fixer::fix_docx(input_path != nullptr ? input_path : "",
                            output_path != nullptr ? output_path : "", t, findings,
                            &engine::targets::resolve_spec(t));
  });
  return ok ? 0 : 1;
}

// Null paths are compared as empty texts; 1 means the same file and 0 means not.
int host_same_file(const char* a, const char* b) {
  return engine::fixer::same_file(a != nullptr ? a : "", b != nullptr ? b : "") ? 1 : 0;
}

// Takes any of the three handle types, and null does nothing. The handle must not be used or
// released again afterwards.
void host_release(TessEngineObject* object) {
  delete object;
}

// Only for texts made by new_text; those held in static strings must never come here.
void host_free_text(char* text) {
  delete[] text;
}

const char* host_app_version() {
  // Static so that the returned pointer outlives the call; the next call assigns the string anew
  // and may invalidate it.
  static std::string version;
  version = app_version();
  return version.c_str();
}

// --- questionnaire ---
// The texts handed over stay valid until the next call of the same entry (the window calls from
// one thread only).

const char* host_questionnaire_schema_json() {
  // Built once, on the first call, and unchanged from then on.
  static const std::string text = questionnaire_schema_json();
  return text.c_str();
}

const char* host_spec_target_json(const char* key) {
  static std::string text;
  try {
    // The assignment happens only after the conversion succeeds, so a failing key returns null.
    text = spec_target_json(key != nullptr ? key : "");
    return text.c_str();
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

std::string questionnaire_schema_json() {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& f : engine::targets::QUESTIONNAIRE_SCHEMA()) {
    nlohmann::ordered_json record;
    record["key"] = f.key;
    record["label"] = f.label;
    record["group"] = f.group;
    record["type"] = f.type;
    // Other types carry no "options" key at all, so a reader must test for it.
    if (f.type == "choice") record["options"] = f.options;
    record["default"] = core::to_json(f.default_value);
    if (f.unit) record["unit"] = *f.unit;
    // The braces make a two-element array: limits 1 and 3 come out as [1, 3].
    if (f.range) record["range"] = {core::to_json(f.range->first), core::to_json(f.range->second)};
    record["help"] = f.help;
    list.push_back(std::move(record));
  }
  return core::dump_json(list, -1);
}

// Exceptions are left to the caller; host_spec_target_json turns them into null.
std::string spec_target_json(const std::string& key) {
  return core::dump_json(engine::targets::target_from_spec(key).to_value(), -1);
}

TessHostApi host_api() {
  // Value-initialised, so a member added to the struct but not assigned below is null instead of
  // indeterminate.
  TessHostApi host{};
  host.version = TESS_GUI_API_VERSION;
  // The table's size as this executable was compiled, stored beside the version so that the table
  // describes its own layout.
  host.size = sizeof(TessHostApi);
  host.app_version = &host_app_version;
  // --- questionnaire ---
  host.questionnaire_schema_json = &host_questionnaire_schema_json;
  host.spec_target_json = &host_spec_target_json;
  // --- the engine, for the window's check and fix ---
  host.build_target = &host_build_target;
  host.target_json = &host_target_json;
  host.target_spec_json = &host_target_spec_json;
  host.apply_page_overrides = &host_apply_page_overrides;
  host.run_check = &host_run_check;
  host.build_report = &host_build_report;
  host.report_json = &host_report_json;
  host.build_docx_report = &host_build_docx_report;
  host.compute_changes = &host_compute_changes;
  host.fix_docx = &host_fix_docx;
  host.same_file = &host_same_file;
  host.release = &host_release;
  host.free_text = &host_free_text;
  return host;
}

}  // namespace tess::cli
