#include "dbadmin/SortListCtrl.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSortListCtrl, CDragListCtrl)

int CSortListCtrl::SetHighlightMode(int nMode)
{
    const int previous = m_nHighlight;
    m_nHighlight = nMode;
    if (m_hWnd != nullptr) {
        const DWORD style = GetExtendedStyle();
        SetExtendedStyle(nMode == HighlightFullRow ? style | LVS_EX_FULLROWSELECT : style & ~LVS_EX_FULLROWSELECT);
        Invalidate();
    }
    return previous;
}

void CSortListCtrl::OnPaint()
{
    // The part of the window this paint covers: the list clears it.
    CRect clip;
    const BOOL painting = GetUpdateRect(&clip);
    Default();
    if (!painting || m_nHighlight != HighlightFullRow || !IsReportView())
        return;
    CRect bounds, client;
    if (!GetItemRect(0, &bounds, LVIR_BOUNDS))
        return;
    GetClientRect(&client);
    if (bounds.right >= client.right)
        return;
    // The list paints a row no further than its last column: the strip up
    // to the right edge is painted again, unless this paint already took
    // all of it (which would repaint the same strip for ever).
    CRect strip(std::min(bounds.right, clip.left), clip.top, client.right, clip.bottom);
    if (strip.left >= clip.left && strip.right <= clip.right)
        return;
    InvalidateRect(&strip, FALSE);
}

void CSortListCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CDragListCtrl::OnSetFocus(pOldWnd);
    OnFocusChange(pOldWnd);
}

void CSortListCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CDragListCtrl::OnKillFocus(pNewWnd);
    OnFocusChange(pNewWnd);
}

void CSortListCtrl::OnFocusChange(CWnd* pOtherWnd)
{
    // The focus moving to or from the list's own label editor changes no
    // highlight.
    if (!IsReportView() || (pOtherWnd != nullptr && IsChild(pOtherWnd)))
        return;
    RepaintSelection();
}

void CSortListCtrl::InvalidateRow(int nItem)
{
    CRect row, client;
    if (!GetItemRect(nItem, &row, LVIR_BOUNDS))
        return;
    GetClientRect(&client);
    row.left = client.left;
    row.right = client.right;
    InvalidateRect(&row, FALSE);
}

void CSortListCtrl::RepaintSelection()
{
    const int focused = GetNextItem(-1, LVNI_FOCUSED);
    if (focused != -1)
        InvalidateRow(focused);
    if (!(GetStyle() & LVS_SHOWSELALWAYS)) {
        for (int item = GetNextItem(-1, LVNI_SELECTED); item != -1; item = GetNextItem(item, LVNI_SELECTED))
            InvalidateRow(item);
    }
    UpdateWindow();
}
