/*
 * Checks the platform layer's Win32 calls for named mutexes, broadcast notices, message boxes, the
 * clipboard, modules and cursors. Where two instances matter, a test forks: the child acts as the
 * other copy and reports through its exit code, and the parent waits for it before looking at its
 * own messages or files. Those tests depend on shared state outside the process, namely the
 * environment variables that choose the runtime folder and data home, and the lock and socket
 * files found through them. Names built from the process id keep most of them apart, and
 * environment changes are either undone by scoped objects or made in a child.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "WindowFixture.h"
#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/sdl/Clipboard.h"
#include "platform/sdl/Cursor.h"
#include "platform/sdl/Modules.h"
#include "platform/sdl/Mutex.h"
#include "platform/sdl/WindowState.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

using namespace w32;
using kite_test::WindowTest;

// The parent holds the mutex across both forks, so each child meets a name in use. The first
// shares the data home and must be refused; the second differs only in XDG_DATA_HOME and must get
// the lock.
TEST_F(WindowTest, ASecondInstanceIsRefusedAndTheFirstHearsOfIt) {
  // Names of their own keep parallel test processes apart.
  const std::string product = "Kite" + std::to_string(getpid());
  const UINT notify = RegisterWindowMessageA(("Notify" + product).c_str());
  HANDLE mutex = CreateMutexA(nullptr, TRUE, (product + "Mutex").c_str());
  ASSERT_NE(mutex, nullptr);
  // CreateMutexA hands out a handle whether or not the name was taken, so only the last error
  // tells a first instance from a second.
  ASSERT_EQ(GetLastError(), ERROR_SUCCESS);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The second instance: no SDL here, only what a second start does before any window.
    const UINT id = RegisterWindowMessageA(("Notify" + product).c_str());
    HANDLE second = CreateMutexA(nullptr, TRUE, (product + "Mutex").c_str());
    // Exit code 2 carries the failure to the parent, since a failed expectation in the child would
    // not count there. _exit leaves without running the exit handlers copied from the parent.
    if (!second || GetLastError() != ERROR_ALREADY_EXISTS) _exit(2);
    PostMessageA(HWND_BROADCAST, id, 0, 0);
    _exit(0);
  }
  int status = 0;
  // Waiting first means the notice has been posted before the parent collects its messages, so no
  // delay is needed.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the second instance saw the name taken";
  const auto seen = Take({notify});
  EXPECT_EQ(seen.size(), 1u);

  // A copy with another data home is another set of player files: it runs beside this one,
  // and its notices do not reach this one.
  kite_test::TempDir other;
  const pid_t elsewhere = fork();
  ASSERT_GE(elsewhere, 0);
  if (elsewhere == 0) {
    // Set after the fork, so the parent's environment, and with it the lock it holds, stays as it
    // was.
    setenv("XDG_DATA_HOME", other.path().c_str(), 1);
    const UINT id = RegisterWindowMessageA(("Notify" + product).c_str());
    HANDLE own = CreateMutexA(nullptr, TRUE, (product + "Mutex").c_str());
    if (!own || GetLastError() != ERROR_SUCCESS) _exit(2);
    PostMessageA(HWND_BROADCAST, id, 0, 0);
    _exit(0);
  }
  ASSERT_EQ(waitpid(elsewhere, &status, 0), elsewhere);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the copy with another home took a lock of its own";
  EXPECT_EQ(Take({notify}).size(), 0u) << "another home's notice";

  EXPECT_TRUE(CloseHandle(mutex));
  HANDLE again = CreateMutexA(nullptr, TRUE, (product + "Mutex").c_str());
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "closing the handle lets the name go";
  CloseHandle(again);
}

// lstat looks at the name itself and not at what it points to, so a link with no target still
// counts as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

TEST_F(WindowTest, AnInstancesNotifySocketGoesWithIt) {
  const std::string folder = plat::detail::NotifyFolder();
  const std::string own = folder + std::to_string(getpid()) + ".sock";
  ASSERT_TRUE(Exists(own));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another instance: a window of its own opens its socket; leaving by exit takes it away.
    CreateWindowExA(0, "TestWindow", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // The argument is worked out before exit begins, so 0 says the socket was there while the
    // child ran. It has to be exit and not _exit: the socket is removed by exit handling, which
    // _exit would skip.
    std::exit(Exists(folder + std::to_string(getpid()) + ".sock") ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child had a socket of its own";
  EXPECT_FALSE(Exists(folder + std::to_string(child) + ".sock"));
  EXPECT_TRUE(Exists(own)) << "the child left this process's socket alone";
}

// Points XDG_RUNTIME_DIR and TMPDIR into a test folder while it lives.
class RuntimeIn {
 public:
  explicit RuntimeIn(const std::string& folder) {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
      const char* v = std::getenv(name);
      // The one-character mark "\1" stands for a variable that was not set, which keeps it
      // distinct from one set to an empty string; the destructor then unsets it instead of
      // restoring a value.
      saved_.emplace_back(name, v ? std::string(v) : std::string("\1"));
    }
    setenv("XDG_RUNTIME_DIR", (folder + "/run").c_str(), 1);
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~RuntimeIn() {
    for (const auto& [name, value] : saved_) {
      if (value == "\1")
        unsetenv(name);
      else
        setenv(name, value.c_str(), 1);
    }
  }

 private:
  std::vector<std::pair<const char*, std::string>> saved_;
};

// A runtime folder too long for a socket's address keeps the notices in it all the same: they
// travel between the copies, and nothing of them lands in a shared folder such as /tmp, where
// nothing would take it away again.
TEST_F(WindowTest, ALongRuntimeFolderKeepsTheNoticesInIt) {
  kite_test::TempDir dir;
  // The two names and their slashes add 122 characters to the temporary path, more than the 108
  // bytes Linux gives a socket address.
  const std::string deep = dir.path() + "/" + std::string(60, 'r') + "/" + std::string(60, 'u');
  ASSERT_TRUE(plat::MakeDirectories(deep));
  const std::string product = "Long" + std::to_string(getpid());
  const UINT notify = RegisterWindowMessageA(("Notify" + product).c_str());
  const std::string shared = "/tmp/vindels-notify-" + std::to_string(getuid()) + "-" + plat::InstanceName();
  // An earlier run or another program may have left the shared folder, so its absence is demanded
  // at the end only if it was absent here.
  const bool there_before = Exists(shared);
  {
    RuntimeIn runtime(deep);
    // The fixture's endpoint belongs to the old runtime folder; closing and opening it again after
    // the variables change moves it to the new one.
    plat::detail::CloseNotifyEndpoint();
    plat::detail::OpenNotifyEndpoint();
    const std::string folder = plat::detail::NotifyFolder();
    EXPECT_EQ(folder.rfind(deep + "/run/", 0), 0u) << folder;
    EXPECT_TRUE(Exists(folder + std::to_string(getpid()) + ".sock"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PostMessageA(HWND_BROADCAST, RegisterWindowMessageA(("Notify" + product).c_str()), 7, 0);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const auto seen = Take({notify});
    ASSERT_EQ(seen.size(), 1u) << "the other copy's notice";
    EXPECT_EQ(seen[0].wparam, 7u);
    // Closed while the variables still name the deep folder; the endpoint opened after this scope
    // then uses the restored ones.
    plat::detail::CloseNotifyEndpoint();
  }
  plat::detail::OpenNotifyEndpoint();  // the test's own again
  if (!there_before) {
    EXPECT_FALSE(Exists(shared));
  }
}

// One lock a set of player files: the data home decides, as the file system resolves it.
TEST(Mutex, TheLockIsTheDataHomes) {
  kite_test::TempDir dir;
  RuntimeIn runtime(dir.path());
  const std::string name = "Homes" + std::to_string(getpid());
  ASSERT_EQ(mkdir((dir.path() + "/a").c_str(), 0700), 0);
  ASSERT_EQ(symlink((dir.path() + "/a").c_str(), (dir.path() + "/to-a").c_str()), 0);
  // Declared outside the scope so the lock stays held after XDG_DATA_HOME is put back.
  HANDLE first = nullptr;
  {
    kite_test::ScopedEnv home("XDG_DATA_HOME", dir.path() + "/a");
    first = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
  }
  const struct {
    const char* home;
    DWORD error;
  } cases[] = {
      {"/a", ERROR_ALREADY_EXISTS},  // the same home
      {"/to-a", ERROR_ALREADY_EXISTS},  // the same home through a link
      {"/a/../a/", ERROR_ALREADY_EXISTS},
      {"/b", ERROR_SUCCESS},  // another home, not made yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.home);
    kite_test::ScopedEnv home("XDG_DATA_HOME", dir.path() + c.home);
    HANDLE again = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), c.error);
    // Closing a refused handle must not release the first one's lock: the second and third rows
    // would otherwise see ERROR_SUCCESS.
    CloseHandle(again);
  }
  CloseHandle(first);
}

TEST(Mutex, NeitherAPlantedLinkNorASharedFolderHoldsTheLock) {
  kite_test::TempDir dir;
  RuntimeIn runtime(dir.path());
  const std::string name = "Planted" + std::to_string(getpid());
  // In the private folder, a link where the lock file goes is not followed.
  ASSERT_EQ(plat::RuntimeFolder(), dir.path() + "/run/");
  // Nothing is created at this path, so the link dangles. If opening the lock followed it, the
  // file would appear here and show it.
  const std::string target = dir.path() + "/made-through-the-link";
  ASSERT_EQ(symlink(target.c_str(), (plat::InstanceFolder() + "mutex-" + name + ".lock").c_str()), 0);
  HANDLE through = CreateMutexA(nullptr, TRUE, name.c_str());
  EXPECT_EQ(through, nullptr);
  EXPECT_FALSE(Exists(target));

  // No private folder at all: no lock file anywhere, and no instance is kept out.
  chmod((dir.path() + "/run").c_str(), 0777);
  ASSERT_EQ(mkdir((dir.path() + "/vindels-" + std::to_string(getuid())).c_str(), 0777), 0);
  // mkdir's mode is cut down by the umask, so chmod is needed to make the folder really open to
  // everyone.
  chmod((dir.path() + "/vindels-" + std::to_string(getuid())).c_str(), 0777);
  ASSERT_EQ(plat::RuntimeFolder(), "");
  HANDLE first = CreateMutexA(nullptr, TRUE, "Shared");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // The same name is asked for while the first handle is open, yet it succeeds: without a private
  // folder there is nothing to tell the instances apart.
  HANDLE second = CreateMutexA(nullptr, TRUE, "Shared");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_FALSE(Exists(dir.path() + "/run/mutex-Shared.lock"));
  EXPECT_FALSE(Exists(dir.path() + "/vindels-" + std::to_string(getuid()) + "/mutex-Shared.lock"));
  CloseHandle(first);
  CloseHandle(second);
  chmod((dir.path() + "/run").c_str(), 0700);
}

TEST_F(WindowTest, MessageBoxesGoToTheResponderBeforeTheScreen) {
  plat::MessageBoxRequest asked;
  // The request is copied out through a reference, so the variable is declared before the
  // responder and outlives it.
  plat::ScopedMessageBoxResponder responder([&](const plat::MessageBoxRequest& r) {
    asked = r;
    return IDNO;
  });
  EXPECT_EQ(MessageBoxA(hwnd_, "Keep it?", "Question", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(asked.owner, hwnd_);
  EXPECT_EQ(asked.text, "Keep it?");
}

TEST_F(WindowTest, ABoxNothingCanShowIsReportedAndAnsweredByItsDefault) {
  // Without a desktop SDL has no way to show the box.
  kite_test::ScopedEnv display("DISPLAY", nullptr);
  kite_test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  std::vector<std::string> heard;
  plat::SetUnshownMessageBoxListener(
      [&](const plat::MessageBoxRequest& r) { heard.push_back(r.caption + ": " + r.text); });
  testing::internal::CaptureStderr();
  // MB_DEFBUTTON2 picks the second of OK and Cancel, hence IDCANCEL as the answer.
  EXPECT_EQ(MessageBoxA(hwnd_, "Num Images: 3", "Video Stats", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  const std::string printed = testing::internal::GetCapturedStderr();
  // The listener refers to a local vector, so it is removed before the test returns.
  plat::SetUnshownMessageBoxListener(nullptr);
  EXPECT_NE(printed.find("[Video Stats] Num Images: 3"), std::string::npos) << printed;
  EXPECT_EQ(heard, std::vector<std::string>{"Video Stats: Num Images: 3"});
}

TEST_F(WindowTest, ClipboardTextCrossesTheCodePage) {
  const std::string text = "x " + plat::Utf8ToCp1251("\xD0\x96\xD0\xB8");  // "x Жи"
  ASSERT_TRUE(OpenClipboard(hwnd_));
  EXPECT_FALSE(OpenClipboard(hwnd_)) << "one opener at a time";
  EmptyClipboard();
  // Each of the two letters takes one byte in the code page, so the text is 4 bytes and the block
  // 5 with its closing zero.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  // On success the block belongs to the clipboard, so the test does not free it.
  ASSERT_NE(SetClipboardData(CF_TEXT, block), nullptr);
  CloseClipboard();

  ASSERT_TRUE(OpenClipboard(hwnd_));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)))), text);
  // Only CF_TEXT was put in; the wide text has to be converted from it through the code page.
  const auto* wide = static_cast<const char16_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  EXPECT_EQ(std::u16string(wide), u"x \u0416\u0438");
  CloseClipboard();
}

int Twice(int x) { return 2 * x; }

TEST(Modules, BuiltInModulesAreFoundByFileNameAndOthersAreAbsent) {
  plat::RegisterBuiltinModule("helper.dll", {{"Twice", reinterpret_cast<void*>(&Twice)}});
  // Registered as "helper.dll", the module is found here despite the folder and the capitals, and
  // below without its extension.
  HMODULE m = LoadLibraryA(".\\HELPER.DLL");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetModuleHandleA("helper"), m);
  auto twice = plat::ProcAs<int (*)(int)>(GetProcAddress(m, "Twice"));
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice(21), 42);
  EXPECT_EQ(GetProcAddress(m, "Thrice"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_EQ(LoadLibraryA("bass.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

TEST_F(WindowTest, CursorsAreMadeFromIdsMasksAndPixels) {
  HCURSOR arrow = LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_ARROW));
  EXPECT_NE(arrow, nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_ARROW)), arrow);
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
  // One bit a pixel makes 32 / 8 = 4 bytes a row, 128 for 32 rows. Ones in the AND mask with zeros
  // in the XOR mask leave the screen as it is, so this cursor is fully transparent.
  std::vector<uint8_t> and_mask(32 * 4, 0xFF), xor_mask(32 * 4, 0);
  HCURSOR hand = CreateCursor(nullptr, 11, 4, 32, 32, and_mask.data(), xor_mask.data());
  ASSERT_NE(hand, nullptr);
  std::vector<uint32_t> pixels(16 * 16, 0xFF00FF00u);
  HCURSOR colour = plat::CreateColorCursor(pixels.data(), 16, 16, 0, 0);
  ASSERT_NE(colour, nullptr);
  SetCursor(hand);
  EXPECT_EQ(SetCursor(colour), hand);
  // ShowCursor returns a running count, not a state: from 0 it goes to -1 and back, which leaves
  // the count balanced for later tests.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  // The arrow is made current first, so neither cursor is in use when it is destroyed.
  SetCursor(arrow);
  EXPECT_TRUE(DestroyCursor(hand));
  EXPECT_TRUE(DestroyCursor(colour));
}

}  // namespace
