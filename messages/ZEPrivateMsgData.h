#pragma once

// The private-message client's data category. It asks for nothing real: its request
// is a GET with an empty URL, which fails without leaving the machine.

#include "core/ZEBaseData.h"

class ZEPrivateMsgData : public ZEBaseData {
 public:
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};
