#pragma once

// OpenGL ES 2 and EGL, for every file that calls them. The GL and EGL libraries
// are linked lazily (cmake/LazyLink.cmake): they are opened, and through them the
// driver, with the first call, so a run of the client that never filters a photo
// never loads them. Extensions are looked up with eglGetProcAddress.

#ifndef EGL_NO_X11
#define EGL_NO_X11  // the surfaceless platform needs no X11 types, nor their macros
#endif
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
