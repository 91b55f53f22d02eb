/*
 * Shows one user's home page: a header hung in the table's top inset, a cover behind the table and
 * the base class's feed below. widgetWillShow settles whose page it is. An appearance fills the
 * header from stored data, then sends requests; their answers arrive in requestSuccessForTask,
 * which refills the header from the same stores. For another user, relation_ and the function
 * button's tag are set together and steer the menu and the button. The action sheet, the progress
 * display and the pending cover each have one slot, so a new one replaces the old.
 */
#include "profile/ZAProfileViewController.h"

#include <algorithm>
#include <cmath>

#include "compose/ComposerPhotoFlow.h"
#include "compose/ZAWriteRecordController.h"
#include "core/AudioManager.h"
#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUploadDataBase.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEStringExtend.h"
#include "core/ZETask.h"
#include "feed/FeedElements.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZATextCache.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ZACommonImageView.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "frame/ZENavigationItem.h"
#include "layout/RichText.h"
#include "layout/Uniview.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "profile/ZAAddFriendData.h"
#include "profile/ZAFriendRequest.h"
#include "profile/ZAProfileAlbumButton.h"
#include "profile/ZAProfileDynamicData.h"
#include "profile/ZAProfilePeopleListControllers.h"
#include "profile/ZAProfilePeopleModel2UI.h"
#include "profile/ZAProfileRelationData.h"
#include "profile/ZAProfileUploadLogoData.h"
#include "profile/ZAProfileVisitorData.h"
#include "profile/ZAUserInformationData.h"

TAVELO_REGISTER_CLASS(ZAProfileViewController);

using namespace FeedElements;

namespace {

constexpr const char* kUserInformation = "ZAUserInformationData";
constexpr const char* kFriendList = "ZAMyFriendListData";
constexpr int kMaxVisitorIcons = 8;
constexpr double kResultSeconds = 2.0;
constexpr const char* kCoverDownload = "kProfile_DownloadImage_Cover";
// The counters in the order they stand: photos, diaries, friends, records, repastes, groups.
const char* const kCounterTitles[] = {"照片", "日记", "好友", "记录", "转帖", "小组"};
// Titles, the actions in buildHeader and the values in fillCounts share the indexes 0 to 5, so a
// counter added or moved must change at the same place in all three.
constexpr int kCounters = 6;
constexpr int kRepasteCounter = 4;

// The result can be null, so callers test it before use.
std::shared_ptr<MyUserInfo> myRecord() { return ZAConfigs::sharedInstance().myUserInfo(); }
std::string text(const std::optional<std::string>& t) { return t.value_or(std::string()); }

std::shared_ptr<ui::Button> imageButton(const gfx::Rect& frame, const char* image, const char* pressed) {
  auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  b->setImage(bundleImage(image));
  if (pressed) b->setImage(bundleImage(pressed), ui::kStateHighlighted);
  return b;
}

}  // namespace

ZAProfileViewController::ZAProfileViewController() = default;

// The sheet was built with this page as its delegate and must not stay up after it. The record
// outlives the page, so the observer has to be taken off as well.
ZAProfileViewController::~ZAProfileViewController() {
  if (sheet_) sheet_->setHidden(true);
  removeObserverOnMyUserInfo();
}

std::string ZAProfileViewController::listCategory() const { return ZAProfileDynamicData::kCategory; }

std::string ZAProfileViewController::listRegistryId() const {
  return isMyProfile_ ? "my_profile_dynamic_list" : "profile_dynamic_list";
}

bool ZAProfileViewController::isPublicAccount() const {
  return entry().getLongLongForKey("UNIVIEW_USER_TYPE") != 0;
}

std::string ZAProfileViewController::entryName() const {
  return std::string(entry().getStringForKey("UNIVIEW_USER_NAME"));
}

// Gives an empty ZEJson when the category has no data object, so callers can read keys without
// testing first.
ZEJson ZAProfileViewController::feedStore() {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZAProfileDynamicData::kCategory);
  return data ? data->getZEJsonObjectForID(fuid_) : ZEJson();
}

void ZAProfileViewController::log(const char* event) const {
  auto& service = ZALogService::sharedInstance();
  isMyProfile_ ? service.recordMyProfile(event) : service.recordOtherProfile(event);
}

// ---- Lifecycle ----

bool ZAProfileViewController::widgetWillShow(bool animated) {
  // The user id and isMyProfile_ are settled before the base class runs, because listRegistryId
  // and willLoadHttpDataWidthTask depend on them.
  fuid_ = entry().getIdForKey("UNIVIEW_USER_UID").value();
  std::int64_t signedIn = ZEBaseData::signedInUid();
  // With nobody signed in the id is 0, and the page is then not treated as the user's own even if
  // fuid_ is 0 too.
  isMyProfile_ = signedIn != 0 && fuid_ == signedIn;
  relation_ = kUnknown;
  FeedItemsViewController::widgetWillShow(animated);
  // These two observers are added once per show and are not removed in widgetDidDisAppear, so the
  // result of an avatar upload or a deletion still reaches the page while another screen covers
  // it.
  auto me = std::static_pointer_cast<ZEDataObserver>(self());
  for (const char* category : {ZAProfileUploadLogoData::kCategory, ZAFriendDelete::kCategory})
    ZEEngine::sharedInstance().addDataObserver(me, category);
  log("pageview");
  // An entry holding "setCover" opens the cover selection at once. The call is put off to a later
  // turn of the main loop so that the push does not start while this screen is still being shown.
  if (!entry().getObjectForKey("setCover").isAbsent() && isMyProfile_)
    base::RunLoop::main().callLater(this, 0, base::weakly(this, &ZAProfileViewController::coverClicked));
  return true;
}

ui::ViewRef ZAProfileViewController::loadView() {
  auto root = FeedItemsViewController::loadView();
  // The cover lies at index 0 of the root, behind the table, and is visible only because the
  // table's background is clear.
  tableView_->setBackgroundColor(gfx::Color::clear());
  coverContainer_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, kCoverPoint));
  coverContainer_->setClipsToBounds(true);
  coverContainer_->setBackgroundColor(gfx::Color::hex(0x6F8FA8));
  // The image view is as tall as the cover can ever get. Pulling the table changes the height of
  // the clipping container, not the scale of the picture.
  coverImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 320, kMaxCover));
  coverImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  coverImageView_->setClipsToBounds(true);
  coverContainer_->addSubview(coverImageView_);
  root->insertSubview(coverContainer_, 0);
  buildHeader();
  return root;
}

