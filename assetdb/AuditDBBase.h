// CAuditDBBase: the interface through which the rest of the system reaches
// the asset-inventory database. Its virtual operations stand in one fixed
// order (the slot order the COM object is built against), the destructor
// first and AddHistory last; CAuditDB (assetdb/AuditDB.h) implements them.
// The families reach one another only through these operations, so each can
// be overridden in a derived class.
//
// The base builds the operations that need no statement of their own and
// the services every family uses: progress, messages, the report of a
// database error, the location-scoped forms of the queries across assets.
#pragma once

#include "lib/GrowArray.h"
#include "lib/NameValuePair.h"
#include "lib/NamedIdList.h"
#include "lib/StringTable.h"
#include "mfc/CDBException.h"
#include "mfc/CString.h"
#include "mfc/CTime.h"

#include <mutex>

class CKnowledgeBase;
class CIniFile;
class CTableDatabase;
class CRecSet;
class CFieldDef;
class CFileException;

// Every message of the layer: (text, message-box flags, context) answers the
// button that closed it (IDOK 1, IDYES 6, IDNO 7). A question counts as
// answered Yes only for IDYES.
typedef int (*MessageCallback)(LPCTSTR text, UINT flags, DWORD context);
// Progress: code 1 the value is the text (LPCTSTR) of a new step, 2 the
// number of items, 3 the index of the item now handled, 4 the step is done.
typedef int (*ProgressCallback)(int code, DWORD value, DWORD context);

class CAuditDBBase {
public:
    explicit CAuditDBBase(CKnowledgeBase* knowledgeBase);
    CAuditDBBase(const CAuditDBBase&) = delete;
    CAuditDBBase& operator=(const CAuditDBBase&) = delete;

    virtual ~CAuditDBBase();

    // Built in the base (AuditDBBase.cpp)
    virtual BOOL IsOpen();
    virtual CString GetCompanyName();
    virtual void SetCompanyName(LPCTSTR name);
    virtual CString GetNodeTypeName(int nodeType);

    // Open, version gate, close and options (AuditDBOpen.cpp)
    virtual int GetDatabaseType() = 0;
    virtual BOOL Open(LPCTSTR connect, LPCTSTR user, DWORD flags) = 0;
    virtual BOOL Flush() = 0;
    virtual int ConstZeroA(DWORD value) = 0;
    virtual BOOL Close() = 0;
    virtual void CleanDatabase() = 0;
    virtual int ConstOne() = 0;
    virtual int ConstZeroB(DWORD value) = 0;
    virtual int ConstZeroC(DWORD value1, DWORD value2) = 0;
    virtual CString GetOption(LPCTSTR key) = 0;
    virtual void SetOption(LPCTSTR key, LPCTSTR value) = 0;
    virtual int ConstNinetyNine(DWORD value) = 0;
    virtual void NoOperation() = 0;

    // Built in the base (AuditDBBase.cpp)
    virtual void SetProgressCallback(ProgressCallback callback, DWORD context);
    virtual void SetMessageCallback(MessageCallback callback, DWORD context);

    // Locations (AuditDBLocations.cpp)
    virtual int EnumLocationTypes(CGrowArray<DWORD>& ids) = 0;
    virtual CString GetLocationTypeLabel(DWORD type) = 0;
    virtual void SetLocationTypeLabel(DWORD type, LPCTSTR label) = 0;
    virtual DWORD GetLocationTypeParent(DWORD type) = 0;
    virtual void DeleteLocationType(DWORD type) = 0;
    virtual DWORD GetChildLocationType(DWORD type) = 0;
    virtual DWORD InsertLocationType(LPCTSTR label, DWORD parent) = 0;
    virtual CString GetLocationName(DWORD location) = 0;
    virtual void SetLocationName(DWORD location, LPCTSTR name) = 0;
    virtual DWORD GetLocationParent(DWORD location) = 0;
    virtual DWORD GetLocationType(DWORD location) = 0;
    virtual CString GetLocationIpAddress(DWORD location) = 0;
    virtual void SetLocationIpAddress(DWORD location, LPCTSTR prefixes) = 0;
    virtual CString GetLocationPath(DWORD location, char separator) = 0;
    virtual DWORD FindLocationByPath(LPCTSTR path) = 0;
    virtual DWORD FindLocationByIpAddress(LPCTSTR address) = 0;
    virtual DWORD AddLocation(LPCTSTR name, DWORD parent, DWORD type, LPCTSTR prefixes) = 0;
    virtual DWORD AddLocationPath(LPCTSTR path) = 0;
    virtual void DeleteLocation(DWORD location) = 0;
    virtual void EnumChildLocations(DWORD parent, CGrowArray<DWORD>& ids, BOOL recursive) = 0;
    virtual void ExportLocations(LPCTSTR path) = 0;
    virtual BOOL IsLocationWithin(DWORD location, DWORD ancestor) = 0;

