/*
 * Stores the chosen animation type under "type" in a property list in the documents directory.
 * Nothing is cached in memory: a read loads the file, and a change loads it, sets the one key and
 * writes it back, so other keys are kept.
 */
#include "frame/ZABgAnimationManager.h"

#include "core/FileFunctions.h"
#include "platform/base/Log.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Singleton.h"

TAVELO_SHARED_INSTANCE(ZABgAnimationManager, sharedInstance)

std::string ZABgAnimationManager::_cacheFilePath() {
  std::string documents = documents_dir_path();
  // Creates the directory first so that a later write has somewhere to go.
  file_mkdirs(documents);
  return documents + "/bgAnimationConfig.plist";
}

base::DictionaryRef ZABgAnimationManager::_loadConfigData() {
  auto stored = base::PropertyList::readDictionary(_cacheFilePath());
  if (!stored) return nullptr;
  // setBgAnimtionType edits the result, so it works on a deep copy.
  return base::Value(stored).deepCopy().dictionaryValue();
}

void ZABgAnimationManager::_saveConfigData(const base::DictionaryRef& data) {
  if (!base::PropertyList::writeFile(_cacheFilePath(), base::Value(data)))
    base::Log::warning("background animation: the choice could not be saved");
}

int ZABgAnimationManager::currentAnimationConfigType() {
  auto data = _loadConfigData();
  base::Value type = data ? data->get("type") : base::Value();
  // With no file or no numeric "type" the flower applies, so the animation is off only once kNone
  // has been stored.
  return type.isNumber() ? static_cast<int>(type.intValue()) : kFlower;
}

void ZABgAnimationManager::setBgAnimtionType(int type) {
  auto data = _loadConfigData();
  if (!data) data = base::Dictionary::make();
  data->set("type", type);
  _saveConfigData(data);
}
