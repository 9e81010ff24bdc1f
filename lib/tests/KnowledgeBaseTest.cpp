/*
 * Tests opening, upgrading, saving and closing a Knowledge Base file. A test writes a file of some
 * content version into a folder of its own, opens it while RecordedBoxes catches the message
 * boxes, and compares the bytes and file names left behind. The rule behind the tests is that the
 * file either stays as it was or is replaced by a complete one; failures are forced through the
 * progress callback, a held file handle or an allocation limit. An older file goes through a fixed
 * order: question, backup copy, upgrades in memory, save.
 */
#include "lib/KnowledgeBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/tests/AllocationWatch.h"
#include "lib/tests/TableFixture.h"
#include "testenv/TestFolder.h"
#include "mfc/CArchive.h"
#include "mfc/CException.h"
#include "mfc/CFile.h"

namespace {

const char kUpgraded313[] = "System Database has been upgraded to version 3.1.3";
const char kUpgraded400[] = "System Database has been upgraded to version 4.0";
const char kNewer[] = "Knowledge Base was created by a newer version - please update the product";

std::vector<DWORD> Column(const CDbTable* table, WORD column)
{
    std::vector<DWORD> values;
    // Rows with ID 0 in column 0 still count in GetRowCount but are no records, so they are
    // skipped. Texts does the same, which keeps the results of both in step.
    for (DWORD row = 0; row < table->GetRowCount(); ++row)
        if (table->GetCell(row, 0) != 0)
            values.push_back(table->GetCell(row, column));
    return values;
}

std::vector<std::string> Texts(const CDbTable* table, WORD column)
{
    std::vector<std::string> texts;
    for (DWORD row = 0; row < table->GetRowCount(); ++row)
        if (table->GetCell(row, 0) != 0)
            texts.emplace_back(table->GetCellString(row, column).GetString());
    return texts;
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    // The folder must end with a backslash, since only a star is added. FindFirstFileA already
    // delivers the first entry, so the loop tests at its end. The names come in the order of the
    // file system, on NTFS by name, and the tests compare them in that order.
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.emplace_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

CDbTable SysFile(const std::vector<TableRow>& rows)
{
    return BuildTable("SYSFILE", SysFileColumns(), rows);
}

CDbTable Categories(bool withType)
{
    if (withType)
        return BuildTable("CAT", {{"NAME", kColumnString}, {"TYPE", kColumnInteger}},
                          {{"PC|Base Unit", 1}, {"Printer", 0}});
    // The older form without types. Row 2, the first Printer, is removed, so the IDs are 1, 3, 4
    // and 5 and the upgrade has a gap to close.
    return BuildTable("CAT", {{"NAME", kColumnString}},
                      {{"base unit"}, {"Printer"}, {"LAPTOP"}, {"Printer"}, {"server"}}, {2});
}

CDbTable Makes()
{
    // With the older categories, Ghost points to the removed ID 2 and Far to 99, which is not
    // there; the upgrade has to turn both into 0.
    return BuildTable("MAKE", {{"NAME", kColumnString}, {"CAT", kColumnInteger}},
                      {{"Dell", 3}, {"HP", 4}, {"Ghost", 2}, {"Far", 99}, {"Acer", 1}});
}

CDbTable Models()
{
    return BuildTable("MODEL", {{"NAME", kColumnString}, {"MAKE", kColumnInteger}}, {{"XPS", 1}});
}

CDbTable Applications()
{
    return BuildTable("SWAPP", {{"NAME", kColumnString}, {"PARENT", kColumnInteger}},
                      {{"Acme", 0}, {"Office", 1}, {"2000", 2}});
}

CDbTable SerialLocations()
{
    return BuildTable("SWSERIAL", {{"APPNAME", kColumnString}, {"REGKEY", kColumnString}, {"REGITEM", kColumnString}},
                      {{"Office", "Software\\Acme\\Office", "ProductID"}});
}

// The tables of a Knowledge Base of content version 3.13 or later.
std::vector<CDbTable> CurrentTables(bool withSerials)
{
    std::vector<CDbTable> tables{SysFile({{"word.exe", 3, 100, 0, 0xAAAA, 0, 0, 2}}), Applications(),
                                 Categories(true), Makes(), Models()};
    // Without SWSERIAL these are the tables of version 3.13; the upgrade to 4.0 adds it.
    if (withSerials)
        tables.push_back(SerialLocations());
    return tables;
}

// A Knowledge Base of content version 1.05: applications in three tables,
// categories without a type, IDs with gaps and references to rows that are
// gone.
std::vector<CDbTable> Tables105()
{
    // SYSVER row 4 is removed, so e.exe refers to a version that is gone, and f.exe to 77, beyond
    // the table. In SWFILE the version stands in the upper 16 bits of APPID: 0x00020000 is version
    // 2. The values 12, 65534 and 65535 have nothing in the upper half.
    return {
        BuildTable("SYSMFR", {{"NAME", kColumnString}}, {{"Acme"}, {"Globex"}}),
        BuildTable("SYSAPP", {{"NAME", kColumnString}, {"MFR", kColumnInteger}},
                   {{"Office", 1}, {"Tools", 2}, {"Paint", 1}}),
        BuildTable("SYSVER", {{"NAME", kColumnString}, {"APP", kColumnInteger}},
                   {{"2000", 1}, {"XP", 1}, {"1.0", 2}, {"gone", 1}, {"9", 3}}, {4}),
        SysFile({{"a.exe", 1}, {"b.exe", 2}, {"c.exe", 3}, {"d.exe", 5}, {"e.exe", 4}, {"f.exe", 77}}),
        BuildTable("SWFILE",
                   {{"NAME", kColumnString},
                    {"FOLDER", kColumnInteger},
                    {"SIZE", kColumnInteger},
                    {"CRC", kColumnInteger},
                    {"FDATE", kColumnInteger},
                    {"C6", kColumnInteger},
                    {"C7", kColumnInteger},
                    {"APPID", kColumnInteger}},
                   {{"a", 0, 0, 0, 0, 0, 0, 0x00020000},
                    {"b", 0, 0, 0, 0, 0, 0, 0x00050000},
                    {"c", 0, 0, 0, 0, 0, 0, 12},
                    {"d", 0, 0, 0, 0, 0, 0, 65534},
                    {"e", 0, 0, 0, 0, 0, 0, 65535},
                    {"f", 0, 0, 0, 0, 0, 0, 0x004D0000}}),
        Categories(false),
        Makes(),
        Models(),
    };
}

// The table with its rows' IDs replaced, in ascending order.
CDbTable WithIds(CDbTable table, const std::vector<DWORD>& ids)
{
    // The table is a copy, so the caller's own stays as it was. References in other tables do not
    // follow; a test has to write the new IDs there itself.
    for (size_t row = 0; row < ids.size() && row < table.GetRowCount(); ++row)
        table.SetCell(static_cast<int>(row), 0, ids[row]);
    return table;
}

// Throws a full disk once the first table has been written.
void FailAfterFirstTable(DWORD code, DWORD_PTR, DWORD_PTR)
{
    // The exception passes out of the save from inside the callback, when part of the data is
    // already written. The other two arguments are not needed.
    if (code == kProgressTableDone)
        AfxThrowFileException(CFileException::diskFull);
}

// folder is declared first, so it exists when path is built from it. The files lie in a subfolder
// of their own, and its trailing backslash lets operator/ and FilesIn simply append.
struct KbFolder {
    KbFolder() : path(folder / "DATA\\") { CreateDirectoryA(path.c_str(), nullptr); }
    std::string operator/(const std::string& name) const { return path + name; }
    testenv::TestFolder folder;
    std::string path;
};

// An open handle that lets others read the file but not replace or delete it.
struct HeldFile {
    HeldFile(const std::string& path, DWORD share)
        : handle(CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    ~HeldFile() { Release(); }
    // May be called more than once: the handle is reset after closing, so the destructor does
    // nothing after an explicit Release. CreateFileA reports failure with the same value, so a
    // file that could not be opened is skipped too.
    void Release()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
    HANDLE handle;
};

}  // namespace

TEST(KnowledgeBaseTest, CurrentVersionOpensWithoutQuestionOrSave)
{
    KbFolder data;
    const std::string path = (data / "SYSTEM.TDX");
    const std::string bytes = WriteKnowledgeBaseFile(path, 4, 0, CurrentTables(true));
    RecordedBoxes boxes;
    {
        // The block ends before the file is read again, so a save by the destructor would show up
        // in the comparison too.
        CKnowledgeBase kb;
        EXPECT_FALSE(kb.IsOpen());
        ASSERT_TRUE(kb.Open(path.c_str()));
        EXPECT_TRUE(kb.IsOpen());
        EXPECT_EQ(kb.GetPath(), path.c_str());
        EXPECT_EQ(kb.GetCategoryName(1), "PC|Base Unit");
        EXPECT_TRUE(kb.Save());
    }
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(testenv::ReadFile(path), bytes);
    EXPECT_EQ(FilesIn(data.path), std::vector<std::string>{"SYSTEM.TDX"});
}

TEST(KnowledgeBaseTest, NewerMissingOrDamagedFilesDoNotOpen)
{
    KbFolder data;
    const std::string newer = (data / "NEWER.TDX");
    const std::string bytes = WriteKnowledgeBaseFile(newer, 4, 1, CurrentTables(true));
    {
        RecordedBoxes boxes;
        CKnowledgeBase kb;
        EXPECT_FALSE(kb.Open(newer.c_str()));
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kNewer});
        EXPECT_EQ(boxes.shown[0].style, UINT(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_FALSE(kb.IsOpen());
        EXPECT_EQ(kb.GetCategoryName(1), "");
    }
    EXPECT_EQ(testenv::ReadFile(newer), bytes);

    testenv::WriteWholeFile((data / "GARBAGE.TDX"), "This is not a table database file at all, not at all.");
    testenv::WriteWholeFile((data / "SHORT.TDX"), bytes.substr(0, bytes.size() / 2));
    // A table count lowered by damage: saving what was read would lose the
    // other tables.
    std::string fewer = WriteKnowledgeBaseFile(data / "FEWER.TDX", 4, 0, CurrentTables(true));
    // The file now claims two tables where six follow. Opening has to notice the data left over
    // and refuse.
    fewer[44] = 2;
    testenv::WriteWholeFile((data / "FEWER.TDX"), fewer);
    // Unlike a newer version, a missing or damaged file brings up no box; the caller learns of it
    // from the result alone.
    for (const char* name : {"MISSING.TDX", "GARBAGE.TDX", "SHORT.TDX", "FEWER.TDX"}) {
        RecordedBoxes boxes;
        CKnowledgeBase kb;
        EXPECT_FALSE(kb.Open((data / name).c_str())) << name;
        EXPECT_TRUE(boxes.shown.empty()) << name;
        EXPECT_FALSE(kb.IsOpen()) << name;
    }
    EXPECT_EQ(testenv::ReadFile(data / "FEWER.TDX"), fewer);
}

TEST(KnowledgeBaseTest, AFileThatTakesMoreMemoryThanThereIsDoesNotOpen)
{
    KbFolder data;
    std::vector<TableRow> rows(20000, TableRow{"a.exe", 1, 100, 0, 0xAAAA, 0, 0, 2});
    std::vector<CDbTable> tables = CurrentTables(true);
    tables[0] = SysFile(rows);
    const std::string path = data / "SYSTEM.TDX";
    const std::string bytes = WriteKnowledgeBaseFile(path, 4, 0, tables);

    RecordedBoxes boxes;
    CKnowledgeBase kb;
    {
        AllocationWatch watch;
        // The limit is 256 * 1024 = 262144 bytes, and loading the 20000 rows asks for more. The
        // watch ends with its block, so the last Open below can succeed.
        watch.RefuseAbove(256u << 10);
        EXPECT_FALSE(kb.Open(path.c_str()));
    }
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(kb.IsOpen());
    // Close after a failed open must not save half-read content over the good file. The same
    // object can then open it normally.
    kb.Close();
    EXPECT_EQ(testenv::ReadFile(path), bytes);
    EXPECT_TRUE(kb.Open(path.c_str()));
}

TEST(KnowledgeBaseTest, Upgrade313AsksBacksUpAndAddsSerialLocations)
{
    KbFolder data;
    const std::string path = (data / "SYSTEM.TDX");
    const std::string bytes = WriteKnowledgeBaseFile(path, 3, 13, CurrentTables(false));
    testenv::TestFolder logFolder;
    RecordedBoxes boxes;
    {
        // Declared before kb and so destroyed after it, since kb is given a pointer to it.
        CLogFile log(0);
        ASSERT_TRUE(log.Open((logFolder / "kb.log").c_str()));
        CKnowledgeBase kb;
        kb.SetLog(&log);
        ASSERT_TRUE(kb.Open(path.c_str()));
        EXPECT_TRUE(kb.IsOpen());
        CGrowArray<DWORD> ids;
        EXPECT_EQ(kb.EnumSerialLocations(ids), 0);

        CGrowArray<CString> lines;
        log.ReadAll(lines);
        std::vector<std::string> text;
        for (int i = 0; i < lines.GetSize(); ++i)
            text.emplace_back(lines.GetAt(i)->GetString());
        EXPECT_NE(std::find(text.begin(), text.end(), "Upgrading Knowledge Base from v3.1.3 to v4.0.0"), text.end());
        EXPECT_NE(std::find(text.begin(), text.end(), "Saving old Knowledge Base as " + (data / "SYSTEM.313")),
                  text.end());
    }
    // Version 3.13 is stored as major 3 and minor 13. The texts show it as v3.1.3, and the backup
    // takes 313 as its extension.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text,
              "Vexamir will now upgrade the internal Knowledge Base from v3.1.3 to v4.0.0\n"
              "The old database will first be saved as SYSTEM.313\n\nDo you wish to continue?");
    EXPECT_EQ(boxes.shown[0].style, UINT(MB_YESNO));
    EXPECT_EQ(boxes.shown[1].text, kUpgraded400);
    EXPECT_EQ(boxes.shown[1].style, UINT(MB_OK | MB_ICONINFORMATION));

    EXPECT_EQ(testenv::ReadFile((data / "SYSTEM.313")), bytes);
    CTableDatabase saved;
    {
        // Read as a plain table database, so no upgrade can happen on the way and the checks see
        // what was saved. The archive is declared after the file and therefore destroyed before
        // it, as MFC needs.
        CFile file(path.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        saved.Serialize(ar);
    }
    WORD major = 0, minor = 0;
    saved.GetContentVersion(major, minor);
    EXPECT_EQ(major * 100 + minor, 400);
    EXPECT_EQ(TableNames(saved), (std::vector<std::string>{"SYSFILE", "SWAPP", "CAT", "MAKE", "MODEL", "SWSERIAL"}));
    const CDbTable* serials = saved.GetTable("SWSERIAL");
    ASSERT_NE(serials, nullptr);
    EXPECT_EQ(serials->GetColumnCount(), 4);
    EXPECT_EQ(serials->GetColumnName(3), "REGITEM");
    // The categories of 3.13 already had their types.
    EXPECT_EQ(Texts(saved.GetTable("CAT"), 1), (std::vector<std::string>{"PC|Base Unit", "Printer"}));
    EXPECT_EQ(FilesIn(data.path), (std::vector<std::string>{"SYSTEM.313", "SYSTEM.TDX"}));
}

TEST(KnowledgeBaseTest, Upgrade105RunsAllThreeUpgrades)
{
    KbFolder data;
    const std::string path = (data / "SYSTEM.TDX");
    const std::string bytes = WriteKnowledgeBaseFile(path, 1, 5, Tables105());
    RecordedBoxes boxes;
    {
        CKnowledgeBase kb;
        ASSERT_TRUE(kb.Open(path.c_str()));
    }
    // One question covers the whole way from 1.05 to 4.0 and is not repeated between the steps.
    // One backup holds the original.
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{"Vexamir will now upgrade the internal Knowledge Base from v1.0.5 to v4.0.0\n"
                                        "The old database will first be saved as SYSTEM.105\n\nDo you wish to continue?",
                                        kUpgraded313, kUpgraded400}));
    EXPECT_EQ(testenv::ReadFile((data / "SYSTEM.105")), bytes);