void ZAProfileViewController::buildHeader() {
  auto& fonts = ZATextCache::sharedInstance();
  // The negative y puts the header above the first row, in the space opened by the table's top
  // inset, so that it scrolls along with the rows.
  headerView_ = std::make_shared<ui::View>(gfx::Rect(0, -kHeaderHeight, 320, kHeaderHeight));
  // Below the cover's point 220: the page's light panel.
  auto panel =
      std::make_shared<ui::View>(gfx::Rect(0, kCoverPoint - 30, 320, kHeaderHeight - kCoverPoint + 30));
  panel->setBackgroundColor(gfx::Color::hex(0xF4F1EC));
  headerView_->addSubview(panel);
  // The cover shows through the top of the header: a tap there is a tap on the cover.
  coverButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(0, 0, 320, 137));
  coverButton_->addTarget(this, base::weakly(this, &ZAProfileViewController::coverClicked),
                          ui::kTouchUpInside);
  headerView_->addSubview(coverButton_);

  auto frameBg = std::make_shared<ui::ImageView>(gfx::Rect(8, 137, 82, 82));
  frameBg->setImage(bundleImage("profile_avatar_frame_bg_148X148.png").stretchable(98, 130));
  headerView_->addSubview(frameBg);
  headerIconView_ = std::make_shared<ZAHeaderIconView>();
  headerIconView_->setIconTypeFrameOriginAnchor(6, {12, 141});
  headerIconView_->setTouchEnable(true);
  headerIconView_->setTouchDelegate(
      base::weakly(this, [](ZAProfileViewController& self, ui::View&) { self.profileHeaderIconClicked(); }));
  // An empty address gives the icon its starting look until setLogoUrl brings a real one.
  headerIconView_->setImageWithURL(base::Value(std::string()), 0);
  headerView_->addSubview(headerIconView_);

  userInfoUniview_ = std::make_shared<Uniview>(gfx::Rect(90, 140, 230, 44));
  stateUniview_ = std::make_shared<Uniview>(gfx::Rect(100, 196, 209, 15));
  headerView_->addSubview(userInfoUniview_);
  headerView_->addSubview(stateUniview_);

  // The level.
  gradeImageView_ = std::make_shared<ZACommonImageView>(gfx::Rect(12, 228, 18, 18));
  gradeLevelLabel_ = std::make_shared<ui::Label>(gfx::Rect(34, 228, 44, 18));
  gradeTitleLabel_ = std::make_shared<ui::Label>(gfx::Rect(80, 228, 120, 18));
  for (const auto& label : {gradeLevelLabel_, gradeTitleLabel_}) {
    label->setFont(fonts.font12());
    label->setTextColor(ZATextCache::color666666());
    label->setBackgroundColor(gfx::Color::clear());
  }
  // The button is added before the icon and the labels, so they lie on top of it. Their
  // interaction is switched off below so that a tap on them still reaches the button.
  gradeInfoButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(8, 224, 200, 26));
  gradeInfoButton_->setBackgroundImage(bundleImage("bg_aboutme@2x.png").stretchable(3, 3));
  gradeInfoButton_->setBackgroundImage(bundleImage("global_press_row.png").stretchable(2, 2),
                                       ui::kStateHighlighted);
  gradeInfoButton_->addTarget(this, base::weakly(this, &ZAProfileViewController::profileAboutClicked),
                              ui::kTouchUpInside);
  headerView_->addSubview(gradeInfoButton_);
  for (const auto& v : std::vector<ui::ViewRef>{gradeImageView_, gradeLevelLabel_, gradeTitleLabel_}) {
    v->setUserInteractionEnabled(false);
    headerView_->addSubview(v);
  }

  // The function and gift buttons, the spinner that stands for the function button.
  functionBtn_ = imageButton({214, 224, 46, 26}, "profile_btn_add_friends@2x.png",
                             "profile_btn_add_friends_pressed@2x.png");
  functionBtn_->addTarget(this, base::weakly(this, &ZAProfileViewController::functionBtnClicked),
                          ui::kTouchUpInside);
  sendGiftBtn_ = imageButton({266, 224, 46, 26}, "profile_btn_gift@2x.png", nullptr);
  sendGiftBtn_->addTarget(this, base::weakly(this, &ZAProfileViewController::sendGiftBtnClicked),
                          ui::kTouchUpInside);
  auto spinner = std::make_shared<ui::ActivityIndicatorView>();
  // The spinner has the same centre as the function button: 214 + 46 / 2 and 227 + 20 / 2 both
  // give 237 across, and 224 + 26 / 2 and 227 + 20 / 2 give 237 down.
  spinner->setFrame({227, 227, 20, 20});
  spinner->setHidden(true);
  spinner_ = spinner;
  for (const auto& v : std::vector<ui::ViewRef>{functionBtn_, sendGiftBtn_, spinner_})
    headerView_->addSubview(v);

  // The counters in a row that scrolls sideways, and the newest photo at its end.
  using Action = void (ZAProfileViewController::*)();
  const Action actions[kCounters] = {
      &ZAProfileViewController::profileAlbumClicked,    &ZAProfileViewController::profileDirayClicked,
      &ZAProfileViewController::profileFriendsClicked,  &ZAProfileViewController::profileRecordsClicked,
      &ZAProfileViewController::profileRepastesClicked, &ZAProfileViewController::profileTeamClicked};
  segmentScrollView_ = std::make_shared<ui::ScrollView>(gfx::Rect(8, 258, 252, 44));
  // Six counters at a pitch of 50, less the last gap of 2, make 298 points. The scroll view shows
  // 252, so the row can move by 46.
  segemntView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 50.0 * kCounters - 2, 44));
  segmentScrollView_->addSubview(segemntView_);
  segmentScrollView_->setContentSize(segemntView_->bounds().size);
  headerView_->addSubview(segmentScrollView_);
  for (int i = 0; i < kCounters; ++i) {
    gfx::Rect frame{50.0 * i, 0, 48, 44};
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
    button->setBackgroundColor(gfx::Color::rgba(1, 1, 1, 0.7));
    button->addTarget(this, base::weakly(this, actions[i]), ui::kTouchUpInside);
    segemntView_->addSubview(button);
    counterButtons_.push_back(button);
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(fonts.font12());
    label->setTextColor(ZATextCache::color333333());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(2);
    label->setText(kCounterTitles[i]);
    // The label covers its button completely and would otherwise take the taps meant for it.
    label->setUserInteractionEnabled(false);
    segemntView_->addSubview(label);
    counterLabels_.push_back(label);
  }
  profileAlbumBtn_ = std::make_shared<ZAProfileAlbumButton>(gfx::Rect(262, 258, 50, 44));
  profileAlbumBtn_->addTarget(this, base::weakly(this, &ZAProfileViewController::profileAlbumClicked),
                              ui::kTouchUpInside);
  profileAlbumBtn_->setImageUrl("", bundleImage("profile_btn_photos@2x.png"));
  headerView_->addSubview(profileAlbumBtn_);

  // The recent visitors.
  visitorPannel_ = std::make_shared<ui::View>(gfx::Rect(8, 306, 280, 24));
  visitorDetailButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(284, 306, 32, 22));
  visitorDetailButton_->setFont(fonts.font12());
  visitorDetailButton_->setTitleColor(ZATextCache::color666666());
  visitorDetailButton_->addTarget(this, base::weakly(this, &ZAProfileViewController::visitorDetailClicked),
                                  ui::kTouchUpInside);
  headerView_->addSubview(visitorPannel_);
  headerView_->addSubview(visitorDetailButton_);
}

