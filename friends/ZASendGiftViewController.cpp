#include "friends/ZASendGiftViewController.h"

#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "feed/ZAHeaderIconView.h"
#include "frame/ScreenImages.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "friends/BirthdayGifts.h"
#include "friends/GiftData.h"
#include "friends/ZAFriendSelectViewController.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

TAVELO_REGISTER_CLASS(ZASendGiftViewController);

namespace {

constexpr double kWidth = 320;
constexpr double kBottomBarHeight = 50;
constexpr double kGap = 6;
constexpr double kGiftsPanelHeight = 2 * 89 + 8 + ZAScrollPanel::kIndicatorHeight;
constexpr double kContainerHeight = 4 + kGiftsPanelHeight + kGap + 40;

std::shared_ptr<ui::Label> caption(const gfx::Rect& frame, const std::string& text) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setFont(gfx::Font::systemFont(13));
  l->setTextColor(gfx::Color::hex(0x333333));
  l->setBackgroundColor(gfx::Color::clear());
  l->setText(text);
  return l;
}

}  // namespace

ZASendGiftViewController::~ZASendGiftViewController() { detachViews(); }

void ZASendGiftViewController::detachViews() {
  viewDelegations_.clear();
  for (auto* panel : {receiversPanel_.get(), giftsPanel_.get()})
    if (panel) panel->setDataSource(nullptr);
}

// --- Views ---

// The page fits a 480-point screen without scrolling: the receivers, the gifts and
// the greeting in the scroll view, the two check boxes beside the send button.
ui::ViewRef ZASendGiftViewController::loadView() {
  const double h = ui::Screen::main().bounds().size.height - 64;
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, kWidth, h));
  scrollView_ = std::make_shared<ui::ScrollView>(gfx::Rect(0, 0, kWidth, h - kBottomBarHeight));
  scrollView_->setAutoresizingMask(ui::kFlexibleHeight);
  root->addSubview(scrollView_);
  receiversPanel_ = std::make_shared<ZAScrollPanel>(gfx::Rect(9, kGap, 302, 102));
  scrollView_->addSubview(receiversPanel_);

  floatMainViewContainer_ = std::make_shared<ui::View>(
      gfx::Rect(0, receiversPanel_->frame().maxY() + kGap, kWidth, kContainerHeight));
  scrollView_->addSubview(floatMainViewContainer_);
  giftsPanel_ = std::make_shared<ZAScrollPanel>(gfx::Rect(0, 4, kWidth, kGiftsPanelHeight));
  // The tiles' frames reach a little past their places.
  giftsPanel_->scrollContainer().setClipsToBounds(false);
  floatMainViewContainer_->addSubview(giftsPanel_);
  const double y = giftsPanel_->frame().maxY() + kGap;
  inputBGImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(10, y, 300, 40));
  floatMainViewContainer_->addSubview(inputBGImageView_);
  inputTextView_ = std::make_shared<ui::TextField>(gfx::Rect(18, y + 6, 284, 28));
  inputTextView_->setFont(gfx::Font::systemFont(15));
  inputTextView_->setPlaceholder("写一句祝福吧");
  floatMainViewContainer_->addSubview(inputTextView_);

  bottomBar_ =
      std::make_shared<ZATiledImageView>(gfx::Rect(0, h - kBottomBarHeight, kWidth, kBottomBarHeight));
  bottomBar_->setAutoresizingMask(ui::kFlexibleTopMargin);
  root->addSubview(bottomBar_);
  auto checkBox = [&](double x, double width, const std::string& text, std::shared_ptr<ui::ImageView>& image,
                      std::shared_ptr<ui::Button>& button) {
    image = std::make_shared<ui::ImageView>(gfx::Rect(x, 14, 22, 22));
    bottomBar_->addSubview(image);
    bottomBar_->addSubview(caption({x + 25, 14, width, 22}, text));
    button = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(x - 4, 4, width + 33, 42));
    bottomBar_->addSubview(button);
  };
  checkBox(10, 40, "悄悄送", quietlyCheckBoxImage_, quietlyButton_);
  checkBox(86, 80, "生日当天送达", birthdayCheckImage_, birthdayButton_);
  sendBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(212, 8, 98, 34));
  sendBtn_->setTitle("赠送");
  sendBtn_->setFont(gfx::Font::boldSystemFont(16));
  sendBtn_->setTitleColor(gfx::Color::white());
  sendBtn_->setTitleColor(gfx::Color::white().withAlpha(0.5), ui::kStateDisabled);
  bottomBar_->addSubview(sendBtn_);
  return root;
}

