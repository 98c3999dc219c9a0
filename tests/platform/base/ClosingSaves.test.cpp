#include "platform/base/ClosingSaves.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The saves still held run newest first, as their holders' destructors would; a holder that
// went, or took another save, leaves nothing of the old one; a save that throws stops no other;
// and each runs once.
TEST(ClosingSaves, TheSavesStillHeldRunOnceNewestFirstPastOneThatThrows) {
  std::string made;
  plat::ClosingSave oldest([&] { made += "a"; });
  auto gone = std::make_unique<plat::ClosingSave>([&] { made += "x"; });
  plat::ClosingSave throwing([&] {
    made += "t";
    throw std::runtime_error("disk full");
  });
  plat::ClosingSave retaken([&] { made += "y"; });
  retaken.Hold([&] { made += "b"; });
  gone.reset();
  plat::RunClosingSaves();
  EXPECT_EQ(made, "bta");
  plat::RunClosingSaves();
  EXPECT_EQ(made, "bta") << "each save is made once";
}

}  // namespace
