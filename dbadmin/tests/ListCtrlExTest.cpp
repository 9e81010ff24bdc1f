// The output list's control: its column count and column sizing.
#include "dbadmin/tests/AdminFixture.h"

TEST(ListCtrlEx, CountsItsColumnsAndSizesThem)
{
    admintest::OutputList output;
    CListCtrlEx& list = output.list;
    EXPECT_STREQ(list.GetRuntimeClass()->m_lpszClassName, "CListCtrlEx");
    EXPECT_TRUE(list.IsKindOf(RUNTIME_CLASS(CListCtrl)));

    LVCOLUMNA described{};
    described.mask = LVCF_TEXT | LVCF_WIDTH;
    described.pszText = const_cast<char*>("Message");
    described.cx = 5;
    EXPECT_EQ(list.InsertColumn(0, &described), 0);
    EXPECT_EQ(list.InsertColumn(1, "ODBC State", LVCFMT_LEFT, 5), 1);
    EXPECT_EQ(list.InsertColumn(2, "Native Error No"), 2);
    EXPECT_EQ(list.GetColumnCount(), 3);

    // An empty list is sized by its headers, whatever the flag.
    list.AutoSizeColumns(0);
    const int headerWidth = list.GetColumnWidth(0);
    EXPECT_GT(headerWidth, 5);
    // With items, flag 0 sizes to the widest content alone.
    list.InsertItem(0, "a message much wider than the heading of its column");
    list.AutoSizeColumns(0);
    EXPECT_GT(list.GetColumnWidth(0), headerWidth);
    list.SetColumnWidth(1, 5);
    list.AutoSizeColumns(1);
    EXPECT_GT(list.GetColumnWidth(1), 5);  // the header "ODBC State" counts

    EXPECT_TRUE(list.DeleteColumn(1));
    EXPECT_EQ(list.GetColumnCount(), 2);
    EXPECT_FALSE(list.DeleteColumn(7));
    EXPECT_EQ(list.GetColumnCount(), 2);
    list.DeleteAllColumns();
    EXPECT_EQ(list.GetColumnCount(), 0);
    EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(list.m_hWnd)), 0);
}