    // Assets (AuditDBAssets.cpp)
    virtual DWORD AddAsset(LPCTSTR name, DWORD location, BOOL recordHistory, CTime date) = 0;
    virtual DWORD GetAssetID(LPCTSTR name) = 0;
    virtual int FindAssetsByName(LPCTSTR text, CGrowArray<DWORD>& ids) = 0;
    virtual BOOL DeleteAsset(DWORD asset) = 0;
    virtual int CountAuditedAssets(DWORD location, BOOL includeBit4, BOOL quick) = 0;
    virtual CString GetAssetName(DWORD asset) = 0;
    virtual BOOL SetAssetName(DWORD asset, LPCTSTR name, CIniFile* ini, BOOL recordHistory, CTime date) = 0;
    virtual DWORD GetAssetLocation(DWORD asset) = 0;
    virtual void SetAssetLocation(DWORD asset, DWORD location, BOOL recordHistory, CTime date) = 0;
    virtual int EnumAssets(DWORD location, CGrowArray<DWORD>& ids, BOOL includeSubLocations) = 0;
    virtual int EnumAssetNames(CNamedIdList& list) = 0;
    virtual int GetAssetCategoryType(DWORD asset) = 0;

    // Built in the base (AuditDBBase.cpp)
    virtual void GetAssetNodeType(DWORD asset, int& nodeType, int* overlay);
    virtual BOOL IsAssetNodeType(int nodeType);
    virtual BOOL IsAltAssetNodeType(int nodeType);
    virtual BOOL IsAnyAssetNodeType(int nodeType);

    // Assets (AuditDBAssets.cpp)
    virtual BOOL TestAssetStatus(DWORD asset, DWORD mask) = 0;
    virtual BOOL SetAssetStatus(DWORD asset, DWORD mask, BOOL set) = 0;
    virtual CTime GetAssetAuditDate(DWORD asset) = 0;
    virtual void SetAssetAuditDate(DWORD asset, CTime date) = 0;
    virtual CString GetAssetMacAddress(DWORD asset) = 0;
    virtual void SetAssetMacAddress(DWORD asset, LPCTSTR address, BOOL recordHistory, CTime date) = 0;
    virtual DWORD FindAssetByMacAddress(LPCTSTR address, DWORD skipAsset) = 0;
    virtual CString GetAssetIpAddress(DWORD asset) = 0;
    virtual void SetAssetIpAddress(DWORD asset, LPCTSTR address, BOOL recordHistory, CTime date) = 0;

    // Attribute types and pick lists (AuditDBAttributeTypes.cpp)
    virtual int EnumPickLists(CGrowArray<DWORD>& ids) = 0;
    virtual CString GetPickListName(DWORD list) = 0;
    virtual void SetPickListName(DWORD list, LPCTSTR name) = 0;
    virtual DWORD FindPickList(LPCTSTR name) = 0;
    virtual DWORD AddPickList(LPCTSTR name) = 0;
    virtual void DeletePickList(DWORD list) = 0;
    virtual int EnumPickListItems(DWORD list, CGrowArray<DWORD>& ids) = 0;
    virtual DWORD AddPickListItem(DWORD list, LPCTSTR text) = 0;
    virtual void DeletePickListItem(DWORD item) = 0;
    virtual CString GetPickListItemText(DWORD item) = 0;
    virtual void SetPickListItemText(DWORD item, LPCTSTR text) = 0;
    virtual int EnumAttributeTypes(DWORD owner, CGrowArray<DWORD>& ids) = 0;
    virtual DWORD FindAttributeType(DWORD owner, LPCTSTR label) = 0;
    virtual DWORD AddAttributeType(DWORD owner) = 0;
    virtual BOOL GetAttributeType(DWORD type, CFieldDef& definition) = 0;
    virtual BOOL SetAttributeType(DWORD type, const CFieldDef& definition) = 0;
    virtual void DeleteAttributeType(DWORD type) = 0;

    // Built in the base (AuditDBBase.cpp)
    virtual CString GetAttributeTypeLabel(DWORD type);

