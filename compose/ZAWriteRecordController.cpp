/*
 * Builds the composer's screen in code, keeps its text, picture, place and privacy level together,
 * and packs them into an upload task on send. The openers all go through open, which loads the
 * view before it sets the mode, because the mode change works on finished buttons. Loading the
 * view also brings back the draft in record mode, so text from an opener is put in afterwards. The
 * face panel, the privacy panel and the keyboard take turns at the bottom of the screen. Leaving
 * runs through _onLeftBarClick, which may ask about the draft, or through _onSubmitRecord, which
 * queues the task; both end in close.
 */
#include "compose/ZAWriteRecordController.h"

#include "compose/ComposeViews.h"
#include "compose/ComposerDraft.h"
#include "compose/ComposerPickers.h"
#include "compose/ZAComposerLaunching.h"
#include "core/FileFunctions.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUploadDataRecord.h"
#include "core/ZAUtils_Time.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "frame/Model2UICommonAction.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

namespace {

using compose_views::image;
using compose_views::stretchable;

struct RecordLauncher : ZAComposerLaunching {
  void presentFromController(const std::shared_ptr<ui::ViewController>& controller,
                             const base::Value& arguments) override {
    // The other branch is a temporary, so the conditional yields a temporary Value too; binding it
    // to a const reference keeps it alive to the end of the function.
    const base::Value& topic =
        arguments.isDictionary() ? arguments.dictionaryValue()->get("topic") : base::Value();
    if (topic.isString() && !topic.stringValue().empty())
      ZAWriteRecordController::presentFromControllerTopic(controller, std::string(topic.stringValue()));
    else
      ZAWriteRecordController::presentFromController(controller);
  }
};

}  // namespace

// The name is bound to the launcher and not to the controller, so creating
// "ZAWriteRecordController" by name gives an object that presents a composer.
TAVELO_REGISTER_CLASS_NAMED(RecordLauncher, "ZAWriteRecordController");

// The callback holds a plain pointer to the composer, which owns sns_. It can run before the view
// is loaded; updateShareButtons returns early in that case.
ZAWriteRecordController::ZAWriteRecordController()
    : privacyArr_{"全部可见", "好友可见", "自己可见"},
      sns_(std::make_unique<ZASnsShare>(ZASnsShare::kRecord, [this] { updateShareButtons(); })) {}

// The sheet has this composer as its delegate, so it must not stay on screen after it. The index
// -1 stands for no button.
ZAWriteRecordController::~ZAWriteRecordController() {
  if (actionSheet_) actionSheet_->dismissWithClickedButtonIndex(-1, false);
}

std::shared_ptr<ZAWriteRecordController> ZAWriteRecordController::self() {
  return base::sharedFrom<ZAWriteRecordController>(this);
}

// --- Opening ---

std::shared_ptr<ZAWriteRecordController> ZAWriteRecordController::open(
    const std::shared_ptr<ui::ViewController>& controller, int type) {
  auto composer = std::make_shared<ZAWriteRecordController>();
  // Must be set before view(), since viewDidLoad reads it to decide whether the draft is loaded. A
  // signature therefore never starts with the text of a record draft.
  composer->openingRecord_ = type == kRecord;
  composer->view();
  composer->picUrlString_.clear();
  // Needs the loaded view, as it moves and hides buttons. For kRecord it returns at once, because
  // controlType_ already starts with that value.
  composer->setControlType(type);
  auto navigation = std::make_shared<ui::NavigationController>(composer);
  ZANavigationButtonHelper::addShadow(*navigation);
  if (controller) controller->presentViewController(navigation, true);
  // Replaces the title that setControlType has just given the signature mode.
  if (type == kSignature) composer->titleLabel_->setText("修改个人签名");
  return composer;
}

std::shared_ptr<ZAWriteRecordController> ZAWriteRecordController::presentFromController(
    const std::shared_ptr<ui::ViewController>& controller, int type) {
  return open(controller, type);
}

std::shared_ptr<ZAWriteRecordController> ZAWriteRecordController::presentFromControllerTopic(
    const std::shared_ptr<ui::ViewController>& controller, const std::string& topic) {
  // By the time open returns, a saved draft is already in the editor. The topic replaces its text
  // and tokens, while a picture from the draft stays.
  auto composer = open(controller, kRecord);
  composer->setEditorText(topic);
  composer->sendButton_->setEnabled(true);
  return composer;
}

