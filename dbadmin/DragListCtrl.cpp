/*
 * Carries a drag from the list's begin-drag notification to the drop, using mouse capture to
 * follow the cursor over other windows. OnBeginDrag records the selected rows and builds their
 * picture, OnMouseMove moves it and lets TrackDropTarget choose the target, and OnLButtonUp tracks
 * once more before it drops. The target window and drop index are shared by these steps, and the
 * highlight of the old target must be cleared before they change. A drop in the list rewrites rows
 * in place through MoveItem, while a drop on a tree adds items there and leaves the rows.
 */
#include "dbadmin/DragListCtrl.h"

#include "dbadmin/DragTreeCtrl.h"

#include <vector>

IMPLEMENT_DYNAMIC(CDragListCtrl, CListCtrlEx)

namespace {

// The drag tree of a window, told by its run-time class.
CDragTreeCtrl* DragTreeOf(HWND hWnd)
{
    // The permanent map holds only windows already attached to an MFC object, so a null handle or
    // another program's window gives null, and no temporary wrapper is made. The class test must
    // precede the static_cast.
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    return wnd != nullptr && wnd->IsKindOf(RUNTIME_CLASS(CDragTreeCtrl)) ? static_cast<CDragTreeCtrl*>(wnd) : nullptr;
}

HCURSOR ClassCursor(HWND hWnd)
{
    // Windows sends no WM_SETCURSOR while the mouse is captured, so the drag sets the cursor
    // itself and borrows the one of the target's window class.
    return reinterpret_cast<HCURSOR>(::GetClassLongPtrA(hWnd, GCLP_HCURSOR));
}

HCURSOR NoCursor()
{
    return ::LoadCursorA(nullptr, IDC_NO);
}

}  // namespace

BOOL CDragListCtrl::CanDrag(int)
{
    return TRUE;
}

BOOL CDragListCtrl::CanDropOn(int nItem)
{
    return m_aDragItems.Find(nItem) < 0;
}

void CDragListCtrl::MoveItem(int nItem, int nDropIndex)
{
    const int count = GetItemCount();
    if (nItem < 0 || nItem >= count || nDropIndex < 0 || nDropIndex >= count || nItem == nDropIndex)
        return;
    // The row leaves its place, and every index behind it falls by one;
    // then it goes in above the drop row, and every index from there on
    // rises by one.
    const int to = nDropIndex > nItem ? nDropIndex - 1 : nDropIndex;
    RotateRows(nItem, to);
    // Where a row stands after the move. In A B C D E, moving row 1 to above row 3 gives to = 2
    // and A C B D E: index 3 falls to 2, then rises to 3, where D still is. Moving row 4 to above
    // row 1 gives to = 1, and index 1 becomes 2.
    const auto follow = [&](int index) {
        if (index == nItem)
            return to;
        if (index > nItem)
            --index;
        return index >= to ? index + 1 : index;
    };
    for (int i = 0; i < m_aDragItems.GetSize(); ++i)
        *m_aDragItems.GetAt(i) = follow(*m_aDragItems.GetAt(i));
    // Keeps several rows in order. With rows 1 and 2 of A B C D E dropped on 4, C goes first to 3
    // and the drop index becomes 3; B then goes to 2, just above C, giving A D B C E.
    m_nDropIndex = to;
}

void CDragListCtrl::DropOnTree(CDragTreeCtrl* pTree, HTREEITEM hTreeItem, int nItem)
{
    // The mask names only text and data, so the zeros for image and state are ignored. The list
    // row stays, and both items then hold the same data value, which matters to whoever frees what
    // it refers to.
    pTree->InsertItem(TVIF_TEXT | TVIF_PARAM, GetItemText(nItem, 0), 0, 0, 0, 0, LPARAM(GetItemData(nItem)), hTreeItem,
                      TVI_FIRST);
}

void CDragListCtrl::RotateRows(int nFrom, int nTo)
{
    struct Row {
        LVITEMA item{};
        std::vector<CString> texts;
    };
    const int columns = GetHeaderColumnCount();
    const auto read = [&](int index) {
        Row row;
        row.item.mask = LVIF_IMAGE | LVIF_STATE | LVIF_PARAM | LVIF_INDENT;
        row.item.iItem = index;
        // Asks for every state bit, so that selection and focus travel with the row.
        row.item.stateMask = ~0u;
        GetItem(&row.item);
        for (int column = 0; column < columns; ++column)
            row.texts.push_back(GetItemText(index, column));
        return row;
    };
    const auto write = [&](int index, Row& row) {
        row.item.mask |= LVIF_TEXT;
        row.item.iItem = index;
        row.item.iSubItem = 0;
        // SetItem only reads the text, hence the cast; the pointer leads into row.texts, so the
        // row must outlive the call.
        row.item.pszText = const_cast<LPSTR>(static_cast<LPCTSTR>(row.texts[0]));
        SetItem(&row.item);
        for (int column = 1; column < columns; ++column)
            SetItemText(index, column, row.texts[column]);
    };
    // The rows are rewritten in place, not deleted and inserted, so that
    // the parent sees no deletion of an item whose data it may free then.
    Row moving = read(nFrom);
    // From 1 to 3, row 2 is written to 1, row 3 to 2, and the saved row to 3. The moving row must
    // be read beforehand because the first write covers it.
    const int step = nTo > nFrom ? 1 : -1;
    for (int index = nFrom; index != nTo; index += step) {
        Row next = read(index + step);
        write(index, next);
    }
    write(nTo, moving);
}

