/*
 * Opens, edits and saves a zip package whose parts are linked by relationships. Opening unpacks
 * the entries, reads the content types and follows relationships from the package root, so only
 * entries reached that way become Part objects; of the others just the names are kept. Edits set
 * flags on the package or on a part, and saving regenerates the flagged entries and splices them
 * into the original bytes, or writes everything when there is no original. The Package owns its
 * parts, and relationships, lookups and callers share plain pointers to them.
 */
#include "ooxml/package/package.hpp"

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <utility>

#include "core/files.hpp"
#include "core/unicode.hpp"
#include "ooxml/xml/names.hpp"

namespace tess::ooxml {

namespace {

constexpr std::string_view CONTENT_TYPES_ENTRY = "[Content_Types].xml";
constexpr std::string_view PACKAGE_RELS_ENTRY = "_rels/.rels";
constexpr std::string_view CT_RELATIONSHIPS = "application/vnd.openxmlformats-package.relationships+xml";
// Parts whose XML is parsed when the package opens, so that a malformed one makes the open fail. Other XML
// parts (notes, theme, custom XML) are parsed on first use, so that their readers can contain a failure.
constexpr std::string_view EAGER_CONTENT_TYPES[] = {
    xml::content_type::DOCUMENT_MAIN,
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
    "application/vnd.ms-word.document.macroEnabled.main+xml",
    "application/vnd.ms-word.template.macroEnabledTemplate.main+xml",
    xml::content_type::HEADER,
    xml::content_type::FOOTER,
    xml::content_type::NUMBERING,
    xml::content_type::SETTINGS,
    xml::content_type::STYLES,
    xml::content_type::COMMENTS,
    "application/vnd.openxmlformats-package.core-properties+xml",
};

bool iequals(std::string_view a, std::string_view b) {
  // The sizes are compared first, which spares the two lower-cased copies when the lengths already
  // differ.
  return a.size() == b.size() && core::ascii_lower(a) == core::ascii_lower(b);
}

// Decides whether a Part has a tree or is just bytes. Parameters are not split off, so a type
// followed by a charset does not count as XML.
bool is_xml_content_type(std::string_view ct) {
  const std::string l = core::ascii_lower(ct);
  return (l.size() > 4 && l.compare(l.size() - 4, 4, "+xml") == 0) || l == "application/xml" ||
         l == "text/xml";
}

bool is_eager(std::string_view ct) {
  return std::any_of(std::begin(EAGER_CONTENT_TYPES), std::end(EAGER_CONTENT_TYPES),
                     [&](std::string_view e) { return iequals(e, ct); });
}

// "/word/document.xml" -> "word/_rels/document.xml.rels"; "/" (the package) -> "_rels/.rels".
std::string rels_entry_for(std::string_view partname) {
  if (partname == "/") return std::string(PACKAGE_RELS_ENTRY);
  const std::size_t slash = partname.rfind('/');
  // For /word/document.xml the last slash is at 5, and taking 5 characters from position 1 gives
  // "word/" with its slash. For /a.xml the slash is at 0, the folder is empty and the result is
  // _rels/a.xml.rels.
  return std::string(partname.substr(1, slash)) + "_rels/" + std::string(partname.substr(slash + 1)) +
         ".rels";
}

// Entries that hold package metadata rather than parts.
bool is_metadata_entry(std::string_view name) {
  const std::string l = core::ascii_lower(name);
  if (l == core::ascii_lower(CONTENT_TYPES_ENTRY)) return true;
  // Both the folder and the .rels ending are required, so a picture stored in a _rels folder still
  // counts as a possible part.
  const bool in_rels = l.rfind("_rels/", 0) == 0 || l.find("/_rels/") != std::string::npos;
  return in_rels && l.size() > 5 && l.compare(l.size() - 5, 5, ".rels") == 0;
}

// Empty segments are kept: "a//b" gives three segments, and empty text gives one empty segment.
// Callers that do not want them filter them out.
std::vector<std::string> split_segments(std::string_view path) {
  std::vector<std::string> segs;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    segs.emplace_back(path.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return segs;
}

// Resolves a relationship target against the source part's folder, lexically and inside the package only.
// Returns an empty text when the target climbs out of the package.
std::string resolve_target(std::string_view source_partname, std::string_view target) {
  std::vector<std::string> out;
  // A target with a leading slash starts at the package root; any other starts in the source's
  // folder. From /word/document.xml, ../customXml/item1.xml first drops word and gives
  // /customXml/item1.xml.
  if (target.empty() || target.front() != '/') {
    const std::size_t slash = source_partname.rfind('/');
    // The length leaves out the slash at both ends, giving "word" for /word/document.xml. A slash
    // at 0 means the root, where slash - 1 would wrap around.
    for (std::string& s : split_segments(source_partname.substr(1, slash == 0 ? 0 : slash - 1))) {
      if (!s.empty()) out.push_back(std::move(s));
    }
  }
  for (std::string& s : split_segments(target)) {
    if (s.empty() || s == ".") continue;
    if (s == "..") {
      // Fails as soon as the path leaves the root, even if later segments would lead back inside.
      if (out.empty()) return {};
      out.pop_back();
      continue;
    }
    out.push_back(std::move(s));
  }
  std::string result;
  for (const std::string& s : out) result += "/" + s;
  return result;
}

// The target reference written into a new relationship: relative to the source part's folder.
std::string relative_ref(std::string_view source_partname, std::string_view target_partname) {
  std::vector<std::string> base;
  const std::size_t slash = source_partname.rfind('/');
  for (std::string& s : split_segments(source_partname.substr(1, slash == 0 ? 0 : slash - 1))) {
    if (!s.empty()) base.push_back(std::move(s));
  }
  std::vector<std::string> target = split_segments(target_partname.substr(1));
  // The loop below stops short of the last target segment, so the file name is never taken for a
  // shared folder. From /word/document.xml, /word/media/image1.png shares one folder and gives
  // media/image1.png, while /docProps/core.xml shares none and gives ../docProps/core.xml.
  std::size_t common = 0;
  while (common < base.size() && common + 1 < target.size() && base[common] == target[common]) ++common;
  std::string ref;
  for (std::size_t i = common; i < base.size(); ++i) ref += "../";
  for (std::size_t i = common; i < target.size(); ++i) {
    ref += target[i];
    if (i + 1 < target.size()) ref += "/";
  }
  return ref;
}

std::string attr(xmlNode* node, const char* name) {
  // xmlGetProp returns an allocated copy that the caller has to free. A missing attribute and an
  // empty one both come back as empty text, and has_attr() tells them apart.
  xmlChar* v = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!v) return {};
  std::string s(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return s;
}

bool has_attr(xmlNode* node, const char* name) {
  return xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

bool local_name_is(const xmlNode* node, const char* name) {
  // The type is tested first so that text and comment nodes between elements are skipped. Only the
  // local name is compared, whatever the prefix or namespace.
  return node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name));
}

void append_escaped(std::string& out, std::string_view value) {
  // Checks the whole value before any of it is appended.
  check_xml_text(value);
  for (char c : value) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      // An XML parser turns a raw tab or line break inside an attribute value into a space, so
      // these three are written as character references to survive a round trip.
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        out += c;
    }
  }
}

