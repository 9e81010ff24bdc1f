#include "lib/FileUtils.h"

#include "win/Handles.h"

int ListDirectory(CStringList& names, const char* folder, const char* pattern)
{
    names.RemoveAll();
    CString search(folder);
    search += pattern != nullptr ? pattern : "*.*";

    WIN32_FIND_DATAA found;
    platform::win::FindHandle find(FindFirstFileA(search, &found));
    if (!find)
        return 0;
    do
        names.AddTail(found.cFileName);
    while (FindNextFileA(find.get(), &found));
    return names.GetCount();
}

BOOL CopyIfNewer(const char* source, const char* target)
{
    WIN32_FILE_ATTRIBUTE_DATA sourceData;
    WIN32_FILE_ATTRIBUTE_DATA targetData;
    if (GetFileAttributesExA(target, GetFileExInfoStandard, &targetData) &&
        GetFileAttributesExA(source, GetFileExInfoStandard, &sourceData) &&
        CompareFileTime(&targetData.ftLastWriteTime, &sourceData.ftLastWriteTime) >= 0)
        return 1;
    return CopyFileA(source, target, FALSE);
}

WORD FileCrc16(const char* path)
{
    platform::win::FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return 0;
    WORD crc = 0;
    BYTE block[1024];
    DWORD read = 0;
    while (ReadFile(file.get(), block, sizeof block, &read, nullptr) && read > 0) {
        for (DWORD i = 0; i < read; ++i) {
            crc ^= static_cast<WORD>(block[i] << 8);
            for (int bit = 0; bit < 8; ++bit)
                crc = static_cast<WORD>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}
