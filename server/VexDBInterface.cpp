#include "server/VexDBInterface.h"

#include "atl/Boundary.h"
#include "atl/Module.h"
#include "com/Automation.h"
#include "lib/LocaleDate.h"
#include "lib/ModuleInfo.h"
#include "mfc/CTime.h"
#include "odbc/Connection.h"
#include "server/PackedList.h"
#include "server/ServerTrace.h"
#include "win/WideText.h"

using platform::atl::Failed;
using platform::atl::Neutral;

namespace {

const char kDatabaseClosed[] = "The database has not been opened yet!";
const char kTraceLogPath[] = "C:\\TEMP\\Servora.Log";
// Read-only (1), never the driver's dialog (4).
const DWORD kOpenFlags = 5;

CString AnsiOf(BSTR text)
{
    return CString(platform::com::AnsiFromBstr(text).c_str());
}

// A null out pointer of an early-bound client is refused at once. Every
// method then sets its out values to their neutral value before anything can
// throw, so that the boundary always finds them valid.
#define REQUIRE_OUT(p)                                                                                                 \
    do {                                                                                                               \
        if (!(p))                                                                                                      \
            return E_POINTER;                                                                                          \
    } while (0)

}  // namespace

CVexDBInterface::CVexDBInterface() : m_strError("None"), m_db(&m_kb)
{
    // From the start, so that no message of the layer is ever shown as a box,
    // whichever operation reaches it first.
    Db().SetMessageCallback(&DatabaseErrorCallback, CallbackContext());
}

CVexDBInterface::~CVexDBInterface()
{
    OwnTraceWrite("VexamSrv Closing Down\n");
    m_pTraceLog.reset();
}

int CVexDBInterface::DatabaseErrorCallback(LPCTSTR text, UINT, DWORD context)
{
    try {
        reinterpret_cast<CVexDBInterface*>(DWORD_PTR(context))->m_strError = text ? text : "";
    } catch (...) {
        // The text is lost; the layer carries on with its answer.
    }
    return 0;
}

void CVexDBInterface::OwnTraceWrite(const char* text)
{
    if (m_pTraceLog)
        m_pTraceLog->Write(text, 1, 1);
}

void CVexDBInterface::DatabaseClosed(const char* traceText)
{
    TraceWrite(traceText);
    m_strError = kDatabaseClosed;
}

BOOL CVexDBInterface::BeginDatabaseCall(long nInstanceID, const char* closedTrace, const char* openTrace)
{
    if (!IsDatabaseOpen(nInstanceID)) {
        DatabaseClosed(closedTrace);
        return 0;
    }
    TraceWrite(openTrace);
    return 1;
}

void CVexDBInterface::ReturnLines(CGrowArray<CString>& lines, VARIANT* pVal)
{
    VariantClear(pVal);
    PackVariant(lines, pVal);
}

STDMETHODIMP CVexDBInterface::get_IsOpen(long nInstanceID, long* pVal)
try {
    REQUIRE_OUT(pVal);
    *pVal = 0;
    OwnTraceWrite("VexamSrv::get_IsOpen\n");
    *pVal = IsDatabaseOpen(nInstanceID);
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVal, 0));
}

STDMETHODIMP CVexDBInterface::get_IsSecurityEnabled(long* pVal)
try {
    REQUIRE_OUT(pVal);
    *pVal = 0;
    OwnTraceWrite("VexamSrv::get_IsSecurityEnabled\n");
    // A closed database is not asked: the layer would only fail its read.
    if (!IsDatabaseOpen(0)) {
        m_strError = kDatabaseClosed;
        return S_OK;
    }
    *pVal = Db().IsSecurityEnabled() ? 1 : 0;
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVal, 0));
}

STDMETHODIMP CVexDBInterface::Logon(long nInstanceID, BSTR bstrUsername, BSTR bstrPassword, long* pStatus)
try {
    REQUIRE_OUT(pStatus);
    *pStatus = -1;
    TraceWrite("VexamSrv::Logon\n");
    if (!IsDatabaseOpen(nInstanceID) || m_bNoSecurity)
        return S_OK;
    const CString user = AnsiOf(bstrUsername);
    const CString password = AnsiOf(bstrPassword);
    const DWORD id = Db().FindUser(user);
    if (id == 0) {
        TraceWrite("** Error **  logon called with invalid username\n");
        m_strError = "Invalid Username";
        return S_OK;
    }
    if (!Db().CheckUserPassword(id, password)) {
        m_strError = "Invalid Password";
        return S_OK;
    }
    m_strUser = user;
    m_nUserLevel = Db().GetUserLevel(id);
    *pStatus = 0;
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pStatus, -1));
}

