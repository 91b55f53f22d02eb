/*
 * Runs a form for name, gender, birthday, residence and an optional photo, and sends it as one
 * engine task. viewDidLoad builds the form in a container and two picker panels outside it;
 * showPanel and hidePanel slide a panel and move the container so the edited field stays visible.
 * Confirming a panel writes its field, which validateInputValue checks before onSubmitUserInfo
 * sends the task. submitted_ remembers that task, and the answer handlers ignore any other.
 * Success ends in an animation that removes the navigation view and then empties its stack; going
 * back clears the login info.
 */
#include "account/ComplementInfoViewController.h"

#include "account/AccountViews.h"
#include "account/ZAUpdateUserInfoData.h"
#include "core/MyUserInfo.h"
#include "core/Utils.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_Common.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEBaseData.h"
#include "core/ZEEngine.h"
#include "core/ZEStringExtend.h"
#include "core/ZETask.h"
#include "frame/ZAAvatarPhotoPicking.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZAPulledTips.h"
#include "frame/ZEImageView.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Clock.h"
#include "platform/base/Date.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Strings.h"
#include "platform/base/TimeZone.h"
#include "platform/base/Utf16.h"
#include "platform/base/WeakCallback.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

TAVELO_REGISTER_CLASS(ComplementInfoViewController);

namespace {

using namespace account_views;
// The 44-point button strip leaves 216 - 44 = 172 points for the picker.
constexpr double kPanelHeight = 216;
// The submit task and the observer registration both use this category, so they must change
// together.
constexpr const char* kCategory = "ZAUpdateUserInfoData";
constexpr int kDefaultBirthYear = 1990;
// A size type that keeps an outside picture's address as it is.
constexpr int kOriginalSize = 2;

// `month` counts from 1 and must not be lower, or the table index turns negative. By the Gregorian
// rule 2000 is a leap year and 1900 is not, so February has 29 and 28 days there.
int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[(month - 1) % 12];
}

std::shared_ptr<ui::Button> panelButton(const std::string& title, double x) {
  auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(x, 6, 60, 32));
  b->setTitle(title);
  b->setFont(gfx::Font::boldSystemFont(15));
  b->setTitleColor(gfx::Color::white());
  return b;
}

}  // namespace

ComplementInfoViewController::~ComplementInfoViewController() {
  // hideAll defers a call that captures a bare `this`, so it must be cancelled before the object
  // goes. The loading overlay sits in the key window, not in this screen's view, and has to be
  // taken down separately.
  base::RunLoop::main().cancelCalls(this);
  hideLoading();
}

