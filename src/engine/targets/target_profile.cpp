/*
 * Gives access to the members of TargetProfile by name at run time, and builds its serialised form
 * and the way back on top of that. One table pairs each field name with a kind and a member
 * pointer; get, set and is_set find the row and let std::visit choose the branch for the member's
 * type. to_value walks a shorter list of names and calls get, while from_value switches on the
 * kind, fills containers itself and hands scalars to set. The profile's JSON functions only
 * convert around these two. The origin lookups at the end touch no profile.
 */
#include "engine/targets/target_profile.hpp"

#include <cmath>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/errors.hpp"
#include "core/number.hpp"
#include "core/value_json.hpp"

namespace tess::engine::targets {
namespace {

using Json = nlohmann::ordered_json;
using core::Value;
using TP = TargetProfile;

using Member =
    std::variant<std::string TP::*, std::optional<std::string> TP::*, std::optional<std::int64_t> TP::*,
                 std::optional<double> TP::*, std::optional<bool> TP::*, bool TP::*, PageMap TP::*,
                 HeadingFormatMap TP::*, ResolutionMap TP::*, std::vector<SourceConflict> TP::*,
                 std::vector<std::string> TP::*>;

// The kind and the type of the member pointer describe the same member twice and must agree:
// from_value decides by kind, while get, set and is_set decide by the pointer's type. A container
// member listed under a scalar kind would be sent to set, which throws for containers.
struct Field {
  TargetFieldInfo info;
  Member member;
};

// Uses one spelling for both the text and the member pointer, so the two cannot drift apart; only
// the kind is written by hand. TP_FIELD(columns, OptInt) gives the name "columns",
// TargetFieldKind::OptInt and &TP::columns.
#define TP_FIELD(name, kind)                  \
  Field {                                     \
    {#name, TargetFieldKind::kind}, &TP::name \
  }

// Declaration order.
const std::array<Field, 71> FIELDS = {{
    TP_FIELD(source, Text),
    TP_FIELD(spec_key, OptText),
    TP_FIELD(page, Page),
    TP_FIELD(heading_levels, OptInt),
    TP_FIELD(reference_style, OptText),
    TP_FIELD(reference_hanging_indent_in, OptFloat),
    TP_FIELD(reference_numbered, OptBool),
    TP_FIELD(reference_font_family, OptText),
    TP_FIELD(reference_size_pt, OptFloat),
    TP_FIELD(reference_line_spacing, OptFloat),
    TP_FIELD(reference_space_before_pt, OptFloat),
    TP_FIELD(reference_space_after_pt, OptFloat),
    TP_FIELD(reference_new_page, OptBool),
    TP_FIELD(reference_heading_bold, OptBool),
    TP_FIELD(reference_heading_centered, OptBool),
    TP_FIELD(columns, OptInt),
    TP_FIELD(paper_size, OptText),
    TP_FIELD(page_number_position, OptText),
    TP_FIELD(title_page_title_centered, OptBool),
    TP_FIELD(title_page_title_bold, OptBool),
    TP_FIELD(title_page_author_centered, OptBool),
    TP_FIELD(title_page_space_before_pt, OptFloat),
    TP_FIELD(title_page_space_after_pt, OptFloat),
    TP_FIELD(title_page_title_size_pt, OptFloat),
    TP_FIELD(title_page_title_font, OptText),
    TP_FIELD(title_page_new_page, OptBool),
    TP_FIELD(title_page_zero_extra_spacing, OptBool),
    TP_FIELD(abstract_first_line_indent_in, OptFloat),
    TP_FIELD(abstract_new_page, OptBool),
    TP_FIELD(text_new_page, OptBool),
    TP_FIELD(abstract_heading_alignment, OptText),
    TP_FIELD(abstract_heading_bold, OptBool),
    TP_FIELD(abstract_heading_italic, OptBool),
    TP_FIELD(keywords_label_italic, OptBool),
    TP_FIELD(keywords_indent_in, OptFloat),
    TP_FIELD(abstract_space_before_pt, OptFloat),
    TP_FIELD(abstract_space_after_pt, OptFloat),
    TP_FIELD(abstract_font_size_pt, OptFloat),
    TP_FIELD(abstract_bold, OptBool),
    TP_FIELD(abstract_alignment, OptText),
    TP_FIELD(running_head_required, OptBool),
    TP_FIELD(page_number_include_author_name, OptBool),
    TP_FIELD(caption_font_size_pt, OptFloat),
    TP_FIELD(caption_line_spacing, OptFloat),
    TP_FIELD(caption_space_before_pt, OptFloat),
    TP_FIELD(caption_space_after_pt, OptFloat),
    TP_FIELD(caption_position_table, OptText),
    TP_FIELD(caption_position_figure, OptText),
    TP_FIELD(table_space_before_pt, OptFloat),
    TP_FIELD(table_space_after_pt, OptFloat),
    TP_FIELD(table_gap_pt, OptFloat),
    TP_FIELD(table_gap_min_pt, OptFloat),
    TP_FIELD(table_gap_ratio, OptFloat),
    TP_FIELD(byline_size_pt, OptFloat),
    TP_FIELD(table_lines, OptText),
    TP_FIELD(equation_alignment, OptText),
    TP_FIELD(equation_number_position, OptText),
    TP_FIELD(equation_size_pt, OptFloat),
    TP_FIELD(equation_font_family, OptText),
    TP_FIELD(equation_line_spacing, OptFloat),
    TP_FIELD(equation_space_before_pt, OptFloat),
    TP_FIELD(equation_space_after_pt, OptFloat),
    TP_FIELD(toc_heading_space_before_pt, OptFloat),
    TP_FIELD(toc_heading_space_after_pt, OptFloat),
    TP_FIELD(toc_entry_space_before_pt, OptFloat),
    TP_FIELD(toc_entry_space_after_pt, OptFloat),
    TP_FIELD(heading_formats, HeadingFormats),
    TP_FIELD(reference_rewrite, Bool),
    TP_FIELD(resolution, Resolution),
    TP_FIELD(conflicts, Conflicts),
    TP_FIELD(notes, Notes),
}};

#undef TP_FIELD

// Copies the name and kind of every row, which keeps the member pointers private to this file. The
// size must equal that of FIELDS, since the loop runs over FIELDS.size() and writes to the same
// index in out.
const std::array<TargetFieldInfo, 71>& infos() {
  static const std::array<TargetFieldInfo, 71> table = [] {
    std::array<TargetFieldInfo, 71> out{};
    for (std::size_t i = 0; i < FIELDS.size(); ++i) out[i] = FIELDS[i].info;
    return out;
  }();
  return table;
}

// Compares the full text, case included, row by row. get, set and is_set share it and so report an
// unknown name in the same way; find_target_field is the counterpart that answers with a null
// pointer.
const Field& field_or_throw(std::string_view name) {
  for (const auto& f : FIELDS)
    if (f.info.name == name) return f;
  throw core::KeyError("TargetProfile has no field '" + std::string(name) + "'");
}

using core::opt_value;

// Entries holding None are carried over as keys with None, so the result still shows the
// difference between an absent page key and an empty one.
Value page_to_value(const PageMap& page) {
  core::Dict d;
  for (const auto& [k, v] : page) d.set(Value(k), v);
  return Value(std::move(d));
}

// Levels stay integers here, which is the form get returns. to_value does not use this function,
// because its output needs text keys.
Value headings_to_value(const HeadingFormatMap& levels) {
  core::Dict d;
  for (const auto& [level, rule] : levels) d.set(Value(level), Value(rule));
  return Value(std::move(d));
}

Value resolution_to_value(const ResolutionMap& resolution) {
  core::Dict d;
  for (const auto& [k, v] : resolution) d.set(Value(k), Value(v));
  return Value(std::move(d));
}

// Must not return: in the plain text and truth branches of set, the line after the call reads the
// value as the very kind that was just rejected.
[[noreturn]] void wrong_kind(std::string_view name, const Value& v) {
  throw core::TypeError("TargetProfile." + std::string(name) + " cannot hold a value of type " +
                        core::py_type_name(v));
}

}  // namespace

// Each entry becomes a two-element array, not an object. A conflict on "line_spacing" between
// "spec" with 2.0 and "user" with 1.5 gives entries [["spec", 2.0], ["user", 1.5]], the earlier
// source first.
Json SourceConflict::to_json() const {
  Json j = Json::object();
  j["dim"] = dim;
  Json entries_json = Json::array();
  for (const auto& [origin, value] : entries)
    entries_json.push_back(Json::array({origin, core::to_json(value)}));
  j["entries"] = std::move(entries_json);
  return j;
}

// Same shape as to_json, with lists in place of arrays. conflict_of reads this shape back, so the
// key names and the pair layout have to change in both places.
Value SourceConflict::to_value() const {
  core::List pairs;
  for (const auto& [origin, value] : entries) {
    core::List pair;
    pair.emplace_back(origin);
    pair.push_back(value);
    pairs.emplace_back(std::move(pair));
  }
  core::Dict d;
  d.set(Value("dim"), Value(dim));
  d.set(Value("entries"), Value(std::move(pairs)));
  return Value(std::move(d));
}

std::span<const TargetFieldInfo> target_fields() {
  return infos();
}

// The pointer leads into the static table built by infos(), so it stays valid after the call and
// may be kept.
const TargetFieldInfo* find_target_field(std::string_view name) {
  for (const auto& f : infos())
    if (f.name == name) return &f;
  return nullptr;
}

bool TargetProfile::has_field(std::string_view name) {
  return find_target_field(name) != nullptr;
}

// The lambda is instantiated once for each alternative of Member, and if constexpr keeps the
// branches that do not fit a type from being compiled for it. The final branch serves the four
// optional types; a new member type without a branch of its own would land there too.
Value TargetProfile::get(std::string_view name) const {
  const Field& f = field_or_throw(name);
  return std::visit(
      [this](auto member) -> Value {
        // Applies the member pointer to this profile. decay_t then strips const and the reference,
        // without which none of the is_same_v tests would match.
        const auto& v = this->*member;
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool>) {
          return Value(v);
        } else if constexpr (std::is_same_v<T, PageMap>) {
          return page_to_value(v);
        } else if constexpr (std::is_same_v<T, HeadingFormatMap>) {
          return headings_to_value(v);
        } else if constexpr (std::is_same_v<T, ResolutionMap>) {
          return resolution_to_value(v);
        } else if constexpr (std::is_same_v<T, std::vector<SourceConflict>>) {
          core::List out;
          for (const auto& c : v) out.push_back(c.to_value());
          return Value(std::move(out));
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
          core::List out;
          for (const auto& s : v) out.push_back(Value(s));
          return Value(std::move(out));
        } else {
          return opt_value(v);
        }
      },
      f.member);
}

// Each branch checks the kind before it assigns, so a call that throws leaves the field with its
// former value.
void TargetProfile::set(std::string_view name, const Value& value) {
  const Field& f = field_or_throw(name);
  std::visit(
      [&](auto member) {
        auto& slot = this->*member;
        using T = std::decay_t<decltype(slot)>;
        if constexpr (std::is_same_v<T, std::string>) {
          // A plain text member has no unset state, so None is refused here like any other wrong
          // kind and does not restore the default.
          if (!value.is_str()) wrong_kind(name, value);
          slot = value.as_str();
        } else if constexpr (std::is_same_v<T, bool>) {
          if (!value.is_bool()) wrong_kind(name, value);
          slot = value.as_bool();
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
          if (value.is_none()) {
            slot.reset();
          } else if (value.is_str()) {
            slot = value.as_str();
          } else {
            wrong_kind(name, value);
          }
        } else if constexpr (std::is_same_v<T, std::optional<bool>>) {
          if (value.is_none()) {
            slot.reset();
          } else if (value.is_bool()) {
            slot = value.as_bool();
          } else {
            wrong_kind(name, value);
          }
        } else if constexpr (std::is_same_v<T, std::optional<double>>) {
          if (value.is_none()) {
            slot.reset();
          } else if (value.is_number()) {
            // An integer is widened on storing: 12 becomes 12.0 and its integer kind is lost. Page
            // values are held as core::Value and keep theirs.
            slot = value.to_double();
          } else {
            wrong_kind(name, value);
          }
        } else if constexpr (std::is_same_v<T, std::optional<std::int64_t>>) {
          if (value.is_none()) {
            slot.reset();
          } else if (value.is_int()) {
            slot = value.as_int();
          } else if (value.is_bool()) {
            slot = value.as_bool() ? 1 : 0;
          } else if (value.is_float() && std::isfinite(value.as_float()) &&
                     value.as_float() == std::trunc(value.as_float()) &&
                     std::fabs(value.as_float()) < 9.2e18) {
            // The three tests before this cast make it well defined. isfinite excludes NaN and
            // infinities, the comparison with trunc excludes fractions, and 9.2e18 lies just below
            // 2^63 (about 9.223e18), from where the conversion to a 64-bit integer would be
            // undefined. So 2.0 is stored as 2, while 2.5 ends in wrong_kind.
            slot = static_cast<std::int64_t>(value.as_float());
          } else {
            wrong_kind(name, value);
          }
        } else {
          // Reached for maps and vectors whatever the value is, which is why from_value fills
          // those entry by entry and does not call set for them.
          throw core::TypeError("TargetProfile." + std::string(name) +
                                " is a container; change it through its member");
        }
      },
      f.member);
}

bool TargetProfile::is_set(std::string_view name) const {
  const Field& f = field_or_throw(name);
  return std::visit(
      [this](auto member) -> bool {
        const auto& v = this->*member;
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool>) {
          // These members cannot be empty of a value, so source and reference_rewrite count as set
          // even while they hold their defaults.
          return true;
        } else if constexpr (requires { v.has_value(); }) {
          // Recognises the optionals by their has_value member instead of listing the four types;
          // maps and vectors lack it and go on to the emptiness test.
          return v.has_value();
        } else {
          return !v.empty();
        }
      },
      f.member);
}

