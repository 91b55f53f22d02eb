/*
 * Shows one diary or one repaste as an HTML page, with a bar below it for praising, re-sharing and
 * commenting. widgetWillShow picks the page kind from the opening data and sends the detail task,
 * so it has to run before the view loads: ids, store lookups and layout depend on viewState_. The
 * answer handlers and the buttons read the current answer from the data store with
 * getCurrentViewData instead of keeping a copy. Overlays, timers, the input bar and the observer
 * registration outlast the view and are taken down in widgetDidPop.
 */
#include "detail/ZADetailViewController.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/Utils.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "detail/RepasteRequests.h"
#include "detail/RepasteViews.h"
#include "detail/ZAPraiseData.h"
#include "detail/ZARepasteDetailData.h"
#include "frame/Model2UICommonAction.h"
#include "frame/UIImage_Resize.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZEImageView.h"
#include "frame/ZENavigationController.h"
#include "layout/ZATiledImageView.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/StringNumber.h"
#include "platform/base/Strings.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

// Lets the page be created from its class name; pages are pushed by name, as in the pushWidget
// calls below.
TAVELO_REGISTER_CLASS(ZADetailViewController);

namespace {

using Kit = services::OutsideKit;

constexpr double kBarHeight = 55;
constexpr const char* kPraise = "dynamicfinal_praise_btn@2x.png";
constexpr const char* kPraisePressed = "dynamicfinal_praise_btn_pressed@2x.png";
constexpr const char* kReshare = "viewed_btn@2x.png";
constexpr const char* kResharePressed = "viewed_btn_pressed@2x.png";
// The platform's app store: its secure web address and its own scheme.
constexpr const char* kStoreWebPrefix = "https://itunes.apple.com/";
constexpr const char* kStoreSchemePrefix = "itmss://";

// An id given as text or as a number, as decimal text ("" for anything else).
std::string idText(const base::Value& v) {
  if (v.isString()) return v.stringValue().str();
  if (v.isNumber()) return std::to_string(v.intValue());
  return "";
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// plain char can give for bytes of non-ASCII text.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

// Covers a page destroyed without widgetDidPop; after a pop the bar is already null and the timer
// list empty.
ZADetailViewController::~ZADetailViewController() {
  cancelDelayed();
  if (commentActionView_) commentActionView_->removeFromSuperview();
}

std::shared_ptr<ZADetailViewController> ZADetailViewController::self() {
  return base::sharedFrom<ZADetailViewController>(this);
}

// Reads a field of the opening data, which need not be a dictionary; anything unusable comes back
// as empty text.
std::string ZADetailViewController::openText(const char* key) const {
  auto dict = data().dictionaryValue();
  return dict ? idText(dict->get(key)) : std::string();
}

// The same number is the data id of the detail task, the lookup key in the store and the test by
// which the answer handlers recognise their item. It follows viewState_, so it has no meaning
// before widgetWillShow.
std::int64_t ZADetailViewController::itemId() const {
  return base::toInt64(openText(viewState_ == kRepastePage ? "repasteId" : "diaryId"));
}

// Looked up afresh at each call, so a newer answer is seen at once. Without a store the result
// wraps an empty value, and callers meet missing fields rather than a null.
ZEJson ZADetailViewController::getCurrentViewData() const {
  const char* category =
      viewState_ == kRepastePage ? ZARepasteDetailData::kCategory : ZADiaryDetailData::kCategory;
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  if (!store) return ZEJson::jsonWithObject(base::Value());
  return store->getZEJsonObjectForID(itemId());
}

bool ZADetailViewController::isOwnItem() const {
  auto dict = data().dictionaryValue();
  if (!dict) return false;
  const base::Value& fuid = dict->get("fuid");
  std::string me = ZEBaseData::currentUserId();
  // Without this return an empty fuid in the opening data would equal the empty user id, and a
  // signed-out user would pass as the owner.
  if (me.empty()) return false;
  if (fuid.isNumber()) return fuid.intValue() == ZEBaseData::signedInUid();
  return fuid.isString() && fuid.stringValue().str() == me;
}

// Called before addToEngine in each request method, so that the page is listening when the answer
// comes.
void ZADetailViewController::observe(const char* category) {
  ZEEngine::sharedInstance().addDataObserver(std::static_pointer_cast<ZEDataObserver>(self()), category);
}

// ---- Opening ----

bool ZADetailViewController::widgetWillShow(bool) {
  hideLoading(false);
  loadingView_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在加载");
  loadingView_->showInKeyWindow();
  if (openText("repasteId").empty()) {
    // Set before refreshing, since the request takes its id through itemId, which reads
    // viewState_.
    viewState_ = kDiaryPage;
    refreshDiaryDetail();
    ZALogService::sharedInstance().recordDetail("diary");
  } else {
    viewState_ = kRepastePage;
    refreshRepasteDetail();
    ZALogService::sharedInstance().recordDetail("repaste");
  }
  return true;
}

void ZADetailViewController::refreshRepasteDetail() {
  auto task = ZETask::createWithSender(shared_from_this(), ZARepasteDetailData::kCategory, 0, itemId());
  task->argDict()->set("repasteId", openText("repasteId"));
  task->argDict()->set("fuid", openText("fuid"));
  task->argDict()->set("uid", ZEBaseData::currentUserId());
  observe(ZARepasteDetailData::kCategory);
  task->addToEngine();
}

void ZADetailViewController::refreshDiaryDetail() {
  auto task = ZETask::createWithSender(shared_from_this(), ZADiaryDetailData::kCategory, 0, itemId());
  task->argDict()->set("diaryId", openText("diaryId"));
  task->argDict()->set("fuid", openText("fuid"));
  // Opening data that is not a dictionary is itself tried as the password. A value that is not
  // text is left out of the request.
  if (const base::Value& password =
          data().isDictionary() ? data().dictionaryValue()->get("diaryPassword") : data();
      password.isString())
    task->argDict()->set("password", password);
  observe(ZADiaryDetailData::kCategory);
  task->addToEngine();
}

// ---- The view ----

ui::ViewRef ZADetailViewController::loadView() {
  // On a 568 point high screen the root is 504 high, the scroll view 449, and the bar takes 449 to
  // 504.
  double height = ui::Screen::main().bounds().size.height - 64;
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, height));
  scrollView_ = std::make_shared<ui::ScrollView>();
  scrollView_->setFrame({0, 0, 320, height - kBarHeight});
  root->addSubview(scrollView_);
  detailWebView_ = std::make_shared<ui::WebView>(gfx::Rect(0, 0, 320, height - kBarHeight));
  webDelegation_ = base::delegation(detailWebView_, this);
  scrollView_->addSubview(detailWebView_);
  bottomBar_ = std::make_shared<ui::View>(gfx::Rect(0, height - kBarHeight, 320, kBarHeight));
  root->addSubview(bottomBar_);
  bottomBgImageView_ = std::make_shared<ZATiledImageView>(bottomBar_->bounds());
  bottomBar_->addSubview(bottomBgImageView_);
  commentLabel_ = std::make_shared<ui::Label>(gfx::Rect(18, 11, 240, 34));
  commentLabel_->setBackgroundColor(gfx::Color::clear());
  commentLabel_->setFont(gfx::Font::systemFont(14));
  commentLabel_->setTextColor(gfx::Color::rgba(180 / 255.0, 180 / 255.0, 180 / 255.0));
  bottomBar_->addSubview(commentLabel_);
  leftOpButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(230, 3, 49, 49));
  rightOpButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(271, 3, 49, 49));
  leftOpButton_->setHidden(true);
  rightOpButton_->setHidden(true);
  bottomBar_->addSubview(leftOpButton_);
  bottomBar_->addSubview(rightOpButton_);
  return root;
}

