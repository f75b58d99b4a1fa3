// checksums.h - short fingerprints a recording keeps, so a replay can tell what differs.
//
// Both are 64-bit FNV-1a, written as 16 hex digits: quick, stable across machines and builds,
// and meant to notice a change, not to resist a forger.
#pragma once

#include <filesystem>
#include <string>

namespace engine {
class PreferencesStore;
}

namespace app {

// Every regular file below `dir` (levels, tuning, kit settings), in the order of their paths
// relative to it, each with its path and size, so a renamed or moved file counts as a change.
std::string data_checksum(const std::filesystem::path& dir);

// Every key of the store with its type and exact value (floats bit for bit).
std::string store_checksum(const engine::PreferencesStore& store);

}  // namespace app
