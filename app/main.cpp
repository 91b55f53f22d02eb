// tavelo: the client's command-line driver.
//
//   tavelo [--home DIR] [--api-host URL] [--scale N] [--position LAT,LON] [--version] [COMMAND [ARGS...]]
//
//   --position LAT,LON       the device's position for this run, ahead of the desktop's
//                            location service
//
//   (no command)             opens the client in a desktop window (the phone's screen at
//                            --scale pixels per point, 2 unless given)
//   login ACCOUNT [PASSWORD] signs in (or restores the stored session) and prints the user id;
//                            without PASSWORD it is read from a prompt or standard input
//   friends                  refreshes the friend list and prints fuid, name and online state
//   post TEXT [--picture FILE] [--voice FILE]
//                            queues a record post and runs the upload queue until it has
//                            nothing left to send or an upload fails
//   outbox [--retry|--clear] lists the upload queue (id, state, kind, text); --retry sends
//                            the failed items again, --clear removes them
//   shots --out DIR [--account ACCOUNT --password PASSWORD]
//                            starts the whole client headless and writes one PNG per screen
//                            of a fixed walk (signing in with the account when nobody is)
//   list LIST_ID [--id N] [--pages N] [--png FILE]
//                            opens a list (dynamic_list, demo_list) on a screen, fetches N pages,
//                            prints its items and renders the screen
//   whoami                   prints the signed-in user's id, a tab and the name
//   chat send UID TEXT...    sends each TEXT as its own chat message, in order, and waits
//                            for every answer (non-zero naming each one not taken)
//   chat listen [--count N] [--timeout S]
//                            prints "<sender id><tab><text>" for each chat message received
//   chat history UID         prints the stored conversation with UID, oldest first
//   shake --out DIR [--screen ID] [--wait S] [--account ACCOUNT --password PASSWORD]
//                            starts the client headless, opens the screen registered as ID
//                            (ZATeamShakeViewController), shakes the device and writes the
//                            screen before the shake and S seconds (4) after it

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "account/LoginRequest.h"
#include "app/ChatCommand.h"
#include "app/ListCommand.h"
#include "app/ShotsWalk.h"
#include "app/ZEAppStartup.h"
#include "core/MyUserInfo.h"
#include "core/Utils.h"
#include "core/UtilsOauth.h"
#include "core/ZAConfigs.h"
#include "core/ZAUploadDataBase.h"
#include "core/ZAUploadDataRecord.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "platform/base/Clock.h"
#include "platform/base/DataFolderLock.h"
#include "platform/base/FileUtil.h"
#include "platform/base/FreedPages.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/Json.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/StringNumber.h"
#include "platform/gfx/ImageObject.h"
#include "platform/services/LocationManager.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/SystemLinks.h"
#include "platform/ui/DesktopWindow.h"
#include "platform/ui/MemoryPressureMonitor.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tavelo [--home DIR] [--api-host URL] [--scale N] [--position LAT,LON] [--version]\n"
               "              [COMMAND [ARGS...]]\n"
               "without a command the client opens in a desktop window (--scale 1: half size)\n"
               "commands:\n"
               "  login ACCOUNT [PASSWORD] sign in and print the user id (the password is read from\n"
               "                           standard input or a prompt when left out)\n"
               "  friends                  print the signed-in user's friends (fuid, name, online)\n"
               "  post TEXT [--picture FILE] [--voice FILE]\n"
               "                           post a record through the upload queue\n"
               "  outbox [--retry|--clear] list the upload queue; send or remove its failed items\n"
               "  shots --out DIR [--account ACCOUNT --password PASSWORD]\n"
               "                           write a PNG of each screen of the client's walk\n"
               "  list LIST_ID [--id N] [--pages N] [--png FILE]\n"
               "                           open a list on a screen, print its items, render it\n"
               "  whoami                   print the signed-in user's id and name\n"
               "  chat send UID TEXT...    send chat messages, one per TEXT, in order\n"
               "  chat listen [--count N] [--timeout S]\n"
               "                           print the chat messages that arrive\n"
               "  chat history UID         print the stored conversation with UID\n"
               "  shake --out DIR [--screen ID] [--wait S] [--account ACCOUNT --password PASSWORD]\n"
               "                           open a screen, shake the device, write the screen\n"
               "                           before and after\n");
  return 2;
}

