// The trace texts of VexamSrv: written to the module's log file whenever it
// is open, whichever object opened it (Trace), and nothing otherwise. Any
// length is written whole.
#pragma once

#include <windows.h>
#include <stdio.h>

// Writes text followed by the log's extra line break, flushed.
void TraceWrite(const char* text);

// Formats the text (any length) and writes it as it stands, flushed.
void TracePrintf(const char* format, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)));