    // Attribute values, the asset field grid and the attribute queries (AuditDBAttributeValues.cpp)
    virtual int EnumAssetFieldNames(DWORD asset, CStringTable& names, BOOL userFieldsOnly) = 0;
    virtual int EnumAssetFieldValues(LPCTSTR field, CNamedIdList& list) = 0;
    virtual CString GetAssetFieldValue(DWORD asset, LPCTSTR field, int* historyClass) = 0;
    virtual BOOL SetAssetFieldValue(DWORD asset, LPCTSTR field, LPCTSTR value, BOOL recordHistory, CTime date) = 0;
    virtual DWORD AddAttributeValue(DWORD asset, LPCTSTR label, LPCTSTR value, BOOL recordHistory, CTime date) = 0;
    virtual BOOL DeleteAttributeValue(DWORD asset, LPCTSTR label, BOOL recordHistory, CTime date) = 0;
    virtual int EnumAttributeLabels(DWORD asset, CStringTable& labels) = 0;
    virtual int EnumAttributeValues(LPCTSTR label, CStringTable& values) = 0;
    virtual CString GetAttributeValue(DWORD asset, LPCTSTR label) = 0;
    virtual void SetAttributeValue(DWORD asset, LPCTSTR label, LPCTSTR value) = 0;

    // Categories, makes and models (AuditDBCategories.cpp)
    virtual DWORD FindCategory(LPCTSTR name) = 0;
    virtual int EnumCategories(CNamedIdList& list, BOOL includeKnowledgeBase) = 0;
    virtual CString GetCategoryName(DWORD category) = 0;
    virtual void SetCategoryName(DWORD category, LPCTSTR name) = 0;
    virtual int GetCategoryType(DWORD category) = 0;
    virtual DWORD AddCategory(LPCTSTR name, int type) = 0;
    virtual void DeleteCategory(DWORD category) = 0;
    virtual DWORD FindMake(DWORD category, LPCTSTR name) = 0;
    virtual int EnumMakes(DWORD category, CNamedIdList& list, BOOL includeKnowledgeBase) = 0;
    virtual CString GetMakeName(DWORD make) = 0;
    virtual void SetMakeName(DWORD make, LPCTSTR name) = 0;
    virtual DWORD GetMakeCategory(DWORD make) = 0;
    virtual DWORD AddMake(DWORD category, LPCTSTR name) = 0;
    virtual void DeleteMake(DWORD make) = 0;
    virtual DWORD FindModel(DWORD make, LPCTSTR name) = 0;
    virtual int EnumModels(DWORD make, CNamedIdList& list, BOOL includeKnowledgeBase) = 0;
    virtual CString GetModelName(DWORD model) = 0;
    virtual void SetModelName(DWORD model, LPCTSTR name) = 0;
    virtual DWORD GetModelMake(DWORD model) = 0;
    virtual DWORD AddModel(DWORD make, LPCTSTR name) = 0;
    virtual void DeleteModel(DWORD model) = 0;

    // Software folders, files and the bulk upload (AuditDBSoftware.cpp)
    virtual DWORD AddFileLink(DWORD asset, DWORD folder, DWORD file) = 0;
    virtual int EnumFileLinks(DWORD asset, CGrowArray<DWORD>& ids, DWORD application) = 0;
    virtual DWORD GetFileLinkAsset(DWORD link) = 0;
    virtual DWORD GetFileLinkFolder(DWORD link) = 0;
    virtual DWORD GetFileLinkFile(DWORD link) = 0;
    virtual BOOL UploadFiles(CTableDatabase& dump, LPCTSTR baseName, const CGrowArray<DWORD>& applications,
                             LPCTSTR folderPath) = 0;
    virtual int EnumAssetSubFolders(DWORD asset, DWORD parent, CGrowArray<DWORD>& ids) = 0;
    virtual CString GetFolderName(DWORD folder) = 0;
    virtual CString GetFolderPath(DWORD folder) = 0;
    virtual DWORD GetFolderParent(DWORD folder) = 0;
    virtual BOOL IsFolderTreeResolved(DWORD folder, DWORD asset, BOOL applicationFlag) = 0;
    virtual DWORD MergeFolder(DWORD asset, LPCTSTR name, DWORD parent) = 0;
    virtual int EnumApplicationFiles(DWORD application, CGrowArray<DWORD>& ids) = 0;
    virtual int EnumAssetFolderFiles(DWORD asset, DWORD folder, CGrowArray<DWORD>& ids) = 0;
    virtual CString GetFileName(DWORD file) = 0;
    virtual DWORD GetFileSize(DWORD file) = 0;
    virtual DWORD GetFileCrc(DWORD file) = 0;
    virtual DWORD GetFileDate(DWORD file) = 0;
    virtual CString GetFileManufacturer(DWORD file) = 0;
    virtual CString GetFileProduct(DWORD file) = 0;
    virtual CString GetFileVersion(DWORD file) = 0;
    virtual DWORD GetFileApplication(DWORD file) = 0;
    virtual void MergeFile(DWORD asset, DWORD folder, DWORD crc, LPCTSTR name, DWORD size, DWORD date,
                           LPCTSTR manufacturer, LPCTSTR product, LPCTSTR version, DWORD application) = 0;
    virtual void MergeFileFromRecSet(DWORD asset, CRecSet& files, DWORD application) = 0;
    virtual BOOL SetFileApplication(DWORD file, DWORD application) = 0;
    virtual BOOL ClearFileApplication(DWORD file) = 0;
    virtual BOOL ClearApplicationFiles(DWORD application) = 0;

