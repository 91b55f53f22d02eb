#pragma once

// How a data category decides whether two request descriptions ask for the same
// thing (the engine drops a duplicate and a refresh replaces running requests).
// The base category answers with baseRule(); categories may answer otherwise.

class ZEDataRequest;

class ZERequestComparing {
 public:
  virtual ~ZERequestComparing() = default;
  virtual bool isRequest(const ZEDataRequest& request, const ZEDataRequest& other) const = 0;

  // Both have tasks with the same category name object (not merely the same text),
  // the same request kind and equal argument dictionaries.
  static bool baseRule(const ZEDataRequest& request, const ZEDataRequest& other);
};
