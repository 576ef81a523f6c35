// The input rows' states: every display of the input card derived afresh from the window's input
// values (the paper in the drop zone, the school template's field row, the questionnaire's and
// the AI form's status lines, the clear marks), plus the fitting of a file name into its label.

#include "ui/window/input_rows.hpp"

#include <algorithm>

#include "core/number.hpp"
#include "core/unicode.hpp"
#include "ui/texts/strings.hpp"
#include "ui/widgets/round_card.hpp"
#include "ui/window/app.hpp"
#include "ui/window/input_card_parts.hpp"
#include "ui/window/long_text.hpp"

namespace tess::ui::window {

using input_parts::is_file;

namespace {

constexpr const char* ELLIPSIS = "\xE2\x80\xA6";    // …
constexpr const char* DOT_GAP = "\xE2\x97\x8F   ";  // ● and three spaces

}  // namespace

std::string_view spec_of_mode(std::string_view mode) {
  for (const auto& m : SOURCE_MODES)
    if (m.mode == mode) return m.spec;
  return {};
}

// Cuts after whichever separator comes last, so "a/b\c.docx" gives "c.docx". A path without a
// separator comes back whole, and one that ends in a separator gives an empty name.
std::string path_base_name(std::string_view path) {
  const auto cut = path.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// Counts code points, not bytes, so a multi-byte letter is not split. With limit 40 and keep 18, a
// 50-character name becomes 18 + 3 + 18 = 39 characters. Keep must not exceed the name's length,
// because n - keep is unsigned and would wrap; the callers here hold to this by passing a keep
// below half the limit.
std::string middle_cut(std::string_view name, std::size_t limit, std::size_t keep) {
  const std::size_t n = core::cp_len(name);
  if (n <= limit) return std::string(name);
  return core::cp_slice(name, 0, static_cast<std::int64_t>(keep)) + " " + ELLIPSIS + " " +
         core::cp_slice(name, static_cast<std::int64_t>(n - keep));
}

// Exactly 1048576 bytes still reads "1024 KB", one byte more reads "1.00 MB", and a 500-byte file
// rounds down to "0 KB".
std::string paper_size_text(std::uintmax_t bytes) {
  const double b = static_cast<double>(bytes);
  if (bytes > 1048576) return core::fmt_fixed(b / 1024 / 1024, 2) + " MB";
  return core::fmt_fixed(b / 1024, 0) + " KB";
}

// The length test comes first because size() - 5 would wrap on a shorter path and make substr
// throw. Only the name is judged here; whether a file exists is for the caller to ask.
bool is_docx_name(std::string_view path) {
  return path.size() >= 5 && core::ascii_lower(path.substr(path.size() - 5)) == ".docx";
}

// Takes out the one entry for the heading table and puts its levels in: two plain answers and
// three heading levels give 3 - 1 + 3 = 5. An empty heading table still counts as one entry, and
// data that is not a dict counts 0, which refresh_rows shows as no questionnaire.
std::size_t questionnaire_field_count(const core::Value& data) {
  if (!data.is_dict()) return 0;
  const auto& d = data.as_dict();
  std::size_t count = d.size();
  if (const core::Value* hf = d.find(core::Value("heading_formats")); hf != nullptr && core::py_truth(*hf)) {
    const std::size_t levels = hf->is_list()   ? hf->as_list().size()
                               : hf->is_dict() ? hf->as_dict().size()
                                               : 1;
    count = count - 1 + levels;
  }
  return count;
}

// Binary search for the longest prefix that leaves room for the ellipsis, which relies on a longer
// prefix not measuring narrower. With 20 characters of 8 px, an ellipsis of 10 px and 100 px
// available, the body may take 90 px: the tries 10, 15, 12 and 11 settle on 11 characters, 98 px
// with the ellipsis.
std::string fit_text(const std::string& full, int avail,
                     const std::function<std::optional<int>(const std::string&)>& width) {
  const auto full_w = width(full);
  if (!full_w || *full_w <= avail) return full;
  const int ell_w = width(ELLIPSIS).value_or(0);
  const int max_body = avail - ell_w;
  if (max_body <= 0) return ELLIPSIS;
  std::size_t lo = 0, hi = core::cp_len(full);
  while (lo < hi) {
    // Rounds up so that the range shrinks on each pass; with lo = 10 and hi = 11, rounding down
    // would try 10 again and again.
    const std::size_t mid = (lo + hi + 1) / 2;
    const std::string prefix(core::cp_prefix(full, mid));
    const int w = width(prefix).value_or(static_cast<int>(mid) * 8);
    if (w <= max_body)
      lo = mid;
    else
      hi = mid - 1;
  }
  return std::string(core::cp_prefix(full, lo)) + ELLIPSIS;
}

std::string middle_fit(const std::string& name, int avail,
                       const std::function<std::optional<int>(const std::string&)>& width) {
  const auto whole = width(name);
  if (!whole || *whole <= avail) return name;
  const std::size_t n = core::cp_len(name);
  // Starts at half the name and drops one character from each end per try, so the first cut that
  // fits is the longest. A one-character name starts at 0, skips the loop and ends as the
  // ellipsis. A cut that cannot be measured counts as 0 px and is taken.
  for (std::size_t keep = n / 2; keep >= 1; --keep) {
    const std::string cut = core::cp_slice(name, 0, static_cast<std::int64_t>(keep)) + " " + ELLIPSIS + " " +
                            core::cp_slice(name, static_cast<std::int64_t>(n - keep));
    if (width(cut).value_or(0) <= avail) return cut;
  }
  return ELLIPSIS;
}

// Turns each character back into one byte and keeps the result only if those bytes are valid
// UTF-8. "é" that arrived as U+00C3 U+00A9 becomes the bytes C3 A9 and is repaired; a genuine "é"
// becomes the lone byte E9, which is not valid, so the name stays. A character above 0xFF cannot
// be a single byte and ends the attempt, and pure ASCII needs no repair.
std::string repair_dropped_name(const std::string& name) {
  if (!core::is_valid_utf8(name)) return name;
  std::string bytes;
  bool high = false;
  for (char32_t c : core::utf8_to_u32(name)) {
    if (c > 0xFF) return name;
    if (c >= 0x80) high = true;
    bytes.push_back(static_cast<char>(c));
  }
  if (!high || !core::is_valid_utf8(bytes)) return name;
  return bytes;
}

// --- the rows -----------------------------------------------------------------------------------

void App::refresh_rows() {
  auto& tcl = ip();
  auto paint = [&](const std::string& w, const std::string& text, std::string_view colour) {
    tcl.call({w, "configure", "-text", text, "-foreground", std::string(colour)});
    rewrap(w);
  };

  // The paper: a wrong type wins over everything, then an existing file, then the prompt.
  const std::string paper = tcl.get_var(docx_path);
  std::uintmax_t size = 0;
  // Emptied first so that fit_paper_name, which also runs on each resize of the drop zone, leaves
  // a prompt or an error text alone.
  full_text[paper_name].clear();
  if (!paper.empty() && !is_docx_name(paper)) {
    paint(paper_name, tr("st_paper_error"), theme::ERROR);
    paint(paper_sub, tr("paper_support"), theme::TEXT_3);
  } else if (is_file(paper, &size)) {
    // Shortened twice: here to at most 40 characters, then by fit_paper_name to the pixels
    // available. The fit has to follow the paint, which would otherwise overwrite the fitted text.
    full_text[paper_name] = middle_cut(path_base_name(paper), 40, 18);
    paint(paper_name, full_text[paper_name], theme::PRIMARY);
    fit_paper_name();
    paint(paper_sub, paper_size_text(size), theme::TEXT_2);
  } else {
    paint(paper_name, tr("btn_select_doc"), theme::PRIMARY);
    paint(paper_sub, tr("paper_support"), theme::TEXT_3);
  }

  // The school template: the name is fitted to the label's pixels by the row itself.
  const std::string tpl = tcl.get_var(school_template);
  if (!tpl.empty()) {
    full_text[tpl_name] = DOT_GAP + path_base_name(tpl);
    // Sets only the colour, since fit_field_label writes the text once the row has a width.
    tcl.call({tpl_name, "configure", "-foreground", std::string(theme::PRIMARY)});
    fit_field_label(tpl_name);
  } else {
    full_text[tpl_name].clear();
    paint(tpl_name, tr("st_tpl_none"), theme::TEXT_3);
  }

  const std::size_t count = questionnaire_field_count(questionnaire_data);
  if (count > 0)
    paint(q_name, tr("st_q_set_n", {core::Value(static_cast<std::int64_t>(count))}), theme::SUCCESS);
  else
    paint(q_name, tr("st_q_none"), theme::TEXT_3);

  const std::string ai = tcl.get_var(ai_json);
  if (!ai.empty())
    paint(ai_name, tr("st_ai_set", {core::Value(middle_cut(path_base_name(ai), 32, 14))}), theme::SUCCESS);
  else
    paint(ai_name, tr("st_ai_none"), theme::TEXT_3);

  // Results that belong to another paper no longer stand; an existing paper readies the check.
  const std::string now = tcl.get_var(docx_path);
  if (!checked_path.empty() && checked_path != now) invalidate_results();
  // Only an idle or error phase moves on to ready; other phases, such as results, stay as they
  // are. The phase has to be settled before sync_ui runs at the end.
  if (is_file(now) && (phase == "idle" || phase == "error")) phase = "ready";

  // The marks follow the stored paths, not the files behind them, so a paper of the wrong type can
  // still be cleared.
  set_clear_visible(paper_clear, !now.empty());
  set_clear_visible(tpl_clear, !tcl.get_var(school_template).empty());
  set_clear_visible(ai_clear, !tcl.get_var(ai_json).empty());
  paint_advanced_state();
  sync_ui();
}

// Fits from the complete text in full_text, not from what the label shows, so a name that was cut
// grows back when the row widens. The room is measured on the parent, because the label's own
// width can depend on its text.
void App::fit_field_label(const std::string& label) {
  const auto it = full_text.find(label);
  if (it == full_text.end() || it->second.empty()) return;
  const std::string full = it->second;
  auto& tcl = ip();
  int total = 0;
  std::string font;
  try {
    total = static_cast<int>(tcl.call_int({"winfo", "width", tcl.call({"winfo", "parent", label})}));
    font = tcl.call({label, "cget", "-font"});
  } catch (const std::exception&) {
    return;
  }
  // Tk reports a width of 1 until a widget has been laid out; fitting to that would leave only an
  // ellipsis.
  if (total <= 1) return;
  const int avail = total - 8;
  if (avail <= 0) return;
  const std::string text = fit_text(full, avail, [&](const std::string& s) -> std::optional<int> {
    try {
      return static_cast<int>(tcl.call_int({"font", "measure", font, s}));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  });
  // Only the ellipsis alone is written every time; anything else only when it changed.
  if (text == ELLIPSIS || tcl.call({label, "cget", "-text"}) != text)
    tcl.call({label, "configure", "-text", text});
}

void App::fit_paper_name() {
  const auto it = full_text.find(paper_name);
  auto drop = paper_drop.lock();
  if (it == full_text.end() || it->second.empty() || !drop) return;
  auto& tcl = ip();
  int avail = 0;
  std::string font;
  try {
    const int zone = static_cast<int>(tcl.call_int({"winfo", "width", drop->inner()}));
    if (zone <= 1) return;
    // The name is centred, so it keeps clear of the ✕ in the corner on both sides.
    const int mark = static_cast<int>(tcl.call_int({"winfo", "reqwidth", paper_clear}));
    // A zone 300 px wide with a mark of 16 px leaves 300 - 2 * (16 + 14) = 240 px for the name.
    // The mark's requested width is used, which is known even while the mark is hidden.
    avail = zone - 2 * (mark + 14);
    font = tcl.call({paper_name, "cget", "-font"});
  } catch (const std::exception&) {
    return;
  }
  const std::string text =
      middle_fit(it->second, std::max(avail, 1), [&](const std::string& s) -> std::optional<int> {
        try {
          return static_cast<int>(tcl.call_int({"font", "measure", font, s}));
        } catch (const std::exception&) {
          return std::nullopt;
        }
      });
  // Writes only a changed text, so that a resize does not set off another layout pass for nothing.
  if (tcl.call({paper_name, "cget", "-text"}) != text) tcl.call({paper_name, "configure", "-text", text});
}

void App::set_clear_visible(const std::string& mark, bool show) {
  if (mark.empty()) return;
  auto& tcl = ip();
  // The paper's mark floats over the zone's corner through the placer, while the others are packed
  // into their rows. Placing it again with the same options changes nothing, so its current state
  // is not asked.
  if (mark == paper_clear) {
    if (show)
      tcl.call({"place", mark, "-relx", 1.0, "-rely", 0.0, "-x", -10, "-y", 8, "-anchor", "ne"});
    else
      tcl.call({"place", "forget", mark});
    return;
  }
  const bool packed = tcl.call({"winfo", "manager", mark}) == "pack";
  if (show && !packed) {
    tk::Args argv{
        "pack",  mark,
        "-side", "right",
        "-padx", mark == ai_clear ? std::vector<std::string>{"0", "6"} : std::vector<std::string>{"4", "0"}};
    // The packer hands out space in list order, so the mark has to come ahead of the chevron to
    // get its room first. Tk raises an error if the widget named by -before is not packed itself.
    if (const auto it = clear_chevron.find(mark); it != clear_chevron.end() && !it->second.empty()) {
      argv.emplace_back("-before");
      argv.emplace_back(it->second);
    } else if (mark == ai_clear) {
      // Packed ahead of the title column, the mark keeps its room however long the form's name.
      argv.emplace_back("-before");
      argv.emplace_back(tcl.call({"winfo", "parent", ai_name}));
    }
    tcl.call(argv);
  } else if (!show && packed) {
    tcl.call({"pack", "forget", mark});
  }
}

}  // namespace tess::ui::window
