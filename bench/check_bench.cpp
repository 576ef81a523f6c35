// tessaline-bench: times `check` and `fix` on the 300-page sample thesis, and `check` on a long thesis of a
// dozen sections (some 15,000 paragraphs, headers, footers and a different first page in each), against the
// bare unzip-and-parse of their XML parts (unzip -p | xmllint --noout), the floor that any reading of the
// document has to pay; and the read of a document of 5,000 sections.
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/check_command.hpp"
#include "cli/program.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/reader/read_docx.hpp"
#include "engine/report/report.hpp"
#include "sample_paper.hpp"
#include "support/docx_builder.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int ROUNDS = 5;

std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string capture(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ::pclose(p);
  return out;
}

bool run(const std::string& cmd) {
  const int status = std::system(cmd.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <class F>
double median_ms(F&& f) {
  std::vector<double> times;
  for (int i = 0; i < ROUNDS; ++i) {
    const auto t0 = Clock::now();
    f();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The bare parse of every XML part of a package, as one shell command ("" when unzip finds none).
std::string bare_parse_command(const std::string& sample) {
  std::vector<std::string> parts;
  const std::string listing = capture("unzip -Z1 " + quote(sample));
  std::size_t start = 0;
  while (start < listing.size()) {
    const std::size_t nl = listing.find('\n', start);
    std::string name = listing.substr(start, nl - start);
    if (name.size() > 4 && (name.ends_with(".xml") || name.ends_with(".rels"))) parts.push_back(name);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  if (parts.empty()) return "";
  std::string cmd;
  for (const auto& part : parts) {
    // unzip reads entry names as wildcard patterns: brackets must be escaped.
    std::string pattern;
    for (char c : part)
      pattern += (c == '[' || c == ']' || c == '*' || c == '?') ? std::string("\\") + c : std::string(1, c);
    cmd += "unzip -p " + quote(sample) + " " + quote(pattern) + " | xmllint --noout - && ";
  }
  return cmd + "true";
}

// A document of `count` short sections: every 25th with a header of its own, every 10th with a different
// first page, the page number in the footer of the first.
std::string many_sections(int count) {
  namespace tt = tess::testing;
  auto ref = [](std::string_view kind, std::string_view type, const std::string& part) {
    return "<w:" + std::string(kind) + "Reference w:type=\"" + std::string(type) + "\" r:id=\"" +
           tt::DocxBuilder::rel_id_for(part) + "\"/>";
  };
  const std::string page = "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>";
  tt::DocxBuilder b;
  b.footer("footer1.xml", "<w:p>" + tt::complex_field("PAGE", "1") + "</w:p>", "");
  std::string body;
  for (int i = 0; i + 1 < count; ++i) {
    std::string refs = i == 0 ? ref("footer", "default", "footer1.xml") : "";
    if (i % 25 == 0) {
      const std::string name = "header" + std::to_string(i) + ".xml";
      b.header(name, tt::p("RUNNING HEAD " + std::to_string(i)), "");
      refs += ref("header", "default", name);
    }
    body += tt::p("Section " + std::to_string(i) + " text.") +
            tt::section_break(refs + page + (i % 10 == 0 ? "<w:titlePg/>" : ""));
  }
  b.body(body + tt::p("Last section text."));
  return b.bytes();
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("tessaline-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string exe = (fs::path(tess::cli::program_dir()) / "tessaline").string();
  const bool have_xmllint = run("command -v xmllint >/dev/null 2>&1");

  // --- the 300-page thesis: check and fix ---
  const std::string sample = (dir / "thesis-300.docx").string();
  tess::bench::SampleOptions options;
  options.pages = 300;
  tess::bench::SampleStats stats;
  { std::ofstream(sample, std::ios::binary) << tess::bench::make_sample(options, &stats); }
  std::printf("sample: %s (%ju bytes, %d headings, %d body paragraphs, %d tables, %d references)\n",
              sample.c_str(), static_cast<std::uintmax_t>(fs::file_size(sample)), stats.headings,
              stats.body_paragraphs, stats.tables, stats.references);
  const std::string baseline_cmd = bare_parse_command(sample);
  const bool have_tools = !baseline_cmd.empty() && have_xmllint && run(baseline_cmd);

  tess::cli::ParsedArgs args;
  args.spec = "APA-Student";
  const double in_process = median_ms([&] {
    const auto target = tess::cli::build_target_from_args(args);
    const auto result = tess::engine::checker::run_check(sample, target);
    (void)tess::engine::report::build_report(sample, target, result.profile, result.findings);
  });
  const double command = median_ms([&] { run(quote(exe) + " check " + quote(sample) + " >/dev/null"); });
  // The whole fix command: its check, the change list, the fix and the save of the copy.
  const std::string fixed = (dir / "thesis-300_fixed.docx").string();
  const double fix_command = median_ms(
      [&] { run(quote(exe) + " fix " + quote(sample) + " --out " + quote(fixed) + " >/dev/null"); });

  std::printf("check (in process, target + read + check + report): %8.1f ms\n", in_process);
  std::printf("tessaline check (whole command):                    %8.1f ms\n", command);
  std::printf("tessaline fix (whole command, copy written):        %8.1f ms%s\n", fix_command,
              fs::exists(fixed) ? "" : "  (no copy written)");
  if (have_tools) {
    const double bare = median_ms([&] { run(baseline_cmd); });
    std::printf("bare parse (unzip -p | xmllint --noout):            %8.1f ms\n", bare);
    const double ratio = command / bare;
    std::printf("ratio tessaline check / bare parse: %.2fx (target: within 3x) %s\n", ratio,
                ratio <= 3.0 ? "OK" : "SLOW");
    const double fix_ratio = fix_command / bare;
    std::printf("ratio tessaline fix / bare parse:   %.2fx (target: within 4x) %s\n", fix_ratio,
                fix_ratio <= 4.0 ? "OK" : "SLOW");
  } else {
    std::printf("bare parse: unzip or xmllint not found, no comparison\n");
  }

  // --- a long thesis in a dozen sections: check ---
  const std::string long_sample = (dir / "thesis-sections.docx").string();
  tess::bench::SampleOptions long_options;
  long_options.pages = 2100;
  long_options.sections = 11;
  tess::bench::SampleStats long_stats;
  { std::ofstream(long_sample, std::ios::binary) << tess::bench::make_sample(long_options, &long_stats); }
  std::printf("\nsample: %s (%ju bytes, %d sections, %d body paragraphs, %d headings)\n", long_sample.c_str(),
              static_cast<std::uintmax_t>(fs::file_size(long_sample)), long_stats.sections,
              long_stats.body_paragraphs, long_stats.headings);
  const double long_check =
      median_ms([&] { run(quote(exe) + " check " + quote(long_sample) + " >/dev/null"); });
  std::printf("tessaline check (whole command):                    %8.1f ms\n", long_check);
  const std::string long_baseline = bare_parse_command(long_sample);
  if (!long_baseline.empty() && have_xmllint && run(long_baseline)) {
    const double bare = median_ms([&] { run(long_baseline); });
    std::printf("bare parse (unzip -p | xmllint --noout):            %8.1f ms\n", bare);
    const double ratio = long_check / bare;
    std::printf("ratio tessaline check / bare parse: %.2fx (target: within 2x) %s\n", ratio,
                ratio <= 2.0 ? "OK" : "SLOW");
  }

  // --- 5,000 sections: the headers and footers each section shows, read in one pass ---
  const std::string sections_doc = (dir / "sections-5000.docx").string();
  { std::ofstream(sections_doc, std::ios::binary) << many_sections(5000); }
  const double read_ms = median_ms([&] { (void)tess::engine::reader::read_docx(sections_doc); });
  std::printf("\nread of 5,000 sections (in process):                %8.1f ms\n", read_ms);

  fs::remove_all(dir);
  return 0;
}
