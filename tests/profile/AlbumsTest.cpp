// A user's albums and an album's photos: the requests and their paging, the
// password of a protected album, and the screens against the sandbox's world.

#include <gtest/gtest.h>

#include "ProfileSupport.h"
#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZETask.h"
#include "frame/ObjectGroupListModelController.h"
#include "frame/ObjectListModelController.h"
#include "layout/Uniview.h"
#include "platform/ui/ImageCache.h"
#include "profile/ZAAlbumListController.h"
#include "profile/ZAAlbumListModel2UI.h"
#include "profile/ZAAlbumPhotoListController.h"
#include "profile/ZAAlbumPhotoListData.h"
#include "profile/ZAAlbumPhotoListModel2UI.h"
#include "profile/ZAPasswordPrompt.h"
#include "profile/ZAProfileAlbumData.h"
#include "sandbox/PhotoRoutes.h"

namespace profile_test {
namespace {

// Drives the album list and the photo grid against the sandbox and checks the addresses that their
// two data stores build. The screen tests run in a fixed order: open the peer's list, wait for it
// to load, tap an album by its title, then answer the password prompt or wait for the refusal. The
// helpers read albums from the store shared through the category, not from the drawn cells, so
// they find nothing before the list has loaded. The request test only compares address text, and
// the layout test at the end needs neither engine nor screen.
std::shared_ptr<ZETask> task(const char* name, std::int64_t id, int type,
                             base::DictionaryRef args = nullptr) {
  auto t = ZETask::createWithSender(nullptr, std::string_view(name), type, id);
  // Without args the task keeps the dictionary it was created with, which is how the request test
  // reaches the case with no password and no owner.
  if (args) t->setArgDict(args);
  return t;
}

class AlbumsTest : public ProfileScreenTest {
 protected:
  // The album of the peer with that title, from the list held after a refresh.
  ZEJson peerAlbum(const std::string& title) {
    auto data = category<ZAProfileAlbumData>(ZAProfileAlbumData::kCategory);
    ZEJson albums = data->getZEJsonObjectForID(kPeerUid).getJsonForKey("albums");
    // The first album with the title wins. When none matches, the caller gets an empty ZEJson, not
    // an error, so a misspelt title shows up only in the checks that follow.
    for (std::size_t i = 0; i < albums.count(); ++i)
      if (albums.getJsonForIndex(static_cast<int>(i)).getStringForKey("title") == title)
        return albums.getJsonForIndex(static_cast<int>(i));
    return ZEJson();
  }
  std::shared_ptr<ZAAlbumListController> openPeerAlbums() {
    auto screen = open<ZAAlbumListController>("ZAAlbumListController", user(kPeerUid, "peer"));
    // ASSERT_TRUE returns without a value and so cannot be used in a helper that returns one. The
    // check here only records the failure, and the caller has to assert the returned pointer
    // itself.
    EXPECT_TRUE(screen);
    auto data = category<ZAProfileAlbumData>(ZAProfileAlbumData::kCategory);
    EXPECT_TRUE(waitUi([&] { return data->heldCount(kPeerUid) > 0 && engineIdle(); }));
    return screen;
  }
  // Opens the password album with the right password: its grid, loaded.
  std::shared_ptr<ZAAlbumPhotoListController> unlockPasswordAlbum(ZAAlbumListController& screen) {
    tapAlbum(screen, "密码相册");
    // A missing prompt is reported by hand and ends the helper with null, because the lines below
    // would dereference it.
    if (!screen.passwordPrompt()) {
      ADD_FAILURE() << "no password prompt";
      return nullptr;
    }
    screen.passwordPrompt()->field().insertText(sandbox::PhotoRoutes::kPeerAlbumPassword);
    // Button 1 confirms and button 0 cancels. The text has to be in the field before this call,
    // since the dismissal is what opens the grid.
    screen.passwordPrompt()->dismissWithClickedButtonIndex(1, false);
    EXPECT_EQ(top(), "ZAAlbumPhotoListController");
    auto grid = std::dynamic_pointer_cast<ZAAlbumPhotoListController>(stack_->currentWidget());
    if (!grid) return nullptr;
    // The password album holds six photos in the sandbox. Waiting for the idle engine as well
    // means that no request is still running when the caller goes on.
    EXPECT_TRUE(waitUi([&] { return grid->jsonOfPhotos().count() == 6 && engineIdle(); }));
    return grid;
  }
  void tapAlbum(ZAAlbumListController& screen, const std::string& title) {
    // A failed assertion here leaves only this helper, and the test itself runs on. Callers
    // therefore check the prompt or the top screen right after the tap.
    auto list = std::dynamic_pointer_cast<ObjectListModelController>(screen.listController());
    ASSERT_TRUE(list);
    auto data = category<ZAProfileAlbumData>(ZAProfileAlbumData::kCategory);
    for (int row = 0; row < data->heldCount(screen.ownerId()); ++row) {
      // Table rows and album indexes are not taken to be the same: the list controller translates,
      // and a negative index means that the row stands for no album.
      int item = list->itemIndexForRow(row);
      if (item < 0) continue;
      ZEJson album =
          data->getZEJsonObjectForID(screen.ownerId()).getJsonForKey("albums").getJsonForIndex(item);
      if (album.getStringForKey("title") != title) continue;
      list->didSelectRow(*screen.tableView(), ui::IndexPath::forRow(row, 0));
      return;
    }
    ADD_FAILURE() << "no album " << title;
  }
};

TEST_F(AlbumsTest, ListAndPhotoRequestsPageAndSendThePasswordEncoded) {
  auto albums = category<ZAProfileAlbumData>(ZAProfileAlbumData::kCategory);
  // The task's id is the owner whose albums are asked for and goes out as fuid, while uid is the
  // signed-in user. Type 0 is a refresh, and start and number come from the arguments.
  auto refresh = task(ZAProfileAlbumData::kCategory, kPeerUid, 0,
                      base::Dictionary::make(
                          {{ZEBaseData::kBaseData_Int32_Start, 0}, {ZEBaseData::kBaseData_Int32_Num, 1000}}));
  EXPECT_NE(rurlOf(*albums, refresh).find("/photo/albumlist.php?&uid=10001&fuid=10007&start=0&n=1000"),
            std::string::npos)
      << rurlOf(*albums, refresh);

  auto photos = category<ZAAlbumPhotoListData>(ZAAlbumPhotoListData::kCategory);
  const std::int64_t album = 7;
  // Places two photos in the store by writing through the object it hands out. The write has to
  // reach the store's own dictionary, or the next page below would not ask from start=2.
  ZEJson held = photos->getZEJsonObjectForID(album);
  held.json().dictionaryValue()->set("photos", base::Array::make({base::Dictionary::make({{"pid", 1}}),
                                                                  base::Dictionary::make({{"pid", 2}})}));
  // For photos the task's id is the album, so the owner has to travel in the arguments under
  // kFuid.
  auto args = [](const char* password) {
    return base::Dictionary::make({{ZAAlbumPhotoListData::kFuid, static_cast<long long>(kPeerUid)},
                                   {ZAAlbumPhotoListData::kPassword, password}});
  };
  // A next page asks from the number held and keeps them; "&", " " and "#" stay inside the value.
  std::string next = rurlOf(*photos, task(ZAAlbumPhotoListData::kCategory, album, 1, args("a&b #")));
  // Traced for "a&b #": "&" becomes %26, the space %20 and "#" %23, giving a%26b%20%23. A bare "&"
  // would end the passwd field early, and itype following directly shows that the value ends where
  // it should.
  EXPECT_NE(
      next.find("albumphotos.php?&uid=10001&albumid=7&fuid=10007&start=2&n=40&passwd=a%26b%20%23&itype=mid"),
      std::string::npos)
      << next;
  EXPECT_EQ(photos->heldCount(album), 2);
  // A refresh with a password starts from nothing held.
  std::string first = rurlOf(*photos, task(ZAAlbumPhotoListData::kCategory, album, 0, args("x")));
  EXPECT_NE(first.find("&start=0&n=40&passwd=x&"), std::string::npos) << first;
  // No answer has been waited for, so the two photos were dropped while the request was being
  // made. Asking for a refresh address is therefore not a mere read of the store.
  EXPECT_EQ(photos->heldCount(album), 0);
  // Without a password the field goes out empty.
  std::string open = rurlOf(*photos, task(ZAAlbumPhotoListData::kCategory, album, 0));
  // With no arguments the owner falls back to 0 too, and both fields keep their place in the
  // address.
  EXPECT_NE(open.find("&fuid=0&start=0&n=40&passwd=&itype=mid"), std::string::npos) << open;
}

TEST_F(AlbumsTest, AnotherUsersPasswordAlbumAsksAndARefusalGoesBackToTheRoot) {
  // The album answers do not touch the cover address the profile keeps.
  ZAConfigs::sharedInstance().myUserInfo()->setCoverUrl("http://img.tavelo.test/cover/1.png");
  auto screen = openPeerAlbums();
  ASSERT_TRUE(screen);
  EXPECT_FALSE(screen->ownList());
  EXPECT_EQ(ZAConfigs::sharedInstance().myUserInfo()->coverUrl(), "http://img.tavelo.test/cover/1.png");
  ZEJson locked = peerAlbum("密码相册");
  // Privacy 2 is what makes another user's album ask for a password; the rest of the test rests on
  // it.
  ASSERT_EQ(locked.getIntForKey("privacy"), 2);

  tapAlbum(*screen, "密码相册");
  ASSERT_TRUE(screen->passwordPrompt());
  // The prompt stands over the list, and no screen is pushed until it is answered.
  EXPECT_EQ(top(), "ZAAlbumListController");
  EXPECT_TRUE(screen->passwordPrompt()->field().isSecureTextEntry());
  // The space before and the tab after are there to be trimmed: " wrong\t" has to reach the grid
  // as "wrong".
  screen->passwordPrompt()->field().insertText(" wrong\t");
  screen->passwordPrompt()->dismissWithClickedButtonIndex(1, false);
  ASSERT_EQ(top(), "ZAAlbumPhotoListController");
  EXPECT_EQ(ZEJson::jsonWithObject(topData()).getStringForKey(ZAAlbumPhotoListController::kAlbumPassword),
            "wrong");
  // The grid is taken while it is still on top. This pointer keeps it alive after the return to
  // the root, so its photos can still be checked.
  auto grid = std::dynamic_pointer_cast<ZAAlbumPhotoListController>(stack_->currentWidget());
  // The server's refusal has to be in before the clock is moved past the time for which the grid
  // shows it.
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  advance(ZAAlbumPhotoListController::kRefusalSeconds + 0.5);
  EXPECT_EQ(top(), "Root");
  EXPECT_TRUE(grid->jsonOfPhotos().json().isAbsent() || grid->jsonOfPhotos().count() == 0);
}

TEST_F(AlbumsTest, TheRightPasswordShowsThePhotosAndATapOpensThePhotoPage) {
  auto screen = openPeerAlbums();
  ASSERT_TRUE(screen);
  tapAlbum(*screen, "密码相册");
  ASSERT_TRUE(screen->passwordPrompt());
  // Cancelling opens nothing; the next tap asks again.
  screen->passwordPrompt()->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(top(), "ZAAlbumListController");
  auto grid = unlockPasswordAlbum(*screen);
  ASSERT_TRUE(grid);
  auto list = std::dynamic_pointer_cast<ObjectGroupListModelController>(grid->listController());
  ASSERT_TRUE(list && list->groupedData());
  // Six photos in rows of four make two rows, one of four and one of two.
  EXPECT_EQ(list->groupedData()->count(), 2u);

  // The tap is given as data, the way a cell would hand it over, so the view passed along is only
  // a filler. Index 5 is the last of the six photos.
  base::Value tap = base::Dictionary::make({{"photoIndex", 5}, {"tag", 1005}});
  auto any = std::make_shared<Uniview>();
  EXPECT_FALSE(grid->touchUpUniview(*any, tap, {}));
  ASSERT_EQ(top(), "ZAPhotoFinalController");
  ZEJson page = ZEJson::jsonWithObject(topData());
  EXPECT_EQ(page.getIntForKey("index"), 5);
  // The page gets the whole album and not just the tapped photo, with the index saying where to
  // start.
  EXPECT_EQ(page.getJsonForKey("photos").count(), 6u);
  EXPECT_FALSE(page.getObjectForKey("canForward").boolValue());
  EXPECT_EQ(page.getStringForKey("albumname"), "密码相册");
  EXPECT_EQ(page.getLongLongForKey("albumid"),
            base::Id::of(peerAlbum("密码相册").getObjectForKey("albumid")).value());
}

// The grid's photos are shown from memory while it is up; closing it lets them go
// from memory (their files stay), and the album list's pictures stay.
TEST_F(AlbumsTest, AClosedGridHoldsNoneOfItsPicturesInMemory) {
  auto screen = openPeerAlbums();
  ASSERT_TRUE(screen);
  auto grid = unlockPasswordAlbum(*screen);
  ASSERT_TRUE(grid);
  // The addresses are copied out now because the grid that holds them is about to go.
  std::vector<std::string> photos;
  for (int i = 0; i < 6; ++i)
    photos.emplace_back(grid->jsonOfPhotos().getJsonForIndex(i).getStringForKey("large"));
  auto& cache = ui::ImageCache::shared();
  auto inMemory = [&] {
    return std::count_if(photos.begin(), photos.end(),
                         [&](const auto& url) { return cache.imageFromMemory(url).has_value(); });
  };
  // All six have to be in memory first. Otherwise the zero expected after closing would prove
  // nothing, and the subtraction below would be wrong.
  ASSERT_TRUE(waitUi([&] { return inMemory() == 6; }));
  std::weak_ptr<ZAAlbumPhotoListController> gone = grid;
  // Gives up the test's own hold on the grid. With it kept, popping could not destroy the screen
  // and the weak pointer would never expire.
  grid.reset();
  // What should remain is worked out before the pop: with 10 pictures in memory, 4 would belong to
  // others. The exact comparison below catches both a photo left behind and an album cover wrongly
  // dropped.
  const std::size_t others = cache.memoryCount() - 6;
  stack_->popWidget(stack_->currentWidget().get(), false);
  ASSERT_EQ(top(), "ZAAlbumListController");
  advance(0.5);
  ASSERT_TRUE(gone.expired());
  EXPECT_EQ(inMemory(), 0);
  EXPECT_EQ(cache.memoryCount(), others);
  for (const auto& url : photos) EXPECT_TRUE(cache.diskHasKey(url)) << url;
}

TEST_F(AlbumsTest, LockedAndFriendsAlbumsAreRefusedAndTheOwnPasswordAlbumOpensAtOnce) {
  auto screen = openPeerAlbums();
  ASSERT_TRUE(screen);
  tapAlbum(*screen, "只给自己");
  // No password would help with this album, so none is asked for. The grid opens, and the refusal
  // then leads back to the root.
  EXPECT_FALSE(screen->passwordPrompt());
  ASSERT_EQ(top(), "ZAAlbumPhotoListController");
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  advance(ZAAlbumPhotoListController::kRefusalSeconds + 0.5);
  EXPECT_EQ(top(), "Root");

  auto own = open<ZAAlbumListController>("ZAAlbumListController", user(kDemoUid, "demo"));
  ASSERT_TRUE(own && own->ownList());
  auto data = category<ZAProfileAlbumData>(ZAProfileAlbumData::kCategory);
  ASSERT_TRUE(waitUi([&] { return data->heldCount(kDemoUid) > 0 && engineIdle(); }));
  // The owner's password album goes straight to its grid, and its six photos load although no
  // password was typed.
  tapAlbum(*own, "私密相册");
  EXPECT_FALSE(own->passwordPrompt());
  ASSERT_EQ(top(), "ZAAlbumPhotoListController");
  auto grid = std::dynamic_pointer_cast<ZAAlbumPhotoListController>(stack_->currentWidget());
  EXPECT_TRUE(waitUi([&] { return grid->jsonOfPhotos().count() == 6; }));
}

TEST(AlbumLayoutTest, RowsOfFourAndAlbumRowIcons) {
  auto photos = base::Array::make();
  for (int i = 0; i < 41; ++i) photos->push(base::Dictionary::make({{"pid", i}, {"large", ""}}));
  ZAAlbumPhotoListModel2UI grid;
  auto rows = grid.groupedDataOfListData(photos);
  // 41 photos fill ten rows of four, and the one left over makes the eleventh.
  ASSERT_EQ(rows->count(), 11u);
  EXPECT_EQ(rows->at(10).arrayValue()->count(), 1u);
  // Grouping writes each photo's place in the whole list into the dictionaries it was given, so
  // the last photo carries 40 although it stands first in its row.
  EXPECT_EQ(ZEJson::jsonWithObject(photos->at(40)).getIntForKey("index"), 40);
  auto info = grid.itemData(rows->at(10), ui::IndexPath::forRow(10, 0), 320, false);
  // A row with a single photo keeps the full size of a row.
  EXPECT_EQ(ZEModel2UI::sizeOf(info), (gfx::Size{320, 78}));

  struct Case {
    const char* title;
    int privacy;
    const char* icon;
  };
  // The first two cases show that the title is looked at before the privacy: the phone album gets
  // its own icon although its privacy is 3. The same ordinary title then runs through 2, 1 and 0,
  // and 0 gives no icon.
  for (const Case& c : {Case{"手机相册", 3, "profile_album_icon_phonealbum@2x.png"},
                        Case{"签到专辑", 1, "profile_album_icon_sign@2x.png"},
                        Case{"旅行", 2, "profile_album_icon_passwords@2x.png"},
                        Case{"旅行", 1, "profile_album_icon_friendsvisible@2x.png"}, Case{"旅行", 0, ""}}) {
    ZEJson album =
        ZEJson::jsonWithObject(base::Dictionary::make({{"title", c.title}, {"privacy", c.privacy}}));
    EXPECT_EQ(ZAAlbumListModel2UI::iconOf(album), c.icon) << c.title << c.privacy;
  }
  // Spaces and tabs go from both ends only; the space between 1 and 2 belongs to the password.
  EXPECT_EQ(ZAPasswordPrompt::trimmedPassword(" \t 1 2\t "), "1 2");
  EXPECT_EQ(ZAPasswordPrompt::trimmedPassword("   "), "");
}

}  // namespace
}  // namespace profile_test
