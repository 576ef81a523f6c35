// Fifteen small single-colour icons drawn with canvas lines, ovals, polygons and rectangles on a
// 24-unit grid, scaled to any size: the fallback of the raster icons.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tess::ui::widgets {

// The catalogue's names, in the order they are compared.
const std::vector<std::string>& LINE_ICON_NAMES();

// Draws icon `name` centred on (cx, cy) on `canvas`, `size` pixels square, strokes `width` pixels
// wide, every item tagged with `tags`. False for an unknown name (nothing drawn) and when drawing
// fails (items already made stay).
bool draw_icon(const std::string& canvas, std::string_view name, double cx, double cy, double size,
               const std::string& color, int width = 2, const std::vector<std::string>& tags = {});

}  // namespace tess::ui::widgets
