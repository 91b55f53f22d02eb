#pragma once

// The fonts and colours every item layout shares (feed, detail pages, profile and
// nearby lists), made once.

#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"

class ZATextCache {
 public:
  static ZATextCache& sharedInstance();
  // Forgets the instance; the next sharedInstance() makes a new one. References
  // taken from the old one stay valid.
  static void purgeSharedInstance();

  const gfx::Font& font15() const { return font15_; }
  const gfx::Font& font14() const { return font14_; }
  const gfx::Font& font12() const { return font12_; }
  const gfx::Font& font11() const { return font11_; }
  const gfx::Font& font10() const { return font10_; }
  // Author names and main texts.
  const gfx::Font& fontFeedLarge() const { return font15_; }
  // The text of a forwarded item.
  const gfx::Font& fontFeedSubContent() const { return font14_; }
  // Inline comments.
  const gfx::Font& fontFeedComment() const { return font12_; }
  // Time stamps.
  const gfx::Font& fontFeedTipInfo() const { return font11_; }
  const gfx::Font& fontFeedSmall() const { return font10_; }

  static constexpr gfx::Color color333333() { return gfx::Color::hex(0x333333); }
  static constexpr gfx::Color color666666() { return gfx::Color::hex(0x666666); }
  // Time stamps, counts, verbs and tips.
  static constexpr gfx::Color colorB4B4B4() { return gfx::Color::hex(0xB4B4B4); }
  // Names and links.
  static constexpr gfx::Color colorClickable() { return gfx::Color::hex(0x397CBF); }
  static constexpr gfx::Color colorTxtShadow() { return gfx::Color::rgba(1, 1, 1, 0.75); }

 private:
  ZATextCache();
  gfx::Font font15_, font14_, font12_, font11_, font10_;
};

// The shared text cache, as the item layouts write it.
inline ZATextCache& fonts() { return ZATextCache::sharedInstance(); }
