/*
 * Exercises the user rows and the security switch through db, while admin runs plain SQL beside it
 * to prepare, break and inspect the same tables. Each test starts with no users, so counts and
 * lookups depend only on what that test adds. The switch lives in row 1 of SECURITY and is put
 * back to off after each test. Failed statements show up as entries in messages, which some tests
 * require to be empty and others to hold exactly one report.
 */
#include "assetdb/tests/AssetDbFixture.h"

using namespace assetdbtest;

namespace {

class Users : public AssetDatabase {
protected:
    void SetUp() override
    {
        AssetDatabase::SetUp();
        admin.Run("DELETE FROM USERS");
    }
    void TearDown() override
    {
        // SecuritySwitch ends with 1 stored, so without this reset the switch would stay on after
        // it.
        admin.Run("UPDATE SECURITY SET _ENABLED = 0");
        AssetDatabase::TearDown();
    }
};

}  // namespace

TEST_F(Users, EveryColumnRoundTripsWithApostrophes)
{
    const DWORD id = db.AddUser("O'Neil", 2);
    ASSERT_GT(id, 0u);
    EXPECT_EQ(db.GetUserName(id), "O'Neil");
    EXPECT_EQ(db.GetUserLevel(id), 2);
    // A new user has only its name and level written.
    EXPECT_EQ(db.GetUserPassword(id), "");
    EXPECT_EQ(db.GetUserLocation(id), 0u);

    db.SetUserName(id, "D'Arcy O'Neil");
    db.SetUserLevel(id, 3);
    db.SetUserLocation(id, 17);
    db.SetUserProfile(id, "night's watch");
    db.SetUserPassword(id, "it's 'secret'");
    db.SetUserFirstName(id, "D'Arcy");
    // The doubled apostrophe is part of the value: reading back one or four would mean that
    // quoting had altered the data.
    db.SetUserLastName(id, "O''Neil");
    EXPECT_EQ(db.GetUserName(id), "D'Arcy O'Neil");
    EXPECT_EQ(db.GetUserLevel(id), 3);
    EXPECT_EQ(db.GetUserLocation(id), 17u);
    EXPECT_EQ(db.GetUserProfile(id), "night's watch");
    EXPECT_EQ(db.GetUserPassword(id), "it's 'secret'");
    EXPECT_EQ(db.GetUserFirstName(id), "D'Arcy");
    EXPECT_EQ(db.GetUserLastName(id), "O''Neil");
    EXPECT_EQ(db.FindUser("D'Arcy O'Neil"), id);
    EXPECT_EQ(db.FindUser("d'arcy o'neil"), id);  // as the database compares text
    EXPECT_EQ(db.FindUser("nobody"), 0u);
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    db.DeleteUser(id);
    EXPECT_EQ(db.FindUser("D'Arcy O'Neil"), 0u);
}

