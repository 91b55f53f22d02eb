/*
 * Runs a vote between a red and a blue camp on one topic, with the opinions of both listed below
 * it. Each time the screen appears it asks for the topic's figures and the two opinion lists, and
 * each answer is read back from the data manager to redraw the header or rebuild the mixed rows. A
 * vote button stores the camp in pkTypeStr_, "0" for red and "1" for blue, and sends the vote;
 * only when that succeeds does the composer open over the table, filled with a text from the
 * server. Sending or closing hides the composer again.
 */
#include "square/ZAPKActivityController.h"

#include <algorithm>
#include <random>

#include "compose/ZAComposerText.h"
#include "core/ZALogService.h"
#include "core/ZAUploadDataRecord.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZAUtils_Time.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationItem.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "square/ZAPKData.h"
#include "square/ZAPKRecordCell.h"

TAVELO_REGISTER_CLASS(ZAPKActivityController);

namespace {

// Gives the "data" part of the category's answer for the signed-in user, or an empty value when
// there is no such container.
ZEJson stored(const char* category) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  return data ? data->getZEJsonObjectForID(ZEBaseData::signedInUid()).getJsonForKey("data") : ZEJson();
}

std::shared_ptr<ui::Label> headerLabel(ui::View& parent, const gfx::Rect& frame, double size,
                                       gfx::Color color,
                                       ui::TextAlignment alignment = ui::TextAlignment::Center) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setBackgroundColor(gfx::Color::clear());
  l->setFont(gfx::Font::systemFont(size));
  l->setTextColor(color);
  l->setTextAlignment(alignment);
  parent.addSubview(l);
  return l;
}

constexpr gfx::Color kRed = gfx::Color::hex(0xEC6C90);
constexpr gfx::Color kBlue = gfx::Color::hex(0x4F9CC9);

}  // namespace

// ---- Pure parts ----

std::vector<base::Value> ZAPKActivityController::mixOpinions(const std::vector<base::Value>& red,
                                                             const std::vector<base::Value>& blue,
                                                             const Coin& coin) {
  std::vector<base::Value> mixed;
  mixed.reserve(red.size() + blue.size());
  std::size_t r = 0, b = 0;
  while (r < red.size() || b < blue.size()) {
    // Only the lowest bit of the coin decides: odd prefers blue, even prefers red. When the
    // preferred camp has run out the other is taken, and the loop condition makes sure that one
    // still has an opinion. Within a camp the order stays as it was. With red R1, R2, blue B1 and
    // coins 1, 1, 0 the result is B1, R1, R2.
    bool preferBlue = (coin() & 1u) != 0;
    bool takeBlue = preferBlue ? b < blue.size() : r >= red.size();
    mixed.push_back(takeBlue ? blue[b++] : red[r++]);
  }
  return mixed;
}

// Red's share of the track. Negative totals count as 0, and two zeros give half the track, which
// also keeps the division from having 0 below it. Totals of 30 and 10 give three quarters of
// kTrackWidth.
double ZAPKActivityController::redWidth(long long red, long long blue) {
  red = std::max(0LL, red);
  blue = std::max(0LL, blue);
  if (red + blue == 0) return kTrackWidth / 2;
  return kTrackWidth * static_cast<double>(red) / static_cast<double>(red + blue);
}

// ---- Screen ----

std::shared_ptr<ZAPKActivityController> ZAPKActivityController::self() {
  return base::sharedFrom<ZAPKActivityController>(this);
}

ui::ViewRef ZAPKActivityController::loadView() {
  return std::make_shared<ui::View>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().height() - 64));
}

std::shared_ptr<ui::Button> ZAPKActivityController::voteButton(const gfx::Rect& frame, const char* title,
                                                               gfx::Color color) {
  auto button = ui::Button::withType(ui::ButtonType::Custom);
  button->setFrame(frame);
  button->setBackgroundColor(color);
  button->layer().cornerRadius = 4;
  button->setTitle(title);
  button->setTitleColor(gfx::Color::white());
  button->titleLabel().setFont(gfx::Font::boldSystemFont(15));
  headerView_->addSubview(button);
  return button;
}

