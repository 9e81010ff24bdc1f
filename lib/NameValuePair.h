// A qualified name ("category.key") with its value.
#pragma once

#include "lib/GrowArray.h"

class CNameValuePair {
public:
    CNameValuePair() = default;
    CNameValuePair(const char* category, const char* key, const char* value) { Set(category, key, value); }

    // The name becomes "category.key".
    void Set(const char* category, const char* key, const char* value);

    const CString& GetName() const { return m_strName; }
    const CString& GetValue() const { return m_strValue; }

private:
    CString m_strName;
    CString m_strValue;
};

template <>
int CGrowArray<CNameValuePair>::FindName(const char* text) const;
