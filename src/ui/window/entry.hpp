// The window's entry: `tessaline gui` lands here.
#pragma once

#include <functional>
#include <optional>
#include <string>

struct TessHostApi;

namespace tess::ui {

// What the executable hands to the window: its version and the engine's entry points. An entry
// point the host does not give is empty.
struct HostServices {
  std::string app_version = "dev";

  // --- questionnaire ---
  // The questionnaire schema as JSON; the target of a built-in specification key as JSON
  // (nullopt when it cannot be made).
  std::function<std::string()> questionnaire_schema_json;
  std::function<std::optional<std::string>(const std::string& key)> spec_target_json;

  // --- about, help, update, feedback ---
  // Reads the version afresh (the update lookup compares against it each time).
  std::function<std::string()> read_version;
};

// The host's table turned into services (every entry of the table that is set).
HostServices services_from_host(const TessHostApi* host);
// The services of this process: set once by the window's entry (tests set their own).
const HostServices& host_services();
void set_host_services(HostServices services);

namespace window {

// Creates the interpreter and the main window, shows the window once its first frame is
// complete and runs it until it is closed. TclError when Tk cannot start (no display).
void main(const HostServices& host);

// The position part of a geometry text ("+X+Y" of "WxH+X+Y"), or "" when it has none after its
// first character.
std::string position_part(const std::string& geometry);

}  // namespace window
}  // namespace tess::ui
