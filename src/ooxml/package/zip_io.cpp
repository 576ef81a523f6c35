/*
 * Converts between ZIP archives held as byte strings and lists of entries, using libzip for the
 * container and zlib for changed data that is to be compressed. Reading checks names, methods and
 * declared sizes for the whole archive first and inflates only afterwards, counting real bytes
 * against the same limits. Writing builds an archive from entries, or replaces and adds entries in
 * a copy of an existing one. Both writers keep a second reference to an in-memory source, close
 * the archive, and then take the finished bytes from that source. Reading failures are thrown as
 * PackageError and writing failures as PackageWriteError; no state survives between calls.
 */
#include "ooxml/package/zip_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "core/unicode.hpp"
#include "ooxml/package/errors.hpp"

namespace tess::ooxml {

namespace {

std::string open_error_text(int code) {
  switch (code) {
    case ZIP_ER_NOZIP:
      return "not a zip archive";
    case ZIP_ER_INCONS:
      return "damaged zip archive (inconsistent directory)";
    case ZIP_ER_EXISTS:
      return "damaged zip archive (duplicate entry names)";
    case ZIP_ER_MULTIDISK:
      return "multi-volume zip archives are not supported";
    case ZIP_ER_MEMORY:
      return "out of memory while opening the zip archive";
    // The text from zip_error_strerror belongs to err, so it is copied into msg before
    // zip_error_fini releases it.
    default: {
      zip_error_t err;
      zip_error_init_with_code(&err, code);
      std::string msg = std::string("cannot read the zip archive: ") + zip_error_strerror(&err);
      zip_error_fini(&err);
      return msg;
    }
  }
}

// zlib's own default, the level Word and LibreOffice write at. libzip's default is the best compression,
// which takes twice the time of this level on a long document.xml for a copy a few percent smaller.
constexpr int DEFLATE_LEVEL = 6;

// Discarding closes without writing anything, which suits the read-only archive in read_zip. The
// writers hold a plain zip_t* instead, because they must call zip_close and look at its result.
struct ArchiveCloser {
  void operator()(zip_t* za) const noexcept { zip_discard(za); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

// Drops the result of zip_fclose, so it serves only the paths that leave by an exception. The
// normal path in read_zip releases the pointer and closes the file itself.
struct FileCloser {
  void operator()(zip_file_t* f) const noexcept { zip_fclose(f); }
};

std::string entry_label(const std::string& name) {
  return "entry " + name;
}

// A malloc'ed copy for libzip to own and free (never nullptr, even for empty data).
void* malloc_copy(std::string_view bytes) {
  // malloc(0) may return nullptr, which would look like a failed allocation, so empty data still
  // gets one byte. It has to be malloc because libzip releases the buffer with free.
  void* p = std::malloc(bytes.empty() ? 1 : bytes.size());
  if (!p) throw PackageWriteError("out of memory while writing a zip archive");
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

// The whole content of a buffer source after its archive was closed; the source is released.
std::string drain_source(zip_source_t* src) {
  std::string out;
  zip_stat_t st;
  zip_stat_init(&st);
  // The size has to be known before reading, since the whole content is fetched with a single
  // read. A failed or short read clears the result, so it ends in the same error as a failed open.
  if (zip_source_stat(src, &st) == 0 && zip_source_open(src) == 0) {
    out.resize(static_cast<std::size_t>(st.size));
    const zip_int64_t n = zip_source_read(src, out.data(), st.size);
    zip_source_close(src);
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) out.clear();
  }
  zip_source_free(src);
  // Empty can stand for failure here because even an archive without entries has a 22-byte end
  // record.
  if (out.empty()) throw PackageWriteError("cannot read back the written zip archive");
  return out;
}

// An entry's data deflated here, handed to libzip as already compressed. libzip keeps the level of a replaced
// entry at its own default whatever is asked (only added entries take a level), so the data is compressed
// before libzip sees it.
struct DeflatedData {
  std::string compressed;
  // Length and CRC-32 of the data before compression, as a ZIP entry records them; the compressed
  // length is taken from the string itself.
  zip_uint64_t size = 0;
  zip_uint32_t crc = 0;
  // Read position within compressed, moved on by each read and set back to 0 by each open.
  std::size_t offset = 0;
  zip_error_t error{};
  DeflatedData() { zip_error_init(&error); }
  ~DeflatedData() { zip_error_fini(&error); }
  DeflatedData(const DeflatedData&) = delete;
  DeflatedData& operator=(const DeflatedData&) = delete;
};

// Compresses bytes into one raw deflate stream and records the length and checksum that
// deflated_source later reports to libzip. Throws PackageWriteError if zlib does not reach the end
// of the stream.
std::unique_ptr<DeflatedData> deflate_data(std::string_view bytes) {
  auto out = std::make_unique<DeflatedData>();
  out->size = bytes.size();
  z_stream z{};
  // Raw deflate (negative window bits): a ZIP entry carries no zlib header.
  if (deflateInit2(&z, DEFLATE_LEVEL, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw PackageWriteError("cannot start compressing a zip entry");
  // deflateBound estimates the worst case, so one buffer normally suffices; the loop doubles it
  // should it fill up all the same.
  out->compressed.resize(deflateBound(&z, static_cast<uLong>(bytes.size())) + 64);
  // zlib counts in 32 bits: feed and collect at most 1 GiB at a time.
  constexpr std::size_t STEP = std::size_t{1} << 30;
  const auto* in = reinterpret_cast<const Bytef*>(bytes.data());
  std::size_t in_done = 0, out_done = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    // New input is handed over only when zlib has used up the last piece. For 2.5 GiB the pieces
    // are 1, 1 and 0.5 GiB, and in_done counts what was handed over, not what was consumed.
    if (z.avail_in == 0) {
      const std::size_t n = std::min(STEP, bytes.size() - in_done);
      z.next_in = const_cast<Bytef*>(in + in_done);
      z.avail_in = static_cast<uInt>(n);
      in_done += n;
    }
    if (out_done == out->compressed.size()) out->compressed.resize(out->compressed.size() * 2);
    // Set again on every round, because a resize may have moved the buffer.
    z.next_out = reinterpret_cast<Bytef*>(out->compressed.data() + out_done);
    z.avail_out = static_cast<uInt>(std::min(STEP, out->compressed.size() - out_done));
    const uInt room = z.avail_out;
    // Z_FINISH is passed from the moment the last piece is handed over and on every later call, as
    // zlib requires once finishing has begun. Empty input gets it on the first call.
    rc = deflate(&z, in_done == bytes.size() ? Z_FINISH : Z_NO_FLUSH);
    // Z_BUF_ERROR only means that no progress was possible with the given room, so the loop goes
    // on with more; any other code ends it and is reported below.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) break;
    out_done += room - z.avail_out;
  }
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw PackageWriteError("cannot compress a zip entry");
  // Must be cut to the exact stream length, since deflated_source reports compressed.size() as the
  // entry's compressed size.
  out->compressed.resize(out_done);
  // The checksum runs over the uncompressed bytes, in the same 1 GiB steps because crc32 also
  // takes a 32-bit length.
  for (std::size_t at = 0; at < bytes.size(); at += STEP) {
    const std::size_t n = std::min(STEP, bytes.size() - at);
    out->crc = static_cast<zip_uint32_t>(crc32(out->crc, in + at, static_cast<uInt>(n)));
  }
  return out;
}

// The callback through which libzip pulls a DeflatedData; state is that object. The meaning of
// data and len depends on the command, and -1 signals an error whose details libzip then asks for
// with ZIP_SOURCE_ERROR.
zip_int64_t deflated_source(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* d = static_cast<DeflatedData*>(state);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      d->offset = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      // Clamped to what is left, so once everything is delivered n is 0, which libzip takes as the
      // end of the data.
      const std::size_t n = std::min<std::size_t>(len, d->compressed.size() - d->offset);
      std::memcpy(data, d->compressed.data() + d->offset, n);
      d->offset += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      if (len < sizeof(zip_stat_t)) {
        zip_error_set(&d->error, ZIP_ER_INVAL, 0);
        return -1;
      }
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = d->size;
      st->comp_size = d->compressed.size();
      // Naming deflate as the method, together with both sizes and the CRC, is what tells libzip
      // that the data is already compressed and can be stored as it comes. Only fields flagged in
      // valid are believed.
      st->comp_method = ZIP_CM_DEFLATE;
      st->crc = d->crc;
      st->encryption_method = ZIP_EM_NONE;
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                  ZIP_STAT_ENCRYPTION_METHOD;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&d->error, data, len);
    case ZIP_SOURCE_FREE:
      // The source owns its state: rewrite_zip gives up its unique_ptr once the source exists, and
      // this is where the object is destroyed.
      delete d;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
      zip_error_set(&d->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace

// Returns the reason a name is refused, or an empty string when it is acceptable. read_zip puts
// the reason at the front of its error message.
std::string zip_name_problem(std::string_view name) {
  if (name.empty()) return "empty entry name";
  // Read as unsigned char, since with a signed char the bytes of non-ASCII UTF-8 would be negative
  // and count as control characters.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return "entry name holds a control character";
    if (c == '\\') return "entry name holds a backslash";
  }
  if (!is_xml_text(name)) return "entry name is not valid UTF-8 text";
  if (name.front() == '/') return "absolute entry name";
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    return "entry name starts with a drive letter";
  }
  std::size_t start = 0;
  // Walks the segments between slashes. "word/" gives "word" and then an empty last segment, which
  // is allowed; "a//b" gives "a" and then an empty segment with another slash after it, which is
  // refused.
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    const bool last = slash == std::string_view::npos;
    std::string_view seg = name.substr(start, last ? std::string_view::npos : slash - start);
    if (seg == "..") return "entry name climbs out of the package";
    if (seg == ".") return "entry name holds a \".\" segment";
    // An empty last segment is a directory entry ("word/"); an empty inner one is "//".
    if (seg.empty() && !last) return "entry name holds an empty segment";
    if (last) break;
    start = slash + 1;
  }
  return {};
}

// Returns all entries in archive order, each with its own copy of the inflated data, or throws
// PackageError; a partial list is never returned. The archive bytes are only borrowed and must
// stay valid during the call.
std::vector<ZipEntry> read_zip(std::string_view archive, const Limits& limits) {
  if (archive.empty()) throw PackageError("not a zip archive (the file is empty)");
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(archive.data(), archive.size(), 0, &err);
  if (!src) {
    zip_error_fini(&err);
    throw PackageError("out of memory while opening the zip archive");
  }
  // No ZIP_CHECKCONS: real packages carry gaps between entries that it refuses. Duplicate names and
  // overlapping entries are caught below (names, and the inflated total that overlap would multiply).
  zip_t* raw = zip_open_from_source(src, ZIP_RDONLY, &err);
  // A failed open leaves the source with the caller, so it is freed here. After a successful open
  // the archive owns it and ArchivePtr releases both.
  if (!raw) {
    const int code = zip_error_code_zip(&err);
    zip_error_fini(&err);
    zip_source_free(src);
    throw PackageError(open_error_text(code));
  }
  zip_error_fini(&err);
  ArchivePtr za(raw);

  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  if (count < 0) throw PackageError("damaged zip archive");
  // Checked before the vectors are sized, so the directory's count cannot force a large
  // allocation.
  if (static_cast<std::uint64_t>(count) > limits.max_entries) {
    throw PackageError("too many entries in the zip archive (" + std::to_string(count) + ", at most " +
                       std::to_string(limits.max_entries) + ")");
  }

  // First pass: names, methods and declared sizes, before anything is inflated.
  std::vector<ZipEntry> entries(static_cast<std::size_t>(count));
  std::vector<zip_uint64_t> declared(entries.size());
  std::unordered_set<std::string> seen;
  std::uint64_t declared_total = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    // ZIP_FL_ENC_RAW gives the name's bytes as stored, without libzip converting them, so the
    // checks below see what the archive really holds.
    if (zip_stat_index(za.get(), i, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
      throw PackageError("damaged zip archive (unreadable entry)");
    }
    ZipEntry& e = entries[i];
    e.name = st.name;
    if (std::string why = zip_name_problem(e.name); !why.empty()) {
      // The name is quoted only if it is valid text, which keeps broken bytes out of the error
      // message.
      throw PackageError(why + ": " + (is_xml_text(e.name) ? e.name : std::string("(unprintable)")));
    }
    // Compared in ASCII lower case, so "word/a.xml" and "Word/A.xml" count as duplicates. This
    // fits rewrite_zip, which finds entries without regard to case and needs the match to be
    // unambiguous.
    if (!seen.insert(core::ascii_lower(e.name)).second) {
      throw PackageError("duplicate entry name in the zip archive: " + e.name);
    }
    e.is_directory = e.name.back() == '/';
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
      throw PackageError(entry_label(e.name) + " is encrypted");
    }
    if (!(st.valid & ZIP_STAT_COMP_METHOD) ||
        (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)) {
      throw PackageError(entry_label(e.name) + " uses an unsupported compression method");
    }
    // Method, time and attributes are kept so that write_zip can give them back to the entry.
    e.method = st.comp_method;
    if (st.valid & ZIP_STAT_MTIME) e.mtime = st.mtime;
    zip_uint8_t opsys = 0;
    zip_uint32_t attrs = 0;
    if (zip_file_get_external_attributes(za.get(), i, 0, &opsys, &attrs) == 0) {
      e.opsys = opsys;
      e.external_attributes = attrs;
    }
    const zip_uint64_t size = st.size;
    const zip_uint64_t csize = st.comp_size;
    if (size > limits.max_entry_size) {
      throw PackageError(entry_label(e.name) + " is too large (" + std::to_string(size / MIB) +
                         " MiB inflated)");
    }
    // The ratio is a whole-number division: with max_ratio 100, 10,099 bytes from 100 give 100 and
    // pass, while 10,100 give 101 and are refused. Entries up to ratio_floor are exempt, since
    // small repetitive data compresses very well. Testing csize for 0 first also avoids dividing
    // by zero.
    if (size > limits.ratio_floor && (csize == 0 || size / csize > limits.max_ratio)) {
      throw PackageError(entry_label(e.name) + " is compressed suspiciously well (a zip bomb?)");
    }
    declared_total += size;
    if (declared_total > limits.max_total) throw PackageError("the zip archive inflates to too much data");
    declared[i] = size;
  }

