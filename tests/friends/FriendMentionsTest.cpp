#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "FriendsTestSupport.h"
#include "compose/ZAWriteRecordController.h"
#include "layout/ZAUICommentInputView.h"
#include "platform/ui/NavigationController.h"

// The "@" of the comment bar and of the composers: the picker opens, and the chosen
// friends come back as mentions the editor keeps as tokens.

namespace {

using friends_test::FriendsScreenTest;

class FriendMentionsTest : public FriendsScreenTest {
 protected:
  // The picker presented over `from` (directly or inside its navigation controller).
  static std::shared_ptr<ZAFriendSelectViewController> pickerOver(ui::ViewController& from) {
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(from.presentedViewController());
    auto picker = ZAFriendSelectViewController::sharedInstance();
    return navigation && navigation->topViewController() == picker ? picker : nullptr;
  }
  // Chooses the first `n` friends and confirms; the mentions
  // in their editor form and in their wire form.
  static std::pair<std::string, std::string> chooseAndConfirm(ZAFriendSelectViewController& picker, int n) {
    std::string editor, wire;
    const auto& sections = picker.myFriendArray();
    for (int s = 0, chosen = 0; s < static_cast<int>(sections.size()) && chosen < n; ++s)
      for (int r = 0; r < static_cast<int>(sections[s].records.size()) && chosen < n; ++r, ++chosen) {
        const base::Value& record = sections[s].records[r];
        std::string uid = FriendSections::uidOf(record), name = FriendSections::nameOf(record);
        editor += EditorTokens::mentionText(uid, name);
        wire += "@" + uid + "(#" + name + "#) ";
        picker.chooseFriendAt(ui::IndexPath::forRow(r, s));
      }
    picker.selectButtonPressed();
    return {editor, wire};
  }
};

TEST_F(FriendMentionsTest, TheCommentBarsAtOpensThePickerAndKeepsTheChosenAsTokens) {
  loadFriends();
  auto bar = ZAUICommentInputView::inputView(1);
  bar->insertText("看 @1(#typed#) ");
  bar->openFriendPicker(shell_->container);
  advance(0.5);
  auto picker = pickerOver(*shell_->container);
  ASSERT_TRUE(picker);
  EXPECT_EQ(bar->state(), ZAUICommentInputView::kClosed);
  auto [editor, wire] = chooseAndConfirm(*picker, 2);
  advance(0.5);
  EXPECT_FALSE(shell_->container->presentedViewController());
  EXPECT_EQ(bar->state(), ZAUICommentInputView::kTyping);
  EXPECT_EQ(bar->originalText(), "看 @1(#typed#) " + editor);
  EXPECT_EQ(bar->tokens().size(), 2u);
  // The chosen go out as mentions; the typed look-alike stays inert text.
  EXPECT_EQ(bar->text(), "看 @\u200B1(#typed#) " + wire);

  // Cancelling goes back to typing with the text as it was.
  bar->openFriendPicker(shell_->container);
  advance(0.5);
  ASSERT_TRUE(pickerOver(*shell_->container));
  pickerOver(*shell_->container)->dismissModalViewController();
  advance(0.5);
  EXPECT_EQ(bar->state(), ZAUICommentInputView::kTyping);
  EXPECT_EQ(bar->tokens().size(), 2u);
}

TEST_F(FriendMentionsTest, TheRecordComposersAtInsertsTheChosenAsMentionTokens) {
  loadFriends();
  auto composer =
      ZAWriteRecordController::presentFromController(shell_->container, ZAWriteRecordController::kRecord);
  advance(0.5);
  composer->inputAreaView().insertText("周末 ");
  composer->buttonOfAt().sendActionsForControlEvents(ui::kTouchUpInside);
  advance(0.5);
  auto picker = pickerOver(*composer);
  ASSERT_TRUE(picker);
  std::string editor = chooseAndConfirm(*picker, 3).first;
  advance(0.5);
  EXPECT_FALSE(composer->presentedViewController());
  EXPECT_EQ(composer->inputAreaView().text(), "周末 " + editor);
  composer->dismissViewController(false);
  advance(0.5);
}

}  // namespace
