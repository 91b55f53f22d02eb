/*
 * Builds the diary entry screen in code and drives it from opening to posting. loadView() lays out
 * the inputs; viewDidLoad() then adds the face panel, the bar buttons and any saved draft.
 * Callbacks from the fields, the panel and the sheets return to the controller, which edits the
 * text together with tokens_, its record of inserted faces, and re-evaluates the submit button.
 * Confirming copies the fields into an upload task and queues it; cancelling asks through an
 * action sheet if something was typed.
 */
#include "compose/ZADairyWriteController.h"

#include "compose/ComposeViews.h"
#include "compose/ComposerPickers.h"
#include "compose/ZAComposerLaunching.h"
#include "compose/ZAComposerText.h"
#include "compose/ZAUploadDataDiary.h"
#include "core/FileFunctions.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Utf16.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace {

using compose_views::image;

struct DiaryLauncher : ZAComposerLaunching {
  void presentFromController(const std::shared_ptr<ui::ViewController>& controller,
                             const base::Value&) override {
    ZADairyWriteController::presentFromController(controller);
  }
};

}  // namespace

// The registered name is the controller's, not the launcher's: opening "ZADairyWriteController" by
// name goes through a DiaryLauncher, which ignores the value passed along.
TAVELO_REGISTER_CLASS_NAMED(DiaryLauncher, "ZADairyWriteController");

// With a null controller nothing is presented, but the composer is still returned with its view
// loaded.
std::shared_ptr<ZADairyWriteController> ZADairyWriteController::presentFromController(
    const std::shared_ptr<ui::ViewController>& controller) {
  auto composer = std::make_shared<ZADairyWriteController>();
  auto navigation = std::make_shared<ui::NavigationController>(composer);
  ZANavigationButtonHelper::addShadow(*navigation);
  // Forces the view to load now, because buttonOfLocation(), submitButton() and zafaceinput()
  // dereference pointers that only loadView() and viewDidLoad() fill.
  composer->view();
  if (controller) controller->presentViewController(navigation, true);
  return composer;
}

double ZADairyWriteController::screenHeight() const { return ui::Screen::main().bounds().size.height; }

// Asking for view() first builds the screen on demand, so the pointer is set before it is
// dereferenced.
ui::TextField& ZADairyWriteController::textfieldOfTitle() {
  view();
  return *textfieldOfTitle_;
}

ZAUIPlaceHolderTextView& ZADairyWriteController::textviewOfContent() {
  view();
  return *textviewOfContent_;
}

