// The operations of the families that are not built yet. Each answers its
// neutral value (0, "", time 0, nothing) after reporting through the message
// callback that it is not built yet. The families are grouped below, each
// under the name of the file it moves to once built; when the last one has
// moved, this file goes.
//
// For the family that moves: the hardware family forgets what
// AddHardwareCategoryPath learned (ForgetHardwareCategoryPaths) whenever it
// changes or deletes categories; every write of a cached row empties its
// cache (InvalidateAssetCache, InvalidateHardwareItemCache,
// InvalidateFileCache).
#include "assetdb/AuditDB.h"

#include "assetdb/FieldDef.h"

void CAuditDB::ReportNotBuilt(const char* operation)
{
    CString text;
    text.Format("CAuditDB::%s is not built yet", operation);
    ShowMessage(text, MB_ICONEXCLAMATION);
}

// --------------------------------------------------------------------------
// Locations: moves to AuditDBLocations.cpp
// --------------------------------------------------------------------------

int CAuditDB::EnumLocationTypes(CGrowArray<DWORD>& ids)
{
    ReportNotBuilt("EnumLocationTypes");
    return 0;
}

CString CAuditDB::GetLocationTypeLabel(DWORD type)
{
    ReportNotBuilt("GetLocationTypeLabel");
    return CString();
}

void CAuditDB::SetLocationTypeLabel(DWORD type, LPCTSTR label)
{
    ReportNotBuilt("SetLocationTypeLabel");
}

DWORD CAuditDB::GetLocationTypeParent(DWORD type)
{
    ReportNotBuilt("GetLocationTypeParent");
    return 0;
}

void CAuditDB::DeleteLocationType(DWORD type)
{
    ReportNotBuilt("DeleteLocationType");
}

DWORD CAuditDB::GetChildLocationType(DWORD type)
{
    ReportNotBuilt("GetChildLocationType");
    return 0;
}

DWORD CAuditDB::InsertLocationType(LPCTSTR label, DWORD parent)
{
    ReportNotBuilt("InsertLocationType");
    return 0;
}

CString CAuditDB::GetLocationName(DWORD location)
{
    ReportNotBuilt("GetLocationName");
    return CString();
}

void CAuditDB::SetLocationName(DWORD location, LPCTSTR name)
{
    ReportNotBuilt("SetLocationName");
}

DWORD CAuditDB::GetLocationParent(DWORD location)
{
    ReportNotBuilt("GetLocationParent");
    return 0;
}

DWORD CAuditDB::GetLocationType(DWORD location)
{
    ReportNotBuilt("GetLocationType");
    return 0;
}

CString CAuditDB::GetLocationIpAddress(DWORD location)
{
    ReportNotBuilt("GetLocationIpAddress");
    return CString();
}

void CAuditDB::SetLocationIpAddress(DWORD location, LPCTSTR prefixes)
{
    ReportNotBuilt("SetLocationIpAddress");
}

CString CAuditDB::GetLocationPath(DWORD location, char separator)
{
    ReportNotBuilt("GetLocationPath");
    return CString();
}

DWORD CAuditDB::FindLocationByPath(LPCTSTR path)
{
    ReportNotBuilt("FindLocationByPath");
    return 0;
}

DWORD CAuditDB::FindLocationByIpAddress(LPCTSTR address)
{
    ReportNotBuilt("FindLocationByIpAddress");
    return 0;
}

DWORD CAuditDB::AddLocation(LPCTSTR name, DWORD parent, DWORD type, LPCTSTR prefixes)
{
    ReportNotBuilt("AddLocation");
    return 0;
}

DWORD CAuditDB::AddLocationPath(LPCTSTR path)
{
    ReportNotBuilt("AddLocationPath");
    return 0;
}

void CAuditDB::DeleteLocation(DWORD location)
{
    ReportNotBuilt("DeleteLocation");
}

void CAuditDB::EnumChildLocations(DWORD parent, CGrowArray<DWORD>& ids, BOOL recursive)
{
    ReportNotBuilt("EnumChildLocations");
}

void CAuditDB::ExportLocations(LPCTSTR path)
{
    ReportNotBuilt("ExportLocations");
}

BOOL CAuditDB::IsLocationWithin(DWORD location, DWORD ancestor)
{
    ReportNotBuilt("IsLocationWithin");
    return 0;
}

// --------------------------------------------------------------------------
// Assets: moves to AuditDBAssets.cpp
// --------------------------------------------------------------------------

DWORD CAuditDB::AddAsset(LPCTSTR name, DWORD location, BOOL recordHistory, CTime date)
{
    ReportNotBuilt("AddAsset");
    return 0;
}

DWORD CAuditDB::GetAssetID(LPCTSTR name)
{
    ReportNotBuilt("GetAssetID");
    return 0;
}

int CAuditDB::FindAssetsByName(LPCTSTR text, CGrowArray<DWORD>& ids)
{
    ReportNotBuilt("FindAssetsByName");
    return 0;
}

BOOL CAuditDB::DeleteAsset(DWORD asset)
{
    ReportNotBuilt("DeleteAsset");
    return 0;
}

int CAuditDB::CountAuditedAssets(DWORD location, BOOL includeBit4, BOOL quick)
{
    ReportNotBuilt("CountAuditedAssets");
    return 0;
}

