// The photo detail page: the prepared photo, its ids and input, the buttons by
// owner and menu, the detail request's photo id, the viewer's pictures and the
// activity link.

#include "DetailPageFixture.h"
#include "detail/ZAPhotoFinalController.h"
#include "frame/ZENavigationItem.h"
#include "layout/Uniview.h"
#include "platform/base/Json.h"

namespace {

using namespace detail_page_test;
using Page = ZAPhotoFinalController;

// A value that cannot be written gives an empty string, so a comparison with real JSON text fails
// instead of stopping the test.
std::string write(const base::Value& v) { return base::Json::write(v).value_or(""); }

// Drives the page by hand without a widget stack. The data must be set before widgetWillShow,
// because the parameters are prepared from it by the time that call returns.
std::shared_ptr<Page> prepared(const std::string& openJson) {
  auto page = std::make_shared<Page>();
  page->setData(json(openJson).json());
  page->widgetWillShow(false);
  return page;
}

TEST_F(DetailPageTest, PhotoIsPreparedFromTheOpenData) {
  struct Case {
    const char* name;
    std::string open;
    std::vector<std::pair<const char*, std::string>> expected;  // key, JSON of the value
  };
  // In the first case index 1 picks the second photo, whose albumid 0 gives way to the open data's
  // "70", stored as the number 70. Its large picture fills nHD, and total 2 is the number of
  // photos. In the second case source.rid 55 wins over source.pid 66, and the user is built from
  // ownerid and ownername. The third shows that the string "0" counts as no id, just like the
  // number.
  const Case cases[] = {
      {"ids and album from the open data",
       R"({"index":1,"albumid":"70","albumname":"秋天","user":{"UNIVIEW_USER_UID":"10002","UNIVIEW_USER_NAME":"张伟"},
          "photos":[{"pid":"1"},{"pid":"2","imgname":"湖","large":"http://x/l.png","albumid":0}]})",
       {{"pid", R"("2")"},
        {"albumid", "70"},
        {"albumname", R"("秋天")"},
        {"title", R"("湖")"},
        {"nHD", R"("http://x/l.png")"},
        {"total", "2"},
        {"index", "1"},
        {"ntype", "1"},
        {"kProfileAlbumPhotoList_Int64_Fuid", "10002"}}},
      {"a photo of id 0 takes its source's record id, the owner from the photo",
       R"({"photos":[{"pid":0,"source":{"rid":"55","pid":"66"},"ownerid":"10003","ownername":"王芳",
          "albumtitle":"夏","img":"http://x/i.png"}]})",
       {{"pid", R"("55")"},
        {"albumname", R"("夏")"},
        {"user", R"({"UNIVIEW_USER_UID":"10003","UNIVIEW_USER_NAME":"王芳"})"}}},
      {"then source2's photo id", R"({"photos":[{"pid":"0","source2":{"pid":"77"}}]})", {{"pid", R"("77")"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = prepared(c.open);
    ASSERT_TRUE(page->parameters());
    // Just the listed keys are compared, as JSON text, so "2" and 2 are different results. A case
    // may therefore leave out keys it is not about.
    for (const auto& [key, value] : c.expected) EXPECT_EQ(write(page->parameters()->get(key)), value) << key;
    EXPECT_EQ(page->type(), 1);
    // The pid may be held as a string such as "55"; the object id is the same value read as a
    // number.
    EXPECT_EQ(page->objectId(), ZEJson::jsonWithObject(page->parameters()).getLongLongForKey("pid"));
  }
  // Nothing to show: nothing is prepared.
  for (const char* open :
       {R"({"photos":[],"index":0})", R"({"photos":[{"pid":"1"}],"index":1})", R"({"index":0})"})
    EXPECT_FALSE(prepared(open)->parameters()) << open;
}

TEST_F(DetailPageTest, PhotoInputCarriesThePhoto) {
  auto page = prepared(R"({"user":{"UNIVIEW_USER_UID":"10002","UNIVIEW_USER_NAME":"张伟"},
    "photos":[{"pid":"9","zan":"1","privacy":"0"}]})");
  // Nothing here was forwarded, so the object and source fields hold the same id, owner and name.
  // The pid and uid strings turn into numbers, while zan and privacy are passed on as the strings
  // they came in.
  EXPECT_EQ(
      write(page->inputDataDictionary()),
      R"({"kInputComment_Int_AppId":1,"kInputComment_Int64_ObjectId":9,"kInputComment_Int64_SourceId":9,)"
      R"("kInputComment_Int64_ObjectUid":10002,"kInputComment_Int64_SourceOUid":10002,)"
      R"("kInputComment_Str_ObjectUName":"张伟","kInputComment_Str_SourceUNmae":"张伟",)"
      R"("kInputComment_Str_ObjectName":"照片","kInputComment_Str_SourceName":"照片",)"
      R"("kInputComment_Int32_Zan":"1","privacy":"0"})");
}

