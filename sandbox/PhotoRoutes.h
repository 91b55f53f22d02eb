#pragma once

// The photo side of the demo world and its calls: the albums of the demo user and
// of the second account, each with a privacy level (everybody, friends, a
// password, only the owner) and photos drawn from their place in the album (one
// album of the demo user holds 1,000); the album list ("/photo/albumlist.php", by
// "fuid", paged by "start" and "n"), an album's photos ("/photo/albumphotos.php":
// a wrong password is refused with errno -5, any other refusal with -3), and one
// photo's detail and counts (Photo.getPhotoDetail, Photo.getPhotoInfo); the 25
// photo activities (photo.getPhotoActTop, by "start" and "n"); six preset covers
// and the user's choice (setting.getCover, setting.setCover, an own picture posted
// with "cover=1").

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/Value.h"

namespace sandbox {

class SandboxServer;
class SandboxDatabase;

class PhotoRoutes {
 public:
  static constexpr int kWrongPassword = -5;
  static constexpr int kActivities = 25;
  static constexpr int kNoAccess = -3;
  // Ids of the demo world's photos: past 2^31, as the service's are by now.
  static constexpr std::int64_t kSeededPhotoBase = 3000000000LL;
  static constexpr std::int64_t kPhotosPerAlbum = 100000;

  struct DemoAlbum {
    std::int64_t owner;
    const char* title;
    int privacy;
    const char* password;
    int photos;
  };
  static const DemoAlbum* demoAlbums(std::size_t* count);
  // The password of the second account's protected album.
  static constexpr const char* kPeerAlbumPassword = "1234&5";

  static constexpr int kCovers = 6;
  // The cover of a user who never chose one.
  static constexpr std::int64_t kDefaultCover = 1;
  // An own picture made the user's cover: the answer's "cover" object.
  static base::Value coverPosted(SandboxDatabase& db, std::int64_t uid, std::int64_t photoId,
                                 const std::string& url);

  // The user's cover object ("id", "url") and the address of the newest photo of
  // the user's open albums (empty when there is none), on the sandbox `base`.
  static base::Value coverOf(SandboxDatabase& db, std::int64_t uid, const std::string& base);
  static std::string newestPhoto(SandboxDatabase& db, std::int64_t uid, const std::string& base);
  static std::int64_t photoCount(SandboxDatabase& db, std::int64_t uid);

  static bool seed(SandboxDatabase& db);
  static void install(SandboxServer& server);
};

}  // namespace sandbox
