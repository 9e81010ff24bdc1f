#include "server/ServerTrace.h"

#include "lib/LogFile.h"
#include "mfc/CString.h"

#include <cstdarg>

void TraceWrite(const char* text)
{
    CLogFile(CLogFile::kBesideExecutable).Write(text, 1, 1);
}

void TracePrintf(const char* format, ...)
{
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    CLogFile(CLogFile::kBesideExecutable).Write(text, 0, 1);
}
