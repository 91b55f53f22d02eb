#pragma once

// What the create menu reads of the hot voice topic category ("ZAVoiceTopic"),
// which the voice composer builds: whether a topic is current.

class ZAVoiceTopicState {
 public:
  virtual ~ZAVoiceTopicState() = default;
  virtual bool hasTopic() const = 0;
};
