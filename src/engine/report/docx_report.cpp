/*
 * Renders a finished Report as a Word document and saves it to a path. Text taken from the report
 * is escaped to a single line first and then cleaned of characters XML cannot hold, before it
 * becomes a run. Sections are written in reading order into one in-memory package, and a shared
 * counter numbers their headings, so the order of the calls is the order on the page. Nothing
 * reaches the disk until the save at the end.
 */
#include <string>

#include "core/unicode.hpp"
#include "engine/report/report.hpp"
#include "engine/report/report_order.hpp"
#include "engine/targets/specs.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/main_part.hpp"

namespace tess::engine::report {

using checker::Finding;
using targets::spec_display;

namespace {

// Report text as a Word run can carry it: one line (pipes escaped like the Markdown), valid UTF-8, and
// characters that XML cannot hold replaced, so a stray control character of a document never fails the save.
std::string xml_safe(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  std::size_t pos = 0;
  while (pos < line.size()) {
    // The loop has no step of its own: the decoder moves pos forward, and a sequence it cannot
    // decode becomes U+FFFD.
    const std::optional<char32_t> cp = core::decode_utf8_at(line, pos);
    const char32_t c = cp.value_or(0xFFFD);
    // The ranges of XML 1.0 characters: surrogates, U+FFFE, U+FFFF and control characters other
    // than tab, line feed and carriage return fall outside, so a byte 0x01 is written as U+FFFD.
    const bool xml_char = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                          (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    core::append_utf8(out, xml_char ? c : char32_t{0xFFFD});
  }
  return out;
}

std::string word_text(std::string_view text) {
  // Escaping runs first so that vertical tabs and form feeds become spaces; the other way round
  // they would already be U+FFFD.
  return xml_safe(escape_report_text(text));
}

std::string severity_tag(const checker::Severity& severity) {
  return core::ascii_upper(severity.word());
}

std::string meta_entry(const Report& rep, const std::string& key) {
  const std::string* v = rep.meta.get(key);
  return v ? *v : std::string();
}

}  // namespace

std::string build_docx_report(const Report& rep, const std::string& out_path) {
  auto package = ooxml::new_document_package();
  ooxml::Document doc(*package);
  int sec = 0;
  const auto heading = [&](std::string_view title) {
    // The number rises only when a heading is written, so skipped optional sections leave no gap:
    // without notes and conflicts, the limitations are section 2.
    doc.add_paragraph(std::to_string(++sec) + ". " + std::string(title), "Heading1");
  };
  const auto italic_paragraph = [&](std::string_view text) {
    doc.add_paragraph().add_run(word_text(text)).set_italic(true);
  };
  const auto bullet = [&](std::string_view text) { doc.add_paragraph(word_text(text), "ListBullet"); };

  doc.add_paragraph(REPORT_TITLE, "Title");
  doc.add_paragraph(word_text("Document: " + meta_entry(rep, "docx")));
  std::string spec_key = meta_entry(rep, "spec_key");
  // A missing entry and an empty one both arrive here as an empty string.
  if (spec_key.empty()) spec_key = "Other";
  doc.add_paragraph(
      word_text("Spec: " + spec_display(spec_key) + "  \u00b7  Source: " + meta_entry(rep, "source")));
  const auto count = [&](const std::string& key) {
    const auto* n = rep.summary.get(key);
    return std::to_string(n ? *n : 0);
  };
  doc.add_paragraph("Summary: Pass " + count("pass") + " \u00b7 Info " + count("info") + " \u00b7 Warning " +
                    count("warn") + " \u00b7 Fail " + count("fail"));

  heading(RESOLUTION_TITLE);
  if (!rep.resolution.empty()) {
    for (const auto& [source, dims] : group_resolution(rep.resolution)) {
      // The paragraph starts empty because the bold lead and the plain rest need separate runs.
      auto p = doc.add_paragraph("", "ListBullet");
      p.add_run(word_text(source + " (" + std::to_string(dims.size()) + " items): ")).set_bold(true);
      std::string joined;
      for (const auto& d : dims) joined += (joined.empty() ? "" : ", ") + d;
      p.add_run(word_text(joined));
    }
  } else {
    doc.add_paragraph(NO_TARGET_LINE);
  }
  italic_paragraph(RESOLUTION_NOTE);

  if (!rep.notes.empty()) {
    heading(NOTES_TITLE);
    for (const auto& note : rep.notes) bullet(note);
  }

  if (!rep.conflicts.empty()) {
    heading(CONFLICTS_TITLE);
    italic_paragraph(CONFLICTS_INTRO);
    for (const auto& row : rep.conflicts) {
      auto p = doc.add_paragraph("", "ListBullet");
      p.add_run(word_text(row.dimension + ": ")).set_bold(true);
      p.add_run(word_text(row.from + " \u2192 " + row.to));
    }
  }

  heading(LIMITATIONS_TITLE);
  italic_paragraph(LIMITATIONS_INTRO);
  for (const auto& text : KNOWN_LIMITATIONS) bullet(text);

  heading(FINDINGS_TITLE);
  for (const Finding* f : sorted_by_severity(rep.findings)) {
    auto p = doc.add_paragraph("", "ListBullet");
    p.add_run(word_text("[" + severity_tag(f->severity) + "] [" + f->dimension + "] ")).set_bold(true);
    p.add_run(word_text(f->message));
    // The two values are escaped one by one, not the finished string, so the separating pipe stays
    // a plain pipe. With expected "12pt" and no actual value the run reads "  (Expected: 12pt |
    // Actual: —)".
    if (!f->expected.empty() || !f->actual.empty())
      p.add_run(xml_safe(
          "  (Expected: " + (f->expected.empty() ? std::string("\u2014") : escape_report_text(f->expected)) +
          " | Actual: " + (f->actual.empty() ? std::string("\u2014") : escape_report_text(f->actual)) + ")"));
  }

  package->save(out_path);
  return out_path;
}

}  // namespace tess::engine::report
