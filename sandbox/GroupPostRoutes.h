#pragma once

// Posting in groups: "bbs.postTopic" (a multipart POST with the pictures as "pic"
// or "pic_0".."pic_8" and the voice clip as "upload_audio" with "audio_length" and
// "audio_format" amr) and "bbs.postComment" (a GET; objtype 2 answers the comment
// objid). The posted pictures and clips are kept in the database and served under
// "/upload/group/"; the topics and comments join the group world through GroupRoutes.

#include "sandbox/GroupRoutes.h"

namespace sandbox {

class SandboxServer;

class GroupPostRoutes {
 public:
  static constexpr int kMaxPictures = 9;
  static constexpr int kMaxVoiceSeconds = 90;
  static constexpr const char* kVoicePart = "upload_audio";

  static void install(SandboxServer& server, GroupRoutes::Posting posting);
};

}  // namespace sandbox