std::shared_ptr<ui::View> ZADetailViewController::ownerDeleteButton(
    void (ZADetailViewController::*remove)()) {
  // The page holds the button through rightNavItem_, so a strong pointer in the handler would
  // close a cycle and keep both alive.
  std::weak_ptr<ZADetailViewController> weak = self();
  auto button = ZANavigationButtonHelper::createNavButton(
      repaste_views::image("globle_chat_editor_btn_top@2x.png"), {0, 3, 0, -3});
  button->addTarget(
      this,
      [weak, remove](ui::Control&) {
        if (auto s = weak.lock()) ((*s).*remove)();
      },
      ui::kTouchUpInside);
  return button;
}

void ZADetailViewController::viewDidLoad() {
  std::weak_ptr<ZADetailViewController> weak = self();
  detailWebView_->loadHTMLString("");
  repaste_views::tileBackground(*view(), "bg@2x.png");
  bottomBgImageView_->setImage(repaste_views::image("global_bottom_bg@2x.png"));
  leftOpButton_->setImage(repaste_views::image(kPraise));
  rightOpButton_->setImage(repaste_views::image(kReshare));
  leftOpButton_->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto s = weak.lock()) s->leftButtonPressed();
      },
      ui::kTouchUpInside);
  rightOpButton_->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto s = weak.lock()) s->rightButtonPressed();
      },
      ui::kTouchUpInside);

  // Made for both page kinds although only the diary page adds them to the bar: updataUI sets
  // their frames without a null check.
  inputBgImageView_ = std::make_shared<ui::ImageView>();
  commentButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect());
  commentButton_->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto s = weak.lock()) s->commentButtonPressed();
      },
      ui::kTouchUpInside);

  if (viewState_ == kRepastePage) {
    inputBgImageView_->setFrame({8, 11, 222, 34});
    commentButton_->setFrame({8, 11, 222, 34});
    // An answer already in the store can be shown at once; otherwise loadContent does nothing and
    // the page waits for requestSuccessForTask.
    ZEJson answer = getCurrentViewData();
    loadContent(answer);
    // Only the repaste page listens to scrolling, because scrolling is what builds its tag strip.
    scrollDelegation_ = base::delegation(scrollView_, this);
    updataUI(answer);
    if (isOwnItem()) {
      rightNavItem_ = ownerDeleteButton(&ZADetailViewController::deleteRepaste);
    } else {
      rightNavItem_ = ZANavigationButtonHelper::createNavView(
          repaste_views::image("globle_share_btn_top@2x.png"), {0, 2, 0, -2}, 0, this, [weak](ui::Control&) {
            if (auto s = weak.lock()) s->shareButtonPressed();
          });
    }
    rightOpButton_->setEnabled(true);
    // Either sign is enough to block a second re-share here: the stored newflag, or haveRepasted
    // from the opening data.
    auto dict = data().dictionaryValue();
    if (std::string(answer.getStringForKey("newflag")) == "1" ||
        (dict && dict->get("haveRepasted").isBool() && dict->get("haveRepasted").boolValue()))
      rightOpButton_->setEnabled(false);
    // The input bar survives viewDidUnload, so a view built a second time must not create another
    // one.
    if (!commentActionView_) {
      commentActionView_ = ZAUICommentInputView::inputView(1);
      commentActionDelegation_ =
          base::delegation(commentActionView_, base::sharedFrom<ZAUICommentInputDelegate>(this));
      commentActionView_->setEnableClickOut(true);
      commentActionView_->setReturnIsCommit(true);
      commentActionView_->setEmotionCustomButtonTitle("发送");
      commentActionView_->setPlaceHoldString("输入互动观点并转帖");
      commentActionView_->setTag(999999);
      resetBarButtons();
      commentActionView_->setState(ZAUICommentInputView::kDocked);
    }
  } else {
    inputBgImageView_->setImage(repaste_views::image("globle_input_bottom_bg@2x.png").stretchable(7, 7));
    inputBgImageView_->setFrame({8, 11, 263, 34});
    commentButton_->setFrame({8, 11, 263, 34});
    // Index 1 puts the field picture above the tiled background and below commentLabel_, whose
    // text would be covered otherwise. The button goes on top to catch the taps; it ends at x 271,
    // where updataUI starts the praise button.
    bottomBar_->insertSubview(inputBgImageView_, 1);
    bottomBar_->addSubview(commentButton_);
    commentLabel_->setText("评论" + openText("diaryTitle"));
    ZEJson answer = getCurrentViewData();
    loadContent(answer);
    updataUI(answer);
    if (isOwnItem()) {
      rightNavItem_ = ownerDeleteButton(&ZADetailViewController::deleteDiary);
    }
  }
  if (rightNavItem_) navigationItem()->setRightBarViewItem(rightNavItem_);

  auto titleView = std::make_shared<ui::View>(gfx::Rect(80, 7, 204, 30));
  titleView->setBackgroundColor(gfx::Color::clear());
  titleLabel_ = std::make_shared<ui::Label>(gfx::Rect(15, 0, 174, 30));
  titleLabel_->setText(openText(viewState_ == kRepastePage ? "repasteTitle" : "diaryTitle"));
  titleLabel_->setFont(gfx::Font::boldSystemFont(20));
  titleLabel_->setTextColor(gfx::Color::white());
  titleLabel_->setBackgroundColor(gfx::Color::clear());
  titleLabel_->setShadowColor(gfx::Color::rgba(0, 0, 0, 0.36));
  titleLabel_->setShadowOffset({0, 1});
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setLineBreakMode(ui::LineBreakMode::MiddleTruncation);
  titleLabel_->setClipsToBounds(false);
  titleView->addSubview(titleLabel_);
  navigationItem()->setTitleView(titleView);
}

