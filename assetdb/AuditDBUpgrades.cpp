// The in-place conversions of the two older layouts. (4, 800): files whose
// application is a Knowledge Base entry get an APPS row, an installation on
// each asset that has one of them, and that row as their application; then
// the operating-system records are rebuilt. (4, 900): the flat hardware
// categories become the category tree, the assets get their addresses and
// status bits, and the internet history, one row per visit, becomes one row
// per asset, site and day.
//
// Each conversion runs in one transaction together with its version update,
// so that a failure part way leaves the database as it was and the next open
// offers the conversion again over the old data. Where an operation the
// conversion calls reports a failure that would lose or misfile rows (an
// application or category that could not be made, a statement of the
// conversion's own that failed), the conversion stops and rolls back.
#include "assetdb/AuditDB.h"

#include "assetdb/IdEncoding.h"
#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"
#include "lib/LocaleDate.h"
#include "lib/LogFile.h"
#include "lib/NamedIdList.h"
#include "lib/RecSet.h"
#include "lib/TableDatabase.h"
#include "mfc/CWaitCursor.h"

#include <map>
#include <string>
#include <tuple>

namespace {

// Status bits of the assets after the conversion to (5, 0), from the old
// ones.
const DWORD kOldBit2 = 2, kOldBit8 = 8;
const DWORD kNewBit1 = 1, kNewBit2 = 2, kCategoryTypeZero = 4;
const DWORD kAudited = 0x10, kAudited20 = 0x20, kAudited40 = 0x40;

// The working table of the merge: one row per asset, site and day.
const WORD kAssetColumn = 1, kDateColumn = 2, kSiteColumn = 3, kCountColumn = 4;

bool StartsWith(const CString& text, const char* start)
{
    return text.Left(int(strlen(start))) == start;
}

}  // namespace

BOOL CAuditDB::UpgradeTo47()
{
    // Writes only into the module's log when it is open already.
    CLogFile log(CLogFile::kProgramLog);
    CWaitCursor wait;
    CSqlTransaction transaction(*this);

    ReportProgressStep("Upgrading database to v4.7");
    log.Write("Starting Database Upgrade\nBuilding temporary ASSET/FILE table...", 0, 1);
    // A Knowledge Base entry stands in the upper 16 bits; from entry 32768
    // on the shifted id is negative in the signed column.
    CGrowArray<CIdPair> links;
    {
        CSqlRecSet rs(this, "select SWLINK._ASSET,SWFILE._APPID from SWLINK,SWFILE where SWLINK._FILE=SWFILE._ID and "
                            "(_APPID > 65535 or _APPID < 0)");
        for (; !rs.IsEOF(); rs.MoveNext())
            links.Add(CIdPair{DWORD(rs.GetColInt(0)), DWORD(rs.GetColInt(1))});
        rs.Close();
    }
    const int count = links.GetSize();
    log.Printf("ok\nProcessing %d File Records...", count);

    ReportProgressStep("clearing old Knowledge Base Apps");
    ReportProgress(2, DWORD(count));
    CGrowArray<CIdPair> replacements;
    for (int i = 0; i < count; ++i) {
        ReportProgress(3, DWORD(i));
        const CIdPair link = *links.GetAt(i);
        CString maker, product, version;
        GetKnowledgeBaseApplicationNames(KnowledgeBaseApplicationOf(link.second), maker, product, version);
        const DWORD application = FindOrInsertApplication(maker, product, version, 1);
        if (application == 0)
            return 0;  // reported; the files would lose their application
        replacements.Add(CIdPair{link.second, application});
        AddAppInstall(link.first, application, "", 2);
    }
    ReportProgress(4, 0);
    log.Write("ok\nUpdating References...", 0, 1);

    ReportProgressStep("Replacing Knowledge Base Records");
    ReportProgress(2, DWORD(replacements.GetSize()));
    for (int i = 0; i < replacements.GetSize(); ++i) {
        ReportProgress(3, DWORD(i));
        const CIdPair replacement = *replacements.GetAt(i);
        if (!Execute(SqlFormat("update SWFILE set _APPID=%d where _APPID=%d", {replacement.second, replacement.first})))
            return 0;
    }
    ReportProgress(4, 0);

    log.Write("ok\nUpdating OS records...", 0, 1);
    ReplaceOperatingSystemRecords();
    log.Write("ok\nDatabase Upgrade Completed Successfully.\n", 0, 1);
    if (!SetVersion(4, 8))
        return 0;
    transaction.Commit();
    return 1;
}

