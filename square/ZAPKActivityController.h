#pragma once

// A topic debate ("PK"): the header with the topic word, the two camps' titles,
// their supporter counts and a two-colour bar, over one list that mixes both
// camps' opinions in random order (each camp's in its server order), each a
// speech bubble on its camp's side. Voting for a camp opens the composer with
// the server's prepared opinion, where friends can be mentioned and the opinion
// posted as a plain text record through the upload queue. Opened with
// {"topicid", "topic"}.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "frame/ZEBaseViewController.h"
#include "layout/EditorTokens.h"
#include "layout/ZAFriendSelectPresenting.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

class ZAPKRecordCell;

class ZAPKActivityController : public ZEBaseViewController,
                               public ZEDataObserver,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::TextViewDelegate,
                               public ZAFriendSelectDelegate {
 public:
  static constexpr double kTrackX = 82;
  static constexpr double kTrackWidth = 156;
  static constexpr double kRowHeight = 100;
  static constexpr const char* kAlreadyVoted = "你已发表过观点";
  static constexpr const char* kVoteFailed = "投票失败";

  // A wrapped opinion: {"pktype": "0" red / "1" blue, "data": the item}.
  using Coin = std::function<std::uint32_t()>;
  // Both camps' wrapped opinions mixed: each step a fair coin (the lowest bit;
  // 1 prefers blue) picks the camp whose next opinion comes, the other when it
  // has none left.
  static std::vector<base::Value> mixOpinions(const std::vector<base::Value>& red,
                                              const std::vector<base::Value>& blue, const Coin& coin);
  // The red part of the bar: 156 × red / (red + blue), half when both are 0;
  // negative counts read as 0.
  static double redWidth(long long red, long long blue);

  void viewDidLoad() override;
  void widgetWillAppear() override;
  void createPKTask();

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  void supportRedClick();
  void supportBlueClick();
  void atFriendClick();
  void sendMessageClick();
  void closeMessage();
  void zaFriendSelectDidSelected(ui::ViewController& picker, const base::ArrayRef& result) override;
  bool shouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& replacement) override;

  int numberOfRows(ui::TableView&, int section) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;

  // Tests put their own coin in.
  void setCoin(Coin coin) { coin_ = std::move(coin); }

  // --- What tests look at ---
  const std::vector<base::Value>& recordRandomArray() const { return recordRandomArray_; }
  const std::shared_ptr<ui::TableView>& pkTableView() const { return pkTableView_; }
  const std::shared_ptr<ui::View>& redSupportImageview() const { return redSupportImageview_; }
  const std::shared_ptr<ui::View>& blueSupportImageview() const { return blueSupportImageview_; }
  const std::shared_ptr<ui::Label>& pkTitleLabel() const { return pkTitleLabel_; }
  const std::shared_ptr<ui::Label>& redNumberLabel() const { return redNumberLabel_; }
  const std::shared_ptr<ui::Label>& blueNumberLabel() const { return blueNumberLabel_; }
  const std::shared_ptr<ui::View>& topicview() const { return topicview_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::TextView>& contentTextView() const { return contentTextView_; }
  const std::string& topicname() const { return topicname_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ZAPKActivityController> self();
  void refreshHeader();
  void rebuildOpinions();
  void supporWithPKType();
  void keyboardWillShow(const base::Notification& note);
  void keyboardHide(const base::Notification& note);
  std::shared_ptr<ui::Button> voteButton(const gfx::Rect& frame, const char* title, gfx::Color color);

  std::string topicId_, topicname_, pkTypeStr_;
  std::vector<base::Value> redCommentArray_, blueCommentArray_, recordRandomArray_;
  Coin coin_;
  EditorTokens tokens_;

  std::shared_ptr<ui::TableView> pkTableView_;
  std::shared_ptr<ui::View> headerView_;
  std::shared_ptr<ui::Label> pkTitleLabel_, redTitle_, blueTitle_, redNumberLabel_, blueNumberLabel_;
  std::shared_ptr<ui::View> redSupportImageview_, blueSupportImageview_;
  std::shared_ptr<ui::Button> redButton_, blueButtom_;
  std::shared_ptr<ui::View> topicview_, contentview_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::TextView> contentTextView_;
  base::ScopedObservation contentDelegation_;
  std::shared_ptr<ui::Button> sendButton_, closeButton_, atButton_;
  base::ScopedObservation keyboardShows_, keyboardHides_;
};
