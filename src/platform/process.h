// Running another program (the game engine of test play): started directly
// with an argument list, never through a shell, so that names with blanks or
// shell characters reach it as they are.
#pragma once

#include <string>
#include <vector>

struct PlatformRunResult {
    bool started = false;   // false: it could not be started, error says why
    std::string error;      // the reason, as the system gives it
    bool signalled = false; // ended by a signal, whose number is status
    int status = 0;         // its exit status, or the signal's number
};

// The full name of a program as it would be started: a name with a "/" as
// it is, any other found on PATH; empty when it is not there or cannot be
// run.
std::string PlatformFindProgram(const std::string &name);

// Runs the program args[0] (found on PATH when it names no folder) with the
// argument list args, with this program's standard input, output and error,
// environment and current folder, and waits for it to end.  Interrupt and
// quit signals from the terminal reach the program alone meanwhile.  While
// waiting, waiting() (when given) is called every few hundredths of a second,
// so that a window stays alive.
PlatformRunResult PlatformRunProgram(const std::vector<std::string> &args, void (*waiting)() = nullptr);
