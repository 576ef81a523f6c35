/*
 * Runs the fix command and words its result. The input and output paths are checked first, then
 * the target is built; a preview lists the coming changes and stops there. Otherwise the document
 * is checked, the fix is run in memory, and the command either reports that there is nothing to do
 * or saves that same fix as a copy. The summary record of the save is turned into English lines
 * tagged with the changes they name, so that changes without a line can be filled in from the
 * fix's own change lines. Text and JSON output share those lines.
 */
#include "cli/fix_command.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>

#include "cli/check_command.hpp"
#include "cli/commands.hpp"
#include "cli/console.hpp"
#include "cli/gui_host.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/number.hpp"
#include "core/paths.hpp"
#include "core/unicode.hpp"
#include "core/value_json.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/empty_lines.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer/output_paths.hpp"
#include "engine/fixer/preview/preview.hpp"
#include "engine/fixer/summary_text.hpp"
#include "engine/targets/specs.hpp"

namespace tess::cli {

namespace {

using core::Value;

constexpr std::string_view ARROW = " \u2192 ";
constexpr std::string_view INCH = "\u2033";
// Starts with a space because it is appended to a finished sentence; the message below already
// holds the same words.
constexpr std::string_view NO_COPY = " No copy was generated.";
constexpr std::string_view NOOP_MESSAGE =
    "This document already meets the target format. No copy was generated.";

// Messages can carry a path from the command line, which need not be valid UTF-8, so bad bytes are
// replaced before writing.
void error_line(const std::string& text) {
  write_stderr(core::utf8_replace_invalid(text) + "\n");
}

// A standard output that refuses the text (a full disk, a closed pipe) does not undo a fix already saved:
// console trouble never fails the command.
void out_line(const std::string& text) {
  write_stdout(core::utf8_replace_invalid(text) + "\n");
}

// Null means the key is absent, which differs from a key stored with None; the margins line
// depends on that difference.
const Value* entry(const core::Dict& d, std::string_view key) {
  return d.find(Value(key));
}
// Present and not None.
bool is_set(const core::Dict& d, std::string_view key) {
  // A stored 0 counts as set, so a first-line indent of 0 still gets its line, where is_true would
  // drop it.
  const Value* v = entry(d, key);
  return v != nullptr && !v->is_none();
}
// Set and not false, zero or empty.
bool is_true(const core::Dict& d, std::string_view key) {
  const Value* v = entry(d, key);
  return v != nullptr && core::py_truth(*v);
}
// A missing key gives a default Value, so a comparison such as the one with "three_line" needs no
// presence test first.
Value get(const core::Dict& d, std::string_view key) {
  const Value* v = entry(d, key);
  return v != nullptr ? *v : Value();
}
// Null both for a missing key and for a value that is not a dictionary, so callers handle a plain
// flag and an absent entry the same way.
const core::Dict* record(const core::Dict& d, std::string_view key) {
  const Value* v = entry(d, key);
  return v != nullptr && v->is_dict() ? &v->as_dict() : nullptr;
}

std::string plain(const Value& v) {
  return core::py_str(v);
}
// "%g" of a number; the value's own text when it is none.
std::string general_or_text(const Value& v) {
  // Whole numbers lose their decimals here: 12.0 gives "12", while 0.5 stays "0.5".
  if (auto d = core::py_float(v)) return core::fmt_g(*d);
  return core::py_str(v);
}

// A page-break record asks for the break (a plain flag counts as itself).
bool sets_new_page(const core::Dict& applied, std::string_view key) {
  // The record has to be looked at first: a dictionary holding new_page = false is not empty, so
  // testing it as a plain flag would count it as true.
  if (const core::Dict* r = record(applied, key)) return is_true(*r, "new_page");
  return is_true(applied, key);
}

// The target built from the sources named on the command line; an input error is reported and gives 2.
std::optional<engine::targets::TargetProfile> build_target_or_report(const ParsedArgs& args) {
  // An empty result means the message is already on standard error, so the caller only has to
  // return 2. Error kinds not named here pass through to the caller.
  try {
    return build_target_from_args(args);
  } catch (const engine::reader::DocxReadError& e) {
    error_line(std::string("Error: ") + e.what());
  } catch (const core::ValueError& e) {
    error_line(std::string("Error: failed to build target profile: ") + e.what());
  } catch (const core::FileNotFoundError& e) {
    error_line(std::string("Error: failed to build target profile: ") + e.what());
  } catch (const core::IsADirectoryError& e) {
    error_line(std::string("Error: failed to build target profile: ") + e.what());
  }
  return std::nullopt;
}

}  // namespace

// Works on the text of the path alone and does not look at the disk; cmd_fix passes the result
// through unique_output_path before using it.
std::string default_fixed_path(const std::string& docx_path) {
  const auto [base, ext] = core::py_splitext(docx_path);
  return base + "_fixed" + ext;
}

namespace {

// The summary lines, each with the parts of the fix's changes it speaks of.
std::vector<engine::fixer::OwnLine> own_summary_lines(const core::Dict& summary) {
  // Each block below tests its own keys and adds a line only when they are present, so the order
  // of the blocks is the order of the output. The aspects given with a line must name just the
  // changes its text covers, because a change claimed here is treated as already told.
  std::vector<engine::fixer::OwnLine> lines;
  auto say = [&](std::initializer_list<std::string_view> about, std::string line) {
    lines.push_back({.aspects = {about.begin(), about.end()}, .line = std::move(line)});
  };
  // Stands in for a missing record, so the tests below need no null checks and simply find
  // nothing. It is static because the references bound to it must not outlive it.
  static const core::Dict empty;
  const core::Dict* page_p = record(summary, "page");
  const core::Dict* applied_p = record(summary, "applied");
  const core::Dict& page = page_p != nullptr ? *page_p : empty;
  const core::Dict& a = applied_p != nullptr ? *applied_p : empty;

  // The margin and body-text lines need a page record with something in it, even though most of
  // their values come from the applied record.
  if (!page.empty()) {
    // The margins step reports a change under "margins" (its value may be None when the target sets no top
    // margin): the line lists every side the page settings set.
    if (entry(a, "margins") != nullptr) {
      std::vector<std::string> items;
      // Cuts the side out of the key: "margin_" is 7 characters and "_in" is 3, so
      // "margin_left_in" (14 long) gives substr(7, 4), which is "left". Sides set to None are left
      // out.
      for (const auto& [k, v] : page) {
        if (!k.is_str() || v.is_none()) continue;
        const std::string& key = k.as_str();
        if (!key.starts_with("margin_") || !key.ends_with("_in")) continue;
        items.push_back(key.substr(7, key.size() - 10) + " " + plain(v) + std::string(INCH));
      }
      // With no side set there is nothing to list, so no line is made and the margins change stays
      // unclaimed.
      if (!items.empty()) {
        // Pages kept in one column keep their margins too: the line says so rather than name the whole paper.
        say({"margins", "margins_kept"},
            "Margins" + std::string(ARROW) + core::join(items, ", ") +
                engine::fixer::in_brackets(engine::fixer::margins_kept_phrase(a)));
      }
    }
    // The size is named only together with a font. When the font is absent, font_size_pt is
    // claimed by no line here and is left for the change lines.
    if (is_true(a, "font_family")) {
      std::string line = "Body font" + std::string(ARROW) + plain(get(a, "font_family"));
      if (is_true(a, "font_size_pt")) {
        line += " " + plain(get(a, "font_size_pt")) + "pt";
        say({"font_family", "font_size_pt"}, line);
      } else {
        say({"font_family"}, line);
      }
    }
    if (is_set(a, "line_spacing"))
      say({"line_spacing"}, "Line spacing" + std::string(ARROW) + plain(get(a, "line_spacing")) + "x");
    if (is_true(a, "body_alignment"))
      say({"body_alignment"}, "Body alignment" + std::string(ARROW) + plain(get(a, "body_alignment")));
    if (is_set(a, "first_line_indent_in"))
      say({"first_line_indent_in"}, "Body first-line indent" + std::string(ARROW) +
                                        plain(get(a, "first_line_indent_in")) + std::string(INCH));
    if (is_set(a, "space_after_pt"))
      say({"space_after_pt"},
          "Space after paragraph" + std::string(ARROW) + plain(get(a, "space_after_pt")) + "pt");
  }
  // A record alone is not enough: one of the three flags must say that something was done. Missing
  // details fall back to header and right, which reads "top-right of the header"; footer with
  // center reads "footer, center-aligned".
  if (const core::Dict* pn = record(a, "page_number");
      pn != nullptr && (is_true(*pn, "added") || is_true(*pn, "replaced") || is_true(*pn, "aligned_only"))) {
    const std::string location = is_true(*pn, "location") ? plain(get(*pn, "location")) : "header";
    const std::string alignment = is_true(*pn, "alignment") ? plain(get(*pn, "alignment")) : "right";
    const std::string place = location == "header" && alignment == "right"
                                  ? "top-right of the header"
                                  : location + ", " + alignment + "-aligned";
    say({"page_number"}, "Page number" + std::string(ARROW) + place);
  }
  // The entry may be a plain flag as well as a record. A true flag still gives a line, with the
  // short-title wording and no quoted text.
  if (is_true(a, "running_head")) {
    // The line names what was written: an MLA head is the surname, before the number.
    const core::Dict* rh = record(a, "running_head");
    const bool mla = rh != nullptr && get(*rh, "kind") == Value("mla");
    const std::string text = rh != nullptr && is_true(*rh, "running_head")
                                 ? " \"" + plain(get(*rh, "running_head")) + "\""
                                 : std::string();
    say({"running_head"}, "Running head" + std::string(ARROW) +
                              (mla ? "surname" + text + " placed in the header before the page number"
                                   : "short title" + text + " placed in the header next to the page number"));
  }
  if (sets_new_page(a, "title_page_new_page"))
    say({"title_page_new_page"}, "Title page" + std::string(ARROW) + "now on its own page");
  // Details are gathered one by one and joined with "; ", since the step may have done several of
  // these things at once.
  if (const core::Dict* tl = record(a, "title_page_layout"); tl != nullptr && is_true(*tl, "changed")) {
    std::vector<std::string> parts;
    // With lines = 2 and want_pt = 48 this reads "title moved to sit 2 line(s) below the top
    // margin (48 pt)". A missing or zero want_pt is shown as "0".
    if (is_set(*tl, "lines"))
      parts.push_back("title moved to sit " + general_or_text(get(*tl, "lines")) +
                      " line(s) below the top margin (" +
                      (is_true(*tl, "want_pt") ? general_or_text(get(*tl, "want_pt")) : "0") + " pt)");
    // The blank line after the title is a change of its own, whatever else the step did.
    if (is_set(*tl, "after_pt"))
      parts.push_back("gap after the title set to " + general_or_text(get(*tl, "after_pt")) + " pt");
    if (is_true(*tl, "zeroed"))
      parts.emplace_back("extra paragraph spacing on the title page cleared to 0 pt");
    if (is_true(*tl, "kept_page_two")) parts.emplace_back("page 2 kept in place with a page break");
    if (is_set(*tl, "spread_lines"))
      parts.push_back("lines it had kept apart spaced " + general_or_text(get(*tl, "spread_lines")));
    // The step said it changed something but gave no detail known here; the line is still made, so
    // the arrow is not followed by nothing.
    if (parts.empty()) parts.emplace_back("adjusted");
    say({"title_page_layout"}, "Title page spacing" + std::string(ARROW) + core::join(parts, "; "));
  }
  if (sets_new_page(a, "text_new_page"))
    say({"text_new_page"},
        "Body text" + std::string(ARROW) + "the first paragraph after the abstract starts on a new page");
  if (is_true(a, "abstract_new_page"))
    say({"abstract_new_page"}, "Abstract" + std::string(ARROW) + "starts on a new page");
  // The record's presence is enough, even when it is empty; the line then says just "formatted".
  if (const core::Dict* kw = record(a, "keywords")) {
    std::vector<std::string> parts;
    if (is_true(*kw, "label_italic")) parts.emplace_back("label set in italics");
    if (is_set(*kw, "indent_in"))
      parts.push_back(general_or_text(get(*kw, "indent_in")) + std::string(INCH) + " indent");
    say({"keywords"},
        "Keywords line" + std::string(ARROW) + (parts.empty() ? "formatted" : core::join(parts, ", ")));
  }
  // These facts sit in the summary itself, not in its applied record, so the lines can appear even
  // when that record is empty. A hanging indent of 0.5 without numbering gives "(hanging indent
  // 0.5″, Author-Year)".
  if (is_true(summary, "reference_style")) {
    const std::string kind = is_true(summary, "reference_numbered") ? "Numbered [n]" : "Author-Year";
    std::string clause = kind;
    if (is_set(summary, "reference_hanging_indent_in"))
      clause = "hanging indent " + plain(get(summary, "reference_hanging_indent_in")) + std::string(INCH) +
               ", " + kind;
    // applied_lines finds this line by its "references" aspect when it has to take it out, so the
    // two must keep the same name.
    say({"references", "reference_hanging"},
        "References" + std::string(ARROW) + plain(get(summary, "reference_style")) + " (" + clause + ")");
    // Tested for truth, not presence: a count of 0 gives no line.
    if (is_true(summary, "reference_numbering_added"))
      say({"reference_numbering_added"}, "Reference numbering" + std::string(ARROW) + "added [n] prefix to " +
                                             plain(get(summary, "reference_numbering_added")) +
                                             " unnumbered entries (prefix only, text unchanged)");
  }
  // One entry can yield several phrases; each becomes its own line and all claim the same aspect.
  if (const Value* taken = entry(a, "empty_lines_taken_out"))
    for (const std::string& phrase : engine::fixer::empty_lines_phrases(*taken))
      say({"empty_lines_taken_out"}, "Empty lines" + std::string(ARROW) + phrase + " (it starts a new page)");
  // Presence decides here and in the count lines down to the drawings: a stored 0 would still
  // print a line, unlike the numbering count above.
  if (is_set(a, "tab_stops_moved"))
    say({"tab_stops_moved"}, "Right tab stops" + std::string(ARROW) + plain(get(a, "tab_stops_moved")) +
                                 " moved to the new right edge of the text");
  if (is_set(a, "pictures_scaled"))
    say({"pictures_scaled"}, "Pictures" + std::string(ARROW) + plain(get(a, "pictures_scaled")) +
                                 " scaled down to the column width, proportions kept");
  if (is_set(a, "text_boxes_narrowed"))
    say({"text_boxes_narrowed"}, "Text boxes" + std::string(ARROW) + plain(get(a, "text_boxes_narrowed")) +
                                     " narrowed to the column width, their text kept at its size");
  if (is_set(a, "tables_fitted"))
    say({"tables_fitted"}, "Tables" + std::string(ARROW) + plain(get(a, "tables_fitted")) +
                               " fitted to the column width, columns kept in proportion");
  if (is_set(a, "indents_fitted"))
    say({"indents_fitted"},
        "Indents" + std::string(ARROW) + plain(get(a, "indents_fitted")) +
            " paragraphs' indents narrowed with the column, so that their lines keep room");
  if (is_set(a, "drawings_kept_on_page"))
    say({"drawings_kept_on_page"}, "Drawings" + std::string(ARROW) + plain(get(a, "drawings_kept_on_page")) +
                                       " placed at the top of their paragraph, so that they print whole");
  // Only this exact value has a wording; another value gives no line and leaves the change
  // unclaimed.
  if (get(a, "table_lines") == Value("three_line"))
    say({"table_lines"}, "Table rules" + std::string(ARROW) +
                             "three-line (top / header / bottom, no vertical or inner rules)");
  // Either side is enough for the line, and it claims both aspects even when only one side is set.
  // A before value of 6 alone reads "before 6 pt".
  if (is_set(a, "equation_space_before_pt") || is_set(a, "equation_space_after_pt")) {
    std::vector<std::string> parts;
    if (is_set(a, "equation_space_before_pt"))
      parts.push_back("before " + general_or_text(get(a, "equation_space_before_pt")) + " pt");
    if (is_set(a, "equation_space_after_pt"))
      parts.push_back("after " + general_or_text(get(a, "equation_space_after_pt")) + " pt");
    say({"equation_space_before_pt", "equation_space_after_pt"},
        "Equation spacing" + std::string(ARROW) + core::join(parts, ", "));
  }
  if (is_true(a, "equation_alignment"))
    say({"equation_alignment"},
        "Equation alignment" + std::string(ARROW) + plain(get(a, "equation_alignment")));
  if (get(a, "equation_number_position") == Value("right"))
    say({"equation_number_position"},
        "Equation numbering" + std::string(ARROW) + "number pushed to the right margin");
  if (is_set(a, "equation_size_pt"))
    say({"equation_size_pt"},
        "Equation font size" + std::string(ARROW) + general_or_text(get(a, "equation_size_pt")) + " pt");
  if (is_set(a, "equation_line_spacing"))
    say({"equation_line_spacing"}, "Equation line spacing" + std::string(ARROW) +
                                       general_or_text(get(a, "equation_line_spacing")) + "x");
  // The empty aspect list is the mark by which applied_lines recognises this note. It must stay
  // the last line added and the only one without aspects.
  if (!a.empty()) say({}, "Headings excluded from body-text formatting (hierarchy preserved)");
  return lines;
}

}  // namespace

std::vector<std::string> summary_lines(const core::Dict& summary) {
  std::vector<std::string> lines;
  for (auto& own : own_summary_lines(summary)) lines.push_back(std::move(own.line));
  return lines;
}

// Sets the closing note aside, removes reference lines that do not hold, lets with_stand_ins add
// what is still unnamed, then puts the note back at the end.
std::vector<std::string> applied_lines(const core::Dict& summary, const engine::fixer::PlannedFix* outcome) {
  std::vector<engine::fixer::OwnLine> own = own_summary_lines(summary);
  // The closing note speaks of the whole fix: it stays last, after the lines standing in for changes.
  std::optional<std::string> closing;
  if (!own.empty() && own.back().aspects.empty()) {
    // The text is moved out before pop_back destroys the element that holds it.
    closing = std::move(own.back().line);
    own.pop_back();
  }
  // A reference line that the copy would not bear out is left to the change lines.
  if (outcome != nullptr && !outcome->reference_summary_holds)
    std::erase_if(own, [](const engine::fixer::OwnLine& o) {
      // Either aspect is enough, so the numbering line goes together with the style line. Removing
      // them before with_stand_ins runs leaves their changes unnamed, which lets the change lines
      // speak for them.
      return std::find(o.aspects.begin(), o.aspects.end(), "references") != o.aspects.end() ||
             std::find(o.aspects.begin(), o.aspects.end(), "reference_numbering_added") != o.aspects.end();
    });
  std::vector<std::string> lines = engine::fixer::with_stand_ins(own, outcome);
  if (closing) lines.push_back(std::move(*closing));
  return lines;
}

// Returns 0 for a preview, for a document with nothing to fix and for a saved copy, and 2 for each
// error reported here. The input is not opened for checking until the paths and the target have
// passed.
int cmd_fix(const ParsedArgs& args) {
  init_console();
  // A missing argument becomes an empty path, which fails the file test and ends in the "not
  // found" message.
  const std::string docx = args.docx.value_or("");
  if (!core::is_regular_file(docx)) {
    error_line("Error: document not found: " + docx);
    return 2;
  }
  const std::string out_arg = args.out.value_or("");
  // A preview writes no copy, so its output path does not matter; an empty one is skipped because
  // a name is derived later.
  if (!args.preview && !out_arg.empty() && engine::fixer::same_file(out_arg, docx)) {
    error_line("Error: output path points to the same file as the input (original is not overwritten).");
    return 2;
  }
  const std::optional<engine::targets::TargetProfile> target = build_target_or_report(args);
  if (!target) return 2;

  // This branch returns before the check and the save below, so no output name is chosen and
  // nothing is written but the list.
  if (args.preview) {
    std::vector<std::string> lines;
    try {
      lines = engine::fixer::preview_fix(docx, *target, "en");
    } catch (const engine::reader::DocxReadError& e) {
      error_line(std::string("Error: ") + e.what());
      return 2;
    }
    if (args.json) {
      // An ordered_json keeps the fields in the order they are assigned, so moving these lines
      // changes the printed output.
      nlohmann::ordered_json j;
      j["ok"] = true;
      j["mode"] = "preview";
      j["changes"] = lines;
      write_json_stdout(core::dump_json(j, 2));
      return 0;
    }
    out_line("Format fixes to apply (preview \u2014 only the items that will actually change):");
    for (const auto& line : lines) out_line("  - " + line);
    return 0;
  }

  // Declared outside the try because the findings are needed later: for the change list, the
  // nothing-to-fix message and the fallback fix.
  engine::checker::CheckResult check;
  // The document the check opened, when it left it untouched: the fix in memory works on it.
  std::optional<engine::reader::OpenedDocx> checked;
  try {
    check = engine::checker::run_check(docx, *target, &checked);
  } catch (const engine::reader::DocxReadError& e) {
    error_line(std::string("Error: ") + e.what());
    return 2;
  }
  // The change list runs the fix in memory; that fix is the one saved below.
  std::optional<engine::fixer::PlannedFix> plan;
  // Besides returning the lines, the call fills plan when the fix worked in memory. A list with
  // lines in it does not guarantee a plan, so the save below handles both cases.
  if (engine::fixer::fix_change_lines(docx, *target, check, "en", &plan, /*check_is_fresh=*/true, &checked)
          .empty()) {
    // "Already meets the target" only when nothing fails or warns any more.
    const bool clean = engine::fixer::manual_edit_count(check.findings) == 0;
    const std::string message =
        clean ? std::string(NOOP_MESSAGE)
              : engine::fixer::nothing_to_fix_text(check.findings, "en") + std::string(NO_COPY);
    // Nothing to change counts as success: ok is true and the exit code 0, with a null output
    // telling a script that no copy exists.
    if (args.json) {
      nlohmann::ordered_json j;
      j["ok"] = true;
      j["mode"] = "noop";
      j["output"] = nullptr;
      j["changes"] = nlohmann::ordered_json::array();
      j["message"] = message;
      write_json_stdout(core::dump_json(j, 2));
    } else {
      // The check mark is kept for a document that meets the target; when findings remain for the
      // user to edit by hand, the message stands without it.
      out_line((clean ? "\u2713 " : "") + message);
    }
    return 0;
  }

  // A derived name is created only while it is free; a name the user gave is written over.
  const bool derived = out_arg.empty();
  const std::string out_path =
      derived ? engine::fixer::unique_output_path(default_fixed_path(docx)) : out_arg;
  engine::fixer::FixOptions options;
  // The derived name was free when it was chosen, but another program could take it before the
  // save; this option covers that gap. A name the user gave is meant to be replaced, so it stays
  // off there.
  options.exclusive_output = derived;
  core::Dict summary;
  // The change lines of the fix saved, kept for "Applied this run".
  std::optional<engine::fixer::PlannedFix> said;
  // Copied now because the plan is moved into the save below and must not be read afterwards. Only
  // these four fields survive, so anything more that applied_lines or with_stand_ins comes to read
  // has to be copied here too.
  if (plan) {
    said.emplace();
    said->change_lines = plan->change_lines;
    said->key_steps = plan->key_steps;
    said->headings = plan->headings;
    said->reference_summary_holds = plan->reference_summary_holds;
  }
  try {
    if (plan)
      summary = engine::fixer::save_planned_fix(std::move(*plan), docx, out_path, options);
    else  // the fix failed in memory: running it again reports why
      summary = engine::fixer::fix_docx(docx, out_path, *target, &check.findings,
                                        &engine::targets::resolve_spec(*target), options);
  } catch (const engine::reader::DocxReadError& e) {
    // The success output comes after the try, so a failed save prints only its error and returns
    // 2.
    error_line(std::string("Error: ") + e.what());
    return 2;
  } catch (const core::ValueError& e) {
    error_line(std::string("Error: ") + e.what());
    return 2;
  } catch (const core::OSError& e) {
    error_line(std::string("Error: ") + e.what());
    return 2;
  }
  // Without a plan the pointer is null, and the lines come from the summary record alone.
  const std::vector<std::string> lines = applied_lines(summary, said ? &*said : nullptr);
  if (args.json) {
    nlohmann::ordered_json j;
    j["ok"] = true;
    j["mode"] = "fix";
    j["output"] = out_path;
    // The raw summary record goes out beside the worded lines, so a script can read the values
    // without parsing the English text.
    j["summary"] = core::to_json(Value(summary));
    j["changes"] = lines;
    write_json_stdout(core::dump_json(j, 2));
    return 0;
  }
  out_line("\u2713 Fixed document generated: " + out_path);
  out_line("  Applied this run:");
  for (const auto& line : lines) out_line("    " + line);
  return 0;
}

}  // namespace tess::cli
