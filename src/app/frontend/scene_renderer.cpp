// Index of this file:
//   1. Shaders
//   2. Looks
//   3. Set-up
//   4. Collecting what to draw
//   5. Drawing

#include "app/frontend/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/frontend/gl_program.h"
#include "app/frontend/mesh_shapes.h"
#include "app/frontend/name_words.h"
#include "engine/engine.h"

namespace app {

namespace {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

//------------------------------------------------------------------------------------------
// Shaders
//------------------------------------------------------------------------------------------
const char* const kMeshVertex = R"(layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_fat_offset;
layout(location = 3) in vec3 a_fat_normal_offset;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
uniform float u_fat;
out vec3 v_normal;
out vec3 v_world;
void main() {
    vec3 p = a_position + a_fat_offset * u_fat;
    vec3 n = a_normal + a_fat_normal_offset * u_fat;
    vec4 w = u_model * vec4(p, 1.0);
    v_world = w.xyz;
    v_normal = u_normal_matrix * n;
    gl_Position = u_view_proj * w;
}
)";

// Light is a sky-to-ground ambient chosen by the normal's height, plus sun, highlight and rim.
// u_emissive then pulls the result towards the plain colour, 1 meaning unlit. Fog comes last and
// is squared to start gently: halfway through its range it covers 0.25 of the colour.
const char* const kMeshFragment = R"(in vec3 v_normal;
in vec3 v_world;
uniform vec4 u_color;
uniform float u_emissive;
uniform bool u_two_sided;
uniform vec3 u_light_dir;   // towards the sun
uniform vec3 u_eye;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    if (u_two_sided && !gl_FrontFacing) n = -n;
    vec3 v = normalize(u_eye - v_world);
    float sun = max(dot(n, u_light_dir), 0.0);
    // Ambient from the sky above and a warm bounce from below.
    vec3 sky = mix(mix(u_sky_horizon, u_sky_top, 0.5), vec3(1.0), 0.35);
    vec3 ambient = mix(vec3(0.78, 0.72, 0.66), sky, n.y * 0.5 + 0.5);
    vec3 base = u_color.rgb;
    vec3 lit = base * (ambient * 0.62 + vec3(1.0, 0.97, 0.9) * sun * 0.5);
    float specular = pow(max(dot(n, normalize(u_light_dir + v)), 0.0), 40.0) * 0.22;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.12;
    vec3 c = mix(lit + specular + rim, base, u_emissive);
    float fog = clamp((length(u_eye - v_world) - u_fog_range.x) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0);
    o_color = vec4(mix(c, u_fog_color, fog * fog), u_color.a);
}
)";

// One triangle covers the screen without a vertex buffer: ids 0, 1 and 2 give (-1, -1), (3, -1)
// and (-1, 3), and clipping cuts off the rest. v_height runs from 0 at the bottom edge to 1 at the
// top.
const char* const kSkyVertex = R"(out float v_height;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    v_height = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// The lowest 15% stays pure horizon colour; the two colours are mixed evenly at height 0.575.
const char* const kSkyFragment = R"(in float v_height;
uniform vec3 u_top;
uniform vec3 u_horizon;
out vec4 o_color;
void main() {
    float t = smoothstep(0.15, 1.0, v_height);
    o_color = vec4(mix(u_horizon, u_top, t), 1.0);
}
)";

//------------------------------------------------------------------------------------------
// Looks
//------------------------------------------------------------------------------------------
const Vec3 kTowardsSun = glm::normalize(Vec3(0.35f, 0.85f, -0.45f));  // above, behind the camera
const Vec4 kNoMaterial{0.8f, 0.8f, 0.8f, 1.0f};
const Vec4 kEyeColor{0.08f, 0.08f, 0.12f, 1.0f};
// Both the default number of sparks and the cap on what a particle system may ask for.
constexpr int kParticlesPerBurst = 14;
constexpr float kLowDetailPixels = 28.0f;  // screen radius below which round meshes lose detail
// Bodies cost software GL most in their vertices: a crowd of small ones (merge units) is drawn
// with the coarse lathe well before it would show.
constexpr float kLowDetailBodyPixels = 90.0f;

