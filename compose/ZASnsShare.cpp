/*
 * Runs the Weibo and Qzone share switches, the sign-ins behind them and the posts. A switch is on
 * when the kit has a session and the user's setting for this kind of composer is true. A sign-in
 * comes back through a Listener, which leads to the authorisation being saved, split between
 * credential store and preferences, and the switch being turned on. The share methods test only
 * that the kit exists, so callers have to ask canShareWeibo() or canShareQQ() first.
 */
#include "compose/ZASnsShare.h"

#include <cstdio>

#include "account/ZAUserConfigManager.h"
#include "core/ZALogService.h"
#include "frame/ZALumapaneHelper.h"
#include "platform/base/Clock.h"
#include "platform/base/CredentialStore.h"
#include "platform/base/Date.h"
#include "platform/base/Log.h"
#include "platform/base/Preferences.h"
#include "platform/base/TimeZone.h"
#include "platform/gfx/ImageObject.h"

namespace {

// This one list decides what is split off on writing, deleted on removal and merged back on
// reading, so a field added here is covered in all three.
constexpr const char* kSecretFields[] = {"AccessTokenKey", "refresh_token"};

bool isSecret(const std::string& field) {
  for (const char* s : kSecretFields)
    if (field == s) return true;
  return false;
}

// Works as all or nothing: if a secret or the preferences entry cannot be stored, both halves are
// removed again.
void writeAuthorization(const std::string& key, const base::DictionaryRef& data) {
  auto store = base::CredentialStore::standard();
  auto plain = base::Dictionary::make();
  bool stored = true;
  for (const auto& field : data->keys()) {
    const auto& value = data->get(field);
    // setPassword() stands to the left of && so that it still runs for a later secret after an
    // earlier one has failed.
    if (isSecret(field))
      stored = store.setPassword(key, field, value.stringValue()) && stored;
    else
      plain->set(field, value);
  }
  auto& prefs = base::Preferences::standard();
  // The plain fields are written only once the secrets are in, so a preferences entry does not
  // appear without them.
  if (stored && !prefs.set(key, base::Value(plain))) {
    base::Log::warning("ZASnsShare: the authorisation cannot be stored");
    stored = false;
  }
  if (!stored) {
    // Half a sign-in is worth nothing, and nothing stays in the clear.
    for (const char* s : kSecretFields) store.removePassword(key, s);
    prefs.remove(key);
  }
  // A failure here is logged and the sign-in is not undone.
  if (!prefs.synchronize()) base::Log::warning("ZASnsShare: the preferences could not be written");
}

void removeAuthorization(const std::string& key) {
  auto store = base::CredentialStore::standard();
  for (const char* s : kSecretFields) store.removePassword(key, s);
  auto& prefs = base::Preferences::standard();
  prefs.remove(key);
  if (!prefs.synchronize()) base::Log::warning("ZASnsShare: the preferences could not be written");
}

// The current date as the platform describes a date ("2013-05-02 08:10:00 +0000").
std::string dateDescription() {
  // The components are taken in UTC, which is what makes the fixed "+0000" true. The usual result
  // has 25 characters and fits the buffer easily.
  auto c = base::Date(base::Clock::wallSeconds()).components(base::TimeZone::utc());
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d +0000", c.year, c.month, c.day, c.hour,
                c.minute, c.second);
  return text;
}

// The picture is turned upright before it is wrapped as a request value.
base::Value image(const gfx::Image& i) { return base::Value(gfx::ImageObject::make(i.orientedUp())); }

}  // namespace

// The kits are given this small object instead of ZASnsShare itself; a callback that is not set is
// simply skipped.
struct ZASnsShare::Listener : services::SharingKitListener {
  std::function<void()> loggedIn, loggedOut;
  void kitDidLogIn() override {
    if (loggedIn) loggedIn();
  }
  void kitDidLogOut() override {
    if (loggedOut) loggedOut();
  }
};

// Connects the callbacks but touches no kit: a listener is attached only when weibo() or qq() is
// called. Signing in needs the object for its kind_, while signing out needs just the key.
ZASnsShare::ZASnsShare(Kind kind, std::function<void()> changed)
    : kind_(kind),
      changed_(std::move(changed)),
      weiboListener_(std::make_shared<Listener>()),
      qqListener_(std::make_shared<Listener>()) {
  weiboListener_->loggedIn = [this] { weiboLoggedIn(); };
  weiboListener_->loggedOut = [] { removeAuthorization(kWeiboAuthData); };
  qqListener_->loggedIn = [this] { qqLoggedIn(); };
  qqListener_->loggedOut = [] { removeAuthorization(kQQAuthData); };
}