CString CAuditDB::GetAssetName(DWORD asset)
{
    ReportNotBuilt("GetAssetName");
    return CString();
}

BOOL CAuditDB::SetAssetName(DWORD asset, LPCTSTR name, CIniFile* ini, BOOL recordHistory, CTime date)
{
    ReportNotBuilt("SetAssetName");
    return 0;
}

DWORD CAuditDB::GetAssetLocation(DWORD asset)
{
    ReportNotBuilt("GetAssetLocation");
    return 0;
}

void CAuditDB::SetAssetLocation(DWORD asset, DWORD location, BOOL recordHistory, CTime date)
{
    ReportNotBuilt("SetAssetLocation");
}

int CAuditDB::EnumAssets(DWORD location, CGrowArray<DWORD>& ids, BOOL includeSubLocations)
{
    ReportNotBuilt("EnumAssets");
    return 0;
}

int CAuditDB::EnumAssetNames(CNamedIdList& list)
{
    ReportNotBuilt("EnumAssetNames");
    return 0;
}

int CAuditDB::GetAssetCategoryType(DWORD asset)
{
    ReportNotBuilt("GetAssetCategoryType");
    return -1;
}

BOOL CAuditDB::TestAssetStatus(DWORD asset, DWORD mask)
{
    ReportNotBuilt("TestAssetStatus");
    return 0;
}

BOOL CAuditDB::SetAssetStatus(DWORD asset, DWORD mask, BOOL set)
{
    ReportNotBuilt("SetAssetStatus");
    return 0;
}

CTime CAuditDB::GetAssetAuditDate(DWORD asset)
{
    ReportNotBuilt("GetAssetAuditDate");
    return CTime();
}

void CAuditDB::SetAssetAuditDate(DWORD asset, CTime date)
{
    ReportNotBuilt("SetAssetAuditDate");
}

CString CAuditDB::GetAssetMacAddress(DWORD asset)
{
    ReportNotBuilt("GetAssetMacAddress");
    return CString();
}

void CAuditDB::SetAssetMacAddress(DWORD asset, LPCTSTR address, BOOL recordHistory, CTime date)
{
    ReportNotBuilt("SetAssetMacAddress");
}

DWORD CAuditDB::FindAssetByMacAddress(LPCTSTR address, DWORD skipAsset)
{
    ReportNotBuilt("FindAssetByMacAddress");
    return 0;
}

CString CAuditDB::GetAssetIpAddress(DWORD asset)
{
    ReportNotBuilt("GetAssetIpAddress");
    return CString();
}

void CAuditDB::SetAssetIpAddress(DWORD asset, LPCTSTR address, BOOL recordHistory, CTime date)
{
    ReportNotBuilt("SetAssetIpAddress");
}

// --------------------------------------------------------------------------
// Discovered assets: moves to AuditDBDiscovered.cpp
// --------------------------------------------------------------------------

int CAuditDB::EnumDiscoveredAssets(CGrowArray<DWORD>& ids, BOOL onlyUnknown)
{
    ReportNotBuilt("EnumDiscoveredAssets");
    return 0;
}

CString CAuditDB::GetDiscoveredAssetName(DWORD id)
{
    ReportNotBuilt("GetDiscoveredAssetName");
    return CString();
}

CString CAuditDB::GetDiscoveredAssetDomain(DWORD id)
{
    ReportNotBuilt("GetDiscoveredAssetDomain");
    return CString();
}

CString CAuditDB::GetDiscoveredAssetIpAddress(DWORD id)
{
    ReportNotBuilt("GetDiscoveredAssetIpAddress");
    return CString();
}

DWORD CAuditDB::AddDiscoveredAsset(LPCTSTR name, LPCTSTR domain, LPCTSTR address)
{
    ReportNotBuilt("AddDiscoveredAsset");
    return 0;
}

void CAuditDB::DeleteDiscoveredAsset(DWORD id)
{
    ReportNotBuilt("DeleteDiscoveredAsset");
}

// --------------------------------------------------------------------------
// Attribute types and pick lists: moves to AuditDBAttributeTypes.cpp
// --------------------------------------------------------------------------

int CAuditDB::EnumPickLists(CGrowArray<DWORD>& ids)
{
    ReportNotBuilt("EnumPickLists");
    return 0;
}

CString CAuditDB::GetPickListName(DWORD list)
{
    ReportNotBuilt("GetPickListName");
    return CString();
}

void CAuditDB::SetPickListName(DWORD list, LPCTSTR name)
{
    ReportNotBuilt("SetPickListName");
}

DWORD CAuditDB::FindPickList(LPCTSTR name)
{
    ReportNotBuilt("FindPickList");
    return 0;
}

DWORD CAuditDB::AddPickList(LPCTSTR name)
{
    ReportNotBuilt("AddPickList");
    return 0;
}

void CAuditDB::DeletePickList(DWORD list)
{
    ReportNotBuilt("DeletePickList");
}

int CAuditDB::EnumPickListItems(DWORD list, CGrowArray<DWORD>& ids)
{
    ReportNotBuilt("EnumPickListItems");
    return 0;
}

DWORD CAuditDB::AddPickListItem(DWORD list, LPCTSTR text)
{
    ReportNotBuilt("AddPickListItem");
    return 0;
}

