/*
 * Builds a chain of screenshot steps that drive the real interface through profiles, cards,
 * diaries, albums and the photo viewer. A step's action finds the controller it needs on top of
 * the main stack, triggers the same handler a tap would, waits, and returns kShoot or a skip with
 * its reason. Many steps work on the screen an earlier one left open, so their order matters.
 * Cleanup functions such as backToProfile and backToMainRoot end a group of steps by bringing the
 * stack to where the next group starts.
 */
#include "app/ProfileShots.h"

#include <functional>
#include <memory>
#include <string>

#include "app/ZEAppDelegate.h"
#include "core/ZAConfigs.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "feed/ZAUtils_Dynamic.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ObjectListModelController.h"
#include "frame/ZEDashboardViewController.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"
#include "profile/ZAActivityViewController.h"
#include "profile/ZAAlbumListController.h"
#include "profile/ZAAlbumPhotoListController.h"
#include "profile/ZADirayListController.h"
#include "profile/ZAPasswordPrompt.h"
#include "profile/ZAPhotoDetailView.h"
#include "profile/ZAProfileAlbumData.h"
#include "profile/ZAProfileCardCells.h"
#include "profile/ZAProfileCardController.h"
#include "profile/ZAProfilePeopleListControllers.h"
#include "profile/ZAProfileViewController.h"