std::shared_ptr<ZAWriteRecordController> ZAWriteRecordController::presentFromControllerTitle(
    const std::shared_ptr<ui::ViewController>& controller, const std::string& title,
    const std::string& content) {
  auto composer = open(controller, kRecord);
  composer->titleLabel_->setText(title);
  composer->setEditorText(content);
  composer->sendButton_->setEnabled(true);
  return composer;
}

std::shared_ptr<ZAWriteRecordController> ZAWriteRecordController::presentFromControllerContent(
    const std::shared_ptr<ui::ViewController>& controller, const std::string& content,
    const std::string& picUrl) {
  auto composer = open(controller, kRecord);
  composer->setEditorText(content);
  // Has to follow open, which clears the address. On send it goes into the task only when it is
  // not empty.
  composer->picUrlString_ = picUrl;
  composer->sendButton_->setEnabled(true);
  return composer;
}

// The openers wrap the composer in a navigation controller, and that is what was presented, so it
// is the one to dismiss. The other branch serves a composer shown without one.
void ZAWriteRecordController::close() {
  if (auto* navigation = navigationController())
    navigation->dismissViewController(true);
  else
    dismissViewController(true);
}

// --- View ---

// Screen height - 64 on a phone (status and navigation bars): the bottom of the view
// once it is on screen.
double ZAWriteRecordController::panelTop() const {
  // The loaded check matters because loadView itself calls this for the root's frame, when there
  // is no view to measure yet; a screen 480 points high then gives 416. The cast is needed because
  // view() is not const.
  if (isViewLoaded()) return const_cast<ZAWriteRecordController*>(this)->view()->bounds().height();
  return ui::Screen::main().bounds().size.height - 64;
}

// Loads the view first, so a caller may use the input before the composer has been presented.
ZAUIPlaceHolderTextView& ZAWriteRecordController::inputAreaView() {
  view();
  return *inputAreaView_;
}

