// make-sample: writes a synthetic paper or thesis (.docx) for trying out and benchmarking the checker.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "sample_paper.hpp"

namespace {

constexpr const char* USAGE =
    "usage: make-sample --out PATH [--pages N] [--sections N] [--style apa|mla|ieee] [--seed S]\n";

// Never returns, so parse_number() and main() can call it in the middle of a test and go straight
// on afterwards. Status 2 is also what main() gives when the document cannot be written.
[[noreturn]] void usage_error(const std::string& message) {
  std::fputs(USAGE, stderr);
  std::fprintf(stderr, "make-sample: error: %s\n", message.c_str());
  std::exit(2);
}

// Both bounds are allowed values. strtoll reports an overflow only through errno and does not
// clear it, hence the reset. The test on *end turns down trailing text such as "12x", and empty
// text needs a test of its own because strtoll reads it as 0 with nothing left over, which would
// pass wherever the range includes 0.
long long parse_number(const std::string& option, const std::string& text, long long lo, long long hi) {
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi)
    usage_error("argument " + option + ": expected a whole number from " + std::to_string(lo) + " to " +
                std::to_string(hi) + ", got '" + text + "'");
  return v;
}

// Writes beside the target first, so that a failed run leaves no half-written document.
bool write_atomically(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary name only adds a suffix, so it lies in the target's own directory and the rename
  // stays within one file system.
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a full disk shows in the stream's state before it
    // is tested.
    out.close();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) std::filesystem::remove(tmp, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  tess::bench::SampleOptions options;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(USAGE, stdout);
      std::fputs(
          "\nWrites a realistic multi-section paper (title page, abstract, contents, chapters with tables,\n"
          "equations, figures and footnotes, headers and footers, a reference list). --pages 300 gives\n"
          "the benchmark thesis; --sections N shares the chapters among N body sections, each with its\n"
          "own header and footer and a different first page. The same options give the same file.\n",
          stdout);
      return 0;
    }
    std::string value;
    auto eq = arg.find('=');
    // Without an equals sign eq is npos and the whole argument is the name. "--pages=300" gives
    // "--pages" here and "300" below, while a bare "--pages" takes the next argument, whatever it
    // starts with.
    std::string name = arg.substr(0, eq);
    if (name != "--out" && name != "--pages" && name != "--style" && name != "--seed" && name != "--sections")
      usage_error("unrecognized argument: " + arg);
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      usage_error("argument " + name + ": expected one argument");
    }
    if (name == "--out") {
      out = value;
    } else if (name == "--pages") {
      options.pages = static_cast<int>(parse_number(name, value, 1, 5000));
    } else if (name == "--sections") {
      options.sections = static_cast<int>(parse_number(name, value, 1, 1000));
    } else if (name == "--seed") {
      options.seed = static_cast<std::uint64_t>(parse_number(name, value, 0, 1LL << 62));
    } else if (value == "apa") {
      // The test of the name above leaves only --style for this branch and the ones after it, so
      // they compare the value alone.
      options.style = tess::bench::CitationStyle::Apa;
    } else if (value == "mla") {
      options.style = tess::bench::CitationStyle::Mla;
    } else if (value == "ieee") {
      options.style = tess::bench::CitationStyle::Ieee;
    } else {
      usage_error("argument --style: invalid choice: '" + value + "' (choose from 'apa', 'mla', 'ieee')");
    }
  }
  // An empty value, as in "--out=", counts as missing too.
  if (out.empty()) usage_error("the following arguments are required: --out");

  try {
    tess::bench::SampleStats st;
    std::string bytes = tess::bench::make_sample(options, &st);
    if (!write_atomically(out, bytes)) {
      std::fprintf(stderr, "make-sample: cannot write %s\n", out.c_str());
      return 2;
    }
    std::printf(
        "make-sample: wrote %s (%d chapters, %d headings, %d body paragraphs, %d tables, %d equations, "
        "%d figures, %d footnotes, %d references, %d sections)\n",
        out.c_str(), st.chapters, st.headings, st.body_paragraphs, st.tables, st.equations, st.figures,
        st.footnotes, st.references, st.sections);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-sample: %s\n", e.what());
    return 1;
  }
  return 0;
}
