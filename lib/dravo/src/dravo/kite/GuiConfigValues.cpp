#include "dravo/kite/GuiConfigValues.h"

namespace dravo {
namespace kite {

// Each value lives to the end of the process: the document keeps a pointer to it.
ConfigValueReadOnly<float>& app_dt_value() {
  static ConfigValueReadOnly<float>* const value = new ConfigValueReadOnly<float>("app/@dt", 0.032f);
  return *value;
}

ConfigValueReadOnly<bool>& use_visual_property_holders_value() {
  static ConfigValueReadOnly<bool>* const value =
      new ConfigValueReadOnly<bool>("app/@use_visual_property_holders", false);
  return *value;
}

ConfigValueReadOnly<bool>& debug_keys_value() {
  static ConfigValueReadOnly<bool>* const value = new ConfigValueReadOnly<bool>("debug/@debug_keys", false);
  return *value;
}

void register_gui_config_values() {
  app_dt_value().register_value();
  use_visual_property_holders_value().register_value();
  debug_keys_value().register_value();
}

}  // namespace kite
}  // namespace dravo