ui::ViewRef ZAWriteRecordController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, panelTop()));
  compose_views::tileBackground(*root);

  // Added first and as large as the root, so it lies beneath the controls added after it. It is
  // handed to setUpTextEditing together with the input.
  viewOfExitkeyBroad_ = std::make_shared<ui::View>(root->bounds());
  viewOfExitkeyBroad_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(viewOfExitkeyBroad_);

  inputBgImage_ = std::make_shared<ui::ImageView>(stretchable("upload_photos_bg_topinput@2x.png", 10, 16));
  inputBgImage_->setFrame({8, 8, 304, 128});
  root->addSubview(inputBgImage_);
  inputAreaView_ = std::make_shared<ZAUIPlaceHolderTextView>(gfx::Rect(12, 12, 287, 120));
  inputAreaView_->setBackgroundColor(gfx::Color::clear());
  inputAreaView_->setFont(gfx::Font::systemFont(15));
  setUpTextEditing(*this, inputAreaView_, viewOfExitkeyBroad_, {.maxLength = kMaxLength});
  inputAreaView_->layer().shadowColor = gfx::Color::white();
  inputAreaView_->layer().shadowOffset = {0, 1};
  inputAreaView_->layer().shadowOpacity = 0.75;
  inputAreaView_->layer().shadowRadius = 1;
  root->addSubview(inputAreaView_);

  pictureHolder_ = compose_views::pictureHolder(18);
  root->addSubview(pictureHolder_.holder);
  pictureHolder_.button->addTarget(
      this, [this](ui::Control&) { _onClickModifyRecordPic(); }, ui::kTouchUpInside);

  inputBgImageBottom_ = std::make_shared<ui::ImageView>(stretchable("Record_bg_bottom@2x.png", 6, 10));
  inputBgImageBottom_->setFrame({8, 136, 304, 40});
  root->addSubview(inputBgImageBottom_);
  // The member pointer is captured by value, because the button's handler runs long after this
  // lambda's parameters are gone.
  auto tool = [&](const char* name, double x, auto action) {
    auto b = compose_views::toolButton(name, {x, 136, 44, 40});
    b->addTarget(
        this, [this, action](ui::Control&) { (this->*action)(); }, ui::kTouchUpInside);
    root->addSubview(b);
    return b;
  };
  // The buttons are 44 wide and start 48 apart, which leaves gaps of 4 points. The lines stand at
  // the start of the first two gaps: 14 + 44 = 58 and 62 + 44 = 106.
  buttonOfPhoto_ = tool("Record_btn_photo@2x.png", 14, &ZAWriteRecordController::toPhoto);
  buttonOfEmotion_ = tool("Record_btn_emotion@2x.png", 62, &ZAWriteRecordController::toEmotional);
  buttonOfAt_ = tool("globle_@_btn@2x.png", 110, &ZAWriteRecordController::toFriend);
  buttonOfPrivacyControl_ = tool("Record_btn_lock@2x.png", 158, &ZAWriteRecordController::toPrivacy);
  auto line = [&](double x) {
    auto l = std::make_shared<ui::ImageView>(gfx::Rect(x, 142, 1, 28));
    l->setBackgroundColor(gfx::Color::hex(0xD9D4CF));
    root->addSubview(l);
    return l;
  };
  imageViewOfLine1_ = line(58);
  imageViewOfLine2_ = line(106);

  place_.setBar(compose_views::placeBar(8, 186, 110));
  place_.bar().button->addTarget(
      this, [this](ui::Control&) { toLocation(); }, ui::kTouchUpInside);
  root->addSubview(place_.bar().button);

  // Serves as a caption and background only, which is why it is disabled and has its image and
  // title colour set for that state. The two switches are separate buttons laid over its right
  // part, 4 points below its top edge.
  snsShareButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(8, 229, 304, 40));
  snsShareButton_->setBackgroundImage(stretchable("Record_btn_location@2x.png", 5, 5), ui::kStateDisabled);
  snsShareButton_->setEnabled(false);
  snsShareButton_->setTitle("同步到");
  snsShareButton_->setTitleColor(gfx::Color::hex(0x666666), ui::kStateDisabled);
  snsShareButton_->setFont(gfx::Font::systemFont(14));
  snsShareButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  snsShareButton_->setTitleEdgeInsets({0, 12, 0, 0});
  root->addSubview(snsShareButton_);
  sinaButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(206, 233, 44, 32));
  sinaButton_->addTarget(
      this, [this](ui::Control&) { sinaButtonPressed(); }, ui::kTouchUpInside);
  root->addSubview(sinaButton_);
  qqButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(258, 233, 44, 32));
  qqButton_->addTarget(
      this, [this](ui::Control&) { qqButtonPressed(); }, ui::kTouchUpInside);
  root->addSubview(qqButton_);
  return root;
}

// Falls back to the built-in prompt both when the category does not exist and when its stored
// string is empty.
std::string ZAWriteRecordController::defaultPrompt() const {
  auto category = ZEDataManager::sharedInstance().getZEDataForCategory("ZERecordDefaultStringData");
  if (category) {
    std::string prompt =
        category->getZEJsonObjectForID(0).getJsonForKey("data").getStringForKey("defaultString");
    if (!prompt.empty()) return prompt;
  }
  return kDefaultPrompt;
}

void ZAWriteRecordController::viewDidLoad() {
  inputAreaView_->setPlaceholder(defaultPrompt());
  // The send button and the title label have to exist before the steps below and before open
  // continues: loadfromcache enables the button, and the openers write to both.
  sendButton_ =
      ZANavigationButtonHelper::createNavButton(image("global_btn_determine@2x.png"), {0, 3, 0, -3});
  sendButton_->addTarget(
      this, [this](ui::Control&) { _onSubmitRecord(); }, ui::kTouchUpInside);
  sendButton_->setEnabled(false);
  setRightBarItemView(sendButton_);
  setLeftBarItemView(ZANavigationButtonHelper::createNavView(
      image("global_btn_cancel@2x.png"), {0, 3, 0, -3}, -5, this, [this](ui::Control&) { _onLeftBarClick(); },
      &cancelButton_));
  titleLabel_ = compose_views::titleLabel("写记录");
  setTitleView(titleLabel_);
  if (openingRecord_) loadfromcache();
  updateShareButtons();
}

