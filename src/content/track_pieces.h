// track_pieces.h - builders of the runner level's objects: the character and the track.
//
// What a level editor would author, laid out in code from a LevelDesc. Objects are named
// after the fields that refer to them (child, myRocket, targetPoint, opaqueObject, parent2,
// mainEdible, deathCollider …); trigger volumes carry the tags the character dispatches on.
// Heights: the ground's top is y 0; the character's volume spans its body's feet to 2 above.
// Colours read at a glance: orange food and gates add weight, green ones take it away; walls
// are dark steel (solid), brick red (stone), pale blue see-through (glass) and brown (wood);
// the beam is purple, the tube teal, jump pads pink, finish lines white, the rocket red.
#pragma once

#include <string>
#include <vector>

#include "content/level_format.h"
#include "engine/engine.h"

namespace content::track {

//------------------------------------------------------------------------------------------
// Whole levels
//------------------------------------------------------------------------------------------
engine::GameObject& BuildLevel(engine::World& world, const level::LevelDesc& desc);

//------------------------------------------------------------------------------------------
// Parts (each returns its root, made a child of `parent`)
//------------------------------------------------------------------------------------------
engine::GameObject& BuildCharacter(engine::World& world, engine::GameObject& parent,
                                   float startWeight);
// Items and props worth switching off far from the character are added to `streamed`.
engine::GameObject& BuildPiece(engine::World& world, engine::GameObject& parent,
                               const level::Piece& piece, int index,
                               std::vector<engine::ObjectRef>* streamed = nullptr);
engine::GameObject& BuildItem(engine::World& world, engine::GameObject& parent,
                              const level::Item& item, float piece_start, int index);
engine::GameObject& BuildEnvironment(engine::World& world, engine::GameObject& parent, float length,
                                     std::vector<engine::ObjectRef>* streamed = nullptr);

// Trigger volume: a box of `size` whose bottom centre is `foot` (local to `parent`).
engine::BoxCollider& AddVolume(engine::World& world, engine::GameObject& parent, std::string name,
                               std::string tag, engine::Vec3 foot, engine::Vec3 size);

//------------------------------------------------------------------------------------------
// Geometry the level content is made for
//------------------------------------------------------------------------------------------
inline constexpr float kJumpEdge = 2.0f;               // gap piece: where the first hole begins
inline constexpr float kPadCentre = kJumpEdge + 8.6f;  // where the first jump lands
inline constexpr float kTakeOff = 6.0f;                // finish piece: take-off point's z
inline constexpr float kLandingAhead = 15.0f;          // landing places beyond the take-off point
inline constexpr float kLandingX = 10.0f;
inline constexpr int kLandingPlaces = 10;  // heights 41, 81 … 401

}  // namespace content::track
