// The shared corpus of real .docx files lives beside the repository (../shared/corpus). A checkout without it
// still builds and passes: the corpus tests skip.
#pragma once

#include <filesystem>
#include "tess_build_paths.hpp"

namespace tess::testing {

inline bool corpus_available() {
  return std::filesystem::is_directory(TESS_CORPUS_DIR);
}

}  // namespace tess::testing

#define TESS_REQUIRE_CORPUS()                                                                  \
  do {                                                                                         \
    if (!::tess::testing::corpus_available()) GTEST_SKIP() << "no corpus at " TESS_CORPUS_DIR; \
  } while (0)
