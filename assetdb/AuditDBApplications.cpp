// The software catalogue (APPS, operating systems included) and the
// installations on assets (APPINST): titles, aliases, flags, the stored
// procedures that add rows, the clean-up before a new audit and the rebuild
// of the operating-system records from the hardware data.
#include "assetdb/AuditDB.h"

#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"
#include "lib/LogFile.h"
#include "lib/Stopwatch.h"

#include <set>

CString BuildApplicationTitle(LPCTSTR manufacturer, LPCTSTR product, LPCTSTR version, BOOL withVersion)
{
    CString title = manufacturer ? manufacturer : "";
    if (!title.IsEmpty())
        title += " ";
    title += product ? product : "";
    if (!title.IsEmpty())
        title += " ";
    if (withVersion)
        title += version ? version : "";
    title.TrimRight();
    return title;
}

int CAuditDB::EnumAssetApplications(DWORD asset, CNamedIdList& list, DWORD mask)
{
    CGrowArray<DWORD> installs;
    ForEachRow(SqlFormat("select APPINST._ID,APPS._FLAGS from APPINST,APPS where _ASSET=%d and APPINST._APP=APPS._ID",
                         {asset}),
               [&](CSqlRecSet& rs) {
                   if ((mask & DWORD(rs.GetColInt(1))) == mask)
                       installs.Add(DWORD(rs.GetColInt(0)));
               });
    for (int i = 0; i < installs.GetSize(); ++i) {
        const DWORD install = *installs.GetAt(i);
        const DWORD application = DWORD(GetInt("APPINST", "_APP", install));
        list.Add(CNamedId(GetApplicationName(application, 1, 1), install, 0));
    }
    return list.GetSize();
}

int CAuditDB::EnumApplicationAssets(DWORD application, CNamedIdList& list)
{
    CGrowArray<DWORD> applications;
    EnumApplicationAliases(application, applications);
    applications.Add(application);
    for (int i = 0; i < applications.GetSize(); ++i)
        ForEachRow(SqlFormat("select APPINST._ASSET,APPINST._SERIAL from APPINST where APPINST._APP=%d",
                             {*applications.GetAt(i)}),
                   [&](CSqlRecSet& rs) {
                       const CString serial = rs.GetColStr(1);
                       CString text = "Installed";
                       if (!serial.IsEmpty())
                           text.Format("Installed [%s]", serial.GetString());
                       list.Add(CNamedId(text, DWORD(rs.GetColInt(0)), 0));
                   });
    return list.GetSize();
}

DWORD CAuditDB::FindAppInstall(DWORD asset, DWORD application)
{
    std::optional<int> install;
    ReadFirstInt(SqlFormat("select _ID from APPINST where _ASSET=%d and _APP=%d", {asset, application}), install);
    return DWORD(install.value_or(0));
}

CString CAuditDB::GetAppInstallSerial(DWORD install)
{
    return GetString("APPINST", "_SERIAL", install);
}

DWORD CAuditDB::GetAppInstallFlags(DWORD install)
{
    return DWORD(GetInt("APPINST", "_FLAGS", install));
}

DWORD CAuditDB::GetAppInstallFileCount(DWORD install)
{
    return DWORD(GetInt("APPINST", "_FILES", install));
}

DWORD CAuditDB::GetAppInstallApplication(DWORD install)
{
    return DWORD(GetInt("APPINST", "_APP", install));
}

CString CAuditDB::AppInstallArguments(DWORD asset, DWORD application, LPCTSTR serial, DWORD flags)
{
    return SqlFormat("%d,%d,%s,%d", {asset, application, SqlQuote(serial), flags});
}

DWORD CAuditDB::AddAppInstall(DWORD asset, DWORD application, LPCTSTR serial, DWORD flags)
{
    // A failure reaches the caller, which reports it.
    int install = 0;
    CallProcOut("usp_AddAppInst", AppInstallArguments(asset, application, serial, flags), install);
    return DWORD(install);
}

BOOL CAuditDB::IsApplicationInstalled(DWORD asset, DWORD application)
{
    std::optional<int> row;
    ReadFirstInt(SqlFormat("select * from APPINST where _ASSET=%d and _APP=%d", {asset, application}), row);
    return row.has_value();
}

BOOL CAuditDB::DeleteAppInstall(DWORD asset, DWORD application)
{
    Execute(SqlFormat("delete from APPINST where _ASSET=%d and _APP=%d", {asset, application}));
    return 1;
}