Vec3 hsv(float h, float s, float v) {
    // Wraps the hue into 0 to 1, so callers may add offsets freely: 1.07 becomes 0.07 and -0.25
    // becomes 0.75.
    h = h - std::floor(h);
    // Each channel is a clamped triangle wave, shifted by a third of the circle. Hue 0 gives 2, 0
    // and 0 before the clamp, which is pure red.
    const Vec3 k = glm::clamp(
        glm::abs(glm::fract(Vec3(h) + Vec3(1.0f, 2.0f / 3.0f, 1.0f / 3.0f)) * 6.0f - Vec3(3.0f)) -
            Vec3(1.0f),
        Vec3(0.0f), Vec3(1.0f));
    return v * glm::mix(Vec3(1.0f), k, s);
}

// Uses the low 16 bits, with both 0 and 1 reachable. Callers shift the hash right by 16 to draw a
// second value from its other half.
float unit_hash(std::uint32_t h) {
    return float(h & 0xffffu) / 65535.0f;
}

// Each step can be undone (xor with a shifted self, multiplication by an odd number), so for one
// a, two different b never give the same result.
std::uint32_t mix_hash(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a ^ (b * 0x9e3779b9u);
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    return h ^ (h >> 16);
}

}  // namespace

// The same name gives the same colours on each run. Hue comes from the hash's low half and
// saturation, 0.45 to 0.70, from the high half; the second colour is a paler neighbour at 0.35 of
// that saturation.
SkyColors sky_colors(std::string_view texture_name) {
    const std::uint32_t h = name_hash(texture_name);
    const float hue = unit_hash(h);
    const float sat = 0.45f + 0.25f * unit_hash(h >> 16);
    return {hsv(hue, sat, 0.95f), hsv(hue + 0.07f, sat * 0.35f, 1.0f)};
}

//------------------------------------------------------------------------------------------
// Set-up
//------------------------------------------------------------------------------------------
std::unique_ptr<SceneRenderer> SceneRenderer::create(std::string& error) {
    std::unique_ptr<SceneRenderer> r(new SceneRenderer());
    // On failure r goes out of scope here and its destructor deletes whatever init() had already
    // made, so the context must still be current.
    if (!r->init(error)) return nullptr;
    return r;
}

bool SceneRenderer::init(std::string& error) {
    mesh_program_ = make_program(kMeshVertex, kMeshFragment, error);
    // Skipped when the first program failed, so error keeps the reason for that failure.
    sky_program_ = mesh_program_ ? make_program(kSkyVertex, kSkyFragment, error) : 0;
    if (!mesh_program_ || !sky_program_) return false;
    auto loc = [&](const char* n) { return glGetUniformLocation(mesh_program_, n); };
    // Filled by position: the list has to follow the order in which the struct declares its
    // fields, and two swapped names would still compile.
    u_ = {loc("u_model"),      loc("u_normal_matrix"), loc("u_view_proj"), loc("u_color"),
          loc("u_fat"),        loc("u_emissive"),      loc("u_two_sided"), loc("u_light_dir"),
          loc("u_eye"),        loc("u_fog_color"),     loc("u_fog_range"), loc("u_sky_top"),
          loc("u_sky_horizon")};
    sky_top_ = glGetUniformLocation(sky_program_, "u_top");
    sky_horizon_ = glGetUniformLocation(sky_program_, "u_horizon");
    // Stays empty, as the sky has no vertex attributes, but a core profile context refuses to draw
    // without a vertex array bound.
    glGenVertexArrays(1, &sky_vao_);

    return true;
}

