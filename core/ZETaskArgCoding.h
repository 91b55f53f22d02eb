#pragma once

// What a data category offers when its tasks are stored (the upload items do; the
// base category does not). The task layer creates a fresh instance of the category
// class by name through base::ClassRegistry, asks it, and drops it: a category's
// constructor must therefore do no work beyond setting fields (cache loading and the
// like belong to the initialisation the category registry runs).

#include "platform/base/Value.h"

class ZETask;

class ZETaskArgCoding {
 public:
  virtual ~ZETaskArgCoding() = default;
  // The stored form of the task's arguments; nullptr when they cannot be stored.
  virtual base::DictionaryRef serialize(const ZETask& task) = 0;
  // The arguments rebuilt from the stored "argDict" entry (absent when the item has
  // none); nullptr when it cannot be read.
  virtual base::DictionaryRef unserialize(const base::Value& stored) = 0;
};
