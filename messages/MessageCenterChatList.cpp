/*
 * Fills a table of up to two sections from two stores: the chat manager's initial information and
 * the screen's friend list. No layout is kept; the callbacks rebuild the conversations whenever
 * they need them. The conversation section exists only while there are conversations, so the
 * friends are section 1 with them and section 0 without. The callbacks that tell the sections
 * apart have to use that same test, or counts, cells, headers and taps would disagree.
 */
#include "messages/MessageCenterChatList.h"

#include "frame/ScreenImages.h"
#include "messages/MessageCenterActions.h"
#include "messages/ZAChatDataManager.h"
#include "messages/ZAChatTalkedFriendCell.h"
#include "messages/ZAMessageCenterViewController.h"
#include "platform/base/Check.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// Finds the nib's row view again inside a reused cell.
constexpr int kConversationTag = 1000;

}  // namespace

ZEJson MessageCenterChatList::onlineFriends() {
  return ZAMessageCenterViewController::storeOf(kFriendList).getJsonForKey("onlines");
}

std::vector<MessageCenterChatList::Conversation> MessageCenterChatList::conversations() {
  std::vector<Conversation> out;
  const ZEJson& info = ZAChatDataManager::sharedInstance().chatInitJson();
  const ZEJson& fmsgs = info.getJsonForKey("messages").getJsonForKey("fmsgs");
  auto values = [](const ZEJson& object, auto&& each) {
    // A part of the information that is absent or not a dictionary contributes no conversations.
    if (!object.json().isDictionary()) return;
    for (const auto& [key, value] : *object.json().dictionaryValue()) each(std::string(key), value);
  };
  values(fmsgs, [&](const std::string&, const base::Value& v) {
    out.push_back({0, ZEJson::jsonWithObject(v)});
  });
  const ZEJson& tgroups = info.getJsonForKey("tgroups");
  // Multi-person chats are driven by the unread entries, with the details joined in by key: an
  // entry "12" whose "chat" is "3" yields the record tgroups["12"] with chatUnread "3". A chat in
  // "tgroups" without an unread entry is not listed.
  values(info.getJsonForKey("tunreads"), [&](const std::string& key, const base::Value& unread) {
    ZEJson record = ZEJson::jsonWithObject(tgroups.getJsonForKey(key).json());
    record.setDataForKey(std::string(ZEJson::jsonWithObject(unread).getStringForKey("chat")), "chatUnread");
    out.push_back({1, record});
  });
  values(info.getJsonForKey("groups"), [&](const std::string&, const base::Value& v) {
    out.push_back({2, ZEJson::jsonWithObject(v)});
  });
  return out;
}

int MessageCenterChatList::numberOfSections(ui::TableView&) {
  // Two conversations and five friends give 2 sections, five friends alone give 1, and neither
  // gives 0.
  return (conversations().empty() ? 0 : 1) + (onlineFriends().count() > 0 ? 1 : 0);
}

int MessageCenterChatList::numberOfRows(ui::TableView&, int section) {
  const auto talks = conversations();
  // An empty conversation list makes section 0 the friends' section, hence the second condition.
  if (section == 0 && !talks.empty()) return static_cast<int>(talks.size());
  return static_cast<int>(onlineFriends().count());
}

ui::TableViewCellRef MessageCenterChatList::conversationCell(ui::TableView& table, const Conversation& talk) {
  auto cell = table.dequeueReusableCell("tableViewFlagChatFriend");
  // The background and the nib's row are set up once per cell; a reused cell only gets new
  // contents below.
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "tableViewFlagChatFriend");
    cell->setBackgroundColor(gfx::Color::clear());
    cell->contentView().setBackgroundColor(gfx::Color::clear());
    cell->setSelectedBackgroundView(
        std::make_shared<ui::ImageView>(ui::BundleImages::named("global_list_grain_bg_pressed@2x.png")));
    auto row = ZAChatTalkedFriendCell::instanceWithNib();
    row->setTag(kConversationTag);
    cell->contentView().addSubview(row);
  }
  // The chat type picks the one setter that understands the record's shape, as the three sources
  // deliver different records.
  if (auto* row = dynamic_cast<ZAChatTalkedFriendCell*>(cell->contentView().viewWithTag(kConversationTag))) {
    if (talk.chatType == 0) row->setSingleChatInfo(talk.record);
    if (talk.chatType == 1) row->setGroupChatInfo(talk.record);
    if (talk.chatType == 2) row->setCircleChatInfo(talk.record);
  }
  return cell;
}

