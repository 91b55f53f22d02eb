/*
 * Turns the banner answer into the list the feed shows and carries a tap through to the page it
 * names. setDataWithJson filters by time and action type, and the getters read the resulting list
 * by index. processViewJump keeps the navigation context, then opens a web page or hands the item
 * to jumpLocal, which pushes a page, launches a composer or moves the shell. A topic banner takes
 * one more step: processTopicid sends a lookup task, and topicAnswered chooses the page once the
 * answer or the failure comes back.
 */
#include "feed/ZADynamicBannerManager.h"

#include <algorithm>
#include <cstdio>

#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZAUtils_Time.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/Widget.h"
#include "frame/ZAComposerLaunching.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "platform/base/Check.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/TimeZone.h"

namespace {

// Each name here has its branch in jumpLocal. Change the two together: a name listed without a
// branch would give a banner whose tap opens nothing, and a branch without a listed name would not
// be reached, as setDataWithJson drops such items.
const char* const kSupportTypes[] = {"sendRecord",  "sendVoice", "profile",        "chat",
                                     "readRepaste", "nearBy",    "addFriend",      "setCover",
                                     "photograph",  "checkIn",   "sendGift",       "repasteDetail",
                                     "topic",       "newGame",   "newPhotoAdvert", "team"};

// The day in the device's time zone, zero-padded so that month 3 reads "03". It goes into the name
// of the closed-today marker, so a marker stops counting at local midnight without being deleted.
std::string today() {
  auto c = ZAUtils_Time::getCurrentDate().components(base::TimeZone::device());
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", c.year, c.month, c.day);
  return text;
}

}  // namespace

TAVELO_SHARED_INSTANCE(ZADynamicBannerManager, sharedRef)

ZADynamicBannerManager& ZADynamicBannerManager::sharedInstance() { return *sharedRef(); }

bool ZADynamicBannerManager::supportType(const std::string& jumpName) {
  return std::find(std::begin(kSupportTypes), std::end(kSupportTypes), jumpName) != std::end(kSupportTypes);
}

void ZADynamicBannerManager::setDataWithJson(const ZEJson& bannerInfo) {
  // The list is emptied before the marker is checked, so on a closed day earlier banners do not
  // linger.
  bannerArray_.clear();
  if (loadCache()) return;
  double now = ZAUtils_Time::getCurrentDate().secondsSince1970();
  // One page of the strip each: an answer with thousands would make as many views.
  for (int i = 0; i < static_cast<int>(bannerInfo.count()) && count() < kMaxBanners; ++i) {
    ZEJson item = bannerInfo.getJsonForIndex(i);
    // An item whose window cannot be read is not shown.
    auto begin = ZAUtils_Time::getDateByString(item.getStringForKey("begintime"));
    auto end = ZAUtils_Time::getDateByString(item.getStringForKey("endtime"));
    // Both ends of the window are exclusive: with begin 100 and end 200, an item shows at 101 and
    // at 199 but not at 100 or 200.
    if (!begin || !end || !(begin->secondsSince1970() < now && now < end->secondsSince1970())) continue;
    // A web link is taken whatever its address, a local action only when supportType knows its
    // name; items of other types are dropped. Dropped items do not use up a place among the
    // kMaxBanners.
    std::string type = item.getStringForKey("actionType");
    if ((type == "local" && supportType(item.getStringForKey("actionLink"))) || type == "wapLink")
      bannerArray_.push_back(item);
  }
}

ZEJson ZADynamicBannerManager::getItemJsonAtIndex(int index) const {
  // An index out of range gives an empty ZEJson rather than failing, and the image and link
  // getters lean on this instead of checking the index themselves.
  if (index < 0 || index >= count()) return ZEJson();
  return bannerArray_[static_cast<std::size_t>(index)];
}

int ZADynamicBannerManager::getTimeLengthAtIndex(int index) const {
  // The default covers only an index out of range; for a banner in the list the answer's own
  // displayTime is passed on as read.
  if (index < 0 || index >= count()) return kDefaultTimeLength;
  return bannerArray_[static_cast<std::size_t>(index)].getIntForKey("displayTime");
}

