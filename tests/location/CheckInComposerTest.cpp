// The check-in flow: picker first, the composer over it, and what a send queues.

#include <gtest/gtest.h>

#include "LocationScreens.h"
#include "layout/ZAFaceInputView.h"
#include "location/ZACheckInController.h"
#include "location/ZAUploadDataCheckIn.h"
#include "platform/base/Utf16.h"
#include "platform/ui/Application.h"

namespace {

using location_test::kLat;
using location_test::kLon;
using Keys = ZAUploadDataCheckIn;

// Walks the check-in flow through its real screens and reads what a send would upload from the
// captured queue. Time moves only as the tests advance it.
class CheckInComposerTest : public location_test::LocationScreenTest {
 protected:
  void SetUp() override {
    LocationScreenTest::SetUp();
    captureUploads();
  }
  // Opens the flow and picks the `index`th place of the picker.
  std::shared_ptr<ZACheckInController> openAndPick(int index) {
    // The composer is returned right away, although the picker is what shows first. The position
    // fix comes after the opening, and the places follow from it.
    auto composer = ZACheckInController::presentFromController(shell_->container);
    advance(0.5);
    location_->fix(kLat, kLon);
    // Waits until the wanted row exists: index 1 needs at least two places. Expectations are used
    // here rather than assertions because a fatal assertion cannot stand in a function that
    // returns a value.
    EXPECT_TRUE(
        waitUi([&] { return composer->picker()->places().size() > static_cast<std::size_t>(index); }));
    // A finger on the row, as the user picks.
    auto& table = composer->picker()->tableOfLocation();
    // Lays the table out first, so that the row has a cell to tap.
    table.layoutIfNeeded();
    auto row = table.cellForRow({0, index});
    EXPECT_TRUE(row && window_->tapView(*row));
    advance(0.5);
    EXPECT_TRUE(presented() && presented()->topViewController() == composer);
    return composer;
  }
  // Reads the last queued upload, so something must have been queued: callers check the queue's
  // size first. A missing or non-text value comes back as an empty string.
  std::string args(const char* key) {
    const base::Value& v = queued_.back()->argDict()->get(key);
    return v.isString() ? v.stringValue() : std::string();
  }
};

TEST_F(CheckInComposerTest, APickedPlaceWithMentionsAndFacesIsQueuedInWireForm) {
  auto composer = openAndPick(1);
  ASSERT_TRUE(presented());
  EXPECT_EQ(presented()->topViewController(), composer);
  // The expected label is built from the place actually picked, so the test does not depend on
  // which place stands in that row.
  std::string name = composer->place()->get("name").stringValue();
  EXPECT_EQ(composer->labelOfLocation().text(), "位于 " + name);
  ASSERT_TRUE(composer->mapView());
  EXPECT_EQ(composer->mapView()->annotations().size(), 1u);
  auto friends = base::Array::make({base::Dictionary::make({{"fuid", "123"}, {"fname", "张三"}})});
  composer->zaFriendSelectDidSelected(*composer, friends);
  // Serves only as the sender the callback asks for. It has no delegate and is not shown.
  ZAFaceInputView keyboard({0, 0, 320, ZAFaceInputView::kHeight}, {}, 1);
  composer->faceInputViewFaceSelect(keyboard, "微笑");
  // After the test drops its own reference, the flow has to keep the composer alive until the send
  // is through and then release it. The weak reference checks the second half.
  std::weak_ptr<ZACheckInController> weak = composer;
  composer->send();
  composer.reset();
  advance(0.5);
  ASSERT_EQ(queued_.size(), 1u);
  // The friend and the face travel in wire form in the order they were added. Unlike the comment
  // bar, the composer puts no space after the mention.
  EXPECT_EQ(args(Keys::kTitle), "@123(#张三#)(#微笑)");
  EXPECT_FALSE(args(Keys::kPoiid).empty());
  EXPECT_FALSE(args(Keys::kLat).empty());
  EXPECT_FALSE(queued_.back()->argDict()->get(Keys::kHasPhoto).boolValue());
  EXPECT_FALSE(presented());
  EXPECT_TRUE(weak.expired());  // the flow let go of itself
}

TEST_F(CheckInComposerTest, TextRulesTokensAndTheFaceKeysDelete) {
  auto composer = openAndPick(0);
  auto& input = composer->textViewOfInput();
  // A newline is refused even in empty text.
  EXPECT_FALSE(composer->shouldChangeText(input, {0, 0}, "\n"));
  // Tests the limit from both sides: 398 + 3 = 401 characters are refused, 398 + 2 = 400 are let
  // in. A replacement by nothing is a deletion and passes.
  input.setText(std::string(398, 'a'));
  EXPECT_FALSE(composer->shouldChangeText(input, {398, 0}, "bcd"));
  EXPECT_TRUE(composer->shouldChangeText(input, {398, 0}, "bc"));
  EXPECT_TRUE(composer->shouldChangeText(input, {0, 5}, ""));
  // The face panel's delete removes exactly the selection.
  input.setText("abcdef");
  // The range is a start and a length: two characters from position 2, which are "cd".
  input.setSelectedRange({2, 2});
  ZAFaceInputView keyboard({0, 0, 320, ZAFaceInputView::kHeight}, {}, 1);
  composer->faceInputViewBackWord(keyboard, nullptr);
  EXPECT_EQ(input.text(), "abef");
  // A friend token goes whole with one delete of its end.
  input.setText("");
  composer->zaFriendSelectDidSelected(
      *composer, base::Array::make({base::Dictionary::make({{"fuid", "9"}, {"fname", "李"}})}));
  std::string token = input.text();
  // The cursor is placed in UTF-16 units. The name is not ASCII, so the byte length of the string
  // would point past the end.
  input.setSelectedRange({base::utf16Length(token), 0});
  composer->faceInputViewBackWord(keyboard, nullptr);
  EXPECT_EQ(input.text(), "");
}

TEST_F(CheckInComposerTest, OpenedWithAPlaceShowsItAndLeavingWithoutAPickQueuesNothing) {
  const auto& p = sandbox::DemoWorld::places()[2];
  auto place = base::Dictionary::make(
      {{"poiid", p.poiid}, {"name", p.name}, {"location", p.address}, {"y", "39.91"}, {"x", "116.40"}});
  // Given a place, the flow opens with the composer on top; the picker is reached by going back.
  auto composer = ZACheckInController::presentFromControllerCustomLocationInfo(shell_->container, place);
  advance(0.5);
  ASSERT_TRUE(presented());
  EXPECT_EQ(presented()->topViewController(), composer);
  EXPECT_EQ(composer->labelOfLocation().text(), std::string("位于 ") + p.name);
  ASSERT_TRUE(composer->mapView());
  EXPECT_TRUE(composer->mapView()->mapView().selectedAnnotation());
  composer->textViewOfInput().setText("到此一游");
  composer->backToPicker();  // back to the picker, the text kept
  advance(0.5);
  EXPECT_EQ(presented()->topViewController(), composer->picker());
  EXPECT_EQ(composer->textViewOfInput().text(), "到此一游");
  // A place row tapped there brings the composer back with that place.
  location_->fix(kLat, kLon);
  ASSERT_TRUE(waitUi([&] { return composer->picker()->places().size() > 1; }));
  auto& table = composer->picker()->tableOfLocation();
  table.layoutIfNeeded();
  auto row = table.cellForRow({0, 1});
  ASSERT_TRUE(row && window_->tapView(*row));
  advance(0.5);
  EXPECT_EQ(presented()->topViewController(), composer);
  // Compared with the picker's own row, which proves that the tapped place replaced the one the
  // flow was opened with.
  EXPECT_EQ(composer->place()->get("name"), composer->picker()->places()[1].dictionaryValue()->get("name"));
  composer->backToPicker();
  advance(0.5);
  std::weak_ptr<ZACheckInController> weak = composer;
  // Leaving from the picker ends the whole flow: nothing is queued, and the composer is gone once
  // the test lets go of it.
  composer->picker()->leave();
  composer.reset();
  advance(0.5);
  EXPECT_TRUE(queued_.empty());
  EXPECT_TRUE(weak.expired());
  // An empty place: no pin, and the check-in carries no place.
  auto empty = ZACheckInController::presentFromControllerCustomLocationInfo(shell_->container,
                                                                            base::Dictionary::make());
  advance(0.5);
  EXPECT_EQ(empty->labelOfLocation().text(), "位于...");
  // A check-in without a place can still be sent. The queue holds exactly one entry because the
  // flow before it queued none, and the place id is absent rather than empty.
  empty->send();
  advance(0.5);
  ASSERT_EQ(queued_.size(), 1u);
  EXPECT_FALSE(queued_.back()->argDict()->contains(Keys::kPoiid));
}

TEST_F(CheckInComposerTest, APhotoShownFullScreenTakenOffAndSentWithTheCheckIn) {
  auto composer = openAndPick(0);
  composer->attachPhoto(gfx::Image::create(40, 30));
  // Attaching is checked after a second has passed; by then the input has narrowed to make room
  // for the photo.
  advance(1);
  EXPECT_TRUE(composer->hasPhoto());
  EXPECT_EQ(composer->textViewOfInput().frame().width(), ZACheckInController::kInputWidthWithPhoto);
  // Full screen, its right button takes the photo off; attached again, it goes out.
  composer->showPhoto();
  ASSERT_TRUE(composer->pictureViewer());
  // The composers' opening: before system 7 the status bar goes while the photo is up.
  advance(0.6);
  EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
  // Fetched before the removal, since the composer has no viewer to hand out afterwards.
  auto viewer = composer->pictureViewer();
  composer->ZAPictureDetailRightButtonClick(*composer->pictureViewer(), 0);
  EXPECT_FALSE(viewer->isUserInteractionEnabled());  // deleting: no second tap lands
  advance(1);
  EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
  EXPECT_FALSE(composer->hasPhoto());
  EXPECT_FALSE(composer->pictureViewer());
  EXPECT_EQ(composer->textViewOfInput().frame().width(), ZACheckInController::kInputWidth);
  // Attached a second time to show that a removal leaves the composer able to take a photo. The
  // upload then carries both the flag and the photo object itself.
  composer->attachPhoto(gfx::Image::create(40, 30));
  advance(1);
  composer->send();
  advance(0.5);
  ASSERT_EQ(queued_.size(), 1u);
  EXPECT_TRUE(queued_.back()->argDict()->get(Keys::kHasPhoto).boolValue());
  EXPECT_TRUE(queued_.back()->argDict()->get(Keys::kPhoto).isObject());
}

}  // namespace
