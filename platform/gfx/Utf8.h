#pragma once

// The UTF-8 / UTF-16 helpers of the text code live in base; the text measurers
// reach them under these names. Malformed input never fails: every bad byte or
// lone surrogate decodes as U+FFFD and decoding moves on.

#include "platform/base/Utf16.h"

namespace gfx::utf {

inline constexpr char32_t kReplacement = 0xFFFD;
using base::appendUtf8;
using base::decodeUtf8;
using base::utf16ToUtf8;

}  // namespace gfx::utf
