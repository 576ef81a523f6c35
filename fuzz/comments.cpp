// The school-template comment parser: each line of the input is one comment's text.
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "engine/comment_rules/parse_comments.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<tess::engine::reader::TemplateComment> comments;
  std::string_view text = tess::fuzz::as_text(data, size);
  std::int64_t id = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    tess::engine::reader::TemplateComment c;
    c.id = id++;
    c.author = "Teacher";
    // Without a line break left, end is npos and substr() takes the whole rest.
    c.text = std::string(text.substr(0, end));
    // id has already moved on here, so the first comment gets id 0 and anchor 1.
    c.anchor = static_cast<int>(id);
    comments.push_back(std::move(c));
    // Ends after a last line without a break; an input of one line and its break leaves text empty
    // and adds no blank comment.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  try {
    tess::engine::comment_rules::parse_comments(comments);
  } catch (const tess::core::Error&) {
  }
  return 0;
}
