// The binary property file: the stream header, a format word (0), the number of sets, then
// per set in path order its path, the number of its properties and each name and value in the
// set's order.
#include <boost/make_shared.hpp>
#include <cstdio>

#include "dravo/IoChannels.h"
#include "dravo/Path.h"
#include "dravo/fstream.h"
#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "dravo/properties/PropertyManager.h"
#include "platform/base/FileNames.h"
#include "platform/base/KeepAside.h"

namespace dravo {
namespace properties {
namespace {

// Every set and every property takes at least two length or count words.
constexpr std::streamoff kSmallestEntry = 8;

void log_failure(const char* what, const std::string& path, const char* why) {
  if (LogStatement s = io::error_channel().open_statement()) s << what << " '" << path << "': " << why << std::endl;
}

void read_int32_checked(io::IStream& in, int32_t& count) {
  in.read_int32(count);
  in.check_count(count, kSmallestEntry);
}

}  // namespace

void PropertyManager::save(const std::string& path) {
  create_directories(path);
  io::OFStream out;
  out.open(path.c_str(), open_out | open_truncate, 0);
  if (!out.is_open() || !out.good()) {
    log_failure("property file not written", path, "cannot open");
    return;
  }
  try {
    out.set_exceptions(io::Stream::kDefaultExceptions);
    out.write_int32(0);
    out.write_int32(static_cast<int32_t>(sets_.size()));
    for (const auto& entry : sets_) {
      const Properties& set = *entry.second;
      out.write_string(set.path());
      out.write_int32(static_cast<int32_t>(set.order().size()));
      for (const auto& property : set.order()) {
        out.write_string(property->name());
        out.write_string(property->value());
      }
    }
    out.close();
  } catch (const std::exception& e) {
    // The stream's file goes unrenamed: the previous file stays as it was.
    log_failure("property file not written", path, e.what());
  }
}

void PropertyManager::load(const std::string& path) {
  // The file as found on disk (the name may differ in case and separators): that file is the
  // one a damaged read keeps aside.
  const std::string opened = plat::ResolveFileName(path);
  io::IFStream in;
  in.open(opened.c_str(), open_in, 0);
  if (!in.is_open()) return;
  try {
    in.set_exceptions(io::Stream::kDefaultExceptions);
    int32_t format = 0;
    in.read_int32(format);
    int32_t set_count = 0;
    read_int32_checked(in, set_count);
    for (int32_t i = 0; i < set_count; ++i) {
      std::string set_path;
      in.read_string(set_path);
      const SetPtr set = replace_set_(set_path);
      int32_t count = 0;
      read_int32_checked(in, count);
      for (int32_t j = 0; j < count; ++j) {
        std::string name, value;
        in.read_string(name);
        in.read_string(value);
        set->add(boost::make_shared<Property>(name, value));
      }
    }
    in.close();
  } catch (const std::exception& e) {
    // Nothing of a damaged file is used; it goes aside, where the next save cannot replace it.
    drop_sets_();
    const plat::KeptAside kept = plat::KeepAside(opened);
    const std::string why = std::string(e.what()) + "; the file is " + kept.Describe();
    log_failure("property file not read", path, why.c_str());
    std::fprintf(stderr, "property file not read '%s': %s\n", path.c_str(), why.c_str());
  }
}

}  // namespace properties
}  // namespace dravo
