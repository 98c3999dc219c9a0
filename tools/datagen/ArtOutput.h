#pragma once
// Where the art generator's drawings go: each image or animation strip becomes one SVG file
// named after the image it renders to.
#include <functional>
#include <string>

#include "MapPlan.h"
#include "Svg.h"

namespace artgen {

void SetOutputFolder(const std::string& folder);
// False once any file could not be written.
bool OutputOk();
// Creates the folders of a file path.
void MakeFolders(const std::string& file);

using Draw = std::function<void(Svg&)>;
void Image(const std::string& name, int w, int h, const Draw& draw);

// An animation strip: frames left to right in `cols` columns, then the next row; each frame
// gets its index and its time 0..1 and draws in its own coordinates.
using DrawFrame = std::function<void(Svg&, int, double)>;
void Strip(const std::string& name, int frames, int cols, int fw, int fh, const DrawFrame& draw);

// The screens' art (dialogs, controls, cursors) and the scenery (map, locations, backdrops).
void Interface();
// The map shows the plan's roads and, over them, the picture of every place of the adventure.
void Scenery(const MapPlan& plan);
// The introductions' scenes, one picture for each page of their stories.
void Story();

}  // namespace artgen
