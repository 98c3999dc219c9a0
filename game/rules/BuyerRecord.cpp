#include "game/rules/BuyerRecord.h"

#include "dravo/stream.h"
#include "game/rules/Comb.h"
#include "game/rules/LevelSave.h"

namespace dravo {
namespace vindels {

void write_buyer(io::OStream& out, const BuyerRecord& buyer) {
  out.write_int32(0);
  write_comb_ref(out, buyer.order);
  out.write_string(buyer.reward);
  out.write_int32(buyer.price);
  out.write_string(buyer.picture);
  out.write_float(buyer.arrival_wait);
  out.write_float(buyer.order_wait);
}

void read_buyer(io::IStream& in, BuyerRecord& buyer) {
  int32_t version = 0;
  in.read_int32(version);
  read_comb_ref(in, buyer.order);
  in.read_string(buyer.reward);
  in.read_int32(buyer.price);
  in.read_string(buyer.picture);
  // A wait that is no number would never run out: the buyer would be stuck for good.
  if (read_finite_float(in, buyer.arrival_wait)) read_finite_float(in, buyer.order_wait);
}

}  // namespace vindels
}  // namespace dravo