    // What the file holds now opens as it is.
    boxes.shown.clear();
    CKnowledgeBase kb;
    ASSERT_TRUE(kb.Open(path.c_str()));
    EXPECT_TRUE(boxes.shown.empty());
    // SYSMFR, SYSAPP and SYSVER are gone, merged into SWAPP; REGAPP and SWSERIAL are new.
    EXPECT_EQ(TableNames(kb), (std::vector<std::string>{"SYSFILE", "SWFILE", "CAT", "MAKE", "MODEL", "SWAPP", "REGAPP",
                                                        "SWSERIAL"}));

    // One application tree: manufacturer, application, version.
    const CDbTable* apps = kb.GetTable("SWAPP");
    // The tree is stored depth first: Acme is 1, Office 2 with its versions 2000 and XP as 3 and
    // 4, Paint 5 with version 9 as 6, then Globex 7, Tools 8 and version 1.0 as 9. A parent thus
    // has a lower ID than its children.
    EXPECT_EQ(Texts(apps, 1),
              (std::vector<std::string>{"Acme", "Office", "2000", "XP", "Paint", "9", "Globex", "Tools", "1.0"}));
    EXPECT_EQ(Column(apps, 2), (std::vector<DWORD>{0, 1, 2, 2, 1, 5, 0, 7, 8}));
    EXPECT_EQ(kb.GetAppName(6, 1), "Acme Paint 9");
    // Version IDs become tree IDs; a version that is gone, or an ID beyond
    // the old versions, becomes 0.
    EXPECT_EQ(Column(kb.GetTable("SYSFILE"), 2), (std::vector<DWORD>{3, 4, 9, 6, 0, 0}));
    // Old version 2, XP, is now 4, so 0x00020000 becomes 0x00040000; old version 5, named 9, is
    // now 6. The values 12 and 65534 stay, 65535 becomes 0, and 0x4D, which is 77, matches no
    // version and gives 0.
    EXPECT_EQ(Column(kb.GetTable("SWFILE"), 8), (std::vector<DWORD>{0x40000, 0x60000, 12, 65534, 0, 0}));
    const CDbTable* regapp = kb.GetTable("REGAPP");
    ASSERT_NE(regapp, nullptr);
    EXPECT_EQ(regapp->GetColumnName(2), "SWREF");

