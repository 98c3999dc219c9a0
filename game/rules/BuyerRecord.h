#pragma once
// The saved state of one bouquet buyer, kept by the level between reading a saved game and the
// moment its bouquets panel takes it back.
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

namespace dravo {
namespace vindels {

class Comb;

struct BuyerRecord {
  std::string picture;
  boost::shared_ptr<Comb> order;
  std::string reward;
  int32_t price = 0;
  float order_wait = 0.0f;
  float arrival_wait = 0.0f;
};

}  // namespace vindels
}  // namespace dravo
