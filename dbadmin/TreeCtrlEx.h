// CTreeCtrlEx: the tree-view control that copies and moves whole branches
// and toggles state icons. A click on an item's state icon switches its
// state image between 1 and 2 (as a check box) and tells the parent.
#pragma once

#include "mfc/CTreeCtrl.h"

// The notification a state-icon click sends the parent (WM_NOTIFY, WPARAM
// the control's id): the item and its state image index before and after.
constexpr UINT TVN_EX_STATEICONCLICK = 1025;
struct NMTVSTATEICON {
    NMHDR hdr;
    HTREEITEM hItem;
    int nOldImage;
    int nNewImage;
};

class CTreeCtrlEx : public CTreeCtrl {
    DECLARE_DYNAMIC(CTreeCtrlEx)

public:
    // Gives the item state image nStateImage (0-15, 0 = no state icon).
    // With bChildren every item below it that shows a state icon takes the
    // same image; with bParents each item above it that shows one takes 2
    // when all its children that show one have 2, else 1. FALSE when the
    // item could not be changed.
    virtual BOOL SetStateImage(HTREEITEM hItem, int nStateImage, BOOL bChildren, BOOL bParents);

    // Copies the item (text, images, state, item data, children flag) as
    // the last child of hNewParent (TVI_ROOT or null: a top-level item),
    // and its children in order below the copy. Answers the copy, or null
    // when the new parent lies in the item's own branch or the control
    // refused an insertion (a copy begun is then removed again).
    HTREEITEM CopyBranch(HTREEITEM hItem, HTREEITEM hNewParent);
    // Moves the branch below hNewParent: answers the item itself when
    // hNewParent already is its parent, else the copy, after the source
    // branch has been deleted; null (the branch untouched) when the copy
    // could not be made.
    HTREEITEM MoveBranch(HTREEITEM hItem, HTREEITEM hNewParent);
    // Sets the item's children count (TVIF_CHILDREN: 0 = no button, 1 = a
    // button whether or not it has children yet).
    BOOL SetItemChildren(HTREEITEM hItem, int nChildren);

    // The item's state image index (bits 12-15 of its state).
    int GetStateImage(HTREEITEM hItem) const { return int(GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12); }
    // TRUE when hItem is hBranch or lies below it.
    BOOL IsInBranch(HTREEITEM hItem, HTREEITEM hBranch) const;

    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    HTREEITEM CopyItems(HTREEITEM hItem, HTREEITEM hNewParent);
    void SetBranchStateImage(HTREEITEM hFirstChild, int nStateImage);
};