// An absent key and a key holding None give the same result, so a caller who needs the difference
// has to look into page directly. The lookup yields a pointer, null when absent, and the value is
// copied out of the map.
Value TargetProfile::page_value(std::string_view key) const {
  const Value* v = page.get(std::string(key));
  return v ? *v : Value();
}

namespace {

// The serialised entries, in their order.
const std::vector<std::string_view>& serialised_names() {
  // Built once, on the first call, from the key groups in the header, so a name added to one of
  // the groups used here joins the output at that place. The pieces add up as 7 + 8 + 3 + 9 + 13 +
  // 2 + 6 + 4 + 4 + 5 = 61. Every name must also be in FIELDS, because to_value passes it to get,
  // which throws otherwise.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out = {"source",
                                         "spec_key",
                                         "page",
                                         "heading_levels",
                                         "reference_style",
                                         "reference_hanging_indent_in",
                                         "reference_numbered"};
    // Generic because the groups are arrays of different lengths and therefore of different types.
    auto add = [&out](const auto& group) { out.insert(out.end(), group.begin(), group.end()); };
    add(TP::REFERENCE_KEYS);
    out.insert(out.end(), {"columns", "paper_size", "page_number_position"});
    add(TP::TITLE_PAGE_KEYS);
    add(TP::ABSTRACT_KEYS);
    add(TP::RUNNING_HEAD_KEYS);
    add(TP::CAPTION_KEYS);
    out.insert(out.end(),
               {"table_lines", "equation_alignment", "equation_number_position", "equation_font_family"});
    add(TP::EQUATION_KEYS);
    out.insert(out.end(), {"heading_formats", "reference_rewrite", "resolution", "conflicts", "notes"});
    return out;
  }();
  return names;
}

