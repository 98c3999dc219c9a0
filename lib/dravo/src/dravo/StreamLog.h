#pragma once
// One line on a log channel, composed only when the channel lets it pass.
#include <ostream>

#include "dravo/LogChannel.h"

namespace dravo {
namespace io {

template <class... Parts>
void log_line(LogChannel& channel, const Parts&... parts) {
  if (LogStatement statement = channel.open_statement()) {
    (statement << ... << parts);
    statement << std::endl;
  }
}

}  // namespace io
}  // namespace dravo
