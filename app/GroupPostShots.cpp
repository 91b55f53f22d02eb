/*
 * Writes two group posts, one with pictures and one with a voice clip, then shows the group's
 * page. Each composer step only fills the composer for its shot; the sending happens at the start
 * of the next step, through post. The open composer is carried between the steps in gComposer, so
 * the three must run in their given order. Sending counts as done when the upload queue is empty.
 */
#include "app/GroupPostShots.h"

#include <filesystem>

#include "app/WalkRecording.h"
#include "app/ZEAppDelegate.h"
#include "compose/ZAComposerLaunching.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "frame/ZENavigationController.h"
#include "groups/ZATeamWriteMessageViewController.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/NavigationController.h"

namespace group_post_shots {

namespace {

using walk_recording::captureFrom;
using walk_recording::runUntil;
using walk_recording::soundFile;

using Composer = ZATeamWriteMessageViewController;

// The group the demo user administers.
constexpr const char* kGroup = "101";

// Set by open and read by post and the steps. Being weak, it does not keep a closed composer
// alive; post then finds it expired and returns false.
std::weak_ptr<Composer> gComposer;

// Photos as a phone takes them: a sky over a green field, a little different each.
gfx::Image photo(int n) {
  const int w = 320, h = 240;
  std::vector<std::uint32_t> px(w * h);
  // The border between sky and field lies at row 120 for n = 0, 132 for 1 and 144 for 2. The
  // colours stay within 255 up to n = 5, where the first channel is 90 + 150 = 240; n = 6 would
  // give 270.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[y * w + x] = y < h / 2 + n * 12 ? gfx::premultiply(90 + n * 30, 160 + y / 4, 230, 255)
                                         : gfx::premultiply(60 + x / 8, 140 + n * 20, 70, 255);
  return gfx::Image::fromPixels(w, h, std::move(px));
}

// Opens the composer as the group page's write (text) or voice button does.
ShotStep::Outcome open(ShotsWalk& w, const std::string& step, bool audio) {
  auto container = w.shell().containerControllr();
  if (!container) return w.skip(step, "no centre container");
  // Whatever is still presented is dismissed first, so that the screen read back below is the one
  // launched here.
  if (container->presentedViewController()) container->dismissViewController(false);
  w.settle();
  if (!ZAComposerLaunching::launch(
          "ZATeamWriteMessageViewController", container,
          base::Dictionary::make({{"gid", kGroup}, {"defaultString", "在猫咪小组发言"}, {"audio", audio}})))
    return w.skip(step, "the group post composer did not open");
  w.settle();
  // The composer comes wrapped in a navigation controller, so it is taken from the front of that
  // stack. Nothing presented, an empty stack or another kind of screen each give null and one
  // skip.
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(container->presentedViewController());
  auto composer = navigation && !navigation->viewControllers().empty()
                      ? std::dynamic_pointer_cast<Composer>(navigation->viewControllers().front())
                      : nullptr;
  if (!composer) return w.skip(step, "the group post composer did not open");
  // Stored only after the composer was found, for the steps and for the later post.
  gComposer = composer;
  return ShotStep::kShoot;
}

// Sends what the composer holds and waits until the upload queue is empty again.
bool post(ShotsWalk& w) {
  auto composer = gComposer.lock();
  if (!composer) return false;
  composer->rightButtonClicked();
  // The local reference is dropped before the waiting, so that it does not hold the closed
  // composer.
  composer.reset();
  w.settle();
  auto queue = ZEUploadQueueItemsManager::sharedInstance();
  // The upload may enter the queue a little late. Without this wait the still empty queue would
  // pass for a finished upload at once. Its result is ignored, as an upload may also come and go
  // unseen.
  runUntil([&] { return queue->numberOfUploadItems() > 0; }, 2);
  return runUntil([&] { return queue->numberOfUploadItems() == 0; }, 30);
}

}  // namespace

std::vector<ShotStep> steps() {
  std::vector<ShotStep> steps;
  // Three photos from the album and a line of text.
  steps.push_back({"group-post-pictures", ShotStep::kSignedIn, [](ShotsWalk& w) {
                     w.restAtCentre();
                     // open has already reported its reason through skip, so only the outcome is
                     // passed on.
                     if (open(w, "group-post-pictures", false) != ShotStep::kShoot) return ShotStep::kSkip;
                     auto composer = gComposer.lock();
                     composer->inputTextView().insertText("周末去公园拍的，大家看看 ");
                     composer->useAlbumPictures({photo(0), photo(1), photo(2)});
                     composer->inputTextView().resignFirstResponder();
                     w.settle();
                     return ShotStep::kShoot;
                   }});
  // Posted; then the voice mode with a clip of a few seconds.
  steps.push_back({"group-post-voice", ShotStep::kSignedIn, [](ShotsWalk& w) {
                     // Has to come before open, which dismisses the picture composer and puts the
                     // new one in gComposer.
                     if (!post(w)) return w.skip("group-post-voice", "the picture post was not sent");
                     if (open(w, "group-post-voice", true) != ShotStep::kShoot) return ShotStep::kSkip;
                     auto composer = gComposer.lock();
                     auto sound = soundFile();
                     if (!std::filesystem::exists(sound))
                       return w.skip("group-post-voice", sound.string() + " is missing");
                     // The sound file is set as the capture source before recording starts, after
                     // the check that it exists.
                     captureFrom(sound);
                     composer->audioRecordStart();
                     if (composer->state() != Composer::kRecording)
                       return w.skip("group-post-voice", "recording did not start");
                     // Lets the clip grow to a duration of 3. Running out of time is not treated
                     // as a failure here; the state after the stop decides.
                     runUntil([&] { return composer->recordDuration() >= 3; }, 10);
                     composer->audioRecordStop();
                     // Recording may end some time after the stop. Leaving kRecording is not
                     // enough, since only kRecorded means that there is a clip.
                     if (!runUntil([&] { return composer->state() != Composer::kRecording; }, 10) ||
                         composer->state() != Composer::kRecorded)
                       return w.skip("group-post-voice", "the recording did not end with a clip");
                     composer->inputTextView().insertText("听听猫咪的叫声");
                     composer->inputTextView().resignFirstResponder();
                     w.settle();
                     return ShotStep::kShoot;
                   }});
  // Posted: the group page shows it first among the newest topics.
  steps.push_back(
      {"group-post-posted", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         if (!post(w)) return w.skip("group-post-posted", "the voice post was not sent");
         auto stack = w.shell().mainNavigationController();
         if (!stack || !stack->currentWidget()) return w.skip("group-post-posted", "no main stack");
         stack->pushWidget(stack->currentWidget().get(), "ZATeamDetailViewController",
                           base::Value(base::Dictionary::make({{"gid", kGroup}, {"title", "猫咪小组"}})),
                           false);
         w.settle();
         // The first settle lets the page start, this wait lets its requests come back, and the
         // settle after it lets the answers be shown.
         base::RunLoop::main().runUntil([] { return !ShotsWalk::requestsOut(); }, 10);
         w.settle();
         if (!stack->currentWidget() || stack->currentWidget()->uuid() != "ZATeamDetailViewController")
           return w.skip("group-post-posted", "the group page did not open");
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         // Pops only when the group page is on top, so a different screen is left alone.
         auto stack = w.shell().mainNavigationController();
         if (stack && stack->currentWidget() &&
             stack->currentWidget()->uuid() == "ZATeamDetailViewController")
           stack->popWidget(stack->currentWidget().get(), false);
         w.settle();
       }});
  return steps;
}

}  // namespace group_post_shots
