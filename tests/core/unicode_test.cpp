#include "core/unicode.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tess::core {
namespace {

TEST(Unicode, IsSpaceIsPythonsSet) {
  const char32_t spaces[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x1C,   0x1D,
                             0x1E,   0x1F,   0x20,   0x85,   0xA0,   0x1680, 0x2000,
                             0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  for (char32_t c : spaces) EXPECT_TRUE(py_isspace(c)) << std::hex << static_cast<unsigned>(c);
  const char32_t others[] = {'a', 0x00, 0x08, 0x0E, 0x1B, 0x200B, 0x180E, 0xFEFF, 0x2060, 0x200C};
  for (char32_t c : others) EXPECT_FALSE(py_isspace(c)) << std::hex << static_cast<unsigned>(c);
}

TEST(Unicode, StripUsesPythonWhitespace) {
  struct Case {
    const char* in;
    const char* strip;
    const char* lstrip;
    const char* rstrip;
  } cases[] = {
      {"  a b  ", "a b", "a b  ", "  a b"},
      {"\u00a0\u3000x\u2003\x1c", "x", "x\u2003\x1c", "\u00a0\u3000x"},
      {"\u200bx\u200b", "\u200bx\u200b", "\u200bx\u200b", "\u200bx\u200b"},  // ZWSP is not a space
      {"\u0085\t\n", "", "", ""},
      {"", "", "", ""},
      {"\xff ", "\xff", "\xff ", "\xff"},  // invalid bytes are never stripped
      {" \xa0", "\xa0", "\xa0", " \xa0"},  // a lone continuation byte is not NBSP
  };
  for (const auto& c : cases) {
    EXPECT_EQ(py_strip(c.in), c.strip) << c.in;
    EXPECT_EQ(py_lstrip(c.in), c.lstrip) << c.in;
    EXPECT_EQ(py_rstrip(c.in), c.rstrip) << c.in;
  }
}

TEST(Unicode, DecodesStrictUtf8) {
  struct Case {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"\xc3\xa9", true},
      {"\xe4\xb8\xad", true},
      {"\xf0\x9f\x98\x80", true},
      {"\xc0\xaf", false},          // overlong
      {"\xe0\x80\xaf", false},      // overlong
      {"\xed\xa0\x80", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF
      {"\xe4\xb8", false},          // truncated
      {"\x80", false},
  };
  for (const auto& c : cases) {
    std::size_t pos = 0;
    auto cp = decode_utf8_at(c.bytes, pos);
    EXPECT_EQ(cp.has_value(), c.valid) << c.bytes;
    EXPECT_EQ(pos, c.valid ? c.bytes.size() : 1u);
    if (cp) {
      std::string round;
      append_utf8(round, *cp);
      EXPECT_EQ(round, c.bytes);
    }
  }
  std::string s;
  append_utf8(s, 0xD800);
  EXPECT_EQ(s, "\xef\xbf\xbd");
}

}  // namespace
}  // namespace tess::core
