/*
 * Loads one web game's ranking through the shared engine and shows it as a table under a header.
 * viewDidLoad takes the game's address from the controller's data, and widgetDidAppear starts
 * observing the ranking category and queues a task that carries the address. When that task
 * succeeds, the answer is read back from the data manager, the header gets the user's own rank and
 * the table is rebuilt from rankingData_. Observation lasts until the screen is popped.
 */
#include "square/ZARankingListViewController.h"

#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Screen.h"
#include "square/WapGameData.h"

TAVELO_REGISTER_CLASS(ZARankingListViewController);

namespace {

std::shared_ptr<ui::Label> label(const gfx::Rect& frame, double size, gfx::Color color,
                                 ui::TextAlignment alignment = ui::TextAlignment::Left) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setBackgroundColor(gfx::Color::clear());
  l->setFont(gfx::Font::systemFont(size));
  l->setTextColor(color);
  l->setTextAlignment(alignment);
  return l;
}

// A panel whose top corners are rounded and whose bottom ones stay square.
class TopRoundedPanel : public ui::View {
 public:
  explicit TopRoundedPanel(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::clear());
  }
  void setRadius(double radius) {
    radius_ = radius;
    // The radius and the fill are read only in draw, so a change shows only after a redraw is
    // asked for.
    setNeedsDisplay();
  }
  void setFillColor(gfx::Color color) {
    fill_ = color;
    setNeedsDisplay();
  }
  // Fills a fully rounded rectangle, then a plain one from the radius down, which squares the
  // bottom corners. At 46 high with radius 10, the second one covers y 10 to 46 and leaves just
  // the top corners round.
  void draw(gfx::Canvas& canvas, const gfx::Rect&) override {
    gfx::Rect b = bounds();
    canvas.beginPath();
    // A corner can't be rounder than half the height, so a 46 high panel gets at most 23 here.
    canvas.addRoundedRect(b, std::min(radius_, b.height() / 2));
    canvas.fill(fill_);
    canvas.fillRect({b.x(), b.y() + radius_, b.width(), b.height() - radius_}, fill_);
  }

 private:
  double radius_ = 0;
  gfx::Color fill_ = gfx::Color::clear();
};

}  // namespace

// ---- Header ----

std::shared_ptr<ZARankingListHeaderView> ZARankingListHeaderView::instanceWithNib() {
  return std::make_shared<ZARankingListHeaderView>();
}

// The panel starts 12 points down and is 46 high, so it ends at 58, the view's bottom edge, and
// touches the first row.
ZARankingListHeaderView::ZARankingListHeaderView() : ui::View(gfx::Rect(0, 0, 320, 58)) {
  setBackgroundColor(gfx::Color::clear());
  bgView_ = std::make_shared<TopRoundedPanel>(gfx::Rect(10, 12, 300, 46));
  addSubview(bgView_);
  userRankingLabel_ = label({14, 0, 272, 46}, 15, gfx::Color::hex(0xC0392B));
  bgView_->addSubview(userRankingLabel_);
}

// Needed once after construction: until then the panel has radius 0 and a clear fill, so nothing
// of it is seen. The cast holds because the constructor puts a TopRoundedPanel into bgView_.
void ZARankingListHeaderView::loadView() {
  // Rounded at the top only: the list continues the panel below.
  auto& panel = static_cast<TopRoundedPanel&>(*bgView_);
  panel.setRadius(10);
  panel.setFillColor(gfx::Color::rgba(237 / 255.0, 237 / 255.0, 237 / 255.0, 1));
}

void ZARankingListHeaderView::setRanking(const std::string& ranking) {
  ranking_ = ranking;
  userRankingLabel_->setText(ranking);
}

// ---- Row ----

std::shared_ptr<ZARankingListView> ZARankingListView::instanceWithNib() {
  return std::make_shared<ZARankingListView>();
}

ZARankingListView::ZARankingListView() : ui::View(gfx::Rect(0, 0, 320, kHeight)) {
  bgView_ = std::make_shared<ui::View>(gfx::Rect(10, 0, 300, kHeight));
  addSubview(bgView_);
  // The separator takes the last point inside the row (y 54 of 55), so neighbouring rows need no
  // gap between them.
  auto line = std::make_shared<ui::View>(gfx::Rect(0, kHeight - 1, 300, 1));
  line->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  bgView_->addSubview(line);
  rankLabel_ = label({8, 0, 40, kHeight}, 18, gfx::Color::hex(0xE67E22), ui::TextAlignment::Center);
  nameLabel_ = label({56, 0, 150, kHeight}, 15, gfx::Color::black());
  scoreLabel_ = label({206, 0, 82, kHeight}, 15, gfx::Color::hex(0x999999), ui::TextAlignment::Right);
  for (const auto& l : {rankLabel_, nameLabel_, scoreLabel_}) bgView_->addSubview(l);
}