// The layout is a fixed 320 points wide and as high as the screen less 64: a 480-point screen
// gives a 416-point view.
ui::ViewRef ZADairyWriteController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, screenHeight() - 64));
  compose_views::tileBackground(*root);
  // Added before the inputs so that it lies beneath them and receives just the taps that land
  // outside them.
  viewOfExitKeyBroad_ = std::make_shared<ui::View>(root->bounds());
  viewOfExitKeyBroad_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(viewOfExitKeyBroad_);
  imageViewOfInputBackground_ =
      std::make_shared<ui::ImageView>(compose_views::stretchable("upload_photos_bg_topinput@2x.png", 10, 16));
  imageViewOfInputBackground_->setFrame({8, 8, 304, 190});
  root->addSubview(imageViewOfInputBackground_);
  textfieldOfTitle_ = std::make_shared<ui::TextField>(gfx::Rect(16, 14, 288, 30));
  textfieldOfTitle_->setPlaceholder("标题");
  textfieldOfTitle_->setDelegate(this);
  // Keeps the submit button current while the title is being typed; textFieldDidEndEditing() comes
  // only when the field loses focus.
  textfieldOfTitle_->addTarget(
      this, [this](ui::Control&) { updateSubmit(); }, ui::kEditingChanged);
  root->addSubview(textfieldOfTitle_);
  // The rule at y 48 separates the title (14 to 44) from the text (52 to 192); all three lie
  // within the background, which spans 8 to 198.
  auto line = std::make_shared<ui::View>(gfx::Rect(12, 48, 296, 1));
  line->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  root->addSubview(line);
  textviewOfContent_ = std::make_shared<ZAUIPlaceHolderTextView>(gfx::Rect(12, 52, 296, 140));
  textviewOfContent_->setBackgroundColor(gfx::Color::clear());
  textviewOfContent_->setFont(gfx::Font::systemFont(15));
  textviewOfContent_->setPlaceholder("记录每天桔瓦生活");
  textviewOfContent_->setTextDelegate(this);
  root->addSubview(textviewOfContent_);
  // The two pointers differ in type, so both are cast to ui::View* to form one list.
  for (ui::View* v :
       {static_cast<ui::View*>(textfieldOfTitle_.get()), static_cast<ui::View*>(textviewOfContent_.get())}) {
    v->layer().shadowColor = gfx::Color::white();
    v->layer().shadowOffset = {0, 1};
    v->layer().shadowOpacity = 1;
    v->layer().shadowRadius = 1;
  }
  buttonOfEmotion_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(8, 206, 44, 33));
  buttonOfEmotion_->setImage(image("Record_btn_emotion@2x.png"), ui::kStateNormal);
  buttonOfEmotion_->addTarget(
      this, [this](ui::Control&) { toEmotion(); }, ui::kTouchUpInside);
  root->addSubview(buttonOfEmotion_);
  // Runs from x 60 to 312, ending flush with the input background (8 + 304).
  buttonOfLocation_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(60, 206, 252, 33));
  buttonOfLocation_->setBackgroundImage(compose_views::stretchable("Record_btn_location@2x.png", 5, 5),
                                        ui::kStateNormal);
  buttonOfLocation_->setTitle("位于 ...");
  buttonOfLocation_->setFont(gfx::Font::systemFont(14));
  buttonOfLocation_->setTitleColor(gfx::Color::hex(0x666666));
  buttonOfLocation_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  buttonOfLocation_->setTitleEdgeInsets({0, 12, 0, 0});
  buttonOfLocation_->addTarget(
      this, [this](ui::Control&) { toLocation(); }, ui::kTouchUpInside);
  root->addSubview(buttonOfLocation_);
  return root;
}

void ZADairyWriteController::viewDidLoad() {
  // The y position equals the height loadView() gave the view, so the panel starts just out of
  // sight until switchEmotion() raises it. sharedFrom() needs the controller to be owned by a
  // shared_ptr already, as it is after make_shared.
  zafaceinput_ =
      std::make_shared<ZAFaceInputView>(gfx::Rect(0, screenHeight() - 64, 320, ZAFaceInputView::kHeight),
                                        base::sharedFrom<ZAFaceInputViewDelegate>(this), 1);
  zafaceinput_->setAutoresizingMask(ui::kFlexibleTopMargin);  // stays below the bottom edge
  view()->addSubview(zafaceinput_);
  submitButton_ =
      ZANavigationButtonHelper::createNavButton(image("global_btn_determine@2x.png"), {0, 3, 0, -3});
  submitButton_->addTarget(
      this, [this](ui::Control&) { _onRightNavigationButtonClick(); }, ui::kTouchUpInside);
  // Starts disabled; loadfromcache() at the end enables it if the restored draft has both a title
  // and a text.
  submitButton_->setEnabled(false);
  setRightBarItemView(submitButton_);
  setLeftBarItemView(
      ZANavigationButtonHelper::createNavView(image("global_btn_cancel@2x.png"), {0, 3, 0, -3}, -5, this,
                                              [this](ui::Control&) { _onLeftNavigationButtonClick(); }));
  setTitleView(compose_views::titleLabel("写日记"));
  // A finished tap outside the inputs puts away both the keyboard and the face panel. The
  // recognizer detaches itself here and beginEditing() attaches it again; the member keeps it
  // alive in between.
  viewClickRecognizer_ = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& g) {
    if (g.state() != ui::GestureState::Ended) return;
    viewOfExitKeyBroad_->removeGestureRecognizer(viewClickRecognizer_.get());
    textfieldOfTitle_->resignFirstResponder();
    textviewOfContent_->resignFirstResponder();
    switchEmotion(false);
  });
  // Focus has to come after the recognizer and the panel exist, since beginEditing() uses both. A
  // draft with a text then moves the focus on to the text view.
  textfieldOfTitle_->becomeFirstResponder();
  loadfromcache();
}