std::string serialize_rels(const Relationships& rels) {
  std::string out(XML_DECLARATION);
  out += "<Relationships xmlns=\"";
  out += xml::ns::PR;
  out += "\">";
  for (const Relationship& r : rels) {
    out += "<Relationship Id=\"";
    append_escaped(out, r.rid);
    out += "\" Type=\"";
    append_escaped(out, r.reltype);
    out += "\" Target=\"";
    // Writes the reference as it was read or built rather than deriving it from the target part,
    // so untouched relationships keep their spelling.
    append_escaped(out, r.target_ref);
    out += "\"";
    // The mode is left out for internal targets because Internal is the default.
    if (r.external) out += " TargetMode=\"External\"";
    out += "/>";
  }
  out += "</Relationships>";
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Relationships

const Relationship* Relationships::by_id(std::string_view rid) const {
  // The pointer leads into rels_, so it must not be held across add(), which can grow that
  // container or overwrite the entry.
  auto it = by_id_.find(std::string(rid));
  return it == by_id_.end() ? nullptr : &rels_[it->second];
}

std::vector<const Relationship*> Relationships::by_type(std::string_view reltype) const {
  std::vector<const Relationship*> out;
  for (const Relationship& r : rels_) {
    if (r.reltype == reltype) out.push_back(&r);
  }
  return out;
}

// Returns the lowest free number, so gaps are filled: with rId1 and rId3 present the result is
// rId2. The id is not reserved until add() is called.
std::string Relationships::next_rid() const {
  for (std::size_t n = 1;; ++n) {
    std::string rid = "rId" + std::to_string(n);
    if (!by_id_.count(rid)) return rid;
  }
}

void Relationships::add(Relationship rel) {
  count_edit();
  auto it = by_id_.find(rel.rid);
  // A known id is replaced in place and keeps its position, so by_id_ stays valid. When a .rels
  // entry repeats an id, the last one wins.
  if (it != by_id_.end()) {
    rels_[it->second] = std::move(rel);
    return;
  }
  // The index is taken before the push, when size() is the position the new entry will get.
  by_id_.emplace(rel.rid, rels_.size());
  rels_.push_back(std::move(rel));
}

// ---------------------------------------------------------------------------------------------------------
// Part

Part::Part(Package& pkg, std::string partname, std::string content_type, std::string blob)
    : package_(&pkg),
      partname_(std::move(partname)),
      content_type_(std::move(content_type)),
      is_xml_(is_xml_content_type(content_type_)),
      blob_(std::move(blob)) {}

// Returns null for a part that is not XML. The first call parses blob_ and keeps the tree; if
// parsing throws, parsed_ stays false and the next call tries again.
xmlDoc* Part::xml() const {
  if (!is_xml_) return nullptr;
  if (!parsed_) {
    doc_ = parse_xml(blob_, partname_, package_->limits_.max_xml_depth);
    parsed_ = true;
  }
  return doc_.get();
}

xmlNode* Part::root() const {
  xmlDoc* doc = xml();
  return doc ? xmlDocGetRootElement(doc) : nullptr;
}

const std::string& Part::blob() const {
  // The bytes are rebuilt from the tree on each call, but only for a new part or one marked for
  // serialising. A part that was merely read keeps its original bytes exactly.
  if (is_xml_ && parsed_ && (serialize_tree_ || is_new_)) blob_ = serialize_xml(doc_.get());
  return blob_;
}

void Part::set_blob(std::string bytes) {
  if (is_xml_) {
    // Parsing comes before any change, so malformed bytes leave the part as it was. After success
    // the part has a new tree, and nodes taken from the earlier one no longer belong to it.
    XmlDocPtr doc = parse_xml(bytes, partname_, package_->limits_.max_xml_depth);
    doc_ = std::move(doc);
    parsed_ = true;
  }
  blob_ = std::move(bytes);
  dirty_ = true;
  count_edit(doc_.get());
  // The given bytes are now the content, so a part that was loaded from an archive is saved with
  // them verbatim. For a new part the tree is still what gets written.
  serialize_tree_ = false;
}

// Returns null both for an unknown id and for an external relationship, which has no target part.
Part* Part::related(std::string_view rid) const {
  const Relationship* r = rels_.by_id(rid);
  return r ? r->target : nullptr;
}

std::vector<Part*> Part::related_by_type(std::string_view reltype) const {
  std::vector<Part*> out;
  for (const Relationship& r : rels_) {
    if (r.reltype == reltype && r.target) out.push_back(r.target);
  }
  return out;
}

// Counts relationships rather than parts, so two of the same type leading to one part also throw.
Part& Part::exactly_one_related(std::string_view reltype) const {
  std::vector<Part*> found = related_by_type(reltype);
  if (found.empty())
    throw ValueError("no relationship of type " + std::string(reltype) + " from " + partname_);
  if (found.size() > 1) {
    throw ValueError("more than one relationship of type " + std::string(reltype) + " from " + partname_);
  }
  return *found.front();
}

std::string Part::add_relationship(std::string_view reltype, Part& target) {
  // Targets are plain pointers to parts owned by their package, so a part of another package could
  // disappear while still referenced.
  if (&target.package() != package_) throw ValueError("cannot relate a part of another package");
  Relationship rel;
  rel.rid = rels_.next_rid();
  rel.reltype = std::string(reltype);
  rel.target_ref = relative_ref(partname_, target.partname());
  rel.target = &target;
  // The id is copied before rel is moved away on the next line.
  std::string rid = rel.rid;
  rels_.add(std::move(rel));
  rels_dirty_ = true;
  return rid;
}

std::string Part::add_external_relationship(std::string_view reltype, std::string_view url) {
  // Refuses the address now, before the relationship is added, rather than at save time in
  // append_escaped.
  check_xml_text(url);
  Relationship rel;
  rel.rid = rels_.next_rid();
  rel.reltype = std::string(reltype);
  rel.target_ref = std::string(url);
  rel.external = true;
  std::string rid = rel.rid;
  rels_.add(std::move(rel));
  rels_dirty_ = true;
  return rid;
}

// ---------------------------------------------------------------------------------------------------------
// Loading

struct Package::Loader {
  Package& pkg;
  std::vector<ZipEntry> entries;
  std::unordered_map<std::string, std::size_t> index;  // lower-cased entry name -> position

  // Takes an entry name without the leading slash that part names carry, and ignores ASCII case.
  ZipEntry* find(std::string_view name) {
    auto it = index.find(core::ascii_lower(name));
    return it == index.end() ? nullptr : &entries[it->second];
  }

  void load_content_types() {
    ZipEntry* e = find(CONTENT_TYPES_ENTRY);
    if (!e) throw PackageError("not a Word package: [Content_Types].xml is missing");
    XmlDocPtr doc = parse_xml(e->data, "/[Content_Types].xml", pkg.limits_.max_xml_depth);
    // Entries are stored in document order, which matters because content_type_of() takes the
    // first match.
    for (xmlNode* n = xmlDocGetRootElement(doc.get())->children; n; n = n->next) {
      if (local_name_is(n, "Default")) {
        pkg.defaults_.emplace_back(attr(n, "Extension"), attr(n, "ContentType"));
      } else if (local_name_is(n, "Override")) {
        pkg.overrides_.emplace_back(attr(n, "PartName"), attr(n, "ContentType"));
      }
    }
  }

  // Reads the relationships of `source` ("/" for the package) from its .rels entry, if any.
  void load_rels(std::string_view source, Relationships& into) {
    const std::string entry_name = rels_entry_for(source);
    ZipEntry* e = find(entry_name);
    // No .rels entry simply means that the source has no relationships.
    if (!e) return;
    XmlDocPtr doc = parse_xml(e->data, "/" + e->name, pkg.limits_.max_xml_depth);
    for (xmlNode* n = xmlDocGetRootElement(doc.get())->children; n; n = n->next) {
      if (!local_name_is(n, "Relationship")) continue;
      Relationship rel;
      rel.rid = attr(n, "Id");
      rel.reltype = attr(n, "Type");
      rel.target_ref = attr(n, "Target");
      // Any other mode, including a missing one, makes the relationship internal, so resolve()
      // must then find a part for it.
      rel.external = iequals(attr(n, "TargetMode"), "External");
      // Target has to be present but may be empty, hence has_attr() rather than a test for empty
      // text.
      if (rel.rid.empty() || rel.reltype.empty() || !has_attr(n, "Target")) {
        throw PackageError("/" + e->name + ": a relationship lacks its Id, Type or Target");
      }
      into.add(std::move(rel));
    }
  }

  // The part a relationship leads to, loading it (and, through the caller, its own relationships) when new.
  // Returns the part and whether it was loaded just now.
  std::pair<Part*, bool> resolve(std::string_view source, Relationship& rel) {
    const std::string partname = resolve_target(source, rel.target_ref);
    const std::string where =
        "relationship " + rel.rid + " of " + std::string(source == "/" ? "the package" : source);
    if (partname.empty()) throw PackageError(where + " points outside the package");
    if (std::string why = zip_name_problem(partname.substr(1)); !why.empty()) {
      throw PackageError(where + " has an unusable target (" + why + ")");
    }
    // collect() generates these entries itself, so they cannot also be parts with content of their
    // own.
    if (is_metadata_entry(partname.substr(1))) throw PackageError(where + " points to package metadata");
    // Returning false here is what ends cycles: walk() descends only into parts loaded just now.
    if (Part* known = pkg.part(partname)) return {known, false};
    ZipEntry* e = find(partname.substr(1));
    if (!e || e->is_directory) throw PackageError(where + " points to a missing part " + partname);
    // The name takes the archive's spelling, which may differ in case from the one in the
    // relationship.
    std::string name = "/" + e->name;
    std::string ct = pkg.content_type_of(name);
    // The bytes are moved into the part to avoid a second copy; the entry stays in the list
    // because run() still needs its name.
    auto part = std::unique_ptr<Part>(new Part(pkg, std::move(name), std::move(ct), std::move(e->data)));
    e->data.clear();
    Part& p = pkg.insert_part(std::move(part));
    if (p.is_xml() && is_eager(p.content_type())) p.xml();
    return {&p, true};
  }

  // Depth first, in relationship order, each part once: the order in which parts() lists them.
  void walk() {
    // An explicit stack instead of recursion, so a long chain of parts cannot exhaust the call
    // stack.
    struct Frame {
      Relationships* rels;
      std::string source;
      std::size_t next = 0;
    };
    std::vector<Frame> stack;
    stack.push_back({&pkg.rels_, "/"});
    while (!stack.empty()) {
      // push_back below may move the frames, so f must not be used after it. The Relationships
      // pointers stay valid because each Part is allocated on its own.
      Frame& f = stack.back();
      if (f.next >= f.rels->rels_.size()) {
        stack.pop_back();
        continue;
      }
      Relationship& rel = f.rels->rels_[f.next++];
      if (rel.external) continue;
      auto [part, fresh] = resolve(f.source, rel);
      rel.target = part;
      if (fresh) {
        // The part's relationships have to be loaded before its frame is pushed, since the next
        // round reads them at once.
        load_rels(part->partname(), part->rels_);
        stack.push_back({&part->rels_, part->partname()});
      }
    }
  }

  void run() {
    // The order matters: resolve() needs the content types to create parts, and walk() starts from
    // the package relationships. Leftover entries can be told only once the walk is finished.
    entries = read_zip(*pkg.original_, pkg.limits_);
    for (std::size_t i = 0; i < entries.size(); ++i) index.emplace(core::ascii_lower(entries[i].name), i);
    load_content_types();
    load_rels("/", pkg.rels_);
    walk();
    // Keeps the names of entries that did not become parts, so that name_taken() refuses to reuse
    // them.
    for (const ZipEntry& e : entries) {
      if (!pkg.part("/" + e.name)) pkg.other_entries_.push_back(core::ascii_lower(e.name));
    }
  }
};

Package::~Package() = default;

std::unique_ptr<Package> Package::open(const std::string& path, const Limits& limits) {
  return open_memory(read_file(path, limits.max_file_size), limits);
}

std::unique_ptr<Package> Package::open_memory(std::string bytes, const Limits& limits) {
  if (bytes.size() > limits.max_file_size) throw PackageError("the package is too large");
  std::unique_ptr<Package> pkg(new Package());
  // The limits must be in place before the loader runs, because it reads them from the package.
  pkg->limits_ = limits;
  pkg->original_ = std::move(bytes);
  Loader{*pkg, {}, {}}.run();
  return pkg;
}

std::unique_ptr<Package> Package::create_empty() {
  // original_ stays unset, and that makes save_to_memory() write the whole archive. There is no
  // main document until the caller adds a part and a relationship to it.
  std::unique_ptr<Package> pkg(new Package());
  pkg->defaults_ = {{"rels", std::string(CT_RELATIONSHIPS)}, {"xml", "application/xml"}};
  pkg->content_types_dirty_ = true;
  return pkg;
}

// ---------------------------------------------------------------------------------------------------------
// Queries and edits

Part& Package::office_document_part() const {
  std::vector<const Relationship*> found = rels_.by_type(xml::reltype::OFFICE_DOCUMENT);
  if (found.empty()) {
    // The Strict relationship type is looked up only to give a clearer message; such a package is
    // refused as well.
    if (!rels_.by_type(xml::reltype::OFFICE_DOCUMENT_STRICT).empty()) {
      throw PackageError(
          "no main document part of the Transitional kind (the package is in the Strict flavour)");
    }
    throw PackageError("no main document part (the package has no officeDocument relationship)");
  }
  if (found.size() > 1) throw PackageError("more than one main document part");
  Part* main = found.front()->target;
  if (!main) throw PackageError("the main document part is external");
  return *main;
}

Part* Package::part(std::string_view partname) const {
  auto it = by_name_.find(core::ascii_lower(partname));
  return it == by_name_.end() ? nullptr : it->second;
}

// Lists parts in the order relationships reach them, depth first. A part just added but not yet
// related to anything is missing here, although saving still writes it.
std::vector<Part*> Package::parts() const {
  std::vector<Part*> out;
  std::unordered_set<const Part*> seen;
  struct Frame {
    const Relationships* rels;
    std::size_t next = 0;
  };
  std::vector<Frame> stack{{&rels_}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= f.rels->size()) {
      stack.pop_back();
      continue;
    }
    const Relationship& rel = f.rels->all()[f.next++];
    // Skips external relationships and parts already listed, so cycles end.
    if (!rel.target || !seen.insert(rel.target).second) continue;
    out.push_back(rel.target);
    stack.push_back({&rel.target->rels()});
  }
  return out;
}

