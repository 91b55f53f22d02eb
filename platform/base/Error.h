#pragma once

#include <string>

#include "platform/base/Value.h"

namespace base {

// An error reported as a value: a domain, a code, a message and any extra
// information the reporter attaches (never logged whole: it may carry answers).
struct Error {
  std::string domain;
  long long code = 0;
  std::string message;
  DictionaryRef userInfo;

  bool operator==(const Error& o) const { return domain == o.domain && code == o.code; }
};

}  // namespace base
