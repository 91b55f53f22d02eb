/*
 * Offers each touch to the recognisers on its view and that view's ancestors, and settles which of
 * them win. route() enrols them when the touch begins, hands them its phases and answers whether
 * the view gets the touch as well. Progress goes through setState(), which asks the delegate,
 * holds a recogniser back while the one it depends on is undecided, tells the rivals and fires the
 * targets. They share one GestureArena; when its last touch ends, undecided recognisers fail,
 * those held back are released or kept waiting, and the rest are reset.
 */
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <map>

#include "platform/base/Singleton.h"
#include "platform/ui/Control.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

namespace ui {

// The recognisers that take part in the touches now down, per touch, and
// whether the touch's view was already told that it lost the touch.
class GestureArena {
 public:
  // The references are weak, so being enrolled does not keep a recogniser alive.
  struct Entry {
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers;
    bool viewCancelled = false;
  };
  static GestureArena& shared() {
    static base::Singleton<GestureArena> arena;
    return *arena;
  }
  // Each touch that began must reach Ended or Cancelled, since the sequence closes only when this
  // map is empty.
  std::map<const Touch*, Entry> entries;

  // A recogniser following two fingers sits in two entries but is returned once. The strong
  // references keep the results alive while callbacks run.
  std::vector<GestureRecognizerRef> involved() const {
    std::vector<GestureRecognizerRef> out;
    for (const auto& [touch, entry] : entries) {
      for (const auto& weak : entry.recognizers) {
        auto r = weak.lock();
        if (r && std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
      }
    }
    return out;
  }
  // Recognisers that finished a sequence stay around until reset.
  std::vector<std::weak_ptr<GestureRecognizer>> finishing;
  // Recognisers still waiting on the clock or on another's failure after their touches ended.
  std::vector<std::weak_ptr<GestureRecognizer>> waiting;

  // Includes recognisers whose touches are gone, which no entry lists any more. One in `waiting`
  // may have been settled since; requiredFailed() ignores it.
  std::vector<GestureRecognizerRef> candidates() {
    auto out = involved();
    std::erase_if(waiting, [](const auto& w) { return w.expired(); });
    for (auto& w : waiting) {
      auto r = w.lock();
      if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
    }
    return out;
  }
};

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  if (!recognizer) return;
  // A recogniser belongs to one view at a time, so it leaves the old one first.
  if (auto* old = recognizer->view(); old && old != this) old->removeGestureRecognizer(recognizer.get());
  if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) !=
      gestureRecognizers_.end())
    return;
  gestureRecognizers_.push_back(recognizer);
  recognizer->attachTo(this);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
  auto it = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                         [&](const auto& r) { return r.get() == recognizer; });
  if (it == gestureRecognizers_.end()) return;
  (*it)->attachTo(nullptr);
  gestureRecognizers_.erase(it);
}

// Empty actions are refused here, so fire() can call each one unchecked.
void GestureRecognizer::addTarget(const void* target, Action action) {
  if (action) targets_.push_back({target, std::move(action)});
}

void GestureRecognizer::removeTarget(const void* target) {
  std::erase_if(targets_, [&](const Target& t) { return t.target == target; });
}

// Disabling in mid-gesture tells the targets Cancelled; one that has not begun just stops
// receiving touches.
void GestureRecognizer::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled && (state_ == GestureState::Began || state_ == GestureState::Changed))
    setState(GestureState::Cancelled);
}

// The mean of the touches: (10, 20) and (30, 40) give (20, 30). With none left it is the last
// touch's final position, kept in the recogniser's own view's coordinates.
gfx::Point GestureRecognizer::locationInView(const View* view) const {
  if (touches_.empty()) {
    return view_ ? view_->convertPointTo(lastLocation_, view) : lastLocation_;
  }
  double x = 0, y = 0;
  for (const auto& t : touches_) {
    auto p = t->locationInView(view);
    x += p.x;
    y += p.y;
  }
  return {x / touches_.size(), y / touches_.size()};
}

