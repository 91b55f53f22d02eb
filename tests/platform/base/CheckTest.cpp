#include <gtest/gtest.h>

#include <thread>

#include "platform/base/Check.h"

namespace {

// The test binaries are built with the checks whenever the build is a debug or a
// sanitizer one; elsewhere these say what the release build does instead.

TEST(Check, ABrokenContractStopsTheProcessAndSaysWhere) {
  if (!base::kChecksEnabled) GTEST_SKIP() << "checks are compiled out in this build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int rows = 3;
  TAVELO_CHECK(rows == 3);
  EXPECT_DEATH(TAVELO_CHECK(rows == 4), "CheckTest.cpp:[0-9]+: .*check failed: rows == 4");
}

TEST(Check, MainThreadCodeCalledFromAnotherThreadStops) {
  if (!base::kChecksEnabled) GTEST_SKIP() << "checks are compiled out in this build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TAVELO_CHECK_MAIN_THREAD();
  EXPECT_DEATH(std::thread([] { TAVELO_CHECK_MAIN_THREAD(); }).join(), "check failed: on the main thread");
}

TEST(Check, CompiledOutTheConditionIsNotEvaluated) {
  if (base::kChecksEnabled) GTEST_SKIP() << "checks are on in this build";
  int evaluated = 0;
  TAVELO_CHECK(++evaluated == 0);
  EXPECT_EQ(evaluated, 0);
}

}  // namespace
