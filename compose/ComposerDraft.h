#pragma once

// The draft of a text composer with at most one picture: a property list in the
// signed-in user's documents folder holding the editor's text, its tokens beside
// it and the picture as PNG, with whatever the composer adds. Each composer keeps
// a file of its own, so one never restores or overwrites another's draft.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/EditorTokens.h"
#include "platform/base/Value.h"
#include "platform/gfx/Image.h"

namespace composer_draft {

inline constexpr const char* kText = "DICTKEY_UPLOADRECORD_TXT_CONTENT";
inline constexpr const char* kPicture = "DICTKEY_UPLOADRECORD_PICCONTENT";
inline constexpr const char* kTokens = "tokens";
// Larger drafts are moved aside as damaged: the text and one picture fit well within.
inline constexpr std::uintmax_t kMaxBytes = std::uintmax_t(32) << 20;

struct Draft {
  std::string text;
  std::vector<EditorTokens::Token> tokens;
  gfx::Image picture;  // null when none was kept
  base::DictionaryRef stored;
};

// <Documents>/<signed-in user>/<fileName>; none while nobody is signed in.
std::optional<std::filesystem::path> pathFor(std::string_view fileName);
// Writes the draft (a null picture is left out) with the `extra` entries; false
// when it could not be written.
bool save(const std::filesystem::path& path, const std::string& text, const EditorTokens& tokens,
          const gfx::Image& picture, const std::vector<base::Dictionary::Entry>& extra = {});
// The draft in the file; none when there is none or it cannot be read (a damaged
// file is moved aside, named `what` in the log).
std::optional<Draft> load(const std::filesystem::path& path, const char* what);
void remove(const std::filesystem::path& path);

}  // namespace composer_draft
