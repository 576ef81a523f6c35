#include "engine/targets/ai_form.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "core/errors.hpp"
#include "core/unicode.hpp"
#include "core/value_json.hpp"
#include "engine/targets/answers.hpp"
#include "engine/targets/yaml_reader.hpp"

namespace tess::engine {
namespace {

// The whole file, refusing folders and anything larger than a form can be.
std::string read_form_bytes(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) core::throw_os_error(errno, path);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
    throw core::ValueError("[Errno 21] Is a directory: " + core::py_repr_str(path));
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EISDIR) throw core::ValueError("[Errno 21] Is a directory: " + core::py_repr_str(path));
      core::throw_os_error(errno, path);
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
    if (data.size() > MAX_AI_FORM_BYTES)
      throw core::ValueError("The AI config file is too large (more than " +
                             std::to_string(MAX_AI_FORM_BYTES >> 20) +
                             " MB); it cannot be a filled questionnaire.");
  }
  return data;
}

// Python's strict decode: the first offending byte is named.
void check_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t at = pos;
    if (!core::decode_utf8_at(text, pos)) {
      char msg[96];
      std::snprintf(msg, sizeof msg,
                    "'utf-8' codec can't decode byte 0x%02x in position %zu: invalid utf-8 data",
                    static_cast<unsigned>(static_cast<unsigned char>(text[at])), at);
      throw core::ValueError(msg);
    }
  }
}

}  // namespace

core::Dict read_ai_form(const std::string& path) {
  const std::string text = read_form_bytes(path);
  check_utf8(text);
  if (core::py_strip(text).empty()) throw core::ValueError("The AI config file is empty.");
  core::Value doc;
  try {
    doc = core::parse_json_text(text);
  } catch (const core::ValueError&) {
    doc = load_yaml(text);
  }
  if (!doc.is_dict())
    throw core::ValueError(
        std::string("The top level of the AI config file must be an object (key-value pairs); got: ") +
        core::py_type_name(doc));
  return std::move(doc.as_dict());
}

TargetProfile target_from_ai(const std::string& path) {
  return target_from_dict(core::Value(read_ai_form(path)), "ai_import");
}

}  // namespace tess::engine
