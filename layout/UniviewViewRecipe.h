#pragma once

// What a "UNView" element keeps under "view" in place of a real view: how to make
// the view. A laid-out item then holds no views at all; the element-tree view that
// shows it makes them when it takes the elements (from the reuse pool, as a rule)
// and gives them back when it shows other elements or goes away. Laying an item out
// and letting it go thus touch no views, and only the rows on screen hold any.
//
// An element may still carry a real view (layouts that keep their own); the
// element-tree view treats both alike once the view is made.

#include <memory>
#include <type_traits>
#include <utility>

#include "platform/base/Object.h"
#include "platform/ui/View.h"

class UniviewViewRecipe : public base::Object {
 public:
  // A view set up for the element, its frame in the element list's coordinates;
  // null shows nothing.
  virtual ui::ViewRef make() const = 0;

  // A recipe from a callable answering the view (any ui::View subclass).
  template <class Make>
  static std::shared_ptr<UniviewViewRecipe> of(Make make);
};

namespace uniview_recipe {

template <class Make>
class Callable final : public UniviewViewRecipe {
 public:
  explicit Callable(Make make) : make_(std::move(make)) {}
  ui::ViewRef make() const override { return make_(); }

 private:
  Make make_;
};

}  // namespace uniview_recipe

template <class Make>
std::shared_ptr<UniviewViewRecipe> UniviewViewRecipe::of(Make make) {
  static_assert(std::is_convertible_v<std::invoke_result_t<const Make&>, ui::ViewRef>);
  // One allocation for the recipe and what it captured.
  return std::make_shared<uniview_recipe::Callable<Make>>(std::move(make));
}
