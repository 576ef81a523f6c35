// tessaline-bench: `check`, `fix --preview` and `fix` of generated theses of about 2,000 and 16,000
// paragraphs, in one body section and in a dozen, each timed against a bare libxml2 parse of the same
// document.xml in this process; how each command grows from the short paper to the long one; the peak memory
// of `check` and `fix` of the long paper; and the read of a document of 5,000 sections.
//
// Times are CPU seconds of this process (best of a few rounds), so that other work on the machine does not
// decide the ratios; the wall time of the same rounds is printed beside them. Ratios are medians of the
// rounds' own ratios, every round timing all it compares back to back. The commands run in process
// through the command-line entry, their output sent to /dev/null; `--program PATH` runs them as child
// processes of another build instead, for a comparison. Always exits 0 unless the arguments are wrong.
#include <fcntl.h>
#include <libxml/parser.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "cli/process_entry.hpp"
#include "cli/program.hpp"
#include "engine/reader/read_docx.hpp"
#include "sample_paper.hpp"
#include "support/docx_builder.hpp"

namespace {

namespace fs = std::filesystem;

// The targets the numbers are read against.
constexpr double CHECK_TARGET = 1.5;    // check within 1.5 times the bare parse
constexpr double FIX_TARGET = 3.0;      // fix (and its preview) within 3 times
constexpr double GROWTH_TARGET = 10.0;  // eight times the paragraphs, at most ten times the time
constexpr double MEMORY_TARGET = 3.0;   // fix's peak memory under three times check's

struct Times {
  double cpu = std::numeric_limits<double>::infinity();
  double wall = std::numeric_limits<double>::infinity();
};

double cpu_now() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// With --program PATH, the commands run as child processes of that program instead (another build, to
// compare with), timed by the CPU time of the children.
std::string g_program;

double children_cpu_now() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

Times best_of(int rounds, const std::function<void()>& fn) {
  Times best;
  for (int i = 0; i < rounds; ++i) {
    const double c0 = cpu_now() + children_cpu_now();
    const auto w0 = std::chrono::steady_clock::now();
    fn();
    best.cpu = std::min(best.cpu, cpu_now() + children_cpu_now() - c0);
    best.wall =
        std::min(best.wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count());
  }
  return best;
}

int run_child(const std::string& exe, const std::vector<std::string>& args, rusage* usage = nullptr) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage own{};
  if (pid < 0 || ::wait4(pid, &status, 0, usage != nullptr ? usage : &own) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs one command line of the program in this process with its standard output sent to /dev/null.
int run_quietly(const std::vector<std::string>& argv) {
  if (!g_program.empty()) return run_child(g_program, argv);
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDOUT_FILENO);
  ::close(null);
  int rc = 1;
  try {
    rc = tess::cli::cli_main(argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench: %s\n", e.what());
  }
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  return rc;
}

std::size_t count_of(const std::string& hay, std::string_view needle) {
  std::size_t n = 0;
  for (auto pos = hay.find(needle); pos != std::string::npos; pos = hay.find(needle, pos + 1)) ++n;
  return n;
}

// Paragraphs of a document.xml as the generator writes it (every w:p, those in tables included).
std::size_t paragraphs_of(const std::string& document_xml) {
  return count_of(document_xml, "<w:p>") + count_of(document_xml, "<w:p ");
}

struct Paper {
  std::string path;
  std::string document_xml;
  std::size_t paragraphs = 0;
  int sections = 0;
};

// A generated thesis of about `want` paragraphs in `body_sections` body sections: the page count is
// corrected once from the paragraphs a first try gave.
Paper make_paper(const fs::path& dir, std::size_t want, int body_sections) {
  tess::bench::SampleOptions options;
  options.sections = body_sections;
  options.pages = static_cast<int>(want / 7);
  Paper paper;
  paper.path =
      (dir / ("thesis-" + std::to_string(want) + "-" + std::to_string(body_sections) + ".docx")).string();
  for (int attempt = 0; attempt < 2; ++attempt) {
    tess::bench::SampleStats stats;
    const std::string bytes = tess::bench::make_sample(options, &stats);
    paper.document_xml = tess::testing::read_zip_entry(bytes, "word/document.xml").value_or("");
    paper.paragraphs = paragraphs_of(paper.document_xml);
    paper.sections = stats.sections;
    std::ofstream(paper.path, std::ios::binary) << bytes;
    if (paper.paragraphs == 0) break;
    options.pages =
        std::max(1, static_cast<int>(static_cast<double>(options.pages) * static_cast<double>(want) /
                                         static_cast<double>(paper.paragraphs) +
                                     0.5));
  }
  return paper;
}

void bare_parse(const std::string& xml) {
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "document.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc != nullptr) xmlFreeDoc(doc);
}

struct Row {
  std::size_t want = 0;
  int body_sections = 0;
  Times bare, check, preview, fix;
};

// A command's time over another's (a ratio to the bare parse, or the long paper over the short one), for
// check, fix --preview and fix.
struct Ratios {
  double check = 0, preview = 0, fix = 0;
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

Ratios median_of(const std::vector<Ratios>& rounds) {
  std::vector<double> c, p, f;
  for (const Ratios& r : rounds) {
    c.push_back(r.check);
    p.push_back(r.preview);
    f.push_back(r.fix);
  }
  return {median(c), median(p), median(f)};
}

const char* verdict(bool ok) {
  return ok ? "OK" : "OVER";
}

// The peak resident memory (KiB) of one run of the program in a child process.
long peak_kib(const std::string& exe, const std::vector<std::string>& args) {
  rusage usage{};
  if (run_child(exe, args, &usage) < 0) return -1;
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--program") {
    g_program = fs::absolute(argv[2]).string();
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: tessaline-bench [--program PATH]\n");
    return 2;
  }
  const fs::path dir = fs::temp_directory_path() / ("tessaline-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string exe =
      g_program.empty() ? (fs::path(tess::cli::program_dir()) / "tessaline").string() : g_program;
  xmlInitParser();

  // Peak memory first, each command in a child process of its own, while this process is still small: a child
  // counts the memory it inherits at the fork in its peak.
  const Paper long_paper = make_paper(dir, 16000, 1);
  ::malloc_trim(0);
  const long check_kib = peak_kib(exe, {"check", long_paper.path});
  const long fix_kib = peak_kib(exe, {"fix", long_paper.path, "--out", (dir / "fixed-mem.docx").string()});
  // Then the allocator as the program sets it up for `check` and `fix`, for the commands run in this process
  // and the bare parse alike.
  tess::cli::tune_allocator_for_one_document();

  // The VM this runs on changes speed from one second to the next, by up to twice. So every round times the
  // bare parse and the three commands of both lengths back to back, each ratio is taken within its round, and
  // the median of the rounds' ratios is printed: a slow spell then slows both sides of a ratio alike.
  std::printf("CPU seconds, best of the rounds (wall seconds in brackets); ratio = command / bare parse,\n");
  std::printf("the median of the rounds' ratios, each round timing everything back to back\n");
  std::printf("commands: %s\n\n",
              g_program.empty() ? "in this process" : ("child processes of " + g_program).c_str());
  std::printf("%-29s %16s %16s %16s %16s %7s %7s %7s\n", "paper", "bare parse", "check", "fix --preview",
              "fix", "check", "preview", "fix");
  constexpr int ROUNDS = 5;
  const std::string out = (dir / "fixed.docx").string();
  struct Shape {
    int body_sections = 0;
    Paper papers[2];
    Row rows[2];
    std::vector<Ratios> ratios[2];
    std::vector<Ratios> growth;
  };
  std::vector<Shape> shapes;
  for (const int body_sections : {1, 12}) {
    Shape shape;
    shape.body_sections = body_sections;
    const std::size_t wants[2] = {2000, 16000};
    for (int k = 0; k < 2; ++k) {
      shape.papers[k] = make_paper(dir, wants[k], body_sections);
      shape.rows[k].want = wants[k];
      shape.rows[k].body_sections = body_sections;
    }
    for (int round = 0; round < ROUNDS; ++round) {
      Times cmd[2][4];
      for (int k = 0; k < 2; ++k) {
        const Paper& paper = shape.papers[k];
        fs::remove(out);
        cmd[k][0] = best_of(3, [&] { bare_parse(paper.document_xml); });
        cmd[k][1] = best_of(1, [&] { run_quietly({"check", paper.path}); });
        cmd[k][2] = best_of(1, [&] { run_quietly({"fix", paper.path, "--preview"}); });
        cmd[k][3] = best_of(1, [&] { run_quietly({"fix", paper.path, "--out", out}); });
        if (!fs::exists(out)) std::printf("(fix wrote no copy of %s)\n", paper.path.c_str());
        Row& row = shape.rows[k];
        Times* best[4] = {&row.bare, &row.check, &row.preview, &row.fix};
        for (int c = 0; c < 4; ++c) {
          best[c]->cpu = std::min(best[c]->cpu, cmd[k][c].cpu);
          best[c]->wall = std::min(best[c]->wall, cmd[k][c].wall);
        }
        shape.ratios[k].push_back(
            {cmd[k][1].cpu / cmd[k][0].cpu, cmd[k][2].cpu / cmd[k][0].cpu, cmd[k][3].cpu / cmd[k][0].cpu});
      }
      shape.growth.push_back(
          {cmd[1][1].cpu / cmd[0][1].cpu, cmd[1][2].cpu / cmd[0][2].cpu, cmd[1][3].cpu / cmd[0][3].cpu});
    }
    for (int k = 0; k < 2; ++k) {
      const Paper& paper = shape.papers[k];
      const Row& row = shape.rows[k];
      const Ratios r = median_of(shape.ratios[k]);
      char name[64];
      std::snprintf(name, sizeof name, "%zu paragraphs, %d sections", paper.paragraphs, paper.sections);
      auto cell = [](const Times& t) {
        static char buf[4][32];
        static int i = 0;
        i = (i + 1) % 4;
        std::snprintf(buf[i], sizeof buf[i], "%6.3f (%6.3f)", t.cpu, t.wall);
        return buf[i];
      };
      std::printf("%-29s %16s %16s %16s %16s %6.2fx %6.2fx %6.2fx\n", name, cell(row.bare), cell(row.check),
                  cell(row.preview), cell(row.fix), r.check, r.preview, r.fix);
    }
    shapes.push_back(std::move(shape));
  }

  std::printf(
      "\nAt 16,000 paragraphs (targets: check <= %.1fx, fix and its preview <= %.1fx the bare parse):\n",
      CHECK_TARGET, FIX_TARGET);
  for (const Shape& s : shapes) {
    const Ratios r = median_of(s.ratios[1]);
    std::printf("  %2d body section(s): check %.2fx %s, fix --preview %.2fx %s, fix %.2fx %s\n",
                s.body_sections, r.check, verdict(r.check <= CHECK_TARGET), r.preview,
                verdict(r.preview <= FIX_TARGET), r.fix, verdict(r.fix <= FIX_TARGET));
  }

  std::printf(
      "\nFrom 2,000 to 16,000 paragraphs (target: each command at most %.0fx the time; median of the\n"
      "rounds, each timing both lengths back to back):\n",
      GROWTH_TARGET);
  for (const Shape& s : shapes) {
    const Ratios g = median_of(s.growth);
    std::printf("  %2d body section(s): check %.2fx %s, fix --preview %.2fx %s, fix %.2fx %s\n",
                s.body_sections, g.check, verdict(g.check <= GROWTH_TARGET), g.preview,
                verdict(g.preview <= GROWTH_TARGET), g.fix, verdict(g.fix <= GROWTH_TARGET));
  }

  if (check_kib > 0 && fix_kib > 0) {
    const double ratio = static_cast<double>(fix_kib) / static_cast<double>(check_kib);
    std::printf(
        "\nPeak memory at %zu paragraphs: check %.1f MiB, fix %.1f MiB, fix / check %.2fx (target: under "
        "%.0fx) %s\n",
        long_paper.paragraphs, static_cast<double>(check_kib) / 1024.0, static_cast<double>(fix_kib) / 1024.0,
        ratio, MEMORY_TARGET, verdict(ratio < MEMORY_TARGET));
  } else {
    std::printf("\nPeak memory: %s could not be run\n", exe.c_str());
  }

  // 5,000 sections: the headers and footers each section shows, read in one pass.
  {
    namespace tt = tess::testing;
    auto ref = [](std::string_view kind, std::string_view type, const std::string& part) {
      return "<w:" + std::string(kind) + "Reference w:type=\"" + std::string(type) + "\" r:id=\"" +
             tt::DocxBuilder::rel_id_for(part) + "\"/>";
    };
    const std::string page = "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>";
    tt::DocxBuilder b;
    b.footer("footer1.xml", "<w:p>" + tt::complex_field("PAGE", "1") + "</w:p>", "");
    std::string body;
    for (int i = 0; i + 1 < 5000; ++i) {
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
    const std::string sections_doc = (dir / "sections-5000.docx").string();
    std::ofstream(sections_doc, std::ios::binary) << b.bytes();
    const Times read = best_of(3, [&] { (void)tess::engine::reader::read_docx(sections_doc); });
    std::printf("\nRead of 5,000 sections (in process): %.3f s CPU (%.3f s wall)\n", read.cpu, read.wall);
  }

  fs::remove_all(dir);
  return 0;
}