BOOL CDragListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == UINT(LVN_BEGINDRAG)) {
        OnBeginDrag(reinterpret_cast<NMLISTVIEW*>(lParam));
        *pResult = 0;
        // TRUE reports the notification as handled, so it goes no further.
        return TRUE;
    }
    return CListCtrlEx::OnChildNotify(message, wParam, lParam, pResult);
}

std::unique_ptr<CImageList> CDragListCtrl::CreateSelectionDragImage(LPPOINT lpOrigin)
{
    std::unique_ptr<CImageList> merged;
    int height = 0;
    for (int item = GetNextItem(-1, LVNI_SELECTED); item != -1; item = GetNextItem(item, LVNI_SELECTED)) {
        POINT origin{};
        std::unique_ptr<CImageList> image = CreateDragImage(item, &origin);
        IMAGEINFO info{};
        if (!image || !image->GetImageInfo(0, &info))
            continue;
        const int imageHeight = info.rcImage.bottom - info.rcImage.top;
        if (!merged) {
            merged = std::move(image);
            *lpOrigin = origin;
            height = imageHeight;
            continue;
        }
        auto joined = std::make_unique<CImageList>();
        // The merge makes a new list with the next image placed below at offset height; for images
        // 17 high the offsets are 17 and 34. If it fails, the picture lacks that row, but the row
        // is still dragged.
        if (joined->Attach(ImageList_Merge(*merged, 0, *image, 0, 0, height))) {
            merged = std::move(joined);
            height += imageHeight;
        }
    }
    return merged;
}

CPoint CDragListCtrl::ToParentWindow(CPoint screenPoint) const
{
    CRect window;
    ::GetWindowRect(::GetParent(m_hWnd), &window);
    // Drag images are placed from the window's outer corner, borders and title included, not from
    // its client area.
    return CPoint(screenPoint.x - window.left, screenPoint.y - window.top);
}

void CDragListCtrl::OnBeginDrag(NMLISTVIEW* pNMListView)
{
    const int nItem = pNMListView->iItem;
    SetFocus();
    if (m_bDragging || nItem < 0)
        return;
    // Puts the grabbed row into the selection, from which both the picture and the list of dragged
    // rows are taken.
    SetItemState(nItem, LVIS_SELECTED, LVIS_SELECTED);
    if (!CanDrag(nItem))
        return;
    POINT origin{};
    m_pDragImage = CreateSelectionDragImage(&origin);
    m_aDragItems.RemoveAll();
    for (int item = GetNextItem(-1, LVNI_SELECTED); item != -1; item = GetNextItem(item, LVNI_SELECTED))
        m_aDragItems.Add(item);
    // Without the capture, moves and the button release outside the list would not arrive here.
    SetCapture();
    m_hDropTarget = nullptr;
    m_nDropIndex = -1;
    CPoint screen(pNMListView->ptAction.x, pNMListView->ptAction.y);
    if (m_pDragImage) {
        // The point is still in client coordinates, like origin, so their difference is the hot
        // spot within the picture: a grab at (40,55) with the corner at (2,34) gives (38,21). The
        // conversion to screen coordinates must come after this.
        m_pDragImage->BeginDrag(0, CPoint(screen.x - origin.x, screen.y - origin.y));
        ClientToScreen(&screen);
        CImageList::DragEnter(GetParent(), ToParentWindow(screen));
    }
    m_bDragging = TRUE;
}

void CDragListCtrl::SetDropHighlight(int nItem, BOOL bOn)
{
    // The picture is hidden while the row changes, and UpdateWindow paints at once; a paint after
    // the picture returns would draw over it and leave traces.
    CImageList::DragShowNolock(FALSE);
    SetItemState(nItem, bOn ? LVIS_DROPHILITED : 0, LVIS_DROPHILITED);
    RedrawItems(nItem, nItem);
    UpdateWindow();
    CImageList::DragShowNolock(TRUE);
}