// The password when the command line leaves it out: typed at a prompt without echo
// on a terminal, else the first line of standard input. Never an argument that other
// users of the machine could read.
std::optional<std::string> readPassword() {
  std::string line;
  const bool terminal = ::isatty(STDIN_FILENO);
  termios saved{};
  if (terminal) {
    std::fprintf(stderr, "Password: ");
    std::fflush(stderr);
    if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
      termios quiet = saved;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
  }
  bool got = static_cast<bool>(std::getline(std::cin, line));
  if (terminal) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fprintf(stderr, "\n");
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!got || line.empty()) return std::nullopt;
  return line;
}

// The account sign-in, through the client's login request.
int login(const std::string& account, std::optional<std::string> password) {
  auto& configs = ZAConfigs::sharedInstance();
  if (configs.accessToken() && configs.tokenSecret() && configs.uid()) {
    std::fprintf(stderr, "tavelo: session restored for user %s\n", configs.uid()->c_str());
    std::printf("%s\n", configs.uid()->c_str());
    return 0;
  }
  if (!password) password = readPassword();
  if (!password) {
    std::fprintf(stderr, "tavelo: no password given\n");
    return 1;
  }
  struct Owner : LoginRequestDelegate {
    void requestOver(int c, int, const base::DictionaryRef&) override {
      code = c;
      done = true;
    }
    int code = 0;
    bool done = false;
  } owner;
  LoginRequest request;
  request.setDelegate(&owner);
  request.doLogin(account, *password);
  base::RunLoop::current().runUntil([&] { return owner.done; }, 120);
  const std::string host = configs.apiHostStr();
  if (!owner.done) {
    std::fprintf(stderr, "tavelo: the server at %s did not answer in time\n", host.c_str());
    return 1;
  }
  switch (owner.code) {
    case 1:
      ZAUtils_EventBus::dispatchEvent("notify_user_login");
      std::printf("%s\n", configs.uid().value_or("").c_str());
      return 0;
    case -100:
      std::fprintf(stderr, "tavelo: the account still has to complete its profile\n");
      std::printf("%s\n", configs.uid().value_or("").c_str());
      return 0;
    case 4001104:
      std::fprintf(stderr, "tavelo: 帐号不存在\n");
      return 1;
    case 4001105:
      std::fprintf(stderr, "tavelo: 帐号或密码不对\n");
      return 1;
    case 8000:
    case 8010:
      std::fprintf(stderr, "tavelo: the server asks for a captcha\n");
      return 1;
    case LoginRequest::kSessionNotStored:
      std::fprintf(stderr, "tavelo: signed in, but the session could not be saved in %s\n",
                   base::Paths::dataDir().c_str());
      return 1;
    case LoginRequest::kUnreachable: {
      const auto& e = request.lastTransportError();
      bool late = e && e->code == base::HttpRequest::kTimedOut;
      std::fprintf(stderr, "tavelo: 当前网络不可用 (the server at %s %s)\n", host.c_str(),
                   late ? "did not answer in time" : "could not be reached");
      return 1;
    }
    case 0:
      // An answer came, but not one of the service's: a proxy page, a server error.
      if (request.lastHttpStatus() != 200)
        std::fprintf(stderr, "tavelo: the server at %s answered HTTP %d instead of signing in\n",
                     host.c_str(), request.lastHttpStatus());
      else
        std::fprintf(stderr, "tavelo: the server at %s gave an answer that is not a sign-in answer\n",
                     host.c_str());
      return 1;
    default:
      std::fprintf(stderr, "tavelo: the server refused the sign-in (code %d)\n", owner.code);
      return 1;
  }
}