void ZARankingListView::setData(const ZEJson& entry) {
  data_ = entry;
  bgView_->setBackgroundColor(gfx::Color::rgba(250 / 255.0, 250 / 255.0, 250 / 255.0, 1));
  // The rank is the text given by setTopNum; the entry itself supplies only the name and the
  // score.
  rankLabel_->setText(topNum_);
  nameLabel_->setText(entry.getStringForKey("name"));
  std::string score = entry.getStringForKey("score");
  // An empty score leaves the label blank instead of showing the unit alone; "120" becomes "120分".
  scoreLabel_->setText(score.empty() ? std::string() : score + "分");
}

// ---- Screen ----

ui::ViewRef ZARankingListViewController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().size.height - 64));
  rankingTableView_ = std::make_shared<ui::TableView>(root->bounds());
  // Lets the table follow the root view when that is resized from its starting height.
  rankingTableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(rankingTableView_);
  return root;
}

void ZARankingListViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  navigationItem()->setTitle("排行榜");
  screen_images::tileBackground(*view(), "global_bg_tile@2x.png");
  headerView_ = ZARankingListHeaderView::instanceWithNib();
  headerView_->loadView();
  rankingTableView_->setTableHeaderView(headerView_);
  rankingTableView_->setBackgroundColor(gfx::Color::clear());
  rankingTableView_->setDataSource(this);
  rankingTableView_->setDelegate(this);
  // Without a dictionary the address stays empty, and widgetDidAppear then neither observes nor
  // asks.
  if (data().isDictionary()) weburl_ = ZEJson::jsonWithObject(data()).getStringForKey("weburl");
}

void ZARankingListViewController::widgetDidAppear() {
  ZEBaseViewController::widgetDidAppear();
  if (weburl_.empty()) return;
  // Registered before the task is queued, so that its answer can't arrive unobserved.
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                             ZARankingListData::kCategory);
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZARankingListData::kCategory), 0,
                                       ZEBaseData::signedInUid());
  // The address also marks the task: requestSuccessForTask compares it with weburl_, so it has to
  // be set before the task goes to the engine.
  task->argDict()->set("weburl", weburl_);
  task->addToEngine();
}

// Observation ends here and not on disappearing, so a screen that is merely covered still takes in
// its answer.
void ZARankingListViewController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
}

void ZARankingListViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // The table exists only once loadView has run; an answer that comes earlier is dropped.
  if (task->dataCategory().text() != ZARankingListData::kCategory || !rankingTableView_) return;
  // The stored answer is shared by every game: only this game's answer is shown.
  if (ZEJson::jsonWithObject(base::Value(task->argDict())).getStringForKey("weburl") != weburl_) return;
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZARankingListData::kCategory);
  if (!data) return;
  // The task only signals success; the content is looked up under the signed-in user's id, the
  // same key the request was made with.
  ZEJson j = data->getZEJsonObjectForID(ZEBaseData::signedInUid());
  // Replaced before reloadData, because numberOfRows and cellForRow both read from it.
  rankingData_ = j.getJsonForKey("users");
  headerView_->setRanking(j.getJsonForKey("user").getStringForKey("topNum"));
  rankingTableView_->reloadData();
}

ui::TableViewCellRef ZARankingListViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = table.dequeueReusableCell("rankingCell");
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "rankingCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(gfx::Color::clear());
  }
  // A reused cell still holds its former row view. The loop runs over a copy of the list, since
  // removing a view changes the subviews being walked.
  for (const auto& old : std::vector<ui::ViewRef>(cell->contentView().subviews())) old->removeFromSuperview();
  auto row = ZARankingListView::instanceWithNib();
  // The tile shows in the 10 point margins on either side of the 300 wide row panel, which covers
  // the rest.
  screen_images::tileBackground(*row, "global_bg_tile@2x.png");
  // The rank is the position in the answer, row 0 being "1", so the list must arrive already
  // sorted.
  row->setTopNum(std::to_string(path.row + 1));
  row->setData(rankingData_.getJsonForIndex(path.row));
  cell->contentView().addSubview(row);
  return cell;
}
