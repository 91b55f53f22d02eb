/*
 * Creates an object from a class name held in a variant value, checking that it is a string before
 * reading it.
 */
#include "frame/ZAUtils_Class.h"

#include "platform/base/ClassRegistry.h"

base::ObjectRef ZAUtils_Class::createClassInstance(const base::Value& className) {
  if (!className.isString() || className.stringValue().empty()) return nullptr;
  return base::ClassRegistry::create(className.stringValue());
}
