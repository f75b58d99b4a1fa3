// imgui_renderer_gl.cpp - Dear ImGui's OpenGL 3 renderer, built for both of our contexts.
//
// The renderer inside Debian's libimgui is built for desktop OpenGL with a loader of its
// own; on an OpenGL ES context it calls what ES does not have (polygon mode, primitive
// restart). The package ships the renderer's source (libimgui-dev's examples/backends), so
// the build compiles it here in its OpenGL ES 3 form: every call it makes there is in
// desktop OpenGL 3.3 core too, and epoxy loads them for the current context. These
// definitions of ImGui_ImplOpenGL3_* take the place of the library's. The GLSL version is
// chosen at run time (ScreenPainter passes the current context's version line).
#include <epoxy/gl.h>

// Desktop only, and tested outside the source's ES switch: without it no polygon-mode calls.
#undef GL_POLYGON_MODE

#define IMGUI_IMPL_OPENGL_ES3
#include TT_IMGUI_OPENGL3_SOURCE
