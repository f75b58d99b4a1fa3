// gl_program.h - shader programs and the offscreen frame the window draws into.
//
// Needs a current OpenGL 3.3 core context (epoxy loads the entry points).
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace app {

//------------------------------------------------------------------------------------------
// Shader programs
//------------------------------------------------------------------------------------------
// Compiles and links; 0 and a reason on failure.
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
