#pragma once

// The signed-in user's record: identity, avatars, signature, cover, birthday,
// level and the half-made-account flag. One instance per process, owned by
// ZAConfigs; kept as a keyed archive in "myuserinfo.data" of the documents folder.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

class ZEJson;

class MyUserInfo : public base::Object {
 public:
  using Text = std::optional<std::string>;
  // Called with the key path whose value changed ("name", "state", "coverUrl", ...).
  using Observer = std::function<void(const std::string& key)>;

  MyUserInfo() = default;

  static std::filesystem::path cachePathOfMyUserInfo();
  // The stored record, or nothing when there is no readable file.
  static std::shared_ptr<MyUserInfo> loadFromDisk();
  // Writes the archive atomically; true when the write worked.
  bool sychronizeToDisk() const;
  // Fills the profile fields from the own-user answer and schedules a save on the
  // main loop. False (nothing changed) when there is no answer.
  bool updateInfoFromMyJsonData(const ZEJson* json);
  // Deletes the file; only then empties the text fields and the cover id.
  bool clear();

  // Keyed coding.
  base::DictionaryRef encodeWithCoder() const;
  static std::shared_ptr<MyUserInfo> initWithCoder(const base::DictionaryRef& archive);

  // Key-value observation of every setter.
  int addObserver(Observer observer);
  void removeObserver(int token);

  std::string description() const override;

#define TAVELO_TEXT_FIELD(getter, setter)                     \
  Text getter() const { return get(&MyUserInfo::getter##_); } \
  void setter(Text v) { set(&MyUserInfo::getter##_, std::move(v), #getter); }
  TAVELO_TEXT_FIELD(uid, setUid)
  TAVELO_TEXT_FIELD(name, setName)
  TAVELO_TEXT_FIELD(loginAccount, setLoginAccount)
  TAVELO_TEXT_FIELD(logoUrl, setLogoUrl)
  TAVELO_TEXT_FIELD(logoWidth120Url, setLogoWidth120Url)
  TAVELO_TEXT_FIELD(state, setState)
  TAVELO_TEXT_FIELD(coverUrl, setCoverUrl)
  TAVELO_TEXT_FIELD(birthdaynew, setBirthdaynew)
  TAVELO_TEXT_FIELD(gradeExp, setGradeExp)
  TAVELO_TEXT_FIELD(gradeExpAward, setGradeExpAward)
  TAVELO_TEXT_FIELD(gradeExpToUpgrade, setGradeExpToUpgrade)
  TAVELO_TEXT_FIELD(gradeLevel, setGradeLevel)
  TAVELO_TEXT_FIELD(gradeTitle, setGradeTitle)
  TAVELO_TEXT_FIELD(gradeLoginDays, setGradeLoginDays)
  TAVELO_TEXT_FIELD(gradeImageUrl, setGradeImageUrl)
#undef TAVELO_TEXT_FIELD

  bool isSemiAccount() const;
  void setIsSemiAccount(bool v);
  bool isDefaultUser() const;
  void setIsDefaultUser(bool v);
  std::int64_t coverId() const;
  void setCoverId(std::int64_t v);

 private:
  Text get(Text MyUserInfo::*field) const;
  void set(Text MyUserInfo::*field, Text v, const char* key);
  void notify(const std::string& key);

  // The record is written from the main thread and from the engine's network thread.
  mutable std::recursive_mutex mutex_;
  Text uid_, name_, loginAccount_, logoUrl_, logoWidth120Url_, state_, coverUrl_, birthdaynew_, gradeExp_,
      gradeExpAward_, gradeExpToUpgrade_, gradeLevel_, gradeTitle_, gradeLoginDays_, gradeImageUrl_;
  bool isSemiAccount_ = false;
  bool isDefaultUser_ = false;
  std::int64_t coverId_ = 0;
  std::map<int, Observer> observers_;
  int nextObserver_ = 1;
};
