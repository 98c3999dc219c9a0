#pragma once
// A play-through's child ends by _Exit (whatever the test framework would still do after its
// test is skipped), which also skips the leak checker's check at exit. Under LeakSanitizer the
// child ends by exit instead, as the program itself does: the handlers at exit let go of what
// the libraries keep (fontconfig's configuration, ...), then the checker looks, and a leak
// ends the process with a failure of its own.
//
//   play::end_child(failures);
namespace play {

// Whether this build checks for leaks.
bool leaks_checked();
// Ends the process with the exit code.
[[noreturn]] void end_child(int code);

}  // namespace play
