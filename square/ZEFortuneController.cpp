/*
 * Shows horoscope readings for the user's star sign, with a dial to choose the sign and a day and
 * a week page. The dial and the readings are two sides of centerView_, and
 * onConstellationButtonClicked flips between them. onSwitchButtonClicked changes the period, then
 * shows the answer kept for it or asks the engine; a new answer passes through
 * requestSuccessForTask and takeAnswer to setInfo, which fills the views. fortuneType_, dataToday_
 * and dataWeek_ tie these steps together, and confirming a sign empties both answers. The views
 * must be built before a period switch, which uses them unchecked.
 */
#include "square/ZEFortuneController.h"

#include <cmath>

#include "account/ZASettingConfig.h"
#include "compose/ZAWriteRecordController.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "frame/ZENavigationItem.h"
#include "layout/RichText.h"
#include "layout/Uniview.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Clock.h"
#include "platform/base/Preferences.h"
#include "platform/base/Utf16.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "square/FortuneSigns.h"
#include "square/LuckyData.h"

TAVELO_REGISTER_CLASS(ZEFortuneController);

namespace {

constexpr int kToday = ZEGetLuckyByStarname::kToday;
constexpr int kWeek = ZEGetLuckyByStarname::kWeek;
const gfx::Color kFontColor = gfx::Color::rgba(0.4, 0.4, 0.4, 1.0);
constexpr const char* kShareImage = "External links_btn_share@2x.png";
constexpr const char* kConfirmImage = "global_btn_determine@2x.png";

// Indexed directly by FortuneSigns::indexByName, so the order here must stay that of the sign
// table: index 3 is "cancer", index 4 "leonis".
const char* const kSignImages[] = {"aries", "taurus",   "gemini",      "cancer",      "leonis",   "virgo",
                                   "libra", "scorpius", "sagittarius", "capricornus", "aquarius", "pisces"};

// The parent keeps the label, so callers may drop the returned pointer, as the fixed captions do;
// it is kept where setInfo or a period switch changes the text later.
std::shared_ptr<ui::Label> label(ui::View& parent, const gfx::Rect& frame, const std::string& text = {},
                                 double size = 14) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setBackgroundColor(gfx::Color::clear());
  l->setTextColor(kFontColor);
  l->setFont(gfx::Font::systemFont(size));
  l->setText(text);
  parent.addSubview(l);
  return l;
}

std::shared_ptr<ui::View> clearView(const gfx::Rect& frame) {
  auto v = std::make_shared<ui::View>(frame);
  v->setBackgroundColor(gfx::Color::clear());
  return v;
}

void addImage(ui::View& parent, const gfx::Rect& frame, const gfx::Image& image) {
  auto v = std::make_shared<ui::ImageView>(frame);
  v->setImage(image);
  parent.addSubview(v);
}

ZEJson json(const base::Value& v) { return ZEJson::jsonWithObject(v); }

}  // namespace

ZEFortuneController::~ZEFortuneController() {
  // The dial was given a plain pointer to this controller. A dial still held elsewhere would call
  // into a destroyed object if the pointer stayed set.
  if (roundButton_) roundButton_->setBDelegate(nullptr);
}

std::shared_ptr<ZEFortuneController> ZEFortuneController::self() {
  return base::sharedFrom<ZEFortuneController>(this);
}

// ---- The sign table ----

std::optional<std::string> ZEFortuneController::constellnameByIndex(int index) {
  return FortuneSigns::nameByIndex(index);
}
int ZEFortuneController::constellnameByStarname(const std::string& name) {
  return FortuneSigns::indexByName(name);
}
std::optional<std::string> ZEFortuneController::getConstellationName() { return FortuneSigns::storedName(); }

// An unknown name gives a single space, not an empty string, and setInfo passes that on to the
// image lookup. A name at index 4 gives "constellation_leonis.png".
std::string ZEFortuneController::getConstellationImage(const std::string& name) {
  int i = FortuneSigns::indexByName(name);
  return i < 0 ? " " : std::string("constellation_") + kSignImages[i] + ".png";
}
std::string ZEFortuneController::getPressedConstellationImage(const std::string& name) {
  int i = FortuneSigns::indexByName(name);
  return i < 0 ? " " : std::string("constellation_") + kSignImages[i] + "_pressed.png";
}

