// outside_json.h - reading JSON that comes from outside the program.
//
// A settings file, a fetched document or a recording may hold anything. Parsing itself copes
// with any nesting, but every walk over a document (checking it against a schema, merging it,
// destroying it) recurses, so a document nested a few hundred thousand levels deep would
// overflow the stack. Outside documents are refused beyond kMaxJsonDepth nested arrays and
// objects, before they are parsed.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace services {

inline constexpr std::size_t kMaxJsonDepth = 512;

// The deepest nesting of arrays and objects in `text` (0 for a plain value), counting only
// brackets outside strings. Stops counting once past kMaxJsonDepth.
std::size_t json_depth(std::string_view text);

// `text` parsed, or a discarded value with `why` set: "not valid JSON" or "nested deeper
// than 512 levels".
nlohmann::json parse_outside_json(std::string_view text, std::string& why);

// The length of the valid UTF-8 sequence at the start of `s` (not empty), or 0 if it is not
// one (overlong forms, surrogates and code points beyond U+10FFFF are not).
std::size_t utf8_sequence(std::string_view s);
bool is_utf8(std::string_view s);

std::string text_for_json(std::string_view bytes);  // always valid UTF-8
std::string text_from_json(std::string_view text);  // the bytes text_for_json() was given
// The same for every key and string of a document.
nlohmann::json texts_for_json(const nlohmann::json& document);
nlohmann::json texts_from_json(const nlohmann::json& document);

}  // namespace services
