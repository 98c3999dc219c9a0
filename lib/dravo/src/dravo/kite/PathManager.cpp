/*
 * Works out the program's folder, the user's configuration folder and the product folder below it,
 * and builds configuration file names from them. The state sits in one Paths object: the first
 * query through ready_paths fills it, creates the product folder and logs the result, and later
 * queries read the stored strings. Installed copies are named straight from the program's path,
 * the user's copies through product_path, so only the latter depend on the postfix.
 */
#include "dravo/kite/PathManager.h"

#include "dravo/LogChannel.h"
#include "dravo/LogRule.h"
#include "dravo/Path.h"
#include "platform/base/Paths.h"

namespace dravo {
namespace kite {
namespace {

struct Paths {
  bool ready = false;
  std::string postfix;
  std::string process;
  std::string user;
  std::string product;
};

Paths& paths() {
  static Paths* const state = new Paths;  // never destroyed: paths may be asked for during exit
  return *state;
}

LogChannel& path_channel() {
  static LogChannel* const channel = new LogChannel("KiteWrapper.PathManager", log_info_bit, 0);
  return *channel;
}

// The last slash is kept so that callers can append a name directly: "/opt/game/run" gives
// "/opt/game/". A path without a slash gives an empty folder.
std::string folder_of(const std::string& file) {
  const size_t slash = file.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

const Paths& ready_paths() {
  Paths& p = paths();
  if (p.ready) return p;
  p.ready = true;
  p.process = folder_of(plat::ModulePath());
  p.user = plat::ConfigHome();
  if (!p.postfix.empty()) {
    // Nothing is put between the two parts, so the user path must already end in "/". The closing
    // "/" added next is what lets product_path append a relative name.
    p.product = p.user + p.postfix;
    if (p.product.back() != '/') p.product += '/';
    (void)create_directories(p.product);
  }
  LogChannel& log = path_channel();
  log.log(("Postfix: " + p.postfix).c_str()) << std::endl;
  log.log(("Process path: " + p.process).c_str()) << std::endl;
  log.log(("System's user path: " + p.user).c_str()) << std::endl;
  log.log(("System's product path: " + p.product).c_str()) << std::endl;
  return p;
}

// The program's file name without folder and extension; empty when unknown.
std::string program_base_name() {
  const std::string path = plat::ModulePath();
  std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

// Without a program path the name and suffix are ignored, so both installed copies get the same
// relative name.
std::string installed_config_path(const std::string& config_name, const char* suffix) {
  const std::string program = plat::ModulePath();
  if (program.empty()) return "_dravo.cfg.xml";
  return folder_of(program) + "config/" + config_name + suffix + ".cfg.xml";
}

// An empty name with the suffix "_user" and a program file "run.bin" gives
// "config/run_user.cfg.xml" below the product path.
std::string user_side_config_path(const std::string& config_name, const char* suffix) {
  std::string name = config_name;
  if (name.empty()) name = program_base_name();
  if (name.empty()) name = kConfigName;
  return PathManager::product_path("config/" + name + suffix + ".cfg.xml");
}

}  // namespace

const char kConfigName[] = "config";

// After the first query this changes only what postfix() returns. The product path stays until
// reset, which clears the postfix too, so the order is reset, set_postfix, query.
void PathManager::set_postfix(const std::string& postfix) { paths().postfix = postfix; }
std::string PathManager::postfix() { return paths().postfix; }

std::string PathManager::product_path(const std::string& relative) {
  const Paths& p = ready_paths();
  return (p.product.empty() ? p.user : p.product) + relative;
}

std::string PathManager::process_path() { return ready_paths().process; }
std::string PathManager::user_path() { return ready_paths().user; }

void PathManager::reset() { paths() = Paths(); }

std::string application_config_path(const std::string& config_name) { return installed_config_path(config_name, ""); }
std::string default_user_config_path(const std::string& config_name) {
  return installed_config_path(config_name, "_user");
}
std::string user_application_config_path(const std::string& config_name) {
  return user_side_config_path(config_name, "");
}
std::string user_config_path(const std::string& config_name) { return user_side_config_path(config_name, "_user"); }

}  // namespace kite
}  // namespace dravo
