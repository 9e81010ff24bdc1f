// The change history of the assets (HISTORY), its writer AddHistory and its
// texts, and the events that point at history rows (EVENTLOG).
#include "assetdb/AuditDB.h"

#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"
#include "lib/LocaleDate.h"
#include "lib/LogFile.h"

namespace {

// Keys and values of a history row keep at most this many characters.
const int kHistoryTextLimit = 256;

}  // namespace

DWORD CAuditDB::AddHistory(DWORD asset, CTime date, int operation, int historyClass, LPCTSTR key, LPCTSTR value1,
                           LPCTSTR value2, LPCTSTR user)
{
    const int code = (operation << 16) | (historyClass & 0xFFFF);
    const SqlPiece who = user ? SqlQuote(user, kHistoryTextLimit) : SqlQuote(m_strCurrentUser);
    const CString values = SqlFormat("%d,%s,%d,%s,%s,%s,%s",
                                     {asset, SqlDate(date), code, SqlQuote(key, kHistoryTextLimit),
                                      SqlQuote(value1, kHistoryTextLimit), SqlQuote(value2, kHistoryTextLimit), who});
    return InsertRecord("HISTORY", "_ASSET,_DATE,_CODE,_KEY,_VALUE1,_VALUE2,_USERNAME", values);
}

CString CAuditDB::GetOperationText(int operation)
{
    switch (operation) {
    case 1:
        return "Added";
    case 2:
        return "Deleted";
    case 4:
        return "Changed";
    case 5:
        return "Alert: Internet Activity";
    case 6:
        return "Alert: Folder/File Changes";
    default:
        return "Unknown Operation";
    }
}

CString CAuditDB::FormatHistoryText(DWORD code, const CString& key, const CString& value1, const CString& value2)
{
    const DWORD historyClass = code & 0xFFFF;
    const DWORD operation = code >> 16;
    CString text;
    if (historyClass == 3) {
        if (operation == 1)
            text = "Initial Audit";
        else if (operation == 4 && !key.IsEmpty())
            text.Format("Name changed from %s to %s", value1.GetString(), value2.GetString());
        else if (operation == 4)
            text = "Re-Audit";
        return text;
    }
    if (historyClass == 2 && operation == 4) {
        text = "Moved ";
        if (!value1.IsEmpty())
            text += " from " + value1;
        if (!value2.IsEmpty())
            text += " to " + value2;
        return text;
    }
    if (operation == 1)
        text.Format("Added %s", key.GetString());
    else if (operation == 4)
        text.Format("%s changed", key.GetString());
    else if (operation == 2)
        text.Format("Deleted %s", key.GetString());
    if (!value1.IsEmpty() && !value2.IsEmpty())
        text += " from " + value1 + " to " + value2;
    else if (!value1.IsEmpty())
        text += " : " + value1;
    return text;
}

int CAuditDB::EnumHistoryDateTexts(DWORD asset, CStringTable& texts)
{
    CGrowArray<CTime> dates;
    EnumHistoryDates(asset, dates);
    for (int i = 0; i < dates.GetSize(); ++i)
        texts.Add(FormatDateTime(*dates.GetAt(i), 0));
    return int(texts.GetCount());
}

int CAuditDB::EnumHistoryDates(DWORD asset, CGrowArray<CTime>& dates)
{
    ForEachRow(SqlFormat("select _DATE from HISTORY where _ASSET=%d", {asset}),
               [&](CSqlRecSet& rs) { dates.AddUnique(rs.GetColTime(0)); });
    return dates.GetSize();
}

int CAuditDB::EnumHistoryEntries(DWORD asset, CTime date, CGrowArray<DWORD>& ids, BOOL skipAssetRecord)
{
    ForEachRow(SqlFormat("select _ID,_CODE from HISTORY where _ASSET=%d and _DATE=%s", {asset, SqlDate(date)}),
               [&](CSqlRecSet& rs) {
                   const DWORD id = DWORD(rs.GetColInt(0));
                   if (!skipAssetRecord || (rs.GetColInt(1) & 0xFF) != 3)
                       ids.Add(id);
               });
    return ids.GetSize();
}

void CAuditDB::GetHistoryDetails(DWORD id, DWORD* asset, DWORD* historyClass, CString& operation, CString& category,
                                 CString& key, CString& user, CString& value1, CString& value2, CString& date)
{
    // Columns by position: _ID, _ASSET, _DATE, _CODE, _KEY, _VALUE1,
    // _VALUE2, _USERNAME. A database error reaches the caller.
    CSqlRecSet rs(this, SqlFormat("select * from HISTORY where _ID=%d", {id}));
    if (rs.IsEOF()) {
        // Written only while the module's log is open (by the trace).
        CLogFile log(CLogFile::kProgramLog);
        log.Printf("Invalid HISTID 0x%lX in CAuditDB::GetHistoryDetails()\n", static_cast<unsigned long>(id));
        if (asset)
            *asset = DWORD(-1);
        return;
    }
    date = FormatDateTime(rs.GetColTime(2), 0);
    key = rs.GetColStr(4);
    value1 = rs.GetColStr(5);
    value2 = rs.GetColStr(6);
    user = rs.GetColStr(7);
    if (asset)
        *asset = DWORD(rs.GetColInt(1));
    const DWORD code = DWORD(rs.GetColInt(3));
    rs.Close();
    if (historyClass)
        *historyClass = code & 0xFFFF;
    category = GetNodeTypeName(int(code & 0xFFFF));
    operation = GetOperationText(int(code >> 16));
}