std::string Package::add_relationship(std::string_view reltype, Part& target) {
  if (&target.package() != this) throw ValueError("cannot relate a part of another package");
  Relationship rel;
  rel.rid = rels_.next_rid();
  rel.reltype = std::string(reltype);
  // The package's folder is the root, so the reference is just the name without its slash:
  // /word/document.xml becomes word/document.xml.
  rel.target_ref = target.partname().substr(1);
  rel.target = &target;
  std::string rid = rel.rid;
  rels_.add(std::move(rel));
  rels_dirty_ = true;
  return rid;
}

Part& Package::insert_part(std::unique_ptr<Part> part) {
  Part& p = *part;
  // Lookup is by lower-cased name, while the part keeps its own spelling. parts_ takes ownership,
  // and p stays valid because the Part itself does not move.
  by_name_.emplace(core::ascii_lower(p.partname()), &p);
  parts_.push_back(std::move(part));
  return p;
}

bool Package::name_taken(std::string_view partname) const {
  // Expects a leading slash and drops it, since other_entries_ holds lower-cased entry names
  // without one.
  const std::string l = core::ascii_lower(partname.substr(1));
  if (part(partname) || is_metadata_entry(l)) return true;
  return std::find(other_entries_.begin(), other_entries_.end(), l) != other_entries_.end();
}