STDMETHODIMP CVexDBInterface::Open(BSTR bstrDatabasePath, BSTR bstrConnectString, long* pInstanceID)
try {
    REQUIRE_OUT(pInstanceID);
    *pInstanceID = 0;
    if (IsDatabaseOpen(0)) {
        *pInstanceID = kInstanceId;
        return S_OK;
    }
    // The database path means nothing to the SQL asset database.
    const CString clientConnect = AnsiOf(bstrConnectString);
    m_nUserLevel = 0;
    m_strUser = "Admin";
    Db().SetMessageCallback(&DatabaseErrorCallback, CallbackContext());

    CString connect = "DSN=Vexam";
    if (!clientConnect.IsEmpty())
        connect.Format("DSN=Vexam;%s", static_cast<const char*>(clientConnect));

    if (!Db().Open(connect, m_strUser, kOpenFlags)) {
        // What the layer reported during the attempt (or the earlier text).
        const CString report = m_strError;
        // A refused open (version stop, declined upgrade) leaves the layer
        // connected; close it so that a later Open starts afresh.
        if (Db().IsOpen())
            Db().Close();
        const std::string shown = platform::odbc::MaskConnectionStringPasswords(static_cast<const char*>(connect));
        m_strError.Format("Failed to open %s:  %s", shown.c_str(), static_cast<const char*>(report));
        return S_OK;
    }
    m_bOpen = 1;
    *pInstanceID = kInstanceId;
    if (!Db().IsSecurityEnabled())
        m_bNoSecurity = 1;
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pInstanceID, 0));
}

STDMETHODIMP CVexDBInterface::Close(long InstanceID)
try {
    TraceWrite("Close Called...Closing Interface\n");
    if (IsDatabaseOpen(InstanceID)) {
        Db().Close();
        m_bNoSecurity = 0;
        m_bOpen = 0;
    }
    return S_OK;
} catch (...) {
    return Failed(*this);
}

STDMETHODIMP CVexDBInterface::GetDBError(BSTR* pErrorText)
try {
    REQUIRE_OUT(pErrorText);
    *pErrorText = nullptr;
    *pErrorText = m_strError.AllocSysString();
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pErrorText));
}

STDMETHODIMP CVexDBInterface::GetVersionInfo(BSTR* pVersionString)
try {
    REQUIRE_OUT(pVersionString);
    *pVersionString = nullptr;
    TraceWrite("CVexDBInterface::GetVersionInfo\n");
    const std::string path = platform::win::AnsiFromWide(platform::atl::Module().ModulePath());
    const CString version = GetFileVersionString(path.c_str(), "ProductVersion");
    CString sentence;
    sentence.Format("Vexamir SQL Server COM Interface Version %s", static_cast<const char*>(version));
    TracePrintf("Vexamir Linkvane Version is %s\n", static_cast<const char*>(sentence));
    *pVersionString = sentence.AllocSysString();
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVersionString));
}

STDMETHODIMP CVexDBInterface::Trace(long bEnable)
try {
    if (!bEnable) {
        m_pTraceLog.reset();
        return S_OK;
    }
    if (m_pTraceLog)
        return S_OK;
    // Whether the file opens is not looked at: tracing counts as on, and
    // nothing is written when it could not be opened.
    m_pTraceLog = std::make_unique<CLogFile>(CLogFile::kBesideExecutable);
    m_pTraceLog->Open(kTraceLogPath);
    m_pTraceLog->Printf("*** TRACING STARTED AT %s ***\n",
                        static_cast<const char*>(FormatDate(CTime::GetCurrentTime())));
    m_pTraceLog->Write("VexamSrv Instantiated\n", 1, 1);
    return S_OK;
} catch (...) {
    return Failed(*this);
}

// The asset and location lists.

