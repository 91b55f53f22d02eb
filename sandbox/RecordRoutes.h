#pragma once

// The sandbox's answer to a record post ("record.post"): the text with its privacy
// and status, an optional place, a picture address, and the picture and voice clip
// parts, stored as one row of the SQLite world. A status of 1 also makes the text
// the author's personal signature.

namespace sandbox {

class SandboxServer;

class RecordRoutes {
 public:
  static constexpr const char* kRecordPostMethod = "record.post";
  static constexpr const char* kPicturePart = "upload_pic";
  static constexpr const char* kVoicePart = "upload_audio";
  static void install(SandboxServer& server);
};

}  // namespace sandbox
