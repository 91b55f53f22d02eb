// libFuzzer target: what the chat service sends, through the client's chat code.
// Input: byte 0 selects the answer (a long-poll answer, an IM.initChat answer, a
// history answer laid out as bubbles, a multi-person chat's information); the rest
// is its JSON text. Nobody is signed in, so nothing is stored.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzOffline.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "messages/ZAChatCalls.h"
#include "messages/ZAChatDataManager.h"
#include "messages/ZAChatDetailViewController.h"
#include "messages/ZAMessageDetailCell.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"

namespace {

void setUp() { fuzz_support::offline("tavelo-fuzz-chat"); }

void bubbles(const ZEJson& reply) {
  const ZEJson& msgs = reply.getJsonForKey("data").getJsonForKey("msgs");
  std::vector<ZAMessageDetailObj> list;
  for (std::size_t i = 0; i < msgs.count() && i < 50; ++i) {
    const ZEJson& m = msgs.getJsonForIndex(static_cast<std::int32_t>(i));
    ZAMessageDetailObj item;
    item.fuid = m.getStringForKey("uid");
    item.ctime = m.getLongLongForKey("ctime");
    if (m.haveStringValueForKey("content"))
      item.chatContentString = std::string(m.getStringForKey("content"));
    else
      item.chatContentKxJson = m.getJsonForKey("intro").json();
    item.convertUnsupportMsg();
    bool system = false;
    ZAChatDetailViewController::convertChatString(item.chatContentString.value_or(""), &system);
    list.push_back(std::move(item));
  }
  ZAChatDetailViewController::addTimeTags(list);
  ZAMessageDetailCell cell;
  for (const auto& item : list) {
    ZAMessageDetailCell::height(&item);
    cell.setInfo(item);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = (setUp(), true);
  (void)ready;
  if (size < 1) return 0;
  ZEJson json = ZEJson::jsonWithJsonString(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  auto& manager = ZAChatDataManager::sharedInstance();
  switch (data[0] % 4) {
    case 0:
      manager.setChatRemoteTalkJson(json);
      base::RunLoop::main().runUntilIdle();
      break;
    case 1:
      manager.setChatInitJson(json);
      manager.getSingleChatUnreadCount();
      manager.getGroupChatUnreadCount();
      manager.getCircleChatUnreadCount();
      break;
    case 2:
      bubbles(json);
      break;
    default: {
      ZAChatGroupGetUserInfoData info;
      info.processJson(json, ZETask::createWithSender(nullptr, "ZAChatGroupGetUserInfoData"));
      break;
    }
  }
  manager.reset();
  return 0;
}
