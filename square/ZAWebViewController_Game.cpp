// The in-app browser's web games: the game page's address and configuration, the
// "排行" button, the score upload and its alert, and the WeChat-moments share with
// its reward.

#include "compose/ZAWriteRecordController.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUploadDataRecord.h"
#include "core/ZAUtils_Time.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEncode.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/UIImage_Category.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZENavigationController.h"
#include "platform/base/Check.h"
#include "platform/base/Strings.h"
#include "platform/base/WeakCallback.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "square/WapGameData.h"
#include "square/ZAWapAgent.h"
#include "square/ZAWebViewController.h"

namespace {

// Looks up the signed-in user's entry in the category's store. Without a store it returns a
// default ZEJson rather than null, so callers can chain getters with no check in between.
ZEJson stored(const char* category) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  return data ? data->getZEJsonObjectForID(ZEBaseData::signedInUid()) : ZEJson();
}

}  // namespace

const char* ZAWebViewController::gameShareAction(const std::string& appId) {
  if (appId == "1226") return "cityshare";
  if (appId == "1040") return "carshare";
  if (appId == "1062") return "gardenshare";
  return nullptr;
}

void ZAWebViewController::setUpGameBar() {
  auto bar = std::make_shared<ui::View>(gfx::Rect(0, 0, 70, 44));
  auto share = ZANavigationButtonHelper::createNavView(
      screen_images::image("External links_btn_share@2x.png"), {0, 3, 0, -3}, 0, this,
      base::weakly(this, &ZAWebViewController::shareButtonPressed));
  // The share button whole within the 70-point item, beside "排行".
  share->setFrame({26, 0, 44, 44});
  bar->addSubview(share);
  auto ranking = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(0, 0, 50, 44));
  ranking->setTitle("排行");
  ranking->setTitleColor(gfx::Color::white());
  ranking->titleLabel().setFont(gfx::Font::systemFont(14));
  // The frames overlap: this button covers x 0 to 50 and the share button 26 to 70. Right
  // alignment with the 10-point inset below ends the title at x = 40.
  ranking->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
  // The share picture starts under the button's right end: the title stops short of it.
  ranking->setContentEdgeInsets({0, 0, 0, 10});
  ranking->addTarget(this, base::weakly(this, &ZAWebViewController::gotoRankingList), ui::kTouchUpInside);
  bar->addSubview(ranking);
  navigationItem()->setRightBarViewItem(bar);
}

void ZAWebViewController::observe(const char* category) {
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), category);
}

// The controller is the task's sender, which requestSuccessForTask later tests for scores.
// shared_from_this needs a shared_ptr already owning the controller, so this can't run from the
// constructor.
void ZAWebViewController::sendGameTask(const char* category, base::DictionaryRef args) {
  auto task =
      ZETask::createWithSender(shared_from_this(), std::string_view(category), 0, ZEBaseData::signedInUid());
  for (const auto& key : args->keys()) task->argDict()->set(key, args->get(key));
  task->addToEngine();
}

// Runs again after the score alert, so a replay also asks for the configuration anew. A missing
// web view skips the load but not the request.
void ZAWebViewController::loadRequest() {
  const auto& screen = ui::Screen::main();
  // Points times scale gives pixels: 480 points at scale 2 is 960, the tallest screen that still
  // gets the "from=iOS4" hint, while 568 at scale 2 is 1136 and gets "from=iOS5".
  if (webView_) webView_->loadRequest({gameAddress(weburl_, screen.bounds().size.height * screen.scale())});
  observe(ZAWapGameConfigs::kCategory);
  sendGameTask(ZAWapGameConfigs::kCategory,
               base::Dictionary::make({{"weburl", ZAWapAgent::publicAddress(weburl_)}}));
}

void ZAWebViewController::gotoRankingList() {
  if (context())
    context()->pushWidget(
        this, "ZARankingListViewController",
        base::Value(base::Dictionary::make({{"weburl", ZAWapAgent::publicAddress(weburl_)}})), true);
}

void ZAWebViewController::uploadScoreToServer(const std::string& score) {
  observe(ZAWapGameUploadScore::kCategory);
  sendGameTask(ZAWapGameUploadScore::kCategory,
               base::Dictionary::make({{"score", score}, {"weburl", ZAWapAgent::publicAddress(weburl_)}}));
}

