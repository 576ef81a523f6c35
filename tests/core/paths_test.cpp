/*
 * Pins the path helpers to the answers of Python's posixpath. The tables work on plain strings and
 * touch no file system. The last test depends on the running process instead: it builds its
 * expectations from the working directory and from the path of the test executable.
 */
#include "core/paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

namespace tess::core {
namespace {

using Pair = std::pair<std::string, std::string>;

// Leading dots of the last component belong to the name, so "..docx" has no extension while
// ".a.docx" splits at its second dot.
TEST(Paths, SplitextFollowsPosixpath) {
  struct Case {
    const char* path;
    Pair expected;
  } cases[] = {
      {".bashrc", {".bashrc", ""}}, {"..docx", {"..docx", ""}},           {".a.docx", {".a", ".docx"}},
      {"a.b.c", {"a.b", ".c"}},     {"dir.x/file", {"dir.x/file", ""}},   {"a/.b", {"a/.b", ""}},
      {"a.", {"a", "."}},           {"/x/y.tar.gz", {"/x/y.tar", ".gz"}}, {"", {"", ""}},
      {"a/b.c/", {"a/b.c/", ""}},   {"thesis.DOCX", {"thesis", ".DOCX"}},
  };
  for (const auto& c : cases) EXPECT_EQ(py_splitext(c.path), c.expected) << c.path;
}

// Exactly two leading slashes survive, three collapse to one. In "a/../.." the first ".." cancels
// a and the second has nothing left to cancel, so it stays.
TEST(Paths, NormpathFollowsPosixpath) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"", "."},           {"/", "/"},           {"//", "//"},
      {"///", "/"},        {"//a//b/", "//a/b"}, {"a/./b/../c", "a/c"},
      {"../a/..", ".."},   {"/..", "/"},         {"/../a", "/a"},
      {"a/../..", ".."},   {"./", "."},          {"x/y/", "x/y"},
      {"//a/../b", "//b"},
  };
  for (const auto& c : cases) EXPECT_EQ(py_normpath(c.path), c.expected) << c.path;
}

TEST(Paths, SplitDirnameBasenameJoin) {
  struct Case {
    const char* path;
    const char* dirname;
    const char* basename;
  } cases[] = {
      {"", "", ""},       {"/", "/", ""},       {"a", "", "a"},     {"/a/b", "/a", "b"}, {"a/b/", "a/b", ""},
      {"//a", "//", "a"}, {"///a", "///", "a"}, {"a//b", "a", "b"}, {"/a//", "/a", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(py_dirname(c.path), c.dirname) << c.path;
    EXPECT_EQ(py_basename(c.path), c.basename) << c.path;
    EXPECT_EQ(py_split_path(c.path), Pair(c.dirname, c.basename)) << c.path;
  }
  EXPECT_EQ(py_join("a", "b"), "a/b");
  EXPECT_EQ(py_join("a/", "b"), "a/b");
  // An absolute part discards what was joined before it.
  EXPECT_EQ(py_join({"a", "/b", "c"}), "/b/c");
  EXPECT_EQ(py_join("", "b"), "b");
  EXPECT_EQ(py_join("a", ""), "a/");
  EXPECT_EQ(py_join({"a", "b/", ""}), "a/b/");
}

TEST(Paths, AbspathAndProgramFolder) {
  std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(py_abspath("x/../y/"), py_normpath(cwd + "/y"));
  EXPECT_EQ(py_abspath("/a/./b/"), "/a/b");
  std::string exe = program_path();
  EXPECT_TRUE(py_isabs(exe));
  // rfind with position 0 is a starts-with test, so renaming the test binary breaks this line.
  EXPECT_EQ(py_basename(exe).rfind("test_core", 0), 0u);
  EXPECT_EQ(program_dir(), py_dirname(exe));
}

}  // namespace
}  // namespace tess::core