void CAuditDB::GetHistoryText(DWORD id, CString& category, CString& description, CString& user, DWORD* historyClass)
{
    ReadFirstRow(SqlFormat("select _CODE,_KEY,_VALUE1,_VALUE2,_USERNAME from HISTORY where _ID=%d", {id}),
                 [&](CSqlRecSet& rs) {
                     const DWORD code = DWORD(rs.GetColInt(0));
                     const CString key = rs.GetColStr(1), value1 = rs.GetColStr(2), value2 = rs.GetColStr(3);
                     user = rs.GetColStr(4);
                     if (historyClass)
                         *historyClass = code & 0xFF;
                     category = GetNodeTypeName(int(code & 0xFF));
                     description = FormatHistoryText(code, key, value1, value2);
                 });
}

CString CAuditDB::GetHistoryDescription(DWORD id)
{
    CString description;
    ReadFirstRow(SqlFormat("select _CODE,_KEY,_VALUE1,_VALUE2 from HISTORY where _ID=%d", {id}), [&](CSqlRecSet& rs) {
        const DWORD code = DWORD(rs.GetColInt(0));
        const CString key = rs.GetColStr(1), value1 = rs.GetColStr(2), value2 = rs.GetColStr(3);
        description = FormatHistoryText(code, key, value1, value2);
    });
    return description;
}

int CAuditDB::EnumHistoryBefore(CTime date, CGrowArray<DWORD>& ids)
{
    // Every asset keeps its first-audit row (operation 1, class 3).
    ForEachRow(SqlFormat("select _ID from HISTORY where _DATE < %s and _CODE <> %d", {SqlDate(date), (1 << 16) | 3}),
               [&](CSqlRecSet& rs) { ids.Add(DWORD(rs.GetColInt(0))); });
    return ids.GetSize();
}

void CAuditDB::DeleteHistory(DWORD id)
{
    Execute(SqlFormat("delete from HISTORY where _ID=%d", {id}));
}

int CAuditDB::PurgeAssetHistory(DWORD asset, CTime date, int value1, int value2)
{
    int purged = 0;
    CallProcOut("usp_PurgeAssetHist", SqlFormat("%d,%s,%d,%d", {asset, SqlDate(date), value1, value2}), purged);
    return purged;
}

DWORD CAuditDB::GetHistoryAsset(DWORD id)
{
    CSqlRecSet rs(this, SqlFormat("select _ASSET from HISTORY where _ID = %d", {id}));
    const DWORD asset = DWORD(rs.GetColInt(0));
    rs.Close();
    return asset;
}

int CAuditDB::EnumEventsForAssets(const CGrowArray<DWORD>& assets, CGrowArray<DWORD>& events)
{
    if (assets.IsEmpty())
        return EnumIDs("EVENTLOG", events);
    ForEachRow("select EVENTLOG._ID,_ASSET from EVENTLOG,HISTORY where EVENTLOG._HISTID=HISTORY._ID",
               [&](CSqlRecSet& rs) {
                   if (assets.Find(DWORD(rs.GetColInt(1))) >= 0)
                       events.Add(DWORD(rs.GetColInt(0)));
               });
    return events.GetSize();
}

DWORD CAuditDB::AddEvent(LPCTSTR text, DWORD historyId)
{
    return InsertRecord("EVENTLOG", "_EVENT,_HISTID", SqlFormat("%s,%d", {SqlQuote(text), historyId}));
}

void CAuditDB::DeleteAllEvents()
{
    Execute("delete from EVENTLOG");
}

int CAuditDB::CountEvents()
{
    CSqlRecSet rs(this, "select * from EVENTLOG");
    int count = 0;
    for (; !rs.IsEOF(); rs.MoveNext())
        ++count;
    rs.Close();
    return count;
}

int CAuditDB::GetEvent(DWORD id, CString& text, DWORD* historyId)
{
    CSqlRecSet rs(this, SqlFormat("select _EVENT,_HISTID from EVENTLOG where _ID=%d", {id}));
    text = rs.GetColStr(0);
    if (historyId)
        *historyId = DWORD(rs.GetColInt(1));
    rs.Close();
    return 0;
}

void CAuditDB::DeleteEvent(DWORD id)
{
    Execute(SqlFormat("delete from EVENTLOG where _ID = %d", {id}));
}
