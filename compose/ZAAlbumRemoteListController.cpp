/*
 * Lets the user pick one of their service albums or create a new one, and hands the choice to a
 * delegate. The chooser requests the list through the engine and draws its rows straight from the
 * data category, so that category's array is the shared state and the table keeps no copy. The
 * form sends a title and description as a task, waits for the answer as a data observer, and
 * passes the new id to the chooser, which puts the album at the head of the same array. Both
 * controllers must be owned by a shared_ptr before their views load, because they register
 * themselves as observers there.
 */
#include "compose/ZAAlbumRemoteListController.h"

#include <cctype>

#include "compose/ComposeViews.h"
#include "compose/ZAAlbumListData.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "core/ZEWebImageManager.h"
#include "frame/ZALumapaneHelper.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

namespace {
constexpr int kRowViewTag = 1001;

// Deep copy, so that an album given to a delegate or kept as the current choice shares nothing
// with the live list; a later change on one side would otherwise show on the other.
ZEJson copyOf(const ZEJson& json) { return ZEJson::jsonWithObject(json.json().deepCopy(true)); }
}  // namespace

// --- The row ---

ZAAblumRemoteListCellView::ZAAblumRemoteListCellView() : ui::View(gfx::Rect(0, 0, 320, 58)) {
  // The 48-point frame is added first and the 42-point cover sits on it, inset by 3 (10 + 3 = 13,
  // 5 + 3 = 8), so the frame shows as a border around the cover.
  imageViewPicBg_ = std::make_shared<ui::ImageView>(compose_views::stretchable("news_bg_gift@2x.png", 5, 5));
  imageViewPicBg_->setFrame({10, 5, 48, 48});
  addSubview(imageViewPicBg_);
  imageViewOfTitle_ = std::make_shared<ui::ImageView>(gfx::Rect(13, 8, 42, 42));
  // Aspect fill lets a cover that is not square run past its view, so clipping is needed to keep
  // it inside the frame.
  imageViewOfTitle_->setContentMode(ui::ContentMode::ScaleAspectFill);
  imageViewOfTitle_->setClipsToBounds(true);
  imageViewOfTitle_->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  addSubview(imageViewOfTitle_);
  labelOfTitle_ = std::make_shared<ui::Label>(gfx::Rect(68, 18, 200, 22));
  labelOfTitle_->setBackgroundColor(gfx::Color::clear());
  labelOfTitle_->setFont(gfx::Font::systemFont(15));
  labelOfTitle_->setTextColor(gfx::Color::hex(0x333333));
  addSubview(labelOfTitle_);
  // The empty mark and the tick use the same rectangle. A new row starts with the tick hidden, and
  // cellForRow() swaps the two for the chosen album.
  imageViewOfSelectedBackground_ =
      std::make_shared<ui::ImageView>(compose_views::image("icon_select_bg@2x.png"));
  imageViewOfSelectedBackground_->setFrame({280, 18, 22, 22});
  addSubview(imageViewOfSelectedBackground_);
  imageViewOfSelected_ = std::make_shared<ui::ImageView>(compose_views::image("icon_ugc_photo_selected.png"));
  imageViewOfSelected_->setFrame({280, 18, 22, 22});
  imageViewOfSelected_->setHidden(true);
  addSubview(imageViewOfSelected_);
  // Separator on the last point of the row: y 57 in a height of 58, which must agree with
  // heightForRow().
  auto line = std::make_shared<ui::View>(gfx::Rect(0, 57, 320, 1));
  line->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  addSubview(line);
}

// Ends a pending cover request, so the image manager does not go on working for a row that is
// gone.
ZAAblumRemoteListCellView::~ZAAblumRemoteListCellView() {
  ZEWebImageManager::sharedInstance().cancelForDelegate(this);
}

void ZAAblumRemoteListCellView::setTitle(const std::string& title) {
  title_ = title;
  labelOfTitle_->setText(title);
}