void ComplementInfoViewController::viewDidLoad() {
  auto v = view();
  const double width = v->bounds().width();
  v->setBackgroundColor(gfx::Color::hex(0xF2EFEA));
  tileBackground(*v);
  // The form goes into this container while the panels are added to the screen's own view. Moving
  // the container up therefore leaves an open panel where it is.
  viewContainer_ = std::make_shared<ui::View>(v->bounds());
  viewContainer_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  v->addSubview(viewContainer_);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget(this, [this](ui::GestureRecognizer&) { hideAll(); });
  // Without this, a recognised tap would cancel the touch for the button or field under the
  // finger.
  tap->setCancelsTouchesInView(false);
  viewContainer_->addGestureRecognizer(tap);

  headerIconView_ = std::make_shared<ZEImageView>(gfx::Rect(123, 20, 74, 74));
  headerIconView_->setUserInteractionEnabled(true);
  headerIconView_->layer().cornerRadius = 6;
  headerIconView_->setClipsToBounds(true);
  auto logoTap = std::make_shared<ui::TapGestureRecognizer>();
  logoTap->addTarget(this, [this](ui::GestureRecognizer&) { headerLogoClicked(); });
  headerIconView_->addGestureRecognizer(logoTap);
  viewContainer_->addSubview(headerIconView_);
  // No gender is selected yet; the female portrait stands in until a button, a photo or a Weibo
  // avatar changes it.
  showDefaultAvatar(true);

  // Places one row's background, caption and text field at `y` and returns the field. The delegate
  // set here is what lets textFieldShouldBeginEditing open a panel instead of the keyboard.
  auto field = [&](double y, const std::string& label, const std::string& placeholder) {
    auto bg = std::make_shared<ui::ImageView>(gfx::Rect(10, y, width - 20, 44));
    bg->setImage(stretchable("upload_photos_bg_topinput@2x.png", 9, 16));
    viewContainer_->addSubview(bg);
    auto caption = std::make_shared<ui::Label>(gfx::Rect(22, y + 7, 60, 30));
    caption->setBackgroundColor(gfx::Color::clear());
    caption->setFont(gfx::Font::systemFont(15));
    caption->setTextColor(gfx::Color::hex(0x777777));
    caption->setText(label);
    viewContainer_->addSubview(caption);
    auto f = std::make_shared<ui::TextField>(gfx::Rect(80, y + 2, width - 100, 40));
    f->setPlaceholder(placeholder);
    f->setDelegate(this);
    viewContainer_->addSubview(f);
    return f;
  };
  nameInputField_ = field(110, "姓名", "请输入真实姓名");
  nameInputField_->setReturnKeyType(ui::ReturnKeyType::Done);

  auto gender = [&](double x, const std::string& icon, const std::string& title) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(x, 164, (width - 30) / 2, 40));
    b->setBackgroundImage(stretchable("profile_gifts_bg@2x.png", 10, 10));
    auto pressed = stretchable("Registration_Perfect information_Gender_Press@2x.png", 10, 10);
    b->setBackgroundImage(pressed, ui::kStateHighlighted);
    b->setBackgroundImage(pressed, ui::kStateSelected);
    b->setImage(image(icon));
    b->setTitle(title);
    b->setTitleColor(gfx::Color::hex(0x555555));
    b->setFont(gfx::Font::systemFont(15));
    viewContainer_->addSubview(b);
    return b;
  };
  btnMaleGender_ = gender(10, "Registration_Perfect information_boy@2x.png", " 男");
  btnMaleGender_->addTarget(
      this, [this](ui::Control&) { maleBtnClicked(); }, ui::kTouchUpInside);
  // On a 320-point view each button is (320 - 30) / 2 = 145 wide: the first spans 10 to 155, this
  // one 20 + 145 = 165 to 310.
  btnFemaleGender_ = gender(20 + (width - 30) / 2, "Registration_Perfect information_girl@2x.png", " 女");
  btnFemaleGender_->addTarget(
      this, [this](ui::Control&) { femaleBtnClicked(); }, ui::kTouchUpInside);
  birthdayInputField_ = field(214, "生日", "请选择出生日期");
  residentInputField_ = field(268, "居住地", "请选择居住地");

  // Makes a panel just below the visible area, with a cancel and a confirm button over a picker.
  // The picker is stored in its member before its delegate is set, because the delegate methods
  // tell the two pickers apart by comparing with birthdayPicker_.
  auto panel = [&](std::shared_ptr<ui::PickerView>* picker, std::function<void()> confirm) {
    auto p = std::make_shared<ui::View>(gfx::Rect(0, v->bounds().height(), width, kPanelHeight));
    p->setBackgroundColor(gfx::Color::hex(0xFFFFFF));
    auto top = std::make_shared<ui::View>(gfx::Rect(0, 0, width, 44));
    top->setBackgroundColor(gfx::Color::hex(0xC8302B));
    p->addSubview(top);
    auto cancel = panelButton("取消", 8);
    // The panel owns the button: the action names it without holding it.
    cancel->addTarget(
        this, [this, panel = p.get()](ui::Control&) { hidePanel(*panel); }, ui::kTouchUpInside);
    top->addSubview(cancel);
    auto ok = panelButton("确定", width - 68);
    ok->addTarget(
        this, [confirm](ui::Control&) { confirm(); }, ui::kTouchUpInside);
    top->addSubview(ok);
    *picker = std::make_shared<ui::PickerView>(gfx::Rect(0, 44, width, kPanelHeight - 44));
    (*picker)->setDelegate(this);
    p->addSubview(*picker);
    return p;
  };
  // The pickers take their row counts from the place table and the last year, so both are set
  // before the panels exist.
  loadPlaces();
  // The lower bound keeps at least the two rows 1900 and 1901 even when the device clock reads an
  // earlier year.
  lastBirthYear_ = std::max(kFirstBirthYear + 1,
                            base::Date(base::Clock::wallSeconds()).components(base::TimeZone::device()).year);
  changeBirthdayPanel_ = panel(&birthdayPicker_, [this] { completeBirthdayPicker(); });
  // Row 1990 - 1900 = 90. This only sets where the picker opens: the birthday field stays empty,
  // and so fails validation, until the panel is confirmed.
  birthdayPicker_->selectRow(kDefaultBirthYear - kFirstBirthYear, 0, false);
  changeResidentPanel_ = panel(&residentPicker_, [this] { completeResidentPicker(); });

  auto back = imageBarButton("globle_return_btn_top@2x.png", [this] { onBackClicked(); });
  submitButton_ = imageBarButton("global_btn_determine@2x.png", [this] { onSubmitUserInfo(); });
  setLeftBarItemView(back);
  setRightBarItemView(submitButton_);
  setTitleView(titleLabel("完善资料"));
  ZAPulledTips::sharedInstance()->setDisplayParentView(v);
  ZAPulledTips::sharedInstance()->setOffsetY(0);

  // A Weibo sign-in fills the gender from the Weibo profile.
  if (auto kit = services::OutsideKit::shared(services::OutsideKit::Service::Weibo);
      kit && kit->isLoggedIn()) {
    kit->setListener(base::sharedFrom<services::OutsideKit::Listener>(this));
    // The answer comes back through kitCallFinished or kitCallFailed, which recognise the call by
    // this same ending.
    kit->call("users/show.json",
              base::Dictionary::make({{"uid", kit->authorization()->userId}, {"method", "GET"}}));
  }
}

