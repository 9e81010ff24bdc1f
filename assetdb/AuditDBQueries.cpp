// The queries across assets: hardware keys and values, operating-system
// values, installed applications and files, each over a set of assets (an
// empty set is every asset). They add to the caller's containers and write
// nothing.
#include "assetdb/AuditDB.h"

#include "assetdb/AssetSet.h"
#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"
#include "lib/TextUtils.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Node types of the results of the hardware browser.
const int kAssetNode = 3;
// Marks the values of a key as well as the key names of a category, so this number alone does not
// tell a reader of the list which of the two an entry is.
const int kHardwareValueNode = 52;


}  // namespace

// Goes one level down the hardware tree: a path that ends at a category lists its sub-categories
// and keys, one that ends at a key lists the values, and one that ends at a value lists the names
// of the assets that have it. With C a sub-category of A.B, and K and V none, A.B\C\K\V gives
// category C, key K and value V. An empty or null path leaves category 0 and lists the categories
// whose _PARENT is 0.
int CAuditDB::QueryHardwareValues(const CGrowArray<DWORD>& assets, LPCTSTR path, CNamedIdList& list)
{
    // The first name is a dotted category path, the names after it
    // sub-categories; a name that is no sub-category is the key, and any
    // later one the value.
    DWORD category = 0;
    CString key, value;
    CString rest(path ? path : "");
    while (!rest.IsEmpty()) {
        // The loop relies on ExtractToken taking each name off the front of rest; otherwise rest
        // would never become empty.
        const CString name = ExtractToken(rest, '\\', 1, 1, 0);
        if (category == 0) {
            category = FindHardwareCategory(name);
            continue;
        }
        // Each further name is tried as a sub-category of the current category first, so a
        // sub-category wins over a key of the same name. The comparison is with the child's own
        // name, not with a dotted path.
        CGrowArray<DWORD> children;
        EnumHardwareCategories(0, category, children);
        DWORD child = 0;
        for (int i = 0; i < children.GetSize() && child == 0; ++i)
            if (GetHardwareCategoryName(*children.GetAt(i), 0) == name)
                child = *children.GetAt(i);
        if (child != 0)
            category = child;
        else if (key.IsEmpty())
            key = name;
        else
            value = name;
    }

    // The set is tested row by row as results arrive, not written into the SQL, so the statement
    // does not grow with the number of assets.
    const AssetSet set(assets);
    if (!value.IsEmpty()) {
        ForEachRow(SqlFormat("select ASSET._ID,ASSET._NAME from ASSET,HWDATA where ASSET._ID=HWDATA._ASSET and "
                             "HWDATA._CAT=%d and HWDATA._KEY=%s and HWDATA._VALUE=%s",
                             {category, SqlQuote(key), SqlQuote(value)}),
                   [&](CSqlRecSet& rs) {
                       // The second field of the entry holds the node type, where
                       // FindAssetsByOperatingSystemValue puts the asset's id. The caller gets the
                       // asset by name only.
                       if (set.Holds(DWORD(rs.GetColInt(0))))
                           list.AddUnique(CNamedId(rs.GetColStr(1), kAssetNode, 0));
                   });
    } else if (!key.IsEmpty()) {
        ForEachRow(SqlFormat("select ASSET._ID,HWDATA._VALUE from ASSET,HWDATA where ASSET._ID=HWDATA._ASSET and "
                             "HWDATA._CAT=%d and HWDATA._KEY=%s",
                             {category, SqlQuote(key)}),
                   [&](CSqlRecSet& rs) {
                       if (set.Holds(DWORD(rs.GetColInt(0))))
                           list.AddUnique(CNamedId(rs.GetColStr(1), kHardwareValueNode, 0));
                   });
    } else {
        const int os = ReadOperatingSystemCategory();
        // Sub-categories are listed whether or not an asset of the set has data in them; only the
        // keys below are filtered by the set. The second field is the category's _ICON, not its
        // _ID. The operating-system category is left out here, as it has queries of its own.
        ForEachRow(SqlFormat("select _ID,_NAME,_ICON from HWCAT where _PARENT=%d", {category}), [&](CSqlRecSet& rs) {
            if (rs.GetColInt(0) != os)
                list.AddUnique(CNamedId(rs.GetColStr(1), DWORD(rs.GetColInt(2)), 0));
        });
        ForEachRow(SqlFormat("select ASSET._ID,HWDATA._KEY from ASSET,HWDATA where ASSET._ID=HWDATA._ASSET and "
                             "HWDATA._CAT=%d",
                             {category}),
                   [&](CSqlRecSet& rs) {
                       if (set.Holds(DWORD(rs.GetColInt(0))))
                           list.AddUnique(CNamedId(rs.GetColStr(1), kHardwareValueNode, 0));
                   });
    }
    // The size counts entries that were in the list before the call too, so only a list passed in
    // empty gives the number found. The other queries here count in the same way.
    return list.GetSize();
}