void ZAWriteRecordController::viewDidAppear(bool) { inputAreaView_->becomeFirstResponder(); }

void ZAWriteRecordController::viewWillDisappear(bool) { sns_->detachQQ(); }

// Repeating the current mode must do nothing, because the frames of the photo and face buttons are
// swapped further down and a second swap would undo the first. In signature mode the face button
// takes the first place, at x 14, as the photo button is hidden; a change back swaps them again.
void ZAWriteRecordController::setControlType(int type) {
  if (type == controlType_) return;
  controlType_ = type;
  const bool signature = type == kSignature;
  for (ui::View* v : std::initializer_list<ui::View*>{buttonOfPhoto_.get(), buttonOfAt_.get(),
                                                      buttonOfPrivacyControl_.get(), place_.bar().label.get(),
                                                      place_.bar().icon.get(), place_.bar().button.get(),
                                                      imageViewOfLine1_.get(), imageViewOfLine2_.get()})
    v->setHidden(signature);
  auto photoFrame = buttonOfPhoto_->frame();
  buttonOfPhoto_->setFrame(buttonOfEmotion_->frame());
  buttonOfEmotion_->setFrame(photoFrame);
  titleLabel_ = compose_views::titleLabel(signature ? "编辑个性签名" : "写记录", signature ? 180 : 80);
  setTitleView(titleLabel_);
  inputAreaView_->setPlaceholder(signature ? kSignaturePrompt : kDefaultPrompt);
}

// --- Typing ---

void ZAWriteRecordController::textViewDidChange(ui::TextView& view) {
  // Only the text decides whether sending is possible. Removed tokens and the face panel's delete
  // key are also routed here, so the button follows those edits as well.
  if (sendButton_) sendButton_->setEnabled(!view.text().empty());
}

void ZAWriteRecordController::textViewDidBeginEditing(ui::TextView& view) {
  // The shared editing code runs first; then the privacy panel slides away, since the keyboard
  // needs the same space.
  ComposerTextEditing::textViewDidBeginEditing(view);
  switchPickerView(false);
}

void ZAWriteRecordController::setEditorText(const std::string& text,
                                            const std::vector<EditorTokens::Token>& tokens) {
  // tokens_ and the input must describe the same text, because sending and saving a draft combine
  // the two.
  tokens_.setText(text, tokens);
  inputAreaView_->setText(text);
}

// --- Faces ---

void ZAWriteRecordController::toEmotional() {
  // Both panels sit at the bottom of the screen, so the privacy panel is sent down whenever the
  // face button is pressed.
  toggleFacePanel();
  switchPickerView(false);
}

// --- Picture ---

void ZAWriteRecordController::toPhoto() {
  if (!photoFlow_) {
    // The flow is a member of this composer, so a strong pointer in its callback would form a
    // cycle and keep both alive. A picture that arrives after the composer is gone is dropped.
    std::weak_ptr<ZAWriteRecordController> weak = self();
    photoFlow_ = ComposerPhotoFlow::create(self(), [weak](const gfx::Image& picture) {
      if (auto composer = weak.lock()) composer->writePicture(picture);
    });
  }
  photoFlow_->start();
}

// The visible holder, not picture_, is the mark that there is a picture. Saving, cancelling and
// sending all rely on it, so writePicture and cancelPicture change the holder and the image
// together.
bool ZAWriteRecordController::hasPicture() const { return pictureHolder_.shown(); }

void ZAWriteRecordController::writePicture(const gfx::Image& picture) {
  // The holder and the input are created in loadView, so the view is loaded before they are used.
  view();
  picture_ = picture;
  pictureHolder_.show(picture, *inputAreaView_);
}

void ZAWriteRecordController::cancelPicture() {
  pictureHolder_.hide(*inputAreaView_);
  picture_ = {};
}

void ZAWriteRecordController::_onClickModifyRecordPic() {
  // The viewer is looked up by its class name; if none can be created, the tap does nothing.
  auto viewer = base::ClassRegistry::createAs<ZAPhotoDetailShowing>("ZAPhotoDetailView");
  if (viewer) viewer->showPhotoWithImage(picture_);
}

