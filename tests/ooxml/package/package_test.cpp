// Parts, relationships, content types, editing and saving.
#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "ooxml/package/package.hpp"
#include "ooxml/wml/main_part.hpp"
#include "ooxml/wml/part_templates.hpp"
#include "zip_fixture.hpp"

namespace fs = std::filesystem;
using namespace tess::ooxml;
using tess::test::build_zip;
using tess::test::RawEntry;

namespace {

const std::string RT = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Comparing the compressed bytes, and not just the CRC, tells an entry that was copied over from
// one that was inflated and deflated again with the same content.
struct RawInfo {
  std::string compressed;  // the entry's raw (compressed) bytes
  zip_uint32_t crc = 0;
  zip_uint16_t method = 0;
};

// Raw compressed data and CRC of every entry, by name.
std::map<std::string, RawInfo> raw_entries(const std::string& archive) {
  std::map<std::string, RawInfo> out;
  zip_error_t err;
  zip_error_init(&err);
  // The 0 means libzip does not take over the buffer: it reads straight from `archive`, which has
  // to stay alive until zip_close.
  zip_source_t* src = zip_source_buffer_create(archive.data(), archive.size(), 0, &err);
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err);
  if (!za) throw std::runtime_error("cannot open archive");
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, i, 0, &st);
    RawInfo info;
    info.crc = st.crc;
    info.method = st.comp_method;
    // ZIP_FL_COMPRESSED makes zip_fread return the bytes as they lie in the archive, without
    // inflating them.
    zip_file_t* f = zip_fopen_index(za, i, ZIP_FL_COMPRESSED);
    char buf[4096];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) info.compressed.append(buf, n);
    zip_fclose(f);
    // Keyed by name, so two entries of the same name would count as one in the size comparisons.
    out[st.name] = info;
  }
  zip_close(za);
  return out;
}

// Creates the folder and returns its path. The process id keeps parallel runs apart; the calling
// test removes the folder at its end.
std::string tmp_dir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("tess_pkg_" + name + "_" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d.string();
}

// Returns the first child that is an element, skipping text and comments, or null if there is none
// or n is null. Called on the root of a document part it gives the body; on a header's root, its
// first paragraph.
xmlNode* first_element(xmlNode* n) {
  for (n = n ? n->children : nullptr; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE) return n;
  }
  return nullptr;
}

// Builds on the minimal package, whose entry 0 is [Content_Types].xml. The tests depend on the
// details: styles typed by an Override, an image, an external link, and an entry that no
// relationship reaches.
std::vector<RawEntry> package_with_media() {
  auto e = tess::test::minimal_entries();
  e[0].data = tess::test::content_types(
      "<Override PartName=\"/word/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>");
  // The listed relationships are numbered in order, styles as rId1 and the image as rId2. The link
  // is written by hand as rId9 to leave a gap in the numbers, which the test of new relationship
  // ids needs.
  e.push_back({"word/_rels/document.xml.rels",
               tess::test::rels({{"styles", "styles.xml"}, {"image", "media/image1.png"}},
                                "<Relationship Id=\"rId9\" Type=\"" + RT +
                                    "hyperlink\" Target=\"file:///etc/passwd\" TargetMode=\"External\"/>")});
  e.push_back({"word/styles.xml", part_template_xml(PartTemplate::Styles)});
  // The length 16 is the 8 signature bytes, the 7 of " binary" and the literal's closing NUL. The
  // blob size check counts on it. The final true asks for a stored entry, not a deflated one.
  e.push_back({"word/media/image1.png", std::string("\x89PNG\r\n\x1a\n binary", 16), true});
  e.push_back({"customXml/item1.xml", "<unrelated/>"});  // reachable from nothing: kept as it is
  return e;
}

}  // namespace