    // Categories renumbered from 1, with their types.
    const CDbTable* cat = kb.GetTable("CAT");
    EXPECT_EQ(cat->GetColumnName(2), "TYPE");
    // The old IDs 1, 3, 4 and 5 close up to 1 to 4. The makes checked below follow them: Dell goes
    // from 3 to 2, HP from 4 to 3, and Acer stays at 1.
    EXPECT_EQ(Column(cat, 0), (std::vector<DWORD>{1, 2, 3, 4}));
    EXPECT_EQ(Texts(cat, 1), (std::vector<std::string>{"PC|Base Unit", "LAPTOP", "Printer", "server"}));
    EXPECT_EQ(Column(cat, 2), (std::vector<DWORD>{1, 1, 0, 1}));
    EXPECT_EQ(kb.FindCategory("Base Unit"), 1u);
    // Makes follow their categories; a category that is gone gives 0.
    EXPECT_EQ(Column(kb.GetTable("MAKE"), 2), (std::vector<DWORD>{2, 3, 0, 0, 1}));
}

// An array indexed by the old IDs would need up to 0xFFFFFFFF places, and adding 1 to that ID
// wraps to 0 in a DWORD. The mapping has to work from the rows that are there.
TEST(KnowledgeBaseTest, UpgradeKeepsRowsWhoseIdsUseAllBits)
{
    KbFolder data;
    const std::string path = data / "SYSTEM.TDX";
    // A damaged or foreign file: IDs far above the number of rows, up to the
    // largest there is (SYSVER) and half of it (CAT).
    WriteKnowledgeBaseFile(
        path, 1, 5,
        {WithIds(BuildTable("SYSMFR", {{"NAME", kColumnString}}, {{"Acme"}}), {0x80000001}),
         WithIds(BuildTable("SYSAPP", {{"NAME", kColumnString}, {"MFR", kColumnInteger}}, {{"Office", 0x80000001}}),
                 {0x90000000}),
         WithIds(BuildTable("SYSVER", {{"NAME", kColumnString}, {"APP", kColumnInteger}},
                            {{"2000", 0x90000000}, {"XP", 0x90000000}}),
                 {0x40000000, 0xFFFFFFFF}),
         BuildTable("SYSFILE", SysFileColumns(), {{"a.exe", 0xFFFFFFFF}, {"b.exe", 0x40000000}, {"c.exe", 7}}),
         WithIds(BuildTable("CAT", {{"NAME", kColumnString}}, {{"Printer"}, {"Laptop"}}), {0x1FFFFFFF, 0x7FFFFFFF}),
         BuildTable("MAKE", {{"NAME", kColumnString}, {"CAT", kColumnInteger}}, {{"HP", 0x1FFFFFFF}, {"Dell", 0x7FFFFFFF}}),
         Models()});
    RecordedBoxes boxes;
    CKnowledgeBase kb;
    ASSERT_TRUE(kb.Open(path.c_str()));
    EXPECT_EQ(Texts(kb.GetTable("SWAPP"), 1), (std::vector<std::string>{"Acme", "Office", "2000", "XP"}));
    // 0xFFFFFFFF was XP and is now 4, 0x40000000 was 2000 and is now 3; 7 names no version and
    // gives 0.
    EXPECT_EQ(Column(kb.GetTable("SYSFILE"), 2), (std::vector<DWORD>{4, 3, 0}));
    EXPECT_EQ(Column(kb.GetTable("MAKE"), 2), (std::vector<DWORD>{1, 2}));
}

