// The window's two HTTPS requests (the version lookup and the feedback post) go through here:
// libcurl, HTTPS only (redirects too, at most three), server certificates always verified, every
// wait bounded, and the reply capped in size. Safe to call from any thread; no Tk here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tess::ui::net {

// Largest reply body read; a longer one counts as unreadable.
inline constexpr std::size_t MAX_REPLY_BYTES = 64 * 1024;

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;                  // sent with POST
  // Bounds connecting and each wait for data; the whole exchange gets three times as long.
  int timeout_s = 4;
  // A certificate bundle to trust instead of the system's; empty: the system's trust store.
  std::string ca_file;
};

struct HttpReply {
  // A status line arrived (the status is meaningful).
  bool answered = false;
  long status = 0;
  std::string body;
  // The whole body was read, within MAX_REPLY_BYTES and the time limits.
  bool complete = false;
};

// Sends the request and waits for the reply (never throws). A failure before the status arrives
// (address, name resolution, connection, TLS, time-out) leaves `answered` false.
HttpReply http_request(const HttpRequest& request);

// Makes libcurl ready; call once on the interface thread before the first request from another
// thread. At exit, requests still running are aborted (and waited for briefly), so that no
// request is inside the TLS library while the process tears it down.
void init_http();

}  // namespace tess::ui::net
