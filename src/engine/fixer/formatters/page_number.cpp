#include "engine/fixer/formatters/page_number.hpp"

#include <array>
#include <exception>
#include <unordered_set>
#include <vector>

#include "core/absorb.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/fixer/soft_errors.hpp"
#include "engine/reader/front/header_footer.hpp"
#include "engine/targets/questionnaire_schema.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/content_controls.hpp"
#include "ooxml/wml/fields.hpp"
#include "ooxml/wml/section_headers.hpp"
#include "ooxml/wml/values.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

using reader::detect_static_page_number;
using reader::para_has_page_field;
using reader::para_text_excl_fields;
using reader::part_paragraphs;
using reader::StaticPageNumber;
using targets::page_number_layout;
using targets::PageNumberPlacement;

namespace x = ooxml::xml;
using ooxml::HeaderFooter;
using ooxml::HeaderFooterType;
using ooxml::Paragraph;
using ooxml::Run;

namespace {

// "Page 3 of 12", "3 / 12", "第 3 / 12 页": a typed page number with the page count after it.
const core::Regex& page_of_total_re() {
  static const core::Regex re(
      R"(^[\s\u00a0]*(?P<pre>(?:(?:page|p\.|第)\s*)?)(?P<num>\d{1,3})(?P<mid>\s*(?:of|/)\s*)(?P<tot>\d{1,4})(?P<suf>\s*页?)[\s\u00a0]*$)",
      core::Regex::IGNORECASE);
  return re;
}

struct TypedNumber {
  std::string prefix, middle, suffix;
  bool with_total = false;
};

std::optional<TypedNumber> typed_number(const std::string& text) {
  if (std::optional<StaticPageNumber> s = detect_static_page_number(text))
    return TypedNumber{s->prefix, "", s->suffix, false};
  std::string_view stripped = core::py_strip(text);
  if (stripped.empty()) return std::nullopt;
  return core::absorb_or(
      "a text that hits the regex limit is no typed number", std::nullopt,
      [&]() -> std::optional<TypedNumber> {
        std::optional<core::Match> m = page_of_total_re().match(stripped);
        if (!m) return std::nullopt;
        return TypedNumber{m->group_or("pre"), m->group_or("mid"), m->group_or("suf"), true};
      });
}

bool is_blank(std::string_view text) {
  return core::py_strip(text).empty();
}

// The fields a page number is made of.
bool is_page_number_code(std::string_view code) {
  return code == "PAGE" || code == "NUMPAGES" || code == "SECTIONPAGES";
}

Run write_field(Paragraph para, std::string_view instruction, std::string_view cached) {
  Run run = para.add_run();
  xmlNode* r = run.element();
  xmlNode* begin = x::add_child(r, "w:fldChar");
  x::set_attr(begin, "w:fldCharType", "begin");
  xmlNode* instr = x::add_child(r, "w:instrText");
  x::set_space_preserve(instr, true);
  x::set_text(instr, instruction);
  xmlNode* sep = x::add_child(r, "w:fldChar");
  x::set_attr(sep, "w:fldCharType", "separate");
  xmlNode* t = x::add_child(r, "w:t");
  x::set_text(t, cached);
  xmlNode* end = x::add_child(r, "w:fldChar");
  x::set_attr(end, "w:fldCharType", "end");
  return run;
}

struct RunFormat {
  std::optional<std::string> name;
  std::optional<ooxml::Length> size;
  std::optional<bool> bold;
};

// The font, size and bold of the paragraph's first run with text; a value that cannot be read leaves it and
// the ones after it unset.
RunFormat format_source(const Paragraph& para) {
  RunFormat f;
  for (const Run& run : para.runs()) {
    if (is_blank(run.text())) continue;
    core::absorb("unreadable run formatting is not copied to the new number", [&] {
      f.name = run.properties().font_attr("ascii");
      f.size = run.properties().size();
      f.bold = run.properties().bold();
    });
    break;
  }
  return f;
}

void remove_runs(const std::vector<Run>& runs, bool& did) {
  for (const Run& run : runs) {
    if (run.has_graphic()) continue;
    core::absorb("a run that cannot be removed stays", [&] {
      x::remove(run.element());
      did = true;
    });
  }
}

void append_text_run(Paragraph& para, const std::string& text, const RunFormat& f) {
  if (text.empty()) return;
  Run run = para.add_run(text);
  restore_run_fmt(run, f.name, f.size, f.bold);
}

// The direct runs that belong to a page-number field (from its begin marker to its end marker, displayed
// result included), and the runs outside every field.
struct RunSplit {
  std::vector<Run> page_field_runs;
  std::vector<Run> outside_runs;
};

RunSplit split_runs(const Paragraph& para) {
  std::unordered_set<const xmlNode*> page_begins;
  for (const ooxml::Field& f : ooxml::fields(para.element()))
    if (f.kind == ooxml::Field::Kind::Complex && f.depth == 0 &&
        is_page_number_code(ooxml::field_code(f.instruction)))
      page_begins.insert(f.begin);
  RunSplit out;
  int depth = 0;
  bool page_field = false;
  for (const Run& run : para.runs()) {
    bool in_field = depth > 0;
    bool owner_page = in_field && page_field;
    for (xmlNode* c = x::first_element_child(run.element()); c != nullptr; c = x::next_element(c)) {
      if (!x::is(c, "w:fldChar")) continue;
      const std::optional<std::string> type = x::attr(c, "w:fldCharType");
      if (type == "begin") {
        if (depth == 0) {
          page_field = page_begins.contains(c);
          owner_page = owner_page || page_field;
        }
        in_field = true;
        ++depth;
      } else if (type == "end" && depth > 0) {
        --depth;
      }
    }
    if (!in_field && (run.has_child("w:instrText") || run.has_child("w:fldChar"))) in_field = true;
    if (owner_page)
      out.page_field_runs.push_back(run);
    else if (!in_field)
      out.outside_runs.push_back(run);
  }
  return out;
}

// What is left of a field paragraph's visible text once "page", "of", "第", "页" and the separators are
// taken out ("Page 3 of 12" leaves nothing).
std::string residue_of(const Paragraph& para) {
  static const core::Regex words(R"(\b(?:page|of)\b|第|页)", core::Regex::IGNORECASE);
  static const core::Regex separators(R"([\s\-–—./:：]+)");
  return separators.sub("", words.sub("", para_text_excl_fields(para)));
}

// Every paragraph of a header or footer, those of its layout tables in their place: a number set in a table
// is a number the page shows.
std::vector<Paragraph> all_part_paragraphs(const HeaderFooter& part) {
  std::vector<Paragraph> out;
  for (xmlNode* p : ooxml::paragraphs_with_tables(part.root())) out.emplace_back(p);
  return out;
}

struct Layout {
  std::string kind;
  std::string align;
};

Layout layout_of(std::string_view position) {
  if (const PageNumberPlacement* place = page_number_layout(position))
    return {std::string(place->part), std::string(place->alignment)};
  return {"header", "right"};
}

}  // namespace

