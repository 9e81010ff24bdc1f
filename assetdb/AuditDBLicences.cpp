// Licence types (LICTYPE) and the licence columns of the catalogue, the
// usage of an application's licences over a location, licence totals by
// application name (SWLIC) and the registry places of serial numbers
// (SWSERIAL), merged with the Knowledge Base's in one id space.
#include "assetdb/AuditDB.h"

#include "assetdb/IdEncoding.h"
#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"
#include "lib/KnowledgeBase.h"

BOOL CAuditDB::GetLicenceUsage(DWORD location, DWORD application, DWORD& licenceType, int& installed, int& free)
{
    CNamedIdList assets;
    installed = FindAssetsByApplicationInLocation(location, application, assets, 1);
    licenceType = GetApplicationLicenceType(application);
    CString name;
    DWORD flags = 0;
    GetLicenceType(licenceType, name, flags);
    // Per PC: the licences held less the computers that have the
    // application, below 0 when too few are held.
    free = (flags & 1) ? GetApplicationLicenceCount(application) - installed : 0;
    return 1;
}

int CAuditDB::GetApplicationLicenceCount(DWORD application)
{
    return GetInt("APPS", "_LICCOUNT", application);
}

DWORD CAuditDB::GetApplicationLicenceType(DWORD application)
{
    return DWORD(GetInt("APPS", "_LICTYPE", application));
}

int CAuditDB::GetLicenceType(DWORD licenceType, CString& name, DWORD& flags)
{
    name = GetLicenceTypeName(licenceType);
    flags = DWORD(GetInt("LICTYPE", "_FLAGS", licenceType));
    return 0;
}

CString CAuditDB::GetLicenceTypeName(DWORD licenceType)
{
    return GetString("LICTYPE", "_NAME", licenceType);
}

int CAuditDB::EnumLicenceTypes(CGrowArray<DWORD>& ids)
{
    return EnumIDs("LICTYPE", ids);
}

BOOL CAuditDB::TestLicenceTypeFlags(DWORD licenceType, DWORD mask)
{
    return (DWORD(GetInt("LICTYPE", "_FLAGS", licenceType)) & mask) != 0;
}

BOOL CAuditDB::SetLicenceTypeFlags(DWORD licenceType, DWORD mask, BOOL set)
{
    const DWORD old = DWORD(GetInt("LICTYPE", "_FLAGS", licenceType));
    const BOOL was = (old & mask) != 0 ? 1 : 0;
    DWORD flags = old;
    if (set != was)
        flags = set ? (old | mask) : (old & ~mask);
    Execute(SqlFormat("update LICTYPE set _FLAGS=%d where _ID=%d", {flags, licenceType}));
    return was;
}

void CAuditDB::SetLicenceTypeName(DWORD licenceType, LPCTSTR name)
{
    // Renaming a type also clears its flags.
    Execute(SqlFormat("update LICTYPE set _NAME=%s,_FLAGS=0 where _ID=%d", {SqlQuote(name), licenceType}));
}

int CAuditDB::DeleteLicenceType(DWORD licenceType)
{
    // A type whose use cannot be read is not deleted either.
    std::optional<int> user;
    if (!ReadFirstInt(SqlFormat("select * from APPS where _LICTYPE=%d", {licenceType}), user) || user)
        return -1;
    Execute(SqlFormat("delete from LICTYPE where _ID = %d", {licenceType}));
    return 0;
}

DWORD CAuditDB::AddLicenceType(LPCTSTR name)
{
    return InsertRecord("LICTYPE", "_NAME,_FLAGS", SqlFormat("%s,%d", {SqlQuote(name), 0}));
}

void CAuditDB::SetApplicationLicence(DWORD application, int licenceType, int licenceCount)
{
    if (licenceType != -1)
        Execute(SqlFormat("update APPS set _LICTYPE=%d where _ID=%d", {licenceType, application}));
    if (licenceCount != -1)
        Execute(SqlFormat("update APPS set _LICCOUNT=%d where _ID=%d", {licenceCount, application}));
}

int CAuditDB::GetLicenceTotal(LPCTSTR application, int licenceType)
{
    std::optional<int> total;
    ReadFirstInt(SqlFormat("select _TOTAL from SWLIC where _APP=%s and _TYPE=%d", {SqlQuote(application), licenceType}),
                 total);
    return total.value_or(-3);
}