BOOL CAuditDB::UpgradeTo500()
{
    CSqlTransaction transaction(*this);
    ReportProgressStep("Upgrading Database to v5.0.0");
    if (!UpdateHardwareData())
        return 0;
    UpdateAssets();
    if (!MergeInternetHistory())
        return 0;
    transaction.Commit();
    return 1;
}

BOOL CAuditDB::MergeInternetHistory()
{
    CString sql;
    try {
        CTableDatabase work;
        {
            CDbTable table("TEMPHIST");
            table.AddColumn("ASSET", kColumnInteger);
            table.AddColumn("DATE", kColumnDateTime);
            table.AddColumn("SITE", kColumnString);
            table.AddColumn("COUNT", kColumnInteger);
            work.AddTable(table);
        }

        int total = 0;
        sql = "select count(*) from IEHIST";
        {
            CSqlRecSet rs(this, sql);
            if (!rs.IsEOF())
                total = rs.GetColInt(0);
            rs.Close();
        }
        ReportProgressStep("Merging Internet History");
        ReportProgress(2, DWORD(total));

        // The row of each asset, site (exact, with case) and calendar day.
        CRecSet merged(&work, "select * from TEMPHIST");
        std::map<std::tuple<DWORD, std::string, std::string>, DWORD> rowOf;
        sql = "select _ASSET,_DATE,_SITE from IEHIST";
        {
            CSqlRecSet rs(this, sql);
            for (int n = 1; !rs.IsEOF(); rs.MoveNext(), ++n) {
                ReportProgress(3, DWORD(n));
                const DWORD asset = DWORD(rs.GetColInt(0));
                const CTime date = rs.GetColTime(1);
                const CString site = rs.GetColStr(2);
                DWORD& row = rowOf[std::make_tuple(asset, std::string(site), std::string(FormatDate(date)))];
                if (row == 0) {
                    row = merged.AddNew();
                    merged.SetInt(kAssetColumn, asset);
                    merged.SetTime(kDateColumn, date);
                    merged.SetString(kSiteColumn, site);
                } else {
                    merged.FindByID(row);
                    // The day's first visit dates the row, whatever order
                    // the rows come in.
                    if (date < merged.GetTime(kDateColumn))
                        merged.SetTime(kDateColumn, date);
                }
                merged.SetInt(kCountColumn, merged.GetInt(kCountColumn) + 1);
            }
            rs.Close();
        }

        // Inside the transaction: the rows go only together with the merged
        // rows that replace them.
        if (!Execute("delete from IEHIST"))
            return 0;
        const DWORD rows = merged.GetTable() ? merged.GetTable()->GetLiveRowCount() : 0;
        ReportProgressStep("Storing History Records");
        ReportProgress(2, rows);
        merged.MoveFirst();
        for (int i = 1; !merged.IsEOF(); merged.MoveNext(), ++i) {
            ReportProgress(3, DWORD(i));
            // The page count counts the repeat visits of the day, as the
            // audit's own writer does.
            const CString values = SqlFormat(
                "%d,%s,%s,%d", {merged.GetInt(kAssetColumn), SqlDate(merged.GetTime(kDateColumn)),
                                SqlQuote(merged.GetString(kSiteColumn)), int(merged.GetInt(kCountColumn)) - 1});
            if (!InsertRecord("IEHIST", "_ASSET,_DATE,_SITE,_PAGECOUNT", values))
                return 0;
        }
        return SetVersion(5, 0);
    } catch (CDBException* e) {
        ReportDBError(e, sql);
        e->Delete();
        return 0;
    }
}

