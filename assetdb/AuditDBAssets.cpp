// The assets (ASSET): the one-record asset cache through which every
// single-asset read goes, adding, finding, renaming, moving and deleting
// assets, the status bits, the audit date, the addresses, the counts and the
// lists. A setter writes the cache and the history only for a change the
// table took.
#include "assetdb/AuditDB.h"

#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"
#include "lib/IniFile.h"
#include "mfc/CWaitCursor.h"

#include <algorithm>

namespace {

// Status bits.
const DWORD kAuditedMask = 0x70;    // any of them: the asset counts as audited
const DWORD kCategoryTypeZero = 4;  // the asset's category has type 0
const DWORD kNewAssetStatus = 2;

// History classes and operations of the asset's own changes.
const int kHistoryAdded = 1, kHistoryChanged = 4;
const int kClassLocation = 2, kClassAsset = 3, kClassHardwareItem = 15;

// The tables whose rows hang on an asset (_ASSET), emptied of a deleted
// asset's rows in this order.
const char* const kAssetTables[] = {"ATTRDATA", "HWDATA",  "SWLINK", "SWCAPTURE",
                                    "HISTORY",  "APPINST", "IEHIST", "IECOOKIE"};

}  // namespace

void CAuditDB::LoadAssetRecord(DWORD asset)
{
    if (asset == 0) {
        m_asset = AssetRecord();
        return;
    }
    if (m_asset.id == asset)
        return;
    // Emptied first, so that a failed read leaves nothing of another asset.
    m_asset = AssetRecord();
    int version = 0;
    if (!Reported("select _MAJOR,_MINOR from VERSION", [&] { version = GetVersionNumber(); }))
        return;
    const char* format =
        version < 500   ? "select _NAME,_LOCATION,_STATUS,_CAT,_MAKE,_MODEL,_SERIAL from ASSET where _ID=%d"
        : version < 510 ? "select _NAME,_LOCATION,_STATUS,_CAT,_MAKE,_MODEL,_SERIAL,_MACADDR,_IPADDR from ASSET "
                          "where _ID=%d"
                        : "select _NAME,_LOCATION,_STATUS,_CAT,_MAKE,_MODEL,_SERIAL,_MACADDR,_IPADDR,_AUDDATE from "
                          "ASSET where _ID=%d";
    const CString sql = SqlFormat(format, {asset});
    Reported(sql, [&] {
        CSqlRecSet rs(this, sql);
        if (!rs.IsEOF()) {
            m_asset.name = rs.GetColStr(0);
            m_asset.location = DWORD(rs.GetColInt(1));
            m_asset.status = DWORD(rs.GetColInt(2));
            m_asset.category = rs.GetColStr(3);
            m_asset.make = rs.GetColStr(4);
            m_asset.model = rs.GetColStr(5);
            m_asset.serial = rs.GetColStr(6);
            if (version >= 500) {
                m_asset.macAddress = rs.GetColStr(7);
                m_asset.ipAddress = rs.GetColStr(8);
            }
            if (version >= 510 && (m_asset.status & kAuditedMask))
                m_asset.auditDate = rs.GetColTime(9);
            m_asset.id = asset;
        }
        rs.Close();
    });
}

bool CAuditDB::IsKnownAsset(DWORD asset)
{
    LoadAssetRecord(asset);
    return asset != 0 && m_asset.id == asset;
}

DWORD CAuditDB::AddAsset(LPCTSTR name, DWORD location, BOOL recordHistory, CTime date)
{
    if (const DWORD existing = GetAssetID(name))
        return existing;
    const DWORD id = InsertRecord("ASSET", "_NAME,_LOCATION,_STATUS",
                                  SqlFormat("%s,%d,%d", {SqlQuote(name), location, kNewAssetStatus}));
    InvalidateAssetCache();
    if (id != 0 && recordHistory)
        AddHistory(id, date, kHistoryAdded, kClassAsset, name, nullptr, nullptr, nullptr);
    return id;
}

DWORD CAuditDB::GetAssetID(LPCTSTR name)
{
    DWORD id = 0;
    ReadFirstId(SqlFormat("select * from ASSET where _NAME=%s", {SqlQuote(name)}), id);
    return id;
}

int CAuditDB::FindAssetsByName(LPCTSTR text, CGrowArray<DWORD>& ids)
{
    CString wanted(text ? text : "");
    wanted.MakeUpper();
    ForEachRow("select _ID,_NAME from ASSET order by _NAME", [&](CSqlRecSet& rs) {
        const DWORD id = DWORD(rs.GetColInt(0));
        CString name = rs.GetColStr(1);
        if (wanted.IsEmpty() || name.MakeUpper().Find(wanted) >= 0)
            ids.Add(id);
    });
    return ids.GetSize();
}

