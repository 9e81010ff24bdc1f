#include "dbadmin/DragTreeCtrl.h"

IMPLEMENT_DYNAMIC(CDragTreeCtrl, CTreeCtrlEx)

BOOL CDragTreeCtrl::CanDrag(HTREEITEM)
{
    return TRUE;
}

BOOL CDragTreeCtrl::CanDropOn(HTREEITEM)
{
    return TRUE;
}

BOOL CDragTreeCtrl::CanMoveTo(HTREEITEM hDragItem, HTREEITEM hTarget)
{
    return !IsInBranch(hTarget, hDragItem);
}

BOOL CDragTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY) {
        const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        if (code == UINT(TVN_BEGINDRAGA) || code == UINT(TVN_BEGINDRAGW)) {
            // Both forms carry the item and the point at the same places.
            OnBeginDrag(reinterpret_cast<NMTREEVIEWA*>(lParam));
            *pResult = 0;
            return TRUE;
        }
    }
    return CTreeCtrlEx::OnChildNotify(message, wParam, lParam, pResult);
}

CPoint CDragTreeCtrl::ToWindow(CPoint point) const
{
    // The drag image is placed in window coordinates, the mouse in client
    // ones.
    CRect window;
    GetWindowRect(&window);
    ClientToScreen(&point);
    return CPoint(point.x - window.left, point.y - window.top);
}

int CDragTreeCtrl::ScrollZoneAt(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    if (point.y < client.top + m_nScrollZone)
        return -1;
    if (point.y >= client.bottom - m_nScrollZone)
        return 1;
    return 0;
}

BOOL CDragTreeCtrl::IsCollapsedWithChildren(HTREEITEM hItem) const
{
    return hItem != nullptr && !(GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED) && ItemHasChildren(hItem);
}

void CDragTreeCtrl::OnBeginDrag(NMTREEVIEWA* pNMTreeView)
{
    const HTREEITEM hItem = pNMTreeView->itemNew.hItem;
    if (m_bDragging)
        return;
    if (hItem == nullptr || hItem == GetRootItem() || !CanDrag(hItem)) {
        SelectItem(nullptr);
        return;
    }
    SelectItem(hItem);
    m_pDragImage = CreateDragImage(hItem);
    SetCapture();
    const CPoint point(pNMTreeView->ptDrag.x, pNMTreeView->ptDrag.y);
    if (m_pDragImage) {
        CRect text;
        GetItemRect(hItem, &text, TRUE);
        m_pDragImage->BeginDrag(0, CPoint(point.x - text.left, point.y - text.top));
        CImageList::DragEnter(this, ToWindow(point));
    }
    m_bDragging = TRUE;
    m_hDragItem = hItem;
    m_ptLastDrag = point;
}

HTREEITEM CDragTreeCtrl::GetDropTarget(CPoint point)
{
    HTREEITEM hTarget = HitTest(point);
    if (hTarget != nullptr && (IsInBranch(hTarget, m_hDragItem) || !CanDropOn(hTarget)))
        hTarget = nullptr;
    if (hTarget != GetDropHilightItem()) {
        // The drag image is drawn over the tree: hidden while the tree
        // redraws, so that no trace of it stays behind.
        CImageList::DragShowNolock(FALSE);
        SelectDropTarget(hTarget);
        CImageList::DragShowNolock(TRUE);
    }
    return hTarget;
}

void CDragTreeCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        CTreeCtrlEx::OnMouseMove(nFlags, point);
        return;
    }
    KillTimer(kDragTimer);
    m_ptLastDrag = point;
    CImageList::DragMove(ToWindow(point));
    const HTREEITEM hTarget = GetDropTarget(point);
    ::SetCursor(hTarget != nullptr ? reinterpret_cast<HCURSOR>(::GetClassLongPtrA(m_hWnd, GCLP_HCURSOR))
                                   : ::LoadCursorA(nullptr, IDC_NO));
    if (ScrollZoneAt(point) != 0 || IsCollapsedWithChildren(hTarget))
        SetTimer(kDragTimer, m_nFirstDelay);
}

void CDragTreeCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kDragTimer) {
        CTreeCtrlEx::OnTimer(nIDEvent);
        return;
    }
    if (!m_bDragging) {
        KillTimer(kDragTimer);
        return;
    }
    SetTimer(kDragTimer, m_nRepeatDelay);
    if (const int zone = ScrollZoneAt(m_ptLastDrag); zone != 0) {
        const HTREEITEM hFirstVisible = GetFirstVisibleItem();
        CImageList::DragShowNolock(FALSE);
        SendMessage(WM_VSCROLL, MAKEWPARAM(zone < 0 ? SB_LINEUP : SB_LINEDOWN, 0));
        CImageList::DragShowNolock(TRUE);
        if (GetFirstVisibleItem() != hFirstVisible) {
            GetDropTarget(m_ptLastDrag);
            return;
        }
        // At the end of the tree: nothing more to scroll.
        KillTimer(kDragTimer);
        return;
    }
    const HTREEITEM hItem = HitTest(m_ptLastDrag);
    if (IsCollapsedWithChildren(hItem)) {
        CImageList::DragShowNolock(FALSE);
        Expand(hItem, TVE_EXPAND);
        UpdateWindow();
        CImageList::DragShowNolock(TRUE);
    }
    KillTimer(kDragTimer);
}

void CDragTreeCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        CTreeCtrlEx::OnLButtonUp(nFlags, point);
        return;
    }
    KillTimer(kDragTimer);
    // The target under the release point: the control itself may still
    // name the dragged item as drop target when the mouse has not moved.
    const HTREEITEM hTarget = GetDropTarget(point);
    // The highlight goes while the dragged item is still the selected one
    // (wine's tree view takes a null drop target for the selected item and
    // ignores it while nothing is selected).
    SelectDropTarget(nullptr);
    if (m_pDragImage) {
        CImageList::DragLeave(this);
        CImageList::EndDrag();
    }
    m_bDragging = FALSE;
    if (hTarget != nullptr && CanMoveTo(m_hDragItem, hTarget)) {
        if (!(GetItemState(hTarget, TVIS_EXPANDED) & TVIS_EXPANDED)) {
            // A closed target is opened first (so that children it fills
            // in when it opens are there), keeps its button, and is closed
            // again over the moved branch.
            const HTREEITEM hFormerParent = GetParentItem(m_hDragItem);
            Expand(hTarget, TVE_EXPAND);
            SetItemState(hTarget, TVIS_EXPANDEDONCE, TVIS_EXPANDEDONCE);
            SetItemChildren(hTarget, 1);
            MoveBranch(m_hDragItem, hTarget);
            Expand(hTarget, TVE_COLLAPSE);
            SelectItem(hFormerParent);
        } else {
            SelectItem(MoveBranch(m_hDragItem, hTarget));
        }
    }
    FinishDrag();
}

void CDragTreeCtrl::FinishDrag()
{
    m_hDragItem = nullptr;
    ::ReleaseCapture();
    SelectDropTarget(nullptr);
    m_pDragImage.reset();
}