void ZADetailViewController::viewDidUnload() {
  // The web and scroll delegations go before their views. The input bar, viewState_ and webHeight_
  // are kept.
  webDelegation_.reset();
  scrollDelegation_.reset();
  detailWebView_.reset();
  scrollView_.reset();
  bottomBar_.reset();
  bottomBgImageView_.reset();
  leftOpButton_.reset();
  rightOpButton_.reset();
  commentButton_.reset();
  inputBgImageView_.reset();
  commentLabel_.reset();
  titleLabel_.reset();
  tagListView_.reset();
  ugcDelegation_.reset();
  ZEBaseViewController::viewDidUnload();
}

// An answer without text content leaves the shown page as it is, and an answer that arrives after
// the view was unloaded finds no web view.
void ZADetailViewController::loadContent(const ZEJson& answer) {
  base::Value content = answer.getObjectForKey("content");
  if (content.isString() && detailWebView_) detailWebView_->loadHTMLString(content.stringValue().str());
}

// Runs on load and again with an accepted detail answer. leftOpButton_ stands for the whole view:
// when it is null, nothing has been built or the view was unloaded.
void ZADetailViewController::updataUI(const ZEJson& answer) {
  if (!leftOpButton_) return;
  leftOpButton_->setHidden(false);
  bool liked;
  // With both buttons the input field is 222 wide and ends at 230; with the praise button alone it
  // grows to 263 and ends at 271, in each case where the left button starts.
  if (viewState_ == kRepastePage) {
    rightOpButton_->setHidden(false);
    leftOpButton_->setFrame({230, 3, 49, 49});
    rightOpButton_->setFrame({271, 3, 49, 49});
    inputBgImageView_->setFrame({8, 11, 222, 34});
    commentButton_->setFrame({8, 11, 222, 34});
    setRepateState(std::string(answer.getStringForKey("newflag")) == "1");
    liked = std::string(answer.getStringForKey("selfliked")) == "1";
  } else {
    rightOpButton_->setHidden(true);
    leftOpButton_->setFrame({271, 3, 49, 49});
    inputBgImageView_->setFrame({8, 11, 263, 34});
    commentButton_->setFrame({8, 11, 263, 34});
    liked = std::string(answer.getStringForKey("zan")) == "1";
  }
  // The pressed picture is set for the disabled state, so disabling the button is what shows it
  // and also prevents a second praise.
  if (liked) {
    leftOpButton_->setImage(repaste_views::image(kPraisePressed), ui::kStateDisabled);
    leftOpButton_->setEnabled(false);
  } else {
    leftOpButton_->setImage(repaste_views::image(kPraise));
    leftOpButton_->setImage(repaste_views::image(kPraisePressed), ui::kStateHighlighted);
    leftOpButton_->setEnabled(true);
  }
}

