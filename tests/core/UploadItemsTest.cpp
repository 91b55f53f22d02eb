// The upload items against the sandbox: what a record post sends (inner path and
// parts), what the sandbox stores of it, the files kept beside a queued record and
// the photo upload's request.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "EngineSandbox.h"
#include "core/MyUserInfo.h"
#include "core/ZAUpdateDataImage.h"
#include "core/ZAUploadDataRecord.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "platform/base/FileUtil.h"
#include "platform/gfx/ImageObject.h"
#include "sandbox/SandboxDatabase.h"

namespace {

using Record = ZAUploadDataRecord;
using engine_test::kDemoUid;
using engine_test::RecordingObserver;

// 8 x 6 stored pixels, shown turned a quarter (6 x 8) unless told otherwise.
gfx::Image picture(gfx::ImageOrientation orientation = gfx::ImageOrientation::Right) {
  std::vector<std::uint32_t> px(8 * 6, gfx::premultiply(200, 40, 40, 255));
  // The pixels stay 8 x 6 and only the orientation differs. A width of 6 further on therefore
  // proves that the picture was really redrawn upright, not just passed along.
  return gfx::Image::fromPixels(8, 6, std::move(px)).withOrientation(orientation);
}

base::Value imageValue(const gfx::Image& image) { return base::Value(gfx::ImageObject::make(image)); }

std::string textOf(const base::Bytes& b) { return std::string(b.begin(), b.end()); }

// Adds two things to the engine sandbox: an observer that records how the engine's record tasks
// end, and a record item of its own for looking at requests and cache paths without sending
// anything.
class UploadItemsTest : public engine_test::EngineSandboxTest {
 protected:
  void SetUp() override {
    EngineSandboxTest::SetUp();
    // Faults are cleared at both ends, so a failure planned by one test cannot hit the requests of
    // another.
    server_->setFaults({});
    observer_ = std::make_shared<RecordingObserver>();
    ZEEngine::sharedInstance().addDataObserver(observer_, "ZAUploadDataRecord");
  }
  void TearDown() override {
    // Unregistered before the base class takes its own setup down, so no late event reaches this
    // observer.
    ZEEngine::sharedInstance().removeDataObserver(observer_);
    server_->setFaults({});
    EngineSandboxTest::TearDown();
    // The next suites start without a configuration (and its API host).
    ZAConfigs::resetSharedInstance();
  }

  // Builds a record task without a sender. The class name ties it to the upload item and is also
  // the name the observer listens under.
  static std::shared_ptr<ZETask> recordTask(std::initializer_list<base::Dictionary::Entry> args,
                                            std::int32_t kind = 0) {
    auto task = ZETask::createWithSender(nullptr, "ZAUploadDataRecord", kind, 0);
    auto dict = base::Dictionary::create(std::vector<base::Dictionary::Entry>(args));
    task->setArgDict(dict);
    return task;
  }
  // A task as the queue reads it back after a restart: stored and rebuilt.
  static std::shared_ptr<ZETask> storedAndReadBack(const std::shared_ptr<ZETask>& task) {
    // Storing has side effects beyond the returned dictionary: the picture and the voice clip are
    // copied to files. Null means that storing or reading back failed, so callers check the
    // result.
    auto stored = task->serialize();
    if (!stored) return nullptr;
    auto back = ZETask::task();
    if (!back->unserialize(base::Value(stored))) return nullptr;
    return back;
  }

  // Sends the task through the engine; true on success.
  bool send(const std::shared_ptr<ZETask>& task) {
    // The observer keeps the events of the whole test, so the wait is for one more outcome than
    // there was before. The count must be taken before the task is added, or a quick answer would
    // be missed.
    std::size_t before = observer_->count("success") + observer_->count("failed");
    if (!ZEEngine::sharedInstance().addTask(task)) return false;
    waitFor([&] { return observer_->count("success") + observer_->count("failed") > before; }, 20);
    auto events = observer_->events();
    // Searches from the newest event back. A retried task has several outcomes, and the latest is
    // the one that belongs to this send.
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->task == task && (it->kind == "success" || it->kind == "failed")) return it->kind == "success";
    // Reached when the wait ran out without an outcome for this task, which counts as a failure.
    return false;
  }
  std::vector<sandbox::RecordRow> records() { return server_->database().recordsOf(kDemoUid); }
  // Builds the request without sending it, so the inner path can be inspected first.
  std::string rurlOf(const std::shared_ptr<ZETask>& task) {
    return record_.getDataRequestForTask(task)->requestParams()->get("rurl").stringValue();
  }
  // Each call writes to the same path, so a new clip replaces the one before it.
  std::filesystem::path voiceFile(const std::string& bytes) {
    auto path = dir_.path() / "voice.amr";
    EXPECT_TRUE(base::FileUtil::writeAtomically(path, bytes));
    return path;
  }

