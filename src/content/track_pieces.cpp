// Index of this file:
//   1. Items
//   2. Pieces
//   3. Public builders

#include "content/track_pieces.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/track_palette.h"
#include "content/track_streamer.h"
#include "content/wiring.h"
#include "foundation/pendulum.h"
#include "runner/change_materials.h"
#include "runner/edible.h"
#include "runner/env_selection.h"
#include "runner/jumper.h"
#include "runner/obstacle.h"
#include "runner/player.h"

namespace content::track {

using engine::GameObject;
using engine::MaterialPtr;
using engine::Mesh;
using engine::Vec3;
using engine::World;
using level::Item;
using level::ItemKind;
using level::Piece;
using level::PieceKind;
using level::WallKind;

namespace {

constexpr float kHalf = level::kTrackHalfWidth;
// The extra 0.5 carries a volume 0.25 past each edge of the track, so a body walking on the very
// edge still meets it.
constexpr float kWide = 2.0f * kHalf + 0.5f;  // volumes across the whole track
constexpr float kGroundDepth = 0.5f;

// A slab of ground whose top is y 0, from z0 to z1, across x0 … x1.
void ground(World& w, GameObject& parent, float z0, float z1, float x0 = -kHalf, float x1 = kHalf) {
    // A strip with no length or with swapped ends builds nothing, instead of a box with a zero or
    // negative scale.
    if (z1 <= z0) return;
    const Palette& pal = palette();
    MakeMesh(w, parent, "ground", Mesh::Box,
             {(x0 + x1) * 0.5f, -kGroundDepth * 0.5f, (z0 + z1) * 0.5f},
             {x1 - x0, kGroundDepth, z1 - z0}, pal.ground);
}

// The eat effects, one per sign of the weight change.
engine::PrefabPtr eat_effect(bool plus) {
    // Both prefabs are made on the first call and shared by every edible after that. The lambdas
    // capture nothing and use the world handed to them, so they hold on to no particular level.
    static const engine::PrefabPtr effects[2] = {
        std::make_shared<engine::Prefab>(
            engine::Prefab{"EatMinus",
                           [](World& w) -> GameObject& {
                               GameObject& o = w.create("eatParticles");
                               auto& ps = o.add_component<engine::ParticleSystem>();
                               ps.color = palette().foodMinus->color;
                               return o;
                           }}),
        std::make_shared<engine::Prefab>(
            engine::Prefab{"EatPlus",
                           [](World& w) -> GameObject& {
                               GameObject& o = w.create("eatParticles");
                               auto& ps = o.add_component<engine::ParticleSystem>();
                               ps.color = palette().foodPlus->color;
                               return o;
                           }}),
    };
    return effects[plus ? 1 : 0];
}

//------------------------------------------------------------------------------------------
// Items
//------------------------------------------------------------------------------------------
GameObject& edible(World& w, GameObject& parent, const Item& item, Vec3 at, std::string name) {
    const Palette& pal = palette();
    // A weight of exactly 0 counts as minus here, for the look as well as for the eat effect.
    const bool plus = item.weight > 0.0f;
    const bool gate = item.kind == ItemKind::Gate;
    // The root stands on the ground and carries the tag, the collider and the Edible. The model
    // hangs below it, so the spin on parent2 turns the picture and leaves the collider still.
    GameObject& root = MakeEmpty(w, parent, std::move(name), at);
    root.set_tag("Edible");
    const Vec3 size = gate ? Vec3(item.width, 2.5f, 0.5f) : Vec3(1.0f, 1.5f, 1.0f);
    auto& volume = root.add_component<engine::BoxCollider>();
    // The box is centred on its own middle, so lifting it by half its height rests it on the
    // ground: a gate's volume covers y 0 to 2.5.
    volume.center = {0, size.y * 0.5f, 0};
    volume.size = size;

    // The model three levels down: holder → pivot → parent2 (idle animation) → mainEdible.
    GameObject& holder = MakeEmpty(w, root, "holder");
    GameObject& pivot = MakeEmpty(w, holder, "pivot");
    // Food is lifted here to 0.75, the middle of its 1.5 high volume. A gate stays at 0, because
    // its panel is raised by 1.25 instead.
    GameObject& parent2 = MakeEmpty(w, pivot, "parent2", {0, gate ? 0.0f : 0.75f, 0});
    if (gate) {
        MakeMesh(w, parent2, "mainEdible", Mesh::Box, {0, 1.25f, 0}, {item.width, 2.5f, 0.15f},
                 plus ? pal.gatePlus : pal.gateMinus);
    } else {
        MakeMesh(w, parent2, "mainEdible", plus ? Mesh::Capsule : Mesh::Sphere, {0, 0, 0},
                 plus ? Vec3(0.55f, 0.45f, 0.55f) : Vec3(0.7f),
                 plus ? pal.foodPlus : pal.foodMinus);
    }
    auto& anim = parent2.add_component<TweenAnimation>();
    anim.kind = TweenAnimation::Kind::Spin;

    auto& e = root.add_component<Edible>();
    e.eatParticles = eat_effect(plus);
    e.fatValue = item.weight;
    e.tweenAnimation = anim;
    // The pose is carried over by number, so its values have to match those of
    // EdibleVariationType. Reordering one side changes the variation without a compile error.
    e.edibleVariation = static_cast<EdibleVariationType>(item.pose);
    e.isGate = gate;
    return root;
}

// The character meets one box collider, while the picture is a grid of separate pieces. Each piece
// carries its own ChangeMaterials with the see-through twin of its material, so look and
// seeThrough must be chosen as a pair.
GameObject& obstacle(World& w, GameObject& parent, const Item& item, Vec3 at, std::string name) {
    const Palette& pal = palette();
    MaterialPtr look, seeThrough;
    switch (item.wall) {
        case WallKind::Solid:
            look = pal.solid, seeThrough = pal.solidSeeThrough;
            break;
        case WallKind::Stone:
            look = pal.stone, seeThrough = pal.stoneSeeThrough;
            break;
        case WallKind::Glass:
            look = pal.glass, seeThrough = pal.glassSeeThrough;
            break;
        case WallKind::Wood:
            look = pal.wood, seeThrough = pal.woodSeeThrough;
            break;
    }
    const bool box = item.kind == ItemKind::Box;
    const float depth = box ? 1.0f : 0.6f;
    GameObject& root = MakeEmpty(w, parent, std::move(name), at);
    root.set_tag("Obstacle");
    auto& volume = root.add_component<engine::BoxCollider>();
    volume.center = {0, item.height * 0.5f, 0};
    volume.size = {item.width, item.height, depth};

    // Upright pieces about 1.3 wide (a box: crates a unit high); a solid wall is one slab.
    GameObject& opaque = MakeEmpty(w, root, "opaqueObject");
    const bool slab = item.wall == WallKind::Solid;
    // A stone wall 4 wide gives lround(4 / 1.3) = 3 columns of 1.33 each. The lower limit of 1
    // keeps a very narrow item from giving 0 columns and a division by zero below.
    const int cols = slab ? 1 : std::max(1, int(std::lround(item.width / (box ? 1.0f : 1.3f))));
    // A wooden box 2 wide and 3 high becomes 2 columns by 3 rows; walls that are not boxes stay
    // one row high.
    const int rows = slab || !box ? 1 : std::max(1, int(std::lround(item.height)));
    const float pw = item.width / float(cols), ph = item.height / float(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Centres run from the left edge and up from the ground. With 3 columns over a width
            // of 4 they lie at x -1.33, 0 and 1.33. Each piece is drawn at 96% of its cell, which
            // leaves a thin seam between neighbours.
            const Vec3 p{-item.width * 0.5f + pw * (float(c) + 0.5f), ph * (float(r) + 0.5f), 0};
            GameObject& piece =
                MakeMesh(w, opaque, "piece", Mesh::Box, p, {pw * 0.96f, ph * 0.96f, depth}, look);
            piece.add_component<ChangeMaterials>().mats = {seeThrough};
        }

    // Once the character is past, the camera behind it sees through the wall.
    AddVolume(w, root, "ObstaclePass", "ObstaclePass", {-at.x, 0, depth * 0.5f + 0.6f},
              {kWide, 3.0f, 0.4f});

    auto& o = root.add_component<Obstacle>();
    o.fatValue = item.cost;
    // Carried over by number as well: WallKind and ObstacleType have to keep the same order.
    o.obstacleType = static_cast<ObstacleType>(item.wall);
    o.opaqueObject = opaque;
    return root;
}

// Scenery with no collider and no tag.
GameObject& swing(World& w, GameObject& parent, Vec3 at, std::string name) {
    const Palette& pal = palette();
    GameObject& root = MakeEmpty(w, parent, std::move(name), at);
    MakeMesh(w, root, "post", Mesh::Cylinder, {0, 2.0f, 0}, {0.2f, 2.0f, 0.2f}, pal.groundEdge);
    // The arm's origin is the top of the post, which is 4 high, and the sign hangs 1.2 below it.
    // Turning the arm therefore swings the sign about the post's top instead of spinning it in
    // place.
    GameObject& arm = MakeEmpty(w, root, "swingArm", {0, 4.0f, 0});
    MakeMesh(w, arm, "sign", Mesh::Box, {0, -1.2f, 0}, {1.4f, 0.8f, 0.1f}, pal.sign);
    arm.add_component<engine::Rigidbody2D>();
    auto& p = arm.add_component<Pendulum>();
    p.moveSpeed = 60.0f;
    p.leftAngle = -0.26f;
    p.rightAngle = 0.26f;
    return root;
}

//------------------------------------------------------------------------------------------
// Pieces
//------------------------------------------------------------------------------------------
void items(World& w, GameObject& root, const Piece& piece,
           std::vector<engine::ObjectRef>* streamed) {
    for (std::size_t i = 0; i < piece.items.size(); ++i) {
        // The start passed is 0 because the piece's root already stands at the piece's start;
        // passing the start again would shift the items twice.
        GameObject& o = BuildItem(w, root, piece.items[i], 0.0f, int(i));
        // Each item is recorded by itself, so it gets its own range along the track. With a null
        // list the items are still built but not recorded.
        if (streamed) streamed->emplace_back(o);
    }
}

// Everything is measured from the jump edge e: ground up to e, a hole, the pad, a second hole, and
// ground again from e + 16.5. Moving one part means checking the neighbouring ranges too, since
// nothing here ties them together.
void gap(World& w, GameObject& root) {
    const Palette& pal = palette();
    const float e = kJumpEdge;
    ground(w, root, 0.0f, e);
    MakeMesh(w, root, "takeOffStrip", Mesh::Box, {0, 0.01f, e - 0.5f}, {2 * kHalf, 0.02f, 1.0f},
             pal.takeOff);
    // Covers the last unit before the edge, the same stretch as the painted strip, so the jump
    // starts where the player sees it.
    AddVolume(w, root, "jumpVolume", "Jump", {0, 0, e - 0.5f}, {kWide, 2.0f, 1.0f});
    // Spans e + 0.5 to e + 7 and reaches from y -2 up to 0.5. Starting half a unit past the edge
    // leaves room for a body that is only just taking off.
    AddVolume(w, root, "EmptySpace", "EmptySpace", {0, -2.0f, e + 3.75f}, {kWide, 2.5f, 6.5f});

    // The pad: the first jump lands on it and the second one bounces off it.
    GameObject& pad = MakeMesh(w, root, "jumpPad", Mesh::Box, {0, -0.25f, kPadCentre},
                               {2 * kHalf, 0.5f, 3.0f}, pal.pad);
    (void)pad;
    // The bounce volume is 2 long on a pad of 3, so the outer half unit at either end of the pad
    // does not trigger it. It reaches from y -0.5 to 0.3, through the pad's top at 0.
    auto& padVolume =
        AddVolume(w, root, "jumper", "Jump", {0, -0.5f, kPadCentre}, {kWide, 0.8f, 2.0f});
    auto& padAnimator = padVolume.object().add_component<engine::Animator>();
    auto& death = AddVolume(w, root, "deathCollider", "EmptySpace", {0, -2.0f, e + 13.55f},
                            {kWide, 2.5f, 5.9f});
    // Jumper comes last because it is handed both the animator on its own object and the collider
    // of the second hole, which covers e + 10.6 to e + 16.5.
    auto& jumper = padVolume.object().add_component<Jumper>();
    jumper.animator = padAnimator;
    jumper.deathCollider = death;

    // kGapLength has to be greater than e + 16.5, or ground() skips this slab and the landing side
    // is missing.
    ground(w, root, e + 16.5f, level::kGapLength);
    // Covers e + 17 to e + 19, so it begins half a unit after the ground does.
    AddVolume(w, root, "JumpOff", "JumpOff", {0, 0, e + 18.0f}, {kWide, 2.0f, 2.0f});
}

void pipe_one(World& w, GameObject& root, const Piece& piece) {
    const Palette& pal = palette();
    const float L = piece.length;
    // Only the first and last half unit are full ground; between them the beam is all there is to
    // walk on. Its top lies at y 0, level with both ends.
    ground(w, root, 0.0f, 0.5f);
    ground(w, root, L - 0.5f, L);
    MakeMesh(w, root, "beam", Mesh::Box, {piece.x, -0.15f, L * 0.5f}, {0.5f, 0.3f, L}, pal.beam);
    // Entry and exit volumes sit on the beam's x (the body walks to it) and span the track.
    GameObject& entry = MakeEmpty(w, root, "Pipe_1", {piece.x, 0, 0.25f});
    entry.set_tag("Pipe_1");
    auto& in = entry.add_component<engine::BoxCollider>();
    // Takes the object's own offset back out. With the beam at x 1.5 the object stands at 1.5, but
    // its volume is centred on the track again and catches a body arriving at any x.
    in.center = {-piece.x, 1.0f, 0};
    in.size = {kWide, 2.0f, 0.5f};
    GameObject& exit = MakeEmpty(w, root, "Pipe_1", {piece.x, 0, L - 0.25f});
    // Both ends share one tag, so the tag alone does not tell an entry from an exit.
    exit.set_tag("Pipe_1");
    auto& out = exit.add_component<engine::BoxCollider>();
    out.center = {-piece.x, 1.0f, 0};
    out.size = {kWide, 2.0f, 0.5f};
    // Under and beside the beam: a body that tips over drops into it.
    AddVolume(w, root, "EmptySpace", "EmptySpace", {0, -3.0f, L * 0.5f}, {kWide, 2.7f, L - 1.5f});
}

void pipe_two(World& w, GameObject& root, const Piece& piece,
              std::vector<engine::ObjectRef>* streamed) {
    const Palette& pal = palette();
    const float L = piece.length;
    ground(w, root, 0.0f, L);
    // The stripes stop half a unit short of both ends and lie just above the ground, which keeps
    // the two surfaces from flickering into each other.
    for (float lane : {-2.0f, 0.0f, 2.0f})
        MakeMesh(w, root, "lane", Mesh::Box, {lane, 0.01f, L * 0.5f}, {0.15f, 0.02f, L - 1.0f},
                 pal.lane);
    // The quarter turn about x lays the cylinder along the track. Its 2 high mesh scaled by L / 2
    // becomes L long, and the z scale of 3.2 becomes its height, so with its centre at 1.6 the
    // tube rests on the ground.
    MakeMesh(w, root, "tube", Mesh::Cylinder, {0, 1.6f, L * 0.5f}, {7.0f, L * 0.5f, 3.2f}, pal.tube)
        .set_local_rotation(engine::euler(90, 0, 0));
    AddVolume(w, root, "Pipe_2", "Pipe_2", {0, 0, 0.25f}, {kWide, 2.0f, 0.5f});
    AddVolume(w, root, "Pipe_2", "Pipe_2", {0, 0, L - 0.25f}, {kWide, 2.0f, 0.5f});
    items(w, root, piece, streamed);
}

void side(World& w, GameObject& root, const Piece& piece,
          std::vector<engine::ObjectRef>* streamed) {
    const Palette& pal = palette();
    const float L = piece.length;
    // A negative side keeps the left half of the track, x -kHalf to 0; zero or more keeps the
    // right half.
    const std::string tag = piece.side < 0 ? "LeftSide" : "RightSide";
    // Both ends stay full width, because the volumes there span the whole track and the body may
    // arrive on the half that is about to end.
    ground(w, root, 0.0f, 0.5f);
    ground(w, root, L - 0.5f, L);
    if (piece.side < 0)
        ground(w, root, 0.5f, L - 0.5f, -kHalf, 0.0f);
    else
        ground(w, root, 0.5f, L - 0.5f, 0.0f, kHalf);
    // Half the rail's thickness, towards the missing half. The rail stands against the outside of
    // the slab's edge and takes no walking room from it.
    const float rail = piece.side < 0 ? 0.05f : -0.05f;
    MakeMesh(w, root, "rail", Mesh::Box, {rail, 0.3f, L * 0.5f}, {0.1f, 0.6f, L - 1.0f},
             pal.groundEdge);
    AddVolume(w, root, tag, tag, {0, 0, 0.25f}, {kWide, 2.0f, 0.5f});
    AddVolume(w, root, tag, tag, {0, 0, L - 0.25f}, {kWide, 2.0f, 0.5f});
    items(w, root, piece, streamed);
}

void finish(World& w, GameObject& root, const Piece& piece) {
    const Palette& pal = palette();
    const float L = piece.length;
    ground(w, root, 0.0f, L);
    const bool rocket = piece.line == "Finish";
    // Any line name other than "Finish" and "Finish_2" gets the merge look and the stage below,
    // yet is still used unchanged as the volume's name and tag.
    const MaterialPtr& line = rocket                     ? pal.finishLine
                              : piece.line == "Finish_2" ? pal.battleLine
                                                         : pal.mergeLine;
    MakeMesh(w, root, "finishLine", Mesh::Box, {0, 0.02f, 1.5f}, {2 * kHalf, 0.04f, 1.0f}, line);
    AddVolume(w, root, piece.line, piece.line, {0, 0, 1.5f}, {kWide, 3.0f, 1.0f});
    if (rocket) {
        // BuildLevel finds this object by its name, as it does "endingRocket". Both kinds of
        // finish must make a "targetPoint", or the player is left without one.
        GameObject& target = MakeEmpty(w, root, "targetPoint", {0, 0, kTakeOff});
        (void)target;
        GameObject& standing = MakeEmpty(w, root, "endingRocket", {0, 0, kTakeOff});
        MakeMesh(w, standing, "launchPad", Mesh::Cylinder, {0, 0.05f, 0}, {2.2f, 0.05f, 2.2f},
                 pal.takeOff);
        MakeMesh(w, standing, "rocketBody", Mesh::Cylinder, {0, 1.4f, 0.9f}, {0.9f, 1.2f, 0.9f},
                 pal.rocket);
        MakeMesh(w, standing, "rocketNose", Mesh::Cone, {0, 2.9f, 0.9f}, {0.9f, 0.7f, 0.9f},
                 pal.rocketNose);
        // Landing places beside the take-off point, one per 40 units of climb.
        GameObject& landings = MakeEmpty(w, root, "landingPlaces");
        for (int k = 0; k < kLandingPlaces; ++k) {
            // The height of the surface to land on: 41 for the first place, 81 for the second. The
            // slab is 0.5 thick, so its centre goes 0.25 lower.
            const float top = 41.0f + 40.0f * float(k);
            MakeMesh(w, landings, "landingPlace " + std::to_string(k + 1), Mesh::Box,
                     {kLandingX, top - 0.25f, kTakeOff + kLandingAhead}, {4.0f, 0.5f, 4.0f},
                     pal.landing);
        }
    } else {
        // The camera flies to the arena before the other scene takes over.
        MakeEmpty(w, root, "targetPoint", {0, 3.0f, 14.0f});
        // The stage covers z 16.5 to 23.5, so the target point at z 14 stops the flight 2.5 units
        // before it.
        MakeMesh(w, root, "stage", Mesh::Cylinder, {0, 0.15f, 20.0f}, {7.0f, 0.15f, 7.0f},
                 pal.stage);
        swing(w, root, {3.5f, 0, 16.0f}, "battleSign");
    }
}

}  // namespace

//------------------------------------------------------------------------------------------
// Public builders
//------------------------------------------------------------------------------------------
engine::BoxCollider& AddVolume(World& w, GameObject& parent, std::string name, std::string tag,
                               Vec3 foot, Vec3 size) {
    // The object's position is the middle of the volume's floor, not of its box: foot y -2 with
    // height 2.5 covers y -2 to 0.5. A non-empty tag on a direct child of a piece also makes
    // BuildLevel stream it.
    GameObject& o = MakeEmpty(w, parent, std::move(name), foot);
    o.set_tag(std::move(tag));
    auto& box = o.add_component<engine::BoxCollider>();
    box.center = {0, size.y * 0.5f, 0};
    box.size = size;
    return box;
}

GameObject& BuildItem(World& w, GameObject& parent, const Item& item, float piece_start,
                      int index) {
    // piece_start lets an item hang from a parent at the start of the course: start 40 and item z
    // 5 give 45. Under a piece's own root it has to be 0.
    const Vec3 at{item.x, 0.0f, piece_start + item.z};
    const std::string n = std::to_string(index);
    switch (item.kind) {
        case ItemKind::Food:
            return edible(w, parent, item, at, "food " + n);
        case ItemKind::Gate:
            return edible(w, parent, item, at, "gate " + n);
        case ItemKind::Wall:
            return obstacle(w, parent, item, at, "wall " + n);
        case ItemKind::Box:
            return obstacle(w, parent, item, at, "box " + n);
        case ItemKind::Swing:
            return swing(w, parent, at, "swing " + n);
    }
    // Reached only with a kind outside the cases above; an empty object stands in, since the
    // caller needs a reference.
    return MakeEmpty(w, parent, "item " + n, at);
}

GameObject& BuildPiece(World& w, GameObject& parent, const Piece& piece, int index,
                       std::vector<engine::ObjectRef>* streamed) {
    // Indexed by the number of the kind, so the names must follow the order of PieceKind, and a
    // new kind needs a name here before it is used.
    static const char* names[] = {"ground", "gap", "pipe1", "pipe2", "side", "finish"};
    // The root stands at the piece's start, which lets every builder below work in local z from 0
    // to the length.
    GameObject& root =
        MakeEmpty(w, parent, "piece " + std::to_string(index) + " " + names[int(piece.kind)],
                  {0, 0, piece.start});
    switch (piece.kind) {
        case PieceKind::Ground:
            ground(w, root, 0.0f, piece.length);
            items(w, root, piece, streamed);
            break;
        case PieceKind::Gap:
            // The layout of a gap is fixed, so neither the piece's length nor its items are read.
            // The beam and finish pieces build no items either.
            gap(w, root);
            break;
        case PieceKind::Pipe1:
            pipe_one(w, root, piece);
            break;
        case PieceKind::Pipe2:
            pipe_two(w, root, piece, streamed);
            break;
        case PieceKind::Side:
            side(w, root, piece, streamed);
            break;
        case PieceKind::Finish:
            finish(w, root, piece);
            break;
    }
    return root;
}

GameObject& BuildEnvironment(World& w, GameObject& parent, float length,
                             std::vector<engine::ObjectRef>* streamed) {
    const Palette& pal = palette();
    GameObject& root = MakeEmpty(w, parent, "Environment");
    const char* kinds[] = {"trees", "houses", "rocks"};
    auto& selection = root.add_component<EnvSelection>();
    for (int k = 0; k < 3; ++k) {
        GameObject& env = MakeEmpty(w, root, std::string("env ") + kinds[k]);
        // All three kinds are built in full and handed to EnvSelection as a list, in the order of
        // kinds.
        selection.envs.emplace_back(env);
        // Rows stand 20 apart and reach a little past both ends: a length of 100 gives -10, 10,
        // 30, 50, 70 and 90. The right side is moved on by 10, so the props alternate from side to
        // side.
        for (float z = -10.0f; z < length + 10.0f; z += 20.0f)
            for (float x : {-7.5f, 7.5f}) {
                GameObject& prop = MakeEmpty(w, env, "prop", {x, 0, z + (x < 0 ? 0.0f : 10.0f)});
                // The streamer gets the single prop and EnvSelection the env above it, so the two
                // are handed different objects.
                if (streamed) streamed->emplace_back(prop);
                if (k == 0) {
                    MakeMesh(w, prop, "trunk", Mesh::Cylinder, {0, 0.75f, 0}, {0.35f, 0.75f, 0.35f},
                             pal.trunk);
                    MakeMesh(w, prop, "tree", Mesh::Cone, {0, 2.4f, 0}, {1.8f, 2.2f, 1.8f},
                             pal.tree);
                } else if (k == 1) {
                    // A tenth of x moves the house 0.75 outwards, to a centre at 8.25, so its 3
                    // wide body keeps its near wall 6.75 from the middle of the track.
                    MakeMesh(w, prop, "house", Mesh::Box, {x * 0.1f, 1.2f, 0}, {3.0f, 2.4f, 3.0f},
                             pal.house);
                    MakeMesh(w, prop, "roof", Mesh::Cone, {x * 0.1f, 3.1f, 0}, {3.4f, 1.4f, 3.4f},
                             pal.roof);
                } else {
                    MakeMesh(w, prop, "rock", Mesh::Sphere, {0, 0.5f, 0}, {1.6f, 1.1f, 1.4f},
                             pal.rock);
                }
            }
    }
    // Water under the whole course: what the holes and the beam lead into.
    MakeMesh(w, root, "water", Mesh::Box, {0, -3.0f, length * 0.5f}, {60.0f, 0.2f, length + 80.0f},
             pal.water);
    return root;
}

// The order matters: the character and the pieces must exist before the player is given its
// targets, and all the parts to be streamed must stand in place before their ranges are measured
// at the end.
GameObject& BuildLevel(World& w, const level::LevelDesc& desc) {
    GameObject& root = w.create(desc.name.empty() ? std::string("Level") : desc.name);
    GameObject& character = BuildCharacter(w, root, desc.startWeight);
    GameObject& track = MakeEmpty(w, root, "Track");
    ground(w, track, -8.0f, 0.0f);  // behind the start
    // Filled in three steps: the pieces add their items, the environment its props, and the loop
    // further down the tagged parts and landing places.
    std::vector<engine::ObjectRef> streamed;
    GameObject* finishPiece = nullptr;
    for (std::size_t i = 0; i < desc.pieces.size(); ++i) {
        GameObject& piece = BuildPiece(w, track, desc.pieces[i], int(i), &streamed);
        // With more than one finish piece the last one wins.
        if (desc.pieces[i].kind == PieceKind::Finish) finishPiece = &piece;
    }
    BuildEnvironment(w, root, desc.length, &streamed);

    auto* player = character.get_component<Player>();
    if (finishPiece && player) {
        // These objects belong to the finish piece, not the character, so BuildCharacter could not
        // have set them.
        player->targetPoint = finishPiece->find_child("targetPoint");
        player->endingRocket = finishPiece->find_child("endingRocket");
    }
    if (player)  // a battle or merger finish has no standing rocket
        CheckWiring("Player", {{"FinishLineEvent", player->FinishLineEvent},
                               {"hitObstaclePartcles", player->hitObstaclePartcles},
                               {"child", player->child},
                               {"animator", player->animator},
                               {"bodySkin", player->bodySkin},
                               {"PlatesMeshes", player->PlatesMeshes},
                               {"full_Image_0", player->full_Image_0},
                               {"full_Image_1", player->full_Image_1},
                               {"myRocket", player->myRocket},
                               {"gasParticles", player->gasParticles},
                               {"targetPoint", player->targetPoint}});

    // The pieces' own trigger volumes are only needed near the character, and the landing
    // places only near the finish.
    for (GameObject* piece : track.children())
        for (GameObject* part : piece->children())
            if (!part->tag().empty() || part->name() == "landingPlaces")
                streamed.emplace_back(part);

    // Last, so that its first window is set once everything else exists. An entry reaches
    // as far as its parts and volumes do, and 4 units further either way.
    auto& streamer = track.add_component<TrackStreamer>();
    streamer.character = character;
    for (const engine::ObjectRef& o : streamed) {
        // An empty range turned inside out, so the first part measured sets both ends.
        float z0 = std::numeric_limits<float>::infinity(), z1 = -z0;
        std::vector<GameObject*> parts{o.get()};
        // The list grows while it is walked, and so takes in every descendant. It goes by index
        // because push_back can move the storage, which would break an iterator.
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // Measured in the level root's space, so the ranges run along the course wherever the
            // root stands.
            const float z = root.inverse_transform_point(parts[i]->position()).z;
            z0 = std::min(z0, z);
            z1 = std::max(z1, z);
            for (GameObject* c : parts[i]->children()) parts.push_back(c);
        }
        // Positions alone fall short for long volumes: the drop under a beam 20 long has its
        // position at 10 but covers 0.75 to 19.25.
        for (engine::Collider* c : o->get_components_in_children<engine::Collider>(true)) {
            const auto b = c->world_bounds();
            // Taking z from just the two corners holds as long as the level root is not rotated.
            z0 = std::min(z0, root.inverse_transform_point(b.min).z);
            z1 = std::max(z1, root.inverse_transform_point(b.max).z);
        }
        // A wall 0.6 deep at z 30 has a collider from 29.7 to 30.3, and its ObstaclePass volume
        // ends at 31.1, so its entry runs from 25.7 to 35.1.
        streamer.entries.push_back({o, z0 - 4.0f, z1 + 4.0f, true});
    }
    return root;
}

}  // namespace content::track
