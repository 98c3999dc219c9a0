#pragma once
// The channels of the file layer, the object streams and the factory registries: all named
// "dravo.io", one per kind, level 0.
#include "dravo/LogChannel.h"

namespace dravo {
namespace io {

LogChannel& info_channel();
LogChannel& warning_channel();
LogChannel& error_channel();

}  // namespace io
}  // namespace dravo