Part& Package::new_part(std::string_view partname, std::string_view content_type) {
  // All checks come before the first change, so a refused name leaves the package as it was.
  if (partname.empty() || partname.front() != '/' || partname.back() == '/' ||
      !zip_name_problem(partname.substr(1)).empty()) {
    throw ValueError("not a valid part name: " + std::string(partname));
  }
  if (name_taken(partname)) throw ValueError("a part named " + std::string(partname) + " already exists");
  auto part = std::unique_ptr<Part>(new Part(*this, std::string(partname), std::string(content_type), {}));
  part->is_new_ = true;
  part->dirty_ = true;
  count_edit();
  Part& p = insert_part(std::move(part));
  // An override is recorded even if a default for the extension would give the same type.
  add_override(partname, content_type);
  return p;
}

Part& Package::add_part(std::string_view partname, std::string_view content_type, std::string bytes) {
  XmlDocPtr doc;
  // Parsed before the part is created, so malformed bytes leave no half-made part in the package.
  if (is_xml_content_type(content_type)) doc = parse_xml(bytes, partname, limits_.max_xml_depth);
  Part& p = new_part(partname, content_type);
  p.blob_ = std::move(bytes);
  if (doc) {
    p.doc_ = std::move(doc);
    p.parsed_ = true;
  }
  return p;
}