// Posting needs both a title and a text; spaces count as text. The check for the button covers
// calls that arrive before viewDidLoad() has created it.
void ZADairyWriteController::updateSubmit() {
  if (submitButton_)
    submitButton_->setEnabled(!textfieldOfTitle_->text().empty() && !textviewOfContent_->text().empty());
}

// The keyboard and the face panel take turns at the bottom of the screen, so the panel goes down
// first. Removing the recognizer before adding it keeps it attached once when focus moves straight
// from title to text.
void ZADairyWriteController::beginEditing() {
  switchEmotion(false);
  viewOfExitKeyBroad_->removeGestureRecognizer(viewClickRecognizer_.get());
  viewOfExitKeyBroad_->addGestureRecognizer(viewClickRecognizer_);
}

// --- Typing ---

bool ZADairyWriteController::shouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                    const std::string& replacement) {
  // Return moves on to the text instead of putting a line break into the title.
  if (replacement == "\n") {
    textFieldShouldReturn(field);
    return false;
  }
  // The current length is measured in UTF-16 units, so an emoji outside the basic plane already in
  // the title counts as two towards the limit.
  return composer_text::fitsLimit(base::utf16Length(field.text()), range, replacement, kTitleLimit);
}

bool ZADairyWriteController::textFieldShouldReturn(ui::TextField&) {
  textviewOfContent_->becomeFirstResponder();
  return false;
}

// tokens_ goes into the check so that faces and text stay in step. In the kTokenRemoved case the
// platform's own edit is still vetoed, yet the submit button is refreshed, because the text may
// now be empty.
bool ZADairyWriteController::shouldChangeText(ui::TextView& view, ui::TextRange range,
                                              const std::string& replacement) {
  switch (composer_text::checkEdit(tokens_, view, range, replacement, kTextLimit)) {
    case composer_text::Edit::kAllowed:
      return true;
    case composer_text::Edit::kTokenRemoved:
      updateSubmit();
      return false;
    case composer_text::Edit::kRefused:
      break;
  }
  return false;
}

// --- Faces ---

void ZADairyWriteController::switchEmotion(bool show) {
  // Calls that change nothing return at once, so callers need not check the state first. The null
  // check covers calls made before the panel exists.
  if (show == emotionalViewIsShow_ || !zafaceinput_) return;
  // Flips before the animation runs: the flag tells where the panel is heading, not where it is
  // drawn.
  emotionalViewIsShow_ = show;
  // The animation captures its own reference to the panel, so it does not depend on the
  // controller.
  auto panel = zafaceinput_;
  // Screen height - 64 on a phone (status and navigation bars): the bottom of the view.
  const double bottom = view()->bounds().height();
  // In a 416-point view the hidden panel sits at y 416; shown, it sits kHeight higher, with its
  // lower edge on the bottom of the view.
  const double y = show ? bottom - ZAFaceInputView::kHeight : bottom;
  ui::Animation::animate(0.25, [panel, y] { panel->setFrame({0, y, 320, ZAFaceInputView::kHeight}); });
}

// Toggles between panel and keyboard. Closing the panel hands the focus to the text view, even if
// the title had it before; opening it takes the focus from both inputs so that the keyboard
// leaves.
void ZADairyWriteController::toEmotion() {
  if (emotionalViewIsShow_) {
    switchEmotion(false);
    textviewOfContent_->becomeFirstResponder();
    return;
  }
  textfieldOfTitle_->resignFirstResponder();
  textviewOfContent_->resignFirstResponder();
  switchEmotion(true);
}

