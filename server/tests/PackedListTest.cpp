// The packed lists under the real oleaut32 (what a client receives: the
// variant's type, the array's shape, each element's text), and the split
// of a tree path.
#include "server/PackedList.h"

#include <gtest/gtest.h>

#include <psapi.h>

#include <string>
#include <vector>

namespace {

// A copy of what a packed variant holds, usable after the variant is cleared. Both bounds are
// inclusive, as the SafeArray functions report them: three elements give 0 and 2, none gives 0 and
// -1.
struct Shape {
    VARTYPE type;
    UINT dims;
    LONG lower, upper;
    std::vector<std::wstring> elements;  // each must be a VT_BSTR
};

// Reads the variant without taking it over, so the caller still clears it. An element that is not
// a VT_BSTR fails its expectation and is left out, which makes elements shorter than the bounds
// say.
Shape ShapeOf(const VARIANT& v)
{
    // Without an array the bounds stay 1 and 0, distinct from the 0 and -1 of an empty array.
    Shape shape{V_VT(&v), 0, 1, 0, {}};
    SAFEARRAY* array = (V_VT(&v) & VT_ARRAY) ? V_ARRAY(&v) : nullptr;
    if (!array)
        return shape;
    shape.dims = SafeArrayGetDim(array);
    SafeArrayGetLBound(array, 1, &shape.lower);
    SafeArrayGetUBound(array, 1, &shape.upper);
    VARTYPE elementType = VT_EMPTY;
    SafeArrayGetVartype(array, &elementType);
    EXPECT_EQ(elementType, VT_VARIANT);
    for (LONG i = shape.lower; i <= shape.upper; ++i) {
        VARIANT element;
        VariantInit(&element);
        EXPECT_EQ(SafeArrayGetElement(array, &i, &element), S_OK);
        EXPECT_EQ(V_VT(&element), VT_BSTR) << i;
        // The length comes from the BSTR and not from a terminator, so a null character packed
        // into the text would show as a difference.
        if (V_VT(&element) == VT_BSTR)
            shape.elements.emplace_back(V_BSTR(&element), SysStringLen(V_BSTR(&element)));
        // SafeArrayGetElement gave a copy with a string of its own; the array keeps its string.
        VariantClear(&element);
    }
    return shape;
}

// Widens each char by its value, which is right for ASCII only; the code page test takes its
// expected text from MultiByteToWideChar instead.
std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

TEST(PackVariant, EmptyListIsAnArrayOfNoElements)
{
    CGrowArray<CString> lines;
    VARIANT v;
    PackVariant(lines, &v);
    const Shape shape = ShapeOf(v);
    EXPECT_EQ(shape.type, VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(shape.dims, 1u);
    EXPECT_EQ(shape.lower, 0);
    EXPECT_EQ(shape.upper, -1);
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(V_VT(&v), VT_EMPTY);
}

// Every line, grid lines too, is cut to 127 characters, in the caller's list
// as in the array; PackStringTable cuts none.
TEST(PackVariant, CutsEveryLineTo127Characters)
{
    // "Field|" and 194 letters make 200 characters, of which 127 remain: the prefix and 121
    // letters. The lines all differ, because a CStringTable holds equal strings once and the
    // second half expects one element per case.
    const struct {
        std::string line;
        size_t packed;
    } cases[] = {
        {"", 0},
        {std::string(127, 'a'), 127},
        {std::string(128, 'b'), 127},
        {std::string(200, 'c'), 127},
        {"Field|" + std::string(194, 'v'), 127},
        {"server1|3|1|12", 14},
    };
    CGrowArray<CString> lines;
    for (const auto& c : cases)
        lines.Add(CString(c.line.c_str()));
    VARIANT v;
    PackVariant(lines, &v);
    const Shape shape = ShapeOf(v);
    ASSERT_EQ(shape.elements.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shape.elements[i], Wide(cases[i].line.substr(0, cases[i].packed)));
        EXPECT_EQ(lines.GetAt(int(i))->GetLength(), int(cases[i].packed));
    }
    VariantClear(&v);

    CStringTable table;
    for (const auto& c : cases)
        table.Add(c.line.c_str());
    PackStringTable(table, &v);
    const Shape whole = ShapeOf(v);
    ASSERT_EQ(whole.elements.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(whole.elements[i], Wide(cases[i].line)) << i;
    VariantClear(&v);
}

// The table's strings in the order of their indexes, each once.
TEST(PackStringTable, PacksInIndexOrder)
{
    CStringTable table;
    // The second "Make" is already in the table and adds nothing: six calls leave five strings,
    // and "Department" gets index 4.
    for (const char* text : {"Category", "Make", "Model", "Serial Number", "Make", "Department"})
        table.Add(text);
    VARIANT v;
    PackStringTable(table, &v);
    EXPECT_EQ(ShapeOf(v).elements,
              (std::vector<std::wstring>{L"Category", L"Make", L"Model", L"Serial Number", L"Department"}));
    VariantClear(&v);

    PackStringTable(CStringTable(), &v);
    const Shape empty = ShapeOf(v);
    EXPECT_EQ(empty.type, VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(empty.upper, -1);
    VariantClear(&v);
}

// 8-bit text is read in the system code page, both ways of packing.
TEST(PackVariant, ConvertsFromTheSystemCodePage)
{
    // 0x80 is the telling byte: code page 1252 reads it as U+20AC, while widening it by value
    // would give U+0080.
    const std::string text = "Caf\xE9 M\xFCller \x80";
    wchar_t expected[32] = {};
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), expected, 32);
    ASSERT_GT(length, 0);
    // The literal holds under code page 1252 only; elsewhere the system's own conversion is the
    // measure.
    if (GetACP() == 1252) {
        EXPECT_EQ(std::wstring(expected, length), L"Caf\u00E9 M\u00FCller \u20AC");
    }

    CGrowArray<CString> lines;
    lines.Add(CString(text.c_str()));
    VARIANT v;
    PackVariant(lines, &v);
    EXPECT_EQ(ShapeOf(v).elements, std::vector<std::wstring>{std::wstring(expected, length)});
    VariantClear(&v);

    CStringTable table;
    table.Add(text.c_str());
    PackStringTable(table, &v);
    EXPECT_EQ(ShapeOf(v).elements, std::vector<std::wstring>{std::wstring(expected, length)});
    VariantClear(&v);
}

// The process's committed memory (wine leaves PrivateUsage at 0).
SIZE_T CommittedBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

// VariantClear frees the array and every string in it: packing and clearing
// some 75 MB of text leaves the process no larger than a few MB.
TEST(PackVariant, VariantClearFreesEverything)
{
    CGrowArray<CString> lines;
    CStringTable table;
    for (int i = 0; i < 300; ++i)
        lines.Add(CString(std::string(127, char('a' + i % 26)).c_str()));
    // The leading number keeps the 100 strings different, so that the table stores each of them.
    for (int i = 0; i < 100; ++i)
        table.Add((std::to_string(i) + std::string(900, 't')).c_str());
    auto round = [&] {
        VARIANT v;
        PackVariant(lines, &v);
        VariantClear(&v);
        PackStringTable(table, &v);
        VariantClear(&v);
    };
    // Rounds before the first measurement let the heap and the BSTR cache of oleaut32 grow to
    // their working size, which would otherwise count as a leak.
    for (int i = 0; i < 50; ++i)
        round();
    const SIZE_T before = CommittedBytes();
    for (int i = 0; i < 300; ++i)  // 300 * (300 * 254 + 100 * 1800) bytes of text
        round();
    // Leaking only the list's strings would add about 23 MB and only the table's about 54 MB, so
    // either one breaks the limit.
    EXPECT_LT(CommittedBytes(), before + 8 * 1024 * 1024);
}

// Each bar ends a part, and text after the last bar is a part only if it is not empty. So
// "Hardware|" gives one part, "|" one empty part and "Internet||History" three, the middle one
// empty.
TEST(SplitTreePath, PartsOfAPath)
{
    const struct {
        const char* path;
        std::vector<std::string> parts;
    } cases[] = {
        {"", {}},
        {nullptr, {}},
        {"Hardware", {"Hardware"}},
        {"Hardware|", {"Hardware"}},
        {"Hardware|Network", {"Hardware", "Network"}},
        {"Internet||History", {"Internet", "", "History"}},
        {"|", {""}},
        {"||", {"", ""}},
        {"|Internet", {"", "Internet"}},
        {"Internet|History|10/03/2003|", {"Internet", "History", "10/03/2003"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        CGrowArray<CString> parts;
        // An entry already in the list must survive: parts are appended after it and the return
        // value counts only the new ones, hence the + 1 below.
        parts.Add(CString("kept"));
        EXPECT_EQ(SplitTreePath(c.path, parts), int(c.parts.size()));
        ASSERT_EQ(parts.GetSize(), int(c.parts.size()) + 1);
        EXPECT_STREQ(*parts.GetAt(0), "kept");
        for (size_t i = 0; i < c.parts.size(); ++i)
            EXPECT_EQ(std::string(*parts.GetAt(int(i) + 1)), c.parts[i]);
    }
}

}  // namespace