void CAuditDB::DeletePickListItem(DWORD item)
{
    ReportNotBuilt("DeletePickListItem");
}

CString CAuditDB::GetPickListItemText(DWORD item)
{
    ReportNotBuilt("GetPickListItemText");
    return CString();
}

void CAuditDB::SetPickListItemText(DWORD item, LPCTSTR text)
{
    ReportNotBuilt("SetPickListItemText");
}

int CAuditDB::EnumAttributeTypes(DWORD owner, CGrowArray<DWORD>& ids)
{
    ReportNotBuilt("EnumAttributeTypes");
    return 0;
}

DWORD CAuditDB::FindAttributeType(DWORD owner, LPCTSTR label)
{
    ReportNotBuilt("FindAttributeType");
    return 0;
}

DWORD CAuditDB::AddAttributeType(DWORD owner)
{
    ReportNotBuilt("AddAttributeType");
    return 0;
}

BOOL CAuditDB::GetAttributeType(DWORD type, CFieldDef& definition)
{
    ReportNotBuilt("GetAttributeType");
    return 0;
}

BOOL CAuditDB::SetAttributeType(DWORD type, const CFieldDef& definition)
{
    ReportNotBuilt("SetAttributeType");
    return 0;
}

void CAuditDB::DeleteAttributeType(DWORD type)
{
    ReportNotBuilt("DeleteAttributeType");
}

// --------------------------------------------------------------------------
// Attribute values, the asset field grid and the attribute queries: moves to AuditDBAttributeValues.cpp
// --------------------------------------------------------------------------

int CAuditDB::EnumAssetFieldNames(DWORD asset, CStringTable& names, BOOL userFieldsOnly)
{
    ReportNotBuilt("EnumAssetFieldNames");
    return 0;
}

int CAuditDB::EnumAssetFieldValues(LPCTSTR field, CNamedIdList& list)
{
    ReportNotBuilt("EnumAssetFieldValues");
    return 0;
}

CString CAuditDB::GetAssetFieldValue(DWORD asset, LPCTSTR field, int* historyClass)
{
    ReportNotBuilt("GetAssetFieldValue");
    return CString();
}

BOOL CAuditDB::SetAssetFieldValue(DWORD asset, LPCTSTR field, LPCTSTR value, BOOL recordHistory, CTime date)
{
    ReportNotBuilt("SetAssetFieldValue");
    return 0;
}

DWORD CAuditDB::AddAttributeValue(DWORD asset, LPCTSTR label, LPCTSTR value, BOOL recordHistory, CTime date)
{
    ReportNotBuilt("AddAttributeValue");
    return 0;
}

BOOL CAuditDB::DeleteAttributeValue(DWORD asset, LPCTSTR label, BOOL recordHistory, CTime date)
{
    ReportNotBuilt("DeleteAttributeValue");
    return 0;
}

int CAuditDB::EnumAttributeLabels(DWORD asset, CStringTable& labels)
{
    ReportNotBuilt("EnumAttributeLabels");
    return 0;
}

int CAuditDB::EnumAttributeValues(LPCTSTR label, CStringTable& values)
{
    ReportNotBuilt("EnumAttributeValues");
    return 0;
}

CString CAuditDB::GetAttributeValue(DWORD asset, LPCTSTR label)
{
    ReportNotBuilt("GetAttributeValue");
    return CString();
}

void CAuditDB::SetAttributeValue(DWORD asset, LPCTSTR label, LPCTSTR value)
{
    ReportNotBuilt("SetAttributeValue");
}

// --------------------------------------------------------------------------
// Categories, makes and models: moves to AuditDBCategories.cpp
// --------------------------------------------------------------------------

DWORD CAuditDB::FindCategory(LPCTSTR name)
{
    ReportNotBuilt("FindCategory");
    return 0;
}

int CAuditDB::EnumCategories(CNamedIdList& list, BOOL includeKnowledgeBase)
{
    ReportNotBuilt("EnumCategories");
    return 0;
}

CString CAuditDB::GetCategoryName(DWORD category)
{
    ReportNotBuilt("GetCategoryName");
    return CString();
}

void CAuditDB::SetCategoryName(DWORD category, LPCTSTR name)
{
    ReportNotBuilt("SetCategoryName");
}

int CAuditDB::GetCategoryType(DWORD category)
{
    ReportNotBuilt("GetCategoryType");
    return 0;
}

DWORD CAuditDB::AddCategory(LPCTSTR name, int type)
{
    ReportNotBuilt("AddCategory");
    return 0;
}

void CAuditDB::DeleteCategory(DWORD category)
{
    ReportNotBuilt("DeleteCategory");
}

DWORD CAuditDB::FindMake(DWORD category, LPCTSTR name)
{
    ReportNotBuilt("FindMake");
    return 0;
}

int CAuditDB::EnumMakes(DWORD category, CNamedIdList& list, BOOL includeKnowledgeBase)
{
    ReportNotBuilt("EnumMakes");
    return 0;
}

CString CAuditDB::GetMakeName(DWORD make)
{
    ReportNotBuilt("GetMakeName");
    return CString();
}

void CAuditDB::SetMakeName(DWORD make, LPCTSTR name)
{
    ReportNotBuilt("SetMakeName");
}

