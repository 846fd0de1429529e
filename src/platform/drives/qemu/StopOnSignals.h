#pragma once

#include <functional>

// Runs a last step when SIGTERM, SIGINT or SIGHUP asks the program to end, then ends
// it by that signal as it would have ended without: the step runs from the event
// loop, so a step of work that is under way (an mtools command, an install) first
// runs to its end; a second signal ends the program at once. A signal the program
// was started to ignore (nohup) stays ignored.
namespace StopOnSignals {

// Installs the handlers once (later calls change nothing); needs the application
// object, whose event loop runs the step.
void install(const std::function<void()>& lastStep);

} // namespace StopOnSignals
