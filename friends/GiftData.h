#pragma once

// The gift calls: the popular gifts of the gift screen (the first 12), the whole
// gift list of the send-gift screen (up to 999) and sending one gift to one or
// more friends.
//
// A gift of the lists: "gid" (64-bit), "name", "icon140", "icon300", "defaultps"
// (the gift's default greeting).

#include <optional>
#include <string>

#include "core/ZAProjectData.h"

// The popular gifts, per signed-in user.
class ZAGiftData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZAGiftData";
  static constexpr const char* kInnerPath = "/capi/rest.php?method=gift.getGiftList&start=0&n=12&bigimg=1";

  bool isAutoCache() const override { return true; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  // The "n" of the call: a longer answer keeps only its first gifts.
  std::int32_t getPageSize() const override { return 12; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::optional<std::string> objectListKeyForID(std::int64_t) const override { return std::string("list"); }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // A refresh replaces the stored answer, its list cut to the page size; other kinds
  // of request fail.
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};

// Every gift, under data id 0.
class ZAGiftListData : public ZAGiftData {
 public:
  static constexpr const char* kCategory = "ZAGiftListData";
  static constexpr const char* kInnerPath = "/capi/rest.php?method=gift.getGiftList&start=0&n=999&bigimg=1";

  std::int32_t getPageSize() const override { return 999; }
  bool canGetMoreForID(std::int64_t dataID) const override;
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // The stored gifts (an empty list when none).
  static ZEJson storedGifts();
};

// One gift to one or more friends: a refresh (type 0, data id 0) whose arguments
// are the greeting, the receivers' ids joined by ",", the quiet flag and the gift id.
class ZASendGiftData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZASendGiftData";
  static constexpr const char* kBlessMessage = "kSendGift_Str_BlessMessage";
  static constexpr const char* kFuids = "kSendGift_Str_Fuids";
  static constexpr const char* kShouldQuiet = "kSendGift_Int_ShouldQuiet";
  static constexpr const char* kGiftId = "kSendGift_Int64_GiftId";

  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  // Refused (nullptr) unless the receivers are decimal ids joined by commas: they
  // stand in the inner call's address unescaped.
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // "10002,10003": one or more decimal ids joined by commas, nothing else.
  static bool isIdList(std::string_view text);
  // The inner call of a send ("uid=" is filled in when it is completed).
  static std::string innerPath(const std::string& greeting, int quiet, std::int64_t giftId,
                               const std::string& fuids);
};
