/*
 * Checks that TAVELO_TRY unwraps a successful Result and returns a failed one from the calling
 * function, with its code and message kept and no later step run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace base {
namespace {

Error failure(long long code) { return Error{"test", code, "step " + std::to_string(code), nullptr}; }

// Three steps, each failing when asked; what ran is written down.
struct Steps {
  int failAt = 0;
  std::vector<int> ran;

  Result<std::unique_ptr<int>> open() {
    ran.push_back(1);
    if (failAt == 1) return failure(1);
    return std::make_unique<int>(20);
  }
  Result<> check(int value) {
    ran.push_back(2);
    if (failAt == 2) return failure(2);
    return value > 0 ? Result<>() : failure(99);
  }
  Result<std::string> run() {
    // A unique_ptr cannot be copied, so the macro has to move the value out of the Result.
    auto value = TAVELO_TRY(open());
    TAVELO_TRY(check(*value));
    ran.push_back(3);
    if (failAt == 3) return failure(3);
    return std::to_string(*value + 1);
  }
};

TEST(ResultTest, TryGivesTheValueOrPassesTheFirstFailureOnWithoutRunningFurther) {
  struct Case {
    int failAt;
    // Each step is noted before it can fail: a failure in step 2 leaves {1, 2}, and one in step 3
    // leaves the same list as success.
    std::vector<int> ran;
  } cases[] = {{0, {1, 2, 3}}, {1, {1}}, {2, {1, 2}}, {3, {1, 2, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failAt);
    Steps steps;
    steps.failAt = c.failAt;
    auto result = steps.run();
    EXPECT_EQ(steps.ran, c.ran);
    if (c.failAt == 0) {
      EXPECT_EQ(result, std::string("21"));
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().code, c.failAt);
      EXPECT_EQ(result.error().message, "step " + std::to_string(c.failAt));
      // Comparing a failed Result with a value gives false.
      EXPECT_FALSE(result == std::string("21"));
    }
  }
}

}  // namespace
}  // namespace base