// Unlike the praise button, this one swaps its normal picture, so the other branch has to put the
// plain one back.
void ZADetailViewController::setRepateState(bool repasted) {
  if (!rightOpButton_) return;
  if (repasted) {
    rightOpButton_->setImage(repaste_views::image(kResharePressed));
    rightOpButton_->setEnabled(false);
  } else {
    rightOpButton_->setImage(repaste_views::image(kReshare));
    rightOpButton_->setImage(repaste_views::image(kResharePressed), ui::kStateHighlighted);
    rightOpButton_->setEnabled(true);
  }
}

// Removing first keeps the buttons from being added twice when the bar already has them. There is
// no bar on a diary page, hence the early return.
void ZADetailViewController::resetBarButtons() {
  if (!commentActionView_) return;
  commentActionView_->removeAllCommonButton();
  commentActionView_->addCommonButton(rightOpButton_);
  commentActionView_->addCommonButton(leftOpButton_);
}

// ---- The web view and the tag strip ----

void ZADetailViewController::webViewDidFinishLoad(ui::WebView& web) {
  if (!scrollView_) return;
  // The page is as tall as its content, so that the strip can follow it in the
  // scroll view; very long pages scroll inside the web view past the cap.
  double visible = scrollView_->frame().size.height;
  double content = web.contentSize().height;
  // With 449 points visible, content of 300 gives 449, 1200 stays 1200 and 9000 is cut to 4000.
  webHeight_ = std::clamp(content, visible, 4000.0);
  web.setFrame({0, 0, 320, webHeight_});
  placeTagStrip();
}

// The strip is built at the first scroll and then kept, as tagListView_ is set from there on;
// viewDidUnload clears it.
void ZADetailViewController::scrollViewDidScroll(ui::ScrollView&) {
  if (viewState_ == kRepastePage && !tagListView_) updateTagListUI();
}

void ZADetailViewController::updateTagListUI() {
  if (!tagListView_) tagListView_ = std::make_shared<ui::View>(gfx::Rect());
  std::weak_ptr<ZADetailViewController> weak = self();
  double height = TagButton::layoutTagStrip(getCurrentViewData().getObjectForKey("taglist"), *tagListView_,
                                            [weak](TagButton& b) {
                                              if (auto s = weak.lock()) s->sendTagAction(b);
                                            });
  // Only the height matters here: placeTagStrip reads it from the frame and then moves the strip
  // below the page.
  tagListView_->setFrame({0, 0, 320, height});
  placeTagStrip();
}

// Called when the page has loaded and when the strip is built, in either order. webHeight_ is 0
// before the first load, so the web view's own height is used then. A 1200 high page with an 80
// high strip puts the strip at y 1200 and makes the content 1280.
void ZADetailViewController::placeTagStrip() {
  if (!scrollView_) return;
  double content = webHeight_ > 0 ? webHeight_ : detailWebView_->frame().size.height;
  double strip = tagListView_ ? tagListView_->frame().size.height : 0;
  if (tagListView_) {
    tagListView_->setFrame({0, content, 320, strip});
    if (!tagListView_->superview()) scrollView_->addSubview(tagListView_);
  }
  scrollView_->setContentSize({320, content + strip});
}

// Decides by prefix and has no side effect besides outside, which is emptied first and filled only
// for OpenOutside. The order matters, since the last line takes whatever matched nothing.
ZADetailViewController::LinkAction ZADetailViewController::routeForURL(const std::string& url,
                                                                       std::string* outside) {
  if (outside) outside->clear();
  auto giveOut = [&](const std::string& address) {
    // An address that would leave the app has to be a web address; the text inside an open link
    // could name any scheme.
    if (!base::isWebAddress(address)) return LinkAction::Refused;
    if (outside) *outside = address;
    return LinkAction::OpenOutside;
  };
  if (url.starts_with(kOpenPrefix)) {
    std::string inner = url.substr(std::string_view(kOpenPrefix).size());
    // The engine reads "application.open=https" as a host with an empty port and
    // drops its colon: "https//host" is put back as "https://host".
    std::string l = lower(inner);
    // The first slash of "https//host/a" is at index 5, and the colon goes there. The test uses
    // lower case, the insertion keeps the original spelling.
    if (l.starts_with("http//") || l.starts_with("https//")) inner.insert(inner.find('/'), ":");
    return giveOut(inner);
  }
  if (url.starts_with(kVideoPrefix)) return LinkAction::Video;
  // Compared in lower case because scheme and host do not depend on case.
  if (lower(url).starts_with(kStoreWebPrefix)) return giveOut(url);
  if (lower(url).starts_with(kStoreSchemePrefix)) return LinkAction::Refused;
  // The one address the web view may load itself; ordinary links in the content end up in the
  // browser page.
  if (url == "about:blank") return LinkAction::LoadInPlace;
  return LinkAction::Browser;
}

