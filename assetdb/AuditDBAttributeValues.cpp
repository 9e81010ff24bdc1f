// The data fields of an asset: the four built-in fields in ASSET columns and
// the user-defined attributes in ATTRDATA (label/value rows whose labels are
// ATTRTYPE labels), read and written with history; the grid of one field
// over every asset; and the field queries over a set of assets. A writer
// writes history only for a change that was stored, and its answer says
// whether it was.
#include "assetdb/AuditDB.h"

#include "assetdb/AssetSet.h"
#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"
#include "lib/LocaleDate.h"

#include <cstring>

namespace {

// The ATTRTYPE owner of the asset attribute labels.
const int kAttributeOwner = 1;

const int kHistoryAdded = 1, kHistoryDeleted = 2, kHistoryChanged = 4;
const int kClassAttribute = 4;
const DWORD kCategoryTypeZero = 4;  // status bit of an asset whose category has type 0

const char kNoValue[] = "<NULL>";

// A built-in field: its name (exact, with case), its ASSET column, its
// history class, and which text of the asset cache holds it.
enum class CachedText { category, make, model, serial };
struct BuiltInField {
    const char* name;
    const char* column;
    int historyClass;
    CachedText cached;
};
const BuiltInField kBuiltInFields[] = {
    {"Category", "_CAT", 22, CachedText::category},
    {"Make", "_MAKE", 23, CachedText::make},
    {"Model", "_MODEL", 24, CachedText::model},
    {"Serial Number", "_SERIAL", 4, CachedText::serial},
};

const BuiltInField* FindBuiltIn(LPCTSTR field)
{
    for (const auto& f : kBuiltInFields)
        if (field && std::strcmp(field, f.name) == 0)
            return &f;
    return nullptr;
}

CString HistoryValue(const CString& value)
{
    return value.IsEmpty() ? CString(kNoValue) : value;
}

}  // namespace

int CAuditDB::EnumAssetFieldNames(DWORD asset, CStringTable& names, BOOL userFieldsOnly)
{
    names.RemoveAll();
    if (!userFieldsOnly)
        for (const auto& f : kBuiltInFields)
            names.Add(f.name);
    // Every distinct label of the asset's ATTRDATA rows.
    CString sql = SqlFormat("select distinct(ATTRDATA._LABEL) from ATTRDATA left outer join ATTRTYPE on "
                            "ATTRDATA._LABEL=ATTRTYPE._LABEL and ATTRTYPE._OWNER<>%d",
                            {kAttributeOwner});
    if (asset != 0)
        sql += SqlFormat(" where _ASSET=%d", {asset});
    ForEachRow(sql, [&](CSqlRecSet& rs) { names.Add(rs.GetColStr(0)); });
    return int(names.GetCount());
}

int CAuditDB::EnumAssetFieldValues(LPCTSTR field, CNamedIdList& list)
{
    list.RemoveAll();
    auto addRows = [&](const CString& sql) {
        ForEachRow(sql, [&](CSqlRecSet& rs) {
            const DWORD asset = DWORD(rs.GetColInt(0));
            list.Add(CNamedId(rs.GetColStr(1), asset, 0));
        });
    };
    const CString name(field ? field : "");
    if (name == "Location") {
        CGrowArray<DWORD> locations;
        ForEachRow("select _ID from LOCDATA", [&](CSqlRecSet& rs) { locations.Add(DWORD(rs.GetColInt(0))); });
        CNamedIdList paths;
        for (int i = 0; i < locations.GetSize(); ++i) {
            const DWORD location = *locations.GetAt(i);
            if (location != 0 && paths.CGrowArray<CNamedId>::LookupName(location).IsEmpty())
                paths.Add(CNamedId(GetLocationPath(location, '\\'), location, 0));
        }
        ForEachRow("select _ID,_LOCATION from ASSET", [&](CSqlRecSet& rs) {
            const DWORD asset = DWORD(rs.GetColInt(0));
            const DWORD location = DWORD(rs.GetColInt(1));
            list.Add(CNamedId(paths.CGrowArray<CNamedId>::LookupName(location), asset, 0));
        });
    } else if (name == "Audit Date") {
        ForEachRow("select _ASSET,MAX(_DATE) from HISTORY group by _ASSET", [&](CSqlRecSet& rs) {
            const DWORD asset = DWORD(rs.GetColInt(0));
            list.Add(CNamedId(FormatDateTime(rs.GetColTime(1), 0), asset, 0));
        });
    } else if (const BuiltInField* builtIn = FindBuiltIn(field)) {
        addRows(SqlFormat("select _ID,%s from ASSET", {SqlName(builtIn->column)}));
    } else {
        addRows(SqlFormat("select _ASSET,_DATA from ATTRDATA where _LABEL = %s", {SqlQuote(field)}));
    }
    return list.GetSize();
}

