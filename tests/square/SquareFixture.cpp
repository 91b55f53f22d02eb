/*
 * Registers the placeholder screen class under the name used by registry rows.
 */
#include "SquareFixture.h"

using SquarePlaceholder = square_test::SquarePlaceholder;
TAVELO_REGISTER_CLASS_NAMED(SquarePlaceholder, "SquarePlaceholder");
