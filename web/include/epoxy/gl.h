// <epoxy/gl.h> for the web build: the browser's WebGL 2 is OpenGL ES 3.0, whose entry points
// Emscripten declares and links directly, so nothing needs loading.
#pragma once

#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() {
    return false;
}
