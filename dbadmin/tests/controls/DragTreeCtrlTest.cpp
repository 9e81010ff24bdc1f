// Dragging branches in a real tree view with the mouse's messages: the
// drop on open and closed items, refused drops, and the scrolling and
// opening that the drag timer does (driven here by its WM_TIMER).
#include "dbadmin/DragListCtrl.h"
#include "dbadmin/DragTreeCtrl.h"
#include "dbadmin/SortListCtrl.h"
#include "dbadmin/tests/controls/ControlFixture.h"

#include <type_traits>

using namespace controltest;

// Checks the class chain of the controls, then drags items through a real tree view by sending it
// mouse messages. A drag test describes the tree, picks an item up with DragOnto, which leaves the
// button held over the target, and ends with DropOn, which also checks that capture, highlight,
// drag image and timer are gone. In between, the timer is driven by hand: TakeTimer tells whether
// one is set and stops it, and Timer sends the tick. Handles come from the SampleTree, which SetUp
// builds anew with the window.
TEST(ControlClasses, RunTimeClassesNameTheirBases)
{
    static_assert(std::is_base_of_v<CTreeCtrlEx, CDragTreeCtrl>);
    struct Case {
        const CRuntimeClass* cls;
        const char* name;
        const CRuntimeClass* base;
    };
    const Case cases[] = {
        {RUNTIME_CLASS(CDragListCtrl), "CDragListCtrl", RUNTIME_CLASS(CListCtrlEx)},
        {RUNTIME_CLASS(CSortListCtrl), "CSortListCtrl", RUNTIME_CLASS(CDragListCtrl)},
        {RUNTIME_CLASS(CTreeCtrlEx), "CTreeCtrlEx", RUNTIME_CLASS(CTreeCtrl)},
        {RUNTIME_CLASS(CDragTreeCtrl), "CDragTreeCtrl", RUNTIME_CLASS(CTreeCtrlEx)},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.cls->m_lpszClassName, c.name);
        EXPECT_EQ(c.cls->m_pBaseClass, c.base) << c.name;
        // A null result means the run-time class serves to name and compare the class but cannot
        // make an object of it.
        EXPECT_EQ(c.cls->CreateObject(), nullptr) << c.name;
    }
    CDragTreeCtrl tree;
    CSortListCtrl list;
    EXPECT_TRUE(tree.IsKindOf(RUNTIME_CLASS(CTreeCtrlEx)));
    // This goes two steps up the chain, from CSortListCtrl through CDragListCtrl to CListCtrlEx.
    EXPECT_TRUE(list.IsKindOf(RUNTIME_CLASS(CListCtrlEx)));
    EXPECT_FALSE(list.IsKindOf(RUNTIME_CLASS(CDragTreeCtrl)));
}

