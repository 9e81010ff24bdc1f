#include "assetdb/AuditDBBase.h"

#include "assetdb/FieldDef.h"
#include "assetdb/IdEncoding.h"
#include "lib/KnowledgeBase.h"
#include "lib/RegistryReader.h"
#include "lib/TextUtils.h"
#include "mfc/AfxModule.h"

namespace {

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                             "{3F8B2A61-D4C7-4E95-A0B3-7E5C19F2D846}";

// The icon of each top-level hardware category that AddHardwareCategoryPath
// knows (names exact, with case).
struct CategoryIcon {
    const char* name;
    int icon;
};
const CategoryIcon kTopLevelIcons[] = {
    {"Motherboard", 45}, {"Peripherals", 46},      {"Network", 47},
    {"Disk Drives", 48}, {"Adapters", 49},         {"Ports", 50},
    {"Settings", 51},    {"Operating System", 38}, {"SCSI and RAID controllers", 54},
};

const char* NodeTypeName(int nodeType)
{
    if (nodeType >= 1 && nodeType <= 2)
        return "Location";
    if (nodeType >= 5 && nodeType <= 8)
        return "Folders/Files";
    if (nodeType >= 9 && nodeType <= 12)
        return "Discovered Assets";
    if (nodeType >= 16 && nodeType <= 21)
        return "History";
    if (nodeType >= 34 && nodeType <= 37)
        return "All Assets";
    switch (nodeType) {
    case 3:
        return "Asset";
    case 4:
        return "Asset Data";
    case 13:
        return "Software";
    case 14:
    case 15:
        return "Hardware";
    case 22:
        return "Category";
    case 23:
        return "Make";
    case 24:
        return "Model";
    case 25:
    case 26:
        return "Captured Files";
    case 27:
    case 28:
        return "Software Licensing";
    case 29:
    case 30:
        return "Alerts";
    case 31:
        return "Internet";
    case 32:
        return "History";
    case 33:
        return "Cookies";
    case 38:
        return "Operating System";
    default:
        return "";
    }
}

}  // namespace

CAuditDBBase::CAuditDBBase(CKnowledgeBase* knowledgeBase) : m_pKnowledgeBase(knowledgeBase) {}

CAuditDBBase::~CAuditDBBase() = default;

BOOL CAuditDBBase::IsOpen()
{
    return m_bOpen;
}

CString CAuditDBBase::GetCompanyName()
{
    if (GetOption("CompanyName").IsEmpty())
        SetOption("CompanyName", ReadRegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, "RegCompany"));
    return GetOption("CompanyName");
}

void CAuditDBBase::SetCompanyName(LPCTSTR name)
{
    SetOption("CompanyName", name);
}

CString CAuditDBBase::GetNodeTypeName(int nodeType)
{
    if (nodeType == 0)
        return GetCompanyName();
    return NodeTypeName(nodeType);
}

void CAuditDBBase::SetProgressCallback(ProgressCallback callback, DWORD context)
{
    m_pfnProgress = callback;
    m_dwProgressContext = context;
}

void CAuditDBBase::SetMessageCallback(MessageCallback callback, DWORD context)
{
    m_pfnMessage = callback;
    m_dwMessageContext = context;
}

void CAuditDBBase::GetAssetNodeType(DWORD asset, int& nodeType, int* overlay)
{
    nodeType = TestAssetStatus(asset, 4) ? 39 : 3;
    if (overlay)
        *overlay = (TestAssetStatus(asset, 1) ? 1 : 0) + (TestAssetStatus(asset, 2) ? 2 : 0);
}

BOOL CAuditDBBase::IsAssetNodeType(int nodeType)
{
    return nodeType == 3 || nodeType == 43;
}

BOOL CAuditDBBase::IsAltAssetNodeType(int nodeType)
{
    return nodeType == 39;
}

BOOL CAuditDBBase::IsAnyAssetNodeType(int nodeType)
{
    return IsAssetNodeType(nodeType) || IsAltAssetNodeType(nodeType);
}

CString CAuditDBBase::GetAttributeTypeLabel(DWORD type)
{
    CFieldDef definition;
    GetAttributeType(type, definition);
    return definition.GetLabel();
}

CString CAuditDBBase::GetApplicationLicenceText(DWORD application)
{
    CString name;
    DWORD flags = 0;
    GetLicenceType(GetApplicationLicenceType(application), name, flags);
    if (!(flags & 1))
        return name;
    CString text;
    text.Format("%s [%d]", name.GetString(), GetApplicationLicenceCount(application));
    return text;
}

void CAuditDBBase::ResolveApplicationNames(DWORD* applications, int count)
{
    for (int i = 0; i < count; ++i) {
        const DWORD id = applications[i];
        if (!IsKnowledgeBaseApplication(id))
            continue;  // an APPS row already
        CString maker, product, version;
        GetKnowledgeBaseApplicationNames(KnowledgeBaseApplicationOf(id), maker, product, version);
        applications[i] = AddApplication(maker, product, version, 1);
    }
}

