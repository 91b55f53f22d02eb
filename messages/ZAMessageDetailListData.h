#pragma once

// The two older kinds of conversation the message centre lists: private-message
// threads ("/msg/view.php", by "mid") and leave-word threads
// ("/comment/uindex_view.php", by "thread_cid"). A refresh (request type 0) loads
// the latest ten items of a thread, an older page (type 1) puts the ten before the
// first stored item in front. Every thread is stored under the signed-in user's id,
// one at a time; after every merge each item carries "showTime".
//
// The category knows which thread its store holds, so that a screen shows only its
// own thread's items and an older page is asked for only before that thread's first
// item: a load that failed or was superseded leaves the store to its own thread.

#include <mutex>
#include <string>

#include "core/ZAProjectData.h"

class ZAThreadListData : public ZAProjectData {
 public:
  static constexpr int kPageSize = 10;

  bool isAutoCache() const override { return true; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The first item and each one more than 300 s from the last marked get a time line.
  static void markTimeLines(const ZEJson& items);
  // The thread of the last request built.
  std::string thread() const;
  // The thread whose items the store holds ("" when unknown, as after a restart).
  std::string storedThread() const;
  // A thread is being opened: a store that holds another thread is emptied (an
  // empty "data") and stands for this one from now on.
  void beginThread(const std::string& thread, std::int64_t dataID);

 protected:
  // The thread's argument, the items' id key and the inner path of a page.
  virtual const char* threadKey() const = 0;
  virtual const char* itemKey() const = 0;
  virtual std::string pagePath(const std::string& thread, const std::string& pos) const = 0;

 private:
  mutable std::mutex mutex_;
  std::string thread_;
  std::string storedThread_;
};

class ZAMessageDetailListData : public ZAThreadListData {
 public:
  std::string mid() const { return thread(); }

 protected:
  const char* threadKey() const override { return "mid"; }
  const char* itemKey() const override { return "mid"; }
  std::string pagePath(const std::string& thread, const std::string& pos) const override;
};

class ZALeaveDetailListData : public ZAThreadListData {
 public:
  std::string thread_cid() const { return thread(); }

 protected:
  const char* threadKey() const override { return "thread_cid"; }
  const char* itemKey() const override { return "cid"; }
  std::string pagePath(const std::string& thread, const std::string& pos) const override;
};
