/*
 * Drives the Windows-style calls for time, message boxes, process exit, debug output and error
 * texts, mostly through hooks that stand in for the outside world. A hook outlives the call that
 * sets it, so each test either holds it in a scoped object or sets it back before it ends;
 * otherwise later tests would run against it.
 */
#include "platform/base/Clock.h"
#include "platform/base/LastError.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Process.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, ManualClockOnlyMovesWhenAskedOrSleptOn) {
  plat::ScopedManualClock manual(5000000);
  const w32::DWORD t0 = w32::GetTickCount();
  EXPECT_EQ(t0, 5000u);
  w32::Sleep(250);
  EXPECT_EQ(w32::GetTickCount(), 5250u);
  manual.clock().AdvanceMicros(1500);
  w32::LARGE_INTEGER count, freq;
  ASSERT_TRUE(w32::QueryPerformanceCounter(&count));
  ASSERT_TRUE(w32::QueryPerformanceFrequency(&freq));
  // In microseconds: 5000000 at the start, 250000 for the sleep of 250 ms and 1500 for the advance
  // make 5251500.
  EXPECT_EQ(count.QuadPart, 5251500);
  EXPECT_EQ(freq.QuadPart, 1000000);
}

TEST(MessageBox, TheResponderAnswersAndWithoutOneTheDefaultButtonDoes) {
  using namespace w32;
  {
    plat::MessageBoxRequest seen;
    plat::ScopedMessageBoxResponder responder([&](const plat::MessageBoxRequest& r) {
      seen = r;
      return IDIGNORE;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_ABORTRETRYIGNORE), IDIGNORE);
    EXPECT_EQ(seen.text, "text");
    EXPECT_EQ(seen.caption, "caption");
  }
  EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_OK), IDOK);
  // The second button of Abort, Retry, Ignore is Retry.
  EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2), IDRETRY);
  EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNO), IDYES);
}

TEST(Process, ExitHandlerAndDebuggerOutputCanBeObserved) {
  struct Exited {
    int code;
  };
  // Throwing leaves ExitProcess without ending the test program and carries the code out to the
  // catch below.
  plat::SetExitHandler([](int code) { throw Exited{code}; });
  try {
    w32::ExitProcess(3);
  } catch (const Exited& e) {
    EXPECT_EQ(e.code, 3);
  }
  plat::SetExitHandler(nullptr);

  std::string out;
  plat::SetDebugOutputSink([&](const std::string& s) { out += s; });
  w32::OutputDebugStringA("hello");
  plat::SetDebugOutputSink(nullptr);
  EXPECT_EQ(out, "hello");
  plat::SetDebuggerAttachedOverride(1);
  EXPECT_TRUE(w32::IsDebuggerPresent());
  plat::SetDebuggerAttachedOverride(-1);
}

TEST(LastError, MessagesEndInALineBreakAndErrnoMaps) {
  char buf[256];
  ASSERT_GT(w32::FormatMessageA(w32::FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 2, 0, buf, sizeof buf, nullptr), 0u);
  EXPECT_STREQ(buf, "The system cannot find the file specified.\r\n");
  // Room for 5 holds 4 characters and the closing zero; the count returned leaves the zero out.
  EXPECT_EQ(w32::FormatMessageA(0, nullptr, 2, 0, buf, 5, nullptr), 4u);
  EXPECT_STREQ(buf, "The ");
  plat::SetLastErrorFromErrno(ENOENT);
  EXPECT_EQ(w32::GetLastError(), w32::ERROR_FILE_NOT_FOUND);
}

}  // namespace
