/*
 * Turns a ZEDataRequest into an HTTP request that is configured but not started. build() first has
 * signaturedArgs() copy the parameters and decide on signing, then passes the copy to the GET or
 * the POST builder. The encoded flag travels with the copy, so that the GET builder knows whether
 * values still need percent-encoding. Both builders attach the description itself as user info,
 * along with its headers, its background flag and a limit on the total time.
 */
#include "core/ZERequestBuilder.h"

#include <cctype>
#include <cstring>

#include "core/UtilsOauth.h"
#include "core/ZEDataRequest.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/UrlCoding.h"
#include "platform/gfx/ImageObject.h"

namespace {

constexpr const char* kChatLongPollCategory = "ZAChatGetRemoteTalkData";
constexpr double kGetTimeOut = 30;
// However steadily an answer trickles in, it is given up after this long; an upload
// gets as long again as its body takes at a slow uplink's pace (128 kbit/s).
constexpr double kAnswerTotalSeconds = 60;
constexpr double kSlowUplinkBytesPerSecond = 16 * 1024;

std::string textOf(const base::Value& v) { return v.isString() ? v.stringValue() : v.description(); }

// The HTTP request carries its description under "dataRequest", so code that is handed just the
// HTTP request can find its way back to it.
base::DictionaryRef userInfoFor(const std::shared_ptr<ZEDataRequest>& request) {
  return base::Dictionary::make(
      {{"dataRequest", base::Value(std::static_pointer_cast<base::Object>(request))}});
}

void addHeaders(base::HttpRequest& http, const ZEDataRequest& request) {
  for (const auto& [name, value] : *request.headerParams()) http.addRequestHeader(name, textOf(value));
}

}  // namespace

std::string ZERequestBuilder::escapeForUrl(const std::string& text) {
  static const char* kept = "!$&'()*+,-./:;=?@_~";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // isalnum() depends on the locale and may accept bytes above 0x7F; the range test makes sure
    // that each byte of a non-ASCII character is escaped.
    bool escape = !(std::isalnum(c) && c < 0x80) && !std::strchr(kept, c);
    // An escape that is already there stays as it is.
    if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2])))
      escape = false;
    // A zero byte is dropped. strchr() also finds the terminator of the kept list, so zero arrives
    // here as not to be escaped and needs its own test.
    if (c == 0 || !escape) {
      if (c) out += static_cast<char>(c);
      continue;
    }
    static const char* digits = "0123456789ABCDEF";
    out += '%';
    // The high half of the byte comes first: 0xE9 is written as "%E9".
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

ZERequestBuilder::SignedArgs ZERequestBuilder::signaturedArgs(const ZEDataRequest& request) {
  SignedArgs out;
  out.args = base::Dictionary::create(*request.requestParams());
  // The signing adds its public arguments to this copy, so it has to be mutable.
  out.args->setMutable(true);
  bool chat = request.task() && request.task()->dataCategory().text() == kChatLongPollCategory;
  // These arguments go out unsigned, with encoded left false, so a GET still encodes them itself.
  if (chat || out.args->contains("third")) return out;
  bool post = request.httpMethod() == 1;
  UtilsOauth::utilityAppendPublicArgs(out.args, request.requestUrl(), post, "1.0");
  // Signing for a GET leaves the values percent-encoded, and encoding them again would turn each
  // "%" into "%25". Form values of a POST stay raw.
  out.encoded = !post;
  return out;
}

std::shared_ptr<base::HttpRequest> ZERequestBuilder::createGetRequest(
    const std::shared_ptr<ZEDataRequest>& request, const SignedArgs& signedArgs) {
  std::string url = request->requestUrl();
  const auto& args = *signedArgs.args;
  if (args.contains("third")) {
    // "rurl" is appended as a piece of URL whose "/", "?" and "&" must survive, hence the milder
    // escaping. The other arguments are not sent in this case.
    url += escapeForUrl(textOf(args.get("rurl")));
  } else {
    std::string query;
    for (const auto& [k, v] : args) {
      // Signed values are already encoded; unsigned ones are encoded here.
      std::string value = signedArgs.encoded ? textOf(v) : base::percentEncodeRfc3986(textOf(v));
      query += k + "=" + value + "&";
    }
    if (!query.empty()) {
      // Each pair ended in "&", so the last one is taken off; without arguments the URL gets no
      // "?" at all.
      query.pop_back();
      url += "?" + query;
    }
  }
  auto http = base::HttpRequest::requestWithURL(url);
  addHeaders(*http, *request);
  http->setUseCookiePersistence(false);
  http->setTimeOutSeconds(kGetTimeOut);
  http->setTotalTimeOutSeconds(kAnswerTotalSeconds);
  http->setIsBackground(request->isBackGround());
  http->setUserInfo(userInfoFor(request));
  return http;
}

std::shared_ptr<base::HttpRequest> ZERequestBuilder::createPostRequest(
    const std::shared_ptr<ZEDataRequest>& request, const SignedArgs& signedArgs) {
  auto http = base::HttpRequest::formRequestWithURL(request->requestUrl());
  for (const auto& [k, v] : *signedArgs.args) http->setPostValue(k, textOf(v));
  for (const auto& [k, v] : *request->dataParams()) {
    // Entries that hold no data are passed over without an error.
    if (!v.isData()) continue;
    http->addData(*v.dataValue(), "file", "application/octet-stream", k);
  }
  for (const auto& [k, v] : *request->imageParams()) {
    auto image = v.objectAs<gfx::ImageObject>();
    if (!image || image->image().isNull()) continue;  // not an image: no part
    auto jpeg = image->image().encodeJpeg(100);
    // An image that cannot be encoded is left out and the rest of the form is still sent.
    if (!jpeg || jpeg->empty()) continue;
    http->addData(std::move(*jpeg), k, "image/jpeg", k);
  }
  addHeaders(*http, *request);
  http->setIsBackground(request->isBackGround());
  http->setUserInfo(userInfoFor(request));
  http->setPostFormat(base::HttpRequest::PostFormat::Multipart);
  http->setUseCookiePersistence(true);
  // Worked out after the values and parts are added, because it depends on the size of the body: 1
  // MiB takes 64 seconds at the slow pace, which makes a limit of 124 seconds.
  http->setTotalTimeOutSeconds(kAnswerTotalSeconds +
                               static_cast<double>(http->bodyBytes()) / kSlowUplinkBytesPerSecond);
  return http;
}

std::shared_ptr<base::HttpRequest> ZERequestBuilder::build(const std::shared_ptr<ZEDataRequest>& request) {
  auto args = signaturedArgs(*request);
  return request->httpMethod() == 0 ? createGetRequest(request, args) : createPostRequest(request, args);
}
