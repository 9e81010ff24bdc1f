/*
 * Exercises the software catalogue, the installations and the operating-system rebuild against a
 * real database. A test puts rows in place on the admin connection, calls the layer through db,
 * and then compares either the layer's answers or whole tables read back as one line of text. The
 * message list is the second result to watch: where a test expects it empty, a database error
 * fails the test even if the returned value looks right. The tables are emptied and their
 * numbering restarted before the layer opens, and changes to the schema are undone in TearDown,
 * because the database outlives the test.
 */
#include "assetdb/tests/AssetDbFixture.h"

#include <utility>

using namespace assetdbtest;

namespace {

class Applications : public AssetDatabase {
protected:
    // The rows must be gone before the base class opens the layer, so the order here is truncate
    // first, open second.
    void SetUp() override
    {
        // RESTART IDENTITY makes the first row of a table _ID 1 again. Assets() and the literal 5
        // in the rebuild test depend on it.
        admin.Run("TRUNCATE ASSET, APPS, APPINST, SWLINK, HWCAT, HWDATA RESTART IDENTITY");
        AssetDatabase::SetUp();
    }
    void TearDown() override
    {
        // Puts the procedure back after the test that renames it, even when that test stopped
        // halfway. to_regprocedure gives NULL for a function that does not exist, so after the
        // other tests the block does nothing instead of raising an error.
        admin.Run("DO $$ BEGIN IF to_regprocedure('usp_addapp_away(citext,citext,citext,integer)') IS NOT NULL THEN "
                  "ALTER FUNCTION usp_AddApp_away(citext, citext, citext, integer) RENAME TO usp_AddApp; END IF; "
                  "END $$");
        // The trigger function itself may stay behind: the test that needs it makes it with CREATE
        // OR REPLACE.
        admin.Run("DROP TRIGGER IF EXISTS refuse_app ON APPS");
        AssetDatabase::TearDown();
    }
    // Adds an APPS row behind the layer's back: its _ID.
    DWORD App(const std::string& mfr, const std::string& app, const std::string& ver, int flags, DWORD alias = 0,
              int licences = 0)
    {
        // The names go into the statement as they are, so they must not contain an apostrophe.
        // Tests of quoting use the layer's own functions instead.
        admin.Run("INSERT INTO APPS (_MFR,_APP,_VER,_FLAGS,_ALIAS,_LICCOUNT) VALUES ('" + mfr + "','" + app + "','" +
                  ver + "'," + std::to_string(flags) + "," + std::to_string(alias) + "," + std::to_string(licences) +
                  ")");
        // Identity numbers rise, and nothing else inserts between the two statements, so the
        // highest _ID is the row just written.
        return DWORD(std::stoul(admin.Scalar("SELECT max(_ID) FROM APPS")));
    }
    // Assets PC1 to PCn, _IDs 1 to n.
    void Assets(int n)
    {
        for (int i = 1; i <= n; ++i)
            admin.Run("INSERT INTO ASSET (_NAME) VALUES ('PC" + std::to_string(i) + "')");
    }
    // The asset and the application need not have rows of their own; several tests install on
    // asset 5 without adding it to ASSET.
    void Install(DWORD asset, DWORD app, int flags, const std::string& serial = "")
    {
        admin.Run("INSERT INTO APPINST (_ASSET,_APP,_FLAGS,_SERIAL) VALUES (" + std::to_string(asset) + "," +
                  std::to_string(app) + "," + std::to_string(flags) + ",'" + serial + "')");
    }
    // The rows of a table as one text: expression of each row, ";" between,
    // in the order given.
    std::string Rows(const std::string& table, const std::string& row, const std::string& order = "_ID")
    {
        // An empty table gives "". string_agg skips NULL, and || with a NULL column is NULL, so a
        // row with such a column would be missing from the text rather than shown as empty.
        return admin.Scalar("SELECT coalesce(string_agg(" + row + ", ';' ORDER BY " + order + "), '') FROM " + table);
    }
    // Turns the list into "name:id" texts in list order, so one comparison checks names, ids and
    // sorting together.
    static std::vector<std::string> Records(CNamedIdList& list)
    {
        std::vector<std::string> records;
        for (int i = 0; i < list.GetSize(); ++i)
            records.push_back(std::string(list.GetAt(i)->GetName()) + ":" + std::to_string(list.GetAt(i)->GetId()));
        return records;
    }
    static std::vector<DWORD> Ids(const CGrowArray<DWORD>& list)
    {
        // GetAt(0) is taken as a pointer to the first element, and the vector is copied from there
        // over GetSize() elements lying side by side.
        return std::vector<DWORD>(list.GetAt(0), list.GetAt(0) + list.GetSize());
    }
};

}  // namespace

