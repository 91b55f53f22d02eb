/*
 * Holds the user's record in memory, passes every change on to observers and keeps a copy on disk.
 * Getters and setters share one mutex; a setter stores its value under the lock and calls the
 * observers after releasing it. A server answer goes through the same setters and then posts a
 * save, which turns the fields into a dictionary and writes that as a property list. Loading runs
 * the other way, from file to dictionary to a new object. The archive keys must therefore stay the
 * same in encodeWithCoder and initWithCoder.
 */
#include "core/MyUserInfo.h"

#include <cstdio>
#include <cstdlib>

#include "core/ZEJson.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"

std::filesystem::path MyUserInfo::cachePathOfMyUserInfo() {
  return base::Paths::documentsDir() / "myuserinfo.data";
}

// The copy is made under the lock, so the caller's text stays intact when another thread replaces
// the field later.
MyUserInfo::Text MyUserInfo::get(Text MyUserInfo::*field) const {
  std::lock_guard lock(mutex_);
  return this->*field;
}

// The inner block ends the lock before notify runs, so observers are not called with it held.
// There is no comparison with the old value: setting an equal value notifies too.
void MyUserInfo::set(Text MyUserInfo::*field, Text v, const char* key) {
  {
    std::lock_guard lock(mutex_);
    this->*field = std::move(v);
  }
  notify(key);
}

// Works on a copy of the map, so an observer may add or remove observers during the round without
// disturbing the loop. A removal takes effect from the next change; the copy still calls the
// removed observer in this one.
void MyUserInfo::notify(const std::string& key) {
  std::map<int, Observer> observers;
  {
    std::lock_guard lock(mutex_);
    observers = observers_;
  }
  for (auto& [token, observer] : observers) observer(key);
}

// Tokens start at 1 and rise by one, so the map calls observers in the order they were added. The
// return value is computed while the lock is still held, which keeps two threads from getting the
// same token.
int MyUserInfo::addObserver(Observer observer) {
  std::lock_guard lock(mutex_);
  observers_[nextObserver_] = std::move(observer);
  return nextObserver_++;
}

// An unknown or already removed token is ignored.
void MyUserInfo::removeObserver(int token) {
  std::lock_guard lock(mutex_);
  observers_.erase(token);
}

bool MyUserInfo::isSemiAccount() const {
  std::lock_guard lock(mutex_);
  return isSemiAccount_;
}
// The flags and the cover id are not Text members, so they can't go through set() and repeat its
// pattern: store under the lock, then notify without it.
void MyUserInfo::setIsSemiAccount(bool v) {
  {
    std::lock_guard lock(mutex_);
    isSemiAccount_ = v;
  }
  notify("isSemiAccount");
}
bool MyUserInfo::isDefaultUser() const {
  std::lock_guard lock(mutex_);
  return isDefaultUser_;
}
void MyUserInfo::setIsDefaultUser(bool v) {
  {
    std::lock_guard lock(mutex_);
    isDefaultUser_ = v;
  }
  notify("isDefaultUser");
}
std::int64_t MyUserInfo::coverId() const {
  std::lock_guard lock(mutex_);
  return coverId_;
}
void MyUserInfo::setCoverId(std::int64_t v) {
  {
    std::lock_guard lock(mutex_);
    coverId_ = v;
  }
  notify("coverId");
}

// One lock covers the whole pass, so the dictionary shows the fields as they were at a single
// moment. A text without a value gets no key and comes back as no value, while an empty text is
// stored and comes back empty.
base::DictionaryRef MyUserInfo::encodeWithCoder() const {
  std::lock_guard lock(mutex_);
  auto d = base::Dictionary::make({{"$class", "MyUserInfo"}});
  auto put = [&](const char* key, const Text& v) {
    if (v) d->set(key, *v);
  };
  put("coding_uid", uid_);
  put("coding_name", name_);
  // The spelling of this key is part of the file format; changing it would lose the account in
  // files already stored.
  put("coding_acount", loginAccount_);
  put("coding_logourl", logoUrl_);
  put("coding_logo120url", logoWidth120Url_);
  d->set("coding_semiaccount", isSemiAccount_);
  d->set("coding_defaultUser", isDefaultUser_);
  put("coding_state", state_);
  d->set("coding_coverid", static_cast<long long>(coverId_));
  put("coding_coverurl", coverUrl_);
  put("coding_birthday", birthdaynew_);
  put("coding_gradeExp", gradeExp_);
  put("coding_gradeExpAward", gradeExpAward_);
  put("coding_gradeExpToUpgrade", gradeExpToUpgrade_);
  put("coding_gradeLevel", gradeLevel_);
  put("coding_gradeTitle", gradeTitle_);
  put("coding_gradeLoginDays", gradeLoginDays_);
  put("coding_gradeImageUrl", gradeImageUrl_);
  return d;
}

