#pragma once

// The two share switches of the record and photo composers (Weibo and Qzone):
// whether each share is on (the kit is signed in and the user's setting says
// yes), what a press does (off, on, a sign-in first, or, without the kit, a note
// that the service's app is missing), the sign-in data kept
// after a kit's sign-in, and the posts themselves.
//
// Sign-in data: the tokens go to the credential store; the preferences keep only
// the other fields (expiry date, user id or open id) under the kit's key.

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Value.h"
#include "platform/gfx/Image.h"
#include "platform/services/OutsideKit.h"
#include "platform/services/SharingKits.h"

class ZASnsShare {
 public:
  enum Kind { kRecord, kPhoto };
  static constexpr const char* kWeiboAuthData = "WeiboAuthData";
  static constexpr const char* kQQAuthData = "QQAuthData";
  // The image of the Qzone switch when off is of the same family as its "on" image.
  static constexpr const char* kWeiboOn = "class_btn_weibo2_pressed@2x.png";
  static constexpr const char* kWeiboOff = "class_btn_weibo2@2x.png";
  static constexpr const char* kQzoneOn = "class_btn_zone_pressed@2x.png";
  static constexpr const char* kQzoneOff = "class_btn_zone@2x.png";

  // `changed` runs whenever a switch's state may have changed.
  ZASnsShare(Kind kind, std::function<void()> changed);
  ~ZASnsShare();

  bool canShareWeibo();
  bool canShareQQ();
  void pressWeibo();
  void pressQQ();
  // Stops hearing the QQ kit's sign-in (the composer's view goes away).
  void detachQQ();

  void shareRecordToWeibo(const std::string& text, const gfx::Image& image);
  void shareRecordToQQ(const std::string& text);
  void sharePicToWeibo(const std::string& description, const gfx::Image& image);
  void sharePicToQQ(const std::string& description, const gfx::Image& image);

  // The stored sign-in data of a kit, tokens included (null when none).
  static base::DictionaryRef readAuthorization(const std::string& key);

 private:
  struct Listener;
  std::shared_ptr<services::WeiboSharingKit> weibo();
  std::shared_ptr<services::QQSharingKit> qq();
  bool setting(const char* key);
  void store(const char* key, bool on);
  void weiboLoggedIn();
  void qqLoggedIn();
  static void tellNotInstalled(services::OutsideKit::Service service);

  Kind kind_;
  std::function<void()> changed_;
  std::shared_ptr<Listener> weiboListener_, qqListener_;
};
