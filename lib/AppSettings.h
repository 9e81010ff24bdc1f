// The library's settings object: a fixed set of sections and keys of an INI
// file, read into members at construction and written back at destruction
// (after which the INI store saves the file).
#pragma once

#include "lib/IniFile.h"

class CAppSettings : public CIniFile {
public:
    enum { kRecentSearches = 10 };

    // A null path is the INI file beside the executable.
    explicit CAppSettings(const char* path = nullptr);
    ~CAppSettings() override;

    // [Database]
    CString m_strDatabaseFolder;  // Main, without a trailing "main.adb"
    // [Main Form]
    int m_nMainLeft;              // x
    int m_nMainTop;               // y
    int m_nMainWidth;             // cx
    int m_nMainHeight;            // cy
    BOOL m_bMaximised;            // Maximised
    int m_nSplitPercent;          // SplitPercent
    int m_nCurrentTab;            // Current Tab
    CString m_strDataCurSel;      // DataCurSel
    CString m_strAdminCurSel;     // AdminCurSel
    CString m_strProfileCurSel;   // ProfileCurSel
    // [Upload]
    CString m_strScannerName;     // Active Scanner Name
    // [Window Positions], texts as CIniFile::SaveWindowPos writes them
    CString m_strUploadPos;       // Upload
    CString m_strLocationPos;     // Location
    CString m_strPicklistsPos;    // Picklists
    // [Search]
    CString m_strSearch[kRecentSearches];  // Search 1 .. Search 10
    BOOL m_bSearchAssetNames;     // Asset Names
    BOOL m_bSearchAssetData;      // Asset Data
    BOOL m_bSearchHardware;       // Hardware
    BOOL m_bSearchApps;           // Apps
    BOOL m_bSearchInternet;       // Internet
    BOOL m_bSearchFolders;        // Folders
    BOOL m_bSearchFiles;          // Files
    BOOL m_bSearchCapture;        // Capture
};