void ZAProfileViewController::viewDidLoad() {
  FeedItemsViewController::viewDidLoad();
  navigationItem()->setTitle(isMyProfile_ ? std::string("个人主页") : entryName());
  menuButton_ = ZANavigationButtonHelper::createNavButton(bundleImage("globle_chat_editor_btn_top@2x.png"),
                                                          {0, 3, 0, -3});
  menuButton_->setFrame({0, 0, 44, 44});
  menuButton_->addTarget(this, base::weakly(this, &ZAProfileViewController::optionsMenuClicked),
                         ui::kTouchUpInside);
  // Another user's menu waits for the first answer of the feed.
  menuButton_->setUserInteractionEnabled(isMyProfile_);
  navigationItem()->setRightBarViewItem(menuButton_);
  // The header becomes a subview of the table, and an inset of the same height keeps the first row
  // below it.
  tableView_->addSubview(headerView_);
  tableView_->setContentInset({kHeaderHeight, 0, 0, 0});
}

void ZAProfileViewController::configureList(ObjectListModelController& list) {
  // The pull header sits above the page's header, and the rows rest below it.
  list.setTop(static_cast<int>(kHeaderHeight));
  list.setInsert({kHeaderHeight, 0, 0, 0});
}

void ZAProfileViewController::widgetWillAppear() {
  FeedItemsViewController::widgetWillAppear();
  // The stored data is shown before a request goes out, so the header is not blank while the
  // answers are on their way.
  displayHeaderUIControls();
  resetVisitorListView();
  // The observers are in place before the refresh calls below, so even an answer that came at once
  // would be seen.
  auto me = std::static_pointer_cast<ZEDataObserver>(self());
  for (const char* category : {ZAProfileVisitorData::kCategory, kUserInformation, ZAAddFriendData::kCategory,
                               ZACheckFriendData::kCategory})
    ZEEngine::sharedInstance().addDataObserver(me, category);
  fillUserInfomation();
  refreshVisitorList();
  refreshUserInfomation();
  sendGiftBtn_->setHidden(isMyProfile_);
  // On the own page, a cover or signature changed elsewhere arrives through the user record. On
  // another user's page, the friendship is asked for instead, as it decides the function button
  // and the menu.
  if (isMyProfile_) {
    addObserverOnMyUserInfo();
    functionBtn_->setHidden(true);
  } else {
    refreshCheckFriend();
  }
  // The cover's frame is computed only in scrollViewDidScroll, so it is called once by hand to
  // place the cover before the user scrolls.
  if (tableView_) scrollViewDidScroll(*tableView_);
}

void ZAProfileViewController::widgetDidAppear() {
  FeedItemsViewController::widgetDidAppear();
  // A clip started on a screen above this one ends here.
  AudioManager::sharedInstance().stopPlaying();
}

void ZAProfileViewController::widgetDidDisAppear() {
  FeedItemsViewController::widgetDidDisAppear();
  auto me = std::static_pointer_cast<ZEDataObserver>(self());
  for (const char* category : {ZAProfileVisitorData::kCategory, kUserInformation, ZAAddFriendData::kCategory})
    ZEEngine::sharedInstance().removeDataObserver(me, category);
  // The record is observed only while the page is on screen; widgetWillAppear adds the observer
  // again and refills the header from the current values.
  removeObserverOnMyUserInfo();
  // A cover still on its way is not needed off screen; the next appearance asks again.
  ui::ImageDownloader::shared().cancelForDelegate(this);
  // If the address stayed here, setCoverUrl would take the cancelled download for one still
  // running and would not ask again.
  coverAsked_.clear();
}

void ZAProfileViewController::addObserverOnMyUserInfo() {
  // Removing first keeps a repeated appearance from leaving two observers on the record.
  removeObserverOnMyUserInfo();
  auto record = myRecord();
  if (!record) return;
  // The callback refers to the page weakly, so a change that arrives after the page is gone does
  // nothing.
  auto changed = base::weakly(this, &ZAProfileViewController::myUserInfoChanged);
  recordObserver_ = record->addObserver([changed](const std::string& key) {
    // Other keys are dropped here, on the changing thread, before any work is posted to the main
    // thread.
    if (key != "coverUrl" && key != "state") return;
    // A change made on another thread is handled on the main thread; nobody waits for it.
    if (base::RunLoop::isMainThread()) {
      changed(key);
      return;
    }
    // The key is captured by value because the reference passed in need not outlive this call.
    base::RunLoop::main().post([changed, key] { changed(key); });
  });
  // The exact record observed is remembered, so that removal goes to that one even if myRecord()
  // returns another by then.
  observedRecord_ = record;
}

void ZAProfileViewController::removeObserverOnMyUserInfo() {
  // The reference is weak: a record that is already gone needs no removal, and the page does not
  // keep it alive.
  if (auto record = observedRecord_.lock()) record->removeObserver(recordObserver_);
  observedRecord_.reset();
  recordObserver_ = 0;
}

void ZAProfileViewController::myUserInfoChanged(const std::string& key) {
  // The value is read from the record now, not carried by the message, so several queued changes
  // all end at the latest one.
  auto record = myRecord();
  if (!record || !isViewLoaded()) return;
  if (key == "coverUrl") setCoverUrl(text(record->coverUrl()));
  if (key == "state") setState(text(record->state()));
}

void ZAProfileViewController::widgetDidPop() {
  FeedItemsViewController::widgetDidPop();
  // The progress display is shown in the key window, not in this page's view, so it would stay up
  // after the page is popped.
  hideProgress();
}

// ---- Requests ----

void ZAProfileViewController::refreshVisitorList() {
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZAProfileVisitorData::kCategory),
                                       0, fuid_);
  // A "before" of 0 with one page size asks for the newest page; the strip shows at most
  // kMaxVisitorIcons of it.
  task->argDict()->set(ZEBaseData::kBaseData_Int64_Before, 0);
  task->argDict()->set(ZEBaseData::kBaseData_Int32_Num, ZAProfileVisitorData::kPageSize);
  ZEEngine::sharedInstance().addTask(task);
}

void ZAProfileViewController::refreshUserInfomation() {
  ZEEngine::sharedInstance().addTask(
      ZETask::createWithSender(shared_from_this(), std::string_view(kUserInformation), 0, fuid_));
}

void ZAProfileViewController::refreshCheckFriend() {
  // The user id goes in twice: as data id, under which ZACheckFriendData stores the answer and
  // isFriend looks it up, and as the "fuid" argument for the request address.
  auto task =
      ZETask::createWithSender(shared_from_this(), std::string_view(ZACheckFriendData::kCategory), 0, fuid_);
  task->setArgDict(base::Dictionary::make({{"fuid", std::to_string(fuid_)}}));
  ZEEngine::sharedInstance().addTask(task);
}

