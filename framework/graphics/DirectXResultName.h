#pragma once
// The symbolic names of DirectDraw, Direct3D and DirectSound result codes, for error texts.
#include <cstdint>
#include <string>

namespace Kite {

// The code's name, or its 32 bits in lower-case hexadecimal ("%x") when it has none.
std::string DirectXResultName(int32_t result);

// The same operation under the name the display's start-up code uses.
inline std::string DirectXErrorText(int32_t result) { return DirectXResultName(result); }

}  // namespace Kite
