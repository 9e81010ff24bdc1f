#include "assetdb/tests/AssetDbFixture.h"
#include "lib/LocaleDate.h"

using namespace assetdbtest;

namespace {

class History : public AssetDatabase {
protected:
    void SetUp() override
    {
        AssetDatabase::SetUp();
        admin.Run("DELETE FROM HISTORY");
        admin.Run("DELETE FROM EVENTLOG");
    }
    std::string Column(DWORD id, const char* column)
    {
        return admin.Scalar(std::string("SELECT ") + column + " FROM HISTORY WHERE _ID = " + std::to_string(id));
    }
    const CTime when{2007, 3, 5, 10, 15, 5};
};

}  // namespace

TEST_F(History, AddHistoryQuotesCutsAndNamesTheCurrentUser)
{
    const std::string longText = "it's " + std::string(300, 'x');
    const DWORD id = db.AddHistory(7, when, 4, 15, longText.c_str(), "O'Brien", "''", "Ann's");
    ASSERT_GT(id, 0u);
    EXPECT_EQ(Column(id, "_ASSET"), "7");
    EXPECT_EQ(Column(id, "_CODE"), std::to_string((4 << 16) | 15));
    EXPECT_EQ(Column(id, "_KEY"), longText.substr(0, 256));  // the apostrophe counts once
    EXPECT_EQ(Column(id, "_VALUE1"), "O'Brien");
    EXPECT_EQ(Column(id, "_VALUE2"), "''");
    EXPECT_EQ(Column(id, "_USERNAME"), "Ann's");
    EXPECT_EQ(Column(id, "to_char(_DATE, 'YYYY-MM-DD HH24:MI:SS')"), "2007-03-05 10:15:05");

    // Null texts store empty; a null user is the current user, uncut.
    const DWORD empty = db.AddHistory(7, when, 1, 0x10003, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Column(empty, "_KEY"), "");
    EXPECT_EQ(Column(empty, "_USERNAME"), "");
    EXPECT_EQ(Column(empty, "_CODE"), std::to_string((1 << 16) | 3));  // the class keeps 16 bits
    db.m_strCurrentUser = ("O'" + std::string(300, 'u')).c_str();
    const DWORD current = db.AddHistory(7, when, 1, 3, "PC1", nullptr, nullptr, nullptr);
    EXPECT_EQ(Column(current, "length(_USERNAME)"), "302");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST(HistoryText, DescriptionsOfEveryKindOfRow)
{
    struct Case {
        int operation, historyClass;
        const char *key, *value1, *value2;
        const char* description;
    };
    const Case cases[] = {
        {1, 3, "PC1", "", "", "Initial Audit"},
        {4, 3, "Name", "PC1", "PC2", "Name changed from PC1 to PC2"},
        {4, 3, "", "", "", "Re-Audit"},
        {2, 3, "PC1", "", "", ""},
        {4, 2, "", "HQ\\Floor 1", "HQ\\Floor 2", "Moved  from HQ\\Floor 1 to HQ\\Floor 2"},
        {4, 2, "", "", "HQ\\Floor 2", "Moved  to HQ\\Floor 2"},
        {4, 2, "", "", "", "Moved "},
        {1, 2, "Site", "", "", "Added Site"},
        {4, 15, "Primary IP Address", "10.0.0.1", "10.0.0.2", "Primary IP Address changed from 10.0.0.1 to 10.0.0.2"},
        {1, 4, "Owner", "Smith", "", "Added Owner : Smith"},
        {2, 13, "Editor", "", "", "Deleted Editor"},
        {1, 4, "Owner", "", "Smith", "Added Owner"},
        {5, 4, "Owner", "Smith", "", " : Smith"},
        {3, 15, "Memory", "1", "2", " from 1 to 2"},
        {7, 4, "", "", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            CAuditDB::FormatHistoryText((DWORD(c.operation) << 16) | DWORD(c.historyClass), c.key, c.value1, c.value2),
            c.description)
            << c.operation << "/" << c.historyClass;

    const char* operations[] = {"Unknown Operation",
                                "Added",
                                "Deleted",
                                "Unknown Operation",
                                "Changed",
                                "Alert: Internet Activity",
                                "Alert: Folder/File Changes",
                                "Unknown Operation"};
    for (int op = 0; op < 8; ++op)
        EXPECT_EQ(CAuditDB::GetOperationText(op), operations[op]) << op;
}

TEST_F(History, DatesEntriesTextsAndDetails)
{
    const CTime later(2007, 3, 5, 10, 15, 40);
    const DWORD first = db.AddHistory(7, when, 1, 3, "PC1", nullptr, nullptr, "ann");
    const DWORD moved = db.AddHistory(7, when, 4, 2, "", "A", "B", "ann");
    const DWORD ip = db.AddHistory(7, later, 4, 15, "Primary IP Address", "1", "2", "bob");
    db.AddHistory(8, later, 1, 3, "PC2", nullptr, nullptr, nullptr);

    CGrowArray<CTime> dates;
    EXPECT_EQ(db.EnumHistoryDates(7, dates), 2);  // each date once, to the second
    CStringTable texts;
    EXPECT_EQ(db.EnumHistoryDateTexts(7, texts), 1);  // one minute, one text
    EXPECT_EQ(texts.GetAt(0), FormatDateTime(when, 0));

    CGrowArray<DWORD> ids;
    EXPECT_EQ(db.EnumHistoryEntries(7, when, ids, 0), 2);
    ids.RemoveAll();
    EXPECT_EQ(db.EnumHistoryEntries(7, when, ids, 1), 1);  // the asset record left out
    EXPECT_EQ(*ids.GetAt(0), moved);

    CString category, description, user;
    DWORD historyClass = 0;
    db.GetHistoryText(ip, category, description, user, &historyClass);
    EXPECT_EQ(category, "Hardware");
    EXPECT_EQ(description, "Primary IP Address changed from 1 to 2");
    EXPECT_EQ(user, "bob");
    EXPECT_EQ(historyClass, 15u);
    EXPECT_EQ(db.GetHistoryDescription(first), "Initial Audit");
    EXPECT_EQ(db.GetHistoryAsset(moved), 7u);

    DWORD asset = 0;
    CString operation, key, value1, value2, date;
    db.GetHistoryDetails(moved, &asset, &historyClass, operation, category, key, user, value1, value2, date);
    EXPECT_EQ(asset, 7u);
    EXPECT_EQ(historyClass, 2u);
    EXPECT_EQ(operation, "Changed");
    EXPECT_EQ(category, "Location");
    EXPECT_EQ(value1, "A");
    EXPECT_EQ(value2, "B");
    EXPECT_EQ(user, "ann");
    EXPECT_EQ(date, FormatDateTime(when, 0));
    // A missing row: the asset is -1 and the texts stay as they were.
    db.GetHistoryDetails(99999, &asset, nullptr, operation, category, key, user, value1, value2, date);
    EXPECT_EQ(asset, DWORD(-1));
    EXPECT_EQ(value1, "A");
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // A missing row of the catching readers is reported.
    EXPECT_EQ(db.GetHistoryDescription(99999), "");
    EXPECT_EQ(messages.list.size(), 1u);
}

TEST_F(History, PurgeByDateKeepsEveryFirstAudit)
{
    const CTime old(2001, 1, 1, 0, 0, 0), cut(2003, 1, 1, 0, 0, 0), recent(2005, 1, 1, 0, 0, 0);
    const DWORD firstAudit = db.AddHistory(7, old, 1, 3, "PC1", nullptr, nullptr, nullptr);
    const DWORD reAudit = db.AddHistory(7, old, 4, 3, "", nullptr, nullptr, nullptr);
    const DWORD change = db.AddHistory(8, old, 4, 15, "Memory", "1", "2", nullptr);
    db.AddHistory(7, recent, 4, 15, "Memory", "2", "3", nullptr);
    CGrowArray<DWORD> ids;
    EXPECT_EQ(db.EnumHistoryBefore(cut, ids), 2);
    EXPECT_TRUE(ids.Find(reAudit) >= 0 && ids.Find(change) >= 0 && ids.Find(firstAudit) < 0);
    db.DeleteHistory(change);
    EXPECT_EQ(Column(change, "_ID"), "<no row>");

    const DWORD event = db.AddEvent("gone with its row", reAudit);
    EXPECT_EQ(db.PurgeAssetHistory(7, cut, 0, 0), 1);
    EXPECT_EQ(Column(firstAudit, "_CODE"), "65539");
    EXPECT_EQ(admin.Scalar("SELECT count(*) FROM EVENTLOG WHERE _ID = " + std::to_string(event)), "0");
}

TEST_F(History, EventsPointAtHistoryRows)
{
    const DWORD h7 = db.AddHistory(7, when, 1, 3, "PC1", nullptr, nullptr, nullptr);
    const DWORD h8 = db.AddHistory(8, when, 1, 3, "PC2", nullptr, nullptr, nullptr);
    const DWORD e7 = db.AddEvent("Disk 'C' full", h7);
    const DWORD e8 = db.AddEvent("second", h8);
    const DWORD orphan = db.AddEvent("history gone", 99999);
    EXPECT_EQ(db.CountEvents(), 3);

    CString text;
    DWORD history = 0;
    EXPECT_EQ(db.GetEvent(e7, text, &history), 0);  // 0 also when read
    EXPECT_EQ(text, "Disk 'C' full");
    EXPECT_EQ(history, h7);

    CGrowArray<DWORD> assets, events;
    events.Add(12345);
    EXPECT_EQ(db.EnumEventsForAssets(assets, events), 3);  // emptied first, every event
    EXPECT_TRUE(events.Find(orphan) >= 0);
    events.RemoveAll();
    assets.Add(8);
    assets.Add(99);
    EXPECT_EQ(db.EnumEventsForAssets(assets, events), 1);
    EXPECT_EQ(*events.GetAt(0), e8);

    db.DeleteEvent(e8);
    EXPECT_EQ(db.CountEvents(), 2);
    db.DeleteAllEvents();
    EXPECT_EQ(db.CountEvents(), 0);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}