CString CAuditDB::GetAssetFieldValue(DWORD asset, LPCTSTR field, int* historyClass)
{
    if (const BuiltInField* builtIn = FindBuiltIn(field)) {
        if (historyClass)
            *historyClass = builtIn->historyClass;
        LoadAssetRecord(asset);
        switch (builtIn->cached) {
        case CachedText::category:
            return m_asset.category;
        case CachedText::make:
            return m_asset.make;
        case CachedText::model:
            return m_asset.model;
        case CachedText::serial:
            break;
        }
        return m_asset.serial;
    }
    if (historyClass)
        *historyClass = kClassAttribute;
    return GetAttributeValue(asset, field);
}

BOOL CAuditDB::SetAssetFieldValue(DWORD asset, LPCTSTR field, LPCTSTR value, BOOL recordHistory, CTime date)
{
    const CString text(value ? value : "");
    CString old;
    if (recordHistory)
        old = GetAssetFieldValue(asset, field, nullptr);
    const BuiltInField* builtIn = FindBuiltIn(field);
    bool stored = false;
    if (builtIn) {
        // An asset without a row has nothing to change.
        if (!IsKnownAsset(asset))
            return 0;
        stored = Execute(
            SqlFormat("update ASSET set %s=%s where _ID=%d", {SqlName(builtIn->column), SqlQuote(text), asset}));
        InvalidateAssetCache();
    } else {
        // Without a row for the label the asset gains none: nothing changes.
        if (!HasAttributeRow(asset, field))
            return 0;
        stored = Execute(SqlFormat("update ATTRDATA set _DATA=%s where _ASSET=%d and _LABEL=%s",
                                   {SqlQuote(text), asset, SqlQuote(field)}));
    }
    if (!stored)
        return 0;
    if (builtIn && builtIn->cached == CachedText::category) {
        const DWORD category = FindCategory(text);
        SetAssetStatus(asset, kCategoryTypeZero, category != 0 && GetCategoryType(category) == 0);
    }
    if (recordHistory && text != old)
        AddHistory(asset, date, kHistoryChanged, builtIn ? builtIn->historyClass : kClassAttribute, field,
                   HistoryValue(old), HistoryValue(text), nullptr);
    return 1;
}

DWORD CAuditDB::AddAttributeValue(DWORD asset, LPCTSTR label, LPCTSTR value, BOOL recordHistory, CTime date)
{
    const DWORD id = InsertRecord("ATTRDATA", "_ASSET,_LABEL,_DATA",
                                  SqlFormat("%d,%s,%s", {asset, SqlQuote(label), SqlQuote(value)}));
    if (id != 0 && recordHistory)
        AddHistory(asset, date, kHistoryAdded, kClassAttribute, label, value, nullptr, nullptr);
    return id;
}

BOOL CAuditDB::DeleteAttributeValue(DWORD asset, LPCTSTR label, BOOL recordHistory, CTime date)
{
    if (!HasAttributeRow(asset, label))
        return 0;  // nothing to delete
    if (!Execute(SqlFormat("delete from ATTRDATA where _ASSET=%d and _LABEL=%s", {asset, SqlQuote(label)})))
        return 0;
    if (recordHistory)
        AddHistory(asset, date, kHistoryDeleted, kClassAttribute, label, nullptr, nullptr, nullptr);
    return 1;
}

