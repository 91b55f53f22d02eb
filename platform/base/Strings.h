#pragma once

// Small text helpers the whole client shares.

#include <string>
#include <string_view>

namespace base {

// The text without the blanks and line ends at either end, as Unicode counts them
// (the ideographic space and the no-break space included).
std::string trimmed(std::string_view text);

// Every occurrence of `from`, left to right, replaced by `to`; replacements are
// not searched again. An empty `from` changes nothing.
std::string replaceAll(std::string text, std::string_view from, std::string_view to);

// An http or https address with a host and without a user name or password: a
// link the client may open or fetch.
bool isWebAddress(std::string_view text);

// One to 19 ASCII digits: a whole number as the server writes ids and counts.
bool isDigits(std::string_view text);

}  // namespace base
