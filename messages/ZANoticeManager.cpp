#include "messages/ZANoticeManager.h"

#include "account/ZASettingConfig.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "feed/FeedElements.h"
#include "feed/ZAHeaderIconView.h"
#include "frame/ZAPulledTips.h"
#include "frame/ZEDashboardViewController.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "friends/ZAFriendDataManager.h"
#include "layout/RichText.h"
#include "layout/Uniview.h"
#include "layout/UniviewObject.h"
#include "messages/ChatKeys.h"
#include "messages/MessageCenterData.h"
#include "messages/ZAChatDataManager.h"
#include "messages/ZAChatDetailViewController.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Clock.h"
#include "platform/base/Date.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/TimeZone.h"
#include "platform/base/WeakCallback.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/Application.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

TAVELO_REGISTER_SHARED_CLASS(ZANoticeManager, sharedInstance);

namespace {

constexpr const char* kMessageCenter = "ZAMessageCenterViewController";
constexpr const char* kTeamCountCategory = "ZATeamGetNewMsgNumData";
constexpr int kMenuMessageRow = 5;
constexpr int kMenuTeamRow = 3;

bool hasContent(const ZEJson& content) {
  const base::Value& v = content.json();
  if (v.isContainer()) return content.count() > 0;
  return v.isString() && !v.stringValue().empty();
}

std::string chatText(const std::string& content) {
  bool isSystem = false;
  return ZAChatDetailViewController::convertChatString(content, &isSystem);
}

}  // namespace

std::shared_ptr<ZANoticeManager> ZANoticeManager::sharedInstance() {
  static base::Singleton<std::shared_ptr<ZANoticeManager>> instance(
      [] { return new std::shared_ptr<ZANoticeManager>(make()); });
  return *instance;
}

std::shared_ptr<ZANoticeManager> ZANoticeManager::make() {
  std::shared_ptr<ZANoticeManager> manager(new ZANoticeManager());
  manager->attach();
  return manager;
}

void ZANoticeManager::attach() {
  auto onChat = [this](const base::Notification& n) { chatNumDidChange(n.object); };
  ZAUtils_EventBus::addEventListener(chat_keys::kNewChatArrive, this, onChat);
  ZAUtils_EventBus::addEventListener(chat_keys::kClearUnread, this, onChat);
  ZAPulledTips::sharedInstance()->registerViewBuilder(
      base::weakly(this,
                   [](ZANoticeManager& m, const ZAPulledTipsEvent& event) { return m.buildBanner(event); }),
      kBannerType);
}

ZANoticeManager::~ZANoticeManager() {
  *alive_ = false;
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
  stopNoticeAlertPerRequest();
  stopNoticeLoopService();
}

void ZANoticeManager::startNoticeAlertPerRequest() {
  if (hooked_) return;
  hooked_ = true;
  ZEEngine::sharedInstance().addGlobalJsonHook(this);
}

void ZANoticeManager::stopNoticeAlertPerRequest() {
  if (!hooked_) return;
  hooked_ = false;
  ZEEngine::sharedInstance().removeGlobalJsonHook(this);
}

void ZANoticeManager::stopNoticeLoopService() { base::RunLoop::main().cancelCalls(this); }

void ZANoticeManager::checkNewMessage() {
  if (ZAConfigs::sharedInstance().logined()) {
    ZEEngine::sharedInstance().addTask(
        ZETask::createWithSender(shared_from_this(), ZANoticeData::kCategory, 0, ZEBaseData::signedInUid()));
    ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                               ZANoticeData::kCategory);
  }
  base::RunLoop::main().cancelCalls(this, "notice");
  base::RunLoop::main().callLater(
      this, kPollInterval, base::weakly(this, [](ZANoticeManager& m) { m.checkNewMessage(); }), "notice");
}

void ZANoticeManager::checkTeamNewMessage() {
  if (ZAConfigs::sharedInstance().logined()) checkTeamUnreadNum();
  base::RunLoop::main().cancelCalls(this, "team");
  base::RunLoop::main().callLater(this, kTeamPollInterval,
                                  base::weakly(this, [](ZANoticeManager& m) { m.checkTeamNewMessage(); }),
                                  "team");
}

void ZANoticeManager::checkTeamUnreadNum() {
  ZEEngine::sharedInstance().addTask(
      ZETask::createWithSender(shared_from_this(), kTeamCountCategory, 0, ZEBaseData::signedInUid()));
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), kTeamCountCategory);
}

