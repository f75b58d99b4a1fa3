// render.h - what the front end draws: meshes, materials, skinned bodies, particles, cameras.
//
// The engine never draws. These components describe the scene; the front end (src/app)
// reads them every frame. Meshes are primitive shapes; a material is shared data (colour,
// main texture name, see-through flag) that several renderers may point at.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

//------------------------------------------------------------------------------------------
// Materials and meshes
//------------------------------------------------------------------------------------------
struct Material {
    std::string name;
    Vec4 color{1.0f};          // rgba, 0 … 1
    std::string main_texture;  // texture name ("" = none)
    bool transparent = false;  // drawn see-through with color.a
};
using MaterialPtr = std::shared_ptr<Material>;
MaterialPtr make_material(std::string name, Vec4 color, bool transparent = false);

enum class Mesh { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad, Body };

class MeshRenderer : public Component {
  public:
    Mesh mesh = Mesh::Box;
    std::vector<MaterialPtr> materials;  // first one is "the" material
    MaterialPtr material() const { return materials.empty() ? nullptr : materials.front(); }
    void set_material(MaterialPtr m) { materials.assign(1, std::move(m)); }
};

class SkinnedMeshRenderer : public Component {
  public:
    Mesh mesh = Mesh::Body;
    MaterialPtr material;
    std::array<float, 4> blend_shapes{};  // weights 0 … 100; shape 1 is the fatness
    void set_blend_shape_weight(int index, float weight);
    float blend_shape_weight(int index) const;
};

//------------------------------------------------------------------------------------------
// Effects
//------------------------------------------------------------------------------------------
class ParticleSystem : public Component {
  public:
    bool play_on_awake = true;
    Vec4 color{1.0f, 0.9f, 0.4f, 1.0f};
    float lifetime = 1.0f;  // seconds a burst lasts
    bool loop = false;

    void awake() override;
    void update() override;
    void play();
    void stop();
    bool is_playing() const { return playing_; }
    int play_count() const { return plays_; }
    float playing_for() const { return age_; }  // seconds since the last play

  private:
    bool playing_ = false;
    int plays_ = 0;
    float age_ = 0.0f;
};

//------------------------------------------------------------------------------------------
// Cameras and the sky
//------------------------------------------------------------------------------------------
class Camera : public Component {
  public:
    // Vertical, degrees, on screens as wide as 9:16 or wider. A narrower (taller) screen
    // widens it so that the view stays as wide as on 9:16: the sides of the picture are
    // never cut off, the extra height shows more above and below.
    float field_of_view = 60.0f;
    float vertical_fov(float aspect) const;  // degrees, the one in use at this width / height
    float near_plane = 0.3f;
    float far_plane = 1000.0f;
    Vec4 background{0.45f, 0.7f, 0.95f, 1.0f};
    int depth = 0;  // higher draws later (on top)
    // Part of the screen it draws into, normalised: x, y of the lower-left corner (y up),
    // width, height. The lowest-depth camera draws the sky behind everything; a camera drawn
    // later fills its rectangle with `background` first, unless that colour's alpha is 0.
    Vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    // A screen widget (an object with a RectTransform) whose rectangle the camera draws
    // into instead, so that it follows the layout on every screen size.
    ObjectRef viewport_widget;
    Vec4 viewport_on(Vec2 screen_size) const;  // the rectangle in use, normalised as above
    Mat4 view_matrix() const;                  // world -> camera, in OpenGL's convention
    Mat4 projection_matrix(float aspect) const;
};

struct RenderSettings {
    MaterialPtr skybox;  // its main_texture names the sky
};

}  // namespace engine
