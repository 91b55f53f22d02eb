/*
 * Shows a fixed table of settings and turns each tap into a pushed screen, an opened page or an
 * action run here. The upgrade check sends a task through the engine, comes back in
 * requestSuccessForTask() or requestFailedForTask(), and ends in an alert whose button may open
 * the download address. Cache clearing runs on a background queue and returns to the main run loop
 * to report. Logging out first asks through an action sheet. The views have to be loaded before
 * the check or the table callbacks use the activity indicator.
 */
#include "account/ZASystemSettingController.h"

#include "account/SettingsViews.h"
#include "account/ZACacheManager.h"
#include "account/ZASettingDataCheckNewVersion.h"
#include "core/ZALogService.h"
#include "core/ZAUtils_Common.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ZACommonImageView.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZASttingTableViewCell.h"
#include "frame/ZAUploadQueueViewController.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Strings.h"
#include "platform/services/OutsideKit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

TAVELO_REGISTER_CLASS(ZASystemSettingController);

namespace {

// Rows per section, in step with kTitles, with didSelectRow() and with the 5 of
// numberOfSections(). The shorter rows of kTitles are padded with null pointers, and these counts
// keep them from being read.
constexpr int kRows[] = {1, 2, 2, 2, 3};
constexpr const char* kTitles[5][3] = {{"发件箱"},
                                       {"消息推送设置", "平台帐号绑定"},
                                       {"背景设置", "动画设置"},
                                       {"清除缓存", "检查更新"},
                                       {"官方公共主页", "去给桔瓦打个分，评价一把", "用户反馈"}};

}  // namespace

std::shared_ptr<ZEDataObserver> ZASystemSettingController::self() {
  // Gives the same shared pointer type for adding and removing the observer; the controller has to
  // be owned by a shared_ptr by then.
  return base::sharedFrom<ZEDataObserver>(this);
}

ui::ViewRef ZASystemSettingController::loadView() {
  const double h = ui::Screen::main().bounds().size.height;
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, h - 20 - 44));
  settings_views::tileBackground(*root);
  // The settings cells draw their grouped blocks themselves, inset from the edges.
  tableView_ =
      std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, h - 20 - 44 - 50), ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(gfx::Color::clear());
  tableView_->setRowHeight(44);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  root->addSubview(tableView_);
  // The origin is provisional: viewDidLoad() centres the button once the bar exists.
  buttonOfLogout_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(0, 0, 300, 38));
  buttonOfLogout_->setBackgroundImage(settings_views::stretchable("Record_redbtn_top@2x.png", 10, 10),
                                      ui::kStateNormal);
  buttonOfLogout_->setTitle("注销");
  buttonOfLogout_->setFont(gfx::Font::boldSystemFont(16));
  buttonOfLogout_->setTitleColor(gfx::Color::white());
  buttonOfLogout_->addTarget(
      this, [this](ui::Control&) { toLogout(); }, ui::kTouchUpInside);
  root->addSubview(buttonOfLogout_);
  return root;
}

void ZASystemSettingController::viewDidLoad() {
  navigationItem()->setTitle("设置");
  const double h = ui::Screen::main().bounds().size.height;
  activityview_ = ZAActivityIndicatorView::defaultBlueActivityIndicatorView();
  // Only the vertical half of this centre lasts, since the frame's x is set to 104 right after it.
  activityview_->setCenter({5, 20});
  auto frame = activityview_->frame();
  frame.origin.x = 104;
  activityview_->setFrame(frame);
  activityview_->setHidden(true);
  imageViewOfBottom_ = std::make_shared<ZATiledImageView>(gfx::Rect(0, h - 20 - 44 - 50, 320, 50));
  imageViewOfBottom_->setImage(settings_views::image("global_bottom_bg@2x.png"));
  // Index 0 puts the bar behind the table and the logout button, which loadView() has already
  // added; on top it would cover the button.
  view()->insertSubview(imageViewOfBottom_, 0);
  // For a screen height of 480 the bar's centre is (160, 391), so the button's centre lands on
  // (160, 393).
  auto centre = imageViewOfBottom_->center();
  buttonOfLogout_->setCenter({centre.x, centre.y + 2});
}