// The base class builds the feed's tasks without knowing whose feed it is; the user id is added
// here, and only to tasks of the feed's own category.
void ZAProfileViewController::willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) {
  if (task && task->dataCategory().text() == ZAProfileDynamicData::kCategory)
    task->argDict()->set(ZAProfileDynamicData::kArgFuid, static_cast<long long>(fuid_));
}

// ---- The header ----

void ZAProfileViewController::displayHeaderUIControls() {
  // An empty store, before the first answer, yields empty texts and zero counts; the setters and
  // fillCounts leave their parts as they are for an empty logo, an empty cover or a zero count.
  ZEJson store = feedStore();
  if (!isMyProfile_) {
    functionBtn_->setHidden(false);
    auto check = std::dynamic_pointer_cast<ZACheckFriendData>(
        ZEDataManager::sharedInstance().getZEDataForCategory(ZACheckFriendData::kCategory));
    // With no data object for the check, the user counts as not a friend.
    bool friends = check && check->isFriend(fuid_);
    functionBtn_->setImage(
        bundleImage(friends ? "profile_btn_chat@2x.png" : "profile_btn_add_friends@2x.png"));
    functionBtn_->setImage(
        bundleImage(friends ? "profile_btn_chat_pressed@2x.png" : "profile_btn_add_friends_pressed@2x.png"),
        ui::kStateHighlighted);
    // The tag, not the picture, tells functionBtnClicked what to do, and relation_ picks the menu.
    // Both are set from the same answer so that the button and the menu entry that shares its
    // action agree.
    functionBtn_->setTag(friends ? kChatTag : kAddFriendTag);
    relation_ = friends ? kFriends : kNotFriends;
  }
  profileAlbumBtn_->setImageUrl(std::string(store.getStringForKey("new_photo")),
                                bundleImage("profile_btn_photos@2x.png"));
  setLogoUrl(std::string(store.getStringForKey("logo")));
  setState(std::string(store.getStringForKey("note")));
  // A gender of -1 means not given, and setUserInfoGender then draws no gender icon. The value 0
  // is a real one and must not stand in for it.
  setUserInfoGender(store.haveIntValueForKey("gender") ? store.getIntForKey("gender") : -1,
                    std::string(store.getStringForKey("city")),
                    std::string(store.getStringForKey("constellation")));
  // The own cover comes from the user record, which the cover change updates and the page
  // observes; another user's cover comes from the feed answer.
  setCoverUrl(isMyProfile_ ? text(myRecord() ? myRecord()->coverUrl() : std::nullopt)
                           : std::string(store.getJsonForKey("cover").getStringForKey("url")));
  int counts[4] = {0, 0, 0, 0};
  // The places in aids match those in counts, and fillCounts takes counts 0 to 3 as photos,
  // diaries, records and repastes. An entry {"aid": 2, "num": 5} therefore sets counts[1] and ends
  // as "日记 5". Entries with other ids are ignored.
  const std::int64_t aids[4] = {1, 2, 1018, 1088};
  ZEJson apps = store.getJsonForKey("applist");
  for (int i = 0; apps.json().isArray() && i < static_cast<int>(apps.count()); ++i)
    for (int k = 0; k < 4; ++k)
      if (apps.getJsonForIndex(i).getLongLongForKey("aid") == aids[k])
        counts[k] = apps.getJsonForIndex(i).getCountForKey("num");
  fillCounts(counts[0], counts[1], store.getCountForKey("friendnum"), counts[2], counts[3],
             store.getCountForKey("join_bbs_num"));
}

void ZAProfileViewController::fillCounts(int photos, int diaries, int friends, int records, int repastes,
                                         int teams) {
  // The order of this array must be that of kCounterTitles; friends stand third here although
  // their count comes from a key of its own.
  const int values[kCounters] = {photos, diaries, friends, records, repastes, teams};
  for (int i = 0; i < kCounters; ++i) {
    // The photo count shows when above 0, the others when not 0; a count that does
    // not qualify keeps the label as it was. The repastes keep their bare title.
    if (i == kRepasteCounter) continue;
    bool shows = i == 0 ? values[i] > 0 : values[i] != 0;
    // A photo count of 12 gives "照片 12". The title is always taken from the table, so a refill
    // replaces the old number and does not add to it.
    if (shows) counterLabels_[i]->setText(std::string(kCounterTitles[i]) + " " + std::to_string(values[i]));
  }
}

void ZAProfileViewController::fillUserInfomation() {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(kUserInformation);
  // These are the answers of the user information request, kept apart from the feed's store. In
  // widgetWillAppear this runs after displayHeaderUIControls, so what it sets stands over the
  // feed's values.
  ZEJson info = data ? data->getZEJsonObjectForID(fuid_) : ZEJson();
  setLogoUrl(std::string(info.getStringForKey("flogo120")));
  setState(std::string(info.getStringForKey("state")));
  // Without this test an empty store would redraw the name line with no gender, city or sign,
  // wiping what the feed had supplied.
  if (info.json().isDictionary() && info.count() > 0)
    setUserInfoGender(info.haveIntValueForKey("gender") ? info.getIntForKey("gender") : -1,
                      std::string(info.getStringForKey("city")), std::string(info.getStringForKey("astro")));
  setCoverUrl(isMyProfile_ ? text(myRecord() ? myRecord()->coverUrl() : std::nullopt)
                           : std::string(info.getJsonForKey("cover").getStringForKey("url")));
  ZEJson grade = info.getJsonForKey("upgrade_info");
  // The level row is left as it is when the answer has no such dictionary.
  if (grade.json().isDictionary()) {
    gradeLevelLabel_->setText("LV." + base::Id::textOf(grade.getObjectForKey("level")));
    gradeTitleLabel_->setText(std::string(grade.getStringForKey("title")));
    std::string image(grade.getJsonForKey("image").getStringForKey("large"));
    // With no address the current picture stays.
    if (!image.empty()) gradeImageView_->setImageUrl(image, gfx::Image());
  }
}

// An empty address keeps the icon that is shown. On the own page the address passed in serves only
// as a sign that there is one: the record's address is used, since an upload updates the record
// before the stored answers catch up.
void ZAProfileViewController::setLogoUrl(const std::string& url) {
  if (url.empty()) return;
  std::string shown = url;
  if (isMyProfile_ && myRecord()) shown = text(myRecord()->logoWidth120Url());
  headerIconView_->setImageWithURL(base::Value(shown), 0);
}

// The cover is the page's own download: it ends when the page goes off screen, and
// a cover that failed is asked again (past the downloader's memory of failures) by
// the next answer or appearance that names it.
void ZAProfileViewController::setCoverUrl(const std::string& url) {
  // The same address can come from the feed, the user information and the record in one
  // appearance. A cover already shown or already on its way is not asked for again.
  if (url.empty() || url == coverShown_ || url == coverAsked_) return;
  auto& downloader = ui::ImageDownloader::shared();
  // Only one cover is awaited at a time, so the download for an earlier address is dropped before
  // the new address takes its place.
  downloader.cancelForDelegate(this);
  // Set before the download starts, so that a result delivered during that call would already
  // match.
  coverAsked_ = url;
  downloader.download(url, base::sharedFrom<ui::ImageDownloaderDelegate>(this), ui::kImageDownloadRetryFailed,
                      ui::ImageDownloadKind::Image, base::Dictionary::make({{"type", kCoverDownload}}));
}