int CAuditDB::EnumAttributeLabels(DWORD asset, CStringTable& labels)
{
    const CString sql = asset == 0
                            ? SqlFormat("select distinct(_LABEL) from ATTRTYPE where _OWNER=%d", {kAttributeOwner})
                            : SqlFormat("select distinct(ATTRDATA._LABEL) from ATTRDATA,ATTRTYPE where _ASSET=%d and "
                                        "ATTRDATA._LABEL=ATTRTYPE._LABEL and ATTRTYPE._OWNER=%d",
                                        {asset, kAttributeOwner});
    ForEachRow(sql, [&](CSqlRecSet& rs) { labels.Add(rs.GetColStr(0)); });
    return int(labels.GetCount());
}

int CAuditDB::EnumAttributeValues(LPCTSTR label, CStringTable& values)
{
    ForEachRow(SqlFormat("select distinct(_DATA) from ATTRDATA where _LABEL=%s", {SqlQuote(label)}),
               [&](CSqlRecSet& rs) { values.Add(rs.GetColStr(0)); });
    return int(values.GetCount());
}

CString CAuditDB::GetAttributeValue(DWORD asset, LPCTSTR label)
{
    CString value;
    ForEachRow(SqlFormat("select _DATA from ATTRDATA where _ASSET=%d and _LABEL=%s", {asset, SqlQuote(label)}),
               [&](CSqlRecSet& rs) {
                   value = rs.GetColStr(0);
                   return false;
               });
    return value;
}

void CAuditDB::SetAttributeValue(DWORD asset, LPCTSTR label, LPCTSTR value)
{
    DWORD id = 0;
    if (!ReadFirstId(SqlFormat("select _ID from ATTRDATA where _ASSET=%d and _LABEL=%s", {asset, SqlQuote(label)}), id))
        return;
    if (id == 0)
        InsertRecord("ATTRDATA", "_ASSET,_LABEL,_DATA",
                     SqlFormat("%d,%s,%s", {asset, SqlQuote(label), SqlQuote(value)}));
    else
        Execute(SqlFormat("update ATTRDATA set _DATA=%s where _ID=%d", {SqlQuote(value), id}));
}

bool CAuditDB::HasAttributeRow(DWORD asset, LPCTSTR label)
{
    DWORD id = 0;
    ReadFirstId(SqlFormat("select _ID from ATTRDATA where _ASSET=%d and _LABEL=%s", {asset, SqlQuote(label)}), id);
    return id != 0;
}

int CAuditDB::QueryAssetFieldNames(const CGrowArray<DWORD>& assets, CStringTable& names)
{
    for (const auto& f : kBuiltInFields)
        names.Add(f.name);
    const AssetSet set(assets);
    ForEachRow("select _ASSET,_LABEL from ATTRDATA", [&](CSqlRecSet& rs) {
        if (set.Holds(DWORD(rs.GetColInt(0))))
            names.Add(rs.GetColStr(1));
    });
    return int(names.GetCount());
}

int CAuditDB::QueryAssetFieldValues(const CGrowArray<DWORD>& assets, LPCTSTR field, CStringTable& values)
{
    const BuiltInField* builtIn = FindBuiltIn(field);
    const CString sql = builtIn ? SqlFormat("select _ID,%s from ASSET", {SqlName(builtIn->column)})
                                : SqlFormat("select _ASSET,_DATA from ATTRDATA where _LABEL=%s", {SqlQuote(field)});
    const AssetSet set(assets);
    ForEachRow(sql, [&](CSqlRecSet& rs) {
        if (set.Holds(DWORD(rs.GetColInt(0))))
            values.Add(rs.GetColStr(1));
    });
    return int(values.GetCount());
}

int CAuditDB::FindAssetsByFieldValue(const CGrowArray<DWORD>& assets, LPCTSTR field, LPCTSTR value,
                                     CGrowArray<DWORD>& found)
{
    const BuiltInField* builtIn = FindBuiltIn(field);
    const CString sql =
        builtIn ? SqlFormat("select _ID from ASSET where %s = %s", {SqlName(builtIn->column), SqlQuote(value)})
                : SqlFormat("select distinct(_ASSET) from ATTRDATA where _LABEL=%s and _DATA=%s",
                            {SqlQuote(field), SqlQuote(value)});
    const AssetSet set(assets);
    ForEachRow(sql, [&](CSqlRecSet& rs) {
        const DWORD asset = DWORD(rs.GetColInt(0));
        if (set.Holds(asset))
            found.Add(asset);
    });
    return found.GetSize();
}
