/*
 * Shoots the message centre's tabs and row actions, and separately the notices that appear over
 * the feed. steps() expects a message centre on top of the main stack; its steps skip without one,
 * and those that open another screen go back so the next step finds the centre again. Rows are
 * found by what their item holds, not by a fixed position, and buttons are pressed through the
 * list's own handler. feedSteps() needs no message centre: it hands made-up answers to the notice
 * and reminder managers and then clears what they showed.
 */
#include "app/MessageCentreShots.h"

#include "app/ZAMotionWindow.h"
#include "app/ZEAppDelegate.h"
#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "frame/ZAPulledTips.h"
#include "frame/ZENavigationController.h"
#include "messages/ZAMessageCenterThreadSource.h"
#include "messages/ZAMessageCenterViewController.h"
#include "messages/ZANoticeManager.h"
#include "messages/ZARemindManager.h"
#include "platform/ui/ProgressHUD.h"

namespace message_centre_shots {

namespace {

// A tap on a tab of the centre's tab bar.
ShotStep tab(const char* name, int index) {
  // The lambda keeps the `name` pointer, not a copy of the text, so callers must pass a string
  // that outlives the step, as a literal does. There is no clean-up: the tab stays selected for
  // the next step.
  return {name, ShotStep::kSignedIn, [name, index](ShotsWalk& w) {
            auto screen = mainTop<ZAMessageCenterViewController>(w);
            if (!screen) return w.skip(name, "the message centre is not on top");
            screen->tabView().changeTabTo(index);
            w.settle();
            return ShotStep::kShoot;
          }};
}

// The messages tab on top, with the row of the first item that passes `pick`
// scrolled to the top; -1 when there is no such item.
template <typename Pick>
int showRow(ShotsWalk& w, ZAMessageCenterViewController& screen, Pick pick) {
  // Switches tab first so that the table being scrolled is the one on show. The tab stays switched
  // even when no item matches.
  screen.tabView().changeTabTo(ZAMessageCenterViewController::kMessages);
  w.settle();
  ZEJson list = ZAMessageCenterViewController::messageList();
  for (std::size_t i = 0; i < list.count(); ++i) {
    // The first match wins: with matches at 2 and 5 the result is 2.
    if (!pick(list.getJsonForIndex(static_cast<std::int32_t>(i)))) continue;
    const auto row = static_cast<int>(i);
    // Takes the item's index as its row in section 0, so list and table must be in the same order.
    screen.tableFor(ZAMessageCenterViewController::kMessages)
        ->scrollToRow(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top, false);
    w.settle();
    return row;
  }
  return -1;
}

// The user's birthday as it was before the cakes' step.
MyUserInfo::Text& birthdayBefore() {
  // The two functions of the birthday step share no captures, so the value passes between them in
  // this static. The reference is used both to write and to read it.
  static MyUserInfo::Text before;
  return before;
}

// A button of a row, as its cell reports it.
void press(ZAMessageCenterViewController& screen, int row, int action) {
  // The cell is asked of the list itself. If the row has another kind of cell, the cast gives null
  // and nothing is pressed.
  auto* table = screen.tableFor(ZAMessageCenterViewController::kMessages);
  auto& list = screen.itemList(ZAMessageCenterViewController::kMessages);
  auto cell = std::dynamic_pointer_cast<ZAMessageCenterTableViewCell>(
      list.cellForRow(*table, ui::IndexPath::forRow(row, 0)));
  if (cell) list.zaMessageCenterTableViewCellActionType(*cell, action);
}

}  // namespace

std::vector<ShotStep> steps() {
  return {
      tab("messages-notices", ZAMessageCenterViewController::kNotices),
      tab("messages-chats", ZAMessageCenterViewController::kChats),
      // Back on the messages tab, its private message opens the thread.
      {"messages-thread-from-centre", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto screen = mainTop<ZAMessageCenterViewController>(w);
         if (!screen) return w.skip("messages-thread-from-centre", "the message centre is not on top");
         screen->tabView().changeTabTo(ZAMessageCenterViewController::kMessages);
         w.settle();
         ZEJson list = ZAMessageCenterViewController::messageList();
         for (std::size_t i = 0; i < list.count(); ++i) {
           ZEJson item = ZEJson::jsonWithObject(list.getJsonForIndex(static_cast<std::int32_t>(i)).json());
           // The first item of this type is opened, wherever it stands in the list.
           if (item.getIntForKey("mctype") != 30011) continue;
           // Hands the item to the selection handler directly, so its row does not need to be
           // scrolled into view.
           screen->actions().didSelectItem(item);
           w.settle();
           return ShotStep::kShoot;
         }
         return w.skip("messages-thread-from-centre", "no private message in the list");
       },
       [](ShotsWalk& w) {
         // Pops only when something covers the centre. Popping without the check could remove the
         // centre itself, which the later steps need.
         if (!mainTop<ZAMessageCenterViewController>(w)) w.popMainScreen();
         w.settle();
       }},
      // A private message whose thread the server no longer has: the empty list and its retry.
      {"messages-thread-not-loaded", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto screen = mainTop<ZAMessageCenterViewController>(w);
         if (!screen) return w.skip("messages-thread-not-loaded", "the message centre is not on top");
         // Built by hand rather than taken from the list, so the step does not depend on what the
         // list holds.
         auto item = ZEJson::jsonWithObject(
             base::Dictionary::make({{"mctype", 30011}, {"fname", "张伟"}, {"mid", "99999"}}));
         if (!screen->threads().processMessageAndLeaveCellSelected(item))
           return w.skip("messages-thread-not-loaded", "the thread did not open");
         w.settleRequests();
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         if (!mainTop<ZAMessageCenterViewController>(w)) w.popMainScreen();
         w.settle();
       }},
      // On the user's birthday a new message centre rains cakes.
      {"messages-birthday-cakes", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto me = ZAConfigs::sharedInstance().myUserInfo();
         if (!me) return w.skip("messages-birthday-cakes", "no user record");
         // Kept before the change below, so that the clean-up can put the real value back.
         birthdayBefore() = me->birthdaynew();
         // The year is fixed and the rest is today's date, so the birthday falls on whatever day
         // the steps run. It has to be set before the push, because the new centre looks at it
         // when it opens.
         me->setBirthdaynew(std::string("1990-") + ZAConfigs::formateDateToString());
         auto& stack = *w.shell().mainNavigationController();
         // A second centre goes on top of the first, as the one already open was made before the
         // birthday changed.
         stack.pushWidget(stack.currentWidget().get(), "ZAMessageCenterViewController", {}, false);
         auto screen = mainTop<ZAMessageCenterViewController>(w);
         if (!screen || screen->cakes().queued() == 0)
           return w.skip("messages-birthday-cakes", "no cakes on the birthday");
         w.wait(4);  // a dozen cakes on their way down
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         // The record is shared by the whole app, so the made-up birthday must not outlast the
         // step.
         if (auto me = ZAConfigs::sharedInstance().myUserInfo()) me->setBirthdaynew(birthdayBefore());
         // Takes off one centre only; the earlier one beneath it serves the next steps.
         if (auto screen = mainTop<ZAMessageCenterViewController>(w))
           w.shell().mainNavigationController()->popWidget(screen.get(), false);
         w.settle();
       }},
      // "回复" on a reply to the user's leave word: the bar rises with the keyboard.
      {"messages-reply-from-row", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto screen = mainTop<ZAMessageCenterViewController>(w);
         if (!screen) return w.skip("messages-reply-from-row", "the message centre is not on top");
         // The row is scrolled into place before its button is pressed, so the shot shows the row
         // being answered.
         const int row =
             showRow(w, *screen, [](const ZEJson& item) { return item.getIntForKey("mctype") == 30014; });
         if (row < 0) return w.skip("messages-reply-from-row", "no reply to a leave word in the list");
         press(*screen, row, kMsgActionReply);
         if (auto bar = screen->replies().commentActionView()) bar->insertText("好的，周末见");
         w.settle();
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         // Leaves the reply as a tap outside the bar would, so the bar does not stay up for the
         // next step.
         if (auto screen = mainTop<ZAMessageCenterViewController>(w))
           if (auto bar = screen->replies().commentActionView())
             screen->replies().commentInputViewClickOut(*bar);
         w.settle();
       }},
      // "赞" on a record, then "加为好友" on a stranger's group comment, which waits.
      {"messages-like-add-friend", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto screen = mainTop<ZAMessageCenterViewController>(w);
         if (!screen) return w.skip("messages-like-add-friend", "the message centre is not on top");
         const int record =
             showRow(w, *screen, [](const ZEJson& item) { return item.getIntForKey("mctype") == 30015; });
         // The like is optional: without such a record the step carries on, and only a missing
         // stranger's comment skips it.
         if (record >= 0) press(*screen, record, kMsgActionLike);
         // Scrolls again, so the shot shows this row and not the liked one. Both conditions must
         // hold: a group comment by a user with `isfriend` 1 is passed over.
         const int row = showRow(w, *screen, [](const ZEJson& item) {
           return item.getStringForKey("ntypename") == "topic_comment" &&
                  item.getJsonForKey("user").getIntForKey("isfriend") == 0;
         });
         if (row < 0) return w.skip("messages-like-add-friend", "no stranger's group comment in the list");
         press(*screen, row, kMsgActionAddFriend);
         w.settle();
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         // The like's notice goes before the next screen is shown.
         auto window = w.shell().window();
         // Looks at the window's direct subviews only. A progress view that is hidden or has faded
         // to alpha 0 counts as gone, even if it is still attached.
         ShotsWalk::waitUntil([&] {
           for (const auto& view : window->subviews())
             if (dynamic_cast<const ui::ProgressHUD*>(view.get()) && !view->isHidden() && view->alpha() > 0)
               return false;
           return true;
         });
         w.settle();
       }},
  };
}

