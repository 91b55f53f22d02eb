/*
 * Compares two request descriptions through their tasks: one without a task matches nothing, not
 * even itself, while two absent argument dictionaries count as equal.
 */
#include "core/ZERequestComparing.h"

#include "core/ZEDataRequest.h"
#include "core/ZETask.h"

bool ZERequestComparing::baseRule(const ZEDataRequest& request, const ZEDataRequest& other) {
  const auto& a = request.task();
  const auto& b = other.task();
  if (!a || !b) return false;
  if (!(a->dataCategory() == b->dataCategory()) || a->dataRequestType() != b->dataRequestType()) return false;
  const auto& argsA = a->argDict();
  const auto& argsB = b->argDict();
  return argsA == argsB || (argsA && argsB && *argsA == *argsB);
}
