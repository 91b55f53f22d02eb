#pragma once

// Configuration and session: which API host the client talks to and with which
// OAuth consumer pair, who is signed in (user id, access token, token secret),
// which device this is, and the signed-in user's record. Created first thing at
// start-up; everything after asks it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Object.h"

class MyUserInfo;
namespace base {
class Reachability;
}

class ZAConfigs : public base::Object {
 public:
  using Text = std::optional<std::string>;

  // One row of the host table (resource "ApiHosts.plist"): 0 test, 1 staging, 2 production.
  struct HostRow {
    std::string host;
    std::string consumerKey;
    std::string consumerSecret;
    std::string ksaHost;
    std::string webHost;  // the service's web site (pages outside the API)
  };
  enum HostType { kHostTest = 0, kHostStaging = 1, kHostProduction = 2 };

  static constexpr const char* APP_CTYPE = "03502vudodivodaza";
  static constexpr const char* kCredentialService = "access_token_secret";

  static ZAConfigs& sharedInstance();
  static std::shared_ptr<ZAConfigs> sharedRef();
  // Forgets the instance: the next sharedInstance() reads everything from disk again,
  // as a new process would.
  static void resetSharedInstance();

  // The host table of the resource bundle (three rows; missing rows are empty).
  static std::vector<HostRow> hostTable();
  // An API host is the base URL that request paths are added to: http or https (in
  // any case), a host name or address, an optional port, and nothing after it but
  // slashes. The form to store (scheme in lower case, trailing slashes dropped), or
  // in `problem` why the text cannot be one.
  static std::optional<std::string> checkApiHost(std::string_view url, std::string* problem = nullptr);
  // True when the text is an API host in the form checkApiHost stores.
  static bool isAcceptableHost(const std::string& url);

  ZAConfigs();
  ~ZAConfigs() override;

  std::string apiHostStr() const;
  void setApiHostStr(const std::string& host);
  // The service's web site: the table's row of the host in use, or the API host itself
  // when that is not one of the table (a local server serves both).
  std::string webHostStr() const;
  void setWebHostStr(const std::string& host);
  int hostType() const { return hostType_; }
  std::string consumerKey() const;
  void setConsumerKey(const std::string& v);
  std::string consumerSecret() const;
  void setConsumerSecret(const std::string& v);
  Text accessToken() const;
  void setAccessToken(Text v);
  Text tokenSecret() const;
  void setTokenSecret(Text v);
  Text uid() const;
  // Also sets the user record's uid.
  void setUid(Text v);
  std::string appVersionString() const { return appVersionString_; }
  Text deviceId() const { return deviceId_; }
  Text pushToken() const;
  void setPushToken(Text v);
  std::shared_ptr<MyUserInfo> myUserInfo() const { return myUserInfo_; }
  bool isLoginedForAnimation() const { return isLoginedForAnimation_; }
  void setIsLoginedForAnimation(bool v) { isLoginedForAnimation_ = v; }
  std::string ksaHost() const;

  bool logined() const;
  // Hands a session over (no uid clears it). False when the session could not be
  // stored in the data folder; nothing of it is kept then.
  bool setupOAuthSuccesWithToken(Text token, Text secret, Text uid);
  // Whether the three make a session at all: a token and a secret that are not empty
  // and a user id of digits (it names folders). Sign-in answers and stored sessions
  // that fail this are no session.
  static bool isUsableSession(const std::string& token, const std::string& secret, const std::string& uid);
  void clearLoginInfo();
  void refreshMyUserInfoFromeServer();
  bool isBirthday() const;
  static std::string formateDateToString();

  void registerForNetworkReachabilityNotifications();
  void unRegisterForNetworkReachabilityNotifications();
  bool isRegisteredForReachability() const { return reachabilityObserver_ != 0; }

  // Event handlers: "notify_user_logout", "notify_user_login",
  // "NetworkReachabilityChangedNotification".
  void handlUserLogout();
  void handleUserLogin();
  void handleNetworkChange(const std::shared_ptr<base::Reachability>& monitor);

  static bool isFirstUseCurrentVersion();
  static bool isFirstUseCurrentVersionForWeibo();
  static bool isFirstUseCurrentVersionForQQ();
  static void setFirstUseCurrentVersionState();
  static void setFirstUseCurrentVersionStateForWeibo();
  static void setFirstUseCurrentVersionStateForQQ();

  static std::string currentIP();
  static std::string currentIFA();
  static std::string currentUserAgent();
  static std::string getMd5String(const std::string& text);
  // The bundle's "CFBundleVersion" ("Info.plist" of the resource bundle).
  static std::string bundleVersion();

  // The credential-store text of a token pair, and back; any text round-trips,
  // and the old "token&secret" form is still read.
  static std::string encodeTokenPair(const std::string& token, const std::string& secret);
  static bool decodeTokenPair(const std::string& text, std::string* token, std::string* secret);

 private:
  void init();
  void loadLoginFacts();

  mutable std::recursive_mutex mutex_;
  std::string apiHostStr_;
  std::string webHostStr_;
  int hostType_ = kHostProduction;
  std::string consumerKey_, consumerSecret_;
  Text accessToken_, tokenSecret_, uid_, pushToken_;
  std::string appVersionString_;
  Text deviceId_;
  std::shared_ptr<MyUserInfo> myUserInfo_;
  bool isLoginedForAnimation_ = false;
  std::shared_ptr<base::Reachability> reachability_;
  std::uint64_t reachabilityObserver_ = 0;
  std::vector<std::uint64_t> eventListeners_;
};
