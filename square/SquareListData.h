#pragma once

// The square's app lists, each kept whole per data id (the signed-in user's): a
// refresh is a GET of the agent endpoint with the category's inner path, every
// answer replaces the stored dictionary, and the last one is cached per user.
//   ZATaveloAppListData    the game and tool list: "data" holds titled sections of apps
//   ZARecommendAppListData the recommended apps: "data" holds the apps
//   ZAPlazaGetAppList      the enjoy-life list: "data" holds the items, "advice" a line below them

#include "core/AgentRequestData.h"

class SquareListData : public AgentRequestData {
 public:
  explicit SquareListData(const char* innerPath)
      : AgentRequestData(
            Shape{.path = innerPath, .autoCache = true, .sends = Types::Refresh, .keeps = Types::Refresh}) {}
};

class ZATaveloAppListData : public SquareListData {
 public:
  static constexpr const char* kCategory = "ZATaveloAppListData";
  ZATaveloAppListData() : SquareListData("/capi/rest.php?method=application.getZeApps&start=0&n=100") {}
};

class ZARecommendAppListData : public SquareListData {
 public:
  static constexpr const char* kCategory = "ZARecommendAppListData";
  ZARecommendAppListData()
      : SquareListData("/capi/rest.php?method=application.getRecommendApps&start=0&n=100") {}
};

class ZAPlazaGetAppList : public SquareListData {
 public:
  static constexpr const char* kCategory = "ZAPlazaGetAppList";
  ZAPlazaGetAppList() : SquareListData("/capi/rest.php?method=plaza.getAppList") {}
};
