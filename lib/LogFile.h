// The module's single text log. Every CLogFile of a module (a program or a
// shared library) writes to the same file through state shared by all of
// them: the first living instance chooses where the log lies and whether
// session lines are written, and the log stays open until the last instance
// ends. A scoped instance made while another lives writes to the open log
// and changes nothing else.
#pragma once

#include <windows.h>

#include "lib/GrowArray.h"
#include "mfc/CString.h"

class CLogFile {
public:
    enum {
        kBesideExecutable = 1,  // "<exe folder>\<exe name>.LOG"
        kInTempFolder = 2,      // "<temp folder>\<exe name>.LOG", when bit 1 is clear
        kSessionStart = 4,      // Open writes the session-start line
        kSessionStop = 8,       // the end of the last instance writes the session-stop line
        // The program's own log beside it, with its session lines: what the
        // library's traces open (13).
        kProgramLog = kBesideExecutable | kSessionStart | kSessionStop,
    };

    // The flags count only when no other instance is alive.
    explicit CLogFile(DWORD flags);
    // The last instance closes an open log.
    ~CLogFile();

    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Opens the log for appending, creating it when absent. A null name builds
    // the name from the flags; with neither location flag the previous name
    // is used. Answers 1 when open, 0 when the file could not be opened; a
    // failed open changes nothing (an open log stays open under its name).
    BOOL Open(const char* fileName);

    // Writes text, then "\n" when newline is set, and flushes when flush is
    // set. Nothing happens while the log is closed; file errors are ignored.
    void Write(const char* text, BOOL newline, BOOL flush);

    // Formats the text and writes it without a line feed, flushed.
    void Printf(const char* format, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 2, 3)));

    void Flush();

    // Appends every line of the log, without its line end, to lines; answers 0.
    int ReadAll(CGrowArray<CString>& lines);
};
