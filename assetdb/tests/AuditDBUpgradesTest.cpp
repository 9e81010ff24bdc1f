// The in-place conversions of the layouts (4, 800) and (4, 900), each on a
// database of its layout built from the script folder, over a small
// Knowledge Base: the rows before and after, the version gate's stop, the
// progress, the question answered No, and a failure part way followed by a
// second run.
#include "assetdb/tests/AssetDbFixture.h"

#include "db/vexam/tests/VexamTest.h"
#include "lib/KnowledgeBase.h"
#include "lib/LogFile.h"
#include "lib/tests/TableFixture.h"
#include "testenv/TestFolder.h"
#include "testenv/VexamDatabase.h"

#include <map>
#include <memory>

using namespace assetdbtest;
namespace vx = testenv::vexam;

namespace {

const char kQuestion[] =
    "Vexamir will now upgrade your database to v%s\nThis may take some time.\n\nDo you wish to continue?";
const char kTooOld[] =
    "The Vexamir Database needs upgrading from v%d.%2.2d to v%d.%2.2d.\n\nPlease consult your System Administrator";

std::string Format(const char* format, const char* version)
{
    CString text;
    text.Format(format, version);
    return text.GetString();
}

std::string TooOld(int major, int minor)
{
    CString text;
    text.Format(kTooOld, major, minor, 5, 12);
    return text.GetString();
}

// Knowledge Base applications: Acme > Editor > its versions, one of them at
// entry 40000 and one at 65535 (whose ids, shifted left by 16, are negative
// in a signed column), and a version without a product above it.
const DWORD kEditor21 = 3, kLoose = 4, kEditor30 = 40000, kEditorBeta = 65535;

int ApplicationId(DWORD entry)
{
    return int(entry << 16);
}

// An open Knowledge Base with those applications and the categories PC
// (type 1) and Printer (type 0).
struct KnowledgeBase {
    KnowledgeBase()
    {
        CDbTable apps = BuildTable("SWAPP", {{"NAME", kColumnString}, {"PARENT", kColumnInteger}},
                                   {{"Acme", 0}, {"Editor", 1}, {"2.1", 2}, {"Loose", 0}, {"3.0", 2}, {"Beta", 2}});
        apps.SetCell(apps.FindRowByID(5), 0, kEditor30);
        apps.SetCell(apps.FindRowByID(6), 0, kEditorBeta);
        const std::string path = folder / "SYSTEM.TDX";
        WriteKnowledgeBaseFile(
            path, 4, 0,
            {BuildTable("SYSFILE", SysFileColumns(), {}), apps,
             BuildTable("CAT", {{"NAME", kColumnString}, {"TYPE", kColumnInteger}}, {{"PC", 1}, {"Printer", 0}}),
             BuildTable("MAKE", {{"NAME", kColumnString}, {"CAT", kColumnInteger}}, {}),
             BuildTable("MODEL", {{"NAME", kColumnString}, {"MAKE", kColumnInteger}}, {}),
             BuildTable("SWSERIAL", {{"APPNAME", kColumnString}, {"REGKEY", kColumnString}, {"REGITEM", kColumnString}},
                        {})});
        opened = kb.Open(path.c_str());
    }
    testenv::TestFolder folder;
    CKnowledgeBase kb;
    BOOL opened = 0;
};

// The database of an older layout, built from the script folder once per
// test program; each test works on a copy of it.
const std::string& LayoutTemplate(int major, int minor)
{
    static std::map<int, std::string> built;
    std::string& name = built[major * 1000 + minor];
    if (name.empty()) {
        const std::string wanted = "layout_" + std::to_string(major) + "_" + std::to_string(minor);
        vx::BuildDatabase(wanted, vx::LayoutFiles(major, minor));
        name = wanted;
    }
    return name;
}

// The tables that the conversions read and write.
const char* const kTables[] = {"VERSION", "ASSET", "APPS", "APPINST", "SWFILE", "SWLINK", "HWCAT", "HWDATA", "IEHIST"};

const char kRefuse[] = "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused by the test'; "
                       "END $$ LANGUAGE plpgsql";

class Upgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(knowledgeBase.opened);
        db.SetMessageCallback(&Messages::Callback, DWORD(reinterpret_cast<uintptr_t>(&messages)));
        db.SetProgressCallback(&Progress::Callback, DWORD(reinterpret_cast<uintptr_t>(&progress)));
    }
    void TearDown() override { db.Close(); }

    // A fresh copy of the layout's database, which the object opens.
    void UseLayout(int major, int minor)
    {
        const std::string& source = LayoutTemplate(major, minor);
        {
            vexamtest::Database server("postgres");
            server.Exec("DROP DATABASE IF EXISTS upgraded");
            server.Exec("CREATE DATABASE upgraded TEMPLATE " + source);
        }
        sql = std::make_unique<vexamtest::Database>("upgraded");
    }
    BOOL OpenAnswering(int answer)
    {
        messages.list.clear();
        progress.steps.clear();
        messages.answer = answer;
        return db.Open(vx::ConnectString("upgraded").c_str(), "Admin", 4);
    }
    // Every row of the tables the conversions touch.
    std::string Dump()
    {
        std::string dump;
        for (const char* table : kTables)
            dump += std::string(table) + "\n" +
                    sql->Lines(std::string("SELECT t::text FROM ") + table + " t ORDER BY t._ID");
        return dump;
    }
    std::string Version() { return sql->Scalar("SELECT _MAJOR || '.' || _MINOR FROM VERSION"); }
    // The messages, the first of which is the question.
    void ExpectQuestionThen(const char* version, const std::string& second)
    {
        ASSERT_EQ(messages.list.size(), 2u) << messages.All();
        EXPECT_EQ(messages.list[0].text, Format(kQuestion, version));
        EXPECT_EQ(messages.list[0].flags, UINT(MB_YESNO | MB_ICONQUESTION));
        EXPECT_TRUE(Contains(messages.list[1].text, second)) << messages.list[1].text;
    }

    KnowledgeBase knowledgeBase;
    Messages messages;
    Progress progress;
    TestAuditDB db{&knowledgeBase.kb};
    std::unique_ptr<vexamtest::Database> sql;
};