// The face is inserted by code, not typed, so the steps that follow a change are made explicitly:
// the button is refreshed, the text view is told, and observers get the usual change notification
// with the text view as its object.
void ZADairyWriteController::faceInputViewFaceSelect(ZAFaceInputView&, const std::string& faceName) {
  tokens_.insert(*textviewOfContent_, EditorTokens::Kind::Face, EditorTokens::faceText(faceName));
  updateSubmit();
  textviewOfContent_->textChanged();
  base::NotificationCenter::defaultCenter().post(
      ui::TextView::kTextDidChangeNotification,
      base::Value(std::static_pointer_cast<base::Object>(textviewOfContent_)));
}

void ZADairyWriteController::faceInputViewBackWord(ZAFaceInputView&, const ZAFaceInputSubViewItem*) {
  textviewOfContent_->deleteBackward();
  updateSubmit();
}

// --- Place ---

void ZADairyWriteController::toLocation() {
  // The result is null when there is no sheet to keep, and the previous actionSheet_ then stays. A
  // sheet answers through clickedButtonAtIndex() under kLocationSheetTag, a chosen place through
  // lbsDetailControllerDidSelected().
  if (auto sheet = composer_pickers::choosePlace(*locationInfo_, base::sharedFrom<ui::ViewController>(this),
                                                 base::sharedFrom<ZALBSDetailControllerDelegate>(this), this,
                                                 kLocationSheetTag))
    actionSheet_ = sheet;
}

// The picker is closed in either case; a null place leaves the earlier choice and its label as
// they were.
void ZADairyWriteController::lbsDetailControllerDidSelected(ui::ViewController& picker,
                                                            const base::DictionaryRef& place) {
  composer_pickers::closePlacePicker(picker);
  if (!place) return;
  // A deep copy, so later changes to the picker's dictionary cannot reach the stored place.
  locationInfo_ = base::Value(place).deepCopy(true).dictionaryValue();
  buttonOfLocation_->setTitle("位于 " + ZEJson::jsonWithObject(base::Value(place)).getStringForKey("name"));
}

// Buttons are counted from the first "other" button: if that has index 1, a press on index 2 gives
// 1. Cancel matches neither 0 nor 1, so the composer stays open and unchanged.
void ZADairyWriteController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  const int other = index - sheet.firstOtherButtonIndex();
  if (sheet.tag() == kLocationSheetTag) {
    if (other == 0) {
      // Emptied before toLocation() so that choosePlace() sees no place. A new empty dictionary is
      // used rather than null, because toLocation() and the posting code dereference it.
      locationInfo_ = base::Dictionary::make();
      toLocation();
    } else if (other == 1) {
      locationInfo_ = base::Dictionary::make();
      buttonOfLocation_->setTitle("位于 ...");
    }
    return;
  }
  if (other == 0) {  // 保存草稿
    savetocache();
    close();
  } else if (other == 1) {  // 不保存
    // Also deletes a draft from an earlier visit, so that it does not come back the next time.
    clearCache();
    close();
  }
}

// --- Draft ---

