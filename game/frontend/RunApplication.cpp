#include "game/frontend/RunApplication.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "dravo/LogChannels.h"
#include "dravo/LogRule.h"
#include "dravo/StreamLog.h"
#include "dravo/kite/gui/ResourceManager.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/common/DataFolders.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PakDamage.h"
#include "framework/rasteriser/DrawerTable.h"
#include "game/frontend/App.h"
#include "game/frontend/ConfigValues.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/InstallationData.h"
#include "game/frontend/Options.h"
#include "game/frontend/Paths.h"
#include "game/frontend/ScoreTable.h"
#include "platform/base/ClosingSaves.h"
#include "platform/base/MemoryUse.h"
#include "platform/sdl/Icon.h"
#include "platform/sdl/Window.h"

namespace dravo {
namespace vindels {

const char kMainIconImage[] = "images/ui/app_icon.png";

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// One above the lowest int: the limits become the lowest int and every channel is off until
// the ".log.ini" rules raise it.
constexpr int32_t kLogsOff = -2147483647;

// The executable carries no resources here: the data set's icon image stands for icon 101.
void register_main_icon(App& app) {
  std::unique_ptr<Kite::Image> image(app.LoadImage(kMainIconImage, false));
  auto* memory = dynamic_cast<Kite::MemoryImage*>(image.get());
  const uint32_t* pixels = memory ? memory->GetPixels() : nullptr;
  if (!pixels) {
    io::log_line(warning_channel(), "start-up: no window icon in \"", kMainIconImage, "\"");
    return;
  }
  const int width = memory->GetWidth();
  const int height = memory->GetHeight();
  plat::RegisterIconResource(kMainIconId, std::vector<uint32_t>(pixels, pixels + size_t(width) * height), width,
                             height);
}

void set_window_icon(App& app, w32::HINSTANCE instance) {
  register_main_icon(app);
  const w32::HICON icon = w32::LoadIconA(instance, w32::MAKEINTRESOURCEA(kMainIconId));
  if (!icon || !app.mMainWindow) return;
  w32::SetClassLongPtrA(app.mMainWindow, w32::GCLP_HICON, reinterpret_cast<w32::LONG_PTR>(icon));
  w32::SetClassLongPtrA(app.mMainWindow, w32::GCLP_HICONSM, reinterpret_cast<w32::LONG_PTR>(icon));
}

// The skin, text, resource and property files of the language; each must read whole, or the
// game would run with its texts, places or pictures missing.
void name_language_files(App& app) {
  const std::string language = language_id();
  if (language.empty())
    throw InstallationDataError("The file \"" + data_xml_folder() + "/language_id.xml\" names no language");
  const std::string folder = data_xml_folder() + "/" + language + "/";
  const std::string skin = folder + "skin_" + language + ".xml";
  const std::string texts = folder + language + ".xml";
  const std::string resources = data_xml_folder() + "/resource.xml";
  for (const std::string* file : {&skin, &texts, &resources}) check_installation_file(*file);
  kite::Skin::set_skin_file(skin);
  kite::Skin::set_language(language);
  kite::Skin::set_text_file(texts);
  kite::Skin::set_resources_file(resources);
  kite::Skin::set_screen_size(app.mWidth, app.mHeight);
  read_installation_data([&] { app.open_property_file(folder + "properties_" + language + ".xml"); });
}

void set_title(App& app) {
  app.mTitle = kite::Skin::instance()->text("root/app/@title");
  if (app.mMainWindow) w32::SetWindowTextA(app.mMainWindow, app.mTitle.c_str());
}

// Empties the first screens' slots however the run ends, before the context and the
// application go.
class FirstScreensRelease {
 public:
  explicit FirstScreensRelease(const FrontEnd& front_end) : front_end_(front_end) {}
  ~FirstScreensRelease() { release(); }
  void release() {
    if (front_end_.release_first_screens && !released_) front_end_.release_first_screens();
    released_ = true;
  }

 private:
  const FrontEnd& front_end_;
  bool released_ = false;
};

int run(w32::HINSTANCE instance, const FrontEnd& front_end, const std::function<void(App&)>& prepare) {
  App app;
  app.mWidth = kWidth;
  app.mHeight = kHeight;
  app.mAutoEnable3D = true;
  app.take_screen_mode_from_options();
  if (prepare) prepare(app);
  app.Initialize();
  // Every file of the game is looked for in the pack first: one that cannot be used is the
  // fault, not the first file then missed.
  if (const std::string damage = PakDamage("main.pak"); !damage.empty())
    throw InstallationDataError("The pack \"main.pak\" " + damage);
  Kite::InitTriangleRasterisers();
  // The icon goes to the window made by the initialisation: it is made only once.
  set_window_icon(app, instance);
  name_language_files(app);
  read_installation_data([&app] {
    if (show_load_progress()) {
      kite::Skin::create(&app.resource_manager());
    } else {
      kite::Skin::create_and_load(&app.resource_manager(), "Common");
    }
  });
  apply_options(app);
  set_title(app);
  // The screen mode as the end of the run below stores it, for a lost display that never gets there.
  plat::ClosingSave full_screen_at_lost_display([&app] { set_full_screen_option(!app.mWindowed); });
  // The tables' last save, after the context's own save entered the running game's score.
  struct FinalScoresSave {
    plat::ClosingSave at_lost_display{save_score_tables};
    ~FinalScoresSave() {
      at_lost_display.Release();  // the save is made here, once
      save_score_tables();
    }
  } final_scores;
  GameContext context(app, front_end);
  FirstScreensRelease first_screens(front_end);
  const auto& push_first = show_load_progress() ? front_end.push_logo_screen : front_end.push_main_menu;
  if (push_first) push_first(context);
  app.music_play_list().load(music_play_list_path());
  app.Run();
  first_screens.release();
  set_full_screen_option(!app.mWindowed);
  return 0;
}

}  // namespace

int run_application(w32::HINSTANCE instance) { return run_application(instance, program_front_end(), nullptr); }

int run_application(w32::HINSTANCE instance, const FrontEnd& front_end, const std::function<void(App&)>& prepare) {
  plat::ReturnLargeBlocksToSystem();
  limit_log_levels(log_all_kinds, kLogsOff);
  Kite::SetAppDataSubfolder(kAppDataSubfolder);
  try {
    return run(instance, front_end, prepare);
  } catch (const std::exception& e) {
    tell_run_failure(e);
    return 1;
  }
}

}  // namespace vindels
}  // namespace dravo
