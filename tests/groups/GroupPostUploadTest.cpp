// Group posts and comments through the upload queue against the sandbox: what
// each request carries, the files a waiting post keeps (its own, whatever else
// waits) and how a stored post comes back after a restart; a voice post without
// its voice waits as failed instead of going out mute.

#include <gtest/gtest.h>

#include <filesystem>

#include "GroupSandbox.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "groups/ZATeamPostComment.h"
#include "groups/ZATeamPostTopic.h"
#include "platform/base/FileUtil.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/StatusBarOverlay.h"

namespace group_test {
namespace {

using Topic = ZATeamPostTopic;
// The group that the posts below go to and that newest() reads back.
constexpr std::int64_t kGid = GroupRoutes::kAdminGid;

// The red value marks the picture, so a test can tell whose file ended up in a request.
gfx::Image picture(std::uint8_t red) {
  std::vector<std::uint32_t> px(6 * 4, gfx::premultiply(red, 40, 40, 255));
  return gfx::Image::fromPixels(6, 4, std::move(px));
}

// Turns a data value into text for comparing; a value that holds no data gives an empty text.
std::string textOf(const base::Value& v) {
  const auto& bytes = v.dataValue();
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Joins the keys with spaces in the dictionary's own order, so one comparison covers names, number
// and order of the parts. An empty dictionary gives "".
std::string keysOf(const base::DictionaryRef& d) {
  std::string out;
  for (const auto& [k, v] : *d) out += (out.empty() ? "" : " ") + k;
  return out;
}

// Makes tasks with the arguments the composer queues and uses them in two ways: request() asks
// topic_ directly for the request, and queue() sends the task through the real upload queue to the
// sandbox.
class GroupPostUploadTest : public GroupDataFixture {
 protected:
  void SetUp() override {
    GroupDataFixture::SetUp();
    // The manager is dropped first, so each test starts without the items another one left in
    // memory.
    ZEUploadQueueItemsManager::purgeSharedInstance();
    ZEUploadQueueItemsManager::installHandlers();
    ui::StatusBarOverlay::shared().reset();
  }
  void TearDown() override {
    // Requests still running would answer into a manager that is gone, so they finish before it is
    // purged. An expectation, not an assertion, lets the rest of the clean-up run after a timeout.
    EXPECT_TRUE(waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); }));
    // Lets work already posted to the main loop run while the manager still exists.
    base::RunLoop::main().runUntilIdle();
    ZEUploadQueueItemsManager::purgeSharedInstance();
    ui::StatusBarOverlay::shared().reset();
    GroupDataFixture::TearDown();
  }