// Reads the table once. If the file or its array is missing, an empty array takes its place, so
// places_ is not null afterwards and the file is not tried again; the province column then has no
// rows.
void ComplementInfoViewController::loadPlaces() {
  if (places_) return;
  if (auto path = Utils::getFilePath("Cities.plist")) places_ = base::PropertyList::readArray(*path);
  if (!places_) places_ = base::Array::make();
}

void ComplementInfoViewController::viewWillAppear(bool) {
  ZAPulledTips::sharedInstance()->setOffsetY(0);
  auto self = base::sharedFrom<ZEDataObserver>(this);
  // Removing first keeps a single registration when the screen appears more than once.
  ZEEngine::sharedInstance().removeDataObserver(self, kCategory);
  ZEEngine::sharedInstance().addDataObserver(self, kCategory);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false);
  shiftUnderStatusBar(*view());
}

void ComplementInfoViewController::viewWillDisappear(bool) {
  // The answer handlers may not run once the tasks are cancelled and the observer is removed, so
  // the overlay is hidden here as well.
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
  hideLoading();
}

void ComplementInfoViewController::postTip(const std::string& text) {
  lastTip_ = text;
  ZAPulledTips::sharedInstance()->postMessage(text, 1);
}

ui::ImageView& ComplementInfoViewController::headerIconView() { return *headerIconView_; }

void ComplementInfoViewController::showDefaultAvatar(bool female) {
  // A load still under way could otherwise replace the portrait when it finishes.
  headerIconView_->cancelCurrentImageLoad();
  headerIconView_->setImage(image(female ? "Registration_Perfect information_Lady portrait@2x.png"
                                         : "Registration_Perfect information_Man portrait@2x.png"));
}

// --- Panels ---

bool ComplementInfoViewController::birthdayPanelShown() const { return changeBirthdayPanel_->superview(); }
// A panel counts as shown while it has a superview, which includes the 0.4 seconds it takes to
// slide out.
bool ComplementInfoViewController::residentPanelShown() const { return changeResidentPanel_->superview(); }

