/*
 * Keeps text from outside within what the JSON library and the recursive walks over a document can
 * bear. parse_outside_json() measures nesting with json_depth() before parsing and reports a
 * refusal as a discarded value plus a reason, without throwing. The other half makes arbitrary
 * bytes fit a JSON string and brings them back: valid UTF-8 passes as it is, the rest becomes
 * marked hex, and convert_texts() applies either direction to a whole document.
 */
#include "services/outside_json.h"

namespace services {

std::size_t json_depth(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (const char c : text) {
        if (in_string) {
            // An escaped character never ends the string, so in "\"[" the bracket still counts as
            // text.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // One level past the limit settles the caller's test, so the rest of a huge text is
            // not scanned.
            if (deepest > kMaxJsonDepth) break;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closer at depth 0 is ignored; the unsigned count would wrap otherwise.
            --depth;
        }
    }
    return deepest;
}

nlohmann::json parse_outside_json(std::string_view text, std::string& why) {
    if (json_depth(text) > kMaxJsonDepth) {
        why = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    // The last argument turns exceptions off, so bad input yields a discarded value.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) why = "not valid JSON";
    return parsed;
}

std::size_t utf8_sequence(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) return 1;
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xbf;  // the allowed range of the second byte
    if (b0 >= 0xc2 && b0 <= 0xdf) {
        n = 2;
    } else if (b0 >= 0xe0 && b0 <= 0xef) {
        n = 3;
        // After e0 a second byte below a0 would be an overlong form; after ed one above 9f would
        // be a surrogate.
        if (b0 == 0xe0) lo = 0xa0;
        if (b0 == 0xed) hi = 0x9f;
    } else if (b0 >= 0xf0 && b0 <= 0xf4) {
        n = 4;
        if (b0 == 0xf0) lo = 0x90;
        if (b0 == 0xf4) hi = 0x8f;
    } else {
        return 0;
    }
    // The size test comes first, so a sequence cut off at the end is refused before byte(1) is
    // read.
    if (s.size() < n || byte(1) < lo || byte(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    return n;
}

bool is_utf8(std::string_view s) {
    while (!s.empty()) {
        const std::size_t n = utf8_sequence(s);
        if (n == 0) return false;
        s.remove_prefix(n);
    }
    return true;
}

namespace {

// The length is given because the mark starts with a NUL, where a plain C string would end.
constexpr std::string_view kHexMark("\0hex:", 5);

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string text_for_json(std::string_view bytes) {
    // Text with a leading NUL is encoded even when valid, so unencoded output can never be
    // mistaken for the mark. The single byte ff becomes the mark followed by "ff".
    if (is_utf8(bytes) && (bytes.empty() || bytes[0] != '\0')) return std::string(bytes);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(kHexMark);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += kHex[b >> 4];
        out += kHex[b & 0xf];
    }
    return out;
}

std::string text_from_json(std::string_view text) {
    if (!text.starts_with(kHexMark) || (text.size() - kHexMark.size()) % 2 != 0)
        return std::string(text);
    std::string bytes;
    for (std::size_t i = kHexMark.size(); i < text.size(); i += 2) {
        const int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
        // Anything text_for_json() could not have written, capital hex digits included, comes back
        // unchanged.
        if (hi < 0 || lo < 0) return std::string(text);
        bytes += char(hi << 4 | lo);
    }
    return bytes;
}

namespace {

template <class Convert>
nlohmann::json convert_texts(const nlohmann::json& document, Convert convert) {
    if (document.is_string()) return convert(document.get_ref<const std::string&>());
    if (document.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& item : document) out.push_back(convert_texts(item, convert));
        return out;
    }
    if (document.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, value] : document.items())
            out[convert(key)] = convert_texts(value, convert);
        return out;
    }
    return document;
}

}  // namespace

nlohmann::json texts_for_json(const nlohmann::json& document) {
    return convert_texts(document, [](const std::string& s) { return text_for_json(s); });
}

nlohmann::json texts_from_json(const nlohmann::json& document) {
    return convert_texts(document, [](const std::string& s) { return text_from_json(s); });
}

}  // namespace services
