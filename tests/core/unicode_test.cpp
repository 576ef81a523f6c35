/*
 * Pins text helpers that work on UTF-8 bytes to the answers of Python's str methods: whitespace,
 * stripping, splitting, case, character classes, lengths and slices. Beneath them lies decoding
 * one code point at a time, where an ill-formed byte is a step of its own. Counting and lowering
 * take faster paths over several bytes, so two tests compute their expectations with a plain loop
 * and compare the helpers with it at many alignments.
 */
#include "core/unicode.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/errors.hpp"

namespace tess::core {
namespace {

// The set is wider than ASCII blanks: the separators 0x1C to 0x1F and U+0085 count as space, while
// the zero-width characters U+200B and U+FEFF do not.
TEST(Unicode, IsSpaceIsPythonsSet) {
  const char32_t spaces[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x1C,   0x1D,
                             0x1E,   0x1F,   0x20,   0x85,   0xA0,   0x1680, 0x2000,
                             0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  // The code point is printed in hexadecimal on failure, since a space would be invisible in the
  // output.
  for (char32_t c : spaces) EXPECT_TRUE(py_isspace(c)) << std::hex << static_cast<unsigned>(c);
  const char32_t others[] = {'a', 0x00, 0x08, 0x0E, 0x1B, 0x200B, 0x180E, 0xFEFF, 0x2060, 0x200C};
  for (char32_t c : others) EXPECT_FALSE(py_isspace(c)) << std::hex << static_cast<unsigned>(c);
}

// Both ends are trimmed by whole code points, so the three bytes of U+3000 go together or stay
// together, and a space inside the text is left alone.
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
      {"\xff ", "\xff", "\xff ", "\xff"},                      // invalid bytes are never stripped
      {" \xa0", "\xa0", "\xa0", " \xa0"},                      // a lone continuation byte is not NBSP
      {"\t\x1f x \u00a0 \r", "x", "x \u00a0 \r", "\t\x1f x"},  // ASCII ends, then the others
      {"\u3000\x1c\u00e9\x1d", "\u00e9", "\u00e9\x1d", "\u3000\x1c\u00e9"},
      {"\x1b a \x7f", "\x1b a \x7f", "\x1b a \x7f", "\x1b a \x7f"},  // controls that are no space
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
    // Input and output: the call reads at pos and moves it past what it consumed.
    std::size_t pos = 0;
    auto cp = decode_utf8_at(c.bytes, pos);
    EXPECT_EQ(cp.has_value(), c.valid) << c.bytes;
    // Failure consumes exactly one byte, even when more bytes looked right: after "\xe4\xb8" the
    // second byte is left for the next call. A loop over broken text therefore still moves
    // forward.
    EXPECT_EQ(pos, c.valid ? c.bytes.size() : 1u);
    if (cp) {
      std::string round;
      append_utf8(round, *cp);
      // Encoding the decoded value again has to give back the same bytes.
      EXPECT_EQ(round, c.bytes);
    }
  }
  std::string s;
  append_utf8(s, 0xD800);
  // A surrogate has no UTF-8 form, so U+FFFD is written in its place, the bytes EF BF BD.
  EXPECT_EQ(s, "\xef\xbf\xbd");
}

TEST(Unicode, ReplacesIllFormedSequencesAsPythonDecodes) {
  // b"\xe4\xb8x\xff\xc0\xaf".decode("utf-8", "replace") == "\ufffdx\ufffd\ufffd\ufffd"
  EXPECT_EQ(utf8_to_u32("\xe4\xb8x\xff\xc0\xaf"), U"\uFFFDx\uFFFD\uFFFD\uFFFD");
  // A cut-off sequence becomes one replacement mark for both of its bytes, although decode_utf8_at
  // steps over them one by one. In contrast, \xc0\xaf gives two marks, because \xc0 cannot start a
  // sequence.
  EXPECT_EQ(utf8_replace_invalid("a\xe4\xb8"), "a\uFFFD");
  EXPECT_EQ(utf8_replace_invalid("\u4e2d\u6587"), "\u4e2d\u6587");
  EXPECT_TRUE(is_valid_utf8("\u4e2d\U0001F600"));
  EXPECT_FALSE(is_valid_utf8("\xed\xa0\x80"));
  EXPECT_EQ(u32_to_utf8(U"a\u00e9\U0001F600"), "a\u00e9\U0001F600");
}

TEST(Unicode, CodePointLengthsAndSlices) {
  const std::string s = "a\U0001F600\u4e2db";  // len 4 in Python
  EXPECT_EQ(cp_len(s), 4u);
  EXPECT_EQ(cp_len(""), 0u);
  struct Case {
    // Bounds follow Python slices: negative ones count from the end, ones out of range are
    // clamped, and a start past the end gives an empty text. With four characters, -2 means 2 and
    // -100 means 0.
    std::int64_t start, end;
    const char* expected;
  } cases[] = {
      {1, 3, "\U0001F600\u4e2d"},
      {-2, INT64_MAX, "\u4e2db"},
      {5, 9, ""},
      {-100, 2, "a\U0001F600"},
      {3, 1, ""},
      {0, -1, "a\U0001F600\u4e2d"},
  };
  for (const auto& c : cases) EXPECT_EQ(cp_slice(s, c.start, c.end), c.expected) << c.start << ":" << c.end;
  EXPECT_EQ(cp_prefix(s, 2), "a\U0001F600");
  EXPECT_EQ(cp_prefix(s, 10), s);
  // "a" takes one byte and the emoji four, so the character with index 2 begins at byte 5.
  EXPECT_EQ(cp_to_byte_offset(s, 2), 5u);
  EXPECT_EQ(byte_to_cp_offset(s, 5), 2u);
  EXPECT_EQ(byte_to_cp_offset(s, s.size()), 4u);
}

// Counting, offsets and validity step over a three-byte character without decoding it: around the edges
// of its lead and second bytes, and cut off at the end of the text, they must step exactly as decoding one
// code point at a time does (an ill-formed byte is one step).
TEST(Unicode, ThreeByteStepsAgreeWithDecodingOneAtATime) {
  // The entries sit on both sides of the limits for three-byte text. After E0 the second byte must
  // be at least A0, after ED at most 9F, which keeps surrogates out. The 7F and C0 entries lie
  // just outside the continuation range 80 to BF, and others are cut short.
  const std::vector<std::string> cases = {"\xe0\xa0\x80", "\xe0\x9f\xbf", "\xe1\x80\x80", "\xe4\xb8\xad",
                                          "\xec\xbf\xbf", "\xed\x9f\xbf", "\xed\xa0\x80", "\xee\x80\x80",
                                          "\xef\xbf\xbf", "\xe4\xb8",     "\xe4",         "\xe4\x7f\x80",
                                          "\xe4\xb8\xc0", "\xe4\xc0\x80", "\xe4\xb8x",    "\xf0\x9f\x98\x80"};
  for (const std::string& c : cases) {
    // The surroundings move the sequence to different offsets: alone it touches the end of the
    // text, ten letters exceed one eight-byte step, and the last choice puts another three-byte
    // character directly next to it.
    for (const std::string& around :
         {std::string(), std::string("ab"), std::string("abcdefghij"), std::string("\xe4\xb8\xad")}) {
      const std::string s = around + c + around;
      std::vector<std::size_t> starts;  // the byte offset of each step
      bool valid = true;
      // There is no increment in the header, because decode_utf8_at moves i itself.
      for (std::size_t i = 0; i < s.size();) {
        starts.push_back(i);
        // The call has to stand before the &&. With valid first, the short circuit would skip
        // decoding after the first bad byte, and i would never move again.
        valid = decode_utf8_at(s, i).has_value() && valid;
      }
      EXPECT_EQ(cp_len(s), starts.size()) << s;
      EXPECT_EQ(is_valid_utf8(s), valid) << s;
      for (std::size_t n = 0; n < starts.size(); ++n) EXPECT_EQ(cp_to_byte_offset(s, n), starts[n]) << s << n;
      // The count itself is a valid index and maps to the end of the text.
      EXPECT_EQ(cp_to_byte_offset(s, starts.size()), s.size()) << s;
    }
  }
}

TEST(Unicode, SplitAndStripCharsFollowPython) {
  using V = std::vector<std::string>;
  EXPECT_EQ(py_split("a\u00a0b  c\u3000d\x1c"
                     "e"),
            (V{"a", "b", "c", "d", "e"}));
  // Splitting on whitespace drops empty pieces, so blank text gives an empty list. With a
  // separator given, empty pieces are kept, and even empty text yields one.
  EXPECT_EQ(py_split(" \t "), V{});
  EXPECT_EQ(py_split("a\u200bb"), V{"a\u200bb"});
  EXPECT_EQ(py_split("a,,b,", ","), (V{"a", "", "b", ""}));
  EXPECT_EQ(py_split("a,b,c", ",", 1), (V{"a", "b,c"}));
  EXPECT_EQ(py_split("", ","), V{""});
  EXPECT_EQ(py_split("a--b", "--"), (V{"a", "b"}));
  EXPECT_THROW(py_split("a", ""), ValueError);
  // "\r\n" is one break, not two, and the break at the very end does not add an empty line.
  EXPECT_EQ(py_splitlines("a\nb\r\nc\rd\ve\ff\x1cg\x1dh\x1ei\u0085j\u2028k\u2029l\n"),
            (V{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}));
  EXPECT_EQ(py_splitlines("a\nb\r\n", true), (V{"a\n", "b\r\n"}));
  EXPECT_EQ(py_splitlines(""), V{});
  EXPECT_EQ(py_splitlines("\n\nx"), (V{"", "", "x"}));
  EXPECT_EQ(py_strip("xxhixx", "x"), "hi");
  // The second argument is a set of code points, not a prefix and not single bytes, so the three
  // bytes of the character are removed as a unit.
  EXPECT_EQ(py_strip("\u4e2da\u4e2d", "\u4e2d"), "a");
  EXPECT_EQ(py_strip("  x ", " "), "x");
  EXPECT_EQ(py_strip("ab", ""), "ab");
  EXPECT_EQ(py_lstrip("..a..", "."), "a..");
  EXPECT_EQ(py_rstrip("..a..", "."), "..a");
}

TEST(Unicode, CaseMappingIsFullAndLocaleFree) {
  struct Case {
    const char* in;
    const char* lower;
    const char* upper;
  } cases[] = {
      {"\u00df", "\u00df", "SS"},
      {"\u0130stanbul", "i\u0307stanbul", "\u0130STANBUL"},
      {"\u03a3\u0391\u03a3 \u039f\u0394\u039f\u03a3", "\u03c3\u03b1\u03c2 \u03bf\u03b4\u03bf\u03c2",
       "\u03a3\u0391\u03a3 \u039f\u0394\u039f\u03a3"},  // final sigma
      {"\ufb01", "\ufb01", "FI"},
      {"\u0149", "\u0149", "\u02bcN"},
      {"\u01c5", "\u01c6", "\u01c4"},
      {"abc DEF", "abc def", "ABC DEF"},
      {"\u7eea\u8bba", "\u7eea\u8bba", "\u7eea\u8bba"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(py_lower(c.in), c.lower) << c.in;
    EXPECT_EQ(py_upper(c.in), c.upper) << c.in;
  }
  // An invalid byte is replaced here, whereas ascii_lower leaves such bytes as they are.
  EXPECT_EQ(py_lower("A\xff"), "a\uFFFD");
}

TEST(Unicode, CharacterClassesFollowPython) {
  struct Case {
    const char* s;
    // isdecimal is narrower than isdigit, and isdigit narrower than isalnum: superscript two is a
    // digit but not a decimal, and one half is neither yet still alphanumeric. isupper and islower
    // need at least one cased letter but tolerate others, so "ABC1" is upper case.
    bool isupper, islower, isdigit, isdecimal, isalpha, isalnum;
  } cases[] = {
      {"ABC1", true, false, false, false, false, true},
      {"\u7eea\u8bba", false, false, false, false, true, true},  // no cased letter
      {"\u01c5", false, false, false, false, true, true},        // title case
      {"Ab", false, false, false, false, true, true},
      {"1", false, false, true, true, false, true},
      {"\u2177", false, true, false, false, false, true},   // small roman numeral eight
      {"\u00b2", false, false, true, false, false, true},   // superscript two
      {"\u00bd", false, false, false, false, false, true},  // one half: numeric only
      {"\u00aa", false, true, false, false, true, true},
      {"\uff12\u0663", false, false, true, true, false, true},
      {"", false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(py_isupper(std::string_view(c.s)), c.isupper) << c.s;
    EXPECT_EQ(py_islower(std::string_view(c.s)), c.islower) << c.s;
    EXPECT_EQ(py_isdigit(std::string_view(c.s)), c.isdigit) << c.s;
    EXPECT_EQ(py_isdecimal(std::string_view(c.s)), c.isdecimal) << c.s;
    EXPECT_EQ(py_isalpha(std::string_view(c.s)), c.isalpha) << c.s;
    EXPECT_EQ(py_isalnum(std::string_view(c.s)), c.isalnum) << c.s;
  }
  EXPECT_EQ(py_decimal_value(U'\uff17'), 7);
  // -1 marks a character without a decimal value, even though superscript two counts as a digit.
  EXPECT_EQ(py_decimal_value(U'\u00b2'), -1);
  EXPECT_TRUE(py_isspace(std::string_view("\u3000 ")));
  // For a text, all characters must be spaces and there must be at least one.
  EXPECT_FALSE(py_isspace(std::string_view("")));
}

// Lower-casing takes eight bytes at a time while they are ASCII: a text of every ASCII byte next to the
// capitals, with a character beyond ASCII at each place of two words' length, lowers as one byte at a time.
TEST(Unicode, LowerAgreesWhereverTheFirstNonAsciiByteFalls) {
  const std::string ascii = "@AZ[`az{ Hello, WORLD: 0123456789 ~\x7f";
  std::string want_ascii;
  // 32 is the distance from an ASCII capital to its small letter. This plain loop is the reference
  // for the faster path.
  for (char c : ascii) want_ascii += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  EXPECT_EQ(py_lower(ascii), want_ascii);
  EXPECT_EQ(ascii_lower(ascii), want_ascii);
  EXPECT_TRUE(ascii_only(ascii));
  // Offsets 0 to 17 put the two-byte character at each place of two eight-byte words and just
  // beyond them.
  for (std::size_t at = 0; at <= 17; ++at) {
    const std::string in = ascii.substr(0, at) + "\u00c4" + ascii.substr(at);  // Ä
    const std::string want = want_ascii.substr(0, at) + "\u00e4" + want_ascii.substr(at);
    EXPECT_EQ(py_lower(in), want) << at;
    EXPECT_FALSE(ascii_only(in)) << at;
    // Counting takes eight ASCII bytes at a time too.
    EXPECT_EQ(cp_len(in), ascii.size() + 1) << at;
    // One code point more than at includes the two-byte character, hence at + 2 bytes: with at =
    // 3, four characters take five bytes.
    EXPECT_EQ(cp_prefix(in, at + 1), in.substr(0, at + 2)) << at;
    EXPECT_EQ(cp_prefix(in, at), in.substr(0, at)) << at;
    EXPECT_EQ(cp_prefix(in, ascii.size() + 1), in) << at;
    // ASCII lowering leaves the bytes beyond ASCII as they are, wherever they are.
    EXPECT_EQ(ascii_lower(in), want_ascii.substr(0, at) + "\u00c4" + want_ascii.substr(at)) << at;
  }
  // The sign is three bytes and lowers to the one-byte k, so the output is shorter than the input
  // before the run of ASCII letters starts.
  EXPECT_EQ(py_lower("\u212a" + std::string(9, 'K')), std::string(10, 'k'));  // Kelvin sign
}

TEST(Unicode, AsciiLowerTouchesOnlyAToZ) {
  EXPECT_EQ(ascii_lower("Word/Document.XML"), "word/document.xml");
  EXPECT_EQ(ascii_lower("\xc3\x84RGER \xff@[Z]"), "\xc3\x84rger \xff@[z]");
}

}  // namespace
}  // namespace tess::core
