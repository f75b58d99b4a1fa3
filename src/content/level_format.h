// level_format.h - the runner level files: what they say, and the checks on reading them.
//
// A level file (data/Levels/Level N.json) is a list of track pieces laid end to end along z,
// the character standing at z 0 where the first piece starts:
//   {"name": "Level 4", "startWeight": 0,
//    "pieces": [
//      {"piece": "ground", "length": 30, "items": [
//          {"item": "food", "x": -1.5, "z": 6, "weight": 2.5, "pose": "up"},
//          {"item": "gate", "x": 2, "z": 14, "weight": -10, "width": 3},
//          {"item": "wall", "kind": "glass", "x": 0, "z": 22, "width": 8, "cost": 10},
//          {"item": "box", "x": 2, "z": 26}]},
//      {"piece": "gap"},
//      {"piece": "pipe", "mode": 1, "length": 12, "x": 0.5},
//      {"piece": "pipe", "mode": 2, "length": 30, "items": [...]},
//      {"piece": "side", "side": "left", "length": 20, "items": [...]},
//      {"piece": "finish", "line": "Finish"}]}
// Item x is across the track (-4 … 4, the body steers within -3 … 3), z from the start of its
// piece. Pieces: "ground" (plain track), "gap" (the paired jump over two holes, 22 long),
// "pipe" mode 1 (a balance beam at x) or mode 2 (a tube with lanes at -2, 0, 2), "side" (only
// the left or right half of the track), "finish" (the last piece; line "Finish" is the rocket
// ride, "Finish_2" the battle, "Finish_3" the merge fight).
// Items: "food" and "gate" (weight, default the tuning's food values, 2.5 today; pose
// "default", "up", "tilt" for food),
// "wall" (kind "solid", "stone", "glass" or "wood"; width, default 8; height, default 2.5;
// cost, default 10) and "box" (a stack of wooden crates, width default 2), "swing" (scenery).
// Unknown keys, kinds and out-of-range numbers are errors, reported with the JSON pointer.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace content::level {

//------------------------------------------------------------------------------------------
// What a level holds
//------------------------------------------------------------------------------------------
enum class PieceKind { Ground, Gap, Pipe1, Pipe2, Side, Finish };
enum class ItemKind { Food, Gate, Wall, Box, Swing };
enum class WallKind { Solid = 0, Stone = 1, Glass = 2, Wood = 3 };  // as ObstacleType
enum class Pose { Default = 0, Up = 1, Tilt = 2 };                  // as EdibleVariationType

struct Item {
    ItemKind kind = ItemKind::Food;
    float x = 0.0f, z = 0.0f;
    float weight = 0.0f;  // food and gates: weight change
    Pose pose = Pose::Default;
    WallKind wall = WallKind::Solid;
    float width = 8.0f;   // walls, boxes and gates
    float height = 2.5f;  // walls
    float cost = 10.0f;   // walls and boxes: weight lost
};

struct Piece {
    PieceKind kind = PieceKind::Ground;
    float length = 0.0f;      // along z
    float x = 0.0f;           // pipe mode 1: the beam's x
    int side = 0;             // side pieces: -1 left half, +1 right half
    std::string line;         // finish: "Finish", "Finish_2" or "Finish_3"
    std::vector<Item> items;  // ground, side and pipe-2 pieces
    float start = 0.0f;       // z where it begins (filled in by the parser)
};

struct LevelDesc {
    std::string name;
    float startWeight = 0.0f;
    std::vector<Piece> pieces;
    float length = 0.0f;  // z where the last piece ends
};

inline constexpr float kGapLength = 22.0f;     // a paired jump, take-off to landing ground
inline constexpr float kFinishLength = 30.0f;  // finish line, take-off and run-out
inline constexpr float kTrackHalfWidth = 4.0f;

//------------------------------------------------------------------------------------------
// Reading
//------------------------------------------------------------------------------------------
// The weight of a food item and of a gate that names none (the tuning's food values).
struct FoodDefaults {
    float food, gate;
};

// Fills `out` from a parsed document; false with "/pieces/3/length: expected ..." otherwise.
bool ParseLevel(const nlohmann::json& doc, const FoodDefaults& food, LevelDesc& out,
                std::string& error);

}  // namespace content::level
