#pragma once

// The ranking of a web game, "排行榜" (registry id "ZARankingListViewController",
// opened by the in-app browser's "排行" button with {"weburl": the game's
// address}): the user's own rank above the ranked players, each row with its rank,
// the player's name and score. Every appearance asks again; until the answer for
// this game arrives the list shows what it showed before (nothing on a new screen).

#include <memory>
#include <string>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "frame/ZEBaseViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

// The user's own rank, over a panel with rounded top corners.
class ZARankingListHeaderView : public ui::View {
 public:
  static std::shared_ptr<ZARankingListHeaderView> instanceWithNib();
  ZARankingListHeaderView();
  void loadView();
  void setRanking(const std::string& ranking);
  const std::string& ranking() const { return ranking_; }
  ui::Label& userRankingLabel() { return *userRankingLabel_; }
  ui::View& bgView() { return *bgView_; }

 private:
  std::string ranking_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::Label> userRankingLabel_;
};

// One ranked player: the rank, the name and the score, each in a label of its own.
class ZARankingListView : public ui::View {
 public:
  static constexpr double kHeight = 55;
  static std::shared_ptr<ZARankingListView> instanceWithNib();
  ZARankingListView();
  // Set before setData.
  void setTopNum(const std::string& topNum) { topNum_ = topNum; }
  void setData(const ZEJson& entry);
  const ZEJson& data() const { return data_; }
  ui::Label& rankLabel() { return *rankLabel_; }
  ui::Label& nameLabel() { return *nameLabel_; }
  ui::Label& scoreLabel() { return *scoreLabel_; }

 private:
  ZEJson data_;
  std::string topNum_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::Label> rankLabel_, nameLabel_, scoreLabel_;
};

class ZARankingListViewController : public ZEBaseViewController,
                                    public ZEDataObserver,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
 public:
  void viewDidLoad() override;
  void widgetDidAppear() override;
  void widgetDidPop() override;

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;

  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(rankingData_.count()); }
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return ZARankingListView::kHeight; }

  const std::string& weburl() const { return weburl_; }
  const ZEJson& rankingData() const { return rankingData_; }
  ui::TableView& rankingTableView() { return *rankingTableView_; }
  ZARankingListHeaderView& headerView() { return *headerView_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  std::string weburl_;
  ZEJson rankingData_;
  std::shared_ptr<ui::TableView> rankingTableView_;
  std::shared_ptr<ZARankingListHeaderView> headerView_;
};
