#pragma once

// The pages of the feed items that stand for people: new friends of someone
// ("addfriend"), people the user may know ("recommandfriend") and friends with a
// birthday ("birthdaynotice"). Each lists the item's people with one action: a
// friend request on the first two, a gift on the third, whose bottom button sends
// gifts to everyone at once. A friend request shows "已请求" once the server has
// taken it (not before 1 s); a refusal puts the button back and says why.

#include <map>
#include <memory>
#include <vector>

#include "core/ZEDataObserver.h"
#include "detail/ZARecommendBirthdayFinalCell.h"
#include "frame/ZEBaseViewController.h"
#include "platform/base/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

class PeopleFinalController : public ZEBaseViewController,
                              public ZEDataObserver,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ZARecommendBirthdayFinalCellDelegate {
 public:
  static constexpr std::int64_t kNoOffset = 2147483647;
  static constexpr const char* kRefusedFallback = "好友请求发送失败";

  ~PeopleFinalController() override;

  ui::TableView& tableView() { return *tableView_; }
  const base::ArrayRef& people() const { return people_; }
  std::int64_t tableViewContentOffsetWhenDispear() const { return offsetWhenDisappeared_; }
  // The row view of a row, after the table has made its cell.
  ZARecommendBirthdayFinalCell* rowView(int row);

  bool widgetWillShow(bool animated) override;
  void viewDidLoad() override;
  void widgetDidPop() override;

  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(people_->count()); }
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath path) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return 54; }

  // Puts the cell into the requested state (new-friend and recommendation pages).
  void succAddFriend(ZARecommendBirthdayFinalCell& cell);

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

 protected:
  ui::ViewRef loadView() override;
  virtual const char* peopleKey() const = 0;
  virtual std::string title() const = 0;
  virtual const char* pageEvent() const = 0;
  virtual int cellType() const = 0;
  virtual bool hasBottomButton() const { return false; }
  virtual void bottomButtonPressed() {}
  void pushProfile(const base::Value& person, const char* uid, const char* name, const char* logo,
                   const char* type);
  void addFriend(ZARecommendBirthdayFinalCell& cell, const char* idKey, const char* event);
  std::shared_ptr<ui::Button> bottomButton_;
  std::shared_ptr<ui::ImageView> bottomBackground_;

 private:
  struct Pending {
    std::weak_ptr<ZARecommendBirthdayFinalCell> cell;
    bool timerDone = false;
    bool answered = false;
  };
  void settle(const std::shared_ptr<ZETask>& task);

  std::shared_ptr<ui::TableView> tableView_;
  base::ArrayRef people_ = base::Array::make();
  std::int64_t offsetWhenDisappeared_ = kNoOffset;
  std::map<std::shared_ptr<ZETask>, Pending> pending_;
  std::vector<base::Timer> timers_;
};

class ZABecomeFriendsFinalController : public PeopleFinalController {
 public:
  void viewDidLoad() override;
  void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
  void recommendBirthdayFinalCellClick(ZARecommendBirthdayFinalCell& cell, int, const base::Value&) override;
  void recommendBirthdayFinalCellClickHead(ZARecommendBirthdayFinalCell&, int,
                                           const base::Value& data) override;

 protected:
  const char* peopleKey() const override { return "intro"; }
  std::string title() const override;
  const char* pageEvent() const override { return "becomefriendpage"; }
  int cellType() const override { return ZARecommendBirthdayFinalCell::kNewFriend; }
};

class ZARecommendFriendsFinalController : public PeopleFinalController {
 public:
  ~ZARecommendFriendsFinalController() override;
  void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
  void recommendBirthdayFinalCellClick(ZARecommendBirthdayFinalCell& cell, int, const base::Value&) override;
  void recommendBirthdayFinalCellClickHead(ZARecommendBirthdayFinalCell&, int,
                                           const base::Value& data) override;
  void toAddAll();

 protected:
  const char* peopleKey() const override { return "rec_userlist"; }
  std::string title() const override { return "好友推荐"; }
  const char* pageEvent() const override { return "recommendfriendpage"; }
  int cellType() const override { return ZARecommendBirthdayFinalCell::kRecommend; }
  bool hasBottomButton() const override { return true; }
  void bottomButtonPressed() override { toAddAll(); }
};

class ZARecommendBirthdayFinalController : public PeopleFinalController {
 public:
  void recommendBirthdayFinalCellClick(ZARecommendBirthdayFinalCell&, int, const base::Value& data) override;
  void recommendBirthdayFinalCellClickHead(ZARecommendBirthdayFinalCell&, int,
                                           const base::Value& data) override;
  void toSendAll();

 protected:
  const char* peopleKey() const override { return "birthlist"; }
  std::string title() const override { return "生日提醒"; }
  const char* pageEvent() const override { return "birthnotice"; }
  int cellType() const override { return ZARecommendBirthdayFinalCell::kBirthday; }
  bool hasBottomButton() const override { return true; }
  void bottomButtonPressed() override { toSendAll(); }
};
