#include "platform/base/Check.h"

#include <cstdio>
#include <cstdlib>

#include "platform/base/RunLoop.h"

namespace base::check_detail {

void fail(const char* condition, const char* file, int line, const char* function) {
  // Straight to stderr: the log's sink may be the thing that is broken.
  std::fprintf(stderr, "%s:%d: %s: check failed: %s\n", file, line, function, condition);
  std::fflush(stderr);
  std::abort();
}

bool onMainThread() { return RunLoop::isMainThread(); }

}  // namespace base::check_detail