void ZASendGiftViewController::viewDidLoad() {
  navigationItem()->setTitle("送礼物");
  screen_images::tileBackground(*view());
  viewDelegations_.push_back(base::delegation(scrollView_, this));
  for (const auto& panel : {receiversPanel_, giftsPanel_}) {
    panel->setDataSource(this);
    viewDelegations_.push_back(base::delegation(panel, this));
  }
  receiversPanel_->setBackgroundImage(screen_images::stretchable("upload_photos_bg_topinput@2x.png", 9, 16));
  auto holder = std::make_shared<ui::View>(gfx::Rect(0, 0, 63, 82));
  addButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(0, 0, 63, 65));
  addButton_->setBackgroundImage(ui::BundleImages::named("profile_gifts_btn_add@2x.png"));
  addButton_->addTarget(this, base::weakly(this, &ZASendGiftViewController::addReceiversClicked),
                        ui::kTouchUpInside);
  holder->addSubview(addButton_);
  receiversPanel_->setLastOprationView(holder);
  scrollView_->setContentSize({kWidth, floatMainViewContainer_->frame().maxY()});
  inputBGImageView_->setImage(screen_images::stretchable("upload_photos_bg_topinput@2x.png", 9, 16));
  viewDelegations_.push_back(base::delegation(inputTextView_, this));
  inputTextView_->addTarget(this, base::weakly(this, &ZASendGiftViewController::inputDidEndOnExit),
                            ui::kEditingDidEndOnExit);
  quietlyButton_->addTarget(this, base::weakly(this, &ZASendGiftViewController::sendQuietlyClicked),
                            ui::kTouchUpInside);
  birthdayButton_->addTarget(this, base::weakly(this, &ZASendGiftViewController::sendBirthdayClicked),
                             ui::kTouchUpInside);
  bottomBar_->setImage(ui::BundleImages::named("global_bottom_bg@2x.png"));
  sendBtn_->setBackgroundImage(screen_images::stretchable("globle_btn_bg@2x.png", 17, 17));
  sendBtn_->setBackgroundImage(screen_images::stretchable("global_btn_bg_pressed@2x.png", 17, 17),
                               ui::kStateHighlighted);
  sendBtn_->addTarget(this, base::weakly(this, &ZASendGiftViewController::sendGiftClicked),
                      ui::kTouchUpInside);
}

void ZASendGiftViewController::viewDidUnload() {
  detachViews();
  scrollView_.reset();
  receiversPanel_.reset();
  giftsPanel_.reset();
  floatMainViewContainer_.reset();
  inputBGImageView_.reset();
  inputTextView_.reset();
  quietlyCheckBoxImage_.reset();
  birthdayCheckImage_.reset();
  quietlyButton_.reset();
  birthdayButton_.reset();
  addButton_.reset();
  bottomBar_.reset();
  sendBtn_.reset();
  ZEBaseViewController::viewDidUnload();
}

// --- Life cycle ---

void ZASendGiftViewController::readEntryData() {
  selectedReceivers_ = base::Array::make();
  selectedGiftIndex_ = -1;
  if (data().isDictionary()) {
    ZEJson entry = ZEJson::jsonWithObject(data());
    if (const auto& receivers = entry.getObjectForKey(kReceiversKey).arrayValue())
      for (const auto& r : *receivers) selectedReceivers_->push(r);
    selectedGiftIndex_ = entry.getIntForKey(kIndexKey);
  }
  bSendBirthday_ = selectedGiftIndex_ == -1;
}