void CAuditDBBase::GetKnowledgeBaseApplicationNames(DWORD entry, CString& maker, CString& product, CString& version)
{
    maker.Empty();
    product.Empty();
    version.Empty();
    if (!m_pKnowledgeBase)
        return;
    version = m_pKnowledgeBase->GetAppName(entry, 0);
    if (const DWORD parent = m_pKnowledgeBase->GetAppParent(entry)) {
        product = m_pKnowledgeBase->GetAppName(parent, 0);
        if (const DWORD grand = m_pKnowledgeBase->GetAppParent(parent))
            maker = m_pKnowledgeBase->GetAppName(grand, 1);
    }
}

void CAuditDBBase::RecordSoftwareChanges(DWORD asset, CNamedIdList& before, CNamedIdList& after, CTime date)
{
    for (int i = 0; i < after.GetSize(); ++i) {
        const CString name = after.GetAt(i)->GetName();
        if (before.FindName(name) == -1)
            AddHistory(asset, date, 1, 13, name, nullptr, nullptr, nullptr);
    }
    for (int i = 0; i < before.GetSize(); ++i) {
        const CString name = before.GetAt(i)->GetName();
        if (after.FindName(name) == -1)
            AddHistory(asset, date, 2, 13, name, nullptr, nullptr, nullptr);
    }
}

DWORD CAuditDBBase::AddHardwareCategoryPath(LPCTSTR path)
{
    std::lock_guard<std::recursive_mutex> lock(m_hardwareCategoryPathsGuard);
    const CString full(path ? path : "");
    if (const DWORD known = m_hardwareCategoryPaths.FindIdByName(full))
        return known;
    DWORD id = 0;
    if (full == "Operating System") {
        id = AddHardwareCategory("Operating System", 0, 0);
    } else {
        CString rest = full;
        const CString top = ExtractToken(rest, '\\', 1, 1, 0);
        const CategoryIcon* known = nullptr;
        for (const auto& entry : kTopLevelIcons)
            if (top == entry.name)
                known = &entry;
        if (!known)
            return 0;  // nothing is created or remembered
        for (CString level = top; !level.IsEmpty(); level = ExtractToken(rest, '\\', 1, 1, 0)) {
            id = AddHardwareCategory(level, id, known->icon);
            SetHardwareCategoryIcon(id, known->icon);
            if (rest.IsEmpty())
                break;
        }
    }
    // A failed insert is not remembered: the next call tries again.
    if (id != 0)
        m_hardwareCategoryPaths.Add(CNamedId(full, id, 0));
    return id;
}

void CAuditDBBase::ForgetHardwareCategoryPaths()
{
    std::lock_guard<std::recursive_mutex> lock(m_hardwareCategoryPathsGuard);
    m_hardwareCategoryPaths.RemoveAll();
}

int CAuditDBBase::ReportProgress(int code, DWORD value)
{
    return m_pfnProgress ? m_pfnProgress(code, value, m_dwProgressContext) : 1;
}

int CAuditDBBase::ReportProgressStep(LPCTSTR text)
{
    return ReportProgress(1, DWORD(reinterpret_cast<UINT_PTR>(text)));
}

int CAuditDBBase::ShowMessage(LPCTSTR text, UINT flags)
{
    if (m_pfnMessage)
        return m_pfnMessage(text, flags, m_dwMessageContext);
    return AfxMessageBox(text, flags);
}

void CAuditDBBase::ReportDBError(CDBException* exception, LPCTSTR statement)
{
    CString text;
    text.Format("ODBC Error code %d\nError : %s\nOrigin : %s", int(SQLSMALLINT(exception->m_nRetCode)),
                exception->m_strError.GetString(), exception->m_strStateNativeOrigin.GetString());
    if (statement) {
        text += "\nSQL String : ";
        text += statement;
    }
    ShowMessage(text, MB_ICONEXCLAMATION);
}

void CAuditDBBase::ReportDBError(CException*, LPCTSTR statement)
{
    CString text;
    text.Format("An Error has occurred\n\n%s", statement ? statement : "");
    ShowMessage(text, MB_ICONEXCLAMATION);
}

void CAuditDBBase::ReportFileError(LPCTSTR what, CFileException* exception)
{
    char reason[512] = "";
    exception->GetErrorMessage(reason, sizeof reason);
    CString text;
    text.Format("%s\n\n%s", what ? what : "", reason);
    ShowMessage(text, MB_ICONEXCLAMATION);
}

BOOL CAuditDBBase::IsHardwareNodeType(int nodeType)
{
    return nodeType == 15 || (nodeType >= 45 && nodeType <= 52) || nodeType == 54;
}

BOOL CAuditDBBase::IsHardwareCategoryWithin(DWORD category, DWORD ancestor)
{
    // A parent chain that comes back to a category already passed never
    // reaches the top: the walk ends there.
    CGrowArray<DWORD> seen;
    for (DWORD id = category; id != 0 && seen.Find(id) < 0; id = GetHardwareCategoryParent(id)) {
        if (id == ancestor)
            return 1;
        seen.Add(id);
    }
    return 0;
}

