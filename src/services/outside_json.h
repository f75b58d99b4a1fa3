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

}  // namespace services
