#pragma once
// The tutorial screens the play screen pushes for its level's requests: the first tutorial
// ("first_screen"), the bouquet buyers' ("bouquets_buers_order") and, for every other
// identifier, a one-balloon screen over the shade the request describes.
//
// The first tutorial needs its fixed board, "data/tutorial/board.dat" beside the program. A
// board file that is missing, unreadable, of another size or hole pattern than the level's
// board, or with more kinds of vindel than the level plays with gives no tutorial: a warning is
// logged, the level plays on with its own board and "first_screen" stays unrecorded, so the
// next visit tries again. The board's kinds become the level's (see FixedBoard.h), and the
// level's board is touched only once the file's board has passed these checks.
#include <memory>
#include <string>

namespace dravo {
namespace kite {
class BasicScreen;
}  // namespace kite

namespace vindels {

class GameContext;
struct TutorialRequest;

extern const char kTutorialBoardPath[];

// The screen for the request on the context's current level; empty when none can be made.
std::unique_ptr<kite::BasicScreen> make_tutorial_screen(GameContext& context, const TutorialRequest& request);
// The first tutorial over the board file; empty, with a warning, as above.
std::unique_ptr<kite::BasicScreen> make_first_tutorial(GameContext& context,
                                                       const std::string& board_path = kTutorialBoardPath);

}  // namespace vindels
}  // namespace dravo