    // Captured files (AuditDBCapturedFiles.cpp)
    virtual int EnumCapturedFiles(DWORD asset, CNamedIdList& list) = 0;
    virtual CString GetCapturedFileContent(DWORD captured) = 0;
    virtual DWORD SetCapturedFile(DWORD asset, LPCTSTR name, LPCTSTR content) = 0;
    virtual void DeleteCapturedFiles(DWORD asset) = 0;

    // Applications, installations and operating-system records (AuditDBApplications.cpp)
    virtual int EnumAssetApplications(DWORD asset, CNamedIdList& list, DWORD mask) = 0;
    virtual int EnumApplicationAssets(DWORD application, CNamedIdList& list) = 0;
    virtual DWORD FindAppInstall(DWORD asset, DWORD application) = 0;
    virtual CString GetAppInstallSerial(DWORD install) = 0;
    virtual DWORD GetAppInstallFlags(DWORD install) = 0;
    virtual DWORD GetAppInstallFileCount(DWORD install) = 0;
    virtual DWORD GetAppInstallApplication(DWORD install) = 0;
    virtual DWORD AddAppInstall(DWORD asset, DWORD application, LPCTSTR serial, DWORD flags) = 0;
    virtual BOOL IsApplicationInstalled(DWORD asset, DWORD application) = 0;
    virtual BOOL DeleteAppInstall(DWORD asset, DWORD application) = 0;
    virtual DWORD FindApplicationByName(LPCTSTR title) = 0;
    virtual CString GetApplicationName(DWORD application, int aliasDepth, BOOL withVersion) = 0;
    virtual CString GetApplicationVersion(DWORD application) = 0;

    // Built in the base (AuditDBBase.cpp)
    virtual CString GetApplicationLicenceText(DWORD application);

    // Licence types, licence usage and serial-number locations (AuditDBLicences.cpp)
    virtual BOOL GetLicenceUsage(DWORD location, DWORD application, DWORD& licenceType, int& installed, int& free) = 0;
    virtual int GetApplicationLicenceCount(DWORD application) = 0;
    virtual DWORD GetApplicationLicenceType(DWORD application) = 0;
    virtual int GetLicenceType(DWORD licenceType, CString& name, DWORD& flags) = 0;
    virtual CString GetLicenceTypeName(DWORD licenceType) = 0;
    virtual int EnumLicenceTypes(CGrowArray<DWORD>& ids) = 0;
    virtual BOOL TestLicenceTypeFlags(DWORD licenceType, DWORD mask) = 0;
    virtual BOOL SetLicenceTypeFlags(DWORD licenceType, DWORD mask, BOOL set) = 0;
    virtual void SetLicenceTypeName(DWORD licenceType, LPCTSTR name) = 0;
    virtual int DeleteLicenceType(DWORD licenceType) = 0;
    virtual DWORD AddLicenceType(LPCTSTR name) = 0;

    // Applications, installations and operating-system records (AuditDBApplications.cpp)
    virtual BOOL TestApplicationFlags(DWORD application, DWORD mask) = 0;
    virtual void SetApplicationFlags(DWORD application, DWORD mask, BOOL set) = 0;
    virtual DWORD AddApplication(LPCTSTR manufacturer, LPCTSTR product, LPCTSTR version, DWORD flags) = 0;

    // Built in the base (AuditDBBase.cpp)
    virtual void ResolveApplicationNames(DWORD* applications, int count);

