#pragma once

// The message centre's side of a private-message or leave-word thread: it opens the
// thread screen with itself as data source and receiver, loads the thread's pages,
// hands out one bubble per row, opens a profile for a tapped avatar, sends a typed
// reply through the upload queue while showing it at once in the sending state, and
// marks that bubble sent or failed when its upload ends.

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

  // Opens the thread of a 30011 or 30012 item; false for any other item.
  bool processMessageAndLeaveCellSelected(const ZEJson& item);
  void refreshDetailList(int kind, const ZEJson& item);
  void getBeforeDetailList(int kind);
  int detailType() const { return detailType_; }
  // The thread list of a kind (an empty list for other kinds).
  static ZEJson threadList(int kind);
  // Reply ids: unique within the process, close to the send time in milliseconds.
  static std::int64_t nextTempId();

  int messageDetailViewNumberOfRows(ZAMessageDetailViewController& view, int section) override;
  const ZAMessageDetailObj* messageDetailViewItem(ZAMessageDetailViewController& view,
                                                  ui::IndexPath indexPath) override;
  int messageDetailViewHeightForRow(ZAMessageDetailViewController& view, ui::IndexPath indexPath) override;
  void zaMessageDetailViewDidPop(ZAMessageDetailViewController&) override;
  void zaMessageDetailViewNeedsGetBefore(ZAMessageDetailViewController&) override;
  void zaMessageDetailViewTextSubmit(ZAMessageDetailViewController& view, const std::string& text) override;
  void zaMessageDetailViewLogoClicked(ZAMessageDetailViewController& view, ui::IndexPath indexPath) override;

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  // An upload changed state (the upload queue's event).
  void uploadQueueStateChange(const base::Value& queueItem);

 private:
  ZAMessageCenterThreadSource() = default;
  std::optional<ZAMessageDetailObj> bubble(int row, bool forHeight) const;
  void send(const char* category, int type, base::DictionaryRef args);

  Widget* owner_ = nullptr;
  int detailType_ = kMessages;
  ZAMessageDetailViewController* detailViewController_ = nullptr;
  std::weak_ptr<ZAMessageDetailViewController> detailScreen_;
  ZAMessageDetailObj current_;
};
