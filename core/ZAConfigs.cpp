/*
 * Picks the API host and consumer pair at start-up, restores a stored session, and keeps both in
 * memory while sign-in and sign-out change them. Creation runs init(), which settles the host
 * before loadLoginFacts(), because storing a session also stores the host in use. On disk a
 * session is split: the user id is in the preferences, and the encoded token pair is in the
 * credential store under that id. Notifications drive the rest: login starts watching the network,
 * logout wipes the session, and a change to a reachable network refetches the user's record.
 */
#include "core/ZAConfigs.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "core/MyUserInfo.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZAUtils_Update20Wrapper.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataRequest.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "platform/base/Clock.h"
#include "platform/base/CredentialStore.h"
#include "platform/base/Crypto.h"
#include "platform/base/Date.h"
#include "platform/base/DeviceInfo.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Reachability.h"
#include "platform/base/Singleton.h"
#include "platform/base/StringNumber.h"
#include "platform/base/TimeZone.h"
#include "platform/base/UrlCoding.h"

namespace {

base::SharedSlot<ZAConfigs>& configsSlot() {
  static base::Singleton<base::SharedSlot<ZAConfigs>> slot;
  return *slot;
}

// Marks the percent-encoded form of a token pair. If it changes, decodeTokenPair takes pairs
// already stored for the old form and makes the prefix part of the token.
constexpr const char* kPairPrefix = "tavelo2:";

// The version is part of the file name: 1.0 looks for "1.0_guide.plist", and a new version finds
// no mark and shows its guide again.
std::filesystem::path guidePath(const char* suffix) {
  return base::Paths::documentsDir() / (ZAConfigs::bundleVersion() + suffix);
}

bool guideShown(const char* suffix) {
  return base::PropertyList::readDictionary(guidePath(suffix)) != nullptr;
}

void setGuideShown(const char* suffix) {
  if (!base::PropertyList::writeFile(guidePath(suffix),
                                     base::Value(base::Dictionary::make({{"showedGuide", true}}))))
    base::Log::warning("configs: the guide mark could not be written; the guide shows again");
}

}  // namespace

// ---- Shared instance ----

ZAConfigs& ZAConfigs::sharedInstance() { return *sharedRef(); }

// init() runs after make_shared and not in the constructor, because it takes a weak reference to
// the object, which needs a shared owner first.
std::shared_ptr<ZAConfigs> ZAConfigs::sharedRef() {
  return configsSlot().get([] {
    auto made = std::make_shared<ZAConfigs>();
    made->init();
    return made;
  });
}

// The host provider is dropped because it calls sharedInstance() and would build a new instance
// when next asked. Listeners are removed by target, so the pointer must be the one init()
// registered with.
void ZAConfigs::resetSharedInstance() {
  std::shared_ptr<ZAConfigs> old = configsSlot().take();
  if (old) {
    ZEDataRequest::setApiHostProvider(nullptr);
    old->unRegisterForNetworkReachabilityNotifications();
    ZAUtils_EventBus::removeEventListenerWithTarget(old.get());
  }
}

ZAConfigs::ZAConfigs() = default;
ZAConfigs::~ZAConfigs() = default;

// ---- Host table ----

std::vector<ZAConfigs::HostRow> ZAConfigs::hostTable() {
  // There are three rows whatever the file holds, so a HostType can index the result without a
  // check.
  std::vector<HostRow> rows(3);
  auto root = base::PropertyList::readDictionary(base::Paths::resourcesDir() / "ApiHosts.plist");
  const auto& hosts = root ? root->get("hosts") : base::Value();
  if (hosts.isArray()) {
    for (std::size_t i = 0; i < rows.size() && i < hosts.arrayValue()->count(); ++i) {
      const auto& row = hosts.arrayValue()->at(i);
      // A malformed row stays empty but keeps its place, so the rows after it still match their
      // HostType.
      if (!row.isDictionary()) continue;
      const auto& d = *row.dictionaryValue();
      rows[i] = {d.get("host").stringValue(), d.get("consumerKey").stringValue(),
                 d.get("consumerSecret").stringValue(), d.get("ksaHost").stringValue(),
                 d.get("webHost").stringValue()};
    }
  }
  return rows;
}

