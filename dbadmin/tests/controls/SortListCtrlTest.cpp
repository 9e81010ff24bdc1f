// The sort list's repainting on a real list view: the strip right of the
// last column in full-row mode, and whole rows when the focus changes.
#include "dbadmin/SortListCtrl.h"
#include "dbadmin/tests/controls/ControlFixture.h"

using namespace controltest;

namespace {

// Keeps the parts of the window each paint covered.
class RecordingList : public CSortListCtrl {
public:
    RecordingList() : painted(CreateRectRgn(0, 0, 0, 0)) {}
    ~RecordingList() override { DeleteObject(painted); }
    void OnPaint() override
    {
        const HRGN region = CreateRectRgn(0, 0, 0, 0);
        if (GetUpdateRgn(m_hWnd, region, FALSE) != ERROR)
            CombineRgn(painted, painted, region, RGN_OR);
        DeleteObject(region);
        CSortListCtrl::OnPaint();
    }
    void Forget() { SetRectRgn(painted, 0, 0, 0, 0); }
    // Whether a paint covered the far right of an item's row, past its
    // last column.
    bool PaintedRightOf(int item)
    {
        CRect row, client;
        GetItemRect(item, &row, LVIR_BOUNDS);
        GetClientRect(&client);
        return PtInRegion(painted, client.right - 2, (row.top + row.bottom) / 2) != FALSE;
    }
    HRGN painted;
};

class SortListCtrlTest : public ::testing::Test {
protected:
    void Create(DWORD style)
    {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 310, 200), &parent, 9));
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 60);
        list.InsertColumn(1, "Note", LVCFMT_LEFT, 60);
        for (int i = 0; i < 5; ++i)
            list.InsertItem(i, ("Item " + std::to_string(i)).c_str());
        list.UpdateWindow();
    }
    ParentWindow parent;
    RecordingList list;
};

}  // namespace

TEST_F(SortListCtrlTest, FullRowPaintReachesTheRightEdgeOnce)
{
    struct Case {
        DWORD view;
        int mode;
        bool strip;
    };
    const Case cases[] = {
        {LVS_REPORT, CSortListCtrl::HighlightFullRow, true},
        {LVS_REPORT, CSortListCtrl::HighlightNormal, false},
        {LVS_LIST, CSortListCtrl::HighlightFullRow, false},  // report view only
    };
    for (const Case& c : cases) {
        Create(c.view);
        list.SetHighlightMode(c.mode);
        EXPECT_EQ((list.GetExtendedStyle() & LVS_EX_FULLROWSELECT) != 0, c.mode == CSortListCtrl::HighlightFullRow);
        list.UpdateWindow();
        CRect pending, row, client;
        ASSERT_FALSE(list.GetUpdateRect(&pending));
        list.GetClientRect(&client);
        list.GetItemRect(1, &row, LVIR_BOUNDS);
        ASSERT_LT(row.right, client.right);

        // The list redraws one row as far as its columns go.
        list.InvalidateRect(&row, FALSE);
        list.UpdateWindow();
        ASSERT_EQ(list.GetUpdateRect(&pending) != FALSE, c.strip) << c.view << " " << c.mode;
        if (c.strip) {
            EXPECT_LE(pending.left, row.right);
            EXPECT_EQ(pending.right, client.right);
            EXPECT_EQ(pending.top, row.top);
            EXPECT_EQ(pending.bottom, row.bottom);
            // The strip's own paint asks for no other.
            list.UpdateWindow();
            EXPECT_FALSE(list.GetUpdateRect(&pending));
        }
        list.DestroyWindow();
    }
}

TEST_F(SortListCtrlTest, FocusChangesRepaintWholeRows)
{
    // The focus messages are sent as the system sends them: a real focus
    // change would depend on which program's window the desktop has active.
    const HWND other = parent.m_hWnd;
    struct Case {
        DWORD style;
        bool selectedRows;  // the selected rows beside the focused one
    };
    const Case cases[] = {{0, true}, {LVS_SHOWSELALWAYS, false}};
    for (const Case& c : cases) {
        Create(LVS_REPORT | c.style);
        list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.UpdateWindow();
        const HWND header = reinterpret_cast<HWND>(list.SendMessage(LVM_GETHEADER));
        struct Step {
            UINT message;
            HWND otherWindow;
            bool rows;  // whole rows repainted
        };
        const Step steps[] = {
            {WM_SETFOCUS, other, true},
            {WM_KILLFOCUS, header, false},  // to the list's own child, as its label editor is
            {WM_SETFOCUS, header, false},
            {WM_KILLFOCUS, other, true},
        };
        for (const Step& step : steps) {
            list.Forget();
            list.SendMessage(step.message, WPARAM(step.otherWindow));
            list.UpdateWindow();
            EXPECT_EQ(list.PaintedRightOf(3), step.rows) << step.message;
            EXPECT_EQ(list.PaintedRightOf(1), step.rows && c.selectedRows) << step.message;
            EXPECT_FALSE(list.PaintedRightOf(0));
        }
        list.DestroyWindow();
    }
}
