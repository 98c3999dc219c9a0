#pragma once
// The saved state of one bouquet buyer, kept by the level between reading a saved game and the
// moment its bouquets panel takes it back.
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

namespace dravo {
namespace io {
class IStream;
class OStream;
}  // namespace io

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

// Version 0, the order (a comb reference), reward, price, picture, arrival wait, order wait:
// the stream order is not the member order. Reading fills the members from their places and
// stops at a failed stream; a wait that is not finite fails it.
void write_buyer(io::OStream& out, const BuyerRecord& buyer);
void read_buyer(io::IStream& in, BuyerRecord& buyer);

}  // namespace vindels
}  // namespace dravo