// The previous request is cancelled and the old cover cleared first, so a late answer for an
// earlier URL cannot put the wrong picture on this row. An empty URL stops there and leaves the
// plain background colour.
void ZAAblumRemoteListCellView::setImageUrl(const std::string& url) {
  ZEWebImageManager::sharedInstance().cancelForDelegate(this);
  url_ = url;
  imageViewOfTitle_->setImage({});
  if (url.empty()) return;
  auto self = base::sharedFrom<ui::ImageDownloaderDelegate>(this);
  // An image that is returned at once is shown here; otherwise the cover comes later through
  // imageDownloaderDidFinish().
  if (auto image = ZEWebImageManager::sharedInstance().downloadWithURL(url, 0, 2, self))
    imageViewOfTitle_->setImage(*image);
}

// A null image, as after a failed download, leaves the cover area as it was.
void ZAAblumRemoteListCellView::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                         const ui::ImageDownloadResult& r) {
  if (!r.image.isNull()) imageViewOfTitle_->setImage(r.image);
}

// --- The new-album form ---

ZACreateAlbumController::~ZACreateAlbumController() {
  // The HUD was shown in the key window and not in this view, so it does not disappear together
  // with the form.
  if (hud_) hud_->hide(false);
  // The sheet was given a raw pointer to this form as its delegate, so it is taken down before the
  // form is destroyed.
  if (actionSheet_) actionSheet_->dismissWithClickedButtonIndex(-1, false);
}

// The form is stacked by fixed offsets on one background that ends at y 158: the title field ends
// at 44, the line is at 48 and the description runs from 52 to 152. Moving one part means moving
// those below it.
void ZACreateAlbumController::viewDidLoad() {
  auto root = view();
  compose_views::tileBackground(*root);
  setRightBarItemView(
      ZANavigationButtonHelper::createNavView(compose_views::image("global_btn_determine@2x.png"),
                                              {0, 3, 0, 0}, -6, this, [this](ui::Control&) { onOK(); }));
  setLeftBarItemView(
      ZANavigationButtonHelper::createNavView(compose_views::image("globle_return_btn_top@2x.png"),
                                              {0, 3, 0, 0}, -6, this, [this](ui::Control&) { onCancel(); }));
  setTitleView(compose_views::titleLabel("新建相册"));
  auto background =
      std::make_shared<ui::ImageView>(compose_views::stretchable("upload_photos_bg_topinput@2x.png", 10, 16));
  background->setFrame({8, 8, 304, 150});
  root->addSubview(background);
  albumTitle_ = std::make_shared<ui::TextField>(gfx::Rect(16, 14, 288, 30));
  albumTitle_->setPlaceholder("输入专辑名称");
  root->addSubview(albumTitle_);
  auto line = std::make_shared<ui::View>(gfx::Rect(12, 48, 296, 1));
  line->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  root->addSubview(line);
  albumDescription_ = std::make_shared<ZAUIPlaceHolderTextView>(gfx::Rect(12, 52, 296, 100));
  albumDescription_->setBackgroundColor(gfx::Color::clear());
  albumDescription_->setFont(gfx::Font::systemFont(15));
  albumDescription_->setPlaceholder("输入详细描述");
  root->addSubview(albumDescription_);
  albumTitle_->becomeFirstResponder();
  // The name matches the task type that onOK() creates, so registering here puts the observer in
  // place before a request can be sent. finish() takes the registration back.
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), "ZACreateAlbum");
}

// The loading HUD hangs in the key window and would otherwise stay over the next screen.
void ZACreateAlbumController::viewWillDisappear(bool) {
  if (hud_) hud_->hide(false);
}

