#include "app/number_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace app {

std::string shortest_text(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    // The fewest significant digits that read back as f (correctly rounded; a float needs at
    // most 9), as "d.ddde±XX".
    char sci[32];
    for (int precision = 0; precision <= 8; ++precision) {
        std::snprintf(sci, sizeof sci, "%.*e", precision, double(f));
        if (std::strtof(sci, nullptr) == f) break;
    }
    const bool negative = sci[0] == '-';
    const char* mantissa = sci + (negative ? 1 : 0);
    const char* e = std::strchr(mantissa, 'e');
    std::string digits;
    for (const char* c = mantissa; c < e; ++c)
        if (*c != '.') digits += *c;
    const int exponent = std::atoi(e + 1);
    const int n = int(digits.size());
    // Like std::to_chars without a format: the shorter of the fixed and the scientific forms,
    // fixed when they are as long; a fixed integer is the one nearest to f.
    const int exponent_digits = std::abs(exponent) >= 100 ? 3 : 2;
    const int sci_length = n + (n > 1 ? 1 : 0) + 2 + exponent_digits;
    const int fixed_length = exponent >= n - 1 ? exponent + 1
                             : exponent >= 0   ? n + 1
                                               : n + 1 - exponent;
    std::string out = negative ? "-" : "";
    if (fixed_length <= sci_length) {
        if (exponent >= n - 1) {
            char whole[64];
            std::snprintf(whole, sizeof whole, "%.0f", std::fabs(double(f)));
            out += whole;
        } else if (exponent >= 0) {
            out += digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
        } else {
            out += "0." + std::string(-exponent - 1, '0') + digits;
        }
    } else {
        out += digits.substr(0, 1);
        if (n > 1) out += "." + digits.substr(1);
        char tail[16];
        std::snprintf(tail, sizeof tail, "e%c%0*d", exponent < 0 ? '-' : '+', 2,
                      std::abs(exponent));
        out += tail;
    }
    return out;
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
