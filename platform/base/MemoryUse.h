#pragma once
// The program's pictures (screens, snapshots, textures) are large blocks that come and go as
// screens change. Left to its defaults, the C library keeps the freed room of such blocks in
// its heap and raises the size it maps at each free, so the process keeps its highest use for
// good. Called once at the start, before the first picture is made.
#include <cstddef>

namespace plat {

// Blocks of 128 KiB and more are mapped of their own and handed back to the system when
// freed; free room above that much at the heap's top is handed back too. Does nothing where
// the C library has no such settings.
void ReturnLargeBlocksToSystem();

// Maps the pages of a block that is about to be written whole, all in one call, rather than
// one fault at a time as the writer reaches them: a fault costs far more than the page's own
// zeroing, most of all in a virtual machine (an 8 MB picture: 75 ms of faults against 3.5 ms
// mapped at once, measured in one). What the block holds is kept. Only the whole pages inside
// it are mapped, and only for blocks of 128 KiB and more; elsewhere, and where the system has
// no such call, nothing is done. Answers whether the pages were mapped.
bool MapPagesForWriting(void* block, size_t bytes);

}  // namespace plat