bool ZASendGiftViewController::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  view();
  readEntryData();
  auto self = base::sharedFrom<ZEDataObserver>(this);
  ZEEngine::sharedInstance().addDataObserver(self, ZAGiftListData::kCategory);
  ZEEngine::sharedInstance().addDataObserver(self, ZASendGiftData::kCategory);
  bSendQuietly_ = false;
  return true;
}

void ZASendGiftViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  receiversPanel_->reloadData();
  giftsPanel_->reloadData();
  refreshGiftList();
  updateCheckBoxImage();
  updateSendBtnStatus();
}

void ZASendGiftViewController::widgetWillDisAppear() { hideLoading(); }

void ZASendGiftViewController::widgetDidPop() {
  selectedReceivers_ = base::Array::make();
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
}

void ZASendGiftViewController::refreshGiftList() {
  ZETask::createWithSender(shared_from_this(), ZAGiftListData::kCategory, 0, 0)->addToEngine();
}

void ZASendGiftViewController::updateSendBtnStatus() {
  sendBtn_->setEnabled(selectedReceivers_->count() > 0 && selectedGiftIndex_ >= 0);
}

void ZASendGiftViewController::updateCheckBoxImage() {
  auto box = [](bool on) {
    return ui::BundleImages::named(on ? "profile_icon_selected@2x.png" : "profile_icon_notselected@2x.png");
  };
  quietlyCheckBoxImage_->setImage(box(bSendQuietly_));
  birthdayCheckImage_->setImage(box(bSendBirthday_));
}

void ZASendGiftViewController::sendQuietlyClicked() {
  bSendQuietly_ = !bSendQuietly_;
  updateCheckBoxImage();
}

void ZASendGiftViewController::sendBirthdayClicked() {
  bSendBirthday_ = !bSendBirthday_;
  updateCheckBoxImage();
}

// --- Receivers ---

std::vector<std::string> ZASendGiftViewController::selectedUidsOfReceivers() const {
  std::vector<std::string> uids;
  for (const auto& r : *selectedReceivers_)
    uids.push_back(base::Id::textOf(ZEJson::jsonWithObject(r).getObjectForKey("UNIVIEW_USER_UID")));
  return uids;
}

void ZASendGiftViewController::addReceiversClicked() {
  auto picker = ZAFriendSelectViewController::presentFromController(
      ZEFrameShell::shared().containerControllr(), selectedUidsOfReceivers(), -1);
  if (picker) picker->setDelegate(base::sharedFrom<ZAFriendSelectDelegate>(this));
}

void ZASendGiftViewController::zaFriendSelectDidSelected(ui::ViewController&, const base::ArrayRef& result) {
  if (!result || result->empty()) return;
  for (const auto& record : *result) {
    ZEJson f = ZEJson::jsonWithObject(record);
    selectedReceivers_->push(base::Dictionary::make(
        {{"UNIVIEW_USER_UID", static_cast<long long>(f.getIdForKey("fuid").value())},
         {"UNIVIEW_USER_LOGO", std::string(f.getStringForKey("flogo"))},
         {"UNIVIEW_USER_NAME", std::string(f.getStringForKey("fname"))},
         {"UNIVIEW_USER_GENDER", f.getIntForKey("gender")},
         {"UNIVIEW_USER_BIRTHDAY_DISPLAY", std::string(f.getStringForKey("birthday"))}}));
  }
  receiversPanel_->reloadData();
  updateSendBtnStatus();
}

void ZASendGiftViewController::receiverHeaderClicked(ui::View& avatar) {
  auto* clickable = dynamic_cast<ZAHeaderIconView*>(&avatar);
  if (!clickable) return;
  const base::Value& receiver = clickable->param();
  int index = -1;
  for (std::size_t i = 0; i < selectedReceivers_->count(); ++i)
    if (selectedReceivers_->at(i) == receiver) index = static_cast<int>(i);
  if (index < 0) return;
  selectedIndex_userToRemove_ = index;
  receiverToRemove_ = receiver;
  removeSheet_ = std::make_shared<ui::ActionSheet>("", this, "取消", "删除送礼对象");
  auto* window = ui::Application::shared().keyWindow();
  removeSheet_->showInView(window ? static_cast<ui::View&>(*window) : *view());
}

void ZASendGiftViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  if (&sheet != removeSheet_.get() || index != 0 || selectedIndex_userToRemove_ < 0) return;
  receiversPanel_->removeItemAtIndex(selectedIndex_userToRemove_, true,
                                     base::weakly(this, [](ZASendGiftViewController& self, bool) {
                                       auto& list = *self.selectedReceivers_;
                                       for (std::size_t i = 0; i < list.count(); ++i)
                                         if (list.at(i) == self.receiverToRemove_) {
                                           list.removeAt(i);
                                           break;
                                         }
                                       self.selectedIndex_userToRemove_ = -1;
                                       self.receiverToRemove_ = {};
                                       self.receiversPanel_->reloadDataAnimated(true);
                                       self.updateSendBtnStatus();
                                     }));
}

ui::View* ZASendGiftViewController::receiverAvatar(int index) const {
  auto* holder = receiversPanel_->itemViewAtIndex(index);
  if (!holder) return nullptr;
  for (const auto& v : holder->subviews())
    if (dynamic_cast<ZAHeaderIconView*>(v.get())) return v.get();
  return nullptr;
}

// --- Gifts ---

ZASelectGiftView* ZASendGiftViewController::giftTile(int index) const {
  return dynamic_cast<ZASelectGiftView*>(giftsPanel_->itemViewAtIndex(index));
}

void ZASendGiftViewController::selectGift(int index) {
  if (auto* before = giftTile(selectedGiftIndex_)) before->setSelected(false);
  selectedGiftIndex_ = index;
  if (auto* tile = giftTile(index)) tile->setSelected(true);
  sendBirthdayText();
  updateSendBtnStatus();
}

void ZASendGiftViewController::giftViewClicked(ZASelectGiftView& tile) {
  std::size_t index = giftsPanel_->indexOfItemView(&tile);
  if (index == ZAScrollPanel::kNotFound) return;
  selectGift(static_cast<int>(index));
}

void ZASendGiftViewController::sendBirthdayText() {
  ZEJson gift = ZAGiftListData::storedGifts().getJsonForIndex(selectedGiftIndex_);
  inputTextView_->setText(gift.getStringForKey("defaultps"));
}

// --- Panels ---

int ZASendGiftViewController::numberOfItemInScrollPanel(ZAScrollPanel& panel) {
  if (&panel == receiversPanel_.get()) return static_cast<int>(selectedReceivers_->count());
  if (&panel == giftsPanel_.get()) return static_cast<int>(ZAGiftListData::storedGifts().count());
  return 0;
}

ui::ViewRef ZASendGiftViewController::scrollPanelViewOfIndex(ZAScrollPanel& panel, int index) {
  if (&panel == receiversPanel_.get()) {
    const base::Value& receiver = selectedReceivers_->at(static_cast<std::size_t>(index));
    const auto& dict = receiver.dictionaryValue();
    if (!dict || dict->empty()) return nullptr;
    ZEJson r = ZEJson::jsonWithObject(receiver);
    auto holder = std::make_shared<ui::View>(gfx::Rect(0, 0, 63, 82));
    auto avatar = std::make_shared<ZAHeaderIconView>();
    avatar->setIconTypeFrameOriginAnchor(8, {0, 0});
    avatar->setTouchEnable(true);
    avatar->setTag(index);
    avatar->setParam(receiver);
    avatar->setTouchDelegate(base::weakly(
        this, [](ZASendGiftViewController& self, ui::View& sender) { self.receiverHeaderClicked(sender); }));
    avatar->setImageWithURL(r.getObjectForKey("UNIVIEW_USER_LOGO"), r.getIntForKey("UNIVIEW_USER_GENDER"));
    holder->addSubview(avatar);
    auto name = std::make_shared<ui::Label>(gfx::Rect(0, 68, 63, 17));
    name->setFont(gfx::Font::systemFont(15));
    name->setBackgroundColor(gfx::Color::clear());
    name->setTextColor(gfx::Color::hex(0x333333));
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setText(r.getStringForKey("UNIVIEW_USER_NAME"));
    holder->addSubview(name);
    return holder;
  }
  if (&panel != giftsPanel_.get()) return nullptr;
  const int page = selectedGiftIndex_ >= 0 ? selectedGiftIndex_ / kGiftsPerPage : 0;
  panel.scrollContainer().setContentOffset({kWidth * page, 0}, false);
  ZEJson gift = ZAGiftListData::storedGifts().getJsonForIndex(index);
  auto tile = std::make_shared<ZASelectGiftView>(gfx::Rect(0, 0, 68, 89));
  tile->setGiftImageUrl(gift.getStringForKey("icon300"), gift.getStringForKey("name"));
  tile->addTarget(this,
                  base::weakly(this,
                               [](ZASendGiftViewController& self, ui::Control& sender) {
                                 self.giftViewClicked(static_cast<ZASelectGiftView&>(sender));
                               }),
                  ui::kTouchUpInside);
  if (index == selectedGiftIndex_) {
    tile->setSelected(true);
    sendBirthdayText();
  }
  return tile;
}

