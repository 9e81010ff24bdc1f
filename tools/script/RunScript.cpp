// ServoraScript.exe: runs a VBScript client (a .vbs file) on the system's
// VBScript engine, as cscript does, but says so when the script fails:
// every WScript.Echo line goes to standard output as it is printed, and a
// script error ends the run with its position and text on standard error.
//
// Usage: ServoraScript SCRIPT.vbs [ARGUMENT...]
// Exit code: 0 when the script ran to its end, 1 after a script error, 2
// when the script cannot be read or run.
#include "tools/script/ScriptHost.h"

#include "com/Automation.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ServoraScript SCRIPT.vbs [ARGUMENT...]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "ServoraScript: cannot read %s\n", argv[1]);
        return 2;
    }
    std::stringstream source;
    source << file.rdbuf();
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    try {
        platform::com::Apartment apartment;
        const scripthost::ScriptRun run =
            scripthost::RunVBScript(source.str(), arguments, [](const std::string& line) {
                std::fwrite(line.data(), 1, line.size(), stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
            });
        if (!run.error.empty()) {
            std::fprintf(stderr, "ServoraScript: %s: script error at %s\n", argv[1], run.error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ServoraScript: %s: %s\n", argv[1], e.what());
        return 2;
    }
    return 0;
}
