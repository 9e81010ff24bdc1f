// What the control tests share: a visible parent window of the test that
// records the notifications its controls send it (after offering them back
// to the control, as every window of the class library does), a small tree
// of three levels, and the user's mouse as messages.
#pragma once

#include "dbadmin/TreeCtrlEx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace controltest {

struct Notification {
    UINT code = 0;
    UINT_PTR id = 0;
    HWND from = nullptr;
    HTREEITEM item = nullptr;  // tree notifications: the item
    int listItem = -1;         // list notifications: the item
    int oldImage = 0;          // state-icon clicks
    int newImage = 0;
};

// A top-level window on top of all others, so that no window of another
// program running at the same time lies over it where the tests look for
// the window under a point.
class ParentWindow : public CWnd {
public:
    explicit ParentWindow(int width = 460, int height = 320);
    ~ParentWindow() override;

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The codes received, and the received notifications of one code.
    std::vector<UINT> Codes() const;
    std::vector<Notification> Received(UINT code) const;

    std::vector<Notification> notifications;
};

// A tree of three levels below one root item, with texts, images, state
// images, other state bits, item data and children:
//   Company
//     Site A (image 1/2, bold, state image 1, data 10, expanded)
//       Room A1 (state image 2, data 11)
//         Desk A1a (data 111)
//       Room A2 (data 12, cut)
//     Site B (data 20)
//       Room B1 (data 21)
//     Site C (data 30)
struct SampleTree {
    explicit SampleTree(CTreeCtrl& tree);
    HTREEITEM company, siteA, roomA1, deskA1a, roomA2, siteB, roomB1, siteC;
};

// The item's branch as one text: per item its text, images, state bits
// (without selection and drop highlight), item data and children.
std::string Describe(const CTreeCtrl& tree, HTREEITEM item);
// The texts of the item's children, in order.
std::vector<std::string> ChildTexts(const CTreeCtrl& tree, HTREEITEM item);

// The middle of an item's text, in the tree's client area.
CPoint PointOf(const CTreeCtrl& tree, HTREEITEM item);
// A point of one window's client area in another's.
CPoint MapPoint(HWND from, HWND to, CPoint point);

// The mouse: the left button goes down at `at` and the mouse leaves the
// drag rectangle towards `away`, as the control's drag detection reads it
// from the message queue; then moves (button held) and the release.
void PressAndDrag(HWND control, CPoint at, CPoint away);
void MoveTo(HWND control, CPoint point);
void ReleaseAt(HWND control, CPoint point);

// TRUE when the window has a timer of that id (the timer is stopped by
// looking).
bool TakeTimer(HWND window, UINT_PTR id);

// An image list of three blank images of 16 by 16 pixels, as state images
// (0 is never shown) or item images.
HIMAGELIST BlankImages();

}  // namespace controltest
