#pragma once

// The home feed's model-to-layout class: turns one feed item into the cell-info
// dictionary that ZAFeedCell draws. itemData() places the row's avatar, picks the
// layout of the item's kind by "ntype" and "ntypename" and wraps its result; every
// kind is built from the common pieces below (item head, texts, the pictures and
// video block, the forwarded-item frame, the location line and the item tail with
// its action panel and inline comments).
//
// The geometry is fixed for a screen 320 points wide: the width argument only
// becomes the width of the returned size. Running y values are whole points.
// Layouts run twice per row: with onlyComputeHeight set they build no views and
// answer the height alone. Main thread; nothing is kept between calls.
//
// A kind's layout answers a dictionary with "kFeedCell_ConreteEles" (element
// list), "kFeedCell_Height" (integer) and, by kind, "kFeedCell_DownloadUrls"
// (pictures not cached yet) and "kFeedCell_UniviewInfo" (the row's tap info).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "layout/ZEModel2UI.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/IndexPath.h"

class ZAFeedModel2UI : public ZEModel2UI {
 public:
  // Keys of a kind's result and of the cell-info dictionary.
  static constexpr const char* kElements = "kFeedCell_ConreteEles";
  static constexpr const char* kHeight = "kFeedCell_Height";
  static constexpr const char* kDownloadUrls = "kFeedCell_DownloadUrls";
  static constexpr const char* kUniviewInfo = "kFeedCell_UniviewInfo";
  static constexpr const char* kBubbleSize = "FeedCell_BubbleBGSize";
  // Keys of picture tap infos.
  static constexpr const char* kIndexPathKey = "kFeedCell_IndexPath";
  static constexpr const char* kImageTagKey = "kFeedImage_Tag_Key";
  // The smallest row.
  static constexpr int kMinHeight = 50;

  // Picture tags.
  enum Tag { kTagFirstPicture = 600, kTagPhotoArea = 601, kTagNewAvatar = 604, kTagCheckIn = 605 };
  // Tags of the action panel's comment and like buttons.
  static constexpr int kCommentButtonTag = 5555;
  static constexpr int kLikeButtonTag = 700;

  // Touch codes the feed places; 1, 3, 5, 13, 18, 19 and 31 are the shared ones.
  enum TouchCode {
    kTouchUser = 1,
    kTouchVideo = 3,
    kTouchRepaste = 5,
    kTouchRecordPicture = 8,
    kTouchPhotoPicture = 10,
    kTouchNewAvatar = 11,
    kTouchCheckInPicture = 12,
    kTouchCheckInItem = 13,
    kTouchComment = 15,
    kTouchRepeat = 16,
    kTouchLike = 17,
    kTouchBirthdayGift = 18,
    kTouchGift = 19,
    kTouchGroup = 31,
    kTouchGroupPicture = 32,
  };