DWORD CAuditDB::GetMakeCategory(DWORD make)
{
    ReportNotBuilt("GetMakeCategory");
    return 0;
}

DWORD CAuditDB::AddMake(DWORD category, LPCTSTR name)
{
    ReportNotBuilt("AddMake");
    return 0;
}

void CAuditDB::DeleteMake(DWORD make)
{
    ReportNotBuilt("DeleteMake");
}

DWORD CAuditDB::FindModel(DWORD make, LPCTSTR name)
{
    ReportNotBuilt("FindModel");
    return 0;
}

int CAuditDB::EnumModels(DWORD make, CNamedIdList& list, BOOL includeKnowledgeBase)
{
    ReportNotBuilt("EnumModels");
    return 0;
}

CString CAuditDB::GetModelName(DWORD model)
{
    ReportNotBuilt("GetModelName");
    return CString();
}

void CAuditDB::SetModelName(DWORD model, LPCTSTR name)
{
    ReportNotBuilt("SetModelName");
}

DWORD CAuditDB::GetModelMake(DWORD model)
{
    ReportNotBuilt("GetModelMake");
    return 0;
}

DWORD CAuditDB::AddModel(DWORD make, LPCTSTR name)
{
    ReportNotBuilt("AddModel");
    return 0;
}

void CAuditDB::DeleteModel(DWORD model)
{
    ReportNotBuilt("DeleteModel");
}

// --------------------------------------------------------------------------
// Software folders, files and the bulk upload: moves to AuditDBSoftware.cpp
// --------------------------------------------------------------------------

DWORD CAuditDB::AddFileLink(DWORD asset, DWORD folder, DWORD file)
{
    ReportNotBuilt("AddFileLink");
    return 0;
}

int CAuditDB::EnumFileLinks(DWORD asset, CGrowArray<DWORD>& ids, DWORD application)
{
    ReportNotBuilt("EnumFileLinks");
    return 0;
}

DWORD CAuditDB::GetFileLinkAsset(DWORD link)
{
    ReportNotBuilt("GetFileLinkAsset");
    return 0;
}

DWORD CAuditDB::GetFileLinkFolder(DWORD link)
{
    ReportNotBuilt("GetFileLinkFolder");
    return 0;
}

DWORD CAuditDB::GetFileLinkFile(DWORD link)
{
    ReportNotBuilt("GetFileLinkFile");
    return 0;
}

BOOL CAuditDB::UploadFiles(CTableDatabase& dump, LPCTSTR baseName, const CGrowArray<DWORD>& applications,
                           LPCTSTR folderPath)
{
    ReportNotBuilt("UploadFiles");
    return 0;
}

int CAuditDB::EnumAssetSubFolders(DWORD asset, DWORD parent, CGrowArray<DWORD>& ids)
{
    ReportNotBuilt("EnumAssetSubFolders");
    return 0;
}

CString CAuditDB::GetFolderName(DWORD folder)
{
    ReportNotBuilt("GetFolderName");
    return CString();
}

CString CAuditDB::GetFolderPath(DWORD folder)
{
    ReportNotBuilt("GetFolderPath");
    return CString();
}

DWORD CAuditDB::GetFolderParent(DWORD folder)
{
    ReportNotBuilt("GetFolderParent");
    return 0;
}

BOOL CAuditDB::IsFolderTreeResolved(DWORD folder, DWORD asset, BOOL applicationFlag)
{
    ReportNotBuilt("IsFolderTreeResolved");
    return 0;
}

DWORD CAuditDB::MergeFolder(DWORD asset, LPCTSTR name, DWORD parent)
{
    ReportNotBuilt("MergeFolder");
    return 0;
}

int CAuditDB::EnumApplicationFiles(DWORD application, CGrowArray<DWORD>& ids)
{
    ReportNotBuilt("EnumApplicationFiles");
    return 0;
}

int CAuditDB::EnumAssetFolderFiles(DWORD asset, DWORD folder, CGrowArray<DWORD>& ids)
{
    ReportNotBuilt("EnumAssetFolderFiles");
    return 0;
}

CString CAuditDB::GetFileName(DWORD file)
{
    ReportNotBuilt("GetFileName");
    return CString();
}

DWORD CAuditDB::GetFileSize(DWORD file)
{
    ReportNotBuilt("GetFileSize");
    return 0;
}

DWORD CAuditDB::GetFileCrc(DWORD file)
{
    ReportNotBuilt("GetFileCrc");
    return 0;
}

DWORD CAuditDB::GetFileDate(DWORD file)
{
    ReportNotBuilt("GetFileDate");
    return 0;
}

CString CAuditDB::GetFileManufacturer(DWORD file)
{
    ReportNotBuilt("GetFileManufacturer");
    return CString();
}

CString CAuditDB::GetFileProduct(DWORD file)
{
    ReportNotBuilt("GetFileProduct");
    return CString();
}

CString CAuditDB::GetFileVersion(DWORD file)
{
    ReportNotBuilt("GetFileVersion");
    return CString();
}

DWORD CAuditDB::GetFileApplication(DWORD file)
{
    ReportNotBuilt("GetFileApplication");
    return 0;
}

void CAuditDB::MergeFile(DWORD asset, DWORD folder, DWORD crc, LPCTSTR name, DWORD size, DWORD date,
                         LPCTSTR manufacturer, LPCTSTR product, LPCTSTR version, DWORD application)
{
    ReportNotBuilt("MergeFile");
}