void CVexDBInterface::AddAssetLines(const CGrowArray<DWORD>& ids, CGrowArray<CString>& lines)
{
    for (int i = 0; i < ids.GetSize(); ++i) {
        const DWORD id = *ids.GetAt(i);
        lines.Add(FormatNodeLine(Db().GetAssetName(id), kAssetNode, 1, id));
    }
}

STDMETHODIMP CVexDBInterface::GetAssetName(long nInstanceID, long dwAssetID, BSTR* pAssetName)
try {
    REQUIRE_OUT(pAssetName);
    *pAssetName = nullptr;
    TraceWrite("VexamSrv::GetAssetName\n");
    if (!IsDatabaseOpen(nInstanceID)) {
        DatabaseClosed("** Error **  GetAssetName called with the database closed\n");
        return S_OK;
    }
    const CString name = Db().GetAssetName(DWORD(dwAssetID));
    *pAssetName = name.AllocSysString();
    TracePrintf("Asset Name %s returned for asset ID %d\n", name.GetString(), int(dwAssetID));
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pAssetName));
}

STDMETHODIMP CVexDBInterface::EnumAssets(long nInstanceID, long dwLocID, VARIANT* pVal)
try {
    REQUIRE_OUT(pVal);
    MakeEmptyPackedList(pVal);
    if (!BeginDatabaseCall(nInstanceID, "** Error **  EnumAssets called with the database closed\n",
                           "CVexDBInterface::EnumAssets\n"))
        return S_OK;
    CGrowArray<DWORD> ids;
    Db().EnumAssets(DWORD(dwLocID), ids, 1);
    CGrowArray<CString> lines;
    for (int i = 0; i < ids.GetSize(); ++i) {
        const DWORD id = *ids.GetAt(i);
        const int nodeType = Db().TestAssetStatus(id, 4) ? kAltAssetNode : kAssetNode;
        lines.Add(FormatNodeLine(Db().GetAssetName(id), nodeType, 1, id));
    }
    ReturnLines(lines, pVal);
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVal, &MakeEmptyPackedList));
}

STDMETHODIMP CVexDBInterface::ExpandLocation(long nInstanceID, long nLocID, long bIncludeAssets, VARIANT* pVal)
try {
    REQUIRE_OUT(pVal);
    MakeEmptyPackedList(pVal);
    if (!BeginDatabaseCall(nInstanceID,
                           "** Error **  CVexDBInterface::ExpandLocation called with the database closed\n",
                           "CVexDBInterface::ExpandLocation\n"))
        return S_OK;
    CGrowArray<CString> lines;
    CGrowArray<DWORD> locations;
    Db().EnumChildLocations(DWORD(nLocID), locations, 0);
    for (int i = 0; i < locations.GetSize(); ++i) {
        const DWORD id = *locations.GetAt(i);
        lines.Add(FormatNodeLine(Db().GetLocationName(id), kLocationNode, 1, id));
    }
    if (bIncludeAssets) {
        // Every asset of the location's subtree, whatever its status.
        CGrowArray<DWORD> assets;
        Db().EnumAssets(DWORD(nLocID), assets, 1);
        AddAssetLines(assets, lines);
    }
    ReturnLines(lines, pVal);
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVal, &MakeEmptyPackedList));
}

namespace {

// The search keys of FindAsset.
enum FindBy { kByName = 0, kByIpAddress = 1, kByNetworkUser = 2, kByFieldValue = 3 };

// The network user search: the item User Name of the hardware category
// Network.
const char kNetworkCategory[] = "Network";
const char kUserNameKey[] = "User Name";

}  // namespace

void CVexDBInterface::FindAssetsByNetworkUser(const CString& value, CGrowArray<DWORD>& ids)
{
    Db().FindAssetsByHardwareValue(CGrowArray<DWORD>(), kNetworkCategory, kUserNameKey, value, ids);
}

