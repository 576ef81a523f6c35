#include "ui/window/entry.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "cli/gui_api.h"

#include "ui/net/version_check.hpp"
#include "ui/platform/dpi.hpp"
#include "ui/tk/interp.hpp"
#include "ui/window/app.hpp"
#include "ui/window/background_call.hpp"

namespace tess::ui {

namespace {

HostServices& services() {
  static HostServices s;
  return s;
}

}  // namespace

HostServices services_from_host(const TessHostApi* host) {
  HostServices s;
  if (host == nullptr) return s;
  if (host->app_version != nullptr) s.app_version = host->app_version();
  // --- questionnaire ---
  if (const auto fn = host->questionnaire_schema_json)
    s.questionnaire_schema_json = [fn] {
      const char* text = fn();
      return std::string(text != nullptr ? text : "[]");
    };
  if (const auto fn = host->spec_target_json)
    s.spec_target_json = [fn](const std::string& key) -> std::optional<std::string> {
      const char* text = fn(key.c_str());
      if (text == nullptr) return std::nullopt;
      return std::string(text);
    };
  // --- about, help, update, feedback ---
  if (const auto fn = host->app_version)
    s.read_version = [fn] {
      const char* text = fn();
      return std::string(text != nullptr ? text : "dev");
    };
  return s;
}

const HostServices& host_services() {
  return services();
}

void set_host_services(HostServices s) {
  services() = std::move(s);
}

}  // namespace tess::ui

namespace tess::ui::window {

namespace {

// How long a closed window waits for the engine's last call before the program ends without it.
constexpr int WORK_GRACE_MS = 800;

}  // namespace

std::string position_part(const std::string& geometry) {
  const auto plus = geometry.find('+');
  if (plus == std::string::npos || plus < 1) return {};
  return geometry.substr(plus);
}

void main(const HostServices& host) {
  set_host_services(host);
  net::set_version_source(host.read_version ? host.read_version : [v = host.app_version] { return v; });
  platform::pin_process_dpi_awareness();
  tk::InterpOptions options;
  options.withdrawn = true;
  tk::Interp ip(options);
  App app(".", host.app_version);

  // The window is mapped off screen at its final size, laid out and painted there, and moved to
  // its place only once the first complete frame is out, so no half-built frame ever shows.
  const std::string final_geo = app.start_geometry;
  bool moved_off = false;
  if (!final_geo.empty()) moved_off = ip.try_call({"wm", "geometry", ".", "+20000+20000"});
  ip.call({"wm", "deiconify", "."});
  try {
    ip.call({"raise", "."});
    ip.call({"update", "idletasks"});
    ip.call({"focus", "-force", "."});
    ip.call({"wm", "attributes", ".", "-topmost", 1});
    ip.after(
        120,
        [&ip] {
          ip.call({"wm", "attributes", ".", "-topmost", 0});
        },
        ".");
  } catch (const std::exception&) {
  }
  for (int ms : {0, 80, 400}) {
    try {
      ip.after(ms, app.guarded([](App& a) { a.reapply_window_icon(); }), ".");
    } catch (const std::exception&) {
    }
  }
  if (moved_off) {
    auto done = std::make_shared<bool>(false);
    auto place_on_screen = [&ip, done, pos = position_part(final_geo), final_geo] {
      if (*done) return;
      *done = true;
      try {
        ip.call({"wm", "geometry", ".", pos.empty() ? final_geo : pos});
        ip.call({"update", "idletasks"});
      } catch (const std::exception&) {
      }
    };
    app.on_first_frame_ready(place_on_screen);
    ip.after(4000, place_on_screen, ".");
  }
  app.schedule_first_layout();
  ip.main_loop();
  // Closed while the engine still works for a check or a fix: its thread cannot be stopped, and
  // tearing down the program under it could crash. Once it has had a moment to end (a copy being
  // saved finishes its write), the program ends at once; everything it keeps is saved already.
  if (!BackgroundCall::wait_idle(std::chrono::milliseconds(WORK_GRACE_MS))) {
    std::fflush(nullptr);
    ::_exit(0);
  }
}

}  // namespace tess::ui::window