  std::shared_ptr<RecordingObserver> observer_;
  Record record_;
};

// Only the request is built here. With nothing but text given, privacy and status still appear,
// both as 0, and no place or audio fields are added. The comparison stops at api_version because
// the fields after it vary.
TEST_F(UploadItemsTest, TheRecordRequestIsAnUploadQueuePostOfTheAgent) {
  auto request = record_.getDataRequestForTask(recordTask({{Record::kTxtContent, "hi"}}));
  EXPECT_EQ(request->httpMethod(), ZEDataRequest::kHttpPost);
  EXPECT_EQ(request->requestApi(), "/mobile/agent3.json");
  EXPECT_EQ(request->queueType(), ZEDataRequest::kQueueUpload);
  std::string rurl = request->requestParams()->get("rurl").stringValue();
  EXPECT_EQ(rurl.rfind(
                "/capi/rest.php?&method=record.post&uid=10001&privacy=0&content=hi&status=0&api_version=", 0),
            0u)
      << rurl;
}

// What the sandbox stores of a post, one case per row.
struct PostCase {
  const char* name;
  std::vector<base::Dictionary::Entry> args;
  std::string content;
  std::int64_t privacy, status;
  // No value means that the field never reached the sandbox, while an empty string means that it
  // arrived empty. The cases tell the two apart.
  std::optional<std::string> location, lat, lon, picurl;
};

