// The tree control's branch copy and move, its children flag and the
// state-icon toggle with its notification, on a real tree view.
#include "dbadmin/tests/controls/ControlFixture.h"

using namespace controltest;

namespace {

class TreeCtrlExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                                CRect(10, 10, 250, 300), &parent, 42));
        tree.SetImageList(states, TVSIL_STATE);
        sample = std::make_unique<SampleTree>(tree);
    }
    void TearDown() override
    {
        tree.DestroyWindow();
        ImageList_Destroy(states);
    }

    // A click of the left button: the button is up again before the
    // control looks for a drag.
    void Click(CPoint point)
    {
        PostMessageA(tree.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        SendMessageA(tree.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        MSG message;
        while (PeekMessageA(&message, tree.m_hWnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
    }

    // A point on the item's state icon.
    CPoint StateIconOf(HTREEITEM item)
    {
        const CPoint text = PointOf(tree, item);
        for (int x = text.x; x >= 0; --x) {
            UINT flags = 0;
            if (tree.HitTest(CPoint(x, text.y), &flags) == item && (flags & TVHT_ONITEMSTATEICON))
                return CPoint(x, text.y);
        }
        ADD_FAILURE() << "no state icon on " << tree.GetItemText(item);
        return text;
    }

    ParentWindow parent;
    CTreeCtrlEx tree;
    HIMAGELIST states = BlankImages();
    std::unique_ptr<SampleTree> sample;
};

}  // namespace

TEST_F(TreeCtrlExTest, CopyBranchCopiesEveryLevelAsTheLastChild)
{
    const std::string siteA = Describe(tree, sample->siteA);
    ASSERT_NE(siteA.find("Desk A1a"), std::string::npos);
    const UINT count = tree.GetCount();

    const HTREEITEM copy = tree.CopyBranch(sample->siteA, sample->siteB);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(tree.GetParentItem(copy), sample->siteB);
    EXPECT_EQ(ChildTexts(tree, sample->siteB), (std::vector<std::string>{"Room B1", "Site A"}));
    EXPECT_EQ(Describe(tree, copy), siteA);
    EXPECT_EQ(Describe(tree, sample->siteA), siteA);  // the source stays
    EXPECT_EQ(tree.GetCount(), count + 4);

    // To the top level, and a label longer than any fixed buffer.
    const std::string longLabel(300, 'x');
    tree.SetItemText(sample->siteC, longLabel.c_str());
    const HTREEITEM top = tree.CopyBranch(sample->siteC, TVI_ROOT);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(tree.GetParentItem(top), nullptr);
    EXPECT_EQ(tree.GetPrevSiblingItem(top), sample->company);
    EXPECT_EQ(std::string(tree.GetItemText(top)), longLabel);
}

TEST_F(TreeCtrlExTest, CopyBranchRefusesToCopyIntoItsOwnBranch)
{
    const std::string before = Describe(tree, sample->company);
    EXPECT_EQ(tree.CopyBranch(sample->siteA, sample->deskA1a), nullptr);
    EXPECT_EQ(tree.CopyBranch(sample->siteA, sample->siteA), nullptr);
    EXPECT_EQ(tree.MoveBranch(sample->siteA, sample->roomA1), nullptr);
    EXPECT_EQ(Describe(tree, sample->company), before);
}

TEST_F(TreeCtrlExTest, CopyOfTheSelectedItemIsNotSelected)
{
    ASSERT_TRUE(tree.SelectItem(sample->roomA1));
    const HTREEITEM copy = tree.CopyBranch(sample->siteA, sample->siteC);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(tree.GetSelectedItem(), sample->roomA1);
    const HTREEITEM copiedRoom = tree.GetChildItem(copy);
    EXPECT_EQ(std::string(tree.GetItemText(copiedRoom)), "Room A1");
    EXPECT_EQ(tree.GetItemState(copiedRoom, TVIS_SELECTED), 0u);
}

TEST_F(TreeCtrlExTest, MoveBranchMovesOrLeavesTheItem)
{
    // Onto its own parent: the same item, nothing changed.
    const std::string before = Describe(tree, sample->company);
    EXPECT_EQ(tree.MoveBranch(sample->siteA, sample->company), sample->siteA);
    EXPECT_EQ(tree.MoveBranch(sample->company, TVI_ROOT), sample->company);
    EXPECT_EQ(Describe(tree, sample->company), before);

    const std::string siteA = Describe(tree, sample->siteA);
    const UINT count = tree.GetCount();
    const HTREEITEM moved = tree.MoveBranch(sample->siteA, sample->siteC);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, sample->siteA);
    EXPECT_EQ(Describe(tree, moved), siteA);
    EXPECT_EQ(ChildTexts(tree, sample->company), (std::vector<std::string>{"Site B", "Site C"}));
    EXPECT_EQ(tree.GetParentItem(moved), sample->siteC);
    EXPECT_EQ(tree.GetCount(), count);
}

TEST_F(TreeCtrlExTest, SetItemChildrenGivesOrTakesTheButton)
{
    const auto buttonOf = [&](HTREEITEM item) {
        TVITEMA read{};
        read.mask = TVIF_CHILDREN;
        read.hItem = item;
        tree.GetItem(&read);
        return read.cChildren;
    };
    EXPECT_FALSE(tree.ItemHasChildren(sample->siteC));
    ASSERT_TRUE(tree.SetItemChildren(sample->siteC, 1));
    EXPECT_EQ(buttonOf(sample->siteC), 1);
    EXPECT_TRUE(tree.ItemHasChildren(sample->siteC));

    // A copy keeps the button of an item whose children are not there yet.
    const HTREEITEM copy = tree.CopyBranch(sample->siteC, sample->siteB);
    EXPECT_TRUE(tree.ItemHasChildren(copy));
    EXPECT_EQ(tree.GetChildItem(copy), nullptr);

    ASSERT_TRUE(tree.SetItemChildren(sample->siteC, 0));
    EXPECT_EQ(buttonOf(sample->siteC), 0);
    EXPECT_FALSE(tree.ItemHasChildren(sample->siteC));
}

TEST_F(TreeCtrlExTest, StateIconClickTogglesAndTellsTheParent)
{
    ASSERT_TRUE(tree.SelectItem(sample->siteB));
    struct Step {
        HTREEITEM* item;
        int oldImage, newImage;
        int siteA, roomA1;  // state images after the click
    };
    const Step steps[] = {
        {&sample->roomA1, 2, 1, 1, 1},
        {&sample->roomA1, 1, 2, 2, 2},  // Site A's only child with an icon is set: so is Site A
        {&sample->siteA, 2, 1, 1, 1},   // the children follow
        {&sample->siteA, 1, 2, 2, 2},
    };
    for (const Step& step : steps) {
        parent.notifications.clear();
        Click(StateIconOf(*step.item));
        const std::vector<Notification> told = parent.Received(TVN_EX_STATEICONCLICK);
        ASSERT_EQ(told.size(), 1u) << tree.GetItemText(*step.item);
        EXPECT_EQ(told[0].from, tree.m_hWnd);
        EXPECT_EQ(told[0].id, 42u);
        EXPECT_EQ(told[0].item, *step.item);
        EXPECT_EQ(told[0].oldImage, step.oldImage);
        EXPECT_EQ(told[0].newImage, step.newImage);
        EXPECT_EQ(tree.GetStateImage(sample->siteA), step.siteA);
        EXPECT_EQ(tree.GetStateImage(sample->roomA1), step.roomA1);
        EXPECT_EQ(tree.GetStateImage(sample->deskA1a), 0);  // no icon, none given
        EXPECT_EQ(tree.GetSelectedItem(), sample->siteB);
    }

    // A click on an item's text is the control's: it selects, and no
    // state changes.
    parent.notifications.clear();
    Click(PointOf(tree, sample->roomA2));
    EXPECT_EQ(tree.GetSelectedItem(), sample->roomA2);
    EXPECT_TRUE(parent.Received(TVN_EX_STATEICONCLICK).empty());
    EXPECT_EQ(tree.GetStateImage(sample->siteA), 2);
}
