#pragma once

// "我收藏的发言": the group topics the signed-in user collected, as topic cards,
// pulled to refresh and paged by 20. From a card the user likes the topic (once,
// at once, whatever the answer), comments in a bottom bar (through the upload
// queue), opens the topic's page or the author's profile, or views the pictures
// full screen. The screen never removes a collection itself: the topic's page
// cancels it and the collected list, patched, redraws here. Comments sent from
// any screen reach every list of topics once (ZATeamTopicListBase).

#include <memory>
#include <string>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "feed/ZAPictureDetailViewing.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEPullRefreshTableView.h"
#include "layout/UniviewProtocols.h"
#include "layout/ZAUICommentInputView.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ImageDownloader.h"

class TablePictureLoader;
class ZATeamDetailTableViewCell;
class ZEGetMoreCell;

class ZATeamMyFaveViewController : public ZEBaseViewController,
                                   public ZEDataObserver,
                                   public ui::TableViewDataSource,
                                   public ZEPullRefreshTableViewDelegate,
                                   public UniviewDelegate,
                                   public ZAUICommentInputDelegate,
                                   public ZAPictureDetailSourceDelegate,
                                   public ZAPictureDetailViewDelegate,
                                   public ui::ImageDownloaderDelegate {
 public:
  static constexpr int kPageSize = 20;
  static constexpr double kCommentSeconds = 2.0;
  static constexpr const char* kTitle = "我收藏的发言";
  ~ZATeamMyFaveViewController() override;

  void viewDidLoad() override;
  void viewDidUnload() override;
  void widgetWillAppear() override;
  void widgetWillDisAppear() override;
  void widgetDidPop() override;

  void refreshList();
  void listGetMore();
  // The held list (null before any answer) and whether it counts as empty: an
  // answer came and its list has no topic.
  base::ArrayRef list() const;
  bool isEmpty() const;

  // --- Rows ---
  void _cellLikeButtonPressed(int row);
  void _cellCommentButtonPressed(ui::Button& button);
  void _cellLogoButtonPressed(int row);
  void _cellImageButtonPressed(ui::Button& button, const ZEJson& images);
  void touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;
  void _updateCellCommentAnimation();

  // --- Data ---
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  // --- Table ---
  void tableViewNeedRefresh(ZEPullRefreshTableView&) override { refreshList(); }
  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView&) override;
  void scrollViewWillBeginDecelerating(ui::ScrollView&) override;
  void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  // --- Comment bar ---
  void commentInputViewCommitString(ZAUICommentInputView& bar, const std::string& text) override;
  void commentInputViewClickOut(ZAUICommentInputView& bar) override;

  // --- Picture viewer ---
  int ZAPictureDetailNumOfPicture(ZAPictureDetailViewing&) override;
  ZAPictureDetailPicture ZAPictureDetailImageFromIndex(ZAPictureDetailViewing&, ui::IndexPath path) override;
  void ZAPictureDetailLeftButtonClick(ZAPictureDetailViewing&, int row) override;
  // The viewer closes as its left button closes it.
  bool ZAPictureDetailBackClick(ZAPictureDetailViewing& viewer, int row) override {
    ZAPictureDetailLeftButtonClick(viewer, row);
    return true;
  }
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

  ZEPullRefreshTableView& favTableView() { return *favTableView_; }
  ZEGetMoreCell& getMoreCell() { return *getMoreCell_; }
  const std::shared_ptr<ZAUICommentInputView>& commentBar() const { return inputView_; }
  const std::shared_ptr<ZAPictureDetailViewing>& pictureDetailView() const { return pictureDetailView_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ZEDataObserver> self();
  std::shared_ptr<ZATeamDetailTableViewCell> topicCell(int row) const;
  base::DictionaryRef item(int row) const;
  void _buildInputView();
  void dropInputView();
  void scheduleCommentAnimation();
  // The send of a comment; the upload queue does the rest.
  static void sendComment(const base::DictionaryRef& args);

  std::shared_ptr<ZEPullRefreshTableView> favTableView_;
  std::shared_ptr<ZEGetMoreCell> getMoreCell_;
  std::shared_ptr<ui::TableViewCell> emptyCell_;
  std::shared_ptr<ZAUICommentInputView> inputView_;
  std::shared_ptr<ZAPictureDetailViewing> pictureDetailView_;
  base::ScopedObservation pictureHooks_;
  std::shared_ptr<TablePictureLoader> pictureLoader_;
  ZEJson images_;
  bool observingList_ = false;
  bool observingLikes_ = false;
};