// The parts are built back to front: header, table with that header, then the composer's cover, so
// the cover lies over the table. The keyboard observers come last, when the views they move are
// there.
void ZAPKActivityController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  navigationItem()->setTitle("PK");
  screen_images::tileBackground(*view());
  ZEJson data = ZEJson::jsonWithObject(this->data());
  topicId_ = data.getStringForKey("topicid");
  topicname_ = "#" + std::string(data.getStringForKey("topic")) + "#";
  std::weak_ptr<ZAPKActivityController> weak = self();
  // Button actions are bound weakly, so a button does not keep the controller that owns it alive.
  auto on = [this](void (ZAPKActivityController::*action)()) { return base::weakly(this, action); };

  headerView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 250));
  screen_images::tileBackground(*headerView_);
  pkTitleLabel_ = headerLabel(*headerView_, {10, 12, 300, 24}, 20, gfx::Color::hex(0x333333));
  auto camp = [&](double x, gfx::Color color) {
    // Both camps use the same offsets from x. For red, x is 10: the disc runs from 45 to 115 and
    // so has its centre at 80, as do the camp's title (10 to 150) and its vote button (30 to 130).
    // The radius of 35 is half the side, which makes the square a circle.
    auto picture = std::make_shared<ui::View>(gfx::Rect(x + 35, 48, 70, 70));
    picture->setBackgroundColor(color);
    picture->layer().cornerRadius = 35;
    headerView_->addSubview(picture);
    auto mark = headerLabel(*picture, picture->bounds(), 30, gfx::Color::white());
    mark->setText(color == kRed ? "红" : "蓝");
  };
  camp(10, kRed);
  camp(170, kBlue);
  redTitle_ = headerLabel(*headerView_, {10, 124, 140, 36}, 14, kRed);
  redTitle_->setNumberOfLines(2);
  blueTitle_ = headerLabel(*headerView_, {170, 124, 140, 36}, 14, kBlue);
  blueTitle_->setNumberOfLines(2);
  redButton_ = voteButton({30, 168, 100, 36}, "支持红方", kRed);
  redButton_->addTarget(this, on(&ZAPKActivityController::supportRedClick), ui::kTouchUpInside);
  blueButtom_ = voteButton({190, 168, 100, 36}, "支持蓝方", kBlue);
  blueButtom_->addTarget(this, on(&ZAPKActivityController::supportBlueClick), ui::kTouchUpInside);
  redNumberLabel_ = headerLabel(*headerView_, {10, 215, 68, 20}, 14, kRed, ui::TextAlignment::Right);
  blueNumberLabel_ = headerLabel(*headerView_, {242, 215, 68, 20}, 14, kBlue, ui::TextAlignment::Left);
  redSupportImageview_ = std::make_shared<ui::View>(gfx::Rect(kTrackX, 215, kTrackWidth / 2, 20));
  redSupportImageview_->setBackgroundColor(kRed);
  blueSupportImageview_ =
      std::make_shared<ui::View>(gfx::Rect(kTrackX + kTrackWidth / 2, 215, kTrackWidth / 2, 20));
  blueSupportImageview_->setBackgroundColor(kBlue);
  headerView_->addSubview(redSupportImageview_);
  headerView_->addSubview(blueSupportImageview_);

  pkTableView_ = std::make_shared<ui::TableView>(view()->bounds());
  pkTableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  pkTableView_->setBackgroundColor(gfx::Color::white());
  pkTableView_->setDataSource(this);
  pkTableView_->setTableDelegate(this);
  pkTableView_->setTableHeaderView(headerView_);
  view()->addSubview(pkTableView_);

  topicview_ = std::make_shared<ui::View>(view()->bounds());
  topicview_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  topicview_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.5));
  topicview_->setHidden(true);
  contentview_ = std::make_shared<ui::View>(gfx::Rect(10, 40, 300, 200));
  screen_images::tileBackground(*contentview_);
  contentview_->layer().cornerRadius = 6;
  topicview_->addSubview(contentview_);
  titleLabel_ =
      headerLabel(*contentview_, {10, 8, 200, 24}, 16, gfx::Color::hex(0x333333), ui::TextAlignment::Left);
  closeButton_ = ui::Button::withType(ui::ButtonType::Custom);
  closeButton_->setFrame({260, 4, 36, 32});
  closeButton_->setTitle("×");
  closeButton_->setTitleColor(gfx::Color::hex(0x666666));
  closeButton_->titleLabel().setFont(gfx::Font::systemFont(24));
  closeButton_->addTarget(this, on(&ZAPKActivityController::closeMessage), ui::kTouchUpInside);
  contentview_->addSubview(closeButton_);
  contentTextView_ = std::make_shared<ui::TextView>(gfx::Rect(10, 38, 280, 110));
  contentTextView_->setBackgroundColor(gfx::Color::white());
  contentTextView_->layer().borderWidth = 1;
  contentTextView_->layer().borderColor = gfx::Color::hex(0xCCCCCC);
  contentTextView_->setFont(gfx::Font::systemFont(15));
  contentDelegation_ = base::delegation(contentTextView_, this);
  contentview_->addSubview(contentTextView_);
  atButton_ = ui::Button::withType(ui::ButtonType::Custom);
  atButton_->setFrame({10, 156, 36, 36});
  atButton_->setTitle("@");
  atButton_->setTitleColor(gfx::Color::hex(0x4F9CC9));
  atButton_->titleLabel().setFont(gfx::Font::boldSystemFont(20));
  atButton_->addTarget(this, on(&ZAPKActivityController::atFriendClick), ui::kTouchUpInside);
  contentview_->addSubview(atButton_);
  sendButton_ = ui::Button::withType(ui::ButtonType::Custom);
  sendButton_->setFrame({200, 158, 90, 32});
  // Without the picture the button gets a plain colour. With it, the stretch point is half the
  // width and 70% of the height: a 60 by 40 picture would give 30 and 28.
  gfx::Image post = screen_images::image("t_post_btn@2x.png");
  if (!post.isNull())
    sendButton_->setBackgroundImage(post.stretchable(static_cast<int>(post.size().width / 2),
                                                     static_cast<int>(post.size().height * 0.7)));
  else
    sendButton_->setBackgroundColor(gfx::Color::hex(0xE0524A));
  sendButton_->setTitle("发表");
  sendButton_->setTitleColor(gfx::Color::white());
  sendButton_->addTarget(this, on(&ZAPKActivityController::sendMessageClick), ui::kTouchUpInside);
  contentview_->addSubview(sendButton_);
  view()->addSubview(topicview_);

  auto& center = base::NotificationCenter::defaultCenter();
  keyboardShows_ = center.observe(ui::Keyboard::kWillShow, [weak](const base::Notification& n) {
    if (auto me = weak.lock()) me->keyboardWillShow(n);
  });
  keyboardHides_ = center.observe(ui::Keyboard::kDidHide, [weak](const base::Notification& n) {
    if (auto me = weak.lock()) me->keyboardHide(n);
  });
}

