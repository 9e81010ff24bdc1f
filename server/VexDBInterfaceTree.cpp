// The asset data tree of CVexDBInterface: the child nodes that ExpandAsset
// lists below an asset and the grids that GetValues shows for its nodes.
// Each branch is chosen by the first part of the tree path (a category
// label) and reads only the level or the grid asked for.
#include "server/VexDBInterface.h"

#include "lib/LocaleDate.h"
#include "lib/NamedIdList.h"
#include "lib/StringTable.h"
#include "mfc/CTime.h"
#include "server/PackedList.h"

#include <iterator>

namespace {

// Appends a grid's header line.
void AddHeader(CGrowArray<CString>& lines, const char* header)
{
    lines.Add(CString(header));
}

// A hint value read as a date in seconds since 1 January 1970.
CTime DateOfHint(DWORD hint)
{
    return CTime(__time64_t(hint));
}

// A date as the item data of a node line: its seconds, 32 bits wide.
DWORD HintOfDate(CTime date)
{
    return DWORD(date.GetTime());
}

// The node lines of a name-ordered list (letter case ignored).
void AddNamedNodes(CNamedIdList& list, int nodeType, BOOL hasChildren, CGrowArray<CString>& lines)
{
    for (int i = 0; i < list.GetSize(); ++i) {
        const CNamedId& record = *list.GetAt(i);
        lines.Add(FormatNodeLine(record.GetName(), nodeType, hasChildren, record.GetId()));
    }
}

}  // namespace

const CVexDBInterface::TreeBranchEntry CVexDBInterface::kExpandBranches[] = {
    {kHardwareNode, &CVexDBInterface::ExpandHardware}, {kInternetNode, &CVexDBInterface::ExpandInternet},
    {kHistoryNode, &CVexDBInterface::ExpandHistory},   {kCapturedFilesNode, &CVexDBInterface::ExpandCapturedFiles},
    {kFolderNode, &CVexDBInterface::ExpandFolders},
};
const size_t CVexDBInterface::kExpandBranchCount = std::size(kExpandBranches);

const CVexDBInterface::TreeBranchEntry CVexDBInterface::kValuesBranches[] = {
    {kAssetDataNode, &CVexDBInterface::GetAssetDataValues},
    {kHardwareNode, &CVexDBInterface::GetHardwareValues},
    {kSoftwareNode, &CVexDBInterface::GetSoftwareValues},
    {kOperatingSystemNode, &CVexDBInterface::GetOperatingSystemValues},
    {kInternetNode, &CVexDBInterface::GetInternetValues},
    {kHistoryNode, &CVexDBInterface::GetHistoryValues},
    {kCapturedFilesNode, &CVexDBInterface::GetCapturedFileValues},
};
const size_t CVexDBInterface::kValuesBranchCount = std::size(kValuesBranches);

// ExpandAsset

void CVexDBInterface::ExpandAssetTop(DWORD, const CGrowArray<CString>&, DWORD, CGrowArray<CString>& lines)
{
    static const struct {
        int nodeType;
        BOOL hasChildren;
    } categories[] = {
        {kAssetDataNode, 0}, {kHardwareNode, 1}, {kOperatingSystemNode, 0}, {kSoftwareNode, 0},
        {kInternetNode, 1},  {kHistoryNode, 1},  {kCapturedFilesNode, 1},
    };
    for (const auto& c : categories)
        lines.Add(FormatNodeLine(Db().GetNodeTypeName(c.nodeType), c.nodeType, c.hasChildren, 0));
}

void CVexDBInterface::ExpandHardware(DWORD asset, const CGrowArray<CString>&, DWORD hint, CGrowArray<CString>& lines)
{
    // The child categories of the hint's category (0: the top level) that
    // hold data of the asset, themselves or below.
    CGrowArray<DWORD> categories;
    Db().EnumHardwareCategories(asset, hint, categories);
    for (int i = 0; i < categories.GetSize(); ++i) {
        const DWORD category = *categories.GetAt(i);
        CGrowArray<DWORD> children;
        const BOOL hasChildren = Db().EnumHardwareCategories(asset, category, children) > 0;
        lines.Add(FormatNodeLine(Db().GetHardwareCategoryName(category, 0), kHardwareNode, hasChildren, category));
    }
}