std::optional<std::filesystem::path> ZADairyWriteController::draftPath() {
  std::string uid = ZAConfigs::sharedInstance().uid().value_or("");
  // The uid becomes a folder name, so only digits are accepted: "1024" passes, "../7" does not.
  // Without a path, saving, loading and clearing all do nothing.
  if (uid.empty() || uid.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return base::Paths::documentsDir() / uid / kDraftFileName;
}

void ZADairyWriteController::savetocache() {
  auto path = draftPath();
  if (!path || !base::FileUtil::makeDirs(path->parent_path())) return;
  // The tokens are saved beside the plain text, because the text alone does not carry the record
  // of which parts are inserted faces.
  if (!base::PropertyList::writeFile(
          *path, base::Value(base::Dictionary::make({{"title", textfieldOfTitle_->text()},
                                                     {"content", textviewOfContent_->text()},
                                                     {"tokens", tokens_.toValue()}}))))
    base::Log::warning("diary composer: the draft could not be saved");
}

void ZADairyWriteController::loadfromcache() {
  auto path = draftPath();
  auto draft =
      path ? base::PropertyList::readDictionaryOrSetAside(*path, kMaxDraftBytes, "diary draft") : nullptr;
  if (draft) {
    const auto& title = draft->get("title");
    // Each field is checked on its own: a value of the wrong type or an empty one is skipped, and
    // the other can still be restored.
    if (title.isString() && !title.stringValue().empty()) textfieldOfTitle_->setText(title.stringValue());
    const auto& content = draft->get("content");
    if (content.isString() && !content.stringValue().empty()) {
      // tokens_ and the text view receive the same string, which keeps the record of faces matched
      // to what is shown.
      tokens_.setText(content.stringValue(),
                      EditorTokens::fromValue(draft->get("tokens"), content.stringValue()));
      textviewOfContent_->setText(content.stringValue());
      textviewOfContent_->becomeFirstResponder();
    }
  }
  // Runs with or without a draft, so the button does not depend on change callbacks from
  // setText().
  updateSubmit();
}

void ZADairyWriteController::clearCache() {
  if (auto path = draftPath()) file_remove(path->string());
}

// Either field is enough here, while posting needs both: a lone title can be kept as a draft but
// not sent. A chosen place alone does not count.
bool ZADairyWriteController::checkSaveToCache() const {
  return !textfieldOfTitle_->text().empty() || !textviewOfContent_->text().empty();
}

// --- Leaving and posting ---

void ZADairyWriteController::close() {
  // presentFromController() presents the navigation controller around the composer, so that is the
  // one to dismiss; the other branch serves a composer shown without one.
  if (auto* navigation = navigationController())
    navigation->dismissViewController(true);
  else
    dismissViewController(true);
}

// Whatever backOrCancelInView() can handle goes first. The result is true in both cases, so the
// key press counts as handled.
bool ZADairyWriteController::backOrCancel() {
  if (!backOrCancelInView()) _onLeftNavigationButtonClick();
  return true;
}

void ZADairyWriteController::_onLeftNavigationButtonClick() {
  auto* window = ui::Application::shared().keyWindow();
  // With nothing typed, or no window to show the sheet in, the composer leaves without asking.
  if (!checkSaveToCache() || !window) {
    close();
    return;
  }
  // Gets no tag, which is how clickedButtonAtIndex() tells this sheet from the place sheet.
  actionSheet_ = std::make_shared<ui::ActionSheet>("是否保存日记", this, "取消", "",
                                                   std::vector<std::string>{"保存草稿", "不保存"});
  actionSheet_->showInView(*window);
}

void ZADairyWriteController::_onRightNavigationButtonClick() {
  // Tested again because this method is public and can be called without the button, whose
  // disabled state would otherwise prevent it.
  if (textfieldOfTitle_->text().empty() || textviewOfContent_->text().empty()) return;
  auto task = ZETask::createWithSender(shared_from_this(), "ZAUploadDataDiary", 0, 0);
  auto& args = *task->argDict();
  args.set(ZAUploadDataDiary::kTitle, textfieldOfTitle_->text());
  // The visible text is not sent as it stands; tokens_ turns it into the form the upload uses.
  args.set(ZAUploadDataDiary::kContent,
           tokens_.wireText(textviewOfContent_->text(), EditorTokens::Wire::MarksRemoved));
  // The place fields are set only when a place was chosen. Its y is the latitude and its x the
  // longitude.
  if (!locationInfo_->empty()) {
    ZEJson place = ZEJson::jsonWithObject(base::Value(locationInfo_));
    args.set(ZAUploadDataDiary::kLocation, place.getStringForKey("name"));
    args.set(ZAUploadDataDiary::kLat, place.getObjectForKey("y"));
    args.set(ZAUploadDataDiary::kLon, place.getObjectForKey("x"));
  }
  task->addToUploadQueue();
  ZALogService::sharedInstance().recordUgc(std::string("diarysend"));
  // The task already holds the entry, so the draft can go and the screen can close without waiting
  // for the upload's result.
  clearCache();
  close();
}
