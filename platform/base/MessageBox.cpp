/*
 * Answers Win32-style message boxes through replaceable handlers. MessageBoxA packs its arguments
 * into a request and offers it to the responder, then to the presenter; with neither, the box is
 * reported as unshown and gets its default answer. The handlers are shared by all threads under
 * one lock, and are copied out of it before they are called.
 */
#include "platform/base/MessageBox.h"

#include <cstdio>
#include <mutex>

#include "platform/base/CodePage.h"

namespace plat {
namespace {

struct Handlers {
  std::mutex lock;
  MessageBoxHandler responder;
  MessageBoxHandler presenter;
  std::function<void(const MessageBoxRequest&)> unshown;
};

Handlers& TheHandlers() {
  static Handlers* h = new Handlers;  // never destroyed: boxes may come during exit
  return *h;
}

// The icon is a value in bits 4 to 7, not a set of flags, so the whole field is compared: 0x14
// (yes/no with the error icon) gives 0x10 and matches.
bool IsErrorBox(const MessageBoxRequest& request) { return (request.type & 0xF0) == w32::MB_ICONERROR; }

void SayOnStderr(const MessageBoxRequest& request) {
  std::fprintf(stderr, "[%s] %s\n", Cp1251ToUtf8(request.caption).c_str(), Cp1251ToUtf8(request.text).c_str());
}

}  // namespace

std::vector<int> MessageBoxButtons(w32::UINT type) {
  using namespace w32;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    // MB_OK and unlisted types get a single button, so the list is never empty and
    // MessageBoxDefaultAnswer may call front().
    default: return {IDOK};
  }
}

int MessageBoxDefaultAnswer(w32::UINT type) {
  const std::vector<int> buttons = MessageBoxButtons(type);
  // MB_YESNO with MB_DEFBUTTON2 is 0x104: the index is 1 and the answer IDNO. An index past the
  // last button falls back to the first.
  const size_t index = (type & w32::MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

void SetMessageBoxResponder(MessageBoxHandler responder) {
  std::lock_guard<std::mutex> lock(TheHandlers().lock);
  TheHandlers().responder = std::move(responder);
}

MessageBoxHandler GetMessageBoxResponder() {
  std::lock_guard<std::mutex> lock(TheHandlers().lock);
  return TheHandlers().responder;
}

void SetMessageBoxPresenter(MessageBoxHandler presenter) {
  std::lock_guard<std::mutex> lock(TheHandlers().lock);
  TheHandlers().presenter = std::move(presenter);
}

void ReportUnshownMessageBox(const MessageBoxRequest& request) {
  // MessageBoxA has already printed an error box by the time it gets here.
  if (!IsErrorBox(request)) SayOnStderr(request);
  std::function<void(const MessageBoxRequest&)> listener;
  {
    std::lock_guard<std::mutex> lock(TheHandlers().lock);
    listener = TheHandlers().unshown;
  }
  if (listener) listener(request);
}

void SetUnshownMessageBoxListener(std::function<void(const MessageBoxRequest&)> listener) {
  std::lock_guard<std::mutex> lock(TheHandlers().lock);
  TheHandlers().unshown = std::move(listener);
}

ScopedMessageBoxResponder::ScopedMessageBoxResponder(MessageBoxHandler responder)
    : previous_(GetMessageBoxResponder()) {
  SetMessageBoxResponder(std::move(responder));
}

// Nested objects must end in reverse order of their making, or an older responder comes back too
// early.
ScopedMessageBoxResponder::~ScopedMessageBoxResponder() { SetMessageBoxResponder(std::move(previous_)); }

}  // namespace plat

namespace w32 {

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  plat::MessageBoxRequest request;
  request.owner = owner;
  request.text = text ? text : "";
  request.caption = caption ? caption : "Error";
  request.type = type;
  // The lock is not recursive: a handler that opened another box or replaced a handler while it
  // was held would deadlock.
  plat::MessageBoxHandler responder, presenter;
  {
    plat::Handlers& h = plat::TheHandlers();
    std::lock_guard<std::mutex> lock(h.lock);
    responder = h.responder;
    presenter = h.presenter;
  }
  if (responder) return responder(request);
  // A dialog alone is lost on whoever started the program from a terminal or a script.
  if (plat::IsErrorBox(request)) plat::SayOnStderr(request);
  if (presenter) return presenter(request);
  plat::ReportUnshownMessageBox(request);
  return plat::MessageBoxDefaultAnswer(type);
}

}  // namespace w32
