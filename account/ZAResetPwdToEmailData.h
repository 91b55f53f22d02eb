#pragma once

// "/users/sendpwd" on the API host: the service mails a new password to the
// account's e-mail address.

#include "core/ZAProjectData.h"

class ZAResetPwdToEmailData : public ZAProjectData {
 public:
  static constexpr const char* kEmail = "kResetPassword_Str_Email";
  // The client's id at the password service, a setting of the deployment.
  static constexpr const char* kAppId = "100015822";

  static std::shared_ptr<ZAResetPwdToEmailData> sharedInstance();

  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};
