/*
 * Takes a feedback message from raw input to delivery. feedback_deliver trims and checks both
 * texts, then feedback_post sends them as JSON through http_request; when that returns false, the
 * same texts go into a percent-encoded mailto link for the desktop to open. Exceptions derived
 * from std::exception inside the post or the mail step end there, so a failed post still reaches
 * the mail step.
 */
#include "ui/net/feedback.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "core/unicode.hpp"
#include "core/value_json.hpp"
#include "ui/net/http.hpp"
#include "ui/net/version_check.hpp"
#include "ui/platform/desktop.hpp"
#include "ui/texts/strings.hpp"

namespace tess::ui::net {

bool is_valid_email(std::string_view address) {
  if (address.empty()) return false;
  std::size_t at = std::string_view::npos;
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (address[i] != '@') continue;
    if (at != std::string_view::npos) return false;
    at = i;
  }
  if (at == std::string_view::npos || at == 0) return false;
  // Tested per code point, not per byte, so that white space outside ASCII, such as U+00A0, is
  // found too.
  for (char32_t c : core::utf8_to_u32(address))
    if (core::py_isspace(c)) return false;
  const std::string_view domain = address.substr(at + 1);
  if (domain.size() < 3) return false;
  return domain.substr(1, domain.size() - 2).find('.') != std::string_view::npos;
}

std::string feedback_request_json(std::string_view email, std::string_view message,
                                  std::string_view version) {
  const nlohmann::ordered_json request = {{"email", std::string(email)},
                                          {"message", std::string(message)},
                                          {"app", std::string(FEEDBACK_APP_ID)},
                                          {"version", std::string(version)}};
  return core::dump_json(request, -1, true);
}

bool feedback_post(std::string_view email, std::string_view message, std::string_view version) {
  try {
    const Endpoints e = endpoints();
    HttpRequest req;
    req.method = "POST";
    req.url = e.feedback_endpoint;
    req.headers = {"Content-Type: application/json",
                   "User-Agent: " + std::string(FEEDBACK_USER_AGENT_PREFIX) + std::string(version)};
    req.body = feedback_request_json(email, message, version);
    req.timeout_s = e.feedback_timeout_s;
    req.ca_file = e.ca_file;
    const HttpReply reply = http_request(req);
    if (!reply.answered || reply.status < 200 || reply.status > 299) return false;
    // A reply cut short, too large or not JSON (a captive portal's page answers 200 too) does not
    // show that the message arrived; an empty one does.
    if (!reply.complete) return false;
    if (reply.body.empty()) return true;
    core::JsonLimits limits;
    limits.max_bytes = MAX_REPLY_BYTES;
    const core::Value answer = core::parse_json_text(reply.body, limits);
    if (!answer.is_dict()) return false;
    const core::Value* ok = answer.as_dict().find("ok");
    // An object without "ok" counts as success; {"ok": false} does not, and sends feedback_deliver
    // on to the mail link.
    return ok == nullptr || core::py_truth(*ok);
  } catch (const std::exception&) {
    return false;
  }
}

std::string percent_encode(std::string_view text) {
  std::string out;
  char buf[4];
  // unsigned char keeps bytes from 0x80 up positive, so "é" gives %C3%A9 and not a sign-extended
  // number.
  for (unsigned char c : text) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '.' || c == '-' || c == '~' || c == '/';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

std::string feedback_mailto_link(std::string_view email, std::string_view message) {
  const std::string body =
      email.empty() ? std::string(message) : "From: " + std::string(email) + "\n\n" + std::string(message);
  // Encoding happens after the parts are joined, so line breaks become %0A, and an "&" in the
  // message becomes %26 instead of starting another header field.
  return "mailto:" + std::string(BRAND_EMAIL) + "?subject=" + percent_encode(FEEDBACK_SUBJECT) +
         "&body=" + percent_encode(body);
}

void feedback_mailto(std::string_view email, std::string_view message) {
  try {
    platform::open_mail(feedback_mailto_link(email, message));
  } catch (const std::exception&) {
  }
}

std::pair<std::string, std::string> feedback_deliver(std::string_view email_in, std::string_view message_in,
                                                     std::string_view version) {
  const std::string_view email = core::py_strip(email_in);
  const std::string_view message = core::py_strip(message_in);
  // An address is optional, but a bad one is reported before an empty message is.
  if (!email.empty() && !is_valid_email(email)) return {"invalid_email", ""};
  if (message.empty()) return {"empty", ""};
  if (feedback_post(email, message, version)) return {"sent", ""};
  feedback_mailto(email, message);
  return {"mailto", ""};
}

}  // namespace tess::ui::net