bool ZASendGiftViewController::scrollPanelShouldChangeFrame(ZAScrollPanel& panel, const gfx::Rect& frame,
                                                            bool animated) {
  if (&panel == giftsPanel_.get()) return false;
  if (&panel != receiversPanel_.get() || !floatMainViewContainer_) return true;
  gfx::Rect c = floatMainViewContainer_->frame();
  gfx::Rect moved{c.x(), frame.maxY() + kGap, c.width(), c.height()};
  if (animated)
    ui::Animation::animate(0.4, [&] { floatMainViewContainer_->setFrame(moved); });
  else
    floatMainViewContainer_->setFrame(moved);
  scrollView_->setContentSize({kWidth, moved.maxY()});
  return true;
}

gfx::Size ZASendGiftViewController::pagePaddingOfScrollPanel(ZAScrollPanel& panel) {
  if (&panel == receiversPanel_.get()) return {10, 10};
  if (&panel == giftsPanel_.get()) return {10.5, 0};
  return {};
}

gfx::Size ZASendGiftViewController::itemMarginOfScrollPanel(ZAScrollPanel& panel) {
  if (&panel == receiversPanel_.get()) return {10, 10};
  if (&panel == giftsPanel_.get()) return {9, 8};
  return {};
}

gfx::Size ZASendGiftViewController::itemSizeOfScrollPanel(ZAScrollPanel& panel) {
  if (&panel == receiversPanel_.get()) return {63, 82};
  if (&panel == giftsPanel_.get()) return {68, 89};
  return {};
}

// --- Sending ---

bool ZASendGiftViewController::isOwn(const ZETask& task) const { return task.senders()->contains(this); }

void ZASendGiftViewController::sendGiftClicked() {
  endEditing();
  ZEJson gift = ZAGiftListData::storedGifts().getJsonForIndex(selectedGiftIndex_);
  if (selectedReceivers_->empty() || !gift.json().isDictionary()) return;
  const std::int64_t gid = gift.getIdForKey("gid").value();
  const std::string greeting = inputTextView_->text();
  std::vector<std::string> uids = selectedUidsOfReceivers();
  if (bSendBirthday_) {
    // A receiver whose birthday is unknown has no day to be sent on: nothing is
    // stored, and the user hears whom it is about.
    std::string unknown;
    for (const auto& r : *selectedReceivers_)
      if (birthday_gifts::birthdayOf(r).empty())
        unknown += (unknown.empty() ? "" : "、") +
                   std::string(ZEJson::jsonWithObject(r).getStringForKey("UNIVIEW_USER_NAME"));
    if (!unknown.empty()) {
      unknownBirthdayAlert_ = std::make_shared<ui::AlertView>(
          "", "不知道" + unknown + "的生日，无法在生日当天送达。取消“生日当天送达”即可现在送出。", nullptr,
          "确定");
      unknownBirthdayAlert_->show();
      return;
    }
    std::vector<base::Value> entries;
    for (const auto& r : *selectedReceivers_)
      entries.push_back(birthday_gifts::entryFor(r, greeting, bSendQuietly_, gid));
    if (!birthday_gifts::schedule(entries)) {
      flash(ZALumapaneHelper::buildFailedHUB("发送失败"));
      return;
    }
    saveUserInfo(uids);
    flash(ZALumapaneHelper::buildSuccessHUB("发送成功"));
    if (context()) context()->popWidget(this);
    return;
  }
  auto task = ZETask::createWithSender(shared_from_this(), ZASendGiftData::kCategory, 0, 0);
  std::string fuids;
  for (const auto& uid : uids) fuids += (fuids.empty() ? "" : ",") + uid;
  auto& args = *task->argDict();
  args.set(ZASendGiftData::kBlessMessage, greeting);
  args.set(ZASendGiftData::kFuids, fuids);
  args.set(ZASendGiftData::kShouldQuiet, bSendQuietly_ ? 1 : 0);
  args.set(ZASendGiftData::kGiftId, static_cast<long long>(gid));
  if (!ZEEngine::sharedInstance().addTask(task)) return;
  sendingUids_ = std::move(uids);
  hideLoading();
  loadingView_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("发送中");
  if (loadingView_) loadingView_->showInKeyWindow();
}

