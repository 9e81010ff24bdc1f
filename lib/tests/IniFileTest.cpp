/*
 * Checks an INI store by writing small files into a temporary folder, loading them into a CIniFile
 * and comparing the store, the typed reads and the saved bytes with literals. Dump turns the store
 * into one string, so order and content are compared together. The store has a current section,
 * which the calls that take only a key read and write. Whether a destructor writes the file
 * depends on the kNoSave flag and the change count, so tests that look at what a destructor saved
 * end a block first.
 */
#include "lib/IniFile.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/LogFile.h"
#include "lib/tests/ScopedTimeZone.h"
#include "testenv/TestFolder.h"
#include "lib/tests/TestWindow.h"
#include "mfc/CException.h"

namespace {

// The store as one line: each section as [name], each entry as <key>=<value>.
std::string Dump(const CIniFile& ini)
{
    std::string text;
    for (int i = 0; i < ini.GetSize(); ++i) {
        const CIniSection& section = *ini.GetAt(i);
        text += std::string(i > 0 ? "|" : "") + "[" + section.m_strName.GetString() + "]";
        for (int j = 0; j < section.GetSize(); ++j)
            text += std::string("|<") + section.GetAt(j)->m_strKey.GetString() + ">=<" +
                    section.GetAt(j)->m_strValue.GetString() + ">";
    }
    return text;
}

// GoogleTest builds a new fixture object for each test, so a test.ini written by one test is not
// there for the next.
class IniFileTest : public ::testing::Test {
protected:
    std::string Path() const { return (folder_ / "test.ini"); }
    testenv::TestFolder folder_;
};

TEST_F(IniFileTest, LoadingTable)
{
    struct Case { const char* what; const char* text; const char* store; };
    // Two cases worth tracing: x=1=2 is cut at the first equals sign, into key x and value 1=2.
    // The second [A] opens no new section, so c=3 lands behind a=1 and the sections come out as A,
    // B.
    const Case cases[] = {
        {"blanks around the equals sign stay", "[General]\nServer = db1\nx=1=2\n",
         "[General]|<Server >=< db1>|<x>=<1=2>"},
        {"a repeated section gathers its entries", "[A]\na=1\n[B]\nb=2\n[A]\nc=3\n",
         "[A]|<a>=<1>|<c>=<3>|[B]|<b>=<2>"},
        {"trailing white space and CR LF are cut", "[S] \t\r\nk=v  \t\r\n\r\n\r\nk2= two \r\n",
         "[S]|<k>=<v>|<k2>=< two>"},
        {"leading blanks stay", "[S]\n  key=value\n", "[S]|<  key>=<value>"},
        {"brackets are removed from keys and values", "[S]\nk[1]=[v]\nx=a]b[c\n", "[S]|<k1>=<v>|<x>=<abc>"},
        {"text after the bracket is ignored", "[S] comment\nk=v\n", "[S]|<k>=<v>"},
        {"blanks inside the brackets stay", "[ S ]\nk=v\n", "[ S ]|<k>=<v>"},
        {"a header without bracket names the empty section", "[S\nk=v\n", "[]|<k>=<v>"},
        {"entries before the first header are lost", "k=v\n[S]\n", "[S]"},
        {"lines without equals sign are ignored", "[S]\n;note\nplain\nk=v\n", "[S]|<k>=<v>"},
        {"a repeated key replaces", "[S]\nk=1\nk=2\n", "[S]|<k>=<2>"},
        {"names and keys are compared with case", "[General]\nKey=1\n[general]\nkey=2\nKey=3\n",
         "[General]|<Key>=<1>|[general]|<key>=<2>|<Key>=<3>"},
        {"an empty value and an empty key", "[S]\nk=\n=v\n", "[S]|<k>=<>|<>=<v>"},
        {"a last line without line end", "[S]\nk=v", "[S]|<k>=<v>"},
    };
    for (const auto& c : cases) {
        testenv::WriteWholeFile(Path(), c.text);
        CIniFile ini(Path().c_str(), CIniFile::kNoSave);
        EXPECT_EQ(Dump(ini), c.store) << c.what;
        // Loading counts no change, even where a repeated key replaces a value. Otherwise a store
        // that was only read would rewrite its file on destruction.
        EXPECT_EQ(ini.GetChangeCount(), 0u) << c.what;
    }
}

TEST_F(IniFileTest, TypedReads)
{
    ScopedTimeZone zone;
    testenv::WriteWholeFile(Path(),
                   "[S]\nY=Y\ny=yes\nT=true\nt=t\none=1\nN=N\nno=no\nzero=0\nempty=\ntwo=2\nF=false\n"
                   "int= 42abc\nneg=-7\nnan=x\nhex=1F\nlower=ff\nbad=zz\n"
                   "time=2003-07-04 09:05:00\nshort=2003-07\nblank=\n");
    CIniFile ini(Path().c_str(), CIniFile::kNoSave);
    // Returns the index of the section and makes it current. The reads below that take only a key
    // depend on this.
    ASSERT_EQ(ini.SetSection("S"), 0);

    struct Bool { const char* key; BOOL value; };
    const Bool bools[] = {{"Y", 1}, {"y", 1}, {"T", 1}, {"t", 1}, {"one", 1}, {"N", 0}, {"no", 0},
                          {"zero", 0}, {"empty", 0}, {"two", 0}, {"F", 0}};
    // Reading with both defaults shows up a result that merely passes the default through. two=2
    // and the empty value give 0 with a default of 1 as well: the default stands in only for an
    // absent key.
    for (const auto& c : bools) {
        EXPECT_EQ(ini.GetBool(c.key, 0), c.value) << c.key;
        EXPECT_EQ(ini.GetBool(c.key, 1), c.value) << c.key;
    }
    EXPECT_EQ(ini.GetBool("absent", 1), 1);
    EXPECT_EQ(ini.GetBool("absent", 0), 0);

    // The blank is skipped and reading stops at the a, which leaves 42. Text without digits, as in
    // nan, gives 0 and not the default 5.
    EXPECT_EQ(ini.GetInt("int", 5), 42);
    EXPECT_EQ(ini.GetInt("neg", 5), -7);
    EXPECT_EQ(ini.GetInt("nan", 5), 0);
    EXPECT_EQ(ini.GetInt("absent", 5), 5);
    EXPECT_EQ(ini.GetString("int", "d"), " 42abc");
    EXPECT_EQ(ini.GetString("absent", "d"), "d");

    EXPECT_EQ(ini.GetHex("S", "hex", 9), 0x1Fu);
    EXPECT_EQ(ini.GetHex("S", "lower", 9), 0xFFu);
    // Unlike GetInt, GetHex falls back to the default for text that is no number, so zz gives 9.
    EXPECT_EQ(ini.GetHex("S", "bad", 9), 9u);
    EXPECT_EQ(ini.GetHex("S", "absent", 9), 9u);

    const CTime fallback(2000, 1, 1, 0, 0, 0);
    EXPECT_EQ(ini.GetTime("time", fallback), CTime(2003, 7, 4, 9, 5, 0));
    EXPECT_EQ(ini.GetTime("short", fallback), CTime(2003, 7, 0, 0, 0, 0));  // missing fields read as 0
    EXPECT_EQ(ini.GetTime("blank", fallback), fallback);
    EXPECT_EQ(ini.GetTime("absent", fallback), fallback);

    EXPECT_EQ(ini.GetSectionString("Other", "hex", "d"), "d");  // a new, empty section
    // Asking for a missing section adds it and makes it current, so the index has moved from 0 to
    // 1. The next call finds S by its name again.
    EXPECT_EQ(ini.GetCurrentSection(), 1);
    EXPECT_EQ(ini.GetSectionString("S", "hex", "d"), "1F");
}

// With no file and no section selected the current index is -1. Writes and deletes are then
// dropped without being counted, and a read gives its default.
TEST_F(IniFileTest, WithoutACurrentSectionNothingIsReadOrWritten)
{
    CIniFile ini(Path().c_str(), CIniFile::kNoSave);
    EXPECT_EQ(ini.GetCurrentSection(), -1);
    ini.SetString("k", "v");
    ini.DeleteKey("k");
    EXPECT_EQ(ini.GetString("k", "d"), "d");
    EXPECT_EQ(ini.GetChangeCount(), 0u);
    EXPECT_EQ(ini.GetSize(), 0);
}

TEST_F(IniFileTest, WritesCountChangesAndUseTheStoredForms)
{
    CIniFile ini(Path().c_str(), CIniFile::kNoSave);
    ini.SetSection("S");
    EXPECT_EQ(ini.GetChangeCount(), 0u);  // adding a section is no change
    ini.SetString("name", "[x]");
    ini.SetString("name", "x");  // the same value still counts
    ini.SetInt("int", -12);
    ini.SetBool("on", 5);
    ini.SetBool("off", 0);
    ini.SetHex("H", "hex", 0xBEEF);
    EXPECT_EQ(ini.GetChangeCount(), 6u);
    EXPECT_EQ(Dump(ini), "[S]|<name>=<x>|<int>=<-12>|<on>=<Y>|<off>=<N>|[H]|<hex>=<BEEF>");

    // The brackets are removed from the key, so the entry is stored as k and the DeleteKey below
    // finds it. For that, S has to be the current section when DeleteKey runs.
    ini.SetSectionString("S", "[k]", "v");
    ini.DeleteKey("k");
    ini.DeleteKey("never there");
    // 6 plus 3: the write, the delete, and also the delete of a key that does not exist. The
    // content is as before, yet the store counts as changed.
    EXPECT_EQ(ini.GetChangeCount(), 9u);
    EXPECT_EQ(Dump(ini), "[S]|<name>=<x>|<int>=<-12>|<on>=<Y>|<off>=<N>|[H]|<hex>=<BEEF>");
}

// A line break inside a value would start a new line in the file and be read back as an entry of
// its own. The store removes CR and LF when it takes the text, so Admin=1 stays part of the value
// of Name.
TEST_F(IniFileTest, LineBreaksCannotAddEntriesToTheFile)
{
    {
        CIniFile ini(Path().c_str());
        ini.SetSection("Asset");
        ini.SetString("Name", "pc1\r\nAdmin=1\nx");
        ini.SetString("Key\nOther", "v");
        EXPECT_EQ(Dump(ini), "[Asset]|<Name>=<pc1Admin=1x>|<KeyOther>=<v>");
    }
    EXPECT_EQ(testenv::ReadFile(Path()), "[Asset]\r\nName=pc1Admin=1x\r\nKeyOther=v\r\n");
    CIniFile ini(Path().c_str(), CIniFile::kNoSave);
    EXPECT_EQ(Dump(ini), "[Asset]|<Name>=<pc1Admin=1x>|<KeyOther>=<v>");
}

TEST_F(IniFileTest, SectionListsAndDeletion)
{
    testenv::WriteWholeFile(Path(), "[A]\na=1\nb=2\n[B]\n[C]\nc=3\n");
    CIniFile ini(Path().c_str(), CIniFile::kNoSave);
    CGrowArray<CString> names;
    names.Add("stale");
    // The list is emptied before it is filled; with the stale entry left in, the result would be
    // 4.
    EXPECT_EQ(ini.GetSectionNames(names), 3);
    EXPECT_EQ(*names.GetAt(2), "C");
    EXPECT_EQ(ini.GetKeyNames("A", names), 2);
    EXPECT_EQ(*names.GetAt(1), "b");
    EXPECT_EQ(ini.GetKeyNames("missing", names), 0);
    EXPECT_EQ(names.GetSize(), 0);

    EXPECT_EQ(ini.GetCurrentSection(), 2);  // the last header read
    // Removing section 0 moves C from index 2 to 1. The current index has to move with it, or it
    // would point behind the last section.
    ini.DeleteSection("A", FALSE);
    EXPECT_EQ(ini.GetCurrentSection(), 1);  // still C
    EXPECT_EQ(ini.GetString("c", ""), "3");
    // Deleting a missing section counts no change, unlike DeleteKey with a missing key.
    ini.DeleteSection("missing", FALSE);
    EXPECT_EQ(ini.GetChangeCount(), 1u);
    ini.DeleteSection("C", FALSE);
    EXPECT_EQ(ini.GetCurrentSection(), -1);
    EXPECT_EQ(Dump(ini), "[B]");
    ini.DeleteAll(FALSE);
    EXPECT_EQ(ini.GetSize(), 0);
    EXPECT_EQ(ini.GetChangeCount(), 3u);
}

// GetKeysMulti writes each key with its closing zero and one more zero at the end. It returns the
// size needed, whether or not the list fits.
TEST_F(IniFileTest, KeysMultiNeverWritesPastTheBuffer)
{
    testenv::WriteWholeFile(Path(), "[S]\nab=1\nc=2\n[Empty]\n");
    CIniFile ini(Path().c_str(), CIniFile::kNoSave);
    const CIniSection& section = *ini.GetAt(0);
    // The length is given because the text holds zeros: 3 bytes for ab, 2 for c and 1 for the end
    // make 6.
    const std::string list("ab\0c\0\0", 6);

    char buffer[16];
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(section.GetKeysMulti(buffer, 6), 6u);
    EXPECT_EQ(std::string(buffer, 7), list + "#");

    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(section.GetKeysMulti(buffer, 5), 6u);  // too small: says how much is needed
    // With one byte too few no partial list is written, just a zero at the start, so the buffer
    // reads as an empty list.
    EXPECT_EQ(std::string(buffer, 6), std::string("\0#####", 6));
    EXPECT_EQ(section.GetKeysMulti(nullptr, 0), 6u);

    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(ini.GetAt(1)->GetKeysMulti(buffer, sizeof buffer), 1u);
    EXPECT_EQ(std::string(buffer, 2), std::string("\0#", 2));
}

TEST_F(IniFileTest, SavesOnlyAfterAChangeAndThenCanonically)
{
    const std::string original = "; comment\r\n[A]\r\n a = 1 \r\n\r\n\r\n[B]\nb=2\n[A]\nc=3\n[Empty]\n";
    testenv::WriteWholeFile(Path(), original);
    {
        CIniFile ini(Path().c_str());
        EXPECT_EQ(ini.GetString("missing", "d"), "d");
        // Nothing has changed, so Save must leave the file alone; writing it would drop the
        // comment and the layout.
        EXPECT_EQ(ini.Save(), 0);
    }
    EXPECT_EQ(testenv::ReadFile(Path()), original);  // comments, order and spacing survive

    {
        CIniFile ini(Path().c_str());
        ini.SetSection("B");
        // The value is 2 already, but the write counts, so the destructor rewrites the whole file.
        ini.SetString("b", "2");
    }
    EXPECT_EQ(testenv::ReadFile(Path()), "[A]\r\n a = 1\r\nc=3\r\n\r\n[B]\r\nb=2\r\n\r\n[Empty]\r\n");

    CIniFile ini(Path().c_str(), CIniFile::kNoSave);
    ini.SetSection("New");
    // kNoSave holds back only the save in the destructor. The TRUE here still writes at once and
    // sets the count back to 0.
    ini.SetInt("n", 1, TRUE);  // an immediate save
    EXPECT_EQ(ini.GetChangeCount(), 0u);
    EXPECT_EQ(testenv::ReadFile(Path()), "[A]\r\n a = 1\r\nc=3\r\n\r\n[B]\r\nb=2\r\n\r\n[Empty]\r\n\r\n[New]\r\nn=1\r\n");
}

TEST_F(IniFileTest, FlagsAndLoadResults)
{
    testenv::WriteWholeFile(Path(), "[S]\nk=v\n");
    {
        CIniFile ini(Path().c_str(), CIniFile::kNoLoad | CIniFile::kNoSave);
        EXPECT_EQ(ini.GetSize(), 0);
        ini.SetSection("S");
        ini.SetString("k", "changed");
        EXPECT_EQ(ini.Load(), 0);
        EXPECT_EQ(ini.GetString("k", ""), "v");
        EXPECT_EQ(ini.GetChangeCount(), 0u);

        ini.SetString("k", "kept");
        // A failed load changes part of the state: the path already names the missing file and the
        // pending change is no longer counted, while the content stays.
        EXPECT_EQ(ini.Load((folder_ / "missing.ini").c_str()), CIniFile::kLoadFailed);
        EXPECT_EQ(ini.GetPath(), (folder_ / "missing.ini").c_str());
        EXPECT_EQ(ini.GetString("k", ""), "kept");  // the store keeps its content
        EXPECT_EQ(ini.GetChangeCount(), 0u);
    }
    EXPECT_EQ(testenv::ReadFile(Path()), "[S]\nk=v\n");
    EXPECT_FALSE(testenv::FileExists((folder_ / "missing.ini")));

    // A missing file is no error: the first change creates it.
    {
        CIniFile ini((folder_ / "new.ini").c_str());
        EXPECT_EQ(ini.GetSize(), 0);
        ini.SetSection("S");
        ini.SetBool("b", 1);
    }
    EXPECT_EQ(testenv::ReadFile((folder_ / "new.ini")), "[S]\r\nb=Y\r\n");
}

TEST_F(IniFileTest, DefaultPathIsBesideTheExecutable)
{
    char module[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string expected = module;
    expected = expected.substr(0, expected.rfind('.')) + ".INI";
    CIniFile ini(nullptr, CIniFile::kNoLoad | CIniFile::kNoSave);
    EXPECT_EQ(ini.GetPath(), expected.c_str());
}

TEST_F(IniFileTest, AFailedSaveRaisesToTheCallerButNotFromTheDestructor)
{
    const std::string unwritable = (folder_ / "no such folder\\test.ini");
    {
        CIniFile ini(unwritable.c_str(), CIniFile::kNoSave);
        ini.SetSection("S");
        ini.SetString("k", "v");
        bool raised = false;
        try {
            ini.Save();
        } catch (CFileException* e) {
            raised = true;
            // MFC exceptions are caught by pointer and have to be released with Delete by the code
            // that catches them.
            e->Delete();
        }
        EXPECT_TRUE(raised);
        EXPECT_EQ(ini.GetChangeCount(), 1u);  // nothing was saved
    }

    CLogFile log(0);
    ASSERT_TRUE(log.Open((folder_ / "lib.log").c_str()));
    {
        // An exception leaving a destructor would end the process, so the failure has to go to a
        // log instead. The store is not handed the log; the message still arrives in the one
        // opened above.
        CIniFile ini(unwritable.c_str());
        ini.SetSection("S");
        ini.SetString("k", "v");
    }  // the save fails here; the test goes on
    CGrowArray<CString> lines;
    log.ReadAll(lines);
    ASSERT_EQ(lines.GetSize(), 1);
    EXPECT_EQ(lines.GetAt(0)->Find(("INI file " + unwritable + " could not be saved").c_str()), 0)
        << lines.GetAt(0)->GetString();
}

TEST_F(IniFileTest, WindowPositionsAndSectionFromWindow)
{
    TestWindow window("STATIC", "Asset Window", WS_POPUP, 10, 20, 300, 200);
    CIniFile ini(Path().c_str(), CIniFile::kNoSave);
    ini.SetSectionFromWindow(window.Get());
    CGrowArray<CString> names;
    ASSERT_EQ(ini.GetSectionNames(names), 1);
    EXPECT_EQ(*names.GetAt(0), "Asset Window");
    EXPECT_EQ(ini.GetCurrentSection(), 0);
    ini.SaveWindowPos(window.Get());
    ini.SaveWindowPos(window.Get(), "Other");
    // Stored are left, top, width and height. With the right and bottom edges it would read
    // 10;20;310;220.
    EXPECT_EQ(ini.GetString("Position", ""), "10;20;300;200");
    EXPECT_EQ(ini.GetChangeCount(), 2u);

    // Moves the window away first; otherwise a restore that did nothing would pass.
    MoveWindow(window.Get(), 0, 0, 50, 50, FALSE);
    EXPECT_EQ(ini.RestoreWindowPos(window.Get()), 1);
    RECT rect;
    GetWindowRect(window.Get(), &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right - rect.left, 300);
    EXPECT_EQ(rect.bottom - rect.top, 200);

    ini.SetString("Partial", "5;6;70");
    EXPECT_EQ(ini.RestoreWindowPos(window.Get(), "Partial"), 1);
    GetWindowRect(window.Get(), &rect);
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(rect.top, 6);
    EXPECT_EQ(rect.right - rect.left, 70);

    ini.SetString("Empty", "");
    // An empty or missing entry returns 0 and leaves the window where it is, so left is still 5.
    EXPECT_EQ(ini.RestoreWindowPos(window.Get(), "Empty"), 0);
    EXPECT_EQ(ini.RestoreWindowPos(window.Get(), "Absent"), 0);
    GetWindowRect(window.Get(), &rect);
    EXPECT_EQ(rect.left, 5);
}

TEST_F(IniFileTest, SectionFromWindowTakesTheWholeTitle)
{
    // 6 + 300 + 4 makes 310 characters, more than a buffer of 256 would hold.
    const std::string title = "Asset " + std::string(300, 'x') + " end";
    TestWindow window("STATIC", title.c_str());
    CIniFile ini(Path().c_str(), CIniFile::kNoSave);
    ini.SetSectionFromWindow(window.Get());
    ASSERT_EQ(ini.GetCurrentSection(), 0);
    EXPECT_EQ(std::string(ini.GetAt(0)->m_strName.GetString()), title);
}

}  // namespace