// True lets the web view load the address, so in the other cases the work is done here and false
// keeps the shown page in place.
bool ZADetailViewController::shouldStartLoad(ui::WebView&, const ui::WebRequest& request,
                                             ui::WebNavigationType) {
  std::string outside;
  switch (routeForURL(request.url, &outside)) {
    case LinkAction::LoadInPlace:
      return true;
    case LinkAction::OpenOutside:
      ui::Application::shared().openURL(outside);
      backToParentViewController();
      return false;
    case LinkAction::Video:
      if (auto video = base::ClassRegistry::createAs<ZAWebVideoPresenting>("ZAWebVideoViewController"))
        video->presentFromController(
            ZEFrameShell::shared().containerControllr(),
            base::Dictionary::make(
                {{"kWebVideo_Param_Str_Link", request.url.substr(std::string_view(kVideoPrefix).size())}}));
      return false;
    case LinkAction::Browser:
      if (context())
        context()->pushWidget(
            this, "ZAWebViewController",
            base::Value(base::Dictionary::make(
                {{"webTitle", ""}, {"webUrl", request.url}, {"zoom", true}, {"autoTitle", true}})),
            true);
      return false;
    case LinkAction::Refused:
      return false;
  }
  return false;
}

// ---- Actions ----

void ZADetailViewController::leftButtonPressed() { sendPraiseRequest(); }

// The ids come from the stored answer, and the two page kinds name them differently: surpid and
// suid for a repaste, did and fuid for a diary. The button is disabled by the success handler, not
// here, so a failed praise can be sent again.
void ZADetailViewController::sendPraiseRequest() {
  ZEJson answer = getCurrentViewData();
  bool repaste = viewState_ == kRepastePage;
  auto task = ZETask::createWithSender(shared_from_this(), ZAPraiseData::kCategory, 0, itemId());
  task->argDict()->set("appId", repaste ? "1088" : "2");
  task->argDict()->set("itemId", idText(answer.getObjectForKey(repaste ? "surpid" : "did")));
  task->argDict()->set("touid", idText(answer.getObjectForKey(repaste ? "suid" : "fuid")));
  observe(ZAPraiseData::kCategory);
  task->addToEngine();
}

void ZADetailViewController::rightButtonPressed() {
  // Hidden before the pointer is replaced, or a second overlay would leave the first one on screen
  // with nothing to remove it.
  if (repasteingView_) repasteingView_->hide(false);
  repasteingView_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在转帖");
  repasteingView_->showInKeyWindow();
  std::string surpid = idText(getCurrentViewData().getObjectForKey("surpid"));
  auto task =
      ZETask::createWithSender(shared_from_this(), ZARepasteSubmitData::kCategory, 0, base::toInt64(surpid));
  task->argDict()->set("fuid", openText("fuid"));
  task->argDict()->set("rid", surpid);
  task->argDict()->set("reptype", "repaste");
  ZALogService::sharedInstance().recordDynamicFinalActioin("directrepaste");
  observe(ZARepasteSubmitData::kCategory);
  task->addToEngine();
}

void ZADetailViewController::commentButtonPressed() {
  if (!context()) return;
  if (viewState_ == kRepastePage) {
    context()->pushWidget(this, "ZARepasteDetailTagViewController", getCurrentViewData().json(), true);
    return;
  }
  std::string title = openText("diaryTitle");
  // The owner's name is what stands before "的日记" in the title: "A的日记" gives "A", a title without
  // that text gives an empty name.
  std::size_t mark = title.find("的日记");
  std::string owner = mark == std::string::npos ? std::string() : title.substr(0, mark);
  // The first three keys repeat constants of ZACommonFinalController and have to stay equal to
  // them.
  context()->pushWidget(
      this, "ZACommentViewController",
      base::Value(base::Dictionary::make({{"kCommentList_Int32_Type", 2},
                                          {"kCommentList_Int64_Objectid", itemId()},
                                          {"kCommentList_Int64_Fuid", base::toInt64(openText("fuid"))},
                                          {"kCommentList_Str_Fname", owner}})),
      true);
}

// ---- Opinions ----

void ZADetailViewController::showLoadingView() {
  hideLoading(false);
  loadingView_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在转发");
  loadingView_->showInKeyWindow();
}

// typed has to be URL-encoded already and is used only when tagId is empty.
void ZADetailViewController::sendOpinion(const std::string& tagId, const std::string& typed) {
  // Drops whatever this page still has under way, so that one opinion at a time is in flight;
  // other requests of the page are dropped with it.
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  ZEJson answer = getCurrentViewData();
  // The data id is the user's, not the item's, and the success handler looks up a refusal by that
  // id.
  auto task = ZETask::createWithSender(shared_from_this(), ZARepasteDetailTagData::kCategory, 0,
                                       ZEBaseData::signedInUid());
  if (!tagId.empty())
    task->argDict()->set("tagId", tagId);
  else
    task->argDict()->set("tagString", typed);
  task->argDict()->set("fuid", idText(answer.getObjectForKey("suid")));
  task->argDict()->set("repasteId", idText(answer.getObjectForKey("surpid")));
  observe(ZARepasteDetailTagData::kCategory);
  task->addToEngine();
}

void ZADetailViewController::sendTagAction(TagButton& button) {
  // Ignores further tag taps until an answer, good or bad, clears the flag in the handlers below.
  if (isRepasteing_) return;
  isRepasteing_ = true;
  showLoadingView();
  ZALogService::sharedInstance().recordDynamicFinalActioin("repastechoice");
  sendOpinion(std::to_string(button.tagid()), "");
}

void ZADetailViewController::commentInputViewCommitString(ZAUICommentInputView& bar,
                                                          const std::string& text) {
  showLoadingView();
  sendOpinion("", Utils::urlEncodeString(std::string_view(text)));
  bar.setStateAnimated(ZAUICommentInputView::kDocked, true);
  // The buttons were taken out when editing began and have to be put back once the bar is docked.
  resetBarButtons();
  ZALogService::sharedInstance().recordDynamicFinalActioin("repastevote");
}

