#pragma once

// The sandbox's answers to the posts of the upload queue. A record post
// ("record.post"): the text with its privacy and status, an optional place, a
// picture address, and the picture and voice clip parts, stored as one row of the
// SQLite world; a status of 1 also makes the text the author's personal signature.
// An album photo ("/photo/post_pc.php"): title, file and album names, album id and
// the picture part.

namespace sandbox {

class SandboxServer;

class RecordRoutes {
 public:
  static constexpr const char* kRecordPostMethod = "record.post";
  static constexpr const char* kPicturePart = "upload_pic";
  static constexpr const char* kVoicePart = "upload_audio";
  static constexpr const char* kPhotoPath = "/photo/post_pc.php";
  static constexpr const char* kPhotoPart = "picstream";
  static void install(SandboxServer& server);
};

}  // namespace sandbox
