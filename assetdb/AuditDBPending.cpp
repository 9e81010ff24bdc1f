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
