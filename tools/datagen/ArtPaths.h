#pragma once
// Path images: one-pixel trails whose order the game reads from the pixel values. Each point is
// opaque with an RGB higher than the point before's, on a fully transparent canvas, so the
// image is written exactly as PNG (never rendered or palettised).
#include <string>

namespace artgen {

// Writes the four paths the game reads into the folder; false when one cannot be written.
bool WritePaths(const std::string& folder);

}  // namespace artgen