std::string ZADynamicBannerManager::getImageUrlAtIndex(int index) const {
  // "bannerImage" is read as an array, and its first entry is the picture shown.
  return getItemJsonAtIndex(index).getJsonForKey("bannerImage").getStringForIndex(0);
}

std::string ZADynamicBannerManager::getActionLinkAtIndex(int index) const {
  return getItemJsonAtIndex(index).getStringForKey("actionLink");
}

std::vector<ZADynamicBannerParam> ZADynamicBannerManager::getParamArray() const {
  // Kept in the order of bannerArray_, so a position in this array is also the index that
  // processViewJump and the getters expect.
  std::vector<ZADynamicBannerParam> params;
  for (int i = 0; i < count(); ++i) params.push_back({getImageUrlAtIndex(i), getTimeLengthAtIndex(i)});
  return params;
}

std::vector<std::string> ZADynamicBannerManager::getActionLinkArray() const {
  std::vector<std::string> links;
  for (int i = 0; i < count(); ++i) links.push_back(getActionLinkAtIndex(i));
  return links;
}

std::filesystem::path ZADynamicBannerManager::blackFilePath() {
  return base::Paths::documentsDir() / (today() + "_banner_black.plist");
}

bool ZADynamicBannerManager::loadCache() const {
  // What counts is that today's file reads as an array; its contents are not looked at.
  return base::PropertyList::readArray(blackFilePath()) != nullptr;
}

void ZADynamicBannerManager::setTodayClosedTagFile() {
  // A failed write is only logged. The banners then come back with the next setDataWithJson, since
  // loadCache finds no marker. The list already in memory is left as it is.
  if (!base::PropertyList::writeFile(blackFilePath(), base::Value(base::Array::make({"1"}))))
    base::Log::warning("banner: closing it for today could not be remembered");
}

// ---- Taps ----

bool ZADynamicBannerManager::push(const std::string& uuid, const base::Value& data) {
  // Until a tap has brought a context there is nowhere to push, and the call reports false.
  if (!context_) return false;
  return context_->pushWidget(controllerWidget_, uuid, data);
}

void ZADynamicBannerManager::processViewJump(ZENavigationController* context, Widget* controller, int index) {
  // Stored as members because a topic lookup pushes its page later, after this call has returned.
  context_ = context;
  controllerWidget_ = controller;
  controller_ = controller ? controller->weak_from_this() : std::weak_ptr<base::Object>();
  if (index < 0 || index >= count()) return;
  ZEJson item = getItemJsonAtIndex(index);
  ZALogService::sharedInstance().addLog(117, "click", item.getStringForKey("id"));
  std::string type = item.getStringForKey("actionType");
  if (type == "wapLink") {
    push("ZAWebViewController", base::Dictionary::make({{"webTitle", ""},
                                                        {"webUrl", item.getStringForKey("actionLink")},
                                                        {"zoom", true},
                                                        {"autoTitle", true}}));
  } else if (type == "local") {
    jumpLocal(item);
  }
}

