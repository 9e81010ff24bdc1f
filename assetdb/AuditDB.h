// CAuditDB: the asset database over one ODBC connection, the one
// implementation of CAuditDBBase. Its second base is the connection with the
// shared statement operations (CSqlDatabase). The operations of each family
// of tables live in a file of their own, named below.
#pragma once

#include "assetdb/AuditDBBase.h"
#include "assetdb/SqlDatabase.h"

#include <vector>

// An application's title: manufacturer, product and (with the version flag)
// version, joined by single blanks, without trailing white space.
CString BuildApplicationTitle(LPCTSTR manufacturer, LPCTSTR product, LPCTSTR version, BOOL withVersion);

class CAuditDB : public CAuditDBBase, public CSqlDatabase {
public:
    explicit CAuditDB(CKnowledgeBase* knowledgeBase);
    // Closes a connection that is still open (through CDatabase), without
    // Close.
    ~CAuditDB() override;

    // AuditDBOpen.cpp
    int GetDatabaseType() override;
    BOOL Open(LPCTSTR connect, LPCTSTR user, DWORD flags) override;
    BOOL Flush() override;
    int ConstZeroA(DWORD value) override;
    BOOL Close() override;
    void CleanDatabase() override;
    int ConstOne() override;
    int ConstZeroB(DWORD value) override;
    int ConstZeroC(DWORD value1, DWORD value2) override;
    CString GetOption(LPCTSTR key) override;
    void SetOption(LPCTSTR key, LPCTSTR value) override;
    int ConstNinetyNine(DWORD value) override;
    void NoOperation() override;

    // AuditDBLocations.cpp
    int EnumLocationTypes(CGrowArray<DWORD>& ids) override;
    CString GetLocationTypeLabel(DWORD type) override;
    void SetLocationTypeLabel(DWORD type, LPCTSTR label) override;
    DWORD GetLocationTypeParent(DWORD type) override;
    void DeleteLocationType(DWORD type) override;
    DWORD GetChildLocationType(DWORD type) override;
    DWORD InsertLocationType(LPCTSTR label, DWORD parent) override;
    CString GetLocationName(DWORD location) override;
    void SetLocationName(DWORD location, LPCTSTR name) override;
    DWORD GetLocationParent(DWORD location) override;
    DWORD GetLocationType(DWORD location) override;
    CString GetLocationIpAddress(DWORD location) override;
    void SetLocationIpAddress(DWORD location, LPCTSTR prefixes) override;
    CString GetLocationPath(DWORD location, char separator) override;
    DWORD FindLocationByPath(LPCTSTR path) override;
    DWORD FindLocationByIpAddress(LPCTSTR address) override;
    DWORD AddLocation(LPCTSTR name, DWORD parent, DWORD type, LPCTSTR prefixes) override;
    DWORD AddLocationPath(LPCTSTR path) override;
    void DeleteLocation(DWORD location) override;
    void EnumChildLocations(DWORD parent, CGrowArray<DWORD>& ids, BOOL recursive) override;
    void ExportLocations(LPCTSTR path) override;
    BOOL IsLocationWithin(DWORD location, DWORD ancestor) override;

