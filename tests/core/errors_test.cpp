/*
 * Checks how exceptions turn into Python-style names and messages, and how errno values turn into
 * exception types. The helpers take a caught exception and give its kind, a "kind: message" line
 * or a repr; throw_os_error goes the other way and raises the OSError subclass that fits the
 * errno.
 */
#include "core/errors.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <stdexcept>

namespace tess::core {
namespace {

TEST(Errors, KindNamesAndMessagesFollowPython) {
  EXPECT_EQ(error_kind(ValueError("x")), "ValueError");
  EXPECT_EQ(error_kind(TypeError("x")), "TypeError");
  EXPECT_EQ(error_kind(KeyError("x")), "KeyError");
  EXPECT_EQ(error_kind(FileNotFoundError("x")), "FileNotFoundError");
  EXPECT_EQ(error_kind(PermissionError("x")), "PermissionError");
  EXPECT_EQ(error_kind(IsADirectoryError("x")), "IsADirectoryError");
  EXPECT_EQ(error_kind(OSError("x")), "OSError");
  EXPECT_EQ(error_kind(YAMLError("x")), "YAMLError");
  // A standard exception with no Python counterpart here falls back to the general name.
  EXPECT_EQ(error_kind(std::runtime_error("x")), "Exception");
  EXPECT_EQ(error_kind(std::bad_alloc()), "MemoryError");
  EXPECT_EQ(error_kind(std::filesystem::filesystem_error("x", std::make_error_code(std::errc::io_error))),
            "OSError");

  EXPECT_EQ(describe_error(ValueError("bad value")), "ValueError: bad value");
  EXPECT_EQ(repr_error(ValueError("bad value")), "ValueError('bad value')");
  // The repr switches to double quotes when the message holds a single quote, so nothing needs
  // escaping.
  EXPECT_EQ(repr_error(ValueError("it's")), "ValueError(\"it's\")");
  EXPECT_EQ(repr_error(KeyError("'x'")), "KeyError(\"'x'\")");
}

// Caught through the base reference, kind() still names the thrown subclass.
TEST(Errors, OsSubclassesAreCaughtAsOSError) {
  try {
    throw FileNotFoundError("gone");
  } catch (const OSError& e) {
    EXPECT_STREQ(e.kind(), "FileNotFoundError");
  }
}

TEST(Errors, ThrowOsErrorPicksTheSubclassAndText) {
  try {
    throw_os_error(ENOENT, "a.docx");
  } catch (const FileNotFoundError& e) {
    EXPECT_STREQ(e.what(), "[Errno 2] No such file or directory: 'a.docx'");
  }
  EXPECT_THROW(throw_os_error(EACCES, "x"), PermissionError);
  EXPECT_THROW(throw_os_error(EISDIR, "x"), IsADirectoryError);
  try {
    // ENOSPC has no subclass, and without a path the text ends after the system message.
    throw_os_error(ENOSPC);
  } catch (const OSError& e) {
    EXPECT_STREQ(e.kind(), "OSError");
    EXPECT_STREQ(e.what(), "[Errno 28] No space left on device");
  }
}

}  // namespace
}  // namespace tess::core
