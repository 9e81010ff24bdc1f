#include "agent/Files.h"

#include <algorithm>
#include <tuple>

namespace agent {
namespace {

[[noreturn]] void Throw(DWORD code, const std::string& what)
{
    throw FileError(code, what);
}

void WriteAll(HANDLE file, const std::string& bytes, const std::string& path)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            Throw(GetLastError(), "cannot write '" + path + "'");
        done += written;
    }
}

}  // namespace

FileError::FileError(DWORD error, const std::string& text)
    : platform::Error(platform::CodeFromWin32(error), text + " (error " + std::to_string(error) + ")")
{
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return std::nullopt;
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    for (;;) {
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    FileHandle file(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        Throw(GetLastError(), "cannot create '" + path + "'");
    WriteAll(file.get(), bytes, path);
}

bool CreateNewFile(const std::string& path, const std::string& bytes)
{
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return false;
        Throw(error, "cannot create '" + path + "'");
    }
    try {
        WriteAll(file.get(), bytes, path);
    } catch (const FileError&) {
        // Half a file must not stay behind for the send pass to take.
        file.reset();
        DeleteFileA(path.c_str());
        throw;
    }
    return true;
}

void ReplaceWholeFile(const std::string& path, const std::string& bytes)
{
    const std::string next = path + ".new";
    {
        FileHandle file(
            CreateFileA(next.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid())
            Throw(GetLastError(), "cannot create '" + next + "'");
        WriteAll(file.get(), bytes, next);
        if (!FlushFileBuffers(file.get()))
            Throw(GetLastError(), "cannot write '" + next + "'");
    }
    if (!MoveFileExA(next.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        Throw(GetLastError(), "cannot put '" + next + "' in the place of '" + path + "'");
}

bool MoveFileTo(const std::string& from, const std::string& to)
{
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return false;
    Throw(error, "cannot move '" + from + "' to '" + to + "'");
}

void MakeFolder(const std::string& path)
{
    if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        Throw(GetLastError(), "cannot create the folder '" + path + "'");
}

void RemoveFolder(const std::string& path)
{
    if (!FolderExists(path))
        return;
    for (const std::string& name : FilesInFolder(path))
        DeleteFileAt(path + "\\" + name);
    if (!RemoveDirectoryA(path.c_str()))
        Throw(GetLastError(), "cannot remove the folder '" + path + "'");
}

std::vector<std::string> FoldersInFolder(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    FindHandle find(FindFirstFileA((folder + "\\*").c_str(), &data));
    if (!find.valid())
        return names;
    do {
        const std::string name = data.cFileName;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(find.get(), &data));
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> FilesInFolder(const std::string& folder)
{
    struct Entry {
        FILETIME written;
        std::string name;
    };
    std::vector<Entry> entries;
    WIN32_FIND_DATAA data;
    FindHandle find(FindFirstFileA((folder + "\\*").c_str(), &data));
    if (!find.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES)
            return {};
        Throw(error, "cannot list the folder '" + folder + "'");
    }
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            entries.push_back({data.ftLastWriteTime, data.cFileName});
    } while (FindNextFileA(find.get(), &data));
    if (const DWORD error = GetLastError(); error != ERROR_NO_MORE_FILES)
        Throw(error, "cannot list the folder '" + folder + "'");
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.written.dwHighDateTime, a.written.dwLowDateTime, a.name) <
               std::tie(b.written.dwHighDateTime, b.written.dwLowDateTime, b.name);
    });
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (auto& e : entries)
        names.push_back(std::move(e.name));
    return names;
}

void DeleteFileAt(const std::string& path)
{
    if (!DeleteFileA(path.c_str()))
        Throw(GetLastError(), "cannot delete '" + path + "'");
}

bool FolderExists(const std::string& path)
{
    if (path.empty())
        return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace agent
