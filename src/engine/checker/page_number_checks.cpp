// What the headers and footers carry: the page number (where it is, whether it is a field), the running head
// a built-in style asks for (APA short title, MLA last name with page number) and the running head a
// school, questionnaire or AI target asks for explicitly. No phase here attaches a fix action: the fix
// binding decides that from the wanted position and its origin, which the page-number phase leaves behind.
#include <algorithm>

#include "core/unicode.hpp"
#include "core/value.hpp"
#include "engine/checker/grading.hpp"
#include "engine/checker/phases.hpp"
#include "engine/targets/questionnaire_schema.hpp"
#include "engine/targets/specs.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using targets::origin_of_source;
using targets::page_number_layout;
using targets::PageNumberPlacement;
using targets::ResolutionMap;

namespace {

std::string position_label(const std::string& position) {
  if (position == "top-right") return "top-right of the header";
  if (position == "bottom-center") return "bottom-center of the footer";
  if (position == "bottom-right") return "bottom-right of the footer";
  return position;
}

// Decimal digits in the Unicode sense, as a header page number may be written in another script.
bool has_decimal(std::string_view s) {
  for (char32_t c : core::utf8_to_u32(s))
    if (core::py_isdecimal(c)) return true;
  return false;
}

// The header text with every run of decimal digits removed, then trimmed.
std::string name_part(std::string_view s) {
  std::u32string out;
  for (char32_t c : core::utf8_to_u32(s))
    if (!core::py_isdecimal(c)) out.push_back(c);
  return std::string(core::py_strip(core::u32_to_utf8(out)));
}

bool has_ascii_letter(std::string_view s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Whether the header text holds the surname as a word of its own, letter case aside.
bool holds_surname(std::string_view header, std::string_view surname) {
  if (surname.empty()) return false;
  const std::u32string h = core::utf8_to_u32(core::py_lower(header));
  const std::u32string s = core::utf8_to_u32(core::py_lower(surname));
  auto letter = [](char32_t c) { return core::py_isalpha(c); };
  for (std::size_t at = h.find(s); at != std::u32string::npos; at = h.find(s, at + 1)) {
    const bool starts = at == 0 || !letter(h[at - 1]);
    const bool ends = at + s.size() == h.size() || !letter(h[at + s.size()]);
    if (starts && ends) return true;
  }
  return false;
}

std::string start_of(std::string_view text) {
  return std::string(core::cp_prefix(text, 60));
}

std::optional<std::string> normalised_origin(const CheckContext& ctx, std::string_view field) {
  const std::string* entry = ctx.target.resolution.get(std::string(field));
  if (!entry) return std::nullopt;
  return origin_of_source(*entry);
}

}  // namespace

void check_page_number(CheckContext& ctx) {
  std::string wanted = ctx.target.page_number_position.value_or("");
  if (wanted.empty()) wanted = ctx.spec.page_number_position.value_or("");
  const std::optional<std::string> norm = normalised_origin(ctx, "page_number_position");
  ctx.page_number_explicit = norm && (*norm == "user" || *norm == "school" || *norm == "ai_import");
  const std::string origin = norm && !norm->empty() ? *norm : "spec";
  if (wanted.empty()) {
    ctx.page_number_position.reset();
    return;
  }
  ctx.page_number_position = wanted;

  std::string_view want_loc = "header";
  std::string_view want_align = "right";
  if (const PageNumberPlacement* place = page_number_layout(wanted)) {
    want_loc = place->part;
    want_align = place->alignment;
  }
  const std::string label = position_label(wanted);
  const Severity sev = page_number_severity(origin, ctx.target);
  const DocumentProfile& p = ctx.prof;
  if (!p.page_number_present) {
    ctx.add("page_number", sev, "Page number", "Page number at " + label,
            "No page number found in the header or footer", origin);
    return;
  }
  std::vector<std::string> problems;
  if (p.page_number_in && !p.page_number_in->empty() && *p.page_number_in != want_loc)
    problems.push_back("placed in the " + *p.page_number_in);
  if (p.page_number_alignment && !p.page_number_alignment->empty() && *p.page_number_alignment != want_align)
    problems.push_back(*p.page_number_alignment + "-aligned");
  if (!problems.empty())
    ctx.add("page_number", sev, "Page number position", label,
            "Page number is " + core::join(problems, " and "), origin);
  else
    ctx.add("page_number", Severity::Pass, "Page number", label, "Present at " + label, origin);
  if (p.page_number_is_static)
    ctx.add("page_number", Severity::Info, "Page number is typed, not automatic",
            "An automatic PAGE field (so Word renumbers every page by itself)",
            "Typed page number \"" + p.page_number_static_text +
                "\" \u2014 the fix replaces only the digits with a PAGE field and keeps the surrounding text",
            "doc");
}

void check_running_head_spec(CheckContext& ctx) {
  if (!ctx.spec.running_head) return;
  const Severity sev = ctx.baseline ? Severity::Warn : Severity::Info;
  const std::string& header = ctx.prof.header_text;
  if (ctx.spec.running_head_kind == "apa") {
    // A style without a maximum length leaves the length clause out of the texts.
    const std::optional<int> max = ctx.spec.running_head_max_chars;
    const bool has_max = max && *max != 0;
    const std::string max_text = has_max ? std::to_string(*max) : "";
    const std::string limit = has_max ? "\u2264 " + max_text + " characters" : "";
    // Each section may carry its own head: the length is that of the longest one a page shows.
    const std::string& head = ctx.prof.header_longest.empty() ? header : ctx.prof.header_longest;
    const std::size_t len = core::cp_len(head);
    if (header.empty()) {
      ctx.add("running_head", sev, "Running head",
              has_max ? "Short title in the header (\u2264 " + max_text + " characters) + page number"
                      : "Short title in the header + page number",
              "No running-head text detected in the header (APA Professional requires a short title)",
              "spec");
    } else if (has_max && len > static_cast<std::size_t>(*max)) {
      ctx.add("running_head", sev, "Running head length", limit,
              std::to_string(len) + " characters: " + start_of(head) + (len > 60 ? "\u2026" : ""), "spec");
    } else {
      ctx.add("running_head", Severity::Pass, "Running head length", limit,
              std::to_string(len) + " characters", "spec");
    }
    return;
  }
  if (ctx.spec.running_head_kind != "mla") return;
  const std::string trimmed(core::py_strip(header));
  const std::string name = name_part(header);
  // Only the surname the paper's name line gives counts: a heading's last word or an outline number in the
  // header is no name, and without a name line no header text can be confirmed as one.
  const bool has_name = (has_ascii_letter(name) || (!trimmed.empty() && !core::py_isdigit(trimmed))) &&
                        holds_surname(header, ctx.prof.name_line_surname);
  const bool has_number = ctx.prof.page_number_present || has_decimal(header);
  if (trimmed.empty() && !ctx.prof.page_number_present)
    ctx.add("running_head", sev, "Running head",
            "Your last name followed by the page number, in the upper-right corner of every page",
            "No header text detected (MLA requires a running head with your last name + page number)",
            "spec");
  else if (!has_name)
    ctx.add("running_head", sev, "Running head", "Your last name + page number (e.g., 'Smith 1')",
            "Header text detected: " + core::py_repr_str(start_of(header)) +
                "; MLA expects your last name followed by the page number",
            "spec");
  else if (!has_number)
    ctx.add("running_head", sev, "Running head", "Your last name + page number",
            "Running head has a name but no page number detected", "spec");
  else
    ctx.add("running_head", Severity::Pass, "Running head", "Your last name + page number",
            header.empty() ? "(name + page number field)" : start_of(header), "spec");
}

void check_running_head_explicit(CheckContext& ctx) {
  const std::optional<bool> required = ctx.target.running_head_required;
  const std::optional<bool> with_name = ctx.target.page_number_include_author_name;
  const ResolutionMap& res = ctx.target.resolution;
  std::string raw;
  for (const char* field : {"running_head_required", "page_number_include_author_name"}) {
    const std::string* e = res.get(field);
    if (e && !e->empty()) {
      raw = *e;
      break;
    }
  }
  std::string origin = raw.empty() ? "spec" : origin_of_source(raw);
  if (origin.empty()) origin = "spec";
  if (!required && !with_name) return;
  const std::string& header = ctx.prof.header_text;
  const bool has_text = !core::py_strip(header).empty();
  const bool has_number = ctx.prof.page_number_present || has_decimal(header);
  if (required == true) {
    if (!has_text && !has_number)
      ctx.add("running_head", Severity::Warn, "Running head",
              "A running head in the header (short title or last name + page number)",
              "No running-head text or page number detected in the header", origin);
    else
      ctx.add("running_head", Severity::Pass, "Running head", "A running head in the header",
              header.empty() ? "(page number in header)" : start_of(header), origin);
  } else if (required == false && has_text) {
    ctx.add("running_head", Severity::Info, "Running head (not required)", "No running head required",
            "Header text detected: " + core::py_repr_str(start_of(header)), origin);
  }
  if (with_name == true) {
    if (!has_ascii_letter(name_part(header)))
      ctx.add("running_head_name", Severity::Warn, "Running head author name",
              "Your last name followed by the page number (e.g., 'Smith 1')",
              "No author name detected in the header", origin);
    else
      ctx.add("running_head_name", Severity::Pass, "Running head author name", "Last name + page number",
              start_of(header), origin);
  }
}

}  // namespace tess::engine::checker