  // A topic as the composer writes it, with `pictures` pictures of rising red from `red`.
  std::shared_ptr<ZETask> topicTask(const std::string& content, int pictures, double timestamp,
                                    std::optional<std::string> voice = std::nullopt, int red = 10) {
    // The timestamp matters beyond its value: posts with different timestamps get different names
    // for their voice copies, so the tests give waiting posts different ones.
    auto a = args({{"content", content},
                   {"gid", std::to_string(kGid)},
                   {"uid", std::to_string(kDemoUid)},
                   {"timestamp", timestamp},
                   {"hasAudio", voice.has_value()},
                   {"audio_length", voice ? 12 : 0},
                   {"haspic", pictures > 0}});
    // The keys for voice and picture count are present only if the post has them, as with the
    // composer's own arguments.
    if (voice) a->set("audio", *voice);
    if (pictures > 0) a->set("num", pictures);
    for (int i = 0; i < pictures; ++i)
      a->set(Topic::pictureKey(i), base::Value(gfx::ImageObject::make(picture(std::uint8_t(red + i)))));
    return makeTask(Topic::kCategory, 0, a);
  }
  // Writes a few bytes with an AMR header in the test's folder. They are not playable, but the
  // tests compare bytes and never decode them.
  std::string voiceFile(const std::string& name = "voice.amr") {
    auto path = dir_.path() / name;
    EXPECT_TRUE(base::FileUtil::writeAtomically(path, std::string("#!AMR\n clip")));
    return path.string();
  }
  std::shared_ptr<ZEDataRequest> request(const std::shared_ptr<ZETask>& task) {
    return topic_.getDataRequestForTask(task);
  }
  // Cuts the address before the fields added at its end, so the expected texts hold just what the
  // post contributes. Without that mark the whole address is returned.
  static std::string rurl(const std::shared_ptr<ZEDataRequest>& r) {
    std::string s(r->requestParams()->get("rurl").stringValue());
    return s.substr(0, s.find("&api_version="));  // the completion's fields follow
  }
  // Stored as the queue stores it (with an upload id) and read back, as after a restart.
  static std::shared_ptr<ZETask> storedAndReadBack(const std::shared_ptr<ZETask>& task,
                                                   const std::string& id) {
    // The id has to be in the arguments before they are stored, since the restored task knows
    // nothing but what was written.
    task->argDict()->set("uploadID", id);
    auto stored = task->serialize();
    if (!stored) return nullptr;
    auto back = ZETask::task();
    // A task that cannot be stored or read back gives null, which the callers check before going
    // on.
    return back->unserialize(base::Value(stored)) ? back : nullptr;
  }
  // Returns -1 for a missing picture, a value no real red can have, so a wrong key fails the
  // comparison.
  static long redOf(const std::shared_ptr<ZEDataRequest>& r, const std::string& key) {
    auto object = r->imageParams()->get(key).objectAs<gfx::ImageObject>();
    return object ? std::lround(object->image().colorAt(0, 0).r * 255) : -1;
  }
  // Queues the task and waits until the queue stored it; its id.
  std::string queue(const std::shared_ptr<ZETask>& task) {
    // The id arrives through the callback once the item is stored, so the helper runs the loop
    // until then. An empty id means that nothing was queued.
    std::string id;
    bool done = false;
    EXPECT_TRUE(task->addToUploadQueue([&](const std::optional<base::Error>&, const std::string& uploadID) {
      id = uploadID;
      done = true;
    }));
    EXPECT_TRUE(waitFor([&] { return done; }));
    return id;
  }
  // Gives -1 for an unknown id; sent() below counts that as done, because items are removed after
  // their success.
  static int statusOf(const std::string& id) {
    auto item = ZEUploadQueueItemsManager::sharedInstance()->getUploadItemById(id);
    return item ? item->status() : -1;
  }
  // Succeeded, or already removed after its success.
  static bool sent(const std::string& id) {
    // Read once, so both comparisons judge the same moment.
    int status = statusOf(id);
    return status == ZEUploadQueueItem::kSucceeded || status == -1;
  }
  // Loads the group's first topics from the server again at every call, so it shows what the
  // server has and not what a patch left behind.
  ZEJson newest() {
    runOk("ZATeamGetTopicListNew", kGid, args({{"gid", std::to_string(kGid)}, {"start", "0"}, {"num", "5"}}));
    return held("ZATeamGetTopicListNew", kGid).getJsonForKey("data").getJsonForKey("topic_list");
  }

  Topic topic_;
};

// Asks for requests without sending them and compares the whole address, the picture parts and the
// presence of the voice part.
TEST_F(GroupPostUploadTest, TheRequestCarriesThePartsAndParametersOfWhatWasPosted) {
  std::string voice = voiceFile();
  // pathTail is the address after the shared head, and images lists the expected picture keys in
  // order. A single picture goes out as "pic", several as "pic_0", "pic_1" and on.
  struct Case {
    const char* name;
    std::shared_ptr<ZETask> task;
    std::string pathTail;
    std::string images;
    bool audio;
  };
  // The content comes first and is encoded: "a&b=c #x" becomes "a%26b%3Dc%20%23x", so its "&" and
  // "=" cannot start fields of their own. The user's uid argument goes out as fuid.
  const std::string head = "/capi/rest.php?&method=bbs.postTopic&content=";
  const std::vector<Case> cases = {
      {"one picture", topicTask("hi", 1, 1), "hi&gid=101&fuid=10001&num=1", "pic", false},
      {"three pictures", topicTask("hi", 3, 2), "hi&gid=101&fuid=10001&num=3", "pic_0 pic_1 pic_2", false},
      {"voice only", topicTask("hi", 0, 3, voice), "hi&gid=101&fuid=10001&audio_length=12&audio_format=amr",
       "", true},
      {"voice before pictures", topicTask("hi", 2, 4, voice),
       "hi&gid=101&fuid=10001&audio_length=12&audio_format=amr&num=2", "pic_0 pic_1", true},
      {"text that looks like fields", topicTask("a&b=c #x", 0, 5), "a%26b%3Dc%20%23x&gid=101&fuid=10001", "",
       false},
      // More pictures than one post carries: the count names the pictures sent.
      {"twelve pictures", topicTask("hi", 12, 6), "hi&gid=101&fuid=10001&num=9",
       "pic_0 pic_1 pic_2 pic_3 pic_4 pic_5 pic_6 pic_7 pic_8", false},
  };
  for (const auto& c : cases) {
    auto r = request(c.task);
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r->httpMethod(), ZEDataRequest::kHttpPost) << c.name;
    EXPECT_EQ(r->queueType(), ZEDataRequest::kQueueUpload) << c.name;
    EXPECT_EQ(rurl(r), head + c.pathTail) << c.name;
    // For twelve pictures nine parts are expected, matching num=9 in the address; the two must
    // never disagree.
    EXPECT_EQ(keysOf(r->imageParams()), c.images) << c.name;
    EXPECT_EQ(r->dataParams()->contains("upload_audio"), c.audio) << c.name;
  }
}