  // Second pass: inflate, counting the real bytes, since declared sizes can lie.
  std::uint64_t total = 0;
  char buf[64 * 1024];
  for (zip_uint64_t i = 0; i < entries.size(); ++i) {
    ZipEntry& e = entries[i];
    // A directory entry that declares data is not skipped, so its content is counted and checked
    // like that of a file.
    if (e.is_directory && declared[i] == 0) continue;
    std::unique_ptr<zip_file_t, FileCloser> f(zip_fopen_index(za.get(), i, 0));
    if (!f) {
      throw PackageError(entry_label(e.name) + " cannot be read: " + zip_strerror(za.get()));
    }
    // The declared size has already passed max_entry_size, so this reservation is bounded by the
    // limits.
    e.data.reserve(static_cast<std::size_t>(declared[i]));
    std::uint64_t got = 0;
    for (;;) {
      const zip_int64_t n = zip_fread(f.get(), buf, sizeof buf);
      if (n < 0) {
        throw PackageError(entry_label(e.name) + " is damaged (" + zip_file_strerror(f.get()) + ")");
      }
      if (n == 0) break;
      got += static_cast<std::uint64_t>(n);
      total += static_cast<std::uint64_t>(n);
      // Both limits are tested after every chunk and before the append, so at most one 64 KiB
      // buffer is inflated beyond them.
      if (got > declared[i]) throw PackageError(entry_label(e.name) + " inflates past its declared size");
      if (total > limits.max_total) throw PackageError("the zip archive inflates to too much data");
      e.data.append(buf, static_cast<std::size_t>(n));
    }
    if (got != declared[i]) throw PackageError(entry_label(e.name) + " is shorter than its declared size");
    // Released first so that the deleter does not close the file a second time; closing by hand
    // makes the result visible.
    zip_file_t* done = f.release();
    if (zip_fclose(done) != 0) throw PackageError(entry_label(e.name) + " is damaged (CRC error)");
  }
  return entries;
}

// Builds a new archive with the entries in the given order. Their data is lent to libzip without a
// copy and read only in zip_close, so the entries must stay unchanged until then.
std::string write_zip(const std::vector<ZipEntry>& entries) {
  // libzip writes nothing at all for an empty archive; an empty ZIP is its end-of-directory record alone.
  if (entries.empty()) return std::string("PK\x05\x06", 4) + std::string(18, '\0');
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!out) {
    zip_error_fini(&err);
    throw PackageWriteError("out of memory while building a zip archive");
  }
  zip_source_keep(out);  // the archive releases one reference on close; we read the result afterwards
  zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &err);
  if (!za) {
    // No archive took over a reference, so both are dropped here: the one from creation and the
    // one from zip_source_keep.
    zip_error_fini(&err);
    zip_source_free(out);
    zip_source_free(out);
    throw PackageWriteError("cannot build a zip archive");
  }
  zip_error_fini(&err);
  // Always throws, so the code after a call to it does not run. The message is built first because
  // zip_strerror reads from za, which zip_discard destroys along with its reference to the source;
  // the kept reference is then freed separately.
  auto fail = [&](const std::string& what) {
    std::string msg = what + ": " + zip_strerror(za);
    zip_discard(za);
    zip_source_free(out);
    throw PackageWriteError(msg);
  };
  for (const ZipEntry& e : entries) {
    zip_int64_t idx;
    if (e.is_directory) {
      std::string dir = e.name;
      // zip_dir_add appends the slash itself, so "word/" is passed as "word" and stored as "word/"
      // again.
      if (!dir.empty() && dir.back() == '/') dir.pop_back();
      idx = zip_dir_add(za, dir.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      zip_source_t* s = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
      if (!s) fail("cannot add " + e.name);
      idx = zip_file_add(za, e.name.c_str(), s, ZIP_FL_ENC_UTF_8);
      // libzip takes over the source only when the add succeeds; after a failure it must be freed
      // here, before fail discards the archive.
      if (idx < 0) {
        zip_source_free(s);
        fail("cannot add " + e.name);
      }
      if (e.method == ZIP_CM_STORE)
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
      else
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE,
                                 static_cast<zip_uint32_t>(DEFLATE_LEVEL));
    }
    if (idx < 0) fail("cannot add " + e.name);
    if (e.mtime > 0) zip_file_set_mtime(za, static_cast<zip_uint64_t>(idx), e.mtime, 0);
    if (e.opsys != 0 || e.external_attributes != 0) {
      zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(idx), 0, e.opsys, e.external_attributes);
    }
  }
  // A failed zip_close leaves za open, so fail can still read its error text and discard it.
  if (zip_close(za) != 0) fail("cannot write the zip archive");
  return drain_source(out);
}

