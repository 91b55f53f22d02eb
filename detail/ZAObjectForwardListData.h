/*
 * Declares two forward lists that share the base class's storage and upload patches and differ in
 * the key their rows lie under. Requests, paging and inserts are defined separately for each.
 */
#pragma once

// The forwards of a record ("data", counted by "total") and of any other item
// ("list", counted by "total"); see ZAObjectCommentListData.h.

#include "detail/ZAObjectCommentListData.h"

class ZARecordForwardListData : public ZACommentListDataBase {
 public:
  static constexpr const char* kCategory = "ZARecordForwardListData";

  void initializeCategory(const CategoryName& name) override;
  // Must stay the same key that processJson, canGetMoreForID and insertForward use in the .cpp, or
  // they would work on different lists.
  std::optional<std::string> objectListKeyForID(std::int64_t) const override { return "data"; }
  bool canGetMoreForID(std::int64_t dataID) const override;
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

 private:
  // Runs after a successful upload and returns the changed data id, or nothing when no dictionary
  // is held for it.
  std::vector<std::int64_t> insertForward(const ZETask& task);
};

class ZAObjectForwardListData : public ZACommentListDataBase {
 public:
  static constexpr const char* kCategory = "ZAObjectForwardListData";
  // Task arguments of the screens.
  static constexpr const char* kType = "type";
  // The screens must fill these keys themselves, as the request doesn't fall back to the task's
  // data id.
  static constexpr const char* kObjectId = "objectid";
  static constexpr const char* kOwnerId = "ownerid";

  void initializeCategory(const CategoryName& name) override;
  std::optional<std::string> objectListKeyForID(std::int64_t) const override { return "list"; }
  bool canGetMoreForID(std::int64_t dataID) const override;
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

 private:
  std::vector<std::int64_t> insertForward(const ZETask& task);
};