void ZAProfileViewController::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                       const ui::ImageDownloadResult& result) {
  // A result for an address that has since been replaced, or one without the page's cover mark,
  // must not change the cover.
  if (!result.userInfo || result.url != coverAsked_) return;
  const base::Value& type = result.userInfo->get("type");
  if (!type.isString() || type.stringValue() != kCoverDownload) return;
  // Cleared before the image is tested: after an empty result coverShown_ keeps its old value, and
  // the next setCoverUrl with this address asks again.
  coverAsked_.clear();
  if (result.image.isNull()) return;
  // Noted before the new image is set. Only the first cover fades in; a later one replaces a
  // visible picture directly, without a dip to the bare background.
  bool showedNothing = coverImageView_->image().isNull();
  coverShown_ = result.url;
  coverImageView_->setImage(result.image);
  if (!showedNothing) return;
  coverImageView_->setAlpha(0);
  // The animation holds the image view itself and does not need the page to live on.
  ui::Animation::animate(1.0, [view = coverImageView_] { view->setAlpha(1); });
}

void ZAProfileViewController::imageDownloaderDidFail(ui::ImageDownloader&, const std::string& url,
                                                     const base::Error&, const base::DictionaryRef&) {
  // A late failure for an earlier address must not clear the mark of the download now running.
  if (url == coverAsked_) coverAsked_.clear();
}

void ZAProfileViewController::setState(const std::string& textIn) {
  std::string state = textIn;
  // The owner gets a prompt in place of an empty signature, so there is something to tap; on
  // another user's page the line stays empty.
  if (isMyProfile_ && state.empty()) state = "编辑个性签名...";
  stateText_ = state;
  if (state.empty()) {
    stateUniview_->setElements(base::Array::make());
    return;
  }
  auto list = base::Array::make();
  RichText rich(base::Value(ZEStringExtend::richTextContent(state)));
  // The returned rectangle is the space the text really took. It places the pencil and sizes the
  // edit button below.
  gfx::Rect used = layoutRichText(rich, {0, 0, 209, 15}, gfx::Font::systemFont(12), gfx::Color::hex(0x999999),
                                  1, 3, list.get());
  if (isMyProfile_) {
    // For a text 100 points wide starting at 0, the pencil stands at 102 and ends at 114, and the
    // edit button spans 117, covering both.
    addImage(*list, "profile_write_signature@2x.png", {used.x() + used.width() + 2, used.y() + 1, 12, 12});
    // The button is added last and so lies over the text and the pencil.
    auto edit = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             gfx::Rect(0, 0, used.x() + used.width() + 12 + 5, 15));
    edit->addTarget(this, base::weakly(this, &ZAProfileViewController::editeStateClicked),
                    ui::kTouchUpInside);
    addView(*list, edit);
  }
  stateUniview_->setElements(list);
}

void ZAProfileViewController::setUserInfoGender(int gender, const std::string& city,
                                                const std::string& astro) {
  auto& fonts = ZATextCache::sharedInstance();
  auto list = base::Array::make();
  // The first line starts at 10, or at 34 when the public account icon at 11 with a width of 19
  // stands before the name.
  double x = 10;
  if (isPublicAccount()) {
    addImage(*list, "profile_icon_public_home@2x.png", {11, 2, 19, 19});
    x = 34;
  }
  gfx::Font nameFont = gfx::Font::systemFont(19);
  gfx::Color shadow = gfx::Color::rgba(0, 0, 0, 0.36);
  addText(*list, entryName(), {x, -1, 213, lineHeight(nameFont)},
          {.font = nameFont,
           .color = gfx::Color::hex(0xFFFFFF),
           .shadow = shadow,
           .shadowOffset = {0, 1},
           .lineBreak = kTruncateTail});
  // nameLineText_ gathers what the two lines show as plain text: the name, then each part that is
  // not empty after a space.
  nameLineText_ = entryName();
  // The second line starts three points below the name, cut to a whole point: a line height of
  // 22.7 gives 25.
  double y2 = static_cast<int>(lineHeight(nameFont) + 3);
  x = 10;
  // A negative gender means unknown: the city then starts at 10, where the icon would stand.
  if (gender >= 0) {
    addImage(*list, gender != 0 ? "profile_icon_girl@2x.png" : "profile_icon_boy@2x.png",
             {10, y2 + 1, 13, 13});
    x = 28;
  }
  for (const std::string& part : {city, astro}) {
    if (part.empty()) continue;
    gfx::Size size = textSize(fonts.font12(), part);
    addText(*list, part, {x, y2, size.width, size.height},
            {.font = fonts.font12(),
             .color = gfx::Color::hex(0xFFFFFF),
             .shadow = shadow,
             .shadowOffset = {0, 1}});
    // The next part starts five points on, cut to a whole point: from 28 with a width of 24.5 this
    // is 57.
    x = static_cast<int>(x + size.width + 5);
    nameLineText_ += " " + part;
  }
  userInfoUniview_->setElements(list);
}

void ZAProfileViewController::resetVisitorListView() {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZAProfileVisitorData::kCategory);
  ZEJson store = data ? data->getZEJsonObjectForID(fuid_) : ZEJson();
  // n is the total number of visits the answer reports, m the number of visitors it lists. The
  // strip needs both: n for the button's title, m for the icons.
  std::int64_t n = store.getCountForKey("allvcount");
  ZEJson visitors = store.getJsonForKey("userlist");
  int m = visitors.json().isArray() ? static_cast<int>(visitors.count()) : 0;
  // The strip is hidden and the button disabled first, so the early return below leaves nothing to
  // tap when there are no visitors.
  visitorDetailButton_->setHidden(true);
  visitorPannel_->setAlpha(0);
  visitorDetailButton_->setEnabled(false);
  if (n < 1 || m < 1) return;
  // The button is 32 points wide: 999 is written out, 1000 and above become "...".
  visitorDetailButton_->setTitle(n >= 1000 ? std::string("...") : std::to_string(n));
  visitorDetailButton_->setHidden(false);
  visitorPannel_->setAlpha(1);
  visitorDetailButton_->setEnabled(true);
  // This method runs at each appearance and each visitor answer, so the old icons go before new
  // ones are added; otherwise they would pile up on the panel.
  for (const auto& icon : visitorIcons_) icon->removeFromSuperview();
  visitorIcons_.clear();
  for (int i = 0; i < std::min(m, kMaxVisitorIcons); ++i) {
    auto info = ZAProfileVisitorModel2UI::convertUniviewUserInfo(visitors.getJsonForIndex(i));
    auto icon = std::make_shared<ZAHeaderIconView>();
    // Icons stand 35 points apart; the eighth starts at 245, inside the 280-point panel.
    icon->setIconTypeFrameOriginAnchor(3, {35.0 * i, 0});
    icon->setParam(touch(1, base::Value(info)));
    icon->setImageWithURL(
        info->get("UNIVIEW_USER_LOGO"),
        static_cast<int>(ZEJson::jsonWithObject(base::Value(info)).getLongLongForKey("UNIVIEW_USER_GENDER")));
    icon->setTouchEnable(true);
    // The tapped icon is taken from the sender and not captured, so the callback stored in the
    // icon does not hold the icon itself. Its param carries the visitor's user dictionary with
    // touch type 1.
    icon->setTouchDelegate(base::weakly(this, [](ZAProfileViewController& self, ui::View& sender) {
      auto* clicked = dynamic_cast<ZAHeaderIconView*>(&sender);
      if (clicked) Model2UICommonAction::handleCommonMessages(clicked->param(), self.context(), &self);
    }));
    visitorPannel_->addSubview(icon);
    visitorIcons_.push_back(icon);
  }
}

void ZAProfileViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  FeedItemsViewController::scrollViewDidScroll(scrollView);
  // Scrolling can be reported before loadView has built the header and the cover, so their absence
  // ends the call.
  if (!headerView_ || !coverContainer_ || !isViewLoaded()) return;
  // The header's point kCoverPoint, in the page's coordinates, is where the cover has to end. It
  // moves with the table, so the cover follows both scrolling and pulling.
  double y = headerView_->convertPointTo({0, static_cast<double>(kCoverPoint)}, view().get()).y;
  int c = static_cast<int>(y);
  // With kCoverPoint at 250, a pull of 30 gives y 280: the cover grows to 280, if kMaxCover
  // allows, and its top stays at 0. Scrolling up by 100 gives y 150: the height stays 250 and the
  // top moves to -100. Past kMaxCover the height stops growing and the whole cover moves down.
  int h = std::clamp(c, kCoverPoint, kMaxCover);
  coverContainer_->setFrame({0, static_cast<double>(static_cast<int>(y - h)), 320, static_cast<double>(h)});
  gfx::Rect cover = coverImageView_->frame();
  // The picture keeps its size and is centred in the container: for a container of 250 and a
  // picture of 400, its y is -75. The container clips what sticks out.
  coverImageView_->setFrame({cover.x(), (h - cover.height()) * 0.5, cover.width(), cover.height()});
}

// ---- Header buttons ----

void ZAProfileViewController::profileHeaderIconClicked() {
  if (isMyProfile_) {
    showSheet(kAvatarSheet, "", "", {"更换头像"});
    return;
  }
  // The address the page was opened with comes first, the feed's second.
  std::string url(entry().getStringForKey("UNIVIEW_USER_LOGO"));
  if (url.empty()) url = std::string(feedStore().getStringForKey("logo"));
  // The viewer starts from the cached avatar; when it is not in the cache, an empty image is
  // passed along with the address.
  gfx::Image image = ui::ImageCache::shared().imageFromKey(url).value_or(gfx::Image());
  showPictureViewer(*headerIconView_, image,
                    ZEJson::jsonWithObject(base::Dictionary::make({{"thumbnail", url}, {"large", url}})));
}

void ZAProfileViewController::coverClicked() {
  // Another user's cover does not react. The same method serves the own menu's second entry and
  // the "setCover" entry.
  if (!isMyProfile_) return;
  log("coverclick");
  push("ZAProfileCoverSelectionController", {});
}

void ZAProfileViewController::visitorDetailClicked() {
  // The key must be the one ZAProfileVisitorListController::readEntry reads.
  push("ZAProfileVisitorListController",
       base::Dictionary::make({{ZAProfileVisitorListController::kFuid, static_cast<long long>(fuid_)}}));
}

void ZAProfileViewController::profileAboutClicked() {
  log(isMyProfile_ ? "myaboutbtn" : "aboutbtn");
  push("ZAProfileCardController", data());
}

void ZAProfileViewController::profileAlbumClicked() {
  log(isMyProfile_ ? "myalbumbtn" : "albumbtn");
  push("ZAAlbumListController", data());
}

void ZAProfileViewController::profileDirayClicked() {
  log(isMyProfile_ ? "mydairybtn" : "dairybtn");
  push("ZADirayListController", data());
}

void ZAProfileViewController::profileFriendsClicked() {
  log(isMyProfile_ ? "myfriendbtn" : "friendbtn");
  // The entry data goes on unchanged; the friend list takes the owner's id, name and account type
  // from it for its query and title.
  push("ZAProfileFriendListController", data());
}

void ZAProfileViewController::profileRecordsClicked() {
  log(isMyProfile_ ? "myrecordbtn" : "recordbtn");
  push("ZARecordListViewController",
       base::Dictionary::make(
           {{"fuid", entry().getObjectForKey("UNIVIEW_USER_UID")}, {"fname", entryName()}}));
}

void ZAProfileViewController::profileRepastesClicked() {
  log(isMyProfile_ ? "myrpastebtn" : "rpastebtn");
  push("ZARepasteListController",
       base::Dictionary::make(
           {{"fuid", entry().getObjectForKey("UNIVIEW_USER_UID")}, {"fname", entryName()}}));
}

void ZAProfileViewController::profileTeamClicked() {
  ZALogService::sharedInstance().addLog(130, std::string("profile"));
  push("ZATeamListViewController",
       base::Dictionary::make(
           {{"title", isMyProfile_ ? std::string("我加入的小组") : entryName() + "加入的小组"},
            {"uid", entry().getObjectForKey("UNIVIEW_USER_UID")},
            {"type", 0},
            {"profile", "1"}}));
}

void ZAProfileViewController::functionBtnClicked() {
  // The menu entries for chatting and adding a friend come through here too, so the tag decides
  // for them as well.
  if (functionBtn_->tag() == kChatTag) {
    log("chatfriend");
    push("ZAChatDetailViewController",
         base::Dictionary::make(
             {{"json", base::Dictionary::make({{"real_name", entryName()},
                                               {"otheruid", entry().getObjectForKey("UNIVIEW_USER_UID")},
                                               {"logo", entry().getObjectForKey("UNIVIEW_USER_LOGO")}})},
              {"chatType", 0}}));
    return;
  }
  // Any tag other than these two does nothing.
  if (functionBtn_->tag() != kAddFriendTag) return;
  log("addfriend");
  // The request helper is made on first use and kept for later taps. The page owns it, and its
  // callbacks refer back weakly, so the two do not keep each other alive.
  if (!friendRequest_)
    friendRequest_ = ZAFriendRequest::create(
        {.succeeded = base::weakly(this, [](ZAProfileViewController& self,
                                            const std::shared_ptr<ZETask>&) { self.addFriendEnded(true); }),
         .failed = base::weakly(this, [](ZAProfileViewController& self, const std::shared_ptr<ZETask>&,
                                         const base::Error&) { self.addFriendEnded(false); })});
  spinner_->setHidden(false);
  std::static_pointer_cast<ui::ActivityIndicatorView>(spinner_)->startAnimating();
  // The spinner takes the button's place only when the request was accepted;
  // displayHeaderUIControls shows the button again.
  if (friendRequest_->addFriend(base::Id(fuid_), shared_from_this())) functionBtn_->setHidden(true);
}

