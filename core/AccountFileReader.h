#pragma once

// Reader of the previous client generation's account file: a 32-character MD5
// digest, a little-endian 32-bit length and a typed key-value block.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using KvBlock = std::vector<std::uint8_t>;

// Files beyond this size are no account file.
inline constexpr std::size_t kMaxAccountFileBytes = std::size_t(1) << 20;
// The data block after the length and digest checks, or nothing.
std::optional<KvBlock> account_file_load(const std::string& path);
// The same for the file's bytes.
std::optional<KvBlock> account_file_parse(std::string_view bytes);
// Size of the block starting at `start` inside bytes[0, length), or 0 when invalid.
std::size_t kvblock_measure(const std::uint8_t* bytes, std::size_t length, std::size_t start);
// Top-level lookups, first entry in table order wins.
std::int64_t kvblock_int_for_key(const KvBlock& block, std::string_view key, std::int64_t fallback);
std::optional<std::string> kvblock_text_for_key(const KvBlock& block, std::string_view key);
std::string md5_hex_digest(const std::uint8_t* bytes, std::size_t length);
