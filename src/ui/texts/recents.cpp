/*
 * Keeps two newest-first lists, questionnaires and AI form paths, and converts them to and from
 * JSON. Additions go through add_front, which drops the older duplicate, orders by time stamp and
 * cuts the list; questionnaires are compared by their canon text, paths by normalise_windows_path.
 * Callers chain the steps themselves: load, derive a new record, then save it. Loading checks an
 * entry's outer shape, while the later operations throw on a member of the wrong type.
 */
#include "ui/texts/recents.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/number.hpp"
#include "core/value_json.hpp"
#include "ui/texts/user_folder.hpp"

namespace tess::ui {

using core::Dict;
using core::List;
using core::Value;

namespace {

// A copy with the keys of every dict in code-point order (UTF-8 byte order is code-point order).
Value sorted_keys(const Value& v) {
  if (v.is_list()) {
    List out;
    for (const auto& item : v.as_list()) out.push_back(sorted_keys(item));
    return out;
  }
  if (!v.is_dict()) return v;
  // Pointers avoid copying each value before the recursive call copies it in sorted form; they
  // stay valid because v is not changed here.
  std::vector<std::pair<std::string, const Value*>> items;
  for (const auto& [k, val] : v.as_dict()) items.emplace_back(core::py_str(k), &val);
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Dict out;
  for (const auto& [k, val] : items) out.set(Value(k), sorted_keys(*val));
  return out;
}

// Serves both as the file format and as the test for equal content: {"b": 1, "a": 2} and {"a": 2,
// "b": 1} give the same text.
std::string canon(const Value& v) {
  return core::dump_json(sorted_keys(v), -1);
}

double now_ts() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

const Value* member(const Value& entry, const char* key) {
  return entry.as_dict().find(Value(key));  // TypeError for an entry that is not a map
}

// An entry without a stamp counts as 0 and so sorts behind entries with a current time.
double ts_of(const Value& entry) {
  const Value* ts = member(entry, "ts");
  if (ts == nullptr) return 0.0;
  return ts->to_double();  // TypeError for a stamp that is not a number
}

// With old stamps 30 and 10, a new entry stamped 20 and max_n 2, the result is 30, 20: the stamp
// decides the place, so an entry dated in the future stays ahead of the new one. A max_n of 0 or
// less gives an empty list.
List add_front(const List& old, Value entry, int max_n, const std::function<bool(const Value&)>& same) {
  List out;
  out.push_back(std::move(entry));
  for (const auto& e : old)
    if (!same(e)) out.push_back(e);
  std::vector<std::pair<double, std::size_t>> order;
  for (std::size_t i = 0; i < out.size(); ++i) order.emplace_back(ts_of(out[i]), i);
  // The new entry was put in first and the sort is stable, so it also comes first among equal
  // stamps.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  List sorted;
  for (const auto& [ts, i] : order) {
    if (static_cast<int>(sorted.size()) >= max_n) break;
    sorted.push_back(out[i]);
  }
  return sorted;
}

std::string path_of(const Value& entry) {
  const Value* p = member(entry, "path");
  if (p == nullptr) return {};
  return p->as_str();  // TypeError for a path that is not text
}

// Keeps the elements of a list member that pass `keep`; ValueError for a member whose truth
// makes Python iterate something that is not a list.
List filtered(const Dict& top, const char* key, const std::function<bool(const Value&)>& keep) {
  List out;
  const Value* v = top.find(Value(key));
  // Absent, null, empty and other falsy members all mean an empty list, as do maps and text; a
  // truthy value of another kind throws.
  if (v == nullptr || !core::py_truth(*v)) return out;
  if (v->is_dict() || v->is_str()) return out;
  if (!v->is_list()) throw core::TypeError("list member is not a list");
  for (const auto& item : v->as_list())
    if (keep(item)) out.push_back(item);
  return out;
}

std::string fmt_number(const Value& v) {
  if (auto d = core::py_float(v)) return core::fmt_g(*d);
  return core::py_str(v);
}

}  // namespace

std::string recents_file() {
  return user_file(RECENTS_ENV, "recents.json");
}

RecentsData load_recents() {
  RecentsData out;
  try {
    const SmallFile file = read_small_file(recents_file(), 16u << 20);
    if (!file.ok) return {};
    const Value v = core::parse_json_text(file.bytes);
    if (!v.is_dict()) return {};
    const Dict& top = v.as_dict();
    // A questionnaire entry needs a "data" member, which may be null; an AI entry needs a path
    // that is truthy. Entries that fail are dropped one by one without losing the rest.
    out.manual =
        filtered(top, "manual", [](const Value& e) { return e.is_dict() && e.as_dict().contains("data"); });
    out.ai = filtered(top, "ai", [](const Value& e) {
      if (!e.is_dict()) return false;
      const Value* p = e.as_dict().find("path");
      return p != nullptr && core::py_truth(*p);
    });
    if (const Value* ls = top.find("last_source"); ls != nullptr && core::py_truth(*ls)) {
      out.last_source = core::py_str(*ls);
    }
  } catch (const std::exception&) {
    // Lists already read into out are given up too, so a caller never sees half a record.
    return {};
  }
  return out;
}

std::string recents_json(const RecentsData& r) {
  Dict d;
  d.set("ai", r.ai);
  d.set("last_source", r.last_source);
  d.set("manual", r.manual);
  return canon(d);
}

bool save_recents(const RecentsData& recents) {
  try {
    const std::string path = recents_file();
    make_parent_dirs(path);
    core::write_file_atomic(path, recents_json(recents));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

RecentsData add_manual(const RecentsData& recents, const Value& data, int max_n) {
  RecentsData out = recents;
  const std::string key = canon(data);
  Dict entry;
  entry.set("data", data);
  entry.set("ts", now_ts());
  // The stamp is left out of the comparison: saving the same answers again replaces the old entry
  // and moves it up with a fresh time.
  out.manual = add_front(recents.manual, entry, max_n, [&](const Value& e) {
    const Value* d = member(e, "data");
    return canon(d ? *d : Value()) == key;
  });
  return out;
}

RecentsData add_ai(const RecentsData& recents, const std::string& path, int max_n) {
  RecentsData out = recents;
  const std::string key = normalise_windows_path(path);
  Dict entry;
  entry.set("path", path);
  entry.set("ts", now_ts());
  // The path is stored as given and normalised just for comparing, so C:/a/./b.yaml replaces
  // C:\a\b.yaml. Letter case is not folded: C:\A and C:\a stay two entries.
  out.ai = add_front(recents.ai, entry, max_n,
                     [&](const Value& e) { return normalise_windows_path(path_of(e)) == key; });
  return out;
}

RecentsData set_last_source(const RecentsData& recents, const std::string& mode) {
  RecentsData out = recents;
  out.last_source = mode;
  return out;
}

RecentsData remove_ai(const RecentsData& recents, const std::string& path) {
  RecentsData out = recents;
  const std::string key = normalise_windows_path(path);
  out.ai.clear();
  for (const auto& e : recents.ai)
    if (normalise_windows_path(path_of(e)) != key) out.ai.push_back(e);
  return out;
}

std::optional<Value> first_manual(const RecentsData& recents) {
  if (recents.manual.empty()) return std::nullopt;
  const Value* d = member(recents.manual.front(), "data");
  if (d == nullptr) return std::nullopt;
  return *d;
}

std::optional<std::string> first_existing_ai(const RecentsData& recents) {
  // Takes the first match in list order and leaves entries whose file is gone in the record;
  // remove_ai is the way to drop them.
  for (const auto& e : recents.ai) {
    const std::string p = path_of(e);
    if (!p.empty() && core::is_regular_file(p)) return p;
  }
  return std::nullopt;
}

// {"font_family": "Arial", "columns": "2"} gives "Arial · 2 columns" in English. Falsy members
// count as unset, so a margin of 0 is not shown.
std::string manual_summary(const std::optional<Value>& data, std::string_view lang) {
  const bool zh = lang == "zh";
  if (!data || !core::py_truth(*data)) return zh ? "空白模板" : "Empty template";
  const Dict& d = data->as_dict();  // TypeError for answers that are not a map
  auto set = [&](const char* key) -> const Value* {
    const Value* v = d.find(Value(key));
    return v != nullptr && core::py_truth(*v) ? v : nullptr;
  };
  std::vector<std::string> parts;
  const Value* family = set("font_family");
  const Value* size = set("font_size_pt");
  if (family && size)
    parts.push_back(core::py_str(*family) + " " + fmt_number(*size) + "pt");
  else if (family)
    parts.push_back(core::py_str(*family));
  else if (size)
    parts.push_back(fmt_number(*size) + "pt");
  if (const Value* top = set("margin_top_in"))
    parts.push_back(fmt_number(*top) + (zh ? "英寸页边距" : "in margins"));
  // Column counts are matched as text; a number 2 adds no part.
  if (const Value* cols = set("columns"); cols && cols->is_str()) {
    if (cols->as_str() == "2") parts.push_back(zh ? "双栏" : "2 columns");
    if (cols->as_str() == "1") parts.push_back(zh ? "单栏" : "1 column");
  }
  if (const Value* hf = set("heading_formats")) {
    const std::size_t n = hf->is_list() ? hf->as_list().size() : hf->is_dict() ? hf->as_dict().size() : 1;
    parts.push_back(std::to_string(n) + (zh ? "级标题" : " levels"));
  }
  // With none of the known members set, the label counts every field of the map, falsy ones
  // included.
  if (parts.empty()) parts.push_back(std::to_string(d.size()) + (zh ? "项" : " fields"));
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? " · " : "") + parts[i];
  return out;
}

std::string normalise_windows_path(std::string_view input) {
  std::string p(input);
  std::replace(p.begin(), p.end(), '/', '\\');
  std::string prefix;
  std::string rest = p;
  // For \\srv\share\x the prefix is \\srv\share, which keeps a later ".." from removing the server
  // or share name.
  if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
    const std::size_t index = p.find('\\', 2);
    if (index == std::string::npos) {
      prefix = p;
      rest.clear();
    } else {
      const std::size_t index2 = p.find('\\', index + 1);
      prefix = index2 == std::string::npos ? p : p.substr(0, index2);
      rest = index2 == std::string::npos ? "" : p.substr(index2);
    }
  } else if (p.size() >= 2 && p[1] == ':') {
    prefix = p.substr(0, 2);
    rest = p.substr(2);
  }
  // Leading backslashes collapse into one that joins the prefix and marks the path as rooted. C:a
  // has none and stays relative to the drive.
  if (!rest.empty() && rest[0] == '\\') {
    prefix += '\\';
    rest.erase(
        0, rest.find_first_not_of('\\') == std::string::npos ? rest.size() : rest.find_first_not_of('\\'));
  }
  std::vector<std::string> comps;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = rest.find('\\', start);
    comps.push_back(rest.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::size_t i = 0;
  while (i < comps.size()) {
    if (comps[i].empty() || comps[i] == ".") {
      comps.erase(comps.begin() + static_cast<long>(i));
    } else if (comps[i] == "..") {
      // The part before and the ".." go together, and i steps back to the part that moved into the
      // gap. At a root ".." is dropped; in a relative path such as ..\a it stays.
      if (i > 0 && comps[i - 1] != "..") {
        comps.erase(comps.begin() + static_cast<long>(i) - 1, comps.begin() + static_cast<long>(i) + 1);
        --i;
      } else if (i == 0 && !prefix.empty() && prefix.back() == '\\') {
        comps.erase(comps.begin());
      } else {
        ++i;
      }
    } else {
      ++i;
    }
  }
  if (prefix.empty() && comps.empty()) comps.push_back(".");
  std::string out = prefix;
  for (std::size_t k = 0; k < comps.size(); ++k) out += (k ? "\\" : "") + comps[k];
  return out;
}

}  // namespace tess::ui
