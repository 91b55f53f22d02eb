#pragma once

#include "platform/base/Object.h"
#include "platform/base/Value.h"

class ZAUtils_Class {
 public:
  // A new instance of the registered class; nothing for a missing, null, empty or unknown name.
  static base::ObjectRef createClassInstance(const base::Value& className);
};