    // AuditDBAssets.cpp
    DWORD AddAsset(LPCTSTR name, DWORD location, BOOL recordHistory, CTime date) override;
    DWORD GetAssetID(LPCTSTR name) override;
    int FindAssetsByName(LPCTSTR text, CGrowArray<DWORD>& ids) override;
    BOOL DeleteAsset(DWORD asset) override;
    int CountAuditedAssets(DWORD location, BOOL includeBit4, BOOL quick) override;
    CString GetAssetName(DWORD asset) override;
    BOOL SetAssetName(DWORD asset, LPCTSTR name, CIniFile* ini, BOOL recordHistory, CTime date) override;
    DWORD GetAssetLocation(DWORD asset) override;
    void SetAssetLocation(DWORD asset, DWORD location, BOOL recordHistory, CTime date) override;
    int EnumAssets(DWORD location, CGrowArray<DWORD>& ids, BOOL includeSubLocations) override;
    int EnumAssetNames(CNamedIdList& list) override;
    int GetAssetCategoryType(DWORD asset) override;
    BOOL TestAssetStatus(DWORD asset, DWORD mask) override;
    BOOL SetAssetStatus(DWORD asset, DWORD mask, BOOL set) override;
    CTime GetAssetAuditDate(DWORD asset) override;
    void SetAssetAuditDate(DWORD asset, CTime date) override;
    CString GetAssetMacAddress(DWORD asset) override;
    void SetAssetMacAddress(DWORD asset, LPCTSTR address, BOOL recordHistory, CTime date) override;
    DWORD FindAssetByMacAddress(LPCTSTR address, DWORD skipAsset) override;
    CString GetAssetIpAddress(DWORD asset) override;
    void SetAssetIpAddress(DWORD asset, LPCTSTR address, BOOL recordHistory, CTime date) override;

    // AuditDBAttributeTypes.cpp
    int EnumPickLists(CGrowArray<DWORD>& ids) override;
    CString GetPickListName(DWORD list) override;
    void SetPickListName(DWORD list, LPCTSTR name) override;
    DWORD FindPickList(LPCTSTR name) override;
    DWORD AddPickList(LPCTSTR name) override;
    void DeletePickList(DWORD list) override;
    int EnumPickListItems(DWORD list, CGrowArray<DWORD>& ids) override;
    DWORD AddPickListItem(DWORD list, LPCTSTR text) override;
    void DeletePickListItem(DWORD item) override;
    CString GetPickListItemText(DWORD item) override;
    void SetPickListItemText(DWORD item, LPCTSTR text) override;
    int EnumAttributeTypes(DWORD owner, CGrowArray<DWORD>& ids) override;
    DWORD FindAttributeType(DWORD owner, LPCTSTR label) override;
    DWORD AddAttributeType(DWORD owner) override;
    BOOL GetAttributeType(DWORD type, CFieldDef& definition) override;
    BOOL SetAttributeType(DWORD type, const CFieldDef& definition) override;
    void DeleteAttributeType(DWORD type) override;

    // AuditDBAttributeValues.cpp
    int EnumAssetFieldNames(DWORD asset, CStringTable& names, BOOL userFieldsOnly) override;
    int EnumAssetFieldValues(LPCTSTR field, CNamedIdList& list) override;
    CString GetAssetFieldValue(DWORD asset, LPCTSTR field, int* historyClass) override;
    BOOL SetAssetFieldValue(DWORD asset, LPCTSTR field, LPCTSTR value, BOOL recordHistory, CTime date) override;
    DWORD AddAttributeValue(DWORD asset, LPCTSTR label, LPCTSTR value, BOOL recordHistory, CTime date) override;
    BOOL DeleteAttributeValue(DWORD asset, LPCTSTR label, BOOL recordHistory, CTime date) override;
    int EnumAttributeLabels(DWORD asset, CStringTable& labels) override;
    int EnumAttributeValues(LPCTSTR label, CStringTable& values) override;
    CString GetAttributeValue(DWORD asset, LPCTSTR label) override;
    void SetAttributeValue(DWORD asset, LPCTSTR label, LPCTSTR value) override;
    // The field queries across assets (their slots stand among the hardware
    // and software queries).
    int QueryAssetFieldNames(const CGrowArray<DWORD>& assets, CStringTable& names) override;
    int QueryAssetFieldValues(const CGrowArray<DWORD>& assets, LPCTSTR field, CStringTable& values) override;
    int FindAssetsByFieldValue(const CGrowArray<DWORD>& assets, LPCTSTR field, LPCTSTR value,
                               CGrowArray<DWORD>& found) override;