TEST_F(Users, PasswordsCompareByteForByte)
{
    const DWORD id = db.AddUser("ann", 1);
    db.SetUserPassword(id, "Secret");
    struct Case {
        const char* given;
        BOOL equal;
    };
    // The trailing space in "Secret " catches a comparison that ignores padding.
    const Case cases[] = {{"Secret", 1}, {"secret", 0}, {"SECRET", 0}, {"Secret ", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(db.CheckUserPassword(id, c.given), c.equal) << c.given;
    const DWORD empty = db.AddUser("bob", 1);
    EXPECT_TRUE(db.CheckUserPassword(empty, ""));  // NULL reads as empty
    EXPECT_FALSE(db.CheckUserPassword(empty, "x"));
    EXPECT_FALSE(db.CheckUserPassword(99999, ""));  // no row
}

TEST_F(Users, EnumByLevelAndDuplicateNames)
{
    const DWORD a = db.AddUser("a", 1);
    const DWORD b = db.AddUser("b", 2);
    const DWORD c = db.AddUser("b", 2);  // nothing keeps names unique
    CGrowArray<DWORD> ids;
    EXPECT_EQ(db.EnumUsers(ids, -1), 3);
    // The array still holds three ids here; the check that a is absent proves that a call replaces
    // the earlier contents.
    EXPECT_EQ(db.EnumUsers(ids, 2), 2);
    EXPECT_TRUE(ids.Find(b) >= 0 && ids.Find(c) >= 0 && ids.Find(a) < 0);
    EXPECT_EQ(db.EnumUsers(ids, 7), 0);
    const DWORD found = db.FindUser("b");
    EXPECT_TRUE(found == b || found == c);
}

TEST_F(Users, SecuritySwitch)
{
    struct Case {
        BOOL set;
        const char* stored;
        BOOL read;
    };
    // Any nonzero value is stored as 1, so 5 and -1 both read back as 1.
    const Case cases[] = {{5, "1", 1}, {0, "0", 0}, {1, "1", 1}, {-1, "1", 1}};
    for (const auto& c : cases) {
        db.SetSecurityEnabled(c.set);
        EXPECT_EQ(admin.Scalar("SELECT _ENABLED FROM SECURITY WHERE _ID = 1"), c.stored) << c.set;
        EXPECT_EQ(db.IsSecurityEnabled(), c.read) << c.set;
    }
}

// A failing read of the switch must not turn every logon check off.
TEST_F(Users, AnUnreadableSwitchCountsAsOn)
{
    // With off stored first, a TRUE below can only come from the failed read.
    db.SetSecurityEnabled(0);
    admin.Run("ALTER TABLE SECURITY RENAME TO SECURITY_AWAY");
    const BOOL enabled = db.IsSecurityEnabled();
    // Renamed back before the checks, because a failing ASSERT leaves the test at once and
    // TearDown updates SECURITY by this name.
    admin.Run("ALTER TABLE SECURITY_AWAY RENAME TO SECURITY");
    EXPECT_TRUE(enabled);
    ASSERT_EQ(messages.list.size(), 1u);
    EXPECT_TRUE(Contains(messages.list[0].text, "SQL String : select _ENABLED from SECURITY where _ID = 1"))
        << messages.list[0].text;

    admin.Run("DELETE FROM SECURITY");  // no row 1 either
    EXPECT_TRUE(db.IsSecurityEnabled());
    // TearDown only updates, so a missing row 1 would stay missing. The OVERRIDING clause lets an
    // explicit _ID into an identity column.
    admin.Run("INSERT INTO SECURITY (_ID, _ENABLED) OVERRIDING SYSTEM VALUE VALUES (1, 0)");
}

// The report of a failed password update shows neither the statement's
// password nor the server's echo of it.
TEST_F(Users, AFailedPasswordUpdateDoesNotReportThePassword)
{
    const DWORD id = db.AddUser("carol", 1);
    // The exception text includes NEW._PASSWD, so the server's own error message carries the
    // password.
    admin.Run("CREATE OR REPLACE FUNCTION test_refuse_password() RETURNS trigger AS $$ "
              "BEGIN RAISE EXCEPTION 'refused: %', NEW._PASSWD; END $$ LANGUAGE plpgsql");
    admin.Run("CREATE TRIGGER test_refuse_password BEFORE UPDATE ON USERS FOR EACH ROW "
              "EXECUTE FUNCTION test_refuse_password()");
    db.SetUserPassword(id, "Top'Secret7");
    admin.Run("DROP TRIGGER test_refuse_password ON USERS");
    ASSERT_EQ(messages.list.size(), 1u) << messages.All();
    const std::string report = messages.list[0].text;
    // The halves on either side of the apostrophe are searched separately, which finds a leftover
    // however the apostrophe is quoted.
    EXPECT_FALSE(Contains(report, "Top")) << report;
    EXPECT_FALSE(Contains(report, "Secret7")) << report;
    EXPECT_TRUE(Contains(report, "refused: ********")) << report;
    EXPECT_TRUE(Contains(report, "SQL String : update USERS set _PASSWD='********' where _ID=" + std::to_string(id)))
        << report;
}