BOOL CAuditDB::DeleteAsset(DWORD asset)
{
    CWaitCursor wait;
    const bool existed = IsKnownAsset(asset);
    // Every statement runs, also after one failed: what is left, usp_Clean
    // removes.
    bool done = Execute(SqlFormat("delete from ASSET where _ID = %d", {asset}));
    InvalidateAssetCache();
    for (const char* table : kAssetTables)
        done &= bool(Execute(SqlFormat("delete from %s where _ASSET=%d", {SqlName(table), asset})));
    done &= bool(Execute("delete from EVENTLOG where EVENTLOG._ID not in (select EVENTLOG._ID from EVENTLOG JOIN "
                         "HISTORY ON EVENTLOG._HISTID = HISTORY._ID)"));
    m_bNeedsClean = 1;
    return existed && done;
}

int CAuditDB::CountAuditedAssets(DWORD location, BOOL includeBit4, BOOL quick)
{
    CString filter = SqlFormat(" where (_STATUS & %d) > 0", {kAuditedMask});
    if (!includeBit4)
        filter += SqlFormat(" and (_STATUS & %d) = 0", {kCategoryTypeZero});
    int count = 0;
    if (location == 0) {
        ReadFirstRow(SqlFormat("select count(*) from ASSET%s", {SqlClause(filter)}),
                     [&](CSqlRecSet& rs) { count = rs.GetColInt(0); });
        return count;
    }
    // A location met again below itself closes a parent cycle: its assets
    // are counted once.
    const WalkGuard guard(m_locationCounts, location);
    if (!guard.Entered())
        return 0;
    if (!ReadFirstRow(SqlFormat("select count(*) from ASSET%s and _LOCATION=%d", {SqlClause(filter), location}),
                      [&](CSqlRecSet& rs) { count = rs.GetColInt(0); }))
        return count;
    if (!quick || count == 0) {
        CGrowArray<DWORD> children;
        EnumChildLocations(location, children, 0);
        for (int i = 0; i < children.GetSize(); ++i) {
            count += CountAuditedAssets(*children.GetAt(i), includeBit4, quick);
            if (quick && count > 1)
                break;
        }
    }
    return count;
}

CString CAuditDB::GetAssetName(DWORD asset)
{
    LoadAssetRecord(asset);
    return m_asset.name;
}

BOOL CAuditDB::SetAssetName(DWORD asset, LPCTSTR name, CIniFile* ini, BOOL recordHistory, CTime date)
{
    const CString old = GetAssetName(asset);
    if (!IsKnownAsset(asset))
        return 0;  // no such asset: nothing to rename
    if (!Execute(SqlFormat("update ASSET set _NAME = %s where _ID = %d", {SqlQuote(name), asset})))
        return 0;
    if (m_asset.id == asset)
        m_asset.name = name ? name : "";
    if (ini) {
        try {
            ini->SetSectionString("Asset", "Name", name, TRUE);
        } catch (CFileException* e) {
            ReportFileError("The asset's new name could not be saved in the settings file.", e);
            e->Delete();
        }
    }
    if (recordHistory)
        AddHistory(asset, date, kHistoryChanged, kClassAsset, "Name", old, name, nullptr);
    return 1;
}

DWORD CAuditDB::GetAssetLocation(DWORD asset)
{
    LoadAssetRecord(asset);
    return m_asset.location;
}

void CAuditDB::SetAssetLocation(DWORD asset, DWORD location, BOOL recordHistory, CTime date)
{
    const DWORD old = GetAssetLocation(asset);
    if (old == location || !IsKnownAsset(asset))
        return;
    if (!Execute(SqlFormat("update ASSET set _LOCATION = %d where _ID = %d", {location, asset})))
        return;
    if (m_asset.id == asset)
        m_asset.location = location;
    if (recordHistory)
        AddHistory(asset, date, kHistoryChanged, kClassLocation, nullptr, GetLocationPath(old, '\\'),
                   GetLocationPath(location, '\\'), nullptr);
}

