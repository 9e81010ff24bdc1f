#include "dbadmin/TreeCtrlEx.h"

IMPLEMENT_DYNAMIC(CTreeCtrlEx, CTreeCtrl)

namespace {

// The selection and the drop highlight belong to the tree's one selected
// item and one drop target; a copy takes every other state bit.
constexpr UINT kCopiedStates = ~UINT(TVIS_SELECTED | TVIS_DROPHILITED);

}  // namespace

BOOL CTreeCtrlEx::IsInBranch(HTREEITEM hItem, HTREEITEM hBranch) const
{
    for (HTREEITEM item = hItem; item != nullptr; item = GetParentItem(item))
        if (item == hBranch)
            return TRUE;
    return FALSE;
}

BOOL CTreeCtrlEx::SetItemChildren(HTREEITEM hItem, int nChildren)
{
    TVITEMA item{};
    item.mask = TVIF_CHILDREN;
    item.hItem = hItem;
    item.cChildren = nChildren;
    return SetItem(&item);
}

HTREEITEM CTreeCtrlEx::CopyBranch(HTREEITEM hItem, HTREEITEM hNewParent)
{
    if (hItem == nullptr || hItem == TVI_ROOT)
        return nullptr;
    if (hNewParent == TVI_ROOT)
        hNewParent = nullptr;
    // A branch copied into itself would go on copying its own copies.
    if (hNewParent != nullptr && IsInBranch(hNewParent, hItem))
        return nullptr;
    return CopyItems(hItem, hNewParent != nullptr ? hNewParent : TVI_ROOT);
}

HTREEITEM CTreeCtrlEx::CopyItems(HTREEITEM hItem, HTREEITEM hNewParent)
{
    TVITEMA source{};
    source.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM | TVIF_CHILDREN;
    source.hItem = hItem;
    source.stateMask = ~0u;
    if (!GetItem(&source))
        return nullptr;
    const CString text = GetItemText(hItem);
    const HTREEITEM firstChild = GetChildItem(hItem);

    TVINSERTSTRUCTA insert{};
    insert.hParent = hNewParent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
    insert.item.pszText = const_cast<LPSTR>(static_cast<LPCTSTR>(text));
    insert.item.iImage = source.iImage;
    insert.item.iSelectedImage = source.iSelectedImage;
    insert.item.state = source.state & kCopiedStates;
    insert.item.stateMask = kCopiedStates;
    insert.item.lParam = source.lParam;
    // An item that shows a button before its children are there (they come
    // when it opens) keeps the button; one with children gets them below.
    if (firstChild == nullptr && source.cChildren != 0) {
        insert.item.mask |= TVIF_CHILDREN;
        insert.item.cChildren = source.cChildren;
    }
    const HTREEITEM copy = InsertItem(&insert);
    if (copy == nullptr)
        return nullptr;
    for (HTREEITEM child = firstChild; child != nullptr; child = GetNextSiblingItem(child)) {
        if (CopyItems(child, copy) == nullptr) {
            DeleteItem(copy);
            return nullptr;
        }
    }
    return copy;
}

HTREEITEM CTreeCtrlEx::MoveBranch(HTREEITEM hItem, HTREEITEM hNewParent)
{
    if (hItem == nullptr || hItem == TVI_ROOT)
        return nullptr;
    if (hNewParent == TVI_ROOT)
        hNewParent = nullptr;
    if (GetParentItem(hItem) == hNewParent)
        return hItem;
    const HTREEITEM copy = CopyBranch(hItem, hNewParent);
    if (copy != nullptr)
        DeleteItem(hItem);
    return copy;
}

BOOL CTreeCtrlEx::SetStateImage(HTREEITEM hItem, int nStateImage, BOOL bChildren, BOOL bParents)
{
    if (!SetItemState(hItem, INDEXTOSTATEIMAGEMASK(nStateImage), TVIS_STATEIMAGEMASK))
        return FALSE;
    if (bChildren)
        SetBranchStateImage(GetChildItem(hItem), nStateImage);
    if (bParents) {
        for (HTREEITEM parent = GetParentItem(hItem); parent != nullptr && GetStateImage(parent) != 0;
             parent = GetParentItem(parent)) {
            bool allSet = true;
            for (HTREEITEM child = GetChildItem(parent); child != nullptr; child = GetNextSiblingItem(child)) {
                const int image = GetStateImage(child);
                if (image != 0 && image != 2)
                    allSet = false;
            }
            SetItemState(parent, INDEXTOSTATEIMAGEMASK(allSet ? 2 : 1), TVIS_STATEIMAGEMASK);
        }
    }
    return TRUE;
}

void CTreeCtrlEx::SetBranchStateImage(HTREEITEM hFirstChild, int nStateImage)
{
    for (HTREEITEM item = hFirstChild; item != nullptr; item = GetNextSiblingItem(item)) {
        if (GetStateImage(item) != 0)
            SetItemState(item, INDEXTOSTATEIMAGEMASK(nStateImage), TVIS_STATEIMAGEMASK);
        SetBranchStateImage(GetChildItem(item), nStateImage);
    }
}

void CTreeCtrlEx::OnLButtonDown(UINT nFlags, CPoint point)
{
    UINT hit = 0;
    const HTREEITEM hItem = HitTest(point, &hit);
    if (hItem == nullptr || !(hit & TVHT_ONITEMSTATEICON)) {
        CTreeCtrl::OnLButtonDown(nFlags, point);
        return;
    }
    // The click toggles the icon and leaves the selection where it was.
    const int oldImage = GetStateImage(hItem);
    const int newImage = oldImage == 2 ? 1 : 2;
    SetStateImage(hItem, newImage, TRUE, TRUE);
    NMTVSTATEICON notify{};
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    notify.hdr.code = TVN_EX_STATEICONCLICK;
    notify.hItem = hItem;
    notify.nOldImage = oldImage;
    notify.nNewImage = newImage;
    ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, WPARAM(notify.hdr.idFrom), reinterpret_cast<LPARAM>(&notify));
}