void CAuditDB::MergeFileFromRecSet(DWORD asset, CRecSet& files, DWORD application)
{
    ReportNotBuilt("MergeFileFromRecSet");
}

BOOL CAuditDB::SetFileApplication(DWORD file, DWORD application)
{
    ReportNotBuilt("SetFileApplication");
    return 0;
}

BOOL CAuditDB::ClearFileApplication(DWORD file)
{
    ReportNotBuilt("ClearFileApplication");
    return 0;
}

BOOL CAuditDB::ClearApplicationFiles(DWORD application)
{
    ReportNotBuilt("ClearApplicationFiles");
    return 0;
}

// --------------------------------------------------------------------------
// Captured files: moves to AuditDBCapturedFiles.cpp
// --------------------------------------------------------------------------

int CAuditDB::EnumCapturedFiles(DWORD asset, CNamedIdList& list)
{
    ReportNotBuilt("EnumCapturedFiles");
    return 0;
}

CString CAuditDB::GetCapturedFileContent(DWORD captured)
{
    ReportNotBuilt("GetCapturedFileContent");
    return CString();
}

DWORD CAuditDB::SetCapturedFile(DWORD asset, LPCTSTR name, LPCTSTR content)
{
    ReportNotBuilt("SetCapturedFile");
    return 0;
}

void CAuditDB::DeleteCapturedFiles(DWORD asset)
{
    ReportNotBuilt("DeleteCapturedFiles");
}

// --------------------------------------------------------------------------
// Applications, installations and operating-system records: moves to AuditDBApplications.cpp
// --------------------------------------------------------------------------

int CAuditDB::EnumAssetApplications(DWORD asset, CNamedIdList& list, DWORD mask)
{
    ReportNotBuilt("EnumAssetApplications");
    return 0;
}

int CAuditDB::EnumApplicationAssets(DWORD application, CNamedIdList& list)
{
    ReportNotBuilt("EnumApplicationAssets");
    return 0;
}

DWORD CAuditDB::FindAppInstall(DWORD asset, DWORD application)
{
    ReportNotBuilt("FindAppInstall");
    return 0;
}

CString CAuditDB::GetAppInstallSerial(DWORD install)
{
    ReportNotBuilt("GetAppInstallSerial");
    return CString();
}

DWORD CAuditDB::GetAppInstallFlags(DWORD install)
{
    ReportNotBuilt("GetAppInstallFlags");
    return 0;
}

DWORD CAuditDB::GetAppInstallFileCount(DWORD install)
{
    ReportNotBuilt("GetAppInstallFileCount");
    return 0;
}

DWORD CAuditDB::GetAppInstallApplication(DWORD install)
{
    ReportNotBuilt("GetAppInstallApplication");
    return 0;
}

DWORD CAuditDB::AddAppInstall(DWORD asset, DWORD application, LPCTSTR serial, DWORD flags)
{
    ReportNotBuilt("AddAppInstall");
    return 0;
}

BOOL CAuditDB::IsApplicationInstalled(DWORD asset, DWORD application)
{
    ReportNotBuilt("IsApplicationInstalled");
    return 0;
}

BOOL CAuditDB::DeleteAppInstall(DWORD asset, DWORD application)
{
    ReportNotBuilt("DeleteAppInstall");
    return 0;
}

DWORD CAuditDB::FindApplicationByName(LPCTSTR title)
{
    ReportNotBuilt("FindApplicationByName");
    return 0;
}

CString CAuditDB::GetApplicationName(DWORD application, int aliasDepth, BOOL withVersion)
{
    ReportNotBuilt("GetApplicationName");
    return CString();
}

CString CAuditDB::GetApplicationVersion(DWORD application)
{
    ReportNotBuilt("GetApplicationVersion");
    return CString();
}

BOOL CAuditDB::TestApplicationFlags(DWORD application, DWORD mask)
{
    ReportNotBuilt("TestApplicationFlags");
    return 0;
}

void CAuditDB::SetApplicationFlags(DWORD application, DWORD mask, BOOL set)
{
    ReportNotBuilt("SetApplicationFlags");
}

DWORD CAuditDB::AddApplication(LPCTSTR manufacturer, LPCTSTR product, LPCTSTR version, DWORD flags)
{
    ReportNotBuilt("AddApplication");
    return 0;
}

void CAuditDB::SetApplicationAlias(DWORD application, DWORD target)
{
    ReportNotBuilt("SetApplicationAlias");
}

DWORD CAuditDB::GetApplicationAlias(DWORD application)
{
    ReportNotBuilt("GetApplicationAlias");
    return 0;
}

int CAuditDB::EnumApplicationAliases(DWORD application, CGrowArray<DWORD>& ids)
{
    ReportNotBuilt("EnumApplicationAliases");
    return 0;
}

void CAuditDB::DeleteAssetSoftware(DWORD asset)
{
    ReportNotBuilt("DeleteAssetSoftware");
}

int CAuditDB::ConstOneB(DWORD value)
{
    ReportNotBuilt("ConstOneB");
    return 0;
}

void CAuditDB::ReplaceOperatingSystemRecords()
{
    ReportNotBuilt("ReplaceOperatingSystemRecords");
}

