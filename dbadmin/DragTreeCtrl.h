// CDragTreeCtrl: the tree control whose branches the user drags onto other
// items. While a branch is dragged, the tree scrolls when the cursor rests
// near its top or bottom edge and opens a closed item the cursor rests on;
// the drop moves the branch below the target. List controls (CDragListCtrl)
// drop their items onto it too.
#pragma once

#include "dbadmin/TreeCtrlEx.h"

class CDragTreeCtrl : public CTreeCtrlEx {
    DECLARE_DYNAMIC(CDragTreeCtrl)

public:
    // Whether the item may be dragged: every item by default (the root item
    // never is).
    virtual BOOL CanDrag(HTREEITEM hItem);
    // Whether something may be dropped on the item: every item by default.
    virtual BOOL CanDropOn(HTREEITEM hItem);
    // Whether the dragged branch may move below the target: by default
    // unless the target lies in the branch itself.
    virtual BOOL CanMoveTo(HTREEITEM hDragItem, HTREEITEM hTarget);

    BOOL IsDragging() const { return m_bDragging; }
    HTREEITEM GetDragItem() const { return m_hDragItem; }

    // The timer that scrolls and opens items during a drag.
    static constexpr UINT_PTR kDragTimer = 1;

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;

protected:
    virtual void OnBeginDrag(NMTREEVIEWA* pNMTreeView);
    // The item under the point that the drag may drop on, given the drop
    // highlight; null (and no highlight) when there is none.
    HTREEITEM GetDropTarget(CPoint point);

    BOOL m_bDragging = FALSE;
    HTREEITEM m_hDragItem = nullptr;
    std::unique_ptr<CImageList> m_pDragImage;
    int m_nScrollZone = 12;     // pixels at the top and bottom of the client area
    UINT m_nFirstDelay = 500;   // milliseconds the cursor rests before the tree scrolls or opens
    UINT m_nRepeatDelay = 100;  // milliseconds between two scroll steps

private:
    // Where the cursor was at the last move of the drag (client area).
    CPoint m_ptLastDrag;
    CPoint ToWindow(CPoint point) const;
    // -1 in the top scroll zone, 1 in the bottom one, else 0.
    int ScrollZoneAt(CPoint point) const;
    BOOL IsCollapsedWithChildren(HTREEITEM hItem) const;
    void FinishDrag();
};