TEST_F(UploadItemsTest, TextPlaceAndPictureAddressArriveAsSent) {
  // The values hold "&", "#" and "=" on purpose. The first text contains "&privacy=2" while the
  // privacy argument is 1, so a missing encoding would show as a stored privacy of 2 and a
  // shortened text. An empty place name is still sent, an empty picture address is not, and
  // content that is not a string becomes empty text.
  const std::vector<PostCase> cases = {
      {"no place",
       {{Record::kTxtContent, "你好 world&privacy=2#x"}, {Record::kPrivacy, 1}, {Record::kStatus, 2}},
       "你好 world&privacy=2#x",
       1,
       2,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {"place key with an empty name",
       {{Record::kTxtContent, "在这里"},
        {Record::kLocation, ""},
        {Record::kLat, 31.25},
        {Record::kLon, "121.5"}},
       "在这里",
       0,
       0,
       "",
       "31.25",
       "121.5",
       std::nullopt},
      {"place, coordinates and picture address that hold query characters",
       {{Record::kTxtContent, "t"},
        {Record::kLocation, "人民广场 & 南京路"},
        {Record::kLat, "31.2&status=1"},
        {Record::kLon, "121.4 E"},
        {Record::kPicUrl, "http://img.tavelo.test/a.jpg?w=1&h=2"}},
       "t",
       0,
       0,
       "人民广场 & 南京路",
       "31.2&status=1",
       "121.4 E",
       "http://img.tavelo.test/a.jpg?w=1&h=2"},
      {"empty picture address and stored numbers as text",
       {{Record::kTxtContent, "t"}, {Record::kPicUrl, ""}, {Record::kPrivacy, "2"}, {Record::kStatus, "2"}},
       "t",
       2,
       2,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {"text that is not text",
       {{Record::kTxtContent, 42}, {Record::kPicUrl, "http://x.test/p.png"}},
       "",
       0,
       0,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       "http://x.test/p.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto task = ZETask::createWithSender(nullptr, "ZAUploadDataRecord", 0, 0);
    task->setArgDict(base::Dictionary::create(c.args));
    // Counted around each send, so that one task is shown to make exactly one record and the last
    // row is surely this one.
    std::size_t before = records().size();
    ASSERT_TRUE(send(task));
    auto rows = records();
    ASSERT_EQ(rows.size(), before + 1);
    const auto& r = rows.back();
    EXPECT_EQ(r.content, c.content);
    EXPECT_EQ(r.privacy, c.privacy);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.location, c.location);
    EXPECT_EQ(r.lat, c.lat);
    EXPECT_EQ(r.lon, c.lon);
    EXPECT_EQ(r.picurl, c.picurl);
    // None of the cases has a picture or a clip, so no audio length and no file part may turn up.
    EXPECT_FALSE(r.audioLength);
    EXPECT_TRUE(r.picture.empty());
    EXPECT_TRUE(r.audio.empty());
  }
}

// The clip is sent from the recorded file while that exists and otherwise from the copy made when
// the task was stored. With neither, the post still goes out, without the part.
TEST_F(UploadItemsTest, VoiceClipsComeFromTheRecordingOrItsCopy) {
  struct VoiceCase {
    const char* name;
    bool recording;      // the recorded file exists when the request is built
    bool queuedFirst;    // the task went through storage (which copies the clip)
    base::Value format;  // AUDIOFORMAT, absent when not set
    std::string expectedAudio;
    std::optional<std::string> expectedFormat;
    std::int64_t expectedLength;
  };
  // Each clip has its own bytes, so the stored audio shows which file was really read.
  const std::vector<VoiceCase> cases = {
      {"recording at hand", true, false, {}, "#!AMR\nclip-1", std::nullopt, 7},
      {"recording gone after a restart: the copy is sent", false, true, {}, "#!AMR\nclip-2", std::nullopt, 7},
      {"a format when a composer sets one", true, false, "amr", "#!AMR\nclip-3", "amr", 7},
      {"no recording and no copy: no part", false, false, {}, "", std::nullopt, 0},
  };
  double stamp = 1700000100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stamp goes into the names of the kept files, so a fresh one per case keeps a case from
    // finding files that belong to another.
    stamp += 1;
    auto path = voiceFile(c.expectedAudio.empty() ? "unused" : c.expectedAudio);
    auto task = recordTask({{Record::kTxtContent, "听听"},
                            {Record::kTimestamp, stamp},
                            {Record::kHasAudio, true},
                            {Record::kAudioLength, c.expectedLength}});
    if (c.expectedAudio.empty()) {
      // This case claims audio but has no file, no path and no length. The length must then be
      // sent as 0.
      ASSERT_TRUE(base::FileUtil::removeIfPresent(path));
      task->argDict()->set(Record::kAudioLength, base::Value());
    } else {
      task->argDict()->set(Record::kAudioContent, path.string());
    }
    if (!c.format.isAbsent()) task->argDict()->set(Record::kAudioFormat, c.format);
    // Storing copies the clip, so it has to come before the recording is deleted below; the other
    // way round there would be nothing to copy.
    if (c.queuedFirst) task = storedAndReadBack(task);
    ASSERT_TRUE(task);
    if (!c.recording) {
      ASSERT_TRUE(base::FileUtil::removeIfPresent(path));
    }

    // Read before sending, since an accepted post deletes the copy.
    std::string rurl = rurlOf(task);
    EXPECT_NE(rurl.find("&audio_length=" + std::to_string(c.expectedLength)), std::string::npos) << rurl;
    // A missing value formatted into the path would show up as this text.
    EXPECT_EQ(rurl.find("(null)"), std::string::npos) << rurl;
    // Both sides are booleans: the field must be present exactly when the case expects a format.
    EXPECT_EQ(rurl.find("audio_format") != std::string::npos, c.expectedFormat.has_value()) << rurl;

    ASSERT_TRUE(send(task));
    const auto r = records().back();
    EXPECT_EQ(textOf(r.audio), c.expectedAudio);
    EXPECT_EQ(r.audioLength, std::optional<std::int64_t>(c.expectedLength));
    EXPECT_EQ(r.audioFormat, c.expectedFormat);
    // Accepted: no copy stays behind.
    EXPECT_FALSE(base::FileUtil::exists(record_._getCacheAudio(*task)));
  }
}

// Follows a picture through a restart: storing writes it to a PNG and takes it out of the
// arguments, the rebuilt task knows only the time stamp and the flag, and the request loads the
// file again.
TEST_F(UploadItemsTest, AQueuedPictureIsKeptUprightAsPngAndSentFromItAfterARestart) {
  auto live = recordTask({{Record::kTxtContent, "看图"},
                          {Record::kTimestamp, 1700000000.5},
                          {Record::kHasPic, true},
                          {Record::kPicContent, imageValue(picture())}});
  // This call is what writes the PNG.
  auto stored = live->serialize();
  ASSERT_TRUE(stored);
  const auto& args = *stored->get("argDict").dictionaryValue();
  // The image object itself cannot be stored. The flag stays, as text, and tells the rebuilt task
  // to look for the file.
  EXPECT_FALSE(args.contains(Record::kPicContent));
  EXPECT_EQ(args.get(Record::kHasPic).stringValue(), "1");
  // The digest of "1700000000.500000", worked out elsewhere.
  std::string png = record_._getCacheImage(*live);
  EXPECT_EQ(std::filesystem::path(png).filename(), "UploadRecordImage_3d73cb17d9b543e95bceee3e669cdbe1.png");
  EXPECT_EQ(std::filesystem::path(png).parent_path(),
            base::Paths::documentsDir() / std::to_string(kDemoUid) / "ZAUploadDataRecord");
  auto onDisk = gfx::Image::fromFile(png);
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(onDisk->pixelWidth(), 6);  // upright: PNG keeps no orientation
  EXPECT_EQ(onDisk->pixelHeight(), 8);

  // From here on only the rebuilt task is used; it holds no picture, so both the icon and the
  // upload have to come from the file.
  auto back = ZETask::task();
  ASSERT_TRUE(back->unserialize(base::Value(stored)));
  EXPECT_EQ(record_._getCacheImage(*back), png);  // the time stamp read back as text names the same file
  auto info = record_.getUploadQueueItemDetailInfoForTask(*back);
  ASSERT_TRUE(info->iconImage());

  ASSERT_TRUE(send(back));
  const auto r = records().back();
  ASSERT_FALSE(r.picture.empty());
  // The copy on disk is a PNG, but what goes to the server is a JPEG.
  EXPECT_EQ(r.pictureType, "image/jpeg");
  auto sent = gfx::Image::decode(r.picture);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->pixelWidth(), 6);
  EXPECT_EQ(sent->pixelHeight(), 8);
  // Deleted once the server has accepted the record.
  EXPECT_FALSE(base::FileUtil::exists(png));
}