    // Licence types, licence usage and serial-number locations (AuditDBLicences.cpp)
    virtual void SetApplicationLicence(DWORD application, int licenceType, int licenceCount) = 0;

    // Applications, installations and operating-system records (AuditDBApplications.cpp)
    virtual void SetApplicationAlias(DWORD application, DWORD target) = 0;
    virtual DWORD GetApplicationAlias(DWORD application) = 0;
    virtual int EnumApplicationAliases(DWORD application, CGrowArray<DWORD>& ids) = 0;
    virtual void DeleteAssetSoftware(DWORD asset) = 0;
    virtual int ConstOneB(DWORD value) = 0;

    // Hardware categories and hardware data (AuditDBHardware.cpp)
    virtual void RecordHardwareChanges(DWORD asset, CGrowArray<CNameValuePair>& before,
                                       CGrowArray<CNameValuePair>& after, CTime date) = 0;

    // Built in the base (AuditDBBase.cpp)
    virtual void RecordSoftwareChanges(DWORD asset, CNamedIdList& before, CNamedIdList& after, CTime date);

    // History (AuditDBHistory.cpp)
    virtual int EnumHistoryDateTexts(DWORD asset, CStringTable& texts) = 0;
    virtual int EnumHistoryDates(DWORD asset, CGrowArray<CTime>& dates) = 0;
    virtual int EnumHistoryEntries(DWORD asset, CTime date, CGrowArray<DWORD>& ids, BOOL skipAssetRecord) = 0;
    virtual void GetHistoryDetails(DWORD id, DWORD* asset, DWORD* historyClass, CString& operation, CString& category,
                                   CString& key, CString& user, CString& value1, CString& value2, CString& date) = 0;
    virtual void GetHistoryText(DWORD id, CString& category, CString& description, CString& user,
                                DWORD* historyClass) = 0;
    virtual CString GetHistoryDescription(DWORD id) = 0;
    virtual int EnumHistoryBefore(CTime date, CGrowArray<DWORD>& ids) = 0;
    virtual void DeleteHistory(DWORD id) = 0;
    virtual int PurgeAssetHistory(DWORD asset, CTime date, int value1, int value2) = 0;
    virtual DWORD GetHistoryAsset(DWORD id) = 0;

    // Console users and the security switch (AuditDBUsers.cpp)
    virtual BOOL IsSecurityEnabled() = 0;
    virtual void SetSecurityEnabled(BOOL enabled) = 0;

    // Hardware categories and hardware data (AuditDBHardware.cpp)
    virtual int EnumHardwareCategories(DWORD asset, DWORD parent, CGrowArray<DWORD>& ids) = 0;
    virtual CString GetHardwareCategoryName(DWORD category, BOOL fullPath) = 0;
    virtual int GetHardwareCategoryIcon(DWORD category) = 0;
    virtual DWORD GetHardwareCategoryParent(DWORD category) = 0;
    virtual DWORD FindHardwareCategory(LPCTSTR path) = 0;

    // Built in the base (AuditDBBase.cpp)
    virtual DWORD AddHardwareCategoryPath(LPCTSTR path);

    // Hardware categories and hardware data (AuditDBHardware.cpp)
    virtual DWORD AddHardwareCategory(LPCTSTR name, DWORD parent, int icon) = 0;
    virtual void SetHardwareCategoryIcon(DWORD category, int icon) = 0;
    virtual void DeleteHardwareCategory(DWORD category) = 0;
    virtual DWORD GetHardwareItemCategory(DWORD item) = 0;
    virtual DWORD GetHardwareItemAsset(DWORD item) = 0;
    virtual CString GetHardwareItemKey(DWORD item) = 0;
    virtual CString GetHardwareItemValue(DWORD item) = 0;
    virtual void SetHardwareItemCategory(DWORD item, DWORD category) = 0;
    virtual void SetHardwareItemKey(DWORD item, LPCTSTR key) = 0;
    virtual DWORD SetHardwareItemValue(DWORD item, LPCTSTR value, BOOL recordHistory, CTime date) = 0;
    virtual DWORD AddHardwareItem(DWORD asset, DWORD category, LPCTSTR key, LPCTSTR value) = 0;
    virtual int GetAssetHardwareItems(DWORD asset, CGrowArray<CNameValuePair>& items) = 0;
    virtual int EnumHardwareKeys(DWORD asset, DWORD category, CStringTable& keys) = 0;
    virtual int EnumHardwareValues(DWORD category, LPCTSTR key, CNamedIdList& list) = 0;
    virtual int EnumHardwareItems(DWORD asset, DWORD category, CGrowArray<DWORD>& ids) = 0;
    virtual DWORD FindHardwareItem(DWORD asset, LPCTSTR path, LPCTSTR key) = 0;
    virtual void DeleteHardwareItem(DWORD item) = 0;
    virtual void DeleteAssetHardware(DWORD asset) = 0;
    virtual int EnumOperatingSystemKeys(DWORD asset, CStringTable& keys) = 0;
    virtual CString GetOperatingSystemValue(DWORD asset, LPCTSTR key) = 0;
    virtual int EnumOperatingSystemValues(LPCTSTR key, CNamedIdList& list) = 0;

