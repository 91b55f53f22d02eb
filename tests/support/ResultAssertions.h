#pragma once

#include <gtest/gtest.h>

#include "platform/base/Result.h"

namespace testing_support {

// A Result as a test condition that says why it failed:
//   ASSERT_TRUE(succeeded(image.writePng(path)));
template <class T>
::testing::AssertionResult succeeded(const base::Result<T>& result) {
  if (result) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << result.error().domain << " " << result.error().code << ": " << result.error().message;
}

}  // namespace testing_support
