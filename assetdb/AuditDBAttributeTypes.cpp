// The user-defined attribute types (ATTRTYPE) and the pick lists (PICKTYPE)
// with their entries (PICKDATA). A Picklist type names its pick list by name
// in _MIN, looked up on every read.
#include "assetdb/AuditDB.h"

#include "assetdb/FieldDef.h"
#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"

int CAuditDB::EnumPickLists(CGrowArray<DWORD>& ids)
{
    return EnumIDs("PICKTYPE", ids);
}

CString CAuditDB::GetPickListName(DWORD list)
{
    return GetString("PICKTYPE", "_NAME", list);
}

void CAuditDB::SetPickListName(DWORD list, LPCTSTR name)
{
    Execute(SqlFormat("update PICKTYPE set _NAME=%s where _ID=%d", {SqlQuote(name), list}));
}

DWORD CAuditDB::FindPickList(LPCTSTR name)
{
    DWORD id = 0;
    ReadFirstId(SqlFormat("select _ID from PICKTYPE where _NAME = %s", {SqlQuote(name)}), id);
    return id;
}

DWORD CAuditDB::AddPickList(LPCTSTR name)
{
    return InsertRecord("PICKTYPE", "_NAME", SqlQuote(name));
}

void CAuditDB::DeletePickList(DWORD list)
{
    Execute(SqlFormat("delete from PICKTYPE where _ID = %d", {list}));
    Execute(SqlFormat("delete from PICKDATA where _LISTID = %d", {list}));
}

int CAuditDB::EnumPickListItems(DWORD list, CGrowArray<DWORD>& ids)
{
    return EnumIDs("PICKDATA", ids, SqlFormat("_LISTID=%d", {list}));
}

DWORD CAuditDB::AddPickListItem(DWORD list, LPCTSTR text)
{
    return InsertRecord("PICKDATA", "_LISTID,_DATA", SqlFormat("%d,%s", {list, SqlQuote(text)}));
}

void CAuditDB::DeletePickListItem(DWORD item)
{
    Execute(SqlFormat("delete from PICKDATA where _ID=%d", {item}));
}

CString CAuditDB::GetPickListItemText(DWORD item)
{
    return GetString("PICKDATA", "_DATA", item);
}

void CAuditDB::SetPickListItemText(DWORD item, LPCTSTR text)
{
    Execute(SqlFormat("update PICKDATA set _DATA=%s where _ID=%d", {SqlQuote(text), item}));
}

int CAuditDB::EnumAttributeTypes(DWORD owner, CGrowArray<DWORD>& ids)
{
    ForEachRow(SqlFormat("select _ID from ATTRTYPE where _OWNER=%d", {owner}),
               [&](CSqlRecSet& rs) { ids.Add(DWORD(rs.GetColInt(0))); });
    return ids.GetSize();
}

DWORD CAuditDB::FindAttributeType(DWORD owner, LPCTSTR label)
{
    DWORD id = 0;
    ReadFirstId(SqlFormat("select _ID from ATTRTYPE where _OWNER=%d and _LABEL=%s", {owner, SqlQuote(label)}), id);
    return id;
}

DWORD CAuditDB::AddAttributeType(DWORD owner)
{
    // "New Type", "New Type (2)", ...: the first label the owner does not
    // use yet.
    CString label = "New Type";
    for (int n = 2; FindAttributeType(owner, label) != 0; ++n)
        label.Format("New Type (%d)", n);
    const DWORD id = InsertRecord("ATTRTYPE", "_LABEL", SqlQuote(label));
    if (id == 0)
        return 0;
    CFieldDef definition(label);
    definition.SetOwner(int(owner));
    SetAttributeType(id, definition);
    return id;
}

BOOL CAuditDB::GetAttributeType(DWORD type, CFieldDef& definition)
{
    // Read whole before the definition changes: a missing row leaves it as
    // it was.
    CFieldDef row;
    if (!ReadFirstRow(SqlFormat("select _LABEL,_OWNER,_TYPE,_MANDATORY,_MIN,_MAX from ATTRTYPE where _ID = %d", {type}),
                      [&](CSqlRecSet& rs) {
                          row.m_strLabel = rs.GetColStr(0);
                          row.m_nOwner = rs.GetColInt(1);
                          row.m_nType = rs.GetColInt(2);
                          row.m_bMandatory = rs.GetColInt(3);
                          row.m_strMin = rs.GetColStr(4);
                          row.m_strMax = rs.GetColStr(5);
                      }))
        return 0;
    definition.m_strLabel = row.m_strLabel;
    definition.m_nOwner = row.m_nOwner;
    definition.m_nType = row.m_nType;
    definition.m_bMandatory = row.m_bMandatory;
    definition.m_strMin = row.m_strMin;
    definition.m_strMax = row.m_strMax;
    if (definition.m_nType == CFieldDef::kPicklist) {
        if (const DWORD list = FindPickList(definition.m_strMin)) {
            definition.m_PickList.RemoveAll();
            CGrowArray<DWORD> items;
            EnumPickListItems(list, items);
            for (int i = 0; i < items.GetSize(); ++i)
                definition.m_PickList.Add(GetPickListItemText(*items.GetAt(i)));
        }
    }
    return 1;
}

BOOL CAuditDB::SetAttributeType(DWORD type, const CFieldDef& definition)
{
    return Execute(
        SqlFormat("update ATTRTYPE set _LABEL=%s,_OWNER=%d,_TYPE=%d,_MANDATORY=%d,_MIN=%s,_MAX=%s where "
                  "_ID=%d",
                  {SqlQuote(definition.m_strLabel), definition.m_nOwner, definition.m_nType, definition.m_bMandatory,
                   SqlQuote(definition.m_strMin), SqlQuote(definition.m_strMax), type}));
}

void CAuditDB::DeleteAttributeType(DWORD type)
{
    Execute(SqlFormat("delete from ATTRTYPE where _ID=%d", {type}));
}
