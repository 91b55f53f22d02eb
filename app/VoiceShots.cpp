/*
 * Records a voice clip in the composer, posts it and shows the home feed. The three main steps run
 * in order and share the composer through a weak pointer: the first opens it, the second leaves it
 * in the recorded state, the third posts and lets go of it. A step that finds the composer gone,
 * or in the wrong state, skips with a reason.
 */
#include "app/VoiceShots.h"

#include <filesystem>

#include "app/ListCommand.h"
#include "app/WalkRecording.h"
#include "app/ZEAppDelegate.h"
#include "compose/ZAAudioViewController.h"
#include "compose/ZAComposerLaunching.h"
#include "core/ZAConfigs.h"
#include "core/ZEBaseData.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "frame/ZENavigationController.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/NavigationController.h"

namespace voice_shots {

namespace {

using walk_recording::captureFrom;
using walk_recording::runUntil;
using walk_recording::soundFile;

// Weak, so that the walk does not keep the composer alive after it is dismissed; each step locks
// it and tests the result.
std::weak_ptr<ZAAudioViewController> gComposer;

}  // namespace

std::vector<ShotStep> steps() {
  return {
      {"voice-composer", ShotStep::kSignedIn, openComposer},
      {"voice-composer-recorded", ShotStep::kSignedIn, recordClip},
      {"voice-feed", ShotStep::kSignedIn, postAndShowFeed},
      {"", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto stack = w.shell().mainNavigationController();
         // Pops the feed pushed by postAndShowFeed. A stack of one is left alone, which keeps its
         // root page.
         if (stack && stack->getControllerStackCount() > 1)
           stack->popWidget(stack->currentWidget().get(), false);
         return ShotStep::kShoot;
       }},
  };
}

ShotStep::Outcome openComposer(ShotsWalk& w) {
  w.restAtCentre();
  auto container = w.shell().containerControllr();
  // A page still presented by an earlier step is dismissed first, so that the controller read
  // below is the new composer's.
  if (container && container->presentedViewController()) container->dismissViewController(false);
  if (!ZAComposerLaunching::launch("ZAAudioViewController", container,
                                   base::Dictionary::make({{"topicTitle", ""}, {"checkTopic", true}})))
    return w.skip("voice-composer", "the voice composer did not open");
  w.settle();
  // The composer is presented inside a navigation controller, so it is found as that controller's
  // first page.
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(container->presentedViewController());
  auto composer =
      navigation && !navigation->viewControllers().empty()
          ? std::dynamic_pointer_cast<ZAAudioViewController>(navigation->viewControllers().front())
          : nullptr;
  if (!composer) return w.skip("voice-composer", "the voice composer did not open");
  gComposer = composer;
  return ShotStep::kShoot;
}

ShotStep::Outcome recordClip(ShotsWalk& w) {
  auto composer = gComposer.lock();
  if (!composer) return w.skip("voice-composer-recorded", "no voice composer");
  auto sound = soundFile();
  if (!std::filesystem::exists(sound))
    return w.skip("voice-composer-recorded", sound.string() + " is missing");
  // The environment must be set before recording starts, as SDL reads it when its audio is opened.
  captureFrom(sound);
  composer->audioRecordStart();
  if (composer->state() != ZAAudioViewController::State::kRecording)
    return w.skip("voice-composer-recorded", "recording did not start");
  // Aims for a clip of at least 3 seconds, and stops after 10 in any case.
  runUntil([&] { return composer->recordDuration() >= 3; }, 10);
  composer->audioRecordStop();
  // Leaving the recording state is not enough: it must end in kRecorded, the state the posting
  // step asks for.
  if (!runUntil([&] { return composer->state() != ZAAudioViewController::State::kRecording; }, 10) ||
      composer->state() != ZAAudioViewController::State::kRecorded)
    return w.skip("voice-composer-recorded", "the recording did not end with a clip");
  composer->inputAreaView().resignFirstResponder();
  w.settle();
  return ShotStep::kShoot;
}

ShotStep::Outcome postAndShowFeed(ShotsWalk& w) {
  auto composer = gComposer.lock();
  if (!composer || composer->state() != ZAAudioViewController::State::kRecorded)
    return w.skip("voice-feed", "no recorded clip to post");
  composer->inputAreaView().setText("听听这段声音");
  composer->upload();
  // Drops the strong reference so that the composer can be freed while the upload goes on.
  composer.reset();
  w.settle();
  auto queue = ZEUploadQueueItemsManager::sharedInstance();
  // The item may join the queue a little late, and an empty queue would then pass for a finished
  // upload. The result is unused because a quick upload may come and go between two looks.
  runUntil([&] { return queue->numberOfUploadItems() > 0; }, 2);
  if (!runUntil([&] { return queue->numberOfUploadItems() == 0; }, 30))
    return w.skip("voice-feed", "the voice record was not sent");
  auto stack = w.shell().mainNavigationController();
  const std::int64_t uid = ZEBaseData::signedInUid();
  if (!stack || !uid) return w.skip("voice-feed", "nobody signed in");
  w.restAtCentre();
  stack->pushViewController(makeListScreen("新鲜事", "dynamic_list", "DynamicData", uid), false,
                            ZENavigationController::TransitionType::FromLeft);
  w.settle();
  return ShotStep::kShoot;
}

}  // namespace voice_shots
