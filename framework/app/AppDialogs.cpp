// The application's dialogs: a map by id with a list in adding order, modality through the
// widget manager, and deletion deferred past the running step.
#include "framework/app/Dialog.h"
#include "framework/app/KiteAppBase.h"

namespace Kite {

// Opens, finds and closes dialogs so that an id names at most one open dialog. Showing builds a
// dialog through NewDialog and registers it through AddDialogWithId; the kill calls end in
// KillDialogEx, which undoes that registration.
Dialog* KiteAppBase::NewDialog(int id, bool modal, const std::string& header, const std::string& lines,
                               const std::string& footer, int buttonMode) {
  return new Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode);
}

Dialog* KiteAppBase::ShowDialog(int id, bool modal, const std::string& header, const std::string& lines,
                                const std::string& footer, int buttonMode) {
  KillDialog(id);
  Dialog* dialog = NewDialog(id, modal, header, lines, footer, buttonMode);
  AddDialogWithId(id, dialog);
  return dialog;
}

Dialog* KiteAppBase::GetDialog(int id) {
  auto it = mDialogMap.find(id);
  return it == mDialogMap.end() ? nullptr : it->second;
}

void KiteAppBase::AddDialog(Dialog* dialog) { AddDialogWithId(dialog->mId, dialog); }

void KiteAppBase::AddDialogWithId(int id, Dialog* dialog) {
  KillDialog(id);
  // Width 0 means no size was set: in an 800 by 600 application the dialog becomes 400 wide at x
  // 200, y 120.
  if (dialog->mWidth == 0) {
    const int width = mWidth / 2;
    dialog->Resize((mWidth - width) / 2, mHeight / 5, width, dialog->GetPreferredHeight(width));
  }
  mDialogMap[id] = dialog;
  mDialogList.push_back(dialog);
  mWidgetManager->AddWidget(dialog);
  if (dialog->IsModal()) {
    mWidgetManager->PushBaseModal(dialog);
    ModalOpen();
  }
}

// Goes by mId, so it finds the dialog only if it was added under that id.
bool KiteAppBase::KillDialogPtr(Dialog* dialog) { return KillDialog(dialog->mId); }

bool KiteAppBase::KillDialog(int id) { return KillDialogEx(id, true, true); }

bool KiteAppBase::KillDialogEx(int id, bool remove, bool deleteIt) {
  auto it = mDialogMap.find(id);
  if (it == mDialogMap.end()) return false;
  Dialog* dialog = it->second;
  // A result set before the kill is kept; only -1 becomes 0.
  if (dialog->GetResult() == -1) dialog->SetResult(0);
  mDialogList.remove(dialog);
  mDialogMap.erase(it);
  if (remove || deleteIt) mWidgetManager->RemoveWidget(dialog);
  if (dialog->IsModal()) {
    ModalClose();
    mWidgetManager->PopBaseModal(dialog);
  }
  // The object must outlive this call: ShowDemoCueList still reaches the dialog through its list's
  // mParent afterwards.
  if (deleteIt) DeferDeleteWidget(dialog);
  return true;
}

// Dialog 5 reports yes as 2005 and no as 3005; yes of dialog 1005 would also be 3005. Other
// buttons are not passed on.
void KiteAppBase::DialogButtonPress(int dialogId, int buttonId) {
  if (buttonId == Dialog::ID_YES) {
    ButtonPress(dialogId + 2000);
  } else if (buttonId == Dialog::ID_NO) {
    ButtonPress(dialogId + 3000);
  }
}

void KiteAppBase::DialogButtonClick(int dialogId, int buttonId) {
  if (buttonId == Dialog::ID_YES) {
    ButtonClick(dialogId + 2000);
  } else if (buttonId == Dialog::ID_NO) {
    ButtonClick(dialogId + 3000);
  }
}

}  // namespace Kite
