/*
 * Saves and removes the authorizations of Weibo and QQ, each under its own ZAKitAuthorization
 * entry, so changing one leaves the other alone. The store functions return what the write
 * answers.
 */
#include "account/ZAKitTokens.h"

#include "core/ZAKitAuthorization.h"

namespace kit_tokens {

bool storeWeibo(const services::OutsideKit::Authorization& a) {
  auto entry = base::Dictionary::make({{ZAKitAuthorization::kAccessTokenKey, a.accessToken},
                                       {ZAKitAuthorization::kExpirationDateKey, a.expirationDate},
                                       {ZAKitAuthorization::kUserIDKey, a.userId}});
  return ZAKitAuthorization::write(ZAKitAuthorization::kWeiboAuthData, entry);
}

bool storeQQ(const services::OutsideKit::Authorization& a) {
  // Same fields as for Weibo, except that a.userId is stored under kOpenId; code reading the entry
  // must use that key.
  return ZAKitAuthorization::write(
      ZAKitAuthorization::kQQAuthData,
      base::Dictionary::make({{ZAKitAuthorization::kAccessTokenKey, a.accessToken},
                              {ZAKitAuthorization::kExpirationDateKey, a.expirationDate},
                              {ZAKitAuthorization::kOpenId, a.userId}}));
}

void removeWeibo() { ZAKitAuthorization::remove(ZAKitAuthorization::kWeiboAuthData); }
void removeQQ() { ZAKitAuthorization::remove(ZAKitAuthorization::kQQAuthData); }

}  // namespace kit_tokens
