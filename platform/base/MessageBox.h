#pragma once
// Message boxes. A test installs a responder that sees every box and chooses the answer; the
// SDL layer installs a presenter that shows real boxes; a box neither can show is written to
// stderr and the program's log and answered with its default button, so a headless run never
// blocks and no box vanishes without a trace.
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Win32Types.h"

namespace w32 {

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_CANCELTRYCONTINUE = 0x6;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x0;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_APPLMODAL = 0x0;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace w32

namespace plat {

struct MessageBoxRequest {
  w32::HWND owner = nullptr;
  std::string text;     // in the program's code page
  std::string caption;  // in the program's code page
  w32::UINT type = 0;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// The buttons of a box type, in order, as their answer ids.
std::vector<int> MessageBoxButtons(w32::UINT type);
// The answer a box gives when nobody is there to click (its default button).
int MessageBoxDefaultAnswer(w32::UINT type);

// Tests: sees every box first. An empty handler removes it.
void SetMessageBoxResponder(MessageBoxHandler responder);
// The display layer: shows real boxes when no responder is set. An error box (MB_ICONERROR)
// it is handed has been said on stderr already, so that whoever started the program from a
// terminal or a script learns why it stopped.
void SetMessageBoxPresenter(MessageBoxHandler presenter);

// A box that nobody could be shown (no responder or presenter, no display, or the system has
// no way to show one): its caption and text go to stderr (an error box's once only) and to the
// listener, and the caller answers the box's default.
void ReportUnshownMessageBox(const MessageBoxRequest& request);
// The program's log takes the boxes nobody saw. An empty listener removes it.
void SetUnshownMessageBoxListener(std::function<void(const MessageBoxRequest&)> listener);

// Installs a responder for the lifetime of the object and restores the previous one after.
class ScopedMessageBoxResponder {
 public:
  explicit ScopedMessageBoxResponder(MessageBoxHandler responder);
  ~ScopedMessageBoxResponder();
  ScopedMessageBoxResponder(const ScopedMessageBoxResponder&) = delete;
  ScopedMessageBoxResponder& operator=(const ScopedMessageBoxResponder&) = delete;

 private:
  MessageBoxHandler previous_;
};

MessageBoxHandler GetMessageBoxResponder();

}  // namespace plat
