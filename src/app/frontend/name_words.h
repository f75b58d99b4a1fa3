// name_words.h - reading asset names (sprites, clips, sky textures) the way a person would.
//
// Names come from content as authors typed them: "SoundOff", "flat_Cur", "BGMusic",
// "goInwater". The front end picks looks and sounds by the words in them, and turns a name
// it has no look for into stable colours by hashing it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

std::vector<std::string> name_words(std::string_view name);  // lower-case words of a name
std::string lower(std::string_view text);
bool has_word(const std::vector<std::string>& words, std::string_view word);  // exact
bool has_word_prefix(const std::vector<std::string>& words,
                     std::string_view start);    // a word starting so
std::uint32_t name_hash(std::string_view name);  // FNV-1a, stable across runs

}  // namespace app
