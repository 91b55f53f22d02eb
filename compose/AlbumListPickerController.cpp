/*
 * Lets a person choose photos album by album and hands the chosen ones to a delegate. The
 * library's groups are read on a later turn of the run loop into assetGroups_, and a group's index
 * there is its table row and its key in the maps of counts, photos and posters. Opening a row
 * pushes a grid that is given the address of this object's one list of chosen photos. When the
 * list appears again, the change in that list's size is credited to the album opened last. Posters
 * are decoded in the background and fill their rows later.
 */
#include "compose/AlbumListPickerController.h"

#include "compose/AlbumPhotoPickerController.h"
#include "compose/ComposeViews.h"
#include "core/ZANavigationButtonHelper.h"
#include "frame/ZA3NavigationController.h"
#include "frame/ZAUtils_Platform.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace {
// cellForRow finds the subviews of a reused cell by these tags and casts by them, so each must
// stay unique within the cell and on the same kind of view.
constexpr int kNameTag = 10, kCountTag = 11, kPosterTag = 12;
}

// Reading starts before any view exists, which is why the loading code checks the table and the
// note for null.
AlbumListPickerController::AlbumListPickerController() { loadAlbum(); }
AlbumListPickerController::~AlbumListPickerController() = default;

// With a null controller nothing is presented, but the picker is still made and returned.
std::shared_ptr<AlbumListPickerController> AlbumListPickerController::presentFromController(
    const std::shared_ptr<ui::ViewController>& controller) {
  auto picker = std::make_shared<AlbumListPickerController>();
  picker->setMaxSelectPhoto(20);
  auto navigation = std::make_shared<ZA3NavigationController>(picker);
  ZANavigationButtonHelper::addShadow(*navigation);
  if (controller) controller->presentViewController(navigation, true);
  return picker;
}

void AlbumListPickerController::setBSingleImage(bool single) {
  bSingleImage_ = single;
  // Before viewDidLoad there is no button yet; viewDidLoad applies the stored flag itself.
  if (rightButton_) rightButton_->setHidden(single);
}

int AlbumListPickerController::selectedCountOfGroup(int row) const {
  auto it = selectNumberOfGourps_.find(row);
  return it == selectNumberOfGourps_.end() ? 0 : it->second;
}

// --- Albums ---

void AlbumListPickerController::loadAlbum() {
  // The library is read on the next turn, as the phone enumerates its groups.
  base::RunLoop::current().post([this, alive = std::weak_ptr<bool>(alive_)] {
    // The picker may be gone by the time this runs. The weak pointer expires with alive_, so this
    // test has to come before any use of a member.
    if (alive.expired()) return;
    auto groups = assetsLibrary_.groups();
    if (!groups) {
      accessFailed(groups.error());
      return;
    }
    for (const auto& g : *groups) {
      if (!g || g->allAssets().empty()) continue;
      // Saved photos go to the front, the others keep the library's order: A, Saved, B becomes
      // Saved, A, B.
      if (g->type() == services::PhotoAssetGroup::kSavedPhotos)
        assetGroups_.insert(assetGroups_.begin(), g);
      else
        assetGroups_.push_back(g);
      if (listTableView_) listTableView_->reloadData();
    }
    // Set only after a successful read. While loading, or after a refusal, the note about missing
    // photos stays hidden.
    albumsRead_ = true;
    showEmptyNote();
  });
}

// A missing or empty pictures folder gives no album: the list says so rather than
// staying blank.
void AlbumListPickerController::showEmptyNote() {
  // Loading and viewDidLoad may finish in either order; both call this, and the later call finds
  // everything it needs.
  if (!emptyNote_) return;
  emptyNote_->setHidden(!albumsRead_ || !assetGroups_.empty());
}

void AlbumListPickerController::accessFailed(const base::Error& error) {
  // Every refusal of the library is about photos: denied and restricted alike get
  // the photo-access text.
  (void)error;
  // The alert and its delegation are held in members, so they last beyond this call.
  accessAlert_ = std::make_shared<ui::AlertView>("", kDeniedText, this, "确定");
  accessAlertDelegation_ = base::delegation(accessAlert_, this);
  accessAlert_->show();
}

// Reads an album's photos once and keeps them by row. A row out of range gets an empty list, which
// is kept too. openAlbum passes on the address of an entry, so entries must not be removed while a
// grid uses them.
const std::vector<services::PhotoAssetRef>& AlbumListPickerController::objectsOfAssetsGroup(int row) {
  auto it = objectsOfAssetGroups_.find(row);
  if (it != objectsOfAssetGroups_.end()) return it->second;
  std::vector<services::PhotoAssetRef> photos;
  if (row >= 0 && row < static_cast<int>(assetGroups_.size())) photos = assetGroups_[row]->photos();
  return objectsOfAssetGroups_[row] = std::move(photos);
}

