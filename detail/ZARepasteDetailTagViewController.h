#pragma once

// The opinions of one repaste ("转帖互动"): how many gave one, the opinions as a
// tag strip to vote for, and a bar to type a new one. Either sends the opinion
// (which also re-shares the repaste), says how it went and closes 1.5 s later.
// Opened with the repaste's stored answer ("vnum", "taglist", "suid", "surpid").

#include <memory>
#include <vector>

#include "core/ZEDataObserver.h"
#include "detail/TagButton.h"
#include "frame/ZEBaseViewController.h"
#include "layout/ZAUICommentInputView.h"
#include "platform/base/ScopedObservation.h"
#include "platform/base/Timer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"

class ZARepasteDetailTagViewController : public ZEBaseViewController,
                                         public ZEDataObserver,
                                         public ZAUICommentInputDelegate {
 public:
  static constexpr const char* kAlreadyVoted = "你已发表过观点";
  static constexpr const char* kVoteFailed = "转发失败";

  ~ZARepasteDetailTagViewController() override;

  void reloadData(const base::Value& data);
  void sendTagAction(TagButton& button);
  void showLoadingView();
  // Success, the server's refusal ("already voted") or a failure to reach it.
  enum class Outcome { Done, AlreadyVoted, Failed };
  void showLoadingFinishView(Outcome outcome);
  void backButtonPressed();

  ui::ScrollView& tagScrollerView() { return *tagScrollerView_; }
  ui::View& taglistView() { return *taglistView_; }
  ui::Label& infoLabel() { return *infoLabel_; }
  ZAUICommentInputView& commentActionView() { return *commentActionView_; }
  bool isRepasteing() const { return isRepasteing_; }
  const std::shared_ptr<ui::ProgressHUD>& loadingView() const { return loadingView_; }

  void viewDidLoad() override;
  void viewDidUnload() override;
  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;
  void widgetWillDisAppear() override;
  void widgetDidPop() override;

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  void commentInputViewCommitString(ZAUICommentInputView&, const std::string& text) override;
  void commentInputViewClickOut(ZAUICommentInputView&) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  void sendOpinion(const std::string& tagId, const std::string& typed);
  void hideLoading();
  void cancelDelayed();

  std::shared_ptr<ui::ScrollView> tagScrollerView_;
  std::shared_ptr<ui::View> taglistView_;
  std::shared_ptr<ui::Label> infoLabel_;
  std::shared_ptr<ZAUICommentInputView> commentActionView_;
  base::ScopedObservation commentActionDelegation_;
  std::shared_ptr<ui::ProgressHUD> loadingView_;
  std::vector<base::Timer> delayed_;
  bool isRepasteing_ = false;
};
