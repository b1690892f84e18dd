#pragma once
// SIGINT, SIGTERM and SIGHUP as the app's quit moment: once installed, the first of them asks the
// running loop to stop (the runtime checks at the start of each frame), so the game saves and
// closes as on a normal quit. A second one ends the process at once.
namespace engine {

/// Installs the handlers (replacing any earlier ones for these signals).
void InstallStopSignals();
/// The signal that asked to stop, or 0.
int StopSignal();
/// Ends the process by `signal` with its default action, so that the parent sees the status
/// that signal conventionally gives (a shell reports 128 + the signal number).
[[noreturn]] void EndByStopSignal(int signal);

}  // namespace engine