namespace {

// The drag tree with the scroll zone and delays in reach of the test.
class TestTree : public CDragTreeCtrl {
public:
    int ScrollZone() const { return m_nScrollZone; }
    bool HasDragImage() const { return m_pDragImage != nullptr; }
    // The base class still has its say, so setting refused adds one refusal and lifts none. While
    // refused is null, a null item is turned down here before the base class is asked.
    BOOL CanDropOn(HTREEITEM hItem) override { return hItem != refused && CDragTreeCtrl::CanDropOn(hItem); }
    HTREEITEM refused = nullptr;
};

class DragTreeCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                                CRect(10, 10, 250, 300), &parent, 7));
        // The control makes drag images only for trees with images.
        tree.SetImageList(images, TVSIL_NORMAL);
        sample = std::make_unique<SampleTree>(tree);
    }
    void TearDown() override
    {
        // The tree goes first because a tree view does not own its normal image list and would
        // otherwise be left using a destroyed one.
        tree.DestroyWindow();
        ImageList_Destroy(images);
    }

    // Picks the item up and moves it onto the target, button held.
    void DragOnto(HTREEITEM item, HTREEITEM target)
    {
        // The press only starts the drag; the target is not reached until the MoveTo below. The
        // helper must return void, because a failing ASSERT_TRUE returns from it.
        PressAndDrag(tree.m_hWnd, PointOf(tree, item), PointOf(tree, target));
        ASSERT_TRUE(tree.IsDragging());
        EXPECT_TRUE(tree.HasDragImage());
        MoveTo(tree.m_hWnd, PointOf(tree, target));
    }
    // Ends the drag there and checks what every drag leaves behind.
    void DropOn(HTREEITEM target)
    {
        ReleaseAt(tree.m_hWnd, PointOf(tree, target));
        EXPECT_FALSE(tree.IsDragging());
        EXPECT_FALSE(tree.HasDragImage());
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
        EXPECT_FALSE(TakeTimer(tree.m_hWnd, CDragTreeCtrl::kDragTimer));
    }
    // The message is sent, not posted, so the tick has been handled when this returns, and it
    // works even after TakeTimer has stopped the real timer.
    void Timer() { SendMessageA(tree.m_hWnd, WM_TIMER, CDragTreeCtrl::kDragTimer, 0); }
    static HCURSOR Arrow() { return LoadCursorA(nullptr, IDC_ARROW); }
    static HCURSOR No() { return LoadCursorA(nullptr, IDC_NO); }

    // Members are destroyed in reverse order, so the parent window outlives the tree, its child.
    ParentWindow parent;
    TestTree tree;
    HIMAGELIST images = BlankImages();
    std::unique_ptr<SampleTree> sample;
};

}  // namespace

TEST_F(DragTreeCtrlTest, DropOnAnOpenItemMovesTheBranchThereAndSelectsIt)
{
    const std::string siteC = Describe(tree, sample->siteC);
    DragOnto(sample->siteC, sample->roomA1);
    EXPECT_EQ(tree.GetDragItem(), sample->siteC);
    EXPECT_EQ(tree.GetSelectedItem(), sample->siteC);
    EXPECT_EQ(tree.GetDropHilightItem(), sample->roomA1);
    EXPECT_EQ(GetCapture(), tree.m_hWnd);
    EXPECT_EQ(GetCursor(), Arrow());
    // Room A1 is closed but has children: resting on it will open it.
    EXPECT_TRUE(TakeTimer(tree.m_hWnd, CDragTreeCtrl::kDragTimer));
    MoveTo(tree.m_hWnd, PointOf(tree, sample->siteA));
    EXPECT_EQ(tree.GetDropHilightItem(), sample->siteA);
    // The check above stopped the earlier timer, so this one shows that moving onto Site A sets no
    // new one.
    EXPECT_FALSE(TakeTimer(tree.m_hWnd, CDragTreeCtrl::kDragTimer));  // open already
    DropOn(sample->siteA);

    EXPECT_EQ(ChildTexts(tree, sample->company), (std::vector<std::string>{"Site A", "Site B"}));
    EXPECT_EQ(ChildTexts(tree, sample->siteA), (std::vector<std::string>{"Room A1", "Room A2", "Site C"}));
    // The move makes a new item, so the old handle no longer names the branch; the moved one is
    // found through the selection. Further down, sample->siteC is merely compared as a value with
    // what the parent recorded.
    const HTREEITEM moved = tree.GetSelectedItem();
    EXPECT_EQ(tree.GetParentItem(moved), sample->siteA);
    EXPECT_EQ(Describe(tree, moved), siteC);

    const std::vector<Notification> begun = parent.Received(UINT(TVN_BEGINDRAGA));
    ASSERT_EQ(begun.size(), 1u);
    EXPECT_EQ(begun[0].item, sample->siteC);
    EXPECT_EQ(begun[0].id, 7u);
}