Run write_page_field(Paragraph para) {
  return write_field(para, " PAGE  \\* MERGEFORMAT ", "1");
}

void restore_run_fmt(Run run, const std::optional<std::string>& name,
                     const std::optional<ooxml::Length>& size, std::optional<bool> bold) {
  core::absorb("the new number keeps default formatting when the old one cannot be copied", [&] {
    if (name && !name->empty()) {
      run.set_font("ascii", *name);
      run.set_font("hAnsi", *name);
      for (std::string_view slot : {"cs", "eastAsia"})
        if (!run.properties().font_attr(slot)) run.set_font(slot, *name);
    }
    if (size) run.set_size(*size);
    if (bold) run.set_bold(*bold);
  });
}

bool set_para_align(Paragraph para, std::string_view align) {
  static const std::array<std::pair<std::string_view, ooxml::Alignment>, 4> ALIGN_ENUM = {{
      {"left", ooxml::Alignment::Left},
      {"center", ooxml::Alignment::Center},
      {"right", ooxml::Alignment::Right},
      {"justify", ooxml::Alignment::Both},
  }};
  const ooxml::Alignment* want = nullptr;
  for (const auto& [word, a] : ALIGN_ENUM)
    if (word == align) want = &a;
  if (want == nullptr) return false;
  return core::absorb_or("a paragraph whose alignment cannot be written keeps its own", false, [&]() -> bool {
    // Start and end read as left and right.
    if (std::optional<std::string> raw = para.properties().alignment_raw())
      if (ooxml::parse_alignment(*raw) == *want) return false;
    para.set_alignment(*want);
    return true;
  });
}

