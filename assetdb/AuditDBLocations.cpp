// The location levels (LOCTYPE, a chain from the top), the location tree
// (LOCDATA; location 0 is the company and has no row) and the CSV export of
// the tree with its assets.
#include "assetdb/AuditDB.h"

#include "assetdb/SqlRecSet.h"
#include "assetdb/SqlText.h"
#include "mfc/CStdioFile.h"

#include <algorithm>
#include <cstring>

namespace {

// Paths are handled in a work area of this many bytes, so at most one byte
// less of the path is taken.
const int kPathWorkArea = 1024;

const char kNewLevelLabel[] = "New Location Type";
const char kNoLocation[] = "(None)";

// The segments of a location path from the top down: at most 1023
// characters are taken, ";" and "\" both separate, and the first empty
// segment ends the path (so a path that starts with a separator has none).
std::vector<CString> PathSegments(LPCTSTR path)
{
    char area[kPathWorkArea] = {};
    if (path)
        strncpy(area, path, kPathWorkArea - 1);
    std::vector<CString> segments;
    const char* p = area;
    while (*p && *p != ';' && *p != '\\') {
        const char* end = p + strcspn(p, ";\\");
        segments.emplace_back(CString(p, int(end - p)));
        if (!*end)
            break;
        p = end + 1;
    }
    return segments;
}

// One field of the export: in double quotes, with its own quotes doubled,
// when it holds a separator, a quote or a line break.
CString CsvField(const CString& text)
{
    if (text.FindOneOf(",\"\r\n") < 0)
        return text;
    CString quoted = text;
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

}  // namespace

CAuditDB::WalkGuard::WalkGuard(std::vector<DWORD>& walk, DWORD location) : m_walk(walk)
{
    m_entered = std::find(walk.begin(), walk.end(), location) == walk.end();
    if (m_entered)
        walk.push_back(location);
}

CAuditDB::WalkGuard::~WalkGuard()
{
    if (m_entered)
        m_walk.pop_back();
}

int CAuditDB::EnumLocationTypes(CGrowArray<DWORD>& ids)
{
    return EnumIDs("LOCTYPE", ids);
}

CString CAuditDB::GetLocationTypeLabel(DWORD type)
{
    return GetString("LOCTYPE", "_LABEL", type);
}

void CAuditDB::SetLocationTypeLabel(DWORD type, LPCTSTR label)
{
    Execute(SqlFormat("update LOCTYPE set _LABEL = %s where _ID = %d", {SqlQuote(label), type}));
}

DWORD CAuditDB::GetLocationTypeParent(DWORD type)
{
    return DWORD(GetInt("LOCTYPE", "_PARENT", type));
}

void CAuditDB::DeleteLocationType(DWORD type)
{
    // 0 names no level: its "locations" are every location without one.
    if (type == 0)
        return;
    const DWORD up = GetLocationTypeParent(type);
    Execute(SqlFormat("delete from LOCTYPE where _ID = %d", {type}));
    Execute(SqlFormat("update LOCTYPE set _PARENT = %d where _PARENT = %d", {up, type}));

    // The locations of the level, read first; each hands its assets and its
    // child locations to its parent.
    struct Location {
        DWORD id, parent;
    };
    std::vector<Location> locations;
    if (!ForEachRow(SqlFormat("select _ID,_PARENT from LOCDATA where _TYPE = %d", {type}), [&](CSqlRecSet& rs) {
            locations.push_back({DWORD(rs.GetColInt(0)), DWORD(rs.GetColInt(1))});
        }))
        return;
    for (const auto& l : locations) {
        Execute(SqlFormat("update ASSET set _LOCATION = %d where _LOCATION = %d", {l.parent, l.id}));
        InvalidateAssetCache();
        Execute(SqlFormat("update LOCDATA set _PARENT = %d where _PARENT = %d", {l.parent, l.id}));
    }
    Execute(SqlFormat("delete from LOCDATA where _TYPE = %d", {type}));
}

DWORD CAuditDB::GetChildLocationType(DWORD type)
{
    DWORD child = 0;
    ReadFirstId(SqlFormat("select _ID from LOCTYPE where _PARENT = %d", {type}), child);
    return child;
}

DWORD CAuditDB::InsertLocationType(LPCTSTR label, DWORD parent)
{
    const DWORD id = InsertRecord("LOCTYPE", "_LABEL,_PARENT", SqlFormat("%s,%d", {SqlQuote(label), parent}));
    if (id == 0)
        return 0;
    // The level that hung below the parent now hangs below the new one.
    Execute(SqlFormat("update LOCTYPE set _PARENT = %d where _PARENT = %d and _ID <> %d", {id, parent, id}));
    return id;
}

CString CAuditDB::GetLocationName(DWORD location)
{
    if (location == 0)
        return GetCompanyName();
    return GetString("LOCDATA", "_NAME", location);
}

void CAuditDB::SetLocationName(DWORD location, LPCTSTR name)
{
    Execute(SqlFormat("update LOCDATA set _NAME = %s where _ID = %d", {SqlQuote(name), location}));
}

DWORD CAuditDB::GetLocationParent(DWORD location)
{
    return DWORD(GetInt("LOCDATA", "_PARENT", location));
}

DWORD CAuditDB::GetLocationType(DWORD location)
{
    return DWORD(GetInt("LOCDATA", "_TYPE", location));
}

CString CAuditDB::GetLocationIpAddress(DWORD location)
{
    if (location == 0)
        return CString();
    return GetString("LOCDATA", "_IPADDR", location);
}

void CAuditDB::SetLocationIpAddress(DWORD location, LPCTSTR prefixes)
{
    Execute(SqlFormat("update LOCDATA set _IPADDR=%s where _ID=%d", {SqlQuote(prefixes), location}));
}

CString CAuditDB::GetLocationPath(DWORD location, char separator)
{
    CString text;
    std::vector<DWORD> seen;
    while (location != 0) {
        // A location met again: its parents form a cycle, named once.
        if (std::find(seen.begin(), seen.end(), location) != seen.end())
            return text;
        seen.push_back(location);
        CString name;
        DWORD parent = 0;
        if (!ReadFirstRow(SqlFormat("select _NAME, _PARENT from LOCDATA where _ID = %d", {location}),
                          [&](CSqlRecSet& rs) {
                              name = rs.GetColStr(0);
                              parent = DWORD(rs.GetColInt(1));
                          }))
            return text;  // what was built so far
        if (!text.IsEmpty())
            text = CString(separator) + text;
        text = name + text;
        location = parent;
    }
    if (text.IsEmpty())
        text = kNoLocation;
    return text;
}

DWORD CAuditDB::FindLocationByPath(LPCTSTR path)
{
    DWORD id = 0;
    for (const CString& segment : PathSegments(path)) {
        // No row (id 0) or a reported error: not found.
        ReadFirstId(SqlFormat("select * from LOCDATA where _PARENT = %d and _NAME = %s", {id, SqlQuote(segment)}), id);
        if (id == 0)
            return 0;
    }
    return id;
}

DWORD CAuditDB::FindLocationByIpAddress(LPCTSTR address)
{
    const char* text = address ? address : "";
    DWORD best = 0;
    int bestLength = 0;
    if (!ForEachRow("select _ID,_IPADDR from LOCDATA", [&](CSqlRecSet& rs) {
            const DWORD id = DWORD(rs.GetColInt(0));
            const CString prefixes = rs.GetColStr(1);
            for (int start = 0; start <= prefixes.GetLength();) {
                int end = prefixes.Find(';', start);
                if (end < 0)
                    end = prefixes.GetLength();
                const int length = end - start;
                if (length > bestLength && _strnicmp(text, prefixes.GetString() + start, size_t(length)) == 0) {
                    best = id;
                    bestLength = length;
                }
                start = end + 1;
            }
        }))
        return 0;
    return best;
}

DWORD CAuditDB::AddLocation(LPCTSTR name, DWORD parent, DWORD type, LPCTSTR prefixes)
{
    return InsertRecord("LOCDATA", "_NAME,_PARENT,_TYPE,_IPADDR",
                        SqlFormat("%s,%d,%d,%s", {SqlQuote(name), parent, type, SqlQuote(prefixes)}));
}

DWORD CAuditDB::AddLocationPath(LPCTSTR path)
{
    DWORD parent = 0, level = 0;
    for (const CString& segment : PathSegments(path)) {
        bool found = false;
        if (!ForEachRow(SqlFormat("select _ID,_TYPE from LOCDATA where _PARENT = %d and _NAME = %s",
                                  {parent, SqlQuote(segment)}),
                        [&](CSqlRecSet& rs) {
                            parent = DWORD(rs.GetColInt(0));
                            level = DWORD(rs.GetColInt(1));
                            found = true;
                            return false;
                        }))
            return 0;
        if (found)
            continue;
        DWORD child = GetChildLocationType(level);
        if (child == 0)
            child = InsertLocationType(kNewLevelLabel, level);
        parent = AddLocation(segment, parent, child, nullptr);
        if (parent == 0)
            return 0;
        level = child;
    }
    return parent;
}

void CAuditDB::DeleteLocation(DWORD location)
{
    // The company has no row; its subtree is the whole tree.
    if (location == 0)
        return;
    const WalkGuard guard(m_locationDeletes, location);
    if (!guard.Entered())
        return;  // a parent cycle: the location is being deleted already
    CGrowArray<DWORD> children;
    EnumChildLocations(location, children, 0);
    for (int i = 0; i < children.GetSize(); ++i)
        DeleteLocation(*children.GetAt(i));
    const DWORD parent = GetLocationParent(location);
    Execute(SqlFormat("update ASSET set _LOCATION = %d where _LOCATION = %d", {parent, location}));
    InvalidateAssetCache();
    Execute(SqlFormat("delete from LOCDATA where _ID = %d", {location}));
}

void CAuditDB::EnumChildLocations(DWORD parent, CGrowArray<DWORD>& ids, BOOL recursive)
{
    const int start = ids.GetSize();
    ForEachRow(SqlFormat("select _ID from LOCDATA where _PARENT = %d", {parent}),
               [&](CSqlRecSet& rs) { ids.Add(DWORD(rs.GetColInt(0))); });
    if (!recursive)
        return;
    const WalkGuard guard(m_locationWalk, parent);
    const int end = ids.GetSize();
    for (int i = start; i < end; ++i) {
        const DWORD child = *ids.GetAt(i);
        // A child whose subtree is being listed already closes a cycle.
        if (std::find(m_locationWalk.begin(), m_locationWalk.end(), child) == m_locationWalk.end())
            EnumChildLocations(child, ids, recursive);
    }
}

void CAuditDB::ExportLocations(LPCTSTR path)
{
    CStdioFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText, &error)) {
        CString what;
        what.Format("The locations cannot be exported to %s.", path ? path : "");
        ReportFileError(what, &error);
        return;
    }
    // The lines of a location with its assets, then those of its children.
    auto exportLocation = [&](DWORD location, auto& self) -> void {
        const CString place = CsvField(GetLocationPath(location, '\\'));
        const CString prefixes = CsvField(GetLocationIpAddress(location));
        std::vector<CString> assets;
        if (!ForEachRow(SqlFormat("select _NAME from ASSET where _LOCATION = %d order by _NAME", {location}),
                        [&](CSqlRecSet& rs) { assets.push_back(rs.GetColStr(0)); }))
            return;  // reported; the children are left out
        for (const CString& asset : assets)
            file.WriteString(place + "," + prefixes + "," + CsvField(asset) + "\n");
        if (assets.empty() && location != 0)
            file.WriteString(place + "," + prefixes + ",\n");
        CGrowArray<DWORD> children;
        EnumChildLocations(location, children, 0);
        for (int i = 0; i < children.GetSize(); ++i)
            self(*children.GetAt(i), self);
    };
    try {
        file.WriteString("LOCATION,IP ADDRESS,ASSET NAME\n");
        exportLocation(0, exportLocation);
        file.Close();
    } catch (CFileException* e) {
        CString what;
        what.Format("The locations could not be written to %s.", path ? path : "");
        ReportFileError(what, e);
        e->Delete();
        file.Abort();
    }
}

BOOL CAuditDB::IsLocationWithin(DWORD location, DWORD ancestor)
{
    if (ancestor == 0 || location == ancestor)
        return 1;
    // A location met again: its parents form a cycle without the ancestor.
    const WalkGuard guard(m_locationAncestors, location);
    if (!guard.Entered())
        return 0;
    const DWORD parent = GetLocationParent(location);
    if (parent == 0)
        return 0;
    return IsLocationWithin(parent, ancestor);
}
