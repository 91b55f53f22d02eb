#pragma once

// The message centre's side of a private-message or leave-word thread: it opens the
// thread screen with itself as data source and receiver, loads the thread's pages,
// hands out one bubble per row, opens a profile for a tapped avatar, sends a typed
// reply through the upload queue while showing it at once in the sending state, and
// marks that bubble sent or failed when its upload ends.
//
// A screen shows only the rows of the thread it opened: until that thread's first
// page is stored (or when its load failed or another thread's load replaced it) it
// has no rows, and its retry or pull-down asks for that first page again. A failed
// reply keeps its temporary id, so the queue's later success still finds it, and a
// tap on its mark sends it again.

#include <cstdint>
#include <memory>
#include <string>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "messages/ZAMessageDetailObj.h"
#include "messages/ZAMessageDetailViewController.h"

class Widget;

class ZAMessageCenterThreadSource : public base::Object,
                                    public ZAMessageDetailViewSourceDelegate,
                                    public ZAMessageDetailViewDelegate,
                                    public ZEDataObserver {
 public:
  enum Kind : int { kMessages = 0, kLeaveWords = 1 };

  // `owner` pushes the thread screen (the message centre); not retained.
  static std::shared_ptr<ZAMessageCenterThreadSource> make(Widget* owner);
  ~ZAMessageCenterThreadSource() override;

  // Opens the thread of a private message or a leave word; false for any other item.
  bool processMessageAndLeaveCellSelected(const ZEJson& item);
  void refreshDetailList(int kind, const ZEJson& item);
  // The page before the thread's first stored item; the first page when the thread
  // has none stored.
  void getBeforeDetailList(int kind);
  int detailType() const { return detailType_; }
  // The thread that was opened last ("mid" or "thread_cid").
  const std::string& openThread() const { return openThread_; }
  // Whether the first page of the open thread is on its way.
  bool isLoading() const { return loading_; }
  // The thread list of a kind (an empty list for other kinds), whichever thread the store holds.
  static ZEJson threadList(int kind);
  // Reply ids: unique within the process, close to the send time in milliseconds.
  static std::int64_t nextTempId();

  int messageDetailViewNumberOfRows(ZAMessageDetailViewController& view, int section) override;
  const ZAMessageDetailObj* messageDetailViewItem(ZAMessageDetailViewController& view,
                                                  ui::IndexPath indexPath) override;
  int messageDetailViewHeightForRow(ZAMessageDetailViewController& view, ui::IndexPath indexPath) override;
  bool messageDetailViewIsLoading(ZAMessageDetailViewController& view) override;
  void zaMessageDetailViewDidPop(ZAMessageDetailViewController&) override;
  void zaMessageDetailViewNeedsRefresh(ZAMessageDetailViewController&) override;
  void zaMessageDetailViewNeedsGetBefore(ZAMessageDetailViewController&) override;
  void zaMessageDetailViewShouldRetrySend(ZAMessageDetailViewController& view,
                                          ui::IndexPath indexPath) override;
  void zaMessageDetailViewTextSubmit(ZAMessageDetailViewController& view, const std::string& text) override;
  void zaMessageDetailViewLogoClicked(ZAMessageDetailViewController& view, ui::IndexPath indexPath) override;

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  // An upload changed state (the upload queue's event).
  void uploadQueueStateChange(const base::Value& queueItem);

 private:
  ZAMessageCenterThreadSource() = default;
  std::optional<ZAMessageDetailObj> bubble(int row, bool forHeight) const;
  bool send(const char* category, int type, base::DictionaryRef args);
  // The first page of the open thread.
  void loadFirstPage();
  // The open thread's list: its stored items, or none while the store holds another thread.
  ZEJson ownList() const;
  // The open thread's list in the store, made the store's own thread first when it was not.
  ZEJson adoptOwnList();
  // Queues a reply to the open thread; false when it could not be handed to the queue.
  bool queueReply(const std::string& text, long long tempId);
  void updateScreen();

  Widget* owner_ = nullptr;
  int detailType_ = kMessages;
  std::string openThread_;
  bool loading_ = false;
  ZAMessageDetailViewController* detailViewController_ = nullptr;
  std::weak_ptr<ZAMessageDetailViewController> detailScreen_;
  ZAMessageDetailObj current_;
};