    // AuditDBCategories.cpp
    DWORD FindCategory(LPCTSTR name) override;
    int EnumCategories(CNamedIdList& list, BOOL includeKnowledgeBase) override;
    CString GetCategoryName(DWORD category) override;
    void SetCategoryName(DWORD category, LPCTSTR name) override;
    int GetCategoryType(DWORD category) override;
    DWORD AddCategory(LPCTSTR name, int type) override;
    void DeleteCategory(DWORD category) override;
    DWORD FindMake(DWORD category, LPCTSTR name) override;
    int EnumMakes(DWORD category, CNamedIdList& list, BOOL includeKnowledgeBase) override;
    CString GetMakeName(DWORD make) override;
    void SetMakeName(DWORD make, LPCTSTR name) override;
    DWORD GetMakeCategory(DWORD make) override;
    DWORD AddMake(DWORD category, LPCTSTR name) override;
    void DeleteMake(DWORD make) override;
    DWORD FindModel(DWORD make, LPCTSTR name) override;
    int EnumModels(DWORD make, CNamedIdList& list, BOOL includeKnowledgeBase) override;
    CString GetModelName(DWORD model) override;
    void SetModelName(DWORD model, LPCTSTR name) override;
    DWORD GetModelMake(DWORD model) override;
    DWORD AddModel(DWORD make, LPCTSTR name) override;
    void DeleteModel(DWORD model) override;

    // AuditDBSoftware.cpp
    DWORD AddFileLink(DWORD asset, DWORD folder, DWORD file) override;
    int EnumFileLinks(DWORD asset, CGrowArray<DWORD>& ids, DWORD application) override;
    DWORD GetFileLinkAsset(DWORD link) override;
    DWORD GetFileLinkFolder(DWORD link) override;
    DWORD GetFileLinkFile(DWORD link) override;
    BOOL UploadFiles(CTableDatabase& dump, LPCTSTR baseName, const CGrowArray<DWORD>& applications,
                     LPCTSTR folderPath) override;
    int EnumAssetSubFolders(DWORD asset, DWORD parent, CGrowArray<DWORD>& ids) override;
    CString GetFolderName(DWORD folder) override;
    CString GetFolderPath(DWORD folder) override;
    DWORD GetFolderParent(DWORD folder) override;
    BOOL IsFolderTreeResolved(DWORD folder, DWORD asset, BOOL applicationFlag) override;
    DWORD MergeFolder(DWORD asset, LPCTSTR name, DWORD parent) override;
    int EnumApplicationFiles(DWORD application, CGrowArray<DWORD>& ids) override;
    int EnumAssetFolderFiles(DWORD asset, DWORD folder, CGrowArray<DWORD>& ids) override;
    CString GetFileName(DWORD file) override;
    DWORD GetFileSize(DWORD file) override;
    DWORD GetFileCrc(DWORD file) override;
    DWORD GetFileDate(DWORD file) override;
    CString GetFileManufacturer(DWORD file) override;
    CString GetFileProduct(DWORD file) override;
    CString GetFileVersion(DWORD file) override;
    DWORD GetFileApplication(DWORD file) override;
    void MergeFile(DWORD asset, DWORD folder, DWORD crc, LPCTSTR name, DWORD size, DWORD date, LPCTSTR manufacturer,
                   LPCTSTR product, LPCTSTR version, DWORD application) override;
    void MergeFileFromRecSet(DWORD asset, CRecSet& files, DWORD application) override;
    BOOL SetFileApplication(DWORD file, DWORD application) override;
    BOOL ClearFileApplication(DWORD file) override;
    BOOL ClearApplicationFiles(DWORD application) override;

    // AuditDBCapturedFiles.cpp
    int EnumCapturedFiles(DWORD asset, CNamedIdList& list) override;
    CString GetCapturedFileContent(DWORD captured) override;
    DWORD SetCapturedFile(DWORD asset, LPCTSTR name, LPCTSTR content) override;
    void DeleteCapturedFiles(DWORD asset) override;

