// libFuzzer target: what pages and the server hand the in-app browser and the game
// lists: the link reader and its link values, the page address that is signed and
// the public form of a signed address, the video page's markup and a game's score
// message.
//
// Input: byte 0 picks whether the link comes from the service's page; the rest is
// the text, used as the link, the page address and the message template alike.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ZAConfigs.h"
#include "core/ZEJson.h"
#include "feed/ZAPhotoAdvertViewController.h"
#include "platform/base/Json.h"
#include "square/ZAWapAgent.h"
#include "square/ZAWebVideoViewController.h"
#include "square/ZAWebViewController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool fromService = data[0] & 1;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  auto link = ZAWebViewController::readLink(text, fromService);
  // The client's own schemes act only from the service's pages, and only at the start.
  if (!fromService && link.kind != ZAWebViewController::LinkKind::Load &&
      link.kind != ZAWebViewController::LinkKind::AppStore)
    __builtin_trap();
  if (link.kind == ZAWebViewController::LinkKind::Profile ||
      link.kind == ZAWebViewController::LinkKind::PictureDetail) {
    (void)ZAPhotoAdvertViewController::getProfileDictionary(link.value);
    (void)ZAPhotoAdvertViewController::getPicDetailViewController(link.value);
  }
  for (const char* key : {"content", "pic", "fname", "fuid", ","})
    (void)ZAPhotoAdvertViewController::getValueFromUrlRequest(text, key);

  std::string path = ZAWapAgent::innerPath(text);
  if (path.size() > text.size()) __builtin_trap();
  ZAWapAgent::Signing signing;
  signing.apiHost = "http://api.tavelo.test";
  signing.uid = "10001";
  std::string signedUrl = ZAWapAgent::wapagent(text, signing);
  if (signedUrl.find(' ') != std::string::npos) __builtin_trap();
  (void)ZAWapAgent::publicAddress(text);

  // The link never leaves its attribute in the video page.
  std::string page = ZAWebVideoViewController::videoPage(text, 320, 416);
  if (page.find("<source src=\"" + text + "\"") != std::string::npos && text.find('"') != std::string::npos)
    __builtin_trap();

  if (auto json = base::Json::parse(text))
    (void)ZAWebViewController::scoreMessage(text, ZEJson::jsonWithObject(*json));
  (void)ZAWebViewController::gameAddress(text, 960);
  return 0;
}
