// The manual questionnaire: the dialog in which the user states the formatting requirement field
// by field. Its answers become the window's questionnaire data.

#include "ui/window/app.hpp"

namespace tess::ui::window {

void App::open_questionnaire() {}

}  // namespace tess::ui::window
