// The crash reporter's windows driven as the player would: the buttons each page offers, the
// retry after a failed upload, the abort while it runs, and the application that shows the
// pages at their sizes.
#include "framework/app/CrashReportWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AppFixture.h"
#include "framework/app/ButtonWidget.h"
#include "framework/app/CrashReport.h"
#include "framework/app/CrashReporterApp.h"
#include "framework/app/TextAreaWidget.h"
#include "platform/base/MessageBox.h"
#include "support/LoopbackServer.h"

namespace {

using Kite::CrashReportWindows;

// The windows get this text as the crash report, and the crash page must show it unchanged, CRLF
// line ends and closing blank line included.
const char kReport[] =
    "Exception: Access Violation (code 0xc0000005) at address 00001234 in thread 1F\r\n"
    "Module: kite\r\nLogical Address: 0001:00000234\r\n\r\n";

// Builds the reporter's arguments from a host and a product, with a fixed version. An empty host
// or an empty product is a case of its own in the button test, so both are passed through as they
// are.
Kite::CrashReporterArguments Arguments(const std::string& host, const std::string& product = "Game") {
  Kite::CrashReporterArguments args;
  args.host = host;
  args.product = product;
  args.version = "2.0";
  return args;
}

// Polls as the progress window's timer does until the windows are done (at most 5 s).
void RunUntilDone(CrashReportWindows& windows) {
  // Running out of rounds is not reported here, so callers check IsDone() themselves afterwards.
  // The sleep lets real time pass for the transfer, while Advance(10) tells the windows about the
  // same 10 ms.
  for (int i = 0; i < 500 && !windows.IsDone(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    windows.Advance(10);
  }
}

// What each page offers, where.
TEST(CrashReportWindows, ButtonsOfTheCrashWindow) {
  // One set of arguments with the buttons expected from it: send says whether the Send Report
  // button exists at all, sendEnabled whether it can be used. The second counts only when the
  // first is true.
  struct Case {
    const char* name;
    Kite::CrashReporterArguments args;
    bool send;
    bool sendEnabled;
  };
  Kite::CrashReporterArguments refused = Arguments("example.org");
  refused.allowSubmit = false;
  // An empty host or a refused submission removes the send button, while an empty product keeps it
  // but disables it.
  const Case cases[] = {
      {"no host", Arguments(""), false, false},
      {"sending not allowed", refused, false, false},
      {"host", Arguments("example.org"), true, true},
      {"no application object", Arguments("example.org", ""), true, false},
  };
  for (const Case& c : cases) {
    CrashReportWindows windows(c.args, kReport);
    EXPECT_STREQ(windows.Title(), "Fatal Error!");
    EXPECT_EQ(windows.Width(), 400);
    EXPECT_EQ(windows.Height(), 300);
    EXPECT_EQ(windows.ReportBox()->GetText(), kReport);
    Kite::ButtonWidget* send = windows.GetButton(CrashReportWindows::kSendReportId);
    Kite::ButtonWidget* close = windows.GetButton(CrashReportWindows::kCloseNowId);
    ASSERT_NE(close, nullptr) << c.name;
    EXPECT_EQ(close->mLabel, "Close Now");
    // Two buttons share the 400 wide page with gaps of 8: 8 + 188 = 196, the second starts at 204
    // and ends at 392. Alone, Close Now starts at 8 and is 384 wide, so it ends at 392 too.
    EXPECT_EQ(close->mX, c.send ? 204 : 8) << c.name;
    EXPECT_EQ(close->mWidth, c.send ? 188 : 384) << c.name;
    EXPECT_EQ(close->mY, 268);
    EXPECT_EQ(close->mHeight, 24);
    ASSERT_EQ(send != nullptr, c.send) << c.name;
    if (send) {
      EXPECT_EQ(send->mLabel, "Send Report");
      EXPECT_EQ(send->mX, 8);
      EXPECT_EQ(send->mWidth, 188);
      EXPECT_EQ(send->mDisabled, !c.sendEnabled) << c.name;
      // The click goes straight to the handler, past the widget's own disabled state, so the
      // handler itself has to ignore it and stay on the crash page.
      windows.ButtonClick(CrashReportWindows::kSendReportId);
      EXPECT_EQ(windows.GetPage(), c.sendEnabled ? CrashReportWindows::kDetailsPage : CrashReportWindows::kCrashPage)
          << c.name;
    }
    // Only the case with an enabled send button has moved on to the details page by now; the
    // others still have Close Now to press.
    if (windows.GetPage() == CrashReportWindows::kCrashPage) {
      windows.ButtonClick(CrashReportWindows::kCloseNowId);
      EXPECT_TRUE(windows.IsDone()) << c.name;
    }
  }
}

TEST(CrashReportWindows, DetailsWindowAbortsOrTakesTheDescription) {
  CrashReportWindows aborted(Arguments("example.org"), kReport);
  aborted.ButtonClick(CrashReportWindows::kSendReportId);
  EXPECT_STREQ(aborted.Title(), "Error Details");
  EXPECT_EQ(aborted.Left(), 80);
  EXPECT_EQ(aborted.GetButton(CrashReportWindows::kContinueId)->mLabel, "Continue");
  EXPECT_EQ(aborted.GetButton(CrashReportWindows::kSendReportId), nullptr) << "the crash window is hidden";
  aborted.ButtonClick(CrashReportWindows::kDetailsAbortId);
  EXPECT_TRUE(aborted.IsDone());
  EXPECT_EQ(aborted.Transfer().GetResult(), Kite::HTTPTransfer::kIdle) << "nothing was sent";

  // The description is cut at 8191 characters; nothing listens on the port, and the player
  // gives up.
  int port = 0;
  ::close(loopback::Listen(1, &port));
  // Answers the failure box with Cancel, so the upload ends instead of being retried. It has to be
  // in place before the upload starts.
  plat::ScopedMessageBoxResponder cancel([](const plat::MessageBoxRequest&) { return w32::IDCANCEL; });
  CrashReportWindows windows(Arguments("127.0.0.1:" + std::to_string(port)), kReport);
  windows.ButtonClick(CrashReportWindows::kSendReportId);
  // Of the 9000 characters the first 8191 are kept and 809 dropped; the cut shows in UserText()
  // once Continue is clicked.
  windows.DescriptionBox()->SetText(std::string(9000, 'x'));
  windows.ButtonClick(CrashReportWindows::kContinueId);
  EXPECT_EQ(windows.UserText(), std::string(8191, 'x'));
  RunUntilDone(windows);
  EXPECT_TRUE(windows.IsDone());
}

// A failed upload asks; retry sends again, cancel ends.
TEST(CrashReportWindows, AFailedUploadOffersRetry) {
  // The server accepts the connection and answers with status 500, so this failure comes from the
  // reply, yet the player sees the same box text as for a failed connection.
  loopback::LoopbackServer server([](int fd) {
    loopback::ReadUntil(fd, "\r\n\r\n");
    loopback::Write(fd, "HTTP/1.1 500 Broken\r\nContent-Length: 0\r\n\r\n");
  });
  std::vector<std::string> boxes;
  // Answers are used up from the front, one for each box, so the list needs as many entries as
  // boxes are expected: the first failure is retried, the second cancelled.
  std::vector<int> answers = {w32::IDRETRY, w32::IDCANCEL};
  plat::ScopedMessageBoxResponder responder([&](const plat::MessageBoxRequest& box) {
    // The mask keeps only the bits that choose the box's buttons, so icon or other flags do not
    // disturb the comparison with MB_RETRYCANCEL.
    boxes.push_back(box.caption + ": " + box.text + " " + std::to_string(box.type & w32::MB_TYPEMASK));
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  });
  CrashReportWindows windows(Arguments(server.Url("")), kReport);
  windows.ButtonClick(CrashReportWindows::kSendReportId);
  windows.ButtonClick(CrashReportWindows::kContinueId);
  EXPECT_STREQ(windows.Title(), "Submitting Report");
  EXPECT_EQ(windows.Width(), 240);
  EXPECT_EQ(windows.Height(), 64);
  RunUntilDone(windows);
  EXPECT_TRUE(windows.IsDone());
  const std::string box = "Connection Failed: Failed to connect to server. " + std::to_string(w32::MB_RETRYCANCEL);
  EXPECT_EQ(boxes, (std::vector<std::string>{box, box}));
  EXPECT_EQ(server.Connections(), 2);
}

// Abort while the server keeps the upload waiting; the dots count the seconds meanwhile.
TEST(CrashReportWindows, AbortStopsTheUpload) {
  // Declared before the server because its handler reads the flag by reference; locals are
  // destroyed in reverse order, so the flag outlives the server.
  std::atomic<bool> release{false};
  loopback::LoopbackServer server([&](int fd) {
    loopback::ReadUntil(fd, "\r\n\r\n");
    while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  plat::ScopedMessageBoxResponder none([](const plat::MessageBoxRequest&) {
    ADD_FAILURE() << "an abort is no failure";
    return w32::IDCANCEL;
  });
  CrashReportWindows windows(Arguments(server.Url("")), kReport);
  windows.ButtonClick(CrashReportWindows::kSendReportId);
  windows.ButtonClick(CrashReportWindows::kContinueId);
  EXPECT_EQ(windows.ProgressText()->GetText(), "Please Wait");
  // Seconds are counted by hand, without waiting. Eleven of them leave one dot, not eleven, so the
  // text does not simply grow by a dot each second.
  for (int second = 1; second <= 11; ++second) windows.CountSecond();
  EXPECT_EQ(windows.ProgressText()->GetText(), "Please Wait .");
  windows.Advance(40);
  EXPECT_FALSE(windows.IsDone());
  windows.ButtonClick(CrashReportWindows::kProgressAbortId);
  // The abort may need some further rounds before the windows are done, so they are polled before
  // the result is read.
  RunUntilDone(windows);
  EXPECT_TRUE(windows.IsDone());
  EXPECT_EQ(windows.Transfer().GetResult(), Kite::HTTPTransfer::kAborted);
  // Lets the waiting handler leave its loop. The checks above are EXPECT, which carry on after a
  // failure; an ASSERT would return early and skip this line.
  release.store(true);
}

// The application shows each page in a window of the page's size and title, above every other
// (a game whose main thread a crash stopped may keep a topmost full-screen window), and ends
// with the windows.
TEST(CrashReporterApp, WindowFollowsThePages) {
  plat::SetSdlWindowsEnabled(false);
  auto video = std::make_unique<plat::FakeVideo>();
  plat::InstallVideo(std::move(video));
  {
    Kite::CrashReporterApp app(Arguments("127.0.0.1:1"), kReport);
    // The process id keeps the product name distinct between test processes running at the same
    // time; it is added before Initialize().
    app.mProductName += std::to_string(getpid());
    app.Initialize();
    app.mLoaderFinished.store(true);
    // The helpers read mMainWindow anew at each call, since a page change may put another window
    // there.
    const auto title = [&] {
      char text[64] = {};
      w32::GetWindowTextA(app.mMainWindow, text, sizeof text);
      return std::string(text);
    };
    const auto clientWidth = [&] {
      w32::RECT r{};
      w32::GetClientRect(app.mMainWindow, &r);
      return r.right - r.left;
    };
    const auto topmost = [&] {
      return (w32::GetWindowLongPtrA(app.mMainWindow, w32::GWL_EXSTYLE) & w32::WS_EX_TOPMOST) != 0;
    };
    EXPECT_EQ(title(), "Fatal Error!");
    EXPECT_EQ(clientWidth(), 400);
    EXPECT_TRUE(topmost());
    app.Windows().ButtonClick(CrashReportWindows::kSendReportId);
    // The click changes the page; the application's window is checked only after a step has let it
    // catch up.
    app.StepUntilUpdated();
    EXPECT_EQ(title(), "Error Details");
    EXPECT_TRUE(topmost()) << "the page's new window";
    EXPECT_EQ(app.mWidgetManager->mFocusWidget, app.Windows().DescriptionBox());
    EXPECT_TRUE(app.mWidgetManager->HasWidget(app.Windows().DescriptionBox()));
    // Nothing listens on port 1: the upload fails and the player gives up.
    plat::ScopedMessageBoxResponder cancel([](const plat::MessageBoxRequest&) { return w32::IDCANCEL; });
    app.Windows().ButtonClick(CrashReportWindows::kContinueId);
    app.StepUntilUpdated();
    EXPECT_EQ(title(), "Submitting Report");
    EXPECT_EQ(clientWidth(), 240);
    for (int i = 0; i < 500 && !app.IsShutDown(); ++i) app.StepUntilUpdated();
    EXPECT_TRUE(app.IsShutDown());
  }
  // Runs after the inner block has destroyed the application, so its window is no longer in use
  // when the window system is reset and the fake video removed.
  plat::ResetWindowSystem();
  plat::InstallVideo(nullptr);
}

}  // namespace
