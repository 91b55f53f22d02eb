/*
 * Shows a topic's description above its records and lets the user join with a text or a voice
 * record. Each time its data is initialised on appearing, the page asks for the topic's info and
 * registers for two categories: topic info, whose answer builds or removes the table header, and
 * record uploads, whose success refreshes the list and starts the word animation. The title given
 * with its # marks goes whole to the compose pages, but without them to the bar and the info
 * request.
 */
#include "square/ZATopicFinalViewController.h"

#include "compose/ZAAudioViewController.h"
#include "compose/ZAWriteRecordController.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUploadDataRecord.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "frame/ScreenImages.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationItem.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Utf16.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "square/ZASearchTopicData.h"
#include "square/ZATopicInfoData.h"

TAVELO_REGISTER_CLASS(ZATopicFinalViewController);

namespace {

constexpr const char* kRecordUpload = "ZAUploadDataRecord";

// Whole UTF-8 characters: the title without its first and last one.
std::string innerWord(const std::string& title) {
  // Decoded first, because cutting single bytes would split a character such as "手", which takes
  // three.
  std::u32string text;
  for (std::size_t i = 0; i < title.size();) text.push_back(base::decodeUtf8(title, i));
  // Nothing lies between the marks of "##", so the result is empty; "#a#" gives "a".
  if (text.size() < 3) return {};
  std::string out;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) base::appendUtf8(out, text[i]);
  return out;
}

// Counts decoded characters, not bytes: "#手机#" has 4 characters in 8 bytes. decodeUtf8 moves the
// index on.
std::size_t characters(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();) {
    (void)base::decodeUtf8(text, i);
    ++n;
  }
  return n;
}

}  // namespace

ZATopicFinalViewController::~ZATopicFinalViewController() {
  auto& animate = ZASpecialWordAnimate::sharedInstance();
  // The animation object is shared, so its animations are removed just when they report to this
  // page. The check has to come before the delegation is reset.
  if (animate.delegate() == this) animate.removeAllAnimation();
  animateDelegation_.reset();
  // The sheet was given this page as its delegate, so it must not outlive it. Index -1 matches no
  // choice in clickedButtonAtIndex.
  if (joinSheet_) joinSheet_->dismissWithClickedButtonIndex(-1, false);
}

std::string ZATopicFinalViewController::listCategory() const { return ZASearchTopicData::kCategory; }

std::string ZATopicFinalViewController::textAfterTopic(const std::string& text) {
  if (!text.starts_with("#")) return text;
  std::string rest = text.substr(1);
  // Without a closing mark just the leading one is dropped: "#abc" gives "abc".
  std::size_t mark = rest.find('#');
  return mark == std::string::npos ? rest : rest.substr(mark + 1);
}

void ZATopicFinalViewController::viewDidLoadInitUI() {
  TopicFeedViewController::viewDidLoadInitUI();
  std::string title = topicTitle();
  if (characters(title) > 2) navigationItem()->setTitle(innerWord(title));
  // The bar button opens the sheet for joining the topic; in spite of its name,
  // refreshButtonPressed reloads nothing.
  navigationItem()->setRightBarViewItem(ZANavigationButtonHelper::createNavView(
      screen_images::image("global_btn_speech@2x.png"), {0, 3, 0, -3}, 2, this,
      base::weakly(this, &ZATopicFinalViewController::refreshButtonPressed)));
}

void ZATopicFinalViewController::viewDidLoad() {
  TopicFeedViewController::viewDidLoad();
  std::string shown = ZEJson::jsonWithObject(data()).getStringForKey("topicFinalViewDisplayTitle");
  // Set after the base's viewDidLoad, so that it wins over a title set during it.
  if (!shown.empty()) navigationItem()->setTitle(shown);
}

void ZATopicFinalViewController::widgetWillAppearInitData() {
  TopicFeedViewController::widgetWillAppearInitData();
  refreshTopicInfo();
}

void ZATopicFinalViewController::refreshTopicInfo() {
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATopicInfoData::kCategory), 0,
                                       ZEBaseData::signedInUid());
  std::string title = topicTitle();
  // A title with no word between its marks sends no request and registers for neither category.
  if (characters(title) < 3) return;
  task->argDict()->set(ZATopicInfoData::kArgWord, innerWord(title));
  task->addToEngine();
  auto me = std::static_pointer_cast<ZEDataObserver>(base::sharedFrom<FeedItemsViewController>(this));
  ZEEngine::sharedInstance().addDataObserver(me, ZATopicInfoData::kCategory);
  ZEEngine::sharedInstance().addDataObserver(me, kRecordUpload);
}

void ZATopicFinalViewController::refreshButtonPressed() {
  auto* window = ui::Application::shared().keyWindow();
  if (!window) return;
  joinSheet_ = std::make_shared<ui::ActionSheet>(
      "", this, "取消", "", std::vector<std::string>{"写记录参与话题", "发语音参与话题"});
  joinSheet_->showInView(*window);
}

