// The interface's custom-drawn widgets, in one include: the rounded outline, the card, the scroll
// area, the button with its STYLES, the progress bar, the line icons, the brand mark and the icon
// badge, with the design tokens, the wheel normaliser and the dialog frame beside them.
#pragma once

#include "ui/widgets/badges.hpp"
#include "ui/widgets/geometry.hpp"
#include "ui/widgets/line_icons.hpp"
#include "ui/widgets/modal_shell.hpp"
#include "ui/widgets/progress_bar.hpp"
#include "ui/widgets/round_button.hpp"
#include "ui/widgets/round_card.hpp"
#include "ui/widgets/scroll_area.hpp"
#include "ui/widgets/theme.hpp"
#include "ui/widgets/wheel.hpp"