// --------------------------------------------------------------------------
// Licence types, licence usage and serial-number locations: moves to AuditDBLicences.cpp
// --------------------------------------------------------------------------

BOOL CAuditDB::GetLicenceUsage(DWORD location, DWORD application, DWORD& licenceType, int& installed, int& free)
{
    ReportNotBuilt("GetLicenceUsage");
    return 0;
}

int CAuditDB::GetApplicationLicenceCount(DWORD application)
{
    ReportNotBuilt("GetApplicationLicenceCount");
    return 0;
}

DWORD CAuditDB::GetApplicationLicenceType(DWORD application)
{
    ReportNotBuilt("GetApplicationLicenceType");
    return 0;
}

int CAuditDB::GetLicenceType(DWORD licenceType, CString& name, DWORD& flags)
{
    ReportNotBuilt("GetLicenceType");
    return 0;
}

CString CAuditDB::GetLicenceTypeName(DWORD licenceType)
{
    ReportNotBuilt("GetLicenceTypeName");
    return CString();
}

int CAuditDB::EnumLicenceTypes(CGrowArray<DWORD>& ids)
{
    ReportNotBuilt("EnumLicenceTypes");
    return 0;
}

BOOL CAuditDB::TestLicenceTypeFlags(DWORD licenceType, DWORD mask)
{
    ReportNotBuilt("TestLicenceTypeFlags");
    return 0;
}

BOOL CAuditDB::SetLicenceTypeFlags(DWORD licenceType, DWORD mask, BOOL set)
{
    ReportNotBuilt("SetLicenceTypeFlags");
    return 0;
}

void CAuditDB::SetLicenceTypeName(DWORD licenceType, LPCTSTR name)
{
    ReportNotBuilt("SetLicenceTypeName");
}

int CAuditDB::DeleteLicenceType(DWORD licenceType)
{
    ReportNotBuilt("DeleteLicenceType");
    return 0;
}

DWORD CAuditDB::AddLicenceType(LPCTSTR name)
{
    ReportNotBuilt("AddLicenceType");
    return 0;
}

void CAuditDB::SetApplicationLicence(DWORD application, int licenceType, int licenceCount)
{
    ReportNotBuilt("SetApplicationLicence");
}

int CAuditDB::EnumSerialLocations(CGrowArray<DWORD>& ids, BOOL includeKnowledgeBase)
{
    ReportNotBuilt("EnumSerialLocations");
    return 0;
}

DWORD CAuditDB::AddSerialLocation(LPCTSTR application, LPCTSTR key, LPCTSTR item)
{
    ReportNotBuilt("AddSerialLocation");
    return 0;
}

void CAuditDB::DeleteSerialLocation(DWORD location)
{
    ReportNotBuilt("DeleteSerialLocation");
}

CString CAuditDB::GetSerialLocationApp(DWORD location)
{
    ReportNotBuilt("GetSerialLocationApp");
    return CString();
}

CString CAuditDB::GetSerialLocationKey(DWORD location)
{
    ReportNotBuilt("GetSerialLocationKey");
    return CString();
}

CString CAuditDB::GetSerialLocationItem(DWORD location)
{
    ReportNotBuilt("GetSerialLocationItem");
    return CString();
}

void CAuditDB::SetSerialLocationApp(DWORD location, LPCTSTR text)
{
    ReportNotBuilt("SetSerialLocationApp");
}

void CAuditDB::SetSerialLocationKey(DWORD location, LPCTSTR text)
{
    ReportNotBuilt("SetSerialLocationKey");
}

void CAuditDB::SetSerialLocationItem(DWORD location, LPCTSTR text)
{
    ReportNotBuilt("SetSerialLocationItem");
}

// --------------------------------------------------------------------------
// Hardware categories and hardware data: moves to AuditDBHardware.cpp
// --------------------------------------------------------------------------

void CAuditDB::RecordHardwareChanges(DWORD asset, CGrowArray<CNameValuePair>& before, CGrowArray<CNameValuePair>& after,
                                     CTime date)
{
    ReportNotBuilt("RecordHardwareChanges");
}

int CAuditDB::EnumHardwareCategories(DWORD asset, DWORD parent, CGrowArray<DWORD>& ids)
{
    ReportNotBuilt("EnumHardwareCategories");
    return 0;
}

CString CAuditDB::GetHardwareCategoryName(DWORD category, BOOL fullPath)
{
    ReportNotBuilt("GetHardwareCategoryName");
    return CString();
}

int CAuditDB::GetHardwareCategoryIcon(DWORD category)
{
    ReportNotBuilt("GetHardwareCategoryIcon");
    return 0;
}

DWORD CAuditDB::GetHardwareCategoryParent(DWORD category)
{
    ReportNotBuilt("GetHardwareCategoryParent");
    return 0;
}

DWORD CAuditDB::FindHardwareCategory(LPCTSTR path)
{
    ReportNotBuilt("FindHardwareCategory");
    return 0;
}

DWORD CAuditDB::AddHardwareCategory(LPCTSTR name, DWORD parent, int icon)
{
    ReportNotBuilt("AddHardwareCategory");
    return 0;
}

void CAuditDB::SetHardwareCategoryIcon(DWORD category, int icon)
{
    ReportNotBuilt("SetHardwareCategoryIcon");
}

