// Directory listing, copying only newer files, and a file checksum.
#pragma once

#include <windows.h>

#include "mfc/CString.h"
#include "mfc/CStringList.h"

// Empties names, then appends the name of every entry the system finds for
// folder + pattern (pattern null = "*.*"; folder ends in a backslash), files
// and folders, "." and ".." included, in the system's order. Returns their
// number.
int ListDirectory(CStringList& names, const char* folder, const char* pattern);

// 1 without copying when target exists and was last written no earlier than
// source; otherwise copies source over target and answers the copy's result.
BOOL CopyIfNewer(const char* source, const char* target);

// CRC-16/XMODEM (polynomial 0x1021, start 0, not reflected, no final XOR) of
// the file's bytes; 0 when the file does not open.
WORD FileCrc16(const char* path);