    // AuditDBApplications.cpp
    int EnumAssetApplications(DWORD asset, CNamedIdList& list, DWORD mask) override;
    int EnumApplicationAssets(DWORD application, CNamedIdList& list) override;
    DWORD FindAppInstall(DWORD asset, DWORD application) override;
    CString GetAppInstallSerial(DWORD install) override;
    DWORD GetAppInstallFlags(DWORD install) override;
    DWORD GetAppInstallFileCount(DWORD install) override;
    DWORD GetAppInstallApplication(DWORD install) override;
    DWORD AddAppInstall(DWORD asset, DWORD application, LPCTSTR serial, DWORD flags) override;
    BOOL IsApplicationInstalled(DWORD asset, DWORD application) override;
    BOOL DeleteAppInstall(DWORD asset, DWORD application) override;
    DWORD FindApplicationByName(LPCTSTR title) override;
    CString GetApplicationName(DWORD application, int aliasDepth, BOOL withVersion) override;
    CString GetApplicationVersion(DWORD application) override;
    BOOL TestApplicationFlags(DWORD application, DWORD mask) override;
    void SetApplicationFlags(DWORD application, DWORD mask, BOOL set) override;
    DWORD AddApplication(LPCTSTR manufacturer, LPCTSTR product, LPCTSTR version, DWORD flags) override;
    void SetApplicationAlias(DWORD application, DWORD target) override;
    DWORD GetApplicationAlias(DWORD application) override;
    int EnumApplicationAliases(DWORD application, CGrowArray<DWORD>& ids) override;
    void DeleteAssetSoftware(DWORD asset) override;
    int ConstOneB(DWORD value) override;
    void ReplaceOperatingSystemRecords() override;

    // AuditDBLicences.cpp
    BOOL GetLicenceUsage(DWORD location, DWORD application, DWORD& licenceType, int& installed, int& free) override;
    int GetApplicationLicenceCount(DWORD application) override;
    DWORD GetApplicationLicenceType(DWORD application) override;
    int GetLicenceType(DWORD licenceType, CString& name, DWORD& flags) override;
    CString GetLicenceTypeName(DWORD licenceType) override;
    int EnumLicenceTypes(CGrowArray<DWORD>& ids) override;
    BOOL TestLicenceTypeFlags(DWORD licenceType, DWORD mask) override;
    BOOL SetLicenceTypeFlags(DWORD licenceType, DWORD mask, BOOL set) override;
    void SetLicenceTypeName(DWORD licenceType, LPCTSTR name) override;
    int DeleteLicenceType(DWORD licenceType) override;
    DWORD AddLicenceType(LPCTSTR name) override;
    void SetApplicationLicence(DWORD application, int licenceType, int licenceCount) override;
    int EnumSerialLocations(CGrowArray<DWORD>& ids, BOOL includeKnowledgeBase) override;
    DWORD AddSerialLocation(LPCTSTR application, LPCTSTR key, LPCTSTR item) override;
    void DeleteSerialLocation(DWORD location) override;
    CString GetSerialLocationApp(DWORD location) override;
    CString GetSerialLocationKey(DWORD location) override;
    CString GetSerialLocationItem(DWORD location) override;
    void SetSerialLocationApp(DWORD location, LPCTSTR text) override;
    void SetSerialLocationKey(DWORD location, LPCTSTR text) override;
    void SetSerialLocationItem(DWORD location, LPCTSTR text) override;

