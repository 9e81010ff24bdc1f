/*
 * Checks how a Knowledge Base answers questions: application names along the parent links,
 * categories, makes and models, serial locations, and which application a file belongs to.
 * LookupTables holds the rows, whose IDs count from 1, and OpenKb writes them to a file and opens
 * it, so a test that needs a loaded database gets its own. File recognition builds on two matching
 * rules, for sizes and for dates, which have a test of their own. Records, Values and Array move
 * data between the library's lists and standard vectors for comparison.
 */
#include "lib/KnowledgeBase.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lib/tests/TableFixture.h"
#include "testenv/TestFolder.h"

namespace {

// Known files (ID: NAME, APP, SIZE, SIZEMAX, CRC, FDATE, BITS, FLAGS). Rows
// 1-3, 8 and 11 identify their application by CRC, 4 and 10 by name; 5, 6,
// 9 (by CRC) and 7 (by name) are shared with other applications. Row 12 is
// a file whose application is gone (0), row 13 a file of the same name.
std::vector<TableRow> KnownFiles()
{
    // FLAGS is 2 in the rows that identify an application on their own and 0 or 1 in the shared
    // ones. A CRC of 0 makes a row one that is found by name. SIZE 100 with SIZEMAX 0 means
    // exactly 100, 100 with 200 means the range, and 0 with 0 fits any size.
    return {
        {"word.exe", 3, 100, 0, 0xAAAA, 0, 0, 2},                 // 1
        {"word.exe", 5, 100, 200, 0xAAAA, 0, 0, 2},               // 2
        {"big.dll", 3, 0, 0, 0x80000001, 0x00050000, 0, 2},       // 3
        {"setup.exe", 5, 0, 0, 0, 0, 0, 2},                       // 4
        {"shared.dll", 3, 50, 0, 0xBBBB, 0, 0, 0},                // 5
        {"shared.dll", 5, 50, 0, 0xBBBB, 0, 0, 0},                // 6
        {"readme.txt", 5, 0, 0, 0, 0, 0, 1},                      // 7
        {"word.exe", 7, 300, 400, 0xAAAA, 0, 0, 2},               // 8
        {"word.exe", 2, 0, 0, 0xAAAA, 0x00010000, 0, 1},          // 9
        {"word.exe", 2, 0, 0, 0, 0x00020000, 0, 2},               // 10
        {"word.exe", 2, 100, 0, 0xAAAA, 0x00030000, 0, 2},        // 11
        {"orphan.dll", 0, 0, 0, 0xCCCC, 0, 0, 2},                 // 12
        {"orphan.dll", 5, 0, 0, 0, 0, 0, 2},                      // 13
    };
}

std::vector<CDbTable> LookupTables()
{
    // PARENT, CAT and MAKE hold IDs of other rows, with 0 for none. In SWAPP the rows 6 and 7 name
    // each other, 9 names itself, and 8 names 99, which does not exist. The trailing {2} removes
    // the second row of SWSERIAL and leaves a gap in its IDs.
    return {
        BuildTable("SYSFILE", SysFileColumns(), KnownFiles()),
        BuildTable("SWAPP", {{"NAME", kColumnString}, {"PARENT", kColumnInteger}},
                   {{"Acme", 0},
                    {"Office", 1},
                    {"2000", 2},
                    {"Globex", 0},
                    {"Tools", 4},
                    {"Loop", 7},
                    {"Cycle", 6},
                    {"Orphan", 99},
                    {"Self", 9}}),
        BuildTable("CAT", {{"NAME", kColumnString}, {"TYPE", kColumnInteger}},
                   {{"PC|Base Unit", 1}, {"Printer", 0}, {"Laptop", 1}, {"Base Unit|Tower", 1}}),
        BuildTable("MAKE", {{"NAME", kColumnString}, {"CAT", kColumnInteger}},
                   {{"Dell", 1}, {"HP", 2}, {"HP", 1}, {"Lenovo", 3}}),
        BuildTable("MODEL", {{"NAME", kColumnString}, {"MAKE", kColumnInteger}},
                   {{"XPS", 1}, {"LaserJet", 2}, {"Latitude", 1}}),
        BuildTable("SWSERIAL",
                   {{"APPNAME", kColumnString}, {"REGKEY", kColumnString}, {"REGITEM", kColumnString}},
                   {{"Office", "Software\\Acme\\Office", "ProductID"},
                    {"Gone", "", ""},
                    {"Tools", "Software\\Globex\\Tools", "Serial"}},
                   {2}),
    };
}

// An open Knowledge Base of the tables above.
struct OpenKb {
    OpenKb()
    {
        const std::string path = (folder / "SYSTEM.TDX");
        WriteKnowledgeBaseFile(path, 4, 0, LookupTables());
        opened = kb.Open(path.c_str());
    }
    // Declared before kb and so destroyed after it: the database closes while its folder still
    // exists.
    testenv::TestFolder folder;
    CKnowledgeBase kb;
    BOOL opened = 0;
};

// An audit's file table: ID, NAME, FOLDER, SIZE, CRC, FDATE.
struct AuditFile {
    const char* name;
    DWORD size, crc, date;
};

// Fills the caller's database and returns its address, so that the call can stand inside an
// expression. The caller keeps ownership.
CTableDatabase* AuditFiles(CTableDatabase& db, const std::vector<AuditFile>& files)
{
    std::vector<TableRow> rows;
    for (const auto& f : files)
        rows.push_back({f.name, 1, f.size, f.crc, f.date});
    db.AddTable(BuildTable("SWFILE",
                           {{"NAME", kColumnString},
                            {"FOLDER", kColumnInteger},
                            {"SIZE", kColumnInteger},
                            {"CRC", kColumnInteger},
                            {"FDATE", kColumnInteger}},
                           rows));
    return &db;
}

std::vector<std::pair<std::string, DWORD>> Records(const CNamedIdList& list)
{
    std::vector<std::pair<std::string, DWORD>> records;
    for (int i = 0; i < list.GetSize(); ++i) {
        // The qualified call picks the base class's GetAt, which gives the whole record with name,
        // ID and data.
        const CNamedId* record = list.CGrowArray<CNamedId>::GetAt(i);
        EXPECT_EQ(record->GetData(), 0u);
        records.emplace_back(record->GetName().GetString(), record->GetId());
    }
    return records;
}

std::vector<DWORD> Values(const CGrowArray<DWORD>& array)
{
    std::vector<DWORD> values;
    for (int i = 0; i < array.GetSize(); ++i)
        values.push_back(*array.GetAt(i));
    return values;
}

CGrowArray<DWORD> Array(const std::vector<DWORD>& values)
{
    CGrowArray<DWORD> array;
    for (DWORD value : values)
        array.Add(value);
    return array;
}

}  // namespace