std::int32_t ZANoticeManager::numberOfMessageType(int type) const {
  switch (type) {
    case kMessages:
      return messageNum_;
    case kNotices:
      return noticeNum_;
    case kTeam:
      return teamNum_;
    case kVisitors:
      return visitorTotalNum_;
    case kChat:
      return chatNum_;
    case kTotal:
      return messageNum_ + noticeNum_ + chatNum_ + teamNum_;
    default:
      return 0;
  }
}

void ZANoticeManager::changed() {
  updateBadgeNumber();
  base::NotificationCenter::defaultCenter().post("NOTICE_MANAGER_NOTIFICATION");
}

void ZANoticeManager::resetMessageNum() {
  messageNum_ = lastDisplayMessageNum_ = 0;
  changed();
}

void ZANoticeManager::resetNoticeNum() {
  noticeNum_ = lastDisplayNoticeNum_ = 0;
  changed();
}

void ZANoticeManager::resetTeamNum() {
  teamNum_ = lastDisplayTeamNum_ = 0;
  changed();
}

void ZANoticeManager::resetChatNum() {
  chatNum_ = lastDisplayChatNum_ = 0;
  changed();
}

void ZANoticeManager::resetAllNum() {
  messageNum_ = lastDisplayMessageNum_ = 0;
  noticeNum_ = lastDisplayNoticeNum_ = 0;
  teamNum_ = lastDisplayTeamNum_ = 0;
  // The signed-out user's chats must not stay in the badge of whoever signs in next.
  chatNum_ = lastDisplayChatNum_ = 0;
  changed();
}

std::int32_t ZANoticeManager::getChatUnreadNum() {
  chatNum_ = ZAChatDataManager::sharedInstance().getAllChatHistroyUnreadCount();
  base::NotificationCenter::defaultCenter().post("NOTICE_MANAGER_NOTIFICATION");
  return chatNum_;
}

void ZANoticeManager::updateBadgeNumber() {
  ui::Application::shared().setIconBadgeNumber(numberOfMessageType(kTotal));
}

bool ZANoticeManager::vibratesAtHour(int hour) {
  const auto& settings = ZASettingConfig::sharedInstance();
  return settings.settingIsShakeMode() && settings.isInPushWindow(hour);
}

void ZANoticeManager::vibrate() {
  int hour = base::Date(base::Clock::wallSeconds()).components(base::TimeZone::device()).hour;
  if (vibratesAtHour(hour)) media::SystemSound::play(media::SystemSound::kVibrate);
}

std::string ZANoticeManager::topWidgetUuid() {
  auto stack = ZEFrameShell::shared().mainNavigationController();
  auto top = stack ? stack->currentWidget() : nullptr;
  return top ? top->uuid() : std::string();
}

void ZANoticeManager::postBanner(const base::Value& item, std::int64_t index) {
  auto tips = ZAPulledTips::sharedInstance();
  tips->setOffsetY(44);
  tips->postMessage("noticeManager", kBannerType, this,
                    base::Dictionary::make({{"argDic", item}, {"argIndex", static_cast<long long>(index)}}));
}

void ZANoticeManager::processJson(const ZEJson& json) {
  TAVELO_CHECK_MAIN_THREAD();
  const bool noticesBranch = json.getObjectForKey("notices").isContainer();
  const ZEJson& list = noticesBranch ? json.getJsonForKey("notices") : json.getJsonForKey("result");
  if (noticesBranch || list.json().isContainer()) {
    for (std::int32_t i = 0; static_cast<std::size_t>(i) < list.count(); ++i) {
      const ZEJson& item = list.getJsonForIndex(i);
      const int type = item.getIntForKey("type");
      const std::int32_t total = item.getCountForKey("total");
      std::int32_t* count = nullptr;
      std::int32_t* shown = nullptr;
      switch (type) {
        case kMessages:
          count = &messageNum_, shown = &lastDisplayMessageNum_;
          break;
        case kNotices:
          count = &noticeNum_, shown = &lastDisplayNoticeNum_;
          break;
        case kTeam:
          if (!noticesBranch) count = &teamNum_, shown = &lastDisplayTeamNum_;
          break;
        case kVisitors:
          count = &visitorTotalNum_;
          break;
        case kChat:
          shown = &lastDisplayChatNum_;
          break;
        default:
          break;
      }
      if (count) *count = total;
      if (numberOfMessageType(kTotal) < 1) continue;
      if (topWidgetUuid() == kMessageCenter) continue;
      if (shown) {
        const std::int32_t now = type == kChat ? chatNum_ : *count;
        if (now == *shown) continue;
        *shown = now;
      }
      vibrate();
      if (!hasContent(item.getJsonForKey("data").getJsonForKey("content"))) continue;
      postBanner(item.json(), i);
    }
  }
  changed();
}

