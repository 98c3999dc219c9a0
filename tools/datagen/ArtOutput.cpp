/*
 * Runs a drawing callback on an in-memory SVG, then writes it below the shared folder, which must
 * be set first; a strip is one such image.
 */
#include "ArtOutput.h"

#include <sys/stat.h>

#include <cstdio>

namespace artgen {
namespace {
std::string gFolder;
bool gOk = true;
}  // namespace

void SetOutputFolder(const std::string& folder) { gFolder = folder; }
bool OutputOk() { return gOk; }

void MakeFolders(const std::string& file) {
  // Parents come first: "a/b/c.svg" makes "a", then "a/b"; starting at 1 skips a leading slash.
  for (size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1))
    mkdir(file.substr(0, at).c_str(), 0755);
}

void Image(const std::string& name, int w, int h, const Draw& draw) {
  Svg svg(w, h);
  draw(svg);
  const std::string file = gFolder + "/" + name + ".svg";
  MakeFolders(file);
  if (!svg.Write(file)) {
    std::fprintf(stderr, "artgen: cannot write %s\n", file.c_str());
    gOk = false;
  }
}

void Strip(const std::string& name, int frames, int cols, int fw, int fh, const DrawFrame& draw) {
  // Rounds up, so 21 frames in 20 columns take 2 rows; cols must not be 0.
  const int rows = (frames + cols - 1) / cols;
  Image(name, fw * cols, fh * rows, [&](Svg& svg) {
    for (int i = 0; i < frames; ++i) {
      svg.BeginGroup((i % cols) * fw, (i / cols) * fh);
      // The last frame's time is exactly 1; a lone frame gets 0, avoiding division by zero.
      draw(svg, i, frames > 1 ? double(i) / (frames - 1) : 0.0);
      svg.EndGroup();
    }
  });
}

}  // namespace artgen
