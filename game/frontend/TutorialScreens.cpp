/*
 * Turns a tutorial request into the screen that shows it, chosen by the request's identifier. The
 * first tutorial passes three gates in order: the level has the game's own board on view, the file
 * can be read, and its board fits the level. A failure at one of them logs a warning and returns
 * null. Other requests without a screen of their own get one built from the request's fields and a
 * shade made for it.
 */
#include "game/frontend/TutorialScreens.h"

#include <exception>

#include "dravo/LogChannels.h"
#include "dravo/StreamLog.h"
#include "dravo/fstream.h"
#include "framework/graphics/MemoryImage.h"
#include "game/frontend/App.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/TutorialBouquetsScreen.h"
#include "game/frontend/TutorialFirstScreen.h"
#include "game/frontend/TutorialScreenParts.h"
#include "game/frontend/TutorialSimpleScreen.h"
#include "game/rules/BoardRecords.h"
#include "game/rules/FixedBoard.h"
#include "game/rules/Level.h"
#include "game/view/BoardView.h"
#include "game/view/TutorialRequestShade.h"

namespace dravo {
namespace vindels {

const char kTutorialBoardPath[] = "data/tutorial/board.dat";

namespace {

void warn(const std::string& path, const std::string& reason) {
  io::log_line(warning_channel(), "first tutorial: \"", path, "\" ", reason, "; the level plays without it");
}

bool read_tutorial_board(const std::string& path, Board& out) {
  try {
    // With end_bit among the exceptions a file that ends too soon throws, so it reaches the catch
    // below instead of passing as a whole board.
    io::IFStream in(path.c_str(), open_in, io::Stream::kDefaultExceptions | io::Stream::end_bit);
    read_board(in, out);
    in.close();
    return true;
  } catch (const std::exception& e) {
    warn(path, std::string("cannot be read (") + e.what() + ")");
    return false;
  }
}

// The first tutorial drives the game's own board control and views.
bool has_game_board(Level& level) {
  BoardController* controller = level.board_controller();
  return controller && dynamic_cast<BoardView*>(&controller->board_view()) && game_board_control(&level);
}

}  // namespace

std::unique_ptr<kite::BasicScreen> make_first_tutorial(GameContext& context, const std::string& board_path) {
  Level* level = context.current_level();
  // Checked before construction because the screen's constructor throws std::logic_error on such a
  // level; here it becomes a warning.
  if (!level || !has_game_board(*level)) {
    warn(board_path, "has no board on the screen to go to");
    return nullptr;
  }
  Board board;
  if (!read_tutorial_board(board_path, board)) return nullptr;
  // There is no default: a new FixedBoardFit value without its own case would go on to the screen
  // below.
  switch (fit_fixed_board(board, *level)) {
    case FixedBoardFit::fits:
      break;
    case FixedBoardFit::other_shape:
      warn(board_path, "does not have the level board's size and holes");
      return nullptr;
    case FixedBoardFit::too_many_kinds:
      warn(board_path, "has more kinds of vindel than the level plays with");
      return nullptr;
  }
  return std::unique_ptr<kite::BasicScreen>(new TutorialFirstScreen(context, board));
}

std::unique_ptr<kite::BasicScreen> make_tutorial_screen(GameContext& context, const TutorialRequest& request) {
  if (request.identifier == "first_screen") return make_first_tutorial(context);
  if (request.identifier == "bouquets_buers_order") {
    return std::unique_ptr<kite::BasicScreen>(new TutorialBouquetsScreen(context));
  }
  Level* level = context.current_level();
  if (!level) return nullptr;
  const App& app = context.app();
  std::vector<ScreenBox> lit;
  // Besides the image this collects in lit the boxes the balloon must not cover.
  const boost::shared_ptr<Kite::MemoryImage> shade =
      make_request_shade(*level, request, {app.mWidth, app.mHeight}, &lit);
  auto screen = std::make_unique<TutorialSimpleScreen>(context, shade, request.text, request.point, request.identifier,
                                                       request.first_flag, request.second_flag);
  // Setting the boxes after construction is early enough, since the balloon is placed only when
  // the fade in ends, during a later update.
  screen->keep_clear_of(std::move(lit));
  return screen;
}

}  // namespace vindels
}  // namespace dravo