void ZADynamicBannerManager::jumpLocal(const ZEJson& item) {
  ZEJson info = item.getJsonForKey("actionInfo");
  std::string name = item.getStringForKey("actionLink");
  std::string topic = info.getStringForKey("topic");
  // Ready-made text for the composers: topic "abc" with default "hello" gives "#abc#hello", and
  // without a topic just "hello".
  std::string t = (topic.empty() ? std::string() : "#" + topic + "#") + info.getStringForKey("default");
  auto& shell = ZEFrameShell::shared();
  auto container = shell.containerControllr();
  // The right-hand panel slides in, then the cover stack shows the page.
  auto coverLater = [](std::string uuid, std::string tab) {
    ZEFrameShell::shared().showRightPanelAnimated(true);
    // The wait of 0.2 s lets the panel come in before the page is pushed. The strings are captured
    // by value because the lambda runs after coverLater has returned.
    base::RunLoop::main().callLater(&sharedInstance(), 0.2, [uuid, tab] {
      ZEFrameShell::shared().pushCoverWidget(uuid, base::Dictionary::make({{"TabChange", tab}}), false);
    });
  };

  if (name == "sendRecord") {
    ZAComposerLaunching::launch("ZAWriteRecordController", container, base::Dictionary::make({{"topic", t}}));
  } else if (name == "sendVoice") {
    auto args = base::Dictionary::make({{"topicTitle", ""}, {"checkTopic", false}});
    // The default text goes along only together with a topic; without one the recorder gets just
    // the two fixed arguments.
    if (!topic.empty()) {
      args->set("topic", topic);
      args->set("content", info.getStringForKey("default"));
    }
    ZAComposerLaunching::launch("ZAAudioViewController", container, base::Value(args));
  } else if (name == "profile") {
    std::string fuid = info.getStringForKey("fuid");
    std::string fname = info.getStringForKey("fname");
    std::string flogo = info.getStringForKey("flogo");
    // An empty or "0" fuid means the signed-in user. Name and logo are then taken from that user's
    // info too, but if no info is loaded, the banner's own values stay.
    if (fuid.empty() || fuid == "0") {
      auto& configs = ZAConfigs::sharedInstance();
      fuid = configs.uid().value_or("");
      if (auto me = configs.myUserInfo()) {
        fname = me->name().value_or("");
        flogo = me->logoUrl().value_or("");
      }
    }
    push("ZAProfileViewController",
         base::Dictionary::make({{"UNIVIEW_USER_UID", fuid},
                                 {"UNIVIEW_USER_NAME", fname},
                                 {"UNIVIEW_USER_TYPE", info.getStringForKey("isStar")},
                                 {"UNIVIEW_USER_LOGO", flogo}}));
  } else if (name == "chat") {
    shell.pushMainWidget("ZAMessageCenterViewController", base::Dictionary::make({{"TabChange", 2}}));
    shell.setMenuItemSelected(5, 0);
  } else if (name == "readRepaste") {
    int kind = info.getIntForKey("type");
    // Kinds 0 and 1 open the cover page, with the kind passed on as its tab; kind 2 opens a list
    // for the given user. Other kinds do nothing.
    if (kind == 0 || kind == 1)
      coverLater("ZAReadRepasteViewController", std::to_string(kind));
    else if (kind == 2)
      push("ZARepasteListController", base::Dictionary::make({{"fuid", info.getStringForKey("fuid")},
                                                              {"fname", info.getStringForKey("fname")}}));
  } else if (name == "nearBy") {
    int kind = info.getIntForKey("type");
    if (kind == 0 || kind == 1) coverLater("ZANearbyViewController", std::to_string(kind));
  } else if (name == "addFriend") {
    push("ZAAddFriendViewController", base::Value());
  } else if (name == "setCover") {
    push("ZAProfileCoverSelectionController", base::Value());
  } else if (name == "photograph") {
    ZAComposerLaunching::launch("ZAAlbumController", container, base::Dictionary::make({{"text", t}}));
  } else if (name == "checkIn") {
    ZAComposerLaunching::launch("ZACheckInController", container,
                                base::Dictionary::make({{"appendText", t}}));
  } else if (name == "sendGift") {
    push("ZASendGiftViewController", base::Dictionary::make({{"giftId", info.getStringForKey("giftId")}}));
  } else if (name == "repasteDetail") {
    push("ZADetailViewController",
         base::Dictionary::make({{"repasteId", info.getStringForKey("id")},
                                 {"repasteTitle", info.getStringForKey("fname") + "的转帖"},
                                 {"fuid", info.getStringForKey("fuid")}}));
  } else if (name == "topic") {
    // A topic banner pushes nothing yet; the page follows when the lookup is answered.
    if (info.haveStringValueForKey("title")) processTopicid(info.getStringForKey("title"));
  } else if (name == "newGame") {
    // Unlike a plain web link, the game page takes its title from the banner, with zoom and
    // automatic title off.
    push("ZAWebViewController", base::Dictionary::make({{"webTitle", info.getStringForKey("title")},
                                                        {"webUrl", info.getStringForKey("url")},
                                                        {"zoom", false},
                                                        {"autoTitle", false}}));
  } else if (name == "newPhotoAdvert") {
    std::string id = info.getStringForKey("id");
    // The page's arguments are gathered in one dictionary and handed over under the single key
    // "argJson". The upload action is made from the id, so id "12" gives "act_uploadphoto_12".
    auto arg = base::Dictionary::make({{"url", info.getStringForKey("url")},
                                       {"id", id},
                                       {"title", info.getStringForKey("title")},
                                       {"actionUpload", "act_uploadphoto_" + id}});
    push("ZAPhotoAdvertViewController",
         base::Dictionary::make({{"argJson", ZEJson::jsonWithObject(arg).json()}}));
  } else if (name == "team") {
    ZALogService::sharedInstance().addLog(130, "banner");
    push("ZATeamDetailViewController",
         base::Dictionary::make({{"gid", info.getStringForKey("id")}, {"title", "桔瓦小组"}}));
  }
}

