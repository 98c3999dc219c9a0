/*
 * Keeps the process's one Direct3D factory in an atomic pointer, so installing and reading it from
 * different threads needs no lock.
 */
#include "platform/sdl/Direct3D.h"

#include <atomic>

namespace w32 {

const IID IID_IDirect3D7 = {0xF5049E77, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
const IID IID_IDirect3DHALDevice = {0x84E63DE0, 0x46AA, 0x11CF, {0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E}};

namespace {
// Null until SetDirect3DFactory is called.
std::atomic<Direct3DFactory> gFactory{nullptr};
}

void SetDirect3DFactory(Direct3DFactory factory) { gFactory.store(factory); }

Direct3DFactory GetDirect3DFactory() { return gFactory.load(); }

}  // namespace w32
