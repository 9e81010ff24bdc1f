// The machines found on the network (DISCOVER), audited or not yet: one row
// per machine name, domain and IP address. A discovered machine and an asset
// are the same machine when DISCOVER._ASSET equals ASSET._NAME.
#include "assetdb/AuditDB.h"

#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"

int CAuditDB::EnumDiscoveredAssets(CGrowArray<DWORD>& ids, BOOL onlyUnknown)
{
    ids.RemoveAll();
    // Every DISCOVER row with the asset of its name, NULL (read as 0) when
    // there is none.
    ForEachRow("select DISCOVER._ID,ASSET._ID from DISCOVER left outer join ASSET on ASSET._NAME = DISCOVER._ASSET",
               [&](CSqlRecSet& rs) {
                   const DWORD id = DWORD(rs.GetColInt(0));
                   if (!onlyUnknown || rs.GetColInt(1) == 0)
                       ids.Add(id);
               });
    return ids.GetSize();
}

CString CAuditDB::GetDiscoveredAssetName(DWORD id)
{
    return GetString("DISCOVER", "_ASSET", id);
}

CString CAuditDB::GetDiscoveredAssetDomain(DWORD id)
{
    return GetString("DISCOVER", "_DOMAIN", id);
}

CString CAuditDB::GetDiscoveredAssetIpAddress(DWORD id)
{
    return GetString("DISCOVER", "_IPADDR", id);
}

DWORD CAuditDB::AddDiscoveredAsset(LPCTSTR name, LPCTSTR domain, LPCTSTR address)
{
    const CString wantedDomain(domain ? domain : ""), wantedAddress(address ? address : "");
    // The first row of the name on the same domain; failing that, where
    // either domain is unknown, on the same IP address. Byte for byte.
    DWORD found = 0;
    if (!ForEachRow(SqlFormat("select _ID,_DOMAIN,_IPADDR from DISCOVER where _ASSET=%s", {SqlQuote(name)}),
                    [&](CSqlRecSet& rs) {
                        const DWORD id = DWORD(rs.GetColInt(0));
                        const CString rowDomain = rs.GetColStr(1);
                        if (rowDomain == wantedDomain ||
                            ((rowDomain.IsEmpty() || wantedDomain.IsEmpty()) && rs.GetColStr(2) == wantedAddress)) {
                            found = id;
                            return false;
                        }
                        return true;
                    }))
        return 0;
    if (found)
        return found;
    return InsertRecord("DISCOVER", "_DOMAIN,_ASSET,_IPADDR",
                        SqlFormat("%s,%s,%s", {SqlQuote(wantedDomain), SqlQuote(name), SqlQuote(wantedAddress)}));
}

void CAuditDB::DeleteDiscoveredAsset(DWORD id)
{
    if (id == 0)
        Execute("delete from DISCOVER");
    else
        Execute(SqlFormat("delete from DISCOVER where _ID=%d", {id}));
}