void ZASendGiftViewController::saveUserInfo(const std::vector<std::string>& ids) {
  birthday_gifts::addReceivers(ids);
}

void ZASendGiftViewController::hideLoading() {
  if (loadingView_) loadingView_->hide(false);
  loadingView_.reset();
}

void ZASendGiftViewController::flash(const std::shared_ptr<ui::ProgressHUD>& hud) {
  if (!hud) return;
  hud->showInKeyWindow();
  hud->hide(true, 2.0);
}

void ZASendGiftViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task || !giftsPanel_) return;
  const std::string& category = task->dataCategory().text();
  if (category == ZAGiftListData::kCategory) {
    giftsPanel_->reloadData();
    auto wanted = base::Id::read(ZEJson::jsonWithObject(data()).getObjectForKey(kGiftIdKey));
    if (!wanted) return;
    ZEJson gifts = ZAGiftListData::storedGifts();
    for (std::size_t i = 0; i < gifts.count(); ++i)
      if (gifts.getJsonForIndex(static_cast<std::int32_t>(i)).getIdForKey("gid") == *wanted) {
        selectGift(static_cast<int>(i));
        return;
      }
    return;
  }
  // A background birthday send is none of this screen's business.
  if (category != ZASendGiftData::kCategory || !isOwn(*task)) return;
  hideLoading();
  saveUserInfo(sendingUids_);
  sendingUids_.clear();
  flash(ZALumapaneHelper::buildSuccessHUB("发送成功"));
  if (context()) context()->popWidget(this);
}

void ZASendGiftViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task || task->dataCategory().text() != ZASendGiftData::kCategory || !isOwn(*task)) return;
  hideLoading();
  sendingUids_.clear();
  flash(ZALumapaneHelper::buildFailedHUB("发送失败"));
}

// --- Keeping the greeting in sight ---

bool ZASendGiftViewController::textFieldShouldBeginEditing(ui::TextField& field) {
  scrollViewOffset_ = scrollView_->contentOffset();
  double bottom = field.convertRectTo(field.bounds(), view().get()).maxY();
  if (bottom > kKeyboardTop) {
    gfx::EdgeInsets inset = scrollView_->contentInset();
    inset.bottom = scrollView_->bounds().height() - kKeyboardTop;
    scrollView_->setContentInset(inset);
    gfx::Point offset = scrollView_->contentOffset();
    scrollView_->setContentOffset({offset.x, offset.y + bottom - kKeyboardTop}, true);
  }
  return true;
}

void ZASendGiftViewController::endEditing() {
  if (!inputTextView_ || !inputTextView_->isFirstResponder()) return;
  inputTextView_->resignFirstResponder();
  gfx::EdgeInsets inset = scrollView_->contentInset();
  inset.bottom = 0;
  scrollView_->setContentInset(inset);
  scrollView_->setContentOffset(scrollViewOffset_, true);
}

void ZASendGiftViewController::inputDidEndOnExit() { endEditing(); }

void ZASendGiftViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  if (&scrollView == scrollView_.get()) endEditing();
}
