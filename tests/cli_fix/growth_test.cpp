// A paper twice as long costs about twice as much to check and to fix, not four times: nothing in either
// command walks the whole document once per paragraph, heading, comment or section. Measured in CPU time of
// the program run as a child process (best of three rounds), so that other work on the machine does not decide it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include "tess_build_paths.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "support/docx_builder.hpp"
#include "support/tools.hpp"

namespace {

using tess::testing::run_command;
using tess::testing::shell_quote;

// CPU seconds of the child processes that fn waited for.
double child_cpu_seconds(const std::function<void()>& fn) {
  auto cpu = [] {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  const double start = cpu();
  fn();
  return cpu() - start;
}

std::string sample(int pages, int sections) {
  const std::string path = tess::testing::test_temp_dir().file("growth-" + std::to_string(pages) + "-" +
                                                               std::to_string(sections) + ".docx");
  const std::string make = std::string(TESS_BINARY_DIR) + "/make-sample --pages " + std::to_string(pages) +
                           " --sections " + std::to_string(sections) + " --out " + shell_quote(path) +
                           " 2>&1";
  EXPECT_EQ(run_command(make).status, 0) << make;
  return path;
}

struct Growth {
  double check = 1e9;
  double fix = 1e9;
};

// The best of three rounds for each paper, every round running both papers back to back, so that a busy spell
// of the machine (other tests run beside this one) falls on both lengths alike.
std::pair<Growth, Growth> measure(const std::string& short_paper, const std::string& long_paper) {
  const std::string exe = shell_quote(std::string(TESS_BINARY_DIR) + "/tessaline");
  auto run = [&](const std::string& command, double& best) {
    best = std::min(best, child_cpu_seconds([&] { EXPECT_EQ(run_command(command).status, 0) << command; }));
  };
  auto round = [&](const std::string& paper, Growth& g) {
    run(exe + " check " + shell_quote(paper) + " >/dev/null 2>&1", g.check);
    run(exe + " fix " + shell_quote(paper) + " --out " + shell_quote(paper + ".fixed.docx") + " >/dev/null 2>&1",
        g.fix);
  };
  Growth small, big;
  for (int i = 0; i < 3; ++i) {
    round(short_paper, small);
    round(long_paper, big);
  }
  return {small, big};
}

// 600 and 1,200 pages (some 4,400 and 8,800 paragraphs, with about 250 and 500 headings that each get a
// comment), in one body section and in twelve.
TEST(Growth, TwiceTheParagraphsAtMostTwoAndAHalfTimesTheCpuTime) {
  for (const int sections : {1, 12}) {
    SCOPED_TRACE(std::to_string(sections) + " body section(s)");
    const auto [small, big] = measure(sample(600, sections), sample(1200, sections));
    EXPECT_LT(big.check, 2.5 * small.check) << "check: " << small.check << " s, then " << big.check << " s";
    EXPECT_LT(big.fix, 2.5 * small.fix) << "fix: " << small.fix << " s, then " << big.fix << " s";
  }
}

}  // namespace
