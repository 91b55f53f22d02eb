#pragma once

// "热门话题": the service's latest topics, one hashtag a row, with pull-to-refresh
// and paging when the list is scrolled to its end; a topic opens its topic page.
// The get-more row stays at the end while the server may have more topics.

#include <memory>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEGetMoreCell.h"
#include "frame/ZEPullRefreshTableView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ZAHotTopicCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "HotRepasteCell";
  ZAHotTopicCell();
  static double height() { return 44; }
  void setInfo(const ZEJson& topic);
  void setHighlighted(bool highlighted, bool animated) override;
  const std::shared_ptr<ui::Label>& topicTitleLabel() const { return topicTitleLabel_; }
  const std::shared_ptr<ui::ImageView>& selectedImageView() const { return selectedImageView_; }

 private:
  std::shared_ptr<ui::Label> topicTitleLabel_;
  std::shared_ptr<ui::ImageView> selectedImageView_;
};

class ZAHotTopicsViewController : public ZEBaseViewController,
                                  public ZEDataObserver,
                                  public ui::TableViewDataSource,
                                  public ZEPullRefreshTableViewDelegate {
 public:
  void viewDidLoad() override;
  void widgetDidPop() override;
  void _refreshList();
  void _listGetMore();
  ZEJson _getTopicListData();
  void tableViewNeedRefresh(ZEPullRefreshTableView&) override { _refreshList(); }

  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return ZAHotTopicCell::height(); }
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  // The list ends with the get-more row from the first refresh on: the answers do
  // not tell the last page.
  bool showsGetMore() const { return haveGetMore_; }
  ZEPullRefreshTableView& topicsTableView() { return *topicsTableView_; }
  const std::shared_ptr<ZEGetMoreCell>& getMoreCell() const { return getMoreCell_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ZEPullRefreshTableView> topicsTableView_;
  std::shared_ptr<ZEGetMoreCell> getMoreCell_;
  bool haveGetMore_ = false;
};