void CVexDBInterface::FindAssetsExact(long nFindBy, const CString& text, CGrowArray<DWORD>& ids)
{
    ids.RemoveAll();
    switch (nFindBy) {
    case kByName:
        if (const DWORD id = Db().GetAssetID(text))
            ids.Add(id);
        break;
    case kByIpAddress: {
        CGrowArray<DWORD> all;
        Db().EnumAssets(0, all, 1);
        for (int i = 0; i < all.GetSize(); ++i)
            if (Db().GetAssetIpAddress(*all.GetAt(i)).Compare(text) == 0)
                ids.Add(*all.GetAt(i));
        break;
    }
    case kByNetworkUser:
        FindAssetsByNetworkUser(text, ids);
        break;
    case kByFieldValue: {
        // "field|value", split at the first bar; no bar finds nothing.
        const int bar = text.Find('|');
        if (bar >= 0)
            Db().FindAssetsByFieldValue(CGrowArray<DWORD>(), text.Left(bar), text.Mid(bar + 1), ids);
        break;
    }
    default:
        break;
    }
}

void CVexDBInterface::FindAssetsPartial(long nFindBy, const CString& text, CGrowArray<DWORD>& ids)
{
    ids.RemoveAll();
    switch (nFindBy) {
    case kByName:
        Db().FindAssetsByName(text, ids);
        break;
    case kByIpAddress: {
        CGrowArray<DWORD> all;
        Db().EnumAssets(0, all, 1);
        for (int i = 0; i < all.GetSize(); ++i)
            if (Db().GetAssetIpAddress(*all.GetAt(i)).Find(text) >= 0)
                ids.Add(*all.GetAt(i));
        break;
    }
    case kByNetworkUser: {
        CStringTable values;
        Db().QueryHardwareKeyValues(CGrowArray<DWORD>(), kNetworkCategory, kUserNameKey, values);
        for (DWORD i = 0; i < values.GetCount(); ++i)
            if (values.GetAt(i).Find(text) >= 0)
                FindAssetsByNetworkUser(values.GetAt(i), ids);
        break;
    }
    case kByFieldValue:
        FindAssetsExact(nFindBy, text, ids);
        break;
    default:
        break;
    }
}

STDMETHODIMP CVexDBInterface::FindAsset(long nInstanceID, long nFindBy, BSTR strFindString, long bExactMatch,
                                        VARIANT* pVal)
try {
    REQUIRE_OUT(pVal);
    MakeEmptyPackedList(pVal);
    if (!BeginDatabaseCall(nInstanceID, "** Error **  FindAsset called with the database closed\n",
                           "CVexDBInterface::FindAsset\n"))
        return S_OK;
    const CString text = AnsiOf(strFindString);
    CGrowArray<DWORD> ids;
    if (bExactMatch) {
        TracePrintf("...search for assets like %s [EXACT] by %d RESULT: ", text.GetString(), int(nFindBy));
        FindAssetsExact(nFindBy, text, ids);
    } else {
        TracePrintf("...search for assets like %s [NON-EXACT] by %d RESULT: ", text.GetString(), int(nFindBy));
        FindAssetsPartial(nFindBy, text, ids);
    }
    TracePrintf("%d matches found\n", ids.GetSize());
    CGrowArray<CString> lines;
    AddAssetLines(ids, lines);
    ReturnLines(lines, pVal);
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVal, &MakeEmptyPackedList));
}

STDMETHODIMP CVexDBInterface::GetAssetLocation(long nInstanceID, long nAssetID, BSTR* pLocationName)
try {
    REQUIRE_OUT(pLocationName);
    *pLocationName = nullptr;
    CString path;
    if (!IsDatabaseOpen(nInstanceID)) {
        DatabaseClosed("** Error **  CVexDBInterface::GetAssetLocation called with the database closed\n");
    } else {
        TraceWrite("CVexDBInterface::GetAssetLocation\n");
        const DWORD location = Db().GetAssetLocation(DWORD(nAssetID));
        path = Db().GetLocationPath(location, '\\');
    }
    TracePrintf("Location returned is %s\n", path.GetString());
    if (!path.IsEmpty())
        *pLocationName = path.AllocSysString();
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pLocationName));
}

STDMETHODIMP CVexDBInterface::GetCompanyName(long nInstanceID, BSTR* pCompanyName)
try {
    REQUIRE_OUT(pCompanyName);
    *pCompanyName = nullptr;
    if (!BeginDatabaseCall(nInstanceID,
                           "** Error **  CVexDBInterface::GetCompanyName called with the database closed\n",
                           "CVexDBInterface::GetCompanyName\n"))
        return S_OK;
    const CString name = Db().GetCompanyName();
    *pCompanyName = name.AllocSysString();
    TracePrintf("Company Name is %s\n", name.GetString());
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pCompanyName));
}

