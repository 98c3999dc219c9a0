#pragma once
// The fixed data paths and the players' file paths of the front end, and the language the data
// is read in. Paths built once are process-wide strings made at their first call; build them
// only after the players' data subfolder is set (the application main does so first).
//
//   UserList users;                 // reads users_file_path()
//   ScoreTable table(score_file_path("adventure"));
#include <string>

namespace dravo {
namespace vindels {

// The players' data subfolder of the application-data folder.
extern const char kAppDataSubfolder[];

// "data/music/play_list.txt".
std::string music_play_list_path();
// "xml" (built once).
const std::string& data_xml_folder();
// The players' data folder: the application-data folder (the data home + the subfolder the
// application main names) + "profiles", with "/" separators (built once).
const std::string& profiles_folder();
// profiles folder + "/users.id" and + "/last_logged_user.dat" (built once).
const std::string& users_file_path();
const std::string& last_user_file_path();
// profiles folder + "/" + the table name + ".hs" (each call).
std::string score_file_path(const std::string& table_name);
// "xml/" + language + "/default_scores_" + language + ".xml", the skin's language at the first
// call (built once).
const std::string& default_scores_file_path();

// The language of "xml/language_id.xml" ("language/@lang"; empty when the key is missing).
// Read once it succeeds: until then every call tries the file again and answers "".
const std::string& language_id();
// Forgets the language read, for tests.
void reset_language_id();

}  // namespace vindels
}  // namespace dravo