DWORD CAuditDB::SetLicenceTotals(LPCTSTR application, int licenceType, int total, int authorized)
{
    std::optional<int> row;
    if (!ReadFirstInt(SqlFormat("select _ID from SWLIC where _TYPE=%d and _APP=%s", {licenceType, SqlQuote(application)}),
                      row))
        return 0;
    if (row) {
        Execute(SqlFormat("update SWLIC set _TOTAL=%d,_AUTHORIZED=%d where _ID=%d", {total, authorized, *row}));
        return DWORD(*row);
    }
    return InsertRecord("SWLIC", "_TYPE,_APP,_TOTAL,_AUTHORIZED",
                        SqlFormat("%d,%s,%d,%d", {licenceType, SqlQuote(application), total, authorized}));
}

int CAuditDB::ListLicenceTotals(int licenceType, CGrowArray<CString>& names, CGrowArray<DWORD>& totals,
                                CGrowArray<DWORD>& authorized)
{
    names.RemoveAll();
    totals.RemoveAll();
    authorized.RemoveAll();
    ForEachRow(SqlFormat("select _APP,_TOTAL,_AUTHORIZED from SWLIC where _TYPE=%d", {licenceType}),
               [&](CSqlRecSet& rs) {
                   names.Add(rs.GetColStr(0));
                   totals.Add(DWORD(rs.GetColInt(1)));
                   authorized.Add(DWORD(rs.GetColInt(2)));
               });
    return names.GetSize();
}

int CAuditDB::GetLicenceAuthorized(LPCTSTR application, int licenceType)
{
    std::optional<int> authorized;
    ReadFirstInt(SqlFormat("select _AUTHORIZED from SWLIC where _TYPE=%d and _APP=%s",
                           {licenceType, SqlQuote(application)}),
                 authorized);
    return authorized.value_or(0);
}

int CAuditDB::EnumSerialLocations(CGrowArray<DWORD>& ids, BOOL includeKnowledgeBase)
{
    ids.RemoveAll();
    if (includeKnowledgeBase && m_pKnowledgeBase)
        m_pKnowledgeBase->EnumSerialLocations(ids);
    ForEachRow("select _ID from SWSERIAL",
               [&](CSqlRecSet& rs) { ids.Add(CombinedIdOf(DWORD(rs.GetColInt(0)))); });
    return ids.GetSize();
}

DWORD CAuditDB::AddSerialLocation(LPCTSTR application, LPCTSTR key, LPCTSTR item)
{
    // The row's own _ID, not its id in the combined space.
    return InsertRecord("SWSERIAL", "_APPNAME,_REGKEY,_REGITEM",
                        SqlFormat("%s,%s,%s", {SqlQuote(application), SqlQuote(key), SqlQuote(item)}));
}

void CAuditDB::DeleteSerialLocation(DWORD location)
{
    // The Knowledge Base's locations are never deleted.
    if (!IsKnowledgeBaseSerialLocation(location))
        Execute(SqlFormat("delete from SWSERIAL where _ID=%d", {RowIdOf(location)}));
}

CString CAuditDB::GetSerialLocationApp(DWORD location)
{
    if (IsKnowledgeBaseSerialLocation(location))
        return m_pKnowledgeBase ? m_pKnowledgeBase->GetSerialLocationApp(location) : CString();
    return GetString("SWSERIAL", "_APPNAME", RowIdOf(location));
}

CString CAuditDB::GetSerialLocationKey(DWORD location)
{
    if (IsKnowledgeBaseSerialLocation(location))
        return m_pKnowledgeBase ? m_pKnowledgeBase->GetSerialLocationKey(location) : CString();
    return GetString("SWSERIAL", "_REGKEY", RowIdOf(location));
}

CString CAuditDB::GetSerialLocationItem(DWORD location)
{
    if (IsKnowledgeBaseSerialLocation(location))
        return m_pKnowledgeBase ? m_pKnowledgeBase->GetSerialLocationItem(location) : CString();
    return GetString("SWSERIAL", "_REGITEM", RowIdOf(location));
}

// A Knowledge Base id gives row 0, which no SWSERIAL row has.
void CAuditDB::SetSerialLocationApp(DWORD location, LPCTSTR text)
{
    Execute(SqlFormat("update SWSERIAL set _APPNAME=%s where _ID=%d", {SqlQuote(text), RowIdOf(location)}));
}

void CAuditDB::SetSerialLocationKey(DWORD location, LPCTSTR text)
{
    Execute(SqlFormat("update SWSERIAL set _REGKEY=%s where _ID=%d", {SqlQuote(text), RowIdOf(location)}));
}

void CAuditDB::SetSerialLocationItem(DWORD location, LPCTSTR text)
{
    Execute(SqlFormat("update SWSERIAL set _REGITEM=%s where _ID=%d", {SqlQuote(text), RowIdOf(location)}));
}