// The limit of kShareTextUnits applies to the reading alone; the prefix, the dots and the link
// come on top of it. A text of exactly the limit goes in whole, without dots.
std::string ZEFortuneController::shareBody(const std::string& prefix, const std::string& text) {
  std::string body = prefix;
  if (base::utf16Length(text) <= kShareTextUnits) {
    body += text;
  } else {
    // Whole characters only: a pair of surrogates stays together.
    std::size_t units = 0, i = 0;
    // i counts UTF-8 bytes and units counts UTF-16 units. With a limit of 5, "ab运势" takes 4 units
    // and 8 bytes; an emoji after it would make 6, so the loop stops with i = 8 and the cut falls
    // between characters.
    while (i < text.size()) {
      std::size_t next = i;
      char32_t cp = base::decodeUtf8(text, next);
      std::size_t width = cp > 0xFFFF ? 2 : 1;
      if (units + width > kShareTextUnits) break;
      units += width;
      i = next;
    }
    body += text.substr(0, i) + "...";
  }
  return body + " " + kShareLink;
}

// ---- Layout ----

ui::ViewRef ZEFortuneController::loadView() {
  double H = ui::Screen::main().bounds().height();
  return std::make_shared<ui::View>(gfx::Rect(0, 0, 320, H - 20 - 44));
}

void ZEFortuneController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  double H = ui::Screen::main().bounds().height();
  // Exactly 480 points selects the short layout; other heights take the tall one. It is kept in a
  // member because onSwitchButtonClicked places the top fade by the same rule.
  isShort_ = static_cast<int>(H) == 480;
  navigationItem()->setTitle("运势");
  screen_images::tileBackground(*view());
  centerView_ = clearView({0, 0, view()->bounds().width(), H - 20 - 44});
  view()->addSubview(centerView_);
  constellationSelectView_ = clearView(centerView_->bounds());
  fortuneView_ = clearView(centerView_->bounds());
  // These two must stay the first children of centerView_: the flip swaps the subviews at
  // positions 0 and 1.
  centerView_->addSubview(constellationSelectView_);
  centerView_->addSubview(fortuneView_);

  roundButton_ = std::make_shared<ZERoundButton>(gfx::Rect(6, 36, 307, 307));
  roundButton_->setBDelegate(this);
  constellationSelectView_->addSubview(roundButton_);

  auto sign = FortuneSigns::storedIndex(FortuneSigns::signedInUid());
  rightButton_ = ZANavigationButtonHelper::createNavButton(
      screen_images::image(sign ? kShareImage : kConfirmImage), {0, 3, 0, -3});
  rightButton_->addTarget(this, base::weakly(this, &ZEFortuneController::onShareButtonClicked),
                          ui::kTouchUpInside);
  navigationItem()->setRightBarViewItem(rightButton_);
  // A stored sign opens on the readings with the share picture, no sign on the dial with the
  // confirm picture. The hidden dial is still turned to the stored sign, so it stands right when
  // the user flips to it.
  if (sign) {
    constellationSelectView_->setHidden(true);
    roundButton_->rotateToIndex(*sign);
  } else {
    fortuneView_->setHidden(true);
  }
  auto prompt = std::make_shared<ui::Label>(gfx::Rect(0, 364, 320, 30));
  prompt->setFont(gfx::Font::systemFont(14));
  prompt->setTextColor(gfx::Color::white());
  prompt->setTextAlignment(ui::TextAlignment::Center);
  prompt->setBackgroundColor(gfx::Color::clear());
  prompt->setText("请选择你的星座");
  constellationSelectView_->addSubview(prompt);

  buildFortuneSide(H, isShort_);
  // This toggles, so the first page is the opposite of what fortuneType_ holds here. It comes
  // after buildFortuneSide because it uses those views without null checks; with no stored sign it
  // sets up the page and sends nothing.
  onSwitchButtonClicked();
  showPushAlert();
}