DWORD CAuditDB::FindApplicationByName(LPCTSTR title)
{
    CNamedIdList installed;
    QueryInstalledApplicationsInLocation(0, installed, 3, 1, 1, 1);
    for (int i = 0; i < installed.GetSize(); ++i)
        if (!installed.GetAt(i)->NameDiffers(title ? title : ""))
            return installed.GetAt(i)->GetId();
    return 0;
}

CString CAuditDB::GetApplicationName(DWORD application, int aliasDepth, BOOL withVersion)
{
    // Up the alias chain as deep as asked; a chain that comes back to a row
    // already passed ends there.
    std::set<DWORD> seen{application};
    for (; aliasDepth != 0; --aliasDepth) {
        const DWORD alias = DWORD(GetInt("APPS", "_ALIAS", application));
        if (alias == 0 || !seen.insert(alias).second)
            break;
        application = alias;
    }
    CString title;
    ForEachRow(SqlFormat("select _MFR,_APP,_VER from APPS where _ID=%d", {application}), [&](CSqlRecSet& rs) {
        title = BuildApplicationTitle(rs.GetColStr(0), rs.GetColStr(1), rs.GetColStr(2), withVersion);
        return false;
    });
    return title;
}

CString CAuditDB::GetApplicationVersion(DWORD application)
{
    return GetString("APPS", "_VER", application);
}

BOOL CAuditDB::TestApplicationFlags(DWORD application, DWORD mask)
{
    return (DWORD(GetInt("APPS", "_FLAGS", application)) & mask) != 0;
}

void CAuditDB::SetApplicationFlags(DWORD application, DWORD mask, BOOL set)
{
    DWORD flags = DWORD(GetInt("APPS", "_FLAGS", application));
    flags = set ? (flags | mask) : (flags & ~mask);
    Execute(SqlFormat("update APPS set _FLAGS=%d where _ID=%d", {flags, application}));
}

DWORD CAuditDB::AddApplication(LPCTSTR manufacturer, LPCTSTR product, LPCTSTR version, DWORD flags)
{
    int application = 0;
    try {
        CallProcOut("usp_AddApp",
                    SqlFormat("%s,%s,%s,%d", {SqlQuote(manufacturer), SqlQuote(product), SqlQuote(version), flags}),
                    application);
    } catch (CDBException* e) {
        ReportDBError(e, "exec usp_AddApp()");
        e->Delete();
        return 0;
    }
    return DWORD(application);
}

DWORD CAuditDB::FindOrInsertApplication(LPCTSTR manufacturer, LPCTSTR product, LPCTSTR version, DWORD flags)
{
    std::optional<int> found;
    if (!ReadFirstInt(SqlFormat("select _ID from APPS where _MFR=%s and _APP=%s and _VER=%s",
                                {SqlQuote(manufacturer), SqlQuote(product), SqlQuote(version)}),
                      found))
        return 0;
    if (found)
        return DWORD(*found);
    return InsertRecord("APPS", "_MFR,_APP,_VER,_FLAGS",
                        SqlFormat("%s,%s,%s,%d", {SqlQuote(manufacturer), SqlQuote(product), SqlQuote(version), flags}));
}

void CAuditDB::SetApplicationAlias(DWORD application, DWORD target)
{
    // The target's own chain must not lead back to the application: the
    // aliases would then form a loop. A row that is not there ends the chain
    // (no operation asks that an application exists).
    std::set<DWORD> seen;
    for (DWORD id = target; id != 0 && seen.insert(id).second;) {
        if (id == application) {
            CString text;
            text.Format("Application %lu cannot stand for application %lu: it would stand for itself",
                        static_cast<unsigned long>(application), static_cast<unsigned long>(target));
            ShowMessage(text, MB_ICONEXCLAMATION);
            return;
        }
        if (!ReadFirstId(SqlFormat("select _ALIAS from APPS where _ID=%d", {id}), id))
            return;  // reported: whether it would loop is not known
    }
    Execute(SqlFormat("update APPS set _ALIAS=%d where _ID=%d", {target, application}));
}

DWORD CAuditDB::GetApplicationAlias(DWORD application)
{
    return DWORD(GetInt("APPS", "_ALIAS", application));
}

