// Small functions on file paths.
#pragma once

#include <windows.h>

#include "mfc/CString.h"

// Appends "\" unless path already ends in one (an empty path becomes "\");
// returns the path.
CString AddTrailingBackslash(CString& path);

// folder, a backslash unless folder ends in one, and fileName.
CString MakePath(const char* folder, const char* fileName);

// The text after the first "." ("a.b.c" gives "b.c"), or an empty text.
CString GetFileExtension(const char* fileName);

// 1 when path begins with two backslashes and, with check, can be made the
// process's current directory (it then stays current); else 0.
BOOL IsUncPath(const char* path, BOOL check);

// The short (8.3) form of path. When the system cannot give it, the last
// error is shown (ShowLastErrorMessage) and the result is an empty text.
CString GetShortPath(const char* path);
