// Breaking interface texts into lines of a given pixel width, by the rules readers of Chinese
// expect: a line may break between two Chinese characters or at a space, never inside a Latin
// word, never before a closing mark (，。）》” …) and never after an opening one (（《“ …). Tk's own
// wrapping breaks only at spaces and cuts anywhere else, so the window hands its labels text
// broken here. No Tk here: the caller measures.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tess::ui {

// The width in pixels of a text as it is drawn.
using TextMeasure = std::function<int(std::string_view)>;

// True for a character that may not begin a line (a closing mark) or end one (an opening mark).
bool is_closing_mark(char32_t c);
bool is_opening_mark(char32_t c);

// True when the text holds a Chinese, Japanese or Korean character or mark: only such text needs
// breaking of its own (Tk breaks Latin text at spaces, as these rules do).
bool has_cjk(std::string_view text);

// The lines of `text` no wider than `width` where the rules allow it; a Latin word wider than the
// whole width alone is cut by characters. Line breaks of the text itself stay.
std::vector<std::string> break_lines(std::string_view text, int width, const TextMeasure& measure);

// The same lines joined by "\n".
std::string break_text(std::string_view text, int width, const TextMeasure& measure);

}  // namespace tess::ui
