// obstacle.h - walls and boxes on the track: they cost weight, and stop or slow the character.
//
// The object carries the "Obstacle" trigger volume; its breakable pieces are the direct
// children of `opaqueObject`. A solid wall throws the character back; stone and glass walls
// and wooden boxes let it run through and break the pieces near its body.
#pragma once

#include <vector>

#include "engine/engine.h"

class ChangeMaterials;

enum class ObstacleType { SolidWall = 0, StoneWall = 1, GlassWall = 2, WoodenBox = 3 };

class Obstacle : public engine::Component {
  public:
    //--------------------------------------------------------------------------------------
    // Fields (set by the level unless a default is given)
    //--------------------------------------------------------------------------------------
    float fatValue = 10.0f;  // weight lost on contact
    ObstacleType obstacleType = ObstacleType::SolidWall;
    float distance = 1.5f;           // pieces nearer the body than this break off
    engine::ObjectRef opaqueObject;  // parent of the pieces
    std::vector<engine::Ref<ChangeMaterials>> materials;  // found at start

    static constexpr float kPieceForce = 30.0f;    // push along the body's forward direction
    static constexpr float kPieceLifetime = 5.0f;  // seconds a broken piece stays

    //--------------------------------------------------------------------------------------
    // Operations
    //--------------------------------------------------------------------------------------
    void start() override;              // materials = every ChangeMaterials under the obstacle
    void OnCollision();                 // the character ran into it
    void ObstaclePass();                // every part turns see-through
    void Fracturing();                  // starts the breaking routine
    engine::Routine StartFracturing();  // 1 / speed s later: sound, pieces near the body fly

    // Distance from the body to a piece's foot point (the piece's position at height 0).
    static float PieceDistance(engine::Vec3 body, engine::Vec3 piece);
};
