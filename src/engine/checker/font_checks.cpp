// Body fonts held against a built-in style's allow-list, and, where the body size is the style's to decide,
// each allowed font's size against the size the style pairs with it. Advisory only: info or pass, source
// "spec", never a fix action.
#include <algorithm>
#include <cmath>

#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/checker/phases.hpp"
#include "engine/targets/heading_rules.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using targets::size_for_font;
using targets::StyleSpec;

namespace {

// Shows name and size pairs when the style has sizes for its fonts, and bare names otherwise.
std::string allowlist_text(const StyleSpec& spec) {
  std::vector<std::string> items;
  if (!spec.font_allowlist_sizes.empty()) {
    for (const auto& [font, size] : spec.font_allowlist_sizes)
      items.push_back(font + " " + pt_txt(std::optional<double>(size)) + "pt");
  } else {
    items = spec.font_allowlist;
  }
  return "One of: " + core::join(items, ", ");
}

}  // namespace

// Adds nothing when the style has no allow-list or the body font could not be determined.
// Otherwise it adds an info finding for fonts outside the list, another for sizes that differ from
// their pairing, or a single pass finding when neither applies. Both info findings can occur
// together.
void check_font_allowlist(CheckContext& ctx) {
  const StyleSpec& spec = ctx.spec;
  const DocumentProfile& p = ctx.prof;
  if (spec.font_allowlist.empty() || !p.font_family) return;

  std::vector<std::string> allowed;
  // Both sides are lowercased before comparing, so letter case in the document's font names does
  // not matter.
  for (const std::string& name : spec.font_allowlist) allowed.push_back(core::py_lower(name));
  const auto is_allowed = [&](const std::string& family) {
    return std::find(allowed.begin(), allowed.end(), core::py_lower(family)) != allowed.end();
  };

  std::vector<std::pair<std::string, double>> family_sizes;
  for (const auto& [family, size] : p.font_size_by_family) family_sizes.emplace_back(family, size);
  // The single body font and size stand in when no sizes per family were collected.
  if (family_sizes.empty() && p.font_size_pt) family_sizes.emplace_back(*p.font_family, *p.font_size_pt);

  std::vector<std::string> outside;
  for (const auto& fs : family_sizes)
    if (!is_allowed(fs.first)) outside.push_back(fs.first);
  if (!outside.empty())
    ctx.add("font_allowlist", Severity::Info, "Body font (APA allowlist)", allowlist_text(spec),
            core::join(outside, ", ") +
                " (APA permits a range of readable fonts; verify your school's requirement)",
            "spec");

  std::vector<std::string> wanted;
  std::vector<std::string> current;
  // An explicitly set body size takes precedence over the style's pairing, so the comparison is
  // skipped and both lists stay empty.
  if (!ctx.is_explicit("font_size_pt")) {
    for (const auto& [family, size] : family_sizes) {
      if (!is_allowed(family)) continue;
      const std::optional<double> paired = size_for_font(family, spec.font_allowlist_sizes);
      // A font without a paired size, or a size of zero on either side, gives nothing to compare.
      if (!paired || *paired == 0.0 || size == 0.0) continue;
      // The small margin absorbs floating-point noise. With a paired size of 11 and a measured 12,
      // wanted receives the 11 pt entry and current the 12 pt one; the two lists grow together, so
      // entries at the same position describe the same font.
      if (std::fabs(size - *paired) > 0.01) {
        wanted.push_back(family + " " + g_text(*paired) + " pt");
        current.push_back(family + " " + g_text(size) + " pt");
      }
    }
  }
  if (!wanted.empty()) {
    ctx.add("font_size_by_font", Severity::Info,
            std::string("Body text size for ") + (wanted.size() == 1 ? "this font" : "these fonts"),
            core::join(wanted, ", "),
            core::join(current, ", ") +
                " (APA pairs each allowed font with a size, e.g. Times New Roman 12 pt / Calibri, Arial or "
                "Georgia 11 "
                "pt; switching font is an option too)",
            "spec");
  } else if (outside.empty()) {
    // Reached only when no font is outside the list and no size differs, so the pass finding never
    // contradicts an info finding.
    std::vector<std::string> shown;
    for (const auto& [family, size] : family_sizes)
      shown.push_back(family + " " + pt_txt(std::optional<double>(size)) + " pt");
    ctx.add(
        "font_allowlist", Severity::Pass, "Body font (APA allowlist)", allowlist_text(spec),
        shown.empty() ? "font size is inherited from styles (no explicit run size)" : core::join(shown, ", "),
        "spec");
  }
}

}  // namespace tess::engine::checker