// Stops at the first failed check, so `problem` names only that one; on success it is left
// unchanged. The result joins the lower-cased scheme to the authority as typed: "HTTPS" becomes
// "https", but capitals in the host name stay.
std::optional<std::string> ZAConfigs::checkApiHost(std::string_view url, std::string* problem) {
  auto refuse = [problem](const char* why) -> std::optional<std::string> {
    if (problem) *problem = why;
    return std::nullopt;
  };
  if (url.empty()) return refuse("the API host is empty");
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7F)
      return refuse("the API host holds a space, a control character or non-ASCII text");
  std::size_t sep = url.find("://");
  if (sep == std::string_view::npos) return refuse("the API host needs http:// or https:// in front");
  std::string scheme(url.substr(0, sep));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return refuse("the API host must be an http or https URL");
  std::string_view rest = url.substr(sep + 3);
  if (rest.find_first_of("?#") != std::string_view::npos)
    return refuse("the API host takes no query or fragment");
  std::string_view authority = rest.substr(0, rest.find('/'));
  std::string_view path = rest.substr(authority.size());
  if (path.find_first_not_of('/') != std::string_view::npos)
    return refuse("the API host takes no path: requests add their own");
  if (authority.find('@') != std::string_view::npos)
    return refuse("the API host takes no user name or password");

  // An IPv6 address has colons of its own, so its brackets are what tells them from the colon
  // before the port.
  std::string_view host = authority, port;
  if (!authority.empty() && authority.front() == '[') {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return refuse("the IPv6 address of the API host has no closing ']'");
    host = authority.substr(0, close + 1);
    std::string_view address = host.substr(1, host.size() - 2);
    if (address.empty() || address.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos)
      return refuse("the API host has an invalid IPv6 address");
    std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after.front() != ':') return refuse("the API host has text after its IPv6 address");
    if (!after.empty()) port = after.substr(1);
    if (!after.empty() && port.empty()) return refuse("the port of the API host is empty");
  } else {
    // Splits at the first colon; a second one lands in the port text and fails the digit check
    // below. Without a colon the host is the whole authority.
    std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
      if (port.empty()) return refuse("the port of the API host is empty");
    }
    if (host.empty()) return refuse("the API host has no host name");
    if (host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._") !=
        std::string_view::npos)
      return refuse("the host name of the API host holds characters a host name cannot");
  }
  if (!port.empty()) {
    long value = 0;
    // The bound is tested before each multiplication, so a long run of digits cannot overflow
    // `value`. "70000" is refused after the loop, "700001" at its sixth digit, and "0" by the
    // lower bound.
    for (char c : port) {
      if (c < '0' || c > '9' || value > 65535)
        return refuse("the port of the API host must be from 1 to 65535");
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return refuse("the port of the API host must be from 1 to 65535");
  }
  return scheme + "://" + std::string(authority);
}

// A refused text gives no value, which compares unequal. A valid host with a trailing slash is
// false too, since init() uses a stored host as it stands and compares it with the table.
bool ZAConfigs::isAcceptableHost(const std::string& url) { return checkApiHost(url) == url; }

// ---- Creation ----