void ZAPKActivityController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  createPKTask();
}

void ZAPKActivityController::createPKTask() {
  auto me = self();
  auto& engine = ZEEngine::sharedInstance();
  for (const char* category :
       {ZAPKInfoData::kCategory, PKRecordData::kCategory, PKRecordBlueData::kCategory}) {
    auto task = ZETask::createWithSender(me, std::string_view(category), 0, ZEBaseData::signedInUid());
    // The data id is the user's, so the topic has to travel as an argument; without it the request
    // would not say which topic is meant.
    task->argDict()->set("topicid", topicId_);
    task->addToEngine();
  }
  for (const char* category : {ZAPKInfoData::kCategory, PKRecordData::kCategory, PKRecordBlueData::kCategory})
    engine.addDataObserver(std::static_pointer_cast<ZEDataObserver>(me), category);
}

void ZAPKActivityController::refreshHeader() {
  ZEJson info = stored(ZAPKInfoData::kCategory);
  pkTitleLabel_->setText(info.getStringForKey("tword"));
  redTitle_->setText(info.getStringForKey("redtitle"));
  blueTitle_->setText(info.getStringForKey("bluetitle"));
  long long red = info.getCountForKey("redtotal"), blue = info.getCountForKey("bluetotal");
  redNumberLabel_->setText(std::to_string(red));
  blueNumberLabel_->setText(std::to_string(blue));
  // Blue's bar starts where red's ends and takes the rest, so the two together fill the track.
  double w = redWidth(red, blue);
  redSupportImageview_->setFrame({kTrackX, 215, w, 20});
  blueSupportImageview_->setFrame({kTrackX + w, 215, kTrackWidth - w, 20});
}