std::vector<ShotStep> feedSteps() {
  return {
      // New messages counted from an answer: the banner drops over the feed.
      {"notice-banner", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         // The text is given as a list of segments, here a single one, inside the notice's
         // `content`.
         auto segments =
             base::Array::make({base::Dictionary::make({{"t", "1"}, {"c", "张伟 回复了你的记录"}})});
         auto item = base::Dictionary::make(
             {{"type", ZANoticeManager::kMessages},
              {"total", 1},
              {"data", base::Dictionary::make({{"content", segments},
                                               {"user", base::Dictionary::make({{"flogo", ""}})},
                                               {"mctype_big", ZANoticeManager::kMessages}})}});
         // The notice goes in by the same method that takes an answer's `notices`, so no request
         // is needed to bring up the banner.
         ZANoticeManager::sharedInstance()->processJson(
             ZEJson::jsonWithObject(base::Dictionary::make({{"notices", base::Array::make({item})}})));
         w.settle();
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         // Moves the tips past this message, so the banner does not stay over the next shot.
         ZAPulledTips::sharedInstance()->nextMessage();
         w.settle();
       }},
      // A reminder of the server, as an alert.
      {"reminder-alert", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         // Both buttons carry the same target; they differ in name and action.
         auto button = [](const char* name, const char* action) {
           return base::Dictionary::make(
               {{"name", name}, {"action", action}, {"target", "https://tavelo.test/app"}});
         };
         auto item = base::Dictionary::make(
             {{"oprtype", "0"},
              {"title", "发现新版本"},
              {"content", "新版本修复了若干问题，是否现在更新？"},
              {"buttonlist",
               base::Array::make({button("以后再说", "cancel"), button("立即更新", "goto_link")})}});
         // processRemind is given a list, so the single reminder is wrapped in an array.
         ZARemindManager::sharedInstance()->processRemind(ZEJson::jsonWithObject(base::Array::make({item})));
         w.settle();
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         // Index 0 is the first button of the list above, the one with the "cancel" action, so the
         // link is not followed.
         for (const auto& alert : ZARemindManager::sharedInstance()->alerts())
           alert->dismissWithClickedButtonIndex(0, false);
         w.settle();
       }},
  };
}

}  // namespace message_centre_shots
