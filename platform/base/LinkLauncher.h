#pragma once
// Opening a web or mail link in the desktop's handler. Only links whose scheme (without regard
// to case) is http, https or mailto are opened, by running xdg-open with the link as its one
// argument (no shell reads it); the child is reaped when it ends. Tests install a launcher
// that records the links instead of running anything.
#include <functional>
#include <string>

namespace plat {

// "http:", "https:" or "mailto:" at the start, in any letter case.
[[nodiscard]] bool IsLaunchableLink(const std::string& link);

// False, with nothing run, for a link of another kind or when the handler cannot be started.
[[nodiscard]] bool LaunchLink(const std::string& link);

// Replaces the launching of an accepted link (null restores xdg-open); the answer is
// LaunchLink's.
void SetLinkLauncher(std::function<bool(const std::string&)> launcher);

}  // namespace plat
