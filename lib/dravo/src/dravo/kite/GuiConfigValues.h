#pragma once
// The configuration values of the GUI layer, all read once at start-up from the application's
// document. `register_gui_config_values` registers them; call it before the document loads.
#include "dravo/kite/ConfigValue.h"

namespace dravo {
namespace kite {

// "app/@dt", 0.032: the length in seconds of the GUI layer's fixed step.
ConfigValueReadOnly<float>& app_dt_value();
// "app/@use_visual_property_holders", false: whether the holders overlay exists.
ConfigValueReadOnly<bool>& use_visual_property_holders_value();
// "debug/@debug_keys", false: the framework's debug keys.
ConfigValueReadOnly<bool>& debug_keys_value();

void register_gui_config_values();

}  // namespace kite
}  // namespace dravo