// Uploads a shape the first time a kind and detail level is asked for and reuses it afterwards.
// Items keep the returned address until they are drawn, so the container must not move its
// elements when another mesh is added.
const SceneRenderer::GpuMesh& SceneRenderer::mesh(engine::Mesh kind, bool low) {
    auto [at, made] = meshes_.try_emplace({kind, low});
    GpuMesh& g = at->second;
    if (!made) return g;
    const MeshShape shape = make_mesh_shape(kind, low);
    g.count = GLsizei(shape.indices.size());
    g.two_sided = shape.two_sided;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(shape.vertices.size() * sizeof(MeshVertex)),
                 shape.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    // The vertex array remembers the index buffer bound while it is bound, so this has to come
    // after glBindVertexArray. The vertex buffer is remembered by the glVertexAttribPointer calls
    // instead.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(shape.indices.size() * sizeof(std::uint32_t)),
                 shape.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    // The order matches locations 0 to 3 in kMeshVertex; a new vertex field needs a change in both
    // places and in the loop's count.
    const std::size_t offsets[] = {offsetof(MeshVertex, position), offsetof(MeshVertex, normal),
                                   offsetof(MeshVertex, fat_offset),
                                   offsetof(MeshVertex, fat_normal_offset)};
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsets[a]));
    }
    // Unbound so that a later index buffer binding can't replace the one recorded in this mesh.
    glBindVertexArray(0);
    return g;
}

// Needs the context that made the buffers. The map ends up empty, so mesh() uploads again on
// demand. Addresses left in the item lists dangle, which is harmless as long as draw_camera()
// clears both lists before reading them.
void SceneRenderer::drop_meshes() {
    for (auto& [kind, g] : meshes_) {
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        glDeleteVertexArrays(1, &g.vao);
    }
    meshes_.clear();
}

SceneRenderer::~SceneRenderer() {
    drop_meshes();
    // The guards cover an init() that stopped before making these objects.
    if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
    if (mesh_program_) glDeleteProgram(mesh_program_);
    if (sky_program_) glDeleteProgram(sky_program_);
}

//------------------------------------------------------------------------------------------
// Collecting what to draw
//------------------------------------------------------------------------------------------
namespace {

// A sphere around each mesh in its local units (see mesh_shapes.h): centre height, radius.
std::pair<float, float> bounds(engine::Mesh mesh) {
    switch (mesh) {
        case engine::Mesh::Box:
            return {0.0f, 0.87f};
        case engine::Mesh::Sphere:
            return {0.0f, 0.5f};
        case engine::Mesh::Capsule:
            return {0.0f, 1.0f};
        case engine::Mesh::Cylinder:
            return {0.0f, 1.12f};
        case engine::Mesh::Cone:
            return {0.0f, 0.71f};
        case engine::Mesh::Plane:
            return {0.0f, 7.08f};
        case engine::Mesh::Quad:
            return {0.0f, 0.71f};
        case engine::Mesh::Body:
            return {1.0f, 1.5f};  // fat included
    }
    // A kind without an entry gets a huge sphere, so it isn't culled or drawn in low detail by
    // mistake.
    return {0.0f, 1e9f};
}

}  // namespace

float SceneRenderer::screen_radius(engine::Mesh mesh, const Mat4& model, Vec3 eye) const {
    const auto [centre_y, local_radius] = bounds(mesh);
    const Vec3 centre = Vec3(model * Vec4(0, centre_y, 0, 1));
    // Uneven scale counts by its longest axis: a box scaled (1, 3, 1) gets 0.87 * 3 = 2.61.
    const float radius =
        local_radius * std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                 glm::length(Vec3(model[2]))});
    for (const Vec4& plane : frustum_)
        if (glm::dot(Vec3(plane), centre) + plane.w < -radius) return 0.0f;
    // The floor on the distance avoids dividing by zero when the eye sits at the mesh's centre.
    return radius * pixels_per_unit_ / std::max(glm::length(centre - eye), 1e-3f);
}