void CAuditDB::DeleteHardwareCategory(DWORD category)
{
    ReportNotBuilt("DeleteHardwareCategory");
}

DWORD CAuditDB::GetHardwareItemCategory(DWORD item)
{
    ReportNotBuilt("GetHardwareItemCategory");
    return 0;
}

DWORD CAuditDB::GetHardwareItemAsset(DWORD item)
{
    ReportNotBuilt("GetHardwareItemAsset");
    return 0;
}

CString CAuditDB::GetHardwareItemKey(DWORD item)
{
    ReportNotBuilt("GetHardwareItemKey");
    return CString();
}

CString CAuditDB::GetHardwareItemValue(DWORD item)
{
    ReportNotBuilt("GetHardwareItemValue");
    return CString();
}

void CAuditDB::SetHardwareItemCategory(DWORD item, DWORD category)
{
    ReportNotBuilt("SetHardwareItemCategory");
}

void CAuditDB::SetHardwareItemKey(DWORD item, LPCTSTR key)
{
    ReportNotBuilt("SetHardwareItemKey");
}

DWORD CAuditDB::SetHardwareItemValue(DWORD item, LPCTSTR value, BOOL recordHistory, CTime date)
{
    ReportNotBuilt("SetHardwareItemValue");
    return 0;
}

DWORD CAuditDB::AddHardwareItem(DWORD asset, DWORD category, LPCTSTR key, LPCTSTR value)
{
    ReportNotBuilt("AddHardwareItem");
    return 0;
}

int CAuditDB::GetAssetHardwareItems(DWORD asset, CGrowArray<CNameValuePair>& items)
{
    ReportNotBuilt("GetAssetHardwareItems");
    return 0;
}

int CAuditDB::EnumHardwareKeys(DWORD asset, DWORD category, CStringTable& keys)
{
    ReportNotBuilt("EnumHardwareKeys");
    return 0;
}

int CAuditDB::EnumHardwareValues(DWORD category, LPCTSTR key, CNamedIdList& list)
{
    ReportNotBuilt("EnumHardwareValues");
    return 0;
}

int CAuditDB::EnumHardwareItems(DWORD asset, DWORD category, CGrowArray<DWORD>& ids)
{
    ReportNotBuilt("EnumHardwareItems");
    return 0;
}

DWORD CAuditDB::FindHardwareItem(DWORD asset, LPCTSTR path, LPCTSTR key)
{
    ReportNotBuilt("FindHardwareItem");
    return 0;
}

void CAuditDB::DeleteHardwareItem(DWORD item)
{
    ReportNotBuilt("DeleteHardwareItem");
}

void CAuditDB::DeleteAssetHardware(DWORD asset)
{
    ReportNotBuilt("DeleteAssetHardware");
}

int CAuditDB::EnumOperatingSystemKeys(DWORD asset, CStringTable& keys)
{
    ReportNotBuilt("EnumOperatingSystemKeys");
    return 0;
}

CString CAuditDB::GetOperatingSystemValue(DWORD asset, LPCTSTR key)
{
    ReportNotBuilt("GetOperatingSystemValue");
    return CString();
}

int CAuditDB::EnumOperatingSystemValues(LPCTSTR key, CNamedIdList& list)
{
    ReportNotBuilt("EnumOperatingSystemValues");
    return 0;
}

// --------------------------------------------------------------------------
// Hardware and software queries across assets: moves to AuditDBQueries.cpp
// --------------------------------------------------------------------------

int CAuditDB::QueryHardwareValues(const CGrowArray<DWORD>& assets, LPCTSTR path, CNamedIdList& list)
{
    ReportNotBuilt("QueryHardwareValues");
    return 0;
}

int CAuditDB::QueryHardwareKeys(const CGrowArray<DWORD>& assets, DWORD category, CStringTable& keys)
{
    ReportNotBuilt("QueryHardwareKeys");
    return 0;
}

int CAuditDB::QueryHardwareKeyValues(const CGrowArray<DWORD>& assets, LPCTSTR path, LPCTSTR key, CStringTable& values)
{
    ReportNotBuilt("QueryHardwareKeyValues");
    return 0;
}

int CAuditDB::FindAssetsByHardwareValue(const CGrowArray<DWORD>& assets, LPCTSTR path, LPCTSTR key, LPCTSTR value,
                                        CGrowArray<DWORD>& found)
{
    ReportNotBuilt("FindAssetsByHardwareValue");
    return 0;
}

int CAuditDB::QueryOperatingSystemKeys(const CGrowArray<DWORD>& assets, CStringTable& keys)
{
    ReportNotBuilt("QueryOperatingSystemKeys");
    return 0;
}

int CAuditDB::QueryOperatingSystemValues(const CGrowArray<DWORD>& assets, LPCTSTR key, CStringTable& values)
{
    ReportNotBuilt("QueryOperatingSystemValues");
    return 0;
}

int CAuditDB::FindAssetsByOperatingSystemValue(const CGrowArray<DWORD>& assets, LPCTSTR key, LPCTSTR value,
                                               CNamedIdList& list)
{
    ReportNotBuilt("FindAssetsByOperatingSystemValue");
    return 0;
}

