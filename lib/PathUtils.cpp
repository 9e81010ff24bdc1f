#include "lib/PathUtils.h"

#include <cstring>

#include "lib/ErrorMessages.h"

CString AddTrailingBackslash(CString& path)
{
    if (path.IsEmpty() || path[path.GetLength() - 1] != '\\')
        path += '\\';
    return path;
}

CString MakePath(const char* folder, const char* fileName)
{
    CString path(folder);
    AddTrailingBackslash(path);
    return path + fileName;
}

CString GetFileExtension(const char* fileName)
{
    const char* dot = strchr(fileName, '.');
    return dot != nullptr ? CString(dot + 1) : CString();
}

BOOL IsUncPath(const char* path, BOOL check)
{
    if (strlen(path) < 2 || path[0] != '\\' || path[1] != '\\')
        return 0;
    if (check && !SetCurrentDirectoryA(path))
        return 0;
    return 1;
}

CString GetShortPath(const char* path)
{
    char shortPath[MAX_PATH] = "";
    const DWORD length = GetShortPathNameA(path, shortPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        if (length != 0)
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
        ShowLastErrorMessage(nullptr, nullptr, nullptr);
        return CString();
    }
    return CString(shortPath, static_cast<int>(length));
}
