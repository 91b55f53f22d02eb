/*
 * Offers signing as methods that take their keys and secrets as arguments, next to a request
 * delegate that turns a token answer into a callback. A caller who only signs needs neither
 * credentials in the constructor nor a delegate. For the token exchange, set the delegate before
 * the answer arrives, because results are handed on at once and not kept.
 */
#pragma once

// A second OAuth 1.0 signer that answers signatures as strings, plus the plumbing
// of an x_auth access-token request.

#include <memory>
#include <optional>
#include <string>

#include "core/ZERequest.h"
#include "platform/base/Value.h"

class ZEAuthorize;

// Receives the outcome of a token request. Success must be implemented; failure has an empty
// default, so an implementer that leaves it out hears nothing of errors.
class ZEAuthorizeDelegate {
 public:
  virtual ~ZEAuthorizeDelegate() = default;
  virtual void authorizeSuccess(ZEAuthorize&, const std::string& userID, const std::string& oauthToken,
                                const std::string& oauthSecret) = 0;
  virtual void authorizeFailed(ZEAuthorize&, const base::Error&) {}
};

class ZEAuthorize : public base::Object, public ZERequestDelegate {
 public:
  using Text = std::optional<std::string>;

  // Enough for signing, since no signing method reads the stored credentials.
  ZEAuthorize() = default;
  ZEAuthorize(std::string userName, std::string userPassword, std::string appKey, std::string appSecret,
              base::Value xauth);

  // Keys sorted ignoring case; "key=" + URL-encoded value for string values; "&"-joined.
  static std::string stringFromDictionary(const base::DictionaryRef& params);
  // Joins verb, encoded URL and encoded parameter string with "&". The verb goes in as given, so
  // its letter case changes the signature.
  static std::string getSignatureBaseStringWithHttpMethod(const std::string& method, const std::string& url,
                                                          const base::DictionaryRef& params);
  // Writes key="value" pairs joined by commas behind "OAuth ". It computes no signature: the
  // caller puts that in the dictionary first.
  static std::string stringFromDictionaryForOAuthRequestHeadField(const base::DictionaryRef& params);
  // Never null: a text without usable fields gives an empty dictionary.
  static base::DictionaryRef infoFromOAuthRequestReturnString(const std::string& text);

  // Signs exactly the OAuth fields, "rurl" and "ctype"; the key is the consumer secret,
  // followed by "&" and the token secret only when there is one.
  std::string getSignatureWithAccessToken(const std::string& accessToken, const std::string& consumerKey,
                                          const std::string& signatureMethod,
                                          const std::string& consumerSecret, const Text& tokenSecret,
                                          const std::string& timeStamp, const std::string& nonce,
                                          const std::string& version, const std::string& url,
                                          const std::string& rurl, const std::string& ctype,
                                          const std::string& httpMethod) const;
  std::string getSignatureWithHttpMethod(const std::string& method, const std::string& server,
                                         const base::DictionaryRef& params, const std::string& secret) const;
  std::string getOpenApiSignatureHttpMethod(const std::string& method, const std::string& server,
                                            const base::DictionaryRef& params, const std::string& secret,
                                            const std::string& tokenSecret) const;
  std::string getPostSignatureWithConsumerSecret(const std::string& consumerSecret,
                                                 const std::string& tokenSecret, const std::string& url,
                                                 const base::DictionaryRef& params) const;
  std::string getGetSignatureWithConsumerSecret(const std::string& consumerSecret,
                                                const std::string& tokenSecret, const std::string& url,
                                                const base::DictionaryRef& params) const;

  // The pointer is not owned. The delegate must outlive this object or be taken off with nullptr,
  // because both request callbacks go through it.
  void setDelegate(ZEAuthorizeDelegate* d) { delegate_ = d; }
  void gettingAccessTokenSuccessWithData(const std::string& bytes);

  // ZERequestDelegate
  void requestDidLoadRawResponse(ZERequest&, const std::string& bytes) override;
  void requestDidFailWithError(ZERequest&, const base::Error& error) override;

  const std::string& userName() const { return userName_; }
  const std::string& appKey() const { return appKey_; }
  bool waitingUserAuthorize() const { return waitingUserAuthorize_; }

 private:
  // The key comes first and the text second; swapping them compiles but gives a different
  // signature.
  static std::string sign(const std::string& key, const std::string& base);

  std::string userName_, userPassword_, appKey_, appSecret_;
  std::string requestToken_, requestSecret_;
  base::Value xauth_;
  std::shared_ptr<ZERequest> request_;
  // Null until set; results are then dropped.
  ZEAuthorizeDelegate* delegate_ = nullptr;
  bool waitingUserAuthorize_ = false;
};
