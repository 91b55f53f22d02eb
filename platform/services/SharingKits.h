#pragma once

// The sharing side of the outside services' kits: signing in to Weibo and QQ from
// a composer, posting a status with a picture to Weibo, and sharing or uploading
// to Qzone. No kit is installed in the product (their apps and servers do not
// exist here), so nothing is signed in and a sign-in goes nowhere; tests install
// doubles to see what the client asks of them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/gfx/Image.h"

namespace services {

// Told when a kit's sign-in ends; a listener is not retained.
class SharingKitListener {
 public:
  virtual ~SharingKitListener() = default;
  virtual void kitDidLogIn() {}
  virtual void kitDidLogOut() {}
  virtual void kitLoginFailed() {}
};

struct SharingKitAuthorization {
  std::string accessToken;
  std::string expirationDate;  // "YYYY-MM-dd HH:mm:ss"
  std::string userId;          // Weibo's user id, QQ's open id
  std::string refreshToken;    // Weibo only
};

class WeiboSharingKit {
 public:
  virtual ~WeiboSharingKit() = default;
  virtual bool isLoggedIn() const = 0;
  virtual void logIn() = 0;
  virtual SharingKitAuthorization authorization() const = 0;
  // A request to the Weibo API ("statuses/update.json"); no answer is awaited.
  // Image parameters travel as gfx::ImageObject values.
  virtual void sendRequest(const std::string& method, const std::string& path,
                           const base::DictionaryRef& params) = 0;
  virtual void setListener(std::weak_ptr<SharingKitListener> listener) = 0;
};

class QQSharingKit {
 public:
  virtual ~QQSharingKit() = default;
  virtual bool isSessionValid() const = 0;
  virtual void authorize(const std::vector<std::string>& permissions, bool inBrowser) = 0;
  virtual SharingKitAuthorization authorization() const = 0;
  // A Qzone share ({"title", "summary", "url", "fromurl", "site", "type"}).
  virtual void addShare(const base::DictionaryRef& params) = 0;
  // A picture to the Qzone album ({"picture", "title", "photodesc", "mobile"}).
  virtual void uploadPic(const base::DictionaryRef& params) = 0;
  virtual void setListener(std::weak_ptr<SharingKitListener> listener) = 0;
};

class SharingKits {
 public:
  // The installed kits; null when none is (the product).
  static std::shared_ptr<WeiboSharingKit> weibo();
  static std::shared_ptr<QQSharingKit> qq();
  static void install(std::shared_ptr<WeiboSharingKit> weibo, std::shared_ptr<QQSharingKit> qq);
};

}  // namespace services
