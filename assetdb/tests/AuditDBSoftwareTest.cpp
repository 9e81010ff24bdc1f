#include "assetdb/tests/AssetDbFixture.h"

#include "lib/RecSet.h"
#include "lib/tests/TableFixture.h"
#include "odbc/DriverPath.h"
#include "testenv/TestFolder.h"
#include "win/Handles.h"

#include <memory>

using namespace assetdbtest;

namespace {

// The dump database of one audit: SWFOLDER (name reversed, parent row) and
// SWFILE (name, folder row, size, CRC, date, a column not read,
// manufacturer, product, version).
void AddDumpTables(CTableDatabase& dump, const std::vector<TableRow>& folders, const std::vector<TableRow>& files)
{
    dump.AddTable(BuildTable("SWFOLDER", {{"NAME", kColumnString}, {"PARENT", kColumnInteger}}, folders));
    dump.AddTable(BuildTable("SWFILE",
                             {{"NAME", kColumnString},
                              {"FOLDER", kColumnInteger},
                              {"SIZE", kColumnInteger},
                              {"CRC", kColumnInteger},
                              {"FDATE", kColumnInteger},
                              {"BITS", kColumnInteger},
                              {"MFR", kColumnString},
                              {"APP", kColumnString},
                              {"VER", kColumnString}},
                             files));
}

class Software : public AssetDatabase {
protected:
    void SetUp() override
    {
        AssetDatabase::SetUp();
        admin.Run("TRUNCATE ASSET, SWFOLDER, SWFILE, SWLINK, APPS, APPINST RESTART IDENTITY");
    }
    void TearDown() override
    {
        admin.Run("DROP TRIGGER IF EXISTS refuse_file ON SWFILE");
        AssetDatabase::TearDown();
    }
    DWORD NewAsset(const char* name)
    {
        admin.Run(std::string("INSERT INTO ASSET (_NAME) VALUES ('") + name + "')");
        return DWORD(std::stoul(admin.Scalar(std::string("SELECT max(_ID) FROM ASSET"))));
    }
    int Count(const std::string& sql) { return std::stoi(admin.Scalar("SELECT count(*) FROM " + sql)); }
    CGrowArray<DWORD> Ids(std::initializer_list<DWORD> values)
    {
        CGrowArray<DWORD> ids;
        for (DWORD v : values)
            ids.Add(v);
        return ids;
    }
    static std::vector<DWORD> Vector(CGrowArray<DWORD>& ids)
    {
        std::vector<DWORD> v;
        for (int i = 0; i < ids.GetSize(); ++i)
            v.push_back(*ids.GetAt(i));
        return v;
    }
};

// Three folders (Program Files\Acme, Windows) and three files, one with
// texts that hold the field separator, a line break and the escape
// character.
void AddSampleDump(CTableDatabase& dump)
{
    AddDumpTables(dump, {{"selif margorp", 0}, {"emca", 1}, {"SWODNIW", 0}},
                  {{"a.exe", 2, 1024, 77, 5, 99, "Acme", "Editor", "1.0"},
                   {"b.dll", 2, 10, 0xFFFFFFFBu, 0, 0, "Pipe|Co", "Line\r\nBreak", "2|3 100%"},
                   {"notepad.exe", 3, 7, 8, 9, 0, "", "", ""}});
}

}  // namespace