void ZEFortuneController::buildFortuneSide(double H, bool isShort) {
  // Picks an offset for the 480-point screen or for the others; most tall values are 9 to 19
  // points lower, which gives the upper rows more room.
  auto y = [isShort](double shortY, double tallY) { return isShort ? shortY : tallY; };
  ui::View& f = *fortuneView_;
  addImage(f, {13, y(10, 19), 295, 53}, screen_images::image("luck_info_bg@2x.png"));
  addImage(f, {5, 0, 310, H - 70}, screen_images::stretchable("luck_bg.png", 62, 62));
  constellationButton_ = ui::Button::withType(ui::ButtonType::Custom);
  constellationButton_->setFrame({19, y(15, 24), 40, 40});
  constellationButton_->addTarget(
      this, base::weakly(this, &ZEFortuneController::onConstellationButtonClicked), ui::kTouchUpInside);
  f.addSubview(constellationButton_);
  userlogo_ = std::make_shared<ZEHeaderIconButton>();
  userlogo_->setFrame({77, y(19, 28), 35, 35});
  userlogo_->addTarget(this, base::weakly(this, &ZEFortuneController::onUserlogoClicked), ui::kTouchUpInside);
  f.addSubview(userlogo_);
  username_ = label(f, {121, y(19, 28), 180, 15}, "", 15);
  constellation_ = label(f, {121, y(40, 49), 180, 15}, "", 15);
  fortuneIntervalLabel_ = label(f, {18, y(77, 95), 64, 15});
  switchButton_ = ui::Button::withType(ui::ButtonType::Custom);
  switchButton_->setFrame({233, y(66, 84), 86, 33});
  switchButton_->titleLabel().setFont(gfx::Font::systemFont(14));
  switchButton_->setTitle("本周运势");
  switchButton_->setTitleColor(kFontColor);
  switchButton_->setTitleEdgeInsets({3, 0, 0, 0});
  switchButton_->setBackgroundImage(screen_images::stretchable("luck_button_normal.png", 16, 17));
  switchButton_->setBackgroundImage(screen_images::stretchable("luck_button_pressed.png", 16, 17),
                                    ui::kStateHighlighted);
  switchButton_->addTarget(this, base::weakly(this, &ZEFortuneController::onSwitchButtonClicked),
                           ui::kTouchUpInside);
  f.addSubview(switchButton_);
  fortuneLevelView_ = std::make_shared<ZEFortuneStartView>(gfx::Rect(82, y(78, 96), 65, 13));
  f.addSubview(fortuneLevelView_);

  gfx::Image starBg = screen_images::stretchable("luck_star_bg.png", 6, 6);
  fortuneTodayView_ = clearView({0, y(108, 126), 320, 80});
  fortuneWeekView_ = clearView({0, y(108, 126), 320, 80});
  f.addSubview(fortuneTodayView_);
  f.addSubview(fortuneWeekView_);
  // Both layouts end the detail area at H - 69, five points above the view's end at H - 64: on a
  // 480-point screen 200 + 211 = 411 of 416, on a 568-point one 227 + 272 = 499 of 504.
  double detailH = isShort ? H - 269 : H - 296;
  fortuneDetailView_ = clearView({0, y(200, 227), 320, detailH});
  fortuneDetailView_->setClipsToBounds(true);
  f.addSubview(fortuneDetailView_);
  // Shares its space with the detail view, starting 8 points higher; the period switch shows one
  // and hides the other.
  fortuneTableView_ = std::make_shared<ui::TableView>(gfx::Rect(0, y(192, 219), 307, detailH));
  fortuneTableView_->setBackgroundColor(gfx::Color::clear());
  fortuneTableView_->setDataSource(this);
  fortuneTableView_->setTableDelegate(this);
  f.addSubview(fortuneTableView_);
  // Added after the table and the detail view so that it lies over their upper edge, where
  // scrolled text fades out.
  topFadeImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(15, y(188, 215), 296, 11));
  topFadeImageView_->setImage(screen_images::image("luck_fade_effect_top@2x.png"));
  f.addSubview(topFadeImageView_);

  ui::View& t = *fortuneTodayView_;
  addImage(t, {13, 0, 294, 80}, starBg);
  auto stars = [&](const gfx::Rect& r) {
    auto v = std::make_shared<ZEFortuneStartView>(r);
    t.addSubview(v);
    return v;
  };
  // Captions are split so their last characters line up: at 14 points a character, "幸运色:" from x =
  // 28 has "色" at 56, which is where "情:" and "运:" start.
  label(t, {28, 10, 20, 15}, "爱");
  label(t, {56, 10, 22, 15}, "情:");
  loveLevelView_ = stars({78, 10, 65, 13});
  label(t, {175, 10, 20, 15}, "健");
  label(t, {203, 10, 22, 15}, "康:");
  healthLevelView_ = stars({225, 10, 65, 13});
  label(t, {28, 33, 20, 15}, "财");
  label(t, {56, 33, 22, 15}, "运:");
  propertyLevelView_ = stars({78, 34, 65, 13});
  label(t, {175, 33, 20, 15}, "工");
  label(t, {203, 33, 22, 15}, "作:");
  workLevelView_ = stars({225, 34, 65, 13});
  label(t, {28, 56, 50, 15}, "幸运色:");
  label(t, {175, 56, 50, 15}, "幸运数:");
  fortuneTodayColorLabel_ = label(t, {78, 56, 95, 15});
  fortuneTodayNumberLabel_ = label(t, {225, 56, 95, 15});

  ui::View& w = *fortuneWeekView_;
  addImage(w, {13, 0, 294, 80}, starBg);
  label(w, {28, 10, 64, 15}, "贵人星座:");
  label(w, {182, 10, 64, 15}, "小人星座:");
  label(w, {28, 33, 64, 15}, "缘分星座:");
  // Spread the same way: "小人星座:" from x = 182 has its fifth sign after "座" at 224, so "数:" starts
  // at 224 and "运" halfway, at 203.
  label(w, {182, 33, 64, 15}, "幸");
  label(w, {203, 33, 64, 15}, "运");
  label(w, {224, 33, 64, 15}, "数:");
  label(w, {28, 56, 64, 15}, "幸");
  label(w, {49, 56, 64, 15}, "运");
  label(w, {70, 56, 64, 15}, "色:");
  fortuneGoodstarLabel_ = label(w, {92, 10, 60, 15});
  fortuneBadstarLabel_ = label(w, {246, 10, 60, 15});
  fortuneMatchstarLabel_ = label(w, {92, 33, 60, 15});
  fortuneWeekColorLabel_ = label(w, {92, 56, 228, 15});
  fortuneWeekNumberLabel_ = label(w, {245, 33, 95, 15});

  fortuneDetailTitleLabel_ = label(*fortuneDetailView_, {18, 1, 79, 15});
  textView_ = std::make_shared<ui::TextView>(gfx::Rect(10, 14, 307, detailH - 24));
  textView_->setEditable(false);
  textView_->setClipsToBounds(true);
  textView_->setBackgroundColor(gfx::Color::clear());
  textView_->setTextColor(kFontColor);
  textView_->setFont(gfx::Font::systemFont(14));
  fortuneDetailView_->addSubview(textView_);
  // Added last, so it covers the lower edge of both the text view and the table, from H - 92 to H
  // - 73.
  addImage(f, {9, H - 19 - 73, 302, 19}, screen_images::image("luck_fade_effect_bottom@2x.png"));
}

