// level_loader.h - the resource loader for the runner levels.
//
// "Levels/Level 5" is the file <data_dir>/Levels/Level 5.json (see level_format.h). A file
// that is missing, is not a regular file, is larger than kMaxLevelBytes (1 MiB, some 200 times
// the largest level of the game), is not valid JSON (a number beyond a double included) or
// breaks the level format yields no resource and one reason, which the resource system
// reports once per path; the level director then builds the first level instead:
//     <file>:<line>:<column>: <what the JSON reader expected>
//     <file>: /pieces/3/length: expected a number
//     <file>: number overflow parsing '1e999'
//     <file>: 2000000 bytes, more than a level may hold (1048576)
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/resources.h"

namespace content {

//------------------------------------------------------------------------------------------
// Registration
//------------------------------------------------------------------------------------------
void RegisterLevelLoader(engine::Resources& resources, std::filesystem::path data_dir);

inline constexpr std::size_t kMaxLevelBytes = 1 << 20;

//------------------------------------------------------------------------------------------
// The parts, for tests and tools
//------------------------------------------------------------------------------------------
// The file behind a resource path, or empty (and a reason) for a path that is not a level.
std::filesystem::path LevelFile(const std::filesystem::path& data_dir, std::string_view path,
                                std::string& error);
// Reads and checks one level file; nullptr and a one-line reason when it cannot.
engine::PrefabPtr LoadLevelFile(const std::filesystem::path& file, std::string& error);
// The same for a level's text; `file_name` starts every reason.
engine::PrefabPtr LevelFromText(std::string_view text, const std::string& file_name,
                                std::string& error);
// Line and column (1-based; column 0 right after a line break) of a byte count into text,
// the way the JSON reader counts them.
std::pair<int, int> LineAndColumn(std::string_view text, std::size_t bytes_read);

}  // namespace content
