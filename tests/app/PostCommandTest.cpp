// `tavelo post` and `tavelo outbox` as a user runs them: separate processes sharing
// one data folder, against the sandbox on loopback, which stores what arrives.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CommandTestSupport.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Json.h"
#include "platform/gfx/Image.h"
#include "sandbox/FeedWorld.h"
#include "sandbox/SandboxServer.h"
#include "support/Command.h"
#include "support/TempDir.h"

namespace {

// Posts are sent, refused, retried and cleared by separate driver processes, which share the queue
// through the `data` folder under the test's TempDir. The sandbox's faults are set between
// commands to decide whether an upload is slow or fails. The outcome is then read in up to three
// places: what the command printed, the rows in the sandbox's database, and the files kept beside
// the queue. The input clip and picture are made outside `data`, so they don't count as kept
// files.
class PostCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<sandbox::SandboxServer>(command_test::sandboxOptions());
    ASSERT_TRUE(server_->start());
    host_ = server_->baseUrl();
  }
  void TearDown() override { server_->stop(); }

  testing_support::CommandResult tavelo(std::vector<std::string> args) {
    return command_test::tavelo(home_ / "data", host_, std::move(args));
  }
  void signIn() { ASSERT_EQ(tavelo({"login", "demo@tavelo.test", "tavelo123"}).exitCode, 0); }

  // A 2-second AMR clip (100 frames of 20 ms) and a 10 x 7 picture.
  std::string voiceFile() {
    // Six header bytes, then 100 frames of 32 bytes, one leading byte and 31 filler bytes each:
    // 3206 bytes in all.
    std::string bytes = "#!AMR\n";
    for (int i = 0; i < 100; ++i) bytes += std::string(1, '\x3c') + std::string(31, '\x11');
    auto path = home_ / "clip.amr";
    EXPECT_TRUE(base::FileUtil::writeAtomically(path, bytes));
    return path.string();
  }
  std::string pictureFile() {
    auto path = home_ / "photo.png";
    // 10 x 7 needs 70 pixels, all of one colour.
    EXPECT_TRUE(gfx::Image::fromPixels(10, 7, std::vector<std::uint32_t>(70, 0xff2080c0)).writePng(path));
    return path.string();
  }
  // Files kept beside queued records of the demo user.
  std::size_t keptFiles() {
    // Counts directory entries without throwing. If the folder does not exist yet, the constructor
    // sets `ec` and the result is 0, so "nothing was ever queued" and "all was removed" look the
    // same.
    std::size_t n = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(home_ / "data/Documents/10001/ZAUploadDataRecord", ec), end;
         !ec && it != end; it.increment(ec))
      ++n;
    return n;
  }
  std::vector<sandbox::RecordRow> records() { return server_->database().recordsOf(10001); }

  std::unique_ptr<sandbox::SandboxServer> server_;
  std::string host_;
  testing_support::TempDir home_;
};

TEST_F(PostCommandTest, APostWithPictureAndVoiceArrivesAndShowsProgressWhenSlow) {
  signIn();
  // Set after the sign-in so that only the post is slowed. The delay keeps the upload going long
  // enough for a progress line, which names the item by its queue number.
  server_->setFaults({.delayMs = 2500});
  auto post = tavelo({"post", "周末 & 爬山", "--picture", pictureFile(), "--voice", voiceFile()});
  ASSERT_EQ(post.exitCode, 0) << post.err;
  EXPECT_NE(post.err.find("uploading 0001"), std::string::npos) << post.err;

  auto rows = records();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].content, "周末 & 爬山");
  EXPECT_EQ(rows[0].status, 2);
  // 100 frames of 20 ms come to 2 seconds.
  EXPECT_EQ(rows[0].audioLength, std::optional<std::int64_t>(2));
  EXPECT_FALSE(rows[0].audioFormat);
  // The whole clip arrives, header included: 6 + 3200 bytes.
  EXPECT_EQ(rows[0].audio.size(), 6u + 100 * 32);
  auto picture = gfx::Image::decode(rows[0].picture);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pixelWidth(), 10);

  // The record reaches the feed as a voice item whose clip the sandbox serves.
  server_->setFaults({});
  auto feed = server_->database().feedPage(10001, 0, 0, 1);
  ASSERT_EQ(feed.size(), 1u);
  // JSON that can't be parsed becomes an empty value, which the dictionary check below turns into
  // a plain test failure.
  base::Value item = base::Json::parse(feed[0].json).value_or({});
  ASSERT_TRUE(item.isDictionary());
  EXPECT_EQ(item.dictionaryValue()->get("ntypename").stringValue(), "audio");
  const auto& clip = item.dictionaryValue()->get("audio");
  ASSERT_TRUE(clip.isDictionary());
  EXPECT_EQ(clip.dictionaryValue()->get("aulen").intValue(), 2);
  std::string link = clip.dictionaryValue()->get("link").stringValue();
  // The link names the feed's own host, not the loopback address. The prefix is checked first
  // because its length is then cut off and the remaining path is asked of the sandbox.
  ASSERT_EQ(link.rfind(sandbox::FeedWorld::kHost, 0), 0u) << link;
  httplib::Client client(host_);
  auto got = client.Get(link.substr(std::string(sandbox::FeedWorld::kHost).size()));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, std::string(rows[0].audio.begin(), rows[0].audio.end()));
  EXPECT_EQ(client.Get("/voice/record-99999.amr")->status, 404);

  // Once the post has arrived, neither its queue entry nor its copied files may remain.
  auto outbox = tavelo({"outbox"});
  EXPECT_EQ(outbox.exitCode, 0);
  EXPECT_EQ(outbox.out, "");
  EXPECT_EQ(keptFiles(), 0u);
}