void GestureRecognizer::touchesBegan(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesMoved(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesEnded(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
  if (state_ == GestureState::Began || state_ == GestureState::Changed) {
    setState(GestureState::Cancelled);
  } else if (state_ == GestureState::Possible) {
    setState(GestureState::Failed);
  }
}

void GestureRecognizer::reset() {
  state_ = GestureState::Possible;
  pendingEnd_ = false;
}

// The copied list lets an action add or remove targets; the change counts from the next firing.
void GestureRecognizer::fire() {
  auto self = shared_from_this();  // an action may drop the last outside reference
  auto targets = targets_;
  for (auto& t : targets) t.action(*this);
}

// The delegate and the dependency are consulted only on leaving Possible for Began or Ended; other
// changes go straight through.
void GestureRecognizer::setState(GestureState state) {
  bool recognising =
      (state == GestureState::Began || state == GestureState::Ended) && state_ == GestureState::Possible;
  if (recognising) {
    auto d = delegate();
    if (d && !d->gestureRecognizerShouldBegin(*this)) state = GestureState::Failed;
  }
  if (recognising && state != GestureState::Failed) {
    auto required = requiredToFail_.lock();
    // state_ stays Possible during the wait. For a single tap that needs a double tap to fail,
    // Ended is stored here and replayed by requiredFailed(), which asks the delegate a second
    // time.
    if (required && required->state_ == GestureState::Possible) {
      // Wait: discrete gestures end when the other fails, continuous ones begin then.
      pendingEnd_ = true;
      pendingState_ = state;
      return;
    }
  }
  // Set before anyone is told, because a released recogniser checks this state again and would go
  // on waiting if it still read Possible.
  state_ = state;
  if (state == GestureState::Failed) {
    for (auto& other : GestureArena::shared().candidates()) {
      if (other.get() != this && other->requiredToFail_.lock().get() == this) other->requiredFailed();
    }
    return;
  }
  if (recognising) {
    // Rivals are settled before fire(), so the actions run with the losers already failed.
    auto self = base::sharedFrom<GestureRecognizer>(this);
    for (auto& other : GestureArena::shared().involved()) {
      if (other != self) other->otherRecognized(*this);
    }
  }
  if (state == GestureState::Began || state == GestureState::Changed || state == GestureState::Ended ||
      state == GestureState::Cancelled) {
    fire();
  }
}

void GestureRecognizer::otherRecognized(GestureRecognizer& winner) {
  // The awaited recogniser won, so the held-back recognition is dropped rather than replayed.
  if (requiredToFail_.lock().get() == &winner) {
    pendingEnd_ = false;
    state_ = GestureState::Failed;
    return;
  }
  if (state_ != GestureState::Possible || pendingEnd_) return;
  auto mine = delegate();
  auto theirs = winner.delegate();
  // Consent from either delegate is enough; without one, the later recogniser fails.
  bool together = (mine && mine->shouldRecognizeSimultaneously(*this, winner)) ||
                  (theirs && theirs->shouldRecognizeSimultaneously(winner, *this));
  if (!together) setState(GestureState::Failed);
}

void GestureRecognizer::requiredFailed() {
  if (!pendingEnd_) return;
  pendingEnd_ = false;
  setState(pendingState_);
}

// Recognisers nearest the touched view come first. Deliver passes the touch to the view,
// CancelView tells it once that the touch is lost, and Skip leaves it out.
GestureRecognizer::Routing GestureRecognizer::route(const TouchRef& touch, TouchPhase phase,
                                                    const Event& event) {
  auto& arena = GestureArena::shared();
  if (phase == TouchPhase::Began) {
    auto& entry = arena.entries[touch.get()];
    // A single tap on a control is the control's: a tap recogniser above it (one
    // that ends editing when the background is tapped) leaves it alone.
    bool onControl = false;
    for (View* v = touch->view().get(); v; v = v->superview()) {
      // A delegate may detach recognisers while it is asked; walk a copy.
      auto list = v->gestureRecognizers();
      for (const auto& r : list) {
        if (!r->isEnabled()) continue;
        if (auto* tap = dynamic_cast<TapGestureRecognizer*>(r.get());
            onControl && tap && tap->numberOfTapsRequired() == 1)
          continue;
        // Clears a result left from earlier use. Possible, Began and Changed are kept, so a
        // further touch can join a gesture in progress or one still waiting.
        if (r->state_ != GestureState::Possible && r->state_ != GestureState::Began &&
            r->state_ != GestureState::Changed) {
          r->reset();
        }
        auto d = r->delegate();
        if (d && !d->shouldReceiveTouch(*r, *touch)) continue;
        entry.recognizers.push_back(r);
      }
      // Set after this view's own recognisers were walked, so a single tap attached to the control
      // itself still takes part; only those on ancestors are passed over.
      if (auto* control = dynamic_cast<Control*>(v); control && control->isEnabled()) onControl = true;
    }
  }
  auto it = arena.entries.find(touch.get());
  if (it == arena.entries.end()) return Routing::Deliver;
  std::vector<GestureRecognizerRef> recognizers;
  for (auto& weak : it->second.recognizers) {
    if (auto r = weak.lock()) recognizers.push_back(r);
  }
  TouchSet one{touch};
  for (auto& r : recognizers) {
    // Checked again for every phase, as an earlier handler in this loop may have disabled it.
    if (!r->isEnabled()) continue;
    switch (phase) {
      case TouchPhase::Began:
        r->touches_.push_back(touch);
        r->lastLocation_ = touch->locationInView(r->view_);
        r->touchesBegan(one, event);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        r->lastLocation_ = touch->locationInView(r->view_);
        r->touchesMoved(one, event);
        break;
      case TouchPhase::Ended:
        r->lastLocation_ = touch->locationInView(r->view_);
        r->touchesEnded(one, event);
        break;
      case TouchPhase::Cancelled:
        r->touchesCancelled(one, event);
        break;
    }
  }
  // Asked after the handlers ran, so a recogniser that succeeds in this very phase already takes
  // the touch.
  bool takenOver = std::any_of(recognizers.begin(), recognizers.end(), [](const GestureRecognizerRef& r) {
    return r->cancelsTouchesInView_ && r->recognizedOrActive();
  });
  Routing routing = Routing::Deliver;
  // If a gesture begins on the second of three moves, the view gets Deliver, CancelView, then
  // Skip. Taken over at Began, it has seen nothing and needs no cancel.
  if (it->second.viewCancelled) {
    routing = Routing::Skip;
  } else if (takenOver) {
    it->second.viewCancelled = true;
    routing = phase == TouchPhase::Began ? Routing::Skip : Routing::CancelView;
  }
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
    // Removed only after the handlers, which can still read the ended touch's location.
    arena.entries.erase(it);
    for (auto& r : recognizers) {
      std::erase(r->touches_, touch);
      if (r->touches_.empty()) arena.finishing.push_back(r);
    }
    if (arena.entries.empty()) {
      // The sequence is over: what never recognised has failed (releasing the
      // recognisers that waited for it), then everyone starts afresh.
      std::vector<GestureRecognizerRef> done;
      for (auto& weak : arena.finishing) {
        if (auto r = weak.lock()) done.push_back(r);
      }
      arena.finishing.clear();
      // All failures come before any reset: a recogniser already back at Possible would look
      // undecided and hold its dependants again.
      for (auto& r : done) {
        if (r->state_ == GestureState::Possible && !r->pendingEnd_ && !r->keepsWaiting())
          r->failAfterSequence(done);
      }
      for (auto& r : done) {
        // These keep their state beyond the sequence; candidates() finds them when the awaited
        // failure comes.
        if (r->keepsWaiting() || r->pendingEnd_) {
          arena.waiting.push_back(r);
        } else {
          r->reset();
        }
      }
    }
  }
  return routing;
}

// The entries are already erased, so dependants are sought in the group that just finished.
void GestureRecognizer::failAfterSequence(const std::vector<GestureRecognizerRef>& group) {
  state_ = GestureState::Failed;
  for (auto& other : group) {
    if (other.get() != this && other->requiredToFail_.lock().get() == this) other->requiredFailed();
  }
}

}  // namespace ui
