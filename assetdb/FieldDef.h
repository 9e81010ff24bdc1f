// CFieldDef: one user-defined attribute type (an ATTRTYPE row) as it travels
// between the database and its users, and how the attribute is entered in a
// dialog: the control it creates, the checks and normalisation of what was
// entered, and a one-line description of its rules.
//
// The two parameter texts mean, by type (a number is read from the start of
// its text as a decimal integer; an empty or non-numeric text is 0):
//   Text      _MIN maximum length (0 none)  _MAX case mode 0 none, 1 upper, 2 lower, 3 title
//   Integer   _MIN minimum value            _MAX maximum value
//   Picklist  _MIN the pick list's name
//   EnvVar    _MIN maximum length (shown)   _MAX the environment variable
//   RegKey    _MIN registry key             _MAX registry item
//   Date      nothing
#pragma once

#include "lib/GrowArray.h"
#include "mfc/CString.h"

#include <windows.h>

class CWnd;

class CFieldDef {
public:
    enum : int { kText = 0, kInteger = 1, kPicklist = 2, kEnvVar = 3, kRegKey = 4, kDate = 5 };

    CFieldDef() = default;
    explicit CFieldDef(LPCTSTR label) : m_strLabel(label ? label : "") {}

    void SetOwner(int owner) { m_nOwner = owner; }
    int GetType() const { return m_nType; }
    const CString& GetLabel() const { return m_strLabel; }
    int IsMandatory() const { return m_bMandatory; }

    // The number read from the first parameter text, and from the second.
    int GetMinimum() const;
    int GetMaxLength() const { return GetMinimum(); }
    int GetMaximum() const;
    int GetCaseMode() const { return GetMaximum(); }
    const CString& GetPickListName() const { return m_strMin; }
    const CString& GetRegKey() const { return m_strMin; }
    const CString& GetEnvVarName() const { return m_strMax; }
    const CString& GetRegItem() const { return m_strMax; }

    // "Text", "Integer", "Picklist", "EnvVar", "RegKey", "Date"; "" for any
    // other type.
    CString GetTypeName() const;
    // The rules in one line, the parts joined by ", " (for example "Upper
    // Case, Max 8 chars, Mandatory").
    CString GetDescription() const;

    // What Validate decides about an entered text: the text as it is to
    // stand in the control, an error that refuses it, a notice to show when
    // it is accepted.
    struct Verdict {
        CString text;
        CString error;         // empty: accepted
        CString notice;        // shown only when accepted
        bool rewrite = false;  // the text goes back into the control
    };
    Verdict Check(const CString& entered) const;

    // Creates the attribute's control as a child of parent (none for a null
    // parent) with the client edge: an "edit", a sorted drop-down
    // "combobox" holding the pick list (whose height becomes height times the
    // entries + 1, at most 8, written back), or a "SysDateTimePick32" (the
    // caller registers the common controls' date classes first). The new
    // window's handle, null when it could not be created.
    HWND CreateControl(CWnd* parent, UINT id, int left, int top, int width, int& height) const;
    // Checks the control's text (Check): an error is shown with the
    // exclamation icon and the focus goes to the control (0); otherwise a
    // normalised text is written back, a notice shown with the information
    // icon, and 1 answered.
    BOOL Validate(CWnd* control) const;

    int m_nOwner = 0;
    CString m_strLabel;
    int m_nType = kText;
    CString m_strMin;
    CString m_strMax;
    CGrowArray<CString> m_PickList;
    int m_bMandatory = 0;
};
