// Fixing built papers: open a package built from XML fragments, run a formatter on it, save the copy, and
// check the copy again with the real reader and checker.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/checker/run_check.hpp"
#include "engine/reader/format/format_fixture.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/order.hpp"
#include "ooxml/xml/xml_fixture.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::fixer::test {

// The paragraph and table builders of the reader tests.
using namespace reader::test;

using checker::Finding;
using checker::run_check;
using checker::Severity;
using targets::TargetProfile;

// The findings of one dimension.
inline std::vector<Finding> of_dim(const std::vector<Finding>& all, std::string_view dim) {
  std::vector<Finding> out;
  for (const Finding& f : all)
    if (f.dimension == dim) out.push_back(f);
  return out;
}

// A built paper on disk, fixed in memory and checked before and after.
class FixedPaper {
 public:
  explicit FixedPaper(const testing::DocxBuilder& b) : loaded_(load(b)) {
    input_ = dir_.file("paper.docx");
    b.write(input_);
  }
  ooxml::Document& doc() { return *loaded_.doc; }
  const Loaded& loaded() const { return loaded_; }
  const std::string& input() const { return input_; }

  // Saves the document as it stands now and returns the copy's path.
  std::string save() {
    std::string out = dir_.file("fixed-" + std::to_string(++saves_) + ".docx");
    loaded_.pkg->save(out);
    return out;
  }

  std::vector<Finding> check_input(const TargetProfile& t, std::string_view dim) const {
    return of_dim(run_check(input_, t).findings, dim);
  }
  std::vector<Finding> check_copy(const TargetProfile& t, std::string_view dim) {
    return of_dim(run_check(save(), t).findings, dim);
  }

 private:
  testing::TempDir dir_;
  Loaded loaded_;
  std::string input_;
  int saves_ = 0;
};

// Every finding passes (and there is at least one).
inline void expect_all_pass(const std::vector<Finding>& fs, std::string_view what) {
  SCOPED_TRACE(std::string(what));
  ASSERT_FALSE(fs.empty());
  for (const Finding& f : fs) EXPECT_EQ(f.severity, Severity::Pass) << f.message << ": " << f.actual;
}

// Some finding does not pass and carries a fix action of the dimension.
inline void expect_fixable(const std::vector<Finding>& fs, std::string_view dim) {
  bool found = false;
  for (const Finding& f : fs)
    if (f.severity != Severity::Pass && f.fix && f.fix->dimension == dim) found = true;
  EXPECT_TRUE(found) << "no fixable " << dim << " finding";
}

// The serialised XML of an element.
inline std::string xml_of(const xmlNode* n) {
  return testing::to_xml(n);
}

// The local names of an element's children, in order.
inline std::vector<std::string> child_names(const xmlNode* n) {
  std::vector<std::string> out;
  for (xmlNode* c : ooxml::xml::children(n)) out.emplace_back(ooxml::xml::local_name(c));
  return out;
}

// Every element below `root` whose children break the WordprocessingML schema order (the order tables of
// the object model), as "parent: child after later-child"; empty when the part is in order.
inline std::vector<std::string> schema_order_breaks(const xmlNode* root) {
  namespace xml = ooxml::xml;
  std::vector<std::string> out;
  xml::walk(root, [&](xmlNode* parent) {
    const xml::ChildOrder* order = xml::order_for(parent);
    if (order == nullptr) return;
    std::size_t last = 0;
    std::string last_name;
    for (xmlNode* c : xml::children(parent)) {
      std::size_t at = order->sequence.size();
      for (std::size_t k = 0; k < order->sequence.size(); ++k)
        if (xml::is(c, order->sequence[k])) at = k;
      if (at == order->sequence.size() && !order->others_follow) continue;  // an extension: no place
      if (at < last)
        out.push_back(std::string(xml::local_name(parent)) + ": " + std::string(xml::local_name(c)) +
                      " after " + last_name);
      if (at >= last) {
        last = at;
        last_name = xml::local_name(c);
      }
    }
  });
  return out;
}

}  // namespace tess::engine::fixer::test