void ZAConfigs::init() {
  // The listeners hold a weak reference, so they do not keep the instance alive, and a late
  // notification finds nothing to call.
  std::weak_ptr<ZAConfigs> weak = base::sharedFrom<ZAConfigs>(this);
  ZAUtils_EventBus::addEventListener("notify_user_logout", this, [weak](const base::Notification&) {
    if (auto self = weak.lock()) self->handlUserLogout();
  });
  ZAUtils_EventBus::addEventListener("notify_user_login", this, [weak](const base::Notification&) {
    if (auto self = weak.lock()) self->handleUserLogin();
  });
  // Request descriptions read the selected host from here.
  ZEDataRequest::setApiHostProvider([] { return ZAConfigs::sharedInstance().apiHostStr(); });
  myUserInfo_ = MyUserInfo::loadFromDisk();
  if (!myUserInfo_) myUserInfo_ = std::make_shared<MyUserInfo>();

  appVersionString_ = bundleVersion();
  auto rows = hostTable();
  base::Value stored = base::Preferences::standard().get("api_host");
  hostType_ = kHostProduction;
  apiHostStr_ = rows[kHostProduction].host;
  // A stored host is used only when it is an http or https URL; anything else
  // falls back to production.
  if (stored.isString() && isAcceptableHost(stored.stringValue())) {
    const std::string& s = stored.stringValue();
    apiHostStr_ = s;
    // A host that matches no row counts as the test type and so gets the test row's consumer pair.
    // Production is compared first and wins if two rows hold the same host.
    hostType_ = kHostTest;
    for (int t : {kHostProduction, kHostStaging, kHostTest}) {
      if (s == rows[t].host) {
        hostType_ = t;
        break;
      }
    }
  }
  webHostStr_ = apiHostStr_ == rows[hostType_].host ? rows[hostType_].webHost : apiHostStr_;
  consumerKey_ = rows[hostType_].consumerKey;
  consumerSecret_ = rows[hostType_].consumerSecret;
  // One run may sign with another registered pair.
  if (const char* k = std::getenv("TAVELO_CONSUMER_KEY"); k && *k) consumerKey_ = k;
  // Each variable is taken on its own and an empty one is ignored, so setting only one leaves the
  // table's value for the other.
  if (const char* s = std::getenv("TAVELO_CONSUMER_SECRET"); s && *s) consumerSecret_ = s;

  deviceId_ = base::DeviceInfo::deviceIdentifier();
  loadLoginFacts();
  isLoginedForAnimation_ = logined();
  if (logined()) registerForNetworkReachabilityNotifications();
}

// Tries the account from ZAUtils_Update20Wrapper first, then the stored user id with its token
// pair. A usable account of the first kind wins, and the second is not looked at.
void ZAConfigs::loadLoginFacts() {
  if (auto old = ZAUtils_Update20Wrapper::account20Info()) {
    const auto& uid = old->get("uid");
    const auto& token = old->get("access_token");
    const auto& secret = old->get("token_secret");
    if (uid.isString() && token.isString() && secret.isString() &&
        isUsableSession(token.stringValue(), secret.stringValue(), uid.stringValue())) {
      setupOAuthSuccesWithToken(token.stringValue(), secret.stringValue(), uid.stringValue());
      myUserInfo_->setUid(uid.stringValue());
      myUserInfo_->setName(old->get("username").stringValue());
      myUserInfo_->setLoginAccount(old->get("email").stringValue());
      myUserInfo_->setLogoUrl(old->get("logourl").stringValue());
      myUserInfo_->setLogoWidth120Url(old->get("logo120url").stringValue());
      // The old cache goes only once the record is on disk; after a failed write it is still there
      // for the next start.
      if (myUserInfo_->sychronizeToDisk()) ZAUtils_Update20Wrapper::delete20AccountCache();
      return;
    }
  }
  base::Value stored = base::Preferences::standard().get("user_id");
  // An id stored as a number is accepted as well as a string; with anything else nobody is signed
  // in.
  if (!stored.isString() && !stored.isInt()) return;
  std::string uid = base::Preferences::standard().getString("user_id");
  auto text = base::CredentialStore::standard().password(kCredentialService, uid);
  std::string token, secret;
  bool paired = text && decodeTokenPair(*text, &token, &secret);
  // A stored id that is no user id names no session, whatever pair it has.
  if (!ZEBaseData::isSafeUserId(uid)) {
    base::Log::warning("session: the stored user id is not one; nobody is signed in");
    return;
  }
  // The id is set even when no usable pair follows: the user is then known, but logined() stays
  // false for want of tokens.
  setUid(uid);
  if (paired && isUsableSession(token, secret, uid)) {
    accessToken_ = token;
    tokenSecret_ = secret;
  }
}