void printFriends(const ZEJson& store) {
  ZEJson friends = store.getJsonForKey("friends");
  for (std::size_t i = 0; i < friends.count(); ++i) {
    ZEJson f = friends.getJsonForIndex(static_cast<std::int32_t>(i));
    std::printf("%s\t%s\t%s\n", f.getStringForKey("fuid").c_str(), f.getStringForKey("fname").c_str(),
                f.getStringForKey("online").c_str());
  }
}

// Refreshes the signed-in user's friend list through the engine; falls back to the
// cached list when the refresh fails.
int friends() {
  auto& configs = ZAConfigs::sharedInstance();
  auto uidText = configs.uid();
  if (!uidText || !configs.accessToken()) {
    std::fprintf(stderr, "tavelo: nobody is signed in (run: tavelo login ACCOUNT)\n");
    return 1;
  }
  const std::int64_t uid = ZEBaseData::signedInUid();
  auto list = ZEDataManager::sharedInstance().getZEDataForCategory("ZAMyFriendListData");
  if (!list) return 1;
  base::RunLoop::current().runUntil([&] { return list->isInitialized(); }, 30);
  // What the cache held, kept aside: a failed refresh may empty the store.
  ZEJson cached = ZEJson::jsonWithObject(list->getZEJsonObjectForID(uid).json().deepCopy());

  struct Observer : ZEDataObserver {
    void requestSuccessForTask(const std::shared_ptr<ZETask>& t) override { finish(t, {}); }
    void requestFailedForTask(const std::shared_ptr<ZETask>& t, const base::Error& e) override {
      finish(t, e);
    }
    void finish(const std::shared_ptr<ZETask>& t, std::optional<base::Error> e) {
      if (t != task) return;
      error = std::move(e);
      done = true;
    }
    std::shared_ptr<ZETask> task;
    std::optional<base::Error> error;
    bool done = false;
  };
  auto observer = std::make_shared<Observer>();
  observer->task = ZETask::createWithSender(nullptr, "ZAMyFriendListData", 0, uid);
  auto& engine = ZEEngine::sharedInstance();
  engine.addDataObserver(observer, "ZAMyFriendListData");
  if (!engine.addTask(observer->task)) return 1;
  base::RunLoop::current().runUntil([&] { return observer->done; }, 90);
  engine.removeDataObserver(observer);
  if (observer->done && !observer->error) {
    printFriends(list->getZEJsonObjectForID(uid));
    engine.waitForDataThread();  // the cache write
    return 0;
  }
  std::string why =
      !observer->done ? "no answer in time"
      : observer->error->domain == ZEEngine::kHttpResultErrorDomain
          ? "the server could not be reached"
          : "the server refused the request (code " + std::to_string(observer->error->code) + ")";
  if (cached.haveJsonValueForKey("friends")) {
    std::fprintf(stderr, "tavelo: %s; showing the cached friend list\n", why.c_str());
    printFriends(cached);
    return 0;
  }
  std::fprintf(stderr, "tavelo: %s, and no friend list is cached\n", why.c_str());
  return 1;
}

bool signedIn() {
  auto& configs = ZAConfigs::sharedInstance();
  if (configs.uid() && configs.accessToken()) return true;
  std::fprintf(stderr, "tavelo: nobody is signed in (run: tavelo login ACCOUNT)\n");
  return false;
}

// Whole seconds of an AMR-NB clip ("#!AMR\n" and 20 ms frames); nothing when the
// bytes are not one.
std::optional<int> amrSeconds(const base::Bytes& bytes) {
  static const char kMagic[] = "#!AMR\n";
  static const int kFrameBytes[16] = {13, 14, 16, 18, 20, 21, 27, 32, 6, 0, 0, 0, 0, 0, 0, 1};
  const std::size_t magic = sizeof kMagic - 1;
  if (bytes.size() < magic || std::memcmp(bytes.data(), kMagic, magic) != 0) return std::nullopt;
  long frames = 0;
  for (std::size_t at = magic; at < bytes.size(); ++frames) {
    int size = kFrameBytes[(bytes[at] >> 3) & 0x0F];
    if (size == 0 || at + size > bytes.size()) return std::nullopt;
    at += size;
  }
  if (frames == 0) return std::nullopt;
  return std::max<int>(1, static_cast<int>((frames * 20 + 500) / 1000));
}

