#include "assetdb/tests/AssetDbFixture.h"

using namespace assetdbtest;

namespace {

class CapturedFiles : public AssetDatabase {
protected:
    void SetUp() override
    {
        AssetDatabase::SetUp();
        admin.Run("TRUNCATE SWCAPTURE RESTART IDENTITY");
    }
    void TearDown() override
    {
        admin.Run("DROP TRIGGER IF EXISTS refuse_content ON SWCAPTURE");
        AssetDatabase::TearDown();
    }
    int Count(const std::string& where = "true")
    {
        return std::stoi(admin.Scalar("SELECT count(*) FROM SWCAPTURE WHERE " + where));
    }
};

}  // namespace

TEST_F(CapturedFiles, ContentIsStoredAsItStandsAndReplacedInPlace)
{
    // Over 64 KB of lines ending in CR LF, with apostrophes and backslashes.
    std::string content;
    for (int i = 0; content.size() < 70000; ++i)
        content += "line " + std::to_string(i) + ": it's C:\\Windows\\win.ini ''quoted''\r\n";
    const DWORD id = db.SetCapturedFile(7, "C:\\it's\\SYSTEM.INI", content.c_str());
    ASSERT_NE(id, 0u) << messages.All();
    EXPECT_EQ(std::string(db.GetCapturedFileContent(id).GetString()), content);

    // The same asset and name: the same row, with the second content.
    EXPECT_EQ(db.SetCapturedFile(7, "C:\\it's\\SYSTEM.INI", "second"), id);
    EXPECT_EQ(db.GetCapturedFileContent(id), "second");
    EXPECT_EQ(db.SetCapturedFile(7, "c:\\IT'S\\system.ini", ""), id);  // as the database compares names
    EXPECT_EQ(db.GetCapturedFileContent(id), "");
    EXPECT_EQ(Count(), 1);
    // Another asset has a row of its own.
    const DWORD other = db.SetCapturedFile(8, "C:\\it's\\SYSTEM.INI", "other");
    EXPECT_NE(other, id);
    EXPECT_EQ(Count(), 2);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(CapturedFiles, EnumAppendsAndDeleteIsPerAsset)
{
    const DWORD b = db.SetCapturedFile(7, "b.ini", "x");
    const DWORD a = db.SetCapturedFile(7, "a.ini", "y");
    db.SetCapturedFile(8, "c.ini", "z");
    CNamedIdList list;
    list.Add(CNamedId("kept", 99, 0));
    EXPECT_EQ(db.EnumCapturedFiles(7, list), 3);
    // The list sorts itself by name when read.
    EXPECT_EQ(list.GetAt(0)->GetName(), "a.ini");
    EXPECT_EQ(list.GetAt(0)->GetId(), a);
    EXPECT_EQ(list.GetAt(1)->GetId(), b);
    EXPECT_EQ(list.GetAt(2)->GetName(), "kept");

    db.DeleteCapturedFiles(9);  // none: nothing changes
    EXPECT_EQ(Count(), 3);
    db.DeleteCapturedFiles(7);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Count("_ASSET = 8"), 1);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

// A content the database refuses is no captured file: the answer is 0, not
// the row's id.
TEST_F(CapturedFiles, RefusedContentAnswersZero)
{
    admin.Run("CREATE OR REPLACE FUNCTION refuse_content() RETURNS trigger AS $$ BEGIN "
              "RAISE EXCEPTION 'content refused'; END $$ LANGUAGE plpgsql");
    admin.Run("CREATE TRIGGER refuse_content BEFORE UPDATE OF _CONTENT ON SWCAPTURE FOR EACH ROW "
              "WHEN (NEW._CONTENT = 'refused') EXECUTE FUNCTION refuse_content()");
    const DWORD id = db.SetCapturedFile(7, "a.ini", "fine");
    ASSERT_NE(id, 0u);
    EXPECT_EQ(db.SetCapturedFile(7, "a.ini", "refused"), 0u);
    ASSERT_EQ(messages.list.size(), 1u);
    EXPECT_TRUE(Contains(messages.list[0].text, "content refused")) << messages.All();
    EXPECT_EQ(db.GetCapturedFileContent(id), "fine");
    EXPECT_EQ(db.SetCapturedFile(8, "new.ini", "refused"), 0u);
}