// Hands its argument back so that check and access fit in one expression. The type must match
// exactly, with no conversion, and the returned reference is valid only as long as v is.
const Value& expect_kind(const Value& v, Value::Type type, std::string_view what) {
  if (v.type() != type) {
    throw core::TypeError("TargetProfile." + std::string(what) + ": unexpected value of type " +
                          core::py_type_name(v));
  }
  return v;
}

// Undoes the text keys written by to_value while still accepting the integer keys that get
// produces: "2" and 2 both give level 2, and a text such as "x" throws.
std::int64_t level_of(const Value& key) {
  if (key.is_int()) return key.as_int();
  if (key.is_str()) {
    if (auto level = core::py_parse_int(key.as_str())) return *level;
  }
  throw core::ValueError("TargetProfile.heading_formats: invalid heading level " + core::py_repr(key));
}

// A missing dim leaves the text empty, but missing entries throw, since the array in
// SourceConflict has exactly two places and both must be filled.
SourceConflict conflict_of(const Value& raw) {
  const auto& d = expect_kind(raw, Value::Type::Dict, "conflicts").as_dict();
  SourceConflict c;
  if (const Value* dim = d.find(Value("dim")))
    c.dim = expect_kind(*dim, Value::Type::Str, "conflicts").as_str();
  const Value* entries = d.find(Value("entries"));
  if (!entries || !entries->is_list() || entries->as_list().size() != 2)
    throw core::ValueError("TargetProfile.conflicts: a conflict holds exactly two (origin, value) pairs");
  for (std::size_t i = 0; i < 2; ++i) {
    const Value& pair = entries->as_list()[i];
    // The order of the tests matters: list first, then size, then the first element, so the index
    // is used only once two elements are known to exist.
    if (!pair.is_list() || pair.as_list().size() != 2 || !pair.as_list()[0].is_str())
      throw core::ValueError("TargetProfile.conflicts: an entry is an (origin, value) pair");
    c.entries[i] = {pair.as_list()[0].as_str(), pair.as_list()[1]};
  }
  return c;
}

}  // namespace