TEST_F(UploadItemsTest, ALivePictureIsSentUprightAndAMissingOneLeavesNoPart) {
  auto live = recordTask({{Record::kTxtContent, "a"},
                          {Record::kTimestamp, 1700000200.0},
                          {Record::kHasPic, true},
                          {Record::kPicContent, imageValue(picture())}});
  // This task was not stored by the test beforehand, so the orientation has to be applied to the
  // picture in the arguments, not only when a PNG is written.
  ASSERT_TRUE(send(live));
  auto sent = gfx::Image::decode(records().back().picture);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->pixelWidth(), 6);

  // The flag says there is a picture, but neither the content nor a kept file exists. The text
  // must still arrive.
  auto lost =
      recordTask({{Record::kTxtContent, "b"}, {Record::kTimestamp, 1700000201.0}, {Record::kHasPic, true}});
  ASSERT_TRUE(send(lost));
  EXPECT_TRUE(records().back().picture.empty());
  EXPECT_EQ(records().back().content, "b");
}

// The local signature follows a post only if all three conditions hold: status 1, kind 0 and
// success. Each of the later cases breaks one of them.
TEST_F(UploadItemsTest, OnlyASuccessfulRefreshOfASignatureUpdateChangesTheSignature) {
  auto user = ZAConfigs::sharedInstance().myUserInfo();
  ASSERT_TRUE(user);
  struct SignatureCase {
    const char* name;
    int status;
    std::int32_t kind;
    bool fail;
    bool changes;
  };
  const std::vector<SignatureCase> cases = {
      {"signature, refresh, accepted", 1, 0, false, true},
      {"signature, get-more kind", 1, 1, false, false},
      {"signature, failed", 1, 0, true, false},
      {"ordinary record", 2, 0, false, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set back for each case, so that a change made by the one before cannot pass for a result of
    // this one.
    user->setState("旧签名");
    std::string text = "签名" + std::to_string(++n);
    // Fails one request only. This case uses it up, so the next one is answered normally.
    if (c.fail) server_->setFaults({.failFirst = 1});
    EXPECT_EQ(send(recordTask({{Record::kTxtContent, text}, {Record::kStatus, c.status}}, c.kind)), !c.fail);
    EXPECT_EQ(user->state(), std::optional<std::string>(c.changes ? text : "旧签名"));
  }
  // The server took the accepted signature as well.
  EXPECT_EQ(server_->database().userById(kDemoUid)->state, "签名2");
}

// The kept files may go only after a success, because for a task read back from storage they are
// the sole source of its picture and clip.
TEST_F(UploadItemsTest, AFailedPostKeepsItsFilesForTheRetry) {
  auto path = voiceFile("#!AMR\nkeep");
  auto task = storedAndReadBack(recordTask({{Record::kTxtContent, "retry"},
                                            {Record::kTimestamp, 1700000300.0},
                                            {Record::kHasAudio, true},
                                            {Record::kAudioContent, path.string()},
                                            {Record::kHasPic, true},
                                            {Record::kPicContent, imageValue(picture())}}));
  ASSERT_TRUE(task);
  // With the recording gone, the audio that arrives at the end can only come from the copy.
  ASSERT_TRUE(base::FileUtil::remove(path));
  // Only the first request fails, so sending the same task again succeeds without further setup.
  server_->setFaults({.failFirst = 1});
  EXPECT_FALSE(send(task));
  EXPECT_TRUE(base::FileUtil::exists(record_._getCacheImage(*task)));
  EXPECT_TRUE(base::FileUtil::exists(record_._getCacheAudio(*task)));
  ASSERT_TRUE(send(task));
  EXPECT_EQ(textOf(records().back().audio), "#!AMR\nkeep");
  EXPECT_FALSE(records().back().picture.empty());
}

// An empty record was queued, refused by the server and kept as failed for good.
TEST_F(UploadItemsTest, AnEmptyRecordIsRefusedWhenItIsMade) {
  // A record counts as empty when it has no text apart from white space, no picture or audio flag
  // that is true and no picture address. A flag alone is enough; the file behind it is not looked
  // at. Empty text is allowed for a signature, since that is how one is cleared.
  struct Case {
    std::initializer_list<base::Dictionary::Entry> args;
    bool refused;
  } cases[] = {
      {{{Record::kTxtContent, ""}}, true},
      {{{Record::kTxtContent, " \n\t"}}, true},
      {{}, true},
      {{{Record::kTxtContent, ""}, {Record::kHasPic, false}, {Record::kPicUrl, ""}}, true},
      {{{Record::kTxtContent, "x"}}, false},
      {{{Record::kHasPic, true}}, false},
      {{{Record::kHasAudio, true}}, false},
      {{{Record::kPicUrl, "http://p/x.jpg"}}, false},
      {{{Record::kTxtContent, ""}, {Record::kStatus, Record::kStatusSignature}},
       false},  // clears the signature
  };
  // Asks the item directly; the part below goes through the queue and checks that the refusal
  // reaches the caller.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(record_.refusalForTask(*recordTask(cases[i].args)).has_value(), cases[i].refused)
        << "case " << i;

  std::optional<base::Error> error;
  bool done = false;
  // Installed before the task is handed over, so that the queue manager is there to answer it.
  ZEUploadQueueItemsManager::installHandlers();
  recordTask({{Record::kTxtContent, "  "}})
      ->addToUploadQueue([&](const std::optional<base::Error>& e, const std::string&) {
        error = e;
        done = true;
      });
  // The answer may come later than the call, and the callback writes to the locals above, so the
  // test waits for it before reading them.
  ASSERT_TRUE(waitFor([&] { return done; }));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, ZEUploadQueueItemsManager::kErrorRefused);
  EXPECT_EQ(error->message, "内容不能为空");
  // A refused record must not be left in the queue, not even as a failed item.
  EXPECT_EQ(ZEUploadQueueItemsManager::sharedInstance()->numberOfUploadItems(), 0);
  // The manager is a shared instance, so it is dropped for the tests that follow.
  ZEUploadQueueItemsManager::purgeSharedInstance();
}

