// Where the running program's file is, for the files that live beside it.
#pragma once

#include <string>

namespace platform::win {

// The full path of the running program's file ("C:\Servora\ServoraAgent.exe"),
// however long it is; "" when the system cannot tell.
std::string ExecutablePath();
// Its folder with the separator that ends it ("C:\Servora\").
std::string ExecutableFolder();
// Its file name without the extension ("ServoraAgent"): what stands before
// the last "." of the name.
std::string ExecutableName();

}  // namespace platform::win
