/*
 * Splits names into lower-case words, searches such word lists and hashes names. name_words() does
 * the splitting; has_word() and has_word_prefix() compare characters exactly, so what they look
 * for must be lower case too. name_hash() takes the name as it stands, so there case counts.
 */
#include "app/frontend/name_words.h"

#include <cctype>

namespace app {

namespace {
// The cast is needed here and below: the cctype functions are undefined for negative values, and a
// char holding a non-ASCII byte may be negative.
bool is_upper(char c) {
    return std::isupper(static_cast<unsigned char>(c)) != 0;
}
bool is_lower(char c) {
    return std::islower(static_cast<unsigned char>(c)) != 0;
}
bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
bool is_alnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}
}  // namespace

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A lower-case run is not split: "goInwater" gives "go" and "inwater", so has_word() does not find
// "water" in it.
std::vector<std::string> name_words(std::string_view name) {
    // Words break at separators, at a lower-to-upper step ("sound|Off"), before the last
    // capital of a capital run followed by lower case ("BG|Music"), and between letters and
    // digits ("punch|2").
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) words.push_back(lower(word));
        word.clear();
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (!is_alnum(c)) {
            flush();
            continue;
        }
        // word keeps its original case until flush(), because these tests compare the case of prev
        // and c.
        if (!word.empty()) {
            const char prev = word.back();
            const bool next_lower = i + 1 < name.size() && is_lower(name[i + 1]);
            if ((is_lower(prev) && is_upper(c)) || (is_upper(prev) && is_upper(c) && next_lower) ||
                (is_digit(prev) != is_digit(c)))
                flush();
        }
        word.push_back(c);
    }
    flush();
    return words;
}

bool has_word(const std::vector<std::string>& words, std::string_view word) {
    for (const std::string& w : words)
        if (w == word) return true;
    return false;
}

bool has_word_prefix(const std::vector<std::string>& words, std::string_view start) {
    for (const std::string& w : words)
        if (w.starts_with(start)) return true;
    return false;
}

std::uint32_t name_hash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

}  // namespace app