TEST_F(DragTreeCtrlTest, DropOnAClosedItemMovesTheBranchBelowItAndSelectsTheFormerParent)
{
    struct Case {
        // A pointer to member, not a handle: the second round builds a new tree, in which the
        // handles of the first mean nothing.
        HTREEITEM SampleTree::*target;
        std::vector<std::string> children;
        bool toldOfOpening;  // the target opens for the first time
    };
    const Case cases[] = {
        {&SampleTree::siteB, {"Room B1", "Room A2"}, true},
        {&SampleTree::siteC, {"Room A2"}, false},  // no children yet: nothing to open
    };
    for (const Case& c : cases) {
        // The test framework has run SetUp for the first case; DestroyWindow at the end of a round
        // makes the next one build its own tree.
        if (tree.m_hWnd == nullptr)
            SetUp();
        const HTREEITEM target = sample.get()->*c.target;
        const std::string roomA2 = Describe(tree, sample->roomA2);
        DragOnto(sample->roomA2, target);
        DropOn(target);
        EXPECT_EQ(ChildTexts(tree, target), c.children);
        HTREEITEM last = tree.GetChildItem(target);
        while (tree.GetNextSiblingItem(last) != nullptr)
            last = tree.GetNextSiblingItem(last);
        EXPECT_EQ(Describe(tree, last), roomA2);
        // Both bits are asked for and just one may be set: the target counts as opened once, but
        // is closed now. Site C ends in this state too, though the parent hears of no opening.
        EXPECT_EQ(tree.GetItemState(target, TVIS_EXPANDED | TVIS_EXPANDEDONCE), UINT(TVIS_EXPANDEDONCE));
        EXPECT_TRUE(tree.ItemHasChildren(target));
        EXPECT_EQ(tree.GetSelectedItem(), sample->siteA);
        EXPECT_EQ(ChildTexts(tree, sample->siteA), (std::vector<std::string>{"Room A1"}));
        bool toldOfOpening = false;
        // The notification comes in its ANSI or its Unicode form, so either code counts.
        for (const Notification& n : parent.notifications)
            toldOfOpening |=
                (n.code == UINT(TVN_ITEMEXPANDINGA) || n.code == UINT(TVN_ITEMEXPANDINGW)) && n.item == target;
        EXPECT_EQ(toldOfOpening, c.toldOfOpening);
        tree.DestroyWindow();
        parent.notifications.clear();
    }
}

TEST_F(DragTreeCtrlTest, RefusedDropsMoveNothing)
{
    const std::string before = Describe(tree, sample->company);

    // Onto its own descendant: the "no" cursor, no target, nothing dropped.
    DragOnto(sample->siteA, sample->deskA1a);
    EXPECT_EQ(GetCursor(), No());
    EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
    DropOn(sample->deskA1a);
    EXPECT_EQ(Describe(tree, sample->company), before);

    // Onto an item the tree refuses, and back onto the dragged item itself.
    tree.refused = sample->siteC;
    DragOnto(sample->roomA2, sample->siteC);
    EXPECT_EQ(GetCursor(), No());
    MoveTo(tree.m_hWnd, PointOf(tree, sample->roomA2));
    EXPECT_EQ(GetCursor(), No());
    DropOn(sample->roomA2);
    EXPECT_EQ(Describe(tree, sample->company), before);

    // The root item is never dragged: the selection goes.
    tree.SelectItem(sample->siteB);
    // DragOnto would fail here, as it demands that a drag has begun.
    PressAndDrag(tree.m_hWnd, PointOf(tree, sample->company), PointOf(tree, sample->siteB));
    EXPECT_FALSE(tree.IsDragging());
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    ReleaseAt(tree.m_hWnd, PointOf(tree, sample->siteB));
    EXPECT_EQ(Describe(tree, sample->company), before);
}