void ZEFortuneController::viewDidUnload() {
  if (roundButton_) roundButton_->setBDelegate(nullptr);
  centerView_ = constellationSelectView_ = fortuneView_ = nullptr;
  roundButton_ = nullptr;
  rightButton_ = constellationButton_ = switchButton_ = nullptr;
  userlogo_ = nullptr;
  // setInfo reads a null username_ as a sign that the views are gone, so an answer arriving after
  // this is stored but not drawn.
  username_ = constellation_ = fortuneIntervalLabel_ = fortuneDetailTitleLabel_ = nullptr;
  fortuneLevelView_ = loveLevelView_ = healthLevelView_ = propertyLevelView_ = workLevelView_ = nullptr;
  fortuneTodayView_ = fortuneWeekView_ = fortuneDetailView_ = nullptr;
  textView_ = nullptr;
  fortuneTableView_ = nullptr;
  topFadeImageView_ = nullptr;
  fortuneTodayColorLabel_ = fortuneTodayNumberLabel_ = fortuneGoodstarLabel_ = fortuneBadstarLabel_ =
      fortuneMatchstarLabel_ = fortuneWeekColorLabel_ = fortuneWeekNumberLabel_ = nullptr;
  // Without the kept answers, the period switch in the next viewDidLoad has to ask the engine
  // again.
  dataToday_ = base::Value();
  dataWeek_ = base::Value();
  ZEBaseViewController::viewDidUnload();
}

