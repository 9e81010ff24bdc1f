// The hardware category tree (HWCAT) with its dotted paths and the hardware
// items of the assets (HWDATA) with their one-record cache, the change
// history of item values and the operating-system items.
#include "assetdb/AuditDB.h"

#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"
#include "lib/TextUtils.h"

#include <map>
#include <vector>

namespace {

// The most characters of a key and a value that AddHardwareItem stores.
const int kItemKeyLimit = 256;
const int kItemValueLimit = 1024;

// History of hardware items: class 15, operations added, deleted, changed.
const int kHardwareClass = 15;
const int kAdded = 1, kDeleted = 2, kChanged = 4;

const char kOperatingSystem[] = "Operating System";

}  // namespace

int CAuditDB::ReadOperatingSystemCategory()
{
    int category = -1;
    Reported("select _ID from HWCAT where _NAME = 'Operating System'",
             [&] { category = GetOperatingSystemCategory(); });
    return category;
}

void CAuditDB::RecordHardwareChanges(DWORD asset, CGrowArray<CNameValuePair>& before, CGrowArray<CNameValuePair>& after,
                                     CTime date)
{
    // A first audit has nothing to compare with.
    if (before.IsEmpty() || after.IsEmpty())
        return;
    for (int i = 0; i < before.GetSize(); ++i) {
        const CNameValuePair& old = *before.GetAt(i);
        const int found = after.FindName(old.GetName());
        if (found < 0)
            AddHistory(asset, date, kDeleted, kHardwareClass, old.GetName(), old.GetValue(), nullptr, nullptr);
        else if (after.GetAt(found)->GetValue() != old.GetValue())
            AddHistory(asset, date, kChanged, kHardwareClass, old.GetName(), old.GetValue(),
                       after.GetAt(found)->GetValue(), nullptr);
    }
    for (int i = 0; i < after.GetSize(); ++i) {
        const CNameValuePair& now = *after.GetAt(i);
        if (before.FindName(now.GetName()) < 0)
            AddHistory(asset, date, kAdded, kHardwareClass, now.GetName(), now.GetValue(), nullptr, nullptr);
    }
}

int CAuditDB::EnumHardwareCategories(DWORD asset, DWORD parent, CGrowArray<DWORD>& ids)
{
    const int os = ReadOperatingSystemCategory();
    ForEachRow(SqlFormat("select _ID from HWCAT where _PARENT=%d", {parent}), [&](CSqlRecSet& rs) {
        const DWORD id = DWORD(rs.GetColInt(0));
        if (int(id) != os)
            ids.AddUnique(id);
    });
    if (asset == 0)
        return ids.GetSize();

    // Every category holding an item of the asset; a candidate stays when
    // one of them is the candidate or lies below it. A category's ID is
    // greater than its ancestors', so smaller ones need no walk.
    CGrowArray<DWORD> holding;
    ForEachRow(SqlFormat("select distinct(_CAT) from HWDATA where _ASSET=%d", {asset}),
               [&](CSqlRecSet& rs) { holding.Add(DWORD(rs.GetColInt(0))); });
    CGrowArray<DWORD> kept;
    for (int i = 0; i < ids.GetSize(); ++i) {
        const DWORD candidate = *ids.GetAt(i);
        for (int j = 0; j < holding.GetSize(); ++j) {
            const DWORD d = *holding.GetAt(j);
            if (d < candidate)
                continue;
            if (d == candidate || IsHardwareCategoryWithin(d, candidate)) {
                kept.AddUnique(candidate);
                break;
            }
        }
    }
    ids = kept;
    return ids.GetSize();
}

