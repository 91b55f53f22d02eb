// The album picker over a fixture pictures folder: the album list, selection
// across albums with the limit, single-image mode, the grid's order and the
// refused library.

#include <gtest/gtest.h>

#include "ComposeTestSupport.h"
#include "compose/AlbumListPickerController.h"
#include "compose/AlbumPhotoPickerController.h"
#include "compose/ZEImageCheckView.h"
#include "platform/base/FileUtil.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "support/TempDir.h"

namespace {

using services::PhotoLibrary;

// Runs the album picker over a temporary pictures folder and checks what reaches its delegate. The
// fixture fills the folder, open presents the picker, and grid, tap and back move through its
// albums. This delegate keeps every finished pick as a list of file names in the order received,
// and counts cancels. Helpers that change screens let time pass with advance, so the next step
// finds the new screen in place.
struct PickerDelegate : ZEAlbumPhotoPickerDelegate {
  void albumPickerDidFinishPicking(AlbumListPickerController&, const base::DictionaryRef& info) override {
    // The entry is added before the assets are read, so a finish with an empty selection would
    // still count as a result.
    results.push_back({});
    for (const auto& v : *info->get(AlbumListPickerController::kAssetsKey).arrayValue())
      results.back().push_back(v.objectAs<services::PhotoAsset>()->path().filename().string());
  }
  void albumPickerDidCancel(AlbumListPickerController&) override { ++cancels; }
  std::vector<std::vector<std::string>> results;
  int cancels = 0;
};

// Writes an 8 by 6 JPEG and creates its folder first. A failed ASSERT returns from this helper
// only, so the calling SetUp carries on.
void picture(const std::filesystem::path& path) {
  ASSERT_TRUE(base::FileUtil::makeDirs(path.parent_path()));
  ASSERT_TRUE(base::FileUtil::writeAtomically(path, *gfx::Image::create(8, 6).encodeJpeg(80)));
}

class AlbumPickerTest : public compose_test::ComposeTest {
 protected:
  // The tests address albums by row, so this layout fixes their numbers: row 0 is the root with 2
  // photos, row 1 is A with 3, row 2 is B with 2 and row 3 is C with none.
  void SetUp() override {
    ComposeTest::SetUp();
    for (auto name : {"r1.jpg", "r2.jpg"}) picture(dir_ / name);
    for (auto name : {"a1.jpg", "a2.jpg", "a3.jpg"}) picture(dir_ / "A" / name);
    for (auto name : {"b1.jpg", "b2.jpg"}) picture(dir_ / "B" / name);
    ASSERT_TRUE(base::FileUtil::makeDirs(dir_ / "C"));
    // Plain text under a .mov name is enough here: it keeps C in the list while adding nothing to
    // its photo count.
    ASSERT_TRUE(base::FileUtil::writeAtomically(dir_ / "C" / "clip.mov", std::string("video")));
    ASSERT_TRUE(base::FileUtil::makeDirs(dir_ / "Empty"));
    PhotoLibrary::setRootOverride(dir_.path());
  }
  void TearDown() override {
    picker_.reset();
    // The override is static and outlives a test; some tests end with the library still refused,
    // which would carry over to the next one.
    PhotoLibrary::setAuthorizationOverride(std::nullopt);
    ComposeTest::TearDown();
  }
  // Presents a new picker and sets its delegate, mode and limit before time advances. A second
  // call replaces picker_, so a test that reopens dismisses the earlier screen first.
  void open(bool single = false, int max = 20) {
    picker_ = AlbumListPickerController::presentFromController(shell_->container);
    picker_->setDelegate(delegate_);
    picker_->setBSingleImage(single);
    picker_->setMaxSelectPhoto(max);
    advance(0.5);
  }
  // Opens the album at a row by calling the selection handler directly instead of sending a touch.
  // Gives null when the top screen is not a photo grid.
  std::shared_ptr<AlbumPhotoPickerController> grid(int row) {
    picker_->listTableView().layoutIfNeeded();
    picker_->listTableView().selectRow(ui::IndexPath{0, row}, false, ui::TableViewScrollPosition::None);
    picker_->didSelectRow(picker_->listTableView(), {0, row});
    advance(0.5);
    auto g = std::dynamic_pointer_cast<AlbumPhotoPickerController>(
        picker_->navigationController()->topViewController());
    if (g) g->listTableView().layoutIfNeeded();
    return g;
  }
  // Finds the photo by file name because positions change: album A reads a1, a2, a3 at first, but
  // a1, a3, a2 once a3 and a2 are chosen. An unknown name fails the test.
  void tap(AlbumPhotoPickerController& g, const std::string& file) {
    for (int i = 0; i < static_cast<int>(g.listArray().size()); ++i)
      if (g.listArray()[i]->path().filename() == file) {
        auto* thumb = g.thumbnailAt(i);
        ASSERT_TRUE(thumb) << file;
        EXPECT_TRUE(window_->tapView(*thumb)) << file;
        return;
      }
    FAIL() << file;
  }
  void back() {
    picker_->navigationController()->popViewController(true);
    advance(0.5);
  }
  // Reads a label by its tag: 10 is the album title with its count, 11 the number chosen. A
  // missing cell, a missing label and a hidden one all read as empty text.
  std::string rowText(int row, int tag) {
    auto cell = picker_->listTableView().cellForRow({0, row});
    auto* label = cell ? dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(tag)) : nullptr;
    return label && !label->isHidden() ? label->text() : "";
  }