void ZAPKActivityController::rebuildOpinions() {
  // Each answer replaces its camp's opinions, so that showing the screen again
  // lists every opinion once.
  auto wrap = [](const char* category, const char* camp) {
    // Each opinion is wrapped with its camp, because after the mix a row has nothing else to tell
    // which side it belongs to; cellForRow unpacks the two keys.
    std::vector<base::Value> out;
    ZEJson list = stored(category).getJsonForKey("recordlist");
    for (std::size_t i = 0; i < list.count(); ++i)
      out.push_back(base::Value(base::Dictionary::make(
          {{"pktype", camp}, {"data", list.getJsonForIndex(static_cast<int>(i)).json()}})));
    return out;
  };
  redCommentArray_ = wrap(PKRecordData::kCategory, "0");
  blueCommentArray_ = wrap(PKRecordBlueData::kCategory, "1");
  // A coin already set is kept; otherwise one is made at the first rebuild. The generator sits
  // behind a shared_ptr so that copies of the function go on drawing from one sequence instead of
  // each repeating the same numbers.
  if (!coin_)
    coin_ = [engine = std::make_shared<std::mt19937>(std::random_device{}())] { return (*engine)(); };
  // Both camps are mixed anew whichever of them answered, so the order of the rows can change
  // between the first answer and the second.
  recordRandomArray_ = mixOpinions(redCommentArray_, blueCommentArray_, coin_);
  pkTableView_->reloadData();
}

void ZAPKActivityController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!pkTableView_) return;
  std::string category = task->dataCategory().text();
  if (category == ZAPKInfoData::kCategory) {
    refreshHeader();
  } else if (category == PKRecordData::kCategory || category == PKRecordBlueData::kCategory) {
    rebuildOpinions();
  } else if (category == PKVoteData::kCategory && task->senders()->contains(this)) {
    // Only a vote sent by this screen opens the composer, while figures and opinions are taken
    // whoever asked for them.
    auto vote = ZEDataManager::sharedInstance().getZEDataForCategory(PKVoteData::kCategory);
    std::string word =
        vote ? std::string(vote->getZEJsonObjectForID(ZEBaseData::signedInUid()).getStringForKey("word"))
             : "";
    // The tokens belong to the text being replaced, so they are cleared along with it; otherwise
    // old mentions would be matched against the new text.
    tokens_.clear();
    contentTextView_->setText(word);
    titleLabel_->setText(pkTypeStr_ == "0" ? "支持红方观点" : "支持蓝方观点");
    topicview_->setHidden(false);
  }
}

void ZAPKActivityController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                  const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  // Failures of the figures or the opinion lists pass without a message here, and so does a vote
  // sent by another screen.
  if (task->dataCategory().text() != PKVoteData::kCategory || !task->senders()->contains(this)) return;
  // The code means "already voted" only within the engine's own domain, so both are compared; any
  // other error gets the general message.
  bool voted = error.domain == ZEEngine::kTaveloErrorDomain && error.code == PKVoteData::kAlreadyVoted;
  ZALumapaneHelper::buildTextHUB(voted ? kAlreadyVoted : kVoteFailed)->flashInKeyWindow(1.0);
}

// ---- Voting and the composer ----

void ZAPKActivityController::supportRedClick() {
  // Set before the vote is sent: it goes out as "pktype" and is read again on success for the
  // composer's title.
  pkTypeStr_ = "0";
  supporWithPKType();
}

void ZAPKActivityController::supportBlueClick() {
  pkTypeStr_ = "1";
  supporWithPKType();
}

void ZAPKActivityController::supporWithPKType() {
  auto task =
      ZETask::createWithSender(self(), std::string_view(PKVoteData::kCategory), 0, ZEBaseData::signedInUid());
  task->argDict()->set("pktype", pkTypeStr_);
  task->argDict()->set("topicid", topicId_);
  task->addToEngine();
  ZEEngine::sharedInstance().addDataObserver(std::static_pointer_cast<ZEDataObserver>(self()),
                                             PKVoteData::kCategory);
}

void ZAPKActivityController::atFriendClick() {
  ZAFriendSelectPresenting::open(ZEFrameShell::shared().containerControllr(),
                                 std::static_pointer_cast<ZAFriendSelectDelegate>(self()));
}