// The queue's items that this session may send: its own user's.
std::vector<ZEUploadQueueItemRef> ownItems(const ZEUploadQueueItemsManager& queue) {
  std::vector<ZEUploadQueueItemRef> out;
  std::string uid = ZAConfigs::sharedInstance().uid().value_or("");
  for (const auto& item : queue.uploadItems())
    if (item->ownerUid() == uid) out.push_back(item);
  return out;
}

std::shared_ptr<ZEUploadQueueItemsManager> loadedQueue() {
  auto queue = ZEUploadQueueItemsManager::sharedInstance();
  base::RunLoop::main().runUntilIdle();  // the load is scheduled on the main loop
  return queue;
}

// Loading the queue resumes a waiting upload, as at every start. The process ends
// only after an upload under way has its answer: one cut off after the server took
// it would be sent again at the next start.
void finishRunningUpload() {
  auto queue = ZEUploadQueueItemsManager::existingInstance();
  if (!queue || !queue->isUploading()) return;
  std::fprintf(stderr, "tavelo: waiting for the upload under way\n");
  base::RunLoop::main().runUntil([&] { return !queue->isUploading(); }, 180);
}

// Runs the main loop while the signed-in user's items wait, upload or linger after
// success, until an upload fails (an upload under way then still ends). Reports the running upload on
// standard error once it has taken more than a second. True when no upload failed.
bool runQueue(ZEUploadQueueItemsManager& queue) {
  using Clock = std::chrono::steady_clock;
  std::set<std::string> failedBefore;
  for (const auto& item : ownItems(queue))
    if (item->status() == ZEUploadQueueItem::kFailed) failedBefore.insert(item->uploadQueueItemID());
  std::set<std::string> failed;
  std::string running;
  Clock::time_point since, lastShown;
  const auto deadline = Clock::now() + std::chrono::minutes(30);
  while (Clock::now() < deadline) {
    base::RunLoop::main().runOnce(0.1);
    bool busy = false;
    for (const auto& item : ownItems(queue)) {
      const std::string& id = item->uploadQueueItemID();
      if (item->status() == ZEUploadQueueItem::kFailed && !failedBefore.count(id) && !failed.count(id)) {
        std::fprintf(stderr, "tavelo: upload %s failed; it stays in the outbox (tavelo outbox --retry)\n",
                     id.c_str());
        failed.insert(id);
      }
      if (item->status() != ZEUploadQueueItem::kFailed) busy = true;
      if (item->status() != ZEUploadQueueItem::kUploading) continue;
      auto now = Clock::now();
      if (id != running) {
        running = id;
        since = now;
        lastShown = {};
      } else if (now - since > std::chrono::seconds(1) && now - lastShown >= std::chrono::seconds(1)) {
        lastShown = now;
        std::fprintf(stderr, "tavelo: uploading %s: %d%%\n", id.c_str(),
                     static_cast<int>(item->progress() * 100));
      }
    }
    if (!busy) return failed.empty();
    // After a failure nothing new is waited for, only an upload already under way.
    if (!failed.empty() && !queue.isUploading()) return false;
  }
  if (failed.empty()) std::fprintf(stderr, "tavelo: the upload queue did not finish in time\n");
  return false;
}

