#include "win/ExecutablePath.h"

#include <windows.h>

namespace platform::win {
namespace {

// Where the folder part of a path ends: after its last separator, or after
// a drive letter's colon.
size_t FolderEnd(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? 0 : cut + 1;
}

}  // namespace

std::string ExecutablePath()
{
    // A path longer than the buffer comes back cut to its size: try again
    // with a larger one, up to the longest path the system has.
    for (DWORD size = MAX_PATH;; size *= 2) {
        std::string path(size, '\0');
        const DWORD n = GetModuleFileNameA(nullptr, path.data(), size);
        if (n == 0)
            return {};
        if (n < size || size >= 65536) {
            path.resize(n < size ? n : size);
            return path;
        }
    }
}

std::string ExecutableFolder()
{
    const std::string path = ExecutablePath();
    return path.substr(0, FolderEnd(path));
}

std::string ExecutableName()
{
    const std::string path = ExecutablePath();
    const std::string name = path.substr(FolderEnd(path));
    return name.substr(0, name.rfind('.'));
}

}  // namespace platform::win