bool ZAConfigs::isUsableSession(const std::string& token, const std::string& secret, const std::string& uid) {
  return !token.empty() && !secret.empty() && ZEBaseData::isSafeUserId(uid);
}

// ---- Token pair text ----

std::string ZAConfigs::encodeTokenPair(const std::string& token, const std::string& secret) {
  // Encoding turns an "&" inside a token into "%26", so the one left is the separator: "a&b" and
  // "c" give "a%26b&c" after the prefix.
  return kPairPrefix + base::percentEncodeRfc3986(token) + "&" + base::percentEncodeRfc3986(secret);
}

// On false the outputs are untouched. True says only that a separator was found: "&x" gives an
// empty token, which isUsableSession() has to refuse.
bool ZAConfigs::decodeTokenPair(const std::string& text, std::string* token, std::string* secret) {
  if (text.rfind(kPairPrefix, 0) == 0) {
    std::string body = text.substr(std::string(kPairPrefix).size());
    auto amp = body.find('&');
    if (amp == std::string::npos) return false;
    *token = base::percentDecode(body.substr(0, amp));
    *secret = base::percentDecode(body.substr(amp + 1));
    return true;
  }
  // The old form "token&secret", split at the first "&"; without one it restores nothing.
  auto amp = text.find('&');
  if (amp == std::string::npos) return false;
  *token = text.substr(0, amp);
  *secret = text.substr(amp + 1);
  return true;
}

// ---- Properties ----

std::string ZAConfigs::apiHostStr() const {
  std::lock_guard lock(mutex_);
  return apiHostStr_;
}
// Changes the host alone: hostType_, the web host and the consumer pair keep their values until
// they are set too.
void ZAConfigs::setApiHostStr(const std::string& host) {
  std::lock_guard lock(mutex_);
  apiHostStr_ = host;
}
std::string ZAConfigs::webHostStr() const {
  std::lock_guard lock(mutex_);
  return webHostStr_;
}
void ZAConfigs::setWebHostStr(const std::string& host) {
  std::lock_guard lock(mutex_);
  webHostStr_ = host;
}
std::string ZAConfigs::consumerKey() const {
  std::lock_guard lock(mutex_);
  return consumerKey_;
}
void ZAConfigs::setConsumerKey(const std::string& v) {
  std::lock_guard lock(mutex_);
  consumerKey_ = v;
}
std::string ZAConfigs::consumerSecret() const {
  std::lock_guard lock(mutex_);
  return consumerSecret_;
}
void ZAConfigs::setConsumerSecret(const std::string& v) {
  std::lock_guard lock(mutex_);
  consumerSecret_ = v;
}
ZAConfigs::Text ZAConfigs::accessToken() const {
  std::lock_guard lock(mutex_);
  return accessToken_;
}
void ZAConfigs::setAccessToken(Text v) {
  std::lock_guard lock(mutex_);
  accessToken_ = std::move(v);
}
ZAConfigs::Text ZAConfigs::tokenSecret() const {
  std::lock_guard lock(mutex_);
  return tokenSecret_;
}
void ZAConfigs::setTokenSecret(Text v) {
  std::lock_guard lock(mutex_);
  tokenSecret_ = std::move(v);
}
ZAConfigs::Text ZAConfigs::uid() const {
  std::lock_guard lock(mutex_);
  return uid_;
}
// The inner block releases the lock before the record is called, so this method does not hold it
// during that call. `v` is copied first because the last line moves from it.
void ZAConfigs::setUid(Text v) {
  {
    std::lock_guard lock(mutex_);
    uid_ = v;
  }
  if (myUserInfo_) myUserInfo_->setUid(std::move(v));
}
ZAConfigs::Text ZAConfigs::pushToken() const {
  std::lock_guard lock(mutex_);
  return pushToken_;
}
void ZAConfigs::setPushToken(Text v) {
  std::lock_guard lock(mutex_);
  pushToken_ = std::move(v);
}