void ZACreateAlbumController::onOK() {
  albumTitle_->resignFirstResponder();
  albumDescription_->resignFirstResponder();
  const std::string& name = albumTitle_->text();
  // A name made of blanks counts as empty, so three spaces are refused. A name such as " Trip "
  // passes and is sent with its blanks, because the check does not trim.
  if (name.find_first_not_of(" \t\r\n") == std::string::npos) {
    auto failed = ZALumapaneHelper::buildFailedHUB("专辑名称为空");
    failed->showInKeyWindow();
    failed->hide(true, 2.0);
    return;
  }
  // Kept in a member, unlike the failure HUD above that hides itself after two seconds, because
  // this one has to stay until finish() hides it.
  hud_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在创建");
  hud_->showInKeyWindow();
  auto task = ZETask::createWithSender(shared_from_this(), "ZACreateAlbum");
  task->argDict()->set("title", name);
  task->argDict()->set("description", albumDescription_->text());
  task->addToEngine();
}

// Common end of a request, run first for success and failure alike, so that the observer and the
// HUD are gone before the outcome is handled.
void ZACreateAlbumController::finish() {
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
  if (hud_) hud_->hide(true);
  hud_.reset();
}

// The answer is read from the data category and not from the task. A completed request can still
// carry a refusal, so success() is checked before the delegate is told. Nothing here pops the
// form, unlike on failure.
void ZACreateAlbumController::requestSuccessForTask(const std::shared_ptr<ZETask>&) {
  finish();
  auto category = ZEDataManager::sharedInstance().getZEDataForCategory<ZACreateAlbum>("ZACreateAlbum");
  if (!category || !category->success()) return;
  ZALogService::sharedInstance().addLog(108, std::string("createalbum"));
  if (auto d = delegate_.lock())
    d->onCreateAlbum(category->albumId(), albumTitle_->text(), albumDescription_->text());
}

// The form is popped together with its text; openCreateAlbum() builds a new, empty one for the
// next attempt.
void ZACreateAlbumController::requestFailedForTask(const std::shared_ptr<ZETask>&, const base::Error&) {
  finish();
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// When backOrCancelInView() has not taken the step, the user is asked as with the back button.
// True is returned in both cases, so the caller treats the step as handled.
bool ZACreateAlbumController::backOrCancel() {
  if (!backOrCancelInView()) onCancel();
  return true;
}

// Leaving needs a confirmation, since the typed text would be lost. The sheet is stored in a
// member so that the destructor can still dismiss it.
void ZACreateAlbumController::onCancel() {
  auto* window = ui::Application::shared().keyWindow();
  if (!window) return;
  actionSheet_ = std::make_shared<ui::ActionSheet>("是否放弃新建相册", this, "取消", "放弃新建");
  actionSheet_->showInView(*window);
}

// Only the destructive button leaves the form; with another index it stays open with its text.
void ZACreateAlbumController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  if (index == sheet.destructiveButtonIndex())
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// --- The chooser ---

ZAAlbumRemoteListController::ZAAlbumRemoteListController() = default;
ZAAlbumRemoteListController::~ZAAlbumRemoteListController() = default;

void ZAAlbumRemoteListController::setDefaultSelectedAlbum(const ZEJson& album) {
  defaultSelectedAlbum_ = copyOf(album);
}

// Reads the category at the time of the call and returns its live list, which onCreateAlbum()
// relies on when it inserts through the result. Without a category the answer is an empty array,
// so the table has no rows.
ZEJson ZAAlbumRemoteListController::albums() const {
  auto category = ZEDataManager::sharedInstance().getZEDataForCategory("ZAAlbumListData");
  return category ? category->getZEJsonObjectForID(0) : ZEJson::jsonWithArray();
}

void ZAAlbumRemoteListController::viewDidLoad() {
  auto root = view();
  compose_views::tileBackground(*root);
  setRightBarItemView(ZANavigationButtonHelper::createNavView(compose_views::image("global_btn_add@2x.png"),
                                                              {}, -6, this,
                                                              [this](ui::Control&) { openCreateAlbum(); }));
  setLeftBarItemView(ZANavigationButtonHelper::createNavView(
      compose_views::image("globle_return_btn_top@2x.png"), {}, -6, this, [this](ui::Control&) {
        if (auto* n = navigationController()) n->popViewController(true);
      }));
  setTitleView(compose_views::titleLabel("选择相册"));
  ablumListTableView_ = std::make_shared<ui::TableView>(root->bounds());
  ablumListTableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  ablumListTableView_->setBackgroundColor(gfx::Color::clear());
  ablumListTableView_->setDataSource(this);
  ablumListTableView_->setTableDelegate(this);
  root->addSubview(ablumListTableView_);
  // The flag keeps a second load of the view from registering the same observer twice.
  if (!observing_) {
    observing_ = true;
    ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), "ZAAlbumListData");
  }
  // Sent even when a list is already in memory: the table shows the old rows until the answer
  // replaces them.
  ZETask::createWithSender(shared_from_this(), "ZAAlbumListData", 0, 0)->addToEngine();
}