    // AuditDBHardware.cpp
    void RecordHardwareChanges(DWORD asset, CGrowArray<CNameValuePair>& before, CGrowArray<CNameValuePair>& after,
                               CTime date) override;
    int EnumHardwareCategories(DWORD asset, DWORD parent, CGrowArray<DWORD>& ids) override;
    CString GetHardwareCategoryName(DWORD category, BOOL fullPath) override;
    int GetHardwareCategoryIcon(DWORD category) override;
    DWORD GetHardwareCategoryParent(DWORD category) override;
    DWORD FindHardwareCategory(LPCTSTR path) override;
    DWORD AddHardwareCategory(LPCTSTR name, DWORD parent, int icon) override;
    void SetHardwareCategoryIcon(DWORD category, int icon) override;
    void DeleteHardwareCategory(DWORD category) override;
    DWORD GetHardwareItemCategory(DWORD item) override;
    DWORD GetHardwareItemAsset(DWORD item) override;
    CString GetHardwareItemKey(DWORD item) override;
    CString GetHardwareItemValue(DWORD item) override;
    void SetHardwareItemCategory(DWORD item, DWORD category) override;
    void SetHardwareItemKey(DWORD item, LPCTSTR key) override;
    DWORD SetHardwareItemValue(DWORD item, LPCTSTR value, BOOL recordHistory, CTime date) override;
    DWORD AddHardwareItem(DWORD asset, DWORD category, LPCTSTR key, LPCTSTR value) override;
    int GetAssetHardwareItems(DWORD asset, CGrowArray<CNameValuePair>& items) override;
    int EnumHardwareKeys(DWORD asset, DWORD category, CStringTable& keys) override;
    int EnumHardwareValues(DWORD category, LPCTSTR key, CNamedIdList& list) override;
    int EnumHardwareItems(DWORD asset, DWORD category, CGrowArray<DWORD>& ids) override;
    DWORD FindHardwareItem(DWORD asset, LPCTSTR path, LPCTSTR key) override;
    void DeleteHardwareItem(DWORD item) override;
    void DeleteAssetHardware(DWORD asset) override;
    int EnumOperatingSystemKeys(DWORD asset, CStringTable& keys) override;
    CString GetOperatingSystemValue(DWORD asset, LPCTSTR key) override;
    int EnumOperatingSystemValues(LPCTSTR key, CNamedIdList& list) override;

    // AuditDBHistory.cpp
    int EnumHistoryDateTexts(DWORD asset, CStringTable& texts) override;
    int EnumHistoryDates(DWORD asset, CGrowArray<CTime>& dates) override;
    int EnumHistoryEntries(DWORD asset, CTime date, CGrowArray<DWORD>& ids, BOOL skipAssetRecord) override;
    void GetHistoryDetails(DWORD id, DWORD* asset, DWORD* historyClass, CString& operation, CString& category,
                           CString& key, CString& user, CString& value1, CString& value2, CString& date) override;
    void GetHistoryText(DWORD id, CString& category, CString& description, CString& user, DWORD* historyClass) override;
    CString GetHistoryDescription(DWORD id) override;
    int EnumHistoryBefore(CTime date, CGrowArray<DWORD>& ids) override;
    void DeleteHistory(DWORD id) override;
    int PurgeAssetHistory(DWORD asset, CTime date, int value1, int value2) override;
    DWORD GetHistoryAsset(DWORD id) override;
    int EnumEventsForAssets(const CGrowArray<DWORD>& assets, CGrowArray<DWORD>& events) override;
    DWORD AddEvent(LPCTSTR text, DWORD historyId) override;
    void DeleteAllEvents() override;
    int CountEvents() override;
    int GetEvent(DWORD id, CString& text, DWORD* historyId) override;
    void DeleteEvent(DWORD id) override;
    DWORD AddHistory(DWORD asset, CTime date, int operation, int historyClass, LPCTSTR key, LPCTSTR value1,
                     LPCTSTR value2, LPCTSTR user) override;

    // AuditDBUsers.cpp
    BOOL IsSecurityEnabled() override;
    void SetSecurityEnabled(BOOL enabled) override;
    int EnumUsers(CGrowArray<DWORD>& ids, int level) override;
    DWORD FindUser(LPCTSTR name) override;
    BOOL CheckUserPassword(DWORD user, LPCTSTR password) override;
    CString GetUserName(DWORD user) override;
    CString GetUserPassword(DWORD user) override;
    int GetUserLevel(DWORD user) override;
    DWORD GetUserLocation(DWORD user) override;
    CString GetUserProfile(DWORD user) override;
    CString GetUserFirstName(DWORD user) override;
    CString GetUserLastName(DWORD user) override;
    DWORD AddUser(LPCTSTR name, int level) override;
    void DeleteUser(DWORD user) override;
    void SetUserName(DWORD user, LPCTSTR name) override;
    void SetUserLevel(DWORD user, int level) override;
    void SetUserLocation(DWORD user, DWORD location) override;
    void SetUserProfile(DWORD user, LPCTSTR profile) override;
    void SetUserPassword(DWORD user, LPCTSTR password) override;
    void SetUserFirstName(DWORD user, LPCTSTR name) override;
    void SetUserLastName(DWORD user, LPCTSTR name) override;