// Walks the tree depth first and sorts what it finds into opaque_ and see_through_. A destroyed or
// inactive object drops its whole subtree, while a disabled component drops just itself.
void SceneRenderer::collect(engine::GameObject& object, Vec3 eye) {
    if (object.destroyed() || !object.active_self()) return;
    for (const auto& c : object.components()) {
        if (!c->enabled()) continue;
        const engine::MaterialPtr* material = nullptr;
        engine::Mesh mesh{};
        float fat = 0.0f;
        if (auto* mr = dynamic_cast<engine::MeshRenderer*>(c.get())) {
            // A mesh is drawn in a single colour, so the first material that is set stands for the
            // whole list; with none set, kNoMaterial is used.
            auto it = std::find_if(mr->materials.begin(), mr->materials.end(),
                                   [](auto& m) { return m != nullptr; });
            material = it == mr->materials.end() ? nullptr : &*it;
            mesh = mr->mesh;
        } else if (auto* sk = dynamic_cast<engine::SkinnedMeshRenderer*>(c.get())) {
            material = sk->material ? &sk->material : nullptr;
            mesh = sk->mesh;
            // Turns the 0 to 100 blend weight into the 0 to 1 factor the vertex shader applies to
            // the fat offsets: 35 becomes 0.35.
            fat = std::clamp(sk->blend_shape_weight(1), 0.0f, 100.0f) / 100.0f;
        } else if (auto* ps = dynamic_cast<engine::ParticleSystem*>(c.get())) {
            if (ps->is_playing()) add_particles(*ps, eye);
            continue;
        } else {
            continue;
        }
        const Vec4 color = material ? (*material)->color : kNoMaterial;
        // Both the flag and the alpha count. A transparent material at alpha 1 is drawn as opaque
        // and writes depth; an opaque one at alpha 0.3 is drawn solid, its alpha replaced by 1
        // below.
        const bool see_through = material && (*material)->transparent && color.w < 0.999f;
        if (color.w <= 0.0f && see_through) continue;
        const Mat4 model = object.local_to_world();
        const float pixels = screen_radius(mesh, model, eye);
        // Besides culled meshes this drops one scaled to zero on all axes, whose matrix
        // draw_item() could not invert.
        if (pixels <= 0.0f) continue;
        // The limit depends on the kind: at 60 pixels a body is already coarse, while a sphere
        // keeps full detail.
        const bool low =
            pixels < (mesh == engine::Mesh::Body ? kLowDetailBodyPixels : kLowDetailPixels);
        Item item{&this->mesh(mesh, low),
                  model,
                  see_through ? color : Vec4(Vec3(color), 1.0f),
                  fat,
                  0.0f,
                  glm::length(Vec3(model[3]) - eye),
                  pixels};
        (see_through ? see_through_ : opaque_).push_back(item);
        // A see-through body gets no eyes, because they go into the opaque list and would stay
        // solid while the body fades.
        if (mesh == engine::Mesh::Body && !see_through) add_body_extras(model, eye);
    }
    // Children are visited even when this object's own mesh was culled, since they may stand
    // elsewhere.
    for (engine::GameObject* child : object.children()) collect(*child, eye);
}

void SceneRenderer::add_body_extras(const Mat4& model, Vec3 eye) {
    // Two eyes on the face (+z), so the character reads as one from the front.
    for (float side : {-1.0f, 1.0f}) {
        // Placed in the body's local units, so the eyes follow its rotation and scale. Each centre
        // is about 0.217 from the axis and the eye's radius is 0.0325, so it reaches 0.25, just
        // past the head's 0.24. Fatness adds nothing at this height, hence the 0 below.
        const Mat4 m =
            glm::scale(glm::translate(model, Vec3(0.085f * side, 1.81f, 0.2f)), Vec3(0.065f));
        opaque_.push_back({&mesh(engine::Mesh::Sphere, true), m, kEyeColor, 0.0f, 0.0f,
                           glm::length(Vec3(m[3]) - eye)});
    }
}

