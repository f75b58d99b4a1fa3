// gl_program.h - shader programs and the offscreen frame the window draws into.
//
// Needs a current context: desktop OpenGL 3.3 core or OpenGL ES 3.0 (epoxy loads the entry
// points of either). Shader sources are written once, in the common subset of GLSL 3.30 and
// GLSL ES 3.00, without a #version line: make_program() puts the current context's preamble
// (version, default precision) in front. Drawing code keeps to calls both APIs have.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace app {

//------------------------------------------------------------------------------------------
// Shader programs
//------------------------------------------------------------------------------------------
bool context_is_gles();           // the current context is OpenGL ES
const char* glsl_version_line();  // "#version 330 core" or "#version 300 es"
const char* shader_preamble();    // the version line, ES: default precision, each with "\n"

// Compiles and links, the preamble in front of both sources; 0 and a reason on failure.
GLuint make_program(const char* vertex_source, const char* fragment_source, std::string& error);

//------------------------------------------------------------------------------------------
// Offscreen frame: colour + depth, kept after drawing so a screenshot can read it back
//------------------------------------------------------------------------------------------
class FrameTarget {
  public:
    FrameTarget() = default;
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;
    ~FrameTarget() { release(); }

    bool resize(int width, int height, std::string& error);  // no-op when the size is unchanged
    void bind() const;                                       // as the draw target, whole viewport
    GLuint framebuffer() const { return fbo_; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    void release();
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace app