// Progress steps: the title, the count, and one step per item.
void AddSteps(std::vector<std::string>& steps, const char* title, int count, int first)
{
    steps.push_back(std::string("1 ") + title);
    steps.push_back("2 " + std::to_string(count));
    for (int i = 0; i < count; ++i)
        steps.push_back("3 " + std::to_string(first + i));
}

// --------------------------------------------------------------------------
// (4, 800): Knowledge Base applications of the files
// --------------------------------------------------------------------------

class UpgradeTo47 : public Upgrade {
protected:
    void SetUp() override
    {
        Upgrade::SetUp();
        UseLayout(4, 800);
        sql->Exec("INSERT INTO ASSET (_NAME, _STATUS) VALUES ('PC1', 16), ('PC2', 16), ('PC3', 16)");
        sql->Exec("INSERT INTO APPS (_MFR, _APP, _VER, _FLAGS) VALUES ('Globex', 'Viewer', '1.0', 1),"
                  " ('', 'Windows 2000', '', 2)");
        sql->Exec("INSERT INTO APPINST (_ASSET, _APP, _SERIAL, _FLAGS, _FILES) VALUES (2, 2, '', 0, 0)");
        sql->Exec("INSERT INTO SWFILE (_NAME, _APPID) VALUES ('edit.exe', " + std::to_string(ApplicationId(kEditor21)) +
                  "), ('edit.hlp', " + std::to_string(ApplicationId(kEditor21)) + "), ('edit3.exe', " +
                  std::to_string(ApplicationId(kEditor30)) + "), ('beta.exe', " +
                  std::to_string(ApplicationId(kEditorBeta)) + "), ('loose.exe', " +
                  std::to_string(ApplicationId(kLoose)) + "), ('edge.exe', 65535), ('view.exe', 1)");
        sql->Exec("INSERT INTO SWLINK (_ASSET, _FOLDER, _FILE) VALUES (1, 1, 1), (1, 1, 2), (2, 1, 1), (2, 1, 3),"
                  " (3, 1, 4), (3, 1, 5), (1, 1, 6), (1, 1, 7)");
        sql->Exec("INSERT INTO HWCAT (_NAME) VALUES ('Operating System')");
        sql->Exec("INSERT INTO HWDATA (_ASSET, _CAT, _KEY, _VALUE) VALUES (1, 1, 'Family', 'Windows XP'),"
                  " (1, 1, 'Serial', 'S-1')");
    }

