#include "assetdb/FieldDef.h"

#include "lib/TextUtils.h"
#include "mfc/AfxModule.h"
#include "mfc/CWnd.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A parameter text's number: leading blanks, an optional sign, the digits up
// to the first other character; 0 for an empty or non-numeric text.
int LeadingNumber(const CString& text)
{
    return int(std::strtol(text.GetString(), nullptr, 10));
}

const char kMandatoryMissing[] = "Mandatory Field not Filled";
const char kNotNumeric[] = "Field Value must be numeric";
const char kOutOfRange[] = "Field Value must be between %d and %d";
const char kTrimmed[] = "Entered string was too long and has been trimmed to\n'%s'";

// Styles of the controls.
const DWORD kComboBoxStyle = WS_VSCROLL | CBS_SORT | CBS_DROPDOWNLIST;  // 0x200103
const DWORD kDatePickerRightAlign = 0x20;                               // DTS_RIGHTALIGN
// A pick list's drop-down shows at most this many lines of the control's
// height.
const int kMaxListLines = 8;

}  // namespace

int CFieldDef::GetMinimum() const
{
    return LeadingNumber(m_strMin);
}

int CFieldDef::GetMaximum() const
{
    return LeadingNumber(m_strMax);
}

CString CFieldDef::GetTypeName() const
{
    static const char* const names[] = {"Text", "Integer", "Picklist", "EnvVar", "RegKey", "Date"};
    if (m_nType < kText || m_nType > kDate)
        return CString();
    return names[m_nType];
}

CString CFieldDef::GetDescription() const
{
    CString text;
    // Every part is joined with ", ", an empty registry text among them.
    bool any = false;
    auto add = [&](const CString& piece) {
        if (any)
            text += ", ";
        text += piece;
        any = true;
    };
    CString piece;
    if (m_nType == kText) {
        static const char* const modes[] = {nullptr, "Upper Case", "Lower Case", "Title Case"};
        const int mode = GetCaseMode();
        if (mode >= 1 && mode <= 3)
            add(modes[mode]);
    }
    if (m_nType == kEnvVar) {
        piece.Format("Environment Variable \"%s\"", m_strMax.GetString());
        add(piece);
    }
    if ((m_nType == kText || m_nType == kEnvVar) && GetMaxLength() != 0) {
        piece.Format("Max %d chars", GetMaxLength());
        add(piece);
    }
    if (m_nType == kInteger) {
        piece.Format("Range %d to %d", GetMinimum(), GetMaximum());
        add(piece);
    }
    if (m_nType == kPicklist) {
        piece.Format("lookup %s", m_strMin.GetString());
        add(piece);
    }
    if (m_nType == kRegKey) {
        add(m_strMin);
        add(m_strMax);
    }
    if (m_bMandatory && m_nType != kEnvVar)
        add("Mandatory");
    return text;
}

CFieldDef::Verdict CFieldDef::Check(const CString& entered) const
{
    Verdict verdict;
    verdict.text = entered;
    if (m_bMandatory && entered.IsEmpty()) {
        verdict.error = kMandatoryMissing;
        return verdict;
    }
    if (m_nType == kText) {
        const int maxLength = GetMaxLength();
        // A negative length would cut every text to nothing: no limit.
        if (maxLength > 0 && verdict.text.GetLength() > maxLength) {
            verdict.text = verdict.text.Left(maxLength);
            verdict.notice.Format(kTrimmed, verdict.text.GetString());
        }
        switch (GetCaseMode()) {
        case 1:
            verdict.text.MakeUpper();
            break;
        case 2:
            verdict.text.MakeLower();
            break;
        case 3:
            verdict.text = MakeTitleCase(verdict.text);
            break;
        default:
            break;
        }
        verdict.rewrite = true;
    } else if (m_nType == kInteger) {
        if (!IsNumeric(entered, 1, 0)) {
            verdict.error = kNotNumeric;
        } else {
            const int value = LeadingNumber(entered);
            if (value < GetMinimum() || value > GetMaximum())
                verdict.error.Format(kOutOfRange, GetMinimum(), GetMaximum());
        }
    }
    return verdict;
}

HWND CFieldDef::CreateControl(CWnd* parent, UINT id, int left, int top, int width, int& height) const
{
    const char* windowClass = "edit";
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    if (m_nType == kPicklist) {
        windowClass = "combobox";
        style |= kComboBoxStyle;
        height *= std::min(m_PickList.GetSize() + 1, kMaxListLines);
    } else if (m_nType == kDate) {
        windowClass = "SysDateTimePick32";
        style |= kDatePickerRightAlign;
    } else {
        style |= ES_AUTOHSCROLL;
    }
    const HWND control = CreateWindowExA(WS_EX_CLIENTEDGE, windowClass, "", style, left, top, width, height,
                                         parent ? parent->GetSafeHwnd() : nullptr,
                                         reinterpret_cast<HMENU>(UINT_PTR(id)), AfxGetResourceHandle(), nullptr);
    if (control && m_nType == kPicklist)
        for (int i = 0; i < m_PickList.GetSize(); ++i)
            SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_PickList.GetAt(i)->GetString()));
    return control;
}

BOOL CFieldDef::Validate(CWnd* control) const
{
    CString entered;
    control->GetWindowText(entered);
    const Verdict verdict = Check(entered);
    if (!verdict.error.IsEmpty()) {
        AfxMessageBox(verdict.error, MB_ICONEXCLAMATION);
        control->SetFocus();
        return 0;
    }
    if (verdict.rewrite)
        control->SetWindowText(verdict.text);
    if (!verdict.notice.IsEmpty())
        AfxMessageBox(verdict.notice, MB_ICONINFORMATION);
    return 1;
}
