#pragma once

// The outbox (发件箱): the upload queue, one row per item, with a button per row
// that retries a failed item or cancels any other one, and a clear-all button.
// It is presented modally in a navigation controller of its own and reloads
// whenever the queue reports a change.

#include <memory>

#include "platform/base/ScopedObservation.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class ZAUploadQueueViewCell;

class ZAUploadQueueViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::AlertViewDelegate {
 public:
  // Escape and the mouse's back button: as the back button.
  bool backOrCancel() override;
  static constexpr const char* kStateChangeEvent = "NOTIFY_UPLOADQUEUE_STATECHANGE";
  static constexpr double kRowHeight = 54;
  static constexpr int kRowViewTag = 10000;

  // Opens a new outbox over `controller`, animated; nothing without a controller.
  static std::shared_ptr<ZAUploadQueueViewController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller);
  // Over the shell's centre container.
  static std::shared_ptr<ZAUploadQueueViewController> presentFromContainer();

  ZAUploadQueueViewController();
  ~ZAUploadQueueViewController() override;

  void viewDidLoad() override;
  const std::shared_ptr<ui::TableView>& uploadQueueTableView() const { return uploadQueueTableView_; }
  // The clear-all question while it is up.
  const std::shared_ptr<ui::AlertView>& clearAlert() const { return clearAlert_; }

  void _onLeftBarClick();
  void _onRighttBarClick();
  void _onDeleteCell(ZAUploadQueueViewCell& cell);

  // --- Table ---
  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
  void didDismissWithButtonIndex(ui::AlertView& alert, int index) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  void reload();

  std::shared_ptr<ui::TableView> uploadQueueTableView_;
  base::ScopedObservation tableWiring_;
  std::shared_ptr<ui::AlertView> clearAlert_;
  base::ScopedObservation clearAlertDelegation_;
};