void ZADetailViewController::commentInputViewBeginEdit(ZAUICommentInputView& bar, ui::TextView&) {
  bar.removeAllCommonButton();
}

void ZADetailViewController::commentInputViewClickOut(ZAUICommentInputView& bar) {
  bar.setStateAnimated(ZAUICommentInputView::kDocked, true);
  resetBarButtons();
}

// refused matters only without success: it picks the text saying that an opinion was already given
// over the general failure.
void ZADetailViewController::showLoadingFinishView(bool success, bool refused) {
  hideLoading(false);
  showOverlay(success ? ZALumapaneHelper::buildSuccessHUB("转发成功")
                      : ZALumapaneHelper::buildFailedHUB(refused ? "你已发表过观点" : kVoteFailed));
  // Drops a pending popLater, so the page stays open after an opinion.
  cancelDelayed();
}

// ---- Sharing ----

void ZADetailViewController::shareButtonPressed() {
  shareSheet_ =
      std::make_shared<ShareActionSheet>(std::static_pointer_cast<ShareActionSheetDelegate>(self()));
  shareSheet_->showInView(*view());
  ZALogService::sharedInstance().recordRepaste("shareClick");
}

std::string ZADetailViewController::shareLink() const {
  std::string host = ZAConfigs::sharedInstance().webHostStr();
  while (!host.empty() && host.back() == '/') host.pop_back();
  ZEJson answer = getCurrentViewData();
  auto arg = [&](const char* key) {
    return Utils::urlEncodeString(std::string_view(idText(answer.getObjectForKey(key))));
  };
  return host + "/repaste/detail.php?uid=" + arg("suid") + "&urpid=" + arg("surpid");
}

void ZADetailViewController::shareButtonClick(ShareActionSheet& sheet, ui::Button& button) {
  ShareTarget target = &button == &sheet.shareQQButton()         ? ShareTarget::QQ
                       : &button == &sheet.shareWXButton()       ? ShareTarget::WeChat
                       : &button == &sheet.shareWXCircleFriend() ? ShareTarget::WeChatMoments
                                                                 : ShareTarget::QQ;
  // Any other button only closes the sheet; the QQ at the end of the chain above just gives target
  // a value and is not acted on.
  bool known = &button == &sheet.shareQQButton() || &button == &sheet.shareWXButton() ||
               &button == &sheet.shareWXCircleFriend();
  sheet.dismissWithClickedButtonIndex(0, true);
  if (!known) return;
  std::string image = openText("image");
  if (image.empty()) {
    sendShare(target, repaste_views::image("global_tavelo_logo@2x.png"));
    return;
  }
  if (shareImageView_) shareImageView_->clear();
  shareImageView_ = std::make_shared<ZEImageView>(gfx::Rect());
  std::weak_ptr<ZADetailViewController> weak = self();
  // The block is stored in the image view, so a strong pointer to that view would make it keep
  // itself alive. Once a later share has replaced and freed the view, the lock fails and the
  // earlier share is not sent.
  std::weak_ptr<ZEImageView> weakView = shareImageView_;
  shareImageView_->setCompleteBlock([weak, weakView, target] {
    auto s = weak.lock();
    auto v = weakView.lock();
    if (s && v) s->sendShare(target, thumbImage(v->image()));
  });
  shareImageView_->setImageWithURL(image, {}, 2);
}

gfx::Image ZADetailViewController::thumbImage(const gfx::Image& image) {
  gfx::Size size = image.size();
  if (size.width <= 0 || size.height <= 0) return image;
  if (size.width > 100 || size.height > 100) {
    // The longer side becomes 100: 400 by 200 gives 100 by 50. The lower bound of 1 keeps very
    // thin pictures drawable, as 1000 by 5 would round down to a height of 0.
    double scale = 100.0 / std::max(size.width, size.height);
    size = {std::max(1.0, std::floor(size.width * scale)), std::max(1.0, std::floor(size.height * scale))};
  }
  base::Bytes bmp = UIImage_Resize::getBMPImageDataToSize(image, size);
  auto drawn = gfx::Image::decode(bmp);
  // Each failed step falls back to the last usable picture: the input here, the drawn one when the
  // JPEG step fails.
  if (!drawn) return image;
  if (auto jpeg = drawn->encodeJpeg(90))
    if (auto decoded = gfx::Image::decode(*jpeg)) return *decoded;
  return *drawn;
}

void ZADetailViewController::sendShare(ShareTarget target, const gfx::Image& thumb) {
  std::string title = openText("repasteTitle");
  std::string description = getCurrentViewData().getStringForKey("title");
  auto listener = std::static_pointer_cast<Kit::Listener>(self());
  if (target == ShareTarget::QQ) {
    ZALogService::sharedInstance().recordRepaste("shareToQQ");
    base::Bytes preview = thumb.encodePng().value_or(base::Bytes{});
    if (preview.empty()) preview = thumb.encodeJpeg(100).value_or(base::Bytes{});
    auto kit = Kit::shared(Kit::Service::QQ);
    if (!kit) return handleSendResult(3);
    // Set before the call, so the answer finds this page in kitCallFinished or kitCallFailed.
    kit->setListener(listener);
    kit->call("sendNews", base::Dictionary::make({{"url", shareLink()},
                                                  {"title", title},
                                                  {"description", description},
                                                  {"previewImageData", base::Value(std::move(preview))}}));
    return;
  }
  bool moments = target == ShareTarget::WeChatMoments;
  ZALogService::sharedInstance().recordRepaste(moments ? "shareToweixinfriend" : "shareToweixin");
  auto kit = Kit::shared(Kit::Service::WeChat);
  if (!kit) return;
  kit->setListener(listener);
  kit->call("sendReq", base::Dictionary::make({{"scene", moments ? 1 : 0},
                                               {"bText", false},
                                               {"title", title},
                                               {"description", description},
                                               {"thumb", base::Value(gfx::ImageObject::make(thumb))},
                                               {"webpageUrl", shareLink()}}));
}

