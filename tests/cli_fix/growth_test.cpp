// A paper twice as long costs about twice as much to check and to fix, not four times: nothing in either
// command walks the whole document once per paragraph, heading, comment or section. Measured in CPU time of
// the program run as a child process, so that other work on the machine does not decide it.
//
// CPU time on a shared virtual machine still wanders by a third from one run to the next, and a slow spell
// can last a whole round. So each round runs the short and the long paper back to back (in turns, short
// first and long first), gives one ratio, and the median of nine ratios decides. The test also runs alone
// (see the test registration), not beside the window tests.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include "tess_build_paths.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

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

struct Ratios {
  std::vector<double> values;
  std::string seconds;  // every round's "short/long", for the failure message

  double median() const {
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  }
};

constexpr int kRounds = 9;

// The ratio long/short of one command's CPU time, one per round.
Ratios measure(const std::string& command, const std::string& short_paper, const std::string& long_paper) {
  const std::string exe = shell_quote(std::string(TESS_BINARY_DIR) + "/tessaline");
  auto seconds = [&](const std::string& paper) {
    std::string line = exe + " " + command + " " + shell_quote(paper);
    if (command == "fix") line += " --out " + shell_quote(paper + ".fixed.docx");
    line += " >/dev/null 2>&1";
    return child_cpu_seconds([&] { EXPECT_EQ(run_command(line).status, 0) << line; });
  };
  Ratios r;
  for (int i = 0; i < kRounds; ++i) {
    double s = 0, l = 0;
    if (i % 2 == 0) {
      s = seconds(short_paper);
      l = seconds(long_paper);
    } else {
      l = seconds(long_paper);
      s = seconds(short_paper);
    }
    r.values.push_back(l / std::max(s, 1e-6));
    std::ostringstream one;
    one << " " << s << "/" << l;
    r.seconds += one.str();
  }
  return r;
}

// 600 and 1,200 pages (some 4,400 and 8,800 paragraphs, with about 250 and 500 headings that each get a
// comment), in one body section and in twelve.
TEST(Growth, TwiceTheParagraphsAtMostTwoAndAHalfTimesTheCpuTime) {
  for (const int sections : {1, 12}) {
    SCOPED_TRACE(std::to_string(sections) + " body section(s)");
    const std::string short_paper = sample(600, sections);
    const std::string long_paper = sample(1200, sections);
    for (const char* command : {"check", "fix"}) {
      const Ratios r = measure(command, short_paper, long_paper);
      EXPECT_LT(r.median(), 2.5) << command << ": median of " << kRounds
                                 << " ratios; CPU seconds short/long:" << r.seconds;
      std::printf("%s, %d section(s): median ratio %.2f\n", command, sections, r.median());
    }
  }
}

}  // namespace
