/*
 * Carries out what a hit obstacle does. OnCollision takes the weight first and then either throws
 * the character back or starts StartFracturing, a routine that waits briefly, plays the material's
 * sound and turns nearby pieces into physics bodies. ObstaclePass separately makes the parts
 * gathered at start see-through.
 */
#include "runner/obstacle.h"

#include <cmath>

#include "foundation/sound_manager.h"
#include "runner/change_materials.h"
#include "runner/player.h"

void Obstacle::start() {
    materials.clear();
    for (ChangeMaterials* m : object().get_components_in_children<ChangeMaterials>(true))
        materials.emplace_back(m);
}

void Obstacle::OnCollision() {
    Player& player = Player::Instance();
    // Goes first because it also recomputes movingSpeed, from which StartFracturing derives its
    // delay.
    player.ChangeFatValue(-fatValue);
    switch (obstacleType) {
        case ObstacleType::StoneWall:
        case ObstacleType::GlassWall:
        case ObstacleType::WoodenBox:
            player.FracturedObstacleCollision(*this);
            start_routine(StartFracturing());
            break;
        case ObstacleType::SolidWall:
            SoundManager::Instance().HurdleSound();
            SoundManager::Instance().Vibrate();
            player.SolidObstacleCollision(*this);
            break;
    }
}

void Obstacle::ObstaclePass() {
    for (auto& m : materials)
        if (m) m->MakeTransparent();
}

void Obstacle::Fracturing() {
    start_routine(StartFracturing());
}

float Obstacle::PieceDistance(engine::Vec3 b, engine::Vec3 p) {
    // The piece's own height is left out, so a high brick counts like one at the foot of the wall:
    // 0.6 aside and 0.8 ahead of a body at height 0 gives 1.0.
    return std::sqrt((b.x - p.x) * (b.x - p.x) + b.y * b.y + (b.z - p.z) * (b.z - p.z));
}

engine::Routine Obstacle::StartFracturing() {
    // Works out to 1 / movingSpeed seconds: 0.2 s at speed 5, about the time to run one unit.
    co_await engine::wait_seconds(10.0f / Player::Instance().movingSpeed * 0.1f);

    SoundManager& sound = SoundManager::Instance();
    switch (obstacleType) {
        case ObstacleType::StoneWall:
            sound.BrickWallSound();
            sound.Vibrate();
            break;
        case ObstacleType::GlassWall:
            sound.GlassWallSound();
            sound.Vibrate();
            break;
        case ObstacleType::WoodenBox:
            sound.WoodenWallSound();
            sound.Vibrate();
            break;
        case ObstacleType::SolidWall:
            break;
    }

    // Fetched after the wait, so the distances are measured from where the body is now.
    Player& player = Player::Instance();
    if (!opaqueObject || !player.child) co_return;
    const engine::Vec3 body = player.child->position();
    const engine::Vec3 push = player.child->forward() * kPieceForce;
    const std::vector<engine::GameObject*> pieces = opaqueObject->children();
    for (engine::GameObject* piece : pieces) {
        if (PieceDistance(body, piece->position()) >= distance) continue;
        // Fracturing can run more than once, and a piece must not get a second body or push.
        if (piece->get_component<engine::Rigidbody>()) continue;  // already broken off
        auto& box = piece->add_component<engine::BoxCollider>();
        box.is_trigger = false;
        piece->add_component<engine::Rigidbody>().add_force(push);
        engine::world().destroy(*piece, kPieceLifetime);
    }
}