void ZANoticeManager::chatNumDidChange(const base::Value& object) {
  if (!ZAConfigs::sharedInstance().logined()) return;
  getChatUnreadNum();
  const std::string top = topWidgetUuid();
  if (top == kMessageCenter || top == "ZAMessageDetailViewController" || top == "ZAChatDetailViewController")
    return;
  vibrate();
  if (!object.isDictionary()) return;
  ZEJson record = ZEJson::jsonWithObject(object);
  ZEJson ext = ZEJson::jsonWithJsonString(record.getStringForKey("_ext"));
  ZEJson msg = ZEJson::jsonWithJsonString(ext.getStringForKey("msg"));
  std::string text = chatText(msg.getStringForKey("content"));
  if (text.empty() || record.getBoolForKey("_isme")) return;
  postBanner(object, 0);
}

void ZANoticeManager::globalJsonHook(const ZEJson& json, const std::shared_ptr<ZETask>&) {
  // The network thread: the answer goes to the main loop, behind those before it.
  std::weak_ptr<bool> alive = alive_;
  base::RunLoop::main().post([this, alive, json] {
    if (alive.lock() && ZAConfigs::sharedInstance().logined()) processJson(json);
  });
}

void ZANoticeManager::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task) return;
  const std::string category(task->dataCategory().text());
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  if (!data) return;
  ZEJson stored = data->getZEJsonObjectForID(ZEBaseData::signedInUid());
  if (category == ZANoticeData::kCategory) {
    processJson(stored);
  } else if (category == kTeamCountCategory) {
    if (stored.getJsonForKey("data").getCountForKey("total") > 0)
      ZEDashboardViewController::setNotice("新", kMenuTeamRow, false);
    else
      ZEDashboardViewController::clearNotice(kMenuTeamRow);
  }
}

// ---- Banners ----

ui::ViewRef ZANoticeManager::buildBanner(const ZAPulledTipsEvent& event) {
  auto view = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 38});
  view->setClipsToBounds(true);
  // Under the pattern, so that the banner stays readable where it is missing.
  view->setBackgroundColor(gfx::Color::hex(0x333333, 0.92));
  auto background = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 320, 38});
  background->setImage(ui::BundleImages::named("message_prompted_bg@2x.png"));
  view->addSubview(background);
  auto shadow = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 320, 3});
  shadow->setImage(ui::BundleImages::named("message_prompted_shadow@2x.png"));
  view->addSubview(shadow);

  ZEJson item = ZEJson::jsonWithObject(event.customInfo->get("argDic"));
  const std::int32_t total = numberOfMessageType(kTotal);
  const base::Value& data = item.getObjectForKey("data");
  if (!data.isDictionary()) {
    // A chat record.
    ZEJson ext = ZEJson::jsonWithJsonString(item.getStringForKey("_ext"));
    ZEJson msg = ZEJson::jsonWithJsonString(ext.getStringForKey("msg"));
    std::string text = chatText(msg.getStringForKey("content"));
    ZEJson user = ZEJson::jsonWithObject(
        ZAFriendDataManager::sharedInstance()->findUserInfoWithUid(ext.getLongLongForKey("uid")));
    std::string name = user.getStringForKey("fname");
    if (!name.empty()) text = name + "：" + text;
    if (!text.empty())
      fillBanner(view, total == 0 ? 1 : total, user.getStringForKey("flogo"), base::Value(text), true,
                 kChatTab);
    return view;
  }
  ZEJson info = ZEJson::jsonWithObject(data);
  if (item.getIntForKey("type") == kTeam) {
    std::string content = info.getStringForKey("content");
    std::string text = content.empty() ? std::string() : chatText(content);
    if (!text.empty())
      fillBanner(view, total, info.getJsonForKey("user").getStringForKey("flogo"), base::Value(text), true,
                 kMessages);
    return view;
  }
  fillBanner(view, total < 1 ? 1 : total, info.getJsonForKey("user").getStringForKey("flogo"),
             info.getObjectForKey("content"), false, info.getIntForKey("mctype_big"));
  return view;
}

