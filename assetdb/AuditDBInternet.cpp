// The internet history of the assets (IEHIST: one row per asset, site and
// calendar day) and the cookies found on them (IECOOKIE).
#include "assetdb/AuditDB.h"

#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"
#include "lib/LocaleDate.h"
#include "lib/TextUtils.h"

namespace {

// The most characters of a site that are stored, and looked for.
const int kSiteLimit = 1024;

// Empties ids, then the IDs of the rows (ID, text) of sql whose text
// matches pattern (WildcardMatch: letters without regard to case).
int FindMatching(CSqlDatabase& db, const CString& sql, LPCTSTR pattern, CGrowArray<DWORD>& ids)
{
    ids.RemoveAll();
    const char* wildcard = pattern ? pattern : "";
    db.ForEachRow(sql, [&](CSqlRecSet& rs) {
        const DWORD id = DWORD(rs.GetColInt(0));
        if (WildcardMatch(wildcard, rs.GetColStr(1)))
            ids.Add(id);
    });
    return ids.GetSize();
}

// The count(*) of sql (a 64-bit number on the server, read as its low 32
// bits); 0 when no row comes back or after a reported error.
int CountRows(CSqlDatabase& db, const CString& sql)
{
    std::optional<int> count;
    db.ReadFirstInt(sql, count);
    return count.value_or(0);
}

}  // namespace

DWORD CAuditDB::AddInternetHistory(DWORD asset, CTime date, LPCTSTR site, int pageCount)
{
    const SqlPiece quotedSite = SqlQuote(site, kSiteLimit);
    if (pageCount != 0)
        return InsertRecord("IEHIST", "_ASSET,_DATE,_SITE,_PAGECOUNT",
                            SqlFormat("%d,%s,%s,%d", {asset, SqlDate(date), quotedSite, pageCount}));

    // One visit: the day's row of the site counts it, or the first visit of
    // the day adds the row with no repeat visits yet.
    const CString day = FormatDate(date);
    DWORD id = 0;
    if (!ForEachRow(SqlFormat("select _ID,_DATE from IEHIST where _ASSET=%d and _SITE=%s", {asset, quotedSite}),
                    [&](CSqlRecSet& rs) {
                        if (FormatDate(rs.GetColTime(1)) != day)
                            return true;
                        id = DWORD(rs.GetColInt(0));
                        return false;
                    }))
        return 0;  // unknown whether the day has a row: nothing is added
    if (id == 0)
        return InsertRecord("IEHIST", "_ASSET,_DATE,_SITE,_PAGECOUNT",
                            SqlFormat("%d,%s,%s,0", {asset, SqlDate(date), quotedSite}));
    const int count = GetInt("IEHIST", "_PAGECOUNT", id);
    return Execute(SqlFormat("update IEHIST set _PAGECOUNT=%d where _ID=%d", {count + 1, id})) ? id : 0;
}

int CAuditDB::CountInternetHistory(DWORD asset)
{
    return CountRows(*this, SqlFormat("select count(*) from IEHIST where _ASSET=%d", {asset}));
}

int CAuditDB::EnumInternetHistoryDates(DWORD asset, CStringTable& dates)
{
    ForEachRow(SqlFormat("select distinct(_DATE) from IEHIST where _ASSET=%d order by _DATE", {asset}),
               [&](CSqlRecSet& rs) { dates.Add(FormatDate(rs.GetColTime(0))); });
    return int(dates.GetCount());
}

int CAuditDB::EnumInternetHistory(DWORD asset, LPCTSTR dateText, CGrowArray<DWORD>& ids)
{
    const CString day(dateText ? dateText : "");
    ForEachRow(SqlFormat("select _DATE,_ID from IEHIST where _ASSET=%d", {asset}), [&](CSqlRecSet& rs) {
        if (FormatDate(rs.GetColTime(0)) == day)
            ids.Add(DWORD(rs.GetColInt(1)));
    });
    return ids.GetSize();
}

int CAuditDB::FindInternetHistory(LPCTSTR pattern, DWORD asset, CGrowArray<DWORD>& ids)
{
    return FindMatching(*this,
                        asset == 0 ? CString("select _ID,_SITE from IEHIST")
                                   : SqlFormat("select _ID,_SITE from IEHIST where _ASSET=%d", {asset}),
                        pattern, ids);
}

CTime CAuditDB::GetInternetHistoryDate(DWORD id)
{
    return GetTime("IEHIST", "_DATE", id);
}

CString CAuditDB::GetInternetHistorySite(DWORD id)
{
    return GetString("IEHIST", "_SITE", id);
}

int CAuditDB::GetInternetHistoryPageCount(DWORD id)
{
    return GetInt("IEHIST", "_PAGECOUNT", id);
}

void CAuditDB::DeleteAssetInternetHistory(DWORD asset)
{
    Execute(SqlFormat("delete from IEHIST where _ASSET=%d", {asset}));
}

void CAuditDB::DeleteInternetHistory(DWORD id)
{
    Execute(SqlFormat("delete from IEHIST where _ID=%d", {id}));
}

int CAuditDB::PurgeInternetData(CTime before, CGrowArray<DWORD>& historyIds, CGrowArray<DWORD>& cookieIds)
{
    const bool read = ForEachRow(SqlFormat("select _ID from IEHIST where _DATE < %s", {SqlDate(before)}),
                                 [&](CSqlRecSet& rs) { historyIds.Add(DWORD(rs.GetColInt(0))); }) &&
                      ForEachRow(SqlFormat("select _ID from IECOOKIE where _DATE < %s", {SqlDate(before)}),
                                 [&](CSqlRecSet& rs) { cookieIds.Add(DWORD(rs.GetColInt(0))); });
    if (!read) {
        historyIds.RemoveAll();
        cookieIds.RemoveAll();
        return 0;
    }
    return historyIds.GetSize() + cookieIds.GetSize();
}

DWORD CAuditDB::AddCookie(DWORD asset, CTime date, LPCTSTR name)
{
    return InsertRecord("IECOOKIE", "_ASSET,_DATE,_NAME",
                        SqlFormat("%d,%s,%s", {asset, SqlDate(date), SqlQuote(name)}));
}

int CAuditDB::CountCookies(DWORD asset)
{
    return CountRows(*this, SqlFormat("select count(*) from IECOOKIE where _ASSET=%d", {asset}));
}

int CAuditDB::EnumCookies(DWORD asset, CGrowArray<DWORD>& ids)
{
    return EnumIDs("IECOOKIE", ids, SqlFormat("_ASSET=%d", {asset}));
}

int CAuditDB::FindCookies(LPCTSTR pattern, DWORD asset, CGrowArray<DWORD>& ids)
{
    return FindMatching(*this,
                        asset == 0 ? CString("select _ID,_NAME from IECOOKIE")
                                   : SqlFormat("select _ID,_NAME from IECOOKIE where _ASSET=%d", {asset}),
                        pattern, ids);
}

CString CAuditDB::GetCookieName(DWORD id)
{
    return GetString("IECOOKIE", "_NAME", id);
}

CTime CAuditDB::GetCookieDate(DWORD id)
{
    return GetTime("IECOOKIE", "_DATE", id);
}

void CAuditDB::DeleteAssetCookies(DWORD asset)
{
    Execute(SqlFormat("delete from IECOOKIE where _ASSET=%d", {asset}));
}

void CAuditDB::DeleteCookie(DWORD id)
{
    Execute(SqlFormat("delete from IECOOKIE where _ID=%d", {id}));
}
