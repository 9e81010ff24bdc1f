/*
 * Builds the database vexam_inventory, fills it through the database layer and hands out one
 * Inventory of the resulting IDs, dates and long texts. The first call to SeededInventory creates
 * the 5.12 layout, opens it, lets Seed write the data and closes it; later calls return the same
 * constant object. Seed stores IDs as it goes, since later rows refer to earlier ones. Messages
 * from the layer collect in a string through RecordMessage, and a non-empty string makes the build
 * throw.
 */
#include "server/tests/InventoryFixture.h"

#include "server/tests/ServerTest.h"

#include "assetdb/AuditDB.h"
#include "lib/GrowArray.h"
#include "testenv/VexamDatabase.h"

#include <stdexcept>

namespace servertest {
namespace {

// Every message of the layer while seeding is a fault of the fixture.
int RecordMessage(LPCTSTR text, UINT, DWORD context)
{
    // A null text still adds its line feed, so the string is no longer empty and the build fails.
    reinterpret_cast<std::string*>(DWORD_PTR(context))->append(text ? text : "").append("\n");
    return IDNO;
}

// The file of that name among the asset's files in folder, 0 when none.
DWORD FileIn(CAuditDBBase& db, DWORD asset, DWORD folder, const char* name)
{
    CGrowArray<DWORD> files;
    db.EnumAssetFolderFiles(asset, folder, files);
    // Compare heeds letter case, so the name must be spelled as it was merged.
    for (int i = 0; i < files.GetSize(); ++i)
        if (db.GetFileName(*files.GetAt(i)).Compare(name) == 0)
            return *files.GetAt(i);
    return 0;
}

void Seed(CAuditDBBase& db, Inventory& inv)
{
    const CTime audit(2003, 3, 1, 9, 0, 0);
    db.SetCompanyName("Acme Holdings");

    // The ID returned is that of the last part, Room 101; the two levels above it are reached
    // through their parents.
    inv.room101 = db.AddLocationPath("Head Office\\Floor 1\\Room 101");
    inv.floor1 = db.GetLocationParent(inv.room101);
    inv.headOffice = db.GetLocationParent(inv.floor1);
    inv.floor2 = db.AddLocationPath("Head Office\\Floor 2");
    inv.branch = db.AddLocationPath("Branch");

    inv.server1 = db.AddAsset("server1", inv.room101, 0, audit);
    inv.myServer = db.AddAsset("MyServer", inv.floor2, 0, audit);
    inv.pcAlpha = db.AddAsset("pc-alpha", inv.headOffice, 0, audit);
    inv.laptop = db.AddAsset("laptop", inv.branch, 0, audit);
    inv.unplaced = db.AddAsset("unplaced", 0, 0, audit);
    // 200 characters in all: the W and 199 times x.
    inv.longAssetName = "W" + std::string(199, 'x');
    inv.longName = db.AddAsset(inv.longAssetName.c_str(), inv.branch, 0, audit);
    db.SetAssetStatus(inv.pcAlpha, 4, 1);
    // The first two addresses share the start 10.0.0. and the first and third share the ending .5,
    // so partial matches differ from exact ones.
    db.SetAssetIpAddress(inv.server1, "10.0.0.5", 0, audit);
    db.SetAssetIpAddress(inv.myServer, "10.0.0.15", 0, audit);
    db.SetAssetIpAddress(inv.pcAlpha, "192.168.1.5", 0, audit);

    inv.network = db.AddHardwareCategoryPath("Network");
    inv.bus = db.AddHardwareCategoryPath("Motherboard\\Bus");
    inv.motherboard = db.GetHardwareCategoryParent(inv.bus);
    inv.diskDrives = db.AddHardwareCategoryPath("Disk Drives");
    const DWORD os = db.AddHardwareCategoryPath("Operating System");
    db.AddHardwareItem(inv.server1, inv.network, "User Name", "jsmith");
    db.AddHardwareItem(inv.server1, inv.network, "Adapter", "Intel PRO/100");
    db.AddHardwareItem(inv.server1, inv.motherboard, "Manufacturer", "Acme");
    db.AddHardwareItem(inv.server1, inv.bus, "Type", "PCI");
    // jsmith is also the start of jsmithers: a partial search can match both assets, an exact one
    // only server1.
    db.AddHardwareItem(inv.myServer, inv.network, "User Name", "jsmithers");
    db.AddHardwareItem(inv.myServer, inv.diskDrives, "C:", "40 GB");
    db.AddHardwareItem(inv.laptop, inv.network, "User Name", "ADMIN");
    db.AddHardwareItem(inv.server1, os, "Family", "Windows NT");
    db.AddHardwareItem(inv.server1, os, "Version", "5.1");
    db.AddHardwareItem(inv.server1, os, "Serial", "XYZ-123");

    // Two applications listed with their flag bit 1, one without it.
    const DWORD office = db.AddApplication("Acme", "Office", "2.0", 1);
    const DWORD tools = db.AddApplication("Zeta", "Tools", "1.0", 1);
    const DWORD viewer = db.AddApplication("Beta", "Viewer", "", 1);
    // The only application added with flags 0. It is installed on server1 below, so a listing by
    // flag bit 1 has something to leave out.
    const DWORD driver = db.AddApplication("Hidden", "Driver", "1", 0);
    // The install flags cover the Source column of GetSoftwareValues: 3 gives Registered because
    // bit 1 is tested first, 2 gives Assigned and 0 leaves it empty.
    db.AddAppInstall(inv.server1, office, "SER-1", 3);
    const DWORD toolsInstall = db.AddAppInstall(inv.server1, tools, "", 2);
    db.AddAppInstall(inv.server1, viewer, "", 0);
    db.AddAppInstall(inv.server1, driver, "D-1", 1);
    // Written by direct SQL, so inv.database must be set before Seed runs. The other installs keep
    // their own counts.
    RunSql(inv.database, "update APPINST set _FILES = 3 where _ID = " + std::to_string(toolsInstall));

    inv.visitDay1 = CTime(2003, 3, 10, 9, 0, 0);
    inv.visitDay2 = CTime(2003, 3, 11, 10, 0, 0);
    db.AddInternetHistory(inv.server1, inv.visitDay1, "www.example.com", 0);
    // Same site and day as the line above, eight hours later.
    db.AddInternetHistory(inv.server1, CTime(2003, 3, 10, 17, 0, 0), "www.example.com", 0);
    db.AddInternetHistory(inv.server1, inv.visitDay1, "intranet", 4);
    db.AddInternetHistory(inv.server1, inv.visitDay2, "news.example.org", 5);
    inv.cookieDate1 = CTime(2003, 3, 9, 8, 30, 0);
    inv.cookieDate2 = CTime(2003, 3, 12, 14, 45, 10);
    db.AddCookie(inv.server1, inv.cookieDate1, "user@ads.example.com");
    db.AddCookie(inv.server1, inv.cookieDate2, "user@example.org");

    inv.changed1 = CTime(2003, 4, 1, 12, 0, 5);
    // 35 seconds after changed1 and in the same minute: the two history nodes show the same text,
    // and only their item data tells them apart.
    inv.changed2 = CTime(2003, 4, 1, 12, 0, 40);
    db.AddHistory(inv.server1, inv.changed1, 4, 15, "Motherboard.Manufacturer", "Old", "Acme", "admin");
    db.AddHistory(inv.server1, inv.changed1, 1, 13, "Acme Office", nullptr, nullptr, "admin");
    db.AddHistory(inv.server1, inv.changed2, 2, 4, "Department", "Sales", nullptr, "jsmith");

    inv.longCapturedLine = std::string(200, 'c');
    inv.configSys = db.SetCapturedFile(inv.server1, "config.sys", "FILES=40\r\nBUFFERS=20\r\nDOS=HIGH\r\n");
    // Gives four rows in GetCapturedFileValues: the command, an empty row, the 200 characters and
    // the PATH text, which has no carriage return after it.
    inv.autoexecBat = db.SetCapturedFile(inv.server1, "autoexec.bat",
                                         ("@ECHO OFF\r\n\r\n" + inv.longCapturedLine + "\r\nPATH C:\\DOS").c_str());

    // Parent 0 puts the drive at the root; its ID must exist before the folders below it are
    // merged.
    inv.driveC = db.MergeFolder(inv.server1, "C:", 0);
    inv.windowsFolder = db.MergeFolder(inv.server1, "Windows", inv.driveC);
    inv.programFiles = db.MergeFolder(inv.server1, "Program Files", inv.driveC);
    db.MergeFile(inv.server1, inv.driveC, 0x1111, "boot.ini", 200, 0, "", "", "", 0);
    db.MergeFile(inv.server1, inv.driveC, 0x2222, "AUTOEXEC.BAT", 100, 0, "", "", "", 0);
    db.MergeFile(inv.server1, inv.windowsFolder, 0x3333, "notepad.exe", 5000, 0, "", "", "", 0);
    // The IDs are looked up by name; a file that is not found would leave 0 here.
    inv.bootIni = FileIn(db, inv.server1, inv.driveC, "boot.ini");
    inv.autoexecFile = FileIn(db, inv.server1, inv.driveC, "AUTOEXEC.BAT");
    inv.notepad = FileIn(db, inv.server1, inv.windowsFolder, "notepad.exe");

    // Attribute fields and two built-in ones.
    inv.longLabel = "L" + std::string(199, 'b');
    db.AddAttributeValue(inv.server1, "Department", "Sales", 0, audit);
    db.AddAttributeValue(inv.myServer, "Department", "Sales", 0, audit);
    db.AddAttributeValue(inv.server1, "Room", "Server room", 0, audit);
    db.AddAttributeValue(inv.server1, inv.longLabel.c_str(), "long", 0, audit);
    db.SetAssetFieldValue(inv.server1, "Make", "Acme", 0, audit);
    db.SetAssetFieldValue(inv.server1, "Serial Number", "SN-001", 0, audit);
}

}  // namespace

const Inventory& SeededInventory()
{
    // Runs once, on the first call. If it throws, the static stays uninitialised and the next call
    // builds again.
    static const Inventory inventory = [] {
        Inventory inv{};
        inv.database = "vexam_inventory";
        inv.connect = "Database=" + inv.database;
        testenv::vexam::BuildDatabase(inv.database, testenv::vexam::LayoutFiles(5, 12));

        // Declared before db, so it outlives the object whose callback writes to it.
        std::string messages;
        CAuditDB db(nullptr);
        db.SetMessageCallback(&RecordMessage, DWORD(reinterpret_cast<DWORD_PTR>(&messages)));
        if (!db.Open(testenv::vexam::ConnectString(inv.database).c_str(), "Admin", 4))
            throw std::runtime_error("the inventory does not open: " + messages);
        Seed(db, inv);
        // Closed before the check, so messages raised while closing count too.
        db.Close();
        if (!messages.empty())
            throw std::runtime_error("seeding the inventory: " + messages);
        return inv;
    }();
    return inventory;
}

}  // namespace servertest
