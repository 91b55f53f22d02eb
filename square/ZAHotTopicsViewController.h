#pragma once

// "热门话题": the service's latest topics, one hashtag a row, with pull-to-refresh
// and paging when the list is scrolled to its end; a topic opens its topic page.
// The get-more row stays at the end while the server may have more topics.

#include <memory>

#include "core/ZEJson.h"
#include "frame/ZEListScreen.h"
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

class ZAHotTopicsViewController : public ZEListScreen {
 public:
  void viewDidLoad() override;
  void _refreshList();
  void _listGetMore();
  ZEJson _getTopicListData();
  void tableViewNeedRefresh(ZEPullRefreshTableView&) override { _refreshList(); }

  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return ZAHotTopicCell::height(); }
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

  // The list ends with the get-more row from the first refresh on: the answers do
  // not tell the last page.
  bool showsGetMore() const { return haveGetMore_; }
  ZEPullRefreshTableView& topicsTableView() { return *listTable(); }
  const std::shared_ptr<ZEGetMoreCell>& getMoreCell() const { return getMoreRow(); }

 protected:
  std::vector<std::string> listCategories() const override;
  void listFailed(std::size_t list, const std::shared_ptr<ZETask>& task) override;
  bool canGetMore(std::size_t) const override { return showsGetMore(); }
  void getMore(std::size_t) override { _listGetMore(); }

 private:
  bool haveGetMore_ = false;
};
