// The packed list in which VexamSrv hands every list to its clients: a
// VARIANT of type VT_ARRAY | VT_VARIANT holding a one-dimensional array
// (lower bound 0) of VT_BSTR elements, one text line each, which VBScript,
// PowerShell and Office read with UBound and an index. Tree lists are lines
// of four fields (label, node type, has-children flag, item data), grids
// lines of two to four columns, fields joined by "|". The caller owns the
// VARIANT and frees it with VariantClear.
#pragma once

#include "lib/GrowArray.h"
#include "lib/StringTable.h"
#include "mfc/CString.h"

#include <oaidl.h>

// The longest line PackVariant hands out; a longer one is cut to it.
inline constexpr int kMaxPackedLine = 127;

// Packs the lines in their order, each cut to kMaxPackedLine characters
// first (in the caller's list too), writing its trace texts to the module's
// log. Text is converted with the system ANSI code page. When the array
// cannot be made or filled, the result is VT_ARRAY | VT_VARIANT with a null
// array.
void PackVariant(CGrowArray<CString>& lines, VARIANT* result);

// Packs the table's strings in the order of their indexes (the order in
// which they were first added), none cut, without trace texts.
void PackStringTable(const CStringTable& table, VARIANT* result);

// The empty packed list (a null array when even that cannot be made).
void MakeEmptyPackedList(VARIANT* result) noexcept;

// A tree node: "%s|%d|%d|%d" of label, node type, has-children flag and
// item data (an ID or a date in seconds, handed back as the hint value).
CString FormatNodeLine(const char* label, int nodeType, BOOL hasChildren, DWORD itemData);
inline CString FormatNodeLine(const CString& label, int nodeType, BOOL hasChildren, DWORD itemData)
{
    return FormatNodeLine(label.GetString(), nodeType, hasChildren, itemData);
}

// A grid row of two columns: "%s|%s".
CString FormatGridRow(const char* first, const char* second);

// Splits a tree path at every "|" into parts appended to parts: the text
// before each "|" is a part (an empty one between two bars too), the rest
// after the last "|" is one more when it is not empty. An empty path has no
// parts. Answers the number of parts appended.
int SplitTreePath(const char* path, CGrowArray<CString>& parts);