Part& Package::add_part(std::string_view partname, std::string_view content_type, XmlDocPtr doc) {
  if (!doc) throw ValueError("no XML document for part " + std::string(partname));
  if (!is_xml_content_type(content_type))
    throw ValueError("not an XML content type: " + std::string(content_type));
  Part& p = new_part(partname, content_type);
  p.doc_ = std::move(doc);
  p.parsed_ = true;
  // blob_ is still empty at this point, so the tree has to be the source of the bytes.
  p.serialize_tree_ = true;
  return p;
}

std::string Package::next_partname(std::string_view tmpl) const {
  const std::size_t at = tmpl.find("%d");
  if (at == std::string_view::npos) throw ValueError("part name template without %d: " + std::string(tmpl));
  // Each existing name can block at most one number, so a free one normally turns up within this
  // many tries. With header1.xml and header2.xml taken, /word/header%d.xml gives header3.xml. The
  // bound stops templates whose every name is refused, such as one for .rels entries.
  const std::size_t limit = parts_.size() + other_entries_.size() + 2;
  for (std::size_t n = 1; n <= limit; ++n) {
    std::string name = std::string(tmpl.substr(0, at)) + std::to_string(n) + std::string(tmpl.substr(at + 2));
    if (!name_taken(name)) return name;
  }
  throw ValueError("no free part name for " + std::string(tmpl));
}