ui::TableViewCellRef MessageCenterChatList::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  const auto talks = conversations();
  if (indexPath.section == 0 && !talks.empty())
    return conversationCell(table, talks[static_cast<std::size_t>(indexPath.row)]);
  // Friend cells have their own reuse identifier, apart from the conversation cells, since the two
  // are different classes.
  auto cell =
      std::dynamic_pointer_cast<ZAFriendListTableViewCell>(table.dequeueReusableCell("OnlineFriendCell"));
  if (!cell) cell = std::make_shared<ZAFriendListTableViewCell>("OnlineFriendCell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Set on reused cells as well: the index path left from an earlier row would make a logo touch
  // open the wrong friend.
  cell->setDelegate(this);
  cell->setIndexPath(indexPath);
  cell->setInfo(onlineFriends().getJsonForIndex(indexPath.row).json());
  return cell;
}

ui::ViewRef MessageCenterChatList::viewForHeader(ui::TableView&, int section) {
  auto header = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 27});
  screen_images::tileBackground(*header, "global_bg_tile@2x.png");
  auto bg = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 320, 27});
  bg->setImage(ui::BundleImages::named("alphabet_bg@2x.png"));
  header->addSubview(bg);
  auto line1 = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 1});
  line1->setBackgroundColor(gfx::Color::white().withAlpha(0.3));
  header->addSubview(line1);
  auto line2 = std::make_shared<ui::View>(gfx::Rect{0, 26, 320, 1});
  line2->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  header->addSubview(line2);
  auto label = std::make_shared<ui::Label>(gfx::Rect{8, 0, 300, 27});
  label->setBackgroundColor(gfx::Color::clear());
  label->setFont(gfx::Font::systemFont(15));
  label->setTextColor(gfx::Color::hex(0x999999));
  const bool talks = !conversations().empty();
  const int online = static_cast<int>(onlineFriends().count());
  // The friends' title belongs to section 1 or 0 depending on whether conversations exist. With
  // three friends online it reads "共有3位在线好友"; with none the count is left out.
  if (section == 0 && talks)
    label->setText("未读聊天");
  else if (section == (talks ? 1 : 0))
    label->setText(online < 1 ? std::string("在线好友") : "共有" + std::to_string(online) + "位在线好友");
  header->addSubview(label);
  return header;
}

void MessageCenterChatList::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  const auto talks = conversations();
  if (indexPath.section == 0 && !talks.empty()) {
    // The list is built anew for the tap and may have become shorter than what the table still
    // shows.
    if (indexPath.row >= static_cast<int>(talks.size())) return;
    const auto& talk = talks[static_cast<std::size_t>(indexPath.row)];
    // The chatid is taken from the chat information as a whole, not from the conversation's
    // record.
    screen_.push(
        "ZAChatDetailViewController",
        base::Dictionary::make(
            {{"json", talk.record.json()},
             {"chatid",
              std::string(ZAChatDataManager::sharedInstance().chatInitJson().getStringForKey("chatid"))},
             {"chatType", talk.chatType}}));
    return;
  }
  // Friends carry no conversation record, so the opening data is made from the person.
  screen_.push("ZAChatDetailViewController", MessageCenterActions::chatWith(ZEJson::jsonWithObject(
                                                 onlineFriends().getJsonForIndex(indexPath.row).json())));
}

void MessageCenterChatList::tableViewNeedRefresh(ZEPullRefreshTableView&) {
  // The two sections come from separate stores, so each has its own refresh.
  ZAChatDataManager::sharedInstance().updateChatInitialiseInfo();
  screen_.refreshOnlineFriendList();
}

void MessageCenterChatList::zaFriendListTableViewCellFriendLogoTouched(ZAFriendListTableViewCell& cell) {
  TAVELO_CHECK_MAIN_THREAD();
  ZEJson friends = onlineFriends();
  // The row alone is enough, because only friend cells report logo touches; it is the one
  // cellForRow stored in the cell.
  const ZEJson& f = friends.getJsonForIndex(cell.indexPath().row);
  const std::string fuid = f.getStringForKey("fuid");
  if (fuid.empty()) return;
  screen_.push("ZAProfileViewController", MessageCenterActions::profileData(fuid, f.getStringForKey("fname"),
                                                                            f.getStringForKey("flogo")));
}