TEST_F(Software, UploadWritesTheDumpFilesAndMergesThem)
{
    const DWORD pc = NewAsset("PC01");
    auto folder = testenv::ServerReadableFolder();
    CTableDatabase dump;
    AddSampleDump(dump);
    // One application value per file row; the array is one short.
    const CGrowArray<DWORD> applications = Ids({786432, 0});

    ASSERT_TRUE(db.UploadFiles(dump, "PC01", applications, folder->Path().c_str())) << messages.All();
    EXPECT_TRUE(messages.list.empty()) << messages.All();
    EXPECT_EQ(testenv::ReadFile(*folder / "PC01.001"), "1|Program Files|0\r\n2|Acme|1\r\n3|Windows|0\r\n");
    EXPECT_EQ(testenv::ReadFile(*folder / "PC01.002"), "2|a.exe|1024|77|5|Acme|Editor|1.0|786432\r\n"
                                                       "2|b.dll|10|-5|0|Pipe%7CCo|Line%0D%0ABreak|2%7C3 100%25|0\r\n"
                                                       "3|notepad.exe|7|8|9||||0\r\n");

    // The asset's tree, as the database now holds it.
    CGrowArray<DWORD> top, below, files;
    ASSERT_EQ(db.EnumAssetSubFolders(pc, 0, top), 2);
    std::vector<std::string> names;
    for (DWORD id : Vector(top))
        names.push_back(db.GetFolderName(id).GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"Program Files", "Windows"}));
    ASSERT_EQ(db.EnumAssetSubFolders(pc, *top.GetAt(0), below), 1);
    const DWORD acme = *below.GetAt(0);
    EXPECT_EQ(db.GetFolderPath(acme), "Program Files\\Acme\\");
    ASSERT_EQ(db.EnumAssetFolderFiles(pc, acme, files), 2);
    const DWORD a = *files.GetAt(0), b = *files.GetAt(1);
    EXPECT_EQ(db.GetFileName(a), "a.exe");
    EXPECT_EQ(db.GetFileApplication(a), 786432u);
    EXPECT_EQ(db.GetFileSize(a), 1024u);
    EXPECT_EQ(db.GetFileCrc(b), 0xFFFFFFFBu);
    EXPECT_EQ(db.GetFileManufacturer(b), "Pipe|Co");
    EXPECT_EQ(db.GetFileProduct(b), "Line\r\nBreak");
    EXPECT_EQ(db.GetFileVersion(b), "2|3 100%");
    EXPECT_EQ(Count("SWLINK"), 6);  // three folders, three files

    // The same audit again adds nothing; another asset shares the rows.
    ASSERT_TRUE(db.UploadFiles(dump, "PC01", applications, folder->Path().c_str())) << messages.All();
    EXPECT_EQ(Count("SWFOLDER"), 3);
    EXPECT_EQ(Count("SWFILE"), 3);
    EXPECT_EQ(Count("SWLINK"), 6);
    const DWORD other = NewAsset("pc02");
    ASSERT_TRUE(db.UploadFiles(dump, "PC02", applications, (folder->Path() + "\\").c_str())) << messages.All();
    EXPECT_EQ(Count("SWFOLDER"), 3);
    EXPECT_EQ(Count("SWFILE"), 3);
    EXPECT_EQ(Count("SWLINK WHERE _ASSET = " + std::to_string(other)), 6);

    // A file found without an application takes the one recognised now, and
    // the file record cache does not answer what it held before.
    EXPECT_EQ(db.GetFileApplication(b), 0u);
    const CGrowArray<DWORD> recognised = Ids({0, 5});
    ASSERT_TRUE(db.UploadFiles(dump, "PC02", recognised, folder->Path().c_str())) << messages.All();
    EXPECT_EQ(db.GetFileApplication(b), 5u);
}