TEST(ApplicationTitle, JoinsTheNamesWithSingleBlanks)
{
    struct Case {
        const char *mfr, *app, *ver;
        BOOL withVersion;
        const char* title;
    };
    // An empty part adds no blank. White space at the very end of the title is cut, but a blank
    // inside it stays: "Acme " joined to "Editor" has two blanks, while the blank and tab after
    // "2.1" are gone.
    const Case cases[] = {
        {"Acme", "Editor", "2.1", 1, "Acme Editor 2.1"},
        {"Acme", "Editor", "2.1", 0, "Acme Editor"},
        {"", "Editor", "2.1", 1, "Editor 2.1"},
        {"", "", "2.1", 1, "2.1"},
        {"", "", "", 1, ""},
        {"Acme ", "Editor", "2.1 \t", 1, "Acme  Editor 2.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildApplicationTitle(c.mfr, c.app, c.ver, c.withVersion), c.title) << c.title;
}

TEST_F(Applications, NamesFollowTheAliasAsDeepAsAsked)
{
    // The chain is e > ed > editor. The second argument of GetApplicationName is the number of
    // alias steps to take, the third whether the version is added.
    const DWORD editor = App("Acme", "Editor", "2.1", 1);
    const DWORD ed = App("Acme", "Ed", "2", 1, editor);
    const DWORD e = App("", "E", "", 1, ed);
    EXPECT_EQ(db.GetApplicationName(ed, 1, 1), "Acme Editor 2.1");
    EXPECT_EQ(db.GetApplicationName(ed, 0, 1), "Acme Ed 2");
    // One step from e reaches ed and stops there, although ed has an alias too; its version "2" is
    // left off.
    EXPECT_EQ(db.GetApplicationName(e, 1, 0), "Acme Ed");
    // More steps than the chain has are harmless: the walk ends at editor, which has no alias.
    EXPECT_EQ(db.GetApplicationName(e, 9, 1), "Acme Editor 2.1");
    // An application without a row has an empty name, and this is not reported as an error.
    EXPECT_EQ(db.GetApplicationName(99, 0, 1), "");
    EXPECT_EQ(db.GetApplicationVersion(ed), "2");
    EXPECT_EQ(db.GetApplicationAlias(e), ed);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Applications, AliasWalksListDirectAliasesFirstAndRefuseLoops)
{
    // b and d point at a, and c points at b, so c is an alias of a at the second level.
    const DWORD a = App("", "A", "", 1);
    const DWORD b = App("", "B", "", 1, a);
    const DWORD c = App("", "C", "", 1, b);
    const DWORD d = App("", "D", "", 1, a);
    CGrowArray<DWORD> ids;
    // The 77 shows that the walk appends to the list. The answer 4 is the size of the whole list,
    // with the 77 counted, not the number of aliases found.
    ids.Add(77);
    EXPECT_EQ(db.EnumApplicationAliases(a, ids), 4);
    EXPECT_EQ(Ids(ids), (std::vector<DWORD>{77, b, d, c}));

    // An alias that would make the chain come back to the application is
    // refused with a message; any other is set.
    for (DWORD target : {c, a}) {
        // c leads back to a through b, and a would point at itself; the refused call leaves the
        // alias at 0.
        messages.list.clear();
        db.SetApplicationAlias(a, target);
        EXPECT_EQ(messages.list.size(), 1u) << target;
        EXPECT_EQ(db.GetApplicationAlias(a), 0u);
    }
    messages.list.clear();
    // This is allowed because the chain d > c > b > a comes to an end.
    db.SetApplicationAlias(d, c);
    EXPECT_EQ(db.GetApplicationAlias(d), c);
    db.SetApplicationAlias(d, 999);  // a target without a row is no loop and no error
    EXPECT_EQ(db.GetApplicationAlias(d), 999u);
    db.SetApplicationAlias(d, 0);
    EXPECT_EQ(db.GetApplicationAlias(d), 0u);
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // A loop made behind the layer's back: every walk ends, each row once.
    admin.Run("UPDATE APPS SET _ALIAS = " + std::to_string(c) + " WHERE _ID = " + std::to_string(a));
    // The start is not listed as its own alias, though c now leads to it: b points at a, c points
    // at b, and there the walk stops. d was set back to 0 above and no longer belongs.
    CGrowArray<DWORD> loop;
    EXPECT_EQ(db.EnumApplicationAliases(a, loop), 2);
    EXPECT_EQ(Ids(loop), (std::vector<DWORD>{b, c}));
    EXPECT_EQ(db.GetApplicationName(a, -1, 1), "B");  // a > c > b, and b leads back to a
    // b is reached from a both as an alias and round the loop, and its one installation must still
    // count once.
    Install(5, b, 1, "ABC");
    CNamedIdList assets;
    EXPECT_EQ(db.EnumApplicationAssets(a, assets), 1);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Applications, InstallationsOfAnApplicationAndOfAnAsset)
{
    // The alias differs from its target in case and version, so the titles below show which of the
    // two rows was used.
    const DWORD app = App("Acme", "Editor", "1", 1);
    const DWORD alias = App("acme", "editor", "1.0", 1, app);
    const DWORD os = App("", "NT", "", 2);
    const DWORD both = App("", "Both", "", 3);
    Install(5, app, 1, "ABC");
    Install(6, alias, 1);
    Install(6, os, 1);
    Install(6, both, 1);

    CNamedIdList assets;
    EXPECT_EQ(db.EnumApplicationAssets(app, assets), 2);  // the alias's installations count
    // The id is the asset's. A serial number appears in brackets, and the list is in name order:
    // asset 6 comes first although its installation was added later.
    EXPECT_EQ(Records(assets), (std::vector<std::string>{"Installed:6", "Installed [ABC]:5"}));

    struct Case {
        DWORD mask;
        std::vector<std::string> titles;
    };
    // A title is listed when its flags have all the bits of the mask, and 0 lets everything
    // through. With mask 3, "Acme Editor 1" (flags 1) and "NT" (flags 2) drop out and "Both"
    // (flags 3) stays.
    const Case cases[] = {
        {0, {"Acme Editor 1", "Both", "NT"}},  // the alias's installation titled as its target
        {1, {"Acme Editor 1", "Both"}},
        {3, {"Both"}},
    };
    for (const auto& c : cases) {
        CNamedIdList list;
        db.EnumAssetApplications(6, list, c.mask);
        std::vector<std::string> titles;
        for (int i = 0; i < list.GetSize(); ++i)
            titles.push_back(list.GetAt(i)->GetName().GetString());
        EXPECT_EQ(titles, c.titles) << c.mask;
    }

    const DWORD install = db.FindAppInstall(5, app);
    ASSERT_NE(install, 0u);
    EXPECT_EQ(db.GetAppInstallSerial(install), "ABC");
    EXPECT_EQ(db.GetAppInstallFlags(install), 1u);
    EXPECT_EQ(db.GetAppInstallApplication(install), app);
    EXPECT_TRUE(db.IsApplicationInstalled(5, app));
    // Asset 6 has just the alias installed. Unlike the list of assets above, this check looks for
    // the very application asked for and does not follow aliases.
    EXPECT_FALSE(db.IsApplicationInstalled(6, app));
    EXPECT_TRUE(db.DeleteAppInstall(5, app));
    EXPECT_EQ(db.FindAppInstall(5, app), 0u);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Applications, AddingRowsThroughTheProcedures)
{
    // One installation per asset and application: bits gather, a serial
    // number given replaces the old one, each file assignment counts.
    const DWORD install = db.AddAppInstall(5, 9, "", 2);
    ASSERT_NE(install, 0u) << messages.All();
    EXPECT_EQ(db.AddAppInstall(5, 9, "it's 1", 1), install);
    EXPECT_EQ(db.AddAppInstall(5, 9, "", 2), install);
    // The flags 2, 1 and 2 of the three calls gather to 3, and the empty serial number of the
    // third call leaves "it's 1" in place.
    EXPECT_EQ(Rows("APPINST", "_SERIAL || '/' || _FLAGS || '/' || _FILES"),
              "it's 1/3/2");
    EXPECT_NE(db.AddAppInstall(6, 9, "", 0), install);

    const DWORD app = db.AddApplication("O'Maker", "Tool", "1", 1);
    ASSERT_NE(app, 0u) << messages.All();
    // The same names in another case find the same row, and the flag 8 is added to those it has.
    EXPECT_EQ(db.AddApplication("o'maker", "TOOL", "1", 8), app);
    EXPECT_TRUE(db.TestApplicationFlags(app, 8));
    // The third argument says whether the bits of the mask are cleared (0) or set (1).
    db.SetApplicationFlags(app, 9, 0);
    EXPECT_FALSE(db.TestApplicationFlags(app, 9));
    db.SetApplicationFlags(app, 2, 1);
    EXPECT_TRUE(db.TestApplicationFlags(app, 2));

    // Found as it is (its flags stay), or inserted.
    EXPECT_EQ(db.FindOrInsertApplication("O'Maker", "Tool", "1", 1), app);
    // The row has flags 2 at this point. AddApplication would have added the 1 asked for; this
    // function leaves an entry it finds as it was.
    EXPECT_FALSE(db.TestApplicationFlags(app, 1));
    const DWORD os = db.FindOrInsertApplication("", "NT", "", 2);
    EXPECT_NE(os, app);
    EXPECT_TRUE(db.TestApplicationFlags(os, 2));
    EXPECT_EQ(db.ConstOneB(0), 1);
    EXPECT_EQ(db.ConstOneB(0xFFFFFFFF), 1);
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // Without the procedure: the database error, with a statement text of
    // its own, and 0.
    admin.Run("ALTER FUNCTION usp_AddApp(citext, citext, citext, integer) RENAME TO usp_AddApp_away");
    EXPECT_EQ(db.AddApplication("A", "B", "C", 1), 0u);
    ASSERT_EQ(messages.list.size(), 1u);
    EXPECT_TRUE(Contains(messages.list[0].text, "\nSQL String : exec usp_AddApp()")) << messages.All();
}

// Only rows that some asset has installed, that stand for no other row and
// lack flag 8, by their exact title with one alias level.
TEST_F(Applications, FindByNameTakesTheExactTitleOfInstalledNonAliases)
{
    const DWORD editor = App("Acme", "Editor", "2", 1);
    const DWORD alias = App("Acme", "Ed", "2", 1, editor);
    App("Acme", "Viewer", "1", 1);  // installed nowhere
    // Flags 9 are 8 and 1: without the 8 this row would be found like editor.
    const DWORD hidden = App("Acme", "Hidden", "1", 9);
    const DWORD os = App("", "NT", "", 2);
    // Installed and no alias, but with neither bit 1 nor bit 2 in its flags, and it is not found
    // either.
    const DWORD other = App("Zeta", "Tool", "", 4);
    for (DWORD app : {editor, alias, hidden, os, other})
        Install(1, app, 1);
    struct Case {
        const char* title;
        DWORD found;
    };
    // The comparison is exact in case, unlike the one AddApplication makes: "acme editor 2" finds
    // nothing.
    const Case cases[] = {{"Acme Editor 2", editor}, {"acme editor 2", 0}, {"Acme Ed 2", 0},
                          {"Acme Viewer 1", 0},      {"Acme Hidden 1", 0}, {"NT", os},
                          {"Zeta Tool", 0},          {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(db.FindApplicationByName(c.title), c.found) << c.title;
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Applications, DeleteAssetSoftwareKeepsOnlyInstallationsWithBit4)
{
    // Flags 5 contain bit 4, so this installation stays; flags 3 do not, so the next one goes.
    // Asset 6 has the same flags 3 and must be left alone.
    Install(5, 1, 5);
    Install(5, 2, 3);
    Install(6, 2, 3);
    admin.Run("INSERT INTO SWLINK (_ASSET,_FOLDER,_FILE) VALUES (5,1,0),(5,1,1),(6,1,1)");
    db.DeleteAssetSoftware(5);
    EXPECT_EQ(Rows("APPINST", "_ASSET || ':' || _FLAGS"), "5:5;6:3");
    // The file links of the asset have no bit that keeps them: both rows of asset 5 are gone.
    EXPECT_EQ(Rows("SWLINK", "_ASSET::text"), "6");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

// The rebuild from the hardware data: every operating-system entry without
// licences goes with all its installations, a licensed one stays; each
// asset's "Family" item makes its entry and installation anew.
TEST_F(Applications, OperatingSystemRebuild)
{
    const DWORD old = App("", "Windows 2000", "", 2);
    const DWORD licensed = App("", "Windows XP", "", 2, 0, 5);
    // Flags 3 include the operating-system bit 2, so this entry is removed too, whatever other
    // bits it has.
    const DWORD mixed = App("", "Odd OS", "", 3);
    const DWORD editor = App("Acme", "Editor", "1", 1);
    Install(1, old, 0);
    // The licensed entry stays but this installation does not: asset 4 has no "Family" item that
    // would make it anew.
    Install(4, licensed, 0);
    Install(2, mixed, 0);
    Install(1, editor, 1);
    const DWORD os = db.AddHardwareCategoryPath("Operating System");
    db.AddHardwareItem(1, os, "Family", "Windows XP");
    db.AddHardwareItem(1, os, "Serial", "S-1");
    // Differs in case from the catalogue's "Windows XP" and must use that entry rather than add a
    // second one.
    db.AddHardwareItem(2, os, "Family", "windows xp");
    db.AddHardwareItem(3, os, "Family", "Linux");
    Assets(4);
    Progress progress;
    // The address travels as a DWORD and is cast back in the callback, so it has to fit in 32
    // bits.
    db.SetProgressCallback(&Progress::Callback, DWORD(reinterpret_cast<uintptr_t>(&progress)));

    db.ReplaceOperatingSystemRecords();
    EXPECT_TRUE(messages.list.empty()) << messages.All();
    // Entries 1 and 3 are gone, 2 and 4 remain, and Linux gets 5, the next number after the four
    // set up above.
    EXPECT_EQ(Rows("APPS", "_ID || ':' || _MFR || ':' || _APP || ':' || _FLAGS"),
              std::to_string(licensed) + "::Windows XP:2;" + std::to_string(editor) + ":Acme:Editor:1;5::Linux:2");
    // Sorted by asset and application, so the order in which the rebuild inserts does not matter.
    // The "Serial" item of asset 1 has become the serial number of its installation.
    EXPECT_EQ(Rows("APPINST", "_ASSET || ':' || _APP || ':' || _SERIAL || ':' || _FLAGS", "_ASSET, _APP"),
              "1:" + std::to_string(licensed) + ":S-1:0;1:" + std::to_string(editor) + "::1;2:" +
                  std::to_string(licensed) + "::0;3:5::0");
    // Code 2 gives the number of assets and code 3 the position, from 0 to 3. Asset 4 takes a step
    // as well, though it has nothing to install.
    EXPECT_EQ(progress.steps, (std::vector<std::string>{"1 Removing old OS records", "1 Counting Assets...",
                                                        "1 Replacing OS records", "2 4", "3 0", "3 1", "3 2", "3 3",
                                                        "4 0"}));
}

TEST_F(Applications, OperatingSystemRebuildWithoutFamilyItemsOnlyRemoves)
{
    const DWORD old = App("", "Windows 2000", "", 2);
    const DWORD licensed = App("", "Windows XP", "", 2, 0, 5);
    const DWORD editor = App("Acme", "Editor", "1", 1);
    Install(1, old, 0);
    Install(2, licensed, 0);
    Install(1, editor, 1);
    Assets(2);
    db.ReplaceOperatingSystemRecords();
    EXPECT_EQ(Rows("APPS", "_APP::text"), "Windows XP;Editor");
    // The licensed entry survives but its installation on asset 2 is removed, and without hardware
    // items nothing brings it back.
    EXPECT_EQ(Rows("APPINST", "_APP::text"), std::to_string(editor));
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

// A family whose catalogue entry cannot be stored gets no installation (it
// would name no application); the other assets' entries are made.
TEST_F(Applications, OperatingSystemRebuildInstallsOnlyStoredEntries)
{
    const DWORD os = db.AddHardwareCategoryPath("Operating System");
    db.AddHardwareItem(1, os, "Family", "Broken");
    db.AddHardwareItem(2, os, "Family", "Fine");
    Assets(2);
    admin.Run("CREATE OR REPLACE FUNCTION refuse_app() RETURNS trigger AS $$ BEGIN "
              "RAISE EXCEPTION 'entry refused'; END $$ LANGUAGE plpgsql");
    // The WHEN clause limits the refusal to the one name, so the insert of "Fine" goes through the
    // same table untouched.
    admin.Run("CREATE TRIGGER refuse_app BEFORE INSERT ON APPS FOR EACH ROW WHEN (NEW._APP = 'Broken') "
              "EXECUTE FUNCTION refuse_app()");
    db.ReplaceOperatingSystemRecords();
    EXPECT_EQ(Rows("APPS", "_APP::text"), "Fine");
    // The number is read back, not written out, because a refused insert can use up an identity
    // value.
    EXPECT_EQ(Rows("APPINST", "_ASSET || ':' || _APP"), "2:" + admin.Scalar("SELECT _ID FROM APPS"));
    // One message, for the refused entry; skipping its installation adds none.
    ASSERT_EQ(messages.list.size(), 1u);
    EXPECT_TRUE(Contains(messages.list[0].text, "entry refused")) << messages.All();
}
