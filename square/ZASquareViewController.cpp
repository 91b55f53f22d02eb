/*
 * Shows the signed-in user's cover behind a scrolling grid of buttons and opens a page for the
 * button pressed. The grid is built once, when the view loads, from the list read in the
 * constructor; an entry's index becomes its tag, and the tag picks the page. The cover is fetched
 * on load and again when the user info reports a new "coverUrl", which is observed just between
 * appearing and disappearing. Both the download and the observation are ended in the destructor.
 */
#include "square/ZASquareViewController.h"

#include "core/MyUserInfo.h"
#include "core/Utils.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "frame/ScreenImages.h"
#include "frame/ZEFrameShell.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(ZASquareViewController);

namespace {

// Empty both without a user and without a cover; setCoverUrl then starts no download.
std::string currentCover() {
  auto user = ZAConfigs::sharedInstance().myUserInfo();
  return user ? user->coverUrl().value_or("") : std::string();
}

}  // namespace

// The parts fill the 91 points of height: 69 for the button, a gap of 9, then 13 for the label.
ZASquareButton::ZASquareButton() : ui::View(gfx::Rect(0, 0, 67, 91)) {
  button_ = ui::Button::withType(ui::ButtonType::Custom);
  button_->setFrame({0, 0, 67, 69});
  addSubview(button_);
  label_ = std::make_shared<ui::Label>(gfx::Rect(0, 78, 67, 13));
  label_->setTextAlignment(ui::TextAlignment::Center);
  label_->setBackgroundColor(gfx::Color::clear());
  label_->setFont(gfx::Font::systemFont(12));
  label_->setTextColor(gfx::Color::hex(0xB4B4B4));
  addSubview(label_);
}

std::shared_ptr<ZASquareButton> ZASquareButton::createSquareBuutonWithBgImage(
    const gfx::Image& bgImage, const gfx::Image& bgPressedImage, const gfx::Image& iconImage,
    const std::string& title) {
  auto b = std::make_shared<ZASquareButton>();
  b->button_->setBackgroundImage(bgImage);
  b->button_->setBackgroundImage(bgPressedImage, ui::kStateHighlighted);
  b->button_->setImage(iconImage);
  // The same icon serves both states, so a press changes just the background.
  b->button_->setImage(iconImage, ui::kStateHighlighted);
  b->label_->setText(title);
  return b;
}

ZASquareViewController::ZASquareViewController() {
  // Without the file the array stays null, and createSquareMenu adds no buttons.
  if (auto path = Utils::getFilePath("square.plist")) buttonArray_ = base::PropertyList::readArray(*path);
}

ZASquareViewController::~ZASquareViewController() {
  ui::ImageDownloader::shared().cancelForDelegate(this);
  removeObserverOnMyUserInfo();
}

ui::ViewRef ZASquareViewController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().height() - 20));
  bgImageView_ = std::make_shared<ui::ImageView>(root->bounds());
  bgImageView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  bgImageView_->setClipsToBounds(true);
  root->addSubview(bgImageView_);
  menuScrollView_ = std::make_shared<ui::ScrollView>(root->bounds());
  menuScrollView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  menuScrollView_->setBackgroundColor(gfx::Color::clear());
  // One point taller than the view, so the content exceeds the frame even when the buttons would
  // fit.
  menuScrollView_->setContentSize({320, root->bounds().height() + 1});
  root->addSubview(menuScrollView_);
  return root;
}

void ZASquareViewController::viewDidLoad() {
  bgImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  bgImageView_->setBackgroundColor(gfx::Color::hex(0xC4C0BC));
  setCoverUrl(currentCover());
  createSquareMenu();
  menuScrollView_->setTag(kMenuTag);
  ZALogService::sharedInstance().recordSquare("in");
}

// Rows are 115 points apart on screens up to 480 high and 110 apart on taller ones: row 2 starts
// at 255 on a 480 screen and at 245 on a 568 one.
double ZASquareViewController::rowTop(int row, double screenHeight) {
  return 25 + row * (screenHeight <= 480 ? 115 : 110);
}

