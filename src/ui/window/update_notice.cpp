// The launch-time update notice: every build of the window content starts one background lookup
// of the newest version; the interface thread polls for its result every 250 ms without waiting
// and, when a newer version is announced that the user has not postponed, shows a small
// borderless banner over the top of the window. It is silent: no failure is ever reported.

#include <algorithm>
#include <system_error>
#include <thread>

#include "ui/net/http.hpp"
#include "ui/net/version_check.hpp"
#include "ui/platform/desktop.hpp"
#include "ui/texts/strings.hpp"
#include "ui/widgets/round_button.hpp"
#include "ui/window/app.hpp"
#include "ui/window/long_text.hpp"

namespace tess::ui::window {

namespace {

constexpr int POLL_MS = 250;

}  // namespace

void App::start_launch_check() {
  // All lookups share this one queue, created on the first call and kept for later ones, so the
  // poll does not need to know which thread produced a result.
  if (!launch_q) launch_q = std::make_shared<net::LaunchQueue>();
  net::init_http();
  try {
    // The thread is detached and can outlast the window, so it holds its own shared_ptr to the
    // queue and captures nothing of the App.
    std::thread([queue = launch_q] { net::run_launch_check(*queue); }).detach();
    ++launch_jobs;
  } catch (const std::system_error&) {
  }
  // A call made while polling is under way adds a lookup but no second chain of timers.
  if (launch_polling) return;
  launch_polling = true;
  try {
    ip().after(POLL_MS, guarded([](App& a) { a.poll_launch_check(); }), root);
  } catch (const std::exception&) {
    // If the timer cannot be set, the flag has to drop again, or later calls would return early
    // and nothing would poll.
    launch_polling = false;
  }
}

void App::poll_launch_check() {
  if (closing) {
    launch_polling = false;
    return;
  }
  std::optional<net::UpdateInfo> result;
  // An empty optional means that no answer is there yet, and the next poll is scheduled below.
  if (launch_q) result = launch_q->take();
  if (result) {
    // Cleared before the result is handled, so an exception from the banner cannot leave the flag
    // set.
    launch_polling = false;
    try {
      on_launch_check(*result);
    } catch (const std::exception&) {
    }
    return;
  }
  try {
    ip().after(POLL_MS, guarded([](App& a) { a.poll_launch_check(); }), root);
  } catch (const std::exception&) {
    launch_polling = false;
  }
}

void App::on_launch_check(const net::UpdateInfo& info) {
  if (info.update_available && info.latest_version.is_str())
    show_update_banner(info.latest_version.as_str(), info.download_url);
}

void App::show_update_banner(const std::string& latest, const core::Value& url) {
  if (latest.empty()) return;
  // Only the exact version postponed is held back: with "2.1" dismissed, "2.1" stays hidden while
  // "2.2" brings the banner up.
  if (net::dismissed_version() == core::Value(latest)) return;
  static int serial = 0;
  auto& tcl = ip();
  // The serial gives each banner a fresh widget path (update1, update2), so a new one cannot clash
  // with one still on screen.
  const std::string win = child("update" + std::to_string(++serial));
  try {
    tcl.call({"toplevel", win});
    // Kept hidden until it is filled and placed; otherwise it could flash up half built at a
    // default position.
    tcl.call({"wm", "withdraw", win});
    tcl.call({"wm", "overrideredirect", win, 1});
    tcl.call({"wm", "attributes", win, "-topmost", 1});
    const std::string surface = std::string(theme::SURFACE);
    tcl.call({win, "configure", "-background", surface});

    tcl.call({"label", win + ".title", "-text", "\xE2\xAC\x86  " + tr("upd_title"), "-background", surface,
              "-foreground", std::string(theme::PRIMARY), "-font", font("F_LABEL")});
    tcl.call({"pack", win + ".title", "-side", "top", "-anchor", "w", "-padx", 12, "-pady", pad_pair(12, 2)});
    tcl.call({"label", win + ".body", "-text", tr("upd_body", {core::Value(latest), core::Value(version)}),
              "-background", surface, "-foreground", std::string(theme::TEXT_2), "-font", font("F_SUBTITLE"),
              "-anchor", "w", "-justify", "left", "-wraplength", 360});
    tcl.call({"pack", win + ".body", "-side", "top", "-anchor", "w", "-padx", 12, "-pady", pad_pair(0, 8)});
    wrap_to(win + ".body", 360);
    const std::string row = win + ".row";
    tcl.call({"frame", row, "-background", surface});
    tcl.call({"pack", row, "-side", "top", "-anchor", "w", "-padx", 12, "-pady", pad_pair(0, 12)});

    widgets::ButtonOptions update;
    update.style = "primary";
    update.font = font("F_BTN_S");
    update.height = 30;
    update.padx = 14;
    // The click comes after this function has returned, so the handler copies url instead of
    // keeping the reference.
    auto button = widgets::RoundButton::create(row + ".update", tr("upd_btn"),
                                               guarded([url](App& a) { a.open_update(url); }), update);
    button->pack({{"-side", "left"}});
    // Tcl may still hold this command when the App is gone. The raw pointer is therefore used only
    // if the weak alive_ token can still be locked.
    const std::string later = tcl.command(
        [alive = std::weak_ptr<bool>(alive_), self = this, win, latest](const std::vector<std::string>&) {
          if (alive.lock()) self->dismiss_update(win, latest);
          return std::string();
        },
        win);
    tcl.call({"button",
              row + ".later",
              "-text",
              tr("upd_later"),
              "-background",
              surface,
              "-foreground",
              std::string(theme::TEXT_3),
              "-font",
              font("F_FOOT"),
              "-borderwidth",
              0,
              "-relief",
              "flat",
              "-highlightthickness",
              0,
              "-activebackground",
              surface,
              "-command",
              later});
    tcl.call({"pack", row + ".later", "-side", "left", "-padx", pad_pair(10, 0)});

    // Tk works out requested sizes when idle; without this pass reqwidth would not yet reflect the
    // packed content.
    tcl.call({"update", "idletasks"});
    const long rx = tcl.call_int({"winfo", "rootx", root});
    const long ry = tcl.call_int({"winfo", "rooty", root});
    const long rw = tcl.call_int({"winfo", "width", root});
    const long ww = tcl.call_int({"winfo", "reqwidth", win});
    // Centred over the window: with rx 100, rw 1000 and ww 400, x is 100 + 300 = 400. A banner
    // wider than the window gives a negative margin, which max turns into 0, so it starts at the
    // window's left edge.
    const long x = rx + std::max(0L, (rw - ww) / 2);
    tcl.call({"wm", "geometry", win, "+" + std::to_string(x) + "+" + std::to_string(ry + 8)});
    tcl.call({"wm", "deiconify", win});
    update_banner = win;
  } catch (const std::exception&) {
    // Removes a half-built banner; update_banner is assigned last, so it does not name a window
    // that failed on the way.
    tcl.try_call({"destroy", win});
  }
}

void App::open_update(const core::Value& url) {
  // Only a web address over https is opened; anything else the back-end sends (another scheme, a
  // local path, nothing at all) leads to the product's web site.
  try {
    if (url.is_str() && platform::is_https_url(url.as_str()))
      platform::open_url(url.as_str());
    else
      platform::open_url(std::string(BRAND_SITE_URL));
  } catch (const std::exception&) {
  }
}

void App::dismiss_update(const std::string& win, const std::string& latest) {
  // Stored before the window goes, so the choice does not depend on the destroy call succeeding.
  net::set_dismissed_version(latest);
  ip().try_call({"destroy", win});
}

}  // namespace tess::ui::window
