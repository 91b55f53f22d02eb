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

#include "account/MyUserInfo.h"
#include "core/Utils.h"
#include "core/UtilsOauth.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_EventBus.h"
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
               "  login ACCOUNT PASSWORD   sign in and print the user id\n");
  return 2;
}

// The account sign-in: an x_auth POST to the API host's access-token path.
int login(const std::string& account, const std::string& password) {
  auto& configs = ZAConfigs::sharedInstance();
  if (configs.accessToken() && configs.tokenSecret() && configs.uid()) {
    std::fprintf(stderr, "tavelo: session restored for user %s\n", configs.uid()->c_str());
    std::printf("%s\n", configs.uid()->c_str());
    return 0;
  }
  std::string url = configs.apiHostStr() + "/oauth/access_token.json";
  auto fields = base::Dictionary::make({{"x_auth_mode", "client_auth"},
                                        {"x_auth_username", account},
                                        {"x_auth_password", password},
                                        {"getsimi", "1"},
                                        {"scope", "basic create_records"}});
  UtilsOauth::utilityAppendPublicArgs(fields, url, true, "1.0");
  auto request = base::HttpRequest::formRequestWithURL(url);
  for (const auto& [key, value] : *fields) request->setPostValue(key, value.stringValue());
  request->setTimeOutSeconds(60);
  bool done = false;
  request->setCompletionBlock([&](auto&) { done = true; });
  request->setFailedBlock([&](auto&) { done = true; });
  request->startAsynchronous();
  base::RunLoop::current().runUntil([&] { return done; }, 120);
  if (!done || request->error()) {
    std::string why = request->error() ? request->error()->message : "no answer";
    std::fprintf(stderr, "tavelo: 当前网络不可用 (%s)\n", why.c_str());
    return 1;
  }

  std::string body = request->responseString();
  if (body.find("oauth_token") != std::string::npos) {
    auto pairs = Utils::parseURLKeyValues(body);
    if (pairs && pairs->get("oauth_token").isString() && pairs->get("oauth_token_secret").isString() &&
        pairs->get("user_id").isString()) {
      std::string uid = pairs->get("user_id").stringValue();
      configs.setupOAuthSuccesWithToken(pairs->get("oauth_token").stringValue(),
                                        pairs->get("oauth_token_secret").stringValue(), uid);
      bool semi = pairs->get("is_semi_account").stringValue() == "1";
      configs.myUserInfo()->setIsSemiAccount(semi);
      configs.myUserInfo()->sychronizeToDisk();
      if (semi)
        std::fprintf(stderr, "tavelo: the account still has to complete its profile\n");
      else
        ZAUtils_EventBus::dispatchEvent("notify_user_login");
      std::printf("%s\n", uid.c_str());
      return 0;
    }
  }
  // Any other answer ends whatever session there was.
  configs.setupOAuthSuccesWithToken(std::nullopt, std::nullopt, std::nullopt);
  base::Value answer = base::Json::parse(body);
  const auto& fieldsOf = answer.isDictionary() ? *answer.dictionaryValue() : *base::Dictionary::emptyPlaceholder();
  if (fieldsOf.get("captcha").isNumber() || fieldsOf.get("captcha").isString()) {
    std::fprintf(stderr, "tavelo: the server asks for a captcha (%s)\n", fieldsOf.get("captcha").description().c_str());
    return 1;
  }
  if (fieldsOf.get("error").isString()) {
    const std::string& error = fieldsOf.get("error").stringValue();
    auto colon = error.find(':');
    std::string message = colon == std::string::npos ? error : error.substr(colon + 1);
    std::fprintf(stderr, "tavelo: %s\n", message.c_str());
    return 1;
  }
  std::fprintf(stderr, "tavelo: the server's answer was not understood\n");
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