// Stores three posts and reads them back, then checks that each request finds its own files. The
// reds start at 10, 100 and 50, so a mixed-up picture would show at once.
TEST_F(GroupPostUploadTest, WaitingPostsKeepTheirOwnPicturesAcrossARestart) {
  // Two posts wait at once: before, the second one's pictures overwrote the first's.
  auto first = storedAndReadBack(topicTask("first", 2, 100), "0001");
  auto second = storedAndReadBack(topicTask("second", 3, 200, std::nullopt, 100), "0002");
  // One picture restored from disk must still go out under "pic" and not "pic_0".
  auto single = storedAndReadBack(topicTask("single", 1, 300, std::nullopt, 50), "0003");
  ASSERT_TRUE(first && second && single);
  EXPECT_NE(topic_.taskFolder(*first), topic_.taskFolder(*second));
  // Read back, the arguments are text only, and the pictures come from each post's files.
  EXPECT_TRUE(first->argDict()->get("haspic").isString());
  // Pictures are not stored with the arguments; the request must find them in the post's folder.
  EXPECT_FALSE(second->argDict()->contains("pic_0"));
  auto a = request(first), b = request(second), c = request(single);
  EXPECT_EQ(keysOf(a->imageParams()), "pic_0 pic_1");
  EXPECT_EQ(redOf(a, "pic_0"), 10);
  EXPECT_EQ(redOf(a, "pic_1"), 11);
  EXPECT_EQ(keysOf(b->imageParams()), "pic_0 pic_1 pic_2");
  // The third picture of the second post: 100 + 2.
  EXPECT_EQ(redOf(b, "pic_2"), 102);
  EXPECT_EQ(keysOf(c->imageParams()), "pic");
  EXPECT_EQ(redOf(c, "pic"), 50);
  // The count is right although the restored arguments hold it as text.
  EXPECT_EQ(rurl(b), "/capi/rest.php?&method=bbs.postTopic&content=second&gid=101&fuid=10001&num=3");

  // The outbox shows the text and the first picture.
  auto info = topic_.getUploadQueueItemDetailInfoForTask(*second);
  EXPECT_EQ(info->description(), "小组发言:second");
  ASSERT_TRUE(info->iconImage());
  EXPECT_EQ(info->richdescription()->count(), 2u);

  // Dropping one post takes only its files.
  topic_.discardUploadFiles(*first);
  EXPECT_FALSE(std::filesystem::exists(topic_.taskFolder(*first)));
  // The second post can still build its request after the first one's folder is gone.
  EXPECT_EQ(redOf(request(second), "pic_0"), 100);
}

