/*
 * Lets the user write a message, keeps it as a draft on disk and sends it through the engine. The
 * draft is loaded with the view, saved when the screen goes away and again just before sending,
 * and removed once the server has accepted the text. sending_ marks the one message under way: it
 * blocks a second send, disables the button and tells the callbacks whether an answer is expected.
 * Success empties the field and leaves the screen, while failure keeps the text for another try.
 */
#include "account/ZASystemSettingFeedBackController.h"

#include "account/SettingsViews.h"
#include "account/ZASettingDataFeedBack.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Utf16.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(ZASystemSettingFeedBackController);

std::filesystem::path ZASystemSettingFeedBackController::draftPath() {
  return base::Paths::documentsDir() / "myFeedBackinfo.data";
}

std::shared_ptr<ZEDataObserver> ZASystemSettingFeedBackController::self() {
  return base::sharedFrom<ZEDataObserver>(this);
}

ui::ViewRef ZASystemSettingFeedBackController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().size.height - 64));
  imageViewOfInputBackground_ = std::make_shared<ui::ImageView>(
      settings_views::stretchable("upload_photos_bg_topinput@2x.png", 10, 16));
  imageViewOfInputBackground_->setFrame({8, 8, 304, 180});
  root->addSubview(imageViewOfInputBackground_);
  // Lies inside the background picture, which spans x 8 to 312, while the text spans 12 to 308.
  textViewOfInput_ = std::make_shared<ZAUIPlaceHolderTextView>(gfx::Rect(12, 12, 296, 170));
  textViewOfInput_->setBackgroundColor(gfx::Color::clear());
  textViewOfInput_->setFont(gfx::Font::systemFont(15));
  textViewOfInput_->setTextDelegate(this);
  root->addSubview(textViewOfInput_);
  return root;
}

void ZASystemSettingFeedBackController::viewDidLoad() {
  navigationItem()->setTitle("用户反馈");
  rightButton_ = ZANavigationButtonHelper::createNavButton(
      settings_views::image("global_btn_determine@2x.png"), {0, 3, 0, -3});
  rightButton_->addTarget(
      this, [this](ui::Control&) { _onRightNavigationButtonClick(); }, ui::kTouchUpInside);
  // Disabled at first; widgetDidAppear() sets the real state, when a loaded draft may already have
  // filled the field.
  rightButton_->setEnabled(false);
  navigationItem()->setRightBarViewItem(rightButton_);
  settings_views::tileBackground(*view());
  textViewOfInput_->setPlaceholder("提提意见,让桔瓦网做的更好");
  auto& layer = textViewOfInput_->layer();
  layer.shadowColor = gfx::Color::white();
  layer.shadowOffset = {0, 1};
  layer.shadowOpacity = 0.75;
  layer.shadowRadius = 1;
  loadfromcache();
  textViewOfInput_->becomeFirstResponder();
  // Registered last, when the button and text view that the callbacks use exist.
  ZEEngine::sharedInstance().addDataObserver(self(), kCategory);
}

void ZASystemSettingFeedBackController::viewDidUnload() {
  // Observing started in viewDidLoad(), so it ends with the view here as well as in
  // widgetDidPop().
  ZEEngine::sharedInstance().removeDataObserver(self());
  ZEBaseViewController::viewDidUnload();
}

void ZASystemSettingFeedBackController::widgetDidAppear() { updateButton(); }

void ZASystemSettingFeedBackController::widgetWillDisAppear() { autoSaveCache(); }

void ZASystemSettingFeedBackController::widgetDidPop() {
  ZEEngine::sharedInstance().removeDataObserver(self());
}

void ZASystemSettingFeedBackController::updateButton() {
  // The button may not exist yet, since loadView() makes the text view but viewDidLoad() makes the
  // button.
  if (rightButton_) rightButton_->setEnabled(!sending_ && !textViewOfInput_->text().empty());
}

bool ZASystemSettingFeedBackController::shouldChangeText(ui::TextView& view, ui::TextRange range,
                                                         const std::string& replacement) {
  // Counted in UTF-16 units, so an emoji outside the basic plane counts as 2.
  const std::size_t inserted = base::utf16Length(replacement);
  // An edit that shortens the text passes whatever the current length, for example deleting one
  // unit (1 > 0). Without this, a text already above the limit could not be cut down.
  if (range.length > inserted) return true;
  return view.length() + inserted <= kLimit;
}

// ---- Draft ----

void ZASystemSettingFeedBackController::savetocache() {
  auto draft = base::Dictionary::make({{"content", textViewOfInput_->text()}});
  // A failed write is only logged, so it stops neither leaving the screen nor sending.
  if (!base::PropertyList::writeFile(draftPath(), base::Value(draft)))
    base::Log::warning("feedback: the draft could not be kept");
}

void ZASystemSettingFeedBackController::loadfromcache() {
  // The size limit keeps an oversized file from being loaded as a draft.
  auto draft = base::PropertyList::readDictionaryOrSetAside(draftPath(), kMaxDraftBytes, "feedback draft");
  if (!draft) return;  // none, or not readable (then kept aside)
  const base::Value& content = draft->get("content");
  // Content that is missing, empty or not a string leaves the field as it is.
  if (content.isString() && !content.stringValue().empty()) textViewOfInput_->setText(content.stringValue());
}

void ZASystemSettingFeedBackController::clearCache() {
  if (!base::FileUtil::removeIfPresent(draftPath()))
    base::Log::warning("feedback: the sent draft could not be removed");
}

void ZASystemSettingFeedBackController::autoSaveCache() {
  // The screen can disappear before its view was loaded; there is no text to judge then, and a
  // stored draft must stay.
  if (!textViewOfInput_) return;
  // An emptied field deletes the file, or the old draft would return the next time the screen
  // opens.
  if (!textViewOfInput_->text().empty())
    savetocache();
  else
    clearCache();
}

// ---- Sending ----

void ZASystemSettingFeedBackController::_onRightNavigationButtonClick() {
  // Repeats the button's own condition, so a call that does not depend on the button's state
  // cannot send twice or send nothing.
  if (sending_ || textViewOfInput_->text().empty()) return;
  // The text stays, as the draft too, until the server has taken it.
  savetocache();
  // Set before updateButton(), which reads it to disable the button.
  sending_ = true;
  updateButton();
  auto task = ZETask::createWithSender(shared_from_this(), kCategory, 0, 0);
  task->argDict()->set(ZASettingDataFeedBack::kContentKey, textViewOfInput_->text());
  task->addToEngine();
}

void ZASystemSettingFeedBackController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  // The category alone is not enough: an answer that comes when nothing is being sent must not
  // empty the field.
  if (task->dataCategory().text() != kCategory || !sending_) return;
  sending_ = false;
  // Emptied before the pop below, because autoSaveCache() runs as the screen disappears and would
  // write the sent text back as a draft.
  textViewOfInput_->setText("");
  clearCache();
  auto hud = ZALumapaneHelper::buildSuccessHUB("提交成功");
  hud->showInKeyWindow();
  hud->hide(true, 2.0);
  if (context()) context()->popWidget(this, true);
}

void ZASystemSettingFeedBackController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                             const base::Error&) {
  if (task->dataCategory().text() != kCategory || !sending_) return;
  sending_ = false;
  // Needs sending_ cleared first; the text is still there, so the button becomes usable for
  // another try.
  updateButton();
  auto hud = ZALumapaneHelper::buildFailedHUB("提交失败，请稍后再试");
  hud->showInKeyWindow();
  hud->hide(true, 2.0);
}