namespace profile_shots {

namespace {

// The demo world's second account, and the password of its protected album.
constexpr std::int64_t kPeerUid = 10007;
// Typed by the album-photos step into the prompt that album-password-prompt leaves open.
constexpr const char* kPeerAlbumPassword = "1234&5";

// Gives openProfileByTap a user with just an id and a name. The public account's step also needs a
// user type, so it builds its own dictionary.
base::Value userOf(std::int64_t uid, const char* name) {
  return base::Dictionary::make(
      {{"UNIVIEW_USER_UID", static_cast<long long>(uid)}, {"UNIVIEW_USER_NAME", name}});
}

// Taps the row of the album with that title on the album list on top.
ShotStep::Outcome tapAlbum(ShotsWalk& w, const std::string& step, const std::string& title) {
  // Works for both the own and the peer's album list, because the albums are looked up by the
  // owner id of whichever list is on top.
  auto screen = mainTop<ZAAlbumListController>(w);
  if (!screen) return w.skip(step, "no album list on top");
  auto list = std::dynamic_pointer_cast<ObjectListModelController>(screen->listController());
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZAProfileAlbumData::kCategory);
  if (!list || !data) return w.skip(step, "the album list has no list");
  ZEJson albums = data->getZEJsonObjectForID(screen->ownerId()).getJsonForKey("albums");
  // Table rows and album indexes are separate numberings: itemIndexForRow translates, and a
  // negative result marks a row that stands for no album. The title is therefore compared at the
  // item index, while the tap goes to the row. If two albums share a title, the first row wins.
  for (int row = 0; row < list->numberOfRows(*screen->tableView(), 0); ++row) {
    int item = list->itemIndexForRow(row);
    if (item < 0 || albums.getJsonForIndex(item).getStringForKey("title") != title) continue;
    list->didSelectRow(*screen->tableView(), ui::IndexPath::forRow(row, 0));
    w.settle();
    // What the tap opened is not checked here, because it differs by caller: one album shows its
    // photos, another asks for a password.
    return ShotStep::kShoot;
  }
  return w.skip(step, "no album " + title);
}

// Pops everything above the profile page on top of the stack.
void backToProfile(ShotsWalk& w) {
  // With a stack of root, profile, album list and photo list, this pops the photos, then the album
  // list, and stops at the profile. The count check keeps the last controller in place when no
  // profile page is in the stack.
  auto stack = w.shell().mainNavigationController();
  if (!stack) return;
  while (stack->currentWidget() && !stack->currentWidget<ZAProfileViewController>() &&
         stack->getControllerStackCount() > 1)
    stack->popWidget(stack->currentWidget().get(), false);
  w.settle();
}

// Runs an action of the profile page on top, then checks what opened.
template <class Screen>
ShotStep::Outcome fromProfile(ShotsWalk& w, const std::string& step,
                              void (ZAProfileViewController::*action)()) {
  // The action is a pointer to a member function, so the one template serves the visitor, friend,
  // card, album and diary buttons. The Screen parameter names the controller that must be on top
  // afterwards; if another one is, the step is skipped rather than shot under the wrong name.
  auto page = mainTop<ZAProfileViewController>(w);
  if (!page) return w.skip(step, "no profile page on top");
  ((*page).*action)();
  w.settleRequests();
  return mainTop<Screen>(w) ? ShotStep::kShoot : w.skip(step, "the screen did not open from the profile");
}

// Opens a user's profile the way a tap on that user's avatar does.
ShotStep::Outcome openProfileByTap(ShotsWalk& w, const std::string& step, base::Value user) {
  // The current screen is needed because the tap message is handled on behalf of a widget,
  // together with the stack the profile is pushed on.
  auto stack = w.shell().mainNavigationController();
  if (!stack || !stack->currentWidget()) return w.skip(step, "no screen to tap on");
  w.restAtCentre();
  // The message has the shape of an avatar touch, with the user as touch_info, so the profile is
  // reached through the shared message handler and not by pushing the controller directly.
  Model2UICommonAction::handleCommonMessages(
      base::Dictionary::make({{"touch_type", 1}, {"touch_info", user}}), stack.get(),
      stack->currentWidget().get());
  w.settle();
  auto page = mainTop<ZAProfileViewController>(w);
  if (!page) return w.skip(step, "the profile did not open");
  // The feed becomes a JSON array once it is there, and an empty array counts too, so a user
  // without posts does not hold up the walk. The wait is bounded and its result is not used: when
  // it runs out, the page is shot as it stands.
  base::RunLoop::main().runUntil([&] { return page->feedItems().json().isArray(); }, 10);
  w.settleRequests();
  return ShotStep::kShoot;
}

// Runs an action of the profile card on top; `opened` tells whether it showed what the step shoots.
ShotStep::Outcome onCard(ShotsWalk& w, const std::string& step,
                         const std::function<bool(ZAProfileCardController&)>& action) {
  // The action reports success as a bool, which keeps the lookup, the skip messages and the wait
  // in one place for the card steps. On false the step is skipped before the wait.
  auto card = mainTop<ZAProfileCardController>(w);
  if (!card) return w.skip(step, "no profile card on top");
  if (!action(*card)) return w.skip(step, "the card did not show it");
  w.settleRequests();
  return ShotStep::kShoot;
}

// A tap on the edit icon of a personal row of the card.
bool editRow(ZAProfileCardController& card, int row) {
  // Returns false for a row that has no cell or whose edit icon is hidden, since a user could not
  // tap it either. The caller passes that on, and onCard skips the step.
  auto cell = card.fieldCell(row);
  if (!cell || cell->editImageIcon().isHidden()) return false;
  cell->editIconTapped();
  return true;
}

// The name is copied into a std::string and captured by value, because the returned step's lambda
// runs after this function has returned. Comparing listState with the tab afterwards proves that
// the card really switched.
ShotStep cardTab(const char* name, int tab) {
  std::string step = name;
  return {name, ShotStep::kSignedIn, [step, tab](ShotsWalk& w) {
            return onCard(w, step, [tab](ZAProfileCardController& card) {
              card.tabView().changeTabTo(tab);
              return card.listState() == tab;
            });
          }};
}

}  // namespace

