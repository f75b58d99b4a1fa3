// Cached world poses: after any change anywhere in a hierarchy, every world pose reads the
// same as composing the local poses from the root, and collider bounds follow.
#include <glm/gtc/matrix_transform.hpp>

#include "support/test_engine.h"

namespace {

using engine::GameObject;
using engine::Mat4;
using engine::Vec3;
using testing_support::EngineTest;

// Walks the parent links up to the root and reads only local poses, so the result doesn't depend
// on a cached world pose. A point is scaled first, then rotated, then moved, and the parent's
// matrix goes on the left.
Mat4 composed(const GameObject& o) {
    const Mat4 m = glm::translate(Mat4(1.0f), o.local_position()) *
                   glm::mat4_cast(o.local_rotation()) * glm::scale(Mat4(1.0f), o.local_scale());
    return o.parent() ? composed(*o.parent()) * m : m;
}

// Compares exactly, with no tolerance, so the engine must multiply in the same order as
// composed(). A failed ASSERT leaves only this helper, and the caller's loop goes on.
void expect_pose_fresh(const GameObject& o) {
    const Mat4 want = composed(o);
    const Mat4 got = o.local_to_world();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ASSERT_EQ(got[c][r], want[c][r]) << o.name();
    const Vec3 p = o.parent() ? Vec3(composed(*o.parent()) * engine::Vec4(o.local_position(), 1))
                              : o.local_position();
    EXPECT_EQ(o.position(), p) << o.name();
}

class PoseCacheTest : public EngineTest {};

TEST_F(PoseCacheTest, EveryChangeReachesTheWholeSubtree) {
    // Two chains of four; read every pose first so that all of them are cached.
    std::vector<GameObject*> nodes;
    for (int chain = 0; chain < 2; ++chain) {
        GameObject* parent = nullptr;
        for (int depth = 0; depth < 4; ++depth) {
            auto& o = world().create("n" + std::to_string(chain) + std::to_string(depth), parent);
            o.set_local_position({1.0f + float(depth), 0.5f, float(chain)});
            o.set_local_rotation(engine::euler(0, 30.0f * float(depth), 10));
            nodes.push_back(&o);
            parent = &o;
        }
    }
    // Changes run in list order on the same hierarchy. nodes[0] to nodes[3] are the first chain
    // from the root down, nodes[4] to nodes[7] the second. By the last change nodes[5] has
    // nodes[2] and nodes[3] below it, while nodes[6] has moved away.
    const std::vector<std::function<void()>> changes = {
        [&] {
            nodes[0]->set_local_position({3, 2, 1});
        },
        [&] { nodes[1]->set_local_rotation(engine::euler(45, 0, 0)); },
        [&] {
            nodes[2]->set_local_scale({2, 2, 2});
        },
        [&] {
            nodes[0]->set_position({-4, 0, 9});
        },
        [&] { nodes[1]->set_rotation(engine::euler(0, 0, 90)); },
        [&] {
            nodes[1]->rotate_local({0, 15, 0});
        },
        [&] {
            nodes[2]->translate({0, 1, 0});
        },
        [&] { nodes[2]->set_parent(nodes[5], true); },   // into the other chain, pose kept
        [&] { nodes[6]->set_parent(nodes[0], false); },  // local pose kept
        [&] { nodes[4]->set_parent(nullptr, true); },
        [&] { world().destroy_immediate(*nodes[5]); },  // its subtree goes too
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Refills the caches before each change; a pose not yet cached would be computed afresh
        // and hide a missed invalidation.
        for (GameObject* o : nodes) (void)o->position();
        changes[i]();
        for (GameObject* o : nodes) {
            // Destruction comes last in the list, so no later round asks a destroyed object for
            // its position.
            if (o->destroyed()) continue;
            SCOPED_TRACE("after change " + std::to_string(i));
            expect_pose_fresh(*o);
        }
    }
}

TEST_F(PoseCacheTest, ColliderBoundsFollowTheParentAndTheShape) {
    auto& holder = world().create("holder");
    auto& box = world().create("box", &holder).add_component<engine::BoxCollider>();
    box.size = {2, 2, 2};
    // Half of size 2 on each side of centre 0 gives -1.
    EXPECT_EQ(box.world_bounds().min, Vec3(-1, -1, -1));
    holder.set_local_position({10, 0, 0});
    // Only the parent moved: 10 - 1 = 9.
    EXPECT_EQ(box.world_bounds().min, Vec3(9, -1, -1));
    box.size = {4, 2, 2};
    // Only the shape changed: 10 - 4 / 2 = 8.
    EXPECT_EQ(box.world_bounds().min, Vec3(8, -1, -1));
    box.center = {0, 1, 0};
    // Centre (10, 1, 0) plus half sizes (2, 1, 1) gives (12, 2, 1).
    EXPECT_EQ(box.world_bounds().max, Vec3(12, 2, 1));
}

}  // namespace
