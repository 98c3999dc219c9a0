// The demo player's two dialogs: the cue list and the jump to a time before the end. Each is
// a framework dialog run in a loop of its own that gives live input to the dialog alone and
// draws without running updates, so the replay stands still while it is open.
#include <algorithm>
#include <cstring>
#include <memory>

#include "framework/app/Dialog.h"
#include "framework/app/DialogButton.h"
#include "framework/app/EditWidget.h"
#include "framework/app/KiteAppBase.h"
#include "framework/app/ListWidget.h"
#include "framework/common/StringUtils.h"
#include "framework/graphics/SysFont.h"
#include "platform/base/Clock.h"

namespace Kite {
namespace {

constexpr int kDialogId = 0x4445;  // one at a time; an id no application dialog uses
constexpr int kFieldId = 100;
constexpr int kOk = 1, kCancel = 2;
// Dialog units of an 8-point "Tahoma" in pixels (a quarter of its mean width, an eighth of
// its height).
constexpr double kUnitX = 1.5, kUnitY = 1.625;
constexpr int kJumpTimeLimit = 500;

int Units(int n, double unit) { return static_cast<int>(n * unit); }

class CueListListener : public ListListener {
 public:
  CueListListener(Dialog* dialog, std::vector<int> updates, int now, int* jumpTarget)
      : mDialog(dialog), mUpdates(std::move(updates)), mNow(now), mJumpTarget(jumpTarget) {}
  void ListLineClicked(int, int line, int clickCount) override {
    if (clickCount != 2 || line < 0 || line >= static_cast<int>(mUpdates.size()) || mUpdates[line] <= mNow) return;
    *mJumpTarget = mUpdates[line];
    mDialog->SetResult(kOk);
  }

 private:
  Dialog* mDialog;  // borrowed
  std::vector<int> mUpdates;
  int mNow;
  int* mJumpTarget;  // borrowed
};

// Enter in the field is the "Ok" button.
class JumpFieldListener : public EditListener {
 public:
  explicit JumpFieldListener(Dialog* dialog) : mDialog(dialog) {}
  void EditTextEntered(int, const std::string&) override { mDialog->SetResult(Dialog::ID_OK); }

 private:
  Dialog* mDialog;  // borrowed
};

}  // namespace

int KiteAppBase::RunDemoDialog(Dialog* dialog, Widget* focus) {
  mDemoDialogOpen = true;
  AddDialog(dialog);
  if (focus) mWidgetManager->SetFocus(focus);
  mWidgetManager->SetAllDirty();
  while (!mShutdown.load() && GetDialog(kDialogId) == dialog && dialog->GetResult() == Dialog::kNoResult) {
    w32::MSG msg;
    while (!mShutdown.load() && w32::PeekMessageA(&msg, nullptr, 0, 0, w32::PM_REMOVE)) {
      w32::TranslateMessage(&msg);
      w32::DispatchMessageA(&msg);
    }
    // One message at a time: what follows a closing click stays for the replay's loop.
    bool more = DispatchQueuedMessages(true);
    while (more && dialog->GetResult() == Dialog::kNoResult) more = DispatchQueuedMessages(true);
    if (dialog->GetResult() != Dialog::kNoResult) break;
    DrawFrame();
    if (!more) w32::Sleep(static_cast<w32::DWORD>(mFrameTime));
  }
  int result = dialog->GetResult();
  if (result == Dialog::ID_OK) result = kOk;
  if (result == Dialog::ID_CANCEL) result = kCancel;
  KillDialog(kDialogId);
  mDemoDialogOpen = false;
  // The time spent in the dialog is not owed to the replay.
  mTimeOwed = 0;
  mLastTimingStamp = w32::GetTickCount();
  return result;
}

void KiteAppBase::ShowDemoCueList() {
  auto* dialog = new Dialog(nullptr, nullptr, kDialogId, true, "Marker List", "", "", Dialog::BUTTONS_NONE);
  dialog->Resize(Units(10, kUnitX), Units(10, kUnitY), Units(200, kUnitX), Units(200, kUnitY));
  SysFont font("Tahoma", 8);
  std::vector<int> updates;
  const std::vector<std::string> lines =
      DemoCueLines(mDemo.mCues, mUpdateCount, mDemo.mLastUpdate, mFrameTime, &updates);
  CueListListener listener(dialog, updates, mUpdateCount, &mJumpTarget);
  ListWidget list(kFieldId, &font, &listener);
  for (const std::string& line : lines) list.AddLine(line, false);
  const int top = 40;
  list.Resize(10, top, dialog->mWidth - 20, dialog->mHeight - top - 10);
  dialog->AddWidget(&list);
  RunDemoDialog(dialog, &list);
  if (list.mParent) list.mParent->RemoveWidget(&list);
}

void KiteAppBase::ShowDemoJumpDialog() {
  auto* dialog = new Dialog(nullptr, nullptr, kDialogId, true, "Jump To Time", "", "", Dialog::BUTTONS_OK_CANCEL);
  dialog->Resize(Units(10, kUnitX), Units(10, kUnitY), Units(200, kUnitX), Units(50, kUnitY) + 60);
  dialog->mYesButton->mLabel = "Ok";
  dialog->mNoButton->mLabel = "Cancel";
  SysFont font("Tahoma", 8);
  JumpFieldListener listener(dialog);
  EditWidget edit(kFieldId, &listener);
  edit.SetFont(&font);
  char stored[1000] = {};
  w32::DWORD type = 0, size = sizeof stored - 1;
  if (mRegistry.ReadRegistryValueDirect("DemoJumpTime", &type, stored, &size) && type == w32::REG_SZ)
    edit.SetText(std::string(stored, strnlen(stored, size)));
  edit.Resize(10, 36, dialog->mWidth - 20, font.GetHeight() + 8);
  dialog->AddWidget(&edit);
  const int result = RunDemoDialog(dialog, &edit);
  if (edit.mParent) edit.mParent->RemoveWidget(&edit);
  if (result != kOk) return;
  const std::string text = edit.GetText().substr(0, kJumpTimeLimit);
  mRegistry.WriteRegistryValueDirect("DemoJumpTime", w32::REG_SZ, text.c_str(),
                                     static_cast<w32::DWORD>(text.size() + 1));
  mJumpTarget = DemoJumpTarget(text, mDemo.mLastUpdate, mFrameTime);
}

}  // namespace Kite
