// GLES3/gl3.h for the one file that compiles Dear ImGui's OpenGL renderer
// (imgui_renderer_gl.cpp): its OpenGL ES 3 form includes this header for the ES 3.0 entry
// points, which epoxy declares and loads for whichever context is current.
#pragma once

#include <epoxy/gl.h>
