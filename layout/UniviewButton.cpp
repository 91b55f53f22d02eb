/*
 * Passes touch-up-inside taps to one replaceable handler, and renews its own registration whenever
 * a handler is set or the button is revoked.
 */
#include "layout/UniviewButton.h"

UniviewButton::UniviewButton() : UniviewButton(gfx::Rect()) {}

UniviewButton::UniviewButton(const gfx::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {
  registerClick();
  setOpaque(true);
}

// A pooled button lost its touch-up-inside actions; it registers its own again.
void UniviewButton::registerClick() {
  addTargetOnce(
      this, [this](ui::Control&) { clicked(); }, ui::kTouchUpInside);
}

void UniviewButton::clicked() {
  // The pool clears the handler after viewRevoked, and a tap then does nothing.
  if (handler_) handler_(*this);
}

void UniviewButton::setTouchDelegate(TouchHandler handler) {
  registerClick();
  handler_ = std::move(handler);
}

void UniviewButton::viewRevoked() {
  registerClick();
  for (unsigned state : {ui::kStateNormal, ui::kStateHighlighted, ui::kStateDisabled, ui::kStateSelected}) {
    setBackgroundImage({}, state);
    setImage({}, state);
    setTitle({}, state);
  }
}
