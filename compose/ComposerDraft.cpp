/*
 * Packs a composer's text, tokens and picture into one dictionary on disk and unpacks it again,
 * part by part. A caller gets a path from pathFor and passes it to save, load and remove, which
 * share no state between calls. Tokens are meaningful only beside their text, so load rebuilds
 * them against the text it has just read.
 */
#include "compose/ComposerDraft.h"

#include "core/ZAConfigs.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"

namespace composer_draft {

std::optional<std::filesystem::path> pathFor(std::string_view fileName) {
  std::string uid = ZAConfigs::sharedInstance().uid().value_or("");
  // A missing user id reads as empty, and only digits pass, so the id is a single plain folder
  // name: "12345" gives a path, "12/45" gives none.
  if (uid.empty() || uid.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return base::Paths::documentsDir() / uid / std::string(fileName);
}

bool save(const std::filesystem::path& path, const std::string& text, const EditorTokens& tokens,
          const gfx::Image& picture, const std::vector<base::Dictionary::Entry>& extra) {
  auto draft = base::Dictionary::make({{kText, text}, {kTokens, tokens.toValue()}});
  // Extras go in after the text and tokens but before the picture: an extra under kText replaces
  // the text, while one under kPicture yields to an encoded picture.
  for (const auto& [key, value] : extra) draft->set(key, value);
  if (!picture.isNull()) {
    base::Bytes png = picture.orientedUp().encodePng().value_or(base::Bytes{});
    if (!png.empty()) draft->set(kPicture, std::move(png));
  }
  return base::FileUtil::makeDirs(path.parent_path()) &&
         base::PropertyList::writeFile(path, base::Value(draft));
}

std::optional<Draft> load(const std::filesystem::path& path, const char* what) {
  // The draft holds the picture as PNG: it may be as large as a picture file, no larger.
  auto stored = base::PropertyList::readDictionaryOrSetAside(path, kMaxBytes, what);
  if (!stored) return std::nullopt;
  Draft draft;
  draft.stored = stored;
  const auto& text = stored->get(kText);
  if (text.isString()) {
    draft.text = text.stringValue();
    draft.tokens = EditorTokens::fromValue(stored->get(kTokens), draft.text);
  }
  // A missing or undecodable picture leaves draft.picture null, and the text is still restored.
  if (const auto& data = stored->get(kPicture).dataValue())
    if (auto picture = gfx::Image::decode(*data)) draft.picture = *picture;
  return draft;
}

void remove(const std::filesystem::path& path) {
  if (!base::FileUtil::removeIfPresent(path)) base::Log::warning("composer: a draft could not be removed");
}

}  // namespace composer_draft