    // Applications, installations and operating-system records (AuditDBApplications.cpp)
    virtual void ReplaceOperatingSystemRecords() = 0;

    // Internet history and cookies (AuditDBInternet.cpp)
    virtual DWORD AddInternetHistory(DWORD asset, CTime date, LPCTSTR site, int pageCount) = 0;
    virtual int CountInternetHistory(DWORD asset) = 0;
    virtual int EnumInternetHistoryDates(DWORD asset, CStringTable& dates) = 0;
    virtual int EnumInternetHistory(DWORD asset, LPCTSTR dateText, CGrowArray<DWORD>& ids) = 0;
    virtual int FindInternetHistory(LPCTSTR pattern, DWORD asset, CGrowArray<DWORD>& ids) = 0;
    virtual CTime GetInternetHistoryDate(DWORD id) = 0;
    virtual CString GetInternetHistorySite(DWORD id) = 0;
    virtual int GetInternetHistoryPageCount(DWORD id) = 0;
    virtual void DeleteAssetInternetHistory(DWORD asset) = 0;
    virtual void DeleteInternetHistory(DWORD id) = 0;
    virtual int PurgeInternetData(CTime before, CGrowArray<DWORD>& historyIds, CGrowArray<DWORD>& cookieIds) = 0;
    virtual DWORD AddCookie(DWORD asset, CTime date, LPCTSTR name) = 0;
    virtual int CountCookies(DWORD asset) = 0;
    virtual int EnumCookies(DWORD asset, CGrowArray<DWORD>& ids) = 0;
    virtual int FindCookies(LPCTSTR pattern, DWORD asset, CGrowArray<DWORD>& ids) = 0;
    virtual CString GetCookieName(DWORD id) = 0;
    virtual CTime GetCookieDate(DWORD id) = 0;
    virtual void DeleteAssetCookies(DWORD asset) = 0;
    virtual void DeleteCookie(DWORD id) = 0;

    // Licence types, licence usage and serial-number locations (AuditDBLicences.cpp)
    virtual int EnumSerialLocations(CGrowArray<DWORD>& ids, BOOL includeKnowledgeBase) = 0;
    virtual DWORD AddSerialLocation(LPCTSTR application, LPCTSTR key, LPCTSTR item) = 0;
    virtual void DeleteSerialLocation(DWORD location) = 0;
    virtual CString GetSerialLocationApp(DWORD location) = 0;
    virtual CString GetSerialLocationKey(DWORD location) = 0;
    virtual CString GetSerialLocationItem(DWORD location) = 0;
    virtual void SetSerialLocationApp(DWORD location, LPCTSTR text) = 0;
    virtual void SetSerialLocationKey(DWORD location, LPCTSTR text) = 0;
    virtual void SetSerialLocationItem(DWORD location, LPCTSTR text) = 0;

    // Console users and the security switch (AuditDBUsers.cpp)
    virtual int EnumUsers(CGrowArray<DWORD>& ids, int level) = 0;
    virtual DWORD FindUser(LPCTSTR name) = 0;
    virtual BOOL CheckUserPassword(DWORD user, LPCTSTR password) = 0;
    virtual CString GetUserName(DWORD user) = 0;
    virtual CString GetUserPassword(DWORD user) = 0;
    virtual int GetUserLevel(DWORD user) = 0;
    virtual DWORD GetUserLocation(DWORD user) = 0;
    virtual CString GetUserProfile(DWORD user) = 0;
    virtual CString GetUserFirstName(DWORD user) = 0;
    virtual CString GetUserLastName(DWORD user) = 0;
    virtual DWORD AddUser(LPCTSTR name, int level) = 0;
    virtual void DeleteUser(DWORD user) = 0;
    virtual void SetUserName(DWORD user, LPCTSTR name) = 0;
    virtual void SetUserLevel(DWORD user, int level) = 0;
    virtual void SetUserLocation(DWORD user, DWORD location) = 0;
    virtual void SetUserProfile(DWORD user, LPCTSTR profile) = 0;
    virtual void SetUserPassword(DWORD user, LPCTSTR password) = 0;
    virtual void SetUserFirstName(DWORD user, LPCTSTR name) = 0;
    virtual void SetUserLastName(DWORD user, LPCTSTR name) = 0;