  // ---- The dispatcher ----
  base::DictionaryRef itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                               bool onlyComputeHeight) override;
  // On a user's own feed (`ownersFeed`) every row is that user's: the avatar of a
  // person's item does not react to taps.
  static base::DictionaryRef layoutItem(const ZEJson& item, ui::IndexPath indexPath, int width,
                                        bool onlyComputeHeight, int minHeight = kMinHeight,
                                        bool ownersFeed = false);
  // The kind's name in user texts ("记录", "照片" ...); empty for kinds without one.
  static std::string parseFeedServiceName(const ZEJson& item);

  // ---- Kinds ----
  static base::DictionaryRef recordData(const ZEJson& item, ui::IndexPath indexPath, int width,
                                        bool onlyHeight);
  static base::DictionaryRef photoData(const ZEJson& item, ui::IndexPath indexPath, int width,
                                       bool onlyHeight);
  static base::DictionaryRef repeatPhotoOrAlbumData(const ZEJson& item, ui::IndexPath indexPath, int width,
                                                    bool onlyHeight);
  static base::DictionaryRef dirayData(const ZEJson& item, ui::IndexPath indexPath, int width,
                                       bool onlyHeight);
  static base::DictionaryRef checkInData(const ZEJson& item, ui::IndexPath indexPath, int width,
                                         bool onlyHeight);
  static base::DictionaryRef giftData(const ZEJson& item, ui::IndexPath indexPath, int width,
                                      bool onlyHeight);
  static base::DictionaryRef teamData(const ZEJson& item, ui::IndexPath indexPath, int width,
                                      bool onlyHeight);
  static base::DictionaryRef joinTeamData(const ZEJson& item, ui::IndexPath indexPath, int width,
                                          bool onlyHeight);
  static base::DictionaryRef addFriendData(const ZEJson& item, ui::IndexPath indexPath, int width,
                                           bool onlyHeight);
  static base::DictionaryRef recommendFriendData(const ZEJson& item, ui::IndexPath indexPath, int width,
                                                 bool onlyHeight);
  static base::DictionaryRef recommendBirthdayData(const ZEJson& item, ui::IndexPath indexPath, int width,
                                                   bool onlyHeight);
  static base::DictionaryRef audioData(const ZEJson& item, ui::IndexPath indexPath, int width,
                                       bool onlyHeight);
  static base::DictionaryRef repeastData(const ZEJson& item, ui::IndexPath indexPath, int width,
                                         bool onlyHeight);
  static base::DictionaryRef modifyLogoData(const ZEJson& item, ui::IndexPath indexPath, int width,
                                            bool onlyHeight);

  // ---- Common pieces ----
  // Time stamp and author line (with a verb when given); drawing only.
  static void generateItemHead(base::Array& list, const ZEJson& item, const std::string& verb);
  // The time stamp right-aligned to x 305 at y 20; answers its width.
  static double generateTimeStamp(base::Array& list, const ZEJson& item);
  static base::ArrayRef generateBubleSeperateLineElementFromStartY(int y);
  static base::ArrayRef generateSubSeperateLineElementFromStartY(int y);
  static base::ArrayRef generateUgcActionPannelFromStartY(int y, int commentCount, int repeatCount,
                                                          int likeCount, const ZEJson& item,
                                                          const std::string& sourceName, int dynamicIndex,
                                                          std::int64_t objectId, std::int64_t ouid,
                                                          int appid);
  // Nothing when only computing; always writes the end y.
  static base::ArrayRef generateCommentsAndViewMoreCommentElementsFromStartY(int y, const ZEJson& comments,
                                                                             int remoteTotalComment,
                                                                             bool onlyComputeHeight,
                                                                             int* outEndY);
  static base::ArrayRef teamGenerateCommentsAndViewMoreCommentElementsFromStartY(
      int y, const ZEJson& comments, int remoteTotalComment, bool onlyComputeHeight, int* outEndY);
  // The first picture and the first video; type 0 for the item, 1 inside a forwarded
  // item. "image_video_elements", "image_video_url_images", "image_video_end_y".
  static base::DictionaryRef typesettingImages(const ZEJson& images, const ZEJson& videos, gfx::Point start,
                                               int type, bool onlyComputeHeight, ui::IndexPath indexPath);
  // A group topic's single picture URL.
  static base::DictionaryRef typesettingImages(const std::string& url, gfx::Point start,
                                               bool onlyComputeHeight, ui::IndexPath indexPath);
  // The forwarded item of a record (text, pictures, video and, for voice records,
  // its clip) on its grey background; answers the y below it.
  static int generateForwardedItem(base::Array& list, const ZEJson& sub, int y, bool onlyHeight,
                                   ui::IndexPath indexPath, bool voice, std::int64_t rid);
  static int generateLocationLine(base::Array& list, const ZEJson& item, int y, bool onlyHeight);
  // The action panel and the inline comments; answers the item's height.
  static int generateItemTail(base::Array& list, const ZEJson& item, int y, bool onlyHeight,
                              ui::IndexPath indexPath, int likeCount, int appid, std::int64_t objectId,
                              bool groupComments = false);

  // One, two or three pictures of a photo list; the end y is written unless the list is empty.
  static base::ArrayRef typesettingPhotoAreaAnchorFrom(gfx::Point anchor, int areaWidth, const ZEJson& images,
                                                       bool bSubPhotos, bool onlyComputeHeight, int* outEndY,
                                                       std::optional<ui::IndexPath> indexPath);
  // The detail pages' form: the sizes of the three-picture layout and the margin given.
  static base::ArrayRef typesettingPhotoAreaAnchorFrom(gfx::Point anchor, int areaWidth, const ZEJson& images,
                                                       const int imageWidths[2], const int imageHeights[2],
                                                       int margin, bool onlyComputeHeight, int* outEndY,
                                                       bool shouldLimitHeight);

  // User infos of people and groups.
  static base::DictionaryRef parseRichTextUserInfo(const ZEJson& person);
  static base::DictionaryRef parseRecommendUserInfoOfData(const ZEJson& person);
  static base::DictionaryRef parseBirthdayUserInfoOfData(const ZEJson& person);
  static base::DictionaryRef parseRichTextTeamInfo(const ZEJson& group);

  // Moves a voice clip sent as the last "t" 5 segment of "intro" into "audio".
  static void normaliseVoiceClip(const ZEJson& object);
};