    // The converted rows, by names (the ids depend on the order of the
    // links and on what a rolled-back run used up).
    void ExpectConverted()
    {
        EXPECT_EQ(Version(), "4.8");
        EXPECT_EQ(sql->Lines("SELECT _MFR || '/' || _APP || '/' || _VER || ' flags ' || _FLAGS FROM APPS ORDER BY 1"),
                  "//Loose flags 1\n"
                  "/Windows XP/ flags 2\n"
                  "Acme/Editor/2.1 flags 1\n"
                  "Acme/Editor/3.0 flags 1\n"
                  "Acme/Editor/Beta flags 1\n"
                  "Globex/Viewer/1.0 flags 1\n");
        EXPECT_EQ(sql->Lines("SELECT a._NAME || ' ' || p._MFR || '/' || p._APP || '/' || p._VER || ' serial ' ||"
                             " i._SERIAL || ' flags ' || i._FLAGS || ' files ' || i._FILES"
                             " FROM APPINST i JOIN ASSET a ON a._ID = i._ASSET JOIN APPS p ON p._ID = i._APP"
                             " ORDER BY 1"),
                  "PC1 /Windows XP/ serial S-1 flags 0 files 0\n"
                  "PC1 Acme/Editor/2.1 serial  flags 2 files 2\n"
                  "PC2 Acme/Editor/2.1 serial  flags 2 files 1\n"
                  "PC2 Acme/Editor/3.0 serial  flags 2 files 1\n"
                  "PC3 //Loose serial  flags 2 files 1\n"
                  "PC3 Acme/Editor/Beta serial  flags 2 files 1\n");
        // An application id of 65535 or below names no Knowledge Base entry.
        EXPECT_EQ(sql->Lines("SELECT f._NAME || ' ' || coalesce(p._MFR || '/' || p._APP || '/' || p._VER,"
                             " f._APPID::text) FROM SWFILE f LEFT JOIN APPS p ON p._ID = f._APPID ORDER BY f._ID"),
                  "edit.exe Acme/Editor/2.1\n"
                  "edit.hlp Acme/Editor/2.1\n"
                  "edit3.exe Acme/Editor/3.0\n"
                  "beta.exe Acme/Editor/Beta\n"
                  "loose.exe //Loose\n"
                  "edge.exe 65535\n"
                  "view.exe Globex/Viewer/1.0\n");
    }
};

TEST_F(UpgradeTo47, ConvertsTheKnowledgeBaseApplicationsAfterAYesAndNothingAfterANo)
{
    const std::string before = Dump();
    EXPECT_FALSE(OpenAnswering(IDNO));
    ASSERT_EQ(messages.list.size(), 1u) << messages.All();
    EXPECT_EQ(messages.list[0].text, Format(kQuestion, "4.7.0"));
    EXPECT_TRUE(progress.steps.empty());
    EXPECT_EQ(Dump(), before);
    db.Close();

    CLogFile log(0);
    testenv::TestFolder logFolder;
    ASSERT_TRUE(log.Open((logFolder / "upgrade.log").c_str()));
    // The gate then stops at the version the conversion wrote; connected.
    EXPECT_FALSE(OpenAnswering(IDYES));
    ExpectQuestionThen("4.7.0", TooOld(4, 8));
    EXPECT_EQ(messages.list[1].flags, UINT(MB_ICONSTOP));
    EXPECT_TRUE(db.IsOpen());
    ExpectConverted();

    std::vector<std::string> steps = {"1 Upgrading database to v4.7"};
    AddSteps(steps, "clearing old Knowledge Base Apps", 6, 0);
    steps.push_back("4 0");
    AddSteps(steps, "Replacing Knowledge Base Records", 6, 0);
    steps.push_back("4 0");
    steps.push_back("1 Removing old OS records");
    steps.push_back("1 Counting Assets...");
    AddSteps(steps, "Replacing OS records", 3, 0);
    steps.push_back("4 0");
    EXPECT_EQ(progress.steps, steps);

    CGrowArray<CString> lines;
    log.ReadAll(lines);
    ASSERT_GE(lines.GetSize(), 5);
    EXPECT_EQ(*lines.GetAt(0), "Starting Database Upgrade");
    EXPECT_EQ(*lines.GetAt(1), "Building temporary ASSET/FILE table...ok");
    EXPECT_EQ(*lines.GetAt(2), "Processing 6 File Records...ok");
    EXPECT_EQ(*lines.GetAt(3), "Updating References...ok");
    EXPECT_EQ(*lines.GetAt(4), "Updating OS records...");
    EXPECT_EQ(*lines.GetAt(lines.GetSize() - 1), "Database Upgrade Completed Successfully.");
}