int CAuditDB::EnumAssets(DWORD location, CGrowArray<DWORD>& ids, BOOL includeSubLocations)
{
    const int before = ids.GetSize();
    auto append = [&](CSqlRecSet& rs) { ids.Add(DWORD(rs.GetColInt(0))); };
    if (location == 0 && includeSubLocations) {
        ForEachRow("select _ID from ASSET order by _NAME", append);
    } else if (!includeSubLocations) {
        ForEachRow(SqlFormat("select _ID from ASSET where _LOCATION=%d order by _NAME", {location}), append);
    } else {
        CGrowArray<DWORD> locations;
        locations.Add(location);
        EnumChildLocations(location, locations, 1);
        std::vector<DWORD> within(locations.GetAt(0), locations.GetAt(0) + locations.GetSize());
        std::sort(within.begin(), within.end());
        ForEachRow("select _ID,_LOCATION from ASSET order by _NAME", [&](CSqlRecSet& rs) {
            const DWORD id = DWORD(rs.GetColInt(0));
            if (std::binary_search(within.begin(), within.end(), DWORD(rs.GetColInt(1))))
                ids.Add(id);
        });
    }
    return ids.GetSize() - before;
}

int CAuditDB::EnumAssetNames(CNamedIdList& list)
{
    ForEachRow("select _ID,_NAME from ASSET", [&](CSqlRecSet& rs) {
        const DWORD id = DWORD(rs.GetColInt(0));
        list.Add(CNamedId(rs.GetColStr(1), id, 0));
    });
    return list.GetSize();
}

int CAuditDB::GetAssetCategoryType(DWORD asset)
{
    LoadAssetRecord(asset);
    const CString name = m_asset.category;
    if (name.IsEmpty())
        return -1;
    const DWORD category = FindCategory(name);
    if (category == 0)
        return -1;
    return GetCategoryType(category);
}

BOOL CAuditDB::TestAssetStatus(DWORD asset, DWORD mask)
{
    LoadAssetRecord(asset);
    return (m_asset.status & mask) != 0;
}

BOOL CAuditDB::SetAssetStatus(DWORD asset, DWORD mask, BOOL set)
{
    LoadAssetRecord(asset);
    const DWORD status = m_asset.status;
    const BOOL was = (status & mask) != 0;
    if (set == was || !IsKnownAsset(asset))
        return was;
    const DWORD changed = set ? (status | mask) : (status & ~mask);
    if (Execute(SqlFormat("update ASSET set _STATUS = %d where _ID = %d", {changed, asset})) && m_asset.id == asset)
        m_asset.status = changed;
    return was;
}

CTime CAuditDB::GetAssetAuditDate(DWORD asset)
{
    LoadAssetRecord(asset);
    return m_asset.auditDate;
}

void CAuditDB::SetAssetAuditDate(DWORD asset, CTime date)
{
    Execute(SqlFormat("update ASSET set _AUDDATE=%s where _ID=%d", {SqlDate(date), asset}));
    InvalidateAssetCache();
}

CString CAuditDB::GetAssetMacAddress(DWORD asset)
{
    LoadAssetRecord(asset);
    return m_asset.macAddress;
}

void CAuditDB::SetAssetMacAddress(DWORD asset, LPCTSTR address, BOOL recordHistory, CTime date)
{
    StoreAssetAddress(asset, GetAssetMacAddress(asset), address, "_MACADDR", "Primary MAC Address",
                      &AssetRecord::macAddress, recordHistory, date);
}

DWORD CAuditDB::FindAssetByMacAddress(LPCTSTR address, DWORD skipAsset)
{
    DWORD id = 0;
    ReadFirstId(SqlFormat("select _ID from ASSET where _MACADDR=%s and _ID<>%d", {SqlQuote(address), skipAsset}), id);
    return id;
}

CString CAuditDB::GetAssetIpAddress(DWORD asset)
{
    LoadAssetRecord(asset);
    return m_asset.ipAddress;
}

void CAuditDB::SetAssetIpAddress(DWORD asset, LPCTSTR address, BOOL recordHistory, CTime date)
{
    StoreAssetAddress(asset, GetAssetIpAddress(asset), address, "_IPADDR", "Primary IP Address",
                      &AssetRecord::ipAddress, recordHistory, date);
}

void CAuditDB::StoreAssetAddress(DWORD asset, const CString& old, LPCTSTR address, LPCTSTR column, LPCTSTR key,
                                 CString AssetRecord::*cached, BOOL recordHistory, CTime date)
{
    const CString value(address ? address : "");
    if (old == value || !IsKnownAsset(asset))
        return;
    if (!Execute(SqlFormat("update ASSET set %s=%s where _ID=%d", {SqlName(column), SqlQuote(value), asset})))
        return;
    if (m_asset.id == asset)
        m_asset.*cached = value;
    if (recordHistory)
        AddHistory(asset, date, kHistoryChanged, kClassHardwareItem, key, old, value, nullptr);
}