namespace {

// The rows that stand for application, direct ones first, then theirs,
// level by level of the recursion. A row already seen (the application
// itself included) is neither listed again nor walked again. False when the
// direct aliases could not be read.
bool CollectAliases(CSqlDatabase& db, DWORD application, CGrowArray<DWORD>& ids, std::set<DWORD>& seen)
{
    CGrowArray<DWORD> direct;
    const bool read = db.ForEachRow(SqlFormat("select _ID from APPS where _ALIAS=%d", {application}),
                                    [&](CSqlRecSet& rs) {
                                        const DWORD id = DWORD(rs.GetColInt(0));
                                        if (seen.insert(id).second)
                                            direct.Add(id);
                                    });
    for (int i = 0; i < direct.GetSize(); ++i)
        ids.AddUnique(*direct.GetAt(i));
    if (!read)
        return false;
    CGrowArray<DWORD> deeper;
    for (int i = 0; i < direct.GetSize(); ++i) {
        CGrowArray<DWORD> fresh;
        CollectAliases(db, *direct.GetAt(i), fresh, seen);
        deeper.Append(fresh);
    }
    ids.Append(deeper);
    return true;
}

}  // namespace

int CAuditDB::EnumApplicationAliases(DWORD application, CGrowArray<DWORD>& ids)
{
    std::set<DWORD> seen{application};
    if (!CollectAliases(*this, application, ids, seen))
        return 0;
    return ids.GetSize();
}

void CAuditDB::DeleteAssetSoftware(DWORD asset)
{
    Execute(SqlFormat("delete from APPINST where _ASSET=%d AND ((_FLAGS & %d)=0)", {asset, 4}));
    Execute(SqlFormat("delete from SWLINK where _ASSET=%d", {asset}));
}

int CAuditDB::ConstOneB(DWORD)
{
    return 1;
}

void CAuditDB::ReplaceOperatingSystemRecords()
{
    CLogFile log(CLogFile::kBesideExecutable | CLogFile::kSessionStart | CLogFile::kSessionStop);
    CStopwatch stopwatch("existing OS deletion");
    CString sql;
    try {
        ReportProgressStep("Removing old OS records");
        // The installations of every row that the next statement deletes (an
        // operating-system entry without licences), and those of the plain
        // entries (flags 2) that stay for their licences: the rebuild makes
        // them anew.
        sql = SqlFormat("select APPINST._ID from APPINST, APPS where APPINST._APP = APPS._ID and "
                        "(APPS._FLAGS = %d or ((APPS._FLAGS & %d) > 0 and APPS._LICCOUNT = 0))",
                        {2, 2});
        CGrowArray<DWORD> installs;
        {
            CSqlRecSet rs(this, sql);
            for (; !rs.IsEOF(); rs.MoveNext())
                installs.Add(DWORD(rs.GetColInt(0)));
            rs.Close();
        }
        for (int i = 0; i < installs.GetSize(); ++i)
            Execute(sql = SqlFormat("delete from APPINST where _ID=%d", {*installs.GetAt(i)}));
        Execute(sql = SqlFormat("delete from APPS where (_FLAGS & %d) > 0 and _LICCOUNT = 0", {2}));
        stopwatch.Stop();
        log.Printf("\n%s\n", stopwatch.GetElapsedText().GetString());

        ReportProgressStep("Counting Assets...");
        stopwatch.Start("Regenerating APPS");
        CGrowArray<DWORD> assets;
        EnumAssets(0, assets, 1);
        const int count = assets.GetSize();
        ReportProgressStep("Replacing OS records");
        ReportProgress(2, DWORD(count));
        for (int i = 0; i < count; ++i) {
            ReportProgress(3, DWORD(i));
            if (i % 100 == 0)
                log.Printf("Asset %d of %d\n", i, count);
            const DWORD asset = *assets.GetAt(i);
            const CString family = GetOperatingSystemValue(asset, "Family");
            const CString serial = GetOperatingSystemValue(asset, "Serial");
            if (family.IsEmpty())
                continue;
            // An entry that could not be stored (reported) names no
            // application to install.
            const DWORD application = FindOrInsertApplication("", family, "", 2);
            if (application == 0)
                continue;
            sql = AppInstallArguments(asset, application, serial, 0);
            AddAppInstall(asset, application, serial, 0);
        }
        ReportProgress(4, 0);
        stopwatch.Stop();
        log.Printf("%s\n", stopwatch.GetElapsedText().GetString());
    } catch (CDBException* e) {
        ReportDBError(e, sql);
        e->Delete();
    }
}