// Reads the table again on each call and goes by hostType_, so a stored host outside the table
// gets the test row's value.
std::string ZAConfigs::ksaHost() const {
  auto rows = hostTable();
  int row = hostType_ == kHostProduction ? 2 : hostType_ == kHostStaging ? 1 : 0;
  return rows[row].ksaHost;
}

bool ZAConfigs::logined() const {
  std::lock_guard lock(mutex_);
  // The user id is not part of the test, and a token that is present but empty counts. A semi
  // account is not logged in even with both tokens.
  return accessToken_ && tokenSecret_ && !(myUserInfo_ && myUserInfo_->isSemiAccount());
}

// ---- Session ----

bool ZAConfigs::setupOAuthSuccesWithToken(Text token, Text secret, Text uid) {
  // Read before setUid() replaces it, because the credential to remove is filed under the old id.
  Text current = this->uid();
  if (!uid && current) base::CredentialStore::standard().removePassword(kCredentialService, *current);
  setAccessToken(token);
  setTokenSecret(secret);
  setUid(uid);
  if (!uid) return true;
  auto& prefs = base::Preferences::standard();
  const bool set = prefs.set("user_id", *uid) && prefs.set("api_host", apiHostStr());
  auto store = base::CredentialStore::standard();
  // synchronize() comes first in the condition, so it runs even when a set failed; the credential
  // is stored last. An absent token is stored as empty text, which loadLoginFacts() later refuses
  // as unusable.
  if (prefs.synchronize() && set &&
      store.setPassword(kCredentialService, *uid, encodeTokenPair(token.value_or(""), secret.value_or(""))))
    return true;
  // Half a session on disk would restore a user without a token: nothing stays.
  base::Log::warning("session: the session could not be stored in the data folder");
  store.removePassword(kCredentialService, *uid);
  prefs.remove("user_id");
  if (!prefs.synchronize()) base::Log::warning("session: the preferences could not be written");
  setAccessToken(std::nullopt);
  setTokenSecret(std::nullopt);
  setUid(std::nullopt);
  return false;
}

void ZAConfigs::clearLoginInfo() { handlUserLogout(); }

void ZAConfigs::handlUserLogout() {
  // The upload queue empties first, while the leaving user's folders are still
  // known: one user's posts never go out in another user's session.
  if (auto queue = ZEUploadQueueItemsManager::existingInstance()) queue->reset();
  setAccessToken(std::nullopt);
  setTokenSecret(std::nullopt);
  // Has to come before setUid() below, which drops the id that the credential is filed under.
  if (Text current = uid()) base::CredentialStore::standard().removePassword(kCredentialService, *current);
  setUid(std::nullopt);
  auto& prefs = base::Preferences::standard();
  // Only the user id goes; "api_host" stays, so the next start keeps the host.
  prefs.remove("user_id");
  if (!prefs.synchronize()) base::Log::warning("session: the preferences could not be written at sign-out");
  myUserInfo_->clear();
  unRegisterForNetworkReachabilityNotifications();
}

void ZAConfigs::handleUserLogin() { registerForNetworkReachabilityNotifications(); }

void ZAConfigs::refreshMyUserInfoFromeServer() {
  if (!logined()) return;
  auto id = uid();
  // logined() does not ask for an id, so a session without one requests data id 0.
  std::int64_t dataId = id ? base::toInt64(*id) : 0;
  ZETask::createWithSender(shared_from_this(), "ZAUserInformationData", 0, dataId)->addToEngine();
}

// ---- Reachability ----

void ZAConfigs::registerForNetworkReachabilityNotifications() {
  // Keeps registration single: a repeated login event would otherwise add another listener, and
  // each network change would refetch the record twice.
  if (reachabilityObserver_) return;
  // The monitor is kept here so that its notifier keeps running.
  reachability_ = base::Reachability::reachabilityForInternetConnection();
  reachability_->startNotifier();
  std::weak_ptr<ZAConfigs> weak = base::sharedFrom<ZAConfigs>(this);
  ZAUtils_EventBus::addEventListener(base::Reachability::kChangedNotification, this,
                                     [weak](const base::Notification& n) {
                                       if (auto self = weak.lock())
                                         self->handleNetworkChange(n.object.objectAs<base::Reachability>());
                                     });
  reachabilityObserver_ = 1;
}