void ZAWebViewController::processAlert(const ZEJson& userInfo) {
  std::string message = scoreMessage(configJson_.getStringForKey("share_message"), userInfo);
  // Index -1 names no button: clickedButtonAtIndex returns on negatives, so taking down an older
  // alert neither reloads the game nor queues a record.
  if (scoreAlert_) scoreAlert_->dismissWithClickedButtonIndex(-1, false);
  scoreAlert_ =
      std::make_shared<ui::AlertView>("", message, this, "再来一次", std::vector<std::string>{"分享出去"});
  scoreAlert_->show();
}

// Both buttons reload the game. The cancel button "再来一次" stops there; "分享出去" goes on to queue a
// record of the alert's message and the game's public address.
void ZAWebViewController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  if (index < 0) return;
  std::string message = alert.message();
  loadRequest();
  if (index == alert.cancelButtonIndex()) return;
  ZALogService::sharedInstance().recordBrowser(std::string("record"));
  std::string text = message + ZAWapAgent::publicAddress(weburl_);
  // The marks are taken out after the address is appended, so they go from both parts: "[#ab#]"
  // becomes "ab", and "[@ab@]cd" becomes "ab cd", the space keeping the two words apart.
  for (const char* mark : {"[#", "#]", "[@"}) text = base::replaceAll(std::move(text), mark, "");
  text = base::replaceAll(std::move(text), "@]", " ");
  auto task = ZETask::createWithSender(nullptr, std::string_view("ZAUploadDataRecord"), 0, 0);
  auto args = task->argDict();
  args->set(ZAUploadDataRecord::kTxtContent, text);
  if (std::string picture = configJson_.getStringForKey("share_img"); !picture.empty())
    args->set(ZAUploadDataRecord::kPicUrl, picture);
  args->set(ZAUploadDataRecord::kTimestamp, ZAUtils_Time::getCurrentTime());
  args->set(ZAUploadDataRecord::kPrivacy, 0);
  ZALogService::sharedInstance().recordUgc(std::string("voicesend"));
  // The arguments have to be set before this hand-over. The task goes to the upload queue, not to
  // the engine that gets the game requests, and names no sender.
  task->addToUploadQueue();
}

// ---- Moments ----

bool ZAWebViewController::_isNeedShareToWeixinFriendCircle() const {
  return dataFlag("shareWeixinFriendCircle");
}

void ZAWebViewController::_requestWXFriendCircleShareInfo() {
  sendGameTask(ZAGetWeixinFriendCircleShareInfoData::kCategory,
               base::Dictionary::make({{"appid", dataText("WEB_VIEW_APP_ID")}}));
  observe(ZAGetWeixinFriendCircleShareInfoData::kCategory);
}

ZEJson ZAWebViewController::_getWXFriendCircleShareInfoJson() {
  return stored(ZAGetWeixinFriendCircleShareInfoData::kCategory).getJsonForKey("data");
}

ZEJson ZAWebViewController::_getWXFriendCircleShareGiftsJson() {
  return stored(ZAAwardWeixinFriendCircleShareGifts::kCategory);
}

// The gift key comes from the share-info answer, so that answer must be stored first; with an
// empty "giftsinfo" no reward is requested.
void ZAWebViewController::_requestWXFriendCircleShareGift() {
  std::string gifts = _getWXFriendCircleShareInfoJson().getStringForKey("giftsinfo");
  if (gifts.empty()) return;
  sendGameTask(ZAAwardWeixinFriendCircleShareGifts::kCategory,
               base::Dictionary::make({{"appid", dataText("WEB_VIEW_APP_ID")}, {"giftkey", gifts}}));
  observe(ZAAwardWeixinFriendCircleShareGifts::kCategory);
}