// --- Place ---

void ZAWriteRecordController::toLocation() {
  // A returned sheet is kept so that the destructor can dismiss it. When nothing is returned, the
  // previous sheet stays in the member.
  if (auto sheet = place_.choose(self(), std::static_pointer_cast<ZALBSDetailControllerDelegate>(self()),
                                 this, kLocationSheetTag))
    actionSheet_ = sheet;
}

void ZAWriteRecordController::lbsDetailControllerDidSelected(ui::ViewController& picker,
                                                             const base::DictionaryRef& place) {
  composer_pickers::closePlacePicker(picker);
  _loadLocationInfo(place);
}

void ZAWriteRecordController::_loadLocationInfo(const base::DictionaryRef& place) {
  // Without a place the current choice is left as it is; removing one is the job of
  // _clearLocation.
  if (!place) return;
  place_.show(place);
  moveShareButtonsUnderPlace();
}

void ZAWriteRecordController::_clearLocation() {
  place_.clear();
  moveShareButtonsUnderPlace();
}

// The share switches stay 10 points under the place bar as it grows and shrinks.
void ZAWriteRecordController::moveShareButtonsUnderPlace() {
  // The distance is measured from where the share row is now, so repeated calls do not add up.
  // With the row at 229 and the bar's bottom edge at 329, the shift is 339 - 229 = 110, and the
  // switches go from 233 to 343. A bar that shrinks gives a negative shift.
  const double shift = place_.bar().button->frame().maxY() + 10 - snsShareButton_->frame().origin.y;
  for (auto* v : {snsShareButton_.get(), sinaButton_.get(), qqButton_.get()}) {
    auto g = v->frame();
    v->setFrame({g.origin.x, g.origin.y + shift, g.size.width, g.size.height});
  }
}

void ZAWriteRecordController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  // Holds the sheet until this method returns. toLocation below may put another sheet into
  // actionSheet_, which could otherwise destroy the one still being used here.
  auto keep = actionSheet_;
  if (sheet.tag() == kLocationSheetTag) {
    // Counted from the first ordinary button: if that has index 1, a tap on index 2 gives 1 and
    // clears the place. Results other than 0 and 1, such as that of the cancel button, change
    // nothing.
    const int other = index - sheet.firstOtherButtonIndex();
    if (other == 0) {
      place_.forget();
      toLocation();
    } else if (other == 1) {
      _clearLocation();
    }
    return;
  }
  // The cancel question: "不保存", "保存草稿", "取消".
  if (index == sheet.destructiveButtonIndex()) {
    // Declining also deletes a draft kept from an earlier time, so the next record does not start
    // with it. The third answer, "取消", matches neither branch and leaves the composer open.
    clearCache();
    close();
  } else if (index == sheet.firstOtherButtonIndex()) {
    savetocache();
    close();
  }
}

// --- Privacy ---

void ZAWriteRecordController::toPrivacy() {
  inputAreaView_->resignFirstResponder();
  // Must come before switchPickerView, which does nothing while there is no panel.
  createPickerView();
  switchPickerView(true);
  switchFacePanel(false);
  if (auto* map = place_.map()) {
    oldMapViewHidden_ = place_.bar().ground->isHidden();
    map->setHidden(true);
    place_.bar().ground->setHidden(true);
  }
}