TEST_F(DetailPageTest, PhotoDetailRequestFindsAUsablePhotoId) {
  // With appid 1 an empty pid falls back to id, giving 6, but a pid of 0 is kept. Without appid 1
  // a pid of 0 is passed over and the source is asked: its pid gives 7, or its rid gives 8 when it
  // has no pid. When source2 has just an empty pid the result is empty.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"pid":"5"})", "5"},
      {R"({"pid":"","appid":"1","id":"6"})", "6"},
      {R"({"pid":0,"appid":"1","id":"6"})", "0"},  // present and not empty: used as it is
      {R"({"pid":0,"appid":"2","id":"6","source":{"pid":"7"}})", "7"},
      {R"({"pid":0,"source":{"rid":"8"}})", "8"},
      {R"({"pid":0,"source2":{"pid":""}})", ""},
  };
  for (const auto& [photo, pid] : cases) {
    SCOPED_TRACE(photo);
    // needRefresh is given as the string "1" and still reads as true. Each photo is the sole entry
    // of the list and no index is given.
    auto page = prepared(std::string(R"({"needRefresh":"1","photos":[)") + photo + "]}");
    EXPECT_TRUE(page->needRefresh());
    EXPECT_EQ(page->photoDetailPid(), pid);
  }
}

TEST_F(DetailPageTest, PhotoButtonsByOwnerAndMenu) {
  struct Case {
    const char* uid;
    const char* canForward;
    bool button;
  };
  // The owner 10001 has the button whatever canForward says, and 10002 has it when forwarding is
  // allowed. The single combination without it is 10002 with canForward 0, so the button's
  // presence does not mean that the photo is the user's own.
  const Case cases[] = {
      {"10001", "1", true}, {"10002", "1", true}, {"10001", "0", true}, {"10002", "0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.uid) + " " + c.canForward);
    auto page =
        open<Page>("ZAPhotoFinalController",
                   json(std::string(R"({"canForward":)") + c.canForward + R"(,"user":{"UNIVIEW_USER_UID":")" +
                        c.uid + R"(","UNIVIEW_USER_NAME":"张伟"},"photos":[{"pid":"9"}]})")
                       .json());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->deleteButton() != nullptr, c.button);
    EXPECT_EQ(page->navigationItem()->title(), "张伟的照片");
    // Each case opens a fresh page on the same stack, so the last one is removed and given time to
    // leave before the next is pushed.
    stack_->popWidget(page.get(), false);
    advance(0.5);
  }
}

TEST_F(DetailPageTest, PhotoViewerPicturesAndTheActivityLink) {
  // The order is nHD, large, img, and an empty string counts as missing. A GIF in nHD is passed
  // over for the one in large, while a GIF in img is taken. A thumbnail on its own gives an empty
  // URL, so it never stands in for a full picture.
  const std::pair<const char*, const char*> urls[] = {
      {R"({"nHD":"http://x/n.png","large":"http://x/l.png"})", "http://x/n.png"},
      {R"({"nHD":"","large":"http://x/l.png","img":"http://x/i.png"})", "http://x/l.png"},
      {R"({"nHD":"http://x/n.gif","large":"http://x/l.gif"})", "http://x/l.gif"},
      {R"({"img":"http://x/i.gif","thumbnail":"http://x/t.gif"})", "http://x/i.gif"},
      {R"({"thumbnail":"http://x/t.png"})", ""},
  };
  for (const auto& [photo, url] : urls) EXPECT_EQ(Page::viewerUrl(json(photo)), url) << photo;

  auto page = open<Page>("ZAPhotoFinalController",
                         json(R"({"user":{"UNIVIEW_USER_UID":"10002"},"photos":[{"pid":"9"}]})").json());
  ASSERT_TRUE(page);
  // The touch is described by the dictionary, so a bare view that belongs to no cell is enough to
  // carry it.
  Uniview view;
  page->touchUpUniview(
      view,
      json(
          R"({"touch_type":29,"touch_info":{"touch_type":29,"url":"http://x/a?x=1","id":"31","title":"秋天"}})")
          .json(),
      {});
  EXPECT_EQ(top(), "ZAPhotoAdvertViewController");
  // The link's title is handed over twice, as word and as title, and its id 31 is also built into
  // actionUpload. The query in the URL arrives unchanged.
  EXPECT_EQ(write(topData()), R"({"argJson":{"always":"1","url":"http://x/a?x=1","id":"31","word":"秋天",)"
                              R"("title":"秋天","actionUpload":"act_uploadphoto_31"}})");
}

}  // namespace
