#pragma once

// Shake to find groups ("摇一摇"). A shake while the screen is visible wobbles the
// hand to the shake sound; when the sound ends the line turns while the server
// picks groups; the answer plays the end sound with a vibration and then opens the
// list of found groups, or shows "请重新尝试" when there are none. Shakes are
// ignored until one has run its course.
//
// A sound that cannot be played leaves the screen silent and goes on at once. An
// audio interruption stops the sounds and the animations, but a search under way
// still ends as usual. An answer to a search the screen has since given up (it was
// left or covered) is dropped: nothing plays, vibrates or opens.

#include <functional>
#include <memory>
#include <string>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "frame/ZEBaseViewController.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/ImageView.h"

class ZATeamShakeViewController : public ZEBaseViewController,
                                  public ZEDataObserver,
                                  public media::AudioPlayerDelegate {
 public:
  static constexpr const char* kShakeSound = "shake_sound";
  static constexpr const char* kShakedSound = "shake_sound_end";
  static constexpr double kWobbleAngle = 3.14159265358979323846 / 32;
  static constexpr double kWobbleSeconds = 0.1;
  static constexpr double kLineQuarterSeconds = 0.5;

  enum class State { Idle, Shaking, Searching, Finishing };

  ~ZATeamShakeViewController() override;

  void viewDidLoad() override;
  void viewDidUnload() override;
  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;
  void widgetWillDisAppear() override;
  void widgetDidPop() override;

  void motionWasRecognizedBegan() {}
  void motionWasRecognized();
  void createShakeTeamTask();
  static ZEJson getShakeTeamData();
  // True (with the overlay) when no groups are held.
  bool isShowAlertView();
  void pushShakeViewController();
  void resetState();

  void playAnimationWhenShaking();
  void stopAnimationWhenShaked();
  void playAnimationWhenSearching();
  void stopAnimationWhenSearched();
  void playSoundWhenShaking(std::function<void()> then);
  void playSoundWhenShaked(std::function<void()> then);
  // False when the sound could not be prepared or played.
  bool playSystemSoundForResourceName(const std::string& name, const std::string& type);

  void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool successfully) override;
  void audioPlayerEndInterruption(media::AudioPlayer& player) override;
  void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const base::Error& error) override;
  void audioPlayerBeginInterruption(media::AudioPlayer& player) override;

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  State state() const;
  bool isShaking() const { return isShaking_; }
  bool isShakingPlaying() const { return isShakingPlaying_; }
  bool isShakedPlaying() const { return isShakedPlaying_; }
  bool isWobbling() const { return wobbling_; }
  bool isLineTurning() const { return lineTurning_; }
  const std::shared_ptr<ZETask>& searchTask() const { return searchTask_; }
  const std::shared_ptr<media::AudioPlayer>& audioPlayer() const { return audioPlayer_; }
  ui::ImageView& ballImageView() { return *ballImageView_; }
  ui::ImageView& handImageView() { return *handImageView_; }
  ui::ImageView& lineImageView() { return *lineImageView_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ZEDataObserver> self();
  // A sound ended (or could not start): the pending follow-up runs, at most one.
  void soundEnded();
  void playFollowingSound(const char* name, bool* playing, std::function<void()>* slot,
                          std::function<void()> then);
  // Step A, B and C of a shake.
  void searchAfterShake();
  void resetKeepingSearch();
  void finishWithList();
  void finishWithoutList();
  void wobble(double toAngle, unsigned run);
  void turnLine(unsigned run);

  std::shared_ptr<ui::ImageView> ballImageView_, handImageView_, lineImageView_;
  bool isShaking_ = false;
  bool isShakingPlaying_ = false;
  bool isShakedPlaying_ = false;
  std::function<void()> onShakingPlaying_, onShakedPlaying_;
  std::shared_ptr<media::AudioPlayer> audioPlayer_;
  std::shared_ptr<ZETask> searchTask_;
  bool wobbling_ = false;
  bool lineTurning_ = false;
  // Each start of an animation; a completion of an earlier run does not go on.
  unsigned wobbleRun_ = 0, lineRun_ = 0;
};
