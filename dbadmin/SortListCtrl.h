// CSortListCtrl: the drag list that, in report view with the full-row
// highlight, repaints whole rows: the strip right of the last column and
// the selected rows when the list gains or loses the focus.
#pragma once

#include "dbadmin/DragListCtrl.h"

class CSortListCtrl : public CDragListCtrl {
    DECLARE_DYNAMIC(CSortListCtrl)

public:
    enum { HighlightNormal = 0, HighlightFullRow = 2 };

    // Sets the highlight mode and answers the one before; the full-row mode
    // gives the list the full-row selection (LVS_EX_FULLROWSELECT).
    int SetHighlightMode(int nMode);
    int GetHighlightMode() const { return m_nHighlight; }

    // Invalidates the row of the focused item and, unless the list shows
    // its selection always, the rows of every selected item; then updates
    // the window.
    void RepaintSelection();

    void OnPaint() override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

protected:
    // After the default handling of either focus message: pOtherWnd is the
    // window that lost or gains the focus.
    virtual void OnFocusChange(CWnd* pOtherWnd);

    int m_nHighlight = HighlightNormal;

private:
    BOOL IsReportView() const { return (GetStyle() & LVS_TYPEMASK) == LVS_REPORT; }
    void InvalidateRow(int nItem);
};