// The index follows the order of the titles given to the sheet: 0 writes, 1 speaks. Other values,
// such as the -1 from the destructor, do nothing.
void ZATopicFinalViewController::clickedButtonAtIndex(ui::ActionSheet&, int index) {
  auto container = ZEFrameShell::shared().containerControllr();
  if (index == 0) {
    if (container) ZAWriteRecordController::presentFromControllerTopic(container, topicTitle());
    ZALogService::sharedInstance().recordTopic("record");
  } else if (index == 1) {
    if (container) ZAAudioViewController::presentFromController(container, topicTitle(), true);
    ZALogService::sharedInstance().recordTopic("voice");
  }
}

void ZATopicFinalViewController::buildTableHeader(const ZEJson& topicInfo) {
  std::string detail = topicInfo.getStringForKey("detail");
  // A description that is empty or contains "html" is not shown, and a header from an earlier
  // answer is removed with it.
  if (detail.empty() || detail.find("html") != std::string::npos) {
    tableView_->setTableHeaderView(nullptr);
    return;
  }
  tableHeaderView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 50));
  tableHeaderView_->setBackgroundColor(gfx::Color::white());
  auto title = std::make_shared<ui::Label>(gfx::Rect(10, 9, 300, 17));
  title->setFont(gfx::Font::systemFont(16));
  title->setLineBreakMode(ui::LineBreakMode::TailTruncation);
  title->setBackgroundColor(gfx::Color::clear());
  title->setText(topicInfo.getStringForKey("title"));
  title->sizeToFit();
  gfx::Rect t = title->frame();
  // sizeToFit may make a long title wider than the page; capped at 300, it is cut at its tail.
  title->setFrame({t.x(), t.y(), std::min(t.width(), 300.0), t.height()});
  tableHeaderView_->addSubview(title);
  auto text = std::make_shared<ui::Label>(gfx::Rect(10, title->frame().maxY() + 4, 300, 17));
  text->setFont(gfx::Font::systemFont(15));
  text->setTextColor(gfx::Color::rgba(0.4, 0.4, 0.4, 1));
  // Zero means no limit on lines, so the label grows downwards and the header's height is taken
  // from it afterwards.
  text->setNumberOfLines(0);
  text->setBackgroundColor(gfx::Color::clear());
  // Trims line breaks at both ends and keeps those inside: "\r\nabc\n" becomes "abc". Text made up
  // of line breaks alone becomes empty.
  std::size_t first = detail.find_first_not_of("\r\n"), last = detail.find_last_not_of("\r\n");
  text->setText(first == std::string::npos ? std::string() : detail.substr(first, last - first + 1));
  text->sizeToFit();
  tableHeaderView_->addSubview(text);
  // With the text ending at 69 the header is 78 high; the image then starts at 76 and reaches 13
  // points below the header.
  double height = text->frame().maxY() + 9;
  tableHeaderView_->setFrame({0, 0, 320, height});
  tableHeaderBgImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, height - 2, 320, 15));
  tableHeaderBgImageView_->setImage(screen_images::image("topics_bg@2x.png"));
  tableHeaderView_->addSubview(tableHeaderBgImageView_);
  tableView_->setTableHeaderView(tableHeaderView_);
}

void ZATopicFinalViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TopicFeedViewController::requestSuccessForTask(task);
  if (!task || !tableView_) return;
  const std::string& category = task->dataCategory().text();
  if (category == ZATopicInfoData::kCategory) {
    // The answer is read from the store, under the same id the request was made with.
    auto info = ZEDataManager::sharedInstance().getZEDataForCategory(ZATopicInfoData::kCategory);
    if (info)
      buildTableHeader(info->getZEJsonObjectForID(ZEBaseData::signedInUid()).getJsonForKey("topicInfo"));
  } else if (category == kRecordUpload) {
    if (list_) list_->refreshingWithPLOMHeader();
    std::string sent = ZEJson::jsonWithObject(base::Value(task->argDict()))
                           .getStringForKey("DICTKEY_UPLOADRECORD_TXT_CONTENT");
    auto& animate = ZASpecialWordAnimate::sharedInstance();
    // The delegate is set before the animation starts, so that its calls reach this page from the
    // beginning.
    animateDelegation_ = base::delegation(animate, this);
    animate.showAnimateView(view(), textAfterTopic(sent), 1.0);
  }
}

void ZATopicFinalViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                      const base::Error& error) {
  TopicFeedViewController::requestFailedForTask(task, error);
  if (task && tableView_ && task->dataCategory().text() == ZATopicInfoData::kCategory)
    tableView_->setTableHeaderView(nullptr);
}

std::optional<gfx::Point> ZATopicFinalViewController::velmoraDisplayOriginPoint() {
  // The table is asked as well, because tableHeaderView_ keeps the last header built even after
  // the table has dropped it. A header 78 high gives y = 28.
  if (tableView_ && tableView_->tableHeaderView() && tableHeaderView_)
    return gfx::Point{260, tableHeaderView_->frame().height() - 50};
  return gfx::Point{260, 80};
}