BOOL CAuditDB::UpdateHardwareData()
{
    CGrowArray<DWORD> items;
    const int count = EnumHardwareItems(0, 0, items);
    ReportProgressStep("Updating Hardware Data");
    ReportProgress(2, DWORD(count));
    CNamedIdList made;  // new category path to its _ID, for this run
    for (int i = 0; i < count; ++i) {
        ReportProgress(3, DWORD(i));
        const DWORD item = *items.GetAt(i);
        const DWORD category = GetHardwareItemCategory(item);
        const CString name = GetHardwareCategoryName(category, 0);
        const CString key = GetHardwareItemKey(item);
        if (name == "Operating System")
            continue;
        CString path, newKey;
        if (!ConvertHardwareCategory(name, key, path, newKey))
            continue;
        DWORD target = made.FindIdByName(path);
        if (target == 0) {
            target = AddHardwareCategoryPath(path);
            if (target == 0)
                return 0;  // reported; the item would lose its category
            made.Add(CNamedId(path, target, 0));
        }
        if (target != category)
            SetHardwareItemCategory(item, target);
        if (newKey != key)
            SetHardwareItemKey(item, newKey);
    }
    // The old flat categories carry no icon; those of the tree all do.
    CGrowArray<DWORD> categories;
    EnumHardwareCategories(0, 0, categories);
    for (int i = 0; i < categories.GetSize(); ++i) {
        const DWORD category = *categories.GetAt(i);
        if (GetHardwareCategoryIcon(category) == 0)
            DeleteHardwareCategory(category);
    }
    ReportProgress(4, 0);
    return 1;
}

BOOL CAuditDB::ConvertHardwareCategory(LPCTSTR name, LPCTSTR key, CString& path, CString& newKey)
{
    const CString old(name ? name : "");
    newKey = key ? key : "";
    if (old == "Operating System")
        path = old;
    else if (old == "Motherboard")
        path = newKey == "Bus Type" ? "Motherboard\\Bus" : "Motherboard\\Cpu";
    else if (old == "BIOS")
        path = "Motherboard\\BIOS";
    else if (StartsWith(old, "Drive"))
        path = "Disk Drives\\" + old;
    else if (old == "Memory")
        path = "Motherboard\\Memory";
    else if (old == "Environment Strings")
        path = "Settings\\Environment Strings";
    else if (old == "Peripherals") {
        if (StartsWith(newKey, "Parallel Port") || StartsWith(newKey, "Serial Port")) {
            path = "Ports\\" + newKey;
            newKey = "Address";
        } else {
            path = "Peripherals";
        }
    } else if (old == "Network")
        path = "Network";
    else if (old == "Graphics" || old == "Sound, video and game controllers")
        path = "Adapters\\" + old;
    else if (old == "USB")
        path = "Ports\\USB";
    else if (old == "Registry Keys")
        path = "Settings\\Registry Keys";
    else
        return 0;
    return 1;
}

void CAuditDB::UpdateAssets()
{
    CGrowArray<DWORD> assets;
    const int count = EnumAssets(0, assets, 1);
    ReportProgressStep("Updating Assets");
    ReportProgress(2, DWORD(count));
    for (int i = 0; i < count; ++i) {
        ReportProgress(3, DWORD(i));
        const DWORD asset = *assets.GetAt(i);
        if (const DWORD item = FindHardwareItem(asset, nullptr, "MAC Address"))
            SetAssetMacAddress(asset, GetHardwareItemValue(item), 0, CTime(0));
        if (const DWORD item = FindHardwareItem(asset, nullptr, "IP Address"))
            SetAssetIpAddress(asset, GetHardwareItemValue(item), 0, CTime(0));
        const BOOL bit2 = TestAssetStatus(asset, kOldBit2);
        const BOOL bit8 = TestAssetStatus(asset, kOldBit8);
        const BOOL typeZero = GetAssetCategoryType(asset) == 0;
        SetAssetStatus(asset, kNewBit1, bit8);
        SetAssetStatus(asset, kNewBit2, bit2);
        SetAssetStatus(asset, kCategoryTypeZero, typeZero);
        SetAssetStatus(asset, kAudited, 1);
        SetAssetStatus(asset, kAudited20, 0);
        SetAssetStatus(asset, kAudited40, 0);
    }
    ReportProgress(4, 0);
}
