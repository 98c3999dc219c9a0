// The crash reporter: this program started again by a crashed run, with the place of its
// report, the attachment, the report server and the product. It shows the report and, when a
// server is set and sending is allowed, offers to send it; a failed upload offers another try.
#include <cstdio>
#include <utility>

#include "framework/app/CrashReport.h"
#include "framework/app/CrashReporterApp.h"
#include "platform/base/AtomicFile.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"

namespace Kite {

namespace {

// Long enough for the window to be drawn a few times.
constexpr int kHeadlessUpdates = 50;

}  // namespace

CrashReporterApp::CrashReporterApp(CrashReporterArguments args, std::string report)
    : mWindows(std::move(args), std::move(report)), mShownPage(mWindows.GetPage()) {
  mProductName = "CrashReporter";
  TakePageWindow();
  mCommandLineRead = true;  // its own command line is the report's, not the framework's
  mSingleInstance = false;
  mNoSound = true;
}

CrashReporterApp::~CrashReporterApp() { mWidgetManager->RemoveAllWidgets(); }

void CrashReporterApp::InitHook() {
  KeepAboveTheGame();
  AddPageWidgets();
}

void CrashReporterApp::KeepAboveTheGame() {
  w32::SetWindowPos(mMainWindow, w32::HWND_TOPMOST, 0, 0, 0, 0, w32::SWP_NOMOVE | w32::SWP_NOSIZE);
}

void CrashReporterApp::TakePageWindow() {
  mTitle = mWindows.Title();
  mWidth = mWindows.Width();
  mHeight = mWindows.Height();
  mSettings.preferred_x = mWindows.Left();
  mSettings.preferred_y = mWindows.Top();
}

void CrashReporterApp::AddPageWidgets() {
  mWindows.SetOwnerWindow(mMainWindow);
  for (Widget* w : mWindows.Widgets()) mWidgetManager->AddWidget(w);
  mWidgetManager->SetFocus(mWindows.FocusWidget());
}

void CrashReporterApp::ShowPage() {
  mShownPage = mWindows.GetPage();
  mWidgetManager->RemoveAllWidgets();
  TakePageWindow();
  RecreateScreenMode();
  KeepAboveTheGame();
  AddPageWidgets();
}

void CrashReporterApp::UpdateWidgets() {
  KiteAppBase::UpdateWidgets();
  if (mShutdown.load()) return;
  if (mHeadlessUpdates > 0 && mUpdateCount >= mHeadlessUpdates && mWindows.GetPage() == CrashReportWindows::kCrashPage)
    mWindows.ButtonClick(CrashReportWindows::kCloseNowId);
  mWindows.Advance(mFrameTime);
  if (mWindows.IsDone()) return Shutdown();
  if (mWindows.GetPage() != mShownPage) ShowPage();
}

void CrashReporterApp::CloseRequest() {
  mWindows.Close();
  if (mWindows.IsDone()) Shutdown();
}

bool RunCrashReporter(int argc, char** argv) {
  CrashReporterArguments args;
  if (!ParseCrashReporterArguments(argc, argv, &args)) return false;
  std::string report;
  if (!plat::ReadWholeFile(args.reportPath, report)) return true;
  const bool headless = plat::IsVideoHeadless();
  if (headless)
    std::fprintf(stderr, "Fatal Error!: An unexpected error has occured! The report is in %s\n",
                 args.reportPath.c_str());
  CrashReporterApp app(std::move(args), std::move(report));
  if (headless) app.mHeadlessUpdates = kHeadlessUpdates;
  app.Initialize();
  app.Run();
  return true;
}

}  // namespace Kite