void ComplementInfoViewController::showPanel(ui::View& panel, ui::TextField& field) {
  // If hideAll ran just before, for instance from the same tap, its deferred call would close the
  // panel again.
  base::RunLoop::main().cancelCalls(this);
  if (panel.superview()) return;
  const double h = viewContainer_->bounds().height();
  gfx::Rect f = panel.frame();
  panel.setFrame({f.x(), h, f.width(), f.height()});
  view()->addSubview(panel.ref());
  ui::Animation::animate(0.4, [&] {
    panel.setFrame({f.x(), h - f.height(), f.width(), f.height()});
    gfx::Rect c = viewContainer_->frame();
    // Raises the form just enough to leave 5 points between the field and the panel, and never
    // lowers it. The birthday field ends at 216 + 40 = 256: with h = 416 the result is 416 - 216 -
    // 261 = -61, with h = 568 it is 91 and becomes 0.
    double y = std::min(0.0, h - f.height() - (field.frame().y() + field.frame().height() + 5));
    viewContainer_->setFrame({c.x(), y, c.width(), c.height()});
  });
}

// Does nothing for a panel that is not up, so callers can pass either panel without checking.
void ComplementInfoViewController::hidePanel(ui::View& panel) {
  if (!panel.superview()) return;
  const double h = viewContainer_->bounds().height();
  // The completion runs after this function has returned, so it holds the panel by value; the
  // animation block uses the locals by reference and must run within the call.
  auto held = panel.ref();
  ui::Animation::animate(
      0.4,
      [&] {
        gfx::Rect f = panel.frame();
        panel.setFrame({f.x(), h, f.width(), f.height()});
        gfx::Rect c = viewContainer_->frame();
        viewContainer_->setFrame({c.x(), 0, c.width(), c.height()});
      },
      [held](bool) { held->removeFromSuperview(); });
}

// Lowers the form and drops the keyboard at once, but closes the panels through a deferred call.
// The gap lets showPanel or the name field cancel the closing when the same touch opens something.
void ComplementInfoViewController::hideAll() {
  gfx::Rect c = viewContainer_->frame();
  ui::Animation::animate(0.4, [&] { viewContainer_->setFrame({c.x(), 0, c.width(), c.height()}); });
  nameInputField_->resignFirstResponder();
  base::RunLoop::main().callLater(this, 0, [this] {
    nameInputField_->resignFirstResponder();
    hidePanel(*changeBirthdayPanel_);
    hidePanel(*changeResidentPanel_);
  });
}

// The birthday and residence fields return false, so they never take the keyboard; their text
// comes from the pickers. Each branch first closes whatever else is open, so one input area shows
// at a time.
bool ComplementInfoViewController::textFieldShouldBeginEditing(ui::TextField& field) {
  if (&field == birthdayInputField_.get()) {
    nameInputField_->resignFirstResponder();
    hidePanel(*changeResidentPanel_);
    showPanel(*changeBirthdayPanel_, *birthdayInputField_);
    return false;
  }
  if (&field == residentInputField_.get()) {
    nameInputField_->resignFirstResponder();
    hidePanel(*changeBirthdayPanel_);
    showPanel(*changeResidentPanel_, *residentInputField_);
    return false;
  }
  if (&field == nameInputField_.get()) {
    hidePanel(*changeBirthdayPanel_);
    hidePanel(*changeResidentPanel_);
    // A pending call from hideAll would take the focus away from the name field right after it got
    // it.
    base::RunLoop::main().cancelCalls(this);
    const double h = viewContainer_->bounds().height();
    gfx::Rect c = viewContainer_->frame();
    // The name field ends at 112 + 40 and needs 15 more, 167 in all, so the form moves only when h
    // is below 167 + 237 = 404. At h = 380 it rises by 24.
    double y = std::min(0.0, (h - 237) - (field.frame().y() + field.frame().height() + 15));
    ui::Animation::animate(0.4, [&] { viewContainer_->setFrame({c.x(), y, c.width(), c.height()}); });
  }
  return true;
}

