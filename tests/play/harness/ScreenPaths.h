#pragma once

// The paths of the game's screens in the GUI layer's tree, as the runs' probes name them.
namespace play {

inline constexpr char kNewUser[] = "root/new_user";
inline constexpr char kMainMenu[] = "root/main_menu";
inline constexpr char kOptions[] = "root/options";
inline constexpr char kHighScores[] = "root/highscores";
inline constexpr char kMenuExit[] = "root/menu_exit";
inline constexpr char kMessage[] = "root/message_screen";
inline constexpr char kGameMenu[] = "root/game_menu";
inline constexpr char kNewOrContinue[] = "root/new_or_continue_game";
inline constexpr char kAdventureComplete[] = "root/adventure_complete_screen";
inline constexpr char kGameOver[] = "root/game_over";
inline constexpr char kSelectUser[] = "root/select_user";
inline constexpr char kMap[] = "root/global_map";
inline constexpr char kIntroduction[] = "root/start_location";
inline constexpr char kPlay[] = "root/game";

}  // namespace play
