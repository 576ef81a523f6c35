/*
 * Runs one blocking HTTPS exchange per call with a fresh libcurl handle, and ends running ones
 * when the process exits. http_request makes sure libcurl is set up, counts itself in g_running
 * and calls perform, whose callbacks collect the body and watch g_exiting. The exit handler sets
 * that flag and waits for the count to reach zero. Failures come back as reply fields, not
 * exceptions.
 */
#include "ui/net/http.hpp"

#include <curl/curl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace tess::ui::net {

namespace {

std::atomic<bool> g_exiting{false};
std::atomic<int> g_running{0};

// Registered after libcurl (and with it the TLS library) has set up its own exit handlers, so it
// runs before them.
void abort_running_requests() {
  g_exiting = true;
  // Transfers notice the flag in on_progress, which libcurl calls about once a second even when
  // idle, so 1.5 seconds leaves time for it; the deadline keeps a stuck request from blocking
  // exit.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (g_running.load() > 0 && std::chrono::steady_clock::now() < end) ::usleep(5000);
}

struct Running {
  Running() { ++g_running; }
  ~Running() { --g_running; }
};

struct Sink {
  std::string* body;
  bool overflow = false;
};

size_t write_body(char* data, size_t size, size_t n, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t bytes = size * n;
  // Tested before appending, so the body never exceeds the cap: with 65,000 bytes held, 536 more
  // fit and 537 do not.
  if (sink->body->size() + bytes > MAX_REPLY_BYTES) {
    sink->overflow = true;
    return 0;  // ends the transfer with a write error
  }
  sink->body->append(data, bytes);
  return bytes;
}

int on_progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return g_exiting.load() ? 1 : 0;
}

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

HttpReply perform(const HttpRequest& req, bool with_bundle) {
  HttpReply reply;
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return reply;
  CURL* c = easy.get();
  curl_slist* list = nullptr;
  for (const auto& h : req.headers) {
    curl_slist* next = curl_slist_append(list, h.c_str());
    if (next == nullptr) {
      curl_slist_free_all(list);
      return reply;
    }
    list = next;
  }
  std::unique_ptr<curl_slist, ListDeleter> headers(list);
  Sink sink{&reply.body};
  // libcurl takes 0 as its default or as no limit, so the least value is one second. With 4,
  // connecting and stalls get 4 seconds and the whole exchange 12.
  const long timeout = req.timeout_s > 0 ? req.timeout_s : 1;
  curl_easy_setopt(c, CURLOPT_URL, req.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (with_bundle && !req.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, req.ca_file.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
  // No byte for `timeout` seconds ends the exchange: the bound on each wait for data.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeout);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 3 * timeout);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
  if (req.method == "POST") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so req.body must stay unchanged until
    // curl_easy_perform returns.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, req.body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
  } else {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  }

  const CURLcode rc = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  reply.status = status;
  // The status stays 0 when no response came. A status can arrive and the body still fail, hence
  // two flags.
  reply.answered = status != 0;
  reply.complete = rc == CURLE_OK && !sink.overflow;
  if (!reply.complete) reply.body.clear();
  // A bundle that cannot be loaded leads to one more try with the default trust store, still
  // verifying; with_bundle = false stops further recursion.
  if (rc == CURLE_SSL_CACERT_BADFILE && with_bundle && !req.ca_file.empty()) return perform(req, false);
  return reply;
}

}  // namespace

void init_http() {
  static std::once_flag once;
  std::call_once(once, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::atexit(abort_running_requests);
  });
}

HttpReply http_request(const HttpRequest& request) {
  init_http();
  if (g_exiting.load()) return {};
  Running running;
  try {
    return perform(request, true);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace tess::ui::net
