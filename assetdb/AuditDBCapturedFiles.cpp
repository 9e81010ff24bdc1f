// The texts of files that audits captured (SWCAPTURE), one row per asset and
// file name.
#include "assetdb/AuditDB.h"

#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"

int CAuditDB::EnumCapturedFiles(DWORD asset, CNamedIdList& list)
{
    ForEachRow(SqlFormat("select _FNAME,_ID from SWCAPTURE where _ASSET=%d", {asset}), [&](CSqlRecSet& rs) {
        list.Add(CNamedId(rs.GetColStr(0), DWORD(rs.GetColInt(1)), 0));
    });
    return list.GetSize();
}

CString CAuditDB::GetCapturedFileContent(DWORD captured)
{
    return GetString("SWCAPTURE", "_CONTENT", captured);
}

DWORD CAuditDB::SetCapturedFile(DWORD asset, LPCTSTR name, LPCTSTR content)
{
    std::optional<int> found;
    if (!ReadFirstInt(SqlFormat("select _ID from SWCAPTURE where _ASSET=%d and _FNAME=%s", {asset, SqlQuote(name)}),
                      found))
        return 0;
    const DWORD id = found ? DWORD(*found)
                           : InsertRecord("SWCAPTURE", "_ASSET,_FNAME", SqlFormat("%d,%s", {asset, SqlQuote(name)}));
    // A row that could not be made, or whose content was not stored, is no
    // captured file to answer.
    if (id == 0 || !Execute(SqlFormat("update SWCAPTURE set _CONTENT=%s where _ID=%d", {SqlQuote(content), id})))
        return 0;
    return id;
}

void CAuditDB::DeleteCapturedFiles(DWORD asset)
{
    Execute(SqlFormat("delete from SWCAPTURE where _ASSET=%d", {asset}));
}
