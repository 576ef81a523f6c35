#pragma once
// An Open Packaging Conventions package (.docx): parts, content types and relationships over a ZIP archive.
//
// Opening reads the archive through the guarded reader (zip_io.hpp), loads every part reachable through
// relationships from the package root, parses the WordprocessingML parts at once and keeps the original
// archive bytes. Saving copies those bytes and replaces only the entries that changed, so every untouched
// entry is written back byte for byte.
#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ooxml/package/errors.hpp"
#include "ooxml/package/zip_io.hpp"
#include "ooxml/xml/edits.hpp"
#include "ooxml/xml/parse.hpp"

namespace tess::ooxml {

class Package;
class Part;

struct Relationship {
  std::string rid;
  std::string reltype;
  std::string target_ref;  // the Target attribute as written
  bool external = false;   // TargetMode="External": never resolved, never opened
  Part* target = nullptr;  // the related part; nullptr when external
};

// The relationships of one source (a part or the package), in document order, indexed by id and type.
class Relationships {
 public:
  const std::vector<Relationship>& all() const { return rels_; }
  std::size_t size() const { return rels_.size(); }
  bool empty() const { return rels_.empty(); }
  const Relationship* by_id(std::string_view rid) const;
  std::vector<const Relationship*> by_type(std::string_view reltype) const;
  // A free id: "rId" followed by the first number not in use.
  std::string next_rid() const;

  auto begin() const { return rels_.begin(); }
  auto end() const { return rels_.end(); }

 private:
  friend class Package;
  friend class Part;
  void add(Relationship rel);  // a repeated id replaces the earlier relationship in place
  std::vector<Relationship> rels_;
  std::unordered_map<std::string, std::size_t> by_id_;
};

class Part {
 public:
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;

  // "/word/document.xml": a leading slash, the case of the archive entry.
  const std::string& partname() const { return partname_; }
  const std::string& content_type() const { return content_type_; }
  Package& package() const { return *package_; }

  // True for XML content types ("...+xml", ".../xml").
  bool is_xml() const { return is_xml_; }
  // The parsed tree, nullptr for a binary part. Parsed once: the WordprocessingML parts when the package
  // opens, other XML parts on first use (a syntax error then throws PackageError here).
  xmlDoc* xml() const;
  // The root element of xml(), nullptr for a binary part.
  xmlNode* root() const;

  // The part's bytes; for an XML part marked dirty (or added), its current serialisation.
  const std::string& blob() const;
  // Replaces the bytes (an XML part is parsed again: earlier node pointers into it become invalid).
  void set_blob(std::string bytes);
  // Records that the tree was edited, so that saving serialises it again. An edit of an opened part without
  // this call is not saved (untouched parts are copied as they were); a part added to the package is always
  // written from its tree.
  void mark_dirty() {
    dirty_ = true;
    serialize_tree_ = true;
    count_edit(doc_.get());
  }
  bool dirty() const { return dirty_; }

  const Relationships& rels() const { return rels_; }
  // The part a relationship id points to; nullptr when the id is unknown or the relationship is external.
  Part* related(std::string_view rid) const;
  // Parts related by a type, in relationship order (external relationships left out).
  std::vector<Part*> related_by_type(std::string_view reltype) const;
  // The one part related by `reltype`; ValueError when there is none or more than one.
  Part& exactly_one_related(std::string_view reltype) const;
  // Relates `target` from this part and returns the new, unique relationship id.
  std::string add_relationship(std::string_view reltype, Part& target);
  // An external relationship (a hyperlink URL); returns its new id.
  std::string add_external_relationship(std::string_view reltype, std::string_view url);

 private:
  friend class Package;
  Part(Package& pkg, std::string partname, std::string content_type, std::string blob);

  Package* package_;
  std::string partname_;
  std::string content_type_;
  bool is_xml_ = false;
  mutable std::string blob_;
  mutable XmlDocPtr doc_;
  mutable bool parsed_ = false;
  bool dirty_ = false;
  bool serialize_tree_ = false;  // saving writes the tree, not blob_
  bool is_new_ = false;
  Relationships rels_;
  bool rels_dirty_ = false;
};

class Package {
 public:
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;
  ~Package();

  // Opens a package file (never for writing). Throws PackageError for anything unreadable.
  static std::unique_ptr<Package> open(const std::string& path, const Limits& limits = {});
  // Opens a package held in memory (for example a rewritten copy).
  static std::unique_ptr<Package> open_memory(std::string bytes, const Limits& limits = {});
  // A new package without parts, with the default content types of relationships and XML.
  static std::unique_ptr<Package> create_empty();

  // The part the package's officeDocument relationship (Transitional) points to. Throws PackageError when
  // there is none (naming the Strict flavour when that is why), more than one, or an external one.
  Part& office_document_part() const;

  // The part of that name (compared without regard to ASCII case), or nullptr.
  Part* part(std::string_view partname) const;
  // Every part reachable from the package relationships: depth first, in relationship order, each once.
  std::vector<Part*> parts() const;
  const Relationships& rels() const { return rels_; }
  std::string add_relationship(std::string_view reltype, Part& target);

  // Adds a part with a content-type override. XML content is parsed (PackageError when malformed).
  // Throws ValueError when the name is taken or not a valid part name. The part is unrelated until a
  // relationship points to it.
  Part& add_part(std::string_view partname, std::string_view content_type, std::string bytes);
  Part& add_part(std::string_view partname, std::string_view content_type, XmlDocPtr doc);
  // True when a part or any other archive entry (unrelated ones included) already has this name.
  bool partname_in_use(std::string_view partname) const { return name_taken(partname); }
  // The first free name from a template holding one "%d": next_partname("/word/header%d.xml").
  std::string next_partname(std::string_view tmpl) const;

  // The content type [Content_Types].xml gives a part name (override, else default by extension), or "".
  std::string content_type_of(std::string_view partname) const;
  void add_override(std::string_view partname, std::string_view content_type);

  // Saves atomically (temporary file in the target folder, then rename). Untouched entries are copied byte
  // for byte; changed XML parts are serialised with standalone="yes". Throws ValueError when a changed part
  // holds text XML cannot carry, PackageWriteError when the file cannot be written; the target is then
  // left as it was.
  void save(const std::string& path);
  // The saved package as bytes (same rules as save). `deflate` false stores the changed entries
  // uncompressed: quicker, for a copy that is only opened again in memory.
  std::string save_to_memory(bool deflate = true);
  // False while saving would write back exactly the bytes the package was opened from.
  bool edited() const;

  const Limits& limits() const { return limits_; }

 private:
  Package() = default;
  friend class Part;
  struct Loader;
  struct Saver;

  Part& insert_part(std::unique_ptr<Part> part);
  Part& new_part(std::string_view partname, std::string_view content_type);
  bool name_taken(std::string_view partname) const;

  Limits limits_;
  std::optional<std::string> original_;  // the archive as opened; nullopt for a created package
  std::vector<std::unique_ptr<Part>> parts_;
  std::unordered_map<std::string, Part*> by_name_;  // lower-cased part name
  std::vector<std::string> other_entries_;          // lower-cased names of archive entries that are no part
  Relationships rels_;
  bool rels_dirty_ = false;
  // [Content_Types].xml
  std::vector<std::pair<std::string, std::string>> defaults_;   // extension, content type
  std::vector<std::pair<std::string, std::string>> overrides_;  // part name, content type
  bool content_types_dirty_ = false;
};

}  // namespace tess::ooxml