int CAuditDB::QueryHardwareKeys(const CGrowArray<DWORD>& assets, DWORD category, CStringTable& keys)
{
    const AssetSet set(assets);
    // For every asset the database can drop repeated keys itself. For a smaller set each row must
    // carry its _ASSET to be tested, so a key that three chosen assets have arrives, and is added,
    // three times.
    if (set.IsEveryAsset())
        ForEachRow(SqlFormat("select distinct(_KEY) from HWDATA where _CAT=%d", {category}),
                   [&](CSqlRecSet& rs) { keys.Add(rs.GetColStr(0)); });
    else
        ForEachRow(SqlFormat("select _ASSET,_KEY from HWDATA where _CAT=%d", {category}), [&](CSqlRecSet& rs) {
            if (set.Holds(DWORD(rs.GetColInt(0))))
                keys.Add(rs.GetColStr(1));
        });
    return int(keys.GetCount());
}

int CAuditDB::QueryHardwareKeyValues(const CGrowArray<DWORD>& assets, LPCTSTR path, LPCTSTR key, CStringTable& values)
{
    const AssetSet set(assets);
    // The whole path goes to FindHardwareCategory as a category; unlike in QueryHardwareValues,
    // the key is a separate argument and no backslash is split off.
    ForEachRow(SqlFormat("select _ASSET,_VALUE from HWDATA where _CAT=%d and _KEY=%s",
                         {FindHardwareCategory(path), SqlQuote(key)}),
               [&](CSqlRecSet& rs) {
                   if (set.Holds(DWORD(rs.GetColInt(0))))
                       values.Add(rs.GetColStr(1));
               });
    return int(values.GetCount());
}

int CAuditDB::FindAssetsByHardwareValue(const CGrowArray<DWORD>& assets, LPCTSTR path, LPCTSTR key, LPCTSTR value,
                                        CGrowArray<DWORD>& found)
{
    const AssetSet set(assets);
    ForEachRow(SqlFormat("select _ASSET from HWDATA where _CAT=%d and _KEY=%s and _VALUE=%s",
                         {FindHardwareCategory(path), SqlQuote(key), SqlQuote(value)}),
               [&](CSqlRecSet& rs) {
                   const DWORD asset = DWORD(rs.GetColInt(0));
                   // Add keeps repeats: an asset with two matching rows, or one already in found,
                   // is there twice afterwards.
                   if (set.Holds(asset))
                       found.Add(asset);
               });
    return found.GetSize();
}

int CAuditDB::QueryOperatingSystemKeys(const CGrowArray<DWORD>& assets, CStringTable& keys)
{
    const AssetSet set(assets);
    ForEachRow(SqlFormat("select _ASSET,_KEY from HWDATA where _CAT=%d", {ReadOperatingSystemCategory()}),
               [&](CSqlRecSet& rs) {
                   if (set.Holds(DWORD(rs.GetColInt(0))))
                       keys.Add(rs.GetColStr(1));
               });
    return int(keys.GetCount());
}

