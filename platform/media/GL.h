#pragma once

// OpenGL ES 2 and EGL, for every file that calls them. The calls go through
// libepoxy, which opens the GL libraries (and through them the driver) with the
// first call: a run of the client that never filters a photo never loads them.
// Include this instead of the GLES2 and EGL headers, which would link the
// libraries themselves.

#include <epoxy/egl.h>
#include <epoxy/gl.h>
