// Real message boxes through SDL. A box that SDL cannot show (no display, or no dialog tool on
// the desktop, or a display that went away) is reported and gets the type's default answer, so
// nothing ever waits for a click that cannot come. A stop signal ends the program at an open
// box, with 1 at an error box (the program ends with it after one) and 0 at any other.
#include <SDL.h>

#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/MessageBox.h"
#include "platform/sdl/BoxStop.h"
#include "platform/sdl/LostX11.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/WindowState.h"

namespace plat {
namespace detail {
namespace {

const char* ButtonText(int id) {
  switch (id) {
    case w32::IDOK: return "OK";
    case w32::IDCANCEL: return "Cancel";
    case w32::IDABORT: return "Abort";
    case w32::IDRETRY: return "Retry";
    case w32::IDIGNORE: return "Ignore";
    case w32::IDYES: return "Yes";
    case w32::IDNO: return "No";
    case w32::IDTRYAGAIN: return "Try Again";
    case w32::IDCONTINUE: return "Continue";
    default: return "?";
  }
}

int Unshown(const MessageBoxRequest& request, int answer) {
  ReportUnshownMessageBox(request);
  return answer;
}

int Present(const MessageBoxRequest& request) {
  const std::vector<int> ids = MessageBoxButtons(request.type);
  const int fallback = MessageBoxDefaultAnswer(request.type);
  if (!HasSdlVideo() || IsDisplayLost()) return Unshown(request, fallback);
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (int id : ids) {
    SDL_MessageBoxButtonData b{};
    b.buttonid = id;
    b.text = ButtonText(id);
    if (id == fallback) b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (id == w32::IDCANCEL || (ids.size() == 1)) b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back(b);
  }
  const std::string text = Cp1251ToUtf8(request.text);
  const std::string caption = Cp1251ToUtf8(request.caption);
  SDL_MessageBoxData data{};
  const w32::UINT icon = request.type & 0xF0;
  data.flags = icon == w32::MB_ICONERROR        ? SDL_MESSAGEBOX_ERROR
               : icon == w32::MB_ICONEXCLAMATION ? SDL_MESSAGEBOX_WARNING
                                                 : SDL_MESSAGEBOX_INFORMATION;
  data.window = SdlWindowOf(request.owner);
  data.title = caption.c_str();
  data.message = text.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  int answer = 0;
  const OpenBox open(icon == w32::MB_ICONERROR ? 1 : 0);
  if (SDL_ShowMessageBox(&data, &answer) != 0) return Unshown(request, fallback);
  return answer > 0 ? answer : fallback;
}

}  // namespace

void InstallMessageBoxPresenter() { SetMessageBoxPresenter(Present); }

}  // namespace detail
}  // namespace plat
