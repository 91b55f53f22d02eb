/*
 * Runs the diary list for one owner. The entry data settles the owner, whether that is the
 * signed-in user, and the title; the binding, the compose button and the row handling all depend
 * on these, so readEntry has to come first. A tapped row ends in openDiary, directly or by way of
 * the password prompt's callback.
 */
#include "profile/ZADirayListController.h"

#include "compose/ZADairyWriteController.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEBaseData.h"
#include "core/ZETask.h"
#include "feed/FeedElements.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/WeakCallback.h"
#include "profile/ZADirayListData.h"
#include "profile/ZAPasswordPrompt.h"

TAVELO_REGISTER_CLASS(ZADirayListController);

void ZADirayListController::readEntry(const base::Value& data) {
  ZEJson entry = ZEJson::jsonWithObject(data);
  ownerId_ = entry.getIdForKey("UNIVIEW_USER_UID").value();
  std::int64_t me = ZEBaseData::signedInUid();
  // Without the zero test, a signed-in id of 0 would match an entry whose owner also reads as 0
  // and show it as one's own list.
  own_ = me != 0 && ownerId_ == me;
  title_ =
      own_ ? std::string("我的日记") : std::string(entry.getStringForKey("UNIVIEW_USER_NAME")) + "的日记";
}

ZAProfileListScreen::Binding ZADirayListController::binding() const {
  return {ZADirayListData::kCategory, ownerId_, own_ ? "my_diray_list" : "diray_list"};
}

void ZADirayListController::viewDidLoad() {
  ZAProfileListScreen::viewDidLoad();
  setTitle(title_);
  if (!own_) return;
  auto button = ZANavigationButtonHelper::createNavButton(
      FeedElements::bundleImage("globle_viewed_btn_top@2x.png"), {0, 3, 0, -3});
  button->setFrame({0, 0, 44, 44});
  button->addTarget(this, base::weakly(this, &ZADirayListController::writeDiary), ui::kTouchUpInside);
  navigationItem()->setRightBarViewItem(button);
}

void ZADirayListController::writeDiary() {
  ZALogService::sharedInstance().recordMyProfile("writedairy");
  ZADairyWriteController::presentFromController(ZEFrameShell::shared().containerControllr());
}

std::optional<bool> ZADirayListController::selectRow(const base::Value& univiewInfo, ui::IndexPath) {
  ZEJson diary = ZEJson::jsonWithObject(univiewInfo);
  // Only privacy 2 on someone else's list asks for a password; one's own diaries open at once.
  if (!own_ && diary.getLongLongForKey("privacy") == 2) {
    // The prompt's callback brings only the password, so the tapped diary waits here until it
    // runs.
    waitingDiary_ = diary;
    prompt_ =
        ZAPasswordPrompt::show(base::weakly(this, [](ZADirayListController& self, const std::string& pw) {
          self.openDiary(self.waitingDiary_, pw);
        }));
    return false;
  }
  openDiary(diary, std::nullopt);
  return false;
}

void ZADirayListController::openDiary(const ZEJson& diary, const std::optional<std::string>& password) {
  // This may run inside the prompt's own callback; the prompt moves that callback out before
  // calling it, so dropping the reference here is allowed for.
  prompt_.reset();
  auto& log = ZALogService::sharedInstance();
  own_ ? log.recordMyProfile("dairydetail") : log.recordOtherProfile("dairydetail");
  if (!context()) return;
  auto entry = base::Dictionary::make({{"diaryId", base::Id::textOf(diary.getObjectForKey("did"))},
                                       {"fuid", std::to_string(ownerId_)},
                                       {"diaryTitle", title_}});
  // The key is left out when no prompt was shown, but a confirmed empty password still sets it to
  // "".
  if (password) entry->set("diaryPassword", *password);
  context()->pushWidget(this, "ZADetailViewController", base::Value(entry), true);
}

void ZADirayListController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (task && task->dataCategory().text() == "ZAUploadDataDiary" && listController())
    listController()->refreshingWithPLOMHeader();
}