bool replace_static_page_number(Paragraph para) {
  const std::optional<TypedNumber> typed = typed_number(para.text());
  if (!typed) return false;
  const RunFormat fmt = format_source(para);
  bool removed = false;
  remove_runs(para.runs(), removed);
  append_text_run(para, typed->prefix, fmt);
  Run field = write_page_field(para);
  restore_run_fmt(field, fmt.name, fmt.size, fmt.bold);
  if (typed->with_total) {
    append_text_run(para, typed->middle, fmt);
    Run total = write_field(para, " NUMPAGES  \\* MERGEFORMAT ", "1");
    restore_run_fmt(total, fmt.name, fmt.size, fmt.bold);
  }
  append_text_run(para, typed->suffix, fmt);
  return true;
}

PartOutcome ensure_page_number_in_part(const HeaderFooter& part, std::string_view align) {
  std::vector<Paragraph> paras, all;
  try {
    if (!part.exists()) throw std::runtime_error("no header or footer part");
    paras = part_paragraphs(part.root());
    all = all_part_paragraphs(part);
  } catch (const std::exception& e) {
    soft_fail("page_number:read_header_paragraphs", e);
    return {"", false};
  }
  auto outcome = [&](std::string action, bool changed) {
    if (changed) part.part()->mark_dirty();
    return PartOutcome{std::move(action), changed};
  };
  // A number anywhere in the part, a layout table included, is kept or replaced where it stands; a new one
  // goes only into a paragraph of the part itself.
  for (const Paragraph& para : all) {
    if (!para_has_page_field(para)) continue;
    std::string residue;
    if (!core::absorb("a paragraph whose text cannot be read counts as holding only fields",
                      [&] { residue = para_text_excl_fields(para); })) {
      residue.clear();
    }
    if (!is_blank(residue)) return {"kept", false};
    return outcome("kept", set_para_align(para, align));
  }
  for (const Paragraph& para : all) {
    if (!typed_number(para.text())) continue;
    replace_static_page_number(para);
    set_para_align(para, align);
    return outcome("replaced", true);
  }
  std::optional<Paragraph> target;
  for (const Paragraph& para : paras)
    if (is_blank(para.text())) {
      target = para;
      break;
    }
  if (!target) {
    if (!core::absorb("a part that cannot take a new paragraph gets no number",
                      [&] { target = HeaderFooter(part).add_paragraph(); })) {
      return {"", false};
    }
  }
  write_page_field(*target);
  set_para_align(*target, align);
  return outcome("added", true);
}

int strip_page_numbers_in_part(const HeaderFooter& part) {
  std::vector<Paragraph> paras;
  bool exists = false;
  const bool read = core::absorb("a part that cannot be read holds no number to strip", [&] {
    exists = part.exists();
    if (exists) paras = all_part_paragraphs(part);
  });
  if (!read || !exists) return 0;
  int removed = 0;
  for (const Paragraph& para : paras) {
    const bool is_typed = typed_number(para.text()).has_value();
    const bool has_field = para_has_page_field(para);
    if (!is_typed && !has_field) continue;
    bool did = false;
    // Simple page-number fields, collected before any goes (one may sit inside another).
    std::vector<xmlNode*> simple;
    for (xmlNode* f : x::descendants(para.element(), "w:fldSimple"))
      if (is_page_number_code(ooxml::field_code(x::attr(f, "w:instr").value_or("")))) simple.push_back(f);
    std::vector<xmlNode*> detached;
    for (xmlNode* f : simple) {
      core::absorb("a field that cannot be detached stays", [&] {
        if (f->parent == nullptr) return;
        detached.push_back(x::detach(f));
        did = true;
      });
    }
    for (xmlNode* f : detached) xmlFreeNode(f);
    // Other fields (a chapter title, a date) stay whole; the text around the number goes only when it is
    // nothing but the number's own words and separators.
    const bool nothing_else = is_typed || residue_of(para).empty();
    const RunSplit split = split_runs(para);
    remove_runs(split.page_field_runs, did);
    if (nothing_else) remove_runs(split.outside_runs, did);
    if (did) ++removed;
  }
  if (removed > 0) part.part()->mark_dirty();
  return removed;
}

