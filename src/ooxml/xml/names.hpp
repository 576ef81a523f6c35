#pragma once
// Namespaces of WordprocessingML packages and qualified names ("w:p") resolved to (namespace, local name).
#include <stdexcept>
#include <string>
#include <string_view>

namespace tess::ooxml::xml {

namespace ns {
inline constexpr std::string_view W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view M = "http://schemas.openxmlformats.org/officeDocument/2006/math";
inline constexpr std::string_view WP =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
inline constexpr std::string_view A = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr std::string_view PIC = "http://schemas.openxmlformats.org/drawingml/2006/picture";
inline constexpr std::string_view MC = "http://schemas.openxmlformats.org/markup-compatibility/2006";
inline constexpr std::string_view W14 = "http://schemas.microsoft.com/office/word/2010/wordml";
inline constexpr std::string_view W15 = "http://schemas.microsoft.com/office/word/2012/wordml";
inline constexpr std::string_view WP14 =
    "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing";
inline constexpr std::string_view WPS = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
inline constexpr std::string_view WPG = "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup";
inline constexpr std::string_view V = "urn:schemas-microsoft-com:vml";
inline constexpr std::string_view O = "urn:schemas-microsoft-com:office:office";
inline constexpr std::string_view W10 = "urn:schemas-microsoft-com:office:word";
inline constexpr std::string_view XML = "http://www.w3.org/XML/1998/namespace";
inline constexpr std::string_view CT = "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr std::string_view PR = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view CP =
    "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
inline constexpr std::string_view DC = "http://purl.org/dc/elements/1.1/";
inline constexpr std::string_view DCTERMS = "http://purl.org/dc/terms/";
}  // namespace ns

// Relationship types the document views follow (Transitional).
namespace reltype {
inline constexpr std::string_view OFFICE_DOCUMENT =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr std::string_view STYLES =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr std::string_view NUMBERING =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";
inline constexpr std::string_view SETTINGS =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
inline constexpr std::string_view HEADER =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
inline constexpr std::string_view FOOTER =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
inline constexpr std::string_view COMMENTS =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";
inline constexpr std::string_view FOOTNOTES =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes";
inline constexpr std::string_view ENDNOTES =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/endnotes";
// The main part's relationship in a package of the Strict flavour, which the views do not follow.
inline constexpr std::string_view OFFICE_DOCUMENT_STRICT =
    "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument";
}  // namespace reltype

// Content types of the main document part and of the parts the editing helpers create.
namespace content_type {
inline constexpr std::string_view DOCUMENT_MAIN =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
inline constexpr std::string_view HEADER =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
inline constexpr std::string_view FOOTER =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
inline constexpr std::string_view SETTINGS =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";
inline constexpr std::string_view STYLES =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";
inline constexpr std::string_view COMMENTS =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml";
inline constexpr std::string_view NUMBERING =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";
}  // namespace content_type

struct PrefixEntry {
  std::string_view prefix;
  std::string_view uri;
};

// The prefixes our code writes names with. Documents may bind other prefixes; matching is always by URI.
inline constexpr PrefixEntry PREFIXES[] = {
    {"w", ns::W},       {"r", ns::R},     {"m", ns::M},
    {"wp", ns::WP},     {"a", ns::A},     {"pic", ns::PIC},
    {"mc", ns::MC},     {"w14", ns::W14}, {"w15", ns::W15},
    {"wp14", ns::WP14}, {"wps", ns::WPS}, {"wpg", ns::WPG},
    {"v", ns::V},       {"o", ns::O},     {"w10", ns::W10},
    {"xml", ns::XML},   {"ct", ns::CT},   {"pr", ns::PR},
    {"cp", ns::CP},     {"dc", ns::DC},   {"dcterms", ns::DCTERMS},
};

// The namespace URI bound to one of our prefixes; empty for an unknown prefix.
constexpr std::string_view ns_uri(std::string_view prefix) {
  for (const auto& e : PREFIXES)
    if (e.prefix == prefix) return e.uri;
  return {};
}

// Our prefix for a namespace URI; empty when the URI is not in the table.
constexpr std::string_view ns_prefix(std::string_view uri) {
  for (const auto& e : PREFIXES)
    if (e.uri == uri) return e.prefix;
  return {};
}

// A namespace-qualified name. Built from "prefix:local" (a name without a prefix has no namespace);
// an unknown prefix is a programming error (a compile error in constant evaluation).
struct QName {
  std::string_view uri;
  std::string_view local;
  std::string_view prefix;

  constexpr QName() = default;
  constexpr QName(std::string_view uri_, std::string_view local_, std::string_view prefix_)
      : uri(uri_), local(local_), prefix(prefix_) {}
  // Names are mostly built from literals where they are used ("w:pPr"), in the readers' innermost loops: the
  // usual "w:" name is resolved in a few inline steps that the compiler folds away for a literal, and
  // anything else out of line.
  [[gnu::always_inline]] constexpr QName(std::string_view qualified) {  // NOLINT(google-explicit-constructor)
    if (qualified.size() > 2 && qualified[0] == 'w' && qualified[1] == ':') {
      uri = ns::W;
      prefix = qualified.substr(0, 1);
      local = qualified.substr(2);
      return;
    }
    resolve(qualified);
  }
  [[gnu::always_inline]] constexpr QName(const char* qualified)  // NOLINT(google-explicit-constructor)
      : QName(std::string_view(qualified)) {}

  constexpr bool operator==(const QName& o) const { return uri == o.uri && local == o.local; }

 private:
  constexpr void resolve(std::string_view qualified) {
    auto colon = qualified.find(':');
    if (colon == std::string_view::npos) {
      local = qualified;
      return;
    }
    prefix = qualified.substr(0, colon);
    local = qualified.substr(colon + 1);
    uri = ns_uri(prefix);
    if (uri.empty()) throw std::invalid_argument("unknown namespace prefix in qualified name");
  }
};

// "w:p" -> {W, "p"}.
constexpr QName qn(std::string_view qualified) {
  return QName(qualified);
}

// Clark notation "{uri}local" (lxml's tag form); a name without a namespace is its local name.
std::string clark(const QName& name);

}  // namespace tess::ooxml::xml