TEST(Package, PartsRelationshipsAndContentTypes) {
  auto pkg = Package::open_memory(build_zip(package_with_media()));
  Part& main = main_document_part(*pkg);
  EXPECT_EQ(main.partname(), "/word/document.xml");
  EXPECT_TRUE(main.is_xml());

  std::vector<std::string> names;
  for (Part* p : pkg->parts()) names.push_back(p->partname());
  EXPECT_EQ(names,
            (std::vector<std::string>{"/word/document.xml", "/word/styles.xml", "/word/media/image1.png"}));

  Part* styles = main.related("rId1");
  ASSERT_NE(styles, nullptr);
  // Compares addresses: looking up by id and by type must give the same Part object, or edits made
  // through one would not show in the other.
  EXPECT_EQ(styles, &main.exactly_one_related(RT + "styles"));
  EXPECT_NE(styles->xml(), nullptr);
  Part* image = main.related("rId2");
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->is_xml());
  EXPECT_EQ(image->xml(), nullptr);
  EXPECT_EQ(image->content_type(), "image/png");
  EXPECT_EQ(image->blob().size(), 16u);

  // The external relationship is listed but never resolved.
  const Relationship* ext = main.rels().by_id("rId9");
  ASSERT_NE(ext, nullptr);
  EXPECT_TRUE(ext->external);
  EXPECT_EQ(ext->target, nullptr);
  // An external id and an unknown id both give null here; a caller that must tell them apart has
  // to look in rels().
  EXPECT_EQ(main.related("rId9"), nullptr);
  EXPECT_EQ(main.related("rId404"), nullptr);
  EXPECT_TRUE(main.related_by_type(RT + "hyperlink").empty());
  // Having no match is an error for exactly_one_related, whereas related_by_type just returns an
  // empty list.
  EXPECT_THROW(main.exactly_one_related(RT + "comments"), ValueError);

  // Lookups ignore ASCII case; the part keeps the entry's own.
  EXPECT_EQ(pkg->part("/WORD/Styles.XML"), styles);
  EXPECT_EQ(pkg->part("/customXml/item1.xml"), nullptr);
  // No such entry exists: the type comes from the Default for the extension, which is matched
  // without regard to case.
  EXPECT_EQ(pkg->content_type_of("/word/other.PNG"), "image/png");
}

