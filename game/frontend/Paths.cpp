#include "game/frontend/Paths.h"

#include "dravo/kite/PropertyMap.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/common/DataFolders.h"
#include "platform/base/FileNames.h"
#include "platform/base/Paths.h"

namespace dravo {
namespace vindels {
namespace {

const char kXmlFolder[] = "xml";

// The application-data folder joins the data home and a "\Maker\Game\" subfolder: one kind of
// separator, none doubled, so that stored folder names compare as written.
std::string clean_folder(const std::string& folder) {
  std::string slashed = plat::ToSlashes(folder);
  std::string out;
  for (char c : slashed) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  return out;
}

std::string& language_slot() {
  // Never destroyed: read while the process ends.
  static std::string* const language = new std::string;
  return *language;
}

}  // namespace

const char kAppDataSubfolder[] = "\\Holvane\\Dazidaz2\\";

std::string music_play_list_path() { return "data/music/play_list.txt"; }

const std::string& data_xml_folder() {
  static const std::string* const folder = new std::string(kXmlFolder);
  return *folder;
}

// Built under the players' data subfolder even when asked before the application main set it
// (a test's context), and under the data home when that cannot be made (no HOME, say): never
// "/profiles" at the root, where a run that may write there would keep its players.
const std::string& profiles_folder() {
  static const std::string* const folder = [] {
    if (Kite::GetAppDataFolder().empty()) Kite::SetAppDataSubfolder(kAppDataSubfolder);
    std::string data = Kite::GetAppDataFolder();
    if (data.empty()) data = plat::DataHome() + kAppDataSubfolder;
    return new std::string(clean_folder(data + "/profiles"));
  }();
  return *folder;
}

const std::string& users_file_path() {
  static const std::string* const path = new std::string(profiles_folder() + "/users.id");
  return *path;
}

const std::string& last_user_file_path() {
  static const std::string* const path = new std::string(profiles_folder() + "/last_logged_user.dat");
  return *path;
}

std::string score_file_path(const std::string& table_name) { return profiles_folder() + "/" + table_name + ".hs"; }

const std::string& default_scores_file_path() {
  static const std::string* const path = [] {
    const std::string language = kite::Skin::language();
    return new std::string(data_xml_folder() + "/" + language + "/default_scores_" + language + ".xml");
  }();
  return *path;
}

const std::string& language_id() {
  std::string& language = language_slot();
  if (language.empty()) {
    kite::PropertyMap map;
    if (map.load(data_xml_folder() + "/language_id.xml")) language = map.get_string("language/@lang");
  }
  return language;
}

void reset_language_id() { language_slot().clear(); }

}  // namespace vindels
}  // namespace dravo
