// The photo page's full-screen viewer as a user drives it: a double tap on the
// photo opens one viewer, a tap in it closes it, and its back button closes it too;
// the page's window is key again afterwards.

#include <gtest/gtest.h>

#include "ProfileSupport.h"
#include "detail/ZAPhotoFinalController.h"
#include "layout/Uniview.h"
#include "profile/ZAPictureDetailView.h"

namespace profile_test {
namespace {

class PhotoPageViewerTest : public ProfileScreenTest {
 protected:
  void SetUp() override {
    ProfileScreenTest::SetUp();
    auto rows = base::Array::make(
        {base::Dictionary::make({{"uuid", "Root"}, {"class", "DetailOpenedScreen"}}),
         base::Dictionary::make({{"uuid", "ZAPhotoFinalController"}, {"class", "ZAPhotoFinalController"}})});
    ZENavigationController::setRegistryRows(rows);
  }
  std::shared_ptr<ZAPhotoFinalController> openPhoto() {
    auto page = open<ZAPhotoFinalController>(
        "ZAPhotoFinalController",
        detail_page_test::json(R"({"user":{"UNIVIEW_USER_UID":"10002","UNIVIEW_USER_NAME":"王芳"},
                                   "photos":[{"pid":"9","large":"http://127.0.0.1:1/p.png"}]})")
            .json());
    EXPECT_TRUE(page);
    return page;
  }
  static void tapPhoto(ZAPhotoFinalController& page) {
    Uniview view;
    page.touchUpUniview(view, detail_page_test::json(R"({"touch_type":7})").json(), {});
  }
  static std::shared_ptr<ZAPictureDetailView> viewerOf(ZAPhotoFinalController& page) {
    return std::dynamic_pointer_cast<ZAPictureDetailView>(page.detailView());
  }
};

TEST_F(PhotoPageViewerTest, ADoubleTapOpensOneViewerAndATapOrBackClosesIt) {
  auto page = openPhoto();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->navigationItem()->title(), "王芳的照片");

  tapPhoto(*page);
  auto first = viewerOf(*page);
  ASSERT_TRUE(first);
  tapPhoto(*page);  // the second tap of the double tap, while the viewer fades in
  EXPECT_EQ(viewerOf(*page), first);
  advance(ZAPictureDetailView::kAnimationSeconds + 0.1);
  EXPECT_EQ(first->topView().subviews().size(), 1u);
  ASSERT_TRUE(first->parentWindow()->isKeyWindow());

  // A tap in the viewer closes it, and nothing is left over the page.
  first->toClickPicture();
  advance(ZAPictureDetailView::kAnimationSeconds + 0.1);
  EXPECT_FALSE(first->superview());
  EXPECT_TRUE(window_->isKeyWindow());

  // Open again: its back button closes it as well.
  tapPhoto(*page);
  auto second = viewerOf(*page);
  ASSERT_TRUE(second);
  advance(ZAPictureDetailView::kAnimationSeconds + 0.1);
  second->buttonLeft().sendActionsForControlEvents(ui::kTouchUpInside);
  advance(ZAPictureDetailView::kAnimationSeconds + 0.1);
  EXPECT_FALSE(second->superview());
  EXPECT_TRUE(window_->isKeyWindow());
}

}  // namespace
}  // namespace profile_test
