// CFieldDef: one attribute type (an ATTRTYPE row) as it travels between the
// database and its users. This holds the row's fields; the dialog side
// (control, validation, description) comes with the attribute family.
#pragma once

#include "lib/GrowArray.h"
#include "mfc/CString.h"

class CFieldDef {
public:
    CFieldDef() = default;
    explicit CFieldDef(LPCTSTR label) : m_strLabel(label ? label : "") {}

    void SetOwner(int owner) { m_nOwner = owner; }
    int GetType() const { return m_nType; }
    const CString& GetLabel() const { return m_strLabel; }
    int IsMandatory() const { return m_bMandatory; }

    int m_nOwner = 0;
    CString m_strLabel;
    int m_nType = 0;  // 0 Text, 1 Integer, 2 Picklist, 3 EnvVar, 4 RegKey, 5 Date
    CString m_strMin;
    CString m_strMax;
    CGrowArray<CString> m_PickList;
    int m_bMandatory = 0;
};