// The reload is posted to the main loop instead of running inside the engine's callback. The weak
// pointer covers a chooser that is closed before the posted call runs.
void ZAAlbumRemoteListController::requestSuccessForTask(const std::shared_ptr<ZETask>&) {
  std::weak_ptr<ZAAlbumRemoteListController> weak = base::sharedFrom<ZAAlbumRemoteListController>(this);
  base::RunLoop::main().post([weak] {
    if (auto self = weak.lock(); self && self->ablumListTableView_) self->ablumListTableView_->reloadData();
  });
}

int ZAAlbumRemoteListController::numberOfRows(ui::TableView&, int) { return albums().count(); }

// Builds a new cell and row for each call instead of reusing one, so no tick or cover can be left
// over from another album.
ui::TableViewCellRef ZAAlbumRemoteListController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "album");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto row = std::make_shared<ZAAblumRemoteListCellView>();
  row->setTag(kRowViewTag);
  cell->contentView().addSubview(row);
  ZEJson album = albums().getJsonForIndex(indexPath.row);
  row->setTitle(album.getStringForKey("title"));
  row->imageViewOfSelected().setHidden(true);
  row->imageViewOfSelectedBackground().setHidden(false);
  // Albums are compared by id, so the choice stays ticked when its other fields differ from the
  // refreshed list. With no choice set the count is 0 and no row is ticked.
  if (defaultSelectedAlbum_.count() > 0 &&
      album.getLongLongForKey("albumid") == defaultSelectedAlbum_.getLongLongForKey("albumid")) {
    row->imageViewOfSelected().setHidden(false);
    row->imageViewOfSelectedBackground().setHidden(true);
  }
  row->setImageUrl(album.getStringForKey("coverpic130"));
  return cell;
}

// The delegate receives its own copy, with false for an album that already existed, before the
// chooser is popped.
void ZAAlbumRemoteListController::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
  if (auto d = delegate_.lock())
    d->albumRemoteListDidSelected(copyOf(albums().getJsonForIndex(indexPath.row)), false);
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void ZAAlbumRemoteListController::openCreateAlbum() {
  auto form = std::make_shared<ZACreateAlbumController>();
  form->setDelegate(base::sharedFrom<ZACreateAlbumDelegate>(this));
  if (auto* navigation = navigationController()) navigation->pushViewController(form, true);
}

// Puts the new album into the shared list without a new request. The entry holds the id,
// description and title but no coverpic130 until a refresh brings the service's own data.
void ZAAlbumRemoteListController::onCreateAlbum(std::int64_t albumId, const std::string& title,
                                                const std::string& description) {
  auto album = base::Dictionary::make(
      {{"albumid", static_cast<long long>(albumId)}, {"description", description}, {"title", title}});
  // Inserted at the head: the album that was row 0 becomes row 1, and a list of three has four
  // rows. A category without an array skips this step.
  if (auto list = albums().json().arrayValue()) list->insert(0, base::Value(album));
  // Set before the reload, because cellForRow() ticks the row whose id matches this choice.
  defaultSelectedAlbum_ = ZEJson::jsonWithObject(base::Value(album));
  if (ablumListTableView_) ablumListTableView_->reloadData();
  if (auto d = delegate_.lock()) d->albumRemoteListDidSelected(copyOf(defaultSelectedAlbum_), true);
}
