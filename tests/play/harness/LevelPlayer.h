#pragma once
// The play-through's steps on the adventure map and the play screen: starting an open location
// by a click on its spot, paging a location's introduction, and playing the current level to
// its end as a player would: every tutorial on the way followed (the first one move by move, the
// others by a click on their balloon), the level played by the solver, ended by the developer
// win key, or left to run out of time, then its "press any key" clicked.
//
//   start_location(driver, "fairy_wood");
//   play_level(driver, "fairy_wood 1", LevelPlan::solve);
#include <string>

namespace dravo {
namespace vindels {
class Level;
}  // namespace vindels
}  // namespace dravo

namespace play {

class Driver;

enum class LevelPlan {
  // The solver's moves until the level is won, the bouquet buyers served (ordered from, their
  // combs formed, paid) so that they leave; the play screen pops back to the map. Survival is
  // played until its clock runs out and the game is over.
  solve,
  // The developer win key once the board rests; the play screen pops back to the map.
  win_key,
  // Nothing played: the level's clock runs out; over when the question after the loss shows.
  run_out,
  // Nothing played: over once the level rests on the play screen, its tutorials followed.
  rest,
};

// Waits for the map at rest with the location open, then clicks its spot (the map first kept
// as the screen `shot` when one is named).
void start_location(Driver& driver, const std::string& location, const std::string& shot = std::string());
// Waits for the introduction of the location, pages it to its end (each page kept as the
// screen "<shots>_<page>" when `shots` is given) and closes it with OK; another location's, or
// fewer pages than `least_pages`, fails the run.
void page_introduction(Driver& driver, const std::string& location, const std::string& shots = std::string(),
                       int least_pages = 1);
// Plays the current level as planned (see LevelPlan). The play screen, once it rests first, is
// kept as the screen `shot` when one is named, and as `shot` + "_offers" when a buyer first
// offers. The journal notes how the level ended and the
// moves the solver made; a level to solve that is not won (survival: not played until its clock
// ran out) or a level to run out that is not lost fails the run.
void play_level(Driver& driver, const std::string& name, LevelPlan plan, const std::string& shot = std::string(),
                int limit = 60000);

// What the player sees of the level's board, as text: each cell's kind, cover and state, or
// each find-pairs spot's picture and whether it is found.
std::string board_text(dravo::vindels::Level& level);
// Waits for the current level at rest on the play screen, then notes "board: " and its text in
// the journal.
void note_board(Driver& driver);

}  // namespace play