void AlbumListPickerController::openAlbum(int row) {
  if (row < 0 || row >= static_cast<int>(assetGroups_.size())) return;
  auto grid = std::make_shared<AlbumPhotoPickerController>();
  grid->setSelectedIndexArray(&selectedIndexArray_);
  // updateCounts credits the next change in the selection to this row, so it has to be set before
  // the grid can change anything.
  lastGroup_ = row;
  // Called for its effect: it fills the map entry whose address the next line takes. Without it,
  // operator[] would make an empty list.
  objectsOfAssetsGroup(row);
  grid->setListArray(&objectsOfAssetGroups_[row]);
  grid->setAlbumList(this);
  grid->setMaxSelected(bSingleImage_ ? 1 : maxSelectPhoto_);
  if (auto* navigation = navigationController()) navigation->pushViewController(grid, true);
}

// --- Bar buttons ---

bool AlbumListPickerController::backOrCancel() {
  // Counts as cancelling the picker only if backOrCancelInView had nothing to do; either way the
  // event is reported as handled.
  if (!backOrCancelInView()) onLeftBarClick();
  return true;
}

void AlbumListPickerController::onLeftBarClick() {
  if (auto d = delegate()) d->albumPickerDidCancel(*this);
}

void AlbumListPickerController::onRightBarClick() {
  auto d = delegate();
  // Without a chosen photo or a delegate the tap does nothing.
  if (selectedIndexArray_.empty() || !d) return;
  auto assets = base::Array::make();
  for (const auto& a : selectedIndexArray_)
    assets->push(base::Value(std::static_pointer_cast<base::Object>(a)));
  d->albumPickerDidFinishPicking(*this, base::Dictionary::make({{kAssetsKey, assets}}));
}

// --- Screen ---

void AlbumListPickerController::viewDidLoad() {
  auto root = view();
  compose_views::tileBackground(*root);
  setTitleView(compose_views::titleLabel("选择相册"));
  setLeftBarItemView(
      ZANavigationButtonHelper::createNavView(compose_views::image("globle_return_btn_top@2x.png"), {}, -5,
                                              this, [this](ui::Control&) { onLeftBarClick(); }));
  // The call fills rightButton_ through its last argument, so the lines that set the button up
  // must follow it.
  setRightBarItemView(ZANavigationButtonHelper::createNavView(
      compose_views::image("global_btn_determine@2x.png"), {}, 0, this,
      [this](ui::Control&) { onRightBarClick(); }, &rightButton_));
  rightButton_->setEnabled(false);
  rightButton_->setHidden(bSingleImage_);
  listTableView_ = std::make_shared<ui::TableView>(root->bounds());
  listTableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  listTableView_->setBackgroundColor(gfx::Color::clear());
  listTableView_->setDataSource(this);
  listTableView_->setTableDelegate(this);
  root->addSubview(listTableView_);
  emptyNote_ = std::make_shared<ui::Label>(gfx::Rect(20, 120, root->bounds().width() - 40, 60));
  emptyNote_->setAutoresizingMask(ui::kFlexibleWidth);
  emptyNote_->setText(kNoPhotosText);
  emptyNote_->setNumberOfLines(2);
  emptyNote_->setTextAlignment(ui::TextAlignment::Center);
  emptyNote_->setFont(gfx::Font::systemFont(15));
  emptyNote_->setTextColor(gfx::Color::hex(0x999999));
  emptyNote_->setBackgroundColor(gfx::Color::clear());
  // Added after the table, so the note lies above it.
  root->addSubview(emptyNote_);
  showEmptyNote();
}

void AlbumListPickerController::viewWillAppear(bool) {
  if (ZAUtils_Platform::sharedInstance().isCurrentOSMoreThan7()) {
    auto b = view()->bounds();
    // An origin of -64 shows the content 64 points lower. The value is set outright, not added, so
    // appearing repeatedly doesn't move it further.
    view()->setBounds({0, -64, b.size.width, b.size.height});
  }
  rightButton_->setHidden(bSingleImage_);
  // The selection may have changed in the grid while this screen was covered.
  rightButton_->setEnabled(!selectedIndexArray_.empty());
  updateCounts();
}