bool ComplementInfoViewController::textFieldShouldReturn(ui::TextField&) {
  hideAll();
  return true;
}

// --- The pickers ---

base::ArrayRef ComplementInfoViewController::citiesOf(int province) const {
  // A row outside the table, negative ones included, gives null instead of a bad index, as does an
  // entry that is not a dictionary. Callers take null as "no cities".
  if (!places_ || province < 0 || province >= static_cast<int>(places_->count())) return nullptr;
  auto entry = places_->at(province).dictionaryValue();
  return entry ? entry->get("cities").arrayValue() : nullptr;
}

int ComplementInfoViewController::numberOfComponents(ui::PickerView& picker) {
  return &picker == birthdayPicker_.get() ? 3 : 2;
}

int ComplementInfoViewController::numberOfRows(ui::PickerView& picker, int component) {
  if (&picker == birthdayPicker_.get()) {
    if (component == 0) return lastBirthYear_ - kFirstBirthYear + 1;
    if (component == 1) return 12;
    // The day count follows the chosen year and month, with a missing selection read as the first
    // row. Year row 100 and month row 1 mean February 2000 and give 29 rows; year row 90 gives 28.
    return daysInMonth(kFirstBirthYear + std::max(0, picker.selectedRow(0)),
                       std::max(0, picker.selectedRow(1)) + 1);
  }
  if (component == 0) return places_ ? static_cast<int>(places_->count()) : 0;
  // The city column depends on the province column's current row, so it must be reloaded when that
  // changes; didSelectRow does so.
  auto cities = citiesOf(picker.selectedRow(0));
  return cities ? static_cast<int>(cities->count()) : 0;
}

std::string ComplementInfoViewController::titleForRow(ui::PickerView& picker, int row, int component) {
  if (&picker == birthdayPicker_.get()) {
    static constexpr const char* kUnits[] = {"年", "月", "日"};
    // Years count from 1900, months and days from 1: row 90 reads "1990年" in the first column, row
    // 0 reads "1月" in the second.
    return std::to_string(component == 0 ? kFirstBirthYear + row : row + 1) + kUnits[component];
  }
  if (component == 0) {
    auto entry =
        places_ && row < static_cast<int>(places_->count()) ? places_->at(row).dictionaryValue() : nullptr;
    // The province's name is under the key "component". An entry without a string there shows as a
    // blank row, so the row numbers still match the table.
    return entry && entry->get("component").isString() ? std::string(entry->get("component").stringValue())
                                                       : "";
  }
  auto cities = citiesOf(picker.selectedRow(0));
  return cities && row < static_cast<int>(cities->count()) && cities->at(row).isString()
             ? std::string(cities->at(row).stringValue())
             : "";
}

// A new day alters no other column, so it is the one change that needs no reload.
void ComplementInfoViewController::didSelectRow(ui::PickerView& picker, int, int component) {
  // A new year or month changes the days; a new province its cities. Rows past the
  // new end move to the last one.
  bool changesRows = &picker != birthdayPicker_.get() || component < 2;
  if (changesRows) picker.reloadAllComponents();
}

void ComplementInfoViewController::completeBirthdayPicker() {
  // Turns rows into a date, the reverse of the selection in the overload below: rows 90, 0 and 4
  // become 1990, 1 and 5.
  completeBirthdayPicker(kFirstBirthYear + birthdayPicker_->selectedRow(0),
                         birthdayPicker_->selectedRow(1) + 1, birthdayPicker_->selectedRow(2) + 1);
}

void ComplementInfoViewController::completeResidentPicker() {
  completeResidentPicker(residentPicker_->selectedRow(0), residentPicker_->selectedRow(1));
}