CString CAuditDB::GetHardwareCategoryName(DWORD category, BOOL fullPath)
{
    CString text;
    // A parent chain that comes back to a category already named ends the
    // walk: each category is named once.
    CGrowArray<DWORD> seen;
    for (DWORD id = category; id != 0 && seen.Find(id) < 0;) {
        seen.Add(id);
        const CString name = GetString("HWCAT", "_NAME", id);
        text = text.IsEmpty() ? name : name + "." + text;
        if (!fullPath)
            break;
        id = DWORD(GetInt("HWCAT", "_PARENT", id));
    }
    return text;
}

int CAuditDB::GetHardwareCategoryIcon(DWORD category)
{
    return GetInt("HWCAT", "_ICON", category);
}

DWORD CAuditDB::GetHardwareCategoryParent(DWORD category)
{
    return DWORD(GetInt("HWCAT", "_PARENT", category));
}

DWORD CAuditDB::FindHardwareCategory(LPCTSTR path)
{
    // A level that is not found sets the walk back to the top level: the
    // next name is then looked for there ("Nothing.Bus" finds a top-level
    // "Bus"). A level whose statement fails keeps the ID it had.
    CString rest(path ? path : "");
    DWORD id = 0;
    for (CString name = ExtractToken(rest, '.', 1, 1, 0); !name.IsEmpty(); name = ExtractToken(rest, '.', 1, 1, 0)) {
        DWORD found = 0;
        if (ReadFirstId(SqlFormat("select _ID from HWCAT where _NAME=%s and _PARENT=%d", {SqlQuote(name), id}), found))
            id = found;
    }
    return id;
}

DWORD CAuditDB::AddHardwareCategory(LPCTSTR name, DWORD parent, int icon)
{
    DWORD id = 0;
    // Without an answer to whether the category exists nothing is added,
    // so that no second child of one name comes in.
    if (!ReadFirstId(SqlFormat("select _ID from HWCAT where _NAME=%s and _PARENT=%d", {SqlQuote(name), parent}), id))
        return 0;
    if (id != 0)
        return id;  // its icon stays as it is
    id = InsertRecord("HWCAT", "_NAME,_PARENT,_ICON", SqlFormat("%s,%d,%d", {SqlQuote(name), parent, icon}));
    // The lookup compares names as the server does, without letter case: a
    // database that had no "Operating System" category has one now.
    if (id != 0 && m_nOsCategoryId == -1 && CString(name ? name : "").CompareNoCase(kOperatingSystem) == 0)
        ResetOperatingSystemCategory();
    return id;
}

void CAuditDB::SetHardwareCategoryIcon(DWORD category, int icon)
{
    Execute(SqlFormat("update HWCAT set _ICON=%d where _ID=%d", {icon, category}));
}

void CAuditDB::DeleteHardwareCategory(DWORD category)
{
    if (int(category) == ReadOperatingSystemCategory())
        return;
    Execute(SqlFormat("delete from HWCAT where _ID=%d", {category}));
    ForgetHardwareCategoryPaths();
}

void CAuditDB::LoadHardwareItem(DWORD item)
{
    if (item != 0 && item == m_hardwareItem.id)
        return;
    m_hardwareItem = HardwareItemRecord();
    if (item == 0)
        return;  // no row has _ID 0
    HardwareItemRecord row;
    ForEachRow(SqlFormat("select _ASSET,_CAT,_KEY,_VALUE from HWDATA where _ID=%d", {item}), [&](CSqlRecSet& rs) {
        row.asset = DWORD(rs.GetColInt(0));
        row.category = DWORD(rs.GetColInt(1));
        row.key = rs.GetColStr(2);
        row.value = rs.GetColStr(3);
        row.id = item;
        return false;
    });
    if (row.id != 0)
        m_hardwareItem = row;
}

DWORD CAuditDB::GetHardwareItemCategory(DWORD item)
{
    LoadHardwareItem(item);
    return m_hardwareItem.category;
}

DWORD CAuditDB::GetHardwareItemAsset(DWORD item)
{
    LoadHardwareItem(item);
    return m_hardwareItem.asset;
}

