#pragma once

// The client's direct base of its data categories.

#include "core/ZEBaseData.h"

class ZAProjectData : public ZEBaseData {
 public:
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;

 protected:
  // A GET of the agent endpoint whose "rurl" is the inner path completed with the
  // signed-in user's id and the client's version fields.
  std::shared_ptr<ZEDataRequest> agentRequest(const std::shared_ptr<ZETask>& task,
                                              const std::string& innerPath);
};