CString CAuditDBBase::GetLicenceTypeFlagsText(DWORD flags)
{
    CString text;
    if (flags & 1)
        text = "Per PC";
    if (flags & 2)
        text = text.IsEmpty() ? CString("Hidden") : text + ", Hidden";
    return text;
}

bool CAuditDBBase::AssetsOfLocation(DWORD location, CGrowArray<DWORD>& assets)
{
    if (location == 0)
        return true;
    EnumAssets(location, assets, 1);
    return !assets.IsEmpty();
}

int CAuditDBBase::QueryHardwareValuesInLocation(DWORD location, LPCTSTR path, CNamedIdList& list)
{
    CGrowArray<DWORD> assets;
    return AssetsOfLocation(location, assets) ? QueryHardwareValues(assets, path, list) : list.GetSize();
}

int CAuditDBBase::QueryHardwareKeysInLocation(DWORD location, DWORD category, CStringTable& keys)
{
    keys.RemoveAll();
    CGrowArray<DWORD> assets;
    return AssetsOfLocation(location, assets) ? QueryHardwareKeys(assets, category, keys) : int(keys.GetCount());
}

int CAuditDBBase::QueryHardwareKeyValuesInLocation(DWORD location, LPCTSTR path, LPCTSTR key, CStringTable& values)
{
    CGrowArray<DWORD> assets;
    return AssetsOfLocation(location, assets) ? QueryHardwareKeyValues(assets, path, key, values)
                                              : int(values.GetCount());
}

int CAuditDBBase::FindAssetsByHardwareValueInLocation(DWORD location, LPCTSTR path, LPCTSTR key, LPCTSTR value,
                                                      CGrowArray<DWORD>& found)
{
    CGrowArray<DWORD> assets;
    return AssetsOfLocation(location, assets) ? FindAssetsByHardwareValue(assets, path, key, value, found)
                                              : found.GetSize();
}

int CAuditDBBase::QueryOperatingSystemKeysInLocation(DWORD location, CStringTable& keys)
{
    CGrowArray<DWORD> assets;
    return AssetsOfLocation(location, assets) ? QueryOperatingSystemKeys(assets, keys) : int(keys.GetCount());
}

int CAuditDBBase::QueryOperatingSystemValuesInLocation(DWORD location, LPCTSTR key, CStringTable& values)
{
    CGrowArray<DWORD> assets;
    return AssetsOfLocation(location, assets) ? QueryOperatingSystemValues(assets, key, values)
                                              : int(values.GetCount());
}

int CAuditDBBase::FindAssetsByOperatingSystemValueInLocation(DWORD location, LPCTSTR key, LPCTSTR value,
                                                             CNamedIdList& list)
{
    CGrowArray<DWORD> assets;
    return AssetsOfLocation(location, assets) ? FindAssetsByOperatingSystemValue(assets, key, value, list)
                                              : list.GetSize();
}

int CAuditDBBase::QueryInstalledApplicationsInLocation(DWORD location, CNamedIdList& list, DWORD mask, int aliasDepth,
                                                       BOOL skipAliases, BOOL skipFlag8)
{
    CGrowArray<DWORD> assets;
    return AssetsOfLocation(location, assets)
               ? QueryInstalledApplications(assets, list, mask, aliasDepth, skipAliases, skipFlag8)
               : list.GetSize();
}

int CAuditDBBase::FindAssetsByApplicationInLocation(DWORD location, DWORD application, CNamedIdList& list,
                                                    BOOL withAliases)
{
    CGrowArray<DWORD> assets;
    return AssetsOfLocation(location, assets) ? FindAssetsByApplication(assets, application, list, withAliases)
                                              : list.GetSize();
}

int CAuditDBBase::QueryAssetFieldNamesInLocation(DWORD location, CStringTable& names)
{
    CGrowArray<DWORD> assets;
    return AssetsOfLocation(location, assets) ? QueryAssetFieldNames(assets, names) : int(names.GetCount());
}

int CAuditDBBase::QueryAssetFieldValuesInLocation(DWORD location, LPCTSTR field, CStringTable& values)
{
    CGrowArray<DWORD> assets;
    return AssetsOfLocation(location, assets) ? QueryAssetFieldValues(assets, field, values) : int(values.GetCount());
}

int CAuditDBBase::FindAssetsByFieldValueInLocation(DWORD location, LPCTSTR field, LPCTSTR value,
                                                   CGrowArray<DWORD>& found)
{
    CGrowArray<DWORD> assets;
    return AssetsOfLocation(location, assets) ? FindAssetsByFieldValue(assets, field, value, found) : found.GetSize();
}

int CAuditDBBase::EnumEventsInLocation(DWORD location, CGrowArray<DWORD>& events)
{
    CGrowArray<DWORD> assets;
    return AssetsOfLocation(location, assets) ? EnumEventsForAssets(assets, events) : events.GetSize();
}