bool ZASystemSettingController::widgetWillShow(bool animated) {
  // Observing lasts from here to widgetDidPop(), not just while the screen is in front, so an
  // answer that arrives under a pushed screen is still handled.
  ZEEngine::sharedInstance().addDataObserver(self(), kCategory);
  return ZEBaseViewController::widgetWillShow(animated);
}

void ZASystemSettingController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  setupDesktopNavigationItem();
}

void ZASystemSettingController::widgetDidPop() { ZEEngine::sharedInstance().removeDataObserver(self()); }

// ---- Table ----

int ZASystemSettingController::numberOfRows(ui::TableView&, int section) {
  // An unknown section has no rows, which also protects the table lookups in cellForRow().
  return section >= 0 && section < 5 ? kRows[section] : 0;
}

ui::TableViewCellRef ZASystemSettingController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell<ZASttingTableViewCell>("SettingCell");
  if (!cell) cell = std::make_shared<ZASttingTableViewCell>("SettingCell");
  const int rows = numberOfRows(table, indexPath.section);
  // Has to come before kTitles is indexed; a path outside the table gets a cell without new
  // content.
  if (indexPath.row < 0 || indexPath.row >= rows) return cell;
  cell->setCellType(settings_views::cellType(indexPath.row, rows));
  cell->textLabel().setText(kTitles[indexPath.section][indexPath.row]);
  // There is a single activity indicator, and it belongs to the row of the upgrade check. When a
  // reused cell still carries it but now serves another row, the branch below takes it out, or
  // that row would show the progress of the check.
  if (indexPath.section == 3 && indexPath.row == 1) {
    cell->contentView().addSubview(activityview_);
  } else if (activityview_->superview() == &cell->contentView()) {
    activityview_->removeFromSuperview();
  }
  return cell;
}

void ZASystemSettingController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  auto* stack = context();
  // Without a navigation stack the tap does nothing.
  auto push = [&](const std::string& uuid, const base::Value& data = {}) {
    if (stack) stack->pushWidget(this, uuid, data, true);
  };
  // Section and row become one number, so section 3, row 1 is case 31. This stays unique while a
  // section has at most ten rows, and moving an entry in kTitles means moving its case too.
  switch (indexPath.section * 10 + indexPath.row) {
    case 0:
      ZAUploadQueueViewController::presentFromContainer();
      break;
    case 10:
      push("ZASystemSettingPushController");
      break;
    case 11:
      push("ZASystemSettingSNSViewController");
      break;
    case 20:
      push("ZAProfileCoverSelectionController");
      break;
    case 21:
      push("ZABgAnimationConfigViewController");
      break;
    case 30:
      toClearCache();
      break;
    case 31:
      toCheckNewVersion();
      break;
    case 40:
      push("ZAProfileViewController",
           base::Value(base::Dictionary::make({{"UNIVIEW_USER_UID", kOfficialUid},
                                               {"UNIVIEW_USER_NAME", kOfficialName},
                                               {"UNIVIEW_USER_TYPE", "1"}})));
      break;
    case 41:
      ui::Application::shared().openURL(kRatingPage);
      break;
    case 42:
      push("ZASystemSettingFeedBackController");
      break;
    default:
      break;
  }
}

// ---- Upgrade check ----

void ZASystemSettingController::toCheckNewVersion() {
  // Called for its side effect: activityview_ is created in viewDidLoad(), so the view has to be
  // loaded before the next lines use it.
  view();
  activityview_->setHidden(false);
  activityview_->startAnimating();
  ZETask::createWithSender(shared_from_this(), kCategory, 0, 0)->addToEngine();
}

void ZASystemSettingController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  // Answers of another category are ignored, so they cannot stop the indicator or raise an alert.
  if (task->dataCategory().text() != kCategory) return;
  activityview_->stopAnimating();
  activityview_->setHidden(true);
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(kCategory);
  auto stored = data ? data->getZEJsonObjectForID(task->dataID()).json().dictionaryValue() : nullptr;
  // A deep copy, because the next check clears the stored dictionary in place while an alert may
  // still need the "download" entry. With nothing stored, an empty dictionary keeps the lookups
  // below valid.
  upgradeDict_ = stored ? base::Value(stored).deepCopy(true).dictionaryValue() : base::Dictionary::make();
  const base::Value& version = upgradeDict_->get("version");
  // A missing version, or one that is not a string, becomes "", which isNewerVersion() does not
  // count as later; the user is then told the client is up to date.
  std::string offered = version.isString() ? version.stringValue() : std::string();
  if (ZASettingDataCheckNewVersion::isNewerVersion(offered,
                                                   ZAUtils_Common::sharedInstance().softwareVersion())) {
    const base::Value& tip = upgradeDict_->get("tip");
    showAlert(tip.isString() ? tip.stringValue() : std::string(), true);
  } else {
    showAlert("当前客户端已经是最新版本", false);
  }
}

