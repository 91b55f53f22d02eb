#pragma once

// The system's text-message composer. This desktop has no text messaging, so it
// cannot send, as a phone without a SIM card; screens show their "no SMS" alert.

namespace services {

class MessageComposer {
 public:
  static bool canSendText() { return false; }
};

}  // namespace services
