// Dragging several selected items of a real list view with the mouse's
// messages: onto an item of a drag tree beside it, and to another place in
// the list, with what the parent window is told.
#include "dbadmin/DragListCtrl.h"
#include "dbadmin/DragTreeCtrl.h"
#include "dbadmin/tests/controls/ControlFixture.h"

using namespace controltest;

namespace {

class RefusingTree : public CDragTreeCtrl {
public:
    BOOL CanDropOn(HTREEITEM hItem) override { return hItem != refused; }
    HTREEITEM refused = nullptr;
};

class TestList : public CDragListCtrl {
public:
    bool HasDragImage() const { return m_pDragImage != nullptr; }
    CRect DragImageRect() const
    {
        IMAGEINFO info{};
        m_pDragImage->GetImageInfo(0, &info);
        return info.rcImage;
    }
};

class DragListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(10, 10, 210, 300), &parent, 5));
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 90);
        list.InsertColumn(1, "Note", LVCFMT_LEFT, 90);
        for (int i = 0; i < 6; ++i) {
            list.InsertItem(i, ("Item " + std::to_string(i)).c_str());
            list.SetItemText(i, 1, ("note " + std::to_string(i)).c_str());
            list.SetItemData(i, 100 + i);
        }
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                                CRect(230, 10, 440, 300), &parent, 6));
        sample = std::make_unique<SampleTree>(tree);
        // Wine's tree view cannot clear its drop highlight while it has no
        // selected item.
        tree.SelectItem(sample->company);
    }

    CPoint ItemPoint(int item)
    {
        CRect label;
        list.GetItemRect(item, &label, LVIR_LABEL);
        return CPoint(label.left + 10, (label.top + label.bottom) / 2);
    }
    // A point of the tree in the list's client area, where the list's
    // captured mouse messages give it.
    CPoint TreePoint(HTREEITEM item) { return MapPoint(tree.m_hWnd, list.m_hWnd, PointOf(tree, item)); }

    void Select(std::initializer_list<int> items)
    {
        list.SetItemState(-1, 0, LVIS_SELECTED);
        for (int item : items)
            list.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    }
    void BeginDrag(int item, CPoint away)
    {
        PressAndDrag(list.m_hWnd, ItemPoint(item), away);
        ASSERT_TRUE(list.IsDragging());
        EXPECT_TRUE(list.HasDragImage());
        EXPECT_EQ(GetCapture(), list.m_hWnd);
    }
    void Drop(CPoint point)
    {
        ReleaseAt(list.m_hWnd, point);
        EXPECT_FALSE(list.IsDragging());
        EXPECT_FALSE(list.HasDragImage());
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
        EXPECT_EQ(list.GetNextItem(-1, LVNI_DROPHILITED), -1);
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.push_back(std::string(list.GetItemText(i, 0)) + "|" + std::string(list.GetItemText(i, 1)) + "|" +
                           std::to_string(list.GetItemData(i)) +
                           (list.GetItemState(i, LVIS_SELECTED) ? "|selected" : ""));
        return rows;
    }
    static HCURSOR Arrow() { return LoadCursorA(nullptr, IDC_ARROW); }
    static HCURSOR No() { return LoadCursorA(nullptr, IDC_NO); }

    ParentWindow parent;
    TestList list;
    RefusingTree tree;
    std::unique_ptr<SampleTree> sample;
};

}  // namespace