TEST_F(PostCommandTest, AFailedPostWaitsInTheOutboxForARetryOrAClear) {
  signIn();
  // Two failures cover the two posts below, one each, so both end up waiting.
  server_->setFaults({.failFirst = 2});
  auto first = tavelo({"post", "第一条", "--picture", pictureFile()});
  EXPECT_EQ(first.exitCode, 1);
  EXPECT_NE(first.err.find("failed"), std::string::npos) << first.err;
  auto second = tavelo({"post", "第二条", "--voice", voiceFile()});
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_EQ(tavelo({"outbox"}).out,
            "0001\tfailed\tZAUploadDataRecord\t第一条\n0002\tfailed\tZAUploadDataRecord\t第二条\n");
  // One picture from the first post and one clip from the second.
  EXPECT_EQ(keptFiles(), 2u);
  EXPECT_TRUE(records().empty());

  // One more failure: the retry stops and the first item stays for the next one.
  server_->setFaults({.failFirst = 1});
  auto failedRetry = tavelo({"outbox", "--retry"});
  EXPECT_EQ(failedRetry.exitCode, 1);
  // The item keeps its number and its failed state. Only its line is looked for, so what the
  // stopped retry did with the second item is left open.
  EXPECT_NE(tavelo({"outbox"}).out.find("0001\tfailed\tZAUploadDataRecord\t第一条\n"), std::string::npos);

  server_->setFaults({});
  auto retry = tavelo({"outbox", "--retry"});
  EXPECT_EQ(retry.exitCode, 0) << retry.err;
  EXPECT_EQ(retry.out, "");
  auto rows = records();
  ASSERT_EQ(rows.size(), 2u);
  // The rows may come in either order, so each is recognised by its text. For 第一条 the picture must
  // be there and the audio absent, for 第二条 the reverse: a retry must not mix up the kept files.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.content);
    ASSERT_TRUE(row.content == "第一条" || row.content == "第二条");
    EXPECT_EQ(row.picture.empty(), row.content == "第二条");
    EXPECT_EQ(row.audio.empty(), row.content == "第一条");
  }
  EXPECT_EQ(keptFiles(), 0u);

  // One post with both attachments keeps two files under a single queue entry, and the clear has
  // to remove both.
  server_->setFaults({.failFirst = 1});
  EXPECT_EQ(tavelo({"post", "作废", "--picture", pictureFile(), "--voice", voiceFile()}).exitCode, 1);
  EXPECT_EQ(keptFiles(), 2u);
  auto clear = tavelo({"outbox", "--clear"});
  EXPECT_EQ(clear.exitCode, 0);
  EXPECT_EQ(clear.out, "");
  EXPECT_EQ(keptFiles(), 0u);
  // Still the two retried posts: the cleared one never reached the sandbox.
  EXPECT_EQ(records().size(), 2u);
}

TEST_F(PostCommandTest, NothingIsQueuedForBadInputOrWithoutASession) {
  struct Case {
    const char* name;
    bool signedIn;
    std::vector<std::string> args;
    const char* error;
  };
  auto notAPicture = (home_ / "note.txt").string();
  ASSERT_TRUE(base::FileUtil::writeAtomically(notAPicture, std::string("hello")));
  // The signed-out case has to stay first, since a sign-in is saved in the data folder and lasts
  // for all later cases. The text file serves as both a bad picture and a bad clip. /dev/zero
  // opens but never ends, so it has to be refused for its kind and not after reading it.
  const std::vector<Case> cases = {
      {"signed out", false, {"post", "hi"}, "nobody is signed in"},
      {"picture that is no picture",
       true,
       {"post", "hi", "--picture", notAPicture},
       "cannot read the picture"},
      {"missing picture",
       true,
       {"post", "hi", "--picture", (home_ / "none.png").string()},
       "cannot read the picture"},
      {"voice that is no AMR clip",
       true,
       {"post", "hi", "--voice", notAPicture},
       "not a readable AMR voice clip"},
      {"device as the picture", true, {"post", "hi", "--picture", "/dev/zero"}, "not a regular file"},
      {"empty post", true, {"post", " "}, "内容不能为空"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.signedIn) signIn();
    auto result = tavelo(c.args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    // Checked after every case, so a bad attachment can't leave a half-made entry behind.
    EXPECT_EQ(tavelo({"outbox"}).out, "");
  }
  // An option without its value and an unknown option are usage errors, with exit code 2 instead
  // of the 1 above.
  EXPECT_EQ(tavelo({"post", "hi", "--picture"}).exitCode, 2);
  EXPECT_EQ(tavelo({"outbox", "--all"}).exitCode, 2);
  EXPECT_TRUE(records().empty());
}

}  // namespace
