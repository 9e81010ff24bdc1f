/*
 * Runs the logic of the base class without a database. FakeFamilies overrides the operations that
 * the base calls, answers them from memory and logs or counts the calls, so the tests can check
 * which questions the base asks, in what order and how often. Each test builds its own fake and
 * sets its fields before calling the base. The last test is separate and covers the functions that
 * pack and unpack IDs.
 */
#include "assetdb/IdEncoding.h"
#include "assetdb/tests/AssetDbFixture.h"
#include "ui/MessageBox.h"

#include <map>

using namespace assetdbtest;

namespace {

// The base operations over family operations that the tests answer.
class FakeFamilies : public TestAuditDB {
public:
    FakeFamilies() : TestAuditDB(nullptr)
    {
        SetMessageCallback(&Messages::Callback, DWORD(reinterpret_cast<uintptr_t>(&messages)));
    }

    BOOL TestAssetStatus(DWORD asset, DWORD mask) override
    {
        // Counted because the tests check how many reads the base makes. An asset not in the map
        // is entered with status 0, so it has no bits set.
        ++statusReads;
        return (status[asset] & mask) != 0;
    }
    DWORD GetApplicationLicenceType(DWORD) override { return 4; }
    int GetLicenceType(DWORD type, CString& name, DWORD& flags) override
    {
        name = type == 4 ? "Site" : "";
        flags = licenceFlags;
        return 0;
    }
    int GetApplicationLicenceCount(DWORD) override { return 25; }
    DWORD AddApplication(LPCTSTR maker, LPCTSTR product, LPCTSTR version, DWORD flags) override
    {
        added.push_back(std::string(maker) + "|" + product + "|" + version + "|" + std::to_string(flags));
        // The ID follows from the number of calls, 1001 for the first, so a result shows which
        // call it came from.
        return 1000 + DWORD(added.size());
    }
    DWORD AddHistory(DWORD asset, CTime, int operation, int historyClass, LPCTSTR key, LPCTSTR value1, LPCTSTR value2,
                     LPCTSTR user) override
    {
        // The trailing " +" marks an entry that was given a value or a user; its absence in an
        // expected string means all three pointers were null.
        history.push_back(std::to_string(asset) + " " + std::to_string(operation) + "/" + std::to_string(historyClass) +
                          " " + key + (value1 || value2 || user ? " +" : ""));
        return DWORD(history.size());
    }
    // Hardware categories in memory: (name, parent) -> ID, with their icons.
    DWORD AddHardwareCategory(LPCTSTR name, DWORD parent, int icon) override
    {
        // Counts the call even if the category exists, so an unchanged count proves that the base
        // did not ask at all.
        ++categoryWrites;
        const auto key = std::make_pair(std::string(name), parent);
        auto found = categories.find(key);
        // An existing category keeps its icon whatever was passed; only SetHardwareCategoryIcon
        // can change it.
        if (found != categories.end())
            return found->second;
        // IDs start at 1, which leaves 0 free to mean the top level as a parent.
        const DWORD id = DWORD(categories.size() + 1);
        categories[key] = id;
        icons[id] = icon;
        return id;
    }
    void SetHardwareCategoryIcon(DWORD category, int icon) override
    {
        ++categoryWrites;
        icons[category] = icon;
    }
    DWORD GetHardwareCategoryParent(DWORD category) override
    {
        // The map runs from name and parent to ID, so the parent has to be searched for by value.
        // A top-level category and an unknown one both give 0.
        for (const auto& [key, id] : categories)
            if (id == category)
                return key.second;
        return 0;
    }
    // Locations 1 (assets 10 and 11) and 2 (none).
    int EnumAssets(DWORD location, CGrowArray<DWORD>& ids, BOOL) override
    {
        // Any other location adds nothing, which makes location 2 the empty one.
        if (location == 1) {
            ids.Add(10);
            ids.Add(11);
        }
        return ids.GetSize();
    }
    int QueryHardwareValues(const CGrowArray<DWORD>& assets, LPCTSTR, CNamedIdList& list) override
    {
        // Only the size is kept: it tells a query over two assets (2) from one over all of them
        // (0) and from one never made (no entry).
        asked.push_back(assets.GetSize());
        list.Add(CNamedId("answer", 52, 0));
        return list.GetSize();
    }
    int QueryHardwareKeys(const CGrowArray<DWORD>& assets, DWORD, CStringTable& keys) override
    {
        asked.push_back(assets.GetSize());
        keys.Add("key");
        return int(keys.GetCount());
    }
    int EnumEventsForAssets(const CGrowArray<DWORD>& assets, CGrowArray<DWORD>& events) override
    {
        asked.push_back(assets.GetSize());
        events.Add(5);
        return events.GetSize();
    }

