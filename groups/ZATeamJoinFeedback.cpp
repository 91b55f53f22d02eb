#include "groups/ZATeamJoinFeedback.h"

#include "frame/ZALumapaneHelper.h"
#include "frame/ZEPullRefreshTableView.h"
#include "groups/ZATeamGroupData.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"

ZATeamJoinFeedback::ZATeamJoinFeedback() = default;
ZATeamJoinFeedback::~ZATeamJoinFeedback() { hide(false); }

void ZATeamJoinFeedback::begin(const std::string& text) {
  hide(true);
  loading_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel(text);
  if (loading_) loading_->showInKeyWindow();
}

void ZATeamJoinFeedback::hide(bool animated) {
  if (loading_) loading_->hide(animated);
  loading_.reset();
}

bool ZATeamJoinFeedback::loading() const { return loading_ != nullptr; }

void ZATeamJoinFeedback::succeeded(const std::string& text, double seconds) {
  hide(true);
  if (auto hud = ZALumapaneHelper::buildSuccessHUB(text)) hud->flashInKeyWindow(seconds);
}

void ZATeamJoinFeedback::joinFailed(const base::Error& error, bool show, double seconds) {
  hide(true);
  if (!show) return;
  std::int64_t number = ZATeamJoinGroup::errorNumber(error);
  if (number == 400012 || number == 400013) {
    alert_ = std::make_shared<ui::AlertView>("", ZATeamJoinGroup::failureText(error), nullptr, "确定");
    alert_->show();
    return;
  }
  if (auto hud = ZALumapaneHelper::buildFailedHUB(ZATeamJoinGroup::failureText(error)))
    hud->flashInKeyWindow(seconds);
}

void ZATeamJoinFeedback::failed(const std::string& text) {
  hide(true);
  if (auto hud = ZALumapaneHelper::buildFailedHUB(text)) hud->flashInKeyWindow(2.0);
}

void ZATeamJoinFeedback::closeRefresh(ZEPullRefreshTableView& table) {
  table.refreshFinished();
  if (!table.isDragging() && table.contentOffset().y < 0) table.setContentOffset({0, 0}, true);
}
