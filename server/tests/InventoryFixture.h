// A small asset inventory on the test server, seeded once per test program
// through the database layer's own operations (and SQL where the layer has
// no writer): locations with sub-locations, assets with and without status
// bit 4, hardware in categories, operating-system values, applications,
// internet history and cookies, change history, captured files, folders
// and files, and attribute fields.
#pragma once

#include "mfc/CTime.h"

#include <windows.h>

#include <string>

namespace servertest {

struct Inventory {
    std::string database;  // "vexam_inventory"
    std::string connect;   // the client's connect string for it

    // Locations: Head Office with Floor 1 (holding Room 101) and Floor 2;
    // Branch.
    DWORD headOffice, floor1, room101, floor2, branch;
    // Assets, in name order: laptop (Branch), MyServer (Floor 2), pc-alpha
    // (Head Office, status bit 4), server1 (Room 101), unplaced (no
    // location), and one of a 200-character name in Branch.
    DWORD laptop, myServer, pcAlpha, server1, unplaced, longName;
    std::string longAssetName;

    // Hardware of server1: Network (User Name jsmith, Adapter), Motherboard
    // (Manufacturer) with Bus (Type); MyServer holds Network (User Name
    // jsmithers) and Disk Drives; laptop Network (User Name ADMIN).
    DWORD network, motherboard, bus, diskDrives;

    // server1's internet history on two days (visits on the first day at
    // two times) and two cookies.
    CTime visitDay1, visitDay2, cookieDate1, cookieDate2;

    // server1's change history: two changes at one second, a third within
    // the same minute.
    CTime changed1, changed2;

    // server1's captured files: config.sys (three CR LF lines) and
    // autoexec.bat (an empty line, a 200-character line, no final line end).
    DWORD configSys, autoexecBat;
    std::string longCapturedLine;

    // server1's folders: C: holding Windows and Program Files, and the
    // files boot.ini and AUTOEXEC.BAT in C:, notepad.exe in Windows.
    DWORD driveC, windowsFolder, programFiles, bootIni, autoexecFile, notepad;

    // An attribute label of 200 characters held by server1.
    std::string longLabel;
};

// Builds and seeds the inventory at the first call.
const Inventory& SeededInventory();

}  // namespace servertest