// The order of this list is part of its logic. A step without a cleanup function leaves its screen
// open for the next one; for example, profile-card opens the card that the birthday, city, tasks
// and ranking steps then use. When moving or removing a step, check which screen its successor
// looks for on top.
std::vector<ShotStep> steps() {
  return {
      // The own page, from the avatar at the top of the left menu.
      {"profile-own", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         w.restAtCentre();
         w.shell().showLeftNaviationController();
         w.settle();
         // Without a menu nothing is clicked, and the check for a profile page below turns that
         // into a skip.
         if (auto menu = w.shell().leftPanelController()) menu->myHeaderIconClicked();
         w.settle();
         auto page = mainTop<ZAProfileViewController>(w);
         if (!page) return w.skip("profile-own", "the own profile did not open");
         // The same bounded wait for the feed as in openProfileByTap, repeated here because the
         // own page is reached through the menu and not through a tap message.
         base::RunLoop::main().runUntil([&] { return page->feedItems().json().isArray(); }, 10);
         w.settleRequests();
         return ShotStep::kShoot;
       }},
      {"profile-visitors", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         // Returning to the profile afterwards matters, because the next step starts from the
         // profile page on top again.
         return fromProfile<ZAProfileVisitorListController>(w, "profile-visitors",
                                                            &ZAProfileViewController::visitorDetailClicked);
       },
       backToProfile},
      {"profile-friends", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         return fromProfile<ZAProfileFriendListController>(w, "profile-friends",
                                                           &ZAProfileViewController::profileFriendsClicked);
       },
       backToProfile},
      // The own card from the profile's "about" button: the personal tab, the birthday
      // wheel turned to 23 August (the star sign follows; cancelled after), the city
      // wheels, the daily tasks, and the ranking at its top and at its gap.
      {"profile-card", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         // No cleanup here: the card stays on top until profile-card-ranking-gap returns to the
         // profile.
         return fromProfile<ZAProfileCardController>(w, "profile-card",
                                                     &ZAProfileViewController::profileAboutClicked);
       }},
      {"profile-card-birthday", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         return onCard(w, "profile-card-birthday", [](ZAProfileCardController& card) {
           if (!editRow(card, 1)) return false;
           // Wheel rows count from 0, so row 7 is the eighth month, August, and row 22 in the next
           // line is the 23rd day.
           card.birthdayPicker().wheels().pickRow(7, ui::DatePicker::kMonth);
           card.birthdayPicker().wheels().pickRow(22, ui::DatePicker::kDay);
           // The panel belongs to the card even while it is not shown, so having a superview is
           // the sign that it is on screen.
           return card.changeBirthdayPanel().superview() != nullptr;
         });
       },
       [](ShotsWalk& w) {
         // Hides the picker but keeps the card, which the city step needs on top.
         if (auto card = mainTop<ZAProfileCardController>(w)) card->hideBirthdayPicker();
         w.settle();
       }},
      {"profile-card-city", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         return onCard(w, "profile-card-city", [](ZAProfileCardController& card) {
           // The panel is looked at only after the edit tap went through; a row without a visible
           // edit icon fails first.
           return editRow(card, 4) && card.changeResidentPanel().superview() != nullptr;
         });
       },
       [](ShotsWalk& w) {
         if (auto card = mainTop<ZAProfileCardController>(w)) card->hideResidentPicker();
         w.settle();
       }},
      cardTab("profile-card-tasks", ZAProfileCardController::kTasks),
      cardTab("profile-card-ranking", ZAProfileCardController::kRanking),
      {"profile-card-ranking-gap", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         return onCard(w, "profile-card-ranking-gap", [](ZAProfileCardController& card) {
           auto& table = card.topTableView();
           // Lays the table out first, so that the content height read next belongs to the rows it
           // holds now.
           table.layoutIfNeeded();
           // The largest offset that still fills the table: with a content height of 1500 and a
           // visible height of 400, the end is 1100.
           double end = table.contentSize().height - table.bounds().height();
           // The gap lies between two sections, so a single section has none to show. An end of
           // zero or less means the whole content already fits and there is nothing to scroll.
           if (card.topTableViewSectionCount() < 2 || end <= 0) return false;
           table.setContentOffset({0, end});
           return true;
         });
       },
       backToProfile},
      // The own albums from the profile's album button.
      {"albums-own", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         // The list stays open because album-photos-1000 taps a row on it; that step then returns
         // to the main root.
         return fromProfile<ZAAlbumListController>(w, "albums-own",
                                                   &ZAProfileViewController::profileAlbumClicked);
       }},
      {"album-photos-1000", ShotStep::kSignedIn,
       [](ShotsWalk& w) { return tapAlbum(w, "album-photos-1000", "千张照片"); }, &ShotsWalk::backToMainRoot},
      // A friend's page, from the avatar of the home feed's first item by somebody else
      // (the walk's own posts come first).
      {"profile-friend", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto data = ZEDataManager::sharedInstance().getZEDataForCategory("DynamicData");
         std::int64_t uid = ZEBaseData::signedInUid();
         // The feed is stored under the signed-in user's id. If the category has no data, the
         // empty ZEJson fails the isArray test, the loop does not run and the step is skipped.
         ZEJson items = data ? data->objectListDataForID(uid) : ZEJson();
         for (int i = 0; items.json().isArray() && i < static_cast<int>(items.count()); ++i) {
           // Passes over items that yield no user info as well as the walk's own posts, and opens
           // the author of the first item left.
           auto user = ZAUtils_Dynamic::feedUserInfoOfData(items.getJsonForIndex(i));
           if (!user ||
               ZEJson::jsonWithObject(base::Value(user)).getIdForKey("UNIVIEW_USER_UID").value() == uid)
             continue;
           return openProfileByTap(w, "profile-friend", base::Value(user));
         }
         return w.skip("profile-friend", "the home feed holds no item by another user");
       }},
      {"profile-friend-menu", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto page = mainTop<ZAProfileViewController>(w);
         if (!page) return w.skip("profile-friend-menu", "no profile page on top");
         page->optionsMenuClicked();
         w.settle();
         // The sheet stays up for the shot and is dismissed in the cleanup.
         return page->sheet() ? ShotStep::kShoot : w.skip("profile-friend-menu", "no menu sheet");
       },
       [](ShotsWalk& w) {
         // Cancels the sheet before the page beneath it is popped, so that no menu action runs and
         // no sheet outlives its page.
         if (auto page = mainTop<ZAProfileViewController>(w))
           if (auto sheet = page->sheet())
             sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
         w.backToMainRoot();
       }},
      // The second account's page, as a tap on its avatar in a friend grid opens
      // it: its diaries, the password diary's prompt, its albums.
      {"profile-peer", ShotStep::kSignedIn,
       [](ShotsWalk& w) { return openProfileByTap(w, "profile-peer", userOf(kPeerUid, "周小北")); }},
      {"diaries-of-peer", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         return fromProfile<ZADirayListController>(w, "diaries-of-peer",
                                                   &ZAProfileViewController::profileDirayClicked);
       }},
      {"diary-password-prompt", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto screen = mainTop<ZADirayListController>(w);
         auto data = ZEDataManager::sharedInstance().getZEDataForCategory("ZADirayListData");
         if (!screen || !data) return w.skip("diary-password-prompt", "no diary list on top");
         // The diaries are stored under their owner's id, which here is the peer's and not that of
         // the signed-in user.
         ZEJson list = data->objectListDataForID(screen->ownerId());
         for (int i = 0; i < static_cast<int>(list.count()); ++i) {
           // A privacy value of 2 is what this step takes as a password diary. The first such
           // diary decides the outcome; later ones are not tried.
           if (list.getJsonForIndex(i).getIntForKey("privacy") != 2) continue;
           // The list index doubles as the row, so diary i is expected in row i of section 0,
           // unlike the album list with its separate numbering.
           screen->selectRow(list.getJsonForIndex(i).json(), ui::IndexPath::forRow(i, 0));
           w.settle();
           return screen->passwordPrompt() ? ShotStep::kShoot
                                           : w.skip("diary-password-prompt", "no password prompt");
         }
         return w.skip("diary-password-prompt", "no password diary");
       },
       [](ShotsWalk& w) {
         // The prompt is cancelled first and the diary list popped after it. The walk ends on the
         // peer's profile, where albums-of-peer begins.
         if (auto screen = mainTop<ZADirayListController>(w))
           if (auto prompt = screen->passwordPrompt())
             prompt->dismissWithClickedButtonIndex(prompt->cancelButtonIndex(), false);
         backToProfile(w);
       }},
      {"albums-of-peer", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         return fromProfile<ZAAlbumListController>(w, "albums-of-peer",
                                                   &ZAProfileViewController::profileAlbumClicked);
       }},
      {"album-password-prompt", ShotStep::kSignedIn,
       [](ShotsWalk& w) { return tapAlbum(w, "album-password-prompt", "密码相册"); }},
      {"album-photos", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto screen = mainTop<ZAAlbumListController>(w);
         // Continues from the prompt that album-password-prompt opened and left standing; without
         // it there is nothing to type into.
         auto prompt = screen ? screen->passwordPrompt() : nullptr;
         if (!prompt) return w.skip("album-photos", "no password prompt");
         prompt->field().insertText(kPeerAlbumPassword);
         // The first button other than cancel submits the text, so the password has to be in the
         // field before this call.
         prompt->dismissWithClickedButtonIndex(prompt->firstOtherButtonIndex(), false);
         w.settle();
         return ShotStep::kShoot;
       }},
      // The album's first photo enlarged as a tapped photo opens it, zoomed by two fingers.
      {"photo-viewer-zoomed", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto grid = mainTop<ZAAlbumPhotoListController>(w);
         // An album without photos is skipped here, because the code below reads the photo at
         // index 0.
         if (!grid || grid->jsonOfPhotos().count() == 0)
           return w.skip("photo-viewer-zoomed", "no album photos");
         // The viewer is created by its class name and used through the ZAPhotoDetailShowing
         // interface; the null check covers a name that is not registered.
         auto viewer = base::ClassRegistry::createAs<ZAPhotoDetailShowing>("ZAPhotoDetailView");
         if (!viewer) return w.skip("photo-viewer-zoomed", "no photo viewer is registered");
         viewer->showPhoto(std::string(grid->jsonOfPhotos().getJsonForIndex(0).getStringForKey("large")));
         // Lets the photo finish opening before the zoom is set, then settles again so that the
         // shot shows the zoomed state.
         w.settle();
         ZAPhotoDetailView::shared()->photoScrollView().setZoomScale(2.5);
         w.settle();
         return ShotStep::kShoot;
       },
       nullptr, nullptr, "ZAPhotoDetailView"},
      {"photo-save-sheet", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto viewer = ZAPhotoDetailView::shared();
         // Relies on the viewer that photo-viewer-zoomed left open; if that step was skipped, this
         // one is too.
         if (!viewer->isShowing()) return w.skip("photo-save-sheet", "the photo viewer is not open");
         // Undoes the 2.5 zoom of the step before, so the save sheet appears over the photo at its
         // normal scale.
         viewer->photoScrollView().setZoomScale(1);
         viewer->longPressed();
         w.settle();
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         // Closes from the top down: first the sheet, by its cancel button so that nothing is
         // saved, then the viewer, and last the screens of the main stack.
         auto viewer = ZAPhotoDetailView::shared();
         if (auto sheet = viewer->saveSheet())
           sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
         viewer->close();
         w.settle();
         w.backToMainRoot();
       },
       nullptr, "ZAPhotoDetailView"},
      // A public account's page, as a tap on its avatar opens it.
      {"profile-public", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         // Built by hand and not with userOf, because it also carries UNIVIEW_USER_TYPE, which
         // userOf does not set.
         auto user = base::Dictionary::make(
             {{"UNIVIEW_USER_UID", 20001LL}, {"UNIVIEW_USER_NAME", "桔瓦官方"}, {"UNIVIEW_USER_TYPE", 1}});
         return openProfileByTap(w, "profile-public", base::Value(user));
       },
       &ShotsWalk::backToMainRoot},
      // The service's photo activities, a card each.
      [] {
        // The push helper returns a finished step; the lambda is called on the spot to add a
        // cleanup to it within the initializer list.
        auto step = ShotStep::push("photo-activities", "ZAPhotoViewController");
        step.after = &ShotsWalk::backToMainRoot;
        return step;
      }(),
      // The experience and points activities, from the left menu's activity button.
      {"level-activities", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         w.restAtCentre();
         w.shell().showLeftNaviationController();
         w.settle();
         // As with the own profile, a missing menu simply leads to the skip below, since no
         // activities screen will be on top.
         if (auto menu = w.shell().leftPanelController()) menu->activityButtonPressed();
         w.settleRequests();
         return mainTop<ZAActivityViewController>(w)
                    ? ShotStep::kShoot
                    : w.skip("level-activities", "the activities did not open");
       },
       &ShotsWalk::backToMainRoot},
  };
}

}  // namespace profile_shots