int post(const std::string& text, const std::optional<std::string>& picture,
         const std::optional<std::string>& voice) {
  if (!signedIn()) return 1;
  using Record = ZAUploadDataRecord;
  auto args = base::Dictionary::make({{Record::kTxtContent, text},
                                      {Record::kTimestamp, base::Clock::wallSeconds()},
                                      {Record::kPrivacy, 0},
                                      {Record::kStatus, static_cast<int>(Record::kStatusRecord)}});
  if (picture) {
    auto image = gfx::Image::fromFile(*picture);
    if (!image) {
      std::fprintf(stderr, "tavelo: cannot read the picture %s: %s\n", picture->c_str(),
                   image.error().message.c_str());
      return 1;
    }
    args->set(Record::kHasPic, true);
    args->set(Record::kPicContent, base::Value(gfx::ImageObject::make(*image)));
  }
  if (voice) {
    auto bytes = base::FileUtil::readBytes(*voice);
    auto seconds = bytes ? amrSeconds(*bytes) : std::nullopt;
    if (!seconds) {
      std::fprintf(stderr, "tavelo: %s is not a readable AMR voice clip\n", voice->c_str());
      return 1;
    }
    args->set(Record::kHasAudio, true);
    args->set(Record::kAudioContent, std::filesystem::absolute(*voice).string());
    args->set(Record::kAudioLength, *seconds);
  }
  auto queue = loadedQueue();
  auto task = ZETask::createWithSender(nullptr, "ZAUploadDataRecord", 0, 0);
  task->setArgDict(args);
  bool answered = false;
  std::optional<base::Error> failure;
  std::string uploadID;
  if (!task->addToUploadQueue([&](const std::optional<base::Error>& e, const std::string& id) {
        failure = e;
        uploadID = id;
        answered = true;
      })) {
    std::fprintf(stderr, "tavelo: the upload queue did not take the post\n");
    return 1;
  }
  base::RunLoop::main().runUntil([&] { return answered; }, 60);
  if (!answered || failure) {
    std::fprintf(stderr, "tavelo: the post could not be queued%s%s\n", failure ? ": " : "",
                 failure ? failure->message.c_str() : "");
    return 1;
  }
  std::fprintf(stderr, "tavelo: queued as %s\n", uploadID.c_str());
  return runQueue(*queue) ? 0 : 1;
}

const char* stateName(std::int32_t status) {
  switch (status) {
    case ZEUploadQueueItem::kFailed:
      return "failed";
    case ZEUploadQueueItem::kWaiting:
      return "waiting";
    case ZEUploadQueueItem::kSucceeded:
      return "sent";
    case ZEUploadQueueItem::kUploading:
      return "uploading";
    default:
      return "unknown";
  }
}

// The stored task of an item, or nullptr.
std::shared_ptr<ZETask> storedTask(const std::string& uploadID) {
  auto stored = base::PropertyList::readDictionary(ZEUploadQueueItemsManager::itemFilePath(uploadID));
  auto task = ZETask::task();
  if (!stored || !task->unserialize(base::Value(stored))) return nullptr;
  return task;
}

// One line per item of the signed-in user: id, state, kind (the upload's category)
// and text (the highlighted part of what the outbox shows, else its title).
void printOutbox(const ZEUploadQueueItemsManager& queue) {
  for (const auto& item : ownItems(queue)) {
    auto task = storedTask(item->uploadQueueItemID());
    std::string kind = task && task->dataCategory() ? task->dataCategory().text() : "?";
    std::string text;
    if (const auto& info = item->uploadQueueItemDetailInfo()) {
      for (const auto& run : *info->richdescription()) {
        const auto& d = run.dictionaryValue();
        if (d && d->get(ZEUploadQueueItemDetailInfo::kStyleKey).intValue() == 1)
          text += ZAUploadDataBase::textForm(d->get(ZEUploadQueueItemDetailInfo::kContentKey)).value_or("");
      }
      if (text.empty()) text = info->description();
    }
    for (char& c : text)
      if (c == '\n' || c == '\t') c = ' ';
    std::printf("%s\t%s\t%s\t%s\n", item->uploadQueueItemID().c_str(), stateName(item->status()),
                kind.c_str(), text.c_str());
  }
}

int outbox(const std::string& action) {
  auto queue = loadedQueue();
  if (action == "--retry") {
    if (!signedIn()) return 1;
    bool any = false;
    for (const auto& item : ownItems(*queue)) any = any || item->status() == ZEUploadQueueItem::kFailed;
    if (any) queue->retryAll();
    bool ok = runQueue(*queue);
    printOutbox(*queue);
    return ok ? 0 : 1;
  }
  if (action == "--clear") {
    int removed = 0;
    for (const auto& item : ownItems(*queue)) {
      if (item->status() != ZEUploadQueueItem::kFailed) continue;
      // The queue deletes the picture and voice files kept beside the item too.
      queue->removeUploadItem(item->uploadQueueItemID());
      ++removed;
    }
    std::fprintf(stderr, "tavelo: %d failed item%s removed\n", removed, removed == 1 ? "" : "s");
  }
  finishRunningUpload();
  printOutbox(*queue);
  return 0;
}