// ---- Topic lookup ----

void ZADynamicBannerManager::processTopicid(const std::string& title) {
  // The title carries its marks, as in "#name#"; titles are UTF-8, the marks one byte each.
  if (title.size() < 3) return;
  // Cuts one byte off each end, so "#ab#" of 4 bytes gives "ab". The cut goes by position, so the
  // caller must pass the title with both marks.
  std::string inner = title.substr(1, title.size() - 2);
  if (inner.empty()) return;
  auto& engine = ZEEngine::sharedInstance();
  // Observing starts before the task is queued, so that its answer finds a listener.
  engine.addDataObserver(sharedRef(), kTopicCategory);
  auto task = ZETask::createWithSender(sharedRef(), kTopicCategory, 0, ZEBaseData::signedInUid());
  // The lookup carries both forms of the name: the bare one goes to the debate page, the marked
  // one to the topic page.
  task->argDict()->set("topic", inner);
  task->argDict()->set("topicname", title);
  // Recorded before the task is handed over, because topicAnswered ignores tasks it does not find
  // here.
  lookups_.insert(task);
  engine.addTask(task);
}

void ZADynamicBannerManager::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  topicAnswered(task, true);
}

void ZADynamicBannerManager::requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  topicAnswered(task, false);
}

void ZADynamicBannerManager::topicAnswered(const std::shared_ptr<ZETask>& task, bool succeeded) {
  // Erasing is also the test for ownership: it yields 0 for another screen's lookup, and for a
  // task already handled, so one lookup opens at most one page.
  if (!task || task->dataCategory().text() != kTopicCategory || !lookups_.erase(task)) return;
  ZEJson args = ZEJson::jsonWithObject(base::Value(task->argDict()));
  if (succeeded) {
    auto data = ZEDataManager::sharedInstance().getZEDataForCategory(kTopicCategory);
    // The answer is read from the data store under the signed-in user's id, the same id the task
    // was sent with; the task itself supplies just the names.
    ZEJson answer =
        data ? data->getZEJsonObjectForID(ZEBaseData::signedInUid()).getJsonForKey("data") : ZEJson();
    std::string id = answer.getStringForKey("id");
    // Only an answer with an id and type "3" leads to the debate page.
    if (!id.empty() && answer.getStringForKey("type") == "3") {
      push("ZAPKActivityController",
           base::Dictionary::make({{"topicid", id}, {"topic", args.getStringForKey("topic")}}));
      return;
    }
  }
  // Reached on failure, on a missing id and on any other type, so a tap on a topic still opens a
  // page.
  push("ZATopicFinalViewController",
       base::Dictionary::make({{"UINVIEW_TOPIC_TITLE", args.getStringForKey("topicname")}}));
}
