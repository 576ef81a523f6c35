// DPI awareness and display snapshots. The process-wide DPI pin and the repair of display drift
// around native dialogs answer a Windows problem; on Linux the pin reports "N/A" and the repair
// does nothing, while snapshots still record the window's geometry and scaling.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tess::ui::platform {

inline constexpr bool IS_WINDOWS = false;

struct DisplaySnapshot {
  std::optional<std::array<int, 4>> geo;  // width, height, x, y
  std::optional<double> scaling;          // tk scaling
  std::optional<double> fpixels;          // pixels per inch
  int awareness = -1;
};

extern std::string LAST_PIN;

std::string pin_process_dpi_awareness();
int awareness_code();
std::string awareness_name();
DisplaySnapshot snapshot(const std::string& window);
// Off Windows: always empty, no Tk call.
std::vector<std::string> restore_if_drifted(const std::string& window,
                                            const std::optional<DisplaySnapshot>& snap);
// The repair itself (what Windows runs), exposed so that it can be exercised on any system.
std::vector<std::string> repair_display(const std::string& window, const DisplaySnapshot& snap);

}  // namespace tess::ui::platform