    // AuditDBInternet.cpp
    DWORD AddInternetHistory(DWORD asset, CTime date, LPCTSTR site, int pageCount) override;
    int CountInternetHistory(DWORD asset) override;
    int EnumInternetHistoryDates(DWORD asset, CStringTable& dates) override;
    int EnumInternetHistory(DWORD asset, LPCTSTR dateText, CGrowArray<DWORD>& ids) override;
    int FindInternetHistory(LPCTSTR pattern, DWORD asset, CGrowArray<DWORD>& ids) override;
    CTime GetInternetHistoryDate(DWORD id) override;
    CString GetInternetHistorySite(DWORD id) override;
    int GetInternetHistoryPageCount(DWORD id) override;
    void DeleteAssetInternetHistory(DWORD asset) override;
    void DeleteInternetHistory(DWORD id) override;
    int PurgeInternetData(CTime before, CGrowArray<DWORD>& historyIds, CGrowArray<DWORD>& cookieIds) override;
    DWORD AddCookie(DWORD asset, CTime date, LPCTSTR name) override;
    int CountCookies(DWORD asset) override;
    int EnumCookies(DWORD asset, CGrowArray<DWORD>& ids) override;
    int FindCookies(LPCTSTR pattern, DWORD asset, CGrowArray<DWORD>& ids) override;
    CString GetCookieName(DWORD id) override;
    CTime GetCookieDate(DWORD id) override;
    void DeleteAssetCookies(DWORD asset) override;
    void DeleteCookie(DWORD id) override;

    // AuditDBQueries.cpp
    int QueryHardwareValues(const CGrowArray<DWORD>& assets, LPCTSTR path, CNamedIdList& list) override;
    int QueryHardwareKeys(const CGrowArray<DWORD>& assets, DWORD category, CStringTable& keys) override;
    int QueryHardwareKeyValues(const CGrowArray<DWORD>& assets, LPCTSTR path, LPCTSTR key,
                               CStringTable& values) override;
    int FindAssetsByHardwareValue(const CGrowArray<DWORD>& assets, LPCTSTR path, LPCTSTR key, LPCTSTR value,
                                  CGrowArray<DWORD>& found) override;
    int QueryOperatingSystemKeys(const CGrowArray<DWORD>& assets, CStringTable& keys) override;
    int QueryOperatingSystemValues(const CGrowArray<DWORD>& assets, LPCTSTR key, CStringTable& values) override;
    int FindAssetsByOperatingSystemValue(const CGrowArray<DWORD>& assets, LPCTSTR key, LPCTSTR value,
                                         CNamedIdList& list) override;
    int QueryInstalledApplications(const CGrowArray<DWORD>& assets, CNamedIdList& list, DWORD mask, int aliasDepth,
                                   BOOL skipAliases, BOOL skipFlag8) override;
    int FindAssetsByApplication(const CGrowArray<DWORD>& assets, DWORD application, CNamedIdList& list,
                                BOOL withAliases) override;
    int QueryFileLinks(const CGrowArray<DWORD>& assets, LPCTSTR pattern, CGrowArray<DWORD>& links,
                       CGrowArray<DWORD>& linkAssets, BOOL withApplication, BOOL withoutApplication) override;
    int EnumFileAssets(DWORD file, CGrowArray<DWORD>& ids) override;

