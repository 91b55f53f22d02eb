// tavelo: the client's command-line driver.
//
//   tavelo [--home DIR] [--api-host URL] [--version] COMMAND [ARGS...]
//
//   login ACCOUNT PASSWORD   signs in (or restores the stored session) and prints the user id
//   friends                  refreshes the friend list and prints fuid, name and online state

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>

#include "account/LoginRequest.h"
#include "account/MyUserInfo.h"
#include "core/Utils.h"
#include "core/UtilsOauth.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/Json.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tavelo [--home DIR] [--api-host URL] [--version] COMMAND [ARGS...]\n"
               "commands:\n"
               "  login ACCOUNT PASSWORD   sign in and print the user id\n"
               "  friends                  print the signed-in user's friends (fuid, name, online)\n");
  return 2;
}

// The account sign-in, through the client's login request.
int login(const std::string& account, const std::string& password) {
  auto& configs = ZAConfigs::sharedInstance();
  if (configs.accessToken() && configs.tokenSecret() && configs.uid()) {
    std::fprintf(stderr, "tavelo: session restored for user %s\n", configs.uid()->c_str());
    std::printf("%s\n", configs.uid()->c_str());
    return 0;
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
  request.doLogin(account, password);
  base::RunLoop::current().runUntil([&] { return owner.done; }, 120);
  switch (owner.done ? owner.code : -1) {
    case 1:
      ZAUtils_EventBus::dispatchEvent("notify_user_login");
      std::printf("%s\n", configs.uid().value_or("").c_str());
      return 0;
    case -100:
      std::fprintf(stderr, "tavelo: the account still has to complete its profile\n");
      std::printf("%s\n", configs.uid().value_or("").c_str());
      return 0;
    case 4001104: std::fprintf(stderr, "tavelo: 帐号不存在\n"); return 1;
    case 4001105: std::fprintf(stderr, "tavelo: 帐号或密码不对\n"); return 1;
    case 8000:
    case 8010: std::fprintf(stderr, "tavelo: the server asks for a captcha\n"); return 1;
    case -1: std::fprintf(stderr, "tavelo: 当前网络不可用\n"); return 1;
    default: std::fprintf(stderr, "tavelo: the sign-in failed (code %d)\n", owner.code); return 1;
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
    std::fprintf(stderr, "tavelo: nobody is signed in (run: tavelo login ACCOUNT PASSWORD)\n");
    return 1;
  }
  const std::int64_t uid = std::strtoll(uidText->c_str(), nullptr, 10);
  auto list = ZEDataManager::sharedInstance().getZEDataForCategory("ZAMyFriendListData");
  if (!list) return 1;
  base::RunLoop::current().runUntil([&] { return list->isInitialized(); }, 30);
  // What the cache held, kept aside: a failed refresh may empty the store.
  ZEJson cached = ZEJson::jsonWithObject(list->getZEJsonObjectForID(uid).json().deepCopy());

  struct Observer : ZEDataObserver {
    void requestSuccessForTask(const std::shared_ptr<ZETask>& t) override { finish(t, {}); }
    void requestFailedForTask(const std::shared_ptr<ZETask>& t, const base::Error& e) override { finish(t, e); }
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
  std::string why = !observer->done ? "no answer in time"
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

}  // namespace

int main(int argc, char** argv) {
  std::string home, apiHost;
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
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else {
      command.push_back(a);
    }
  }
  if (command.empty()) return usage();

  if (!home.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(home, ec);
    base::Paths::setDataDirOverride(std::filesystem::absolute(home));
  }
  if (!apiHost.empty()) {
    while (apiHost.size() > 1 && apiHost.back() == '/') apiHost.pop_back();
    if (!ZAConfigs::isAcceptableHost(apiHost)) {
      std::fprintf(stderr, "tavelo: --api-host needs an http or https URL\n");
      return 2;
    }
    base::Preferences::standard().set("api_host", apiHost);
    base::Preferences::standard().synchronize();
  }

  int status;
  if (command[0] == "login" && command.size() == 3)
    status = login(command[1], command[2]);
  else if (command[0] == "friends" && command.size() == 1)
    status = friends();
  else
    return usage();
  base::Preferences::synchronizeAll();
  return status;
}
