// The window module's entry point, opened by `tessaline gui` through dlopen.

#include <cstdio>
#include <exception>
#include <string>

#include "cli/gui_api.h"
#include "core/errors.hpp"
#include "ui/tk/interp.hpp"
#include "ui/window/engine_link.hpp"
#include "ui/window/entry.hpp"

namespace {

void fill(TessGuiError* error, const std::string& kind, const std::string& message) {
  if (error == nullptr) return;
  // snprintf cuts a text longer than the fixed array and still ends it with a NUL, so the host can
  // read both fields as C strings.
  std::snprintf(error->kind, sizeof error->kind, "%s", kind.c_str());
  std::snprintf(error->message, sizeof error->message, "%s", message.c_str());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int tessaline_gui_main(const TessHostApi* host,
                                                                         TessGuiError* error) {
  // The tests run left to right: null first, then version, then size. A larger host struct is
  // accepted, a smaller one is not, since reading its last fields would run past its end.
  if (host == nullptr || host->version != TESS_GUI_API_VERSION || host->size < sizeof(TessHostApi)) {
    fill(error, "RuntimeError", "the program and its window module do not match");
    return 1;
  }
  // No exception may cross the C boundary into the host, so each one ends here as a kind, a
  // message and the result 1.
  try {
    const tess::ui::HostServices services = tess::ui::services_from_host(host);
    tess::ui::engine_link::install(host);
    tess::ui::window::main(services);
    tess::ui::engine_link::install(nullptr);
    return 0;
  } catch (const tess::ui::tk::TclError& e) {
    fill(error, "TclError", e.what());
  } catch (const std::exception& e) {
    fill(error, tess::core::error_kind(e), e.what());
  } catch (...) {
    fill(error, "Exception", "unknown error");
  }
  return 1;
}
