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
// Hardware and software queries across assets: moves to AuditDBQueries.cpp
// --------------------------------------------------------------------------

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
