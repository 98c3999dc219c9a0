#pragma once
// The program's pictures (screens, snapshots, textures) are large blocks that come and go as
// screens change. Left to its defaults, the C library keeps the freed room of such blocks in
// its heap and raises the size it maps at each free, so the process keeps its highest use for
// good. Called once at the start, before the first picture is made.
namespace plat {

// Blocks of 128 KiB and more are mapped of their own and handed back to the system when
// freed; free room above that much at the heap's top is handed back too. Does nothing where
// the C library has no such settings.
void ReturnLargeBlocksToSystem();

}  // namespace plat