CString CAuditDB::GetHardwareItemKey(DWORD item)
{
    LoadHardwareItem(item);
    return m_hardwareItem.key;
}

CString CAuditDB::GetHardwareItemValue(DWORD item)
{
    LoadHardwareItem(item);
    return m_hardwareItem.value;
}

void CAuditDB::SetHardwareItemCategory(DWORD item, DWORD category)
{
    Execute(SqlFormat("update HWDATA set _CAT=%d where _ID=%d", {category, item}));
    InvalidateHardwareItemCache();
}

void CAuditDB::SetHardwareItemKey(DWORD item, LPCTSTR key)
{
    Execute(SqlFormat("update HWDATA set _KEY=%s where _ID=%d", {SqlQuote(key), item}));
    InvalidateHardwareItemCache();
}

DWORD CAuditDB::SetHardwareItemValue(DWORD item, LPCTSTR value, BOOL recordHistory, CTime date)
{
    // The old value is read as GetString reads it; whether that found the
    // item decides, with the update's outcome, whether a change was stored.
    CString old;
    bool found = false;
    if (recordHistory)
        ReadFirstRow(SqlFormat("select _VALUE from HWDATA where _ID = %d", {item}), [&](CSqlRecSet& rs) {
            old = rs.GetColStr(0);
            found = true;
        });
    const BOOL stored = Execute(SqlFormat("update HWDATA set _VALUE=%s where _ID=%d", {SqlQuote(value), item}));
    InvalidateHardwareItemCache();
    // History only for a change that was stored (the same value again is
    // one).
    if (!recordHistory || !stored || !found)
        return 0;
    const DWORD asset = DWORD(GetInt("HWDATA", "_ASSET", item));
    const DWORD category = DWORD(GetInt("HWDATA", "_CAT", item));
    return AddHistory(asset, date, kChanged, kHardwareClass, GetHardwareCategoryName(category, 0), old, value, nullptr);
}

DWORD CAuditDB::AddHardwareItem(DWORD asset, DWORD category, LPCTSTR key, LPCTSTR value)
{
    const DWORD id = InsertRecord(
        "HWDATA", "_ASSET,_CAT,_KEY,_VALUE",
        SqlFormat("%d,%d,%s,%s", {asset, category, SqlQuote(key, kItemKeyLimit), SqlQuote(value, kItemValueLimit)}));
    // The cache holds what the caller passed, uncut; a failed insert leaves
    // it empty.
    m_hardwareItem = HardwareItemRecord();
    if (id != 0) {
        m_hardwareItem.id = id;
        m_hardwareItem.asset = asset;
        m_hardwareItem.category = category;
        m_hardwareItem.key = key ? key : "";
        m_hardwareItem.value = value ? value : "";
    }
    return id;
}

int CAuditDB::GetAssetHardwareItems(DWORD asset, CGrowArray<CNameValuePair>& items)
{
    items.RemoveAll();
    struct Row {
        DWORD category;
        CString key, value;
    };
    std::vector<Row> rows;
    ForEachRow(SqlFormat("select _CAT,_KEY,_VALUE from HWDATA where _ASSET=%d", {asset}), [&](CSqlRecSet& rs) {
        rows.push_back(Row{DWORD(rs.GetColInt(0)), rs.GetColStr(1), rs.GetColStr(2)});
    });
    // The rows are read to the end before the category paths are asked for;
    // each path is asked for once.
    std::map<DWORD, CString> paths;
    for (const Row& row : rows) {
        auto path = paths.find(row.category);
        if (path == paths.end())
            path = paths.emplace(row.category, GetHardwareCategoryName(row.category, 1)).first;
        items.Add(CNameValuePair(path->second, row.key, row.value));
    }
    return items.GetSize();
}

