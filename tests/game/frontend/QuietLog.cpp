#include "support/QuietLog.h"

namespace {
::testing::Environment* const quiet = kite_test::RegisterQuietLog();
}  // namespace