void ZASquareViewController::createSquareMenu() {
  if (!buttonArray_ || buttonArray_->empty()) return;
  double height = ui::Screen::main().bounds().height();
  for (std::size_t i = 0; i < buttonArray_->count(); ++i) {
    const base::Value& entry = buttonArray_->at(i);
    // A skipped entry leaves its place in the grid empty, because the index still counts it and
    // the later buttons keep their tags.
    if (!entry.isDictionary()) continue;
    auto text = [&](const char* key) { return std::string(entry.dictionaryValue()->get(key).stringValue()); };
    auto button = ZASquareButton::createSquareBuutonWithBgImage(
        screen_images::stretchable(text("SQUARE_BG_IMAGE_KEY"), 16, 35),
        screen_images::stretchable(text("SQUARE_BG_PRESSED_IMAGE_KEY"), 16, 35),
        screen_images::image(text("SQUARE_ICON_IMAGE_KEY")), text("SQUARE_LABEL_KEY"));
    // The tag is the place in the list, and squareButtonPressed switches on it, so reordering
    // square.plist changes which page each button opens unless the cases there are changed too.
    int tag = static_cast<int>(i);
    button->button()->setTag(tag);
    button->button()->addTarget(
        this, base::weakly(this, [tag](ZASquareViewController& me) { me.squareButtonPressed(tag); }),
        ui::kTouchUpInside);
    // Columns start at 71, 151 and 231, so the last ends at 298 of 320. Entry 4 is row 1, column
    // 1: x is 151 and, on a screen taller than 480, y is 135.
    button->setFrame(
        {71.0 + 80.0 * static_cast<double>(i % 3), rowTop(static_cast<int>(i / 3), height), 67, 91});
    menuScrollView_->addSubview(button);
  }
}

void ZASquareViewController::squareButtonPressed(int tag) {
  auto& log = ZALogService::sharedInstance();
  auto& shell = ZEFrameShell::shared();
  auto open = [&shell](const char* uuid, base::Value data = {}) { shell.pushCoverWidget(uuid, data, false); };
  switch (tag) {
    case 0:
      open("ZAConnectionListViewController");
      break;
    case 1:
      log.recordSquare("record");
      open("ZAHotForwardRecordsViewController",
           base::Value(base::Dictionary::make({{"UINVIEW_TOPIC_TITLE", kVoiceTopic}})));
      break;
    case 2:
      log.recordSquare("topic");
      open("ZAHotTopicsViewController");
      break;
    case 3:
      open("ZAEnjoyLifeViewController");
      break;
    case 4:
      log.recordSquare("voice");
      // The second argument is the title to show; the topic page puts it in the bar in place of
      // the word from the hashtag.
      open("ZATopicFinalViewController",
           base::Value(base::Dictionary::make(
               {{"UINVIEW_TOPIC_TITLE", kVoiceTopic}, {"topicFinalViewDisplayTitle", "桔瓦好声音"}})));
      break;
    case 5:
      log.recordSquare("picture");
      log.recordClickMenu("photo");
      open("ZAPhotoViewController");
      break;
    case 6:
      log.recordSquare("recommend");
      open("ZARecommendAppViewController");
      break;
    // A list entry past the seventh gets a button, but pressing it does nothing.
    default:
      break;
  }
}

void ZASquareViewController::setCoverUrl(const std::string& url) {
  auto& downloader = ui::ImageDownloader::shared();
  // The earlier download is cancelled before the check for an empty address, so clearing the cover
  // also stops a picture still on its way. The picture already shown stays.
  downloader.cancelForDelegate(this);
  if (url.empty()) return;
  downloader.download(url, base::sharedFrom<ZASquareViewController>(this));
}

void ZASquareViewController::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                      const ui::ImageDownloadResult& result) {
  // A picture of a cover that has changed since is dropped.
  if (result.url != currentCover() || !bgImageView_) return;
  bgImageView_->setImage(result.image);
}

void ZASquareViewController::addObserverOnMyUserInfo() {
  removeObserverOnMyUserInfo();
  auto user = ZAConfigs::sharedInstance().myUserInfo();
  if (!user) return;
  std::weak_ptr<ZASquareViewController> weak = base::sharedFrom<ZASquareViewController>(this);
  // The callback holds the controller weakly, so the observation does not keep the panel alive.
  userInfoObservation_ = user->addObserver([weak](const std::string& key) {
    if (key != "coverUrl") return;
    // Reads the cover when it runs and not when the change is reported, so a posted call uses the
    // address current by then.
    auto apply = [weak] {
      if (auto me = weak.lock()) me->setCoverUrl(currentCover());
    };
    // The change may be reported on another thread, while the download and the view belong to the
    // main one.
    if (base::RunLoop::isMainThread())
      apply();
    else
      base::RunLoop::main().post(apply);
  });
}

void ZASquareViewController::removeObserverOnMyUserInfo() {
  // -1 stands for no observation, which makes a second removal harmless, such as the destructor's
  // after viewWillDisappear.
  if (userInfoObservation_ < 0) return;
  if (auto user = ZAConfigs::sharedInstance().myUserInfo()) user->removeObserver(userInfoObservation_);
  userInfoObservation_ = -1;
}

void ZASquareViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Observing starts before the refresh is asked for, so that a cover changed by its answer is
  // noticed.
  addObserverOnMyUserInfo();
  ZAConfigs::sharedInstance().refreshMyUserInfoFromeServer();
}

void ZASquareViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  removeObserverOnMyUserInfo();
}