TEST_F(DragTreeCtrlTest, TheTimerOpensTheClosedItemUnderTheCursor)
{
    DragOnto(sample->roomA2, sample->siteB);
    ASSERT_TRUE(TakeTimer(tree.m_hWnd, CDragTreeCtrl::kDragTimer));
    Timer();
    EXPECT_TRUE(tree.GetItemState(sample->siteB, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_FALSE(TakeTimer(tree.m_hWnd, CDragTreeCtrl::kDragTimer));
    // Now open, the item is a target like any other.
    MoveTo(tree.m_hWnd, PointOf(tree, sample->siteB));
    EXPECT_FALSE(TakeTimer(tree.m_hWnd, CDragTreeCtrl::kDragTimer));
    DropOn(sample->siteB);
    EXPECT_EQ(ChildTexts(tree, sample->siteB), (std::vector<std::string>{"Room B1", "Room A2"}));
    // The target is open by now, so the moved item is selected; after a drop on a closed item it
    // is the former parent.
    EXPECT_EQ(std::string(tree.GetItemText(tree.GetSelectedItem())), "Room A2");
}

TEST_F(DragTreeCtrlTest, TheTimerScrollsNearTheEdgesUntilTheEnd)
{
    // The new tree is 100 pixels high, too low for 30 items, so it has to scroll. The handles in
    // sample belong to the destroyed tree and are not used here.
    tree.DestroyWindow();
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(10, 10, 250, 110), &parent, 8));
    tree.SetImageList(images, TVSIL_NORMAL);
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 30; ++i)
        items.push_back(tree.InsertItem(("Item " + std::to_string(i)).c_str()));
    CRect client;
    tree.GetClientRect(&client);
    // The points are fixed in the client area, half a scroll zone inside each edge, because items
    // move as the tree scrolls. With a zone of 20 and a client bottom of 100, y is 90 here and 10
    // for the top.
    const CPoint bottom(PointOf(tree, items[1]).x, client.bottom - tree.ScrollZone() / 2);
    const CPoint top(bottom.x, client.top + tree.ScrollZone() / 2);

    PressAndDrag(tree.m_hWnd, PointOf(tree, items[1]), PointOf(tree, items[3]));
    ASSERT_TRUE(tree.IsDragging());
    MoveTo(tree.m_hWnd, bottom);
    ASSERT_TRUE(TakeTimer(tree.m_hWnd, CDragTreeCtrl::kDragTimer));
    ASSERT_EQ(tree.GetFirstVisibleItem(), items[0]);
    Timer();
    EXPECT_EQ(tree.GetFirstVisibleItem(), items[1]);
    EXPECT_EQ(tree.GetDropHilightItem(), tree.HitTest(bottom));  // the target follows the scroll
    // TakeTimer had stopped the timer before the tick, so finding one now shows that a tick that
    // scrolls sets it again.
    EXPECT_TRUE(TakeTimer(tree.m_hWnd, CDragTreeCtrl::kDragTimer));

    // One line a tick, until the last item shows; then the timer stops.
    for (int ticks = 1;; ++ticks) {
        // Keeps a tree that never stops scrolling from looping forever. From items[1] the first
        // visible item can advance at most 28 times to items[29], and one more tick finds no
        // change: 29 ticks, well below 40.
        ASSERT_LT(ticks, 40);
        const HTREEITEM before = tree.GetFirstVisibleItem();
        Timer();
        if (tree.GetFirstVisibleItem() == before)
            break;
    }
    EXPECT_FALSE(TakeTimer(tree.m_hWnd, CDragTreeCtrl::kDragTimer));
    const HTREEITEM last = tree.GetFirstVisibleItem();
    EXPECT_NE(last, items[1]);
    // GetItemRect returns zero for an item that is not visible, so this shows that the last item
    // came into view. The rectangle itself is not needed, and client is free for reuse since both
    // points are already worked out.
    EXPECT_NE(tree.GetItemRect(items.back(), &client, FALSE), FALSE);

    MoveTo(tree.m_hWnd, top);
    ASSERT_TRUE(TakeTimer(tree.m_hWnd, CDragTreeCtrl::kDragTimer));
    Timer();
    EXPECT_EQ(tree.GetFirstVisibleItem(), tree.GetPrevSiblingItem(last));
    // The drop comes while the tree can still scroll up, and DropOn checks that no timer outlives
    // it.
    DropOn(tree.HitTest(top));
}
