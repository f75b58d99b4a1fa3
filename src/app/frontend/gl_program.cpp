/*
 * Builds shader programs that suit either desktop OpenGL or OpenGL ES, and keeps an offscreen
 * framebuffer at a requested size. All of it needs a current GL context. Failures return 0 or
 * false with the reason in error, after deleting the GL objects made on the way.
 */
#include "app/frontend/gl_program.h"

#include <vector>

namespace app {

namespace {

// GL joins the preamble and the source into one text. The source must not carry its own #version
// line, since that has to come first.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    const GLuint s = glCreateShader(kind);
    const char* parts[] = {shader_preamble(), source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte, so log.data() is a valid C string even when the driver has no
    // message.
    std::vector<char> log(std::size_t(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
    error =
        std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
}

}  // namespace

bool context_is_gles() {
    return !epoxy_is_desktop_gl();
}

const char* glsl_version_line() {
    return context_is_gles() ? "#version 300 es" : "#version 330 core";
}

const char* shader_preamble() {
    // ES fragment shaders have no default float precision; 3.0 guarantees highp there.
    return context_is_gles() ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                             : "#version 330 core\n";
}

GLuint make_program(const char* vertex_source, const char* fragment_source, std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex_source, error);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it along with the program, so both
    // outcomes below are covered.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) return p;
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    glDeleteProgram(p);
    return 0;
}

bool FrameTarget::resize(int width, int height, std::string& error) {
    // The fbo_ test makes a fresh target, whose size may equal the request at 0 by 0, still go
    // through creation.
    if (width == width_ && height == height_ && fbo_) return true;
    release();
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // Checks the framebuffer bound at that moment, so it must come before the unbinding. After a
    // rebuild framebuffer 0 is bound, and callers need bind() to draw here.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "offscreen frame incomplete (status " + std::to_string(status) + ")";
        // Also zeroes the size, so the next resize() tries again.
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void FrameTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

// Clearing the names makes a second call harmless.
void FrameTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

}  // namespace app
