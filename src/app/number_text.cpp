#include "app/number_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace app {

std::string shortest_text(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    // The first precision whose correctly rounded form reads back as f; a float needs at most 9.
    char buf[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    return buf;
}

namespace {

template <class T, class Parse>
bool parse_with(std::string_view text, T& out, Parse parse) {
    // What std::from_chars refuses and strtod takes: leading space, a '+', hex, an empty text.
    if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    if (text.find_first_of("xX") != std::string_view::npos) return false;
    const std::string copy(text);  // strtod needs the terminating zero
    char* end = nullptr;
    errno = 0;
    const T v = parse(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    if (errno == ERANGE && std::isinf(v)) return false;  // beyond the type's range
    out = v;
    return true;
}

}  // namespace

bool parse_floating(std::string_view text, float& out) {
    return parse_with(text, out, [](const char* s, char** e) { return std::strtof(s, e); });
}

bool parse_floating(std::string_view text, double& out) {
    return parse_with(text, out, [](const char* s, char** e) { return std::strtod(s, e); });
}

}  // namespace app