TEST_F(DragListCtrlTest, TwoSelectedItemsDropOntoATreeItem)
{
    Select({1, 3});
    const std::vector<std::string> rows = Rows();
    POINT origin;
    const std::unique_ptr<CImageList> one = list.CreateDragImage(1, &origin);
    ASSERT_NE(one, nullptr);
    IMAGEINFO single{};
    one->GetImageInfo(0, &single);
    BeginDrag(3, TreePoint(sample->siteA));
    EXPECT_EQ(list.GetDragItems().GetSize(), 2);
    // One image of both items' images, the second below the first.
    EXPECT_EQ(list.DragImageRect().Height(), 2 * CRect(single.rcImage).Height());
    EXPECT_EQ(list.DragImageRect().Width(), CRect(single.rcImage).Width());

    MoveTo(list.m_hWnd, TreePoint(sample->siteA));
    EXPECT_EQ(tree.GetDropHilightItem(), sample->siteA);
    EXPECT_EQ(GetCursor(), Arrow());
    MoveTo(list.m_hWnd, TreePoint(sample->siteB));
    EXPECT_EQ(tree.GetDropHilightItem(), sample->siteB);
    Drop(TreePoint(sample->siteB));

    // Both items, in list order, lead the closed item's children; it is
    // closed again.
    EXPECT_EQ(ChildTexts(tree, sample->siteB), (std::vector<std::string>{"Item 1", "Item 3", "Room B1"}));
    const HTREEITEM first = tree.GetChildItem(sample->siteB);
    EXPECT_EQ(tree.GetItemData(first), 101u);
    EXPECT_EQ(tree.GetItemData(tree.GetNextSiblingItem(first)), 103u);
    EXPECT_FALSE(tree.GetItemState(sample->siteB, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(Rows(), rows);  // the list keeps its items

    // The parent heard of the drag from the list, and of the target's first
    // opening from the tree, before the items came.
    const std::vector<Notification> begun = parent.Received(UINT(LVN_BEGINDRAG));
    ASSERT_EQ(begun.size(), 1u);
    EXPECT_EQ(begun[0].listItem, 3);
    EXPECT_EQ(begun[0].from, list.m_hWnd);
    bool opened = false;
    for (const Notification& n : parent.notifications)
        opened |= n.code == UINT(TVN_ITEMEXPANDINGA) && n.item == sample->siteB;
    EXPECT_TRUE(opened);
}

TEST_F(DragListCtrlTest, RefusedPlacesDropNothing)
{
    Select({1, 3});
    const std::vector<std::string> rows = Rows();
    const std::string before = Describe(tree, sample->company);
    tree.refused = sample->siteC;

    BeginDrag(1, ItemPoint(3));
    struct Place {
        const char* name;
        CPoint point;
    };
    const Place places[] = {
        {"a dragged item", ItemPoint(3)},
        {"below the last item", CPoint(50, 280)},
        {"a tree item the tree refuses", TreePoint(sample->siteC)},
        {"the parent window", MapPoint(parent.m_hWnd, list.m_hWnd, CPoint(220, 100))},
    };
    for (const Place& place : places) {
        MoveTo(list.m_hWnd, place.point);
        EXPECT_EQ(GetCursor(), No()) << place.name;
        EXPECT_EQ(list.GetNextItem(-1, LVNI_DROPHILITED), -1) << place.name;
    }
    // Over an item the drop may go to, and off it again.
    MoveTo(list.m_hWnd, ItemPoint(4));
    EXPECT_EQ(GetCursor(), Arrow());
    EXPECT_EQ(list.GetDropIndex(), 4);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_DROPHILITED), 4);
    MoveTo(list.m_hWnd, TreePoint(sample->siteC));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_DROPHILITED), -1);
    Drop(TreePoint(sample->siteC));

    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(Describe(tree, sample->company), before);
}

TEST_F(DragListCtrlTest, SelectedItemsMoveTogetherWithinTheList)
{
    struct Case {
        int dropOn;
        std::vector<int> order;  // the items' first indices, as they stand after the drop
    };
    const Case cases[] = {
        {5, {0, 2, 4, 1, 3, 5}},  // down: just above the drop item
        {0, {1, 3, 0, 2, 4, 5}},  // up
        {2, {0, 1, 3, 2, 4, 5}},  // between them
    };
    for (const Case& c : cases) {
        if (list.m_hWnd == nullptr)
            SetUp();
        Select({1, 3});
        BeginDrag(1, ItemPoint(c.dropOn));
        MoveTo(list.m_hWnd, ItemPoint(c.dropOn));
        EXPECT_EQ(list.GetDropIndex(), c.dropOn);
        Drop(ItemPoint(c.dropOn));

        std::vector<std::string> expected;
        for (int item : c.order)
            expected.push_back("Item " + std::to_string(item) + "|note " + std::to_string(item) + "|" +
                               std::to_string(100 + item) + (item == 1 || item == 3 ? "|selected" : ""));
        EXPECT_EQ(Rows(), expected) << "dropped on " << c.dropOn;
        // The dragged items are where the rows went.
        ASSERT_EQ(list.GetDragItems().GetSize(), 2);
        EXPECT_EQ(list.GetItemText(*list.GetDragItems().GetAt(0), 0), CString("Item 1"));
        EXPECT_EQ(list.GetItemText(*list.GetDragItems().GetAt(1), 0), CString("Item 3"));
        // Rows were rewritten, not deleted: a parent that frees an item's
        // data when it is deleted keeps it.
        EXPECT_TRUE(parent.Received(UINT(LVN_DELETEITEM)).empty());
        EXPECT_EQ(parent.Received(UINT(LVN_BEGINDRAG)).size(), 1u);
        list.DestroyWindow();
        tree.DestroyWindow();
        parent.notifications.clear();
    }
}
