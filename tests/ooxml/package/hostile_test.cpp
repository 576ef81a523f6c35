// Hostile packages fail cleanly, fast and in bounded memory.
#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ooxml/package/package.hpp"
#include "ooxml/wml/main_part.hpp"
#include "zip_fixture.hpp"

using namespace tess::ooxml;
using tess::test::build_zip;
using tess::test::RawEntry;

namespace {

// Opens `archive` and expects a PackageError whose message holds `needle`, within a second.
void expect_refused(const std::string& archive, const std::string& needle, const Limits& limits = {}) {
  const auto start = std::chrono::steady_clock::now();
  // Only PackageError is caught here: an exception of another type leaves the helper and fails the
  // test, so the kind of error is checked along with its text.
  try {
    auto pkg = Package::open_memory(archive, limits);
    ADD_FAILURE() << "opened; expected: " << needle;
  } catch (const PackageError& e) {
    EXPECT_NE(std::string(e.what()).find(needle), std::string::npos) << e.what();
  }
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(1));
}

// Writes v low byte first, the order zip headers use: 1000 (0x3E8) becomes E8 03 00 00. The four
// bytes from `at` must already exist, since the string is not grown.
void put_u32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Calls `fn(offset)` for each local header and each central directory record (signature offsets).
void for_each_header(const std::string& zip, std::uint32_t signature,
                     const std::function<void(std::size_t)>& fn) {
  // Tries every byte offset, and the bound keeps the four-byte copy inside the string. Compressed
  // data could hold the same bytes by chance, so callers compare the entry name before they patch.
  for (std::size_t i = 0; i + 4 <= zip.size(); ++i) {
    std::uint32_t v;
    std::memcpy(&v, zip.data() + i, 4);
    if (v == signature) fn(i);
  }
}

// Linux keeps a resettable high-water mark of the resident size (VmHWM).
void reset_peak_rss() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// "VmHWM" (the peak) or "VmRSS" (now) of /proc/self/status, in KiB; -1 when unknown.
long rss_kib(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// Written as little-endian numbers: the bytes in the archive are 50 4B 03 04 and 50 4B 01 02,
// matched by a native load on a little-endian host.
constexpr std::uint32_t LOCAL_SIG = 0x04034b50;
constexpr std::uint32_t CENTRAL_SIG = 0x02014b50;

// Swaps in another document body. The tests rely on the order of minimal_entries: content types at
// 0, package relationships at 1, the document at 2, and entries they add from 3 on.
std::string with_document(const std::string& document_xml) {
  auto e = tess::test::minimal_entries();
  e[2].data = document_xml;
  return build_zip(e);
}

// Leaves w:body and w:document open; the caller appends the content and both closing tags.
std::string doc_prefix() {
  return std::string("<w:document xmlns:w=\"") + tess::test::W_NS + "\"><w:body>";
}

}  // namespace

TEST(Hostile, ZipBombsAndLyingSizes) {
  // The peak is reset before the baseline is read, so memory used by earlier tests does not count
  // against this one.
  reset_peak_rss();
  const long baseline = rss_kib("VmRSS");
  // Compresses about 1000:1: refused from the declared sizes before inflating anything.
  auto bomb = tess::test::minimal_entries();
  bomb.push_back({"word/media/zeros.bin", std::string(20 * 1024 * 1024, '\0')});
  expect_refused(build_zip(bomb), "compressed suspiciously well");

  // The same data declared as 1000 bytes in both headers: refused while inflating.
  auto liar = tess::test::minimal_entries();
  liar.push_back({"word/media/zeros.bin", std::string(2 * 1024 * 1024, '\0')});
  std::string lying = build_zip(liar);
  // In a local header the uncompressed size sits at offset 22 and the name starts at 30; the name
  // compared is 20 bytes long.
  for_each_header(lying, LOCAL_SIG, [&](std::size_t at) {
    if (lying.compare(at + 30, 20, "word/media/zeros.bin") == 0) put_u32(lying, at + 22, 1000);
  });
  // The central record holds the same fields further on, with the uncompressed size at 24 and the
  // name at 46.
  for_each_header(lying, CENTRAL_SIG, [&](std::size_t at) {
    if (lying.compare(at + 46, 20, "word/media/zeros.bin") == 0) put_u32(lying, at + 24, 1000);
  });
  expect_refused(lying, "inflates past its declared size");

  // Honest sizes over the caps.
  Limits small;
  // The entry cap is 64 KiB and the entry below holds 100 KiB, so its true size alone is over the
  // limit.
  small.max_entry_size = 64 * 1024;
  auto big = tess::test::minimal_entries();
  big.push_back({"word/media/big.bin", std::string(100 * 1024, 'x'), true});
  expect_refused(build_zip(big), "is too large", small);
  Limits tiny_total;
  // Here the sum is what counts: the 2000 spaces alone exceed a total of 1024 bytes.
  tiny_total.max_total = 1024;
  expect_refused(build_zip(tess::test::minimal_entries(std::string(2000, ' '))), "too much data", tiny_total);

  // The refusals came before the data was held: the peak stayed far below the inflated sizes.
  const long peak = rss_kib("VmHWM");
  // Either reading is -1 where /proc does not offer it, and the check is then skipped. The figures
  // are in KiB, so the bound is 150 MiB of growth.
  if (peak >= 0 && baseline >= 0) {
    EXPECT_LT(peak - baseline, 150L * 1024);
  }
}

