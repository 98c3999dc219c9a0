#pragma once
// Where the GUI layer's files lie. The process path is the program's folder (the read-only
// installation); the user path is the user's configuration folder (XDG, "<config home>/"); the
// product path is the user path followed by the postfix the application sets (its company and
// product), created when first needed. Every path uses "/".
//
// The paths are worked out once, on first use, and four lines on the log channel
// "KiteWrapper.PathManager" tell them. Set the postfix before the first use.
//
//   PathManager::set_postfix("Company/Product");
//   PathManager::product_path("config/config_user.cfg.xml")
//     -> "<config home>/Company/Product/config/config_user.cfg.xml"
#include <string>

namespace dravo {
namespace kite {

class PathManager {
 public:
  static void set_postfix(const std::string& postfix);
  static std::string postfix();

  // The product path (the user path when no postfix is set) followed by the relative path.
  static std::string product_path(const std::string& relative);
  static std::string process_path();
  static std::string user_path();

  // Forgets the worked-out paths and the postfix, for tests.
  static void reset();
};

// The name the configuration files take by default.
extern const char kConfigName[];

// Read-only copies beside the program, read when the user has none yet:
// "<program folder>/config/<name>.cfg.xml" and "<program folder>/config/<name>_user.cfg.xml";
// "_dravo.cfg.xml" when the program's file name is unknown.
std::string application_config_path(const std::string& config_name = kConfigName);
std::string default_user_config_path(const std::string& config_name = kConfigName);
// The user's copies, read first and the only ones written:
// product_path("config/<name>.cfg.xml") and product_path("config/<name>_user.cfg.xml"). An
// empty name takes the program's base name, and "config" when that is unknown too.
std::string user_application_config_path(const std::string& config_name = kConfigName);
std::string user_config_path(const std::string& config_name = kConfigName);

}  // namespace kite
}  // namespace dravo
