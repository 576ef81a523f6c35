// Delivering a feedback message: checked, posted as JSON to the back-end and, when that does not
// succeed, handed to the user's mail program as a mailto: link. Plain texts in and out; no Tk.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace tess::ui::net {

inline constexpr std::string_view FEEDBACK_APP_ID = "zeruzidizuvu";
inline constexpr std::string_view FEEDBACK_USER_AGENT_PREFIX = "ZeruzidizUvu/";
inline constexpr std::string_view FEEDBACK_SUBJECT = "Tessaline Pro feedback";

// The lenient address test: no white space, exactly one "@" with something before it, and after
// it a "." that is neither its first nor its last character.
bool is_valid_email(std::string_view address);

// {"email": ..., "message": ..., "app": "zeruzidizuvu", "version": ...} on one line, pure ASCII.
std::string feedback_request_json(std::string_view email, std::string_view message, std::string_view version);

// One POST to the feedback endpoint; true only when the back-end took the message: a 2xx answer
// that is empty (204 or no body) or a JSON object whose "ok", when present, is true. Never throws.
bool feedback_post(std::string_view email, std::string_view message, std::string_view version);

// "mailto:<contact>?subject=...&body=..." with the message (and a "From:" line for an address).
std::string feedback_mailto_link(std::string_view email, std::string_view message);
// Asks the desktop to open that link; the outcome is not looked at.
void feedback_mailto(std::string_view email, std::string_view message);

// Trims, checks, posts and falls back: ("invalid_email" | "empty" | "sent" | "mailto", "").
std::pair<std::string, std::string> feedback_deliver(std::string_view email, std::string_view message,
                                                     std::string_view version);

// Python's urllib.parse.quote(text, safe="/") on the UTF-8 bytes.
std::string percent_encode(std::string_view text);

}  // namespace tess::ui::net
