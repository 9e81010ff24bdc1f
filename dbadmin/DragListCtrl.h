// CDragListCtrl: the list control whose selected items the user drags, all
// at once, to another place in the list or onto an item of a tree
// (CDragTreeCtrl). The drag image shows every dragged item; the item under
// the cursor that takes the drop is highlighted.
#pragma once

#include "dbadmin/ListCtrlEx.h"
#include "lib/GrowArray.h"

class CDragTreeCtrl;

class CDragListCtrl : public CListCtrlEx {
    DECLARE_DYNAMIC(CDragListCtrl)

public:
    // Whether the item may be dragged: every item by default.
    virtual BOOL CanDrag(int nItem);
    // Whether dragged items may be dropped on the item of this list: by
    // default every item that is not dragged itself.
    virtual BOOL CanDropOn(int nItem);
    // Called for each dragged item, last first, when they are dropped on
    // the item at nDropIndex. By default the item's row (texts, image,
    // state, item data) moves to just above the drop item; the indices of
    // the dragged items and the drop index follow the rows that moved, and
    // the drop index becomes the moved row, so that the next (earlier) item
    // lands above it and the dragged items keep their order.
    virtual void MoveItem(int nItem, int nDropIndex);
    // Called for each dragged item, last first, when they are dropped on
    // an item of a tree. By default the list item's text and item data
    // become a child of the tree item, put first, so that the dropped items
    // lead its children in list order.
    virtual void DropOnTree(CDragTreeCtrl* pTree, HTREEITEM hTreeItem, int nItem);

    BOOL IsDragging() const { return m_bDragging; }
    // The dragged items by index, in list order (after a drop in this list,
    // where their rows went).
    const CGrowArray<int>& GetDragItems() const { return m_aDragItems; }
    int GetDropIndex() const { return m_nDropIndex; }

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;

protected:
    virtual void OnBeginDrag(NMLISTVIEW* pNMListView);
    // One image of the drag images of every selected item, each below the
    // one before; lpOrigin receives where the first one's top left corner
    // lies in the client area. Null when no item gives an image.
    std::unique_ptr<CImageList> CreateSelectionDragImage(LPPOINT lpOrigin);

    BOOL m_bDragging = FALSE;
    std::unique_ptr<CImageList> m_pDragImage;
    CGrowArray<int> m_aDragItems;
    HWND m_hDropTarget = nullptr;  // the window under the cursor
    int m_nDropIndex = -1;         // the highlighted item of this list, or -1

private:
    // Follows the window and item under a point of the screen: highlight,
    // drop index and cursor.
    void TrackDropTarget(CPoint screenPoint);
    void RemoveDropHighlight();
    void SetDropHighlight(int nItem, BOOL bOn);
    // The point in the parent window's coordinates, where its drag image is.
    CPoint ToParentWindow(CPoint screenPoint) const;
    // Moves the row at nFrom to nTo, the rows between one step towards nFrom.
    void RotateRows(int nFrom, int nTo);
};