// ---- Lifecycle ----

void ZEFortuneController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  // Paired with the removal in widgetDidDisAppear, so the screen observes readings while it is on
  // show.
  ZEEngine::sharedInstance().addDataObserver(std::static_pointer_cast<ZEDataObserver>(self()),
                                             ZEGetLuckyByStarname::kCategory);
  setupDesktopNavigationItem();
}

void ZEFortuneController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  // The overlay sits in the key window, not in this screen's view, so it would stay over the next
  // screen if it were not taken down here.
  if (overlay_) overlay_->hide(false);
  overlay_ = nullptr;
}

void ZEFortuneController::widgetDidDisAppear() {
  ZEBaseViewController::widgetDidDisAppear();
  ZEEngine::sharedInstance().removeDataObserver(std::static_pointer_cast<ZEDataObserver>(self()));
}

// ---- Periods ----

void ZEFortuneController::hideOverlay() {
  if (overlay_) overlay_->hide(true);
  overlay_ = nullptr;
}

// Turns to the other period, then fills it from the kept answer or requests one. The button's
// title names the period a tap leads to, while the interval label names the one on show.
void ZEFortuneController::onSwitchButtonClicked() {
  auto y = [this](double shortY, double tallY) { return isShort_ ? shortY : tallY; };
  const base::Value* data = nullptr;
  if (fortuneType_ == kToday) {
    fortuneType_ = kWeek;
    fortuneWeekView_->setHidden(false);
    fortuneTableView_->setHidden(false);
    fortuneTodayView_->setHidden(true);
    fortuneDetailView_->setHidden(true);
    switchButton_->setTitle("今日运势");
    fortuneIntervalLabel_->setText("本周运势");
    // The fade follows the top of the scrolling part: 4 points above the table on the week page
    // (188 against 192), and on the day page at 214, where the text view starts inside the detail
    // view (200 + 14).
    topFadeImageView_->setFrame({15, y(188, 215), 296, 13});
    data = &dataWeek_;
  } else {
    fortuneType_ = kToday;
    fortuneWeekView_->setHidden(true);
    fortuneTableView_->setHidden(true);
    fortuneTodayView_->setHidden(false);
    fortuneDetailView_->setHidden(false);
    switchButton_->setTitle("本周运势");
    fortuneIntervalLabel_->setText("今日运势");
    topFadeImageView_->setFrame({15, y(214, 241), 296, y(13, 11)});
    data = &dataToday_;
  }
  // A kept answer is shown without a new request; it lasts until another sign is confirmed or the
  // view unloads.
  if (data->isDictionary()) {
    setInfo(fortuneType_, *data);
    return;
  }
  auto name = FortuneSigns::storedName();
  // Returns before the overlay is built, since with no request there would be no answer to take it
  // down.
  if (!name) return;
  // One overlay is tracked. A second switch before the first answer has to hide the old one here,
  // or its pointer would be overwritten while it still covers the window.
  hideOverlay();
  overlay_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在加载");
  overlay_->showInKeyWindow();
  auto task = ZETask::createWithSender(self(), std::string_view(ZEGetLuckyByStarname::kCategory), 0, 0);
  // The period travels with the task because the user may switch again before the answer comes;
  // requestSuccessForTask reads it back from there, not from fortuneType_.
  task->argDict()->set("timetype", fortuneType_);
  task->argDict()->set("starname", *name);
  task->addToEngine();
}

