// tavelo: the client's command-line driver.
//
//   tavelo [--home DIR] [--api-host URL] [--version] COMMAND [ARGS...]
//
//   login ACCOUNT PASSWORD   signs in (or restores the stored session) and prints the user id

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "account/LoginRequest.h"
#include "account/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_EventBus.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tavelo [--home DIR] [--api-host URL] [--version] COMMAND [ARGS...]\n"
               "commands:\n"
               "  login ACCOUNT PASSWORD   sign in and print the user id\n");
  return 2;
}

// Waits for the one answer of a sign-in.
class LoginWaiter : public LoginRequestDelegate {
 public:
  void requestOver(int code, int, const base::DictionaryRef&) override {
    code_ = code;
    done_ = true;
  }
  bool done_ = false;
  int code_ = 0;
};

// The account sign-in through LoginRequest; a stored session is used as it is.
int login(const std::string& account, const std::string& password) {
  auto& configs = ZAConfigs::sharedInstance();
  if (configs.accessToken() && configs.tokenSecret() && configs.uid()) {
    std::fprintf(stderr, "tavelo: session restored for user %s\n", configs.uid()->c_str());
    std::printf("%s\n", configs.uid()->c_str());
    return 0;
  }
  LoginWaiter waiter;
  auto request = std::make_shared<LoginRequest>();
  request->setDelegate(&waiter);
  request->doLogin(account, password);
  base::RunLoop::current().runUntil([&] { return waiter.done_; }, 180);
  request->setDelegate(nullptr);
  if (waiter.done_ && (waiter.code_ == 1 || waiter.code_ == -100)) {
    if (waiter.code_ == -100)
      std::fprintf(stderr, "tavelo: the account still has to complete its profile\n");
    else
      ZAUtils_EventBus::dispatchEvent("notify_user_login");
    std::printf("%s\n", configs.uid().value_or("").c_str());
    return 0;
  }
  // The login screen's texts for the server's refusals.
  const char* message = "当前网络不可用";
  if (waiter.code_ == 4001104) message = "帐号不存在";
  if (waiter.code_ == 4001105) message = "帐号或密码不对";
  if (waiter.code_ == 8000 || waiter.code_ == 8010) message = "需要验证码";
  std::fprintf(stderr, "tavelo: %s (%d)\n", message, waiter.code_);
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
  else
    return usage();
  base::Preferences::synchronizeAll();
  return status;
}
