/*
 * Gives control tests a real parent window, a tree of known contents and ways to play mouse input.
 * ParentWindow lets the class library handle each notification of its controls and keeps a copy,
 * which Codes and Received hand back. SampleTree fills a tree, and Describe turns it into one line
 * of text that can be compared before and after an action. PressAndDrag, MoveTo and ReleaseAt make
 * up one drag and are called in that order, with points in the control's client coordinates.
 */
#include "dbadmin/tests/controls/ControlFixture.h"

#include <commctrl.h>

#include <cstdio>

namespace controltest {

namespace {

// The static local runs the lambda once in the process, at the first window, so the common
// controls are loaded and the class is registered once however many parents are made.
const char* ParentClass()
{
    static const char* name = [] {
        INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&classes);
        WNDCLASSA info = {};
        info.lpfnWndProc = DefWindowProcA;
        info.hInstance = GetModuleHandleA(nullptr);
        info.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        info.lpszClassName = "ControlTestParent";
        RegisterClassA(&info);
        return "ControlTestParent";
    }();
    return name;
}

}  // namespace

ParentWindow::ParentWindow(int width, int height)
{
    // The popup has no border, so its client area is exactly width by height. A failed creation is
    // recorded without stopping the test, since a constructor cannot use ASSERT.
    const CRect rect(120, 90, 120 + width, 90 + height);
    if (!CreateEx(WS_EX_TOPMOST, ParentClass(), "controls", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, rect, nullptr, 0))
        ADD_FAILURE() << "no parent window";
}

ParentWindow::~ParentWindow()
{
    // The window goes while the object is still whole, so notifications sent during the
    // destruction still find OnNotify and its vector.
    DestroyWindow();
}

BOOL ParentWindow::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    Notification seen;
    seen.code = header->code;
    seen.id = header->idFrom;
    seen.from = header->hwndFrom;
    char className[32] = "";
    GetClassNameA(header->hwndFrom, className, sizeof className);
    if (header->code == TVN_EX_STATEICONCLICK) {
        const auto* click = reinterpret_cast<const NMTVSTATEICON*>(lParam);
        seen.item = click->hItem;
        seen.oldImage = click->nOldImage;
        seen.newImage = click->nNewImage;
    } else if (lstrcmpiA(className, WC_TREEVIEWA) == 0) {
        seen.item = reinterpret_cast<const NMTREEVIEWA*>(lParam)->itemNew.hItem;
    } else if (lstrcmpiA(className, WC_LISTVIEWA) == 0) {
        seen.listItem = reinterpret_cast<const NMLISTVIEW*>(lParam)->iItem;
    }
    // The control has its look first, as every window of the class library
    // offers it; the parent sees what the control leaves it.
    const BOOL handled = CWnd::OnNotify(wParam, lParam, pResult);
    // Stored after the library's handling, so notifications that this handling itself sets off
    // come before it in the vector.
    notifications.push_back(seen);
    return handled;
}

std::vector<UINT> ParentWindow::Codes() const
{
    std::vector<UINT> codes;
    for (const Notification& n : notifications)
        codes.push_back(n.code);
    return codes;
}

std::vector<Notification> ParentWindow::Received(UINT code) const
{
    std::vector<Notification> found;
    for (const Notification& n : notifications)
        if (n.code == code)
            found.push_back(n);
    return found;
}

SampleTree::SampleTree(CTreeCtrl& tree)
{
    const auto add = [&](const char* text, HTREEITEM parent, LPARAM data, UINT state = 0, int image = 0,
                         int selected = 0) {
        return tree.InsertItem(TVIF_TEXT | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image,
                               selected, state, state, data, parent, TVI_LAST);
    };
    company = add("Company", TVI_ROOT, 1);
    siteA = add("Site A", company, 10, TVIS_BOLD | INDEXTOSTATEIMAGEMASK(1), 1, 2);
    roomA1 = add("Room A1", siteA, 11, INDEXTOSTATEIMAGEMASK(2));
    deskA1a = add("Desk A1a", roomA1, 111);
    roomA2 = add("Room A2", siteA, 12, TVIS_CUT);
    siteB = add("Site B", company, 20);
    roomB1 = add("Room B1", siteB, 21);
    siteC = add("Site C", company, 30);
    tree.Expand(company, TVE_EXPAND);
    tree.Expand(siteA, TVE_EXPAND);
}

// Writes text, images, state and data, then the children in brackets, recursively: Site B of a new
// SampleTree gives "Site B[0/0 0000 20](Room B1[0/0 0000 21])". Selection and drop highlight are
// masked out, so moving them does not change the description.
std::string Describe(const CTreeCtrl& tree, HTREEITEM item)
{
    TVITEMA read{};
    read.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
    read.hItem = item;
    read.stateMask = ~0u;
    if (!tree.GetItem(&read))
        return "(none)";
    char fields[96];
    std::snprintf(fields, sizeof fields, "[%d/%d %04x %ld]", read.iImage, read.iSelectedImage,
                  read.state & ~UINT(TVIS_SELECTED | TVIS_DROPHILITED), long(read.lParam));
    std::string text = std::string(tree.GetItemText(item)) + fields;
    if (HTREEITEM child = tree.GetChildItem(item)) {
        text += "(";
        for (; child != nullptr; child = tree.GetNextSiblingItem(child))
            text += Describe(tree, child) + (tree.GetNextSiblingItem(child) != nullptr ? ", " : "");
        text += ")";
    }
    return text;
}

std::vector<std::string> ChildTexts(const CTreeCtrl& tree, HTREEITEM item)
{
    std::vector<std::string> texts;
    for (HTREEITEM child = tree.GetChildItem(item); child != nullptr; child = tree.GetNextSiblingItem(child))
        texts.emplace_back(tree.GetItemText(child));
    return texts;
}

// Aims at the middle of the label, not of the whole row. The item must be visible, with its
// parents expanded, because the tree has no rectangle for it otherwise.
CPoint PointOf(const CTreeCtrl& tree, HTREEITEM item)
{
    CRect text;
    tree.GetItemRect(item, &text, TRUE);
    return CPoint((text.left + text.right) / 2, (text.top + text.bottom) / 2);
}

CPoint MapPoint(HWND from, HWND to, CPoint point)
{
    MapWindowPoints(from, to, &point, 1);
    return point;
}

void PressAndDrag(HWND control, CPoint at, CPoint away)
{
    // The control's handling of the button press reads the mouse queue to see whether a drag
    // begins. The move has to be waiting there already, or the sent press would not return by
    // itself.
    PostMessageA(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(away.x, away.y));
    SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageA(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(away.x, away.y));
    // Whatever the control's drag detection left in the queue goes.
    MSG message;
    while (PeekMessageA(&message, control, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
}

void MoveTo(HWND control, CPoint point)
{
    SendMessageA(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(point.x, point.y));
}

void ReleaseAt(HWND control, CPoint point)
{
    SendMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

bool TakeTimer(HWND window, UINT_PTR id)
{
    // KillTimer succeeds only for a timer that exists, so the answer tells whether it was set, and
    // the timer is gone afterwards.
    return KillTimer(window, id) != FALSE;
}

HIMAGELIST BlankImages()
{
    // Indices 0 to 2 become valid without any picture being added, which covers the 1 and 2 that
    // SampleTree uses. The list is not destroyed here; that is left to whoever receives it.
    const HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 3, 0);
    ImageList_SetImageCount(images, 3);
    return images;
}

}  // namespace controltest
