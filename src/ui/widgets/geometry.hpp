// The outline of a rectangle with circular corners, as the flat coordinate list a canvas
// polygon takes.
#pragma once

#include <vector>

namespace tess::ui::widgets {

// Vertices clockwise on screen from the bottom-right corner's arc (steps + 1 points per corner);
// the plain rectangle x0,y0,x1,y0,x1,y1,x0,y1 when the clamped radius is 0.5 or less. `steps`
// is cut toward zero and raised to 1.
std::vector<double> rounded_points(double x0, double y0, double x1, double y1, double r, double steps = 7);

}  // namespace tess::ui::widgets
