#include "sandbox/RecordRoutes.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/base/StringNumber.h"
#include "sandbox/ComposeRoutes.h"
#include "sandbox/FeedWorld.h"
#include "sandbox/PhotoRoutes.h"
#include "sandbox/RouteAnswers.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

// The inner argument as sent; nothing when the client left it out.
std::optional<std::string> innerArg(const InnerCall& call, const std::string& key) {
  for (const auto& [k, v] : call.query)
    if (k == key) return v;
  return std::nullopt;
}

// A whole decimal number in [min, max]; nothing for any other text.
std::optional<std::int64_t> number(const std::string& text, std::int64_t min, std::int64_t max) {
  auto v = base::parseInt64(text);
  if (!v || *v < min || *v > max) return std::nullopt;
  return v;
}

const FilePart* part(const InnerCall& call, const char* name) {
  for (const auto& f : call.files)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace

void RecordRoutes::install(SandboxServer& server) {
  // The demo world's own voice clips (the feed's voice items, the group's voice
  // topic) all play one recorded tune.
  server.addBinaryPage(
      R"(/voice/([0-9]{1,9}|group-topic)\.amr)", [](const std::string&) -> std::optional<BinaryAnswer> {
        std::ifstream in(std::string(TAVELO_SANDBOX_MEDIA_DIR) + "/voice.amr", std::ios::binary);
        if (!in) return std::nullopt;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return BinaryAnswer{"audio/amr", bytes};
      });
  // The voice clips of posted records, as their feed items link them.
  server.addBinaryPage(R"(/voice/record-[0-9]{1,18}\.amr)",
                       [&server](const std::string& path) -> std::optional<BinaryAnswer> {
                         auto dash = path.rfind('-');
                         auto id = number(path.substr(dash + 1, path.size() - dash - 1 - 4), 1, INT64_MAX);
                         if (!id) return std::nullopt;
                         auto audio = server.database().recordAudio(*id);
                         if (!audio) return std::nullopt;
                         return BinaryAnswer{"audio/amr", std::string(audio->begin(), audio->end())};
                       });
  server.addInnerRoute(kRecordPostMethod, [](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    if (call.method != "POST") return SandboxServer::errorAnswer(1, "请使用 POST");
    // The inner uid, when filled in, must be the signed-in user.
    if (auto uid = innerArg(call, "uid"); uid && !uid->empty() && number(*uid, 1, INT64_MAX) != call.uid)
      return badArgument("uid");
    RecordRow r;
    r.uid = call.uid;
    r.content = innerArg(call, "content").value_or("");
    auto privacy = number(innerArg(call, "privacy").value_or("0"), 0, 2);
    auto status = number(innerArg(call, "status").value_or("0"), 0, 2);
    if (!privacy) return badArgument("privacy");
    if (!status) return badArgument("status");
    r.privacy = *privacy;
    r.status = *status;
    r.location = innerArg(call, "location");
    r.lat = innerArg(call, "lat");
    r.lon = innerArg(call, "lon");
    r.picurl = innerArg(call, "picurl");
    if (auto length = innerArg(call, "audio_length")) {
      r.audioLength = number(*length, 0, 24 * 3600);
      if (!r.audioLength) return badArgument("audio_length");
    }
    r.audioFormat = innerArg(call, "audio_format");
    if (const FilePart* pic = part(call, kPicturePart)) {
      r.picture.assign(pic->content.begin(), pic->content.end());
      r.pictureType = pic->contentType;
    }
    if (const FilePart* voice = part(call, kVoicePart))
      r.audio.assign(voice->content.begin(), voice->content.end());
    if (r.content.empty() && r.picture.empty() && r.audio.empty() && !r.picurl && r.status != 1)
      return badArgument("content");
    auto id = db.addRecord(r);
    if (!id) return SandboxServer::errorAnswer(1, "保存失败");
    if (r.status == 1)
      db.setUserState(r.uid, r.content);
    else
      FeedWorld::recordPosted(db, r, *id);
    return base::Dictionary::make({{"ret", 1}, {"id", static_cast<long long>(*id)}});
  });

  server.addInnerRoute(kPhotoPath, [&server](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    if (call.method != "POST") return SandboxServer::errorAnswer(1, "请使用 POST");
    if (auto uid = innerArg(call, "uid"); uid && !uid->empty() && number(*uid, 1, INT64_MAX) != call.uid)
      return badArgument("uid");
    const FilePart* pic = part(call, kPhotoPart);
    if (!pic || pic->content.empty()) return badArgument(kPhotoPart);
    // Without an album id the photo goes to the album of that name, made when missing.
    std::string albumText = innerArg(call, "albumid").value_or("");
    auto album = number(albumText, 1, INT64_MAX);
    if (!album && !albumText.empty()) return badArgument("albumid");
    if (!album) {
      std::string name = innerArg(call, "albumname").value_or("");
      if (name.empty()) return badArgument("albumid");
      for (const auto& a : db.albumsOf(call.uid))
        if (a.title == name) album = a.id;
      if (!album) album = db.addAlbum({0, call.uid, name, ""});
      if (!album) return SandboxServer::errorAnswer(1, "保存失败");
    }
    PhotoRow p;
    p.uid = call.uid;
    p.title = innerArg(call, "title").value_or("");
    p.srcfilename = innerArg(call, "srcfilename").value_or("");
    p.albumname = innerArg(call, "albumname").value_or("");
    p.albumid = *album;
    p.picture.assign(pic->content.begin(), pic->content.end());
    p.pictureType = pic->contentType;
    auto id = db.addPhoto(p);
    if (!id) return SandboxServer::errorAnswer(1, "保存失败");
    // A cover picture becomes the user's cover and joins no feed.
    if (innerArg(call, "cover") == "1") {
      std::string url =
          server.baseUrl() + "/upload/photo/" + std::to_string(call.uid) + "/" + std::to_string(*id);
      return base::Dictionary::make({{"ret", 1},
                                     {"id", static_cast<long long>(*id)},
                                     {"cover", PhotoRoutes::coverPosted(db, call.uid, *id, url)}});
    }
    ComposeRoutes::photoPosted(db, p, *id);
    return base::Dictionary::make({{"ret", 1}, {"id", static_cast<long long>(*id)}});
  });
}

}  // namespace sandbox
