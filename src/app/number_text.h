// number_text.h - numbers to and from text the same way on every build.
//
// Not every C++ library has the floating-point std::to_chars / std::from_chars (the web
// build's does not), so floats go through the C library's correctly rounded printf and
// strtod here, with the rules of std::from_chars: no leading space or '+', no hex, the whole
// text must be the number. Integers still use std::from_chars.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

namespace app {

// The shortest decimal that reads back as `f`, as std::to_chars(float) prints it ("0.1" for
// 0.1f, not "0.10000000149011612"); "inf", "-inf" or "nan" when it is no finite number.
std::string shortest_text(float f);

bool parse_floating(std::string_view text, float& out);
bool parse_floating(std::string_view text, double& out);

// The whole of `text` as a number of type T; false (and `out` unchanged) when it is not one.
template <class T>
bool parse_whole_number(std::string_view text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        return parse_floating(text, out);
    } else {
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, out);
        return ec == std::errc() && ptr == end;
    }
}

}  // namespace app