TEST_F(Software, UploadThatCannotWriteOrLoadFailsAndLoadsNothingStale)
{
    NewAsset("PC03");
    auto folder = testenv::ServerReadableFolder();
    CTableDatabase dump;
    AddSampleDump(dump);
    const CGrowArray<DWORD> none;

    // The files of an earlier upload lie there, and the folder file cannot be
    // written (another program holds it open): the stale pair is not loaded.
    folder->WriteFile("PC03.001", "1|Stale|0\r\n");
    folder->WriteFile("PC03.002", "");
    {
        platform::win::FileHandle held(CreateFileA((*folder / "PC03.001").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held.valid());
        EXPECT_FALSE(db.UploadFiles(dump, "PC03", none, folder->Path().c_str()));
    }
    ASSERT_EQ(messages.list.size(), 1u);
    EXPECT_TRUE(Contains(messages.list[0].text, "PC03.001")) << messages.All();
    EXPECT_EQ(Count("SWFOLDER"), 0);

    // A folder that is not there.
    messages.list.clear();
    EXPECT_FALSE(db.UploadFiles(dump, "PC03", none, (*folder / "missing").c_str()));
    ASSERT_EQ(messages.list.size(), 1u);
    EXPECT_TRUE(Contains(messages.list[0].text, "PC03.001")) << messages.All();

    // The procedure refuses a base name that names no asset; the report
    // carries the argument text with the folder as the server reads it.
    messages.list.clear();
    EXPECT_FALSE(db.UploadFiles(dump, "NOBODY", none, folder->Path().c_str()));
    ASSERT_EQ(messages.list.size(), 1u);
    std::string serverFolder = platform::odbc::DriverFilePath(folder->Path() + "\\");
    if (serverFolder.back() != '/' && serverFolder.back() != '\\')
        serverFolder += serverFolder[0] == '/' ? "/" : "\\";
    EXPECT_TRUE(Contains(messages.list[0].text, "SQL String : '" + serverFolder + "','NOBODY'")) << messages.All();
    EXPECT_TRUE(Contains(messages.list[0].text, "no asset named NOBODY")) << messages.All();
    EXPECT_EQ(Count("SWFOLDER"), 0);
}

TEST_F(Software, MergeRowByRowMakesOrFindsAndLinks)
{
    const DWORD pc1 = NewAsset("PC1"), pc2 = NewAsset("PC2");
    const DWORD windows = db.MergeFolder(pc1, "Windows", 0);
    ASSERT_GT(windows, 0u) << messages.All();
    EXPECT_EQ(db.MergeFolder(pc2, "WINDOWS", 0), windows);  // as the file system compares names
    const DWORD system = db.MergeFolder(pc1, "System32", windows);
    EXPECT_NE(system, windows);
    EXPECT_EQ(db.MergeFolder(pc1, "System32", windows), system);
    EXPECT_EQ(db.GetFolderParent(system), windows);
    EXPECT_EQ(Count("SWLINK WHERE _FILE = 0"), 3);

    db.MergeFile(pc1, system, 77, "it's.dll", 100, 5, "O'Maker", "Tool", "2.0", 0);
    CTableDatabase dump;
    AddDumpTables(dump, {},
                  {{
                      "it's.dll",
                      system,
                      100,
                      77,
                      5,
                      0,
                      "ignored",
                      "",
                      "",
                  }});
    CRecSet files(&dump, "select * from SWFILE");
    db.MergeFileFromRecSet(pc2, files, 12);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
    EXPECT_EQ(Count("SWFILE"), 1);
    EXPECT_EQ(Count("SWLINK WHERE _FILE > 0"), 2);
    const DWORD file = DWORD(std::stoul(admin.Scalar("SELECT _ID FROM SWFILE")));
    EXPECT_EQ(db.GetFileManufacturer(file), "O'Maker");  // the first audit's texts stay
    EXPECT_EQ(db.GetFileApplication(file), 12u);         // a file without an application takes one

    // A failing procedure is reported with its argument text.
    admin.Run("ALTER FUNCTION usp_MergeFolder(integer, integer, citext) RENAME TO usp_MergeFolder_away");
    const DWORD failed = db.MergeFolder(pc1, "it's", 0);
    admin.Run("ALTER FUNCTION usp_MergeFolder_away(integer, integer, citext) RENAME TO usp_MergeFolder");
    EXPECT_EQ(failed, 0u);
    ASSERT_EQ(messages.list.size(), 1u);
    EXPECT_TRUE(Contains(messages.list[0].text, "\nSQL String : " + std::to_string(pc1) + ",0,'it''s'"))
        << messages.All();
}

TEST_F(Software, FileCacheServesOneRowAndEmptiesOnWrites)
{
    admin.Run("INSERT INTO SWFILE (_NAME,_SIZE,_CRC,_FDATE,_RESMFR,_RESAPP,_RESVER,_APPID) VALUES "
              "('a.exe',1,2,3,'M','P','V',4), ('b.exe',5,6,7,'m','p','v',0)");
    EXPECT_EQ(db.GetFileName(1), "a.exe");
    // Changed behind the cache's back: the other getters of the same file
    // still answer from the one row read.
    admin.Run("UPDATE SWFILE SET _NAME='x', _SIZE=0, _CRC=0, _FDATE=0, _RESMFR='', _RESAPP='', _RESVER='', "
              "_APPID=0 WHERE _ID=1");
    EXPECT_EQ(db.GetFileSize(1), 1u);
    EXPECT_EQ(db.GetFileCrc(1), 2u);
    EXPECT_EQ(db.GetFileDate(1), 3u);
    EXPECT_EQ(db.GetFileManufacturer(1), "M");
    EXPECT_EQ(db.GetFileProduct(1), "P");
    EXPECT_EQ(db.GetFileVersion(1), "V");
    EXPECT_EQ(db.GetFileApplication(1), 4u);
    // Another file replaces it; a file without a row empties it.
    EXPECT_EQ(db.GetFileName(2), "b.exe");
    EXPECT_EQ(db.GetFileName(1), "x");
    EXPECT_EQ(db.GetFileName(99), "");
    EXPECT_EQ(db.GetFileSize(99), 0u);
    EXPECT_EQ(db.GetFileName(0), "");
    // A write through the layer empties it.
    EXPECT_EQ(db.GetFileApplication(2), 0u);
    EXPECT_TRUE(db.SetFileApplication(2, 9));
    EXPECT_EQ(db.GetFileApplication(2), 9u);
    EXPECT_TRUE(db.ClearApplicationFiles(9));
    EXPECT_EQ(db.GetFileApplication(2), 0u);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Software, LinksAndFolderPaths)
{
    // Windows (1) > System32 (2); 3 and 4 are each other's parent.
    admin.Run("INSERT INTO SWFOLDER (_NAME,_PARENT) VALUES ('Windows',0),('System32',1),('Loop',4),('Back',3)");
    admin.Run("INSERT INTO SWFILE (_NAME,_APPID) VALUES ('a.exe',7),('b.exe',0)");
    const DWORD pc = NewAsset("PC");
    const DWORD folderLink = db.AddFileLink(pc, 1, 0);
    const DWORD fileLink = db.AddFileLink(pc, 2, 1);
    db.AddFileLink(pc, 2, 2);
    db.AddFileLink(pc + 1, 2, 1);
    EXPECT_EQ(db.GetFileLinkAsset(fileLink), pc);
    EXPECT_EQ(db.GetFileLinkFolder(fileLink), 2u);
    EXPECT_EQ(db.GetFileLinkFile(fileLink), 1u);

    CGrowArray<DWORD> links = Ids({555});
    EXPECT_EQ(db.EnumFileLinks(pc, links, 0), 3);  // emptied first, the folder link included
    EXPECT_EQ(*links.GetAt(0), folderLink);
    CGrowArray<DWORD> ofApplication = Ids({555});
    EXPECT_EQ(db.EnumFileLinks(pc, ofApplication, 7), 2);  // appended
    EXPECT_EQ(*ofApplication.GetAt(1), fileLink);
    CGrowArray<DWORD> applicationFiles;
    EXPECT_EQ(db.EnumApplicationFiles(7, applicationFiles), 1);

    EXPECT_EQ(db.GetFolderPath(1), "Windows\\");
    EXPECT_EQ(db.GetFolderPath(2), "Windows\\System32\\");
    EXPECT_EQ(db.GetFolderPath(0), "");
    EXPECT_EQ(db.GetFolderPath(3), "Back\\Loop\\");  // the cycle ends the walk
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Software, FolderTreeResolved)
{
    // 1 top > 2 mid > 3 leaf; file 1 has an application, file 2 none.
    admin.Run("INSERT INTO SWFOLDER (_NAME,_PARENT) VALUES ('top',0),('mid',1),('leaf',2),('away',0)");
    admin.Run("INSERT INTO SWFILE (_NAME,_APPID) VALUES ('own.exe',5),('loose.txt',0)");
    const DWORD pc = NewAsset("PC");
    for (DWORD folder : {1, 2, 3, 4})
        db.AddFileLink(pc, folder, 0);
    db.AddFileLink(pc, 2, 1);
    struct Case {
        DWORD folder;
        BOOL applicationFlag;
        BOOL resolved;
    };
    const Case before[] = {{1, 0, 0}, {1, 1, 1}, {2, 1, 1}, {3, 0, 1}, {4, 0, 1}};
    for (const auto& c : before)
        EXPECT_EQ(db.IsFolderTreeResolved(c.folder, pc, c.applicationFlag), c.resolved) << c.folder;
    db.AddFileLink(pc, 3, 2);  // a file without an application, two levels down
    const Case after[] = {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 1}};
    for (const auto& c : after)
        EXPECT_EQ(db.IsFolderTreeResolved(c.folder, pc, c.applicationFlag), c.resolved) << c.folder;
    // Another asset's files do not count.
    EXPECT_TRUE(db.IsFolderTreeResolved(1, pc + 1, 0));
    // Folders that are each other's parent end the walk.
    admin.Run("UPDATE SWFOLDER SET _PARENT = 3 WHERE _ID = 1");
    EXPECT_FALSE(db.IsFolderTreeResolved(1, pc, 1));
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // Links that cannot be read do not make a tree resolved: the first error
    // is reported and ends the test.
    admin.Run("ALTER TABLE SWLINK RENAME TO SWLINK_AWAY");
    const BOOL unread = db.IsFolderTreeResolved(4, pc, 0);
    admin.Run("ALTER TABLE SWLINK_AWAY RENAME TO SWLINK");
    EXPECT_FALSE(unread);
    EXPECT_EQ(messages.list.size(), 1u) << messages.All();
}