int CAuditDB::QueryOperatingSystemValues(const CGrowArray<DWORD>& assets, LPCTSTR key, CStringTable& values)
{
    const AssetSet set(assets);
    ForEachRow(SqlFormat("select _ASSET,_VALUE from HWDATA where _CAT=%d and _KEY=%s",
                         {ReadOperatingSystemCategory(), SqlQuote(key)}),
               [&](CSqlRecSet& rs) {
                   if (set.Holds(DWORD(rs.GetColInt(0))))
                       values.Add(rs.GetColStr(1));
               });
    return int(values.GetCount());
}

int CAuditDB::FindAssetsByOperatingSystemValue(const CGrowArray<DWORD>& assets, LPCTSTR key, LPCTSTR value,
                                               CNamedIdList& list)
{
    const AssetSet set(assets);
    ForEachRow(SqlFormat("select ASSET._ID,ASSET._NAME from ASSET,HWDATA where ASSET._ID=HWDATA._ASSET and "
                         "HWDATA._CAT=%d and HWDATA._KEY=%s and HWDATA._VALUE=%s",
                         {ReadOperatingSystemCategory(), SqlQuote(key), SqlQuote(value)}),
               [&](CSqlRecSet& rs) {
                   // The asset's id goes into the entry, so assets that share a name can still be
                   // told apart by the caller.
                   const DWORD asset = DWORD(rs.GetColInt(0));
                   if (set.Holds(asset))
                       list.AddUnique(CNamedId(rs.GetColStr(1), asset, 0));
               });
    return list.GetSize();
}

int CAuditDB::QueryInstalledApplications(const CGrowArray<DWORD>& assets, CNamedIdList& list, DWORD mask,
                                         int aliasDepth, BOOL skipAliases, BOOL skipFlag8)
{
    // (application, flags) of the rows taken, each pair once, in the order
    // returned; the titles are asked for once the statement is done.
    std::vector<std::pair<DWORD, DWORD>> taken;
    auto take = [&](DWORD application, DWORD flags, DWORD alias) {
        // A row needs at least one flag in common with mask: with mask 3, flags 9 pass (9 & 3 is
        // 1) unless skipFlag8 is set, and flags 4 do not. A mask of 0, or an application without
        // flags, never passes.
        if ((skipFlag8 && (flags & 8)) || (skipAliases && alias != 0) || !(flags & mask))
            return;
        const std::pair<DWORD, DWORD> pair(application, flags);
        // The query for a smaller set returns one row per installation, so an application on 40
        // chosen assets comes 40 times; this search keeps the first.
        if (std::find(taken.begin(), taken.end(), pair) == taken.end())
            taken.push_back(pair);
    };
    const AssetSet set(assets);
    if (set.IsEveryAsset())
        ForEachRow(
            "select distinct(APPS._ID),APPS._FLAGS,APPS._ALIAS from APPS,APPINST where APPINST._APP=APPS._ID",
            [&](CSqlRecSet& rs) { take(DWORD(rs.GetColInt(0)), DWORD(rs.GetColInt(1)), DWORD(rs.GetColInt(2))); });
    else
        ForEachRow("select _ASSET,APPINST._APP,APPS._FLAGS,APPS._ALIAS from APPINST,APPS where APPINST._APP = APPS._ID",
                   [&](CSqlRecSet& rs) {
                       if (set.Holds(DWORD(rs.GetColInt(0))))
                           take(DWORD(rs.GetColInt(1)), DWORD(rs.GetColInt(2)), DWORD(rs.GetColInt(3)));
                   });
    for (const auto& [application, flags] : taken)
        list.AddUnique(CNamedId(GetApplicationName(application, aliasDepth, 1), application, flags));
    return list.GetSize();
}