std::string Package::content_type_of(std::string_view partname) const {
  // An override for the exact part wins over a default for its extension.
  for (const auto& [name, ct] : overrides_) {
    if (iequals(name, partname)) return ct;
  }
  const std::size_t slash = partname.rfind('/');
  const std::size_t dot = partname.rfind('.');
  // The dot must lie in the last segment, so /a.b/c has no extension.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    const std::string_view ext = partname.substr(dot + 1);
    for (const auto& [e, ct] : defaults_) {
      if (iequals(e, ext)) return ct;
    }
  }
  // An empty type makes the part plain bytes without a tree.
  return {};
}

void Package::add_override(std::string_view partname, std::string_view content_type) {
  content_types_dirty_ = true;
  count_edit();
  for (auto& [name, ct] : overrides_) {
    // An existing override is changed in place, so adding a type again does not create a second
    // entry for the name.
    if (iequals(name, partname)) {
      ct = std::string(content_type);
      return;
    }
  }
  overrides_.emplace_back(std::string(partname), std::string(content_type));
}

// ---------------------------------------------------------------------------------------------------------
// Saving

struct Package::Saver {
  const Package& pkg;
  // Entry name -> new bytes, in the order they are to be written. All are produced before the archive is
  // touched, so a part that cannot be serialised leaves nothing behind.
  std::vector<std::pair<std::string, std::string>> changed;

