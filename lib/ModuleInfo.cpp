#include "lib/ModuleInfo.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "win/Handles.h"

CString GetFileVersionString(const char* path, const char* entry)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0)
        return CString();
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path, 0, size, block.data()))
        return CString();

    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length) || value == nullptr ||
        length < 2 * sizeof(WORD))
        return CString();
    const WORD* translation = static_cast<const WORD*>(value);
    CString language;
    language.Format("%4.4X%4.4X", translation[0], translation[1]);

    CString query;
    query.Format("\\StringFileInfo\\%s\\%s", language.GetString(), entry);
    value = nullptr;
    length = 0;
    if (!VerQueryValueA(block.data(), query.GetString(), &value, &length) || value == nullptr || length == 0)
        return CString();
    // The length counts characters and may include the terminating zero.
    const char* text = static_cast<const char*>(value);
    return CString(text, static_cast<int>(strnlen(text, length)));
}

namespace {

// The layout of the two headers, as far as it is read here.
const DWORD kHeaderSize = 64;         // bytes read of each header
const DWORD kNewHeaderOffset = 0x3C;  // in the old header: file offset of the new one
const DWORD kNonResidentNames = 0x2C; // in the new header: file offset of that table

// Reads exactly count bytes at offset; false when the file holds fewer.
bool ReadAt(HANDLE file, DWORD offset, void* buffer, DWORD count)
{
    LARGE_INTEGER position;
    position.QuadPart = offset;
    DWORD read = 0;
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) && ReadFile(file, buffer, count, &read, nullptr) &&
           read == count;
}

DWORD ReadDword(const BYTE* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<DWORD>(bytes[3]) << 24;
}

}  // namespace

CString GetNeModuleDescription(const char* path)
{
    platform::win::FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return CString();

    BYTE header[kHeaderSize];
    if (!ReadAt(file.get(), 0, header, kHeaderSize) || header[0] != 'M' || header[1] != 'Z')
        return CString();
    const DWORD newHeader = ReadDword(header + kNewHeaderOffset);
    if (newHeader < kHeaderSize)
        return CString();

    if (!ReadAt(file.get(), newHeader, header, kHeaderSize) || header[0] != 'N' || header[1] != 'E')
        return CString();
    const DWORD names = ReadDword(header + kNonResidentNames);

    BYTE length = 0;
    if (!ReadAt(file.get(), names, &length, 1) || length == 0)
        return CString();
    char description[256];
    if (!ReadAt(file.get(), names + 1, description, length))
        return CString();
    return CString(description, length);
}