void ZANoticeManager::fillBanner(const ui::ViewRef& view, std::int32_t count, const std::string& logo,
                                 const base::Value& text, bool plain, int tag) {
  const gfx::Rect badgeFrame{15, 9, 19, 19};
  auto badge = std::make_shared<ui::ImageView>(badgeFrame);
  badge->setImage(ui::BundleImages::named("message_prompted_icon_bg@2x.png"));
  view->addSubview(badge);
  auto number = std::make_shared<ui::Label>(badgeFrame);
  number->setText(std::to_string(count));
  number->setTextAlignment(ui::TextAlignment::Center);
  number->setFont(gfx::Font::systemFont(12));
  number->setTextColor(gfx::Color::white());
  number->setBackgroundColor(gfx::Color::clear());
  number->setShadowColor(gfx::Color::black().withAlpha(0.36));
  number->setShadowOffset({0, 1});
  view->addSubview(number);

  auto avatar = std::make_shared<ZAHeaderIconView>(gfx::Rect{49, 5, 29, 29});
  avatar->setIconTypeFrameOriginAnchor(4, {51, 6});
  avatar->setImageWithURL(base::Value(logo), 0);
  view->addSubview(avatar);

  RichText rich = plain ? RichText(text.stringValue(), true) : RichText(text);
  auto elements = base::Array::make();
  FeedElements::layoutRichText(rich, {0, 0, 230, 1e9}, gfx::Font::systemFont(14), gfx::Color::white(), 1, 0,
                               elements.get());
  for (const auto& element : *elements)
    if (auto object = element.objectAs<UniviewObject>(); object && object->textColor)
      object->textColor = gfx::Color::white();
  auto uniview = std::make_shared<Uniview>(gfx::Rect{85, 9, 230, 20});
  uniview->setElements(elements);
  view->addSubview(uniview);

  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect{0, 0, 320, 38});
  button->setTag(tag);
  button->addTarget(
      this,
      base::weakly(this, [](ZANoticeManager& m, ui::Control& sender) { m.coverButtonPressed(sender.tag()); }),
      ui::kTouchUpInside);
  view->addSubview(button);
}

void ZANoticeManager::coverButtonPressed(int tag) {
  auto& shell = ZEFrameShell::shared();
  const bool coverOpen = shell.sidePanelState() == ZEFrameShell::kStateCoverOpen;
  if (topWidgetUuid() != kMessageCenter || coverOpen) {
    if (coverOpen) shell.setCoverPanelHidden(true, true);
    int tab = tag == kMessages ? 0 : tag == kNotices ? 1 : tag == kChatTab ? 2 : tag;
    shell.pushMainWidget(kMessageCenter,
                         base::Dictionary::make({{"TabChange", static_cast<long long>(tab)}}));
    shell.setMenuItemSelected(kMenuMessageRow, 0);
  }
  auto tips = ZAPulledTips::sharedInstance();
  tips->cancelMessageOwner(this);
  tips->nextMessage();
}

// ---- By name ----

void ZANoticeManager::perform(std::string_view op, const base::Value&) {
  if (op == "startNoticeAlertPerRequest")
    startNoticeAlertPerRequest();
  else if (op == "stopNoticeAlertPerRequest")
    stopNoticeAlertPerRequest();
  else if (op == "startNoticeLoopService")
    startNoticeLoopService();
  else if (op == "stopNoticeLoopService")
    stopNoticeLoopService();
  else if (op == "checkNewMessage")
    checkNewMessage();
  else if (op == "checkTeamNewMessage")
    checkTeamNewMessage();
  else if (op == "checkTeamUnreadNum")
    checkTeamUnreadNum();
  else if (op == "resetMessageNum")
    resetMessageNum();
  else if (op == "resetNoticeNum")
    resetNoticeNum();
  else if (op == "resetTeamNum")
    resetTeamNum();
  else if (op == "resetChatNum")
    resetChatNum();
  else if (op == "resetAllNum")
    resetAllNum();
  else if (op == "updateBadgeNumber")
    updateBadgeNumber();
}

base::Value ZANoticeManager::answer(std::string_view query, const base::Value& argument) {
  if (query == "numberOfMessageType")
    return base::Value(static_cast<long long>(numberOfMessageType(static_cast<int>(argument.intValue()))));
  if (query == "getChatUnreadNum") return base::Value(static_cast<long long>(getChatUnreadNum()));
  return {};
}
