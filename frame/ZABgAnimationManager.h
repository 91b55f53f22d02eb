#pragma once

// The chosen background animation of the side panels: 0 none, 1 flower
// (dandelion seeds), 2 snow. Kept in <Documents>/bgAnimationConfig.plist as
// {"type": integer}; without the file or the key the flower runs.

#include <string>

#include "platform/base/Value.h"

class ZABgAnimationManager {
 public:
  enum Type { kNone = 0, kFlower = 1, kSnow = 2 };

  static ZABgAnimationManager& sharedInstance();

  int currentAnimationConfigType();
  void setBgAnimtionType(int type);

  // The file's path; makes the documents folder first.
  std::string _cacheFilePath();
  // The file's dictionary (mutable), or null.
  base::DictionaryRef _loadConfigData();
  void _saveConfigData(const base::DictionaryRef& data);
};
