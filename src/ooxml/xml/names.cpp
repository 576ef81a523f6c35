#include "ooxml/xml/names.hpp"

namespace tess::ooxml::xml {

std::string clark(const QName& name) {
  if (name.uri.empty()) return std::string(name.local);
  std::string out;
  out.reserve(name.uri.size() + name.local.size() + 2);
  out += '{';
  out += name.uri;
  out += '}';
  out += name.local;
  return out;
}

}  // namespace tess::ooxml::xml
