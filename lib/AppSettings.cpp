#include "lib/AppSettings.h"

#include "win/ExecutablePath.h"

namespace {

CString SearchKey(int number)
{
    CString key;
    key.Format("Search %d", number);
    return key;
}

const char kDatabaseFile[] = "main.adb";

}  // namespace

CAppSettings::CAppSettings(const char* path) : CIniFile(path, 0)
{
    SetSection("Database");
    m_strDatabaseFolder = GetString("Main", platform::win::ExecutableFolder().c_str());
    const int fileLength = sizeof kDatabaseFile - 1;
    if (m_strDatabaseFolder.Right(fileLength).CompareNoCase(kDatabaseFile) == 0 &&
        m_strDatabaseFolder.GetLength() >= fileLength)
        m_strDatabaseFolder = m_strDatabaseFolder.Left(m_strDatabaseFolder.GetLength() - fileLength);

    SetSection("Main Form");
    m_nMainLeft = GetInt("x", -1);
    m_nMainTop = GetInt("y", -1);
    m_nMainWidth = GetInt("cx", 0);
    m_nMainHeight = GetInt("cy", 0);
    m_bMaximised = GetBool("Maximised", 0);
    m_nSplitPercent = GetInt("SplitPercent", 0);
    m_nCurrentTab = GetInt("Current Tab", 0);
    m_strDataCurSel = GetString("DataCurSel", "");
    m_strAdminCurSel = GetString("AdminCurSel", "");
    m_strProfileCurSel = GetString("ProfileCurSel", "");

    SetSection("Upload");
    m_strScannerName = GetString("Active Scanner Name", "Default");

    SetSection("Window Positions");
    m_strUploadPos = GetString("Upload", "");
    m_strLocationPos = GetString("Location", "");
    m_strPicklistsPos = GetString("Picklists", "");

    SetSection("Search");
    for (int i = 0; i < kRecentSearches; ++i)
        m_strSearch[i] = GetString(SearchKey(i + 1), "");
    m_bSearchAssetNames = GetBool("Asset Names", 0);
    m_bSearchAssetData = GetBool("Asset Data", 0);
    m_bSearchHardware = GetBool("Hardware", 0);
    m_bSearchApps = GetBool("Apps", 0);
    m_bSearchInternet = GetBool("Internet", 0);
    m_bSearchFolders = GetBool("Folders", 0);
    m_bSearchFiles = GetBool("Files", 0);
    m_bSearchCapture = GetBool("Capture", 0);
}

CAppSettings::~CAppSettings()
{
    SetSection("Database");
    SetString("Main", m_strDatabaseFolder);

    SetSection("Main Form");
    SetInt("x", m_nMainLeft);
    SetInt("y", m_nMainTop);
    SetInt("cx", m_nMainWidth);
    SetInt("cy", m_nMainHeight);
    SetBool("Maximised", m_bMaximised);
    SetInt("SplitPercent", m_nSplitPercent);
    SetInt("Current Tab", m_nCurrentTab);
    SetString("DataCurSel", m_strDataCurSel);
    SetString("AdminCurSel", m_strAdminCurSel);
    SetString("ProfileCurSel", m_strProfileCurSel);

    SetSection("Upload");
    SetString("Active Scanner Name", m_strScannerName);

    SetSection("Window Positions");
    SetString("Upload", m_strUploadPos);
    SetString("Location", m_strLocationPos);
    SetString("Picklists", m_strPicklistsPos);

    SetSection("Search");
    for (int i = 0; i < kRecentSearches; ++i)
        SetString(SearchKey(i + 1), m_strSearch[i]);
    SetBool("Asset Names", m_bSearchAssetNames);
    SetBool("Asset Data", m_bSearchAssetData);
    SetBool("Hardware", m_bSearchHardware);
    SetBool("Apps", m_bSearchApps);
    SetBool("Internet", m_bSearchInternet);
    SetBool("Folders", m_bSearchFolders);
    SetBool("Files", m_bSearchFiles);
    SetBool("Capture", m_bSearchCapture);
}