TEST_F(UploadItemsTest, StorageKeepsTextFormsAndRefusesWhatItCannotWrite) {
  // Numbers and booleans turn into text when stored: 1 becomes "1", false becomes "0" and 31.5
  // becomes "31.5". The bytes and the list have no such form and are left out without failing the
  // rest.
  auto task = recordTask({{Record::kTxtContent, "x"},
                          {Record::kPrivacy, 1},
                          {Record::kHasPic, false},
                          {Record::kLat, 31.5},
                          {"blob", base::Value(base::Bytes{1, 2})},
                          {"list", base::Array::make({1})}});
  auto args = record_.serialize(*task);
  ASSERT_TRUE(args);
  EXPECT_EQ(base::Value(args), base::Value(base::Dictionary::make({{Record::kTxtContent, "x"},
                                                                   {Record::kPrivacy, "1"},
                                                                   {Record::kHasPic, "0"},
                                                                   {Record::kLat, "31.5"}})));
  // Reading back does not restore the number types, so code that reads the arguments must accept
  // text as well. Anything but a dictionary gives nothing.
  EXPECT_EQ(record_.unserialize(base::Value(args)), args);
  EXPECT_FALSE(record_.unserialize(base::Value("x")));

  // Nobody signed in: there is no folder for the picture, so nothing is stored.
  ZAConfigs::sharedInstance().clearLoginInfo();
  auto withPicture = recordTask(
      {{Record::kTimestamp, 1.0}, {Record::kHasPic, true}, {Record::kPicContent, imageValue(picture())}});
  EXPECT_FALSE(record_.serialize(*withPicture));
  // The refusal of the item makes storing the whole task fail, rather than storing it without its
  // picture.
  EXPECT_FALSE(withPicture->serialize());
}