void ZAWebViewController::_shareToWeixinFriendCircle() {
  using Kit = services::OutsideKit;
  ZEJson info = _getWXFriendCircleShareInfoJson();
  // The fallback covers a missing or non-text value, not an empty one: a "sharingtitle" of 5 gives
  // the default title, while "" is sent as an empty title.
  auto text = [&](const char* key, const std::string& otherwise) {
    const base::Value& v = info.getObjectForKey(key);
    return v.isString() ? std::string(v.stringValue()) : otherwise;
  };
  std::string link = text("sharinglinkurl", "");
  // The lambda lets an empty string through, so the link is tested for emptiness here and falls
  // back to the games page of the web host.
  if (link.empty()) link = ZAConfigs::sharedInstance().webHostStr() + "/game";
  gfx::Image thumb = !shareImage_.isNull() ? shareImage_ : screen_images::image("tavelo_uni_game.png");
  if (!thumb.isNull())
    thumb = UIImage_Category::fixOrientation(UIImage_Category::scaleToSize(thumb, {300, 300}));
  auto kit = Kit::shared(Kit::Service::WeChat);
  if (!kit) return;
  // Set before the call: a failure reported while sendReq runs clears it through kitCallFailed,
  // and an assignment afterwards would leave a dead share pending. A second share replaces the id,
  // so a late answer to the first no longer matches.
  pendingShare_ = ZEEncode::GUIDString();
  kit->setListener(base::sharedFrom<Kit::Listener>(this));
  auto params = base::Dictionary::make({{"scene", 1},
                                        {"bText", false},
                                        {"title", text("sharingtitle", kDefaultShareTitle)},
                                        {"description", text("sharingdesc", "")},
                                        {"extendUrl", link},
                                        {"transaction", pendingShare_}});
  if (!thumb.isNull()) params->set("thumb", base::Value(gfx::ImageObject::make(thumb)));
  kit->call("sendReq", params);
}

void ZAWebViewController::kitCallFailed(services::OutsideKit& kit, const std::string& call,
                                        services::OutsideKit::Failure failure) {
  if (call != "sendReq" || kit.service() != services::OutsideKit::Service::WeChat) return;
  // Cleared whatever the failure was, so a later answer finds nothing pending. The message is for
  // a missing app alone.
  pendingShare_.clear();
  if (failure != services::OutsideKit::Failure::NotInstalled) return;
  auto hud = ZALumapaneHelper::buildTextHUB(kit.notInstalledMessage());
  hud->showInKeyWindow();
  hud->hide(true, 1.0);
}

void ZAWebViewController::_onWeixinResp(const base::Value& response) {
  if (const char* action = gameShareAction(dataText("WEB_VIEW_APP_ID")))
    ZALogService::sharedInstance().recordGameShareSucceed(std::string(action));
  // Only the answer to this screen's own share, and only a sent one, is rewarded.
  ZEJson answer = ZEJson::jsonWithObject(response);
  // The empty test matters: with nothing pending, an answer whose transaction is empty would
  // otherwise compare equal and pass.
  if (pendingShare_.empty() || answer.getStringForKey("transaction") != pendingShare_) return;
  // Cleared before the code is looked at, so a cancelled share is over too and a repeated answer
  // cannot ask for a second reward.
  pendingShare_.clear();
  // The type is tested as well as the value, so a missing errCode is not taken for a 0.
  const base::Value& code = answer.getObjectForKey("errCode");
  if (!code.isNumber() || code.intValue() != 0) return;
  _requestWXFriendCircleShareGift();
}

void ZAWebViewController::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                   const ui::ImageDownloadResult& result) {
  if (!result.image.isNull()) shareImage_ = result.image;
}

void ZAWebViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  std::string category(task->dataCategory().text());
  if (category == ZAWapGameConfigs::kCategory) {
    configJson_ = stored(ZAWapGameConfigs::kCategory).getJsonForKey("data").getJsonForIndex(0);
  } else if (category == ZAWapGameUploadScore::kCategory) {
    // Observing is by category, so the sender is checked too: the alert is for an upload this
    // controller sent.
    if (task->senders() && task->senders()->contains(this))
      processAlert(stored(ZAWapGameUploadScore::kCategory).getJsonForKey("userInfo"));
  } else if (category == ZAGetWeixinFriendCircleShareInfoData::kCategory) {
    std::string picture = _getWXFriendCircleShareInfoJson().getStringForKey("sharingimgurl");
    if (base::isWebAddress(picture))
      ui::ImageDownloader::shared().download(picture, base::sharedFrom<ui::ImageDownloaderDelegate>(this));
  } else if (category == ZAAwardWeixinFriendCircleShareGifts::kCategory) {
    std::string res = _getWXFriendCircleShareGiftsJson().getStringForKey("res");
    if (res.empty()) return;
    auto hud = ZALumapaneHelper::buildTextHUB(res);
    hud->showInKeyWindow();
    hud->hide(true, 1.0);
  }
}
