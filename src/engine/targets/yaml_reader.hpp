// Safe, data-only reading of one YAML document into a core::Value.
//
// Plain scalars are typed the way the YAML 1.1 reader that AI assistants target types them: yes/no/on/off
// and true/false in three spellings are booleans, ~ and null are None, leading-zero integers are octal,
// 0x/0b and sexagesimal forms are integers, a float needs a dot (1e5 stays text), .inf/.nan are floats,
// dates stay text, quoted scalars are always text. Only the standard data tags are accepted; any other
// tag is refused rather than ignored. Aliases are expanded under a node budget and a depth cap, so an
// alias bomb or a recursive anchor fails cleanly instead of exhausting memory or the stack.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/value.hpp"

namespace tess::engine::targets {

struct YamlLimits {
  std::size_t max_nodes = 100000;  // every converted node, alias expansions included
  std::size_t max_depth = 100;     // nesting of collections
};

// Loads exactly one document. An empty stream (or one holding only comments) gives None. A leading
// byte-order mark is skipped. Throws core::ValueError for invalid UTF-8, characters YAML does not allow,
// syntax errors, more than one document, refused tags, unhashable keys, and a hit limit.
core::Value load_yaml(std::string_view text, const YamlLimits& limits = {});

}  // namespace tess::engine::targets