TEST(Hostile, TooManyEntries) {
  std::vector<RawEntry> many = tess::test::minimal_entries();
  // The entries are empty and their names distinct, so neither size nor duplication can be the
  // reason for the refusal.
  for (int i = 0; i < 10001; ++i) many.push_back({"f/" + std::to_string(i), "", true});
  expect_refused(build_zip(many), "too many entries");
}

TEST(Hostile, EntryNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"../evil.xml", "climbs out"},
      {"word/../../evil.xml", "climbs out"},
      {"/etc/evil.xml", "absolute"},
      {"word\\evil.xml", "backslash"},
      {"C:evil.xml", "drive letter"},
      {"word//evil.xml", "empty segment"},
      {"./evil.xml", "\".\" segment"},
      {"word/ev\x01il.xml", "control character"},
      {"word/\xff\xfe.xml", "not valid UTF-8"},
  };
  for (const auto& [name, why] : cases) {
    SCOPED_TRACE(name);
    // Starts again from a valid package for each case, so the added name is the one thing that can
    // be refused.
    auto e = tess::test::minimal_entries();
    e.push_back({name, "x"});
    expect_refused(build_zip(e), why);
  }
}

TEST(Hostile, DuplicateNames) {
  auto e = tess::test::minimal_entries();
  // Differs from word/document.xml in letter case alone, so this passes only if names are compared
  // without regard to case.
  e.push_back({"WORD/Document.XML", tess::test::document_xml()});
  expect_refused(build_zip(e), "duplicate entry name");

  // Exact duplicates (which libzip's writer refuses to make): patch a second name into the first.
  auto e2 = tess::test::minimal_entries();
  e2.push_back({"word/documenX.xml", tess::test::document_xml()});
  std::string zip = build_zip(e2);
  // The name is stored in both the local header and the central directory. Each patch removes one
  // match, so searching again from the start finds the next and then ends. Index 12 is the X: five
  // characters of "word/" and seven of "documen" come before it.
  for (std::size_t at = zip.find("word/documenX.xml"); at != std::string::npos;
       at = zip.find("word/documenX.xml")) {
    zip[at + 12] = 't';
  }
  expect_refused(zip, "duplicate");
}

TEST(Hostile, EncryptedAndUnsupportedEntries) {
  // An AES-encrypted entry.
  auto enc = tess::test::minimal_entries();
  enc[2].password = "secret";
  expect_refused(build_zip(enc), "encrypted");

  // A method other than stored or deflated: patch the method field of an entry to bzip2 (12).
  auto e = tess::test::minimal_entries();
  e.push_back({"word/media/x.bin", "data data data", true});
  std::string zip = build_zip(e);
  // The method is a two-byte field at offset 8 of the local header and 10 of the central record;
  // writing the low byte is enough, as the high byte is already zero.
  for_each_header(zip, LOCAL_SIG, [&](std::size_t at) {
    if (zip.compare(at + 30, 16, "word/media/x.bin") == 0) zip[at + 8] = 12;
  });
  for_each_header(zip, CENTRAL_SIG, [&](std::size_t at) {
    if (zip.compare(at + 46, 16, "word/media/x.bin") == 0) zip[at + 10] = 12;
  });
  expect_refused(zip, "unsupported compression method");
}