// Only the album opened last can have changed its chosen photos.
void AlbumListPickerController::updateCounts() {
  const int size = static_cast<int>(selectedIndexArray_.size());
  if (size == total_) return;
  if (lastGroup_ >= 0) {
    // Works by difference: if total_ is 3 and the list now holds 5, the album gains 2; if it then
    // falls to 4, the album loses 1. A missing entry starts at 0.
    selectNumberOfGourps_[lastGroup_] += size - total_;
    if (lastGroup_ < static_cast<int>(assetGroups_.size()))
      listTableView_->reloadRows({ui::IndexPath{0, lastGroup_}}, ui::TableViewRowAnimation::None);
  }
  total_ = size;
}

ui::TableViewCellRef AlbumListPickerController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell("album");
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "album");
    auto& content = cell->contentView();
    auto top = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 1));
    top->setBackgroundColor(gfx::Color::rgba(1, 1, 1, 0.3));
    content.addSubview(top);
    auto bottom = std::make_shared<ui::View>(gfx::Rect(0, 56, 320, 1));
    bottom->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
    content.addSubview(bottom);
    auto poster = std::make_shared<ui::ImageView>(gfx::Rect(6, 3, 49, 49));
    poster->setContentMode(ui::ContentMode::ScaleAspectFill);
    poster->setClipsToBounds(true);
    poster->setTag(kPosterTag);
    content.addSubview(poster);
    auto name = std::make_shared<ui::Label>(gfx::Rect(59, 5, 250, 57));
    name->setFont(gfx::Font::systemFont(15));
    name->setTextColor(gfx::Color::hex(0x333333));
    name->setBackgroundColor(gfx::Color::clear());
    name->setTag(kNameTag);
    content.addSubview(name);
    auto count = std::make_shared<ui::Label>(gfx::Rect(59, 36, 250, 15));
    count->setFont(gfx::Font::systemFont(12));
    count->setTextColor(gfx::Color::hex(0x333333));
    count->setBackgroundColor(gfx::Color::clear());
    count->setTag(kCountTag);
    content.addSubview(count);
    auto line = std::make_shared<ui::ImageView>(compose_views::image("line_action_sep@2x.png"));
    line->setFrame({0, 55, 320, 2});
    content.addSubview(line);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  }
  const int row = indexPath.row;
  // Indexed without a test, so the table's row count has to agree with assetGroups_.
  const auto& group = assetGroups_[row];
  auto* name = static_cast<ui::Label*>(cell->contentView().viewWithTag(kNameTag));
  auto* count = static_cast<ui::Label*>(cell->contentView().viewWithTag(kCountTag));
  auto* poster = static_cast<ui::ImageView*>(cell->contentView().viewWithTag(kPosterTag));
  name->setText(group->name() + " (" + std::to_string(group->numberOfPhotos()) + ")");
  poster->setImage(posterOf(row));
  const int chosen = selectedCountOfGroup(row);
  // Both branches set the name's frame and the count's visibility, because a reused cell still has
  // those of its former row. With photos chosen, the name moves up to make room for the count at y
  // = 36.
  if (chosen != 0) {
    name->setFrame({59, 3, 250, 40});
    count->setText("已选择" + std::to_string(chosen) + "张");
    count->setHidden(false);
  } else {
    count->setHidden(true);
    name->setFrame({59, 5, 250, 57 - 5});
  }
  return cell;
}

gfx::Image AlbumListPickerController::posterOf(int row) {
  if (auto done = posters_.find(row); done != posters_.end()) return done->second;
  // A failed insert means this row's poster is already being decoded, so redrawing the row doesn't
  // start the work twice.
  if (!postersDecoding_.insert(row).second) return {};
  // Decoding a picture takes longer than a frame: off the main thread, and the row
  // redrawn when its poster is there.
  base::DispatchQueue::global().async(
      [group = assetGroups_[row], row, alive = std::weak_ptr<bool>(alive_), this] {
        // Runs on a background thread and uses only the captured group; members are touched back
        // on the main queue, after the alive test.
        gfx::Image image = group->posterImage();
        base::DispatchQueue::main().async([this, alive, group, row, image] {
          if (alive.expired()) return;
          postersDecoding_.erase(row);
          // An album inserted at the front shifts the rows, so a poster is kept only if its row
          // still holds the group it was decoded from.
          if (row >= static_cast<int>(assetGroups_.size()) || assetGroups_[row] != group) return;
          posters_[row] = image;
          // The reload asks cellForRow again, and posterOf then answers from posters_.
          if (listTableView_)
            listTableView_->reloadRows({ui::IndexPath{0, row}}, ui::TableViewRowAnimation::None);
        });
      });
  return {};
}

void AlbumListPickerController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  openAlbum(indexPath.row);
}
