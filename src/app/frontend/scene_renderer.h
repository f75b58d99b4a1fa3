// scene_renderer.h - draws the active scene's 3D part through its cameras.
//
// Order: the sky behind everything (a vertical gradient named by the skybox material's main
// texture, or the lowest camera's background colour); then every active, enabled camera in
// depth order (higher later, on top), each into its viewport rectangle with the depth buffer
// cleared first (a later camera also fills its rectangle with its background colour unless
// that colour's alpha is 0), drawing opaque meshes, then see-through meshes and particle bursts
// from back to front. Objects are walked from the world's roots, depth first, skipping
// inactive ones. Light: one sun plus a sky-coloured ambient; far things fade into the
// horizon colour. Meshes outside the camera's view are skipped; small far round ones are
// drawn with fewer triangles (software GL spends its time on triangles). The engine's world is
// left-handed; Camera::view_matrix() mirrors it into OpenGL's view space, so front faces turn
// clockwise on screen (negative scales flip them).
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/render.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace app {

struct SkyColors {
    engine::Vec3 top, horizon;
};
SkyColors sky_colors(std::string_view texture_name);  // every name its own gradient

class SceneRenderer {
  public:
    static std::unique_ptr<SceneRenderer> create(std::string& error);  // needs a GL context
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws into the bound target of width x height pixels, shifted by shake (pixels).
    void draw(engine::Engine& eng, int width, int height, engine::Vec2 shake);
    int last_draw_calls() const { return draw_calls_; }
    // The meshes' vertex buffers, made again as they are next drawn (when memory runs low).
    void drop_meshes();
    std::size_t meshes_made() const { return meshes_.size(); }

  private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        bool two_sided = false;
    };
    struct Item {
        const GpuMesh* mesh;
        engine::Mat4 model;
        engine::Vec4 color;
        float fat = 0.0f;       // blend shape 1, 0 … 1
        float emissive = 0.0f;  // 0 lit … 1 flat colour
        float distance = 0.0f;  // from the camera, for see-through sorting
        float pixels = 0.0f;    // on-screen radius, for drawing the opaque ones small first
    };

    SceneRenderer() = default;
    bool init(std::string& error);
    const GpuMesh& mesh(engine::Mesh kind, bool low);  // made on first use
    // Pixels the mesh's bounding sphere spans on screen (radius), or 0 when out of view.
    float screen_radius(engine::Mesh mesh, const engine::Mat4& model, engine::Vec3 eye) const;
    void collect(engine::GameObject& object, engine::Vec3 eye);
    void add_body_extras(const engine::Mat4& model, engine::Vec3 eye);
    void add_particles(const engine::ParticleSystem& ps, engine::Vec3 eye);
    void draw_camera(engine::Engine& eng, const engine::Camera& camera, int width, int height,
                     engine::Vec2 shake, const SkyColors& sky);  // into the set viewport
    void draw_sky(const SkyColors& sky);
    void draw_item(const Item& item);

    GLuint mesh_program_ = 0, sky_program_ = 0, sky_vao_ = 0;
    std::map<std::pair<engine::Mesh, bool>, GpuMesh> meshes_;  // (shape, low detail); stable
    struct {
        GLint model, normal_matrix, view_proj, color, fat, emissive, two_sided, light_dir, eye,
            fog_color, fog_range, sky_top, sky_horizon;
    } u_{};
    GLint sky_top_ = -1, sky_horizon_ = -1;
    std::vector<Item> opaque_, see_through_;
    engine::Vec4 frustum_[6]{};     // planes of this frame's view, inside positive
    float pixels_per_unit_ = 1.0f;  // at distance 1 from the camera
    int draw_calls_ = 0;
};

}  // namespace app