// Applies the changes, pairs of entry name and new bytes, to a copy of the archive and returns the
// result. A name that exists is replaced, any other is added; the caller's archive bytes are not
// modified.
std::string rewrite_zip(std::string_view archive,
                        const std::vector<std::pair<std::string, std::string>>& changes, bool deflate) {
  // Compressed before the archive is touched, so that a failure here leaves nothing to undo.
  std::vector<std::unique_ptr<DeflatedData>> compressed(changes.size());
  if (deflate) {
    for (std::size_t i = 0; i < changes.size(); ++i)
      if (!changes[i].second.empty()) compressed[i] = deflate_data(changes[i].second);
  }
  zip_error_t err;
  zip_error_init(&err);
  // libzip owns (and frees) every buffer here: on commit it releases the input buffer of a written source.
  zip_source_t* src = zip_source_buffer_create(malloc_copy(archive), archive.size(), 1, &err);
  if (!src) {
    zip_error_fini(&err);
    throw PackageWriteError("out of memory while writing a zip archive");
  }
  zip_source_keep(src);  // read the result after the archive is closed
  zip_t* za = zip_open_from_source(src, 0, &err);
  zip_error_fini(&err);
  if (!za) {
    zip_source_free(src);
    zip_source_free(src);
    throw PackageWriteError("cannot reopen the zip archive for writing");
  }
  auto fail = [&](const std::string& what) {
    std::string msg = what + ": " + zip_strerror(za);
    zip_discard(za);
    zip_source_free(src);
    throw PackageWriteError(msg);
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const auto& [name, bytes] = changes[i];
    // Null for empty data and whenever deflate is false; those changes go in as plain buffers and
    // get their method set further down.
    const bool deflated = compressed[i] != nullptr;
    zip_source_t* s = nullptr;
    if (deflated) {
      s = zip_source_function(za, deflated_source, compressed[i].get());
      // Given up only after the source was created; if creation fails, the unique_ptr still owns
      // the data.
      if (s) compressed[i].release();  // the source frees it
    } else {
      s = zip_source_buffer(za, malloc_copy(bytes), bytes.size(), 1);
    }
    if (!s) fail("cannot write " + name);
    // Case is ignored, so a change for "word/document.xml" finds "Word/Document.xml". Replacing
    // swaps only the data, and the entry keeps its stored name.
    const zip_int64_t idx = zip_name_locate(za, name.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_RAW);
    zip_int64_t at = idx;
    if (idx >= 0) {
      zip_stat_t st;
      zip_stat_init(&st);
      // Read before the replacement, because afterwards the entry's stat describes the new source.
      // Putting the old time back keeps a changed entry from getting a new timestamp.
      const bool has_time =
          zip_stat_index(za, static_cast<zip_uint64_t>(idx), 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME);
      if (zip_file_replace(za, static_cast<zip_uint64_t>(idx), s, 0) != 0) {
        zip_source_free(s);
        fail("cannot write " + name);
      }
      if (has_time) zip_file_set_mtime(za, static_cast<zip_uint64_t>(idx), st.mtime, 0);
    } else {
      at = zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8);
      if (at < 0) {
        zip_source_free(s);
        fail("cannot write " + name);
      }
    }
    // Data from deflated_source already names its method and is left alone.
    if (!deflated)
      zip_set_file_compression(za, static_cast<zip_uint64_t>(at), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  if (zip_close(za) != 0) fail("cannot write the zip archive");
  return drain_source(src);
}

// Reads a regular file whole, up to max_size bytes, and throws PackageError for anything else. An
// empty file gives an empty string, which read_zip then refuses with its own message.
std::string read_file(const std::string& path, std::uint64_t max_size) {
  // O_NONBLOCK: a FIFO given as the document must not hang the open; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw PackageError("cannot open " + path + ": " + std::strerror(errno));
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    // Saved before close, which may overwrite errno.
    const int e = errno;
    ::close(fd);
    throw PackageError("cannot read " + path + ": " + std::strerror(e));
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw PackageError("not a zip archive (" + path + " is a folder)");
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw PackageError("not a regular file: " + path);
  }
  // Tested before the buffer is allocated, so an oversized file costs no memory.
  if (static_cast<std::uint64_t>(st.st_size) > max_size) {
    ::close(fd);
    throw PackageError("the file is too large (" + std::to_string(st.st_size / static_cast<off_t>(MIB)) +
                       " MiB)");
  }
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  // A read may deliver less than asked or be interrupted by a signal, hence the loop. The size
  // from fstat is the upper bound: bytes appended meanwhile are not read, and if the file shrank,
  // the string is cut to what arrived.
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      throw PackageError("cannot read " + path + ": " + std::strerror(e));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

}  // namespace tess::ooxml