TEST(Hostile, NotZipTruncatedAndDamaged) {
  expect_refused("", "not a zip archive");
  expect_refused("version https://git-lfs.github.com/spec/v1\noid sha256:0\nsize 1\n", "not a zip archive");
  const std::string good = build_zip(tess::test::minimal_entries());
  // A zip's central directory lies at the end, so the first half of the file has lost it.
  expect_refused(good.substr(0, good.size() / 2), "not a zip archive");
  // A flipped byte in the compressed data of the document.
  std::string damaged = good;
  for_each_header(damaged, LOCAL_SIG, [&](std::size_t at) {
    // The entry's data follows the 30-byte header and 17-byte name, and 5 more bytes lands inside
    // it. XOR with a nonzero value is certain to change the byte.
    if (damaged.compare(at + 30, 17, "word/document.xml") == 0) damaged[at + 30 + 17 + 5] ^= 0x55;
  });
  expect_refused(damaged, "word/document.xml");
}

TEST(Hostile, XmlEntitiesAndDoctypes) {
  // Expanded, lol3 would be 10 times 10 copies of "lol", just 300 characters. The refusal
  // therefore has to come from the DOCTYPE itself and not from a size limit.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>" +
      doc_prefix() + "<w:p><w:r><w:t>&lol3;</w:t></w:r></w:p></w:body></w:document>";
  expect_refused(with_document(laughs), "DOCTYPE");
  const std::string xxe =
      "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>" + doc_prefix() +
      "<w:p><w:r><w:t>&x;</w:t></w:r></w:p></w:body></w:document>";
  expect_refused(with_document(xxe), "DOCTYPE");
  const std::string external_dtd = "<?xml version=\"1.0\"?><!DOCTYPE d SYSTEM \"http://127.0.0.1:9/x.dtd\">" +
                                   doc_prefix() + "</w:body></w:document>";
  expect_refused(with_document(external_dtd), "DOCTYPE");
  // A DOCTYPE in a relationships part is refused just the same.
  auto e = tess::test::minimal_entries();
  // Cuts the part at its root element, so the DOCTYPE stands before the root, where XML allows it.
  e[1].data = "<!DOCTYPE r [<!ENTITY t \"word/document.xml\">]>" + e[1].data.substr(e[1].data.find("<Rel"));
  expect_refused(build_zip(e), "DOCTYPE");
}

TEST(Hostile, DeepNesting) {
  std::string deep = doc_prefix();
  // As many tags are closed as opened, so the XML is well formed and depth is the sole ground for
  // refusal.
  for (int i = 0; i < 5000; ++i) deep += "<w:sdt>";
  for (int i = 0; i < 5000; ++i) deep += "</w:sdt>";
  deep += "</w:body></w:document>";
  expect_refused(with_document(deep), "nested deeper");

  // Three hundred levels (past libxml2's own default of 256) still read.
  std::string ok = doc_prefix();
  for (int i = 0; i < 300; ++i) ok += "<w:sdt>";
  for (int i = 0; i < 300; ++i) ok += "</w:sdt>";
  ok += "</w:body></w:document>";
  EXPECT_NO_THROW(Package::open_memory(with_document(ok)));
}

