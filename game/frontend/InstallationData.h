#pragma once
// A run that stops because the game's own files (those beside the program: "main.pak", the
// language's property, skin and text files, the resource manifest, the pictures and fonts they
// name) are missing or damaged. The player is told so in plain words, with the folder the files
// belong in and the advice to reinstall; the technical reason goes to stderr and the log.
//
//   read_installation_data([&] { app.open_property_file(path); });  // any failure: the data's
//   ...
//   catch (const std::exception& e) { tell_run_failure(e); return 1; }
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace dravo {
namespace vindels {

// A failure to read the installation's data; what() is the technical reason.
class InstallationDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs a step that reads the installation's data: whatever it throws comes out as an
// InstallationDataError with the same text.
void read_installation_data(const std::function<void()>& step);
// Throws an InstallationDataError unless the XML file (through the pack) opens and reads whole.
void check_installation_file(const std::string& path);
// Whether the failure comes from the installation's data: an InstallationDataError, or a
// picture or font the resources lack.
bool is_installation_data_failure(const std::exception& failure);

// The player's words about missing or damaged files of the installation in the folder.
std::string installation_data_text(const std::string& folder);
extern const char kInstallationDataCaption[];

// A failure that ends the run: logged, and shown in an error box; one from the installation's
// data in the player's words naming the current folder (where the data is read from), with its
// technical reason on stderr.
void tell_run_failure(const std::exception& failure);

}  // namespace vindels
}  // namespace dravo