TEST_F(UploadItemsTest, TheOutboxShowsTheRecordsTextAndKind) {
  struct InfoCase {
    int status;
    const char* firstRun;
  };
  // Status 1 gets the signature wording; 0 and 2 share the one for ordinary records. The plain
  // description is the same for all three.
  for (const auto& c : {InfoCase{1, "编辑签名 "}, InfoCase{2, "发布记录： "}, InfoCase{0, "发布记录： "}}) {
    // The upload time is given as text, as it is after a restart, and must come back as a number
    // with its fraction.
    auto task = recordTask(
        {{Record::kTxtContent, "今天"}, {Record::kStatus, c.status}, {"UPLOAD_TIME", "1700000000.25"}});
    auto info = record_.getUploadQueueItemDetailInfoForTask(*task);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->description(), "发表日志:今天");
    EXPECT_DOUBLE_EQ(info->uploadtime(), 1700000000.25);
    EXPECT_FALSE(info->iconImage());
    EXPECT_FALSE(info->isSilence());
    auto runs = base::Value(info->richdescription());
    // The order matters as well: first the lead-in in style 0, then the record's text in style 1.
    EXPECT_EQ(runs, base::Value(base::Array::make(
                        {base::Dictionary::make({{ZEUploadQueueItemDetailInfo::kStyleKey, 0},
                                                 {ZEUploadQueueItemDetailInfo::kContentKey, c.firstRun}}),
                         base::Dictionary::make({{ZEUploadQueueItemDetailInfo::kStyleKey, 1},
                                                 {ZEUploadQueueItemDetailInfo::kContentKey, "今天"}})})));
  }
}

