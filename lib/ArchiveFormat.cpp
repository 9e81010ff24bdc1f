#include "lib/ArchiveFormat.h"

DWORD ArchiveStringSize(DWORD length)
{
    if (length < 255)
        return length + 1;
    if (length < 65534)
        return length + 3;
    return length + 7;
}

void CheckArchiveRoom(CArchive& ar, ULONGLONG count, ULONGLONG bytesEach)
{
    if (count == 0 || bytesEach == 0)
        return;
    const ULONGLONG length = ar.GetFile()->GetLength();
    if (count > length / bytesEach)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.GetFile()->GetFilePath());
}
