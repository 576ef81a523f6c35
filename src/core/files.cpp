#include "core/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/errors.hpp"
#include "core/unicode.hpp"

namespace tess::core {

namespace {

mode_t default_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string read_file_bytes(const std::string& path, std::size_t max_bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw_os_error(errno, path);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw_os_error(errno, path);
  if (S_ISDIR(st.st_mode)) throw_os_error(EISDIR, path);
  std::string bytes;
  char buf[65536];
  while (bytes.size() <= max_bytes) {
    // Never more than one byte past the limit; written so that a limit of SIZE_MAX cannot wrap.
    const std::size_t room = max_bytes - bytes.size();
    const ssize_t n = ::read(fd, buf, room < sizeof buf ? room + 1 : sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw_os_error(errno, path);
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::string read_text_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw_os_error(errno, path);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw_os_error(EIO, path);
  check_utf8(bytes);
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      text += '\n';
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      text += bytes[i];
    }
  }
  return text;
}

namespace {

// Writes `bytes` to a new temporary file beside `path` (synced, with `mode`) and moves it to `path`:
// replacing what is there, or only when nothing is. The temporary file never outlives a failure.
void write_via_temporary(const std::string& path, std::string_view bytes, mode_t mode, bool replace) {
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The temporary name stays within the file-name limit however long the target's name is.
  std::string templ = dir + "/." + name.substr(0, 200) + ".tmp-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  const int fd = ::mkstemp(buf.data());
  if (fd == -1) throw_os_error(errno, path);
  const std::string temp(buf.data());

  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw_os_error(err, path);
  };
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    throw_os_error(err, path);
  }
  int rc = 0;
  if (replace) {
    rc = ::rename(temp.c_str(), path.c_str());
  } else {
    rc = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    // A file system without the flag: a hard link is created only when the name is free, too.
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
      rc = ::link(temp.c_str(), path.c_str());
      if (rc == 0) ::unlink(temp.c_str());
    }
  }
  if (rc != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    throw_os_error(err, path);
  }
}

}  // namespace

void write_file_atomic(const std::string& path, std::string_view bytes) {
  mode_t mode = default_file_mode();
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw_os_error(EISDIR, path);
    if (::access(path.c_str(), W_OK) != 0) throw_os_error(errno, path);
    mode = st.st_mode & 07777;
  }
  write_via_temporary(path, bytes, mode, /*replace=*/true);
}

void create_file_atomic(const std::string& path, std::string_view bytes) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) throw_os_error(EEXIST, path);
  write_via_temporary(path, bytes, default_file_mode(), /*replace=*/false);
}

}  // namespace tess::core