core::Value PageNumberResult::to_value() const {
  core::Dict d;
  d.set(core::Value("location"), core::Value(location));
  d.set(core::Value("alignment"), core::Value(alignment));
  d.set(core::Value("added"), core::Value(added));
  d.set(core::Value("replaced"), core::Value(replaced));
  d.set(core::Value("aligned_only"), core::Value(aligned_only));
  d.set(core::Value("removed_elsewhere"), core::Value(removed_elsewhere));
  return core::Value(std::move(d));
}

std::optional<PageNumberResult> apply_page_number(ooxml::Document& doc, std::string_view position) {
  const Layout layout = layout_of(position);
  PageNumberResult stats{layout.kind, layout.align};
  bool changed = false;
  // The parts every section shows, resolved once; parts created on the way keep it current.
  std::optional<ooxml::SectionHeaderFooters> shown_by;
  if (!core::absorb("a document whose sections cannot be read has no part to number",
                    [&] { shown_by.emplace(doc); })) {
    shown_by.reset();
  }
  if (!shown_by) return std::nullopt;
  ooxml::SectionHeaderFooters& table = *shown_by;
  bool even_on = false;
  if (!core::absorb("an unreadable even-and-odd setting counts as off",
                    [&] { even_on = doc.even_and_odd_headers(); })) {
    even_on = false;
  }
  const std::string other_kind = layout.kind == "header" ? "footer" : "header";

  // A part the section shows but that cannot be obtained (a reference naming no part) is visited as
  // unreadable: the placement pass records it and goes on, the removal pass passes over it.
  struct Visit {
    HeaderFooter part;
    std::exception_ptr unreadable;
  };

  // The parts of one section that the step visits: the main part unless it is linked to the previous
  // section's, the first-page part where the section has a different first page, and the even-page part.
  auto parts_of = [&](bool header, std::size_t i) {
    std::vector<Visit> out;
    const ooxml::Section& sec = table.sections()[i];
    bool linked = false;
    if (i > 0) {
      if (!core::absorb("an unreadable link to the previous section counts as not linked", [&] {
            linked = header ? sec.header_linked_to_previous() : sec.footer_linked_to_previous();
          })) {
        linked = false;
      }
    }
    auto resolve = [&](HeaderFooterType t) {
      try {
        out.push_back({table.get_or_add(i, header, t), nullptr});
      } catch (const std::exception&) {
        out.push_back({HeaderFooter(), std::current_exception()});
      }
    };
    if (!linked) resolve(HeaderFooterType::Default);
    bool first = false;
    if (!core::absorb("an unreadable title-page setting counts as off", [&] { first = sec.title_page(); })) {
      first = false;
    }
    if (first) resolve(HeaderFooterType::First);
    if (even_on) resolve(HeaderFooterType::Even);
    return out;
  };

  for (std::size_t i = 0; i < table.size(); ++i)
    for (const Visit& v : parts_of(layout.kind == "header", i)) {
      if (v.unreadable) {
        try {
          std::rethrow_exception(v.unreadable);
        } catch (const std::exception& e) {
          soft_fail("page_number:read_header_paragraphs", e);
        }
        continue;
      }
      const PartOutcome o = ensure_page_number_in_part(v.part, layout.align);
      if (!o.changed) continue;
      if (o.action == "added")
        ++stats.added;
      else if (o.action == "replaced")
        ++stats.replaced;
      else if (o.action == "kept")
        ++stats.aligned_only;
      else
        continue;
      changed = true;
    }
  for (std::size_t i = 0; i < table.size(); ++i)
    for (const Visit& v : parts_of(other_kind == "header", i)) {
      if (v.unreadable) continue;
      const int n = strip_page_numbers_in_part(v.part);
      if (n == 0) continue;
      stats.removed_elsewhere += n;
      changed = true;
    }
  if (!changed) return std::nullopt;
  return stats;
}

void step_page_number(FixContext& ctx) {
  if (!ctx.wants("page_number")) return;
  const std::string position = ctx.target.page_number_position.value_or("");
  if (position.empty()) return;
  if (std::optional<PageNumberResult> result = apply_page_number(ctx.doc, position))
    ctx.record("page_number", result->to_value());
}

}  // namespace tess::engine::fixer
