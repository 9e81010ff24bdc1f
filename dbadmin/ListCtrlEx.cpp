#include "dbadmin/ListCtrlEx.h"

IMPLEMENT_DYNAMIC(CListCtrlEx, CListCtrl)

int CListCtrlEx::InsertColumn(int nCol, const LVCOLUMN* pColumn)
{
    const int index = CListCtrl::InsertColumn(nCol, pColumn);
    if (index != -1)
        ++m_nColumnCount;
    return index;
}

int CListCtrlEx::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    // The base's text form inserts through its own column-description form,
    // so the column is counted here once.
    const int index = CListCtrl::InsertColumn(nCol, lpszColumnHeading, nFormat, nWidth, nSubItem);
    if (index != -1)
        ++m_nColumnCount;
    return index;
}

BOOL CListCtrlEx::DeleteColumn(int nCol)
{
    if (!CListCtrl::DeleteColumn(nCol))
        return FALSE;
    --m_nColumnCount;
    return TRUE;
}

void CListCtrlEx::DeleteAllColumns()
{
    // A column the control refuses to delete ends the walk: the count only
    // ever falls with a deleted column.
    while (m_nColumnCount > 0 && DeleteColumn(0)) {
    }
}

void CListCtrlEx::AutoSizeColumns(int bUseHeader)
{
    const int width = bUseHeader == 0 && GetItemCount() > 0 ? LVSCW_AUTOSIZE : LVSCW_AUTOSIZE_USEHEADER;
    for (int column = 0; column < m_nColumnCount; ++column)
        SetColumnWidth(column, width);
}
