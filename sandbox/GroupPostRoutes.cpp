/*
 * Handles what users write into groups: it checks the arguments of a topic or a comment, keeps
 * posted files in the database and passes the result to the callbacks in GroupRoutes::Posting. The
 * flow for a topic is identity, group, pictures, voice, and last the callback, whose answer is
 * returned unchanged. A kept file gets an address holding its media id, and the binary page
 * registered by install turns such an address back into the id to serve the bytes.
 */
#include "sandbox/GroupPostRoutes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Id.h"
#include "platform/base/StringNumber.h"
#include "sandbox/FeedWorld.h"
#include "sandbox/RouteAnswers.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

using base::Dictionary;
using base::Value;

// Tells an argument that is absent from one that is present but empty, which postTopic needs for
// "num" and "audio_format". The first entry with the key wins.
std::optional<std::string> innerArg(const InnerCall& call, const std::string& key) {
  for (const auto& [k, v] : call.query)
    if (k == key) return v;
  return std::nullopt;
}

std::optional<std::int64_t> idArg(const InnerCall& call, const char* key) {
  auto id = base::Id::parse(call.arg(key));
  if (!id) return std::nullopt;
  return id->value();
}

// Both bounds are inclusive; text that does not parse and a value out of range give the same empty
// result.
std::optional<std::int64_t> number(const std::string& text, std::int64_t min, std::int64_t max) {
  auto v = base::parseInt64(text);
  if (!v || *v < min || *v > max) return std::nullopt;
  return v;
}

// The pointer refers into call.files and is good for as long as the call is.
const FilePart* part(const InnerCall& call, const std::string& name) {
  for (const auto& f : call.files)
    if (f.name == name) return &f;
  return nullptr;
}

// Keeps a posted file: its address on this host, or nothing when it could not be kept.
std::optional<std::string> kept(SandboxDatabase& db, const FilePart& part, const char* kind, const char* type,
                                const char* suffix) {
  // A null `type` means the content type that came with the file is stored; the voice clip passes
  // a fixed one instead.
  auto id = db.addMedia(type ? type : part.contentType, part.content);
  if (!id) return std::nullopt;
  return std::string(FeedWorld::kHost) + "/upload/group/" + kind + "/" + std::to_string(*id) + suffix;
}

Value postTopic(const GroupRoutes::Posting& posting, const InnerCall& call, SandboxDatabase& db) {
  if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
  if (call.method != "POST") return SandboxServer::errorAnswer(1, "请使用 POST");
  // Nobody posts in another's name.
  if (idArg(call, "fuid") != call.uid) return badArgument("fuid");
  auto gid = idArg(call, "gid");
  if (!gid) return badArgument("gid");
  GroupRoutes::NewTopic topic;
  topic.uid = call.uid;
  topic.gid = *gid;
  // A missing text is allowed at this point, since pictures or a voice clip can make up the post;
  // the check near the end decides.
  topic.text = innerArg(call, "content").value_or("");
  topic.extra = Dictionary::make();
  auto pictures = base::Array::make();
  // Without "num" no picture part is looked at, even if one was sent.
  if (auto num = innerArg(call, "num")) {
    auto n = number(*num, 1, GroupPostRoutes::kMaxPictures);
    if (!n) return badArgument("num");
    for (int i = 0; i < *n; ++i) {
      // A single picture is named "pic", while three are "pic_0", "pic_1" and "pic_2". A part that
      // is missing or empty is passed over, so fewer pictures than "num" may be kept.
      const FilePart* pic = part(call, *n == 1 ? std::string("pic") : "pic_" + std::to_string(i));
      if (!pic || pic->content.empty()) continue;
      auto url = kept(db, *pic, "pic", nullptr, "");
      if (!url) return SandboxServer::errorAnswer(5000000, "保存失败");
      pictures->push(*url);
    }
  }
  topic.extra->set("image", Value(pictures));
  // The first picture is repeated under "pic" as the cover, or an empty string when there is none.
  topic.extra->set("pic", pictures->empty() ? Value("") : pictures->at(0));
  if (auto format = innerArg(call, "audio_format")) {
    // A missing length reads as empty text and goes through the same range test, 0 to
    // kMaxVoiceSeconds.
    auto length = number(innerArg(call, "audio_length").value_or(""), 0, GroupPostRoutes::kMaxVoiceSeconds);
    if (*format != "amr") return badArgument("audio_format");
    if (!length) return badArgument("audio_length");
    // A voice post comes with its voice.
    const FilePart* voice = part(call, GroupPostRoutes::kVoicePart);
    if (!voice || voice->content.empty()) return badArgument(GroupPostRoutes::kVoicePart);
    auto url = kept(db, *voice, "voice", "audio/amr", ".amr");
    if (!url) return SandboxServer::errorAnswer(5000000, "保存失败");
    topic.extra->set("audio", Dictionary::make({{"url", *url}, {"len", static_cast<long long>(*length)}}));
  }
  // A topic needs at least one of text, picture or voice.
  if (topic.text.empty() && pictures->empty() && !topic.extra->contains("audio"))
    return badArgument("content");
  return posting.topic(topic, db);
}

Value postComment(const GroupRoutes::Posting& posting, const InnerCall& call, SandboxDatabase& db) {
  if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
  // An empty optional never equals a value, so a missing or unreadable "fuid" is refused just as a
  // different one is.
  if (idArg(call, "fuid") != call.uid) return badArgument("fuid");
  auto gid = idArg(call, "gid");
  auto topicid = idArg(call, "topicid");
  auto objid = idArg(call, "objid");
  // 1 stands for a comment on the topic and 2 for a reply to the comment named by "objid".
  auto objtype = number(call.arg("objtype"), 1, 2);
  if (!gid || !topicid || !objid || !objtype) return badArgument("topic");
  // A comment on the topic names the topic itself.
  if (*objtype == 1 && *objid != *topicid) return badArgument("objid");
  GroupRoutes::NewComment comment{call.uid, *gid, *topicid, call.arg("content"), static_cast<int>(*objtype),
                                  *objid};
  if (comment.text.empty()) return badArgument("content");
  return posting.comment(comment, db);
}

std::optional<BinaryAnswer> served(SandboxDatabase& db, const std::string& path) {
  // From "/upload/group/voice/12.amr" this takes "12.amr", cuts it at the dot and looks up media
  // 12. Cutting at the dot lets pictures, which have no suffix, use the same code.
  auto slash = path.rfind('/');
  std::string name = path.substr(slash + 1);
  if (auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  auto id = number(name, 1, INT64_MAX);
  auto media = id ? db.media(*id) : std::nullopt;
  if (!media) return std::nullopt;
  return BinaryAnswer{media->first.empty() ? "image/jpeg" : media->first, media->second};
}

}  // namespace

void GroupPostRoutes::install(SandboxServer& server, GroupRoutes::Posting posting) {
  // Both handlers share one Posting, which lives until the last of them is destroyed.
  auto shared = std::make_shared<GroupRoutes::Posting>(std::move(posting));
  server.addInnerRoute("bbs.postTopic", [shared](const InnerCall& call, SandboxDatabase& db) {
    return postTopic(*shared, call, db);
  });
  server.addInnerRoute("bbs.postComment", [shared](const InnerCall& call, SandboxDatabase& db) {
    return postComment(*shared, call, db);
  });
  // The pattern admits at most 18 digits, and a number of that length fits in a signed 64-bit
  // integer.
  server.addBinaryPage(R"(/upload/group/(pic/[0-9]{1,18}|voice/[0-9]{1,18}\.amr))",
                       [&server](const std::string& path) { return served(server.database(), path); });
}

}  // namespace sandbox