void CDragListCtrl::RemoveDropHighlight()
{
    if (m_hDropTarget == m_hWnd) {
        if (m_nDropIndex >= 0)
            SetDropHighlight(m_nDropIndex, FALSE);
    } else if (CDragTreeCtrl* tree = DragTreeOf(m_hDropTarget)) {
        CImageList::DragShowNolock(FALSE);
        tree->SelectDropTarget(nullptr);
        CImageList::DragShowNolock(TRUE);
    }
}

void CDragListCtrl::TrackDropTarget(CPoint screenPoint)
{
    const HWND target = ::WindowFromPoint(screenPoint);
    if (target != m_hDropTarget) {
        // Must run before m_hDropTarget changes, since it finds the highlight to clear through the
        // old window.
        RemoveDropHighlight();
        m_nDropIndex = target == m_hWnd ? -1 : 0;
        m_hDropTarget = target;
    }
    if (target == m_hWnd) {
        CPoint client = screenPoint;
        ScreenToClient(&client);
        const int nItem = HitTest(client);
        // Empty space and rows that refuse the drop both become -1, which means no highlight and
        // the no-drop cursor.
        const int nDropIndex = nItem >= 0 && CanDropOn(nItem) ? nItem : -1;
        if (nDropIndex != m_nDropIndex) {
            if (m_nDropIndex >= 0)
                SetDropHighlight(m_nDropIndex, FALSE);
            if (nDropIndex >= 0)
                SetDropHighlight(nDropIndex, TRUE);
            m_nDropIndex = nDropIndex;
        }
        ::SetCursor(nDropIndex >= 0 ? ClassCursor(m_hWnd) : NoCursor());
    } else if (CDragTreeCtrl* tree = DragTreeOf(target)) {
        CPoint client = screenPoint;
        tree->ScreenToClient(&client);
        const HTREEITEM hItem = tree->HitTest(client);
        if (hItem != tree->GetDropHilightItem()) {
            CImageList::DragShowNolock(FALSE);
            tree->SelectDropTarget(hItem);
            CImageList::DragShowNolock(TRUE);
        }
        ::SetCursor(hItem != nullptr && tree->CanDropOn(hItem) ? ClassCursor(target) : NoCursor());
    } else {
        ::SetCursor(NoCursor());
    }
}

void CDragListCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        CListCtrlEx::OnMouseMove(nFlags, point);
        return;
    }
    CPoint screen = point;
    ClientToScreen(&screen);
    CImageList::DragMove(ToParentWindow(screen));
    TrackDropTarget(screen);
}

void CDragListCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        CPoint screen = point;
        ClientToScreen(&screen);
        // The release point may differ from the last move seen, so the target is settled afresh.
        TrackDropTarget(screen);
        m_bDragging = FALSE;
        if (m_pDragImage) {
            CImageList::DragLeave(GetParent());
            // The drag must end before the image list it uses is released below.
            CImageList::EndDrag();
        }
        ::ReleaseCapture();
        m_pDragImage.reset();
        // The window test is needed as well as the index, which is 0 while the cursor is over
        // another window.
        if (m_hDropTarget == m_hWnd && m_nDropIndex != -1) {
            // RotateRows copies all state bits, so a highlight still on would travel with its row.
            SetDropHighlight(m_nDropIndex, FALSE);
            // MoveItem may move the drop index and the dragged indices with
            // the rows: both are read afresh for each item.
            for (int i = m_aDragItems.GetSize() - 1; i >= 0; --i)
                MoveItem(*m_aDragItems.GetAt(i), m_nDropIndex);
        } else if (CDragTreeCtrl* tree = DragTreeOf(m_hDropTarget)) {
            CPoint client = screen;
            tree->ScreenToClient(&client);
            const HTREEITEM hItem = tree->HitTest(client);
            if (hItem != nullptr && tree->CanDropOn(hItem)) {
                const BOOL collapsed = !(tree->GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED);
                // Opening first lets a tree that fills in children on expansion do so before the
                // dropped items are put in front of them.
                if (collapsed)
                    tree->Expand(hItem, TVE_EXPAND);
                for (int i = m_aDragItems.GetSize() - 1; i >= 0; --i)
                    DropOnTree(tree, hItem, *m_aDragItems.GetAt(i));
                if (collapsed)
                    tree->Expand(hItem, TVE_COLLAPSE);
            }
            tree->SelectDropTarget(nullptr);
        }
        // m_aDragItems is kept, so GetDragItems still answers after the drop.
        m_hDropTarget = nullptr;
        m_nDropIndex = -1;
    }
    CListCtrlEx::OnLButtonUp(nFlags, point);
}