int CAuditDB::QueryInstalledApplications(const CGrowArray<DWORD>& assets, CNamedIdList& list, DWORD mask,
                                         int aliasDepth, BOOL skipAliases, BOOL skipFlag8)
{
    ReportNotBuilt("QueryInstalledApplications");
    return 0;
}

int CAuditDB::FindAssetsByApplication(const CGrowArray<DWORD>& assets, DWORD application, CNamedIdList& list,
                                      BOOL withAliases)
{
    ReportNotBuilt("FindAssetsByApplication");
    return 0;
}

int CAuditDB::QueryFileLinks(const CGrowArray<DWORD>& assets, LPCTSTR pattern, CGrowArray<DWORD>& links,
                             CGrowArray<DWORD>& linkAssets, BOOL withApplication, BOOL withoutApplication)
{
    ReportNotBuilt("QueryFileLinks");
    return 0;
}

int CAuditDB::EnumFileAssets(DWORD file, CGrowArray<DWORD>& ids)
{
    ReportNotBuilt("EnumFileAssets");
    return 0;
}

int CAuditDB::QueryAssetFieldNames(const CGrowArray<DWORD>& assets, CStringTable& names)
{
    ReportNotBuilt("QueryAssetFieldNames");
    return 0;
}

int CAuditDB::QueryAssetFieldValues(const CGrowArray<DWORD>& assets, LPCTSTR field, CStringTable& values)
{
    ReportNotBuilt("QueryAssetFieldValues");
    return 0;
}

int CAuditDB::FindAssetsByFieldValue(const CGrowArray<DWORD>& assets, LPCTSTR field, LPCTSTR value,
                                     CGrowArray<DWORD>& found)
{
    ReportNotBuilt("FindAssetsByFieldValue");
    return 0;
}

// --------------------------------------------------------------------------
// Internet history and cookies: moves to AuditDBInternet.cpp
// --------------------------------------------------------------------------

DWORD CAuditDB::AddInternetHistory(DWORD asset, CTime date, LPCTSTR site, int pageCount)
{
    ReportNotBuilt("AddInternetHistory");
    return 0;
}

int CAuditDB::CountInternetHistory(DWORD asset)
{
    ReportNotBuilt("CountInternetHistory");
    return 0;
}

int CAuditDB::EnumInternetHistoryDates(DWORD asset, CStringTable& dates)
{
    ReportNotBuilt("EnumInternetHistoryDates");
    return 0;
}

int CAuditDB::EnumInternetHistory(DWORD asset, LPCTSTR dateText, CGrowArray<DWORD>& ids)
{
    ReportNotBuilt("EnumInternetHistory");
    return 0;
}

int CAuditDB::FindInternetHistory(LPCTSTR pattern, DWORD asset, CGrowArray<DWORD>& ids)
{
    ReportNotBuilt("FindInternetHistory");
    return 0;
}

CTime CAuditDB::GetInternetHistoryDate(DWORD id)
{
    ReportNotBuilt("GetInternetHistoryDate");
    return CTime();
}

CString CAuditDB::GetInternetHistorySite(DWORD id)
{
    ReportNotBuilt("GetInternetHistorySite");
    return CString();
}

int CAuditDB::GetInternetHistoryPageCount(DWORD id)
{
    ReportNotBuilt("GetInternetHistoryPageCount");
    return 0;
}

void CAuditDB::DeleteAssetInternetHistory(DWORD asset)
{
    ReportNotBuilt("DeleteAssetInternetHistory");
}

void CAuditDB::DeleteInternetHistory(DWORD id)
{
    ReportNotBuilt("DeleteInternetHistory");
}

int CAuditDB::PurgeInternetData(CTime before, CGrowArray<DWORD>& historyIds, CGrowArray<DWORD>& cookieIds)
{
    ReportNotBuilt("PurgeInternetData");
    return 0;
}

DWORD CAuditDB::AddCookie(DWORD asset, CTime date, LPCTSTR name)
{
    ReportNotBuilt("AddCookie");
    return 0;
}

int CAuditDB::CountCookies(DWORD asset)
{
    ReportNotBuilt("CountCookies");
    return 0;
}

int CAuditDB::EnumCookies(DWORD asset, CGrowArray<DWORD>& ids)
{
    ReportNotBuilt("EnumCookies");
    return 0;
}

int CAuditDB::FindCookies(LPCTSTR pattern, DWORD asset, CGrowArray<DWORD>& ids)
{
    ReportNotBuilt("FindCookies");
    return 0;
}

CString CAuditDB::GetCookieName(DWORD id)
{
    ReportNotBuilt("GetCookieName");
    return CString();
}

CTime CAuditDB::GetCookieDate(DWORD id)
{
    ReportNotBuilt("GetCookieDate");
    return CTime();
}

void CAuditDB::DeleteAssetCookies(DWORD asset)
{
    ReportNotBuilt("DeleteAssetCookies");
}

void CAuditDB::DeleteCookie(DWORD id)
{
    ReportNotBuilt("DeleteCookie");
}
// --------------------------------------------------------------------------
// Schema upgrades of the two older layouts: moves to AuditDBUpgrades.cpp
// --------------------------------------------------------------------------

void CAuditDB::UpgradeTo47()
{
    ReportNotBuilt("UpgradeTo47");
}

void CAuditDB::UpgradeTo500()
{
    ReportNotBuilt("UpgradeTo500");
}
