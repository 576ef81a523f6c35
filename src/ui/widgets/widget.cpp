/*
 * Small helpers that tie an object's life to its Tk window, read sizes and colours from Tk and
 * assemble option lists.
 */
#include "ui/widgets/widget.hpp"

namespace tess::ui::widgets {

// The destroy callback owns one reference and releases it when it runs.
void keep_with_window(const std::string& path, std::shared_ptr<void> object) {
  tk::interp().on_destroy(path, [keep = std::move(object)]() mutable { keep.reset(); });
}

std::string background_of(const std::string& widget) {
  return tk::interp().call({widget, "cget", "-background"});
}

// ".a.b" gives ".a"; ".a", whose only dot is at position 0, gives ".".
std::string parent_of(const std::string& path) {
  const auto dot = path.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string(".") : path.substr(0, dot);
}

std::optional<std::pair<int, int>> event_size(const tk::Event& e) {
  const auto w = tk::Event::number(e.width), h = tk::Event::number(e.height);
  // With either number missing there is no size, and size_of() then asks Tk instead.
  if (!w || !h) return std::nullopt;
  return std::make_pair(static_cast<int>(*w), static_cast<int>(*h));
}

std::optional<std::pair<int, int>> size_of(const std::string& widget,
                                           std::optional<std::pair<int, int>> given) {
  if (given) return given;
  try {
    auto& ip = tk::interp();
    return std::make_pair(static_cast<int>(ip.call_int({"winfo", "width", widget})),
                          static_cast<int>(ip.call_int({"winfo", "height", widget})));
  } catch (const std::exception&) {
    // A failed query, as for a destroyed widget, becomes an empty result that callers test.
    return std::nullopt;
  }
}

void append_options(tk::Args& argv, const Options& options) {
  for (const auto& [name, value] : options) {
    argv.emplace_back(name);
    argv.emplace_back(value);
  }
}

}  // namespace tess::ui::widgets
