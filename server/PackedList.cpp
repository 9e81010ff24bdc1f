#include "server/PackedList.h"

#include "server/ServerTrace.h"
#include "win/Handles.h"
#include "win/WideText.h"

namespace {

// A SAFEARRAY that is destroyed unless it is handed out (release).
using SafeArray = platform::win::UniqueAny<SAFEARRAY*, &SafeArrayDestroy>;

// A one-dimensional array of count VARIANTs, lower bound 0; none when it
// cannot be made.
SafeArray NewVariantArray(ULONG count)
{
    SAFEARRAYBOUND bound{count, 0};
    return SafeArray(SafeArrayCreate(VT_VARIANT, 1, &bound));
}

// Stores the ANSI text as the VT_BSTR element at index; false when the
// string or the element could not be made.
bool PutText(SAFEARRAY* array, LONG index, const char* text, int length)
{
    const std::wstring wide = platform::win::WideFromAnsi(std::string_view(text, size_t(length)));
    VARIANT element;
    VariantInit(&element);
    V_VT(&element) = VT_BSTR;
    V_BSTR(&element) = SysAllocStringLen(wide.data(), UINT(wide.size()));
    if (!V_BSTR(&element))
        return false;
    // The array keeps its own copy.
    const HRESULT hr = SafeArrayPutElement(array, &index, &element);
    VariantClear(&element);
    return SUCCEEDED(hr);
}

void StartPackedList(VARIANT* result)
{
    VariantInit(result);
    V_VT(result) = VT_ARRAY | VT_VARIANT;
    V_ARRAY(result) = nullptr;
}

}  // namespace

void PackVariant(CGrowArray<CString>& lines, VARIANT* result)
{
    const int count = lines.GetSize();
    TracePrintf("PackVariant - Returning Array of %d Elements to the caller\n", count);
    StartPackedList(result);
    SafeArray array = NewVariantArray(ULONG(count));
    if (!array)
        return;
    for (int i = 0; i < count; ++i) {
        CString& line = *lines.GetAt(i);
        if (line.GetLength() > kMaxPackedLine)
            line = line.Left(kMaxPackedLine);
        TracePrintf("Adding %s to array of %d elements\n", line.GetString(), count);
        if (!PutText(array.get(), i, line.GetString(), line.GetLength()))
            return;
    }
    V_ARRAY(result) = array.release();
}

void PackStringTable(const CStringTable& table, VARIANT* result)
{
    const DWORD count = table.GetCount();
    StartPackedList(result);
    SafeArray array = NewVariantArray(ULONG(count));
    if (!array)
        return;
    for (DWORD i = 0; i < count; ++i) {
        const CString& text = table.GetAt(i);
        if (!PutText(array.get(), LONG(i), text.GetString(), text.GetLength()))
            return;
    }
    V_ARRAY(result) = array.release();
}

void MakeEmptyPackedList(VARIANT* result) noexcept
{
    StartPackedList(result);
    V_ARRAY(result) = NewVariantArray(0).release();
}

CString FormatNodeLine(const char* label, int nodeType, BOOL hasChildren, DWORD itemData)
{
    CString line;
    line.Format("%s|%d|%d|%d", label, nodeType, hasChildren ? 1 : 0, int(itemData));
    return line;
}

CString FormatGridRow(const char* first, const char* second)
{
    CString line;
    line.Format("%s|%s", first, second);
    return line;
}

int SplitTreePath(const char* path, CGrowArray<CString>& parts)
{
    const int before = parts.GetSize();
    const char* start = path ? path : "";
    for (const char* bar; (bar = strchr(start, '|')) != nullptr; start = bar + 1)
        parts.Add(CString(start, int(bar - start)));
    if (*start)
        parts.Add(CString(start));
    return parts.GetSize() - before;
}
