/*
 * Exercises the file helpers against a real folder: atomic writes, bounded reads and strict text
 * reads. Each test owns a TempDir, writes through write_file_atomic and reads back with slurp or
 * the helper under test. Counting the folder's entries afterwards shows whether a temporary file
 * was left over.
 */
#include "core/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "core/errors.hpp"

namespace tess::core {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps test processes that run at the same time apart.
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("tess_files_" + std::to_string(::getpid()));
  TempDir() { fs::create_directories(path); }
  ~TempDir() {
    // The error_code overloads report instead of throwing; an exception leaving a destructor would
    // end the process.
    std::error_code ec;
    // One test takes write permission off the folder, and without it the entries inside could not
    // be removed.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
  std::size_t entries() const {
    return std::distance(fs::directory_iterator(path), fs::directory_iterator());
  }
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WriteFileAtomic, CreatesWithUmaskPermissionsAndReplacesKeepingThem) {
  TempDir dir;
  const std::string out = (dir.path / "report.json").string();
  // A fixed umask makes the expected mode certain: 0666 without 022 is 0644. It is process-wide,
  // so it is put back right after the write.
  const mode_t mask = ::umask(022);
  write_file_atomic(out, "first");
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ::chmod(out.c_str(), 0600);
  // The explicit length carries the embedded NUL: 3 + 1 + 3 = 7 bytes. Built from the literal
  // alone, the string would stop at "sec".
  write_file_atomic(out, std::string("sec\0ond", 7));
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(slurp(out), std::string("sec\0ond", 7));
  EXPECT_EQ(dir.entries(), 1u);
}

TEST(WriteFileAtomic, FailuresRaiseTheMatchingKindAndLeaveNothingBehind) {
  TempDir dir;
  EXPECT_THROW(write_file_atomic((dir.path / "missing" / "x.md").string(), "x"), FileNotFoundError);
  fs::create_directory(dir.path / "folder");
  EXPECT_THROW(write_file_atomic((dir.path / "folder").string(), "x"), IsADirectoryError);
  // Only "folder" itself remains, so neither failed write left a temporary file.
  EXPECT_EQ(dir.entries(), 1u);
  if (::geteuid() != 0) {  // root may write anywhere
    const std::string ro = (dir.path / "ro.md").string();
    write_file_atomic(ro, "kept");
    ::chmod(ro.c_str(), 0444);
    // Replacing a file by rename needs write access to the folder, not to the target, so this pins
    // that a read-only target is refused all the same.
    EXPECT_THROW(write_file_atomic(ro, "new"), PermissionError);
    EXPECT_EQ(slurp(ro), "kept");
    ::chmod(ro.c_str(), 0644);
    fs::permissions(dir.path, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_THROW(write_file_atomic((dir.path / "new.md").string(), "x"), PermissionError);
  }
}

TEST(WriteFileAtomic, TargetNameNearTheLimitStillGetsATemporaryFile) {
  TempDir dir;
  // Common file systems allow 255 bytes in a name, so a temporary name that adds more than 5 to
  // these 250 would not fit.
  const std::string out = (dir.path / std::string(250, 'n')).string();
  write_file_atomic(out, "long");
  EXPECT_EQ(slurp(out), "long");
  EXPECT_EQ(dir.entries(), 1u);
}

TEST(ReadFileBytes, ReadsWholeOrOneByteOverTheLimitAndRefusesFolders) {
  TempDir dir;
  const std::string path = (dir.path / "q.json").string();
  write_file_atomic(path, std::string(100000, 'x'));
  EXPECT_EQ(read_file_bytes(path, 100000).size(), 100000u);
  // The one extra byte lets a caller tell a file over the limit from one that just fills it.
  EXPECT_EQ(read_file_bytes(path, 70000).size(), 70001u);
  EXPECT_EQ(read_file_bytes(path).size(), 100000u);
  EXPECT_TRUE(is_regular_file(path));
  EXPECT_FALSE(is_regular_file(dir.path.string()));
  EXPECT_THROW(read_file_bytes(dir.path.string(), 10), IsADirectoryError);
  EXPECT_THROW(read_file_bytes((dir.path / "none").string(), 10), FileNotFoundError);
}

TEST(ReadTextFile, StrictUtf8WithLineEndsMadeNewlines) {
  TempDir dir;
  const std::string path = (dir.path / "t.txt").string();
  // CRLF becomes one newline, not two, and a lone CR becomes one as well; the two-byte character
  // passes unchanged.
  write_file_atomic(path, "a\r\nb\rc\n\xc3\xa9");
  EXPECT_EQ(read_text_file(path), "a\nb\nc\n\xc3\xa9");
  // "ok" fills positions 0 and 1, so the bad byte is reported at 2.
  write_file_atomic(path, "ok\xff");
  try {
    read_text_file(path);
    ADD_FAILURE();
  } catch (const UnicodeDecodeError& e) {
    EXPECT_STREQ(e.what(), "'utf-8' codec can't decode byte 0xff in position 2: invalid start byte");
  }
  EXPECT_THROW(read_text_file((dir.path / "none").string()), FileNotFoundError);
}

}  // namespace
}  // namespace tess::core
