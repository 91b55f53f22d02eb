#pragma once

// A stopwatch for measuring named spans of work: each span is reported to the
// usage-report kit as the timed event "timingTrack" labelled with its name, and
// kept in a list of name -> {"duringtime": seconds}. Does nothing unless open.
// Time is read from base::Clock.

#include <memory>
#include <string>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

class ZVRunTimerhelper : public base::Object {
 public:
  static constexpr const char* kTimedEvent = "timingTrack";

  static std::shared_ptr<ZVRunTimerhelper> runtimerheplerwith(bool open);
  static std::shared_ptr<ZVRunTimerhelper> runtimerheplerwithStart(const std::string& name, bool open);
  static std::shared_ptr<ZVRunTimerhelper> runtimerheplerwithStart(const std::string& name, bool open,
                                                                   const std::string& markline);

  ZVRunTimerhelper() = default;
  // While open with at least a millisecond measured: the running span ends and the
  // list gets its "totaltime".
  ~ZVRunTimerhelper() override;

  bool open() const { return open_; }
  void setOpen(bool open) { open_ = open; }
  const std::string& currenttimestampname() const { return currenttimestampname_; }
  const std::string& markline() const { return markline_; }
  void setMarkline(const std::string& markline) { markline_ = markline; }
  const base::DictionaryRef& timerList() const { return timerList_; }
  double total() const { return total_; }
  bool isComputing() const { return computing_; }

  void startTimestamp(const std::string& name);
  void endTimestamp();
  void endAndContinueTimestamp(const std::string& name);

  // "timehelper:[<timer list>]"
  std::string description() const override;

 private:
  bool open_ = false;
  bool computing_ = false;
  double lastStart_ = 0;
  base::DictionaryRef timerList_ = base::Dictionary::make();
  double total_ = 0;
  std::string currenttimestampname_;
  std::string markline_;
};
