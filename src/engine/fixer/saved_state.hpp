// What saving a package would write, condensed to one number: two equal numbers mean that the copy would
// carry the same parts, trees and relationships. The fix compares it before and after each formatting step
// to learn which steps really changed the document, whatever their formatters report.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "ooxml/package/package.hpp"

namespace tess::ooxml {
class Part;
}

namespace tess::engine::fixer {

class SavedState {
 public:
  // The number for the package as it stands now. A part that was never marked as edited is saved as it was
  // read, so its number is worked out once and kept; and while nothing at all has been edited since the
  // last call, that call's number still holds. An edited part whose tree has not been edited since its
  // number was last worked out keeps that number too.
  std::uint64_t of(const ooxml::Package& package);

 private:
  std::uint64_t edited_number(const ooxml::Part& part);

  std::unordered_map<const ooxml::Part*, std::uint64_t> untouched_;
  struct Edited {
    const void* tree = nullptr;
    std::uint64_t stamp = 0;
    std::uint64_t number = 0;
  };
  std::unordered_map<const ooxml::Part*, Edited> edited_;
  const ooxml::Package* last_package_ = nullptr;
  std::uint64_t last_edits_ = 0;
  std::uint64_t last_number_ = 0;
};

}  // namespace tess::engine::fixer