TEST(KnowledgeBaseLookupsTest, SizeAndDateMatching)
{
    struct Sizes {
        DWORD low1, high1, low2, high2;
        BOOL overlap;
    };
    // A high bound of 0 means that the low one is the whole range, and 0 with 0 fits everything.
    // 100-200 and 200-300 overlap because the bounds are included. The last case needs an unsigned
    // comparison: as a signed number 0x80000000 would lie below 1.
    const Sizes sizes[] = {
        {0, 0, 5, 6, 1},       {5, 6, 0, 0, 1},       {5, 0, 5, 0, 1},           {5, 0, 6, 0, 0},
        {100, 200, 150, 0, 1}, {100, 200, 200, 300, 1}, {100, 200, 201, 300, 0}, {150, 0, 100, 200, 1},
        {250, 0, 100, 200, 0}, {1, 0xFFFFFFFF, 0x80000000, 0, 1},
    };
    for (const auto& s : sizes)
        EXPECT_EQ(SizeRangesOverlap(s.low1, s.high1, s.low2, s.high2), s.overlap)
            << s.low1 << "-" << s.high1 << " " << s.low2 << "-" << s.high2;

    struct Dates {
        DWORD a, b;
        BOOL match;
    };
    // The two 16-bit halves are compared separately, and a half that is 0 on either side fits.
    // 0x00050000 against 0x0005ABCD passes: the upper halves are both 5, and the lower 0 fits
    // ABCD. 0xFFFF0000 and 0x0000FFFF match as well, since each half meets a 0.
    const Dates dates[] = {
        {0, 0x12345678, 1},          {0x00050000, 0x0005ABCD, 1}, {0x00050000, 0x0006ABCD, 0},
        {0x00050001, 0x00050002, 0}, {0x00000001, 0x00070001, 1}, {0xFFFF0000, 0x0000FFFF, 1},
        {0x00010002, 0x00010002, 1},
    };
    for (const auto& d : dates) {
        EXPECT_EQ(FileDatesMatch(d.a, d.b), d.match) << std::hex << d.a << " " << d.b;
        EXPECT_EQ(FileDatesMatch(d.b, d.a), d.match) << std::hex << d.b << " " << d.a;
    }
}