TEST(KnowledgeBaseTest, AnsweringNoLeavesTheFileUntouched)
{
    KbFolder data;
    const std::string path = (data / "SYSTEM.TDX");
    const std::string bytes = WriteKnowledgeBaseFile(path, 1, 5, Tables105());
    RecordedBoxes boxes;
    // Replaces the recorder's default answer, with which the other tests go on to upgrade.
    boxes.answer = [](const platform::MessageBoxRequest&) { return IDNO; };
    {
        CKnowledgeBase kb;
        EXPECT_FALSE(kb.Open(path.c_str()));
        EXPECT_FALSE(kb.IsOpen());
        EXPECT_EQ(kb.GetAppName(1, 1), "");
    }
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(testenv::ReadFile(path), bytes);
    EXPECT_EQ(FilesIn(data.path), std::vector<std::string>{"SYSTEM.TDX"});
}

TEST(KnowledgeBaseTest, ExistingBackupIsKeptAndTheUpgradeGoesOn)
{
    KbFolder data;
    const std::string path = (data / "SYSTEM.TDX");
    WriteKnowledgeBaseFile(path, 3, 13, CurrentTables(false));
    testenv::WriteWholeFile((data / "SYSTEM.313"), "an earlier backup");
    RecordedBoxes boxes;
    CKnowledgeBase kb;
    EXPECT_TRUE(kb.Open(path.c_str()));
    // An existing backup is neither overwritten nor treated as a failed copy.
    EXPECT_EQ(testenv::ReadFile((data / "SYSTEM.313")), "an earlier backup");
    EXPECT_NE(kb.FindTable("SWSERIAL"), -1);
}