void CVexDBInterface::ExpandInternet(DWORD asset, const CGrowArray<CString>& parts, DWORD, CGrowArray<CString>& lines)
{
    if (parts.GetSize() == 1) {
        lines.Add(FormatNodeLine(Db().GetNodeTypeName(kInternetHistoryNode), kInternetHistoryNode, 1, 0));
        lines.Add(FormatNodeLine(Db().GetNodeTypeName(kCookiesNode), kCookiesNode, 0, 0));
        return;
    }
    if (parts.GetSize() == 2 && parts.GetAt(1)->Compare(Db().GetNodeTypeName(kInternetHistoryNode)) == 0) {
        // The days of the asset's internet history, in ascending order.
        CStringTable dates;
        Db().EnumInternetHistoryDates(asset, dates);
        for (DWORD i = 0; i < dates.GetCount(); ++i)
            lines.Add(FormatNodeLine(dates.GetAt(i), kInternetDateNode, 0, 0));
    }
}

void CVexDBInterface::ExpandHistory(DWORD asset, const CGrowArray<CString>& parts, DWORD, CGrowArray<CString>& lines)
{
    if (parts.GetSize() != 1)
        return;
    // The text has no seconds; the item data is the exact date.
    CGrowArray<CTime> dates;
    Db().EnumHistoryDates(asset, dates);
    for (int i = 0; i < dates.GetSize(); ++i) {
        const CTime date = *dates.GetAt(i);
        lines.Add(FormatNodeLine(FormatDateTime(date, 0), kHistoryNode, 0, HintOfDate(date)));
    }
}

void CVexDBInterface::ExpandCapturedFiles(DWORD asset, const CGrowArray<CString>& parts, DWORD,
                                          CGrowArray<CString>& lines)
{
    if (parts.GetSize() != 1)
        return;
    CNamedIdList files;
    Db().EnumCapturedFiles(asset, files);
    AddNamedNodes(files, kCapturedFilesNode, 0, lines);
}

void CVexDBInterface::ExpandFolders(DWORD asset, const CGrowArray<CString>& parts, DWORD hint,
                                    CGrowArray<CString>& lines)
{
    // The root below the category node, else the folder of the hint.
    const DWORD folder = parts.GetSize() == 1 ? 0 : hint;

    CGrowArray<DWORD> ids;
    CNamedIdList folders;
    Db().EnumAssetSubFolders(asset, folder, ids);
    for (int i = 0; i < ids.GetSize(); ++i)
        folders.Add(CNamedId(Db().GetFolderName(*ids.GetAt(i)), *ids.GetAt(i), 0));
    AddNamedNodes(folders, kFolderNode, 1, lines);

    ids.RemoveAll();
    CNamedIdList files;
    Db().EnumAssetFolderFiles(asset, folder, ids);
    for (int i = 0; i < ids.GetSize(); ++i)
        files.Add(CNamedId(Db().GetFileName(*ids.GetAt(i)), *ids.GetAt(i), 0));
    AddNamedNodes(files, kFileNode, 0, lines);
}

// GetValues

void CVexDBInterface::GetAssetDataValues(DWORD asset, const CGrowArray<CString>&, DWORD, CGrowArray<CString>& lines)
{
    AddHeader(lines, "Field|Value");
    CStringTable names;
    Db().EnumAssetFieldNames(asset, names, 0);
    for (DWORD i = 0; i < names.GetCount(); ++i) {
        const CString& name = names.GetAt(i);
        lines.Add(FormatGridRow(name, Db().GetAssetFieldValue(asset, name, nullptr)));
    }
}

void CVexDBInterface::GetHardwareValues(DWORD asset, const CGrowArray<CString>& parts, DWORD hint,
                                        CGrowArray<CString>& lines)
{
    // The second part only has to name a category; the items are those of
    // the hint's category. FindHardwareCategory answers 0 for "not found".
    if (parts.GetSize() < 2 || Db().FindHardwareCategory(*parts.GetAt(1)) == 0)
        return;
    AddHeader(lines, "Field|Value");
    CGrowArray<DWORD> items;
    Db().EnumHardwareItems(asset, hint, items);
    for (int i = 0; i < items.GetSize(); ++i) {
        const DWORD item = *items.GetAt(i);
        lines.Add(FormatGridRow(Db().GetHardwareItemKey(item), Db().GetHardwareItemValue(item)));
    }
}

