// CListCtrl: the list-view common control.
#pragma once

#include "mfc/CImageList.h"
#include "mfc/CWnd.h"

#include <commctrl.h>

#include <memory>

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)

public:
    // Creates the control as a child of the parent.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Columns.
    virtual int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    virtual int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                             int nSubItem = -1);
    virtual BOOL DeleteColumn(int nCol);
    BOOL SetColumnWidth(int nCol, int cx)
    {
        return BOOL(SendMessage(LVM_SETCOLUMNWIDTH, WPARAM(nCol), MAKELPARAM(cx, 0)));
    }
    int GetColumnWidth(int nCol) const { return int(SendMessage(LVM_GETCOLUMNWIDTH, WPARAM(nCol))); }

    // Items.
    int GetItemCount() const { return int(SendMessage(LVM_GETITEMCOUNT)); }
    int InsertItem(int nItem, LPCTSTR lpszItem);
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL DeleteAllItems() { return BOOL(SendMessage(LVM_DELETEALLITEMS)); }
    DWORD SetExtendedStyle(DWORD dwNewStyle)
    {
        return DWORD(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(dwNewStyle)));
    }
    DWORD GetExtendedStyle() const { return DWORD(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    int InsertItem(const LVITEMA* pItem)
    {
        return int(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(pItem)));
    }
    BOOL DeleteItem(int nItem) { return BOOL(SendMessage(LVM_DELETEITEM, WPARAM(nItem))); }
    BOOL GetItem(LVITEMA* pItem) const { return BOOL(SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(pItem))); }
    BOOL SetItem(const LVITEMA* pItem) { return BOOL(SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(pItem))); }
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    // State bits (LVIS_) of an item; SetItemState with -1 sets them on every
    // item.
    UINT GetItemState(int nItem, UINT nMask) const
    {
        return UINT(SendMessage(LVM_GETITEMSTATE, WPARAM(nItem), LPARAM(nMask)));
    }
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    // The next item after nItem (-1: from the start) with the LVNI_ flags.
    int GetNextItem(int nItem, int nFlags) const { return int(SendMessage(LVM_GETNEXTITEM, WPARAM(nItem), nFlags)); }
    UINT GetSelectedCount() const { return UINT(SendMessage(LVM_GETSELECTEDCOUNT)); }
    // The item at a point of the client area, or -1.
    int HitTest(CPoint point, UINT* pFlags = nullptr) const;
    // An item's bounds in the client area (LVIR_ code).
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL RedrawItems(int nFirst, int nLast) { return BOOL(SendMessage(LVM_REDRAWITEMS, WPARAM(nFirst), nLast)); }
    // The number of columns the header holds (1 for a list without header).
    int GetHeaderColumnCount() const;
    // The item's drag image, owned by the caller, and where its top left
    // corner lies in the client area; null when the control makes none.
    std::unique_ptr<CImageList> CreateDragImage(int nItem, LPPOINT lpPoint);
};