    Messages messages;
    std::map<DWORD, DWORD> status;
    int statusReads = 0;
    DWORD licenceFlags = 0;
    std::vector<std::string> added, history;
    std::map<std::pair<std::string, DWORD>, DWORD> categories;
    std::map<DWORD, int> icons;
    int categoryWrites = 0;
    std::vector<int> asked;  // the size of each asset set a query was asked with
};

}  // namespace

TEST(AuditDBBase, NodeTypeNamesAndTests)
{
    FakeFamilies db;
    struct Case {
        int nodeType;
        const char* name;
    };
    // Several names are probed at two values and at the step to the next name, such as 8 and 9.
    // Types with no name, a negative one included, must give an empty text.
    const Case cases[] = {
        {1, "Location"},
        {2, "Location"},
        {3, "Asset"},
        {4, "Asset Data"},
        {5, "Folders/Files"},
        {8, "Folders/Files"},
        {9, "Discovered Assets"},
        {12, "Discovered Assets"},
        {13, "Software"},
        {14, "Hardware"},
        {15, "Hardware"},
        {16, "History"},
        {21, "History"},
        {22, "Category"},
        {23, "Make"},
        {24, "Model"},
        {25, "Captured Files"},
        {26, "Captured Files"},
        {27, "Software Licensing"},
        {28, "Software Licensing"},
        {29, "Alerts"},
        {30, "Alerts"},
        {31, "Internet"},
        {32, "History"},
        {33, "Cookies"},
        {34, "All Assets"},
        {37, "All Assets"},
        {38, "Operating System"},
        {39, ""},
        {43, ""},
        {54, ""},
        {100, ""},
        {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db.GetNodeTypeName(c.nodeType), c.name) << c.nodeType;

    for (int t : {3, 39, 43})
        EXPECT_TRUE(db.IsAnyAssetNodeType(t)) << t;
    for (int t : {2, 38, 0})
        EXPECT_FALSE(db.IsAnyAssetNodeType(t)) << t;
    // 39 passes the "any" test above only as an alternative asset type; the plain test must refuse
    // it.
    EXPECT_FALSE(db.IsAssetNodeType(39));
    EXPECT_TRUE(db.IsAltAssetNodeType(39));
    for (int t : {15, 45, 46, 47, 48, 49, 50, 51, 52, 54})
        EXPECT_TRUE(CAuditDBBase::IsHardwareNodeType(t)) << t;
    // 53 lies between accepted values, and 14 is refused although its name is "Hardware", so
    // neither a simple range nor the name can replace the test.
    for (int t : {53, 38, 14, 44, 55})
        EXPECT_FALSE(CAuditDBBase::IsHardwareNodeType(t)) << t;

    EXPECT_EQ(CAuditDBBase::GetLicenceTypeFlagsText(0), "");
    EXPECT_EQ(CAuditDBBase::GetLicenceTypeFlagsText(1), "Per PC");
    EXPECT_EQ(CAuditDBBase::GetLicenceTypeFlagsText(2), "Hidden");
    EXPECT_EQ(CAuditDBBase::GetLicenceTypeFlagsText(3), "Per PC, Hidden");
}

TEST(AuditDBBase, AssetNodeTypeReadsTheStatusBits)
{
    FakeFamilies db;
    // Bit 4 selects node type 39 and bit 2 gives the overlay.
    db.status[7] = 4 | 2;
    int nodeType = 0, overlay = -1;
    db.GetAssetNodeType(7, nodeType, &overlay);
    EXPECT_EQ(nodeType, 39);
    EXPECT_EQ(overlay, 2);
    EXPECT_EQ(db.statusReads, 3);
    db.statusReads = 0;
    db.GetAssetNodeType(8, nodeType, nullptr);
    EXPECT_EQ(nodeType, 3);
    // Without an overlay to fill in, one read decides the type and the other two are skipped.
    EXPECT_EQ(db.statusReads, 1);
}

TEST(AuditDBBase, LicenceTextAndApplicationNames)
{
    FakeFamilies db;
    // Flag 1 is the per-PC one and brings the licence count into the text; with flag 2 the count
    // is left out.
    db.licenceFlags = 1;
    EXPECT_EQ(db.GetApplicationLicenceText(9), "Site [25]");
    db.licenceFlags = 2;
    EXPECT_EQ(db.GetApplicationLicenceText(9), "Site");

    // Knowledge Base entries (65535 and above) become APPS rows; without a
    // Knowledge Base their names stay empty.
    DWORD block[] = {0, 5, 65534, 65535, 131072};
    // The block is rewritten in place. 65534 is the last value left alone; 65535 and 131072 take
    // the IDs that AddApplication returns, 1001 and 1002.
    db.ResolveApplicationNames(block, 5);
    EXPECT_EQ(block[0], 0u);
    EXPECT_EQ(block[1], 5u);
    EXPECT_EQ(block[2], 65534u);
    EXPECT_EQ(block[3], 1001u);
    EXPECT_EQ(block[4], 1002u);
    EXPECT_EQ(db.added, (std::vector<std::string>{"|||1", "|||1"}));
}

TEST(AuditDBBase, SoftwareChangesAddBeforeTheyDelete)
{
    FakeFamilies db;
    CNamedIdList before, after;
    before.Add(CNamedId("A", 1, 0));
    before.Add(CNamedId("B", 2, 0));
    after.Add(CNamedId("C", 3, 0));
    after.Add(CNamedId("B", 2, 0));
    after.Add(CNamedId("a", 4, 0));  // another letter case is another name
    db.RecordSoftwareChanges(9, before, after, CTime(2007, 1, 1, 0, 0, 0));
    // B is on both sides and is not recorded. The additions come before the removal of A, and in
    // the reverse of the order in which they were put into `after`.
    EXPECT_EQ(db.history, (std::vector<std::string>{"9 1/13 a", "9 1/13 C", "9 2/13 A"}));
    db.history.clear();
    db.RecordSoftwareChanges(9, before, before, CTime(2007, 1, 1, 0, 0, 0));
    EXPECT_TRUE(db.history.empty());
}

TEST(AuditDBBase, HardwareCategoryPathsAreLearnedPerConnection)
{
    FakeFamilies db;
    const DWORD usb = db.AddHardwareCategoryPath("Ports\\USB");
    ASSERT_NE(usb, 0u);
    // Both levels of the path are created, the first with parent 0 and the second under it, and
    // the one icon goes to both.
    const DWORD ports = db.categories.at({"Ports", 0});
    EXPECT_EQ(db.categories.at({"USB", ports}), usb);
    EXPECT_EQ(db.icons[ports], 50);
    EXPECT_EQ(db.icons[usb], 50);
    EXPECT_TRUE(db.IsHardwareCategoryWithin(usb, ports));
    EXPECT_FALSE(db.IsHardwareCategoryWithin(ports, usb));
    // 0 ends the climb through the parents but does not count as a category that contains others.
    EXPECT_FALSE(db.IsHardwareCategoryWithin(usb, 0));

    const int writes = db.categoryWrites;
    EXPECT_EQ(db.AddHardwareCategoryPath("Ports\\USB"), usb);
    EXPECT_EQ(db.categoryWrites, writes);  // answered from what it learned

    // An unknown first name is refused before anything is created, so no half of the path is left
    // behind.
    EXPECT_EQ(db.AddHardwareCategoryPath("Tape\\DAT"), 0u);
    EXPECT_EQ(db.categories.count({"Tape", 0}), 0u);

    const DWORD os = db.AddHardwareCategoryPath("Operating System");
    EXPECT_EQ(db.icons[os], 0);
    const DWORD windows = db.AddHardwareCategoryPath("Operating System\\Windows");
    // The parent went from icon 0 to 38 when its child was added. The fake ignores the icon of an
    // existing category, so this must have come through SetHardwareCategoryIcon.
    EXPECT_EQ(db.icons[os], 38);
    EXPECT_EQ(db.icons[windows], 38);

    // Closing forgets it: the categories may be another database's now.
    db.Close();
    // Empties the fake as well, so an ID remembered from before Close would no longer match any
    // category.
    db.categories.clear();
    const DWORD again = db.AddHardwareCategoryPath("Ports\\USB");
    EXPECT_EQ(db.categories.at({"USB", db.categories.at({"Ports", 0})}), again);
    // At least five calls since `writes` was taken: Operating System, its new icon, Windows, then
    // Ports and USB once more.
    EXPECT_GT(db.categoryWrites, writes + 4);
}

// A location whose subtree holds no asset answers nothing: the query is not
// asked with an empty set, which would mean every asset.
TEST(AuditDBBase, LocationScopedQueriesOfALocationWithoutAssetsAnswerNothing)
{
    FakeFamilies db;
    CNamedIdList list;
    EXPECT_EQ(db.QueryHardwareValuesInLocation(1, "Motherboard", list), 1);
    // Location 0 is no restriction: the query is asked with an empty set. Its answer is appended,
    // giving 2 entries.
    EXPECT_EQ(db.QueryHardwareValuesInLocation(0, "Motherboard", list), 2);
    // Still the 2 entries from before, as no query was made.
    EXPECT_EQ(db.QueryHardwareValuesInLocation(2, "Motherboard", list), 2);
    EXPECT_EQ(db.asked, (std::vector<int>{2, 0}));

    CStringTable keys;
    keys.Add("old");
    EXPECT_EQ(db.QueryHardwareKeysInLocation(2, 5, keys), 0);  // emptied first
    CGrowArray<DWORD> events;
    EXPECT_EQ(db.EnumEventsInLocation(2, events), 0);
    EXPECT_EQ(db.EnumEventsInLocation(1, events), 1);
    // Of the calls since the last check only the one for location 1 reached a query, and it
    // carried two assets.
    EXPECT_EQ(db.asked, (std::vector<int>{2, 0, 2}));
}

TEST(AuditDBBase, MessagesReportsAndProgress)
{
    FakeFamilies db;
    CDBException e(SQL_ERROR);
    e.m_strError = "relation missing";
    e.m_strStateNativeOrigin = "State:42P01,Native:7,Origin:[psqlODBC]";
    db.ReportDBError(&e, nullptr);
    db.ReportDBError(&e, "select 1");
    CException other;
    db.ReportDBError(&other, "select 2");
    // The qualified call and the cast select the base's overload for plain exceptions. A null SQL
    // text leaves the end of the message empty.
    db.CAuditDBBase::ReportDBError(static_cast<CException*>(&other), nullptr);
    ASSERT_EQ(db.messages.list.size(), 4u);
    // SQL_ERROR is -1, the code shown in the text. The "SQL String" line appears only if a
    // statement was passed.
    EXPECT_EQ(db.messages.list[0].text,
              "ODBC Error code -1\nError : relation missing\nOrigin : State:42P01,Native:7,Origin:[psqlODBC]");
    EXPECT_EQ(db.messages.list[1].text, db.messages.list[0].text + "\nSQL String : select 1");
    EXPECT_EQ(db.messages.list[2].text, "An Error has occurred\n\nselect 2");
    EXPECT_EQ(db.messages.list[3].text, "An Error has occurred\n\n");
    for (const auto& m : db.messages.list)
        EXPECT_EQ(m.flags, UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(db.ReportProgress(1, 0), 1);  // no progress callback

    // Without a callback a message is a message box.
    std::vector<platform::MessageBoxRequest> boxes;
    // Catches message boxes for as long as `sink` lives. It writes to `boxes`, which is declared
    // first and so outlives it.
    platform::ScopedMessageBoxSink sink([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r);
        return IDNO;
    });
    db.SetMessageCallback(nullptr, 0);
    // The answer of the box is what ShowMessage returns, so a caller can act on it.
    EXPECT_EQ(db.ShowMessage("Continue?", MB_YESNO), IDNO);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Continue?");
    EXPECT_EQ(boxes[0].style, UINT(MB_YESNO));
}

TEST(IdEncoding, KnowledgeBaseAndDatabaseIdsShareOneSpace)
{
    struct Case {
        DWORD id;
        bool knowledgeBase, serialKnowledgeBase, application;
        DWORD row;
    };
    // The row number sits in the upper 16 bits: 65536 is row 1 and 196608, or 3 * 65536, is row 3.
    // 65535 is the odd one out, with row 0: it counts as an application and as a serial location
    // of the Knowledge Base, but not as a Knowledge Base ID.
    const Case cases[] = {
        {0, true, true, false, 0},
        {3, true, true, false, 0},
        {65534, true, true, false, 0},
        {65535, false, true, true, 0},
        {65536, false, false, true, 1},
        {196608, false, false, true, 3},
        {0xFFFF0000, false, false, true, 0xFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsKnowledgeBaseId(c.id), c.knowledgeBase) << c.id;
        EXPECT_EQ(IsKnowledgeBaseSerialLocation(c.id), c.serialKnowledgeBase) << c.id;
        EXPECT_EQ(IsKnowledgeBaseApplication(c.id), c.application) << c.id;
        EXPECT_EQ(RowIdOf(c.id), c.row) << c.id;
        EXPECT_EQ(KnowledgeBaseApplicationOf(c.id), c.row) << c.id;
    }
    // The way back from row 3 to the combined ID in the table above.
    EXPECT_EQ(CombinedIdOf(3), 196608u);
}