// A failure part way leaves the database as it was, so that the next open
// converts the old data once, as if nothing had happened.
TEST_F(UpgradeTo47, AFailurePartWayChangesNothingAndASecondRunConverts)
{
    struct Case {
        const char* trigger;
        const char* message;
    };
    const Case cases[] = {
        // An installation refused: the error ends the open.
        {"CREATE TRIGGER refuse BEFORE INSERT ON APPINST FOR EACH ROW WHEN (NEW._ASSET = 3)"
         " EXECUTE FUNCTION refuse()",
         "refused by the test"},
        // A file that cannot be given its new application, after every
        // installation was made.
        {"CREATE TRIGGER refuse BEFORE UPDATE ON SWFILE FOR EACH ROW WHEN (NEW._NAME = 'beta.exe')"
         " EXECUTE FUNCTION refuse()",
         "update SWFILE set _APPID="},
    };
    sql->Exec(kRefuse);
    const std::string before = Dump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        sql->Exec(c.trigger);
        EXPECT_FALSE(OpenAnswering(IDYES));
        ExpectQuestionThen("4.7.0", c.message);
        EXPECT_FALSE(db.IsOpen());
        EXPECT_EQ(Dump(), before);
        sql->Exec("DROP TRIGGER refuse ON " + std::string(Contains(c.trigger, "APPINST") ? "APPINST" : "SWFILE"));
    }
    EXPECT_FALSE(OpenAnswering(IDYES));
    ExpectQuestionThen("4.7.0", TooOld(4, 8));
    ExpectConverted();
}

// --------------------------------------------------------------------------
// (4, 900): the hardware category tree, the assets, the internet history
// --------------------------------------------------------------------------

class UpgradeTo500 : public Upgrade {
protected:
    void SetUp() override
    {
        Upgrade::SetUp();
        UseLayout(4, 900);
        // Status: PC1 the old bits 8 and 2; PC2 0x20, 4 and 1 with a category
        // of type 0 in the Knowledge Base; PC3 0x40 and 2 with one of type 0
        // in CAT; PC4 none, without a category.
        sql->Exec("INSERT INTO CAT (_NAME, _TYPE) VALUES ('Scanner', 0)");
        sql->Exec("INSERT INTO ASSET (_NAME, _STATUS, _CAT) VALUES ('PC1', 10, 'PC'), ('PC2', 37, 'Printer'),"
                  " ('PC3', 66, 'Scanner'), ('PC4', 0, NULL)");
        // The flat categories, without icons, and one the conversion does
        // not know (Mystery, 13).
        sql->Exec("INSERT INTO HWCAT (_NAME) VALUES ('Operating System'), ('Motherboard'), ('Drive C:'),"
                  " ('Peripherals'), ('Network'), ('Graphics'), ('USB'), ('Registry Keys'), ('Memory'), ('BIOS'),"
                  " ('Environment Strings'), ('Sound, video and game controllers'), ('Mystery')");
        sql->Exec("INSERT INTO HWDATA (_ASSET, _CAT, _KEY, _VALUE) VALUES"
                  " (1, 1, 'Family', 'Windows XP'), (1, 2, 'Bus Type', 'PCI'), (1, 2, 'Speed', '800 MHz'),"
                  " (1, 3, 'Size', '40 GB'), (1, 4, 'Serial Port 1', '0x3F8'), (1, 4, 'Parallel Port 1', '0x378'),"
                  " (1, 4, 'Mouse', 'PS/2'), (1, 5, 'MAC Address', '00-11-22-33-44-55'),"
                  " (1, 5, 'IP Address', '10.0.0.5'), (1, 6, 'Adapter', 'VGA'), (1, 7, 'Hub', 'Root'),"
                  " (1, 8, 'Run', 'x.exe'), (1, 9, 'Total', '512 MB'), (1, 10, 'Version', '1.0'),"
                  " (1, 11, 'PATH', 'C:\\'), (1, 12, 'Card', 'SB'), (1, 13, 'Thing', '?'),"
                  " (3, 5, 'IP Address', '10.0.0.7')");
        // One row per visit; the 15:00 visit is read before the 08:00 one.
        sql->Exec("INSERT INTO IEHIST (_ASSET, _DATE, _SITE, _PAGECOUNT) VALUES"
                  " (1, '2003-05-06 15:00', 'http://b/', 0), (1, '2003-05-06 09:00', 'http://a/', 0),"
                  " (1, '2003-05-06 17:00', 'http://a/', 0), (1, '2003-05-07 10:00', 'http://a/', 0),"
                  " (1, '2003-05-06 12:00', 'http://A/', 0), (2, '2003-05-06 11:00', 'http://a/', 0),"
                  " (1, '2003-05-06 08:00', 'http://b/', 0), (1, '2003-05-06 10:00', 'it''s', 0),"
                  " (1, '2003-05-06 11:00', 'it''s', 0), (1, '2003-05-06 13:00', 'it''s', 0)");
    }