ZASnsShare::~ZASnsShare() = default;

// Reaching a kit makes this composer the one it tells.
std::shared_ptr<services::WeiboSharingKit> ZASnsShare::weibo() {
  auto kit = services::SharingKits::weibo();
  if (kit) kit->setListener(weiboListener_);
  return kit;
}

std::shared_ptr<services::QQSharingKit> ZASnsShare::qq() {
  auto kit = services::SharingKits::qq();
  if (kit) kit->setListener(qqListener_);
  return kit;
}

// Goes to the kit directly, because qq() would attach the listener again.
void ZASnsShare::detachQQ() {
  if (auto kit = services::SharingKits::qq()) kit->setListener({});
}

bool ZASnsShare::setting(const char* key) {
  return ZAUserConfigManager::sharedInstance().getConfigValueForKey(key).boolValue();
}

void ZASnsShare::store(const char* key, bool on) {
  ZAUserConfigManager::sharedInstance().saveConfigValue(on, key);
}

// Asking also attaches this object's listener, through weibo(). Records and photos have separate
// settings, and a setting left on counts for nothing while the kit is signed out.
bool ZASnsShare::canShareWeibo() {
  auto kit = weibo();
  return kit && kit->isLoggedIn() &&
         setting(kind_ == kRecord ? ZAUserConfigManager::kRecordWeibo : ZAUserConfigManager::kPhotoWeibo);
}

bool ZASnsShare::canShareQQ() {
  auto kit = qq();
  return kit && kit->isSessionValid() &&
         setting(kind_ == kRecord ? ZAUserConfigManager::kRecordQQ : ZAUserConfigManager::kPhotoQQ);
}

// canShareWeibo() is tested first, so the next branch means signed in but switched off. When a
// sign-in is started, changed_ runs here and again from weiboLoggedIn() once it succeeds, which is
// also where the setting is turned on.
void ZASnsShare::pressWeibo() {
  const char* key = kind_ == kRecord ? ZAUserConfigManager::kRecordWeibo : ZAUserConfigManager::kPhotoWeibo;
  auto kit = weibo();
  if (canShareWeibo())
    store(key, false);
  else if (kit && kit->isLoggedIn())
    store(key, true);
  else if (kit)
    kit->logIn();
  else
    tellNotInstalled(services::OutsideKit::Service::Weibo);
  if (changed_) changed_();
}

// Follows the same order as pressWeibo(), with a valid session in place of a login. The
// permissions requested include add_share and upload_pic, matching the two kinds of post made
// below.
void ZASnsShare::pressQQ() {
  const char* key = kind_ == kRecord ? ZAUserConfigManager::kRecordQQ : ZAUserConfigManager::kPhotoQQ;
  auto kit = qq();
  if (canShareQQ())
    store(key, false);
  else if (kit && kit->isSessionValid())
    store(key, true);
  else if (kit)
    kit->authorize({"add_share", "get_simple_userinfo", "add_topic", "upload_pic"}, false);
  else
    tellNotInstalled(services::OutsideKit::Service::QQ);
  if (changed_) changed_();
}

void ZASnsShare::tellNotInstalled(services::OutsideKit::Service service) {
  // Without the kit a press would do nothing at all: say why, as the phone does
  // when the service's app is missing.
  auto hud = ZALumapaneHelper::buildTextHUB(services::OutsideKit::notInstalledMessage(service));
  hud->showInKeyWindow();
  hud->hide(true, 1.0);
}

// Turns on only the setting of the composer that hears the sign-in: a record composer sets
// kRecordWeibo and leaves kPhotoWeibo alone.
void ZASnsShare::weiboLoggedIn() {
  auto kit = services::SharingKits::weibo();
  if (!kit) return;
  auto a = kit->authorization();
  writeAuthorization(kWeiboAuthData, base::Dictionary::make({{"AccessTokenKey", a.accessToken},
                                                             {"ExpirationDateKey", a.expirationDate},
                                                             {"UserIDKey", a.userId},
                                                             {"refresh_token", a.refreshToken}}));
  store(kind_ == kRecord ? ZAUserConfigManager::kRecordWeibo : ZAUserConfigManager::kPhotoWeibo, true);
  if (changed_) changed_();
}

