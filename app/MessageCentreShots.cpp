#include "app/MessageCentreShots.h"

#include "app/ZEAppDelegate.h"
#include "frame/ZENavigationController.h"
#include "messages/ZAMessageCenterViewController.h"

namespace message_centre_shots {

namespace {

std::shared_ptr<ZAMessageCenterViewController> centre(ShotsWalk& w) {
  auto stack = w.shell().mainNavigationController();
  return stack ? std::dynamic_pointer_cast<ZAMessageCenterViewController>(stack->currentWidget()) : nullptr;
}

// A tap on a tab of the centre's tab bar.
ShotStep tab(const char* name, int index) {
  return {name, ShotStep::kSignedIn, [name, index](ShotsWalk& w) {
            auto screen = centre(w);
            if (!screen) return w.skip(name, "the message centre is not on top");
            screen->tabView().changeTabTo(index);
            w.settle();
            return ShotStep::kShoot;
          }};
}

}  // namespace

std::vector<ShotStep> steps() {
  return {
      tab("messages-notices", ZAMessageCenterViewController::kNotices),
      tab("messages-chats", ZAMessageCenterViewController::kChats),
      // Back on the messages tab, its private message opens the thread.
      {"messages-thread-from-centre", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto screen = centre(w);
         if (!screen) return w.skip("messages-thread-from-centre", "the message centre is not on top");
         screen->tabView().changeTabTo(ZAMessageCenterViewController::kMessages);
         w.settle();
         ZEJson list = ZAMessageCenterViewController::messageList();
         for (std::size_t i = 0; i < list.count(); ++i) {
           ZEJson item = ZEJson::jsonWithObject(list.getJsonForIndex(static_cast<std::int32_t>(i)).json());
           if (item.getIntForKey("mctype") != 30011) continue;
           screen->didSelectItem(item);
           w.settle();
           return ShotStep::kShoot;
         }
         return w.skip("messages-thread-from-centre", "no private message in the list");
       },
       [](ShotsWalk& w) {
         auto stack = w.shell().mainNavigationController();
         if (stack && !centre(w) && stack->currentWidget())
           stack->popWidget(stack->currentWidget().get(), false);
         w.settle();
       }},
  };
}

}  // namespace message_centre_shots
