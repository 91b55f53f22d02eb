#pragma once

// The stored sharing authorisations of Weibo and QQ, written from what a kit
// reports after a login; the tokens go to the credential store, never to the
// preferences (see ZAKitAuthorization).

#include "platform/services/OutsideKit.h"

namespace kit_tokens {

bool storeWeibo(const services::OutsideKit::Authorization& authorization);
bool storeQQ(const services::OutsideKit::Authorization& authorization);
void removeWeibo();
void removeQQ();

}  // namespace kit_tokens
