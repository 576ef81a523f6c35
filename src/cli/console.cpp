/*
 * Keeps descriptors 0 to 2 occupied and writes text through C stdio. prepare_standard_streams has
 * to run before has_console: once the null device fills a gap the descriptor looks open, and only
 * the absence flags still tell the difference.
 */
#include "cli/console.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace tess::cli {

namespace {

bool g_stdout_absent = false;
bool g_stderr_absent = false;
bool g_console_ready = false;

bool fd_is_open(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

bool write_stream(std::FILE* stream, std::string_view text) {
  // A short write counts as failure; empty text goes straight to the flush. Clearing the error
  // state lets the next write be judged on its own.
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size()) {
    std::clearerr(stream);
    return false;
  }
  if (std::fflush(stream) != 0) {
    std::clearerr(stream);
    return false;
  }
  return true;
}

}  // namespace

void prepare_standard_streams() {
  // Ascending order matters: with 0 and 1 both closed, open fills 0 first, then 1.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fd_is_open(fd)) continue;
    if (fd == 1) g_stdout_absent = true;
    if (fd == 2) g_stderr_absent = true;
    // open() returns the lowest free descriptor, which is this one.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != -1 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

bool has_console() {
  return !g_stdout_absent && !g_stderr_absent && fd_is_open(1) && fd_is_open(2);
}

void init_console() {
  if (g_console_ready) return;
  g_console_ready = true;
}

bool console_ready() {
  return g_console_ready;
}

bool write_stdout(std::string_view text) {
  return write_stream(stdout, text);
}

bool write_stderr(std::string_view text) {
  return write_stream(stderr, text);
}

void fatal_report(const std::string& msg) {
  try {
    write_stderr(msg + "\n");
  } catch (...) {  // the last resort: nothing may escape a fatal report
  }
}

}  // namespace tess::cli