TEST(Package, MainPartChecks) {
  struct Case {
    const char* what;
    std::vector<RawEntry> entries;
    const char* message;
  };
  auto no_rel = tess::test::minimal_entries();
  // Entry 1 is the package's _rels/.rels; with no relationships in it, nothing names a main part.
  no_rel[1].data = tess::test::rels({});
  auto wrong_ct = tess::test::minimal_entries();
  // The Default gives the main part the type of a template, so the package itself opens and
  // main_document_part is what refuses it.
  wrong_ct[0].data =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml\"/></Types>";
  auto no_ct = tess::test::minimal_entries();
  no_ct.erase(no_ct.begin());
  const Case cases[] = {
      {"no officeDocument relationship", no_rel, "no main document part"},
      {"a template's main part", wrong_ct, "not a Word document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto pkg = Package::open_memory(build_zip(c.entries));
    // Caught by hand because the message is checked too, which EXPECT_THROW cannot do. ADD_FAILURE
    // is reached only if nothing was thrown.
    try {
      main_document_part(*pkg);
      ADD_FAILURE();
    } catch (const PackageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Without [Content_Types].xml the failure comes earlier, from opening the package, so this case
  // cannot share the loop above.
  EXPECT_THROW(Package::open_memory(build_zip(no_ct)), PackageError);
}

// The Override spells the name /Word/Document2.xml, while the relationship and the entry use lower
// case. The Override must still apply, as the Default says only application/xml, and the part name
// follows the entry's spelling.
TEST(Package, NonStandardMainPartName) {
  std::vector<RawEntry> e = {
      {"[Content_Types].xml",
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/Word/Document2.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></"
       "Types>"},
      {"_rels/.rels", tess::test::rels({{"officeDocument", "/word/document2.xml"}})},
      {"word/document2.xml", tess::test::document_xml()},
  };
  auto pkg = Package::open_memory(build_zip(e));
  EXPECT_EQ(main_document_part(*pkg).partname(), "/word/document2.xml");
}

TEST(Package, SaveKeepsUntouchedEntriesByteForByte) {
  const std::string original = build_zip(package_with_media());
  auto pkg = Package::open_memory(original);
  Part& main = main_document_part(*pkg);
  xmlNode* body = first_element(main.root());
  // Appends an empty paragraph as the body's last child; the check for <w:p/></w:body> below looks
  // for exactly this.
  xmlNewTextChild(body, body->ns, BAD_CAST "p", nullptr);
  main.mark_dirty();

  const std::string saved = pkg->save_to_memory();
  const auto before = raw_entries(original);
  const auto after = raw_entries(saved);
  // Equal counts, together with the lookup of each old name in the loop, show that no entry was
  // added or lost.
  ASSERT_EQ(before.size(), after.size());
  for (const auto& [name, info] : before) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(after.count(name));
    // Only the edited part may differ. The content types and relationship entries must be copied
    // too, since the edit changes neither.
    if (name == "word/document.xml") {
      EXPECT_NE(after.at(name).crc, info.crc);
    } else {
      EXPECT_EQ(after.at(name).crc, info.crc);
      EXPECT_EQ(after.at(name).method, info.method);
      EXPECT_EQ(after.at(name).compressed, info.compressed);
    }
  }
  auto again = Package::open_memory(saved);
  const std::string& xml = main_document_part(*again).blob();
  // rfind with position 0 can match only at the very start, so this tests for a prefix without
  // searching the rest.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0), 0u);
  EXPECT_NE(xml.find("<w:p/></w:body>"), std::string::npos);
  EXPECT_NE(again->part("/word/media/image1.png"), nullptr);
}

TEST(Package, UnchangedSaveIsTheOriginal) {
  const std::string original = build_zip(package_with_media());
  auto pkg = Package::open_memory(original);
  // Fetches the tree without calling mark_dirty: reading a part must not count as a change, or the
  // save would no longer return the same bytes.
  main_document_part(*pkg).xml();
  EXPECT_EQ(pkg->save_to_memory(), original);
}

TEST(Package, AddPartRelationshipAndOverride) {
  auto pkg = Package::open_memory(build_zip(package_with_media()));
  Part& main = main_document_part(*pkg);
  const std::string name = pkg->next_partname("/word/header%d.xml");
  EXPECT_EQ(name, "/word/header1.xml");
  EXPECT_TRUE(pkg->partname_in_use("/customXml/ITEM1.xml"));  // an unrelated entry still owns its name
  EXPECT_FALSE(pkg->partname_in_use(name));
  const std::string ct = "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
  Part& header = pkg->add_part(name, ct, part_template_xml(PartTemplate::Header));
  EXPECT_EQ(pkg->next_partname("/word/header%d.xml"), "/word/header2.xml");
  // A name that differs only in case, one held by an unrelated entry and one with a ".." segment
  // are ValueErrors about the name. Malformed XML under a good name is a PackageError instead.
  EXPECT_THROW(pkg->add_part("/WORD/header1.xml", ct, std::string("<x/>")), ValueError);
  EXPECT_THROW(pkg->add_part("/customXml/item1.xml", "application/xml", std::string("<x/>")), ValueError);
  EXPECT_THROW(pkg->add_part("/word/../x.xml", "application/xml", std::string("<x/>")), ValueError);
  EXPECT_THROW(pkg->add_part("/word/bad.xml", "application/xml", std::string("<x>")), PackageError);

  // The new id takes the lowest free number, 3, and not one past the highest, which would be 10.
  const std::string rid = main.add_relationship(RT + "header", header);
  EXPECT_EQ(rid, "rId3");  // rId1, rId2 and rId9 exist
  EXPECT_EQ(main.related(rid), &header);
  // Edits made to a new part's tree after creating it are saved even without mark_dirty.
  xmlNode* p = first_element(header.root());
  xmlNewTextChild(p, p->ns, BAD_CAST "r", nullptr);

  auto again = Package::open_memory(pkg->save_to_memory());
  Part& main2 = main_document_part(*again);
  Part* header2 = main2.related(rid);
  ASSERT_NE(header2, nullptr);
  EXPECT_EQ(header2->partname(), "/word/header1.xml");
  // The type survives only if the save also added the new part to [Content_Types].xml.
  EXPECT_EQ(header2->content_type(), ct);
  EXPECT_NE(header2->blob().find("<w:r/>"), std::string::npos);
  // Targets are written relative to the folder of the source part, so from /word/document.xml the
  // header is plain header1.xml.
  EXPECT_EQ(main2.rels().by_id(rid)->target_ref, "header1.xml");
  EXPECT_TRUE(main2.rels().by_id("rId9")->external);
  EXPECT_EQ(main2.rels().by_id("rId9")->target_ref, "file:///etc/passwd");
}

TEST(Package, RelativeTargetsOfNewRelationships) {
  auto pkg = new_document_package();
  Part& main = main_document_part(*pkg);
  Part& item = pkg->add_part("/customXml/item1.xml", "application/xml", std::string("<a/>"));
  const std::string rid = main.add_relationship(RT + "customXml", item);
  // The source lies in /word/, so the target first climbs one level. Opening the saved copy below
  // shows that the path resolves back to the part.
  EXPECT_EQ(main.rels().by_id(rid)->target_ref, "../customXml/item1.xml");
  auto again = Package::open_memory(pkg->save_to_memory());
  EXPECT_NE(main_document_part(*again).related(rid), nullptr);
}

TEST(Package, InvalidTextFailsTheSaveAndWritesNothing) {
  auto pkg = new_document_package();
  Part& main = main_document_part(*pkg);
  xmlNode* body = first_element(main.root());
  xmlNode* p = xmlNewTextChild(body, body->ns, BAD_CAST "p", nullptr);
  // XML 1.0 does not allow this control character, but libxml2 takes it into the tree without
  // complaint, so the error can only surface on saving.
  xmlNewTextChild(p, p->ns, BAD_CAST "t", BAD_CAST "bell \x07 here");
  main.mark_dirty();
  const std::string dir = tmp_dir("invalid");
  const std::string out = dir + "/out.docx";
  EXPECT_THROW(pkg->save(out), ValueError);
  EXPECT_FALSE(fs::exists(out));
  // Checks the whole folder, not just the target, so a leftover temporary file would fail the test
  // too.
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

TEST(Package, SaveIsAtomicAndReplacesAnExistingFile) {
  const std::string dir = tmp_dir("atomic");
  const std::string out = dir + "/paper.docx";
  {
    // The inner block closes the stream, so the old content is on disk before the mode is set and
    // the file is replaced.
    std::ofstream f(out);
    f << "old content";
  }
  ::chmod(out.c_str(), 0640);
  auto pkg = new_document_package();
  pkg->save(out);
  struct stat st;
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  // The new file must take over the mode of the one it replaces. The mask 0777 strips the file
  // type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  auto again = Package::open(out);
  EXPECT_NE(main_document_part(*again).root(), nullptr);
  // Only the target is in the folder: no temporary file is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // A folder that does not exist: a write error, nothing created.
  EXPECT_THROW(pkg->save(dir + "/missing/x.docx"), PackageWriteError);
  fs::remove_all(dir);
}

TEST(Package, CreateDefaultHasStylesSettingsAndNumbering) {
  auto pkg = new_document_package();
  Part& main = main_document_part(*pkg);
  EXPECT_NE(main.exactly_one_related(RT + "styles").xml(), nullptr);
  EXPECT_NE(main.exactly_one_related(RT + "settings").xml(), nullptr);
  EXPECT_NE(main.exactly_one_related(RT + "numbering").xml(), nullptr);
  const std::string bytes = pkg->save_to_memory();
  auto entries = read_zip(bytes);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front().name, "[Content_Types].xml");
  auto again = Package::open_memory(bytes);
  // Four parts: the document itself plus its styles, settings and numbering.
  EXPECT_EQ(again->parts().size(), 4u);
}

TEST(Package, SetBlobReplacesBytes) {
  auto pkg = Package::open_memory(build_zip(package_with_media()));
  Part* image = pkg->part("/word/media/image1.png");
  image->set_blob("new image bytes");
  Part& styles = main_document_part(*pkg).exactly_one_related(RT + "styles");
  // The bytes for an XML part must parse before they replace anything, whereas the image above
  // takes arbitrary bytes.
  EXPECT_THROW(styles.set_blob("<w:styles"), PackageError);
  EXPECT_NE(styles.root(), nullptr);  // the failed replacement left the part alone
  auto again = Package::open_memory(pkg->save_to_memory());
  EXPECT_EQ(again->part("/word/media/image1.png")->blob(), "new image bytes");
}

TEST(Package, PathsThatAreNoPackageFile) {
  const std::string dir = tmp_dir("paths");
  const std::string fifo = dir + "/pipe.docx";
  // A plain open for reading would block on a pipe that has no writer, so a missing check would
  // show up as a hanging test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, const char*> cases[] = {
      {dir + "/missing.docx", "No such file"},
      {dir, "is a folder"},
      {fifo, "not a regular file"},  // refused without waiting for a writer
  };
  for (const auto& [path, why] : cases) {
    SCOPED_TRACE(path);
    try {
      Package::open(path);
      ADD_FAILURE();
    } catch (const PackageError& e) {
      EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
    }
  }
  fs::remove_all(dir);
}

TEST(ZipIo, WriteThenReadKeepsOrderMethodAndTime) {
  std::vector<ZipEntry> in(3);
  in[0].name = "[Content_Types].xml";
  in[0].data = "<Types/>";
  in[1].name = "word/media/image1.png";
  // The explicit length 7 is needed because the data holds a NUL, at which a plain string literal
  // would be cut off.
  in[1].data = std::string("\x89PNG\0\1\2", 7);
  // Method 0 is stored, that is, uncompressed. The other two entries keep the default, so the
  // round trip covers both kinds.
  in[1].method = 0;
  in[2].name = "word/\xE6\x96\x87.xml";  // a non-ASCII name
  in[2].data = std::string(5000, 'a');
  // The classic ZIP time field counts in steps of two seconds, so an odd value could come back one
  // second off; this one is even.
  for (ZipEntry& e : in) e.mtime = 1700000000;
  const std::vector<ZipEntry> out = read_zip(write_zip(in));
  ASSERT_EQ(out.size(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    SCOPED_TRACE(in[i].name);
    EXPECT_EQ(out[i].name, in[i].name);
    EXPECT_EQ(out[i].data, in[i].data);
    EXPECT_EQ(out[i].method, in[i].method);
    EXPECT_EQ(out[i].mtime, in[i].mtime);
  }
  // An archive without entries must still be valid and read back as an empty list.
  EXPECT_TRUE(read_zip(write_zip({})).empty());
}

// zlib's raw deflate of `data` at `level`, as a ZIP entry carries it.
std::string raw_deflate(const std::string& data, int level) {
  z_stream z{};
  // Negative window bits give a bare deflate stream without zlib's header and checksum, which is
  // the form ZIP uses.
  deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst-case size, so the single Z_FINISH call below always has room to
  // complete.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // Cuts the buffer from the worst case to the bytes really written; total_out is read while the
  // stream is still valid.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST(ZipIo, RewrittenEntriesAreDeflatedAtZlibsDefaultLevel) {
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += "<w:p><w:r><w:t>Paragraph " + std::to_string(i % 97) + "</w:t></w:r></w:p>";
  std::string noise(300000, '\0');
  // Takes bits 13 to 20 of each product as the byte. The result varies from byte to byte yet is
  // the same on each run, so a failure can be repeated.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  std::vector<RawEntry> entries = tess::test::minimal_entries();
  entries.push_back({"word/stored.xml", "<stored/>", true});
  const std::string original = build_zip(entries);
  const struct {
    const char* name;
    std::string data;
  } cases[] = {
      {"word/document.xml", text},  // a deflated entry replaced
      {"word/stored.xml", noise},   // a stored entry replaced: written deflated, larger than its bound guess
      {"word/new.xml", text + text},  // an entry added
      {"word/empty.xml", ""},         // an empty one added
  };
  std::vector<std::pair<std::string, std::string>> changes;
  // One list serves for both: a name the archive already has is replaced, and another is added.
  for (const auto& c : cases) changes.emplace_back(c.name, c.data);
  const std::string saved = rewrite_zip(original, changes);
  const auto raw = raw_entries(saved);
  std::map<std::string, std::string> read;
  for (ZipEntry& e : read_zip(saved)) read[e.name] = std::move(e.data);  // checks every CRC and size
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(raw.count(c.name));
    EXPECT_EQ(read.at(c.name), c.data);
    // A ZIP entry's CRC covers the uncompressed data, so it is computed from the input and not
    // from the raw bytes.
    EXPECT_EQ(raw.at(c.name).crc, crc32(0, reinterpret_cast<const Bytef*>(c.data.data()), c.data.size()));
    EXPECT_EQ(raw.at(c.name).method, ZIP_CM_DEFLATE);
    // For an empty entry the content, CRC and method are checked, but not the exact form of its
    // compressed bytes.
    if (!c.data.empty()) {
      // Byte equality pins the level and the other deflate settings: data written at another level
      // would read back the same but generally fail here.
      EXPECT_EQ(raw.at(c.name).compressed, raw_deflate(c.data, Z_DEFAULT_COMPRESSION));
    }
  }
  // A copy only read back in memory is stored (but where libzip keeps an entry's own method) and reads back
  // the same.
  const std::string quick = rewrite_zip(original, changes, /*deflate=*/false);
  const auto stored = raw_entries(quick);
  std::map<std::string, std::string> reread;
  for (ZipEntry& e : read_zip(quick)) reread[e.name] = std::move(e.data);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reread.at(c.name), c.data);
  }
  // Checked on an added entry, which has no earlier method that libzip could keep.
  EXPECT_EQ(stored.at("word/new.xml").method, ZIP_CM_STORE);
}
