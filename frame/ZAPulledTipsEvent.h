#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

// One message posted to the drop-down tips.
class ZAPulledTipsEvent : public base::Object {
 public:
  std::uint32_t eventId = 0;
  std::string message;
  std::int32_t messageType = 0;
  float delaytime = 0;  // seconds the banner stays once down; 0 until dismissed
  base::DictionaryRef customInfo = base::Dictionary::make();
  const void* owner = nullptr;  // not retained

  // 0 when both carry the same owner, text and type.
  int compare(const ZAPulledTipsEvent& other) const {
    return owner == other.owner && message == other.message && messageType == other.messageType ? 0 : 1;
  }
};
