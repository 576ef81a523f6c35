/*
 * Runs a Python HTTPS server as a child process and exchanges data with it through files in one
 * temporary folder. The constructor makes the key and certificate, writes the first route table,
 * spawns the script and waits for the port file, which supplies the port for base() and ok().
 * Later route() calls rewrite the table, and requests() reads the log.
 */
#include "https_server.hpp"
#include "tess_build_paths.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/tools.hpp"

extern char** environ;

namespace tess::gui_test {

namespace {

// A missing file reads as an empty string: no requests in the log, or a port that std::stoi
// rejects.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

HttpsServer::HttpsServer() {
  const fs::path cert = dir_.path / "cert.pem", key = dir_.path / "key.pem";
  const auto made = testing::run_command(
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout " +
      testing::shell_quote(key.string()) + " -out " + testing::shell_quote(cert.string()) + " 2>&1");
  // Returning here leaves pid_ and port_ at 0, so ok() is false and the destructor has no child to
  // stop.
  if (made.status != 0) {
    ADD_FAILURE() << "openssl: " << made.output;
    return;
  }
  route("/", Route{});
  const std::string script = std::string(TESS_SOURCE_DIR) + "/tests/gui/https_test_server.py";
  const fs::path port_file = dir_.path / "port";
  std::vector<std::string> args = {"/usr/bin/python3",
                                   script,
                                   "--cert",
                                   cert.string(),
                                   "--key",
                                   key.string(),
                                   "--routes",
                                   (dir_.path / "routes.json").string(),
                                   "--log",
                                   (dir_.path / "log.jsonl").string(),
                                   "--port-file",
                                   port_file.string()};
  std::vector<char*> argv;
  // These pointers lead into the strings of `args`, which must stay unchanged until the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    ADD_FAILURE() << "cannot start the test server";
    return;
  }
  // Stored before the wait, so the destructor stops the child even if no port ever arrives.
  pid_ = pid;
  // Up to 1000 sleeps of 10 ms, about 10 seconds in all.
  for (int i = 0; i < 1000 && !fs::exists(port_file); ++i) ::usleep(10000);
  try {
    port_ = std::stoi(read_all(port_file));
  } catch (const std::exception&) {
    ADD_FAILURE() << "the test server did not start";
  }
}

HttpsServer::~HttpsServer() {
  // kill with pid 0 would signal the test's own process group. Waiting for the child reaps it
  // before dir_ deletes its files.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

std::string HttpsServer::base() const {
  return "https://127.0.0.1:" + std::to_string(port_);
}

void HttpsServer::route(const std::string& path, const Route& r) {
  routes_[path] = {
      {"status", r.status}, {"body", r.body}, {"delay", r.delay}, {"repeat", r.repeat}, {"type", r.type}};
  const fs::path file = dir_.path / "routes.json", tmp = dir_.path / "routes.json.tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << routes_.dump();
  }
  // The inner scope has closed and flushed the stream by now; renaming within one folder swaps the
  // table whole, so a reader never meets a half-written one.
  fs::rename(tmp, file);
}

std::vector<nlohmann::json> HttpsServer::requests() const {
  std::vector<nlohmann::json> out;
  std::istringstream in(read_all(dir_.path / "log.jsonl"));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(nlohmann::json::parse(line));
  return out;
}

}  // namespace tess::gui_test