// Gives null for a null archive. The setters notify nobody here, because the new object has no
// observers yet.
std::shared_ptr<MyUserInfo> MyUserInfo::initWithCoder(const base::DictionaryRef& a) {
  if (!a) return nullptr;
  auto info = std::make_shared<MyUserInfo>();
  // A missing key or a value of another type becomes no value instead of failing the whole load.
  auto text = [&](const char* key) -> Text {
    const auto& v = a->get(key);
    if (v.isString()) return v.stringValue();
    return std::nullopt;
  };
  info->setUid(text("coding_uid"));
  info->setName(text("coding_name"));
  info->setLoginAccount(text("coding_acount"));
  info->setLogoUrl(text("coding_logourl"));
  info->setLogoWidth120Url(text("coding_logo120url"));
  info->setIsSemiAccount(a->get("coding_semiaccount").boolValue());
  info->setIsDefaultUser(a->get("coding_defaultUser").boolValue());
  info->setState(text("coding_state"));
  info->setCoverId(base::Id::of(a->get("coding_coverid")).value());
  info->setCoverUrl(text("coding_coverurl"));
  info->setBirthdaynew(text("coding_birthday"));
  info->setGradeExp(text("coding_gradeExp"));
  info->setGradeExpAward(text("coding_gradeExpAward"));
  info->setGradeExpToUpgrade(text("coding_gradeExpToUpgrade"));
  info->setGradeLevel(text("coding_gradeLevel"));
  info->setGradeTitle(text("coding_gradeTitle"));
  info->setGradeLoginDays(text("coding_gradeLoginDays"));
  info->setGradeImageUrl(text("coding_gradeImageUrl"));
  return info;
}

// A missing file gives null quietly. A file that can't be read, can't be parsed or has another
// "$class" is moved into the "damaged" folder beside it, and the result is null as well.
std::shared_ptr<MyUserInfo> MyUserInfo::loadFromDisk() {
  const auto path = cachePathOfMyUserInfo();
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as present
  // and goes on to the damaged path.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return nullptr;
  auto bytes = base::FileUtil::readFile(path, 1 << 20);
  base::Value root = bytes ? base::PropertyList::parse(*bytes) : base::Value();
  // The dictionary test has to come first, since the second half reads through dictionaryValue().
  if (!root.isDictionary() || root.dictionaryValue()->get("$class").stringValue() != "MyUserInfo") {
    // Damaged: kept for recovery, and the next save starts a new record.
    auto aside = base::FileUtil::setAside(path, path.parent_path() / "damaged");
    base::Log::warning(std::string("user record: myuserinfo.data is damaged") +
                       (aside ? "; moved to " + aside->string() : "; it could not be moved aside"));
    return nullptr;
  }
  return initWithCoder(root.dictionaryValue());
}

// The mutex is free again once the dictionary is built, so the slow file write does not hold up
// other threads.
bool MyUserInfo::sychronizeToDisk() const {
  return base::PropertyList::writeFile(cachePathOfMyUserInfo(), base::Value(encodeWithCoder()));
}

// Login account and the two flags are not part of the merge and keep their values. Each setter
// locks and notifies by itself, so observers run between the fields, on the calling thread. True
// means the answer was merged; the result of the later save is not reported.
bool MyUserInfo::updateInfoFromMyJsonData(const ZEJson* json) {
  if (!json) return false;
  const ZEJson& j = *json;
  setUid(j.getStringForKey("fuid"));
  setName(j.getStringForKey("fname"));
  setLogoUrl(j.getStringForKey("flogo90"));
  setLogoWidth120Url(j.getStringForKey("flogo120"));
  setState(j.getStringForKey("state"));
  ZEJson cover = j.getJsonForKey("cover");
  setCoverId(cover.getIdForKey("id").value());
  setCoverUrl(cover.getStringForKey("url"));
  setBirthdaynew(j.getStringForKey("birthdaynew"));
  ZEJson grade = j.getJsonForKey("upgrade_info");
  setGradeExp(grade.getStringForKey("exp"));
  setGradeExpAward(grade.getStringForKey("exp_award"));
  setGradeExpToUpgrade(grade.getStringForKey("exp_to_upgrade"));
  setGradeLevel(grade.getStringForKey("level"));
  setGradeTitle(grade.getStringForKey("title"));
  setGradeLoginDays(grade.getStringForKey("login_days"));
  setGradeImageUrl(grade.getJsonForKey("image").getStringForKey("small"));
  // Saved on a later turn of the main loop, whichever thread merged the answer.
  std::weak_ptr<const MyUserInfo> weak = base::sharedFrom<const MyUserInfo>(this);
  // The task holds only a weak reference: it does not prolong the record's life, and the save is
  // skipped if the record is gone by then.
  base::RunLoop::main().post([weak] {
    if (auto self = weak.lock()) self->sychronizeToDisk();
  });
  return true;
}

// The file goes first. If it can't be removed, the function returns with the fields untouched, so
// memory is not emptied while the old record is still on disk. Each reset notifies the observers.
bool MyUserInfo::clear() {
  if (!base::FileUtil::remove(cachePathOfMyUserInfo())) return false;
  setUid(std::nullopt);
  setName(std::nullopt);
  setLoginAccount(std::nullopt);
  setLogoUrl(std::nullopt);
  setLogoWidth120Url(std::nullopt);
  setState(std::nullopt);
  setCoverUrl(std::nullopt);
  setBirthdaynew(std::nullopt);
  setGradeExp(std::nullopt);
  setGradeExpAward(std::nullopt);
  setGradeExpToUpgrade(std::nullopt);
  setGradeLevel(std::nullopt);
  setGradeTitle(std::nullopt);
  setGradeLoginDays(std::nullopt);
  setGradeImageUrl(std::nullopt);
  setCoverId(0);
  return true;
}

// Built from the archive form, so the names shown are the archive keys and texts without a value
// do not appear.
std::string MyUserInfo::description() const {
  auto d = encodeWithCoder();
  std::string out = "<MyUserInfo";
  for (const auto& [k, v] : *d) {
    // The class name already stands at the start of the text.
    if (k == "$class") continue;
    out += " " + k + "=" + v.description();
  }
  return out + ">";
}