    void ExpectConverted()
    {
        EXPECT_EQ(Version(), "5.0");
        const std::string paths = "WITH RECURSIVE p(_ID, path) AS (SELECT _ID, _NAME::text FROM HWCAT WHERE _PARENT = 0"
                                  " UNION ALL SELECT c._ID, p.path || '\\' || c._NAME FROM HWCAT c JOIN p ON"
                                  " c._PARENT = p._ID) ";
        EXPECT_EQ(sql->Lines(paths + "SELECT p.path || ' icon ' || c._ICON FROM p JOIN HWCAT c ON c._ID = p._ID"
                                     " ORDER BY 1"),
                  "Adapters icon 49\n"
                  "Adapters\\Graphics icon 49\n"
                  "Adapters\\Sound, video and game controllers icon 49\n"
                  "Disk Drives icon 48\n"
                  "Disk Drives\\Drive C: icon 48\n"
                  "Motherboard icon 45\n"
                  "Motherboard\\BIOS icon 45\n"
                  "Motherboard\\Bus icon 45\n"
                  "Motherboard\\Cpu icon 45\n"
                  "Motherboard\\Memory icon 45\n"
                  "Network icon 47\n"
                  "Operating System icon 0\n"
                  "Peripherals icon 46\n"
                  "Ports icon 50\n"
                  "Ports\\Parallel Port 1 icon 50\n"
                  "Ports\\Serial Port 1 icon 50\n"
                  "Ports\\USB icon 50\n"
                  "Settings icon 51\n"
                  "Settings\\Environment Strings icon 51\n"
                  "Settings\\Registry Keys icon 51\n");
        // The unknown category's row is gone; its item stays as it was.
        EXPECT_EQ(sql->Lines(paths + "SELECT d._ASSET || ' ' || coalesce(p.path, '(' || d._CAT || ')') || ' ' ||"
                                     " d._KEY || '=' || d._VALUE FROM HWDATA d LEFT JOIN p ON p._ID = d._CAT"
                                     " ORDER BY 1"),
                  "1 (13) Thing=?\n"
                  "1 Adapters\\Graphics Adapter=VGA\n"
                  "1 Adapters\\Sound, video and game controllers Card=SB\n"
                  "1 Disk Drives\\Drive C: Size=40 GB\n"
                  "1 Motherboard\\BIOS Version=1.0\n"
                  "1 Motherboard\\Bus Bus Type=PCI\n"
                  "1 Motherboard\\Cpu Speed=800 MHz\n"
                  "1 Motherboard\\Memory Total=512 MB\n"
                  "1 Network IP Address=10.0.0.5\n"
                  "1 Network MAC Address=00-11-22-33-44-55\n"
                  "1 Operating System Family=Windows XP\n"
                  "1 Peripherals Mouse=PS/2\n"
                  "1 Ports\\Parallel Port 1 Address=0x378\n"
                  "1 Ports\\Serial Port 1 Address=0x3F8\n"
                  "1 Ports\\USB Hub=Root\n"
                  "1 Settings\\Environment Strings PATH=C:\\\n"
                  "1 Settings\\Registry Keys Run=x.exe\n"
                  "3 Network IP Address=10.0.0.7\n");
        // Status: 1 the old 8, 2 the old 2, 4 a category of type 0, 0x10 set,
        // 0x20 and 0x40 clear, the old 8 itself kept.
        EXPECT_EQ(sql->Lines("SELECT _NAME || ' ' || _STATUS || ' ' || coalesce(_MACADDR, '-') || ' ' ||"
                             " coalesce(_IPADDR, '-') FROM ASSET ORDER BY _ID"),
                  "PC1 27 00-11-22-33-44-55 10.0.0.5\n"
                  "PC2 20 - -\n"
                  "PC3 22 - 10.0.0.7\n"
                  "PC4 16 - -\n");
        // One row per asset, site (with case) and day, dated by the day's
        // first visit; the page count counts the repeat visits.
        EXPECT_EQ(sql->Lines("SELECT _ASSET || ' ' || _DATE || ' ' || _SITE || ' ' || _PAGECOUNT FROM IEHIST"
                             " ORDER BY _ASSET, _DATE, _SITE"),
                  "1 2003-05-06 08:00:00 http://b/ 1\n"
                  "1 2003-05-06 09:00:00 http://a/ 1\n"
                  "1 2003-05-06 10:00:00 it's 2\n"
                  "1 2003-05-06 12:00:00 http://A/ 0\n"
                  "1 2003-05-07 10:00:00 http://a/ 0\n"
                  "2 2003-05-06 11:00:00 http://a/ 0\n");
    }
};

