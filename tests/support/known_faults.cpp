/*
 * Holds a corpus test to its list of known failures. The constructor loads the rows for the
 * running test, run() passes each file's intercepted results to settle(), and the destructor
 * compares what ran and failed with the list. All lookups share the key made by
 * corpus_paper_name(). The object has to be created and destroyed inside the test body, because it
 * asks for the current test's name and its destructor adds failures to that test.
 */
#include "support/known_faults.hpp"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "tess_build_paths.hpp"

namespace tess::testing {

namespace fs = std::filesystem;

namespace {

// A failure's message on one line, without gtest's "Failed" and trace, for the file's reason column.
std::string one_line(const std::string& message) {
  // Without a trace, find() returns npos and substr() keeps the whole message.
  std::string text = message.substr(0, message.find("Google Test trace:"));
  if (text.starts_with("Failed\n")) text.erase(0, 7);
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == '\n' || c == '\t' || c == ' ') {
      // A blank is only remembered here and written before the next visible character, so runs
      // collapse and both ends are trimmed: " a \n b " becomes "a b".
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  // The limit is in bytes. If byte 240 continues a UTF-8 character, the cut moves back to that
  // character's first byte: a two-byte character at 239 and 240 is dropped whole, leaving 239
  // bytes.
  if (out.size() > 240) {
    std::size_t cut = 240;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // a whole character
    out.resize(cut);
  }
  return out;
}

// With TESS_KNOWN_FAULTS_REPORT set to a file, every paper a corpus test fails on is appended to it as a
// line of the known-faults file: how the lists are drawn up again after a change.
void report(const std::string& paper, const std::string& test, const std::string& what) {
  const char* path = std::getenv("TESS_KNOWN_FAULTS_REPORT");
  if (path == nullptr || *path == '\0') return;
  // The lock keeps lines from threads of this process apart; append mode keeps those written
  // earlier.
  static std::mutex m;
  std::lock_guard<std::mutex> lock(m);
  std::ofstream out(path, std::ios::app);
  out << paper << '\t' << test << '\t' << what << '\n';
}

}  // namespace

// Empty cells between tabs are kept, but a trailing tab adds none: "a\t\tb" gives three cells,
// "a\t" gives one. Callers therefore check the size before indexing.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, '\t')) out.push_back(cell);
  return out;
}

fs::path known_faults_file() {
  return fs::path(TESS_SOURCE_DIR) / "tests" / "corpus" / "never-worse-known.tsv";
}

std::string corpus_paper_name(const fs::path& file) {
  // Both sides are made canonical because lexically_relative() compares path text only and would
  // not see through symlinks.
  const fs::path corpus = fs::weakly_canonical(fs::path(TESS_CORPUS_DIR));
  const fs::path papers = corpus / "papers";
  const fs::path f = fs::weakly_canonical(file);
  // Tries the papers folder, then the corpus, then falls back to the full path. For example,
  // papers/x/a.docx becomes "x__a".
  std::string rel = f.lexically_relative(papers).generic_string();
  if (rel.empty() || rel.starts_with("..")) rel = f.lexically_relative(corpus).generic_string();
  if (rel.empty() || rel.starts_with("..")) rel = f.generic_string();
  if (rel.ends_with(".docx")) rel.resize(rel.size() - 5);
  std::string out;
  for (char c : rel) {
    if (c == '/')
      out += "__";
    else
      out += c;
  }
  return out;
}

KnownCorpusFailures::KnownCorpusFailures() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  test_ = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "";
  std::ifstream in(known_faults_file());
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string> cells = split_tabs(line);
    // Comparing the second cell with the test's full name also passes over rows that hold a fault
    // kind there. If a paper is listed twice for one test, the later row wins.
    if (cells.size() >= 2 && cells[1] == test_) listed_[cells[0]] = cells.size() >= 3 ? cells[2] : "";
  }
}

// A walk that ends early makes the listed papers it did not reach count as never met.
KnownCorpusFailures::~KnownCorpusFailures() {
  for (const auto& [paper, what] : listed_) {
    if (!ran_.contains(paper))
      ADD_FAILURE() << paper << " is listed for " << test_ << " in " << known_faults_file().string()
                    << " but the test never met it: take its line out";
    else if (!failed_.contains(paper))
      ADD_FAILURE() << paper << " passes " << test_ << " now: take its line out of "
                    << known_faults_file().string() << " (it said: " << what << ")";
  }
}

bool KnownCorpusFailures::listed(const fs::path& file) const {
  return listed_.contains(corpus_paper_name(file));
}

// run() calls this after its interceptor is gone, so failures added here reach the real test
// result.
void KnownCorpusFailures::settle(const fs::path& file, const ::testing::TestPartResultArray& results) {
  const std::string paper = corpus_paper_name(file);
  ran_.insert(paper);
  std::string what;
  for (int i = 0; i < results.size(); ++i) {
    const ::testing::TestPartResult& r = results.GetTestPartResult(i);
    if (!r.failed()) continue;
    if (what.empty()) what = one_line(r.message());
    if (listed_.contains(paper)) continue;
    ADD_FAILURE_AT(r.file_name() != nullptr ? r.file_name() : "(unknown)", r.line_number())
        << paper << ": " << r.message();
  }
  if (what.empty()) return;
  failed_.insert(paper);
  // Listed and unlisted papers are both reported, each with its first failure only, so the output
  // can replace the test's rows.
  report(paper, test_, what);
}

}  // namespace tess::testing
