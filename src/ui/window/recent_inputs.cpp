// Recent inputs of the user's own format sources: saved questionnaires and imported AI forms,
// offered again in the Advanced area's two lists, and the own source recorded last brought back
// at the next start. The store is read afresh by every operation; its failures stay silent.

#include "ui/texts/recents.hpp"
#include "ui/texts/strings.hpp"
#include "ui/window/app.hpp"
#include "ui/window/input_card_parts.hpp"
#include "ui/window/input_rows.hpp"

namespace tess::ui::window {

using input_parts::is_file;

namespace {

std::string entry_text(const core::Value& entry, const char* key) {
  if (!entry.is_dict()) return {};
  const core::Value* v = entry.as_dict().find(core::Value(key));
  return v != nullptr && v->is_str() ? v->as_str() : std::string();
}

// A list offered as a menu: its items, and no text shown until the next pick.
void fill_combo(const std::string& cb, const std::vector<std::string>& items) {
  auto& tcl = tk::interp();
  tcl.try_call({cb, "configure", "-values", items});
  tcl.try_call({cb, "set", ""});
}

}  // namespace

void App::restore_last_session() {
  try {
    auto& tcl = ip();
    const RecentsData record = load_recents();
    if (record.last_source == "src_ai") {
      if (const auto path = first_existing_ai(record)) {
        tcl.set_var(ai_json, *path);
        tcl.set_var(source_mode, "src_ai");
      }
    } else if (record.last_source == "src_manual") {
      // Only answers kept as a mapping can be filled in again (anything else was edited by hand).
      if (const auto data = first_manual(record); data && data->is_dict()) {
        questionnaire_data = *data;
        tcl.set_var(source_mode, "src_manual");
      }
    }
  } catch (const std::exception&) {
  }
}

void App::remember_manual() {
  try {
    RecentsData record = load_recents();
    record = add_manual(record, questionnaire_data);
    record = set_last_source(record, "src_manual");
    save_recents(record);
    refresh_recent_combos();
  } catch (const std::exception&) {
  }
}

void App::remember_ai(const std::string& path) {
  try {
    RecentsData record = load_recents();
    record = add_ai(record, path);
    record = set_last_source(record, "src_ai");
    save_recents(record);
    refresh_recent_combos();
  } catch (const std::exception&) {
  }
}

void App::refresh_recent_combos() {
  if (manual_recent.empty() && ai_recent.empty()) return;
  RecentsData record;
  try {
    record = load_recents();
  } catch (const std::exception&) {
    record = RecentsData{};
  }

  manual_recent_items.clear();
  std::vector<std::string> texts;
  for (const auto& entry : record.manual) {
    const core::Value* data = entry.is_dict() ? entry.as_dict().find(core::Value("data")) : nullptr;
    // A remembered questionnaire that is no mapping cannot be filled in again: it is not offered.
    if (data == nullptr || !data->is_dict()) continue;
    manual_recent_items.push_back(*data);
    texts.push_back(manual_summary(*data, lang));
  }
  if (texts.empty()) texts.push_back(tr("recents_none"));
  if (!manual_recent.empty()) fill_combo(manual_recent, texts);

  ai_recent_items.clear();
  texts.clear();
  for (const auto& entry : record.ai) {
    const std::string path = entry_text(entry, "path");
    if (!is_file(path)) continue;  // gone for now; it stays in the store
    ai_recent_items.push_back(path);
    texts.push_back(path_base_name(path));
  }
  if (texts.empty()) texts.push_back(tr("recents_none"));
  if (!ai_recent.empty()) fill_combo(ai_recent, texts);
}

namespace {

// The picked item's index into `n` items, or nullopt (the placeholder, or no match).
std::optional<std::size_t> picked(const std::string& cb, std::size_t n) {
  long index = -1;
  try {
    index = tk::interp().call_int({cb, "current"});
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= n) return std::nullopt;
  return static_cast<std::size_t>(index);
}

}  // namespace

void App::on_manual_recent_pick() {
  if (manual_recent.empty()) return;
  const auto index = picked(manual_recent, manual_recent_items.size());
  if (!index) return;
  // A pick queued while a check or fix ran changes no input.
  if (refuse_while_busy()) {
    ip().try_call({manual_recent, "set", ""});
    return;
  }
  const core::Value data = manual_recent_items[*index];
  if (data.is_none()) return;
  questionnaire_data = data;
  if (ip().get_var(source_mode) != "src_manual")
    apply_source_mode("src_manual");
  else
    on_input_changed();
  ip().try_call({manual_recent, "set", ""});
}

void App::on_ai_recent_pick() {
  if (ai_recent.empty()) return;
  const auto index = picked(ai_recent, ai_recent_items.size());
  if (!index) return;
  if (refuse_while_busy()) {
    ip().try_call({ai_recent, "set", ""});
    return;
  }
  const std::string path = ai_recent_items[*index];
  if (!is_file(path)) {
    try {
      save_recents(remove_ai(load_recents(), path));
    } catch (const std::exception&) {
    }
    refresh_recent_combos();
    return;
  }
  ip().set_var(ai_json, path);
  if (ip().get_var(source_mode) != "src_ai")
    apply_source_mode("src_ai");
  else
    on_input_changed();
  ip().try_call({ai_recent, "set", ""});
}

}  // namespace tess::ui::window