TEST(Hostile, RelationshipTargets) {
  struct Case {
    std::string target;
    const char* why;
  };
  // Relative targets start from the folder of the source part, /word: "media/missing.png" becomes
  // /word/media/missing.png, while "../[Content_Types].xml" reaches the package root. A leading
  // slash starts from the root.
  const Case cases[] = {
      {"../../etc/passwd", "points outside the package"},
      {"/../word/document.xml", "points outside the package"},
      {"media/missing.png", "missing part /word/media/missing.png"},
      {"/etc/passwd", "missing part /etc/passwd"},
      {"../[Content_Types].xml", "package metadata"},
      {"_rels/document.xml.rels", "package metadata"},
      {"media\\x.png", "unusable target"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    auto e = tess::test::minimal_entries();
    e.push_back({"word/_rels/document.xml.rels", tess::test::rels({{"image", c.target}})});
    expect_refused(build_zip(e), c.why);
  }
  // External targets are never resolved, whatever they name.
  auto e = tess::test::minimal_entries();
  e.push_back({"word/_rels/document.xml.rels",
               tess::test::rels({},
                                "<Relationship Id=\"rId1\" Type=\"x\" Target=\"../../../etc/passwd\" "
                                "TargetMode=\"External\"/>")});
  auto pkg = Package::open_memory(build_zip(e));
  // The document is the one part; the external target adds none and does not fail the open.
  EXPECT_EQ(pkg->parts().size(), 1u);

  // A relationship cycle is walked once.
  auto cyc = tess::test::minimal_entries();
  // Both spellings resolve to the document itself, so following them must add no second part, and
  // rId1 must lead back to the same Part object.
  cyc.push_back(
      {"word/_rels/document.xml.rels", tess::test::rels({{"x", "document.xml"}, {"x", "./document.xml"}})});
  auto cyclic = Package::open_memory(build_zip(cyc));
  EXPECT_EQ(cyclic->parts().size(), 1u);
  EXPECT_EQ(main_document_part(*cyclic).related("rId1"), &main_document_part(*cyclic));
}

TEST(Hostile, MalformedPartsFailTheOpen) {
  expect_refused(with_document(doc_prefix() + "<w:p></w:body></w:document>"),
                 "/word/document.xml: XML syntax error");
  auto e = tess::test::minimal_entries();
  // The relationship has an Id and a Target but no Type.
  e[1].data =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Target=\"word/document.xml\"/></Relationships>";
  expect_refused(build_zip(e), "lacks its Id, Type or Target");
}

TEST(Hostile, OtherXmlPartsFailOnFirstUse) {
  auto e = tess::test::minimal_entries();
  // Declares both types up front, so the second half can swap the footnotes for styles and keep
  // this entry. The first open also shows that an override for an absent styles part is accepted.
  e[0].data = tess::test::content_types(
      "<Override PartName=\"/word/footnotes.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml\"/>"
      "<Override PartName=\"/word/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>");
  e.push_back({"word/_rels/document.xml.rels", tess::test::rels({{"footnotes", "footnotes.xml"}})});
  e.push_back({"word/footnotes.xml", "<w:footnotes><broken"});
  auto pkg = Package::open_memory(build_zip(e));
  Part* notes = pkg->part("/word/footnotes.xml");
  ASSERT_NE(notes, nullptr);
  // The raw bytes stay readable although they are not well-formed XML; parsing happens in xml(),
  // which is where the error appears.
  EXPECT_EQ(notes->blob(), "<w:footnotes><broken");
  EXPECT_THROW(notes->xml(), PackageError);

  // A malformed styles part fails the open itself.
  e.back() = {"word/styles.xml", "<w:styles><broken"};
  e[3].data = tess::test::rels({{"styles", "styles.xml"}});
  expect_refused(build_zip(e), "/word/styles.xml: XML syntax error");
}

TEST(Hostile, MutatedArchivesFailOnlyAsReadErrors) {
  auto e = tess::test::minimal_entries();
  e[0].data = tess::test::content_types(
      "<Override PartName=\"/word/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>");
  e.push_back({"word/_rels/document.xml.rels", tess::test::rels({{"styles", "styles.xml"}})});
  e.push_back({"word/styles.xml", "<w:styles xmlns:w=\"" + std::string(tess::test::W_NS) + "\"/>", true});
  const std::string good = build_zip(e);
  // A fixed seed gives the same mutations on every run, so a failing round can be repeated. The
  // unsigned arithmetic wraps by definition, and the shift drops the low bits, the least random
  // ones in such a generator.
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  int opened = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string bad = good;
    const int flips = 1 + static_cast<int>(next() % 4);
    // In C++17 the right side of an assignment is evaluated first, so the new value is drawn
    // before the position. A draw may hit the same position twice or write the value already
    // there.
    for (int k = 0; k < flips; ++k) bad[next() % bad.size()] = static_cast<char>(next() & 0xFF);
    try {
      auto pkg = Package::open_memory(bad);
      // Parts that are parsed on first use are forced here, inside the try, so that their errors
      // must be PackageError too.
      for (Part* p : pkg->parts()) p->xml();
      ++opened;
    } catch (const PackageError&) {
    }
  }
  EXPECT_GT(opened, 0);  // some mutations hit bytes nobody reads
}