// WeChat calls are ignored here. An answer without a numeric result counts as 0, for which
// handleSendResult shows nothing.
void ZADetailViewController::kitCallFinished(Kit& kit, const std::string& call, const base::Value& answer) {
  if (kit.service() != Kit::Service::QQ || call != "sendNews") return;
  auto dict = answer.dictionaryValue();
  handleSendResult(dict && dict->get("result").isNumber() ? static_cast<int>(dict->get("result").intValue())
                                                          : 0);
}

void ZADetailViewController::kitCallFailed(Kit& kit, const std::string& call, Kit::Failure failure) {
  if (kit.service() != Kit::Service::QQ || call != "sendNews") return;
  // The kit's own codes: 3 the app is missing, 2 the send failed.
  if (failure == Kit::Failure::NotInstalled)
    handleSendResult(3);
  else if (failure != Kit::Failure::Cancelled)
    handleSendResult(2);
}

// Codes outside both groups, 0 among them, return without an alert.
void ZADetailViewController::handleSendResult(int result) {
  resultAlert_ = nullptr;
  std::string message;
  switch (result) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
      message = "未安装手Q";
      break;
    case -1:
    case 2:
      message = "发送失败";
      break;
    default:
      return;
  }
  resultAlert_ = std::make_shared<ui::AlertView>("Error", message, nullptr, "取消");
  resultAlert_->show();
}

// ---- Deleting ----

void ZADetailViewController::deleteRepaste() { askDelete(1); }
void ZADetailViewController::deleteDiary() { askDelete(2); }

// The tag, 1 for a repaste and 2 for a diary, travels from the sheet to the alert and there
// selects the Ugc call, so both handlers depend on it.
void ZADetailViewController::askDelete(int tag) {
  sheet_ = std::make_shared<ui::ActionSheet>("", this, "取消", tag == 1 ? "删除转帖" : "删除日记");
  sheet_->setTag(tag);
  auto* window = ui::Application::shared().keyWindow();
  sheet_->showInView(window ? static_cast<ui::View&>(*window) : *view());
}

void ZADetailViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  int tag = sheet.tag();
  if ((tag != 1 && tag != 2) || index != 0 || index != sheet.destructiveButtonIndex()) return;
  // The confirming button is first in the list and the alert handler acts on index 0, so the order
  // has to stay.
  alert_ = std::make_shared<ui::AlertView>("", tag == 1 ? "确定删除转帖" : "确定删除日记", this, "",
                                           std::vector<std::string>{"确定", "取消"});
  alert_->setTag(tag);
  alert_->show();
}

void ZADetailViewController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  if (index != 0) return;
  auto ugc = Ugc::sharedInstance();
  // Taken before the deletion starts, since the prepare and finished calls reach this page through
  // it.
  ugcDelegation_ = ugc->delegation(base::sharedFrom<UgcDelegate>(this));
  if (alert.tag() == 1)
    ugc->deleteRepaste(itemId(), ZEBaseData::signedInUid());
  else if (alert.tag() == 2)
    ugc->deleteDiary(itemId(), ZEBaseData::signedInUid());
}

void ZADetailViewController::deleteRepastePrepare(std::int64_t, std::int64_t) {
  Ugc::sharedInstance()->startLoading();
}

void ZADetailViewController::deleteDiaryPrepare(std::int64_t, std::int64_t) {
  Ugc::sharedInstance()->startLoading();
}

// On failure the page stays open; on success it closes, as its item is gone.
void ZADetailViewController::deleteRepasteFinished(std::int64_t, std::int64_t, bool success) {
  if (!success) return Ugc::sharedInstance()->alertFailed();
  Ugc::sharedInstance()->alertSuccess();
  backToParentViewController();
}

void ZADetailViewController::deleteDiaryFinished(std::int64_t, std::int64_t, bool success) {
  deleteRepasteFinished(0, 0, success);
}

// ---- Answers ----

void ZADetailViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task) return;
  const std::string& category = task->dataCategory().text();
  // Observers hear of a category whoever sent the task. Detail answers are matched by id, the
  // actions by sender, so that another page's praise or re-share does not change this one.
  bool mine = task->senders() && task->senders()->contains(this);
  if (category == ZARepasteDetailData::kCategory) {
    if (viewState_ != kRepastePage || task->dataID() != itemId()) return;
    hideLoading(true);
    ZEJson answer = getCurrentViewData();
    // A success without text content is treated as a failure, and the page closes after the
    // notice.
    if (!answer.getObjectForKey("content").isString()) {
      showOverlay(ZALumapaneHelper::buildFailedHUB("无网络联接"));
      popLater();
      return;
    }
    loadContent(answer);
    updataUI(answer);
  } else if (category == ZADiaryDetailData::kCategory) {
    if (viewState_ != kDiaryPage || task->dataID() != itemId()) return;
    ZEJson answer = getCurrentViewData();
    loadContent(answer);
    updataUI(answer);
    hideLoading(true);
  } else if (category == ZAPraiseData::kCategory && mine) {
    if (leftOpButton_) {
      leftOpButton_->setImage(repaste_views::image(kPraisePressed), ui::kStateDisabled);
      leftOpButton_->setEnabled(false);
    }
    showOverlay(ZALumapaneHelper::buildLikeHUD());
  } else if (category == ZARepasteSubmitData::kCategory && mine) {
    if (repasteingView_) repasteingView_->hide(true);
    repasteingView_ = nullptr;
    showOverlay(ZALumapaneHelper::buildSuccessHUB("转帖成功"));
    setRepateState(true);
  } else if (category == ZARepasteDetailTagData::kCategory && mine) {
    isRepasteing_ = false;
    // The request can succeed and the server still refuse the opinion, so the stored refusal
    // decides the notice.
    showLoadingFinishView(!ZARepasteDetailTagData::refusedForID(task->dataID()));
  }
}

void ZADetailViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                  const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task) return;
  const std::string& category = task->dataCategory().text();
  bool mine = task->senders() && task->senders()->contains(this);
  // The server's own answer; none when it could not be reached.
  ZEJson server = ZEJson::jsonWithObject(error.userInfo ? error.userInfo->get("errorJson") : base::Value());
  // Also keeps the code of a failed connection from being read as a server error number: without
  // an answer errnoValue is 0.
  bool answered = server.json().isDictionary();
  // The server's error number: its "errno" field, else the one of its "error" text.
  long long errnoValue = server.getObjectForKey("errno").isNumber() ? server.getLongLongForKey("errno")
                         : answered                                 ? error.code
                                                                    : 0;
  if (category == ZADiaryDetailData::kCategory) {
    if (viewState_ != kDiaryPage || task->dataID() != itemId()) return;
    hideLoading(false);
    // A diary page stays open after the notice, while a repaste page closes. 4001 has its own text
    // in each branch.
    showOverlay(ZALumapaneHelper::buildFailedHUB(errnoValue == 4001 ? "密码错误" : "无权限访问"));
  } else if (category == ZARepasteDetailData::kCategory) {
    if (viewState_ != kRepastePage || task->dataID() != itemId()) return;
    hideLoading(true);
    showOverlay(ZALumapaneHelper::buildFailedHUB(errnoValue == 4001 ? "转帖已删除" : "无网络联接"));
    popLater();
  } else if (category == ZARepasteSubmitData::kCategory && mine) {
    if (repasteingView_) repasteingView_->hide(true);
    repasteingView_ = nullptr;
    // The server's refusal means it was re-shared already; anything else failed.
    showOverlay(answered ? ZALumapaneHelper::buildSuccessHUB("已转过该贴")
                         : ZALumapaneHelper::buildFailedHUB(kReshareFailed));
  } else if (category == ZARepasteDetailTagData::kCategory && mine) {
    isRepasteing_ = false;
    showLoadingFinishView(false, false);
  }
}

// ---- Overlays, delayed calls and leaving ----

void ZADetailViewController::showOverlay(const std::shared_ptr<ui::ProgressHUD>& hud) {
  // The 1.0 second equals the wait in popLater, so the notice has its time before the page goes.
  hud->flashInKeyWindow(1.0);
}

void ZADetailViewController::hideLoading(bool animated) {
  if (!loadingView_) return;
  loadingView_->hide(animated);
  loadingView_ = nullptr;
}

// The timers are kept so that widgetDidPop, the destructor or a finished opinion can cancel them.
void ZADetailViewController::popLater() {
  std::weak_ptr<ZADetailViewController> weak = self();
  delayed_.push_back(base::Timer::after(1.0, [weak] {
    if (auto s = weak.lock()) s->backToParentViewController();
  }));
}

void ZADetailViewController::cancelDelayed() {
  for (auto& t : delayed_) t.cancel();
  delayed_.clear();
}

void ZADetailViewController::backToParentViewController() {
  auto* stack = context();
  // A late timer or deletion answer may arrive when another page is on top; popping is left out
  // then.
  if (!stack || stack->currentWidget().get() != this) return;
  stack->popWidget(this, true);
}

void ZADetailViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  // A view rebuilt since the last showing has new buttons, so they are put into the bar again.
  if (commentActionView_) {
    commentActionView_->setState(ZAUICommentInputView::kDocked);
    resetBarButtons();
  }
}

void ZADetailViewController::widgetWillDisAppear() {
  // The bar is closed while another page covers this one and docked again by widgetWillAppear.
  if (commentActionView_) commentActionView_->setState(ZAUICommentInputView::kClosed);
}

void ZADetailViewController::widgetDidPop() {
  if (commentActionView_) {
    // The delegation ends first, so that removing the bar cannot call back into a page being left.
    commentActionDelegation_.reset();
    commentActionView_->removeFromSuperview();
    commentActionView_ = nullptr;
  }
  hideLoading(false);
  if (repasteingView_) repasteingView_->hide(false);
  repasteingView_ = nullptr;
  // Tasks are cancelled and the observer removed, so that answers no longer reach the page after
  // it was popped.
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  ZEEngine::sharedInstance().removeDataObserver(std::static_pointer_cast<ZEDataObserver>(self()));
  cancelDelayed();
  if (shareImageView_) shareImageView_->clear();
  if (detailWebView_) detailWebView_->loadHTMLString("");
}