// Follows the sources of a voice in turn: the recording, the copy made when the post was stored,
// and neither of them. The end covers which files a sent post may delete.
TEST_F(GroupPostUploadTest, AVoiceCopyServesWhenTheRecordingIsGoneAndNothingServesAMutePost) {
  std::string voice = voiceFile("gone.amr");
  auto stored = storedAndReadBack(topicTask("voice", 0, 300, voice), "0003");
  ASSERT_TRUE(stored);
  // Removed after storing, so the copy is all that is left.
  std::filesystem::remove(voice);
  auto r = request(stored);
  ASSERT_TRUE(r);
  // The copy must hold the same bytes as the lost recording.
  EXPECT_EQ(textOf(r->dataParams()->get("upload_audio")), "#!AMR\n clip");
  // Posts at different times copy their voice under different names.
  auto other = topicTask("voice", 0, 301, voiceFile());
  EXPECT_NE(topic_.voiceCopyFile(*stored), topic_.voiceCopyFile(*other));

  // Neither the recording nor a copy: no request at all.
  auto mute = topicTask("mute", 0, 302, (dir_.path() / "never.amr").string());
  // No request at all, because one without its voice would post the text alone.
  EXPECT_EQ(request(mute), nullptr);
  // A sent post takes the composer's recording (in this category's folder) with it;
  // a file anywhere else is left alone.
  std::string recording = topic_.getCacheDir() + Topic::kRecordingPrefix + "1.amr";
  ASSERT_TRUE(base::FileUtil::writeAtomically(recording, std::string("#!AMR\n")));
  topic_.discardUploadFiles(*topicTask("sent", 0, 303, recording));
  EXPECT_FALSE(std::filesystem::exists(recording));
  std::string elsewhere = voiceFile("keep.amr");
  topic_.discardUploadFiles(*topicTask("sent", 0, 304, elsewhere));
  EXPECT_TRUE(std::filesystem::exists(elsewhere));
}

// The whole way: queue, upload, the server's answer, the newest list and the clean-up of the
// post's files.
TEST_F(GroupPostUploadTest, APostedTopicReachesTheGroupWithItsPicturesAndVoice) {
  auto task = topicTask("新话题 & 照片", 2, 400, voiceFile());
  std::string id = queue(task);
  ASSERT_FALSE(id.empty());
  // Noted now, so the last check can watch this folder disappear after the upload.
  std::string folder = topic_.taskFolder(*task);
  ASSERT_TRUE(waitFor([&] { return sent(id); }));
  // The server's answer is kept: its topic is what the newest list patch puts first.
  ZEJson kept = held(Topic::kCategory, 0).getJsonForKey("data");
  EXPECT_EQ(std::string(kept.getStringForKey("gid")), std::to_string(kGid));
  ZEJson first = newest().getJsonForIndex(0);
  // Equal ids tie the kept answer to the topic the server really lists first.
  EXPECT_EQ(std::string(first.getStringForKey("topicid")), std::string(kept.getStringForKey("topicid")));
  EXPECT_EQ(std::string(first.getJsonForKey("content").getJsonForIndex(0).getStringForKey("c")),
            "新话题 & 照片");
  EXPECT_EQ(first.getJsonForKey("image").count(), 2u);
  EXPECT_EQ(first.getJsonForKey("audio").getIntForKey("len"), 12);
  // Sent and recorded: the post's files are gone.
  EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(folder); }));
}

// The post names a file that does not exist yet. It must be stored and fail without reaching the
// group, then go out under the same id once the file is there.
TEST_F(GroupPostUploadTest, AVoicePostWhoseVoiceCannotBeReadWaitsAsFailedForARetry) {
  std::string voice = (dir_.path() / "late.amr").string();
  std::string id = queue(topicTask("late voice", 0, 500, voice));
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(waitFor([&] { return statusOf(id) == ZEUploadQueueItem::kFailed; }));
  // The group's newest topic is another one: the failed attempt posted nothing.
  EXPECT_NE(std::string(
                newest().getJsonForIndex(0).getJsonForKey("content").getJsonForIndex(0).getStringForKey("c")),
            "late voice");

  // Once the recording can be read the retry posts it, with its voice.
  voiceFile("late.amr");
  ZEUploadQueueItemsManager::sharedInstance()->retry(id);
  ASSERT_TRUE(waitFor([&] { return sent(id); }));
  ZEJson first = newest().getJsonForIndex(0);
  EXPECT_EQ(std::string(first.getJsonForKey("content").getJsonForIndex(0).getStringForKey("c")),
            "late voice");
  EXPECT_EQ(first.getJsonForKey("audio").getIntForKey("len"), 12);
}

