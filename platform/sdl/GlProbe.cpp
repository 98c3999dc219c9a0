/*
 * Decides whether a graphics card's GL is likely from device files, and learns the renderer's name
 * by starting the same program again. The parent passes the child a pipe and a marker variable
 * through the environment; a constructor in the child sees the marker, makes a GLX context, writes
 * the name into the pipe and exits before main. The parent reads until the pipe closes or the time
 * is up, then reaps the child and keeps the name only if it exited with 0.
 */
#include "platform/sdl/GlProbe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace plat {

namespace {

// The child's side: the program started again with this variable naming the pipe's descriptor
// learns the name before main and ends.
constexpr char kProbeVariable[] = "KITE_GL_PROBE_FD";
// The first descriptor after standard input, output and error; the parent's dup2 action and the
// child's check must agree on it.
constexpr int kChildFd = 3;

bool HasEntryStartingWith(const std::string& folder, const char* prefix) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, prefix, std::strlen(prefix)) == 0) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

template <typename Fn>
Fn Symbol(void* library, const char* name) {
  // The null check matters: dlsym takes a null handle as the default search scope, so a library
  // that failed to load could still seem to have the symbol.
  return library ? reinterpret_cast<Fn>(dlsym(library, name)) : nullptr;
}

// A GLX context current on a small window that is never shown, and its GL_RENDERER.
std::string GlxRendererName(const char* display_name) {
  // Loaded at run time, so a missing library only leaves null pointers, which the single check
  // below turns into an empty name.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
  const auto open_display = Symbol<Display* (*)(const char*)>(x11, "XOpenDisplay");
  const auto default_screen = Symbol<int (*)(Display*)>(x11, "XDefaultScreen");
  const auto root_window = Symbol<Window (*)(Display*, int)>(x11, "XRootWindow");
  const auto create_colormap = Symbol<Colormap (*)(Display*, Window, Visual*, int)>(x11, "XCreateColormap");
  const auto create_window =
      Symbol<Window (*)(Display*, Window, int, int, unsigned, unsigned, unsigned, int, unsigned, Visual*,
                        unsigned long, XSetWindowAttributes*)>(x11, "XCreateWindow");
  const auto choose_visual = Symbol<XVisualInfo* (*)(Display*, int, int*)>(gl, "glXChooseVisual");
  const auto create_context = Symbol<void* (*)(Display*, XVisualInfo*, void*, int)>(gl, "glXCreateContext");
  const auto make_current = Symbol<int (*)(Display*, Window, void*)>(gl, "glXMakeCurrent");
  const auto get_string = Symbol<const unsigned char* (*)(unsigned)>(gl, "glGetString");
  if (!open_display || !default_screen || !root_window || !create_colormap || !create_window || !choose_visual ||
      !create_context || !make_current || !get_string)
    return "";
  // Nothing from here on is released, on success or failure: the only caller ends the process with
  // _exit right afterwards.
  Display* display = open_display(display_name);
  if (!display) return "";
  const int screen = default_screen(display);
  constexpr int kGlxRgba = 4, kGlxDoubleBuffer = 5;
  int attributes[] = {kGlxRgba, kGlxDoubleBuffer, None};
  XVisualInfo* visual = choose_visual(display, screen, attributes);
  if (!visual) return "";
  void* context = create_context(display, visual, nullptr, True);
  if (!context) return "";
  const Window root = root_window(display, screen);
  XSetWindowAttributes window_attributes{};
  // The chosen visual may differ from the root window's, and X then refuses a window without its
  // own colormap and border pixel. The border pixel is 0 from the zeroed structure.
  window_attributes.colormap = create_colormap(display, root, visual->visual, AllocNone);
  const Window window = create_window(display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput, visual->visual,
                                      CWColormap | CWBorderPixel, &window_attributes);
  // glGetString answers only for a context that is current on the calling thread.
  if (!make_current(display, window, context)) return "";
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* name = get_string(kGlRenderer);
  return name ? reinterpret_cast<const char*>(name) : "";
}

// Runs before main in the probing child; every other start passes straight through.
__attribute__((constructor)) void ServeGlProbe() {
  const char* fd = std::getenv(kProbeVariable);
  if (!fd || std::atoi(fd) != kChildFd) return;
  const std::string name = GlxRendererName(std::getenv("DISPLAY"));
  if (!name.empty() && write(kChildFd, name.data(), name.size()) < 0) _exit(1);
  // _exit skips exit handlers and static destructors, which belong to a program that never reached
  // main. An empty name gives 1, so the parent can tell failure from success.
  _exit(name.empty() ? 1 : 0);
}

}  // namespace

bool HardwareGlPossible(const std::string& dev, const char* always_software) {
  // Unset, empty, "0" and "false" leave the decision to the device files; anything else, such as
  // "1" or "true", answers no without looking at them.
  if (always_software && *always_software && std::strcmp(always_software, "0") != 0 &&
      std::strcmp(always_software, "false") != 0)
    return false;
  return HasEntryStartingWith(dev + "/dri", "renderD") || HasEntryStartingWith(dev, "nvidia");
}

std::string GlxRendererInChild(const std::string& display, int timeout_ms) {
  if (display.empty()) return "";
  int fds[2];
  // Close-on-exec keeps the original pipe ends out of the started program; the copy dup2 makes at
  // descriptor 3 does not carry the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) return "";
  // The child's environment: this one, the pipe named, and no shader cache for a throwaway
  // context (the cache lies under the password file's home).
  std::vector<std::string> variables;
  for (char** v = environ; *v; ++v) {
    // Entries inherited under these names are dropped, so the values added below are the only ones
    // getenv can find in the child.
    if (std::strncmp(*v, kProbeVariable, sizeof kProbeVariable - 1) != 0 &&
        std::strncmp(*v, "DISPLAY=", 8) != 0)
      variables.emplace_back(*v);
  }
  variables.push_back(std::string(kProbeVariable) + "=" + std::to_string(kChildFd));
  variables.push_back("DISPLAY=" + display);
  variables.push_back("MESA_SHADER_CACHE_DISABLE=true");
  std::vector<char*> envp;
  // These pointers lead into the strings of `variables`, which must not grow or change until
  // posix_spawn returns.
  for (std::string& v : variables) envp.push_back(&v[0]);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], kChildFd);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char program[] = "/proc/self/exe";
  char* argv[] = {program, nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go before reading: while it is open, read would never report the
  // end of the pipe.
  close(fds[1]);
  std::string name;
  if (spawned == 0) {
    // A fixed deadline, not a wait per read: with 500 ms, data arriving after 200 leaves 300 for
    // the rest.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    pollfd wait{fds[0], POLLIN, 0};
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      // A poll that fails is treated like one that times out: the partial name is dropped and the
      // child killed.
      if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
        name.clear();  // a child that did not finish in time told nothing sure
        kill(pid, SIGKILL);
        break;
      }
      char buffer[256];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      // Zero means the write end is closed, normally because the child has exited; the name is
      // then complete.
      if (n <= 0) break;
      name.append(buffer, static_cast<size_t>(n));
    }
    int status = 0;
    // Reached after a kill as well, so the child never stays behind as a zombie.
    waitpid(pid, &status, 0);
    // A child ended by a signal fails the first test, so a name written before a crash is dropped
    // too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) name.clear();
  }
  close(fds[0]);
  return name;
}

}  // namespace plat
