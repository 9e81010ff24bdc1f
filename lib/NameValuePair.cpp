#include "lib/NameValuePair.h"

#include <cstring>

void CNameValuePair::Set(const char* category, const char* key, const char* value)
{
    m_strName.Format("%s.%s", category, key);
    m_strValue = value;
}

template <>
int CGrowArray<CNameValuePair>::FindName(const char* text) const
{
    for (DWORD i = 0; i < m_nCount; ++i)
        if (std::strcmp(m_pData[i].GetName(), text) == 0)
            return static_cast<int>(i);
    return -1;
}