void SceneRenderer::add_particles(const engine::ParticleSystem& ps, Vec3 eye) {
    // A burst: little cubes flung out and falling, shrinking and fading over the lifetime.
    // A looping system keeps its particles staggered so the stream never stops.
    const engine::GameObject& o = ps.object();
    if (!o.active_in_hierarchy()) return;
    // Each spark's place is worked out from its index and the system's age alone. Nothing is
    // simulated or stored between frames, so skipped frames don't change the motion.
    const Vec3 origin = o.position();
    const Vec3 s = o.lossy_scale();
    const float scale = std::max((std::abs(s.x) + std::abs(s.y) + std::abs(s.z)) / 3.0f, 0.05f);
    // Kept above zero because the age is divided by it.
    const float lifetime = std::max(ps.lifetime, 0.05f);
    // Seeded by creation order, not by address, so that every run draws the same sparks.
    const std::uint32_t seed = std::uint32_t(ps.creation_order() * 2654435761u);
    // Zero or less means the default: 0 gives 14, 5 gives 5 and 30 is cut to 14.
    const int count = ps.sparks > 0 ? std::min(ps.sparks, kParticlesPerBurst) : kParticlesPerBurst;
    for (int i = 0; i < count; ++i) {
        // The indices i * 3 and i * 3 + 1 don't collide between sparks. Each hash serves two
        // choices: h1 the angle and the lift, h2 the speed and the spin axis.
        const std::uint32_t h1 = mix_hash(seed, std::uint32_t(i) * 3u),
                            h2 = mix_hash(seed, std::uint32_t(i) * 3u + 1u);
        float age = ps.playing_for();
        // With a lifetime of 1 and four sparks, the ages at 0.5 seconds are 0.5, 0.75, 0 and 0.25.
        // Without looping all sparks share one age and vanish together at the lifetime's end.
        if (ps.loop) age = std::fmod(age + lifetime * float(i) / float(count), lifetime);
        const float t = age / lifetime;
        if (t >= 1.0f) continue;
        const float angle = 6.2831853f * unit_hash(h1);
        const float up = 0.35f + 0.65f * unit_hash(h1 >> 16);
        // The lift is at least 0.525 against a horizontal length of 1, so sparks leave at roughly
        // 28 to 56 degrees above the ground.
        const Vec3 dir = glm::normalize(Vec3(std::cos(angle), up * 1.5f, std::sin(angle)));
        const float speed = (2.2f + 1.6f * unit_hash(h2)) * scale;
        // The fall grows with the square of the age: at scale 1, a spark is 3 units below its
        // straight path after one second.
        const Vec3 p = origin + dir * speed * age + Vec3(0, -3.0f * scale, 0) * age * age;
        const float size = 0.16f * scale * (1.0f - 0.6f * t);
        Mat4 m = glm::translate(Mat4(1.0f), p);
        m = glm::rotate(m, 7.0f * age + float(i),
                        glm::normalize(Vec3(1.0f, unit_hash(h2 >> 16), 0.3f)));
        m = glm::scale(m, Vec3(size));
        // Alpha fades faster than size: halfway through the lifetime a spark has a quarter of its
        // alpha and 0.7 of its size, and it ends at 0.4 of the size.
        const Vec4 color(Vec3(ps.color), ps.color.w * (1.0f - t) * (1.0f - t));
        see_through_.push_back(
            {&mesh(engine::Mesh::Box, false), m, color, 0.0f, 0.55f, glm::length(p - eye)});
    }
}

