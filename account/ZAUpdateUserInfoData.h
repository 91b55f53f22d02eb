#pragma once

// "account.fillUserInfo": completes a half-made account with the owner's name,
// gender, birthday and residence, and the avatar photo when one was chosen.

#include "core/ZAProjectData.h"

class ZAUpdateUserInfoData : public ZAProjectData {
 public:
  static constexpr const char* kRealname = "kComplement_UserInfo_Realname";
  static constexpr const char* kGender = "kComplement_UserInfo_Int_Gender";
  static constexpr const char* kYear = "kComplement_UserInfo_Birthdar_Year";
  static constexpr const char* kMonth = "kComplement_UserInfo_Str_Birthday_Month";
  static constexpr const char* kDay = "kComplement_UserInfo_Str_Birthday_Day";
  static constexpr const char* kHometown = "kComplement_UserInfo_Str_Hometown";
  static constexpr const char* kLogo = "kComplement_UserInfo_Img_Logo";

  static std::shared_ptr<ZAUpdateUserInfoData> sharedInstance();

  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson&, const std::shared_ptr<ZETask>& task) override;

  // The inner URL before the user id and version fields are added.
  static std::string innerPath(const base::DictionaryRef& args);
};
