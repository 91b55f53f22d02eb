#pragma once

// The twelve signs by index (0 白羊座 .. 11 双鱼座, also the sectors of the sign dial)
// and the user's sign file: "<documents>/<uid>/lucky", a property list {"index": n}.
// The file is trusted as it stands (no date, no expiry); an index outside 0..11, a
// file that is not one small dictionary, or a user id that is no plain number reads
// as no sign. It is always written whole and atomically, into the user's existing
// data folder only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class FortuneSigns {
 public:
  static constexpr int kCount = 12;
  // The file holds one small entry; anything larger is not ours.
  static constexpr std::uintmax_t kMaxFileBytes = 4096;

  // The name of an index 0..11, nothing for any other.
  static std::optional<std::string> nameByIndex(int index);
  // The index whose name equals the text exactly; -1 when none does.
  static int indexByName(std::string_view name);

  // The sign file of a user; empty for an id that is no plain number.
  static std::string filePath(const std::string& uid);
  // The stored index of that user, when the file names a sign.
  static std::optional<int> storedIndex(const std::string& uid);
  // Writes {"index": index} for that user; false when the index names no sign, the
  // id is unsafe or the write fails (the old file then stays).
  static bool store(const std::string& uid, int index);

  // The same for the signed-in user.
  static std::string signedInUid();
  static std::optional<std::string> storedName();
  static bool storeForSignedInUser(int index);
};
