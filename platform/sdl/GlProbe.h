#pragma once
// What GL the machine offers, learnt without a GL context in this process: a context loads the
// GL's driver (for Mesa's processor rasteriser, its code generator too: some 50 MB) for the
// whole run, and Mesa keeps a shader cache under the password file's home whatever HOME says.
// The window's surface is the better choice over a GL that rasterises on the processor, so the
// question is only whether a graphics card's GL is to be had.
#include <string>

namespace plat {

// Whether a GL that draws on a graphics card may be had at all: Mesa's drivers for a card draw
// through a render node (renderD* in `dev`/dri), NVIDIA's through its own device files
// (nvidia*), and LIBGL_ALWAYS_SOFTWARE (`always_software`, null when unset) asks Mesa for its
// rasteriser even where a card is.
bool HardwareGlPossible(const std::string& dev, const char* always_software);

// The name (GL_RENDERER) of the GL behind a GLX context on the X display `display`, learnt in a
// short-lived child process, so that what the GL loads never reaches this one; empty when it
// cannot be learnt within `timeout_ms` (no X, no GLX, the child stuck).
std::string GlxRendererInChild(const std::string& display, int timeout_ms);

}  // namespace plat
