/*
 * Pins down how absorb and absorb_or treat a callable that throws. Anything derived from
 * std::exception is swallowed: absorb then returns false, and absorb_or hands back its fallback.
 * Other thrown types pass through to the caller.
 */
#include "core/absorb.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "core/errors.hpp"

namespace tess::core {
namespace {

// Each attempt adds one step, the second one before its throw, which gives 2.
TEST(Absorb, ReportsWhetherTheAttemptRanToItsEnd) {
  int steps = 0;
  EXPECT_TRUE(absorb("nothing fails", [&] { ++steps; }));
  EXPECT_FALSE(absorb("a value error is absorbed", [&] {
    ++steps;
    throw ValueError("bad");
    ++steps;  // never reached
  }));
  EXPECT_EQ(steps, 2);
}

// Kept out of line so that the throw stays behind a real call even when the attempt around it is
// inlined.
[[gnu::noinline]] std::optional<double> measured(bool fail) {
  if (fail) throw ValueError("unreadable");
  return 2.5;
}

// A local that the attempt would have assigned keeps what it held before (g++ 12 once dropped its
// initialisation when the attempt was inlined).
TEST(Absorb, AnEarlierValueSurvivesAnAbsorbedFailure) {
  for (const bool fail : {true, false}) {
    std::optional<double> unset;
    absorb("an unreadable value stays unset", [&] { unset = measured(fail); });
    EXPECT_EQ(unset, fail ? std::nullopt : std::optional<double>(2.5));
    std::optional<double> preset = 1.0;
    absorb("an unreadable value keeps the earlier one", [&] { preset = measured(fail); });
    EXPECT_EQ(preset, fail ? 1.0 : 2.5);
  }
}

TEST(Absorb, FallbackOnlyWhenTheAttemptFails) {
  EXPECT_EQ(absorb_or("no failure", std::nullopt, [] { return std::optional<int>(3); }), 3);
  EXPECT_EQ(absorb_or("a failure", std::optional<int>(7),
                      []() -> std::optional<int> { throw std::runtime_error("x"); }),
            7);
  // A bare {} has no type to deduce, so the result type has to come from the callable; here it
  // becomes an empty optional.
  EXPECT_EQ(absorb_or("a failure", {}, []() -> std::optional<int> { throw std::out_of_range("x"); }),
            std::nullopt);
}

TEST(Absorb, WhatIsNoStandardExceptionReachesTheCaller) {
  EXPECT_THROW(absorb("only std::exception is absorbed", [] { throw 42; }), int);
  EXPECT_THROW((void)absorb_or("only std::exception is absorbed", 0, []() -> int { throw 42; }), int);
}

}  // namespace
}  // namespace tess::core
