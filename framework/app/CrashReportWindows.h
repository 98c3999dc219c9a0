#pragma once
// The crash reporter's three windows, as state and widgets apart from any window system: the
// crash window ("Fatal Error!": the notice, the report, "Send Report" and "Close Now"), the
// details window ("Error Details": the player's description, "Continue" and "Abort") and the
// progress window ("Submitting Report": "Please Wait" with its dots, "Abort") while the report
// transfer runs. Whoever shows them adds the current page's widgets to a widget manager, sizes
// its window to the page, drives the two timers and ends when `gCrashDone` is set.
//
//   CrashReportWindows windows(args, report);
//   while (!windows.IsDone()) { ...show windows.GetPage()...; windows.Advance(10); }
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/ButtonListener.h"
#include "framework/app/HTTPTransfer.h"
#include "platform/base/Win32Types.h"

namespace Kite {

class ButtonWidget;
class Font;
class TextAreaWidget;
class Widget;

// What a crashed run hands to its reporter: the command line
//   <program> -crashreport <report file> <attachment> <host> <product> <version> <1|0> [name=value...]
// with the attachment empty when there is none and the last flag allowing the upload.
struct CrashReporterArguments {
  std::string reportPath;
  std::string attachment;
  std::string host;
  std::string product;  // empty when the crashed run had no application object
  std::string version;
  bool allowSubmit = true;
  std::map<std::string, std::string> fields;
};

// False (at once) for any command line that is not the reporter's.
bool ParseCrashReporterArguments(int argc, char** argv, CrashReporterArguments* out);

class CrashReportWindows : public ButtonListener {
 public:
  enum Page { kCrashPage, kDetailsPage, kProgressPage };
  enum ButtonId { kSendReportId = 1, kCloseNowId, kContinueId, kDetailsAbortId, kProgressAbortId };
  static constexpr int kPollMillis = 20;
  static constexpr int kCountMillis = 1000;
  // The most of the player's description that goes into the report.
  static constexpr size_t kMaxUserText = 8191;

  // Clears `gCrashDone`. The report is the text of the report file.
  CrashReportWindows(CrashReporterArguments args, std::string report);
  ~CrashReportWindows() override;
  CrashReportWindows(const CrashReportWindows&) = delete;
  CrashReportWindows& operator=(const CrashReportWindows&) = delete;

  Page GetPage() const { return mPage; }
  bool IsDone() const;
  // The current page's window: title, client size and place.
  const char* Title() const;
  int Width() const;
  int Height() const;
  int Left() const;
  int Top() const;
  // The current page's widgets, back to front, and the one that takes the focus (or null).
  std::vector<Widget*> Widgets() const;
  Widget* FocusWidget() const;
  // The button of that id on the current page; null when the page has none.
  ButtonWidget* GetButton(int id) const;
  // The report box of the crash window and the description box of the details window.
  TextAreaWidget* ReportBox() const { return mReportBox.get(); }
  TextAreaWidget* DescriptionBox() const { return mDescriptionBox.get(); }
  TextAreaWidget* ProgressText() const { return mProgressText.get(); }
  const std::string& UserText() const { return mUserText; }
  // "Exception at ssss:oooooooo" from the report's logical address.
  const std::string& ErrorTitle() const { return mErrorTitle; }
  HTTPTransfer& Transfer() { return mTransfer; }
  // The window that owns the message boxes.
  void SetOwnerWindow(w32::HWND window) { mOwner = window; }

  // A button of the current page released over it; a disabled button does nothing.
  void ButtonClick(int id) override;
  // The window's close box.
  void Close();
  // The progress window's timers: the transfer's state every 20 ms, the dots every second.
  void Poll();
  void CountSecond();
  // Runs the progress window's timers for the time that passed.
  void Advance(int millis);

 private:
  void ShowPage(Page page);
  void Submit();
  void Finish();

  CrashReporterArguments mArgs;
  std::string mReport;
  std::string mErrorTitle;
  std::string mUserText;
  Page mPage = kCrashPage;
  w32::HWND mOwner = nullptr;
  HTTPTransfer mTransfer;
  int mCounter = 0;
  int mPollAcc = 0;
  int mCountAcc = 0;
  std::unique_ptr<Font> mNoticeFont;
  std::unique_ptr<Font> mTextFont;
  std::unique_ptr<Font> mButtonFont;
  std::unique_ptr<Font> mWaitFont;
  std::unique_ptr<Widget> mFace;  // the button-face background of every page
  std::unique_ptr<TextAreaWidget> mCrashNotice;
  std::unique_ptr<TextAreaWidget> mReportBox;
  std::unique_ptr<TextAreaWidget> mDetailsNotice;
  std::unique_ptr<TextAreaWidget> mDescriptionBox;
  std::unique_ptr<TextAreaWidget> mProgressText;
  std::unique_ptr<ButtonWidget> mButtons[kProgressAbortId + 1];
};

}  // namespace Kite