TEST_F(Software, FileApplicationLinksAndUnlinksInstallations)
{
    admin.Run("INSERT INTO SWFILE (_NAME,_APPID) VALUES ('a.exe',0),('b.dll',0),('c.sys',3)");
    const DWORD pc1 = NewAsset("PC1"), pc2 = NewAsset("PC2");
    db.AddFileLink(pc1, 1, 1);
    db.AddFileLink(pc2, 1, 1);
    db.AddFileLink(pc1, 1, 2);
    db.AddFileLink(pc1, 1, 3);

    EXPECT_TRUE(db.SetFileApplication(1, 7));
    EXPECT_TRUE(db.SetFileApplication(2, 7));
    auto files = [&](DWORD asset) {
        return admin.Scalar("SELECT _FILES || '/' || _FLAGS FROM APPINST WHERE _APP=7 AND _ASSET=" +
                            std::to_string(asset));
    };
    EXPECT_EQ(files(pc1), "2/2");
    EXPECT_EQ(files(pc2), "1/2");
    // A file that belongs to an application already is left alone.
    EXPECT_FALSE(db.SetFileApplication(3, 7));
    EXPECT_EQ(db.GetFileApplication(3), 3u);
    EXPECT_EQ(Count("APPINST"), 2);
    EXPECT_TRUE(messages.list.empty()) << messages.All();

    // Unlinking counts one file less, and removes an installation of one.
    admin.Run("UPDATE APPINST SET _FILES = 3 WHERE _ASSET = " + std::to_string(pc1));
    EXPECT_TRUE(db.ClearFileApplication(1));
    EXPECT_EQ(db.GetFileApplication(1), 0u);
    EXPECT_EQ(files(pc1), "2/2");
    EXPECT_EQ(files(pc2), "<no row>");
    // ClearApplicationFiles leaves the installations.
    EXPECT_TRUE(db.ClearApplicationFiles(7));
    EXPECT_EQ(db.GetFileApplication(2), 0u);
    EXPECT_EQ(files(pc1), "2/2");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

// A file whose application the server refuses to change is linked to no
// installation, nor unlinked from one: the answer says so and the
// installations stay as they were.
TEST_F(Software, RefusedFileApplicationLeavesTheInstallations)
{
    admin.Run("INSERT INTO SWFILE (_NAME,_APPID) VALUES ('a.exe',0),('b.dll',7)");
    const DWORD pc1 = NewAsset("PC1"), pc2 = NewAsset("PC2");
    for (DWORD asset : {pc1, pc2}) {
        db.AddFileLink(asset, 1, 1);
        db.AddFileLink(asset, 1, 2);
    }
    admin.Run("INSERT INTO APPINST (_ASSET,_APP,_FLAGS,_FILES) VALUES (" + std::to_string(pc1) + ",7,2,1),(" +
              std::to_string(pc2) + ",7,2,3)");
    admin.Run("CREATE OR REPLACE FUNCTION refuse_file() RETURNS trigger AS $$ BEGIN "
              "RAISE EXCEPTION 'file refused'; END $$ LANGUAGE plpgsql");
    admin.Run(
        "CREATE TRIGGER refuse_file BEFORE UPDATE OF _APPID ON SWFILE FOR EACH ROW EXECUTE FUNCTION refuse_file()");

    EXPECT_FALSE(db.SetFileApplication(1, 9));
    EXPECT_EQ(Count("APPINST WHERE _APP = 9"), 0);
    EXPECT_FALSE(db.ClearFileApplication(2));
    EXPECT_EQ(db.GetFileApplication(2), 7u);
    EXPECT_EQ(admin.Scalar("SELECT string_agg(_ASSET || ':' || _FILES, ';' ORDER BY _ASSET) FROM APPINST"),
              std::to_string(pc1) + ":1;" + std::to_string(pc2) + ":3");
    ASSERT_EQ(messages.list.size(), 2u);
    for (const auto& m : messages.list)
        EXPECT_TRUE(Contains(m.text, "file refused")) << messages.All();
}