void ZAProfileViewController::addFriendEnded(bool succeeded) {
  // Both outcomes stop the spinner, but only success brings a message from here.
  std::static_pointer_cast<ui::ActivityIndicatorView>(spinner_)->stopAnimating();
  spinner_->setHidden(true);
  if (succeeded) flash(ZALumapaneHelper::buildSuccessHUB(isPublicAccount() ? "已成为粉丝" : "请求已发送"));
}

base::DictionaryRef ZAProfileViewController::giftReceiver() const {
  // Every key the entry holds is copied, not only those before the first missing one.
  auto receiver = base::Dictionary::make();
  for (const char* key : {"UNIVIEW_USER_NAME", "UNIVIEW_USER_UID", "UNIVIEW_USER_LOGO", "UNIVIEW_USER_GENDER",
                          "UNIVIEW_USER_TYPE", "UNIVIEW_USER_BIRTHDAY_DISPLAY"})
    if (base::Value v = entry().getObjectForKey(key); !v.isAbsent()) receiver->set(key, v);
  return receiver;
}

void ZAProfileViewController::sendGiftBtnClicked() {
  ZALogService::sharedInstance().recordGift(std::string("otherprofile"));
  // The gift screen takes a list of receivers; this page passes a list of one.
  push("ZASendGiftViewController",
       base::Dictionary::make({{"kGiftViewController_Array_Receivers", base::Array::make({giftReceiver()})},
                               {"kGiftViewControllerArrayIndex", -1}}));
}

void ZAProfileViewController::editeStateClicked() {
  log("editestate");
  auto composer = ZAWriteRecordController::presentFromController(ZEFrameShell::shared().containerControllr(),
                                                                 ZAWriteRecordController::kSignature);
  // The field is filled from the record and not from stateText_, which may hold the prompt for an
  // empty signature. No composer or no record leaves the field alone.
  if (composer && myRecord()) composer->inputAreaView().setText(text(myRecord()->state()));
}

// ---- Menus ----

void ZAProfileViewController::showSheet(int tag, const std::string& title, const std::string& destructive,
                                        std::vector<std::string> others) {
  // Only one sheet is up at a time. The tag is what clickedButtonAtIndex uses to tell the menus
  // apart, and the order of the titles must match its action lists.
  if (sheet_) sheet_->setHidden(true);
  sheet_ = std::make_shared<ui::ActionSheet>(title, this, "取消", destructive, std::move(others));
  sheet_->setTag(tag);
  if (auto* window = ui::Application::shared().keyWindow()) sheet_->showInView(*window);
}

void ZAProfileViewController::optionsMenuClicked() {
  if (isMyProfile_) {
    showSheet(kOwnMenu, "", "", {"更换头像", "更换背景", "更新签名", "修改个人资料"});
  } else if (relation_ == kFriends) {
    showSheet(kFriendMenu, "", isPublicAccount() ? "取消关注" : "删除好友",
              {"聊天", "送礼物", "查看详细资料"});
  } else {
    showSheet(isPublicAccount() ? kPublicMenu : kStrangerMenu, "", "",
              {isPublicAccount() ? "成为粉丝" : "添加好友", "送礼物", "查看详细资料"});
  }
}

void ZAProfileViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  using Action = void (ZAProfileViewController::*)();
  auto run = [&](std::initializer_list<Action> actions) {
    // An index outside the list, such as one for a button without an action here, does nothing.
    if (index >= 0 && index < static_cast<int>(actions.size())) (this->*(actions.begin()[index]))();
  };
  switch (sheet.tag()) {
    case kOwnMenu:
      run({&ZAProfileViewController::startModifyLogo, &ZAProfileViewController::coverClicked,
           &ZAProfileViewController::editeStateClicked, &ZAProfileViewController::profileAboutClicked});
      break;
    case kFriendMenu:
      // The destructive title takes index 0, so the other titles of this menu start at 1.
      if (index == 0) {
        std::string name = entryName();
        // showSheet hides and replaces sheet_, the very sheet whose tap is being handled here.
        // Waiting for a later turn lets this call finish first. The name is copied into the
        // callback.
        base::RunLoop::main().callLater(
            this, 0, base::weakly(this, [name](ZAProfileViewController& self) {
              self.showSheet(kConfirmDelete,
                             self.isPublicAccount() ? "不再关注" + name : "解除与" + name + "的好友关系",
                             self.isPublicAccount() ? "取消关注" : "删除好友", {});
            }));
        break;
      }
      // Index 0 has left the switch case above, so the null entry is never called; it only keeps
      // the others in place. Index 1 reaches functionBtnClicked, which opens the chat by its tag.
      run({nullptr, &ZAProfileViewController::functionBtnClicked,
           &ZAProfileViewController::sendGiftBtnClicked, &ZAProfileViewController::profileAboutClicked});
      break;
    case kStrangerMenu:
    case kPublicMenu:
      run({&ZAProfileViewController::functionBtnClicked, &ZAProfileViewController::sendGiftBtnClicked,
           &ZAProfileViewController::profileAboutClicked});
      break;
    case kAvatarSheet:
      run({&ZAProfileViewController::startModifyLogo});
      break;
    case kConfirmDelete:
      // The confirmation has no further titles, so index 0 is the destructive button and the rest
      // leaves the friendship as it is.
      if (index == 0) deleteFriend();
      break;
    default:
      break;
  }
}

void ZAProfileViewController::deleteFriend() {
  hideProgress();
  progressHub_ =
      ZALumapaneHelper::buildLumapaneWithLoadingLabel(isPublicAccount() ? "正在取消关注" : "正在删除好友");
  progressHub_->showInKeyWindow();
  // The data id is 0 because nothing is stored; friendDeleted finds the user through the "fuid"
  // argument.
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZAFriendDelete::kCategory), 0, 0);
  task->setArgDict(base::Dictionary::make({{"fuid", entry().getObjectForKey("UNIVIEW_USER_UID")}}));
  ZEEngine::sharedInstance().addTask(task);
}

// ---- Avatar change ----

void ZAProfileViewController::startModifyLogo() {
  ZALogService::sharedInstance().recordMyProfile("changeheadclick");
  auto container = ZEFrameShell::shared().containerControllr();
  if (!container) return;
  // The page keeps the flow alive until the next one replaces it. The picked picture goes on to
  // cropPicture.
  photoFlow_ = ComposerPhotoFlow::create(
      container, base::weakly(this, [](ZAProfileViewController& self, const gfx::Image& picture) {
        self.cropPicture(picture);
      }));
  photoFlow_->returnToCameraFromAlbum();
  photoFlow_->start(false);
}

