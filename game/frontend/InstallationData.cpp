/*
 * Sorts the failures that end a run into those of the installed data and all others, and words the
 * message accordingly. Reading steps turn their exceptions into InstallationDataError, and
 * tell_run_failure() later recognises that type to choose between the plain advice and the raw
 * text.
 */
#include "game/frontend/InstallationData.h"

#include <cstdio>

#include "dravo/LogChannels.h"
#include "dravo/StreamLog.h"
#include "dravo/kite/XmlRecordReader.h"
#include "framework/app/ResourceManager.h"
#include "platform/base/CodePage.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"

namespace dravo {
namespace vindels {

const char kInstallationDataCaption[] = "Vindels";

void read_installation_data(const std::function<void()>& step) {
  try {
    step();
  } catch (const InstallationDataError&) {
    // This clause has to precede the general one, since the type derives from std::exception; the
    // bare throw passes on the same object instead of a new wrapping.
    throw;
  } catch (const std::exception& e) {
    throw InstallationDataError(e.what());
  }
}

void check_installation_file(const std::string& path) {
  kite::XmlRecordReader reader;
  if (!reader.open(path)) throw InstallationDataError("The file \"" + path + "\" cannot be opened");
  Kite::XMLElementRecord record;
  // The records are thrown away: the loop only drives the parser to the end, and failed() then
  // tells damage from a normal finish.
  while (reader.next(record)) {
  }
  if (reader.failed()) throw InstallationDataError("The file \"" + path + "\" is damaged: " + reader.error());
}

// Relies on the dynamic type, so the exception must arrive by reference; a copy sliced to
// std::exception would match neither.
bool is_installation_data_failure(const std::exception& failure) {
  return dynamic_cast<const InstallationDataError*>(&failure) != nullptr ||
         dynamic_cast<const Kite::ResourceManagerException*>(&failure) != nullptr;
}

std::string installation_data_text(const std::string& folder) {
  return "Vindels has to stop: some of the game's files are missing or damaged.\n\nThe game's files belong in "
         "the folder\n" +
         folder + "\n\nPlease install Vindels again to put them back.";
}

void tell_run_failure(const std::exception& failure) {
  io::log_line(error_channel(), "The game stopped: ", failure.what());
  if (!is_installation_data_failure(failure)) {
    w32::MessageBoxA(nullptr, failure.what(), "Error", w32::MB_OK | w32::MB_ICONERROR);
    return;
  }
  // The box is for the player; whoever looks into a failed installation reads the reason here.
  std::fprintf(stderr, "vindels: %s\n", plat::Cp1251ToUtf8(failure.what()).c_str());
  std::string folder = plat::CurrentFolder();
  // "/opt/vindels/" becomes "/opt/vindels", while the root "/" stays as it is.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  w32::MessageBoxA(nullptr, installation_data_text(plat::Utf8ToCp1251(folder)).c_str(), kInstallationDataCaption,
                   w32::MB_OK | w32::MB_ICONERROR);
}

}  // namespace vindels
}  // namespace dravo
