// CImageList: an image list of the common controls, owned by the object
// (destroyed with it), with the image-list drag of the system: one drag
// image per thread, shown over a window while the mouse moves.
#pragma once

#include "mfc/CWnd.h"

#include <commctrl.h>

class CImageList {
public:
    CImageList() = default;
    ~CImageList() { DeleteImageList(); }
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // A new empty list of images of cx by cy pixels (ILC_ flags).
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // Takes a list the object owns from now on; FALSE when it owns one.
    BOOL Attach(HIMAGELIST hImageList);
    // Gives the list up without destroying it.
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const
    {
        return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
    }

    // The drag: BeginDrag makes the list's image the drag image, its hot
    // spot that far from the image's top left corner; DragEnter shows it
    // over a window (window coordinates, not client ones), DragMove moves
    // it there, DragShowNolock hides or shows it while the window is drawn
    // on, DragLeave takes it off the window and EndDrag ends the drag.
    BOOL BeginDrag(int nImage, CPoint ptHotSpot)
    {
        return ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y);
    }
    static BOOL DragEnter(CWnd* pWndLock, CPoint point)
    {
        return ImageList_DragEnter(pWndLock != nullptr ? pWndLock->m_hWnd : nullptr, point.x, point.y);
    }
    static BOOL DragMove(CPoint point) { return ImageList_DragMove(point.x, point.y); }
    static BOOL DragShowNolock(BOOL bShow) { return ImageList_DragShowNolock(bShow); }
    static BOOL DragLeave(CWnd* pWndLock)
    {
        return ImageList_DragLeave(pWndLock != nullptr ? pWndLock->m_hWnd : nullptr);
    }
    static void EndDrag() { ImageList_EndDrag(); }

    HIMAGELIST m_hImageList = nullptr;
};