    // Hardware and software queries across assets (AuditDBQueries.cpp)
    virtual int QueryHardwareValues(const CGrowArray<DWORD>& assets, LPCTSTR path, CNamedIdList& list) = 0;
    virtual int QueryHardwareKeys(const CGrowArray<DWORD>& assets, DWORD category, CStringTable& keys) = 0;
    virtual int QueryHardwareKeyValues(const CGrowArray<DWORD>& assets, LPCTSTR path, LPCTSTR key,
                                       CStringTable& values) = 0;
    virtual int FindAssetsByHardwareValue(const CGrowArray<DWORD>& assets, LPCTSTR path, LPCTSTR key, LPCTSTR value,
                                          CGrowArray<DWORD>& found) = 0;
    virtual int QueryOperatingSystemKeys(const CGrowArray<DWORD>& assets, CStringTable& keys) = 0;
    virtual int QueryOperatingSystemValues(const CGrowArray<DWORD>& assets, LPCTSTR key, CStringTable& values) = 0;
    virtual int FindAssetsByOperatingSystemValue(const CGrowArray<DWORD>& assets, LPCTSTR key, LPCTSTR value,
                                                 CNamedIdList& list) = 0;
    virtual int QueryInstalledApplications(const CGrowArray<DWORD>& assets, CNamedIdList& list, DWORD mask,
                                           int aliasDepth, BOOL skipAliases, BOOL skipFlag8) = 0;
    virtual int FindAssetsByApplication(const CGrowArray<DWORD>& assets, DWORD application, CNamedIdList& list,
                                        BOOL withAliases) = 0;
    virtual int QueryFileLinks(const CGrowArray<DWORD>& assets, LPCTSTR pattern, CGrowArray<DWORD>& links,
                               CGrowArray<DWORD>& linkAssets, BOOL withApplication, BOOL withoutApplication) = 0;
    virtual int EnumFileAssets(DWORD file, CGrowArray<DWORD>& ids) = 0;
    virtual int QueryAssetFieldNames(const CGrowArray<DWORD>& assets, CStringTable& names) = 0;
    virtual int QueryAssetFieldValues(const CGrowArray<DWORD>& assets, LPCTSTR field, CStringTable& values) = 0;
    virtual int FindAssetsByFieldValue(const CGrowArray<DWORD>& assets, LPCTSTR field, LPCTSTR value,
                                       CGrowArray<DWORD>& found) = 0;

    // Events (AuditDBHistory.cpp)
    virtual int EnumEventsForAssets(const CGrowArray<DWORD>& assets, CGrowArray<DWORD>& events) = 0;
    virtual DWORD AddEvent(LPCTSTR text, DWORD historyId) = 0;
    virtual void DeleteAllEvents() = 0;
    virtual int CountEvents() = 0;
    virtual int GetEvent(DWORD id, CString& text, DWORD* historyId) = 0;
    virtual void DeleteEvent(DWORD id) = 0;

    // Discovered assets (AuditDBDiscovered.cpp)
    virtual int EnumDiscoveredAssets(CGrowArray<DWORD>& ids, BOOL onlyUnknown) = 0;
    virtual CString GetDiscoveredAssetName(DWORD id) = 0;
    virtual CString GetDiscoveredAssetDomain(DWORD id) = 0;
    virtual CString GetDiscoveredAssetIpAddress(DWORD id) = 0;
    virtual DWORD AddDiscoveredAsset(LPCTSTR name, LPCTSTR domain, LPCTSTR address) = 0;
    virtual void DeleteDiscoveredAsset(DWORD id) = 0;

    // History (AuditDBHistory.cpp)
    virtual DWORD AddHistory(DWORD asset, CTime date, int operation, int historyClass, LPCTSTR key, LPCTSTR value1,
                             LPCTSTR value2, LPCTSTR user) = 0;

    // Services of the families.

