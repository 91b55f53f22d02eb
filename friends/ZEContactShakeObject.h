#pragma once

// Finding people by shaking the phone, as a component a screen puts in place: it
// watches the accelerometer, and on a shake plays its sound, shakes its two
// pictures apart, takes a location fix and sends one request of the data category
// its user names, with the fix's "lat" and "lng" as the task's arguments. The
// list below is for the results; the component itself shows none.
//
//   auto shake = ZEContactShakeObject::create(frame);
//   shake->setDataCategory("ZEContactShakeData");
//   shake->setAudioFilePath("shake_sound");
//   screen.addSubview(shake->shakeViewRef());
//
// Shakes are refused until a data category is set. After a shake, readings are
// ignored for 6 s. A new shake withdraws the previous shake's request.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "core/ZEDataObserver.h"
#include "core/ZELocation.h"
#include "friends/ZEContactShakeView.h"
#include "platform/base/ScopedObservation.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/Motion.h"

class ZEContactShakeObject : public base::Object,
                             public ZEDataObserver,
                             public ui::AccelerometerDelegate,
                             public ZELocationDelegate,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
 public:
  static constexpr double kShakeThreshold = 1.5;  // g, on any axis
  static constexpr double kUpdateInterval = 0.1;
  static constexpr double kQuietSeconds = 6.0;
  static constexpr float kNoFix = 300.0f;
  static constexpr double kIdleWobblePeriod = 4.0;
  static constexpr const char* kPlacardAnimation = "animatePlacardViewToCenter";

  // initWithFrame: the view of that frame, a location fetcher, and shake detection on.
  static std::shared_ptr<ZEContactShakeObject> create(const gfx::Rect& frame);
  ~ZEContactShakeObject() override;

  ZEContactShakeView& shakeView() { return *shakeView_; }
  std::shared_ptr<ZEContactShakeView> shakeViewRef() const { return shakeView_; }
  const std::string& dataCategory() const { return dataCategory_; }
  // Also observes the category's answers.
  void setDataCategory(const std::string& category);
  const std::optional<std::string>& audioFilePath() const { return audioFilePath_; }
  // A sound resource of type "wav"; none is silent.
  void setAudioFilePath(std::optional<std::string> name) { audioFilePath_ = std::move(name); }

  bool accelerometerEnable() const { return accelerometerEnable_; }
  float locationLat() const { return locationLat_; }
  float locationLng() const { return locationLng_; }
  ZELocation& location() { return *location_; }
  const std::shared_ptr<media::AudioPlayer>& audioPlayer() const { return audioPlayer_; }

  // A shake; false (and nothing done) while no data category is set.
  bool onShake();
  void getContactInfo();
  void startPlayAudio(const std::string& name);
  void resetUpdateInterval();
  void shakeAnimation(bool on);
  void shakeAnimationByAnchorPoint(bool on);
  bool isShakingPictures() const { return picturesRun_ != 0; }
  bool isIdleWobbling() const { return idleWobble_; }

  void accelerometerDidAccelerate(ui::Accelerometer& accelerometer,
                                  const ui::Acceleration& acceleration) override;
  void didUpdate(ZELocation& location, float lat, float lng) override;
  void didFail(ZELocation& location, const base::Error& error) override;
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;

  int numberOfRows(ui::TableView&, int) override { return 0; }
  ui::TableViewCellRef cellForRow(ui::TableView&, ui::IndexPath) override { return nullptr; }

 private:
  ZEContactShakeObject() = default;
  void shakeAnimationing(ui::View& view, bool toRight, unsigned run);
  void shakeAnimationUpdate();
  void wobbleStep(int step, unsigned run);

  std::shared_ptr<ZEContactShakeView> shakeView_;
  base::ScopedObservation listWiring_, listDelegation_;
  std::optional<std::string> audioFilePath_;
  std::string dataCategory_;
  std::shared_ptr<media::AudioPlayer> audioPlayer_;
  bool accelerometerEnable_ = true;
  std::shared_ptr<ZELocation> location_;
  float locationLat_ = kNoFix, locationLng_ = kNoFix;
  // The pictures' shake: 0 while still; each start a new run.
  unsigned picturesRun_ = 0, lastRun_ = 0;
  gfx::Point restA_, restB_;
  bool idleWobble_ = false;
  unsigned wobbleRun_ = 0;
};
