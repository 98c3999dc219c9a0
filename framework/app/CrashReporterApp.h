#pragma once
// The crash reporter's application: one window that shows the crash report windows' current
// page at its size and title, hands it the input and its timers, and ends with them. Where
// nobody can see the window (a headless display), the crash window is drawn for a moment and
// then answered as nobody is there to answer it: "Close Now".
#include <string>

#include "framework/app/CrashReportWindows.h"
#include "framework/app/KiteAppBase.h"

namespace Kite {

class CrashReporterApp : public KiteAppBase {
 public:
  CrashReporterApp(CrashReporterArguments args, std::string report);
  ~CrashReporterApp() override;

  CrashReportWindows& Windows() { return mWindows; }
  // Headless: the updates the crash window stays before it closes; 0 waits for the player.
  int mHeadlessUpdates = 0;

  // Settings belong to the crashed product: the reporter neither reads nor writes them.
  void LoadSettings() override {}
  void SaveSettings() override {}
  // The reporter stays in the folder it was started in, where relative paths point.
  bool ChangeDirHook(const std::string&) override { return true; }
  void InitHook() override;
  void UpdateWidgets() override;
  void CloseRequest() override;

 private:
  // Puts the window and the widgets in line with the windows' page.
  void ShowPage();
  // The page's title, client size and place become the window's.
  void TakePageWindow();
  // The page's widgets join the manager, and its edit box takes the focus.
  void AddPageWidgets();
  // A crash on another thread than the main one leaves the crashed game's window on the
  // screen, topmost when it was full screen: the report must stand above it.
  void KeepAboveTheGame();

  CrashReportWindows mWindows;
  CrashReportWindows::Page mShownPage;
};

}  // namespace Kite