    // The progress callback's answer, or 1 when none is set.
    int ReportProgress(int code, DWORD value);
    // Code 1: a new step, named by text.
    int ReportProgressStep(LPCTSTR text);
    // The message callback's answer; without a callback a message box
    // (AfxMessageBox) shows the text.
    int ShowMessage(LPCTSTR text, UINT flags);
    // "ODBC Error code %d\nError : %s\nOrigin : %s" of a CDBException, with
    // "\nSQL String : " and the statement when one is given; "An Error has
    // occurred\n\n%s" of the statement for any other exception. Shown with
    // the exclamation icon; the exception stays the caller's.
    void ReportDBError(CDBException* exception, LPCTSTR statement);
    void ReportDBError(CException* exception, LPCTSTR statement);
    // "%s\n\n%s" of what failed and the file error's text, shown with the
    // exclamation icon; the exception stays the caller's.
    void ReportFileError(LPCTSTR what, CFileException* exception);
    // The manufacturer, product and version of a Knowledge Base application
    // entry (a version row, its product, the product's manufacturer with its
    // parents); the names of a shorter chain, or without a Knowledge Base,
    // stay empty.
    void GetKnowledgeBaseApplicationNames(DWORD entry, CString& maker, CString& product, CString& version);
    // 1 for 15, 45 to 52 and 54.
    static BOOL IsHardwareNodeType(int nodeType);
    // Walks up from the category through GetHardwareCategoryParent: 1 once
    // the ancestor is met, 0 at the top (so an ancestor 0 gives 0) or when
    // the chain comes back to a category already passed.
    BOOL IsHardwareCategoryWithin(DWORD category, DWORD ancestor);
    // "Per PC" for bit 1, "Hidden" for bit 2, both joined by ", ".
    static CString GetLicenceTypeFlagsText(DWORD flags);

    // The queries across assets scoped to a location: the assets of the
    // location's subtree (every asset for location 0) stand for the asset
    // set. A location whose subtree holds no asset answers nothing: the
    // wrapped query is not asked (an empty set would mean every asset).
    int QueryHardwareValuesInLocation(DWORD location, LPCTSTR path, CNamedIdList& list);
    // Empties keys first.
    int QueryHardwareKeysInLocation(DWORD location, DWORD category, CStringTable& keys);
    int QueryHardwareKeyValuesInLocation(DWORD location, LPCTSTR path, LPCTSTR key, CStringTable& values);
    int FindAssetsByHardwareValueInLocation(DWORD location, LPCTSTR path, LPCTSTR key, LPCTSTR value,
                                            CGrowArray<DWORD>& found);
    int QueryOperatingSystemKeysInLocation(DWORD location, CStringTable& keys);
    int QueryOperatingSystemValuesInLocation(DWORD location, LPCTSTR key, CStringTable& values);
    int FindAssetsByOperatingSystemValueInLocation(DWORD location, LPCTSTR key, LPCTSTR value, CNamedIdList& list);
    int QueryInstalledApplicationsInLocation(DWORD location, CNamedIdList& list, DWORD mask, int aliasDepth,
                                             BOOL skipAliases, BOOL skipFlag8);
    int FindAssetsByApplicationInLocation(DWORD location, DWORD application, CNamedIdList& list, BOOL withAliases);
    int QueryAssetFieldNamesInLocation(DWORD location, CStringTable& names);
    int QueryAssetFieldValuesInLocation(DWORD location, LPCTSTR field, CStringTable& values);
    int FindAssetsByFieldValueInLocation(DWORD location, LPCTSTR field, LPCTSTR value, CGrowArray<DWORD>& found);
    int EnumEventsInLocation(DWORD location, CGrowArray<DWORD>& events);

protected:
    // What AddHardwareCategoryPath learned belongs to the open database:
    // the open, the close and every change of the hardware categories forget
    // it.
    void ForgetHardwareCategoryPaths();

    BOOL m_bOpen = 0;
    CString m_strCurrentUser;          // the user AddHistory records when its caller names none
    CKnowledgeBase* m_pKnowledgeBase;  // the owner's; not freed here
    ProgressCallback m_pfnProgress = nullptr;
    DWORD m_dwProgressContext = 0;
    MessageCallback m_pfnMessage = nullptr;
    DWORD m_dwMessageContext = 0;

private:
    // The asset set of a location: false when the location holds no asset
    // (and is not 0).
    bool AssetsOfLocation(DWORD location, CGrowArray<DWORD>& assets);

    // Full hardware category paths and their IDs, of this object's database.
    CNamedIdList m_hardwareCategoryPaths;
    std::recursive_mutex m_hardwareCategoryPathsGuard;
};
