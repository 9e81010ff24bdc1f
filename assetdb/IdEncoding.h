// The id encodings that several families share: one 32-bit id space over a
// Knowledge Base table and the asset database's table of the same kind.
#pragma once

#include <windows.h>

// Categories, makes and models: an id below 65535 names a Knowledge Base
// row as it is; 65535 and above is a database row's _ID shifted left by 16.
inline bool IsKnowledgeBaseId(DWORD id)
{
    return id < 0xFFFF;
}
// The database row of a combined id (0 for a Knowledge Base id).
inline DWORD RowIdOf(DWORD combined)
{
    return combined >> 16;
}
// The combined id of a database row; only rows up to 65535 have one (see
// HasCombinedId): a larger _ID would wrap to another row's id.
inline DWORD CombinedIdOf(DWORD rowId)
{
    return rowId << 16;
}
inline bool HasCombinedId(DWORD rowId)
{
    return rowId <= 0xFFFF;
}

// Serial-number locations: the same, with 65536 as the bound.
inline bool IsKnowledgeBaseSerialLocation(DWORD id)
{
    return id < 0x10000;
}

// Application ids of the audits: 65535 and above carry a Knowledge Base
// application entry in their upper 16 bits; below, an APPS row's _ID.
inline bool IsKnowledgeBaseApplication(DWORD id)
{
    return id >= 0xFFFF;
}
inline DWORD KnowledgeBaseApplicationOf(DWORD id)
{
    return id >> 16;
}
