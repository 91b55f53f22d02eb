/*
 * Lets the user type a group's notice and posts it once an alert is confirmed. While the user
 * types, shouldChangeText admits or refuses each edit and textViewDidChange refreshes the count of
 * units left. The right bar button and the return key both lead to that alert, and its confirm
 * button queues the upload task and closes the editor. The task's success arrives through the
 * observer registered in viewDidLoad and is passed on to ZATeamGetGroupDetail.
 */
#include "groups/ZATeamEditNoticeViewController.h"

#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUtils_Time.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/BarTitle.h"
#include "frame/ScreenImages.h"
#include "groups/ZATeamGroupData.h"
#include "layout/ZAUIPlaceHolderTextView.h"
#include "platform/base/Check.h"
#include "platform/base/Id.h"
#include "platform/base/Utf16.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

std::shared_ptr<ZATeamEditNoticeViewController> ZATeamEditNoticeViewController::presentFromController(
    const std::shared_ptr<ui::ViewController>& controller, const std::string& gid,
    const std::string& defaultString) {
  auto editor = std::make_shared<ZATeamEditNoticeViewController>();
  editor->defaultString_ = defaultString;
  editor->gid_ = gid;
  auto navigation = std::make_shared<ui::NavigationController>(editor);
  ZANavigationButtonHelper::addShadow(*navigation);
  // Loads the view at once, even with no controller to present on, so the returned editor already
  // has its text view and observer. defaultString_ must be set before this, because viewDidLoad
  // reads it.
  editor->view();
  if (controller) controller->presentViewController(navigation, true);
  return editor;
}

ZAUIPlaceHolderTextView& ZATeamEditNoticeViewController::inputTextView() {
  // inputTextView_ is created in loadView, so the view has to be loaded before it is dereferenced.
  view();
  return *inputTextView_;
}

ui::ViewRef ZATeamEditNoticeViewController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().size.height - 64));
  exitKeyboard_ = std::make_shared<ui::View>(root->bounds());
  // Added first, so this full-size layer lies beneath the input and can take the tap that ends
  // editing.
  root->addSubview(exitKeyboard_);
  auto frame = std::make_shared<ui::ImageView>(gfx::Rect(10, 10, 300, 110));
  frame->setImage(screen_images::stretchable("upload_photos_bg_topinput@2x.png", 10, 16));
  root->addSubview(frame);
  inputTextView_ = std::make_shared<ZAUIPlaceHolderTextView>(gfx::Rect(15, 14, 290, 100));
  inputTextView_->setFont(gfx::Font::systemFont(15));
  inputTextView_->setBackgroundColor(gfx::Color::clear());
  root->addSubview(inputTextView_);
  auto counter = std::make_shared<ui::ImageView>(gfx::Rect(262, 126, 48, 22));
  counter->setImage(screen_images::stretchable("class_bg_numberlimite@2x.png", 9, 9));
  root->addSubview(counter);
  label_ = std::make_shared<ui::Label>(gfx::Rect(262, 126, 48, 22));
  label_->setFont(gfx::Font::systemFont(12));
  label_->setTextColor(gfx::Color::hex(0x999999));
  label_->setBackgroundColor(gfx::Color::clear());
  label_->setTextAlignment(ui::TextAlignment::Center);
  label_->setText(std::to_string(kLimit));
  root->addSubview(label_);
  return root;
}

void ZATeamEditNoticeViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto right = ZANavigationButtonHelper::createNavButton(screen_images::image("global_btn_determine@2x.png"),
                                                         {0, 3, 0, -3});
  right->addTarget(this, base::weakly(this, &ZATeamEditNoticeViewController::rightButtonClicked),
                   ui::kTouchUpInside);
  setRightBarItemView(right);
  auto left = ZANavigationButtonHelper::createNavButton(screen_images::image("global_btn_cancel@2x.png"),
                                                        {0, 3, 0, -3});
  // The button is moved 5 points left inside the holder, and the holder is what the bar gets as
  // its item.
  left->setCenter({left->center().x - 5, left->center().y});
  left->addTarget(this, base::weakly(this, &ZATeamEditNoticeViewController::leftButtonClicked),
                  ui::kTouchUpInside);
  auto holder = std::make_shared<ui::View>(gfx::Rect(0, 0, 44, 44));
  holder->addSubview(left);
  setLeftBarItemView(holder, true);
  setTitleView(bar_title::titleLabel("编辑公告"));
  screen_images::tileBackground(*view());
  inputTextView_->setPlaceholder(defaultString_);
  inputTextView_->setTextDelegate(this);
  // The editor owns the recognizer, so a callback holding the editor strongly would keep both
  // alive in a cycle.
  tap_ = std::make_shared<ui::TapGestureRecognizer>(
      base::weakly(this, [](ZATeamEditNoticeViewController& me, ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureState::Ended) me.exitKeybroadClicked();
      }));
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                             ZATeamPostBbsBulletin::kCategory);
}

void ZATeamEditNoticeViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  inputTextView_->becomeFirstResponder();
}

// Returns true on both paths. When nothing inside the view takes the request, the editor closes as
// with the cancel button, and the typed text is not posted.
bool ZATeamEditNoticeViewController::backOrCancel() {
  if (!backOrCancelInView()) leftButtonClicked();
  return true;
}

void ZATeamEditNoticeViewController::leftButtonClicked() { close(); }

// The editor is shown inside its own navigation controller, which is what was presented.
void ZATeamEditNoticeViewController::close() {
  if (auto* navigation = navigationController())
    navigation->dismissViewController(true);
  else
    dismissViewController(true);
}

void ZATeamEditNoticeViewController::exitKeybroadClicked() {
  if (tap_) exitKeyboard_->removeGestureRecognizer(tap_.get());
  inputTextView_->resignFirstResponder();
}

void ZATeamEditNoticeViewController::textViewDidBeginEditing(ui::TextView&) {
  // Removing before adding keeps a single attachment when editing begins again without a tap in
  // between.
  exitKeyboard_->removeGestureRecognizer(tap_.get());
  exitKeyboard_->addGestureRecognizer(tap_);
}

bool ZATeamEditNoticeViewController::shouldChangeText(ui::TextView& view, ui::TextRange range,
                                                      const std::string& replacement) {
  // Only a replacement that is exactly one newline counts as the return key; a pasted text that
  // merely contains newlines goes on to the checks below.
  if (replacement == "\n") {
    view.resignFirstResponder();
    rightButtonClicked();
    return false;
  }
  std::size_t current = base::utf16Length(view.text());
  std::size_t added = base::utf16Length(replacement);
  // A paste that would pass the limit is refused whole, also where it replaces a
  // selection as long as itself.
  if (added >= range.length && current + added > kLimit) return false;
  // When tokens_ reports that it handled a one-unit deletion, the ordinary deletion is refused so
  // that it is not applied on top.
  if (replacement.empty() && range.length == 1 && tokens_.deleteTokenHitBy(view, range)) return false;
  // Comes after every refusal, so tokens_ is told only of replacements that are let through.
  tokens_.willReplace(range, replacement);
  return true;
}

void ZATeamEditNoticeViewController::textViewDidChange(ui::TextView& view) {
  // Both sides are made signed before subtracting: a text 2 units over the limit shows -2 instead
  // of a wrapped, huge number.
  label_->setText(std::to_string(static_cast<long long>(kLimit) -
                                 static_cast<long long>(base::utf16Length(view.text()))));
}

void ZATeamEditNoticeViewController::rightButtonClicked() {
  alert_ = std::make_shared<ui::AlertView>("", "提交后，小组公告会推送消息给小组成员，确认提交吗？", this, "",
                                           std::vector<std::string>{"确定", "取消"});
  alert_->show();
}

void ZATeamEditNoticeViewController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  if (index != alert.firstOtherButtonIndex()) return;
  auto task = ZETask::createWithSender(nullptr, std::string_view(ZATeamPostBbsBulletin::kCategory), 0, 0);
  task->setArgDict(base::Dictionary::make({{"content", std::string(inputTextView_->text())},
                                           {"gid", gid_},
                                           {"uid", ZEBaseData::currentUserId()},
                                           {"timestamp", ZAUtils_Time::getCurrentTime()}}));
  task->addToUploadQueue();
  // Closes without waiting for the upload's answer.
  close();
}

void ZATeamEditNoticeViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (task->dataCategory().text() != ZATeamPostBbsBulletin::kCategory) return;
  // Content and group id come from the task's own arguments, not from this editor's fields, so a
  // success for another group's notice is applied to that group.
  ZATeamGetGroupDetail::onEditNotice(task, task->argDict()->get("content"),
                                     base::Id::of(task->argDict()->get("gid")).value());
}