  std::string content_types_xml() const {
    std::string out(XML_DECLARATION);
    out += "<Types xmlns=\"";
    out += xml::ns::CT;
    out += "\">";
    for (const auto& [ext, ct] : pkg.defaults_) {
      out += "<Default Extension=\"";
      append_escaped(out, ext);
      out += "\" ContentType=\"";
      append_escaped(out, ct);
      out += "\"/>";
    }
    for (const auto& [name, ct] : pkg.overrides_) {
      out += "<Override PartName=\"";
      append_escaped(out, name);
      out += "\" ContentType=\"";
      append_escaped(out, ct);
      out += "\"/>";
    }
    out += "</Types>";
    return out;
  }

  // Chooses the bytes as Part::blob() does, but leaves blob_ unchanged.
  static std::string part_bytes(const Part& p) {
    // A new part's tree is always written: helpers edit it right after creating it.
    if (p.is_xml_ && p.parsed_ && (p.serialize_tree_ || p.is_new_)) return serialize_xml(p.doc_.get());
    return p.blob_;
  }

  void collect(bool everything) {
    if (everything || pkg.content_types_dirty_)
      changed.emplace_back(CONTENT_TYPES_ENTRY, content_types_xml());
    if (everything || pkg.rels_dirty_) changed.emplace_back(PACKAGE_RELS_ENTRY, serialize_rels(pkg.rels_));
    for (const auto& up : pkg.parts_) {
      const Part& p = *up;
      // Only the flags are consulted, so a loaded part whose tree was edited without dirty_ being
      // set is left out of a partial save.
      if (everything || p.is_new_ || p.dirty_) changed.emplace_back(p.partname_.substr(1), part_bytes(p));
      // In a whole write, a part without relationships gets no .rels entry unless its
      // relationships were changed.
      if ((everything && !p.rels_.empty()) || p.rels_dirty_) {
        changed.emplace_back(rels_entry_for(p.partname_), serialize_rels(p.rels_));
      }
    }
  }