void ComplementInfoViewController::completeBirthdayPicker(int year, int month, int day) {
  // The picker opens on the date the field shows.
  birthdayPicker_->selectRow(year - kFirstBirthYear, 0, false);
  birthdayPicker_->selectRow(month - 1, 1, false);
  // The day column must have the new month's rows before a day is selected. Going from February to
  // 31 January, row 30 would not exist yet in a column of 28.
  birthdayPicker_->reloadAllComponents();
  birthdayPicker_->selectRow(day - 1, 2, false);
  // The upload sends these three numbers, while validation looks at the field's text, so the two
  // are set together.
  birthdayYear_ = static_cast<std::uint32_t>(year);
  birthdayMonth_ = static_cast<std::uint32_t>(month);
  birthdayDay_ = static_cast<std::uint32_t>(day);
  // Written without leading zeros, as in "1990-1-5".
  birthdayInputField_->setText(std::to_string(year) + "-" + std::to_string(month) + "-" +
                               std::to_string(day));
  hidePanel(*changeBirthdayPanel_);
}

void ComplementInfoViewController::completeResidentPicker(int province, int city) {
  loadPlaces();
  auto cities = citiesOf(province);
  // A place that does not exist leaves the field unchanged and the panel open. An empty city list
  // ends here too, since row 0 is already past its end.
  if (!cities || city < 0 || city >= static_cast<int>(cities->count())) return;
  residentPicker_->selectRow(province, 0, false);
  // As with the days, the new province's cities must be loaded before one of them is selected.
  residentPicker_->reloadAllComponents();
  residentPicker_->selectRow(city, 1, false);
  // `entry` cannot be null here, because citiesOf has just found the cities in the same
  // dictionary.
  auto entry = places_->at(province).dictionaryValue();
  // Province and city are joined by a space, and this same text is uploaded as the residence.
  residentInputField_->setText(std::string(entry->get("component").stringValue()) + " " +
                               std::string(cities->at(city).stringValue()));
  hidePanel(*changeResidentPanel_);
}

// The two buttons work as a pair: choosing one clears the other, so after the first choice there
// is no way back to neither.
void ComplementInfoViewController::maleBtnClicked() {
  hideAll();
  btnMaleGender_->setSelected(true);
  btnFemaleGender_->setSelected(false);
  // The portrait follows the gender until the user picks a photo. A Weibo avatar does not count as
  // picked and is replaced here.
  if (!userSelectedHeaderImage_) showDefaultAvatar(false);
}

void ComplementInfoViewController::femaleBtnClicked() {
  hideAll();
  btnFemaleGender_->setSelected(true);
  btnMaleGender_->setSelected(false);
  if (!userSelectedHeaderImage_) showDefaultAvatar(true);
}

void ComplementInfoViewController::headerLogoClicked() {
  // The member keeps the photo chain alive after this method returns; another tap replaces it. If
  // the class cannot be created, the tap does nothing.
  avatarPhotos_ = base::ClassRegistry::createAs<ZAAvatarPhotoPicking>(ZAAvatarPhotoPicking::kClassName);
  if (!avatarPhotos_) return;
  auto self = base::sharedFrom<ui::ViewController>(this);
  avatarPhotos_->start(self,
                       base::weakly(this,
                                    [](ComplementInfoViewController& screen, const gfx::Image& cropped) {
                                      // A Weibo avatar may still be loading and would land on top
                                      // of the cropped photo.
                                      screen.headerIconView_->cancelCurrentImageLoad();
                                      screen.headerIconView_->setImage(cropped);
                                      screen.userSelectedHeaderImage_ = cropped;
                                    }),
                       // The avatar keeps what it shows; the photo to upload is forgotten.
                       base::weakly(this, [](ComplementInfoViewController& screen) {
                         screen.userSelectedHeaderImage_.reset();
                       }));
}

// --- Submitting ---

