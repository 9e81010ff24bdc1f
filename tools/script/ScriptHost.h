// A VBScript client run on the system's VBScript engine, as a script host
// runs one: the script sees an object WScript whose Echo prints a line and
// whose Arguments are the host's arguments (Count, Length, Item, and the
// index as the default member), and every script error (compile or run time)
// is kept with its line, column and text, and ends the run. Wine's own
// cscript drops script errors without a word; this host reports them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace scripthost {

struct ScriptRun {
    std::vector<std::string> lines;  // what WScript.Echo printed, one entry a call
    std::string error;               // "line L, column C: text", empty when none
};

// Called with each line as WScript.Echo prints it.
using EchoSink = std::function<void(const std::string& line)>;

// Runs source to its end (or its first error) on the calling thread, which
// must be in a single-threaded apartment. arguments are WScript.Arguments;
// echo, when given, sees every line at once as well.
ScriptRun RunVBScript(const std::string& source, const std::vector<std::string>& arguments = {},
                      const EchoSink& echo = {});

}  // namespace scripthost