// Only the heading formats bypass get. JSON object keys are texts, so level 1 is written under
// "1", and level_of turns it back into a number on reading.
Value TargetProfile::to_value() const {
  core::Dict d;
  for (auto name : serialised_names()) {
    if (name == "heading_formats") {
      core::Dict levels;
      for (const auto& [level, rule] : heading_formats) levels.set(Value(std::to_string(level)), Value(rule));
      d.set(Value(name), Value(std::move(levels)));
    } else {
      d.set(Value(name), get(name));
    }
  }
  return Value(std::move(d));
}

Json TargetProfile::to_json() const {
  return core::to_json(to_value());
}

// Works on a fresh default profile, so an exception halfway through leaves no partly filled record
// with the caller. A trip through to_value and back returns the fields outside the serialised
// list, such as table_gap_pt, to their defaults, although this function accepts them when the
// mapping contains them.
TargetProfile TargetProfile::from_value(const Value& value) {
  TargetProfile t;
  for (const auto& [key, v] : expect_kind(value, Value::Type::Dict, "<record>").as_dict()) {
    // The kind is tested before as_str is called; a key that is not text cannot name a field and
    // is passed over like an unknown name.
    if (!key.is_str()) continue;
    const std::string& name = key.as_str();
    const TargetFieldInfo* field = find_target_field(name);
    if (!field) continue;
    switch (field->kind) {
      case TargetFieldKind::Page:
        for (const auto& [k, x] : expect_kind(v, Value::Type::Dict, name).as_dict())
          t.page.set(expect_kind(k, Value::Type::Str, name).as_str(), x);
        break;
      case TargetFieldKind::HeadingFormats:
        // Keys are converted before storing, so the text "2" and the integer 2 in one mapping
        // address the same level.
        for (const auto& [k, x] : expect_kind(v, Value::Type::Dict, name).as_dict())
          t.heading_formats.set(level_of(k), expect_kind(x, Value::Type::Dict, name).as_dict());
        break;
      case TargetFieldKind::Resolution:
        for (const auto& [k, x] : expect_kind(v, Value::Type::Dict, name).as_dict())
          t.resolution.set(expect_kind(k, Value::Type::Str, name).as_str(),
                           expect_kind(x, Value::Type::Str, name).as_str());
        break;
      case TargetFieldKind::Conflicts:
        for (const auto& x : expect_kind(v, Value::Type::List, name).as_list())
          t.conflicts.push_back(conflict_of(x));
        break;
      case TargetFieldKind::Notes:
        for (const auto& x : expect_kind(v, Value::Type::List, name).as_list())
          t.notes.push_back(expect_kind(x, Value::Type::Str, name).as_str());
        break;
      default:
        // All scalar kinds arrive here and rely on the checks in set: 2.0 for heading_levels
        // becomes 2, and None unsets an optional field. A new container kind needs its own case
        // above, or set would throw for it.
        t.set(name, v);
    }
  }
  return t;
}

TargetProfile TargetProfile::from_json(const Json& json) {
  return from_value(core::from_json(json));
}

// The match is exact: "questionnaire" gives "user" and "template" gives "school", while "School"
// finds no row and comes back as "School". The result is a string of its own, so it does not
// depend on the lifetime of tag.
std::string origin_of_source(std::string_view tag) {
  for (const auto& [raw, normalised] : SOURCE_ORIGIN)
    if (raw == tag) return std::string(normalised);
  return std::string(tag);
}

std::optional<std::string> origin_of_source(const std::optional<std::string>& tag) {
  // An unset tag stays unset instead of turning into an empty text, so callers can still tell that
  // no origin was recorded.
  if (!tag) return std::nullopt;
  return origin_of_source(std::string_view(*tag));
}

std::optional<std::string> origin_of_source(const Value& tag) {
  if (tag.is_none()) return std::nullopt;
  // The text made by py_str is a temporary that lives until the end of this full expression. The
  // view on it is therefore valid during the lookup, and the lookup returns an owned string.
  return origin_of_source(std::string_view(core::py_str(tag)));
}

}  // namespace tess::engine::targets
