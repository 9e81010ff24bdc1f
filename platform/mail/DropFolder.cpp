#include "mail/DropFolder.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "mail/Handles.h"
#include "mail/MailError.h"

namespace platform::mail {

std::vector<std::string> ListDropFolder(const std::string& folder)
{
    std::string base = folder;
    if (!base.empty() && base.back() != '\\' && base.back() != '/')
        base += '\\';
    struct Found {
        std::string path;
        ULONGLONG written;
    };
    std::vector<Found> found;
    WIN32_FIND_DATAA data;
    FindHandle find(FindFirstFileA((base + "*.eml").c_str(), &data));
    if (!find.valid()) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND && GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES)
            return {};
        ThrowWin32(error == ERROR_FILE_NOT_FOUND ? static_cast<DWORD>(ERROR_PATH_NOT_FOUND) : error,
                   "Cannot list the drop folder " + folder);
    }
    do {
        size_t length = strlen(data.cFileName);
        // The pattern also matches longer extensions through short names.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || length < 4 ||
            lstrcmpiA(data.cFileName + length - 4, ".eml") != 0)
            continue;
        ULONGLONG written =
            (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
        found.push_back({base + data.cFileName, written});
    } while (FindNextFileA(find.get(), &data));
    DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES)
        ThrowWin32(error, "Cannot list the drop folder " + folder);
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.written != b.written)
            return a.written < b.written;
        return lstrcmpiA(a.path.c_str(), b.path.c_str()) < 0;
    });
    std::vector<std::string> paths;
    for (auto& f : found)
        paths.push_back(std::move(f.path));
    return paths;
}

std::string ReadMessageFile(const std::string& path)
{
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        ThrowWin32(GetLastError(), "Cannot open the message " + path);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size))
        ThrowWin32(GetLastError(), "Cannot read the message " + path);
    if (size.QuadPart > static_cast<LONGLONG>(kMaxMessageFile))
        throw MailError(kErrMessageUnreadable,
                        "The message " + path + " is larger than " + std::to_string(kMaxMessageFile) + " bytes");
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() && !ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        ThrowWin32(GetLastError(), "Cannot read the message " + path);
    bytes.resize(read);
    return bytes;
}

void DeleteMessageFile(const std::string& path)
{
    if (!DeleteFileA(path.c_str()))
        ThrowWin32(GetLastError(), "Cannot delete the message " + path);
}

}  // namespace platform::mail