    // AuditDBDiscovered.cpp
    int EnumDiscoveredAssets(CGrowArray<DWORD>& ids, BOOL onlyUnknown) override;
    CString GetDiscoveredAssetName(DWORD id) override;
    CString GetDiscoveredAssetDomain(DWORD id) override;
    CString GetDiscoveredAssetIpAddress(DWORD id) override;
    DWORD AddDiscoveredAsset(LPCTSTR name, LPCTSTR domain, LPCTSTR address) override;
    void DeleteDiscoveredAsset(DWORD id) override;
    // Forwards to the base's report (and so to the message callback).
    void ReportDBError(CDBException* exception, LPCTSTR statement) override;
    using CAuditDBBase::ReportDBError;
    // The interface's open test, not the connection's.
    using CAuditDBBase::IsOpen;

    // Schema version and options (AuditDBOpen.cpp).

    // "select _MAJOR,_MINOR from VERSION", as 16-bit values; raises the
    // database exception when the table or its row is missing.
    BOOL ReadVersion(WORD& major, WORD& minor);
    // major * 100 + minor (a minor above 99 counts as 0), as Open read it
    // (read again only after a failed SetVersion).
    int GetVersionNumber();
    // "update VERSION set _MAJOR=%d,_MINOR=%d": 1 when the statement ran.
    BOOL SetVersion(int major, int minor);
    // The _ID of the HWCAT row "Operating System", -1 when there is none;
    // looked up once per connection. Raises the database exception.
    int GetOperatingSystemCategory();
    void ResetOperatingSystemCategory() { m_nOsCategoryId = 0; }
    // Reads the asset's row into the asset cache unless the cache holds it
    // already; the columns read follow the schema version. An asset without
    // a row leaves the cache empty, so the next read goes to the table again.
    void LoadAssetRecord(DWORD asset);
    void InvalidateAssetCache() { m_asset.id = 0; }
    void InvalidateHardwareItemCache() { m_hardwareItem.id = 0; }
    // Empties the file record cache: ID 0, texts empty, numbers 0.
    void InvalidateFileCache() { m_file = FileRecord(); }
    // Fills the file record cache with the SWFILE row (AuditDBSoftware.cpp);
    // the cached file stays as it is, a file without a row (or a failed
    // read) leaves the cache empty.
    void LoadFileRecord(DWORD file);

    // The _ID of the APPS row of the three names, inserted with the flags
    // when there is none (AuditDBApplications.cpp); a row found keeps its
    // flags. 0 after a reported error.
    DWORD FindOrInsertApplication(LPCTSTR manufacturer, LPCTSTR product, LPCTSTR version, DWORD flags);
    // The arguments of usp_AddAppInst for AddAppInstall: asset, application,
    // the quoted serial number and the flags. The callers that catch what
    // AddAppInstall raises report them as the failed statement.
    static CString AppInstallArguments(DWORD asset, DWORD application, LPCTSTR serial, DWORD flags);

    // Licence totals by application name, SWLIC (AuditDBLicences.cpp).

    // _TOTAL of the row, -3 when there is none.
    int GetLicenceTotal(LPCTSTR application, int licenceType);
    // Updates the row of the name and type, or inserts one; its _ID.
    DWORD SetLicenceTotals(LPCTSTR application, int licenceType, int total, int authorized);
    // Empties the three lists, then one entry per row of the type in each;
    // the count.
    int ListLicenceTotals(int licenceType, CGrowArray<CString>& names, CGrowArray<DWORD>& totals,
                          CGrowArray<DWORD>& authorized);
    // _AUTHORIZED of the row, 0 when there is none.
    int GetLicenceAuthorized(LPCTSTR application, int licenceType);

    // History texts (AuditDBHistory.cpp).

    // The description of a history row from its code, key and values.
    static CString FormatHistoryText(DWORD code, const CString& key, const CString& value1, const CString& value2);
    // "Added", "Deleted", "Changed", the two alerts, or "Unknown Operation".
    static CString GetOperationText(int operation);

    // Hardware categories and items (AuditDBHardware.cpp, AuditDBQueries.cpp).