void CVexDBInterface::GetSoftwareValues(DWORD asset, const CGrowArray<CString>&, DWORD, CGrowArray<CString>& lines)
{
    AddHeader(lines, "Application|Serial Number|Source|Files");
    // The installations of applications with flag bit 1, by name.
    CNamedIdList applications;
    Db().EnumAssetApplications(asset, applications, 1);
    for (int i = 0; i < applications.GetSize(); ++i) {
        const CNamedId& record = *applications.GetAt(i);
        const DWORD install = record.GetId();
        const DWORD flags = Db().GetAppInstallFlags(install);
        const char* source = (flags & 1) ? "Registered" : (flags & 2) ? "Assigned" : "";
        CString files;
        if (const DWORD count = Db().GetAppInstallFileCount(install))
            files.Format("%d", int(count));
        CString row;
        row.Format("%s|%s|%s|%s", record.GetName().GetString(), Db().GetAppInstallSerial(install).GetString(), source,
                   files.GetString());
        lines.Add(row);
    }
}

void CVexDBInterface::GetOperatingSystemValues(DWORD asset, const CGrowArray<CString>&, DWORD,
                                               CGrowArray<CString>& lines)
{
    AddHeader(lines, "Field|Value");
    CStringTable keys;
    Db().EnumOperatingSystemKeys(asset, keys);
    for (DWORD i = 0; i < keys.GetCount(); ++i) {
        const CString& key = keys.GetAt(i);
        lines.Add(FormatGridRow(key, Db().GetOperatingSystemValue(asset, key)));
    }
}

void CVexDBInterface::GetInternetValues(DWORD asset, const CGrowArray<CString>& parts, DWORD,
                                        CGrowArray<CString>& lines)
{
    if (parts.GetSize() < 2)
        return;
    const CString& second = *parts.GetAt(1);
    if (second.Compare(Db().GetNodeTypeName(kCookiesNode)) == 0) {
        AddHeader(lines, "Name|Last Modified");
        CGrowArray<DWORD> cookies;
        Db().EnumCookies(asset, cookies);
        for (int i = 0; i < cookies.GetSize(); ++i) {
            const DWORD cookie = *cookies.GetAt(i);
            lines.Add(FormatGridRow(Db().GetCookieName(cookie), FormatDateTime(Db().GetCookieDate(cookie), 0)));
        }
    } else if (second.Compare(Db().GetNodeTypeName(kInternetHistoryNode)) == 0) {
        // The sites of the day whose text is the third part.
        if (parts.GetSize() < 3)
            return;
        AddHeader(lines, "URL|Page Count");
        CGrowArray<DWORD> visits;
        Db().EnumInternetHistory(asset, *parts.GetAt(2), visits);
        for (int i = 0; i < visits.GetSize(); ++i) {
            const DWORD visit = *visits.GetAt(i);
            CString count;
            count.Format("%d", Db().GetInternetHistoryPageCount(visit));
            lines.Add(FormatGridRow(Db().GetInternetHistorySite(visit), count));
        }
    }
}

void CVexDBInterface::GetHistoryValues(DWORD asset, const CGrowArray<CString>& parts, DWORD hint,
                                       CGrowArray<CString>& lines)
{
    if (parts.GetSize() < 2)
        return;
    // Three columns, as the header names them.
    AddHeader(lines, "Category|Operation|User");
    CGrowArray<DWORD> entries;
    Db().EnumHistoryEntries(asset, DateOfHint(hint), entries, 0);
    for (int i = 0; i < entries.GetSize(); ++i) {
        CString category, description, user;
        Db().GetHistoryText(*entries.GetAt(i), category, description, user, nullptr);
        CString row;
        row.Format("%s|%s|%s", category.GetString(), description.GetString(), user.GetString());
        lines.Add(row);
    }
}

void CVexDBInterface::GetCapturedFileValues(DWORD, const CGrowArray<CString>& parts, DWORD hint,
                                            CGrowArray<CString>& lines)
{
    if (parts.GetSize() < 2)
        return;
    // Line feeds are dropped and every carriage return ends a line; the
    // text after the last one is a line when it is not empty. No header.
    const CString content = Db().GetCapturedFileContent(hint);
    CString line;
    for (int i = 0; i < content.GetLength(); ++i) {
        const char c = content[i];
        if (c == '\r') {
            lines.Add(FormatGridRow(line, ""));
            line.Empty();
        } else if (c != '\n') {
            line += c;
        }
    }
    if (!line.IsEmpty())
        lines.Add(FormatGridRow(line, ""));
}
