// CTreeCtrl: the tree-view common control. Items are named by their handles;
// TVI_ROOT (or null) stands for the invisible root above the top-level items.
#pragma once

#include "mfc/CImageList.h"
#include "mfc/CWnd.h"

#include <commctrl.h>

#include <memory>

class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)

public:
    // Creates the control as a child of the parent.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Items.
    HTREEITEM InsertItem(const TVINSERTSTRUCTA* pInsertStruct);
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                         LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    BOOL DeleteItem(HTREEITEM hItem) { return BOOL(SendMessage(TVM_DELETEITEM, 0, LPARAM(hItem))); }
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    UINT GetCount() const { return UINT(SendMessage(TVM_GETCOUNT)); }

    BOOL GetItem(TVITEMA* pItem) const { return BOOL(SendMessage(TVM_GETITEMA, 0, LPARAM(pItem))); }
    BOOL SetItem(TVITEMA* pItem) { return BOOL(SendMessage(TVM_SETITEMA, 0, LPARAM(pItem))); }
    // The whole text, however long.
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const
    {
        return UINT(SendMessage(TVM_GETITEMSTATE, WPARAM(hItem), LPARAM(nStateMask)));
    }
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    // TRUE when the item shows a children button: it has children, or says
    // it has (cChildren, as set by TVIF_CHILDREN).
    BOOL ItemHasChildren(HTREEITEM hItem) const;

    // Walking the tree (TVGN_ codes).
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const
    {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, WPARAM(nCode), LPARAM(hItem)));
    }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }

    // Expanding (TVE_ codes), selecting and the drop highlight; null selects
    // nothing. Wine's tree view does nothing when the item is the selected
    // one, whatever is asked: while nothing is selected, the drop highlight
    // cannot be cleared.
    BOOL Expand(HTREEITEM hItem, UINT nCode) { return BOOL(SendMessage(TVM_EXPAND, WPARAM(nCode), LPARAM(hItem))); }
    BOOL Select(HTREEITEM hItem, UINT nCode) { return BOOL(SendMessage(TVM_SELECTITEM, WPARAM(nCode), LPARAM(hItem))); }
    BOOL SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
    BOOL SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }

    // The item at a point of the client area (TVHT_ flags of the hit), or
    // null.
    HTREEITEM HitTest(CPoint point, UINT* pFlags = nullptr) const;
    // The item's bounds in the client area: its text alone or its whole row.
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;

    // The image lists (TVSIL_NORMAL, TVSIL_STATE): SetImageList answers the
    // list used before; the control does not own its lists.
    HIMAGELIST SetImageList(HIMAGELIST hImageList, int nImageListType)
    {
        return reinterpret_cast<HIMAGELIST>(SendMessage(TVM_SETIMAGELIST, WPARAM(nImageListType), LPARAM(hImageList)));
    }
    HIMAGELIST GetImageList(int nImageListType) const
    {
        return reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, WPARAM(nImageListType)));
    }
    // The item's drag image (its icon and text), owned by the caller; null
    // when the control makes none.
    std::unique_ptr<CImageList> CreateDragImage(HTREEITEM hItem);
};