    // GetOperatingSystemCategory for the operations that catch: a database
    // error is reported and -1 answered (and nothing is remembered).
    int ReadOperatingSystemCategory();
    // Fills the hardware item cache with the HWDATA row of item; no row
    // (item 0 among them) leaves it empty.
    void LoadHardwareItem(DWORD item);
    // The own names of the hardware categories that hold items of the asset
    // set (every asset for an empty set), the "Operating System" category
    // left out, added to names. The table's count.
    int MapAssetHardwareCategories(const CGrowArray<DWORD>& assets, CStringTable& names);

    // The in-place conversions of the two older layouts, to (4, 8) and to
    // (5, 0) (AuditDBUpgrades.cpp). Each runs in one transaction with the
    // version update: 1 when the conversion is done; 0 after a failure it
    // reported, rolled back, so that the database is as it was. A database
    // error they leave unreported reaches the caller, after the rollback.
    BOOL UpgradeTo47();
    BOOL UpgradeTo500();
    // The steps of the conversion to (5, 0): the flat hardware categories
    // into the category tree (0 when a category of the tree could not be
    // made, reported), and the assets' addresses and status bits.
    BOOL UpdateHardwareData();
    void UpdateAssets();
    // The category path (levels separated by backslashes) and key that an
    // item of an old flat hardware category moves to; 0 for a category the
    // conversion does not know. "Operating System" answers itself.
    static BOOL ConvertHardwareCategory(LPCTSTR name, LPCTSTR key, CString& path, CString& newKey);

protected:
    // One-record caches of the families.
    struct AssetRecord {
        DWORD id = 0;  // 0: empty
        CString name;
        DWORD location = 0;
        DWORD status = 0;
        CString category, make, model, serial, macAddress, ipAddress;
        CTime auditDate;
    };
    struct HardwareItemRecord {
        DWORD id = 0;
        DWORD asset = 0, category = 0;
        CString key, value;
    };
    struct FileRecord {
        DWORD id = 0;
        CString name;
        DWORD size = 0, crc = 0, date = 0;
        CString manufacturer, product, version;
        DWORD application = 0;
    };

    int m_nOsCategoryId = 0;  // 0 not looked up, -1 none
    BOOL m_bNeedsClean = 0;   // set when assets were deleted; cleared by CleanDatabase
    int m_nVersion = 0;       // 0 not read yet
    AssetRecord m_asset;
    HardwareItemRecord m_hardwareItem;
    FileRecord m_file;

    // Whether the asset has an ATTRDATA row of the label.
    bool HasAttributeRow(DWORD asset, LPCTSTR label);
    // Loads the asset into the asset cache: true when it has a row.
    bool IsKnownAsset(DWORD asset);
    // "update ASSET set <column>=%s where _ID=%d" of a primary address that
    // differs from old; the cache and the history row follow a stored
    // change.
    void StoreAssetAddress(DWORD asset, const CString& old, LPCTSTR address, LPCTSTR column, LPCTSTR key,
                           CString AssetRecord::*cached, BOOL recordHistory, CTime date);

private:
    // Marks a location as being walked for as long as the guard lives; a
    // location met again while it is being walked closes a parent cycle.
    class WalkGuard {
    public:
        WalkGuard(std::vector<DWORD>& walk, DWORD location);
        ~WalkGuard();
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;
        // False when the location was being walked already.
        bool Entered() const { return m_entered; }

    private:
        std::vector<DWORD>& m_walk;
        bool m_entered;
    };

    // The locations whose subtree is being listed, deleted or counted, and
    // those whose containment is being asked, right now: a parent cycle in
    // LOCDATA ends the walk instead of recursing for ever.
    std::vector<DWORD> m_locationWalk;
    std::vector<DWORD> m_locationDeletes;
    std::vector<DWORD> m_locationCounts;
    std::vector<DWORD> m_locationAncestors;

    // The merge of the internet history per asset, site and day, then the
    // version (5, 0): 0 after a failure it reported.
    BOOL MergeInternetHistory();
    // Forgets what belongs to the connection: the caches, the version, the
    // "Operating System" category and the hardware category paths.
    void ForgetConnectionState();
    // The version number of what ReadVersion read.
    void RememberVersion(WORD major, WORD minor);
};
