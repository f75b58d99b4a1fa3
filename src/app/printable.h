// printable.h - outside text made safe to quote in a one-line message.
//
// Control characters (a newline, a carriage return, an escape sequence …) would break a
// message over lines or drive the terminal; they are shown as \n, \r, \t or \xNN instead:
//     printable("a\nb") == "a\\nb"
#pragma once

#include <string>
#include <string_view>

namespace app {

std::string printable(std::string_view text);
bool has_control_characters(std::string_view text);

}  // namespace app