void ZASystemSettingController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                     const base::Error&) {
  if (task->dataCategory().text() != kCategory) return;
  activityview_->stopAnimating();
  activityview_->setHidden(true);
  showAlert("检查更新失败，请稍后再试", false);
}

void ZASystemSettingController::showAlert(const std::string& message, bool upgrade) {
  alertOffersUpgrade_ = upgrade;
  // Only the upgrade alert gets this controller as its delegate and a second button; the plain
  // notice needs no answer. The flag is set along with the alert so that both describe the same
  // one.
  alert_ = upgrade
               ? std::make_shared<ui::AlertView>("", message, this, "取消", std::vector<std::string>{"升级"})
               : std::make_shared<ui::AlertView>("", message, nullptr, "确定");
  alert_->show();
}

void ZASystemSettingController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  // Acts only on the current alert, and only on index 1, the upgrade button after cancel. An older
  // alert could otherwise open the address of a newer answer.
  if (&alert != alert_.get() || !alertOffersUpgrade_ || index != 1) return;
  const base::Value& download = upgradeDict_->get("download");
  std::string url = download.isString() ? download.stringValue() : std::string();
  // Only a web address is opened, whatever else the server sent.
  if (!base::isWebAddress(url)) {
    base::Log::warning("settings: an upgrade address that is not an http or https URL is not opened");
    return;
  }
  ui::Application::shared().openURL(url);
}

// ---- Cache clearing ----

void ZASystemSettingController::toClearCache() {
  clearingHUD_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在清除缓存");
  clearingHUD_->showInKeyWindow();
  ZALogService::sharedInstance().recordCartoon("cachedelete");
  // The worker carries a weak pointer and locks it only on the main run loop. Clearing therefore
  // does not keep the screen alive, and the screen is not destroyed on the worker thread through
  // this task.
  std::weak_ptr<ZASystemSettingController> weak = base::sharedFrom<ZASystemSettingController>(this);
  base::DispatchQueue::global().async([weak] {
    bool cleared = ZACacheManager::clearAllCache();
    // The result is posted to the main loop because closeClearingView() changes views.
    base::RunLoop::main().post([weak, cleared] {
      if (auto screen = weak.lock()) screen->closeClearingView(cleared);
    });
  });
}

void ZASystemSettingController::closeClearingView(bool cleared) {
  // The progress view may be absent, since this method is public and can be called without
  // toClearCache().
  if (clearingHUD_) clearingHUD_->hide(true);
  clearingHUD_.reset();
  auto done =
      cleared ? ZALumapaneHelper::buildSuccessHUB("清除成功") : ZALumapaneHelper::buildFailedHUB("清除失败");
  done->showInKeyWindow();
  done->hide(true, 1.0);
}

// ---- Logout ----

void ZASystemSettingController::toLogout() {
  // Nothing is logged out yet; that waits for the sheet's answer in clickedButtonAtIndex().
  // Without a key window the sheet is created but not shown.
  actionSheet_ = std::make_shared<ui::ActionSheet>("", this, "取消", "注销");
  actionSheet_->setTag(kLogoutSheetTag);
  if (auto* window = ui::Application::shared().keyWindow()) actionSheet_->showInView(*window);
}

void ZASystemSettingController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  // The tag ties the answer to the logout sheet, and any index but 0 leaves the session as it is.
  if (sheet.tag() != kLogoutSheetTag || index != 0) return;
  ZEFrameShell::shared().requestLogout();
  auto weibo = services::OutsideKit::shared(services::OutsideKit::Service::Weibo);
  // The Weibo kit keeps a login of its own, so it is ended separately, and only if there is one.
  if (weibo && weibo->isLoggedIn()) weibo->logOut();
}
