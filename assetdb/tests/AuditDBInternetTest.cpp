#include "assetdb/tests/AssetDbFixture.h"
#include "assetdb/tests/ListTexts.h"
#include "lib/LocaleDate.h"
#include "lib/tests/ScopedDateOrder.h"
#include "lib/tests/ScopedTimeZone.h"

using namespace assetdbtest;

namespace {

// Empty internet tables; local time five hours behind UTC (an evening visit
// falls on the next day in UTC) and dates written day first.
class Internet : public AssetDatabase {
protected:
    void SetUp() override
    {
        admin.Run("TRUNCATE IEHIST, IECOOKIE");
        AssetDatabase::SetUp();
    }
    std::string Rows(const std::string& table, DWORD asset)
    {
        return admin.Scalar("SELECT count(*) FROM " + table + " WHERE _ASSET = " + std::to_string(asset));
    }

    ScopedTimeZone zone{"EST5"};
    ScopedDateOrder order{1};
};

}  // namespace

// Visits of one site on one calendar day share a row whose page count is
// the number of repeat visits; the next day, even in the small hours, has a
// row of its own. A count summed by the caller always adds a row.
TEST_F(Internet, VisitsOfADayShareARow)
{
    const CTime morning(2007, 3, 5, 9, 0, 0), evening(2007, 3, 5, 21, 0, 0), night(2007, 3, 6, 2, 0, 0);
    const DWORD first = db.AddInternetHistory(7, morning, "www.example.com", 0);
    ASSERT_NE(first, 0u) << messages.All();
    EXPECT_EQ(db.GetInternetHistoryPageCount(first), 0);
    EXPECT_EQ(db.AddInternetHistory(7, evening, "www.example.com", 0), first);
    EXPECT_EQ(db.GetInternetHistoryPageCount(first), 1);  // two visits: one repeat
    EXPECT_EQ(db.GetInternetHistoryDate(first), morning);
    const DWORD next = db.AddInternetHistory(7, night, "www.example.com", 0);
    EXPECT_NE(next, first);
    EXPECT_EQ(db.GetInternetHistoryPageCount(next), 0);
    const DWORD otherAsset = db.AddInternetHistory(8, evening, "www.example.com", 0);
    EXPECT_TRUE(otherAsset != first && otherAsset != next);

    const DWORD summed = db.AddInternetHistory(7, evening, "www.example.com", 5);
    EXPECT_NE(summed, first);
    EXPECT_EQ(db.GetInternetHistoryPageCount(summed), 5);
    EXPECT_EQ(db.CountInternetHistory(7), 3);
    EXPECT_EQ(db.CountInternetHistory(99), 0);

    // A site with apostrophes is stored as it is and found again; a long one
    // is stored cut, and its next visit finds the cut row.
    const char* quoted = "it's.example.com/a''b";
    const DWORD apostrophe = db.AddInternetHistory(9, morning, quoted, 0);
    EXPECT_EQ(db.AddInternetHistory(9, evening, quoted, 0), apostrophe);
    EXPECT_EQ(db.GetInternetHistorySite(apostrophe), quoted);
    const std::string longSite = "x'" + std::string(1500, 's');
    const DWORD cut = db.AddInternetHistory(9, morning, longSite.c_str(), 0);
    EXPECT_EQ(db.GetInternetHistorySite(cut), longSite.substr(0, 1024).c_str());
    EXPECT_EQ(db.AddInternetHistory(9, evening, longSite.c_str(), 0), cut);
    EXPECT_EQ(db.GetInternetHistoryPageCount(cut), 1);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

// The days of an asset's history as date texts in ascending order, the rows
// of one day, and the search by wildcard.
TEST_F(Internet, DaysRowsOfADayAndSearch)
{
    const DWORD late = db.AddInternetHistory(7, CTime(2007, 3, 6, 23, 30, 0), "news.example.org", 0);
    const DWORD early = db.AddInternetHistory(7, CTime(2007, 3, 5, 8, 0, 0), "WWW.Example.com", 0);
    const DWORD sameDay = db.AddInternetHistory(7, CTime(2007, 3, 5, 20, 0, 0), "ads.example.net", 0);
    const DWORD other = db.AddInternetHistory(8, CTime(2007, 3, 5, 8, 0, 0), "www.example.com/ads", 0);

    CStringTable dates;
    ASSERT_EQ(db.EnumInternetHistoryDates(7, dates), 2);
    EXPECT_EQ(dates.GetAt(0), "05/03/2007");
    EXPECT_EQ(dates.GetAt(1), "06/03/2007");
    EXPECT_EQ(dates.GetUsage(0), 2u);

    CGrowArray<DWORD> ids;
    ids.Add(1);
    EXPECT_EQ(db.EnumInternetHistory(7, "05/03/2007", ids), 3);  // appended
    EXPECT_TRUE(ids.Find(early) > 0 && ids.Find(sameDay) > 0 && ids.Find(late) < 0);

    struct Case {
        const char* pattern;
        DWORD asset;
        std::vector<DWORD> ids;
    };
    const Case cases[] = {
        {"*example.com*", 0, {early, other}},  // letters without regard to case
        {"*example.com*", 7, {early}},
        {"news.?xample.*", 7, {late}},
        {"example.com", 0, {}},
    };
    for (const auto& c : cases) {
        CGrowArray<DWORD> found;
        found.Add(12345);  // emptied first
        db.FindInternetHistory(c.pattern, c.asset, found);
        EXPECT_EQ(Sorted(Ids(found)), c.ids) << c.pattern << " " << c.asset;
    }

    db.DeleteInternetHistory(early);
    EXPECT_EQ(Rows("IEHIST", 7), "2");
    db.DeleteAssetInternetHistory(7);
    EXPECT_EQ(Rows("IEHIST", 7), "0");
    EXPECT_EQ(Rows("IEHIST", 8), "1");
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // A row that is not there is reported and answers nothing.
    EXPECT_EQ(db.GetInternetHistorySite(early), "");
    EXPECT_EQ(db.GetInternetHistoryDate(early), CTime(0));
    EXPECT_EQ(messages.list.size(), 2u);
}

TEST_F(Internet, CookiesAndThePurgeList)
{
    const CTime old(2002, 12, 31, 23, 59, 59), cutOff(2003, 1, 1, 0, 0, 0);
    const std::string longName = "user's@" + std::string(1500, 'c');
    const DWORD tracker = db.AddCookie(7, old, "user@ADS.example.com");
    const DWORD kept = db.AddCookie(7, cutOff, longName.c_str());
    const DWORD other = db.AddCookie(8, cutOff, "user@shop.example.com/ads/");
    ASSERT_NE(other, 0u) << messages.All();
    EXPECT_EQ(db.GetCookieName(kept), longName.c_str());  // not cut
    EXPECT_EQ(db.GetCookieDate(tracker), old);
    EXPECT_EQ(db.CountCookies(7), 2);

    CGrowArray<DWORD> ids;
    ids.Add(12345);
    EXPECT_EQ(db.EnumCookies(7, ids), 2);  // emptied first
    EXPECT_TRUE(ids.Find(tracker) >= 0 && ids.Find(kept) >= 0);
    EXPECT_EQ(db.FindCookies("*ads*", 0, ids), 2);
    EXPECT_TRUE(ids.Find(tracker) >= 0 && ids.Find(other) >= 0);
    EXPECT_EQ(db.FindCookies("*ads*", 8, ids), 1);

    // Rows before the cut-off are listed, not deleted.
    const DWORD visit = db.AddInternetHistory(7, old, "www.example.com", 0);
    db.AddInternetHistory(7, cutOff, "www.example.com", 0);
    CGrowArray<DWORD> history, cookies;
    history.Add(1);
    EXPECT_EQ(db.PurgeInternetData(cutOff, history, cookies), 3);  // appended
    EXPECT_EQ(history.GetSize(), 2);
    EXPECT_EQ(*history.GetAt(1), visit);
    EXPECT_EQ(cookies.GetSize(), 1);
    EXPECT_EQ(*cookies.GetAt(0), tracker);
    EXPECT_EQ(Rows("IEHIST", 7), "2");
    EXPECT_EQ(Rows("IECOOKIE", 7), "2");
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // After an error neither list holds anything.
    admin.Run("ALTER TABLE IECOOKIE RENAME TO IECOOKIE_AWAY");
    const int purged = db.PurgeInternetData(cutOff, history, cookies);
    admin.Run("ALTER TABLE IECOOKIE_AWAY RENAME TO IECOOKIE");
    EXPECT_EQ(purged, 0);
    EXPECT_EQ(history.GetSize(), 0);
    EXPECT_EQ(cookies.GetSize(), 0);
    EXPECT_EQ(messages.list.size(), 1u);

    db.DeleteCookie(tracker);
    EXPECT_EQ(db.CountCookies(7), 1);
    db.DeleteAssetCookies(7);
    EXPECT_EQ(db.CountCookies(7), 0);
    EXPECT_EQ(db.CountCookies(8), 1);
}
