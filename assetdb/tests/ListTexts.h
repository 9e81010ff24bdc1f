// The contents of the layer's containers as plain values, for comparing
// with what a test expects.
#pragma once

#include "lib/GrowArray.h"
#include "lib/NamedIdList.h"
#include "lib/StringTable.h"

#include <algorithm>
#include <string>
#include <vector>

namespace assetdbtest {

// The IDs in list order.
inline std::vector<DWORD> Ids(const CGrowArray<DWORD>& list)
{
    std::vector<DWORD> ids;
    for (int i = 0; i < list.GetSize(); ++i)
        ids.push_back(*list.GetAt(i));
    return ids;
}

template <class T>
std::vector<T> Sorted(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

// The records as "name:id", or "name:id:data" when asked, sorted.
inline std::vector<std::string> Records(CNamedIdList& list, bool withData = false)
{
    std::vector<std::string> records;
    for (int i = 0; i < list.GetSize(); ++i) {
        const CNamedId& r = *list.GetAt(i);
        records.push_back(std::string(r.GetName()) + ":" + std::to_string(r.GetId()) +
                          (withData ? ":" + std::to_string(r.GetData()) : ""));
    }
    std::sort(records.begin(), records.end());
    return records;
}

// The slots of a string table as "text" or, used more than once,
// "text*uses", sorted.
inline std::vector<std::string> Slots(const CStringTable& table)
{
    std::vector<std::string> slots;
    for (DWORD i = 0; i < table.GetCount(); ++i) {
        std::string slot = table.GetAt(i).GetString();
        if (table.GetUsage(i) != 1)
            slot += "*" + std::to_string(table.GetUsage(i));
        slots.push_back(slot);
    }
    std::sort(slots.begin(), slots.end());
    return slots;
}

}  // namespace assetdbtest