  testing_support::TempDir dir_;
  std::shared_ptr<AlbumListPickerController> picker_;
  // One delegate serves every open call in a test, so its results and cancels add up.
  std::shared_ptr<PickerDelegate> delegate_ = std::make_shared<PickerDelegate>();
};

TEST_F(AlbumPickerTest, ListsSavedPhotosFirstAndAlbumsWithAssets) {
  open();
  ASSERT_EQ(picker_->assetGroups().size(), 4u);  // the empty folder is left out
  picker_->listTableView().layoutIfNeeded();
  EXPECT_EQ(rowText(0, 10), "相机胶卷 (2)");
  EXPECT_EQ(rowText(1, 10), "A (3)");
  EXPECT_EQ(rowText(3, 10), "C (0)");  // only a video
  // Posters are decoded off the main thread and arrive on their rows.
  auto poster = [&](int row) {
    auto cell = picker_->listTableView().cellForRow({0, row});
    auto* view = cell ? dynamic_cast<ui::ImageView*>(cell->contentView().viewWithTag(12)) : nullptr;
    return view ? view->image() : gfx::Image();
  };
  EXPECT_TRUE(base::RunLoop::main().runUntil(
      [&] { return !poster(0).isNull() && !poster(1).isNull() && !poster(2).isNull(); }, 30));
  // The source is only 8 pixels wide, so this shows the poster was made at its own size and is not
  // the raw picture.
  EXPECT_EQ(poster(1).pixelWidth(), 150);
  EXPECT_TRUE(poster(3).isNull());
  auto g = grid(3);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->listTableView().numberOfRows(0), 0);
}