int CAuditDB::EnumHardwareKeys(DWORD asset, DWORD category, CStringTable& keys)
{
    const CString sql =
        asset == 0 ? SqlFormat("select distinct(_KEY) from HWDATA where _CAT=%d", {category})
                   : SqlFormat("select distinct(_KEY) from HWDATA where _ASSET=%d and _CAT=%d", {asset, category});
    ForEachRow(sql, [&](CSqlRecSet& rs) { keys.Add(rs.GetColStr(0)); });
    return int(keys.GetCount());
}

int CAuditDB::EnumHardwareValues(DWORD category, LPCTSTR key, CNamedIdList& list)
{
    list.RemoveAll();
    ForEachRow(SqlFormat("select _ASSET,_VALUE from HWDATA where _CAT=%d and _KEY=%s", {category, SqlQuote(key)}),
               [&](CSqlRecSet& rs) { list.Add(CNamedId(rs.GetColStr(1), DWORD(rs.GetColInt(0)), 0)); });
    return list.GetSize();
}

int CAuditDB::EnumHardwareItems(DWORD asset, DWORD category, CGrowArray<DWORD>& ids)
{
    CString filter;
    if (asset != 0)
        filter = SqlFormat("_ASSET=%d", {asset});
    if (category != 0) {
        if (!filter.IsEmpty())
            filter += " and ";
        filter += SqlFormat("_CAT=%d", {category});
    }
    return EnumIDs("HWDATA", ids, filter.IsEmpty() ? nullptr : filter.GetString());
}

DWORD CAuditDB::FindHardwareItem(DWORD asset, LPCTSTR path, LPCTSTR key)
{
    const CString sql = path ? SqlFormat("select _ID from HWDATA where _ASSET=%d and _CAT=%d and _KEY=%s",
                                         {asset, FindHardwareCategory(path), SqlQuote(key)})
                             : SqlFormat("select _ID from HWDATA where _ASSET=%d and _KEY=%s", {asset, SqlQuote(key)});
    DWORD id = 0;
    ReadFirstId(sql, id);
    return id;
}

void CAuditDB::DeleteHardwareItem(DWORD item)
{
    Execute(SqlFormat("delete from HWDATA where _ID=%d", {item}));
    InvalidateHardwareItemCache();
}

void CAuditDB::DeleteAssetHardware(DWORD asset)
{
    Execute(SqlFormat("delete from HWDATA where _ASSET=%d", {asset}));
    InvalidateHardwareItemCache();
}

int CAuditDB::EnumOperatingSystemKeys(DWORD asset, CStringTable& keys)
{
    const int os = ReadOperatingSystemCategory();
    if (os == -1)
        return int(keys.GetCount());
    const CString sql = asset == 0 ? SqlFormat("select _KEY from HWDATA where _CAT=%d", {os})
                                   : SqlFormat("select _KEY from HWDATA where _ASSET=%d and _CAT=%d", {asset, os});
    ForEachRow(sql, [&](CSqlRecSet& rs) { keys.Add(rs.GetColStr(0)); });
    return int(keys.GetCount());
}

CString CAuditDB::GetOperatingSystemValue(DWORD asset, LPCTSTR key)
{
    CString value;
    ForEachRow(SqlFormat("select _VALUE from HWDATA where _ASSET=%d and _CAT=%d and _KEY=%s",
                         {asset, ReadOperatingSystemCategory(), SqlQuote(key)}),
               [&](CSqlRecSet& rs) {
                   value = rs.GetColStr(0);
                   return false;
               });
    return value;
}

int CAuditDB::EnumOperatingSystemValues(LPCTSTR key, CNamedIdList& list)
{
    ForEachRow(SqlFormat("select _ASSET,_VALUE from HWDATA where _CAT=%d and _KEY=%s",
                         {ReadOperatingSystemCategory(), SqlQuote(key)}),
               [&](CSqlRecSet& rs) { list.Add(CNamedId(rs.GetColStr(1), DWORD(rs.GetColInt(0)), 0)); });
    return list.GetSize();
}