//------------------------------------------------------------------------------------------
// Drawing
//------------------------------------------------------------------------------------------
void SceneRenderer::draw_sky(const SkyColors& sky) {
    // With the depth test off nothing is written to the depth buffer either, so the sky can't hide
    // the scene.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(sky_program_);
    glUniform3fv(sky_top_, 1, glm::value_ptr(sky.top));
    glUniform3fv(sky_horizon_, 1, glm::value_ptr(sky.horizon));
    glBindVertexArray(sky_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++draw_calls_;
}

void SceneRenderer::draw_item(const Item& item) {
    glUniformMatrix4fv(u_.model, 1, GL_FALSE, glm::value_ptr(item.model));
    const glm::mat3 m3(item.model);
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
    // halves the normal's x. The fragment shader restores the length.
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(m3));
    glUniformMatrix3fv(u_.normal_matrix, 1, GL_FALSE, glm::value_ptr(normal_matrix));
    glUniform4fv(u_.color, 1, glm::value_ptr(item.color));
    glUniform1f(u_.fat, item.fat);
    glUniform1f(u_.emissive, item.emissive);
    glUniform1i(u_.two_sided, item.mesh->two_sided ? 1 : 0);
    if (item.mesh->two_sided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    // A mirrored model, with a negative determinant, reverses its triangles' winding, so the front
    // face switches with it; otherwise culling would remove the outside.
    glFrontFace(glm::determinant(m3) < 0.0f ? GL_CCW : GL_CW);  // see the header
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
    ++draw_calls_;
}

void SceneRenderer::draw(engine::Engine& eng, int width, int height, Vec2 shake) {
    // Counts the draw calls of one frame, over all cameras and the sky.
    draw_calls_ = 0;
    // Every active, enabled camera, lowest depth first (creation order among equals).
    std::vector<engine::Camera*> cameras;
    for (engine::Camera* c : eng.world.find_components<engine::Camera>())
        if (c->enabled()) cameras.push_back(c);
    std::stable_sort(
        cameras.begin(), cameras.end(),
        [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
    engine::Camera* first = cameras.empty() ? nullptr : cameras.front();

    const engine::MaterialPtr& skybox = eng.render_settings.skybox;
    SkyColors sky{};
    if (skybox) {
        // The texture's name picks the colours, or the material's own name when it has no texture.
        sky = sky_colors(skybox->main_texture.empty() ? skybox->name : skybox->main_texture);
        draw_sky(sky);
    } else {
        const Vec4 bg = first ? first->background : Vec4(0.45f, 0.7f, 0.95f, 1.0f);
        // Needed without a skybox too, because the mesh shader takes its ambient and fog colours
        // from here. A background channel of 0.5 gives a horizon of 0.65.
        sky = {Vec3(bg), glm::mix(Vec3(bg), Vec3(1.0f), 0.3f)};
        glClearColor(bg.x, bg.y, bg.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glClear(GL_DEPTH_BUFFER_BIT);

    for (engine::Camera* camera : cameras) {
        const Vec4 v = glm::clamp(camera->viewport_on(eng.ui.screen_size), Vec4(0.0f), Vec4(1.0f));
        const int x = int(std::lround(v.x * float(width))),
                  y = int(std::lround(v.y * float(height)));
        // Keeps the rectangle inside the target: at width 540, a viewport starting at 0.5 and 0.75
        // wide begins at 270 and is cut from 405 to 270.
        const int w = std::min(int(std::lround(v.z * float(width))), width - x);
        const int h = std::min(int(std::lround(v.w * float(height))), height - y);
        if (w <= 0 || h <= 0) continue;
        glViewport(x, y, w, h);
        if (camera != first) {  // over the earlier cameras: its own background, a fresh depth
            // glClear ignores the viewport, so without the scissor this would wipe the other
            // cameras' pictures.
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, y, w, h);
            const Vec4& bg = camera->background;
            glClearColor(bg.x, bg.y, bg.z, 1.0f);
            // A background alpha of 0 keeps the picture underneath and clears just the depth, so
            // this camera's objects are drawn over it.
            glClear(bg.w > 0.0f ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        }
        draw_camera(eng, *camera, w, h, shake, sky);
    }
    glViewport(0, 0, width, height);
}

void SceneRenderer::draw_camera(engine::Engine& eng, const engine::Camera& cam, int width,
                                int height, Vec2 shake, const SkyColors& sky) {
    const engine::Camera* camera = &cam;
    const Vec3 eye = camera->object().position();
    const float aspect = float(width) / float(std::max(height, 1));
    // Turns pixels into normalised device units, which span 2 across the viewport: 27 pixels of
    // 540 become 0.1. The minus makes a positive shake.y move the picture down.
    const Vec2 ndc_shake(2.0f * shake.x / float(std::max(width, 1)),
                         -2.0f * shake.y / float(std::max(height, 1)));
    // Applied after the projection, the shift is multiplied by w and divided out again, so near
    // and far things move by the same number of pixels.
    const Mat4 projection =
        glm::translate(Mat4(1.0f), Vec3(ndc_shake, 0.0f)) * camera->projection_matrix(aspect);
    const Mat4 view_proj = projection * camera->view_matrix();
    // A point is inside when each of x, y and z lies between -w and w, so the planes are the last
    // row plus or minus each other row. The transpose makes rows reachable, as glm stores columns.
    const glm::mat4 rows = glm::transpose(view_proj);
    for (int i = 0; i < 3; ++i) {
        frustum_[2 * i] = rows[3] + rows[i];
        frustum_[2 * i + 1] = rows[3] - rows[i];
    }
    // Unit normals make the plane test yield world distances, which screen_radius() compares with
    // a radius.
    for (Vec4& plane : frustum_) plane /= std::max(glm::length(Vec3(plane)), 1e-12f);
    // The pixels one unit covers at distance 1: a height of 960 and a 60 degree field give 480 /
    // 0.577, about 831.
    pixels_per_unit_ =
        float(height) * 0.5f / std::tan(glm::radians(camera->vertical_fov(aspect)) * 0.5f);

    // Gathered afresh for each camera, because culling, detail and distances depend on its eye.
    // This must follow the frustum and pixel scale set above.
    opaque_.clear();
    see_through_.clear();
    for (engine::GameObject* root : eng.world.roots()) collect(*root, eye);

    // With a far plane beyond 170, fog starts at 51 and is complete at 170; a nearer far plane
    // draws both in, so objects fade before being cut off.
    const float fog_end = std::min(camera->far_plane, 170.0f);

    glUseProgram(mesh_program_);
    glUniformMatrix4fv(u_.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
    glUniform3fv(u_.light_dir, 1, glm::value_ptr(kTowardsSun));
    glUniform3fv(u_.eye, 1, glm::value_ptr(eye));
    // Fog takes the horizon's colour, so distant things melt into the lower sky.
    glUniform3fv(u_.fog_color, 1, glm::value_ptr(sky.horizon));
    glUniform2f(u_.fog_range, fog_end * 0.3f, fog_end);
    glUniform3fv(u_.sky_top, 1, glm::value_ptr(sky.top));
    glUniform3fv(u_.sky_horizon, 1, glm::value_ptr(sky.horizon));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glCullFace(GL_BACK);
    // Small things first, the ground last: what lies in front hides what is drawn after it
    // before it is shaded (software GL pays for every pixel it shades).
    std::stable_sort(opaque_.begin(), opaque_.end(),
                     [](const Item& a, const Item& b) { return a.pixels < b.pixels; });
    for (const Item& item : opaque_) draw_item(item);

    std::stable_sort(see_through_.begin(), see_through_.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    // Alpha has its own factors so that blending over an opaque pixel leaves it at 1: 0.5 + 1 *
    // 0.5. The colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Still tested against opaque depth, but not writing any, so one see-through item can't cut a
    // hole in another.
    glDepthMask(GL_FALSE);
    for (const Item& item : see_through_) draw_item(item);
    // Must be restored: glClear leaves the depth buffer untouched while the mask is off, which
    // would break the next camera's clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace app