void ZEFortuneController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // The tasks that send the sign and the push setting name this screen as sender too, so other
  // categories are turned away before the overlay is touched.
  if (task->dataCategory().text() != ZEGetLuckyByStarname::kCategory) return;
  hideOverlay();
  auto lucky = std::dynamic_pointer_cast<ZEGetLuckyByStarname>(
      ZEDataManager::sharedInstance().getZEDataForCategory(ZEGetLuckyByStarname::kCategory));
  takeAnswer(json(base::Value(task->argDict())).getIntForKey("timetype"),
             lucky ? lucky->dictionary() : base::Value());
}

void ZEFortuneController::takeAnswer(int period, const base::Value& data) {
  // Day and week answers come out of the same category's data object, so each is copied deeply;
  // otherwise a later answer could change the one kept here.
  base::Value copy = data.deepCopy();
  (period == kToday ? dataToday_ : dataWeek_) = copy;
  // Comes after the store because the week table reads dataWeek_, not the value passed along. An
  // answer for the period not on show stays kept for the next switch.
  setInfo(period, copy);
}

void ZEFortuneController::requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  if (task->dataCategory().text() != ZEGetLuckyByStarname::kCategory) return;
  // Nothing is stored on failure, so the next switch to this period sends the request again.
  hideOverlay();
  ZALumapaneHelper::buildFailedHUB("加载失败")->flashInKeyWindow(2.0);
}

void ZEFortuneController::setInfo(int period, const base::Value& data) {
  // One null check serves for the whole set, as viewDidUnload clears the views together. The
  // period test keeps a late week answer from overwriting the day page.
  if (period != fortuneType_ || !username_) return;
  ZEJson d = json(data);
  ZEJson s = d.getJsonForKey("starinfo");
  constellation_->setText(d.getJsonForKey("starnameDesc").getStringForKey("name"));
  username_->setText(d.getStringForKey("name"));
  fortuneLevelView_->setStarLevel(ZEFortuneStartView::starsOfIndex(s.getLongLongForKey("total_idx")));
  if (period == kToday) {
    // A day answer without a text "logo" leaves the picture already on show.
    if (d.haveStringValueForKey("logo")) userlogo_->setImageWithURL(d.getStringForKey("logo"));
    healthLevelView_->setStarLevel(ZEFortuneStartView::starsOfIndex(s.getLongLongForKey("health_idx")));
    loveLevelView_->setStarLevel(ZEFortuneStartView::starsOfIndex(s.getLongLongForKey("love_idx")));
    propertyLevelView_->setStarLevel(ZEFortuneStartView::starsOfIndex(s.getLongLongForKey("money_idx")));
    workLevelView_->setStarLevel(ZEFortuneStartView::starsOfIndex(s.getLongLongForKey("work_idx")));
    fortuneTodayColorLabel_->setText(s.getStringForKey("color"));
    fortuneTodayNumberLabel_->setText(s.getStringForKey("number"));
  } else {
    userlogo_->setImageWithURL(d.getStringForKey("logo"));
    fortuneBadstarLabel_->setText(s.getStringForKey("badstar"));
    fortuneGoodstarLabel_->setText(s.getStringForKey("goodstar"));
    fortuneMatchstarLabel_->setText(s.getStringForKey("matchstar"));
    fortuneWeekColorLabel_->setText(s.getStringForKey("color"));
    fortuneWeekNumberLabel_->setText(s.getStringForKey("number"));
  }
  ZEJson first = s.getJsonForKey("result").getJsonForIndex(0);
  fortuneDetailTitleLabel_->setText(first.getStringForKey("title"));
  textView_->setText(first.getStringForKey("content"));
  if (period == kWeek) fortuneTableView_->reloadData();
  std::string name = s.getStringForKey("name");
  constellationButton_->setImage(screen_images::image(getConstellationImage(name)));
  constellationButton_->setImage(screen_images::image(getPressedConstellationImage(name)),
                                 ui::kStateSelected);
}

// ---- Week list ----

base::ArrayRef ZEFortuneController::readingElements(const std::string& content, gfx::Rect* printed) const {
  // Used for both measuring and drawing, so a row's height fits its text. The width is fixed at
  // 280 and the height of 1e6 is in effect unlimited; printed receives the space the text takes.
  RichText text(content, false);
  return text.generateElements({11, 0, 280, 1e6}, printed, gfx::Font::systemFont(14), kFontColor, 100,
                               nullptr, static_cast<int>(ui::LineBreakMode::TailTruncation));
}

