#pragma once
// A message box waits for a click that a stop signal (SIGTERM, SIGINT, SIGHUP: a logout, a
// closed terminal, a script's timeout) must not wait for. While a box is open, or when one
// opens after such a signal, the program ends at once with the code it gives after that box:
// nothing the box was guarding gets written. Where SDL shows the box in a process of its own,
// that process goes with it.
namespace plat {
namespace detail {

// For the life of a box the system shows; `exit_code` is what the program ends with should a
// stop signal come.
class OpenBox {
 public:
  explicit OpenBox(int exit_code);
  ~OpenBox();
  OpenBox(const OpenBox&) = delete;
  OpenBox& operator=(const OpenBox&) = delete;
};

// From the stop signals' handler (async-signal-safe): ends the program when a box is open,
// and remembers the signal for the boxes that open later.
void StopAtOpenBox();
// Tests: forgets a stop signal that came.
void ForgetStopSignal();

}  // namespace detail
}  // namespace plat