TEST(KnowledgeBaseLookupsTest, ApplicationNamesWalkTheTree)
{
    OpenKb fixture;
    ASSERT_TRUE(fixture.opened);
    CKnowledgeBase& kb = fixture.kb;
    struct Case {
        DWORD id;
        BOOL withParents;
        const char* name;
    };
    // ID 3 is 2000, its parent 2 is Office and that one's parent 1 is Acme; the names are joined
    // from the top down. From 6 the way leads to 7 and back to 6, where it stops, so each name
    // appears once. The missing parent 99 ends the walk, and an unknown ID gives an empty name.
    const Case cases[] = {
        {3, 1, "Acme Office 2000"}, {3, 0, "2000"}, {2, 1, "Acme Office"}, {1, 1, "Acme"},
        // A loop in the PARENT links, a parent that is not there.
        {6, 1, "Cycle Loop"}, {9, 1, "Self"}, {8, 1, "Orphan"}, {0, 1, ""}, {42, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kb.GetAppName(c.id, c.withParents), c.name) << c.id;
    EXPECT_EQ(kb.GetAppParent(3), 2u);
    EXPECT_EQ(kb.GetAppParent(1), 0u);
    EXPECT_EQ(kb.GetAppParent(42), 0u);
}

TEST(KnowledgeBaseLookupsTest, CategoriesMakesModelsAndSerialLocations)
{
    OpenKb fixture;
    ASSERT_TRUE(fixture.opened);
    CKnowledgeBase& kb = fixture.kb;

    // Names are split at the bar and compared whole and with case. Base Unit is in rows 1 and 4
    // and the last one wins, so the answer is 4; Print is only the start of Printer and gives 0.
    struct Find {
        const char* name;
        DWORD id;
    };
    // The last category with an equal alternative name.
    for (const Find& f : {Find{"PC", 1}, Find{"Base Unit", 4}, Find{"Tower", 4}, Find{"Printer", 2},
                          Find{"base unit", 0}, Find{"Print", 0}, Find{"", 0}})
        EXPECT_EQ(kb.FindCategory(f.name), f.id) << f.name;

    CNamedIdList list;
    list.Add(CNamedId("kept", 77, 0));
    // The lookup adds to the list and returns its new size: 1 entry kept plus 4 categories make 5.
    EXPECT_EQ(kb.GetCategories(list), 5);
    EXPECT_EQ(Records(list), (std::vector<std::pair<std::string, DWORD>>{
                                 {"kept", 77}, {"PC|Base Unit", 1}, {"Printer", 2}, {"Laptop", 3}, {"Base Unit|Tower", 4}}));

    CNamedIdList makes;
    EXPECT_EQ(kb.GetMakes(1, makes), 2);
    EXPECT_EQ(Records(makes), (std::vector<std::pair<std::string, DWORD>>{{"Dell", 1}, {"HP", 3}}));
    CNamedIdList allMakes;
    // A category of 0 stands for all makes, while 9, a category without makes, gives none.
    EXPECT_EQ(kb.GetMakes(0, allMakes), 4);
    CNamedIdList none;
    EXPECT_EQ(kb.GetMakes(9, none), 0);
    CNamedIdList models;
    EXPECT_EQ(kb.GetModels(1, models), 2);
    EXPECT_EQ(Records(models), (std::vector<std::pair<std::string, DWORD>>{{"XPS", 1}, {"Latitude", 3}}));

    // HP exists as ID 2 in category 2 and as ID 3 in category 1, so the category decides which one
    // is found. Dell belongs to category 1, and asking for it in 3 gives 0.
    EXPECT_EQ(kb.FindMake(1, "HP"), 3u);
    EXPECT_EQ(kb.FindMake(2, "HP"), 2u);
    EXPECT_EQ(kb.FindMake(1, "hp"), 0u);
    EXPECT_EQ(kb.FindMake(3, "Dell"), 0u);

    EXPECT_EQ(kb.GetCategoryName(3), "Laptop");
    EXPECT_EQ(kb.GetCategoryType(3), 1u);
    EXPECT_EQ(kb.GetCategoryType(2), 0u);
    EXPECT_EQ(kb.GetCategoryName(99), "");
    EXPECT_EQ(kb.GetMakeName(2), "HP");
    EXPECT_EQ(kb.GetMakeCategory(4), 3u);
    EXPECT_EQ(kb.GetModelName(3), "Latitude");
    EXPECT_EQ(kb.GetModelMake(2), 2u);
    EXPECT_EQ(kb.GetModelMake(0), 0u);

    CGrowArray<DWORD> ids = Array({99});
    // Unlike GetCategories this empties the array first, so the 99 is gone. The removed row 2 is
    // left out and row 3 keeps its ID.
    EXPECT_EQ(kb.EnumSerialLocations(ids), 2);
    EXPECT_EQ(Values(ids), (std::vector<DWORD>{1, 3}));
    EXPECT_EQ(kb.GetSerialLocationApp(3), "Tools");
    EXPECT_EQ(kb.GetSerialLocationKey(3), "Software\\Globex\\Tools");
    EXPECT_EQ(kb.GetSerialLocationItem(1), "ProductID");
    EXPECT_EQ(kb.GetSerialLocationApp(2), "");
}

// Covers three ways to have no data: never opened, refused as too new, and closed again. Callers
// need no check before a lookup: texts come back empty, IDs as 0, and the named lists keep what
// they held.
TEST(KnowledgeBaseLookupsTest, UnopenedKnowledgeBaseAnswersAsAnEmptyOne)
{
    testenv::TestFolder folder;
    const std::string newer = (folder / "NEWER.TDX");
    WriteKnowledgeBaseFile(newer, 4, 1, LookupTables());
    const std::string current = (folder / "SYSTEM.TDX");
    WriteKnowledgeBaseFile(current, 4, 0, LookupTables());

    CKnowledgeBase never, refused, closed;
    {
        // The refused file of version 4.1 shows one box. This inner recorder catches it, so that
        // the outer one below can show that the lookups themselves bring up none.
        RecordedBoxes boxes;
        EXPECT_FALSE(refused.Open(newer.c_str()));
        EXPECT_TRUE(closed.Open(current.c_str()));
        closed.Close();
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
    RecordedBoxes boxes;
    for (CKnowledgeBase* kb : {&never, &refused, &closed}) {
        EXPECT_EQ(kb->GetAppName(3, 1), "");
        EXPECT_EQ(kb->GetAppParent(3), 0u);
        CNamedIdList list;
        list.Add(CNamedId("kept", 1, 0));
        EXPECT_EQ(kb->GetCategories(list), 1);
        EXPECT_EQ(kb->GetMakes(0, list), 1);
        EXPECT_EQ(kb->GetModels(0, list), 1);
        EXPECT_EQ(kb->FindCategory("PC"), 0u);
        EXPECT_EQ(kb->FindMake(1, "Dell"), 0u);
        EXPECT_EQ(kb->GetCategoryName(1), "");
        EXPECT_EQ(kb->GetCategoryType(1), 0u);
        EXPECT_EQ(kb->GetMakeName(1), "");
        EXPECT_EQ(kb->GetMakeCategory(1), 0u);
        EXPECT_EQ(kb->GetModelName(1), "");
        EXPECT_EQ(kb->GetModelMake(1), 0u);
        CGrowArray<DWORD> ids = Array({5});
        EXPECT_EQ(kb->EnumSerialLocations(ids), 0);
        EXPECT_EQ(kb->GetSerialLocationApp(1), "");
        EXPECT_EQ(kb->GetSerialLocationKey(1), "");
        EXPECT_EQ(kb->GetSerialLocationItem(1), "");
        EXPECT_EQ(kb->RecognizeFile("word.exe", 100, 0xAAAA, 0), 0u);
        EXPECT_EQ(kb->RecognizeFileAmong("shared.dll", 50, 0xBBBB, 0, Array({3})), 0u);
        CTableDatabase audit;
        CGrowArray<DWORD> results;
        EXPECT_TRUE(kb->RecognizeFiles(*AuditFiles(audit, {{"word.exe", 100, 0xAAAA, 0}, {"x", 1, 1, 1}}), results));
        // The call still succeeds and gives one 0 for each file of the audit.
        EXPECT_EQ(Values(results), (std::vector<DWORD>{0, 0}));
        EXPECT_EQ(kb->MarkSimilarFiles(1), 0);
        // Nothing changed: nothing to write.
        EXPECT_TRUE(kb->Save());
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(KnowledgeBaseLookupsTest, RecognizeFileByCrcThenByName)
{
    OpenKb fixture;
    ASSERT_TRUE(fixture.opened);
    struct Case {
        AuditFile file;
        DWORD app;
    };
    // For size 250 no record of CRC 0xAAAA fits that identifies on its own: they cover 100,
    // 100-200 and 300-400. The search goes on by name to row 10, whose date 0x00020000 agrees with
    // 0x00020005 in the upper half, so the answer is 2. With 0x00030005 the upper halves 2 and 3
    // differ and the answer is 0.
    const Case cases[] = {
        {{"word.exe", 100, 0xAAAA, 0}, 3},           // sizes 100 and 0: exactly 100
        {{"word.exe", 150, 0xAAAA, 0}, 5},           // sizes 100 to 200
        {{"word.exe", 350, 0xAAAA, 0}, 7},
        {{"other.exe", 150, 0xAAAA, 0}, 5},          // the CRC decides, not the name
        {{"word.exe", 250, 0xAAAA, 0x00020005}, 2},  // no CRC record fits; by name, date half 2
        {{"word.exe", 250, 0xAAAA, 0x00030005}, 0},
        {{"big.dll", 7, 0x80000001, 0x0005ABCD}, 3}, // date 0x00050000: upper half 5, any lower half
        {{"big.dll", 7, 0x80000001, 0x0006ABCD}, 0},
        {{"setup.exe", 1234, 0x1234, 0}, 5},         // the CRC has no record of its own: by name
        {{"SETUP.EXE", 1234, 0x1234, 0}, 0},         // names byte for byte
        {{"shared.dll", 50, 0xBBBB, 0}, 0},          // shared records do not identify
        {{"readme.txt", 1, 0, 0}, 0},
        // The record of the CRC fits and names no application: the name is
        // not tried.
        {{"orphan.dll", 10, 0xCCCC, 0}, 0},
        {{"orphan.dll", 10, 0xDDDD, 0}, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixture.kb.RecognizeFile(c.file.name, c.file.size, c.file.crc, c.file.date), c.app)
            << c.file.name << " " << c.file.size;

    struct Among {
        AuditFile file;
        std::vector<DWORD> apps;
        DWORD app;
    };
    // Only shared records of the listed applications count here. Both shared.dll records fit size
    // 50; with {5, 3} the answer is 3 because row 5 comes before row 6, whatever the order in the
    // list. Size 51 fits neither.
    const Among among[] = {
        {{"shared.dll", 50, 0xBBBB, 0}, {5}, 5},
        {{"shared.dll", 50, 0xBBBB, 0}, {3}, 3},
        {{"shared.dll", 50, 0xBBBB, 0}, {5, 3}, 3},  // the first record that fits
        {{"shared.dll", 50, 0xBBBB, 0}, {}, 0},
        {{"shared.dll", 51, 0xBBBB, 0}, {3, 5}, 0},
        {{"readme.txt", 10, 0, 0}, {5}, 5},
        {{"readme.txt", 10, 0, 0}, {3}, 0},
        {{"word.exe", 1, 0xAAAA, 0x00010009}, {2}, 2},
        {{"word.exe", 100, 0xAAAA, 0}, {3}, 0},  // records that identify by themselves do not count
    };
    for (const auto& a : among)
        EXPECT_EQ(fixture.kb.RecognizeFileAmong(a.file.name, a.file.size, a.file.crc, a.file.date, Array(a.apps)),
                  a.app)
            << a.file.name << " " << a.apps.size();
}

TEST(KnowledgeBaseLookupsTest, RecognizeFilesCreditsSharedFilesInTheSecondPass)
{
    OpenKb fixture;
    ASSERT_TRUE(fixture.opened);
    struct Case {
        std::vector<AuditFile> files;
        std::vector<DWORD> results;
    };
    // The application is stored in the upper 16 bits, so 5 << 16 stands for application 5.
    // word.exe with size 150 gives 5 in the first pass. Of the two shared.dll records only the one
    // for 5 then qualifies, and readme.txt belongs to 5 too; unknown.bin stays 0.
    const Case cases[] = {
        {{{"word.exe", 150, 0xAAAA, 0}, {"shared.dll", 50, 0xBBBB, 0}, {"readme.txt", 10, 0, 0}, {"unknown.bin", 1, 1, 1}},
         {5 << 16, 5 << 16, 5 << 16, 0}},
        // Nothing identified its application: the shared files stay unknown.
        {{{"shared.dll", 50, 0xBBBB, 0}, {"readme.txt", 10, 0, 0}}, {0, 0}},
        // An application found by a later file counts as well.
        {{{"shared.dll", 50, 0xBBBB, 0}, {"big.dll", 7, 0x80000001, 0x00050001}}, {3 << 16, 3 << 16}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        CTableDatabase audit;
        // The old entry must be gone afterwards: results are replaced, not added to.
        CGrowArray<DWORD> results = Array({42});
        EXPECT_TRUE(fixture.kb.RecognizeFiles(*AuditFiles(audit, c.files), results));
        EXPECT_EQ(Values(results), c.results) << c.files.size();
    }
}

TEST(KnowledgeBaseLookupsTest, MarkSimilarFilesSetsTheSimilarBit)
{
    struct Case {
        DWORD id;
        int count;
        std::vector<DWORD> marked;  // rows whose bit 0 of column 7 is set afterwards
    };
    // The count leaves out the record asked about, but that record is marked too: for ID 1 four
    // others match and five rows are marked. Where nothing matches, as for 4, its own row stays
    // unmarked.
    const Case cases[] = {
        // Same CRC (sizes overlap, dates match) in both CRC sets, and the
        // same name among the files without CRC; 8 is too big.
        {1, 4, {1, 2, 9, 10, 11}},
        // A size of 0 overlaps every size; 11's and 10's dates differ.
        {9, 3, {1, 2, 8, 9}},
        {4, 0, {}},
        {3, 0, {}},
        {5, 1, {5, 6}},
    };
    for (const auto& c : cases) {
        // Marks stay in the table, so each case needs a new database or they would add up.
        OpenKb fixture;
        ASSERT_TRUE(fixture.opened);
        EXPECT_EQ(fixture.kb.MarkSimilarFiles(c.id), c.count) << c.id;
        std::vector<DWORD> marked;
        CRecSet files(&fixture.kb, "select * from SYSFILE");
        // Column 7 is BITS, counted with the ID as column 0. KnownFiles sets it to 0 in each row,
        // so a bit found here comes from MarkSimilarFiles.
        for (; !files.IsEOF(); files.MoveNext())
            if (files.GetInt(7) & 1)
                marked.push_back(files.GetID());
        EXPECT_EQ(marked, c.marked) << c.id;
    }
    OpenKb fixture;
    EXPECT_EQ(fixture.kb.MarkSimilarFiles(77), 0);
}