void ZAWriteRecordController::createPickerView() {
  if (pickerView_) return;
  // Starts just below the visible area, so that the first call of switchPickerView has something
  // to slide up.
  pickerView_ = std::make_shared<ui::View>(gfx::Rect(0, panelTop(), 320, 255));
  auto header = std::make_shared<ui::ImageView>(image("Record_bg_system@2x.png"));
  header->setFrame({0, 0, 320, 41});
  pickerView_->addSubview(header);
  auto label = std::make_shared<ui::Label>(gfx::Rect(15, 10, 113, 21));
  label->setBackgroundColor(gfx::Color::clear());
  label->setFont(gfx::Font::boldSystemFont(15));
  label->setTextColor(gfx::Color::white());
  label->setShadowColor(gfx::Color::black());
  label->setShadowOffset({0, -1});
  label->setText("设置查看权限");
  pickerView_->addSubview(label);
  privacyButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(249, 6, 64, 33));
  privacyButton_->setBackgroundImage(stretchable("Record_btn_yes@2x.png", 16, 16), ui::kStateNormal);
  privacyButton_->setBackgroundImage(stretchable("Record_btn_yes_pressed@2x.png", 16, 16),
                                     ui::kStateHighlighted);
  privacyButton_->setTitle("确定");
  privacyButton_->setFont(gfx::Font::boldSystemFont(15));
  privacyButton_->setTitleColor(gfx::Color::white());
  privacyButton_->setTitleShadowColor(gfx::Color::rgba(0, 0, 0, 0.5));
  privacyButton_->addTarget(
      this, [this](ui::Control&) { toPrivacyConfrim(); }, ui::kTouchUpInside);
  pickerView_->addSubview(privacyButton_);
  privacyPicker_ = std::make_shared<ui::PickerView>(gfx::Rect(0, 41, 320, 216));
  privacyPicker_->setDelegate(this);
  // Done after the delegate is set, because the rows come from it. The wheel then starts at the
  // level already chosen, including one set through selectPrivacyRow before the panel existed.
  privacyPicker_->selectRow(privacytype_, 0, false);
  pickerView_->addSubview(privacyPicker_);
  view()->addSubview(pickerView_);
}

void ZAWriteRecordController::selectPrivacyRow(int row) {
  // Rows outside the list are ignored; with the three levels of the constructor, 0 to 2 are
  // accepted. The check keeps privacytype_ a valid index into privacyArr_.
  if (row < 0 || row >= static_cast<int>(privacyArr_.size())) return;
  privacytype_ = row;
  if (privacyPicker_) privacyPicker_->selectRow(row, 0, false);
}

void ZAWriteRecordController::switchPickerView(bool show) {
  // Makes the call harmless when the panel was never built or is already in the wanted state, so
  // callers need not check first.
  if (!pickerView_ || show == pirvacyViewIsShow_) return;
  pirvacyViewIsShow_ = show;
  // The animation gets its own reference to the panel and does not depend on the composer. In a
  // view 416 points high, the panel moves between y 161 when shown and y 416 when hidden.
  auto panel = pickerView_;
  const double y = show ? panelTop() - 255 : panelTop();
  ui::Animation::animate(0.5, [panel, y] { panel->setFrame({0, y, 320, 255}); });
}

void ZAWriteRecordController::toPrivacyConfrim() {
  // The level itself is already stored, since didSelectRow sets it as the wheel turns; confirming
  // only leaves the panel and returns to typing. Taking the focus may already close the panel
  // through textViewDidBeginEditing, and the next call then has no effect.
  inputAreaView_->becomeFirstResponder();
  switchPickerView(false);
  if (auto* map = place_.map()) {
    map->setHidden(oldMapViewHidden_);
    place_.bar().ground->setHidden(oldMapViewHidden_);
  }
}

// --- Share switches ---

void ZAWriteRecordController::updateShareButtons() {
  // The share object can report a change before loadView has made the buttons. viewDidLoad calls
  // this again, so the images are right from the start.
  if (!sinaButton_) return;
  sinaButton_->setImage(image(sns_->canShareWeibo() ? ZASnsShare::kWeiboOn : ZASnsShare::kWeiboOff),
                        ui::kStateNormal);
  qqButton_->setImage(image(sns_->canShareQQ() ? ZASnsShare::kQzoneOn : ZASnsShare::kQzoneOff),
                      ui::kStateNormal);
}

void ZAWriteRecordController::sinaButtonPressed() { sns_->pressWeibo(); }
void ZAWriteRecordController::qqButtonPressed() { sns_->pressQQ(); }

// --- Draft ---

std::optional<std::filesystem::path> ZAWriteRecordController::draftPath() {
  return composer_draft::pathFor(kDraftFileName);
}

void ZAWriteRecordController::savetocache() {
  auto path = draftPath();
  if (!path) return;
  // The image is passed on only while its holder is visible; otherwise a null image tells the
  // draft that there is none. A failed save is logged and not reported to the caller, so the
  // composer still closes.
  if (!composer_draft::save(*path, inputAreaView_->text(), tokens_, hasPicture() ? picture_ : gfx::Image(),
                            {{ZAUploadDataRecord::kPrivacy, privacytype_}}))
    base::Log::warning("record composer: the draft could not be saved");
}

