#pragma once

#include <QString>

// Shader sources of the OpenGL picture output: the vertex shader passes the
// quad through; the fragment shader turns limited-range YUV into RGB.
namespace videoshaders {

extern const char *const kVertex;

// The fragment shader for the context at hand. OpenGL ES needs a default
// float precision, which follows the video quality setting (3 is the lowest).
QString Fragment(bool openGLES, int quality);

}
