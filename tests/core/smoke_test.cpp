#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <cstdlib>
#include <string>

// The executable is built beside the tests and answers -V.
TEST(Smoke, VersionFlag) {
  std::string cmd = std::string(TESS_BINARY_DIR) + "/tessaline -V > /dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}