int ZEFortuneController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(json(dataWeek_).getJsonForKey("starinfo").getJsonForKey("result").count());
}

double ZEFortuneController::heightForRow(ui::TableView&, ui::IndexPath path) {
  ZEJson reading =
      json(dataWeek_).getJsonForKey("starinfo").getJsonForKey("result").getJsonForIndex(path.row);
  gfx::Rect printed;
  (void)readingElements(reading.getStringForKey("content"), &printed);
  // The 44 points are 32 above the text for the title and 12 below it: a text 100 high makes a row
  // of 144.
  return printed.height() + 44;
}

ui::TableViewCellRef ZEFortuneController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  ZEJson reading =
      json(dataWeek_).getJsonForKey("starinfo").getJsonForKey("result").getJsonForIndex(path.row);
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "fortuneCell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(gfx::Color::clear());
  cell->contentView().setBackgroundColor(gfx::Color::clear());
  double height = heightForRow(table, path);
  cell->setFrame({0, 0, table.bounds().width(), height});
  label(cell->contentView(), {18, 10, 80, 15}, std::string(reading.getStringForKey("title")) + ":", 15);
  gfx::Rect printed;
  // Starts under the title and fills the rest of the row: for a height of 144 it is 112 high, the
  // 100 of the text and 12 spare, and the line below sits at y = 142.
  auto uniview = std::make_shared<Uniview>(gfx::Rect(7, 32, 304, height - 32));
  uniview->setBackgroundColor(gfx::Color::clear());
  uniview->setUserInteractionEnabled(false);
  uniview->setElements(readingElements(reading.getStringForKey("content"), &printed));
  cell->contentView().addSubview(uniview);
  addImage(cell->contentView(), {10, height - 2, cell->bounds().width(), 2},
           screen_images::image("luck_line@2x.png"));
  return cell;
}

// ---- Bar button, page turn, avatar ----

void ZEFortuneController::setRightImage(bool share) {
  gfx::Image image = screen_images::image(share ? kShareImage : kConfirmImage);
  rightButton_->setImage(image);
  // The pressed state gets the same picture, or a press could still show the one from the other
  // side.
  rightButton_->setImage(image, ui::kStateHighlighted);
}

// One button does two jobs, told apart by the visible side: on the dial it confirms the sign, on
// the readings it shares them. After an unload it does nothing.
void ZEFortuneController::onShareButtonClicked() {
  if (!fortuneView_) return;
  if (fortuneView_->isHidden()) {
    // The sign must be stored before onSwitchButtonClicked runs below, which reads its name back
    // for the request.
    int index = roundButton_->resultIndex();
    (void)FortuneSigns::storeForSignedInUser(index);
    ZETask::createWithSender(self(), std::string_view(ZESetConstellation::kCategory), 0, 0)->addToEngine();
    // Set to the week so that the toggle below lands on the day page. With both answers emptied,
    // it cannot show the former sign's reading and requests a new one.
    fortuneType_ = kWeek;
    dataToday_ = base::Value();
    dataWeek_ = base::Value();
    onSwitchButtonClicked();
    onConstellationButtonClicked();
    return;
  }
  std::string prefix, text;
  if (fortuneType_ == kToday) {
    if (!dataToday_.isDictionary()) return;
    int stars = ZEFortuneStartView::starsOfIndex(
        json(dataToday_).getJsonForKey("starinfo").getLongLongForKey("total_idx"));
    prefix = "我刚测过了我今日的运势，运势" + std::to_string(stars) + "颗星，";
    // The text view holds the day's content here: with dataToday_ present, the switch to this page
    // or the answer itself has run setInfo. The week's text is taken from its data instead, as
    // that page shows a table.
    text = textView_->text();
  } else {
    if (!dataWeek_.isDictionary()) return;
    ZEJson s = json(dataWeek_).getJsonForKey("starinfo");
    int stars = ZEFortuneStartView::starsOfIndex(s.getLongLongForKey("total_idx"));
    prefix = "我刚测过了我本周的运势，运势" + std::to_string(stars) + "颗星，";
    text = s.getJsonForKey("result").getJsonForIndex(0).getStringForKey("content");
  }
  if (auto container = ZEFrameShell::shared().containerControllr())
    ZAWriteRecordController::presentFromControllerTitle(container, "分享", shareBody(prefix, text));
}