TEST_F(UpgradeTo500, ConvertsHardwareAssetsAndHistoryAfterAYesAndNothingAfterANo)
{
    const std::string before = Dump();
    EXPECT_FALSE(OpenAnswering(IDNO));
    ASSERT_EQ(messages.list.size(), 1u) << messages.All();
    EXPECT_EQ(messages.list[0].text, Format(kQuestion, "5.0.0"));
    EXPECT_EQ(Dump(), before);
    db.Close();

    EXPECT_FALSE(OpenAnswering(IDYES));
    ExpectQuestionThen("5.0.0", TooOld(5, 0));
    EXPECT_TRUE(db.IsOpen());
    ExpectConverted();

    std::vector<std::string> steps = {"1 Upgrading Database to v5.0.0"};
    AddSteps(steps, "Updating Hardware Data", 18, 0);
    steps.push_back("4 0");
    AddSteps(steps, "Updating Assets", 4, 0);
    steps.push_back("4 0");
    AddSteps(steps, "Merging Internet History", 10, 1);
    AddSteps(steps, "Storing History Records", 6, 1);
    EXPECT_EQ(progress.steps, steps);
}

// An error while the merged rows are written back, after the old ones were
// deleted, loses nothing: the whole conversion is undone, and the next open
// converts the old data.
TEST_F(UpgradeTo500, AFailureWhileTheHistoryIsWrittenBackChangesNothing)
{
    sql->Exec(kRefuse);
    sql->Exec("CREATE TRIGGER refuse BEFORE INSERT ON IEHIST FOR EACH ROW WHEN (NEW._SITE = 'it''s')"
              " EXECUTE FUNCTION refuse()");
    const std::string before = Dump();
    EXPECT_FALSE(OpenAnswering(IDYES));
    ExpectQuestionThen("5.0.0", "refused by the test");
    EXPECT_TRUE(Contains(messages.list[1].text, "usp_Insert")) << messages.list[1].text;
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(progress.steps.back(), "3 6");  // the last merged row, after five were written

    sql->Exec("DROP TRIGGER refuse ON IEHIST");
    EXPECT_FALSE(OpenAnswering(IDYES));
    ExpectQuestionThen("5.0.0", TooOld(5, 0));
    ExpectConverted();
}

TEST(ConvertHardwareCategory, NamesAndKeysAreComparedExactly)
{
    struct Case {
        const char *name, *key;
        BOOL known;
        const char *path, *newKey;
    };
    const Case cases[] = {
        {"Operating System", "Family", 1, "Operating System", "Family"},
        {"Drives", "Size", 1, "Disk Drives\\Drives", "Size"},
        {"drive c:", "Size", 0, "", "Size"},
        {"Motherboard", "bus type", 1, "Motherboard\\Cpu", "bus type"},
        {"Peripherals", "Serial Port", 1, "Ports\\Serial Port", "Address"},
        {"Peripherals", "serial port 1", 1, "Peripherals", "serial port 1"},
        {"Sound", "Card", 0, "", "Card"},
    };
    for (const auto& c : cases) {
        CString path, newKey;
        EXPECT_EQ(CAuditDB::ConvertHardwareCategory(c.name, c.key, path, newKey), c.known) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
        EXPECT_EQ(newKey, c.newKey) << c.name;
    }
}

}  // namespace