int CAuditDB::FindAssetsByApplication(const CGrowArray<DWORD>& assets, DWORD application, CNamedIdList& list,
                                      BOOL withAliases)
{
    CGrowArray<DWORD> applications;
    if (withAliases)
        EnumApplicationAliases(application, applications);
    // The application itself follows its aliases, and is the only entry without withAliases. One
    // statement runs for each entry, so an asset with both the application and an alias is met
    // twice; AddUnique is there for that.
    applications.Add(application);
    const AssetSet set(assets);
    for (int i = 0; i < applications.GetSize(); ++i)
        ForEachRow(SqlFormat("select ASSET._ID,ASSET._NAME from ASSET,APPINST where ASSET._ID=APPINST._ASSET and "
                             "APPINST._APP = %d",
                             {*applications.GetAt(i)}),
                   [&](CSqlRecSet& rs) {
                       const DWORD asset = DWORD(rs.GetColInt(0));
                       if (set.Holds(asset))
                           list.AddUnique(CNamedId(rs.GetColStr(1), asset, 0));
                   });
    return list.GetSize();
}

// The two results do not run in parallel: links gets one entry per matching link, linkAssets each
// asset once. Links 10 and 11 of asset 4 add 10 and 11 to links but a single 4 to linkAssets.
int CAuditDB::QueryFileLinks(const CGrowArray<DWORD>& assets, LPCTSTR pattern, CGrowArray<DWORD>& links,
                             CGrowArray<DWORD>& linkAssets, BOOL withApplication, BOOL withoutApplication)
{
    // A flag of 0 leaves out the files of its kind (both 0: every file).
    CString sql = "select SWLINK._ID,SWLINK._ASSET,SWFILE._NAME from SWLINK,SWFILE where SWLINK._FILE = SWFILE._ID";
    // Each flag that is 0 adds a condition. With both set there is none and files of both kinds
    // qualify; with both 0 the conditions are joined by "and", and no row can meet _APPID = 0 and
    // _APPID <> 0 together.
    if (!withApplication)
        sql += " and SWFILE._APPID = 0";
    if (!withoutApplication)
        sql += " and SWFILE._APPID <> 0";
    const AssetSet set(assets);
    // A null pattern is passed on as an empty one, so WildcardMatch always gets a string.
    const char* wildcard = pattern ? pattern : "";
    ForEachRow(sql, [&](CSqlRecSet& rs) {
        const DWORD link = DWORD(rs.GetColInt(0)), asset = DWORD(rs.GetColInt(1));
        if (set.Holds(asset) && WildcardMatch(wildcard, rs.GetColStr(2))) {
            links.Add(link);
            linkAssets.AddUnique(asset);
        }
    });
    return links.GetSize();
}

int CAuditDB::EnumFileAssets(DWORD file, CGrowArray<DWORD>& ids)
{
    // A file linked in several folders of one asset has several SWLINK rows; distinct gives that
    // asset once.
    ForEachRow(SqlFormat("select distinct(_ASSET) from SWLINK where _FILE=%d", {file}),
               [&](CSqlRecSet& rs) { ids.Add(DWORD(rs.GetColInt(0))); });
    return ids.GetSize();
}

int CAuditDB::MapAssetHardwareCategories(const CGrowArray<DWORD>& assets, CStringTable& names)
{
    const AssetSet set(assets);
    const int os = ReadOperatingSystemCategory();
    CGrowArray<DWORD> categories;
    // Reads all of HWDATA but collects only distinct category ids, so the names are looked up once
    // per category, after the statement, and not once per row. Only categories that hold data
    // themselves are found; a parent without rows of its own is not added.
    ForEachRow("select _ASSET,_CAT from HWDATA", [&](CSqlRecSet& rs) {
        const int category = rs.GetColInt(1);
        if (set.Holds(DWORD(rs.GetColInt(0))) && category != os)
            categories.AddUnique(DWORD(category));
    });
    for (int i = 0; i < categories.GetSize(); ++i)
        names.Add(GetHardwareCategoryName(*categories.GetAt(i), 0));
    return int(names.GetCount());
}