TEST_F(AlbumPickerTest, SelectionSpansAlbumsInTapOrderWithinTheLimit) {
  open(false, 3);
  auto b = grid(2);
  ASSERT_TRUE(b);
  tap(*b, "b2.jpg");
  back();
  picker_->listTableView().layoutIfNeeded();
  EXPECT_EQ(rowText(2, 11), "已选择1张");
  auto a = grid(1);
  tap(*a, "a1.jpg");
  tap(*a, "a3.jpg");
  tap(*a, "a2.jpg");  // the fourth: refused
  EXPECT_EQ(picker_->selectedIndexArray().size(), 3u);
  // Index 1 is a2, the refused photo, which must not be left ticked.
  EXPECT_FALSE(a->thumbnailAt(1)->getCheck());
  tap(*a, "a1.jpg");  // unselect one, then another fits
  tap(*a, "a2.jpg");
  ASSERT_TRUE(a->rightButton());
  EXPECT_TRUE(a->rightButton()->isEnabled());
  a->rightButton()->sendActionsForControlEvents(ui::kTouchUpInside);
  ASSERT_EQ(delegate_->results.size(), 1u);
  // The taps give b2, a1, a3; unticking a1 leaves b2, a3, and a2 joins at the end.
  EXPECT_EQ(delegate_->results[0], (std::vector<std::string>{"b2.jpg", "a3.jpg", "a2.jpg"}));

  back();  // counts follow, and reopening shows the chosen ones at the end
  picker_->listTableView().layoutIfNeeded();
  // Only a3 and a2 count for this row; b2 belongs to album B.
  EXPECT_EQ(rowText(1, 11), "已选择2张");
  auto again = grid(1);
  ASSERT_EQ(again->listArray().size(), 3u);
  EXPECT_EQ(again->listArray()[1]->path().filename(), "a3.jpg");
  EXPECT_EQ(again->listArray()[2]->path().filename(), "a2.jpg");
  EXPECT_TRUE(again->thumbnailAt(2)->getCheck());
}

TEST_F(AlbumPickerTest, SingleImageFinishesWithTheFirstTap) {
  open(true);
  EXPECT_TRUE(picker_->rightButton().isHidden());
  auto a = grid(1);
  EXPECT_FALSE(a->rightButton());
  tap(*a, "a2.jpg");
  ASSERT_EQ(delegate_->results.size(), 1u);
  EXPECT_EQ(delegate_->results[0], std::vector<std::string>{"a2.jpg"});
  // The second tap on the same photo empties the selection checked below.
  tap(*a, "a2.jpg");  // unticking sends nothing
  EXPECT_EQ(delegate_->results.size(), 1u);
  EXPECT_TRUE(picker_->selectedIndexArray().empty());
}

TEST_F(AlbumPickerTest, APicturesFolderWithoutPhotosSaysSo) {
  open();
  EXPECT_TRUE(picker_->emptyNote()->isHidden());  // albums to show
  shell_->container->dismissViewController(false);
  advance(0.5);

  testing_support::TempDir empty;
  ASSERT_TRUE(base::FileUtil::makeDirs(empty.path() / "Empty"));
  // A root holding only an empty folder and a root that does not exist must end in the same note.
  for (const auto& root : {empty.path(), empty.path() / "missing"}) {
    SCOPED_TRACE(root.string());
    PhotoLibrary::setRootOverride(root);
    open();
    EXPECT_TRUE(picker_->assetGroups().empty());
    ASSERT_FALSE(picker_->emptyNote()->isHidden());
    EXPECT_EQ(picker_->emptyNote()->text(), AlbumListPickerController::kNoPhotosText);
    // Being unhidden is not enough; the note must also be attached to a window.
    EXPECT_TRUE(picker_->emptyNote()->window());
    shell_->container->dismissViewController(false);
    advance(0.5);
  }
  // A refused library has its alert and no note.
  PhotoLibrary::setAuthorizationOverride(PhotoLibrary::Authorization::Denied);
  // The root is still the missing folder that showed the note a moment ago, so the refusal alone
  // accounts for its absence.
  open();
  EXPECT_TRUE(picker_->emptyNote()->isHidden());
}

TEST_F(AlbumPickerTest, RefusedLibraryShowsThePhotoTextAndItsButtonCancels) {
  for (auto status : {PhotoLibrary::Authorization::Denied, PhotoLibrary::Authorization::Restricted}) {
    PhotoLibrary::setAuthorizationOverride(status);
    open();
    ASSERT_TRUE(picker_->accessAlert());
    EXPECT_EQ(picker_->accessAlert()->message(), AlbumListPickerController::kDeniedText);
    // The count carries over from the first status to the second, so each pass compares with its
    // own starting value.
    int before = delegate_->cancels;
    picker_->accessAlert()->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(delegate_->cancels, before + 1);
    // Closes the picker so the next status is met by a freshly presented one.
    shell_->container->dismissViewController(false);
    advance(0.5);
  }
}

}  // namespace