void ZAPKActivityController::zaFriendSelectDidSelected(ui::ViewController&, const base::ArrayRef& result) {
  if (!contentTextView_) return;
  // The picked friends go into the text together with their tokens, which shouldChangeText and
  // sendMessageClick rely on later.
  composer_text::insertMentions(tokens_, *contentTextView_, result);
  // The text was changed by code and not by typing, so the change is announced by hand for those
  // who listen.
  ZAUtils_EventBus::dispatchEvent(ui::TextView::kTextDidChangeNotification,
                                  base::Value(std::static_pointer_cast<base::Object>(contentTextView_)));
}

bool ZAPKActivityController::shouldChangeText(ui::TextView& view, ui::TextRange range,
                                              const std::string& replacement) {
  // The largest size as limit leaves the length open; only kAllowed lets the edit through.
  return composer_text::checkEdit(tokens_, view, range, replacement, SIZE_MAX) ==
         composer_text::Edit::kAllowed;
}

void ZAPKActivityController::sendMessageClick() {
  // Touches stay off while the text is being queued and come back after the composer is hidden;
  // all of it happens in this one call, without waiting for the upload.
  view()->setUserInteractionEnabled(false);
  auto loading = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在处理");
  loading->showInKeyWindow();
  auto task = ZETask::createWithSender(nullptr, std::string_view("ZAUploadDataRecord"), 0, 0);
  // The mentions are turned into their wire form from tokens_, so the text and the tokens must
  // still match here.
  task->argDict()->set(ZAUploadDataRecord::kTxtContent,
                       tokens_.wireText(contentTextView_->text(), EditorTokens::Wire::MentionEndsWithBlank));
  task->argDict()->set(ZAUploadDataRecord::kTimestamp, ZAUtils_Time::getCurrentTime());
  task->argDict()->set(ZAUploadDataRecord::kPrivacy, 0);
  ZALogService::sharedInstance().recordUgc("voicesend");
  (void)task->addToUploadQueue();
  loading->hide(true);
  closeMessage();
  view()->setUserInteractionEnabled(true);
}

void ZAPKActivityController::closeMessage() {
  // The text stays in the hidden view; the next successful vote replaces it. Giving up the
  // keyboard leads to keyboardHide, which moves the cover back down.
  topicview_->setHidden(true);
  contentTextView_->resignFirstResponder();
}

// The whole cover moves up by the keyboard's height, and keyboardHide moves it down by the same
// measure, so the two must stay a pair: with a keyboard 216 high, y goes from 0 to -216 and back
// to 0.
void ZAPKActivityController::keyboardWillShow(const base::Notification& note) {
  gfx::Rect end = ui::Keyboard::frameFromUserInfo(note.userInfo, ui::Keyboard::kFrameEndKey);
  gfx::Rect f = topicview_->frame();
  topicview_->setFrame({f.x(), f.y() - end.height(), f.width(), f.height()});
}

void ZAPKActivityController::keyboardHide(const base::Notification& note) {
  gfx::Rect begin = ui::Keyboard::frameFromUserInfo(note.userInfo, ui::Keyboard::kFrameBeginKey);
  gfx::Rect f = topicview_->frame();
  topicview_->setFrame({f.x(), f.y() + begin.height(), f.width(), f.height()});
}

// ---- Opinions ----

int ZAPKActivityController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(recordRandomArray_.size());
}

ui::TableViewCellRef ZAPKActivityController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = table.dequeueReusableCell("ZAPKRecordCell");
  std::shared_ptr<ZAPKRecordCell> bubble;
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "ZAPKRecordCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    bubble = ZAPKRecordCell::instanceWithNib();
    // The bubble is made only for a new cell and tagged, since the tag is how a reused cell finds
    // it again.
    bubble->setTag(ZAPKRecordCell::kTag);
    cell->contentView().addSubview(bubble);
    gfx::Rect f = cell->frame();
    cell->setFrame({f.x(), f.y(), f.width(), bubble->frame().height()});
  } else {
    bubble = std::dynamic_pointer_cast<ZAPKRecordCell>(
        cell->contentView().viewWithTag(ZAPKRecordCell::kTag)->ref());
  }
  if (path.row < 0 || static_cast<std::size_t>(path.row) >= recordRandomArray_.size()) return cell;
  ZEJson item = ZEJson::jsonWithObject(recordRandomArray_[static_cast<std::size_t>(path.row)]);
  bubble->setPktype(item.getStringForKey("pktype"));
  bubble->setData(item.getObjectForKey("data"));
  return cell;
}