void ZEFortuneController::onConstellationButtonClicked() {
  if (!centerView_) return;
  // Disabled for the turn, since a tap is read by which side is hidden and that changes midway.
  // The completion enables it again.
  rightButton_->setEnabled(false);
  std::weak_ptr<ZEFortuneController> weak = self();
  ui::Animation::transition(
      *centerView_, 1.0, ui::AnimationTransition::FlipFromLeft,
      [this] {
        // True when the dial is about to appear. Coming from the readings, the dial is hidden, so
        // dial is true: the dial shows, the readings hide and the button gets the confirm picture.
        bool dial = constellationSelectView_->isHidden();
        constellationSelectView_->setHidden(!dial);
        fortuneView_->setHidden(dial);
        centerView_->exchangeSubviews(0, 1);
        setRightImage(!dial);
      },
      [weak](bool) {
        // The controller may be gone, or its views unloaded, by the time the turn ends, so both
        // are checked.
        if (auto me = weak.lock(); me && me->rightButton_) me->rightButton_->setEnabled(true);
      });
}

void ZEFortuneController::onUserlogoClicked() {
  // Prefers the day's answer and falls back to the week's; until one of them has arrived a tap
  // does nothing. The user's id, name and picture all come from that answer.
  const base::Value& d = dataToday_.isDictionary() ? dataToday_ : dataWeek_;
  if (!d.isDictionary() || !context()) return;
  ZEJson j = json(d);
  context()->pushWidget(
      this, "ZAProfileViewController",
      base::Value(base::Dictionary::make({{"UNIVIEW_USER_UID", j.getIdForKey("uid").value()},
                                          {"UNIVIEW_USER_NAME", j.getStringForKey("name")},
                                          {"UNIVIEW_USER_LOGO", j.getStringForKey("logo")}})),
      true);
}

// ---- Dial ----

void ZEFortuneController::rotateBegin() {
  // Blocks the confirm button while the dial turns, so resultIndex is not read before it has
  // settled. The null check covers a dial event after the button was dropped.
  if (rightButton_) rightButton_->setEnabled(false);
}
void ZEFortuneController::rotateEnded() {
  if (rightButton_) rightButton_->setEnabled(true);
}

// ---- Push offer ----

void ZEFortuneController::showPushAlert() {
  if (ZASettingConfig::sharedInstance().fortunePush()) return;
  auto& prefs = base::Preferences::standard();
  if (prefs.get(kShowAlertKey).boolValue()) return;
  double now = base::Clock::wallSeconds();
  // A difference of exactly 86400 seconds still returns; 86401 goes on to the offer. Both keys are
  // written before the alert shows, so the offer counts as made whichever button is pressed.
  if (now - prefs.get(kShowAlertDateKey).doubleValue() <= 86400) return;
  (void)prefs.set(kShowAlertDateKey, base::Value(now));
  (void)prefs.set(kShowAlertKey, base::Value(true));
  (void)prefs.synchronize();
  pushAlert_ = std::make_shared<ui::AlertView>("", "订阅星座运势通知\n第一时间获取最新的运势解析", this,
                                               "取消", std::vector<std::string>{"确定"});
  pushAlertDelegation_ = base::delegation(pushAlert_, this);
  pushAlert_->show();
}

void ZEFortuneController::clickedButtonAtIndex(ui::AlertView&, int index) {
  // Index 0 is the cancel button "取消", so 1 is "确定". The setting is changed and saved before the
  // task goes out, as the task is given no value here.
  if (index != 1) return;
  auto& settings = ZASettingConfig::sharedInstance();
  settings.setFortunePush(true);
  (void)settings.synchronize();
  ZETask::createWithSender(self(), std::string_view("ZAPushSetConfigData"), 0, 0)->addToEngine();
}
