// The asset set of a query across assets, searched in a sorted copy: a row
// counts when the set is empty (every asset) or holds the row's asset.
#pragma once

#include "lib/GrowArray.h"

#include <algorithm>
#include <vector>

class AssetSet {
public:
    explicit AssetSet(const CGrowArray<DWORD>& assets)
        : m_ids(assets.GetSize() ? assets.GetAt(0) : nullptr,
                assets.GetSize() ? assets.GetAt(0) + assets.GetSize() : nullptr)
    {
        std::sort(m_ids.begin(), m_ids.end());
    }
    bool IsEveryAsset() const { return m_ids.empty(); }
    bool Holds(DWORD asset) const { return m_ids.empty() || std::binary_search(m_ids.begin(), m_ids.end(), asset); }

private:
    std::vector<DWORD> m_ids;
};
