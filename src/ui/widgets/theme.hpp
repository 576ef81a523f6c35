// Design tokens: every colour, size, spacing value and radius of the interface, in one place.
#pragma once

#include <string_view>

namespace tess::ui::theme {

// Colours.
inline constexpr std::string_view BG = "#F4F8F8";
// Default fill of a card, and opaque: the content frame is given the same colour, so the two
// blend.
inline constexpr std::string_view SURFACE = "#FFFFFF";
// Fill of a hovered secondary button.
inline constexpr std::string_view SURFACE_SOFT = "#E8F2F2";
// Also the text colour of secondary and ghost buttons, and the source of three SELECT_ colours
// below; a change here reaches them all.
inline constexpr std::string_view PRIMARY = "#137A75";
inline constexpr std::string_view PRIMARY_HOVER = "#0E605C";
// Does double duty as the resting fill of secondary buttons and the hover fill of ghost ones.
inline constexpr std::string_view PRIMARY_SOFT = "#D0EDEC";
inline constexpr std::string_view SECONDARY = "#3A5A6B";
inline constexpr std::string_view TEXT = "#1A2E33";
inline constexpr std::string_view TEXT_2 = "#4A6570";
inline constexpr std::string_view TEXT_3 = "#8CA3A8";
inline constexpr std::string_view BORDER = "#E5ECEB";
inline constexpr std::string_view HAIRLINE = "#EEF3F2";
// Equal to BORDER but written out, so changing one leaves the other as it is.
inline constexpr std::string_view INFO_BORDER = "#E5ECEB";
// A plain opaque colour, because Tk canvas items have no transparency.
inline constexpr std::string_view SHADOW = "#E3EBEA";
inline constexpr std::string_view GOLD = "#A88D4A";
inline constexpr std::string_view SUCCESS = "#2E7D6B";
inline constexpr std::string_view ERROR = "#A94442";
inline constexpr std::string_view BTN_DISABLED_BG = "#DDE8E7";
inline constexpr std::string_view BTN_DISABLED_FG = "#8CA3A8";
inline constexpr std::string_view FIELD_BORDER = "#B8C9C9";
inline constexpr std::string_view SCROLLBAR_THUMB = "#C2CFCE";
inline constexpr std::string_view SCROLLBAR_THUMB_HOVER = "#A6B7B6";
// Follows BG, so trough and arrows merge with the page background.
inline constexpr std::string_view SCROLLBAR_TROUGH = BG;
inline constexpr std::string_view SCROLLBAR_ARROW = BG;
inline constexpr std::string_view SELECT_BORDER = FIELD_BORDER;
inline constexpr std::string_view SELECT_BORDER_FOCUS = PRIMARY;
inline constexpr std::string_view SELECT_ARROW = PRIMARY;
inline constexpr std::string_view SELECT_LIST_SEL_BG = PRIMARY;
inline constexpr std::string_view SELECT_LIST_SEL_FG = "#FFFFFF";

// Sizes in pixels, and the brand mark.
inline constexpr int PAGE_PAD = 32;
inline constexpr int CARD_GAP = 20;
// With a solid border the inner fill is drawn with a radius 2 smaller, here 10.
inline constexpr int CARD_RADIUS = 12;
// Applied on both sides: a card 420 wide leaves 420 - 2 * 22 = 376 for its content.
inline constexpr int CARD_PAD_X = 22;
inline constexpr int CARD_PAD_Y = 12;
inline constexpr int FIELD_GAP = 4;
inline constexpr int SECTION_GAP = 10;
inline constexpr int ROW_GAP = 3;
inline constexpr int HEADER_PAD_Y = 14;
inline constexpr int HEADER_GAP = 12;
inline constexpr int FOOTER_PAD_Y = 4;
inline constexpr int WIN_MIN_W = 1100;
inline constexpr int WIN_MIN_H = 720;
inline constexpr int MARK_SIZE = 48;
inline constexpr int MARK_RADIUS = 12;
inline constexpr std::string_view MARK_BG = PRIMARY_HOVER;
inline constexpr std::string_view MARK_FG = "#FFFFFF";
inline constexpr int BADGE_SIZE = 22;
inline constexpr int HAIRLINE_PAD = 4;
inline constexpr int STEP_SIZE = 26;
// Limits the width a card requests, not the width it may be given.
inline constexpr int CARD_REQ_W = 420;

}  // namespace tess::ui::theme
