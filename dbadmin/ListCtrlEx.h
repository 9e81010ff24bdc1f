// CListCtrlEx: the list-view control that counts its columns and sizes them
// to their contents. The administration tool's output list is one; the drag,
// sort and tree controls of the tool's control library build on it.
#pragma once

#include "mfc/CListCtrl.h"

class CListCtrlEx : public CListCtrl {
    DECLARE_DYNAMIC(CListCtrlEx)

public:
    // Both forms insert the column and count it.
    int InsertColumn(int nCol, const LVCOLUMN* pColumn) override;
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1) override;
    // Deletes the column and no longer counts it.
    BOOL DeleteColumn(int nCol) override;
    // Deletes column 0 until no column is counted.
    virtual void DeleteAllColumns();

    // Sizes every counted column: to its widest content when bUseHeader is 0
    // and the list holds items, else to its header and content.
    void AutoSizeColumns(int bUseHeader);

    int GetColumnCount() const { return m_nColumnCount; }

protected:
    int m_nColumnCount = 0;
};
