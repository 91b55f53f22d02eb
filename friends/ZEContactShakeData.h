#pragma once

// The contact shake's own data category: every task becomes a GET without an
// address, for a screen that names no category of its own.

#include "core/ZEBaseData.h"

class ZEContactShakeData : public ZEBaseData {
 public:
  static constexpr const char* kCategory = "ZEContactShakeData";
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};
