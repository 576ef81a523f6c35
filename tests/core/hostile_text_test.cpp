// Text from documents and forms is hostile: random bytes must never crash the text helpers,
// and every helper that promises valid UTF-8 must deliver it.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/errors.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "core/value.hpp"
#include "core/value_json.hpp"

namespace tess::core {
namespace {

std::string random_bytes(std::mt19937& rng) {
  // Mostly bytes that matter to UTF-8 and JSON, so that near-valid sequences come up often.
  static const unsigned char kAlphabet[] = {'a',  ' ',  '"',  '\\', '{',  '}',  '[',  ']',  ',',  ':',  '1',
                                            '.',  'e',  '-',  '\n', 0x00, 0x1c, 0x7f, 0x80, 0xa0, 0xbf, 0xc2,
                                            0xc0, 0xe0, 0xe3, 0x80, 0xed, 0xa0, 0xf0, 0x9f, 0xf4, 0x90, 0xff};
  std::uniform_int_distribution<std::size_t> len(0, 24), pick(0, sizeof kAlphabet - 1);
  std::string s(len(rng), '\0');
  for (char& c : s) c = static_cast<char>(kAlphabet[pick(rng)]);
  return s;
}

TEST(HostileText, RandomBytesNeverBreakTheHelpers) {
  std::mt19937 rng(12345);
  static const Regex word("\\w+|\\s+");
  for (int round = 0; round < 20000; ++round) {
    std::string s = random_bytes(rng);
    std::string fixed = utf8_replace_invalid(s);
    ASSERT_TRUE(is_valid_utf8(fixed));
    EXPECT_EQ(utf8_to_u32(s).size(), cp_len(fixed));
    EXPECT_EQ(is_valid_utf8(s), fixed == s);
    std::string_view stripped = py_strip(s);
    EXPECT_LE(stripped.size(), s.size());
    EXPECT_LE(cp_slice(s, 1, -1).size(), s.size());
    EXPECT_TRUE(is_valid_utf8(py_lower(s)));
    EXPECT_TRUE(is_valid_utf8(py_repr_str(s)));
    std::size_t pieces = 0;
    for (const auto& piece : py_split(s)) pieces += piece.empty() ? 1000 : 1;
    EXPECT_LT(pieces, 1000u);
    try {
      parse_json_text(s);
    } catch (const ValueError&) {
    }
    EXPECT_TRUE(is_valid_utf8(dump_json(Value(s))));
    std::size_t covered = 0;
    for (const auto& m : word.finditer(s)) covered += m.end() - m.start();
    EXPECT_LE(covered, s.size());
  }
}

}  // namespace
}  // namespace tess::core
