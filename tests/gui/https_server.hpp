// A loopback HTTPS server for the network tests, run as a child process of the test with a
// self-signed certificate made for it in a temporary folder (trusted only by the requests the
// test points at it). Answers come from a table of routes; every request is logged.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "gui_support.hpp"

namespace tess::gui_test {

struct Route {
  int status = 200;
  std::string body;
  double delay = 0;  // seconds before the answer
  int repeat = 1;    // the body written this many times
  std::string type = "application/json";
};

class HttpsServer {
 public:
  HttpsServer();  // fails the test (ASSERT-style: `ok()` false) when it cannot start
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  bool ok() const { return port_ > 0; }
  // "https://127.0.0.1:<port>"
  std::string base() const;
  // The certificate to trust.
  std::string cert() const { return (dir_.path / "cert.pem").string(); }
  // Replaces the answer of `path`.
  void route(const std::string& path, const Route& r);
  // Every request so far, oldest first ({"method", "path", "headers", "body"}).
  std::vector<nlohmann::json> requests() const;

 private:
  TempDir dir_;
  nlohmann::json routes_ = nlohmann::json::object();
  int pid_ = 0;
  int port_ = 0;
};

}  // namespace tess::gui_test