// Takes a photo through storing, reading back, request building and sending. The kept file has to
// last until the server has accepted the upload.
TEST_F(UploadItemsTest, ThePhotoUploadEncodesItsNameAndKeepsThePhotoUntilTheSandboxHasIt) {
  ZAUpdateDataImage photo;
  auto task = ZETask::createWithSender(nullptr, "ZAUpdateDataImage", 0, 0);
  // The name contains "&albumid=1", which would add a second album id to the inner path if it were
  // not encoded.
  task->setArgDict(base::Dictionary::make({{ZAUpdateDataImage::kPicName, "春游&albumid=1"},
                                           {ZAUpdateDataImage::kPicTimestamp, "1700000000"},
                                           {ZAUpdateDataImage::kPicContent, imageValue(picture())}}));
  // Storing writes the PNG that the rebuilt task below depends on.
  auto stored = task->serialize();
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->get("argDict").dictionaryValue()->contains(ZAUpdateDataImage::kPicContent));
  // Unlike the pictures of records, which lie in a folder per user, this file goes to the Caches
  // folder of the data directory.
  std::string file = photo._getCacheImage(*task);
  EXPECT_EQ(std::filesystem::path(file),
            base::Paths::dataDir() / "Caches" / "uploadpic_24920decf83f6960b80f737a28eeafc1.png");
  ASSERT_TRUE(base::FileUtil::exists(file));

  auto back = ZETask::task();
  ASSERT_TRUE(back->unserialize(base::Value(stored)));
  auto request = photo.getDataRequestForTask(back);
  EXPECT_EQ(request->httpMethod(), ZEDataRequest::kHttpPost);
  EXPECT_EQ(request->queueType(), ZEDataRequest::kQueueUpload);
  std::string rurl = request->requestParams()->get("rurl").stringValue();
  // The two Chinese characters take three UTF-8 bytes each; "&" becomes %26 and "=" becomes %3D.
  // The same encoded name serves as title, source file name and album name.
  const std::string name = "%E6%98%A5%E6%B8%B8%26albumid%3D1";
  EXPECT_EQ(rurl.rfind("/photo/post_pc.php?&uid=10001&title=" + name + "&srcfilename=" + name +
                           "&albumname=" + name + "&albumid=47890689&",
                       0),
            0u)
      << rurl;
  // The rebuilt task has no picture of its own, so this part was loaded from the PNG, already
  // upright at 6 pixels wide.
  auto part = request->imageParams()->get("picstream").objectAs<gfx::ImageObject>();
  ASSERT_TRUE(part);
  EXPECT_EQ(part->image().pixelWidth(), 6);

  auto info = photo.getUploadQueueItemDetailInfoForTask(*back);
  EXPECT_EQ(info->description(), "上传图片\"春游&albumid=1\"");
  EXPECT_TRUE(info->iconImage());
  EXPECT_EQ(info->richdescription()->count(), 4u);

  // The fixture's observer is registered for the record item only, so the photo item needs its
  // own. Being new, it starts from zero and can wait for a count of exactly 1.
  auto observer = std::make_shared<RecordingObserver>();
  ZEEngine::sharedInstance().addDataObserver(observer, "ZAUpdateDataImage");
  ASSERT_TRUE(ZEEngine::sharedInstance().addTask(back));
  ASSERT_TRUE(waitFor([&] { return observer->count("success") + observer->count("failed") == 1; }, 20));
  ZEEngine::sharedInstance().removeDataObserver(observer);
  EXPECT_EQ(observer->count("success"), 1u);
  auto photos = server_->database().photosOf(kDemoUid);
  ASSERT_EQ(photos.size(), 1u);
  // The sandbox stores the decoded name, and the album id is still the one from the path, not the
  // 1 in the name.
  EXPECT_EQ(photos[0].title, "春游&albumid=1");
  EXPECT_EQ(photos[0].srcfilename, "春游&albumid=1");
  EXPECT_EQ(photos[0].albumname, "春游&albumid=1");
  EXPECT_EQ(photos[0].albumid, 47890689);
  auto sent = gfx::Image::decode(photos[0].picture);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->pixelWidth(), 6);
  // The upload was accepted, so the kept file has served its purpose and must be gone.
  EXPECT_FALSE(base::FileUtil::exists(file));
}

}  // namespace
