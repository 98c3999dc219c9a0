/*
 * Holds the single installed watcher; installing another replaces it without deleting.
 */
#include "framework/graphics/DrawTrace.h"

namespace Kite {

DrawTrace* DrawTrace::sInstalled = nullptr;

void DrawTrace::Install(DrawTrace* trace) { sInstalled = trace; }

}  // namespace Kite
