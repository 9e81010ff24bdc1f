// A VBScript client run inside the test program on the system's VBScript
// engine, as a script host runs one: the script sees an object WScript whose
// Echo collects lines, and every script error (compile or run time) is kept
// with its line, column and text, and ends the run.
#pragma once

#include <string>
#include <vector>

namespace servertest {

struct ScriptRun {
    std::vector<std::string> lines;  // what WScript.Echo printed, one entry a call
    std::string error;               // "line L, column C: text", empty when none
};

// Runs source to its end (or its first error) on the calling thread, which
// must be in a single-threaded apartment.
ScriptRun RunVBScript(const std::string& source);

}  // namespace servertest