STDMETHODIMP CVexDBInterface::GetAssetID(long nInstanceID, BSTR bsAssetName, long* pAssetID)
try {
    REQUIRE_OUT(pAssetID);
    *pAssetID = -1;
    if (!BeginDatabaseCall(nInstanceID, "** Error **  GetAssetID called with the database closed\n",
                           "CVexDBInterface::GetAssetID\n"))
        return S_OK;
    const CString name = AnsiOf(bsAssetName);
    *pAssetID = long(Db().GetAssetID(name));
    TracePrintf("Asset ID for %s is %d\n", name.GetString(), int(*pAssetID));
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pAssetID, -1));
}

STDMETHODIMP CVexDBInterface::EnumAssetFieldNames(long nInstanceID, VARIANT* pVal)
try {
    REQUIRE_OUT(pVal);
    MakeEmptyPackedList(pVal);
    CStringTable names;
    if (!IsDatabaseOpen(nInstanceID))
        DatabaseClosed("** Error **  EnumAssetFieldNames called with the database closed\n");
    else {
        TraceWrite("CVexDBInterface::EnumAssetFieldNames\n");
        // The built-in fields and every attribute label of the database.
        Db().EnumAssetFieldNames(0, names, 0);
    }
    VariantClear(pVal);
    PackStringTable(names, pVal);
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVal, &MakeEmptyPackedList));
}

// The asset data tree: the branches are in VexDBInterfaceTree.cpp.

void CVexDBInterface::RunTreeBranch(const TreeBranchEntry* table, size_t count, DWORD asset,
                                    const CGrowArray<CString>& parts, DWORD hint, CGrowArray<CString>& lines)
{
    if (parts.IsEmpty())
        return;
    const CString& first = *parts.GetAt(0);
    for (size_t i = 0; i < count; ++i)
        if (first.Compare(Db().GetNodeTypeName(table[i].nodeType)) == 0) {
            (this->*table[i].branch)(asset, parts, hint, lines);
            return;
        }
}

STDMETHODIMP CVexDBInterface::ExpandAsset(long nInstanceID, long dwAssetID, BSTR strExpandThis, long dwHistValue,
                                          VARIANT* pVal)
try {
    REQUIRE_OUT(pVal);
    MakeEmptyPackedList(pVal);
    if (!BeginDatabaseCall(nInstanceID, "** Error **  ExpandAsset called with the database closed\n",
                           "CVexDBInterface::ExpandAsset\n"))
        return S_OK;
    const CString path = AnsiOf(strExpandThis);
    TracePrintf("Requested Expansion of %s\n", path.GetString());
    CGrowArray<CString> parts, lines;
    if (SplitTreePath(path, parts) == 0)
        ExpandAssetTop(DWORD(dwAssetID), parts, DWORD(dwHistValue), lines);
    else
        RunTreeBranch(kExpandBranches, kExpandBranchCount, DWORD(dwAssetID), parts, DWORD(dwHistValue), lines);
    ReturnLines(lines, pVal);
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVal, &MakeEmptyPackedList));
}

STDMETHODIMP CVexDBInterface::GetValues(long nInstanceID, long dwAssetID, BSTR strField, long dwHintValue,
                                        VARIANT* pVal)
try {
    REQUIRE_OUT(pVal);
    MakeEmptyPackedList(pVal);
    if (!BeginDatabaseCall(nInstanceID, "** Error **  GetValues called with the database closed\n",
                           "CVexDBInterface::GetValues\n"))
        return S_OK;
    const CString path = AnsiOf(strField);
    TracePrintf("Requested Values for %s\n", path.GetString());
    CGrowArray<CString> parts, lines;
    SplitTreePath(path, parts);
    RunTreeBranch(kValuesBranches, kValuesBranchCount, DWORD(dwAssetID), parts, DWORD(dwHintValue), lines);
    ReturnLines(lines, pVal);
    return S_OK;
} catch (...) {
    return Failed(*this, Neutral(pVal, &MakeEmptyPackedList));
}