// Lets two posts fail, drops the manager to act out a restart, and sends both from what was stored
// on disk.
TEST_F(GroupPostUploadTest, FailedPostsComeBackAfterARestartAndGoOutWithTheirOwnPictures) {
  sandbox::SandboxServer::Faults faults;
  // Two failures for two posts. The first must have failed before the second is queued, hence the
  // wait between them.
  faults.failFirst = 2;
  server_->setFaults(faults);
  std::string first = queue(topicTask("重启前一", 2, 600));
  ASSERT_TRUE(waitFor([&] { return statusOf(first) == ZEUploadQueueItem::kFailed; }));
  std::string second = queue(topicTask("重启前二", 3, 601));
  ASSERT_TRUE(waitFor([&] { return statusOf(second) == ZEUploadQueueItem::kFailed; }));
  // Lifted before the retry, which would otherwise be able to fail again.
  server_->setFaults({});

  // As at the next launch: the items and their files are read back.
  ZEUploadQueueItemsManager::purgeSharedInstance();
  // A new manager, which knows the posts only from storage. The loop then runs until idle so that
  // they are loaded before they are counted.
  auto restarted = ZEUploadQueueItemsManager::sharedInstance();
  base::RunLoop::main().runUntilIdle();
  ASSERT_EQ(restarted->numberOfUploadItems(), 2);
  restarted->retryAll();
  ASSERT_TRUE(waitFor([&] { return sent(first) && sent(second); }, 20));
  ZEJson topics = newest();
  auto textOfTopic = [&](int i) {
    return std::string(
        topics.getJsonForIndex(i).getJsonForKey("content").getJsonForIndex(0).getStringForKey("c"));
  };
  ASSERT_GE(topics.count(), 2u);
  // The list is newest first, so the post queued last stands at 0. Three pictures here and two in
  // the next one show that neither took the other's files.
  EXPECT_EQ(textOfTopic(0), "重启前二");
  EXPECT_EQ(topics.getJsonForIndex(0).getJsonForKey("image").count(), 3u);
  EXPECT_EQ(textOfTopic(1), "重启前一");
  EXPECT_EQ(topics.getJsonForIndex(1).getJsonForKey("image").count(), 2u);
}

// Checks a reply's request without sending it, then sends a comment on a topic through the queue
// and reads it back from the server.
TEST_F(GroupPostUploadTest, CommentsAndRepliesGoOutWithWholeIds) {
  ZATeamPostComment item;
  // The group and object ids are above the 32-bit range, so a narrowed id would show in the
  // address. The title is not part of the request and must not appear in it.
  auto reply = makeTask(ZATeamPostComment::kCategory, 0,
                        args({{"content", "回复 a&b"},
                              {"fuid", std::to_string(kDemoUid)},
                              {"gid", std::to_string(GroupRoutes::kBigGid)},
                              {"topicid", "7001"},
                              {"objtype", 2},
                              {"objid", "5000000123"},
                              {"title", "ignored"}}));
  auto r = item.getDataRequestForTask(reply);
  // A comment goes out as a GET, unlike a topic, which is posted with its parts.
  EXPECT_EQ(r->httpMethod(), ZEDataRequest::kHttpGet);
  EXPECT_EQ(
      rurl(r),
      "/capi/rest.php?&method=bbs.postComment&content=%E5%9B%9E%E5%A4%8D%20a%26b&fuid=10001&gid=5000000001"
      "&topicid=7001&objtype=2&objid=5000000123");
  auto info = item.getUploadQueueItemDetailInfoForTask(*reply);
  EXPECT_FALSE(info->isSilence());
  EXPECT_EQ(info->description(), ZATeamPostComment::kCategory);

  // A comment on a topic reaches it.
  std::string topicid = std::to_string(GroupRoutes::kFirstTopicId + 2);
  // A comment on the topic itself uses objtype 1 and repeats the topic's id as objid; the reply
  // above uses 2 and the id of another object.
  std::string id = queue(makeTask(ZATeamPostComment::kCategory, 0,
                                  args({{"content", "顶"},
                                        {"fuid", std::to_string(kDemoUid)},
                                        {"gid", std::to_string(kGid)},
                                        {"topicid", topicid},
                                        {"objtype", 1},
                                        {"objid", topicid}})));
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(waitFor([&] { return sent(id); }));
  // The 7003 must equal topicid, which is kFirstTopicId + 2. If that constant changes, this number
  // has to follow.
  runOk("ZATeamCommentListData", 7003, args({{"topicid", topicid}, {"gid", std::to_string(kGid)}}));
  ZEJson comments = held("ZATeamCommentListData", 7003).getJsonForKey("data").getJsonForKey("comment_list");
  ASSERT_GT(comments.count(), 0u);
  // The new comment stands first, and its own text is the third piece of the content, index 2.
  EXPECT_EQ(std::string(
                comments.getJsonForIndex(0).getJsonForKey("content").getJsonForIndex(2).getStringForKey("c")),
            "顶");
}

}  // namespace
}  // namespace group_test