void ZAProfileViewController::cropPicture(const gfx::Image& picture) {
  ZEFrameShell::shared().resetContainerFrame();
  crop_ = std::make_shared<ZACropImageController>();
  crop_->setCropType(ZACropImageController::kAvatar, picture);
  // The page is the delegate and hears back through one of the two cropImageController methods,
  // both of which go through closeCrop.
  crop_->setDelegate(base::sharedFrom<ZACropImageDelegate>(this));
  if (auto container = ZEFrameShell::shared().containerControllr())
    container->presentViewController(crop_, true);
}

void ZAProfileViewController::closeCrop() {
  // Dismisses only when the crop screen is the one on top of the container; a different presented
  // screen is left alone.
  if (auto container = ZEFrameShell::shared().containerControllr())
    if (crop_ && container->presentedViewController() == crop_) container->dismissViewController(true);
  crop_.reset();
  ZEFrameShell::shared().resetContainerFrame();
}

void ZAProfileViewController::cropImageControllerCancel(ZACropImageController&) { closeCrop(); }

void ZAProfileViewController::cropImageControllerSelectedResult(ZACropImageController&,
                                                                const base::DictionaryRef& result) {
  // The picture is taken out of the result before closeCrop drops the controller that delivered
  // it.
  base::Value cropped = result ? result->get(ZACropImageController::kCroppedImage) : base::Value();
  closeCrop();
  if (cropped.isAbsent()) return;
  // The new avatar shows at once, ahead of the upload's answer. A value that is present means
  // result is not null, so it can be dereferenced here.
  if (auto picture = ZAUploadDataBase::imageArgument(*result, ZACropImageController::kCroppedImage))
    headerIconView_->setImageSex(*picture, 0);
  auto task = ZETask::createWithSender(
      shared_from_this(), std::string_view(ZAProfileUploadLogoData::kCategory), 0, ZEBaseData::signedInUid());
  // The task carries the picture: ZAProfileUploadLogoData posts it and later caches it under the
  // old addresses.
  task->argDict()->set(ZAProfileUploadLogoData::kPicture, cropped);
  ZEEngine::sharedInstance().addTask(task);
  hideProgress();
  // Stays up until the answer: success replaces it through flash, failure takes it down in
  // requestFailedForTask.
  progressHub_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在设置");
  progressHub_->showInKeyWindow();
}

// ---- Answers ----

void ZAProfileViewController::hideProgress() {
  if (progressHub_) progressHub_->hide(false);
  progressHub_.reset();
}

void ZAProfileViewController::flash(std::shared_ptr<ui::ProgressHUD> hud) {
  // A loading display still in the window is taken down first, since its slot is about to be
  // overwritten and nothing could hide it afterwards.
  hideProgress();
  progressHub_ = std::move(hud);
  progressHub_->flashInKeyWindow(kResultSeconds);
}

void ZAProfileViewController::logTap(int touchType) {
  // The own feed's rows are the owner's: the feed's usage events are not the page's.
  (void)touchType;
}

void ZAProfileViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  FeedItemsViewController::requestSuccessForTask(task);
  if (!task) return;
  // The page is sender and observer for several of these categories; it leaves the task's sender
  // list once the base class has handled the answer.
  if (task->senders()) task->senders()->remove(this);
  const std::string& category = task->dataCategory().text();
  // Observers are registered by category and not by user, so an answer about somebody else can
  // arrive here. The visitor, information and feed branches act only on this page's user.
  bool mine = task->dataID() == fuid_;
  if (category == ZAProfileVisitorData::kCategory && mine) {
    resetVisitorListView();
  } else if (category == kUserInformation && mine) {
    fillUserInfomation();
  } else if (category == ZAProfileDynamicData::kCategory && mine) {
    // The first feed answer settles what another user's menu may offer, so it is opened to taps
    // here.
    if (menuButton_) menuButton_->setUserInteractionEnabled(true);
    displayHeaderUIControls();
  } else if (category == ZAProfileUploadLogoData::kCategory) {
    flash(ZALumapaneHelper::buildSuccessHUB("设置成功"));
    // The record already has the new avatar; this brings the stored user information up to date as
    // well.
    refreshUserInfomation();
    ZALogService::sharedInstance().recordMyProfile("changeheadersucc");
  } else if (category == ZACheckFriendData::kCategory) {
    displayHeaderUIControls();
  } else if (category == ZAFriendDelete::kCategory) {
    friendDeleted(task);
  }
}

void ZAProfileViewController::friendDeleted(const std::shared_ptr<ZETask>& task) {
  flash(ZALumapaneHelper::buildSuccessHUB(isPublicAccount() ? "取消关注成功" : "删除成功"));
  // The deleted user is read from the task, in whatever form the id was passed.
  std::int64_t gone = base::Id::of(task->argDict() ? task->argDict()->get("fuid") : base::Value()).value();
  std::int64_t me = ZEBaseData::signedInUid();
  // The signed-in user's friend list is corrected locally, so screens built on it drop the person
  // without a new download.
  if (auto friends = ZEDataManager::sharedInstance().getZEDataForCategory(kFriendList)) {
    ZEJson list = friends->getZEJsonObjectForID(me).getJsonForKey("friends");
    for (int i = 0; list.json().isArray() && i < static_cast<int>(list.count()); ++i) {
      if (list.getJsonForIndex(i).getIdForKey("fuid").value() != gone) continue;
      list.json().arrayValue()->removeAt(static_cast<std::size_t>(i));
      // The loop ends at the first match, because the removal has shifted the entries after it.
      break;
    }
    // A finished task without a sender tells the friend list's observers that their data changed,
    // although no request was made.
    ZEEngine::sharedInstance().notifyRequestSuccessForTask(
        ZETask::createWithSender(nullptr, std::string_view(kFriendList), 0, me));
  }
  // The check's answer leads to displayHeaderUIControls, which turns the chat button back into the
  // add button and switches relation_, and with it the menu.
  refreshCheckFriend();
  refreshVisitorList();
  refreshUserInfomation();
}

void ZAProfileViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                   const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  // The loading display goes before anything else, so it does not hang when a request fails, even
  // for a null task.
  hideProgress();
  FeedItemsViewController::requestFailedForTask(task, error);
  if (!task) return;
  const std::string& category = task->dataCategory().text();
  // The menu of another user's page works after a failed first answer too.
  if (category == ZAProfileDynamicData::kCategory && task->dataID() == fuid_ && menuButton_)
    menuButton_->setUserInteractionEnabled(true);
  // Runs after the base class, so the page's own message is the last one put up.
  if (category == ZAFriendDelete::kCategory)
    flash(ZALumapaneHelper::buildFailedHUB(isPublicAccount() ? "取消关注失败" : "删除失败"));
}