// The whole client in a window on the desktop, until the window is closed.
// The walk picks photos from the same few pictures wherever it runs, never from the
// user's own folder: a copy of them in the data folder is its photo library.
void useWalkPictures() {
  namespace fs = std::filesystem;
  const fs::path source = TAVELO_WALK_PICTURES_DIR;
  const fs::path copy = base::Paths::dataDir() / "walk-pictures";
  std::error_code ec;
  fs::remove_all(copy, ec);
  fs::copy(source, copy, fs::copy_options::recursive, ec);
  if (ec) {
    std::fprintf(stderr,
                 "tavelo: the walk's pictures could not be copied (%s); the photo steps are skipped\n",
                 ec.message().c_str());
    return;
  }
  services::PhotoLibrary::setRootOverride(copy);
}

int window(double scale) {
  auto opened = ui::DesktopWindow::open({scale});
  if (!opened) {
    std::fprintf(stderr,
                 "tavelo: no window can be opened (%s); without a display, `tavelo shots --out DIR` "
                 "draws the screens to pictures\n",
                 opened.error().message.c_str());
    return 1;
  }
  auto desktop = std::move(*opened);
  // Links the user follows open in the desktop's browser; the headless commands
  // and the walk only record them.
  services::SystemLinks::install();
  auto shell = ZEAppStartup::launch();
  ui::MemoryPressureMonitor pressure;
  (void)pressure.start();
  desktop->run();
  pressure.stop();
  base::Preferences::synchronizeAll();
  finishRunningUpload();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  base::returnFreedPagesAtOnce();
  std::string home;
  std::optional<std::string> apiHost;
  double scale = 2;
  std::vector<std::string> command;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (!command.empty()) {
      command.push_back(a);
    } else if (a == "--version") {
      std::printf("tavelo %s\n", TAVELO_VERSION);
      return 0;
    } else if (a == "--home" && i + 1 < argc) {
      home = argv[++i];
    } else if (a == "--api-host" && i + 1 < argc) {
      apiHost = argv[++i];
    } else if (a == "--scale" && i + 1 < argc) {
      char* end = nullptr;
      scale = std::strtod(argv[++i], &end);
      if (*end || !(scale >= 0.5 && scale <= 4)) return usage();
    } else if (a == "--position" && i + 1 < argc) {
      auto position = services::Coordinate::parse(argv[++i]);
      if (!position) {
        std::fprintf(stderr, "tavelo: --position takes LAT,LON in degrees\n");
        return 2;
      }
      services::LocationCenter::shared().setFixedPosition(*position);
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else {
      command.push_back(a);
    }
  }

  std::string hostProblem;
  auto host = apiHost ? ZAConfigs::checkApiHost(*apiHost, &hostProblem) : std::nullopt;
  if (apiHost && !host) {
    std::fprintf(stderr, "tavelo: --api-host %s: %s\n", apiHost->c_str(), hostProblem.c_str());
    return 2;
  }
  if (!home.empty()) base::Paths::setDataDirOverride(std::filesystem::absolute(home));
  // Held to the end of the process: a second client on the folder would send the
  // same queued posts again.
  auto lock = base::DataFolderLock::acquire(base::Paths::dataDir());
  if (!lock.lock) {
    std::fprintf(stderr, "tavelo: %s\n", lock.message.c_str());
    return 1;
  }
  if (host) {
    if (!base::Preferences::standard().set("api_host", *host)) {
      std::fprintf(stderr, "tavelo: the API host is not valid text\n");
      return 1;
    }
    if (!base::Preferences::standard().synchronize())
      std::fprintf(stderr, "tavelo: the API host could not be written to the data folder\n");
  }

  int status;
  if (command.empty()) return window(scale);
  if (command[0] == "shots" || command[0] == "shake") {
    ShotsWalk::Options options;
    std::string screen = "ZATeamShakeViewController";
    double seconds = 4;
    const bool shake = command[0] == "shake";
    for (std::size_t i = 1; i < command.size(); ++i) {
      if (command[i] == "--out" && i + 1 < command.size())
        options.out = command[++i];
      else if (command[i] == "--account" && i + 1 < command.size())
        options.account = command[++i];
      else if (command[i] == "--password" && i + 1 < command.size())
        options.password = command[++i];
      else if (shake && command[i] == "--screen" && i + 1 < command.size())
        screen = command[++i];
      else if (shake && command[i] == "--wait" && i + 1 < command.size()) {
        char* end = nullptr;
        seconds = std::strtod(command[++i].c_str(), &end);
        if (*end || !(seconds >= 0 && seconds <= 120)) return usage();
      } else
        return usage();
    }
    if (options.out.empty()) return usage();
    if (shake) {
      auto& configs = ZAConfigs::sharedInstance();
      if (options.account.empty() && !(configs.accessToken() && configs.uid())) {
        std::fprintf(stderr, "tavelo: nobody is signed in (run tavelo login first, or give --account)\n");
        return 1;
      }
      // Nothing to shake for when the screen does not open.
      auto open = ShotStep::push("before-shake", screen);
      open.action = [push = open.action](ShotsWalk& w) {
        auto outcome = push(w);
        return outcome == ShotStep::kSkip ? ShotStep::kStop : outcome;
      };
      ShotStep signIn{"", ShotStep::kSignedOut,
                      [](ShotsWalk& w) { return w.signIn() ? ShotStep::kSkip : ShotStep::kStop; }};
      options.steps = {signIn, open, ShotStep::shake("after-shake", seconds)};
    }
    if (!shake) useWalkPictures();
    ShotsWalk walk(options);
    status = walk.run();
    base::Preferences::synchronizeAll();
    return status;
  }
  ZEAppStartup::joinLayers();
  if (command[0] == "login" && (command.size() == 2 || command.size() == 3))
    status = login(command[1], command.size() == 3 ? std::optional<std::string>(command[2]) : std::nullopt);
  else if (command[0] == "friends" && command.size() == 1)
    status = friends();
  else if (command[0] == "post" && command.size() >= 2) {
    std::optional<std::string> picture, voice;
    for (std::size_t i = 2; i < command.size(); ++i) {
      if (command[i] == "--picture" && i + 1 < command.size() && !picture)
        picture = command[++i];
      else if (command[i] == "--voice" && i + 1 < command.size() && !voice)
        voice = command[++i];
      else
        return usage();
    }
    status = post(command[1], picture, voice);
  } else if (command[0] == "outbox" && command.size() <= 2) {
    std::string action = command.size() == 2 ? command[1] : "";
    if (!action.empty() && action != "--retry" && action != "--clear") return usage();
    status = outbox(action);
  } else if (command[0] == "whoami" && command.size() == 1) {
    status = whoamiCommand();
  } else if (command[0] == "chat") {
    status = chatCommand(std::vector<std::string>(command.begin() + 1, command.end()));
    if (status == 2) return usage();
  } else if (command[0] == "list" && command.size() >= 2) {
    ListCommandOptions options;
    options.listId = command[1];
    for (std::size_t i = 2; i + 1 < command.size(); i += 2) {
      const std::string& flag = command[i];
      const std::string& value = command[i + 1];
      if (flag == "--png") {
        options.png = value;
      } else if (flag == "--id" || flag == "--pages") {
        auto n = base::parseInt64(value);
        if (!n || *n < 0) return usage();
        if (flag == "--id") options.dataId = *n;
        if (flag == "--pages") options.pages = static_cast<int>(std::min<std::int64_t>(*n, 100));
      } else {
        return usage();
      }
    }
    if (command.size() % 2 != 0) return usage();
    status = listCommand(options);
  } else
    return usage();

  base::Preferences::synchronizeAll();
  if (command[0] == "post" || command[0] == "outbox") finishRunningUpload();
  return status;
}
