/*
 * Measures one named span at a time, from a start to the matching end, and adds each finished span
 * to a running total. The computing flag ties the two calls together: a start is ignored while a
 * span runs, and an end is ignored when none does. Destroying an open helper closes the last span
 * and writes the total.
 */
#include "core/ZVRunTimerhelper.h"

#include <cstdio>

#include "platform/base/Clock.h"
#include "platform/base/UsageReport.h"

namespace {

std::string secondsText(double seconds) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", seconds);
  return buf;
}

base::Value during(double seconds) { return base::Dictionary::make({{"duringtime", secondsText(seconds)}}); }

}  // namespace

std::shared_ptr<ZVRunTimerhelper> ZVRunTimerhelper::runtimerheplerwith(bool open) {
  auto helper = std::make_shared<ZVRunTimerhelper>();
  helper->setOpen(open);
  return helper;
}

std::shared_ptr<ZVRunTimerhelper> ZVRunTimerhelper::runtimerheplerwithStart(const std::string& name,
                                                                            bool open) {
  return runtimerheplerwithStart(name, open, "+[ZVRunTimerhelper runtimerheplerwithStart:bOpen:][46]");
}

std::shared_ptr<ZVRunTimerhelper> ZVRunTimerhelper::runtimerheplerwithStart(const std::string& name,
                                                                            bool open,
                                                                            const std::string& markline) {
  // The helper is opened before the start, since a closed one ignores startTimestamp().
  auto helper = runtimerheplerwith(open);
  helper->setMarkline(markline);
  helper->startTimestamp(name);
  return helper;
}

ZVRunTimerhelper::~ZVRunTimerhelper() {
  if (!open_ || total_ < 0.001) return;
  // The running span has to end first, so that total_ includes it when "totaltime" is written.
  endTimestamp();
  timerList_->set("totaltime", during(total_));
}

void ZVRunTimerhelper::startTimestamp(const std::string& name) {
  if (!open_ || computing_) return;
  base::UsageReport::beginTimed(kTimedEvent, name);
  currenttimestampname_ = name;
  computing_ = true;
  lastStart_ = base::Clock::nowSeconds();
}

void ZVRunTimerhelper::endTimestamp() {
  // Only computing_ is tested, not open_, so a span begun while open can still be ended after
  // setOpen(false).
  if (!computing_) return;
  base::UsageReport::endTimed(kTimedEvent, currenttimestampname_);
  computing_ = false;
  float span = static_cast<float>(base::Clock::nowSeconds() - lastStart_);
  total_ += span;
  timerList_->set(currenttimestampname_, during(span));
}

void ZVRunTimerhelper::endAndContinueTimestamp(const std::string& name) {
  // Ending comes first because startTimestamp() does nothing while a span is running.
  endTimestamp();
  startTimestamp(name);
}

std::string ZVRunTimerhelper::description() const {
  return "timehelper:[" + base::Value(timerList_).description() + "]";
}
