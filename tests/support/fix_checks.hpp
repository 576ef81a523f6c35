// What a fix must never break, as checks the fixer's tests share: the input file untouched (bytes and
// modification time), the words of every paragraph unchanged, the program's comments in the copy.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tess::testing {

// A file's bytes and modification time (nanoseconds), to compare before and after a run.
struct FileStamp {
  std::string bytes;
  long long mtime_ns = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp stamp(const std::filesystem::path& path);

// The text of every paragraph of the main document's body, tables included, in document order, each cut at
// its soft line breaks: a fix that splits glued paragraphs keeps this list as it was. With
// `without_number_marks`, a leading list number ("[3] ", "(3) ", "3. ", "3) ") is dropped from every line,
// for comparing papers whose reference numbering a fix may add, normalise or remove.
std::vector<std::string> text_lines(const std::filesystem::path& docx, bool without_number_marks = false);

// The comments of the package's comments part: (author, initials, text), in part order.
struct CommentSeen {
  std::string author, initials, text;
};
std::vector<CommentSeen> comments_in(const std::filesystem::path& docx);

// The body of an APA paper with deviations a fix acts on: glued lines, a sans-serif single-spaced body, a
// reference list without hanging indent (to be used with basic_styles()).
std::string deviating_apa_body();

// A school's template that sets an A4 page and a justified body at 1.5 lines, and nothing else: what a target
// built from it leaves unset shows whether a built-in style filled the silence.
void write_a4_school_template(const std::filesystem::path& path);

}  // namespace tess::testing