bool ComplementInfoViewController::validateInputValue() {
  // The checks follow the form from top to bottom. The photo is not among them, since it is
  // optional.
  std::string name = base::trimmed(nameInputField_->text());
  if (name.empty()) {
    // A name of nothing but spaces is wiped, so the placeholder shows again.
    nameInputField_->setText("");
    nameInputField_->becomeFirstResponder();
    postTip("请输入真实姓名");
    return false;
  }
  // The length is counted in UTF-16 units, where a character outside the basic plane takes two:
  // four such characters count as 8 and are refused.
  if (base::utf16Length(name) > 6 || !ZEStringExtend::isChineseString(name)) {
    nameInputField_->becomeFirstResponder();
    postTip("请输入1-6位汉字");
    return false;
  }
  if (!btnMaleGender_->isSelected() && !btnFemaleGender_->isSelected()) {
    postTip("请选择性别");
    return false;
  }
  if (birthdayInputField_->text().empty()) {
    // The deferred closing that onSubmitUserInfo started through hideAll is cancelled inside
    // showPanel, so this panel stays up.
    showPanel(*changeBirthdayPanel_, *birthdayInputField_);
    postTip("请选择出生日期");
    return false;
  }
  if (residentInputField_->text().empty()) {
    // Called for its effect, which closes the other panel and opens this one; the returned false
    // has no use here.
    textFieldShouldBeginEditing(*residentInputField_);
    postTip("请选择居住地");
    return false;
  }
  return true;
}

void ComplementInfoViewController::onSubmitUserInfo() {
  // Must come before the validation, which may open a panel or focus the name field for the input
  // that is missing.
  hideAll();
  if (ZAUtils_Common::sharedInstance().promptedNetworkError()) return;
  if (!validateInputValue()) return;
  // A chosen photo can exist as an object and still hold no picture, so it is refused before a
  // task is made.
  if (userSelectedHeaderImage_ && userSelectedHeaderImage_->isNull()) {
    postTip("头像图片无法读取，请重新选择");
    return;
  }
  auto& engine = ZEEngine::sharedInstance();
  // An earlier submission from this screen is dropped, so a second tap does not leave two under
  // way.
  engine.cancelAllTaskBySender(this);
  auto task = ZETask::createWithSender(shared_from_this(), kCategory, 0, ZEBaseData::signedInUid());
  auto args = task->argDict();
  args->set(ZAUpdateUserInfoData::kRealname, base::trimmed(nameInputField_->text()));
  // Sends 1 for female and 0 for male. Validation has already made sure that one of the two is
  // selected.
  args->set(ZAUpdateUserInfoData::kGender, std::int64_t{btnFemaleGender_->isSelected() ? 1 : 0});
  args->set(ZAUpdateUserInfoData::kYear, std::int64_t{birthdayYear_});
  args->set(ZAUpdateUserInfoData::kMonth, std::int64_t{birthdayMonth_});
  args->set(ZAUpdateUserInfoData::kDay, std::int64_t{birthdayDay_});
  args->set(ZAUpdateUserInfoData::kHometown, residentInputField_->text());
  // Without a chosen photo the key is left out of the arguments altogether.
  if (userSelectedHeaderImage_)
    args->set(ZAUpdateUserInfoData::kLogo, base::Value(gfx::ImageObject::make(*userSelectedHeaderImage_)));
  // Set before the task enters the engine, so that even an immediate answer finds its match.
  submitted_ = task;
  task->addToEngine();
  // Takes down an overlay left from an earlier submission, which would lose its last reference in
  // this screen below.
  hideLoading();
  loadingView_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在提交");
  loadingView_->showInKeyWindow();
}

void ComplementInfoViewController::hideLoading() {
  // Clearing the pointer after hiding makes repeated calls harmless, which matters because
  // answers, leaving the screen and the destructor all come through here.
  if (!loadingView_) return;
  loadingView_->hide(false);
  loadingView_.reset();
}

void ComplementInfoViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  // The engine tells the sender and the category's observers: one answer, once.
  if (!submitted_ || task != submitted_) return;
  // Cleared before anything else, so a second delivery of the same task stops at the check above.
  submitted_.reset();
  hideLoading();
  auto& configs = ZAConfigs::sharedInstance();
  if (auto me = configs.myUserInfo()) {
    // The completed state is saved before the refresh is requested, so the copy on disk does not
    // wait for the server.
    me->setIsSemiAccount(false);
    me->sychronizeToDisk();
  }
  configs.refreshMyUserInfoFromeServer();
  ZAUtils_EventBus::dispatchEvent("notify_user_login");
  animationOut();
}

void ComplementInfoViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                        const base::Error& error) {
  if (!submitted_ || task != submitted_) return;
  submitted_.reset();
  hideLoading();
  // Both branches end in a temporary Value, whose life the const reference extends to the end of
  // the function.
  const base::Value& json = error.userInfo ? error.userInfo->get("errorJson") : base::Value();
  auto answer = json.dictionaryValue();
  auto msg = answer ? answer->get("msg").dictionaryValue() : nullptr;
  // The answer must hold a "msg" dictionary whose numeric "errorno" is 2 for the name to be
  // refused and cleared. With any other error the form keeps its entries and can be submitted
  // again.
  if (msg && msg->get("errorno").isNumber() && msg->get("errorno").intValue() == 2) {
    postTip("请使用真实姓名");
    nameInputField_->setText("");
    nameInputField_->becomeFirstResponder();
  }
}

// Removes the whole navigation view inside an animation block, so the page curl plays on the key
// window. The name "removeLogin" links it to animationDidStop, which empties the stack only once
// the curl is over.
void ComplementInfoViewController::animationOut() {
  auto* nav = navigationController();
  if (!nav) return;
  ui::Animation::begin("removeLogin");
  ui::Animation::setTransition(ui::AnimationTransition::CurlUp, ui::Application::shared().keyWindow());
  ui::Animation::setDuration(0.8);
  ui::Animation::setDelegate(base::sharedFrom<ui::AnimationDelegate>(this));
  nav->view()->removeFromSuperview();
  ui::Animation::commit();
}

void ComplementInfoViewController::animationDidStop(const std::string& name, bool, const std::any&) {
  if (name != "removeLogin") return;
  // Pops down to the root screen. `nav` is fetched once before the loop, since this screen leaves
  // the stack during it and could not look it up again.
  if (auto* nav = navigationController())
    while (nav->viewControllers().size() > 1) nav->popViewController(false);
  ZAConfigs::sharedInstance().setIsLoginedForAnimation(true);
}

bool ComplementInfoViewController::backOrCancel() {
  // The view gets the first chance to use the input, and the screen goes back only if it declines.
  // The result is true either way.
  if (!backOrCancelInView()) onBackClicked();
  return true;
}

void ComplementInfoViewController::onBackClicked() {
  // Comes before the pop and does not depend on it, so the login info is cleared even without a
  // navigation controller.
  ZAConfigs::sharedInstance().clearLoginInfo();
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// --- The Weibo profile ---

void ComplementInfoViewController::kitCallFinished(services::OutsideKit&, const std::string& call,
                                                   const base::Value& answer) {
  // The listener can hear of other calls too, so only the profile request is taken.
  if (!call.ends_with("users/show.json")) return;
  weiboProfile_ = answer.dictionaryValue();
  if (!weiboProfile_) return;
  // The user may have chosen a gender while the request was running, and that choice stands.
  if (!btnMaleGender_->isSelected() && !btnFemaleGender_->isSelected()) {
    bool male = weiboProfile_->get("gender").isString() && weiboProfile_->get("gender").stringValue() == "m";
    btnMaleGender_->setSelected(male);
    btnFemaleGender_->setSelected(!male);
  }
  // Only shown: the upload takes nothing but a photo the user chose.
  const base::Value& avatar = weiboProfile_->get("avatar_large");
  // A photo picked in the meantime is likewise kept.
  if (avatar.isString() && !userSelectedHeaderImage_)
    headerIconView_->setImageWithURL(std::string(avatar.stringValue()), {}, kOriginalSize);
}

void ComplementInfoViewController::kitCallFailed(services::OutsideKit&, const std::string& call,
                                                 services::OutsideKit::Failure) {
  // Only the stored profile is dropped. The form stays as it is, to be filled in by hand.
  if (call.ends_with("users/show.json")) weiboProfile_.reset();
}