TEST(KnowledgeBaseTest, FailedBackupStopsTheUpgrade)
{
    KbFolder data;
    const std::string path = (data / "SYSTEM.TDX");
    const std::string bytes = WriteKnowledgeBaseFile(path, 3, 13, CurrentTables(false));
    RecordedBoxes boxes;
    // The empty path opens nothing, so this starts with an invalid handle that the hook fills in
    // later. The destructor then closes it even when a check ends the test early.
    HeldFile held("", 0);
    // While the question is shown another program takes the file for
    // itself, so that it cannot be copied.
    boxes.hook = [&](const platform::MessageBoxRequest& box) {
        // Only the question may trigger this. By then the database has been read, and a share mode
        // of 0 keeps the backup copy from opening the file.
        if (box.style == MB_YESNO)
            held.handle = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    CKnowledgeBase kb;
    EXPECT_FALSE(kb.Open(path.c_str()));
    // Has to come before the comparison below, because the handle shuts out other readers too.
    held.Release();
    ASSERT_EQ(boxes.shown.size(), 2u);
    // rfind from position 0 tests only the start, so the text after the path is left open.
    EXPECT_EQ(boxes.shown[1].text.rfind("The old Knowledge Base could not be saved as " + (data / "SYSTEM.313"), 0),
              0u)
        << boxes.shown[1].text;
    EXPECT_EQ(boxes.shown[1].style, UINT(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_FALSE(kb.IsOpen());
    EXPECT_EQ(testenv::ReadFile(path), bytes);
    EXPECT_EQ(FilesIn(data.path), std::vector<std::string>{"SYSTEM.TDX"});
}

TEST(KnowledgeBaseTest, SaveFailureAtTheEndOfTheUpgradeKeepsTheOriginal)
{
    KbFolder data;
    const std::string path = (data / "SYSTEM.TDX");
    const std::string bytes = WriteKnowledgeBaseFile(path, 1, 5, Tables105());
    RecordedBoxes boxes;
    CKnowledgeBase kb;
    // The last upgrade's message comes just before the save.
    boxes.hook = [&kb](const platform::MessageBoxRequest& box) {
        if (box.text == kUpgraded400)
            kb.SetProgressCallback(FailAfterFirstTable, 0);
    };
    EXPECT_FALSE(kb.Open(path.c_str()));
    EXPECT_FALSE(kb.IsOpen());
    ASSERT_EQ(boxes.shown.size(), 4u);
    EXPECT_EQ(boxes.shown[3].text, "The upgraded Knowledge Base could not be saved to " + path +
                                       "\nThe file has been left as it was.");
    EXPECT_EQ(testenv::ReadFile(path), bytes);
    EXPECT_EQ(testenv::ReadFile((data / "SYSTEM.105")), bytes);
    // The backup stays, but nothing of the half-written new file may be left beside it.
    EXPECT_EQ(FilesIn(data.path), (std::vector<std::string>{"SYSTEM.105", "SYSTEM.TDX"}));
}

TEST(KnowledgeBaseTest, SaveReplacesTheFileOnlyWhenComplete)
{
    KbFolder data;
    const std::string path = (data / "SYSTEM.TDX");
    const std::string bytes = WriteKnowledgeBaseFile(path, 4, 0, CurrentTables(true));
    RecordedBoxes boxes;
    CKnowledgeBase kb;
    ASSERT_TRUE(kb.Open(path.c_str()));
    {
        CRecSet cat(&kb, "select * from CAT where NAME = 'Printer'");
        cat.SetString(1, "Plotter");
    }

    // Writing fails half way: the file stays, the change is still due.
    kb.SetProgressCallback(FailAfterFirstTable, 0);
    EXPECT_FALSE(kb.Save());
    EXPECT_EQ(testenv::ReadFile(path), bytes);
    EXPECT_EQ(FilesIn(data.path), std::vector<std::string>{"SYSTEM.TDX"});
    // The count must survive the failure, or the next Save would find nothing to do and the change
    // would be lost.
    EXPECT_NE(kb.GetChangeCount(), 0);

    // The file cannot be replaced while another program has it open.
    {
        // Without FILE_SHARE_WRITE and FILE_SHARE_DELETE Windows refuses to overwrite or replace
        // the file while this handle is open; reading it still works.
        HeldFile held(path, FILE_SHARE_READ);
        ASSERT_NE(held.handle, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(kb.Save());
    }
    EXPECT_EQ(testenv::ReadFile(path), bytes);
    EXPECT_EQ(FilesIn(data.path), std::vector<std::string>{"SYSTEM.TDX"});

    // The handle is closed now and the change was kept through both failures, so nothing has to be
    // entered again.
    EXPECT_TRUE(kb.Save());
    EXPECT_EQ(kb.GetChangeCount(), 0);
    EXPECT_NE(testenv::ReadFile(path), bytes);
    // A second object reads the file, so the check does not rest on what kb holds in memory.
    CKnowledgeBase again;
    ASSERT_TRUE(again.Open(path.c_str()));
    EXPECT_EQ(again.GetCategoryName(2), "Plotter");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(KnowledgeBaseTest, CloseAndDestructionSaveAChangedKnowledgeBase)
{
    KbFolder data;
    const std::string path = (data / "SYSTEM.TDX");
    WriteKnowledgeBaseFile(path, 4, 0, CurrentTables(true));
    {
        CKnowledgeBase kb;
        ASSERT_TRUE(kb.Open(path.c_str()));
        CRecSet make(&kb, "select * from MAKE");
        make.SetString(1, "Dell Inc");
        // Close saves the change and then drops the content, as the empty name below shows. The
        // second Open therefore gets the new name from the file.
        kb.Close();
        EXPECT_FALSE(kb.IsOpen());
        EXPECT_EQ(kb.GetMakeName(1), "");
        ASSERT_TRUE(kb.Open(path.c_str()));
        EXPECT_EQ(kb.GetMakeName(1), "Dell Inc");
        // No Close follows this change; the destructor at the end of the block has to save it.
        CRecSet model(&kb, "select * from MODEL");
        model.SetString(1, "XPS 13");
    }
    CKnowledgeBase kb;
    ASSERT_TRUE(kb.Open(path.c_str()));
    EXPECT_EQ(kb.GetModelName(1), "XPS 13");
}