// changed_ runs before the authorisation is written, so a callback that reads it would still find
// the earlier data. There is no refresh token here, and the user id is kept as "OpenId".
void ZASnsShare::qqLoggedIn() {
  auto kit = services::SharingKits::qq();
  if (!kit) return;
  store(kind_ == kRecord ? ZAUserConfigManager::kRecordQQ : ZAUserConfigManager::kPhotoQQ, true);
  if (changed_) changed_();
  auto a = kit->authorization();
  writeAuthorization(kQQAuthData, base::Dictionary::make({{"AccessTokenKey", a.accessToken},
                                                          {"ExpirationDateKey", a.expirationDate},
                                                          {"OpenId", a.userId}}));
}

// The preferences entry decides: without it the result is null, whatever the credential store
// holds. A secret that is not found is left out, as refresh_token is for QQ.
base::DictionaryRef ZASnsShare::readAuthorization(const std::string& key) {
  auto stored = base::Preferences::standard().getDictionary(key);
  if (!stored) return nullptr;
  // The tokens are merged into a deep copy, so they cannot slip into the dictionary that belongs
  // to the preferences.
  auto whole = base::Value(stored).deepCopy(true).dictionaryValue();
  auto store = base::CredentialStore::standard();
  for (const char* s : kSecretFields)
    if (auto value = store.password(key, s)) whole->set(s, *value);
  return whole;
}

// --- Posts (no answer is awaited) ---

void ZASnsShare::shareRecordToWeibo(const std::string& text, const gfx::Image& picture) {
  auto kit = weibo();
  if (!kit) return;
  ZALogService::sharedInstance().recordSnsShare(std::string("sina_record"));
  auto params = base::Dictionary::make({{"status", "我在@桔瓦网 发布了一条记录:" + text}});
  // A picture needs the upload call; a null one leaves just the status text, which goes to the
  // update call.
  if (!picture.isNull()) {
    params->set("pic", image(picture));
    kit->sendRequest("POST", "statuses/upload.json", params);
  } else {
    kit->sendRequest("POST", "statuses/update.json", params);
  }
}

void ZASnsShare::shareRecordToQQ(const std::string& text) {
  auto kit = qq();
  if (!kit) return;
  ZALogService::sharedInstance().recordSnsShare(std::string("qzone_record"));
  // qq() has just attached the listener; it is taken off again so that nothing the kit reports
  // during the post reaches this object. The next canShareQQ() attaches it anew.
  detachQQ();
  kit->addShare(base::Dictionary::make({{"title", "我在桔瓦网发布了一条记录:"},
                                        {"summary", text},
                                        {"url", "http://www.tavelo.com"},
                                        {"fromurl", "http://www.tavelo.com"},
                                        {"site", "桔瓦网"},
                                        {"type", "4"}}));
}

void ZASnsShare::sharePicToWeibo(const std::string& description, const gfx::Image& picture) {
  auto kit = weibo();
  if (!kit) return;
  ZALogService::sharedInstance().recordSnsShare(std::string("sina_photo"));
  std::string status = "我在@桔瓦网分享了照片";
  // The colon comes only with a description: "sea" adds ":sea", an empty one leaves the sentence
  // as it is.
  if (!description.empty()) status += ":" + description;
  kit->sendRequest("POST", "statuses/upload.json",
                   base::Dictionary::make({{"status", status}, {"pic", image(picture)}}));
}

void ZASnsShare::sharePicToQQ(const std::string& description, const gfx::Image& picture) {
  auto kit = qq();
  if (!kit) return;
  ZALogService::sharedInstance().recordSnsShare(std::string("qzone_photo"));
  std::string text = "我在桔瓦网分享了照片";
  if (!description.empty()) text += ":" + description;
  detachQQ();
  // The title is made from the current UTC time, for example "2013-05-02 08:10:00 +0000.jpg".
  kit->uploadPic(base::Dictionary::make({{"picture", image(picture)},
                                         {"title", dateDescription() + ".jpg"},
                                         {"photodesc", text},
                                         {"mobile", "1"}}));
}