void ZAConfigs::unRegisterForNetworkReachabilityNotifications() {
  if (!reachabilityObserver_) return;
  // Removes this one listener; those for login and logout stay, so a later login can register
  // again.
  ZAUtils_EventBus::removeEventListener(base::Reachability::kChangedNotification, this);
  reachabilityObserver_ = 0;
}

void ZAConfigs::handleNetworkChange(const std::shared_ptr<base::Reachability>& monitor) {
  if (monitor && monitor->isReachable() && logined()) refreshMyUserInfoFromeServer();
}

// ---- Birthday ----

bool ZAConfigs::isBirthday() const {
  if (!myUserInfo_) return false;
  auto b = myUserInfo_->birthdaynew();
  // Keeps size() - 5 from wrapping below zero.
  if (!b || b->size() <= 4) return false;
  // Compares the last five characters, so "1990-03-07" matches on 7 March of any year.
  return b->substr(b->size() - 5) == formateDateToString();
}

std::string ZAConfigs::formateDateToString() {
  auto today = base::Date(base::Clock::wallSeconds()).components(base::TimeZone::device());
  char buf[32];
  // isBirthday() compares text, so single digits need their leading zero: "3-7" would not match
  // "03-07".
  std::snprintf(buf, sizeof buf, "%02d-%02d", today.month, today.day);
  return buf;
}

// ---- Guide flags ----

bool ZAConfigs::isFirstUseCurrentVersion() { return !guideShown("_guide.plist"); }
bool ZAConfigs::isFirstUseCurrentVersionForWeibo() { return !guideShown("_weibo_guide.plist"); }
bool ZAConfigs::isFirstUseCurrentVersionForQQ() { return !guideShown("_qq_guide.plist"); }
void ZAConfigs::setFirstUseCurrentVersionState() { setGuideShown("_guide.plist"); }
void ZAConfigs::setFirstUseCurrentVersionStateForWeibo() { setGuideShown("_weibo_guide.plist"); }
void ZAConfigs::setFirstUseCurrentVersionStateForQQ() { setGuideShown("_qq_guide.plist"); }

// ---- Device facts ----

std::string ZAConfigs::currentIP() {
  auto addresses = base::DeviceInfo::ipv4Addresses(base::DeviceInfo::primaryInterface());
  // Takes the last address when there are several. Without one the result is the word "error",
  // which callers must tell from an address.
  return addresses.empty() ? "error" : addresses.back();
}

std::string ZAConfigs::currentIFA() {
  // The machine's id stands in for the advertising identifier; none reads as zeros.
  std::string id;
  std::ifstream("/etc/machine-id") >> id;
  std::string uuid = "00000000-0000-0000-0000-000000000000";
  if (id.size() == 32) {
    for (auto& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Cuts the 32 characters into groups of 8, 4, 4, 4 and 12: "0123456789abcdef0123456789abcdef"
    // becomes "01234567-89AB-CDEF-0123-456789ABCDEF". An unreadable file leaves `id` empty and
    // never gets here.
    uuid = id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" + id.substr(16, 4) + "-" +
           id.substr(20);
  }
  return getMd5String(uuid);
}

std::string ZAConfigs::currentUserAgent() {
  return "Mozilla/5.0 (X11; Linux " + base::DeviceInfo::machine() + ") Tavelo/" + bundleVersion();
}

std::string ZAConfigs::getMd5String(const std::string& text) { return base::md5Hex(text); }

std::string ZAConfigs::bundleVersion() {
  auto info = base::PropertyList::readDictionary(base::Paths::resourcesDir() / "Info.plist");
  std::string v = info ? info->get("CFBundleVersion").stringValue() : std::string();
  // This fallback also ends up in the names of the guide marks and in the user agent.
  return v.empty() ? "1.0" : v;
}
