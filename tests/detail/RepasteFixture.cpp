/*
 * Registers an empty view controller by name so that registry rows can use it.
 */
#include "RepasteFixture.h"

#include "frame/ZEBaseViewController.h"

namespace {
class TestRepastePlaceholder : public ZEBaseViewController {};
}  // namespace

TAVELO_REGISTER_CLASS_NAMED(TestRepastePlaceholder, "TestRepastePlaceholder");