void ZAWriteRecordController::loadfromcache() {
  auto path = draftPath();
  // A missing path and a draft that cannot be loaded both end as an empty optional, and the
  // composer then starts blank.
  auto draft = path ? composer_draft::load(*path, "record draft") : std::nullopt;
  if (!draft) return;
  if (!draft->text.empty()) {
    setEditorText(draft->text, draft->tokens);
    // viewDidLoad has just disabled the button, so restored text must enable it here.
    if (sendButton_) sendButton_->setEnabled(true);
  }
  if (!draft->picture.isNull()) writePicture(draft->picture);
}

void ZAWriteRecordController::clearCache() {
  if (auto path = draftPath()) composer_draft::remove(*path);
}

bool ZAWriteRecordController::checkSaveToCache() const {
  // A place or a privacy level alone does not count as something to keep, so changing only those
  // lets the composer close without a question. The input is checked for null because the view may
  // not be loaded.
  return hasPicture() || (inputAreaView_ && !inputAreaView_->text().empty());
}

// --- Cancel and send ---

bool ZAWriteRecordController::backOrCancel() {
  // Anything open inside the view gets the first chance to handle the request; only then does it
  // act as the cancel button. The result is true in both cases, so the caller takes the request as
  // handled.
  if (!backOrCancelInView()) _onLeftBarClick();
  return true;
}

void ZAWriteRecordController::_onLeftBarClick() {
  inputAreaView_->resignFirstResponder();
  auto* window = ui::Application::shared().keyWindow();
  // The question needs a record, something worth keeping and a window to show it in. If one of
  // these is missing, the composer closes at once and saves nothing.
  if (controlType_ == kRecord && checkSaveToCache() && window) {
    actionSheet_ = std::make_shared<ui::ActionSheet>("是否保存记录", this, "取消", "不保存",
                                                     std::vector<std::string>{"保存草稿"});
    actionSheet_->showInView(*window);
    return;
  }
  close();
}

void ZAWriteRecordController::_onSubmitRecord() {
  auto task = ZETask::createWithSender(nullptr, "ZAUploadDataRecord", 0, 0);
  auto& args = *task->argDict();
  // The text is converted once, and the same converted form goes into the task and to both share
  // services.
  const std::string text = tokens_.wireText(inputAreaView_->text(), EditorTokens::Wire::MentionEndsWithBlank);
  args.set(ZAUploadDataRecord::kTxtContent, text);
  args.set(ZAUploadDataRecord::kTimestamp, ZAUtils_Time::getCurrentTime());
  args.set(ZAUploadDataRecord::kPrivacy, privacytype_);
  if (!picUrlString_.empty()) args.set(ZAUploadDataRecord::kPicUrl, picUrlString_);
  const bool withPicture = hasPicture();
  args.set(ZAUploadDataRecord::kHasPic, withPicture);
  if (withPicture) args.set(ZAUploadDataRecord::kPicContent, base::Value(gfx::ImageObject::make(picture_)));
  if (sns_->canShareWeibo()) sns_->shareRecordToWeibo(text, withPicture ? picture_ : gfx::Image());
  if (sns_->canShareQQ()) sns_->shareRecordToQQ(text);
  const bool withPlace = !place_.info()->empty();
  place_.addUploadArguments(args);
  // The same kind of upload item serves both modes, and this value tells them apart: 1 for the
  // signature, 2 for a record.
  args.set(ZAUploadDataRecord::kStatus, controlType_ == kSignature ? 1 : 2);
  // All arguments are set before this call, since the queue may start on the task from here on.
  task->addToUploadQueue();
  if (controlType_ == kRecord) {
    // The draft belongs to the record mode alone. Sending a signature leaves a saved record in
    // place and is not logged.
    clearCache();
    if (withPlace) ZALogService::sharedInstance().recordUgc(std::string("photorecord"));
    ZALogService::sharedInstance().recordUgc(std::string("recordsend"));
  }
  close();
}
