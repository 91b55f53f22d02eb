/*
 * Keeps the monitoring switch and the close flag in atomics and posts a change only when the close
 * flag actually flips.
 */
#include "platform/media/ProximitySensor.h"

#include "platform/base/NotificationCenter.h"
#include "platform/base/Singleton.h"

namespace media {

TAVELO_SHARED_INSTANCE(ProximitySensor, shared)

void ProximitySensor::setMonitoringEnabled(bool enabled) {
  monitoring_ = enabled;
  // exchange clears the flag and tells its old value in one step.
  if (!enabled && close_.exchange(false)) post();
}

void ProximitySensor::sensorChanged(bool close) {
  if (!monitoring_) return;
  if (close_.exchange(close) != close) post();
}

void ProximitySensor::post() { base::NotificationCenter::defaultCenter().post(kStateDidChangeNotification); }

}  // namespace media
