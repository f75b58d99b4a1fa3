/*
 * Escapes control characters byte by byte, or tells whether there are any, with one shared test.
 */
#include "app/printable.h"

#include <cstdio>

namespace app {

namespace {
bool is_control(char c) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as below 0x20; as
    // unsigned they stay text.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}
}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (!is_control(c)) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            // Room for four characters and the ending null: 0x1b becomes \x1b.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", unsigned(static_cast<unsigned char>(c)));
            out += hex;
        }
    }
    return out;
}

bool has_control_characters(std::string_view text) {
    for (char c : text)
        if (is_control(c)) return true;
    return false;
}

}  // namespace app
