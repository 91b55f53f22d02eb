#pragma once

// One conversation with unread chat messages in the message centre's chats tab: a
// single chat with a friend, a group chat or a circle chat, with its avatar, name, a
// count bubble after the name and a one-line description.

#include <memory>
#include <string>

#include "core/ZEJson.h"
#include "feed/ZAHeaderIconView.h"
#include "layout/Uniview.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class ZAChatTalkedFriendCell : public ui::View {
 public:
  static constexpr double kMaxNameWidth = 178;

  static std::shared_ptr<ZAChatTalkedFriendCell> instanceWithNib();
  ZAChatTalkedFriendCell();

  void setSingleChatInfo(const ZEJson& record);
  void setGroupChatInfo(const ZEJson& record);
  void setCircleChatInfo(const ZEJson& record);
  // The description of a chat message's text (absent: an attachment).
  static std::string convertUnsupportMsg(const std::optional<std::string>& text);

  ZAHeaderIconView& headIcon() { return *headIcon_; }
  ui::Label& labelOfname() { return *labelOfname_; }
  ui::ImageView& imageViewOfPrompt() { return *imageViewOfPrompt_; }
  ui::Label& labelOfPrompt() { return *labelOfPrompt_; }
  Uniview& univiewOfDescrption() { return *univiewOfDescrption_; }
  // The description's text as last set.
  const std::string& descriptionText() const { return description_; }

 private:
  void setName(const std::string& name);
  void setDescription(const std::string& text);

  std::shared_ptr<ZAHeaderIconView> headIcon_;
  std::shared_ptr<ui::Label> labelOfname_, labelOfPrompt_, labelOfTime_;
  std::shared_ptr<ui::ImageView> imageViewOfPrompt_;
  std::shared_ptr<Uniview> univiewOfDescrption_;
  std::string description_;
};