  std::string write_whole(bool deflate) {
    std::vector<ZipEntry> entries;
    entries.reserve(changed.size());
    for (auto& [name, bytes] : changed) {
      ZipEntry e;
      e.name = name;
      // Moves the bytes out of changed, so a Saver can write only once.
      e.data = std::move(bytes);
      // Method 0 stores the data uncompressed; otherwise the default of ZipEntry stands.
      if (!deflate) e.method = 0;
      entries.push_back(std::move(e));
    }
    return write_zip(entries);
  }
};

bool Package::edited() const {
  // Tests the same flags as collect(), and a package created from nothing always counts as edited.
  if (!original_ || content_types_dirty_ || rels_dirty_) return true;
  return std::any_of(parts_.begin(), parts_.end(),
                     [](const auto& p) { return p->is_new_ || p->dirty_ || p->rels_dirty_; });
}

std::string Package::save_to_memory(bool deflate) {
  const bool whole = !original_.has_value();
  Saver saver{*this, {}};
  saver.collect(whole);
  if (whole) return saver.write_whole(deflate);
  // With nothing changed, the original archive is returned byte for byte.
  if (saver.changed.empty()) return *original_;
  // Neither the flags nor original_ are updated, so a later save again starts from the opened
  // bytes and reapplies all changes.
  return rewrite_zip(*original_, saver.changed, deflate);
}

void Package::save(const std::string& path) {
  // The archive is built completely before the file function is called, so a serialising error
  // leaves the file on disk alone.
  core::write_file_atomic(path, save_to_memory());
}

}  // namespace tess::ooxml
