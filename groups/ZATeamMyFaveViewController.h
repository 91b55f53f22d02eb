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
#include <vector>

#include "core/ZEJson.h"
#include "feed/ZAPictureDetailViewing.h"
#include "frame/ZEListScreen.h"
#include "layout/UniviewProtocols.h"
#include "layout/ZAUICommentInputView.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ImageDownloader.h"

class ZATeamDetailTableViewCell;

class ZATeamMyFaveViewController : public ZEListScreen,
                                   public UniviewDelegate,
                                   public ZAUICommentInputDelegate,
                                   public ZAPictureDetailSourceDelegate,
                                   public ZAPictureDetailViewDelegate,
                                   public ui::ImageDownloaderDelegate {
 public:
  static constexpr int kPageSize = 20;
  static constexpr double kCommentSeconds = 2.0;
  static constexpr const char* kTitle = "我收藏的发言";
  ZATeamMyFaveViewController();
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

  // --- Data: the collected list's answers, and the comments posted from any screen ---
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;

  // --- Table ---
  void tableViewNeedRefresh(ZEPullRefreshTableView&) override { refreshList(); }
  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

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

  ZEPullRefreshTableView& favTableView() { return *listTable(); }
  ZEGetMoreCell& getMoreCell() { return *getMoreRow(); }
  const std::shared_ptr<ZAUICommentInputView>& commentBar() const { return inputView_; }
  const std::shared_ptr<ZAPictureDetailViewing>& pictureDetailView() const { return pictureDetailView_; }

 protected:
  ui::ViewRef loadView() override;
  std::vector<std::string> listCategories() const override;
  void listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) override;
  void getMore(std::size_t) override { listGetMore(); }

 private:
  std::shared_ptr<ZATeamDetailTableViewCell> topicCell(int row) const;
  base::DictionaryRef item(int row) const;
  void _buildInputView();
  void dropInputView();
  void scheduleCommentAnimation();
  // The send of a comment; the upload queue does the rest.
  static void sendComment(const base::DictionaryRef& args);

  std::shared_ptr<ui::TableViewCell> emptyCell_;
  std::shared_ptr<ZAUICommentInputView> inputView_;
  base::ScopedObservation inputDelegation_;
  std::shared_ptr<ZAPictureDetailViewing> pictureDetailView_;
  base::ScopedObservation pictureHooks_;
  ZEJson images_;
};
